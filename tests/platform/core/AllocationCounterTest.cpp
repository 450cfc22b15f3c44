/*
 * Checks the per-thread allocation counter and the optional recording of allocation stacks. Both
 * tests take a count before and after a known number of allocations and compare the difference,
 * since the absolute count includes whatever the thread did earlier.
 */
#include "platform/core/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace zintor;

namespace {
// Keeps the test's allocations from being optimised away.
void* volatile keptAllocation = nullptr;
} // namespace

TEST(AllocationCounter, EachThreadCountsOnlyItsOwnAllocations) {
    constexpr int kMade = 200;
    uint64_t workerCount = 0;
    uint64_t before = AllocationsSoFar();
    std::thread worker([&] {
        uint64_t start = AllocationsSoFar();
        std::vector<std::unique_ptr<int>> made;
        // Reserving makes the vector allocate once, so the rest of the count comes from the
        // integers.
        made.reserve(kMade);
        for (int i = 0; i < kMade; ++i) {
            made.push_back(std::make_unique<int>(i));
        }
        workerCount = AllocationsSoFar() - start;
    });
    // The join also makes it safe to read workerCount, a plain variable that the worker wrote.
    worker.join();
    EXPECT_GE(workerCount, uint64_t(kMade)) << "the worker sees its own";
    EXPECT_LT(AllocationsSoFar() - before, uint64_t(kMade))
        << "starting the thread may allocate; its work does not count here";
}

TEST(AllocationCounter, WritesEachAllocationsStackOnlyWhileAsked) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    auto make = [](int n) {
        for (int i = 0; i < n; ++i) {
            auto p = std::make_unique<long>(i);
            keptAllocation = p.get();
        }
    };
    uint64_t before = AllocationsSoFar();
    RecordAllocationStacks(fileno(file));
    make(3);
    // A descriptor of -1 ends the recording, so the five allocations that follow leave no records.
    RecordAllocationStacks(-1);
    make(5);
    EXPECT_EQ(AllocationsSoFar() - before, 8u) << "recording does not change the count";

    // The recorder was given the bare descriptor, whose offset is now past the records; reading
    // has to begin at the start.
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        text.append(buffer, n);
    }
    std::fclose(file);
    size_t records = 0;
    for (size_t at = 0; (at = text.find("allocation 8 bytes\n", at)) != std::string::npos; ++at) {
        ++records;
    }
    EXPECT_EQ(records, 3u) << text;
#if defined(__GLIBC__)
    EXPECT_NE(text.find("zintor_tests"), std::string::npos) << "each record names the frames of its stack";
#endif
}
