#include "content/TubeMeshBuilder.h"

#include "content/TrackGeometry.h"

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
constexpr float kFlareLength = G::kTubeEntryFlareLength / G::kSegmentLength; // as a fraction of the length

// Where the sections are, as fractions of the length. A straight tube needs none between its ends: an
// edge across the ball's path kicks a fast ball up (Bullet meets the edge before the face beyond), so
// there are as few as the shape allows. The curved ones need enough for the bend to read as smooth; the
// entry flare needs its own few.
std::vector<float> Sections(TubeShape shape) {
    int body = shape == TubeShape::Straight ? 1 : 40;
    constexpr int flare = 4;
    std::vector<float> t;
    for (int i = 0; i < flare; ++i) {
        t.push_back(kFlareLength * float(i) / flare);
    }
    for (int i = 0; i <= body; ++i) {
        t.push_back(kFlareLength + (1.0f - kFlareLength) * float(i) / float(body));
    }
    return t;
}

// The wall stands off by this much (tube units) at the entry: the previous tube's exit edge then hands the
// ball down onto this floor instead of meeting this tube's entry edge head on.
float Flare(float t) {
    float rest = std::max(0.0f, 1.0f - t / kFlareLength);
    return G::kTubeEntryFlare * kUnits * rest * rest;
}

Vector Radial(float angle) {
    return {std::sin(angle), -std::cos(angle), 0.0f};
}
Vector AlongArc(float angle) {
    return {std::cos(angle), std::sin(angle), 0.0f};
}
float ArcAngle(int j) {
    return -kHalfAngle + 2.0f * kHalfAngle * float(j) / float(kArcDivisions);
}

Vector Tangent(TubeShape shape, float t) {
    constexpr float h = 1e-3f;
    return TubeMeshBuilder::Centreline(shape, t + h) - TubeMeshBuilder::Centreline(shape, t - h);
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
void AddWall(MeshData& mesh, TubeShape shape, float radius, bool facesAxis) {
    std::vector<float> sections = Sections(shape);
    Grid grid(mesh, int(sections.size()), kArcDivisions + 1);
    for (float t : sections) {
        float r = radius + Flare(t);
        Vector centre = TubeMeshBuilder::Centreline(shape, t);
        Vector along = Tangent(shape, t);
        for (int j = 0; j <= kArcDivisions; ++j) {
            float angle = ArcAngle(j);
            Vector normal = Cross(AlongArc(angle), along).Normalized();
            if ((Dot(normal, Radial(angle)) < 0) != facesAxis) {
                normal = -normal;
            }
            grid.Add(centre + Radial(angle) * r, normal, {float(j) / kArcDivisions, t});
        }
    }
    grid.Close();
}

// The flat strip along the top edge of the wall on one side (side = -1 or +1).
void AddRim(MeshData& mesh, TubeShape shape, float side) {
    std::vector<float> sections = Sections(shape);
    float angle = side * kHalfAngle;
    Grid grid(mesh, int(sections.size()), 2);
    for (float t : sections) {
        Vector centre = TubeMeshBuilder::Centreline(shape, t);
        Vector normal = Cross(Radial(angle), Tangent(shape, t)).Normalized();
        if (Dot(normal, AlongArc(angle) * side) < 0) {
            normal = -normal;
        }
        grid.Add(centre + Radial(angle) * (kInner + Flare(t)), normal, {0.0f, t});
        grid.Add(centre + Radial(angle) * (kOuter + Flare(t)), normal, {1.0f, t});
    }
    grid.Close();
}

// The ring-sector face that closes the wall at the entry (t = 0, facing +z) or the exit (facing -z).
void AddEnd(MeshData& mesh, TubeShape shape, float t) {
    Vector centre = TubeMeshBuilder::Centreline(shape, t);
    Vector normal = t < 0.5f ? Vector::Forward() : -Vector::Forward();
    Grid grid(mesh, kArcDivisions + 1, 2);
    for (int j = 0; j <= kArcDivisions; ++j) {
        float angle = ArcAngle(j);
        float u = float(j) / kArcDivisions;
        grid.Add(centre + Radial(angle) * (kInner + Flare(t)), normal, {u, 0.0f});
        grid.Add(centre + Radial(angle) * (kOuter + Flare(t)), normal, {u, 1.0f});
    }
    grid.Close();
}

} // namespace

TubeShape TubeMeshBuilder::ShapeOfKind(std::string_view tag) {
    if (tag == "P_Tube_01" || tag == "P_Tube_04" || tag == "P_Tube_05") {
        return TubeShape::Straight;
    }
    if (tag == "P_Tube_02") {
        return TubeShape::Bend;
    }
    if (tag == "P_Tube_03") {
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
    }
    return straight;
}

MeshData TubeMeshBuilder::Build(TubeShape shape) {
    static_assert(G::kDipDepth * kPi < G::kSegmentDrop, "the dip would run uphill");
    MeshData mesh;
    AddWall(mesh, shape, kInner, true);
    AddWall(mesh, shape, kOuter, false);
    AddRim(mesh, shape, -1.0f);
    AddRim(mesh, shape, 1.0f);
    AddEnd(mesh, shape, 0.0f);
    AddEnd(mesh, shape, 1.0f);
    return mesh;
}

} // namespace zintor
