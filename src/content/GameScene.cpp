#include "content/GameScene.h"

#include "content/GameContent.h"
#include "content/SettingsRows.h"
#include "content/TrackGeometry.h"
#include "content/TrackPieces.h"
#include "content/TubeMeshBuilder.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ProjectionBlend.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "presentation/BackdropBlur.h"
#include "presentation/BallSound.h"
#include "presentation/BeatAnalyser.h"
#include "presentation/CameraFollow.h"
#include "presentation/CameraShake.h"
#include "presentation/CentredPair.h"
#include "presentation/ReducedMotion.h"
#include "presentation/SFXManager.h"
#include "presentation/TapHint.h"
#include "presentation/TextPop.h"
#include "presentation/UI_ShareScreen.h"
#include "rules/GameNames.h"
#include "rules/GameRules.h"
#include "run/BallTracker.h"
#include "run/FirstRunLessons.h"
#include "run/GameManager.h"
#include "run/ObjectPooler.h"
#include "run/ParticleSpeed.h"
#include "run/PathMovement.h"
#include "run/ScoreManager.h"
#include "run/SlideCentreMarker.h"
#include "run/TrackFloor.h"
#include "screens/InterfaceBuilder.h"
#include "screens/SceneTransition.h"
#include "screens/UI_InGame.h"
#include "settings/LocalizationManager.h"

namespace zintor {

namespace {

const Colour kWhite = Colour::White();
const Colour kGood = PathMovement::kGoodColour;
const Colour kPerfect = PathMovement::kPerfectColour;
const Colour kPink = Colour::FromBytes(255, 84, 160);
const Colour kCyan = Colour::FromBytes(26, 217, 255);

SceneObject* BuildBall(Engine& engine, const GameContent& content, Vector position) {
    SceneObject* ball = engine.CreateObject(GameNames::kBall);
    ball->GetTransform().SetPosition(position);
    ball->AddComponent<MeshRenderer>(content.ballMesh, content.ballMat);
    ball->AddComponent<SphereCollider>(TrackGeometry::kBallRadius);
    RigidBodySettings body;
    body.mass = 1;
    body.drag = GameRules::kRollingDrag;
    body.angularDrag = 0.05f;
    body.friction = 0.4f;
    body.bounciness = 0;
    ball->AddComponent<RigidBody>(body);
    ball->AddComponent<BallTracker>()->scoreIncrease = GameRules::kScoreVolumePoints;
    auto* rolling = ball->AddComponent<AudioSource>();
    rolling->SetClip(content.sounds.rolling);
    rolling->SetLoop(true);
    rolling->Play();
    // Measured against the game music below 250 Hz, where the rumble lives: at 0.14 the rolling adds
    // 0.4 dB there (about 10 dB under the music), a texture rather than a noise bed (0.45 was as loud).
    ball->AddComponent<BallSound>()->rollVolume = 0.14f;
    return ball;
}

void BuildCamera(Engine& engine, SceneObject* ball) {
    SceneObject* object = engine.CreateObject(GameNames::kMainCamera);
    object->SetTag(GameNames::kMainCameraTag);
    Vector at = ball->GetTransform().Position();
    object->GetTransform().SetPosition(
        {at.x, at.y + GameScene::kCameraHeight, at.z + GameScene::kCameraDistance});
    object->GetTransform().SetEulerAngles({GameScene::kCameraPitch, 180, 0});
    Camera* camera = object->AddComponent<Camera>();
    camera->useGradient = true;
    camera->clearColour = GameScene::kCardTop;
    camera->gradientBottom = GameScene::kCardBottom;
    // Closer in than the play view's frame, so the ball reads at a glance (42 px across at 540 x 960,
    // half as large again); the sliding tube ahead, up to 3 units off to a side, stays in the picture.
    camera->pictureZoom = GameScene::kPictureZoom;
    object->AddComponent<ProjectionBlend>();
    object->AddComponent<BeatAnalyser>();
    auto* follow = object->AddComponent<CameraFollow>();
    follow->ball = ball;
    follow->yOffset = GameScene::kCameraHeight;
    follow->zOffset = GameScene::kCameraDistance;
    follow->endViewDistance = GameScene::kEndViewDistance;
    follow->endViewTilt = GameScene::kEndViewTilt;
    follow->fallenViewAside = GameScene::kFallenViewAside;
    follow->fallenViewHeight = GameScene::kFallenViewHeight;
    follow->fallenViewBehind = GameScene::kFallenViewBehind;
    // A miss shakes the view over the follow, whatever distance the follow keeps.
    object->AddComponent<CameraShake>();

    // Streaks rush down the screen past the ball, as the track does; the segments' slide speed sets how
    // fast. (Flying straight at the camera, they would stand still under its orthographic projection.)
    SceneObject* streaks = engine.CreateObject(GameNames::kSpeedStreaks, object);
    streaks->GetTransform().SetLocalPosition({0, 0, 14});
    ParticleSettings settings;
    settings.rate = 70;
    settings.lifetime = 1.2f;
    settings.speed = 9;
    settings.speedSpread = 4;
    settings.direction = {0, -1, 0};
    settings.boxSize = {16, 22, 2};
    settings.size = 0.035f;
    settings.stretch = 0.06f;
    settings.colour = Colour{1, 1, 1, 0.6f};
    streaks->AddComponent<ReducedMotion>()->streaks = streaks->AddComponent<ParticleSystem>(settings);
    streaks->AddComponent<ParticleSpeed>();
}

/// A number shown in play (a score, a count): room for a long one, and every digit in the atlas before
/// the number first needs it, so that a score growing a digit allocates nothing.
Text* ReadyForNumbers(Text* label) {
    constexpr size_t kCharacters = 8;
    constexpr size_t kLines = 2; // room for a wrap
    label->Reserve(kCharacters, kLines);
    label->ExpectCharacters("0123456789");
    return label;
}

struct Hud {
    Ref<SceneObject> slowdownTimer;
    Ref<Button> removeLeft, removeRight;
    Ref<AnimationController> removeLeftAnim, removeRightAnim;
};

Hud BuildHud(InterfaceBuilder& ui, GameManager& run, UI_InGame& menu, const GameContent& content) {
    SceneObject* root = ui.SafeArea(ui.MakeCanvas("Game Canvas", 10));
    ReadyForNumbers(ui.MakeText(ui.Place(GameNames::kScoreText, root, {0.5f, 1}, {0, -190}, {900, 220}), "0",
                                180, kWhite, Text::Align::Centre, true))
        ->GetObject()
        .AddComponent<TextPop>();
    // The first runs' hint, in the free band between the best line and the sliding tube's far end, so that
    // it covers neither the tube it names nor the ball held at the bottom: its line over a pointing hand
    // that taps, a ring spreading from its fingertip.
    RectTransform* hint = ui.Place("TapHint", root, {0.5f, 1}, {0, -494}, {900, 216});
    auto* tapHint = hint->GetObject().AddComponent<TapHint>();
    ui.MakeLabel(ui.Place("TapHint Label", &hint->GetObject(), {0.5f, 1}, {0, -32}, {900, 64}), "hud.tapHint",
                 50, kWhite, Text::Align::Centre, true)
        ->takesTouches = false; // a tap on the hint is a tap on the game
    // The hand is 128 high, its fingertip's round 0.43 across and 0.17 down the picture: moved 9 to the
    // right, the tip stands on the hint's centre line, 106 above its foot, where the ring spreads from.
    Image* ripple = ui.MakeImage(ui.Place("TapHint Ring", &hint->GetObject(), {0.5f, 0}, {0, 106}, {48, 48}),
                                 Colour{1, 1, 1, 0.9f});
    ripple->texture = content.swatchRing.get();
    ripple->takesTouches = false;
    RectTransform* handRect = ui.Place("TapHint Finger", &hint->GetObject(), {0.5f, 0}, {9, 64}, {128, 128});
    Image* hand = ui.MakeImage(handRect, Colour{1, 1, 1, 0.92f});
    hand->texture = content.handIcon.get();
    hand->takesTouches = false;
    tapHint->finger = handRect;
    tapHint->ripple = ripple;
    Text* bestLabel = ui.MakeLabel(ui.Place("Best Label", root, {0.5f, 1}, {-125, -330}, {400, 70}),
                                   "hud.best", 46, Colour{1, 1, 1, 0.6f}, Text::Align::Right);
    Text* best = ReadyForNumbers(
        ui.MakeText(ui.Place(GameNames::kHighScoreText, root, {0.5f, 1}, {125, -330}, {400, 70}), "0", 46,
                    Colour{1, 1, 1, 0.85f}, Text::Align::Left, true));
    auto* bestLine = bestLabel->GetObject().AddComponent<CentredPair>();
    bestLine->first = bestLabel;
    bestLine->second = best;

    Button* pause = ui.MakeButton(GameNames::kPauseButton, root, {0, 1}, {120, -130}, {150, 150}, "hud.pause",
                                  Colour{1, 1, 1, 0.22f}, 60);
    pause->Bind(&menu, &UI_InGame::PausePanel, true);
    menu.pauseButton = &pause->GetObject();

    Hud hud;
    // The slow-down's time left: a ring that drains clockwise around an hourglass, over a faint track.
    RectTransform* timer = ui.Place("SlowdownTimer", root, {1, 1}, {-140, -200}, {170, 170});
    const Colour slowBlue = Colour::FromBytes(110, 200, 255);
    Image* fill = ui.MakeImage(timer, slowBlue);
    fill->texture = content.timerRing.get();
    fill->fillMethod = Image::FillMethod::Radial;
    fill->takesTouches = false; // a tap on the timer is a tap on the game
    Image* track = ui.MakeImage(ui.Fill("SlowdownTimer Track", &timer->GetObject()), Colour{1, 1, 1, 0.14f});
    track->texture = content.timerRing.get();
    track->takesTouches = false;
    Image* hourglass = ui.MakeImage(
        ui.Place("SlowdownTimer Icon", &timer->GetObject(), {0.5f, 0.5f}, {0, 0}, {84, 84}), slowBlue);
    hourglass->texture = content.hourglassIcon.get();
    hourglass->takesTouches = false;
    hud.slowdownTimer = &timer->GetObject();

    auto removal = [&](const char* name, Vector2 anchor, Vector2 position, const char* show,
                       const char* hide) {
        Button* button = ui.MakeIconButton(name, root, anchor, position, 230, "hud.cut", kPink,
                                           content.timerRing.get(), content.scissorsIcon.get());
        button->Bind(&run, &GameManager::HandleTrackRemoval, false);
        AnimationController* anim = ui.FadeInOut(&button->GetObject(), show, hide, 0.3f, false);
        return std::make_pair(button, anim);
    };
    auto [left, leftAnim] = removal(GameNames::kRemoveTrackLeft, {0, 0}, {190, 300},
                                    GameNames::kEnableRemovalLeft, GameNames::kDisableRemovalLeft);
    auto [right, rightAnim] = removal(GameNames::kRemoveTrackRight, {1, 0}, {-190, 300},
                                      GameNames::kEnableRemovalRight, GameNames::kDisableRemovalRight);
    hud.removeLeft = left;
    hud.removeRight = right;
    hud.removeLeftAnim = leftAnim;
    hud.removeRightAnim = rightAnim;
    return hud;
}

/// A panel that comes up by itself (the end of a run, the quit question) takes no press until it has
/// settled, and no focus until an arrow key brings it: Space or Enter meant for the tube presses nothing.
void ComesUpUnasked(CanvasGroup& panel) {
    panel.settleSeconds = GameRules::kUnaskedPanelSettleSeconds;
    panel.focusOnOpen = false;
}

/// A fixed-size slot of the end card's column.
RectTransform* Slot(InterfaceBuilder& ui, const std::string& name, SceneObject* column, Vector2 size) {
    RectTransform* slot = ui.Place(name, column, {0.5f, 1}, {0, 0}, size);
    InterfaceBuilder::KeepSize(slot->GetObject(), size);
    return slot;
}

/// The end card is a column that fits what it shows: once the continue is used its place closes up.
/// The card sits on a dark backdrop that hides the end view's close-up glare and takes every touch, so
/// nothing of the game (the removal button) can be pressed or seen through it. Returns the line that
/// explains a first miss, hidden, whose place closes up as the continue's does.
SceneObject* BuildEndPanel(InterfaceBuilder& ui, GameManager& run) {
    Canvas* canvas = ui.MakeCanvas("End Canvas", 20);
    InterfaceBuilder::Panel panel = ui.MakePanel("GameOverPanel", &canvas->GetObject(), {920, 1340});
    ComesUpUnasked(*panel.root->GetComponent<CanvasGroup>());
    run.gameOverAnim = panel.anim;
    SceneObject* p = panel.body;
    auto* column = p->AddComponent<VerticalLayoutGroup>();
    column->childControlWidth = false;
    column->paddingBottom = 70;
    column->spacing = 36;
    p->AddComponent<ContentSizeFitter>();

    SceneObject* header = &Slot(ui, "EndHeader", p, {920, 760})->GetObject();
    run.gameOverText = ui.MakeLabel(ui.Place("GameOverText", header, {0.5f, 1}, {0, -110}, {840, 120}),
                                    "end.gameOver", 60, kWhite, Text::Align::Centre, true);
    run.fellOffPath = LocalizationManager::Localize("end.fellOff");
    run.gotStuck = LocalizationManager::Localize("end.stuck");
    // Either ending's line shows without allocating (on up to three lines).
    run.gameOverText->Reserve(std::max({run.fellOffPath.size(), run.gotStuck.size(), size_t(1)}), 3);
    run.gameOverText->ExpectCharacters(run.fellOffPath + run.gotStuck);
    run.scoreText = &ui.MakeLabel(ui.Place("EndScoreLabel", header, {0.5f, 1}, {0, -240}, {700, 80}),
                                  "end.score", 52, Colour{1, 1, 1, 0.7f})
                         ->GetObject();
    run.highScoreText = &ui.MakeLabel(ui.Place("NewBestLabel", header, {0.5f, 1}, {0, -240}, {700, 80}),
                                      "end.newBest", 60, kPerfect, Text::Align::Centre, true)
                             ->GetObject();
    run.endScoreText =
        ReadyForNumbers(ui.MakeText(ui.Place("EndScore", header, {0.5f, 1}, {0, -400}, {700, 220}), "0", 200,
                                    kWhite, Text::Align::Centre, true));
    ui.MakeLabel(ui.Place("EndGoodLabel", header, {0.5f, 1}, {-200, -590}, {360, 70}), "end.good", 50, kGood);
    run.endGoodText =
        ReadyForNumbers(ui.MakeText(ui.Place("EndGood", header, {0.5f, 1}, {-200, -670}, {360, 90}), "0", 80,
                                    kWhite, Text::Align::Centre, true));
    ui.MakeLabel(ui.Place("EndPerfectLabel", header, {0.5f, 1}, {200, -590}, {360, 70}), "end.perfect", 50,
                 kPerfect);
    run.endPerfectText =
        ReadyForNumbers(ui.MakeText(ui.Place("EndPerfect", header, {0.5f, 1}, {200, -670}, {360, 90}), "0",
                                    80, kWhite, Text::Align::Centre, true));

    // In the marker's warm light, which showed where the tube should have stopped.
    Text* lesson = ui.MakeLabel(Slot(ui, GameNames::kMissLessonLine, p, {860, 64}), "end.missLesson", 40,
                                GameScene::kLessonColour);
    lesson->takesTouches = false;
    lesson->GetObject().SetActive(false);

    run.retryTokenButton =
        ui.MakeButton(GameNames::kContinueButton, p, {0.5f, 1}, {0, 0}, {620, 150}, "end.continue", kCyan);
    InterfaceBuilder::KeepSize(run.retryTokenButton->GetObject(), {620, 150});
    run.retryTokenButton->Bind(&run, &GameManager::HandlePhase2);
    Button* share = ui.MakeButton("ShareButton", p, {0.5f, 1}, {0, 0}, {620, 130}, "end.share", kPink);
    InterfaceBuilder::KeepSize(share->GetObject(), {620, 130});
    share->Bind(&run, &GameManager::StartShareScore);
    run.shareMessage =
        ui.MakeText(Slot(ui, "ShareMessage", p, {860, 70}), "", 40, Colour::FromBytes(255, 150, 150));
    run.shareMessage->GetObject().SetActive(false);
    run.shareFailedText = LocalizationManager::Localize("end.shareFailed");
    run.shareText = LocalizationManager::Localize("share.text");
    run.shareTitle = LocalizationManager::Localize("share.title");
    SceneObject* row = &Slot(ui, "EndButtons", p, {660, 130})->GetObject();
    Button* again = ui.MakeButton(GameNames::kRestartButton, row, {0.5f, 0.5f}, {-170, 0}, {320, 130},
                                  "end.newRun", Colour{1, 1, 1, 0.9f}, 40);
    Button* menu = ui.MakeButton(GameNames::kEndMenuButton, row, {0.5f, 0.5f}, {170, 0}, {320, 130},
                                 "end.menu", Colour{1, 1, 1, 0.9f}, 40);
    if (SceneTransition* loader = SceneTransition::instance.Get()) {
        again->Bind(loader, &SceneTransition::ReloadScene);
        menu->Bind(loader, &SceneTransition::ReturnToMenu);
    }
    return &lesson->GetObject();
}

void BuildPausePanel(InterfaceBuilder& ui, SceneObject* canvas, UI_InGame& menu) {
    InterfaceBuilder::Panel panel = ui.MakePanel("PausePanel", canvas, {760, 860});
    menu.pausePanelAnim = panel.anim;
    SceneObject* body = panel.body;
    ui.MakeLabel(ui.Place("PauseTitle", body, {0.5f, 1}, {0, -95}, {700, 110}), "pause.title", 72,
                 InterfaceBuilder::Cyan(), Text::Align::Centre, true);
    const Colour light{1, 1, 1, 0.9f};
    Button* resume = ui.MakeButton(GameNames::kResumeButton, body, {0.5f, 1}, {0, -260}, {560, 150},
                                   "pause.resume", InterfaceBuilder::Cyan(), 64);
    resume->Bind(&menu, &UI_InGame::PausePanel, false);
    panel.root->GetComponent<CanvasGroup>()->firstFocus = resume;
    ui.MakeButton(GameNames::kPauseSettingsButton, body, {0.5f, 1}, {0, -425}, {560, 120}, "menu.settings",
                  light, 46)
        ->Bind(&menu, &UI_InGame::SettingsPanel, true);
    ui.MakeButton(GameNames::kPauseRestartButton, body, {0.5f, 1}, {0, -565}, {560, 120}, "pause.restart",
                  light, 46)
        ->Bind(&menu, &UI_InGame::RestartScene);
    ui.MakeButton(GameNames::kQuitButton, body, {0.5f, 1}, {0, -705}, {560, 120}, "pause.quit", kPink, 46)
        ->Bind(&menu, &UI_InGame::QuitPressed, true);
}

void BuildQuitWarning(InterfaceBuilder& ui, SceneObject* canvas, UI_InGame& menu) {
    InterfaceBuilder::Panel panel = ui.MakePanel("QuitWarning", canvas, {800, 560});
    ComesUpUnasked(*panel.root->GetComponent<CanvasGroup>());
    panel.anim->AddTransition(GameNames::kShowWarning, GameNames::kShownState);
    panel.anim->AddTransition(GameNames::kHideWarning, GameNames::kHidingState, GameNames::kShownState);
    menu.quitWarningAnim = panel.anim;
    // It opens over the pause card, which is larger: dimmed only as the game is, the card's title and its
    // QUIT pill would show round the question's edges.
    panel.backdrop->colour.a = 0.94f;
    SceneObject* body = panel.body;
    // The card is as tall as the question and its answer in the language shown, the same margin above
    // the title as below the buttons.
    constexpr float kMargin = 64;
    InterfaceBuilder::FitCardToContent(body, kMargin, 28);
    // The texts may reach closer to the sides than the pills do: the line stays whole in either language.
    const float textWidth = 740;
    Text* title = ui.MakeLabel(ui.Place("QuitWarningTitle", body, {0.5f, 1}, {0, 0}, {textWidth, 80}),
                               "warning.title", 60, kWhite, Text::Align::Centre, true);
    InterfaceBuilder::KeepWidth(title->GetObject(), textWidth);
    Text* text = ui.MakeLabel(ui.Place("QuitWarningText", body, {0.5f, 1}, {0, 0}, {textWidth, 60}),
                              "warning.text", 42, Colour{1, 1, 1, 0.7f}, Text::Align::Centre);
    InterfaceBuilder::KeepWidth(text->GetObject(), textWidth);
    SceneObject* row = &ui.Place("QuitWarningButtons", body, {0.5f, 1}, {0, 0}, {690, 160})->GetObject();
    // Room above the pills, so the answer sits apart from the question.
    InterfaceBuilder::KeepSize(*row, {690, 160});
    ui.MakeButton(GameNames::kQuitConfirmButton, row, {0.5f, 0}, {-180, 65}, {330, 130}, "warning.leave",
                  kPink, 46)
        ->Bind(&menu, &UI_InGame::PauseWarningPanel, true);
    ui.MakeButton(GameNames::kQuitCancelButton, row, {0.5f, 0}, {180, 65}, {330, 130}, "warning.stay",
                  InterfaceBuilder::Cyan(), 46)
        ->Bind(&menu, &UI_InGame::PauseWarningPanel, false);
}

void BuildInGameSettings(InterfaceBuilder& ui, SceneObject* canvas, UI_InGame& menu,
                         const GameContent& content) {
    InterfaceBuilder::Panel panel = ui.MakePanel("InGameSettings", canvas, {960, 980});
    menu.settingsPanelAnim = panel.anim;
    ui.FramePanel(panel.body, "settings.title")->Bind(&menu, &UI_InGame::SettingsPanel, false);
    SettingsRows::FitCard(panel.body, SettingsRows::Build(ui, panel.body, menu, content));
}

/// Over everything else, the end panel included; panels built later lie over earlier ones.
void BuildInGameMenu(InterfaceBuilder& ui, UI_InGame& menu, const GameContent& content) {
    SceneObject* canvas = &ui.MakeCanvas("Pause Canvas", 30)->GetObject();
    BuildPausePanel(ui, canvas, menu);
    BuildQuitWarning(ui, canvas, menu);
    BuildInGameSettings(ui, canvas, menu, content);
}

/// The result card that a share captures: drawn only by its own camera, into the picture, in the
/// colours of the game's dusk.
void BuildShareCard(Engine& engine, InterfaceBuilder& ui, GameManager& run) {
    SceneObject* cameraObject = engine.CreateObject("ShareCamera");
    cameraObject->SetLayer(GameNames::kShareCardLayer);
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->useGradient = true;
    camera->clearColour = GameScene::kCardTop;
    camera->gradientBottom = GameScene::kCardBottom;
    camera->cullingMask = 1u << GameNames::kShareCardLayer;
    camera->SetEnabled(false);
    run.shareCamera = camera;

    Canvas* canvas = ui.MakeCanvas("ShareCanvas", 0);
    canvas->referenceResolution = {1080, 1080};
    canvas->matchWidthOrHeight = 0;
    canvas->renderCamera = camera;
    SceneObject* root = &canvas->GetObject();
    root->SetLayer(GameNames::kShareCardLayer);
    auto* card = root->AddComponent<UI_ShareScreen>();
    RectTransform* frame = ui.Fill("CardFrame", root, 50);
    ui.MakeImage(frame, Colour::FromBytes(16, 14, 44, 150), 60);
    SceneObject* f = &frame->GetObject();
    ui.MakeText(ui.Place("CardTitle", f, {0.5f, 1}, {0, -110}, {900, 130}), "ZINTOR", 120, kCyan,
                Text::Align::Centre, true);
    ui.MakeLabel(ui.Place("CardScoreLabel", f, {0.5f, 1}, {0, -250}, {700, 70}), "end.score", 56,
                 Colour{1, 1, 1, 0.7f});
    card->endScoreText = ui.MakeText(ui.Place("CardScore", f, {0.5f, 1}, {0, -430}, {900, 280}), "0", 260,
                                     kWhite, Text::Align::Centre, true);
    ui.MakeLabel(ui.Place("CardGoodLabel", f, {0.5f, 0}, {-220, 330}, {400, 70}), "end.good", 60, kGood,
                 Text::Align::Centre, true);
    card->endGoodText = ui.MakeText(ui.Place("CardGood", f, {0.5f, 0}, {-220, 220}, {400, 120}), "0", 110,
                                    kWhite, Text::Align::Centre, true);
    ui.MakeLabel(ui.Place("CardPerfectLabel", f, {0.5f, 0}, {220, 330}, {400, 70}), "end.perfect", 60,
                 kPerfect, Text::Align::Centre, true);
    card->endPerfectText = ui.MakeText(ui.Place("CardPerfect", f, {0.5f, 0}, {220, 220}, {400, 120}), "0",
                                       110, kWhite, Text::Align::Centre, true);
    ui.MakeLabel(ui.Place("CardTag", f, {0.5f, 0}, {0, 90}, {700, 60}), "share.tag", 48,
                 Colour{1, 1, 1, 0.6f});
    root->SetActive(false);
    run.shareCanvas = root;
    run.uiShareScreen = card;
}

/// The first runs' lessons: the slide's centre marker and the end panel's line on a miss.
void BuildLessons(Engine& engine, const GameContent& content, SceneObject* missLine) {
    SceneObject* object = engine.CreateObject("SlideCentreMarker");
    auto* marker = object->AddComponent<SlideCentreMarker>();
    marker->renderer =
        object->AddComponent<MeshRenderer>(content.centreMarkerMeshes[0], content.centreMarkerMat);
    marker->renderer->SetEnabled(false);
    marker->meshes = content.centreMarkerMeshes;
    marker->colour = content.centreMarkerMat->GetColour();
    auto* lessons = engine.CreateObject("FirstRunLessons")->AddComponent<FirstRunLessons>();
    lessons->marker = marker;
    lessons->missLine = missLine;
}

} // namespace

void GameScene::Build(Engine& engine, const GameContent& content, const TrackPieces& pieces) {
    auto* run = engine.CreateObject("GameManager")->AddComponent<GameManager>();
    engine.CreateObject("ScoreManager")->AddComponent<ScoreManager>();
    auto* pool = engine.CreateObject("ObjectPooler")->AddComponent<ObjectPooler>();
    for (size_t kind = 0; kind < pieces.kinds.size(); ++kind) {
        pool->itemsToPool.push_back({pieces.segments[kind], pieces.kinds[kind].poolCopies, true});
    }
    pool->itemsToPool.push_back({pieces.removalBurst, 2, true});
    // A burst lives about half a second; three cover taps as fast as a player makes them.
    pool->itemsToPool.push_back({pieces.placementSparks, 3, true});
    SceneObject* effects = engine.CreateObject("SFXManager");
    effects->AddComponent<AudioSource>();
    auto* sfx = effects->AddComponent<SFXManager>();
    sfx->audioClips.assign(content.sounds.effects.begin(), content.sounds.effects.end());

    // The ball rests a little way into the start piece, on the steep part of its chute.
    float restZ = -1.5f;
    float axisY = TubeMeshBuilder::Centreline(TubeShape::Chute, -restZ / TrackGeometry::kSegmentLength).y /
                  TrackGeometry::kMeshUnitsPerWorldUnit;
    SceneObject* ball =
        BuildBall(engine, content, {0, axisY + TrackGeometry::kBallRestHeight + 0.02f, restZ});
    BuildCamera(engine, ball);
    SceneObject* floor = engine.CreateObject("EndVolumes");
    floor->SetTag(GameNames::kEndTrigger);
    floor->GetTransform().SetPosition({0, -14, 0});
    floor->AddComponent<BoxCollider>(Vector{120, 12, 120})->SetTrigger(true);
    floor->AddComponent<TrackFloor>()->ball = ball->GetComponent<BallTracker>();

    // The start piece never slides: its track segment component stays off, and only its spawn point serves.
    SceneObject* start = TrackPieces::BuildSegment(engine, content, pieces.kinds,
                                                   size_t(SegmentKind::Straight), TubeShape::Chute);
    auto* startPath = start->GetComponent<PathMovement>();
    startPath->SetEnabled(false);
    startPath->canMove = false;
    SceneObject* first =
        TrackPieces::BuildSegment(engine, content, pieces.kinds, size_t(SegmentKind::Straight));
    first->GetTransform().SetPosition(
        start->GetTransform().TransformPoint(Vector{}) +
        Vector{0, -TrackGeometry::kSegmentDrop, -TrackGeometry::kSegmentLength});
    first->GetComponent<PathMovement>()->prevTrack = startPath;

    InterfaceBuilder ui(engine);
    auto* menu = engine.CreateObject("UI_InGame")->AddComponent<UI_InGame>();
    Hud hud = BuildHud(ui, *run, *menu, content);
    run->slowdownTimer = hud.slowdownTimer;
    run->removeTrackLButton = hud.removeLeft;
    run->removeTrackRButton = hud.removeRight;
    run->removeButtonLAnim = hud.removeLeftAnim;
    run->removeButtonRAnim = hud.removeRightAnim;
    SceneObject* missLesson = BuildEndPanel(ui, *run);
    BuildShareCard(engine, ui, *run);
    BuildInGameMenu(ui, *menu, content);
    // Behind any open card the game blurs as the card fades in.
    auto* backdrop = engine.CreateObject("BackdropBlur")->AddComponent<BackdropBlur>();
    for (SceneObject* panel : ui.Panels()) {
        backdrop->panels.emplace_back(panel->GetComponent<CanvasGroup>());
    }
    BuildLessons(engine, content, missLesson);
}

} // namespace zintor
