/*
 * Push and Pop each advance their own running total and read the other's; the difference is the
 * fill level.
 */
#include "platform/audio/SampleRing.h"

#include <algorithm>

namespace zintor {

// At least one slot, since indices are taken modulo capacity.
SampleRing::SampleRing(size_t capacity)
    : capacity(std::max<size_t>(capacity, 1)),
      // Uninitialised (new without braces): pages the ring never reaches stay out of memory.
      buffer(new float[this->capacity]) {}

size_t SampleRing::Push(const float* samples, size_t count) {
    size_t h = head.load(std::memory_order_relaxed);
    size_t t = tail.load(std::memory_order_acquire);
    // With capacity 8, h 10 and t 5, three slots are free: pushing 4 stores 3 and drops 1.
    size_t n = std::min(count, capacity - (h - t));
    for (size_t i = 0; i < n; ++i) {
        buffer[(h + i) % capacity] = samples[i];
    }
    // Released after the copy, so Pop's acquire sees the samples too.
    head.store(h + n, std::memory_order_release);
    if (n < count) {
        dropped.fetch_add(count - n, std::memory_order_relaxed);
    }
    return n;
}

size_t SampleRing::Pop(float* out, size_t max) {
    size_t t = tail.load(std::memory_order_relaxed);
    size_t h = head.load(std::memory_order_acquire);
    size_t n = std::min(max, h - t);
    for (size_t i = 0; i < n; ++i) {
        out[i] = buffer[(t + i) % capacity];
    }
    // Frees the slots after copying; earlier, Push could overwrite them mid-read.
    tail.store(t + n, std::memory_order_release);
    return n;
}

} // namespace zintor
