#include "content/TubeMeshBuilder.h"

#include "content/TrackGeometry.h"
#include "run/GameNames.h"

#include <algorithm>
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

// A point of the wall surface at fraction t along, at the given angle from the bottom and radius. In the
// mouth the section is lowered a little and pulled out sideways into a slot: the previous tube's exit,
// placed up to G::kTubeEntryWidening off to either side, then lies inside this floor and walls wherever
// the ball runs in it, and the wall eases back in to the plain section.
Vector Surface(TubeShape shape, float t, float angle, float radius) {
    float s = std::sin(angle);
    float side = s / std::sqrt(s * s + kMouthSlotSoftness * kMouthSlotSoftness);
    Vector mouth = Radial(angle) * kMouthDrop + Vector{kMouthWidening * side, 0.0f, 0.0f};
    return TubeMeshBuilder::Centreline(shape, t) + Radial(angle) * radius + mouth * MouthWeight(t);
}

// Unit normal of the wall surface, pointing away from the axis (outward) or towards it.
Vector WallNormal(TubeShape shape, float t, float angle, float radius, bool facesAxis) {
    constexpr float h = 1e-3f;
    Vector aroundArc = Surface(shape, t, angle + h, radius) - Surface(shape, t, angle - h, radius);
    Vector along = Surface(shape, t + h, angle, radius) - Surface(shape, t - h, angle, radius);
    Vector normal = Cross(aroundArc, along).Normalized();
    return (Dot(normal, Radial(angle)) < 0) == facesAxis ? normal : -normal;
}

// A grid of vertices, rows x columns, joined into quads; each triangle is wound so that it faces the way
// its vertex normals point.
class Grid {
public:
    Grid(MeshData& mesh, int rows, int columns)
        : mesh(mesh), first(mesh.positions.size()), rows(rows), columns(columns) {}
    void Add(Vector position, Vector normal, Vector2 uv) {
        mesh.positions.push_back(position);
        mesh.normals.push_back(normal.Normalized());
        mesh.uvs.push_back(uv);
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

// Inner (facing the axis) or outer wall.
void AddWall(MeshData& mesh, TubeShape shape, float radius, bool facesAxis, const Resolution& resolution) {
    std::vector<float> sections = Sections(shape, resolution);
    const int divisions = resolution.arcDivisions;
    Grid grid(mesh, int(sections.size()), divisions + 1);
    for (float t : sections) {
        for (int j = 0; j <= divisions; ++j) {
            float angle = ArcAngle(j, divisions);
            grid.Add(Surface(shape, t, angle, radius), WallNormal(shape, t, angle, radius, facesAxis),
                     {float(j) / float(divisions), t});
        }
    }
    grid.Close();
}

// The strip along the top edge of the wall on one side (side = -1 or +1), facing up and out.
void AddRim(MeshData& mesh, TubeShape shape, float side, const Resolution& resolution) {
    std::vector<float> sections = Sections(shape, resolution);
    float angle = side * kHalfAngle;
    Grid grid(mesh, int(sections.size()), 2);
    for (float t : sections) {
        Vector inner = Surface(shape, t, angle, kInner), outer = Surface(shape, t, angle, kOuter);
        constexpr float h = 1e-3f;
        Vector along = Surface(shape, t + h, angle, kInner) - Surface(shape, t - h, angle, kInner);
        Vector normal = Cross(outer - inner, along).Normalized();
        Vector upAndOut{std::cos(angle) * side, std::sin(angle) * side, 0.0f};
        if (Dot(normal, upAndOut) < 0) {
            normal = -normal;
        }
        grid.Add(inner, normal, {0.0f, t});
        grid.Add(outer, normal, {1.0f, t});
    }
    grid.Close();
}

// The face that closes the wall at the entry (t = 0, facing +z) or the exit (facing -z); both lie in a
// plane z = const because every shape's centreline leaves and arrives heading along z.
void AddEnd(MeshData& mesh, TubeShape shape, float t, const Resolution& resolution) {
    Vector normal = t < 0.5f ? Vector::Forward() : -Vector::Forward();
    const int divisions = resolution.arcDivisions;
    Grid grid(mesh, divisions + 1, 2);
    for (int j = 0; j <= divisions; ++j) {
        float angle = ArcAngle(j, divisions);
        float u = float(j) / float(divisions);
        grid.Add(Surface(shape, t, angle, kInner), normal, {u, 0.0f});
        grid.Add(Surface(shape, t, angle, kOuter), normal, {u, 1.0f});
    }
    grid.Close();
}

} // namespace

TubeShape TubeMeshBuilder::ShapeOfKind(std::string_view tag) {
    if (tag == GameNames::kStraightSegment || tag == GameNames::kSlowdownSegment ||
        tag == GameNames::kRemovalSegment) {
        return TubeShape::Straight;
    }
    if (tag == GameNames::kBendSegment) {
        return TubeShape::Bend;
    }
    if (tag == GameNames::kDipSegment) {
        return TubeShape::Dip;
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
    AddWall(mesh, shape, kInner, true, kCollision);
    AddRim(mesh, shape, -1.0f, kCollision);
    AddRim(mesh, shape, 1.0f, kCollision);
    AddEnd(mesh, shape, 0.0f, kCollision);
    AddEnd(mesh, shape, 1.0f, kCollision);
    return mesh;
}

MeshData TubeMeshBuilder::Build(TubeShape shape) {
    static_assert(G::kDipDepth * kPi < G::kSegmentDrop, "the dip would run uphill");
    MeshData mesh;
    AddWall(mesh, shape, kInner, true, kDrawn);
    AddWall(mesh, shape, kOuter, false, kDrawn);
    AddRim(mesh, shape, -1.0f, kDrawn);
    AddRim(mesh, shape, 1.0f, kDrawn);
    AddEnd(mesh, shape, 0.0f, kDrawn);
    AddEnd(mesh, shape, 1.0f, kDrawn);
    return mesh;
}

} // namespace zintor
