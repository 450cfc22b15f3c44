/*
 * Drives the run controller through game over, continue, slow-down, the removal offer and the
 * track list, and checks what each leaves behind. The fixture wires a small scene and runs one
 * step, so a test begins after the controller's first frame. Tests then call the controller
 * directly, advance time with explicit steps, and read back public fields, the recorded events and
 * the services' counters. Much of the checking counts physics steps rather than frames, because
 * the time scale and the slow-down move on those steps. Events pile up until a test clears them,
 * so expected event lists and counts depend on where the last clear was.
 */
#include "harness/GameWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/MusicManager.h"
#include "presentation/SFXManager.h"
#include "run/BallTracker.h"
#include "settings/SettingsManager.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

/// A controller that records which panel state the last trigger led to.
AnimationController* PanelAnim(SceneObject* on, std::vector<std::pair<std::string, std::string>> triggers) {
    // The trigger names the state it leads to, so the state's name alone tells a test which
    // trigger came last. A controller still in "Idle" has been sent none of its triggers.
    auto* anim = on->AddComponent<AnimationController>();
    anim->AddState({"Idle", 0.3f, false, {}, {}});
    for (const auto& [trigger, state] : triggers) {
        anim->AddState({state, 0.3f, false, {}, {}});
        anim->AddTransition(trigger, state);
    }
    return anim;
}

/// The run controller with its end panel, slow-down timer, removal buttons, a ball, a camera and music.
class RunTest : public ::testing::Test {
protected:
    // MakeRun has to come first because w.run is dereferenced right after it. Every field of the
    // controller is filled before the single step at the end, so its first frame already finds the
    // panel, the timer and the buttons.
    RunTest() {
        w.MakeRun();
        GameManager& run = *w.run;
        run.gameOverAnim = PanelAnim(w.Object("EndPanel"), {{"ShowPanel", "Shown"}, {"HidePanel", "Hidden"}});
        run.gameOverText = w.Object("Reason")->AddComponent<Text>();
        // A marker text: an end type without a message of its own must leave it standing.
        run.gameOverText->SetText("reason");
        run.endScoreText = w.Object("EndScore")->AddComponent<Text>();
        run.endGoodText = w.Object("EndGood")->AddComponent<Text>();
        run.endPerfectText = w.Object("EndPerfect")->AddComponent<Text>();
        run.scoreText = w.Object("ScoreLine");
        run.highScoreText = w.Object("BestLine");
        run.retryTokenButton = w.Object("Retry")->AddComponent<Button>();
        run.removeTrackLButton = w.Object("RemoveL")->AddComponent<Button>();
        run.removeButtonLAnim =
            PanelAnim(w.Object("RemoveLAnim"), {{"EnableL", "OnL"}, {"DisableL", "OffL"}});
        run.removeTrackRButton = w.Object("RemoveR")->AddComponent<Button>();
        run.removeButtonRAnim =
            PanelAnim(w.Object("RemoveRAnim"), {{"EnableR", "OnR"}, {"DisableR", "OffR"}});
        SceneObject* timer = w.Object("SlowdownTimer");
        timerImage = timer->AddComponent<Image>();
        // Deliberately not the full value, so that a fill of 1 after the first step proves that
        // the controller wrote it.
        timerImage->SetFillAmount(0.3f);
        run.slowdownTimer = timer;

        ball = w.Object("SM_Ball_01");
        ball->AddComponent<SphereCollider>(0.25f);
        ball->AddComponent<RigidBody>();
        ball->AddComponent<BallTracker>();
        follow = w.MakeCamera({0, 10, 10}, ball);
        SceneObject* musicObject = w.Object("Music");
        musicObject->AddComponent<AudioSource>();
        music = musicObject->AddComponent<MusicManager>();
        SceneObject* sfxObject = w.Object("SFX");
        sfxObject->AddComponent<AudioSource>();
        sfx = sfxObject->AddComponent<SFXManager>();
        // One clip for each effect, so that any effect number is a valid index into the list.
        for (int i = 0; i < kSoundEffectCount; ++i) {
            sfx->audioClips.push_back(AudioClip::Create("fx" + std::to_string(i), {0.1f}, 1, 48000));
        }
        w.Step();
    }
    // Writes the counters directly instead of placing segments. The best score given here is the
    // keeper's own copy; the one in the cloud is set or read separately through the services.
    void Score(int score, int good, int perfect, int best) {
        w.scoreKeeper->score = score;
        w.scoreKeeper->goodPlacement = good;
        w.scoreKeeper->perfectPlacement = perfect;
        w.scoreKeeper->highScore = best;
    }
    // Lists the effects played since the events were last cleared, in order, as plain numbers. The
    // slow-down tests compare them with literals: 1 when a slow-down begins, 2 when it ends.
    std::vector<int> Effects() const {
        std::vector<int> played;
        for (const GameEvent& event : w.events) {
            if (const auto* effect = std::get_if<GameEvents::EffectPlayed>(&event)) {
                played.push_back(static_cast<int>(effect->effect));
            }
        }
        return played;
    }

    GameWorld w;
    // These point at objects the constructor creates through the world. The fixture does not own
    // them and never deletes them.
    Image* timerImage = nullptr;
    SceneObject* ball = nullptr;
    CameraFollow* follow = nullptr;
    MusicManager* music = nullptr;
    SFXManager* sfx = nullptr;
};

TEST_F(RunTest, FirstFrameSetsTheRunUp) {
    EXPECT_FALSE(w.run->slowdownTimer->ActiveSelf());
    EXPECT_EQ(timerImage->FillAmount(), 1);
    EXPECT_EQ(w.engine.GetTime().Scale(), 1);
    EXPECT_EQ(w.run->setTimescale, 1);
    // Without a settings store the hand is the right one.
    EXPECT_TRUE(w.run->removeTrackRButton->GetObject().ActiveSelf());
    EXPECT_FALSE(w.run->removeTrackLButton->GetObject().ActiveSelf());
}

TEST_F(RunTest, GameOverFillsThePanelAndKeepsTheBestScoreHonest) {
    struct Case {
        int score;
        int best;
        const char* endType;
        const char* reason;
        bool newBest;
    };
    // The middle case has the score equal to the best: 11 against 11 is no new best, so the
    // comparison must stay strict. The last has an end type without a message and expects the
    // marker text unchanged.
    const std::vector<Case> cases = {
        {12, 11, "ballStuck", "The ball got stuck!", true},
        {11, 11, "fellOff", "You fell off the track!", false},
        {3, 11, "somethingElse", "reason", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endType);
        w.services->WriteCloudHighScore(c.best);
        w.run->gameOverText->SetText("reason");
        Score(c.score, 4, 5, c.best);
        // Both counters are read after the set-up write above, so the differences checked below
        // come from the game over and its panel alone.
        int writesBefore = w.services->writes;
        int savesBefore = w.services->saves;
        w.events.clear();
        w.run->GameOver(c.endType);
        // Fills the panel at once rather than stepping until the end view gets there.
        w.run->TriggerEndCanvas();
        std::vector<int> answered = {static_cast<int>(SoundEffect::GameOver)};
        if (c.newBest) {
            answered.push_back(static_cast<int>(SoundEffect::NewBest));
        }
        EXPECT_EQ(Effects(), answered) << "the fall, then the fanfare of a new best on the panel";
        EXPECT_EQ(w.run->gameOverText->GetText(), c.reason);
        EXPECT_EQ(w.run->endScoreText->GetText(), std::to_string(c.score));
        EXPECT_EQ(w.run->endGoodText->GetText(), "4");
        EXPECT_EQ(w.run->endPerfectText->GetText(), "5");
        EXPECT_EQ(w.run->highScoreText->ActiveSelf(), c.newBest);
        EXPECT_EQ(w.run->scoreText->ActiveSelf(), !c.newBest);
        if (c.newBest) {
            EXPECT_EQ(w.services->ReadCloudHighScore(), c.score);
        }
        EXPECT_EQ(w.services->writes - writesBefore, c.newBest ? 1 : 0);
        EXPECT_EQ(w.services->saves - savesBefore, c.newBest ? 1 : 0);
        // c is a reference into the vector, so the pointer difference is the index of the case.
        // The leaderboard is not emptied between cases: the second case, index 1, expects 2
        // entries.
        EXPECT_EQ(w.services->Leaderboard().size(), size_t(&c - cases.data() + 1)) << "submitted every time";
        EXPECT_TRUE(w.run->retryTokenButton->GetObject().ActiveSelf());
        EXPECT_TRUE(follow->lockToBall);
        EXPECT_EQ(music->setPitch, 0);
        EXPECT_EQ(w.run->setTimescale, 0);

        w.run->GameOver("fellOff");
        EXPECT_EQ(w.run->gameOverText->GetText(), c.reason) << "a second game over is ignored";
        // Stopping the sequences ends the end view but must not clear the ended state, or the next
        // call would count as a second game over.
        w.run->StopAllSequences();
        w.run->GameOver("ballStuck"); // still over: ignored even though the end view was stopped
        EXPECT_EQ(w.Count<GameEvents::GameOver>(), 1);
        // Start the next case from a fresh run state.
        w.run->continueUsed = false;
        w.run->HandlePhase2();
        // HandlePhase2 has just marked the continue as used. Left that way, the next game over
        // would hide the retry button, which every case expects to be shown.
        w.run->continueUsed = false;
    }
}

TEST_F(RunTest, TheEndViewShowsThePanelAndTheContinueTakesTheRunBack) {
    Score(7, 1, 2, 20);
    w.run->GameOver("fellOff");
    // The time scale falls by at most 4 x the real frame time per physics step and stays at 0.
    float previous = w.engine.GetTime().Scale();
    uint64_t steps = w.engine.GetTime().PhysicsStepCount();
    // A frame may run several physics steps or none, so the allowed fall is scaled by the steps
    // that really ran. With none, only the rounding slack is left. At 4/60 a step, the fall from 1
    // to 0 needs at least 15 steps.
    while (w.engine.GetTime().Scale() > 0) {
        w.Step();
        float now = w.engine.GetTime().Scale();
        uint64_t ran = w.engine.GetTime().PhysicsStepCount() - steps;
        steps += ran;
        EXPECT_LE(previous - now, ran * 4.0f / 60 + 1e-5f);
        EXPECT_LE(now, previous);
        previous = now;
    }
    w.Step(10);
    EXPECT_EQ(w.engine.GetTime().Scale(), 0);
    // The end view runs on real time, so the panel comes though the game is frozen.
    ASSERT_TRUE(w.world.StepUntil([&] { return w.Count<GameEvents::EndPanelShown>() == 1; }, 600));
    EXPECT_EQ(w.run->gameOverAnim->CurrentStateName(), "Shown");
    // Further frames after the panel has appeared, to show that the end view does not announce it
    // twice.
    w.Step(100);
    EXPECT_EQ(w.Count<GameEvents::EndPanelShown>(), 1);

    w.run->HandlePhase2();
    EXPECT_TRUE(w.run->clearPath);
    EXPECT_FALSE(w.run->GameEnded());
    EXPECT_TRUE(w.run->continueUsed);
    EXPECT_FALSE(follow->lockToBall);
    EXPECT_EQ(w.run->gameOverAnim->CurrentStateName(), "Hidden");
    // No step runs between the continue and this check, so the scale must be set to 1 directly,
    // not eased there.
    EXPECT_EQ(w.engine.GetTime().Scale(), 1);
    EXPECT_EQ(w.run->setTimescale, 1);
    EXPECT_EQ(music->setPitch, 1);
    EXPECT_TRUE(ball->GetComponent<BallTracker>()->IsInvoking("SpawnPath"));

    // Ended again: no second continue, compared with the best score of the run's start.
    Score(25, 1, 2, 20);
    w.run->GameOver("ballStuck");
    EXPECT_FALSE(w.run->retryTokenButton->GetObject().ActiveSelf());
    // One entry for each of the two game overs, with or without a continue between them.
    EXPECT_EQ(w.services->Leaderboard().size(), 2u);
    EXPECT_EQ(w.services->ReadCloudHighScore(), 25);
}

TEST_F(RunTest, TheTimeScaleEasesTowardsItsTargetAtEveryStep) {
    struct Case {
        float target;
        float frameTime;
    };
    // The cases run in order, each from the scale the one before left: 1 to 0.5, back to 1, then
    // to 0. The fourth starts at its target after the reset to 1, so its loop does not run and
    // only the final check applies.
    for (Case c :
         {Case{0.5f, 0.05f}, Case{1, 0.05f}, Case{0, 1.0f / 60}, Case{1, 1.0f / 30}, Case{0, 0.1f}}) {
        SCOPED_TRACE(std::to_string(c.target) + " at " + std::to_string(c.frameTime));
        w.run->setTimescale = c.target;
        Time& time = w.engine.GetTime();
        // The frame limit keeps a scale that never arrives from hanging the test; the exact
        // comparison after the loop then fails instead.
        for (int frame = 0; frame < 400 && time.Scale() != c.target; ++frame) {
            float before = time.Scale();
            uint64_t steps = time.PhysicsStepCount();
            w.Step(1, c.frameTime);
            float moved = std::fabs(time.Scale() - before);
            // At a frame time of 0.05 a step may move the scale by 0.2. Going from 1 to 0.5 could
            // be 0.8, 0.6, and then a shortened step of 0.1 that lands on the target.
            EXPECT_LE(moved, (time.PhysicsStepCount() - steps) * 4 * c.frameTime + 1e-5f);
            EXPECT_LE(std::fabs(time.Scale() - c.target), std::fabs(before - c.target)) << "never past it";
        }
        EXPECT_EQ(time.Scale(), c.target) << "reaches the target exactly";
        if (c.target == 0) {
            time.SetScale(1); // as every operation that resumes play does
        }
    }
}

TEST_F(RunTest, TheSlowdownCountsDownAtEveryPhysicsStepAndEndsBelowZero) {
    w.engine.GetTime().SetScale(1);
    // A pitch other than 1, so that restoring the earlier pitch can be told from resetting it to
    // the default.
    music->setPitch = 1.03f;
    w.run->StartSlowdown(0.08f);
    EXPECT_EQ(w.run->setTimescale, 0.5f);
    EXPECT_EQ(music->setPitch, 0.5f);
    EXPECT_TRUE(w.run->slowdownTimer->ActiveSelf());
    // The fill of 0.5 means (0.08 - 2 x 0.02) / 0.08: the first count is taken inside
    // StartSlowdown, before any physics step, and each count removes 0.04.
    EXPECT_FLOAT_EQ(timerImage->FillAmount(), 0.5f) << "(duration - 2 x step) / duration at once";
    EXPECT_EQ(Effects(), std::vector<int>{1});
    uint64_t start = w.engine.GetTime().PhysicsStepCount();
    std::vector<float> fills;
    while (w.Count<GameEvents::SlowdownEnded>() == 0 && w.engine.GetTime().PhysicsStepCount() < start + 20) {
        uint64_t before = w.engine.GetTime().PhysicsStepCount();
        w.Step(1, 0.02f);
        // The scale is easing below 1, so a frame of 0.02 need not contain a physics step; such a
        // frame would record the same fill twice. The step that ends the slow-down is left out
        // because it sets the fill back to 1.
        if (w.engine.GetTime().PhysicsStepCount() > before && w.Count<GameEvents::SlowdownEnded>() == 0) {
            fills.push_back(timerImage->FillAmount());
        }
    }
    // 0.04 left, then exactly 0 (counted down once more), then below 0: the slow-down ends.
    EXPECT_EQ(w.engine.GetTime().PhysicsStepCount(), start + 3);
    EXPECT_EQ(fills, (std::vector<float>{0, 0}));
    EXPECT_FALSE(w.run->slowdownTimer->ActiveSelf());
    EXPECT_EQ(timerImage->FillAmount(), 1);
    EXPECT_EQ(w.run->setTimescale, 1);
    EXPECT_EQ(music->setPitch, 1.03f);
    EXPECT_EQ(Effects(), (std::vector<int>{1, 2}));
}

TEST_F(RunTest, ASecondSlowdownWhileOneRunsExtendsIt) {
    // Two slow-down segments in a row, the second judged before the time scale had eased at all.
    w.engine.GetTime().SetScale(1);
    music->setPitch = 1.03f;
    w.run->StartSlowdown(0.08f);
    w.run->StartSlowdown(0.08f);
    EXPECT_EQ(timerImage->FillAmount(), 1) << "the timer shows the longer slow-down full";
    EXPECT_EQ(music->setPitch, 0.5f);
    // Five steps from here: the first four take the remaining time from 0.12 to 0.08, 0.04, 0 and
    // -0.04, and the fifth finds it below 0 and ends the slow-down.
    uint64_t start = w.engine.GetTime().PhysicsStepCount();
    ASSERT_TRUE(w.world.StepUntil([&] { return w.Count<GameEvents::SlowdownEnded>() > 0; }, 40, 0.02f));
    // 0.04 was left when the second came: 0.12 to run, 0.04 a step, then the step that finds it below 0;
    // one slow-down of 0.08 alone ends at the third step.
    EXPECT_EQ(w.engine.GetTime().PhysicsStepCount(), start + 5);
    // Runs on well past the end, so that a second sequence left over from the second call would
    // show up as another ending.
    w.Step(20, 0.02f);
    EXPECT_EQ(w.Count<GameEvents::SlowdownEnded>(), 1) << "one sequence";
    // The pitch was already 0.5 when the second call came. Had that call stored it as the pitch to
    // return to, the music would stay slow.
    EXPECT_EQ(music->setPitch, 1.03f) << "the pitch from before the first comes back";
    EXPECT_EQ(w.run->setTimescale, 1);
    EXPECT_EQ(Effects(), (std::vector<int>{1, 1, 2}));

    // Once it has ended, the next one is a slow-down of its own again.
    w.run->StartSlowdown(0.08f);
    // Three calls but two start events: the call that extended a running slow-down played its
    // sound without announcing a new start.
    EXPECT_EQ(w.Count<GameEvents::SlowdownStarted>(), 2);
}

TEST_F(RunTest, TheRemovalButtonIsHiddenAndInertOverTheEndPanel) {
    // The argument tells the two uses apart: true makes the offer and shows the button, false is
    // the press that takes it up.
    w.run->HandleTrackRemoval(true);
    ASSERT_EQ(w.run->removeButtonRAnim->CurrentStateName(), "OnR");
    w.run->GameOver("fellOff");
    EXPECT_EQ(w.run->removeButtonRAnim->CurrentStateName(), "OffR");
    w.run->HandleTrackRemoval(false); // as the button would, pressed over the panel
    EXPECT_EQ(w.Count<GameEvents::RemovalUsed>(), 0);
    EXPECT_TRUE(w.run->pickupSpawned) << "the offer stands for the continue";
    w.run->HandlePhase2();
    EXPECT_EQ(w.run->removeButtonRAnim->CurrentStateName(), "OnR") << "shown again";

    // Without an offer (a second press while the button fades out) nothing is taken either.
    w.run->pickupSpawned = false;
    w.run->HandleTrackRemoval(false);
    EXPECT_EQ(w.Count<GameEvents::RemovalUsed>(), 0);
    // The refused press must also leave the animation alone; hiding the button is part of a
    // removal that really happens.
    EXPECT_EQ(w.run->removeButtonRAnim->CurrentStateName(), "OnR");
}

TEST_F(RunTest, AGameOverHoldsTheSlowdownUntilTheContinue) {
    w.run->StartSlowdown(10);
    // Uses up only a small part of the 10 seconds, so an empty timer after the game over cannot
    // come from the slow-down running out by itself.
    w.Step(30);
    w.run->GameOver("fellOff");
    uint64_t over = w.engine.GetTime().PhysicsStepCount();
    ASSERT_TRUE(
        w.world.StepUntil([&] { return w.engine.GetTime().PhysicsStepCount() == over + 2; }, 10, 0.02f));
    EXPECT_EQ(timerImage->FillAmount(), 0) << "the remaining time is set back to 0 at each step";
    ASSERT_TRUE(w.world.StepUntil([&] { return w.engine.GetTime().Scale() == 0; }, 1000));
    // At a time scale of 0 the slow-down neither ends nor hides its timer, however many frames
    // pass.
    w.Step(60);
    EXPECT_TRUE(w.run->slowdownTimer->ActiveSelf());
    EXPECT_EQ(w.Count<GameEvents::SlowdownEnded>(), 0);

    w.run->HandlePhase2();
    uint64_t start = w.engine.GetTime().PhysicsStepCount();
    ASSERT_TRUE(w.world.StepUntil([&] { return w.Count<GameEvents::SlowdownEnded>() == 1; }, 10, 0.02f));
    // The remaining time was held at 0, which is not yet below 0: the first step after the
    // continue counts it down to -0.04 and the second ends the slow-down.
    EXPECT_EQ(w.engine.GetTime().PhysicsStepCount(), start + 2);
    EXPECT_EQ(Effects(), (std::vector<int>{1, static_cast<int>(SoundEffect::GameOver),
                                           static_cast<int>(SoundEffect::Continued), 2}));
    EXPECT_EQ(w.run->setTimescale, 1);
}

TEST_F(RunTest, TheTrackListKeepsTheLastThree) {
    std::vector<SceneObject*> tracks;
    for (int i = 0; i < 5; ++i) {
        tracks.push_back(w.Object("Track" + std::to_string(i)));
        w.run->HandleTrackList(tracks.back());
        // Checked after each insertion, because the limit must hold all along and not just at the
        // end.
        EXPECT_LE(w.run->trackList.size(), 3u);
    }
    ASSERT_EQ(w.run->trackList.size(), 3u);
    // The oldest kept track comes first: after tracks 0 to 4 the list holds 2, 3 and 4.
    EXPECT_EQ(w.run->trackList[0].Get(), tracks[2]);
    EXPECT_EQ(w.run->trackList[2].Get(), tracks[4]);
}

TEST_F(RunTest, TheRemovalOfferGoesToTheButtonOnTheChosenSide) {
    w.run->HandleTrackRemoval(true);
    EXPECT_TRUE(w.run->pickupSpawned);
    EXPECT_EQ(w.run->removeButtonRAnim->CurrentStateName(), "OnR");
    EXPECT_EQ(w.run->removeButtonLAnim->CurrentStateName(), "Idle");

    // A left-handed player: the other button shows at once, and the offer is not sent again.
    SettingsManager* settings = w.Object("Settings")->AddComponent<SettingsManager>();
    // Setting the field changes nothing on screen by itself here; the call to UpdateHandMode is
    // what swaps the buttons. The run began without settings, and therefore right-handed.
    settings->rightHanded = false;
    settings->UpdateHandMode();
    EXPECT_TRUE(w.run->removeTrackLButton->GetObject().ActiveSelf());
    EXPECT_FALSE(w.run->removeTrackRButton->GetObject().ActiveSelf());
    EXPECT_EQ(w.run->removeButtonLAnim->CurrentStateName(), "Idle");
}

} // namespace
