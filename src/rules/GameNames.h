#pragma once

namespace zintor {

/// The names the game's pieces find each other by: tags, object names, animation triggers and states,
/// scene names and the store's keys. Each is spelled here once; a piece that builds an object and a piece
/// that looks it up both read the same constant.
namespace GameNames {

// Segment kinds: the pooled segment templates' tags, which their objects are also named after. What each
// kind is and does is its row in SegmentKinds::kShipped (rules/SegmentKinds.h).
inline constexpr const char* kStraightSegment = "P_Tube_01";
inline constexpr const char* kBendSegment = "P_Tube_02";
inline constexpr const char* kDipSegment = "P_Tube_03";
/// Judged well, it slows the run down.
inline constexpr const char* kSlowdownSegment = "P_Tube_04";
/// Carries the track-removal pickup.
inline constexpr const char* kRemovalSegment = "P_Tube_05";

// Pooled effects and the objects found by name.
inline constexpr const char* kRemovalBurst = "P_TrackRemovalParticle_01";
/// Sparks at the joint of a well placed segment. Short enough to be held without allocating, so a
/// lookup by it in play costs no memory.
inline constexpr const char* kPlacementSparks = "P_Sparks_01";
inline constexpr const char* kBall = "SM_Ball_01";
inline constexpr const char* kSpeedStreaks = "Particle System";
inline constexpr const char* kMainCamera = "Main Camera";
inline constexpr const char* kMainCameraTag = "MainCamera";
inline constexpr const char* kScoreText = "ScoreText";
inline constexpr const char* kHighScoreText = "HighScoreText";
inline constexpr const char* kPlayButton = "PlayButton";
inline constexpr const char* kEndMenuButton = "MenuButton";
inline constexpr const char* kRestartButton = "Restart";
inline constexpr const char* kContinueButton = "RetryToken";
inline constexpr const char* kRemoveTrackLeft = "RemoveTrackL";
inline constexpr const char* kRemoveTrackRight = "RemoveTrackR";
inline constexpr const char* kLeftHandToggle = "L Toggle";
inline constexpr const char* kRightHandToggle = "R Toggle";
inline constexpr const char* kPauseButton = "PauseButton";
inline constexpr const char* kResumeButton = "ResumeButton";
inline constexpr const char* kPauseSettingsButton = "PauseSettingsButton";
inline constexpr const char* kPauseRestartButton = "PauseRestartButton";
inline constexpr const char* kQuitButton = "QuitButton";
inline constexpr const char* kQuitConfirmButton = "QuitConfirmButton";
inline constexpr const char* kQuitCancelButton = "QuitCancelButton";
/// The end panel's line that explains a first run's miss.
inline constexpr const char* kMissLessonLine = "MissLesson";
inline constexpr const char* kInGameSettingsClose = "InGameSettings Body Close";

// Volume and pickup tags.
inline constexpr const char* kDetectionTrigger = "DetectionTrigger";
inline constexpr const char* kScoreTrigger = "ScoreTrigger";
inline constexpr const char* kEndTrigger = "EndTrigger";
inline constexpr const char* kRemovePickup = "RemovePickup";

// Animation triggers.
inline constexpr const char* kPlacePath = "PlacePath";
inline constexpr const char* kShowText = "ShowText";
inline constexpr const char* kResetSegment = "Reset";
inline constexpr const char* kShowPanel = "ShowPanel";
inline constexpr const char* kHidePanel = "HidePanel";
inline constexpr const char* kEnableRemovalLeft = "EnableL";
inline constexpr const char* kEnableRemovalRight = "EnableR";
inline constexpr const char* kDisableRemovalLeft = "DisableL";
inline constexpr const char* kDisableRemovalRight = "DisableR";
inline constexpr const char* kShowWarning = "ShowWarning";
inline constexpr const char* kHideWarning = "HideWarning";
inline constexpr const char* kShowTransition = "Show";
inline constexpr const char* kHideTransition = "Hide";

// Animation states.
inline constexpr const char* kSlidingState = "Sliding";
inline constexpr const char* kPlacedState = "Placed";
inline constexpr const char* kShowTextState = "ShowText";
inline constexpr const char* kHiddenState = "Hidden";
inline constexpr const char* kShownState = "Shown";
inline constexpr const char* kHidingState = "Hiding";
inline constexpr const char* kClearState = "Clear";
inline constexpr const char* kShowState = "Show";
inline constexpr const char* kHideState = "Hide";

// Scenes.
inline constexpr const char* kPreMenuScene = "PreMenu";
inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr const char* kGameScene = "Game";

// How a run ended.
inline constexpr const char* kBallStuck = "ballStuck";
inline constexpr const char* kFellOff = "fellOff";

// Judged texts over a placed segment. The same words in every language, as the game's own calls: each
// language's how-to and end panel name them as they are shown here.
inline constexpr const char* kPerfectText = "PERFECT";
inline constexpr const char* kGoodText = "GOOD";

/// The leaderboard the run's score goes to.
inline constexpr const char* kHighScoreBoard = "highScore";

/// The title of every review prompt.

// Sharing the result.
/// Appended to the persistent data folder's path.
inline constexpr const char* kShareImageFile = "/ShareImage.jpg";
inline constexpr const char* kShareImageMime = "image/jpeg";
/// The render layer of the result card: the share camera draws it and nothing else.
inline constexpr int kShareCardLayer = 5;

// Keys of the settings store.
inline constexpr const char* kMusicEnabledKey = "MusicEnabled";
inline constexpr const char* kSoundEnabledKey = "SoundEnabled";
inline constexpr const char* kBallColourKey = "BallColour";
inline constexpr const char* kPathColourKey = "PathColour";
inline constexpr const char* kRightHandedKey = "RightHanded";
inline constexpr const char* kLanguageSetKey = "LanguageSet";
inline constexpr const char* kVibrationEnabledKey = "VibrationEnabled";
inline constexpr const char* kReducedMotionKey = "ReducedMotion";
inline constexpr const char* kTextSizeKey = "TextSize";
/// Placements counted towards learning the tap (the first runs' hint stops at three).
inline constexpr const char* kTapHintPlacementsKey = "TapHintPlacements";

// The shipped language files; what the game offers is the table in settings/Languages.h.
inline constexpr const char* kEnglishFile = "en_GB.json";
inline constexpr const char* kPolishFile = "pl_PL.json";

} // namespace GameNames

} // namespace zintor
