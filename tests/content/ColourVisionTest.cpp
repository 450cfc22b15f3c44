#include "content/GameContent.h"
#include "content/GameScene.h"
#include "content/MeshChecks.h"
#include "content/PickupMeshBuilder.h"
#include "harness/GameProcess.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "run/PathMovement.h"
#include "screens/InterfaceBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace zintor;
using namespace zintor::test;

namespace {

using Matrix3 = std::array<std::array<double, 3>, 3>;

/// How a colour looks with each kind of colour vision: Machado, Oliveira and Fernandes' model of
/// dichromacy (severity 1), on linear RGB.
struct Vision {
    const char* name;
    Matrix3 m;
};
const Vision kVisions[] = {
    {"typical", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

double Linear(float c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

/// WCAG's relative luminance of the colour as this vision sees it.
double Luminance(Colour c, const Vision& vision) {
    const double rgb[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
    double seen[3];
    for (int i = 0; i < 3; ++i) {
        double v = vision.m[i][0] * rgb[0] + vision.m[i][1] * rgb[1] + vision.m[i][2] * rgb[2];
        seen[i] = std::clamp(v, 0.0, 1.0);
    }
    return 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
}

double Contrast(Colour a, Colour b, const Vision& vision) {
    double la = Luminance(a, vision), lb = Luminance(b, vision);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every colour that means something stands out at least 3:1 from whatever it is drawn on, with typical
// colour vision and with each dichromacy: the judged words over the track and the dusk, the pickups'
// gems in their tubes, the ball and track colours on the settings card and in play.
TEST(ColourVision, EveryColourThatMeansSomethingStandsOutFromItsBackgroundForEveryVision) {
    const GameContent& content = *GameProcess::Content();
    const std::vector<Colour> sky = {GameScene::kCardTop, GameScene::kCardBottom};
    const Colour tube = content.tubeMat->GetColour(), pickupTube = content.tubeMat2->GetColour();
    const Colour card = InterfaceBuilder::PanelColour();
    struct Meaning {
        std::string name;
        Colour colour;
        std::vector<Colour> drawnOn;
    };
    std::vector<Meaning> meanings = {
        {"PERFECT", PathMovement::kPerfectColour, {sky[0], sky[1], tube, pickupTube}},
        {"GOOD", PathMovement::kGoodColour, {sky[0], sky[1], tube, pickupTube}},
    };
    for (const auto& [name, material] : {std::pair{"slow-down", content.slowdownPickupMat},
                                         std::pair{"removal", content.removalPickupMat}}) {
        for (const char* property : {Material::kBaseColour, Material::kEmissionColour}) {
            meanings.push_back({std::string(name) + " " + property,
                                material->GetColour(property),
                                {sky[0], sky[1], pickupTube}});
        }
    }
    for (size_t i = 0; i < content.ballColourRange.size(); ++i) {
        meanings.push_back({"ball " + std::to_string(i + 1),
                            content.ballColourRange[i],
                            {card, sky[0], sky[1], tube, pickupTube}});
    }
    for (size_t i = 0; i < content.pathColourRange.size(); ++i) {
        // The track's colour glows on its rims, against the dusk.
        meanings.push_back(
            {"track " + std::to_string(i + 1), content.pathColourRange[i], {card, sky[0], sky[1]}});
    }
    ASSERT_EQ(content.ballColourRange.size(), 6u);
    ASSERT_EQ(content.pathColourRange.size(), 6u);
    for (const Meaning& meaning : meanings) {
        for (const Vision& vision : kVisions) {
            for (size_t b = 0; b < meaning.drawnOn.size(); ++b) {
                EXPECT_GE(Contrast(meaning.colour, meaning.drawnOn[b], vision), 3.0)
                    << meaning.name << " on background " << b << " with " << vision.name;
            }
        }
    }
}

// The model's own check: a grey stays the same grey for every vision, and protanopia, which lacks
// the red-sensing cones, sees a pure red far darker.
TEST(ColourVision, TheSimulationKeepsGreysAndDimsRedForProtanopia) {
    for (const Vision& vision : kVisions) {
        EXPECT_NEAR(Luminance({0.5f, 0.5f, 0.5f}, vision), Luminance({0.5f, 0.5f, 0.5f}, kVisions[0]), 0.01)
            << vision.name;
    }
    EXPECT_LT(Luminance({1, 0, 0}, kVisions[1]), Luminance({1, 0, 0}, kVisions[0]) * 0.6);
}

// The two pickups differ by more than colour: the slow-down's gem is an hourglass, the removal's a
// jack; both closed shapes facing out, of different bulk.
TEST(PickupMeshBuilder, ThePickupsAreAnHourglassAndAJack) {
    const GameContent& content = *GameProcess::Content();
    const MeshData& hourglass = content.slowdownPickupMesh->Data();
    const MeshData& jack = content.removalPickupMesh->Data();
    ExpectWellFormed(hourglass);
    ExpectWellFormed(jack);
    double hourglassVolume = SignedVolume(hourglass), jackVolume = SignedVolume(jack);
    EXPECT_GT(hourglassVolume, 0);
    EXPECT_GT(jackVolume, 0);
    EXPECT_GT(std::fabs(hourglassVolume - jackVolume) / std::max(hourglassVolume, jackVolume), 0.3);
    // The hourglass narrows to its waist; the jack's bars reach out along every axis.
    auto widestAt = [](const MeshData& mesh, float y) {
        float widest = 0;
        for (const Vector& p : mesh.positions) {
            if (std::fabs(p.y - y) < 1e-4f) {
                widest = std::max(widest, std::hypot(p.x, p.z));
            }
        }
        return widest;
    };
    EXPECT_LT(widestAt(hourglass, 0), widestAt(hourglass, 0.25f) * 0.5f);
    const Bounds& reach = content.removalPickupMesh->LocalBounds();
    EXPECT_NEAR(reach.max.x, reach.max.y, 1e-4f);
    EXPECT_NEAR(reach.max.x, reach.max.z, 1e-4f);
    EXPECT_THROW(PickupMeshBuilder::Hourglass(0.2f, 0.1f, 0.2f), std::invalid_argument);
    EXPECT_THROW(PickupMeshBuilder::Jack(0.1f, 0.2f), std::invalid_argument);
}

} // namespace
