#include "content/TubeMeshBuilder.h"
#include "content/MeshChecks.h"
#include "content/TrackGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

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
    // Every section z = const past the mouth is the same polygonal ring sector, so the volume is its area
    // x the length, and a little more for the wider mouth.
    constexpr int divisions = 24;
    constexpr double pi = std::numbers::pi;
    double inner = G::kTubeInnerRadius * 100.0, outer = (G::kTubeInnerRadius + G::kTubeWallThickness) * 100.0;
    double step = 2.0 * G::kTubeWallHalfAngle * pi / 180.0 / divisions;
    double area = divisions * 0.5 * (outer * outer - inner * inner) * std::sin(step);
    double plain = area * G::kSegmentLength * 100.0;
    for (TubeShape shape : {TubeShape::Straight, TubeShape::Bend, TubeShape::Dip, TubeShape::Chute}) {
        SCOPED_TRACE(int(shape));
        MeshData mesh = TubeMeshBuilder::Build(shape);
        ExpectWellFormed(mesh);
        EXPECT_GT(SignedVolume(mesh), plain);
        EXPECT_LT(SignedVolume(mesh), plain * 1.1);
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

// The collision tube is a lighter cut of the same surface: every vertex of it lies on the drawn tube's
// inner wall, rims or end faces (within the sag of the coarser facets), and it has far fewer triangles.
TEST(TubeMeshBuilder, TheCollisionTubeIsALighterCutOfTheSameSurface) {
    for (TubeShape shape : {TubeShape::Straight, TubeShape::Bend, TubeShape::Dip}) {
        SCOPED_TRACE(int(shape));
        MeshData drawn = TubeMeshBuilder::Build(shape);
        MeshData collision = TubeMeshBuilder::BuildCollision(shape);
        EXPECT_LT(collision.indices.size() * 2, drawn.indices.size() + 200);
        for (Vector p : collision.positions) {
            float nearest = 1e9f;
            for (Vector q : drawn.positions) {
                nearest = std::min(nearest, (p - q).Length());
            }
            // Every collision vertex is a vertex of the drawn grid too (the cut keeps every other one).
            ASSERT_LT(nearest, 1e-3f) << p.x << ", " << p.y << ", " << p.z;
        }
    }
}

} // namespace
