#include "harness/GameWorld.h"
#include "platform/input/RecordingHaptics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "presentation/CameraShake.h"
#include "presentation/MusicManager.h"
#include "presentation/PlacementFeedback.h"
#include "presentation/SFXManager.h"
#include "rules/GameNames.h"
#include "rules/GameRules.h"
#include "rules/SegmentKinds.h"
#include "run/BallTracker.h"
#include "run/ObjectPooler.h"
#include "screens/InterfaceBuilder.h"
#include "settings/SettingsManager.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

/// A run with a camera right over the tube (so the chain goes on at once), a held ball, music and
/// effects, a pool with one plain copy and one burst, and one sliding segment judged against a spawn
/// point at x = 0.
class SegmentTest : public ::testing::Test {
protected:
    SegmentTest() {
        Engine& e = w.engine;
        w.MakeRun();
        SceneObject* musicObject = w.Object("Music");
        musicObject->AddComponent<AudioSource>();
        music = musicObject->AddComponent<MusicManager>();
        SceneObject* sfxObject = w.Object("SFX");
        sfxObject->AddComponent<AudioSource>();
        sfx = sfxObject->AddComponent<SFXManager>();
        for (int i = 0; i < kSoundEffectCount; ++i) {
            sfx->audioClips.push_back(AudioClip::Create("fx" + std::to_string(i), {0.1f, 0.2f}, 1, 48000));
        }
        ball = w.Object("SM_Ball_01", nullptr, {0, 5, 0});
        ball->AddComponent<SphereCollider>(0.25f);
        body = ball->AddComponent<RigidBody>();
        tracker = ball->AddComponent<BallTracker>();
        w.MakeCamera({0, 10, 0}, ball)->GetObject().AddComponent<CameraShake>();
        haptics = e.AddService(std::make_unique<RecordingHaptics>());

        pool = w.Object("Pool")->AddComponent<ObjectPooler>();
        for (const SegmentKindRow& kind : SegmentKinds::kShipped) {
            std::string tag = kind.tag;
            const Template* segmentTemplate = e.RegisterTemplate(
                {tag, tag, true, [this, tag](Engine&) { return w.MakeSegment(tag).root; }});
            pool->itemsToPool.push_back({segmentTemplate, 1, false});
        }
        const Template* burst =
            e.RegisterTemplate({"P_TrackRemovalParticle_01", "P_TrackRemovalParticle_01", false,
                                [](Engine& en) { return en.CreateObject("Burst"); }});
        pool->itemsToPool.push_back({burst, 1, false});
        const Template* sparks = e.RegisterTemplate(
            {GameNames::kPlacementSparks, GameNames::kPlacementSparks, false, [](Engine& en) {
                 ParticleSettings settings;
                 settings.burstCount = PlacementFeedback::kPerfectSparks;
                 settings.direction = Vector::Zero();
                 SceneObject* o = en.CreateObject("Sparks");
                 o->AddComponent<ParticleSystem>(settings);
                 return o;
             }});
        pool->itemsToPool.push_back({sparks, 1, false});

        previous = w.MakePrevious({0, -1, 0});
        w.Step(); // first frames: the pool fills, the ball is held
        w.run->setTimescale = 1;
        segment = MakeSliding("P_Tube_01");
    }

    /// A new sliding segment after `previous`, with a pickup object for removal segments.
    Segment MakeSliding(const std::string& tag) {
        Segment s = w.MakeSegment(tag, {}, tag, false);
        s.path->prevTrack = previous.path;
        s.path->anim = s.root->AddComponent<AnimationController>();
        s.path->pathText = w.Object("PathText", s.root)->AddComponent<Text>();
        s.path->pathText->SetText("scene text");
        s.path->streakText = w.Object("StreakText", s.root)->AddComponent<Text>();
        SceneObject* pickup = w.Object("RemovePickup", s.tube, {0, 1, 0});
        pickup->SetActive(false);
        s.path->removePickupObj = pickup;
        s.path->feedback = s.root->AddComponent<PlacementFeedback>();
        s.path->feedback->tubeRender = s.renderer;
        s.path->feedback->takeSparks = [] {
            return ObjectPooler::instance->GetPooledObject(GameNames::kPlacementSparks);
        };
        s.root->SetActive(true);
        return s;
    }
    /// Stops the tube at x in the next frame's tap.
    void TapAt(Segment& s, float x) {
        s.path->speed = 0; // the tube stays where it is put until the tap lands
        Vector p = s.tube->GetTransform().Position();
        s.tube->GetTransform().SetPosition({x, p.y, p.z});
        w.Tap();
    }
    /// Takes a placed segment and its successor, if one slides yet, out of play.
    void Retire(Segment& s) {
        if (SceneObject* next = SuccessorOf(s)) {
            next->SetActive(false);
        }
        s.root->SetActive(false);
    }
    /// The pool copy placed after s, if one is in play.
    SceneObject* SuccessorOf(const Segment& s) {
        for (const auto& copy : pool->pooledObjects) {
            auto* path = copy ? copy->GetComponent<PathMovement>() : nullptr;
            if (path && copy->ActiveInHierarchy() && path->prevTrack.Get() == s.path) {
                return copy.Get();
            }
        }
        return nullptr;
    }
    SceneObject* ActiveWithTag(const std::string& tag) {
        for (const auto& copy : pool->pooledObjects) {
            if (copy && copy->ActiveInHierarchy() && copy->Tag() == tag) {
                return copy.Get();
            }
        }
        return nullptr;
    }

    GameWorld w;
    MusicManager* music = nullptr;
    SFXManager* sfx = nullptr;
    SceneObject* ball = nullptr;
    RigidBody* body = nullptr;
    BallTracker* tracker = nullptr;
    ObjectPooler* pool = nullptr;
    RecordingHaptics* haptics = nullptr;
    Segment previous;
    Segment segment;
};

TEST_F(SegmentTest, EnableStepAppliesTheTierOfTheScore) {
    struct Case {
        int score;
        const char* name;
        float setTimescale;
        bool narrowsAlongZ;
        bool pitchWritten;
    };
    const float n = 0.01f; // the template's own width
    const std::vector<Case> cases = {
        {9, "P_Tube_01", 1, false, true},
        {10, "P_Tube_01", 1, false, true},
        {29, "P_Tube_02", 1, true, true},
        {30, "P_Tube_02", 1, true, true},
        {30, "P_Tube_03", 1, true, true},
        {30, "P_Tube_01", 1, false, true},
        {30, "P_Tube_04", 1, false, true},
        {99, "P_Tube_05", 0.5f, false, false},
        {100, "P_Tube_03", 0, true, false},
        // The width rule reads the object's name, not its tag.
        {100, "Copy of P_Tube_02", 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.score));
        const GameRules::Tier& tier = GameRules::TierFor(c.score);
        float width = tier.tubeScale > 0 ? tier.tubeScale : n;
        segment.root->SetActive(false);
        segment.root->SetName(c.name);
        segment.tube->GetTransform().SetLocalScale({n, n, n});
        segment.root->GetTransform().SetPosition({1, 0, 0});
        w.scoreKeeper->score = c.score;
        w.run->setTimescale = c.setTimescale;
        music->setPitch = -7;
        segment.root->SetActive(true);

        EXPECT_EQ(segment.path->speed, tier.speed);
        EXPECT_EQ(segment.path->offset, tier.offset);
        Vector scale = segment.tube->GetTransform().LocalScale();
        EXPECT_EQ(scale.x, width);
        EXPECT_EQ(scale.y, n);
        EXPECT_EQ(scale.z, c.narrowsAlongZ ? width : n);
        EXPECT_EQ(music->setPitch, c.pitchWritten ? tier.pitch : -7.0f);
        float left = segment.path->leftPoint->GetTransform().Position().x;
        float right = segment.path->rightPoint->GetTransform().Position().x;
        EXPECT_EQ(left, 1 - tier.offset);
        EXPECT_EQ(right, 1 + tier.offset);
        float x = segment.tube->GetTransform().Position().x;
        EXPECT_TRUE(x >= left && x <= right) << x;
        EXPECT_TRUE(segment.path->nextPos.x == left || segment.path->nextPos.x == right);
        EXPECT_EQ(segment.path->canMove, true);
        EXPECT_EQ(segment.path->canPlace, true);
        EXPECT_EQ(tracker->trackZ.Get(), segment.root);
        EXPECT_EQ(CameraFollow::OnMainCamera(w.engine)->xObj.Get(), segment.root);
    }
}

TEST_F(SegmentTest, OnlyAFreshFirstTouchOffTheInterfaceIsATap) {
    InterfaceBuilder ui(w.engine);
    Canvas* canvas = ui.MakeCanvas("Hud", 0);
    // Bottom centre: 310 x 75 pixels about (270, 150) on the 540 x 960 screen.
    ui.MakeButton("RemoveR", &canvas->GetObject(), {0.5f, 0}, {0, 300}, {620, 150}, "REMOVE",
                  Colour::White());
    w.Step();

    w.input->PointerDown(0, {270, 150});
    w.Step();
    EXPECT_TRUE(segment.path->canPlace) << "a touch that began over a control";
    w.input->PointerDown(1, {270, 700});
    w.Step();
    EXPECT_TRUE(segment.path->canPlace) << "a second finger";
    w.input->PointerUp(1, {270, 700});
    w.input->PointerUp(0, {270, 150});
    w.Step();
    EXPECT_TRUE(segment.path->canPlace) << "fingers going up";
    w.Tap({270, 700});
    EXPECT_FALSE(segment.path->canPlace);

    // A finger already down when a segment is enabled does not place it.
    Segment next = MakeSliding("P_Tube_02");
    w.input->PointerDown(0, {270, 700});
    w.Step();
    ASSERT_FALSE(next.path->canPlace);
    next.root->SetActive(false);
    next.root->SetActive(true);
    w.Step(3);
    EXPECT_TRUE(next.path->canPlace);
    w.input->PointerUp(0, {270, 700});
    w.Step();
    EXPECT_TRUE(next.path->canPlace);
}

TEST_F(SegmentTest, OneTapPerActivationAndTheDropOnlyWhileTheBallIsHeld) {
    // The camera waits far up the track, so no successor slides in to take the second tap.
    CameraFollow* camera = CameraFollow::OnMainCamera(w.engine);
    camera->xObj = nullptr;
    camera->GetTransform().SetPosition({0, 10, 30});
    Vector stopped = segment.tube->GetTransform().Position();
    w.Tap();
    EXPECT_FALSE(segment.path->canMove);
    EXPECT_EQ(segment.tube->GetTransform().Position().x, stopped.x) << "judged where the last frame left it";
    EXPECT_TRUE(tracker->IsInvoking("DropBall"));
    EXPECT_EQ(w.Count<GameEvents::Placed>(), 1);

    w.Tap();
    EXPECT_EQ(w.Count<GameEvents::Placed>(), 1) << "a second tap on a placed segment";

    // With the camera back over the tube the successor slides in. Three seconds after the first tap the
    // ball drops; taps after that leave it alone.
    camera->GetTransform().SetPosition({0, 10, 0});
    w.Step(181);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_EQ(w.Count<GameEvents::BallDropped>(), 1);
    SceneObject* next = SuccessorOf(segment);
    ASSERT_NE(next, nullptr);
    w.Tap();
    EXPECT_FALSE(next->GetComponent<PathMovement>()->canPlace);
    EXPECT_FALSE(tracker->IsInvoking("DropBall"));
}

TEST_F(SegmentTest, AfterTheRunEndsATapStillPlacesButDropsNothing) {
    w.run->setTimescale = 0;
    w.Tap();
    EXPECT_EQ(w.Count<GameEvents::Placed>(), 1);
    EXPECT_FALSE(tracker->IsInvoking("DropBall"));
}

TEST_F(SegmentTest, ATapOnceTheRunIsOverPlacesNothingUntilTheContinue) {
    // The end panel counts the score at the game over; a tap in that very frame must not add to it.
    w.run->GameOver("fellOff");
    w.Tap();
    EXPECT_EQ(w.Count<GameEvents::Placed>(), 0);
    EXPECT_TRUE(segment.path->canPlace);
    EXPECT_EQ(w.scoreKeeper->score, 0);
    w.run->HandlePhase2();
    TapAt(segment, 0);
    EXPECT_EQ(w.Count<GameEvents::Placed>(), 1);
}

TEST_F(SegmentTest, TheTubeTurnsAtTheEndPointsAndStandsStillAtTimeScaleZero) {
    PathMovement& p = *segment.path;
    Vector right = p.rightPoint->GetTransform().Position();
    segment.tube->GetTransform().SetPosition({right.x, 0, 0});
    p.nextPos = right;
    w.Step();
    EXPECT_EQ(p.nextPos.x, p.leftPoint->GetTransform().Position().x) << "starting on an end point";
    EXPECT_FLOAT_EQ(segment.tube->GetTransform().Position().x, right.x);
    w.Step();
    EXPECT_FLOAT_EQ(segment.tube->GetTransform().Position().x, right.x - 2.5f / 60);

    w.engine.GetTime().SetScale(0);
    float x = segment.tube->GetTransform().Position().x;
    float alpha = segment.renderer->GetMaterial()->GetColour().a;
    w.Step(10);
    EXPECT_EQ(segment.tube->GetTransform().Position().x, x);
    EXPECT_EQ(segment.renderer->GetMaterial()->GetColour().a, alpha);
}

TEST_F(SegmentTest, TheTubeFadesInOverOneSecondThenDrawsWithTheSharedMaterial) {
    EXPECT_NE(segment.renderer->SharedMaterial(), w.tubeMat);
    // The first fade step runs inside the enable step.
    EXPECT_FLOAT_EQ(segment.renderer->GetMaterial()->GetColour().a, 1.0f / 60);
    w.Step(30);
    EXPECT_NEAR(segment.renderer->GetMaterial()->GetColour().a, 0.5f, 0.02f);
    w.Step(32);
    EXPECT_EQ(segment.renderer->SharedMaterial(), w.tubeMat);
}

TEST_F(SegmentTest, JudgeBoundsAreInclusiveInFloat) {
    using enum GameEvents::Judgement;
    segment.root->SetActive(false);
    struct Case {
        float x;
        GameEvents::Judgement result;
        int score, good, perfect;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0.025f, Perfect, 2, 0, 1, "PERFECT"}, {-0.025f, Perfect, 2, 0, 1, "PERFECT"},
        {0.0251f, Good, 1, 1, 0, "GOOD"},      {0.15f, Good, 1, 1, 0, "GOOD"},
        {-0.15f, Good, 1, 1, 0, "GOOD"},       {0.1501f, Miss, 0, 0, 0, "scene text"},
        {-0.6f, Miss, 0, 0, 0, "scene text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        Segment s = MakeSliding("P_Tube_02");
        ScoreManager& keeper = *w.scoreKeeper;
        keeper.score = keeper.goodPlacement = keeper.perfectPlacement = 0;
        TapAt(s, c.x);
        EXPECT_EQ(w.Last<GameEvents::Placed>()->judgement, c.result);
        EXPECT_EQ(keeper.score, c.score);
        EXPECT_EQ(keeper.goodPlacement, c.good);
        EXPECT_EQ(keeper.perfectPlacement, c.perfect);
        EXPECT_EQ(s.path->pathText->GetText(), c.text);
        if (c.result == Perfect) {
            EXPECT_EQ(s.path->pathText->colour, (Colour{1, 1, 0, 1}));
        } else if (c.result == Good) {
            EXPECT_EQ(s.path->pathText->colour, (Colour{0, 1, 0, 1}));
        }
        s.root->SetActive(false);
    }
}

// Every tap is answered: a PERFECT streak climbs one chime a step (and stays at the top), a GOOD or a
// miss breaks it, and a slow-down's own sound takes over from the chime.
TEST_F(SegmentTest, EachPlacementPlaysItsEffectAndPerfectsClimbWithTheStreak) {
    segment.root->SetActive(false);
    struct Case {
        const char* tag;
        float x;
        int streak;
        SoundEffect last;
    };
    const SoundEffect top = PerfectChime(kPerfectSteps);
    std::vector<Case> cases = {
        {"P_Tube_01", 0.0f, 1, PerfectChime(1)},   {"P_Tube_02", 0.01f, 2, PerfectChime(2)},
        {"P_Tube_01", 0.1f, 0, SoundEffect::Good}, {"P_Tube_03", 0.0f, 1, PerfectChime(1)},
        {"P_Tube_01", 0.5f, 0, SoundEffect::Miss},
    };
    for (int k = 1; k <= kPerfectSteps + 2; ++k) {
        cases.push_back({"P_Tube_01", 0.0f, k, k >= kPerfectSteps ? top : PerfectChime(k)});
    }
    cases.push_back({"P_Tube_04", 0.0f, kPerfectSteps + 3, SoundEffect::SlowDownBegins});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.x));
        w.events.clear();
        Segment s = MakeSliding(c.tag);
        TapAt(s, c.x);
        EXPECT_EQ(w.scoreKeeper->perfectStreak, c.streak);
        ASSERT_TRUE(w.Last<GameEvents::EffectPlayed>());
        EXPECT_EQ(w.Last<GameEvents::EffectPlayed>()->effect, c.last);
        if (c.x < 0.15f) { // judged well: the second line counts a streak from its second PERFECT
            EXPECT_EQ(s.path->streakText->GetText(), c.streak >= 2 ? "x" + std::to_string(c.streak) : "");
        }
        w.Step(); // the chain goes on: its successor slides, and must not take the next case's tap
        if (SceneObject* next = SuccessorOf(s)) {
            next->SetActive(false);
        }
        s.root->SetActive(false);
    }
    // The first chime follows the named effects.
    EXPECT_EQ(static_cast<int>(PerfectChime(1)), static_cast<int>(SoundEffect::Continued) + 1);
    EXPECT_EQ(PerfectChime(0), PerfectChime(1));
}

TEST_F(SegmentTest, PickupsTakeEffectOnlyWhenPlacedWell) {
    segment.root->SetActive(false);
    struct Case {
        const char* tag;
        float x;
        bool slowdown;
        bool removalOffered;
        bool effect0;
        bool burst;
        bool tinted;
    };
    const std::vector<Case> cases = {
        {"P_Tube_04", 0.0f, true, false, false, false, false},
        {"P_Tube_04", 0.5f, false, false, false, false, true},
        {"P_Tube_05", 0.1f, false, true, true, true, false},
        {"P_Tube_05", 0.5f, false, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.x));
        w.events.clear();
        w.run->pickupSpawned = false;
        Segment s = MakeSliding(c.tag);
        EXPECT_EQ(s.path->removePickupObj->ActiveSelf(), std::string(c.tag) == "P_Tube_05");
        w.Step(61); // the fade is over: while it runs it writes the tube's colour every frame
        TapAt(s, c.x);
        EXPECT_EQ(w.Count<GameEvents::SlowdownStarted>(), c.slowdown ? 1 : 0);
        EXPECT_EQ(w.run->pickupSpawned, c.removalOffered);
        auto effect = w.Last<GameEvents::EffectPlayed>();
        EXPECT_EQ(effect && effect->effect == SoundEffect::PickupCollected, c.effect0);
        SceneObject* shown = ActiveWithTag("P_TrackRemovalParticle_01");
        EXPECT_EQ(shown != nullptr, c.burst);
        if (shown) {
            EXPECT_EQ(shown->GetTransform().Position(), s.path->removePickupObj->GetTransform().Position());
            EXPECT_FALSE(s.path->removePickupObj->ActiveSelf());
            shown->SetActive(false);
        }
        Colour base = s.renderer->GetMaterial()->GetColour("_BaseColor");
        EXPECT_EQ(base == (Colour{0.5f, 0, 0, 1}), c.tinted);
        // Retiring the segment puts its own colour back before the copy is reused.
        s.root->SetActive(false);
        EXPECT_EQ(s.renderer->GetMaterial()->GetColour("_BaseColor"), (Colour{0.2f, 0.3f, 0.4f, 1}));
        w.run->setTimescale = 1;
        w.engine.GetTime().SetScale(1);
        w.run->StopAllSequences();
    }
}

// A tap stops the tube where it was when the finger went down within the frame: the frame's input is
// gathered at t = 1 + 1/60 s, the previous frame's at t = 1 s, and the tube slides at 6 units a second.
TEST_F(SegmentTest, ATapStopsTheTubeWhereItWasWhenTheFingerWentDown) {
    segment.root->SetActive(false);
    const double previousFrame = 1, thisFrame = 1 + 1.0 / 60;
    const float frameTravel = 6.0f / 60;
    struct Case {
        const char* name;
        double at;
        bool key;
        bool timesUsed;
        float travelled; // fraction of the frame's travel before the stop
    };
    const std::vector<Case> cases = {
        {"no time: where the last frame left it", Input::kNoTime, false, true, 0},
        {"a quarter into the frame", previousFrame + 0.25 / 60, false, true, 0.25f},
        {"just before the frame", thisFrame, false, true, 1},
        {"before the previous frame", previousFrame - 0.5, false, true, 0},
        {"after this frame's input", thisFrame + 0.5, false, true, 1},
        {"a tap key, half way", previousFrame + 0.5 / 60, true, true, 0.5f},
        {"times switched off", previousFrame + 0.5 / 60, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Segment s = MakeSliding("P_Tube_01");
        s.path->speed = 6;
        s.path->nextPos = s.path->rightPoint->GetTransform().Position();
        Vector p = s.tube->GetTransform().Position();
        s.tube->GetTransform().SetPosition({-0.5f, p.y, p.z});
        w.input->UseEventTimes(c.timesUsed);
        w.input->MarkInputTime(previousFrame);
        c.key ? w.input->TapKeyPressed(c.at) : w.input->PointerDown(Input::kMouseFinger, {270, 600}, c.at);
        w.input->MarkInputTime(thisFrame);
        w.Step();
        ASSERT_TRUE(w.Last<GameEvents::Placed>());
        EXPECT_NEAR(w.Last<GameEvents::Placed>()->dx, -0.5f + c.travelled * frameTravel, 1e-5f);
        EXPECT_FALSE(s.path->canMove);
        w.input->PointerUp(Input::kMouseFinger, {270, 600});
        w.Step();
        EXPECT_NEAR(s.tube->GetTransform().Position().x, -0.5f + c.travelled * frameTravel, 1e-5f)
            << "stopped for good";
        Retire(s);
        w.events.clear();
    }
    w.input->UseEventTimes(true);

    // At the top tier a frame moves the tube further than the PERFECT band is wide: only the time of the
    // touch tells a PERFECT from a GOOD.
    Segment s = MakeSliding("P_Tube_01");
    s.path->speed = 10;
    s.path->nextPos = s.path->rightPoint->GetTransform().Position();
    Vector p = s.tube->GetTransform().Position();
    s.tube->GetTransform().SetPosition({-0.1f, p.y, p.z});
    w.input->MarkInputTime(previousFrame);
    w.input->PointerDown(Input::kMouseFinger, {270, 600}, previousFrame + 0.6 / 60);
    w.input->MarkInputTime(thisFrame);
    w.Step();
    EXPECT_EQ(w.Last<GameEvents::Placed>()->judgement, GameEvents::Judgement::Perfect);
}

// A stop is answered in sight and touch: a miss darkens the tube for a moment, shakes the view (not the
// camera's object, which the follow moves) and rumbles; a good stop throws sparks from the joint in the
// track colour, and a PERFECT rumbles lightly. The rumble stays still with the vibration setting off.
TEST_F(SegmentTest, AStopIsAnsweredWithFlashShakeSparksAndRumble) {
    using enum GameEvents::Judgement;
    segment.root->SetActive(false);
    SceneObject* settingsObject = w.Object("Settings");
    settingsObject->SetActive(false);
    auto* settings = settingsObject->AddComponent<SettingsManager>();
    settings->pathColourRange = {Colour{0, 1, 0, 1}};
    settingsObject->SetActive(true);
    CameraShake* shake = CameraShake::OnMainCamera(w.engine);
    Camera* camera = shake->GetObject().GetComponent<Camera>();
    struct Case {
        float x;
        GameEvents::Judgement result;
        bool vibration;
        int sparks;
        size_t pulses;
    };
    const std::vector<Case> cases = {
        {0.5f, Miss, true, 0, 1},  {0.1f, Good, true, 24, 0},     {0.0f, Perfect, true, 44, 1},
        {0.5f, Miss, false, 0, 0}, {0.0f, Perfect, false, 44, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + (c.vibration ? " vibrating" : " still"));
        settings->vibrationEnabled = c.vibration;
        haptics->pulses.clear();
        Segment s = MakeSliding("P_Tube_01");
        TapAt(s, c.x);
        ASSERT_EQ(w.Last<GameEvents::Placed>()->judgement, c.result);
        EXPECT_EQ(haptics->pulses.size(), c.pulses);
        SceneObject* sparks = ActiveWithTag(GameNames::kPlacementSparks);
        EXPECT_EQ(sparks != nullptr, c.sparks > 0);
        if (sparks) {
            auto* particles = sparks->GetComponent<ParticleSystem>();
            EXPECT_EQ(int(particles->Particles().size()), c.sparks);
            EXPECT_EQ(sparks->GetTransform().Position(), (Vector{c.x / 2, -1, 0})) << "at the joint";
            Colour colour = particles->settings.colour;
            EXPECT_GT(colour.g, 0.99f);
            EXPECT_LT(colour.r, 0.5f) << "the track's green, whitened a little";
            sparks->SetActive(false);
            EXPECT_EQ(s.renderer->tint, Colour::White());
            EXPECT_FALSE(shake->Shaking());
        } else {
            EXPECT_LT(s.renderer->tint.r, 0.5f) << "dark at once";
            EXPECT_GT(camera->viewOffset.Length(), 0.05f);
            w.Step(12); // 0.2 s in: lighter, still shaking
            EXPECT_GT(s.renderer->tint.r, 0.3f);
            EXPECT_LT(s.renderer->tint.r, 1.0f);
            w.Step(10); // 0.35 s: both are over
            EXPECT_EQ(s.renderer->tint, Colour::White());
            EXPECT_FALSE(shake->Shaking());
            EXPECT_EQ(camera->viewOffset, Vector::Zero());
        }
        Retire(s);
        EXPECT_EQ(s.renderer->tint, Colour::White()) << "a retired copy goes back unflashed";
    }
}

TEST_F(SegmentTest, AMissStillChainsAndTheSuccessorTakesTheSpawnPose) {
    segment.spawn->GetTransform().SetPosition({0.7f, -1, -10});
    segment.spawn->GetTransform().SetEulerAngles({0, 30, 0});
    TapAt(segment, 0.9f);
    ASSERT_EQ(w.Last<GameEvents::Placed>()->judgement, GameEvents::Judgement::Miss);
    SceneObject* next = SuccessorOf(segment);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetTransform().Position(), segment.spawn->GetTransform().Position());
    Vector euler = next->GetTransform().EulerAngles();
    EXPECT_NEAR(euler.y, 30, 1e-3f);
}

TEST_F(SegmentTest, AWaitingPlacementKeepsItsOwnRollWhateverSpawnTrackDrawsMeanwhile) {
    SceneObject* camera = &CameraFollow::OnMainCamera(w.engine)->GetObject();
    camera->GetComponent<CameraFollow>()->xObj = nullptr;
    camera->GetTransform().SetPosition({0, 10, 30}); // far up the track: the placement waits
    Random predict = w.engine.GetRandom();           // the game's only user of it is the track
    std::string expected = SegmentKinds::kShipped[size_t(predict.RangeInt(0, 2))].tag;
    TapAt(segment, 0);
    ASSERT_EQ(SuccessorOf(segment), nullptr);
    // A restart of the chain from this segment meanwhile draws rolls of its own (placing nothing here).
    ObjectPooler* held = ObjectPooler::instance.Get();
    ObjectPooler::instance = nullptr;
    for (int i = 0; i < 4; ++i) {
        segment.path->SpawnTrack();
    }
    ObjectPooler::instance = held;
    camera->GetTransform().SetPosition({0, 10, 0});
    w.Step(2);
    SceneObject* next = SuccessorOf(segment);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Tag(), expected) << "the kind drawn at the judge";
}

TEST_F(SegmentTest, ASegmentRetiredBeforeTheCameraCameNeverChains) {
    // The camera is far up the track: the successor waits, and a segment retired meanwhile never has one.
    SceneObject* camera = &CameraFollow::OnMainCamera(w.engine)->GetObject();
    camera->GetComponent<CameraFollow>()->xObj = nullptr;
    camera->GetTransform().SetPosition({0, 10, 30});
    TapAt(segment, 0);
    w.Step(5);
    EXPECT_EQ(SuccessorOf(segment), nullptr);
    segment.root->SetActive(false);
    camera->GetTransform().SetPosition({0, 10, 0});
    w.Step(5);
    EXPECT_EQ(SuccessorOf(segment), nullptr);
    EXPECT_EQ(w.Count<GameEvents::SegmentEnabled>(), 6) << "five pool copies and the first segment";
}

} // namespace
