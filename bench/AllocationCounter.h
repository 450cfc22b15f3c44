#pragma once

// Counts heap allocations by replacing the global operator new. Include it in exactly one source file of
// a benchmark executable.

#include <atomic>
#include <cstdlib>
#include <new>

namespace zintor::bench {
inline std::atomic<long long> allocationCount{0};
}

// GCC cannot see that these replace the global pair, and flags free() on memory from operator new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++zintor::bench::allocationCount;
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
