#pragma once

#include <cstddef>

namespace zintor {

/// Where the frames of sequences (coroutines) live. A sequence's frame is made when it starts and freed
/// when it finishes; the game starts a few in every placement, so freed frames are kept, by size, and
/// handed out again instead of going back to the heap: once play is under way starting a sequence
/// allocates nothing. The first frame of a size comes with a few spares, so that running more of a
/// kind at once than ever before rarely takes from the heap in play either. Each thread keeps its own frames,
/// so no lock is taken.
class SequenceFrames {
public:
    /// Frames up to this many bytes are kept; larger ones come from the heap each time.
    static constexpr std::size_t kLargestKept = 2048;
    /// Frames kept of each size; beyond that a freed frame goes back to the heap.
    static constexpr int kKeptPerSize = 64;
    /// Frames made at once when the first frame of a size is taken (it among them).
    static constexpr int kFirstBatch = 12;

    /// Memory for a frame of size bytes, aligned as operator new aligns. Throws std::bad_alloc.
    static void* Take(std::size_t size);
    /// Gives back what Take(size) returned.
    static void Give(void* frame, std::size_t size) noexcept;
};

} // namespace zintor
