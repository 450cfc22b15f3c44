/*
 * Measures an engine's frames by wall time, main-thread CPU time and heap allocations, and turns
 * the totals into a printed report. Each frame runs from BeginFrame to EndFrame on one thread,
 * with NoteEngineFrame in between, since BeginFrame clears the mark it may set. CPU time and
 * allocations are settled in EndFrame, but wall time only at the next BeginFrame, or in Finish for
 * the last frame. Summarise and Report read the histograms filled that way, so Finish belongs
 * before them if the last frame's wall time is to count.
 */
#include "platform/app/FrameStats.h"

#include "platform/core/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/physics/BulletMemory.h"
#include "platform/ui/UISystem.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace zintor {

namespace {
// Reads a clock as seconds. The zeroed timespec makes a clock that cannot be read give 0 instead
// of garbage.
double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
} // namespace

// The start of the first-frame time is taken here, so an object made late reports a shorter
// start-up.
FrameStats::FrameStats(bool announce) : made(Seconds(CLOCK_MONOTONIC)), announceFirstFrame(announce) {}

// Recording is told to stop before the descriptor closes, so no stack is written to a closed or
// reused one.
FrameStats::~FrameStats() {
    if (stackFile >= 0) {
        RecordAllocationStacks(-1);
        close(stackFile);
    }
}

// A firstFrameMs of 0 or more doubles as the "already noted" flag: later calls change nothing and
// print nothing.
void FrameStats::FirstFramePresented() {
    if (firstFrameMs >= 0) {
        return;
    }
    firstFrameMs = (Seconds(CLOCK_MONOTONIC) - made) * 1000;
    // The main thread is the process's first: its clock has run since the program was loaded.
    firstFrameCpuMs = Seconds(CLOCK_THREAD_CPUTIME_ID) * 1000;
    if (!announceFirstFrame) {
        return;
    }
    std::fprintf(stderr, "zintor: first frame presented (main-thread CPU since launch: %.1f ms)\n",
                 firstFrameCpuMs);
    std::fflush(stderr);
}

void FrameStats::BeginFrame() {
    // One reading ends the previous frame and starts this one, so wall times join without gaps and
    // include any wait between frames. Frames begun at 2.000 s and 2.016 s give the first 16 ms,
    // stored as 16000 microseconds.
    double now = Seconds(CLOCK_MONOTONIC);
    if (beganWall >= 0) {
        current.wallMs = (now - beganWall) * 1000;
        wall.Add(current.wallMs * 1000);
        runWall += now - beganWall;
        // Copied only now, when wallMs has joined the CPU and allocation figures EndFrame left in
        // current.
        latest = current;
    }
    beganWall = now;
    beganCpu = Seconds(CLOCK_THREAD_CPUTIME_ID);
    // Count is the number of frames already ended, so the file opens with the first frame that
    // EndFrame will sort as steady or occasional.
    if (allocations.Count() == kSteadyFrom) {
        // Opened here, by the stats that really count frames.
        if (const char* path = std::getenv("ZINTOR_ALLOCATION_STACKS")) {
            stackFile = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        }
    }
    if (stackFile >= 0) {
        char line[32];
        int length =
            std::snprintf(line, sizeof line, "frame %llu\n", (unsigned long long)allocations.Count());
        // Stacks are recorded only under a complete header line; after a failed or short write
        // this frame's stacks are left out.
        if (length > 0 && write(stackFile, line, size_t(length)) == length) {
            RecordAllocationStacks(stackFile);
        }
    }
    occasional = false;
    // Baselines come last, so that what opening the file or writing the header allocates is not
    // charged to the frame.
    beganAllocations = AllocationsSoFar();
    beganDriverAllocations = DriverAllocationsSoFar();
}

// With a scene loaded in frame 10, frames 10 and 11 are marked and 12 is not.
void FrameStats::NoteEngineFrame(const Engine& engine) {
    // The frame that built or activated a scene, and the scene's first frame, where its pools fill.
    if (engine.GetTime().FrameCount() <= engine.LastSceneLoadFrame() + 1) {
        MarkOccasional();
    }
    if (const UISystem* ui = engine.GetSystem<UISystem>(); ui && ui->PreparedAPanelThisFrame()) {
        MarkOccasional();
    }
}

void FrameStats::EndFrame() {
    // Stops the recording first, so the bookkeeping below leaves no stacks of its own.
    if (stackFile >= 0) {
        RecordAllocationStacks(-1);
    }
    current.cpuMs = (Seconds(CLOCK_THREAD_CPUTIME_ID) - beganCpu) * 1000;
    current.allocations = AllocationsSoFar() - beganAllocations;
    current.driverAllocations = DriverAllocationsSoFar() - beganDriverAllocations;
    cpu.Add(current.cpuMs * 1000);
    allocations.Add(double(current.allocations));
    driverAllocations.Add(double(current.driverAllocations));
    // Tested after the Add above: if kSteadyFrom were 100, the 101st frame would be the first
    // sorted here. Earlier frames count only in the overall histogram.
    if (allocations.Count() > kSteadyFrom) {
        (occasional ? occasionalAllocations : steadyAllocations).Add(double(current.allocations));
    }
    if (occasional && stackFile >= 0) {
        // After the frame's stacks: scripts/allocation-stacks --steady leaves this frame out.
        constexpr char kLine[] = "occasional\n";
        if (write(stackFile, kLine, sizeof kLine - 1) < 0) {
            close(stackFile);
            // Ends stack recording for the rest of the run, and keeps the destructor from closing
            // the descriptor twice.
            stackFile = -1;
        }
    }
}

// Closes the last frame's wall time, which no further BeginFrame will do.
void FrameStats::Finish() {
    if (beganWall < 0) {
        return;
    }
    double now = Seconds(CLOCK_MONOTONIC);
    current.wallMs = (now - beganWall) * 1000;
    wall.Add(current.wallMs * 1000);
    runWall += now - beganWall;
    latest = current;
    // Makes a second Finish do nothing, and a later BeginFrame start afresh without counting the
    // pause as a frame.
    beganWall = -1;
}

// The highest resident size the process has reached so far, or -1 when unknown, which FormatMemory
// prints as a word.
double FrameStats::PeakResidentMb() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0 || usage.ru_maxrss <= 0) {
        return -1; // a browser's page: its runtime answers with nothing measured
    }
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void FrameStats::FormatMemory(double mb, char* out, size_t size) {
    if (mb < 0) {
        std::snprintf(out, size, "unknown");
    } else {
        std::snprintf(out, size, "%.1f MB", mb);
    }
}

FrameStats::Summary FrameStats::Summarise() const {
    // The histograms hold microseconds.
    auto spread = [](const Histogram& h) {
        return Summary::Spread{h.Percentile(0.50) / 1000, h.Percentile(0.95) / 1000,
                               h.Percentile(0.99) / 1000, h.Max() / 1000};
    };
    Summary s;
    s.frames = Frames();
    s.wallMs = spread(wall);
    s.cpuMs = spread(cpu);
    s.allocationsMean = allocations.Mean();
    s.allocationsMax = allocations.Max();
    // Allocation counts are whole numbers, so below one means none: 1000 frames with 990 below one
    // leave 10 that allocated.
    s.framesThatAllocated = allocations.Count() - allocations.CountBelowOne();
    s.driverAllocationsMean = driverAllocations.Mean();
    s.driverAllocationsMax = driverAllocations.Max();
    s.peakResidentMb = PeakResidentMb();
    return s;
}

// The text buffer is reused for each part, so each must be appended to report before the next is
// formatted. Parts with nothing measured are left out.
std::string FrameStats::Report(double simulatedSeconds) const {
    char text[640];
    auto row = [](const Summary::Spread& h, char* out, size_t size) {
        std::snprintf(out, size, "p50 %.3f  p95 %.3f  p99 %.3f  max %.3f", h.p50, h.p95, h.p99, h.max);
    };
    Summary s = Summarise();
    // What a count of 0 proves: where the C library's functions cannot be counted, only operator new is.
    const char* counted = CountsEveryAllocation() ? "" : " (operator new only)";
    char wallRow[128], cpuRow[128], memory[32];
    row(s.wallMs, wallRow, sizeof wallRow);
    FormatMemory(s.peakResidentMb, memory, sizeof memory);
    row(s.cpuMs, cpuRow, sizeof cpuRow);
    int n =
        std::snprintf(text, sizeof text,
                      "frames: %llu\n"
                      "frame time, ms: %s\n"
                      "main-thread CPU per frame, ms: %s\n"
                      "allocations per frame%s: mean %.3f  max %.0f  (%llu frames allocated)\n"
                      "peak resident memory: %s\n",
                      static_cast<unsigned long long>(s.frames), wallRow, cpuRow, counted, s.allocationsMean,
                      s.allocationsMax, static_cast<unsigned long long>(s.framesThatAllocated), memory);
    std::string report(text, size_t(n > 0 ? n : 0));
    if (s.driverAllocationsMax > 0) {
        std::snprintf(text, sizeof text,
                      "graphics driver's allocations per frame, counted apart: mean %.3f  max %.0f\n",
                      s.driverAllocationsMean, s.driverAllocationsMax);
        report += text;
    }
    BulletMemory::Figures bullet = BulletMemory::Current();
    std::snprintf(text, sizeof text,
                  "Bullet's blocks: %zu in use, %zu waiting for reuse, %zu taken from the heap past the room "
                  "set aside\n",
                  bullet.blocksInUse, bullet.blocksWaiting, bullet.blocksFromHeap);
    report += text;
    // Holds only once a frame past kSteadyFrom has ended; shorter runs get neither of these two
    // lines.
    if (steadyAllocations.Count() + occasionalAllocations.Count() > 0) {
        const Histogram& steady = steadyAllocations;
        std::snprintf(text, sizeof text,
                      "allocations per steady frame%s from frame %llu on: mean %.3f  max %.0f  (%llu frames, "
                      "%llu allocated)\n",
                      counted, static_cast<unsigned long long>(kSteadyFrom) + 1, steady.Mean(), steady.Max(),
                      static_cast<unsigned long long>(steady.Count()),
                      static_cast<unsigned long long>(steady.Count() - steady.CountBelowOne()));
        report += text;
        const Histogram& once = occasionalAllocations;
        std::snprintf(text, sizeof text,
                      "allocations per occasional frame (scene loads, first layouts, saves) from frame %llu "
                      "on: mean %.1f  max %.0f  (%llu frames)\n",
                      static_cast<unsigned long long>(kSteadyFrom) + 1, once.Mean(), once.Max(),
                      static_cast<unsigned long long>(once.Count()));
        report += text;
    }
    if (firstFrameMs >= 0) {
        std::snprintf(text, sizeof text,
                      "first frame presented: %.1f ms after start, %.1f ms of main-thread CPU since launch\n",
                      firstFrameMs, firstFrameCpuMs);
        report += text;
    }
    // Needs both a simulated time and a measured one, which also avoids dividing by zero. 600 s
    // simulated in 2 s of frames prints 300x; time before the first frame is not in runWall.
    if (simulatedSeconds > 0 && runWall > 0) {
        std::snprintf(text, sizeof text, "speed: %.0fx real time (%.1f s simulated in %.2f s)\n",
                      simulatedSeconds / runWall, simulatedSeconds, runWall);
        report += text;
    }
    return report;
}

} // namespace zintor
