/*
 * Checks how a controller moves through named states, each with a length, a loop flag, keyed
 * tracks and an optional following state. A trigger takes a transition and applies the new state's
 * first pose inside the call; later poses come from stepping the world. The shared panel shows
 * alpha, scale and the active flag changing together, while one test builds its own button for
 * following states, loops and positions. Paused game time and reactivation are covered as well.
 */
#include "ui/UIWorld.h"

#include "platform/ui/AnimationController.h"
#include "platform/ui/CanvasGroup.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

// A menu panel: hidden (inactive, alpha 0) until "ShowPanel" fades it in over 0.3 s; "HidePanel" fades
// it out from wherever it is over 0.25 s and switches it off at the end.
struct Panel {
    UIWorld world;
    SceneObject* panel = nullptr;
    CanvasGroup* group = nullptr;
    AnimationController* anim = nullptr;

    Panel() {
        world.Build([&] {
            SceneObject* canvas = world.MakeCanvas();
            RectTransform* holder = world.MakeRect("Holder", canvas);
            holder->Stretch();
            // The controller sits on the holder and not on the panel, because its own tracks
            // switch the panel off and a controller that is activated again starts over.
            anim = holder->GetObject().AddComponent<AnimationController>();
            RectTransform* rect = world.MakeRect("Panel", &holder->GetObject());
            rect->Stretch();
            panel = &rect->GetObject();
            group = panel->AddComponent<CanvasGroup>();
            Ref<SceneObject> target(panel);
            // The state added first is the entry state. Its single keys at time 0 make it a fixed
            // pose.
            anim->AddState({"Hidden",
                            0,
                            false,
                            {{target, AnimatedProperty::GroupAlpha, {{0, {0, 0}}}},
                             {target, AnimatedProperty::Active, {{0, {0, 0}}}}},
                            {}});
            // The closing true on the alpha track makes it start from the alpha found at that
            // moment instead of its first key. The scale track has no such flag and starts from
            // 0.8.
            anim->AddState(
                {"Show",
                 0.3f,
                 false,
                 {{target, AnimatedProperty::Active, {{0, {1, 0}}}},
                  {target, AnimatedProperty::GroupAlpha, {{0, {0, 0}, Ease::Out}, {0.3f, {1, 0}}}, true},
                  {target, AnimatedProperty::Scale, {{0, {0.8f, 0.8f}, Ease::Out}, {0.3f, {1, 1}}}}},
                 {}});
            // Active drops to 0 only at 0.25 s, when alpha reaches 0 too; an earlier key would cut
            // the fade short.
            anim->AddState(
                {"Hide",
                 0.25f,
                 false,
                 {{target, AnimatedProperty::GroupAlpha, {{0, {1, 0}, Ease::In}, {0.25f, {0, 0}}}, true},
                  {target, AnimatedProperty::Active, {{0, {1, 0}}, {0.25f, {0, 0}}}}},
                 {}});
            // No source state is named here, while "HidePanel" is tied to "Show" and so does
            // nothing in "Hidden".
            anim->AddTransition("ShowPanel", "Show");
            anim->AddTransition("HidePanel", "Hide", "Show");
        });
        world.Step();
    }
};

TEST(AnimationControllers, TriggersSwitchStatesAndTheLengthIsReadableAtOnce) {
    Panel p;
    EXPECT_EQ(p.anim->CurrentStateName(), "Hidden");
    EXPECT_FALSE(p.panel->ActiveSelf());
    p.anim->SetTrigger("HidePanel");
    EXPECT_EQ(p.anim->CurrentStateName(), "Hidden") << "no transition from Hidden on HidePanel: ignored";

    p.anim->SetTrigger("ShowPanel");
    EXPECT_EQ(p.anim->CurrentStateName(), "Show");
    EXPECT_FLOAT_EQ(p.anim->CurrentStateLength(), 0.3f) << "in the frame of the trigger";
    EXPECT_TRUE(p.panel->ActiveSelf()) << "the first pose applies inside the call";
    p.anim->SetTrigger("ShowPanel");
    EXPECT_FLOAT_EQ(p.anim->CurrentStateTime(), 0) << "no transition into the state it is in";

    // 9 frames of 1/60 s are 0.15 s, half of the 0.3 s fade.
    p.world.Step(9, 1.0f / 60);
    EXPECT_GT(p.group->alpha, 0.5f) << "eased out: more than half way at half time";
    EXPECT_LT(p.group->alpha, 1);
    // 21 frames in all make 0.35 s, safely past the end.
    p.world.Step(12, 1.0f / 60);
    EXPECT_FLOAT_EQ(p.group->alpha, 1);
    EXPECT_EQ(p.panel->GetTransform().LocalScale(), Vector(1, 1, 1));
    EXPECT_FALSE(p.anim->IsPlaying()) << "holds its last pose";
    // A value no track would leave here serves two checks: the finished state must not overwrite
    // it, and the hide must start from it and not from its key of 1.
    p.group->alpha = 0.7f;
    p.world.Step();
    EXPECT_FLOAT_EQ(p.group->alpha, 0.7f) << "a finished state writes nothing";

    p.anim->SetTrigger("HidePanel");
    EXPECT_FLOAT_EQ(p.anim->CurrentStateLength(), 0.25f);
    EXPECT_FLOAT_EQ(p.group->alpha, 0.7f) << "the fade starts from where the alpha is";
    // 16 frames are about 0.267 s, just over the 0.25 s of the hide.
    p.world.Step(16, 1.0f / 60);
    EXPECT_FLOAT_EQ(p.group->alpha, 0);
    EXPECT_FALSE(p.panel->ActiveSelf()) << "switched off at the end of the hide";
}

TEST(AnimationControllers, RealTimeControllersPlayWhileTheGameIsPaused) {
    for (auto mode :
         {AnimationController::UpdateMode::ScaledTime, AnimationController::UpdateMode::RealTime}) {
        Panel p;
        p.anim->updateMode = mode;
        p.world.engine.GetTime().SetScale(0);
        p.anim->SetTrigger("ShowPanel");
        // 30 frames are 0.5 s of real time, enough to finish the fade, but no game time at scale
        // 0, so the scaled controller stays in its first pose.
        p.world.Step(30);
        bool real = mode == AnimationController::UpdateMode::RealTime;
        EXPECT_FLOAT_EQ(p.group->alpha, real ? 1.0f : 0.0f) << (real ? "real time" : "scaled time");
        p.world.engine.GetTime().SetScale(0.5f);
        p.world.Step(18); // 0.15 s of game time
        // 18 frames of 1/60 s at half scale are 0.15 s. The real-time state had already ended, and
        // its time stays at its length of 0.3 s.
        EXPECT_NEAR(p.anim->CurrentStateTime(), real ? 0.3f : 0.15f, 1e-4f);
    }
}

TEST(AnimationControllers, StatesMoveOnLoopAndMovePositions) {
    UIWorld world;
    AnimationController* anim = nullptr;
    RectTransform* rect = nullptr;
    world.Build([&] {
        rect = world.MakeRect("Button", world.MakeCanvas());
        rect->Place({1, 0}, {200, 100}, {150, 150});
        anim = rect->GetObject().AddComponent<AnimationController>();
        // A length of -1 is worked out from the keys: 0 here, where there are none, and 0.5 s for
        // "EnableL".
        anim->AddState({"Off", -1, false, {}, {}});
        // A null target means the controller's own object. "Pulse" follows without a trigger, and
        // is named here before it has been added.
        anim->AddState(
            {"EnableL",
             -1,
             false,
             {{nullptr, AnimatedProperty::Position, {{0, {200, 100}, Ease::InOut}, {0.5f, {-100, 100}}}}},
             "Pulse"});
        // The first and last keys are equal, so the scale does not jump when the loop wraps.
        anim->AddState(
            {"Pulse",
             1,
             true,
             {{nullptr, AnimatedProperty::Scale, {{0, {1, 1}}, {0.5f, {1.2f, 1.2f}}, {1, {1, 1}}}}},
             {}});
        anim->AddTransition("EnableL", "EnableL");
    });
    EXPECT_FLOAT_EQ(anim->CurrentStateLength(), 0) << "a state with no tracks is over at once";
    anim->SetTrigger("EnableL");
    EXPECT_FLOAT_EQ(anim->CurrentStateLength(), 0.5f) << "the latest key gives the length";
    world.Step(15, 1.0f / 60);
    // Half way from 200 to -100 is 200 - 150 = 50.
    EXPECT_NEAR(rect->AnchoredPosition().x, 50, 1e-3f) << "ease in-out is half way at half time";
    world.Step(15, 1.0f / 60);
    EXPECT_EQ(anim->CurrentStateName(), "Pulse");
    EXPECT_NEAR(rect->AnchoredPosition().x, -100, 1e-3f);
    world.Step(90, 1.0f / 60); // 1.5 s of a 1 s loop
    EXPECT_TRUE(anim->IsPlaying());
    // 1.5 s in a loop of 1 s leaves 0.5 s, the time of the middle key, hence the scale of 1.2
    // below.
    EXPECT_NEAR(anim->CurrentStateTime(), 0.5f, 1e-3f);
    EXPECT_NEAR(rect->GetObject().GetTransform().LocalScale().x, 1.2f, 1e-3f);
}

} // namespace

namespace {

TEST(AnimationControllers, AControllerActivatedAgainStartsOverFromItsEntryState) {
    // A pooled piece handed out again must answer its triggers as a new one does: a trigger into the
    // state it was left in would otherwise be ignored.
    Panel p;
    p.anim->SetTrigger("ShowPanel");
    p.world.Step(30);
    ASSERT_EQ(p.anim->CurrentStateName(), "Show");
    SceneObject& holder = p.anim->GetObject();
    // It is the holder that is switched off and on, since the controller lives there; toggling the
    // panel would not restart it.
    holder.SetActive(false);
    holder.SetActive(true);
    EXPECT_EQ(p.anim->CurrentStateName(), "Hidden");
    EXPECT_EQ(p.group->alpha, 0) << "the entry state's first pose is applied at once";
    EXPECT_FALSE(p.panel->ActiveSelf());
    p.anim->SetTrigger("ShowPanel");
    EXPECT_EQ(p.anim->CurrentStateName(), "Show");
    // 30 frames outlast the 0.3 s fade, so an alpha of 1 shows that the state really played again
    // from 0.
    p.world.Step(30);
    EXPECT_EQ(p.group->alpha, 1);
}

} // namespace
