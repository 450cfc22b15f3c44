#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace zintor {

/// A fixed-size queue of float samples from one producer thread to one consumer thread, without locks
/// or allocation after construction. When it is full, Push keeps what fits and counts the rest as dropped.
/// Its room is not written until samples go in, so a ring that is never used (the recording one, most of
/// the time) need not take
/// the machine's memory at all.
class SampleRing {
public:
    explicit SampleRing(size_t capacity);

    /// Producer: appends up to count samples; returns how many fitted.
    size_t Push(const float* samples, size_t count);
    /// Consumer: moves up to max samples into out, oldest first; returns how many.
    size_t Pop(float* out, size_t max);
    /// Samples the producer could not fit, since construction.
    size_t Dropped() const { return dropped.load(std::memory_order_relaxed); }

private:
    size_t capacity;
    std::unique_ptr<float[]> buffer; // uninitialised: only what Push wrote is ever read
    std::atomic<size_t> head{0};     // total pushed
    std::atomic<size_t> tail{0};     // total popped
    std::atomic<size_t> dropped{0};
};

} // namespace zintor
