/*
 * Runs small, known pieces of work and compares the allocations counted with those the work asked
 * for. The tests read AllocationsSoFar() before and after and use the difference, because the
 * running total already holds whatever the thread did earlier. Those reads sit close to the
 * measured calls, since strings and test macros may allocate too. The tests of the C library's
 * functions and of driver scopes are skipped when CountsEveryAllocation() is false.
 */
#include "platform/core/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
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
        // Reserving makes the vector ask for memory once, so the worker makes 200 integers and one
        // array; the check below asks for at least 200.
        made.reserve(kMade);
        for (int i = 0; i < kMade; ++i) {
            made.push_back(std::make_unique<int>(i));
        }
        workerCount = AllocationsSoFar() - start;
    });
    // Joining comes before workerCount is read: it orders the worker's write before this thread's
    // read, so a plain integer is enough.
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
    RecordAllocationStacks(fileno(file)); // its first stack walk loads the unwinder, which allocates
    // Read after recording was switched on, which keeps the unwinder's own allocations out of the
    // difference: 3 recorded and 5 unrecorded longs make the 8.
    uint64_t before = AllocationsSoFar();
    make(3);
    RecordAllocationStacks(-1);
    make(5);
    EXPECT_EQ(AllocationsSoFar() - before, 8u) << "recording does not change the count";

    // The descriptor given to the recorder shares its offset with this stream, so reading has to
    // go back to the start first.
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

namespace {
// Called through these, the compiler cannot see the allocating function and leave a pair of calls out.
void* (*volatile cMalloc)(size_t) = std::malloc;
void (*volatile cFree)(void*) = std::free;
} // namespace

TEST(AllocationCounter, EveryFunctionOfTheCLibraryThatAllocatesCounts) {
    if (!CountsEveryAllocation()) {
        GTEST_SKIP() << "this build counts operator new only (a sanitizer's allocator)";
    }
    // allocate must make exactly one allocation and return its block, or null on failure. A plain
    // function pointer holds the lambda without allocating.
    struct Case {
        const char* name;
        void* (*allocate)();
    };
    const Case cases[] = {
        {"malloc", [] { return cMalloc(24); }},
        {"calloc", [] { return std::calloc(3, 8); }},
        {"realloc of nothing", [] { return std::realloc(nullptr, 40); }},
        {"reallocarray", [] { return reallocarray(nullptr, 5, 8); }},
        {"aligned_alloc", [] { return std::aligned_alloc(64, 128); }},
        {"memalign", [] { return memalign(32, 48); }},
        {"posix_memalign",
         [] {
             void* p = nullptr;
             return posix_memalign(&p, 64, 96) == 0 ? p : nullptr;
         }},
        {"valloc", [] { return valloc(100); }},
        {"strdup (inside the C library)", [] { return static_cast<void*>(strdup("zintor")); }},
        {"operator new", [] { return static_cast<void*>(new long(7)); }},
        {"aligned operator new",
         [] {
             // An alignment of 64 is above the default of operator new, so the new expression
             // picks the overload that takes an alignment.
             struct alignas(64) Wide {
                 char bytes[64];
             };
             return static_cast<void*>(new Wide);
         }},
    };
    for (const Case& c : cases) {
        uint64_t before = AllocationsSoFar();
        void* p = c.allocate();
        // Worked out before the checks below, whose messages could allocate and raise the count.
        uint64_t counted = AllocationsSoFar() - before;
        ASSERT_NE(p, nullptr) << c.name;
        keptAllocation = p;
        cFree(p);
        EXPECT_EQ(counted, 1u) << c.name;
    }
    void* grown = cMalloc(16);
    uint64_t before = AllocationsSoFar();
    grown = std::realloc(grown, 4096);
    EXPECT_EQ(AllocationsSoFar() - before, 1u) << "growing a block allocates";
    before = AllocationsSoFar();
    cFree(grown);
    EXPECT_EQ(AllocationsSoFar(), before) << "freeing is no allocation";
}

TEST(AllocationCounter, ADriverScopeSetsApartOnlyWhatCodeOutsideTheProgramAskedFor) {
    if (!CountsEveryAllocation()) {
        GTEST_SKIP() << "this build counts operator new only (a sanitizer's allocator)";
    }
    uint64_t before = AllocationsSoFar();
    uint64_t driverBefore = DriverAllocationsSoFar();
    {
        DriverAllocations driver;
        // strdup's malloc is asked for inside the C library, as a driver's own would be.
        char* copy = strdup("driver");
        auto ours = std::make_unique<int>(1); // asked for by the program: still the game's
        keptAllocation = ours.get();
        {
            // A scope within a scope must not count twice: "driver" and "nested" make the driver's
            // 2, and the integer made between them is the program's 1.
            DriverAllocations nested;
            char* again = strdup("nested");
            cFree(again);
        }
        cFree(copy);
    }
    EXPECT_EQ(AllocationsSoFar() - before, 1u);
    EXPECT_EQ(DriverAllocationsSoFar() - driverBefore, 2u);
    char* outside = strdup("after");
    cFree(outside);
    EXPECT_EQ(AllocationsSoFar() - before, 2u) << "out of the scope, everything is the thread's own again";
}
