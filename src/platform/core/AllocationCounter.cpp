#include "platform/core/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
// Constant-initialised, so reading it needs no per-thread set-up and cannot itself allocate.
thread_local uint64_t allocations = 0;
} // namespace

namespace zintor {

uint64_t AllocationsSoFar() {
    return allocations;
}

} // namespace zintor

// The standard library's array, nothrow and sized forms all come down to these two.
// GCC cannot see that these replace the global pair, and flags free() on memory from operator new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
