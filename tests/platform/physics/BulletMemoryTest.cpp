#include "platform/physics/BulletMemory.h"

#include "platform/core/AllocationCounter.h"

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdint>

using namespace zintor;

TEST(BulletMemory, AFreedBlockServesTheNextAllocationOfItsSizeWithoutTheHeap) {
    BulletMemory::Install();
    // Sizes of Bullet's tree nodes and pair arrays, a size between two lists, and one beyond the largest.
    for (size_t size : {size_t(48), size_t(200), size_t(1000), size_t(5000), size_t(3u << 20)}) {
        void* first = btAlignedAlloc(size, 16);
        ASSERT_NE(first, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u) << size;
        btAlignedFree(first);
        uint64_t before = AllocationsSoFar();
        BulletMemory::Figures figures = BulletMemory::Current();
        void* again = btAlignedAlloc(size, 16);
        bool large = size > (size_t(1) << 20);
        if (CountsEveryAllocation()) {
            EXPECT_EQ(AllocationsSoFar() - before, large ? 1u : 0u) << size;
        }
        EXPECT_EQ(BulletMemory::Current().blocksInUse, figures.blocksInUse + 1) << size;
        EXPECT_EQ(BulletMemory::Current().blocksFromHeap, figures.blocksFromHeap + (large ? 1 : 0)) << size;
        auto* bytes = static_cast<unsigned char*>(again);
        bytes[0] = 1;
        bytes[size - 1] = 2; // the whole size is there to write
        btAlignedFree(again);
    }
}
