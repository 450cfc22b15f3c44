/*
 * Feeds events into an Input run by a test engine and checks that a frame hands back exactly what
 * arrived before it, that live events are shut out once playback starts, and that a recorded frame
 * given to Play is taken in by the next frame as if it had come live.
 */
#include "harness/TestWorld.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

using namespace zintor;

namespace {

TEST(InputPlayback, AFrameTakesInWhatCameAndPlaybackShutsOutTheBackends) {
    test::TestWorld world;
    Input* input = world.engine.AddSystem(std::make_unique<Input>());
    input->PointerDown(0, {10, 20});
    input->BackPressed();
    input->TextTyped("a");
    world.engine.Frame(1.0f / 60.0f);
    Input::FrameInput taken = input->TakenThisFrame();
    EXPECT_EQ(taken.pointers, (std::vector<Input::PointerEvent>{{Input::PointerKind::Down, 0, {10, 20}}}));
    EXPECT_TRUE(taken.back);
    EXPECT_EQ(taken.text, "a");
    world.engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(input->TakenThisFrame().Empty()) << "each frame holds only its own";

    input->StartPlayback();
    input->PointerUp(0, {10, 20}); // the window's mouse during a replay
    input->TapKeyPressed();
    input->EditKeyPressed(Input::EditKey::Enter);
    world.engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(input->TakenThisFrame().Empty());
    // The first frame's Down has no matching Up, since the one sent after StartPlayback does not
    // count.
    ASSERT_EQ(input->TouchCount(), 1) << "the recorded finger is still down";

    input->Play(taken);
    world.engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(input->TakenThisFrame(), taken);
    EXPECT_TRUE(input->BackPressedThisFrame());
}

} // namespace
