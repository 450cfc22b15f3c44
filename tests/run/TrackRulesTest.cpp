#include "run/PathMovement.h"

#include <gtest/gtest.h>

using namespace zintor;

namespace {

TEST(TrackRules, TierBoundsAreInclusive) {
    struct Case {
        int score;
        float speed, offset, pitch, scale;
    };
    const std::vector<Case> cases = {
        {-5, 2.5f, 2.0f, 1.0f, 0},          {9, 2.5f, 2.0f, 1.0f, 0},
        {10, 2.75f, 2.0f, 1.01f, 0},        {29, 2.75f, 2.0f, 1.01f, 0},
        {30, 3.0f, 2.25f, 1.02f, 0.00975f}, {49, 3.5f, 2.25f, 1.03f, 0.0095f},
        {50, 4.25f, 2.5f, 1.04f, 0.00925f}, {69, 5.0f, 2.5f, 1.05f, 0.009f},
        {70, 6.0f, 2.75f, 1.06f, 0.00875f}, {89, 7.0f, 2.75f, 1.07f, 0.0085f},
        {99, 8.0f, 3.0f, 1.08f, 0.00825f},  {100, 10.0f, 3.0f, 1.09f, 0.008f},
        {5000, 10.0f, 3.0f, 1.09f, 0.008f},
    };
    for (const auto& c : cases) {
        PathMovement::Tier tier = PathMovement::TierFor(c.score);
        EXPECT_EQ(tier.speed, c.speed) << c.score;
        EXPECT_EQ(tier.offset, c.offset) << c.score;
        EXPECT_EQ(tier.pitch, c.pitch) << c.score;
        EXPECT_EQ(tier.tubeScale, c.scale) << c.score;
    }
}

TEST(TrackRules, NextKindTakesTheFirstRuleThatApplies) {
    struct Case {
        int selection;
        float chance;
        bool pickupSpawned;
        int score;
        float timeScale;
        const char* kind;
    };
    const std::vector<Case> cases = {
        {0, 5, false, 10, 1, "P_Tube_05"},     {0, 5, false, 9, 1, "P_Tube_01"},
        {1, 5, true, 10, 1, "P_Tube_02"},      {1, 5.01f, false, 10, 1, "P_Tube_02"},
        {2, 5, true, 20, 1, "P_Tube_04"},      {2, 10, false, 20, 1, "P_Tube_04"},
        {2, 10, false, 20, 0.5f, "P_Tube_03"}, {2, 10, false, 19, 1, "P_Tube_03"},
        {0, 0, false, 40, 1, "P_Tube_05"},     {0, 100, false, 40, 1, "P_Tube_01"},
        {2, 8, true, 20, 0.99f, "P_Tube_03"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathMovement::NextKind(c.selection, c.chance, c.pickupSpawned, c.score, c.timeScale),
                  c.kind)
            << c.selection << " " << c.chance << " " << c.pickupSpawned << " " << c.score << " "
            << c.timeScale;
    }
}

} // namespace
