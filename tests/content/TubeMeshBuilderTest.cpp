#include "content/TubeMeshBuilder.h"
#include "content/MeshChecks.h"
#include "content/TrackGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <stdexcept>
#include <tuple>

using namespace zintor;
using namespace zintor::test;

namespace {

using G = TrackGeometry;
constexpr TubeShape kShapes[] = {TubeShape::Straight, TubeShape::Bend, TubeShape::Dip};

} // namespace

TEST(TubeMeshBuilder, KindsMapToShapesAndUnknownKindsAreRefused) {
    EXPECT_EQ(TubeMeshBuilder::ShapeOfKind("P_Tube_01"), TubeShape::Straight);
    EXPECT_EQ(TubeMeshBuilder::ShapeOfKind("P_Tube_02"), TubeShape::Bend);
    EXPECT_EQ(TubeMeshBuilder::ShapeOfKind("P_Tube_03"), TubeShape::Dip);
    EXPECT_EQ(TubeMeshBuilder::ShapeOfKind("P_Tube_04"), TubeShape::Straight);
    EXPECT_EQ(TubeMeshBuilder::ShapeOfKind("P_Tube_05"), TubeShape::Straight);
    for (const char* bad : {"", "P_Tube_06", "p_tube_01", "P_Tube_0"}) {
        EXPECT_THROW(TubeMeshBuilder::ShapeOfKind(bad), std::invalid_argument) << bad;
    }
}

TEST(TubeMeshBuilder, EveryShapeIsAClosedWellWoundSolidOfTheExpectedVolume) {
    // Every section z = const holds the polygonal ring sector of the wall's plain thickness, and lies
    // within the sector reaching out by the mouth's widening and drop.
    constexpr int divisions = 24;
    constexpr double pi = std::numbers::pi;
    double inner = G::kTubeInnerRadius * 100.0, outer = (G::kTubeInnerRadius + G::kTubeWallThickness) * 100.0;
    double widest = outer + (G::kTubeEntryWidening + G::kTubeEntryFlare) * 100.0;
    double step = 2.0 * G::kTubeWallHalfAngle * pi / 180.0 / divisions;
    auto sector = [&](double out) { return divisions * 0.5 * (out * out - inner * inner) * std::sin(step); };
    double length = G::kSegmentLength * 100.0;
    for (TubeShape shape : {TubeShape::Straight, TubeShape::Bend, TubeShape::Dip, TubeShape::Chute}) {
        SCOPED_TRACE(int(shape));
        MeshData mesh = TubeMeshBuilder::Build(shape);
        ExpectWellFormed(mesh);
        EXPECT_GT(SignedVolume(mesh), sector(outer) * length);
        EXPECT_LT(SignedVolume(mesh), sector(widest) * length * 1.1);
    }
}

namespace {

// The inner wall's vertices in the plane z = planeZ below the axis, as (x, y) in tube units, in order
// of x.
std::vector<Vector> LowerInnerWall(const MeshData& mesh, float planeZ, Vector axis) {
    std::vector<Vector> points;
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        Vector p = mesh.positions[i] - axis, n = mesh.normals[i];
        if (std::fabs(p.z - (planeZ - axis.z)) < 1e-3f && p.y < 0 && Dot(n, Vector{p.x, p.y, 0}) < 0 &&
            std::fabs(n.z) < 0.5f) {
            points.push_back({p.x, p.y, 0});
        }
    }
    std::sort(points.begin(), points.end(), [](Vector a, Vector b) { return a.x < b.x; });
    return points;
}

// Height of a polyline ordered by x at x, or +infinity outside it.
float HeightAt(const std::vector<Vector>& line, float x) {
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i].x <= x && x <= line[i + 1].x && line[i + 1].x > line[i].x) {
            float f = (x - line[i].x) / (line[i + 1].x - line[i].x);
            return line[i].y + f * (line[i + 1].y - line[i].y);
        }
    }
    return INFINITY;
}

} // namespace

TEST(TubeMeshBuilder, EveryEntryMouthCatchesAnyExitPlacedUpToTheWideningOff) {
    // Wherever the previous tube's floor and lower walls run at its exit, this tube's entry lies at or
    // below them, for the previous exit centred or off to either side by up to kTubeEntryWidening; so
    // a ball leaving the exit never meets the entry's edge.
    float widening = G::kTubeEntryWidening * 100;
    for (TubeShape entering : kShapes) {
        std::vector<Vector> entry = LowerInnerWall(TubeMeshBuilder::Build(entering), 0.0f, Vector::Zero());
        ASSERT_GT(entry.size(), 10u);
        for (TubeShape leaving : kShapes) {
            std::vector<Vector> exit =
                LowerInnerWall(TubeMeshBuilder::Build(leaving), G::kSpawnPointLocal.z, G::kSpawnPointLocal);
            ASSERT_EQ(exit.size(), entry.size());
            for (float off : {-widening, -widening / 2, 0.0f, widening / 2, widening}) {
                SCOPED_TRACE(testing::Message() << int(leaving) << " into " << int(entering) << ", " << off);
                for (Vector q : exit) {
                    ASSERT_LE(HeightAt(entry, q.x + off), q.y + 0.01f) << "exit point at x = " << q.x;
                }
            }
        }
    }
}

TEST(TubeMeshBuilder, CentrelinesRunDownhillAllTheWayAndTheShapesDiffer) {
    for (TubeShape shape : kShapes) {
        SCOPED_TRACE(int(shape));
        Vector previous = TubeMeshBuilder::Centreline(shape, 0.0f);
        EXPECT_EQ(previous, Vector::Zero());
        for (int i = 1; i <= 1000; ++i) {
            Vector p = TubeMeshBuilder::Centreline(shape, float(i) / 1000.0f);
            ASSERT_LT(p.y, previous.y) << "uphill at t = " << i / 1000.0f;
            ASSERT_LT(p.z, previous.z);
            previous = p;
        }
        EXPECT_NEAR(Distance(previous, G::kSpawnPointLocal), 0.0f, 1e-3f);
    }
    Vector straight = TubeMeshBuilder::Centreline(TubeShape::Straight, 0.5f);
    EXPECT_NEAR(TubeMeshBuilder::Centreline(TubeShape::Bend, 0.5f).x - straight.x, G::kBendAmplitude * 100,
                1e-3f);
    EXPECT_NEAR(TubeMeshBuilder::Centreline(TubeShape::Dip, 0.5f).y - straight.y, -G::kDipDepth * 100, 1e-3f);
}

// The start piece's chute starts higher and steeper, runs downhill all the way, and hands over exactly
// as a straight tube does: same exit, same heading.
TEST(TubeMeshBuilder, TheChuteIsSteepAtFirstAndLeavesAsAStraightTube) {
    auto at = [](float t) { return TubeMeshBuilder::Centreline(TubeShape::Chute, t); };
    EXPECT_NEAR(at(0).y, G::kChuteRise * 100, 1e-3f);
    for (int i = 1; i <= 1000; ++i) {
        ASSERT_LT(at(i / 1000.0f).y, at((i - 1) / 1000.0f).y) << "uphill at t = " << i / 1000.0f;
    }
    EXPECT_NEAR(Distance(at(1), G::kSpawnPointLocal), 0.0f, 1e-3f);
    auto slope = [](TubeShape shape, float t) {
        Vector a = TubeMeshBuilder::Centreline(shape, t - 1e-3f), b = TubeMeshBuilder::Centreline(shape, t);
        return (b.y - a.y) / (b.z - a.z);
    };
    EXPECT_NEAR(slope(TubeShape::Chute, 1), slope(TubeShape::Straight, 1), 1e-2f);
    EXPECT_GT(slope(TubeShape::Chute, 0.25f), 2 * slope(TubeShape::Straight, 0.25f))
        << "where the ball waits";
}

namespace {

// How many times the closed mesh winds round the point (its generalised winding number): 1 inside, 0
// outside, a fraction on the surface (1/2 on a face, less on an edge or corner). Triangles in whose plane
// the point lies add nothing, so a point on the surface never counts as outside.
double WindingNumber(const MeshData& mesh, Vector point) {
    double total = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        double a[3], b[3], c[3];
        for (int k = 0; k < 3; ++k) {
            Vector p = mesh.positions[mesh.indices[i + size_t(k)]] - point;
            double* out = k == 0 ? a : k == 1 ? b : c;
            out[0] = p.x, out[1] = p.y, out[2] = p.z;
        }
        auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
        double bc[3] = {b[1] * c[2] - b[2] * c[1], b[2] * c[0] - b[0] * c[2], b[0] * c[1] - b[1] * c[0]};
        double la = std::sqrt(dot(a, a)), lb = std::sqrt(dot(b, b)), lc = std::sqrt(dot(c, c));
        double volume = dot(a, bc);
        if (std::fabs(volume) <= 1e-9 * la * lb * lc) {
            continue;
        }
        total += 2 * std::atan2(volume, la * lb * lc + dot(a, b) * lc + dot(a, c) * lb + dot(b, c) * la);
    }
    return total / (4 * std::numbers::pi);
}

// The pipe's outline seen from above (the farthest its drawn surface reaches sideways from the centreline),
// where its neon line runs (the reach of its brightest vertices) and where the channel opens between the
// lips (the nearest reach of anything as high as the plain lips), section by section along the tube.
struct SectionReach {
    float outline = 0;
    float neon = 0;
    float opening = INFINITY;
};
std::map<int, SectionReach> ReachAlong(TubeShape shape) {
    MeshData mesh = TubeMeshBuilder::Build(shape);
    std::map<int, SectionReach> sections;
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        Vector p = mesh.positions[i];
        float sideways = std::fabs(p.x - TubeMeshBuilder::Centreline(shape, p.z / G::kSpawnPointLocal.z).x);
        SectionReach& reach = sections[int(std::lround(p.z * 100))];
        reach.outline = std::max(reach.outline, sideways);
        float lips =
            -G::kTubeInnerRadius * 100 * std::cos(G::kTubeWallHalfAngle * std::numbers::pi_v<float> / 180);
        if (p.y - TubeMeshBuilder::Centreline(shape, p.z / G::kSpawnPointLocal.z).y > lips - 0.5f) {
            reach.opening = std::min(reach.opening, sideways);
        }
        if (mesh.glow[i] >= 1) {
            reach.neon = std::max(reach.neon, sideways);
        }
    }
    return sections;
}

} // namespace

// The drawn tube holds everything the ball can touch: every vertex of the collision tube lies inside
// the drawn solid or on its surface, so the ball is never seen outside the pipe; and the collision
// tube is far lighter.
TEST(TubeMeshBuilder, TheDrawnTubeHoldsTheLighterCollisionTube) {
    for (TubeShape shape : kShapes) {
        SCOPED_TRACE(int(shape));
        MeshData drawn = TubeMeshBuilder::Build(shape);
        MeshData collision = TubeMeshBuilder::BuildCollision(shape);
        EXPECT_LT(collision.indices.size() * 2, drawn.indices.size() + 200);
        std::set<std::tuple<float, float, float>> tested;
        for (Vector p : collision.positions) {
            if (tested.insert({p.x, p.y, p.z}).second) {
                ASSERT_GT(WindingNumber(drawn, p), 0.06) << p.x << ", " << p.y << ", " << p.z;
            }
        }
    }
}

// A joint reads as one pipe: the outline, the neon rims and the lips of every kind run at the same width
// from entry to exit (the mouth that catches the ball widens only the inside below the lips), so no
// tube's entry flares out round the previous exit and, seen from above, its channel does not open up.
TEST(TubeMeshBuilder, TheOutlineTheNeonRimsAndTheLipsKeepTheirWidthThroughTheMouth) {
    const float margin = G::kTubeEntryFlare * 100 + 0.5f; // the mouth's floor sinks a little
    float plain = ReachAlong(TubeShape::Straight).rbegin()->second.outline;
    float neon = ReachAlong(TubeShape::Straight).rbegin()->second.neon;
    float opening = ReachAlong(TubeShape::Straight).begin()->second.opening; // at the exit
    EXPECT_NEAR(opening, G::kTubeInnerRadius * 100 * std::sin(G::kTubeWallHalfAngle * std::numbers::pi / 180),
                0.01);
    EXPECT_GT(neon, plain * 0.8f) << "the neon line runs along the outer edge";
    for (TubeShape shape : {TubeShape::Straight, TubeShape::Bend, TubeShape::Dip, TubeShape::Chute}) {
        for (auto [z, reach] : ReachAlong(shape)) {
            SCOPED_TRACE(testing::Message() << int(shape) << " at z = " << z / 100.0f);
            EXPECT_NEAR(reach.outline, plain, margin);
            EXPECT_NEAR(reach.neon, neon, margin);
            EXPECT_NEAR(reach.opening, opening, margin);
        }
    }
}
