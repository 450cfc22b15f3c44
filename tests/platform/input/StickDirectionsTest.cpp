#include "platform/input/StickDirections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace zintor;

namespace {

// A stick pushed well over presses its direction once; it presses again only after coming back near
// the middle; each axis on its own.
TEST(StickDirections, APushPressesOnceUntilTheStickComesBack) {
    using Axis = StickDirections::Axis;
    using D = Input::Direction;
    struct Move {
        Axis axis;
        float value;
        std::optional<D> pressed;
    };
    const Move moves[] = {
        {Axis::X, 0.2f, std::nullopt},  {Axis::X, 0.59f, std::nullopt}, {Axis::X, 0.8f, D::Right},
        {Axis::X, 1.0f, std::nullopt},  {Axis::X, 0.4f, std::nullopt},  {Axis::X, 0.9f, std::nullopt},
        {Axis::Y, -0.7f, D::Up},        {Axis::X, 0.1f, std::nullopt},  {Axis::X, -0.7f, D::Left},
        {Axis::Y, -0.2f, std::nullopt}, {Axis::Y, 0.65f, D::Down},      {Axis::Y, NAN, std::nullopt},
    };
    StickDirections stick;
    int step = 0;
    for (const Move& m : moves) {
        SCOPED_TRACE(step++);
        EXPECT_EQ(stick.Moved(m.axis, m.value), m.pressed);
    }
}

} // namespace
