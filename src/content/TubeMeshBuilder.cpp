#include "content/TubeMeshBuilder.h"

#include "content/TrackGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace zintor {

namespace {

using G = TrackGeometry;
constexpr float kUnits = G::kMeshUnitsPerWorldUnit;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kArcDivisions = 24; // 10 degrees each: the facets stay flatter than a ball can feel
constexpr float kHalfAngle = G::kTubeWallHalfAngle * kPi / 180.0f;
constexpr float kInner = G::kTubeInnerRadius * kUnits;
constexpr float kOuter = (G::kTubeInnerRadius + G::kTubeWallThickness) * kUnits;
constexpr float kMouthLength = G::kTubeEntryFlareLength / G::kSegmentLength; // as a fraction of the length
constexpr float kMouthDrop = G::kTubeEntryFlare * kUnits;
constexpr float kMouthWidening = G::kTubeEntryWidening * kUnits;
// Below about this sine of the angle from the bottom, the floor of the mouth turns from one side of the
// slot to the other; a sharp corner there would be a ridge under the ball.
constexpr float kMouthSlotSoftness = 0.17f;

// How finely a wall is cut: sections through the entry mouth, sections along a curved body, and
// divisions round the arc.
struct Resolution {
    int mouthSections;
    int bodySections;
    int arcDivisions;
};
constexpr Resolution kDrawn{8, 40, kArcDivisions};
// The ball rolls on the inside, and it takes the mesh's smooth normals at every contact, so the
// collision wall can be cut half as finely: facets of 20 degrees sag 8 mm below the true arc at their
// middle, and the ball tests half as many triangles each step.
constexpr Resolution kCollision{8, 20, kArcDivisions / 2};

// Where the sections are, as fractions of the length: a few through the entry mouth, and along the body
// as many as the shape needs to read as smooth (a straight body needs none between its ends). Contacts
// take the mesh's smooth normals, so a ball does not feel the joins between sections.
std::vector<float> Sections(TubeShape shape, const Resolution& resolution) {
    int body = shape == TubeShape::Straight ? 1 : resolution.bodySections;
    const int mouth = resolution.mouthSections;
    std::vector<float> t;
    t.reserve(size_t(mouth) + size_t(body) + 1);
    for (int i = 0; i < mouth; ++i) {
        t.push_back(kMouthLength * float(i) / mouth);
    }
    for (int i = 0; i <= body; ++i) {
        t.push_back(kMouthLength + (1.0f - kMouthLength) * float(i) / float(body));
    }
    return t;
}

Vector Radial(float angle) {
    return {std::sin(angle), -std::cos(angle), 0.0f};
}
float ArcAngle(int j, int divisions = kArcDivisions) {
    return -kHalfAngle + 2.0f * kHalfAngle * float(j) / float(divisions);
}

// How far the entry mouth stands off the plain section (tube units): 1 at the entry, easing to 0 with
// zero slope at both ends of the mouth.
float MouthWeight(float t) {
    float u = std::min(1.0f, t / kMouthLength);
    return 1.0f - u * u * (3.0f - 2.0f * u);
}

// Which way the mouth pulls a point of the arc sideways: -1 or +1 up the walls, easing through 0 across
// the bottom of the slot.
float SlotSide(float angle) {
    float s = std::sin(angle);
    return s / std::sqrt(s * s + kMouthSlotSoftness * kMouthSlotSoftness);
}

// A point of the wall surface at fraction t along, at the given angle from the bottom and radius. In the
// mouth the section is lowered a little and pulled out sideways into a slot: the previous tube's exit,
// placed up to G::kTubeEntryWidening off to either side, then lies inside this floor and walls wherever
// the ball runs in it, and the wall eases back in to the plain section.
Vector Surface(TubeShape shape, float t, float angle, float radius) {
    Vector mouth = Radial(angle) * kMouthDrop + Vector{kMouthWidening * SlotSide(angle), 0.0f, 0.0f};
    return TubeMeshBuilder::Centreline(shape, t) + Radial(angle) * radius + mouth * MouthWeight(t);
}

Vector InnerSurface(TubeShape shape, float t, float angle) {
    return Surface(shape, t, angle, kInner);
}

// Above this angle from the bottom the drawn inner wall curls in over the widened mouth, back to the
// plain section's lip at the rim: seen from above, the channel keeps its width into the next tube and
// the mouth lies hidden under the overhang. Below it the drawn wall is the ball's wall, widened; the ball
// rolls there, and even riding a bend's wall off a widest "GOOD" exit it stays clear of the overhang.
constexpr float kHoodFrom = 90.0f * kPi / 180.0f;

// 0 up to kHoodFrom, easing to 1 at the rim.
float Hood(float angle) {
    float u = std::clamp((std::fabs(angle) - kHoodFrom) / (kHalfAngle - kHoodFrom), 0.0f, 1.0f);
    return u * u * (3.0f - 2.0f * u);
}

// The drawn pipe's inside: the ball's wall with the mouth's widening and drop taken back under the hood.
// At the rim it is the plain lip, so the drawn top is the same all along and meets the next tube's
// without a step.
Vector DrawnInnerSurface(TubeShape shape, float t, float angle) {
    float hooded = Hood(angle) * MouthWeight(t);
    return Surface(shape, t, angle, kInner) - Vector{kMouthWidening * SlotSide(angle) * hooded, 0.0f, 0.0f} -
           Radial(angle) * (kMouthDrop * hooded);
}

// The outer edge of the drawn rim: the plain wall's thickness out from the lip, as high as the mouth's
// rim stands at the entry. From there the drawn top runs level out to the outer wall.
Vector DrawnRimOuterSurface(TubeShape shape, float t, float angle) {
    return TubeMeshBuilder::Centreline(shape, t) + Radial(angle) * kOuter +
           Vector{0.0f, Radial(angle).y * kMouthDrop, 0.0f};
}

// The outside of the drawn pipe is the mouth's outer surface at the entry, kept the same all along, so
// its outline and its neon rims run on unbroken from one tube's exit into the next one's entry, with no
// step for an end face to show in: only the inside widens into the mouth, the wall thinning there. So the
// drawn wall holds every surface the ball can touch.
Vector DrawnOuterSurface(TubeShape shape, float t, float angle) {
    Vector mouth = Radial(angle) * kMouthDrop + Vector{kMouthWidening * SlotSide(angle), 0.0f, 0.0f};
    return TubeMeshBuilder::Centreline(shape, t) + Radial(angle) * kOuter + mouth;
}

// The outer edge of what the ball can meet (the rims and end faces): the wall as thick as the plain
// section everywhere, the mouth included.
Vector CollisionOuterSurface(TubeShape shape, float t, float angle) {
    return Surface(shape, t, angle, kOuter);
}

using SurfaceFunction = Vector (*)(TubeShape shape, float t, float angle);

// Unit normal of a wall surface, pointing away from the axis (outward) or towards it.
Vector WallNormal(SurfaceFunction surface, TubeShape shape, float t, float angle, bool facesAxis) {
    constexpr float h = 1e-3f;
    Vector aroundArc = surface(shape, t, angle + h) - surface(shape, t, angle - h);
    Vector along = surface(shape, t + h, angle) - surface(shape, t - h, angle);
    Vector normal = Cross(aroundArc, along).Normalized();
    return (Dot(normal, Radial(angle)) < 0) == facesAxis ? normal : -normal;
}

// A grid of vertices, rows x columns, joined into quads; each triangle is wound so that it faces the way
// its vertex normals point.
class Grid {
public:
    Grid(MeshData& mesh, int rows, int columns)
        : mesh(mesh), first(mesh.positions.size()), rows(rows), columns(columns) {}
    void Add(Vector position, Vector normal, Vector2 uv, float glow) {
        mesh.positions.push_back(position);
        mesh.normals.push_back(normal.Normalized());
        mesh.uvs.push_back(uv);
        mesh.glow.push_back(glow);
    }
    void Close() {
        for (int r = 0; r + 1 < rows; ++r) {
            for (int c = 0; c + 1 < columns; ++c) {
                uint32_t a = Index(r, c), b = Index(r, c + 1), d = Index(r + 1, c), e = Index(r + 1, c + 1);
                Triangle(a, b, e);
                Triangle(a, e, d);
            }
        }
    }

private:
    uint32_t Index(int r, int c) const { return uint32_t(first + size_t(r) * columns + c); }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& p = mesh.positions;
        const auto& n = mesh.normals;
        Vector face = Cross(p[b] - p[a], p[c] - p[a]);
        if (face == Vector::Zero()) {
            return; // two corners in one place: where a strip narrows to nothing, its quads are triangles
        }
        if (Dot(face, n[a] + n[b] + n[c]) < 0) {
            std::swap(b, c);
        }
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }

    MeshData& mesh;
    size_t first;
    int rows;
    int columns;
};

// How the track colour lights the pipe (the material's emission, per vertex): the rims are neon edges,
// and the inside glows softly, brightening towards them. The outside and the end faces stay dark (a glow
// there reads from the side as a pale, see-through pipe), so the body is dark gloss and the neon lines
// stand out.
constexpr float kRimGlow = 1.6f;
constexpr float kInnerGlowNearRim = 0.35f;
// The top of the drawn wall: the neon line runs along its outer edge, this wide (tube units), at the
// same place all along the tube; towards the inside the top falls dark over kNeonFalloff, keeping a soft
// glow at the inner lip.
constexpr float kNeonWidth = 6.0f;
constexpr float kNeonFalloff = 1.5f;
constexpr float kTopGlow = 0.03f;
constexpr float kInnerLipGlow = 0.2f;

// Glow of the drawn top at this distance in from its outer edge.
float TopGlow(float fromOuterEdge) {
    float dark = std::clamp((fromOuterEdge - kNeonWidth) / kNeonFalloff, 0.0f, 1.0f);
    return kRimGlow + (kTopGlow - kRimGlow) * dark;
}

float WallGlow(float angle, bool facesAxis) {
    return facesAxis ? kInnerGlowNearRim * std::pow(std::fabs(angle) / kHalfAngle, 6.0f) : 0.0f;
}

// The plain section's inner wall, without the mouth.
Vector PlainInnerSurface(TubeShape shape, float t, float angle) {
    return TubeMeshBuilder::Centreline(shape, t) + Radial(angle) * kInner;
}

// The angle at which a point of the drawn inner wall (at fraction t along, `angle` round its own arc) is
// lit. The camera looks down through the lips, and through the mouth it sees the widened floor where the
// plain tube shows its wall: lit as the plain wall that stands at the same place sideways (on the same
// side of the axis's height), the inside reads the same across a joint. Out beyond the lips, where only a
// camera from the side sees the widened wall, the point is lit by its own angle again, as the plain wall
// at the same height.
float ShadeAngle(TubeShape shape, float t, float angle, Vector point) {
    Vector fromAxis = point - TubeMeshBuilder::Centreline(shape, t);
    float sideways = std::clamp(fromAxis.x / kInner, -1.0f, 1.0f);
    float sameSideways = std::asin(sideways);
    if (fromAxis.y > 0) {
        sameSideways = std::copysign(kPi, sideways) - sameSideways;
    }
    sameSideways = std::clamp(sameSideways, -kHalfAngle, kHalfAngle);
    const float lip = kInner * std::sin(kHalfAngle);
    float beyond = std::clamp((std::fabs(fromAxis.x) - lip) / kMouthWidening, 0.0f, 1.0f);
    float own = beyond * beyond * (3.0f - 2.0f * beyond);
    return sameSideways + (angle - sameSideways) * own;
}

enum class Shading { AsBuilt, AsPlainInside };

// Inner (facing the axis) or outer wall, lit as its own shape or, for the drawn inside, as the plain
// section's wall would be at the same place.
void AddWall(MeshData& mesh, TubeShape shape, SurfaceFunction surface, bool facesAxis,
             const Resolution& resolution, Shading shading = Shading::AsBuilt) {
    std::vector<float> sections = Sections(shape, resolution);
    const int divisions = resolution.arcDivisions;
    Grid grid(mesh, int(sections.size()), divisions + 1);
    for (float t : sections) {
        for (int j = 0; j <= divisions; ++j) {
            float angle = ArcAngle(j, divisions);
            Vector point = surface(shape, t, angle);
            float shadeAngle = angle;
            SurfaceFunction shadeSurface = surface;
            if (shading == Shading::AsPlainInside) {
                shadeAngle = ShadeAngle(shape, t, angle, point);
                shadeSurface = PlainInnerSurface;
            }
            grid.Add(point, WallNormal(shadeSurface, shape, t, shadeAngle, facesAxis),
                     {float(j) / float(divisions), t}, WallGlow(shadeAngle, facesAxis));
        }
    }
    grid.Close();
}

// Where the glow of the drawn top changes, as fractions of the way along a piece of it that runs from
// `from` to `to` tube units in from the top's outer edge: the piece's ends and the edges of the neon line
// and of its falloff, clamped into the piece (corners that fall together make triangles of its quads).
std::array<float, 4> TopLines(float from, float to) {
    auto at = [&](float fromOuterEdge) {
        return from == to ? 0.0f : std::clamp((from - fromOuterEdge) / (from - to), 0.0f, 1.0f);
    };
    return {0.0f, at(kNeonWidth + kNeonFalloff), at(kNeonWidth), 1.0f};
}

// The drawn wall's flat top on one side, from the rim's outer edge out to the drawn outer wall.
void AddFlatTop(MeshData& mesh, TubeShape shape, float side, const std::vector<float>& sections) {
    const float angle = side * kHalfAngle;
    Grid grid(mesh, int(sections.size()), 4);
    for (float t : sections) {
        Vector inner = DrawnRimOuterSurface(shape, t, angle), outer = DrawnOuterSurface(shape, t, angle);
        constexpr float h = 1e-3f;
        Vector along = outer - DrawnOuterSurface(shape, t - h, angle);
        // The top runs sideways: the drawn outer wall stands off the rim along x only.
        Vector normal = Cross(Vector{side, 0.0f, 0.0f}, along).Normalized();
        if (normal.y < 0) {
            normal = -normal;
        }
        float width = (outer - inner).Length();
        for (float across : TopLines(width, 0.0f)) {
            grid.Add(inner + (outer - inner) * across, normal, {across, t}, TopGlow(width * (1.0f - across)));
        }
    }
    grid.Close();
}

// The top of the wall on one side (side = -1 or +1). The ball's rim runs from the inner wall out along the
// section's radius to the plain wall's outer edge, facing up and out. The drawn wall goes on from there in
// a flat top out to its outer wall, which narrows to nothing at the entry, where the mouth's wall is only
// as thick as the plain one; its glow is the neon line along the outer edge, dark towards the inside.
void AddRim(MeshData& mesh, TubeShape shape, float side, const Resolution& resolution, bool drawn) {
    std::vector<float> sections = Sections(shape, resolution);
    const float angle = side * kHalfAngle;
    const int columns = drawn ? 4 : 2;
    SurfaceFunction innerEdge = drawn ? DrawnInnerSurface : InnerSurface;
    SurfaceFunction outerEdge = drawn ? DrawnRimOuterSurface : CollisionOuterSurface;
    Grid rim(mesh, int(sections.size()), columns);
    for (float t : sections) {
        Vector inner = innerEdge(shape, t, angle), outer = outerEdge(shape, t, angle);
        constexpr float h = 1e-3f;
        Vector along = innerEdge(shape, t + h, angle) - innerEdge(shape, t - h, angle);
        Vector normal = Cross(outer - inner, along).Normalized();
        Vector upAndOut{std::cos(angle) * side, std::sin(angle) * side, 0.0f};
        if (Dot(normal, upAndOut) < 0) {
            normal = -normal;
        }
        if (!drawn) {
            rim.Add(inner, normal, {0.0f, t}, kRimGlow);
            rim.Add(outer, normal, {1.0f, t}, kRimGlow);
            continue;
        }
        float top = (DrawnOuterSurface(shape, t, angle) - outer).Length();
        float width = (outer - inner).Length();
        for (float across : TopLines(top + width, top)) {
            float fromOuterEdge = top + width * (1.0f - across);
            rim.Add(inner + (outer - inner) * across, normal, {across, t},
                    across == 0.0f ? kInnerLipGlow : TopGlow(fromOuterEdge));
        }
    }
    rim.Close();
    if (drawn) {
        AddFlatTop(mesh, shape, side, sections);
    }
}

// The face that closes the wall at the entry (t = 0, facing +z) or the exit (facing -z), from the inner
// wall to outerEdge; both lie in a plane z = const because every shape's centreline leaves and arrives
// heading along z. Drawn, it also closes the corner between the rim and the flat top on either side.
void AddEnd(MeshData& mesh, TubeShape shape, float t, SurfaceFunction outerEdge, const Resolution& resolution,
            bool drawn) {
    Vector normal = t < 0.5f ? Vector::Forward() : -Vector::Forward();
    const int divisions = resolution.arcDivisions;
    SurfaceFunction innerEdge = drawn ? DrawnInnerSurface : InnerSurface;
    Grid grid(mesh, divisions + 1, 2);
    for (int j = 0; j <= divisions; ++j) {
        float angle = ArcAngle(j, divisions);
        float u = float(j) / float(divisions);
        grid.Add(innerEdge(shape, t, angle), normal, {u, 0.0f}, WallGlow(angle, false));
        grid.Add(outerEdge(shape, t, angle), normal, {u, 1.0f}, WallGlow(angle, false));
    }
    grid.Close();
    if (!drawn) {
        return;
    }
    for (float side : {-1.0f, 1.0f}) {
        float angle = side * kHalfAngle;
        float u = side < 0 ? 0.0f : 1.0f;
        // The triangle between the inner edge, the rim's outer edge and the flat top's outer edge: a quad
        // whose two inner corners fall together.
        Grid corner(mesh, 2, 2);
        corner.Add(DrawnInnerSurface(shape, t, angle), normal, {u, 0.0f}, WallGlow(angle, false));
        corner.Add(DrawnRimOuterSurface(shape, t, angle), normal, {u, 0.5f}, WallGlow(angle, false));
        corner.Add(DrawnInnerSurface(shape, t, angle), normal, {u, 0.0f}, WallGlow(angle, false));
        corner.Add(DrawnOuterSurface(shape, t, angle), normal, {u, 1.0f}, WallGlow(angle, false));
        corner.Close();
    }
}

} // namespace

TubeShape TubeMeshBuilder::ShapeOfKind(std::string_view tag) {
    if (const SegmentKindRow* row = SegmentKinds::RowOfTag(SegmentKinds::kShipped, tag)) {
        return row->shape;
    }
    throw std::invalid_argument("no tube shape for the segment kind \"" + std::string(tag) + "\"");
}

Vector TubeMeshBuilder::Centreline(TubeShape shape, float t) {
    Vector straight = G::kSpawnPointLocal * t;
    // sin^2 rises from 0 to 1 and back with zero slope at both ends, so the ends join any neighbour
    // smoothly; the dip stays downhill all the way because kDipDepth x pi < kSegmentDrop.
    float bump = std::sin(kPi * t) * std::sin(kPi * t);
    switch (shape) {
    case TubeShape::Straight:
        return straight;
    case TubeShape::Bend:
        return straight + Vector{G::kBendAmplitude * kUnits * bump, 0.0f, 0.0f};
    case TubeShape::Dip:
        return straight + Vector{0.0f, -G::kDipDepth * kUnits * bump, 0.0f};
    case TubeShape::Chute:
        // (1 - t)^2 has zero slope at the exit, so the chute hands over as a straight tube would.
        return straight + Vector{0.0f, G::kChuteRise * kUnits * (1 - t) * (1 - t), 0.0f};
    }
    return straight;
}

MeshData TubeMeshBuilder::BuildCollision(TubeShape shape) {
    MeshData mesh;
    AddWall(mesh, shape, InnerSurface, true, kCollision);
    AddRim(mesh, shape, -1.0f, kCollision, false);
    AddRim(mesh, shape, 1.0f, kCollision, false);
    AddEnd(mesh, shape, 0.0f, CollisionOuterSurface, kCollision, false);
    AddEnd(mesh, shape, 1.0f, CollisionOuterSurface, kCollision, false);
    return mesh;
}

MeshData TubeMeshBuilder::BuildCentreMarker(TubeShape shape) {
    constexpr int kDashes = 10;
    constexpr float kDashShare = 0.5f;            // of each dash's stretch of the length
    constexpr float kHalfWidth = 0.045f * kUnits; // world units 0.09 wide
    constexpr float kAboveFloor = 0.1f * kUnits;
    constexpr Vector kUp{0, 1, 0};
    MeshData mesh;
    for (int i = 0; i < kDashes; ++i) {
        float from = (float(i) + (1 - kDashShare) / 2) / kDashes;
        float to = from + kDashShare / kDashes;
        Vector near = Centreline(shape, from), far = Centreline(shape, to);
        near.y += kAboveFloor - kInner;
        far.y += kAboveFloor - kInner;
        auto first = static_cast<uint32_t>(mesh.positions.size());
        for (Vector corner : {near + Vector{-kHalfWidth, 0, 0}, near + Vector{kHalfWidth, 0, 0},
                              far + Vector{kHalfWidth, 0, 0}, far + Vector{-kHalfWidth, 0, 0}}) {
            mesh.positions.push_back(corner);
            mesh.normals.push_back(kUp);
            mesh.uvs.push_back({0, 0});
            mesh.glow.push_back(0.8f);
        }
        // Counter-clockwise seen from above.
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) {
            mesh.indices.push_back(first + k);
        }
    }
    return mesh;
}

MeshData TubeMeshBuilder::Build(TubeShape shape) {
    static_assert(G::kDipDepth * kPi < G::kSegmentDrop, "the dip would run uphill");
    MeshData mesh;
    AddWall(mesh, shape, DrawnInnerSurface, true, kDrawn, Shading::AsPlainInside);
    AddWall(mesh, shape, DrawnOuterSurface, false, kDrawn);
    AddRim(mesh, shape, -1.0f, kDrawn, true);
    AddRim(mesh, shape, 1.0f, kDrawn, true);
    AddEnd(mesh, shape, 0.0f, DrawnOuterSurface, kDrawn, true);
    AddEnd(mesh, shape, 1.0f, DrawnOuterSurface, kDrawn, true);
    return mesh;
}

} // namespace zintor
