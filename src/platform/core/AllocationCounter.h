#pragma once

#include <cstdint>

namespace zintor {

/// Heap allocations made through operator new by the calling thread since that thread started. The
/// program that links this replaces the global operator new with one that counts: a frame's allocations
/// are the difference of two readings on the thread that runs the frame. Each thread keeps its own count,
/// so work on other threads (the sound worker composing effects, the audio callback) never shows in a
/// frame's figure; the mixer's own benchmark counts its buffers on the thread that renders them. It is how
/// the game and its benchmarks see a frame that allocates.
uint64_t AllocationsSoFar();

} // namespace zintor
