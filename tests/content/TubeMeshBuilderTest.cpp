#include "content/TrackGeometry.h"
#include "content/TubeMeshBuilder.h"
#include "content/MeshChecks.h"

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

// The vertices of a mesh that lie in the plane z = planeZ, moved by offset and sorted, so that two ends
// can be compared point for point.
std::vector<Vector> EndSection(const MeshData& mesh, float planeZ, Vector offset) {
    std::vector<Vector> points;
    for (Vector p : mesh.positions) {
        if (std::fabs(p.z - planeZ) < 1e-3f) {
            points.push_back(p + offset);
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
    // Every section z = const is the same polygonal ring sector, so the volume is its area x the length.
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
        EXPECT_NEAR(SignedVolume(mesh), expected, expected * 1e-3);
    }
}

TEST(TubeMeshBuilder, AnyShapeFollowsAnyOtherAtTheSpawnPoint) {
    MeshData straight = TubeMeshBuilder::Build(TubeShape::Straight);
    std::vector<Vector> entry = EndSection(straight, 0.0f, Vector::Zero());
    ASSERT_FALSE(entry.empty());
    for (TubeShape shape : kShapes) {
        SCOPED_TRACE(int(shape));
        MeshData mesh = TubeMeshBuilder::Build(shape);
        std::vector<Vector> exit = EndSection(mesh, G::kSpawnPointLocal.z, -G::kSpawnPointLocal);
        ASSERT_EQ(exit.size(), entry.size());
        for (size_t i = 0; i < entry.size(); ++i) {
            EXPECT_NEAR(Distance(exit[i], entry[i]), 0.0f, 0.05f) << "section point " << i;
        }
        EXPECT_EQ(EndSection(mesh, 0.0f, Vector::Zero()).size(), entry.size());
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
    EXPECT_NEAR(TubeMeshBuilder::Centreline(TubeShape::Bend, 0.5f).x - straight.x, G::kBendAmplitude * 100, 1e-3f);
    EXPECT_NEAR(TubeMeshBuilder::Centreline(TubeShape::Dip, 0.5f).y - straight.y, -G::kDipDepth * 100, 1e-3f);
}
