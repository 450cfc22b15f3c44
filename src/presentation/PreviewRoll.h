#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vector.h"

namespace zintor {

/// The main menu's ball rolling down the preview track on its object, over and over: from rest at the
/// top it gathers speed as a ball rolling down the track's slope would, swaying a little up the far
/// wall; as it has rolled `length` it shrinks away and a new one grows in at the top. Positions
/// are local to the object's parent (the track: downhill towards -z), in world units; time is real time.
/// It draws no random numbers.
class PreviewRoll : public Component {
public:
    /// Where a roll starts along the track, and how far it goes before the next begins.
    float startZ = -2.5f;
    float length = 6.5f;
    /// Units per second squared: g x sin(slope) x 5/7 for a ball that rolls without slipping.
    float acceleration = 0.66f;
    /// Fall per unit along the track, and the ball's centre's distance from the tube's axis.
    float slope = 0.094f;
    float fromAxis = 0.3f;
    /// How far up the far wall the ball rides (radians from the bottom), and its sway about that.
    float wallAngle = 0.55f;
    float swayAngle = 0.12f;
    float swaySeconds = 1.7f;
    /// Seconds a new ball takes to grow to its size at the top, and the old one to shrink away.
    float growSeconds = 0.3f;

    /// Seconds from the start of one roll to the start of the next.
    float Period() const;
    /// The ball's local position t seconds into a roll.
    Vector PositionAt(float t) const;
    /// The ball's scale t seconds into a roll (0 to 1 while it grows in, back to 0 as it goes).
    float ScaleAt(float t) const;

protected:
    void OnFrame() override;

private:
    double time = 0;
};

} // namespace zintor
