#include "platform/core/SequenceFrames.h"

#include <array>
#include <new>

namespace zintor {

namespace {

constexpr std::size_t kStep = 64;
constexpr std::size_t kSizes = SequenceFrames::kLargestKept / kStep;

struct FreeFrame {
    FreeFrame* next;
};

// Set once the thread's kept frames are freed, so a frame freed after that goes back to the heap. Plain
// data: it outlives the destructor below.
thread_local bool keptClosed = false;

// The kept frames of one thread, a list for each size step. Freed with the thread.
struct Kept {
    std::array<FreeFrame*, kSizes> lists{};
    std::array<int, kSizes> counts{};
    std::array<bool, kSizes> used{}; // a frame of this size was made
    ~Kept() {
        keptClosed = true;
        for (FreeFrame* f : lists) {
            while (f) {
                FreeFrame* next = f->next;
                ::operator delete(f);
                f = next;
            }
        }
    }
};

thread_local Kept kept;

// The size step a frame of size bytes is kept in, or kSizes when it is too large to keep.
std::size_t StepOf(std::size_t size) {
    return size == 0 || size > SequenceFrames::kLargestKept ? kSizes : (size - 1) / kStep;
}

} // namespace

void* SequenceFrames::Take(std::size_t size) {
    std::size_t step = StepOf(size);
    if (step == kSizes || keptClosed) {
        return ::operator new(size);
    }
    if (FreeFrame* f = kept.lists[step]) {
        kept.lists[step] = f->next;
        --kept.counts[step];
        return f;
    }
    if (!kept.used[step]) {
        // The first of its size: a few more are made with it, so that the several of a kind the game
        // runs at once (one placement sequence per placed segment) take none from the heap in play.
        kept.used[step] = true;
        for (int i = 1; i < kFirstBatch; ++i) {
            Give(::operator new((step + 1) * kStep), (step + 1) * kStep);
        }
    }
    return ::operator new((step + 1) * kStep);
}

void SequenceFrames::Give(void* frame, std::size_t size) noexcept {
    std::size_t step = StepOf(size);
    if (step == kSizes || keptClosed || kept.counts[step] >= kKeptPerSize) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = kept.lists[step];
    kept.lists[step] = f;
    ++kept.counts[step];
}

} // namespace zintor
