#include "platform/core/AllocationCounter.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <unistd.h>
#if defined(__GLIBC__)
#include <execinfo.h>
#endif

namespace {
// Constant-initialised, so reading it needs no per-thread set-up and cannot itself allocate.
thread_local uint64_t allocations = 0;
thread_local int stackFd = -1;
thread_local bool writingStack = false;

// Writes without the heap: the stack walk and its lines go straight to the file.
// Never inlined: the walk leaves out exactly its own frame and operator new's.
[[gnu::noinline]] void WriteStack(std::size_t size) {
    writingStack = true;
    char line[64];
    int length = std::snprintf(line, sizeof line, "allocation %zu bytes\n", size);
    if (length > 0 && write(stackFd, line, size_t(length)) < 0) {
        stackFd = -1;
    }
#if defined(__GLIBC__)
    void* frames[40];
    int depth = backtrace(frames, 40);
    // The first two are this function and operator new.
    if (depth > 2 && stackFd >= 0) {
        backtrace_symbols_fd(frames + 2, depth - 2, stackFd);
    }
#endif
    if (stackFd >= 0 && write(stackFd, "\n", 1) < 0) {
        stackFd = -1;
    }
    writingStack = false;
}
} // namespace

namespace zintor {

uint64_t AllocationsSoFar() {
    return allocations;
}

void RecordAllocationStacks(int fd) {
#if defined(__GLIBC__)
    if (fd >= 0) {
        // The first walk loads the unwinder, which allocates: do it before recording starts.
        void* frame[1];
        backtrace(frame, 1);
    }
#endif
    stackFd = fd;
}

} // namespace zintor

// The standard library's array, nothrow and sized forms all come down to these two.
// GCC cannot see that these replace the global pair, and flags free() on memory from operator new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    if (stackFd >= 0 && !writingStack) {
        WriteStack(size);
    }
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
