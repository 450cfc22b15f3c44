#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace zintor {

/// Hands the latest value of T from one writer thread to one reader thread without locks, waiting or
/// allocation: the writer fills Back() and publishes it; the reader takes the newest published value
/// with Acquire(). Each side owns one of the three buffers at any time, so neither ever sees the other
/// writing. A buffer comes back to the writer holding an older value, so the writer fills every part of
/// Back() before each Publish.
template <class T> class TripleBuffer {
public:
    T& Back() { return buffers[back]; }
    void Publish() { back = middle.exchange(static_cast<uint8_t>(back | kFresh)) & kIndex; }

    /// The newest published value, or the one acquired before when nothing new came.
    const T& Acquire() {
        if (middle.load(std::memory_order_relaxed) & kFresh) {
            front = middle.exchange(front) & kIndex;
        }
        return buffers[front];
    }

private:
    static constexpr uint8_t kIndex = 3;
    static constexpr uint8_t kFresh = 4;
    std::array<T, 3> buffers{};
    uint8_t back = 0;
    uint8_t front = 1;
    std::atomic<uint8_t> middle{2};
};

} // namespace zintor
