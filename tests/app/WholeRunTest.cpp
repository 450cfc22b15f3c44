#include "harness/WholeRun.h"
#include "app/AutoplayBot.h"
#include "app/GameSetup.h"
#include "content/GameContent.h"
#include "content/GameScene.h"
#include "content/TrackPieces.h"
#include "harness/GameProcess.h"
#include "harness/GameWorld.h"
#include "platform/app/HeadlessApp.h"
#include "platform/audio/AudioMixer.h"
#include "platform/storage/StoragePaths.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "presentation/MusicManager.h"
#include "rules/GameNames.h"
#include "rules/GameRules.h"
#include "rules/SegmentKinds.h"
#include "run/BallTracker.h"
#include "run/GameManager.h"
#include "run/ObjectPooler.h"
#include "run/PathMovement.h"
#include "screens/UI_InGame.h"
#include "services/LeaderboardScreen.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

using namespace zintor;
using namespace zintor::test;

namespace {

TEST(WholeRun, ThePerfectBotJudgesEveryPlacementWellUpToTheCap) {
    AutoplayBot::Settings settings;
    settings.maxSegments = 40;
    WholeRun run(1, &settings);
    run.Play(40 * 200);
    ASSERT_EQ(run.lines.size(), 1u);
    nlohmann::json line = nlohmann::json::parse(run.lines[0]);
    EXPECT_EQ(line["endType"], "cap");
    EXPECT_EQ(line["segments"], 40);
    // Even centred placements can come too late for a ball that has run ahead: the one continue covers it.
    EXPECT_LE(run.Count<GameEvents::GameOver>(), 1);
    EXPECT_EQ(line["good"].get<int>() + line["perfect"].get<int>(), 40) << "no miss";
    EXPECT_GT(line["score"].get<int>(), 40) << "passing segments pays as well as placing them";
}

TEST(WholeRun, HeadlessRunsAreDeterministicForASeed) {
    AutoplayBot::Settings settings;
    settings.mode = AutoplayBot::Mode::Human;
    settings.maxSegments = 12;
    settings.seed = 5;
    std::vector<nlohmann::json> results;
    for (int i = 0; i < 2; ++i) {
        WholeRun run(5, &settings);
        run.Play(12 * 400);
        ASSERT_EQ(run.lines.size(), 1u);
        nlohmann::json line = nlohmann::json::parse(run.lines[0]);
        line.erase("wallSeconds");
        results.push_back(line);
    }
    EXPECT_EQ(results[0], results[1]);
}

TEST(WholeRun, AStopFarOffCentreEndsTheRunAndTheContinueTakesItOn) {
    WholeRun run(2);
    run.StartRunFromMenu();
    int frame = 0;
    for (; frame < 60 * 30 && run.Count<GameEvents::EndPanelShown>() == 0; ++frame) {
        run.TapAtOffset(0.6f);
        run.Play(1);
    }
    ASSERT_EQ(run.Count<GameEvents::GameOver>(), 1) << "after " << frame << " frames";
    ASSERT_EQ(run.Count<GameEvents::EndPanelShown>(), 1);
    auto placed = std::find_if(run.events.begin(), run.events.end(),
                               [](auto& e) { return std::holds_alternative<GameEvents::Placed>(e); });
    ASSERT_NE(placed, run.events.end());
    EXPECT_EQ(std::get<GameEvents::Placed>(*placed).judgement, GameEvents::Judgement::Miss);
    EXPECT_NEAR(std::get<GameEvents::Placed>(*placed).dx, 0.6f, 0.05f);

    GameManager* manager = GameManager::instance.Get();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->retryTokenButton->GetObject().ActiveInHierarchy());
    manager->retryTokenButton->Click();
    EXPECT_EQ(run.Count<GameEvents::Continued>(), 1);
    int enabledAtContinue = run.Count<GameEvents::SegmentEnabled>();
    int placedAtContinue = run.Count<GameEvents::Placed>();
    for (int i = 0; i < 60 * 8 && run.Count<GameEvents::BallDropped>() < 2; ++i) {
        run.TapAtOffset(0);
        run.Play(1);
    }
    // A segment slides in after the one the ball is put back on, the player places it (and the next, which
    // comes as soon as the camera is close), and the ball, held since the end of the run, drops again
    // three seconds after the first of those taps.
    EXPECT_GE(run.Count<GameEvents::SegmentEnabled>(), enabledAtContinue + 1);
    ASSERT_GE(run.Count<GameEvents::Placed>(), placedAtContinue + 1);
    EXPECT_TRUE(std::holds_alternative<GameEvents::BallDropped>(run.events.back()));
    EXPECT_EQ(run.Count<GameEvents::GameOver>(), 1);

    // And it rolls on through the new track rather than sticking at the joint it stopped at before.
    int scoredAtDrop = run.Count<GameEvents::ScoreVolumeLeft>();
    for (int i = 0; i < 60 * 4; ++i) {
        run.TapAtOffset(0);
        run.Play(1);
    }
    EXPECT_GT(run.Count<GameEvents::ScoreVolumeLeft>(), scoredAtDrop);
    EXPECT_EQ(run.Count<GameEvents::GameOver>(), 1);
}

// A panel that comes up by itself takes nothing meant for the run: taps and keys while it fades in and
// settles press nothing; once settled a tap presses, and a key only after an arrow key moved the focus.
TEST(WholeRun, TheEndPanelTakesNoTapOrKeyUntilItHasSettled) {
    WholeRun run(2);
    run.StartRunFromMenu();
    ASSERT_TRUE(run.PlayToEndPanel());
    // Its eased fade reaches full 0.25 s in; taps go on until 0.05 s before it has settled after that.
    const float tapsUntil = 0.2f + GameRules::kUnaskedPanelSettleSeconds;
    for (int frames = 0; frames / 60.0f < tapsUntil; ++frames) {
        // A player still tapping for the next tube, on the panel's controls, with the keys as well.
        run.QueueTap(frames % 2 ? GameNames::kContinueButton : GameNames::kEndMenuButton);
        run.input->TapKeyPressed();
        run.input->DirectionPressed(Input::Direction::Down);
        run.Play(1);
    }
    run.Play(2); // the last taps end
    EXPECT_EQ(run.Count<GameEvents::Continued>(), 0);
    EXPECT_EQ(run.engine.ActiveSceneName(), "Game");
    EXPECT_EQ(run.engine.GetSystem<UISystem>()->FocusedControl(), nullptr)
        << "no focus on a panel that has not settled";

    run.Play(10);
    run.input->TapKeyPressed();
    run.Play(2);
    EXPECT_EQ(run.Count<GameEvents::Continued>(), 0) << "Space presses nothing while nothing has the focus";
    run.input->DirectionPressed(Input::Direction::Down);
    run.Play(1);
    const Selectable* focused = run.engine.GetSystem<UISystem>()->FocusedControl();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->GetObject().Name(), GameNames::kContinueButton) << "the first control from the top";
    run.input->TapKeyPressed();
    run.Play(2);
    EXPECT_EQ(run.Count<GameEvents::Continued>(), 1);
}

// Back closes what is open and never quits the game from a run: over the leaderboard it closes it, in
// a run it pauses, on the end panel it means MENU once the panel has settled.
TEST(WholeRun, BackClosesTheOpenPanelAndNeverQuitsTheGameFromARun) {
    WholeRun run(2);
    ASSERT_TRUE(run.PlayUntilScene("MainMenu"));
    run.Play(30);
    auto* board = run.engine.GetSystem<LeaderboardScreen>();
    board->Show({{120, "Ola", "2026-12-24"}}, "Ola");
    run.Play(30);
    run.input->BackPressed();
    run.Play(2);
    EXPECT_EQ(board->Panel(), nullptr) << "the leaderboard closed";
    EXPECT_FALSE(run.engine.QuitRequested());

    run.TapControl("PlayButton");
    ASSERT_TRUE(run.PlayUntilScene("Game"));
    run.Play(30);
    auto* menu = run.engine.FindObject("UI_InGame")->GetComponent<UI_InGame>();
    run.input->BackPressed();
    run.Play(2);
    EXPECT_TRUE(menu->IsPaused());
    run.input->BackPressed();
    run.Play(2);
    EXPECT_FALSE(menu->IsPaused());

    ASSERT_TRUE(run.PlayToEndPanel());
    run.input->BackPressed(); // still fading in
    run.Play(2);
    EXPECT_FALSE(run.engine.QuitRequested());
    run.Play(60);
    EXPECT_EQ(run.engine.ActiveSceneName(), "Game") << "a back press while it came in did nothing";
    run.input->BackPressed();
    EXPECT_TRUE(run.PlayUntilScene("MainMenu"));
    EXPECT_FALSE(run.engine.QuitRequested());
}

// Two quick taps on CONTINUE, with two fingers in one frame or one finger two frames apart, give one
// continue: one segment slides in after the ball and it is dropped once.
TEST(WholeRun, TwoQuickTapsOnContinueStartOneContinue) {
    struct Case {
        const char* what;
        int framesApart;
        int secondFinger;
    };
    for (const Case& c : {Case{"in one frame", 0, 1}, Case{"two frames apart", 2, Input::kMouseFinger}}) {
        SCOPED_TRACE(c.what);
        WholeRun run(2);
        run.StartRunFromMenu();
        ASSERT_TRUE(run.PlayToEndPanel());
        run.Play(60); // settled
        int enabled = run.Count<GameEvents::SegmentEnabled>();
        run.QueueTap(GameNames::kContinueButton);
        if (c.framesApart > 0) {
            run.Play(uint64_t(c.framesApart));
        }
        run.QueueTap(GameNames::kContinueButton, c.secondFinger);
        run.Play(3 * 60);
        EXPECT_EQ(run.Count<GameEvents::Continued>(), 1);
        EXPECT_EQ(run.Count<GameEvents::SegmentEnabled>(), enabled + 1) << "one segment slides in";
    }
}

} // namespace

namespace {

TEST(WholeRun, TheRemovalLeavesTheBallsSegmentAndSlidesAFreshOneInAfterIt) {
    AutoplayBot::Settings settings;
    settings.maxSegments = 200;
    WholeRun run(1, &settings);
    for (int frame = 0; frame < 60 * 120 && run.Count<GameEvents::RemovalOffered>() == 0; ++frame) {
        run.Play(1);
    }
    ASSERT_EQ(run.Count<GameEvents::RemovalOffered>(), 1) << "a removal pickup within two minutes of play";
    GameManager* manager = GameManager::instance.Get();
    for (int i = 0; i < 600 && !run.Sliding(); ++i) {
        run.Play(1);
    }
    ASSERT_NE(run.Sliding(), nullptr);
    std::vector<Ref<SceneObject>> before = manager->trackList;
    int enabled = run.Count<GameEvents::SegmentEnabled>();
    float ballZ = manager->GetEngine().FindObject("SM_Ball_01")->GetTransform().Position().z;

    Button* shown = manager->removeTrackRButton->GetObject().ActiveSelf() ? manager->removeTrackRButton.Get()
                                                                          : manager->removeTrackLButton.Get();
    shown->Click();
    ASSERT_EQ(run.Count<GameEvents::RemovalUsed>(), 1);
    EXPECT_FALSE(manager->pickupSpawned);
    ASSERT_EQ(run.Count<GameEvents::SegmentEnabled>(), enabled + 1);
    PathMovement* fresh = manager->trackList.back()->GetComponent<PathMovement>();
    PathMovement* base = fresh->prevTrack.Get();
    ASSERT_NE(base, nullptr);
    EXPECT_NE(base, fresh);
    EXPECT_TRUE(base->GetObject().ActiveInHierarchy() && !base->canMove) << "built on placed track in play";
    EXPECT_LT(Distance(fresh->GetTransform().Position(), base->spawnPoint->GetTransform().Position()), 1e-4f);
    for (const auto& entry : before) {
        if (!entry->ActiveSelf()) {
            EXPECT_LT(entry->GetTransform().Position().z, ballZ) << "only track ahead of the ball was taken";
        }
    }

    int placed = run.Count<GameEvents::Placed>();
    run.Play(60 * 5);
    EXPECT_GT(run.Count<GameEvents::Placed>(), placed)
        << "the fresh segment slides and takes a tap like any other";
}

TEST(WholeRun, PooledCopiesRunNoEnableStepUntilTheyAreHandedOut) {
    // Filled copies that ran their enable step would register in the track list and draw the camera and
    // the ball to themselves before play begins.
    AutoplayBot::Settings settings;
    WholeRun run(1, &settings);
    for (int frame = 0; frame < 60 * 10 && !GameManager::instance; ++frame) {
        run.Play(1);
    }
    run.Play(3);
    ASSERT_NE(ObjectPooler::instance.Get(), nullptr);
    ASSERT_FALSE(ObjectPooler::instance->pooledObjects.empty());
    for (const auto& copy : ObjectPooler::instance->pooledObjects) {
        if (auto* segment = copy->GetComponent<PathMovement>()) {
            EXPECT_EQ(segment->Activation(), 0u) << copy->Name();
        }
    }
    EXPECT_EQ(run.Count<GameEvents::SegmentEnabled>(), 1) << "only the scene's first segment";
    EXPECT_TRUE(GameManager::instance->trackList.empty()) << "the fill empties it";
    ASSERT_NE(run.Sliding(), nullptr);
    EXPECT_EQ(run.engine.FindObject("SM_Ball_01")->GetComponent<BallTracker>()->trackZ.Get(),
              &run.Sliding()->GetObject())
        << "the ball measures against the segment in play";
}

TEST(WholeRun, AReusedCopyShowsItsJudgedTextAgain) {
    // The perfect bot judges every placement well; each one's text must show, on the pool's first copies
    // and on the copies it hands out again.
    AutoplayBot::Settings settings; // no cap: the bot plays on while the test looks
    WholeRun run(3, &settings);
    int checked = 0;
    int reused = 0;
    PathMovement* sliding = nullptr;
    for (int frame = 0; frame < 14 * 300 && checked < 12 && run.lines.empty(); ++frame) {
        int placedBefore = run.Count<GameEvents::Placed>();
        PathMovement* aimed = run.Sliding();
        sliding = aimed ? aimed : sliding;
        run.Play(1);
        if (run.Count<GameEvents::Placed>() == placedBefore || !sliding) {
            continue;
        }
        PathMovement* placed = sliding;
        sliding = nullptr;
        // The text fades in within a fifth of a second of game time (longer during a slow-down).
        float shown = 0;
        int endsBefore = run.Count<GameEvents::GameOver>();
        for (int i = 0; i < 40; ++i) {
            run.Play(1);
            shown = std::max(shown, placed->pathText->GetObject().GetComponent<CanvasGroup>()->alpha);
        }
        if (run.Count<GameEvents::GameOver>() > endsBefore) {
            continue; // the game froze, and the text with it
        }
        EXPECT_GT(shown, 0.9f) << "placement " << checked + 1 << " of " << placed->GetObject().Name();
        EXPECT_TRUE(placed->pathText->GetText() == "PERFECT" || placed->pathText->GetText() == "GOOD");
        ++checked;
        reused += placed->Activation() > 1 ? 1 : 0;
    }
    EXPECT_GE(checked, 10);
    EXPECT_GT(reused, 0) << "some of them were copies handed out again";
}

TEST(WholeRun, LongHumanSessionsEndEveryRunAndNeverChainASegmentToItself) {
    for (uint64_t seed : {24u, 43u, 12u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        AutoplayBot::Settings settings;
        settings.mode = AutoplayBot::Mode::Human;
        settings.runs = 25;
        settings.maxSegments = 400;
        settings.seed = seed;
        WholeRun run(seed, &settings);
        int selfChained = 0;
        for (uint64_t frame = 0; frame < 25 * 60 * 300 && run.lines.size() < 25; ++frame) {
            run.Play(1);
            run.engine.ForEachActive<PathMovement>(
                [&](PathMovement& s) { selfChained += s.prevTrack.Get() == &s ? 1 : 0; });
        }
        ASSERT_EQ(run.lines.size(), 25u) << "every run ends";
        EXPECT_EQ(selfChained, 0);
        for (const std::string& text : run.lines) {
            EXPECT_NE(nlohmann::json::parse(text)["endType"], "stuck");
        }
        std::map<uint64_t, int> placedIn;
        for (size_t i = 0; i < run.events.size(); ++i) {
            if (std::holds_alternative<GameEvents::Placed>(run.events[i])) {
                EXPECT_EQ(++placedIn[run.eventFrames[i]], 1) << "one tap places one segment";
            }
        }
    }
}

} // namespace

namespace {

TEST(WholeRun, TheMusicAndSoundSwitchesHoldFromTheMenuThroughARunAndBack) {
    struct Case {
        bool music, sound;
    };
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(std::string("music ") + (c.music ? "on" : "off") + ", sound " +
                     (c.sound ? "on" : "off"));
        WholeRun run(3, nullptr, [&](KeyValueStore& store) {
            store.SetInt("MusicEnabled", c.music ? 1 : 0);
            store.SetInt("SoundEnabled", c.sound ? 1 : 0);
        });
        AudioMixer* mixer = run.engine.GetSystem<AudioMixer>();
        auto expectSound = [&](const char* where) {
            SCOPED_TRACE(where);
            MusicManager* music = MusicManager::instance.Get();
            ASSERT_NE(music, nullptr);
            EXPECT_EQ(music->audioSrc->IsPlaying(), c.music);
            EXPECT_EQ(music->audioSrc->Volume(), c.music ? music->maxVolume : 0.0f);
            EXPECT_EQ(mixer->ListenerVolume(), c.sound ? 1.0f : 0.0f);
            EXPECT_TRUE(music->audioSrc->IgnoreListenerVolume()) << "the sound switch never mutes the music";
        };
        ASSERT_TRUE(run.PlayUntilScene("MainMenu"));
        expectSound("main menu");
        run.Play(30);
        run.TapControl("PlayButton");
        ASSERT_TRUE(run.PlayUntilScene("Game"));
        expectSound("game");
        for (int frame = 0; frame < 60 * 30 && run.Count<GameEvents::EndPanelShown>() == 0; ++frame) {
            run.TapAtOffset(0.6f);
            run.Play(1);
        }
        ASSERT_EQ(run.Count<GameEvents::EndPanelShown>(), 1);
        run.Play(50); // the panel fades in and settles
        run.TapControl("MenuButton");
        ASSERT_TRUE(run.PlayUntilScene("MainMenu"));
        expectSound("back in the main menu");
    }
}

} // namespace

namespace {

// A sixth kind, as a new kind is added: one row, here a dipped plain tube drawn in the pickup material.
constexpr std::array<SegmentKindRow, 6> kKindsWithATestKind = {
    {SegmentKinds::kShipped[0],
     SegmentKinds::kShipped[1],
     SegmentKinds::kShipped[2],
     SegmentKinds::kShipped[3],
     SegmentKinds::kShipped[4],
     {SegmentKind{5}, "P_Tube_06", TubeShape::Dip, Pickup::None, 0, 0, 2, true, SegmentMaterial::Pickup}}};
static_assert(SegmentKinds::RowsInKindOrder(kKindsWithATestKind));

TEST(WholeRun, ASegmentKindAddedAsOneRowIsPooledChosenAndPlayedWithItsShapeMaterialAndWidth) {
    AutoplayBot::Settings settings;
    settings.maxSegments = 80;
    WholeRun run(1, &settings);
    std::shared_ptr<GameContent> content = WholeRun::Content();
    TrackPieces pieces = TrackPieces::Register(run.engine, *content, kKindsWithATestKind);
    run.engine.RegisterScene(GameNames::kGameScene,
                             [content, pieces](Engine& e) { GameScene::Build(e, *content, pieces); });
    int drawnRight = 0, drawnWrong = 0;
    for (int i = 0; i < 160 && run.lines.empty(); ++i) {
        run.Play(100);
        run.engine.ForEachActive<PathMovement>([&](PathMovement& s) {
            if (s.GetObject().CompareTag("P_Tube_06")) {
                // A copy in play draws with its own instance of the material once it has been tinted.
                bool right = s.tubeRender->GetMesh() == content->tubeMeshes[int(TubeShape::Dip)] &&
                             s.sharedMat->Name().starts_with(content->tubeMat2->Name());
                ++(right ? drawnRight : drawnWrong);
            }
        });
    }
    ASSERT_EQ(run.lines.size(), 1u) << "the run reached its cap";
    int added = 0, plain = 0, narrowed = 0, placed = 0;
    for (const GameEvent& event : run.events) {
        if (const auto* enabled = std::get_if<GameEvents::SegmentEnabled>(&event)) {
            plain += SegmentKinds::RowOfTag(kKindsWithATestKind, enabled->tag)->pickup == Pickup::None;
            if (enabled->tag == "P_Tube_06") {
                ++added;
                narrowed += enabled->score >= 30 && enabled->tubeScale.z == enabled->tubeScale.x;
                EXPECT_TRUE(enabled->score < 30 || enabled->tubeScale.z == enabled->tubeScale.x)
                    << "narrowed along z as its row says";
            }
        } else if (const auto* done = std::get_if<GameEvents::Placed>(&event)) {
            placed += done->tag == "P_Tube_06" && done->judgement != GameEvents::Judgement::Miss;
        }
    }
    // The plain roll picks one of four plain kinds now: about a quarter of the plain segments.
    EXPECT_GT(added, plain / 8) << added << " of " << plain;
    EXPECT_LT(added, plain / 2) << added << " of " << plain;
    EXPECT_GT(narrowed, 0);
    EXPECT_GT(placed, 0) << "the bot rolls the ball through it";
    EXPECT_GT(drawnRight, 0);
    EXPECT_EQ(drawnWrong, 0) << "drawn with its row's tube shape and material";
}

} // namespace
