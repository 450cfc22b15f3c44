#pragma once

#include <cstdint>

namespace zintor {

/// Heap allocations made through operator new (any thread) since the process started. The program that
/// links this replaces the global operator new with one that counts: a frame's allocations are the
/// difference of two readings. It is how the game and its benchmarks see a frame that allocates.
uint64_t AllocationsSoFar();

} // namespace zintor
