/*
 * Checks two lookups that shape the track: the tier a score falls in, and the kind of segment that
 * comes next. The first test walks the tier table in order and works out each row's lowest score
 * from the row before, so a gap or a wrong bound shows at the edge where it lies. The second feeds
 * a table of inputs to PathMovement::NextKind and compares the names it returns.
 */
#include "rules/GameNames.h"
#include "rules/GameRules.h"
#include "run/PathMovement.h"

#include <gtest/gtest.h>
#include <limits>

using namespace zintor;

namespace {

TEST(TrackRules, EachTierHoldsItsScoresBoundsIncluded) {
    int low = std::numeric_limits<int>::min();
    for (size_t i = 0; i < GameRules::kTiers.size(); ++i) {
        const GameRules::Tier& row = GameRules::kTiers[i];
        SCOPED_TRACE("tier " + std::to_string(i));
        ASSERT_GT(row.maxScore, low) << "the rows are in order of score";
        EXPECT_EQ(&GameRules::TierFor(low), &row);
        EXPECT_EQ(&GameRules::TierFor(row.maxScore), &row);
        if (i > 0) {
            EXPECT_GE(row.speed, GameRules::kTiers[i - 1].speed) << "a higher score never slides slower";
        }
        // The next row begins one past this row's maximum: after 29 it begins at 30. The last row
        // ends at the largest int, where adding one would overflow.
        low = row.maxScore == std::numeric_limits<int>::max() ? row.maxScore : row.maxScore + 1;
    }
    EXPECT_EQ(GameRules::kTiers.back().maxScore, std::numeric_limits<int>::max()) << "every score has a tier";
    // The figures a player feels: the first tier, the one where the tube starts to narrow, the fastest.
    EXPECT_EQ(GameRules::TierFor(-5).speed, 2.5f);
    EXPECT_EQ(GameRules::TierFor(30).tubeScale, 0.00975f);
    EXPECT_EQ(GameRules::TierFor(29).tubeScale, 0.0f);
    EXPECT_EQ(GameRules::TierFor(5000).speed, 10.0f);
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
    // Neighbouring cases sit on either side of a bound: with selection 0 and chance 5, score 10
    // gives P_Tube_05 and score 9 gives P_Tube_01.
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
