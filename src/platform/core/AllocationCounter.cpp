#include "platform/core/AllocationCounter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <unistd.h>
#if defined(__GLIBC__)
#include <exception>
#include <execinfo.h>
#include <link.h>
#endif

// With glibc the C library's allocating functions are replaced, so that every allocation counts, whoever
// makes it; the work goes to glibc's own allocator through the names it exports for this. A sanitizer
// brings its own allocator, and the browser's C library has no such names: there only operator new counts.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZINTOR_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ZINTOR_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__GLIBC__) && !defined(ZINTOR_OWN_ALLOCATOR)
#define ZINTOR_COUNT_C_ALLOCATIONS 1
#else
#define ZINTOR_COUNT_C_ALLOCATIONS 0
#endif

namespace {
// Constant-initialised, so reading them needs no per-thread set-up and cannot itself allocate.
thread_local uint64_t allocations = 0;
thread_local uint64_t driverAllocations = 0;
thread_local int driverDepth = 0;
thread_local int stackFd = -1;
thread_local bool writingStack = false;

// Writes without the heap: the stack walk and its lines go straight to the file.
// Never inlined: the walk leaves out exactly its own frame and the allocating function's.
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
    // The first two are this function and the allocating one.
    if (depth > 2 && stackFd >= 0) {
        backtrace_symbols_fd(frames + 2, depth - 2, stackFd);
    }
#endif
    if (stackFd >= 0 && write(stackFd, "\n", 1) < 0) {
        stackFd = -1;
    }
    writingStack = false;
}

// The code of this program and of the C++ library: an allocation asked for from there is the game's,
// even inside a driver scope (a vector growing in the GL backend). Found once, without the heap.
struct CodeRange {
    uintptr_t begin = 0, end = 0;
    bool Holds(uintptr_t address) const { return address >= begin && address < end; }
};
struct OurCode {
    CodeRange program, cxxLibrary;
};

#if defined(__GLIBC__)
extern "C" char __executable_start[]; // NOLINT(bugprone-reserved-identifier): the linker's own name
extern "C" char etext[];

int FindRange(dl_phdr_info* info, size_t, void* data) {
    auto* range = static_cast<CodeRange*>(data);
    uintptr_t wanted = range->begin; // an address inside the library sought
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& segment = info->dlpi_phdr[i];
        uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) && wanted >= begin &&
            wanted < begin + segment.p_memsz) {
            *range = {begin, begin + segment.p_memsz};
            return 1;
        }
    }
    return 0;
}

const OurCode& FindOurCode() {
    static const OurCode code = [] {
        OurCode found;
        found.program = {reinterpret_cast<uintptr_t>(__executable_start), reinterpret_cast<uintptr_t>(etext)};
        found.cxxLibrary.begin = reinterpret_cast<uintptr_t>(&std::terminate);
        if (dl_iterate_phdr(FindRange, &found.cxxLibrary) == 0) {
            found.cxxLibrary = {};
        }
        return found;
    }();
    return code;
}
#endif

bool AskedByOurCode(const void* caller) {
#if defined(__GLIBC__)
    const OurCode& code = FindOurCode();
    auto address = reinterpret_cast<uintptr_t>(caller);
    return code.program.Holds(address) || code.cxxLibrary.Holds(address);
#else
    (void)caller;
    return true;
#endif
}

[[gnu::always_inline]] inline void Count(std::size_t size, const void* caller) {
    if (driverDepth > 0 && !AskedByOurCode(caller)) {
        ++driverAllocations;
        return;
    }
    ++allocations;
    if (stackFd >= 0 && !writingStack) {
        WriteStack(size);
    }
}
} // namespace

namespace zintor {

uint64_t AllocationsSoFar() {
    return allocations;
}

uint64_t DriverAllocationsSoFar() {
    return driverAllocations;
}

bool CountsEveryAllocation() {
    return ZINTOR_COUNT_C_ALLOCATIONS != 0;
}

DriverAllocations::DriverAllocations() {
#if defined(__GLIBC__)
    FindOurCode(); // before the first allocation it sorts
#endif
    ++driverDepth;
}

DriverAllocations::~DriverAllocations() {
    --driverDepth;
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

#if ZINTOR_COUNT_C_ALLOCATIONS
extern "C" {
// glibc's allocator under the names it exports for a program that replaces malloc.
// NOLINTBEGIN(bugprone-reserved-identifier): glibc's own names
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
// NOLINTEND(bugprone-reserved-identifier)

void* malloc(std::size_t size) {
    Count(size, __builtin_return_address(0));
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    Count(count * size, __builtin_return_address(0));
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    if (size != 0 || !p) { // realloc(p, 0) frees
        Count(size, __builtin_return_address(0));
    }
    return __libc_realloc(p, size);
}
void* reallocarray(void* p, std::size_t count, std::size_t size) {
    std::size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    if (total != 0 || !p) {
        Count(total, __builtin_return_address(0));
    }
    return __libc_realloc(p, total);
}
void free(void* p) {
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t size) {
    Count(size, __builtin_return_address(0));
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count(size, __builtin_return_address(0));
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    Count(size, __builtin_return_address(0));
    void* p = __libc_memalign(alignment, size);
    if (!p) {
        return ENOMEM;
    }
    *out = p;
    return 0;
}
void* valloc(std::size_t size) {
    Count(size, __builtin_return_address(0));
    return __libc_valloc(size);
}
void* pvalloc(std::size_t size) {
    Count(size, __builtin_return_address(0));
    return __libc_pvalloc(size);
}
}
#endif

// The standard library's array, nothrow, sized and aligned forms all come down to these (and, for the
// aligned ones, to aligned_alloc). Where malloc counts, operator new leaves the counting to it.
// GCC cannot see that these replace the global pair, and flags free() on memory from operator new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
#if !ZINTOR_COUNT_C_ALLOCATIONS
    Count(size, __builtin_return_address(0));
#endif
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
