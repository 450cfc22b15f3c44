/*
 * Drives an Input directly: pointer calls say what a finger did, BeginFrame turns that into
 * touches, and the touches are then read by index. Pointer calls must come before the BeginFrame
 * that is to show them. The table cases send one finger through Play and compare one phase per
 * frame, while the other tests cover several fingers at once and count heap allocations.
 */
#include "platform/input/Input.h"
#include "platform/core/AllocationCounter.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace zintor;

namespace {

const char* PhaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        return "Began";
    case TouchPhase::Moved:
        return "Moved";
    case TouchPhase::Stationary:
        return "Stationary";
    case TouchPhase::Ended:
        return "Ended";
    case TouchPhase::Canceled:
        return "Canceled";
    }
    return "?";
}

/// What one finger does before a frame: d(own), m(ove), u(p), c(ancel), in that order.
struct TouchCase {
    const char* name;
    std::vector<std::string> actions; // one string per frame
    std::vector<std::string> phases;  // the finger's phase seen in that frame, "-" when it is gone
};

/// The phases of finger 7 frame by frame, as the game reads them.
std::vector<std::string> Play(const std::vector<std::string>& frames) {
    Engine engine;
    Input input;
    std::vector<std::string> seen;
    float x = 10;
    for (const std::string& actions : frames) {
        for (char action : actions) {
            // Even an up or a cancel shifts x, so an 'm' always carries a new position. For {"d",
            // "m"} the press is at 15 and the move at 20.
            x += 5;
            switch (action) {
            case 'd':
                input.PointerDown(7, {x, 20});
                break;
            case 'm':
                input.PointerMove(7, {x, 20});
                break;
            case 'u':
                input.PointerUp(7, {x, 20});
                break;
            case 'c':
                input.PointerCancel(7);
                break;
            }
        }
        // Runs once per string, also for an empty one, so "" stands for a frame in which nothing
        // new arrived.
        input.BeginFrame(engine);
        // The count is checked first because GetTouch(0) needs a touch to exist. Finger 7 is the
        // only finger, so it is at index 0 whenever it is there.
        seen.push_back(input.TouchCount() == 0 ? "-" : PhaseName(input.GetTouch(0).phase));
    }
    return seen;
}

// An end outranks a move of the same frame, so "mu" shows Ended and no Moved. An ended finger is
// listed for that one frame and gone in the next.
TEST(InputTouchPhases, FollowTheFingerFrameByFrame) {
    const TouchCase cases[] = {
        {"held still", {"d", "", ""}, {"Began", "Stationary", "Stationary"}},
        {"moved, then still", {"d", "m", "", "mm"}, {"Began", "Moved", "Stationary", "Moved"}},
        {"lifted", {"d", "", "u", ""}, {"Began", "Stationary", "Ended", "-"}},
        {"moved and lifted in one frame", {"d", "mu", ""}, {"Began", "Ended", "-"}},
        {"cancelled while held", {"d", "m", "c", ""}, {"Began", "Moved", "Canceled", "-"}},
        // A press that ends before the next frame is still seen as a press first.
        {"tapped between two frames", {"du", "", ""}, {"Began", "Ended", "-"}},
        {"cancelled in the frame it began", {"dc", "", ""}, {"Began", "Canceled", "-"}},
        {"moved in the frame it began", {"dm", ""}, {"Began", "Stationary"}},
        {"a finger never down", {"m", "u", "c"}, {"-", "-", "-"}},
        {"a second press of a held finger", {"d", "d"}, {"Began", "Stationary"}},
    };
    for (const TouchCase& c : cases) {
        EXPECT_EQ(Play(c.actions), c.phases) << c.name;
    }
}

TEST(InputTouchPhases, EachFingerHasItsOwnPhaseInTheOrderItWentDown) {
    Engine engine;
    Input input;
    input.PointerDown(3, {1, 1});
    input.BeginFrame(engine);
    // Finger 1 goes down later but has the lower id, so the indexes checked below tell the order
    // of arrival from the order of ids.
    input.PointerDown(1, {2, 2});
    input.PointerMove(3, {5, 6});
    input.BeginFrame(engine);
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 3);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.x, 5);
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.y, 6);
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);

    input.PointerCancel(3);
    input.BeginFrame(engine);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Stationary);
    // The canceled touch was still listed in the frame before; this one drops it, and finger 1
    // moves up from index 1 to index 0.
    input.BeginFrame(engine);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 1);
}

TEST(InputTouchPhases, TapsAndABusyFrameOfFingersAllocateNothingFromTheFirst) {
    Engine engine;
    Input input;
    int busiest = 0;
    // Read after the engine and the input are built, so that their constructors do not count.
    uint64_t before = AllocationsSoFar();
    for (int frame = 0; frame < 4; ++frame) {
        // Frame 2: ten fingers down, moved and up at once, each press timed.
        int fingers = frame == 2 ? 10 : 1;
        for (int f = 0; f < fingers; ++f) {
            input.PointerDown(f, {10.0f * float(f), 20}, 0.5);
            input.PointerMove(f, {12.0f * float(f), 20});
            input.PointerUp(f, {12.0f * float(f), 20});
        }
        input.BeginFrame(engine);
        // The peak shows that the ten-finger frame was really taken in; without it, dropped events
        // would also pass as zero allocations.
        busiest = std::max(busiest, input.TouchCount());
    }
    EXPECT_EQ(AllocationsSoFar() - before, 0u);
    EXPECT_EQ(busiest, 10);
}

} // namespace
