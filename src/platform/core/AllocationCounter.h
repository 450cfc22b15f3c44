#pragma once

#include <cstdint>

namespace zintor {

/// Heap allocations made by the calling thread since that thread started: every call of the C library's
/// allocating functions (malloc, calloc, realloc, reallocarray, posix_memalign, aligned_alloc, memalign,
/// valloc, pvalloc) and so every operator new, whoever makes it (the game, the standard library, Bullet,
/// SDL). The program that links this replaces those functions with ones that count and hand the work to
/// the C library's own. Each thread keeps its own count, so work on other threads (the sound worker
/// composing effects, the audio callback, a driver's threads) never shows in a frame's figure; a frame's
/// allocations are the difference of two readings on the thread that runs it. Allocations made inside a
/// DriverAllocations scope are counted apart (DriverAllocationsSoFar), not here.
uint64_t AllocationsSoFar();

/// Allocations the calling thread made inside DriverAllocations scopes: the graphics driver's own.
uint64_t DriverAllocationsSoFar();

/// Whether AllocationsSoFar counts the C library's functions too (true with glibc), or only operator new
/// (a C library whose allocator cannot be replaced, as the browser build's): a figure of the second kind
/// is no proof of a frame without allocations.
bool CountsEveryAllocation();

/// While one lives, the allocations the graphics driver makes on the calling thread count apart: around
/// the calls into GL that draw a frame and present it, whose allocations (the driver's command buffers)
/// are not the game's to remove. Only those asked for by code outside this program and the C++ library
/// count as the driver's: the GL backend's own (a list growing) still count as the game's. Scopes nest.
class DriverAllocations {
public:
    DriverAllocations();
    ~DriverAllocations();
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

/// While fd >= 0, every allocation the calling thread makes also writes a line "allocation N bytes" and
/// its call stack to fd (glibc's backtrace lines: "binary(+offset) [address]", a blank line after each),
/// for finding out what allocates; scripts/allocation-stacks groups and names them. Slow: for measuring
/// only. A negative fd stops it. Where the C library cannot walk the stack, only the first line is written.
void RecordAllocationStacks(int fd);

} // namespace zintor
