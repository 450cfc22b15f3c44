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

/// While fd >= 0, every allocation the calling thread makes also writes a line "allocation N bytes" and
/// its call stack to fd (glibc's backtrace lines: "binary(+offset) [address]", a blank line after each),
/// for finding out what allocates; scripts/allocation-stacks groups and names them. Slow: for measuring
/// only. A negative fd stops it. Where the C library cannot walk the stack, only the first line is written.
void RecordAllocationStacks(int fd);

} // namespace zintor
