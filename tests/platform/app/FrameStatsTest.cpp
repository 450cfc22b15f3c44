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
    h.Add(0);
    const double cases[][2] = {{0.50, 5000}, {0.95, 9500}, {0.99, 9900}};
    for (const auto& c : cases) {
        double p = h.Percentile(c[0]);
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

} // namespace
