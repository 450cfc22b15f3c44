#pragma once

#include "platform/app/Histogram.h"

#include <cstdint>
#include <string>

namespace zintor {

class Engine;

/// How frames went, for `--stats` and the live overlay: each frame's wall time (from its start to the
/// next frame's start), the main thread's CPU time inside it, and the heap allocations the main thread made
/// inside it (every malloc-family call and operator new, see AllocationsSoFar; the graphics driver's own
/// counted apart); at the end percentiles of each and the process's peak resident memory. A frame driver
/// calls BeginFrame and EndFrame around the work of each frame. Measuring allocates nothing and keeps no
/// samples.
class FrameStats {
public:
    /// Figures of one frame, in milliseconds.
    struct Frame {
        double wallMs = 0;
        double cpuMs = 0;
        uint64_t allocations = 0;
        uint64_t driverAllocations = 0;
    };

    /// The figures of the run so far that the report and the live overlay show. Times in milliseconds.
    struct Summary {
        struct Spread {
            double p50 = 0, p95 = 0, p99 = 0, max = 0;
        };
        uint64_t frames = 0;
        Spread wallMs;
        Spread cpuMs;
        double allocationsMean = 0;
        double allocationsMax = 0;
        /// Frames that allocated at all.
        uint64_t framesThatAllocated = 0;
        /// The graphics driver's allocations (DriverAllocations), apart from the others.
        double driverAllocationsMean = 0;
        double driverAllocationsMax = 0;
        double peakResidentMb = 0;
    };

    /// announceFirstFrame: FirstFramePresented also prints its line on stderr (the --stats run does;
    /// a window that only measures for its overlay stays quiet).
    /// With the environment variable ZINTOR_ALLOCATION_STACKS naming a file, the main thread's allocations
    /// in the frames from kSteadyFrom on are written there with their call stacks, each frame's after a
    /// line "frame N" (see RecordAllocationStacks): how to find what a steady frame allocates.
    explicit FrameStats(bool announceFirstFrame = true);
    ~FrameStats();
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    void BeginFrame();
    void EndFrame();
    /// The frame now running does a one-off job that allocates by its nature: it builds or brings in a
    /// scene (or is that scene's first frame), lays a waiting panel out for the first time, saves the
    /// player's scores or writes a run's line. Its allocations are counted apart from the steady frames',
    /// which then hold only what play, menus and open panels allocate frame after frame.
    void MarkOccasional() { occasional = true; }
    /// Marks the frame occasional when the engine's frame just run was one (see MarkOccasional): a
    /// frame driver calls it after each frame, before EndFrame.
    void NoteEngineFrame(const Engine& engine);
    /// The first frame is on the screen: notes it at once on stderr ("zintor: first frame presented",
    /// with the main thread's CPU time since the program was launched), so that a tool timing the start
    /// from outside can stop its clock, and keeps both the time since these stats were made and that CPU
    /// time for the report.
    void FirstFramePresented();
    /// Closes the last frame's wall time (call once the run is over).
    void Finish();

    uint64_t Frames() const { return wall.Count(); }
    /// Frame times and CPU per frame, in microseconds.
    const Histogram& WallMicroseconds() const { return wall; }
    const Histogram& CpuMicroseconds() const { return cpu; }
    const Histogram& Allocations() const { return allocations; }
    /// Allocations of the frames from kSteadyFrom on (past the start, the first scenes and their pools)
    /// that were not occasional, and of those that were.
    const Histogram& SteadyAllocations() const { return steadyAllocations; }
    const Histogram& OccasionalAllocations() const { return occasionalAllocations; }
    static constexpr uint64_t kSteadyFrom = 300;
    /// The latest complete frame.
    const Frame& Latest() const { return latest; }
    /// Peak resident memory of the process so far, MB; below 0 where the system does not tell (a
    /// browser gives a page no such figure).
    static double PeakResidentMb();
    /// mb as a report shows it: "12.3 MB", or "unknown" for a figure below 0. Allocates nothing.
    static void FormatMemory(double mb, char* out, size_t size);
    /// Works the figures out from the histograms (and reads the peak memory): for a report or a display,
    /// not for every frame. Allocates nothing.
    Summary Summarise() const;

    /// A few lines: p50, p95, p99 and max of frame time and CPU per frame, allocations per frame (of
    /// all frames; from kSteadyFrom on, of the steady frames and of the occasional ones apart), peak
    /// memory; with simulatedSeconds > 0, how many times faster than real time the run went.
    std::string Report(double simulatedSeconds = 0) const;

private:
    Histogram wall;
    Histogram cpu;
    Histogram allocations;
    Histogram driverAllocations;
    Histogram steadyAllocations;
    Histogram occasionalAllocations;
    bool occasional = false; // the frame running was marked
    Frame latest;
    Frame current;
    double beganWall = -1; // seconds, monotonic
    double beganCpu = 0;
    uint64_t beganAllocations = 0;
    uint64_t beganDriverAllocations = 0;
    double runWall = 0; // the frames' wall time in all
    double made = 0;    // monotonic seconds when these stats were made
    double firstFrameMs = -1;
    double firstFrameCpuMs = -1;
    bool announceFirstFrame = true;
    int stackFile = -1; // where steady frames' allocation stacks go, or -1
};

} // namespace zintor
