#include "platform/core/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using namespace zintor;

TEST(AllocationCounter, EachThreadCountsOnlyItsOwnAllocations) {
    constexpr int kMade = 200;
    uint64_t workerCount = 0;
    uint64_t before = AllocationsSoFar();
    std::thread worker([&] {
        uint64_t start = AllocationsSoFar();
        std::vector<std::unique_ptr<int>> made;
        made.reserve(kMade);
        for (int i = 0; i < kMade; ++i) {
            made.push_back(std::make_unique<int>(i));
        }
        workerCount = AllocationsSoFar() - start;
    });
    worker.join();
    EXPECT_GE(workerCount, uint64_t(kMade)) << "the worker sees its own";
    EXPECT_LT(AllocationsSoFar() - before, uint64_t(kMade))
        << "starting the thread may allocate; its work does not count here";
}
