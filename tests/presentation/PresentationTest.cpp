/*
 * Checks what the player sees and hears around the game: camera, labels, music, effects, score,
 * menu ball, tap hint and rolling sound. Components are put on objects in a GameWorld, frames are
 * stepped, and the results are read from transforms, audio sources and counted events. Several
 * tests turn on which clock is in use: a time scale at or near 0 stops or stretches out physics
 * steps, while whatever runs in real time has to go on. Step with no length given runs frames of a
 * sixtieth of a second.
 */
#include "harness/GameWorld.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/HeadlessRenderBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "presentation/BallSound.h"
#include "presentation/MusicManager.h"
#include "presentation/PreviewRoll.h"
#include "presentation/SFXManager.h"
#include "presentation/TapHint.h"
#include "presentation/TextPop.h"
#include "presentation/WorldSpaceLabel.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

// Compares without a tolerance, since a finished blend has to hand back the very end matrix and
// not one close to it.
bool SameMatrix(const Matrix& a, const Matrix& b) {
    for (int i = 0; i < 16; ++i) {
        if (a.m[i] != b.m[i]) {
            return false;
        }
    }
    return true;
}

class CameraTest : public ::testing::Test {
protected:
    // Camera height and depth start at 10, while the offsets ask for 6 and 8 from a ball at the
    // origin. A camera that followed without a segment would therefore move and be noticed.
    CameraTest() {
        w.MakeRun();
        ball = w.Object("SM_Ball_01", nullptr, {0, 0, 0});
        follow = w.MakeCamera({0, 10, 10}, ball);
        follow->yOffset = 6;
        follow->zOffset = 8;
        camera = follow->GetObject().GetComponent<Camera>();
        w.Step();
    }
    Vector At() const { return follow->GetTransform().Position(); }

    GameWorld w;
    SceneObject* ball = nullptr;
    CameraFollow* follow = nullptr;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, FollowsOnlyWhileItHasASegment) {
    EXPECT_TRUE(SameMatrix(camera->GetProjection(), follow->ortho));
    w.Step(10);
    EXPECT_EQ(At(), (Vector{0, 10, 10})) << "no segment yet: neither moves nor rolls";
    EXPECT_NEAR(follow->GetTransform().EulerAngles().z, 0, 1e-4f);

    SceneObject* segment = w.Object("Segment", nullptr, {4, 0, 0});
    follow->xObj = segment;
    w.Step();
    // Target: x halfway between ball and segment, yOffset over and zOffset along; 0.02 of the way.
    Vector expected = Lerp(Vector{0, 10, 10}, Vector{2, 6, 8}, 0.02f);
    // 0.02 of the way from (0, 10, 10) to (2, 6, 8) is (0.04, 9.92, 9.96).
    EXPECT_NEAR(At().x, expected.x, 1e-5f);
    EXPECT_NEAR(At().z, expected.z, 1e-5f);

    w.engine.Destroy(segment);
    // The position is recorded only after the destruction has had two frames to take effect; the
    // five frames after that must not change it.
    w.Step(2);
    Vector paused = At();
    w.Step(5);
    EXPECT_EQ(At(), paused) << "a destroyed segment counts as absent";
}

TEST_F(CameraTest, TheEndViewAsksForThePanelOnceEvenWhenOneFrameOvershoots) {
    // At time scale 0.01 a physics step lasts 2 s of real time: the first frame takes step to 0.6, the
    // next to 1.2.
    w.engine.GetTime().SetScale(0.01f);
    // The run steers the engine's time scale towards this value, so both are set, or the scale
    // would drift away from 0.01 during the test.
    w.run->setTimescale = 0.01f;
    // Frames of a third of a second run until a physics step has just passed. The next is then 2
    // s, or about six such frames, away, so the starting point does not depend on what ran before.
    uint64_t steps = w.engine.GetTime().PhysicsStepCount();
    ASSERT_TRUE(
        w.world.StepUntil([&] { return w.engine.GetTime().PhysicsStepCount() > steps; }, 100, 1.0f / 3));
    ball->GetTransform().SetPosition({1, -2, -3});
    w.run->GameOver("ballStuck");
    EXPECT_EQ(w.Count<GameEvents::EndPanelShown>(), 0);
    w.Step();
    EXPECT_EQ(w.Count<GameEvents::EndPanelShown>(), 1);
    // Clamped at its rest on the tilt line: 3 units out, behind and above the ball, looking down at 60.
    Vector rest = Vector{1, -2, -3} + Vector{0, 3 * std::sin(kTwoPi / 6), 3 * std::cos(kTwoPi / 6)};
    // kTwoPi / 6 is 60 degrees, so the offset from the ball is about (0, 2.598, 1.5) and the rest
    // lies near (1, 0.598, -1.5). Without the clamp, a step of 1.2 would carry the camera past it.
    EXPECT_NEAR((At() - rest).Length(), 0, 1e-4f);
    EXPECT_NEAR(follow->GetTransform().EulerAngles().x, 60, 1e-3f);
    w.Step(20);
    EXPECT_EQ(w.Count<GameEvents::EndPanelShown>(), 1);
}

TEST_F(CameraTest, ProjectionBlendsToPerspectiveAndBackInScaledTime) {
    w.run->GameOver("ballStuck");
    w.engine.GetTime().SetScale(1);
    w.run->setTimescale = 1; // keep game time running so the blend can finish
    EXPECT_TRUE(SameMatrix(camera->GetProjection(), follow->ortho)) << "factor 0 on the frame of the call";
    // A quarter of a second, which has to fall between the two ends of the blend.
    w.Step(15);
    Matrix mid = camera->GetProjection();
    EXPECT_FALSE(SameMatrix(mid, follow->ortho));
    EXPECT_FALSE(SameMatrix(mid, follow->perspective));
    // The way back starts from the half-blended matrix, so nothing may jump on the frame of the
    // call. The 31 frames after it are just over half a second, and the blend must have ended
    // exactly on ortho by then.
    w.run->HandlePhase2(); // blends back from the matrix in force now
    EXPECT_TRUE(SameMatrix(camera->GetProjection(), mid));
    w.Step(31);
    EXPECT_TRUE(SameMatrix(camera->GetProjection(), follow->ortho));
}

TEST(JudgedLabel, FollowsItsSegmentOverThePictureOnlyWhileSomebodySeesIt) {
    for (auto audience :
         {HeadlessRenderBackend::Audience::Counted, HeadlessRenderBackend::Audience::Nobody}) {
        bool seen = audience == HeadlessRenderBackend::Audience::Counted;
        SCOPED_TRACE(seen ? "seen" : "nobody sees");
        GameWorld w;
        // The audience is the only thing that differs between the two rounds, so it alone accounts
        // for the label moving or staying.
        w.render->SetBackend(std::make_unique<HeadlessRenderBackend>(audience));
        w.MakeCamera({0, 10, 10});
        SceneObject* tube = w.Object("Tube", nullptr, {0, 0, -20});
        SceneObject* holder = w.Object("Judged Text");
        holder->AddComponent<RectTransform>();
        Canvas* canvas = holder->AddComponent<Canvas>();
        RectTransform* rect = w.Object("PathText", holder)->AddComponent<RectTransform>();
        auto* label = rect->GetObject().AddComponent<WorldSpaceLabel>();
        label->target = tube;
        label->canvas = canvas;
        const Vector2 before = rect->AnchoredPosition();
        w.Step();
        const Vector2 over = rect->AnchoredPosition();
        tube->GetTransform().SetPosition({4, 0, -20});
        w.Step();
        if (seen) {
            EXPECT_FALSE(over == before) << "put over the tube";
            EXPECT_GT(rect->AnchoredPosition().x, over.x) << "and it follows the tube to the right";
        } else {
            EXPECT_TRUE(rect->AnchoredPosition() == before) << "a label for nobody stays put";
        }
    }
}

// While the game moves the pitch eases at physics steps; once the time scale is 0 no step runs, and it
// eases on in real time, every frame, down to silence.
TEST(Music, PitchFollowsItsTargetAtPhysicsStepsAndFallsToSilenceOnceTheGameStandsStill) {
    GameWorld w;
    w.MakeRun();
    SceneObject* o = w.Object("Music");
    AudioSource* source = o->AddComponent<AudioSource>();
    MusicManager* music = o->AddComponent<MusicManager>();
    EXPECT_TRUE(source->IgnoreListenerVolume());
    w.Step();
    music->setPitch = 0;
    // Makes the run bring the time scale down to 0 over some frames, which lets the loop below
    // watch the pitch while physics steps become rarer.
    w.run->setTimescale = 0;
    float previous = source->Pitch();
    while (w.engine.GetTime().Scale() > 0) {
        uint64_t steps = w.engine.GetTime().PhysicsStepCount();
        w.Step();
        uint64_t ran = w.engine.GetTime().PhysicsStepCount() - steps;
        // One physics step may lower the pitch by at most 4/60, about 0.067. In a frame without a
        // step ran is 0, so the pitch may not fall at all.
        EXPECT_LE(previous - source->Pitch(), ran * 4.0f / 60 + 1e-5f);
        previous = source->Pitch();
    }
    // A game frozen at once (a pause) with the music still playing: it falls silent in real time.
    source->SetPitch(1);
    previous = 1;
    // From 1 the fall takes 15 frames at 4/60 each, so 30 is only an upper bound. The min covers
    // the last frame, where less than a full step is left above silence.
    for (int frame = 0; frame < 30 && source->Pitch() > 0; ++frame) {
        w.Step();
        EXPECT_NEAR(previous - source->Pitch(), std::min(previous, 4.0f / 60), 1e-5f) << "frame " << frame;
        previous = source->Pitch();
    }
    EXPECT_EQ(source->Pitch(), 0);
}

TEST(Music, PicksTheTrackByTheLoadedScene) {
    GameWorld w;
    for (const char* name : {"PreMenu", "MainMenu", "Game"}) {
        w.engine.RegisterScene(name, [](Engine&) {});
    }
    SceneObject* o = w.Object("Music");
    AudioSource* source = o->AddComponent<AudioSource>();
    MusicManager* music = o->AddComponent<MusicManager>();
    music->menuMusic = AudioClip::Create("menu", std::vector<float>(4800, 0.1f), 1, 48000);
    music->gameMusic = AudioClip::Create("game", std::vector<float>(4800, 0.1f), 1, 48000);
    // Stands for the state after a game over. Loading Game has to leave it, while loading MainMenu
    // sets it back to 1.
    music->setPitch = 0;
    w.engine.LoadScene("Game");
    EXPECT_EQ(source->Clip(), music->gameMusic);
    EXPECT_EQ(music->setPitch, 0) << "a game over's pitch stays until a segment sets its tier";
    EXPECT_TRUE(source->IsPlaying());
    // PreMenu has no track of its own here, so the one already chosen stays.
    w.engine.LoadScene("PreMenu");
    EXPECT_EQ(source->Clip(), music->gameMusic);
    w.engine.LoadScene("MainMenu");
    EXPECT_EQ(source->Clip(), music->menuMusic);
    EXPECT_EQ(music->setPitch, 1);

    music->MusicControl(false);
    EXPECT_EQ(source->Volume(), 0);
    EXPECT_FALSE(source->IsPlaying());
    music->MusicControl(true);
    EXPECT_EQ(source->Volume(), music->maxVolume);
    EXPECT_TRUE(source->IsPlaying());

    // A later scene's music player removes itself and leaves the first one alone.
    w.engine.RegisterScene("WithMusic", [](Engine& e) {
        SceneObject* copy = e.CreateObject("Music Copy");
        copy->AddComponent<AudioSource>();
        copy->AddComponent<MusicManager>();
    });
    w.engine.LoadScene("WithMusic");
    // The copy is still being removed when the scene has loaded; a frame has to pass before it can
    // no longer be found by name.
    w.Step();
    EXPECT_EQ(MusicManager::instance.Get(), music);
    EXPECT_EQ(source->Clip(), music->menuMusic);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(w.engine.FindObject("Music Copy"), nullptr);
}

TEST(Effects, PlayByEffectAndIgnoreAnEffectWithoutAClip) {
    GameWorld w;
    SceneObject* o = w.Object("SFX");
    AudioSource* source = o->AddComponent<AudioSource>();
    SFXManager* sfx = o->AddComponent<SFXManager>();
    // Two clips only: SlowDownBegins uses index 1, the last one, and SlowDownEnds lies beyond the
    // list. It must neither change the clip nor count as played, so one event remains.
    for (int i = 0; i < 2; ++i) {
        sfx->audioClips.push_back(AudioClip::Create("fx", {0.1f, 0.1f}, 1, 48000));
    }
    w.Step();
    sfx->PlaySound(SoundEffect::SlowDownBegins);
    EXPECT_EQ(source->Clip(), sfx->audioClips[1]);
    sfx->PlaySound(SoundEffect::SlowDownEnds); // the list has no clip for it
    EXPECT_EQ(source->Clip(), sfx->audioClips[1]);
    EXPECT_EQ(w.Count<GameEvents::EffectPlayed>(), 1);
}

// A changed score swells to 1.2 and is back at 1 after 0.2 s of real time, also in a frozen game;
// an unchanged one never moves.
TEST(ScorePop, AChangedTextSwellsAndSettlesInRealTime) {
    GameWorld w;
    SceneObject* o = w.Object("Score");
    Text* text = o->AddComponent<Text>();
    text->SetText("0");
    auto* pop = o->AddComponent<TextPop>();
    // These frames pass with the text unchanged, so the first text must not set off a swell of its
    // own.
    w.Step(10);
    EXPECT_EQ(o->GetTransform().LocalScale().x, 1);
    w.engine.GetTime().SetScale(0);
    text->SetText("2");
    float largest = 0;
    for (int frame = 0; frame < 12; ++frame) { // 0.2 s at 60 frames a second
        w.Step();
        largest = std::max(largest, o->GetTransform().LocalScale().x);
        EXPECT_GE(o->GetTransform().LocalScale().x, 1);
    }
    // Frames sample the swell at sixtieths of a second and may miss its exact top, hence the
    // tolerance.
    EXPECT_NEAR(largest, pop->peakScale, 0.02f);
    w.Step();
    EXPECT_EQ(o->GetTransform().LocalScale().x, 1);
    // Before the start, at both ends and long after the swell the scale is exactly 1, so nothing
    // is left over from rounding.
    for (float t : {-1.0f, 0.0f, 0.2f, 5.0f}) {
        EXPECT_EQ(pop->ScaleAt(t), 1) << t;
    }
}

// The menu's ball rolls down its track in the tube, faster and faster, and starts again at the top.
TEST(PreviewRoll, TheBallRollsDownInsideTheTubeGatheringSpeedAndStartsAgainAtTheTop) {
    GameWorld w;
    SceneObject* track = w.Object("Track");
    SceneObject* ball = w.Object("Ball", track);
    auto* roll = ball->AddComponent<PreviewRoll>();
    const float period = roll->Period();
    // The time to cover the length from rest under constant acceleration, from length =
    // acceleration * t * t / 2.
    ASSERT_NEAR(period, std::sqrt(2 * roll->length / roll->acceleration), 1e-4f);
    // lastZ has to start above the ball's first z, or the first frame would be counted as a
    // restart.
    float lastZ = 1, lastStep = 0, lastScale = 0;
    int restarts = 0;
    // One and a half periods, so the ball passes the end of its track exactly once.
    for (int frame = 0; frame < int(period * 60 * 1.5f); ++frame) {
        w.Step();
        Vector at = ball->GetTransform().LocalPosition();
        // The tube's axis falls along the slope; the ball keeps its distance from it, up the far wall.
        Vector fromAxis{at.x, at.y - at.z * roll->slope, 0};
        EXPECT_NEAR(fromAxis.Length(), roll->fromAxis, 1e-4f);
        EXPECT_LT(at.x, 0);
        EXPECT_LE(at.z, roll->startZ);
        EXPECT_GE(at.z, roll->startZ - roll->length - 0.1f);
        if (at.z > lastZ) {
            ++restarts;
            EXPECT_LT(ball->GetTransform().LocalScale().x, 0.5f) << "a new ball grows in";
            EXPECT_LT(lastScale, 0.5f) << "the old one shrank away";
            // The new ball starts slowly again, so its first step must not be measured against the
            // fast last step of the old one.
            lastStep = 0;
        } else if (frame > 0) {
            EXPECT_GE(lastZ - at.z, lastStep - 1e-5f) << "faster and faster";
            lastStep = lastZ - at.z;
        }
        lastZ = at.z;
        lastScale = ball->GetTransform().LocalScale().x;
    }
    EXPECT_EQ(restarts, 1);
}

// The hint stands until the run's first placement, and comes back only until three segments have been
// placed over all runs: the count lives in the settings store.
TEST(TapHint, ShowsUntilTheFirstPlacementAndOnlyUntilThreeArePlaced) {
    GameWorld w;
    const std::pair<int, bool> cases[] = {{0, true}, {2, true}, {3, false}, {7, false}};
    for (const auto& [learnt, shows] : cases) {
        SCOPED_TRACE(learnt);
        // Set before the hint is made, so the hint finds the count of earlier runs when it starts.
        w.store->SetInt("TapHintPlacements", learnt);
        SceneObject* hint = w.Object("Hint");
        hint->AddComponent<TapHint>();
        w.Step(30);
        EXPECT_EQ(hint->ActiveSelf(), shows);
        if (shows) {
            EXPECT_NE(hint->GetTransform().LocalScale().x, 1) << "it pulses";
            TapHint::NotePlacement(w.engine);
            w.Step();
            EXPECT_FALSE(hint->ActiveSelf()) << "gone with the first placement";
            EXPECT_EQ(w.store->GetInt("TapHintPlacements"), learnt + 1);
        }
        // For a count of 0 the two notes give 1 and then 2. For 2 the first gives 3 and the second
        // changes nothing. Where the hint is not shown only this note is made, and 3 and 7 stay as
        // they are.
        TapHint::NotePlacement(w.engine);
        EXPECT_EQ(w.store->GetInt("TapHintPlacements"), std::max(learnt, std::min(learnt + 2, 3)))
            << "counted up to three, then left alone";
        // Removed before the next round, so no two hints share the count.
        w.engine.Destroy(hint);
        w.Step();
    }
}

TEST(RollingSound, VolumeAndPitchFollowTheBallSpeed) {
    // Without gravity the ball keeps the velocity it is given, so the sound is worked out from
    // exactly the speed in the table.
    GameWorld w(PhysicsWorldSettings{Vector::Zero()});
    SceneObject* ball = w.Object("SM_Ball_01");
    ball->AddComponent<SphereCollider>(0.25f);
    RigidBody* body = ball->AddComponent<RigidBody>();
    AudioSource* source = ball->AddComponent<AudioSource>();
    ball->AddComponent<BallSound>()->rollVolume = 0.5f;
    w.Step(1, 0.02f);
    EXPECT_EQ(source->Volume(), 0) << "at rest";
    struct Case {
        float speed, volume, pitch;
    };
    // With rollVolume 0.5 full volume comes at speed 2: 1.6 gives 0.5 * 1.6 / 2 = 0.4, and 9 stays
    // at 0.5. The pitch is speed / 2 held between 0.8 and 1.2, so 1.6 gives 0.8 and 2.4 gives 1.2.
    // At 0.05 the ball counts as resting and both are 0.
    const std::vector<Case> cases = {{0.05f, 0, 0}, {0.1f, 0.025f, 0.8f}, {1.6f, 0.4f, 0.8f},
                                     {2, 0.5f, 1},  {2.4f, 0.5f, 1.2f},   {9, 0.5f, 1.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        body->SetVelocity({c.speed, 0, 0});
        w.Step(1, 0.02f);
        EXPECT_NEAR(source->Volume(), c.volume, 1e-5f);
        EXPECT_NEAR(source->Pitch(), c.pitch, 1e-5f);
    }
    // The body still has its velocity of 9 from the last case, so the silence comes from the
    // frozen clock and not from a ball at rest.
    w.engine.GetTime().SetScale(0);
    w.Step();
    EXPECT_EQ(source->Volume(), 0) << "silent while the game is frozen";
    EXPECT_EQ(source->Pitch(), 0);
}

} // namespace
