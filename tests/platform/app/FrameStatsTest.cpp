/*
 * Checks how frame measurements are gathered and shown. Each frame test makes a known number of
 * heap allocations between BeginFrame and EndFrame, then compares the histograms, the latest frame
 * and the report text with sums done by hand. A frame marked occasional before it ends is counted
 * in a separate histogram.
 */
#include "platform/app/FrameStats.h"
#include "platform/app/Histogram.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace zintor;

namespace {

TEST(Histogram, PercentilesAreWithinABucketOfTheTrueOnes) {
    Histogram h;
    for (int v = 1; v <= 10000; ++v) {
        h.Add(v);
    }
    // The zero gives CountBelowOne its single value and, among 10001 values, shifts a percentile's
    // rank by at most one.
    h.Add(0);
    const double cases[][2] = {{0.50, 5000}, {0.95, 9500}, {0.99, 9900}};
    for (const auto& c : cases) {
        double p = h.Percentile(c[0]);
        // Three percent either way is allowed, so the median may come out between 4850 and 5150.
        EXPECT_GE(p, c[1] * 0.97) << c[0];
        EXPECT_LE(p, c[1] * 1.03) << c[0];
    }
    EXPECT_EQ(h.Max(), 10000);
    EXPECT_EQ(h.Percentile(1.0), 10000) << "never above the largest value";
    EXPECT_EQ(h.CountBelowOne(), 1u);
    EXPECT_EQ(Histogram().Percentile(0.5), 0) << "empty";
}

TEST(FrameStats, CountsTheAllocationsOfEachFrame) {
    FrameStats stats;
    std::vector<std::unique_ptr<int>> kept; // kept, so the compiler cannot leave the allocations out
    // Reserved before the first frame, since growth inside one would count as an extra allocation;
    // the frames add 0 + 1 + 2 + 3 = 6 pointers.
    kept.reserve(16);
    for (int frame = 0; frame < 4; ++frame) {
        stats.BeginFrame();
        for (int i = 0; i < frame; ++i) {
            kept.push_back(std::make_unique<int>(i));
        }
        stats.EndFrame();
    }
    stats.Finish();
    EXPECT_EQ(stats.Frames(), 4u);
    EXPECT_EQ(stats.Allocations().Max(), 3);
    EXPECT_EQ(stats.Allocations().CountBelowOne(), 1u) << "the first frame made none";
    EXPECT_EQ(stats.Latest().allocations, 3u);
    EXPECT_NE(stats.Report(10).find("x real time"), std::string::npos);
}

TEST(FrameStats, PeakMemoryIsMeasuredHereAndShownAsUnknownWhereItCannotBe) {
    EXPECT_GT(FrameStats::PeakResidentMb(), 1.0);
    char text[32];
    // Zero is a real figure to print; a negative one stands for unknown.
    for (auto [mb, shown] : {std::pair{12.34, "12.3 MB"}, {0.0, "0.0 MB"}, {-1.0, "unknown"}}) {
        FrameStats::FormatMemory(mb, text, sizeof text);
        EXPECT_STREQ(text, shown) << mb;
    }
}

TEST(FrameStats, OccasionalFramesAreCountedApartFromTheSteadyOnes) {
    FrameStats stats(false);
    std::vector<std::unique_ptr<int>> kept;
    kept.reserve(16);
    auto frame = [&](int allocations, bool occasional) {
        stats.BeginFrame();
        for (int i = 0; i < allocations; ++i) {
            kept.push_back(std::make_unique<int>(i));
        }
        if (occasional) {
            stats.MarkOccasional();
        }
        stats.EndFrame();
    };
    for (uint64_t i = 0; i < FrameStats::kSteadyFrom; ++i) {
        frame(0, false); // the start, counted in neither
    }
    frame(5, true);
    frame(1, false);
    frame(0, false);
    frame(0, true); // the mark lasts one frame only
    frame(2, false);
    // The steady frames made 1, 0 and 2 allocations: mean 3 / 3 = 1.000, and two of them
    // allocated. The occasional ones made 5 and 0, hence the mean of 2.5 below.
    EXPECT_EQ(stats.SteadyAllocations().Count(), 3u);
    EXPECT_EQ(stats.SteadyAllocations().Max(), 2);
    EXPECT_EQ(stats.SteadyAllocations().CountBelowOne(), 1u);
    EXPECT_EQ(stats.OccasionalAllocations().Count(), 2u);
    EXPECT_EQ(stats.OccasionalAllocations().Max(), 5);
    std::string report = stats.Report();
    EXPECT_NE(report.find("allocations per steady frame from frame 301 on: mean 1.000  max 2  (3 frames, 2 "
                          "allocated)"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("on: mean 2.5  max 5  (2 frames)"), std::string::npos) << report;
}

} // namespace
