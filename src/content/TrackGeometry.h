#pragma once

#include "platform/core/Vector.h"

namespace zintor {

/// The sizes that the track pieces and the ball are built to, shared by the mesh builders, the segment
/// templates and the ball. World units at a tube's native scale unless a value says otherwise.
///
/// A segment is a root object (tagged with its kind) holding the tube object at its own origin; the tube's
/// mesh is authored at 100 x world size, so the tube's native local scale is kNativeTubeScale on every
/// axis. The tube runs from its origin (the centre of its entry section) downhill towards -z and ends at
/// kSpawnPointLocal, where the tube's child "spawn point" sits and where the next segment's root goes.
/// Narrowing a tube (local x scale, and z for the bent and dipped kinds) moves the spawn point with it.
struct TrackGeometry {
    static constexpr float kNativeTubeScale = 0.01f;
    static constexpr float kMeshUnitsPerWorldUnit = 100.0f;

    /// Length of a segment along -z and its fall along -y. Long and gentle (5.4 degrees): the ball takes
    /// long enough from a segment's appearance to its joint for the tube to slide once across and back
    /// to the centre at every tier, with a third of a second to spare, even as the ball runs ahead.
    static constexpr float kSegmentLength = 9.0f;
    static constexpr float kSegmentDrop = 0.85f;

    /// The tube's section is an arc of a circle about its axis, open at the top.
    static constexpr float kTubeInnerRadius = 0.55f;
    static constexpr float kTubeWallThickness = 0.08f;
    /// The wall reaches this many degrees up either side from the bottom (180 would close the pipe).
    static constexpr float kTubeWallHalfAngle = 120.0f;
    /// The entry is a mouth that catches the ball from the previous tube's exit wherever the player
    /// placed this one (up to kTubeEntryWidening off to either side, more than the widest "GOOD"
    /// placement at the narrowest tier, so that even there the ball rolls on rather than sticking): its
    /// floor lies kTubeEntryFlare lower, so that the previous exit edge hands the ball down instead of
    /// meeting this entry edge head on, and its walls stand kTubeEntryWidening further out sideways; both
    /// ease back to the plain section over kTubeEntryFlareLength.
    static constexpr float kTubeEntryFlare = 0.02f;
    static constexpr float kTubeEntryWidening = 0.3f;
    static constexpr float kTubeEntryFlareLength = 2.0f;

    /// How far "P_Tube_02" swings sideways (+x) at its middle, and how far "P_Tube_03" dips below the
    /// straight line between its ends. Both kinds leave where they entered, heading the same way.
    static constexpr float kBendAmplitude = 0.3f;
    static constexpr float kDipDepth = 0.25f;
    /// How much higher the start piece's entry lies than a plain tube's: its steeper first half gets
    /// the dropped ball rolling sooner, and it meets the next piece as a straight tube does.
    static constexpr float kChuteRise = 1.2f;

    static constexpr float kBallRadius = 0.25f;
    /// Height of the ball's centre above the tube's axis when it rests on the bottom of an unscaled tube
    /// (negative: below the axis).
    static constexpr float kBallRestHeight = -(kTubeInnerRadius - kBallRadius);

    /// The exit of the tube, in the tube's own (mesh) units: the spawn point's local position.
    static constexpr Vector kSpawnPointLocal{0.0f, -kSegmentDrop* kMeshUnitsPerWorldUnit,
                                             -kSegmentLength* kMeshUnitsPerWorldUnit};
};

} // namespace zintor
