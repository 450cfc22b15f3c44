#include "platform/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace zintor {

namespace {

// Lists for blocks of 32 bytes to 1 MB; each block starts with a header that names its list.
constexpr int kSmallestShift = 5;
constexpr int kLists = 16;
constexpr uint32_t kLarge = 0xffff;
constexpr uint32_t kMagic = 0x7a696e74;

struct alignas(16) Header {
    uint32_t magic;
    uint32_t list; // kLarge: straight from the C library
    Header* next;  // while waiting in its list
};
static_assert(sizeof(Header) == 16);

// Room set aside at the start for this many blocks of each list (32 bytes, 64, ...): more than a game
// scene with its pooled pieces ever holds at once, so that play never takes a block from the heap. The
// room is carved into blocks only as they are first needed; memory never touched is not resident.
constexpr std::array<size_t, kLists> kSetAside = {512, 512, 1024, 512, 256, 128, 64, 32, 16, 8, 8};

struct Lists {
    std::mutex lock;
    std::array<Header*, kLists> waiting{};
    std::array<unsigned char*, kLists> roomNext{};
    std::array<unsigned char*, kLists> roomEnd{};
    BulletMemory::Figures figures;
};

size_t BlockBytes(int list) {
    return sizeof(Header) + (size_t(1) << (kSmallestShift + list));
}

Lists& TheLists() {
    // Never destroyed: Bullet may free blocks while the program ends.
    static Lists* lists = [] {
        auto* made = new Lists();
        for (int list = 0; list < kLists; ++list) {
            size_t bytes = kSetAside[size_t(list)] * BlockBytes(list);
            if (bytes == 0) {
                continue;
            }
            auto* room = static_cast<unsigned char*>(std::aligned_alloc(alignof(Header), bytes));
            if (room) {
                made->roomNext[size_t(list)] = room;
                made->roomEnd[size_t(list)] = room + bytes;
            }
        }
        return made;
    }();
    return *lists;
}

int ListFor(size_t size) {
    size_t block = size_t(1) << kSmallestShift;
    for (int list = 0; list < kLists; ++list, block <<= 1) {
        if (size <= block) {
            return list;
        }
    }
    return -1;
}

void* Allocate(size_t size) {
    int list = ListFor(size);
    Lists& lists = TheLists();
    std::lock_guard<std::mutex> hold(lists.lock);
    Header* block = nullptr;
    if (list >= 0 && lists.waiting[size_t(list)]) {
        block = lists.waiting[size_t(list)];
        lists.waiting[size_t(list)] = block->next;
        --lists.figures.blocksWaiting;
    } else if (list >= 0 && lists.roomNext[size_t(list)] != lists.roomEnd[size_t(list)]) {
        block = reinterpret_cast<Header*>(lists.roomNext[size_t(list)]);
        lists.roomNext[size_t(list)] += BlockBytes(list);
    } else {
        size_t bytes = list >= 0 ? size_t(1) << (kSmallestShift + list) : size;
        block = static_cast<Header*>(std::aligned_alloc(alignof(Header), sizeof(Header) + bytes));
        if (!block) {
            return nullptr;
        }
        ++lists.figures.blocksFromHeap;
    }
    block->magic = kMagic;
    block->list = list >= 0 ? uint32_t(list) : kLarge;
    block->next = nullptr;
    ++lists.figures.blocksInUse;
    return block + 1;
}

void Free(void* p) {
    if (!p) {
        return;
    }
    Header* block = static_cast<Header*>(p) - 1;
    Lists& lists = TheLists();
    std::lock_guard<std::mutex> hold(lists.lock);
    --lists.figures.blocksInUse;
    if (block->list == kLarge) {
        block->magic = 0;
        std::free(block);
        return;
    }
    block->next = lists.waiting[block->list];
    lists.waiting[block->list] = block;
    ++lists.figures.blocksWaiting;
}

// Before main: no Bullet object exists yet, so every block Bullet ever frees is one of these.
const bool installedAtStart = (BulletMemory::Install(), true);

} // namespace

void BulletMemory::Install() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(Allocate, Free);
        return true;
    }();
    (void)installed;
    (void)installedAtStart;
}

BulletMemory::Figures BulletMemory::Current() {
    Lists& lists = TheLists();
    std::lock_guard<std::mutex> hold(lists.lock);
    return lists.figures;
}

} // namespace zintor
