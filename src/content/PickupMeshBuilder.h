#pragma once

#include "platform/render/MeshData.h"

namespace zintor {

/// The pickups' gems, centred on the origin with flat faces. The two kinds differ in shape as well as
/// in colour, so a player who cannot tell pink from blue still tells them apart: the slow-down is an
/// hourglass (two cones meeting at a narrow waist, as the HUD's slow-down icon), the removal a jack of
/// three crossed bars, a cross from whichever side it tumbles.
class PickupMeshBuilder {
public:
    /// Caps of radius at +-halfHeight, a waist of waistRadius at 0, sides round. Throws
    /// std::invalid_argument unless 0 < waistRadius < radius, halfHeight > 0 and sides >= 3.
    static MeshData Hourglass(float halfHeight, float radius, float waistRadius, int sides = 6);
    /// Three boxes along x, y and z, each halfLength from the middle and 2 x halfThickness across.
    /// Throws std::invalid_argument unless 0 < halfThickness < halfLength.
    static MeshData Jack(float halfLength, float halfThickness);
};

} // namespace zintor
