#include "content/TubeMeshBuilder.h"
#include "content/MeshChecks.h"
#include "content/TrackGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>

using namespace zintor;
using namespace zintor::test;

namespace {

using G = TrackGeometry;
constexpr TubeShape kShapes[] = {TubeShape::Straight, TubeShape::Bend, TubeShape::Dip};

// The vertices of a mesh that lie in the plane z = planeZ, mapped and sorted, so that two ends can be
// compared point for point.
std::vector<Vector> EndSection(const MeshData& mesh, float planeZ, const std::function<Vector(Vector)>& map) {
    std::vector<Vector> points;
    for (Vector p : mesh.positions) {
        if (std::fabs(p.z - planeZ) < 1e-3f) {
            points.push_back(map(p));
        }
    }
    std::sort(points.begin(), points.end(), [](Vector a, Vector b) {
        return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
    });
    return points;
}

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
    // Every section z = const is the same polygonal ring sector, so the volume is its area x the length,
    // and a little more for the flare at the entry.
    constexpr int divisions = 24;
    constexpr double pi = std::numbers::pi;
    double inner = G::kTubeInnerRadius * 100.0, outer = (G::kTubeInnerRadius + G::kTubeWallThickness) * 100.0;
    double step = 2.0 * G::kTubeWallHalfAngle * pi / 180.0 / divisions;
    double area = divisions * 0.5 * (outer * outer - inner * inner) * std::sin(step);
    double expected = area * G::kSegmentLength * 100.0;
    for (TubeShape shape : kShapes) {
        SCOPED_TRACE(int(shape));
        MeshData mesh = TubeMeshBuilder::Build(shape);
        ExpectWellFormed(mesh);
        EXPECT_NEAR(SignedVolume(mesh), expected * 1.005, expected * 5e-3);
    }
}

TEST(TubeMeshBuilder, AnyShapeFollowsAnyOtherAtTheSpawnPoint) {
    // Every exit is the plain section; every entry is the same section widened by the flare, so the
    // previous exit sits just inside the next entry.
    float flare = G::kTubeEntryFlare * 100;
    auto narrowed = [&](Vector p) { return p - Vector{p.x, p.y, 0}.Normalized() * flare; };
    auto backToEntry = [](Vector p) { return p - G::kSpawnPointLocal; };
    for (TubeShape entering : kShapes) {
        std::vector<Vector> entry = EndSection(TubeMeshBuilder::Build(entering), 0.0f, narrowed);
        ASSERT_FALSE(entry.empty());
        for (TubeShape leaving : kShapes) {
            SCOPED_TRACE(testing::Message() << int(leaving) << " into " << int(entering));
            std::vector<Vector> exit =
                EndSection(TubeMeshBuilder::Build(leaving), G::kSpawnPointLocal.z, backToEntry);
            ASSERT_EQ(exit.size(), entry.size());
            for (size_t i = 0; i < entry.size(); ++i) {
                ASSERT_NEAR(Distance(exit[i], entry[i]), 0.0f, 0.05f) << "section point " << i;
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
