/*
 * Builds spheres from fine to the coarsest accepted and checks their vertices, normals, volume and
 * triangle count, then checks that degenerate arguments throw.
 */
#include "content/SphereMeshBuilder.h"
#include "content/MeshChecks.h"

#include <gtest/gtest.h>

#include <numbers>
#include <stdexcept>

using namespace zintor;
using namespace zintor::test;

TEST(SphereMeshBuilder, BallIsAClosedOutwardSphereOfItsRadius) {
    struct Case {
        float radius;
        int rings, segments;
        double volumeTolerance; // a coarse polyhedron holds less than the sphere
    };
    for (Case c : {Case{0.25f, 16, 32, 0.03}, Case{2.0f, 2, 3, 0.9}, Case{1.0f, 40, 80, 0.005}}) {
        SCOPED_TRACE(c.rings);
        MeshData mesh = SphereMeshBuilder::Build(c.radius, c.rings, c.segments);
        ExpectWellFormed(mesh);
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            // The tolerance scales with the radius: at 0.25 it is 2.5e-6.
            ASSERT_NEAR(mesh.positions[i].Length(), c.radius, 1e-5f * c.radius);
            ASSERT_NEAR(Distance(mesh.normals[i], mesh.positions[i] / c.radius), 0.0f, 1e-5f);
        }
        double sphere = 4.0 / 3.0 * std::numbers::pi * c.radius * c.radius * c.radius;
        double volume = SignedVolume(mesh);
        EXPECT_GT(volume, 0);
        // Flat faces between points on the sphere cut inside it, so the volume can only fall
        // short.
        EXPECT_LE(volume, sphere);
        EXPECT_NEAR(volume, sphere, sphere * c.volumeTolerance);
        // Pole rings have one triangle per segment, the others two; 2 rings of 3 segments give 6.
        EXPECT_EQ(mesh.TriangleCount(), size_t(2 * c.segments * (c.rings - 1)));
    }
}

TEST(SphereMeshBuilder, RefusesDegenerateSpheres) {
    EXPECT_THROW(SphereMeshBuilder::Build(0.0f), std::invalid_argument);
    EXPECT_THROW(SphereMeshBuilder::Build(-1.0f), std::invalid_argument);
    // One below the minimum of 2 rings; the next line does the same for 3 segments.
    EXPECT_THROW(SphereMeshBuilder::Build(1.0f, 1, 8), std::invalid_argument);
    EXPECT_THROW(SphereMeshBuilder::Build(1.0f, 8, 2), std::invalid_argument);
}
