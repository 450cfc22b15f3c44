/*
 * Places and scales a looping ball purely from the time since its roll began, so no position or
 * speed builds up error between frames. OnFrame wraps that time at Period.
 */
#include "presentation/PreviewRoll.h"

#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace zintor {

float PreviewRoll::Period() const {
    // From length = acceleration * t * t / 2: the defaults give sqrt(13 / 0.66), about 4.4 s. A 0
    // tells OnFrame to leave the object alone.
    return acceleration > 0 && length > 0 ? std::sqrt(2 * length / acceleration) : 0;
}

Vector PreviewRoll::PositionAt(float t) const {
    float z = startZ - 0.5f * acceleration * t * t;
    float angle = wallAngle + (swaySeconds > 0 ? swayAngle * std::sin(kTwoPi * t / swaySeconds) : 0);
    // The camera looks across from +x: the ball rides the far (-x) wall, clear of the near lip.
    return {-fromAxis * std::sin(angle), z * slope - fromAxis * std::cos(angle), z};
}

float PreviewRoll::ScaleAt(float t) const {
    if (growSeconds <= 0) {
        return 1;
    }
    // The nearer end of the roll decides the size: 0.15 s from either end u is 0.5 and the scale
    // 0.75.
    float u = Clamp01(std::min(t, Period() - t) / growSeconds);
    return u * (2 - u); // eased out
}

void PreviewRoll::OnFrame() {
    float period = Period();
    if (period <= 0) {
        return;
    }
    time = std::fmod(time + GetTime().RealFrameTime(), static_cast<double>(period));
    auto t = static_cast<float>(time);
    Transform& transform = GetTransform();
    transform.SetLocalPosition(PositionAt(t));
    float s = ScaleAt(t);
    transform.SetLocalScale({s, s, s});
}

} // namespace zintor
