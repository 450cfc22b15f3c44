/*
 * Runs engine frames without a window: each Step passes on a frame length from the settings, not
 * one measured by a clock, and Run repeats it. The end condition is tested before and after the
 * frame, so the last one already returns false.
 */
#include "platform/app/HeadlessApp.h"

#include "platform/app/StopSignals.h"

#include <thread>

namespace zintor {

bool HeadlessApp::Finished() const {
    bool scriptedDone = !settings.frameTimes.empty() && framesRun >= settings.frameTimes.size();
    return engine.QuitRequested() || StopSignals::Received() ||
           (settings.maxFrames > 0 && framesRun >= settings.maxFrames) || scriptedDone;
}

bool HeadlessApp::Step() {
    if (Finished()) {
        return false;
    }
    if (settings.paced) {
        auto now = std::chrono::steady_clock::now();
        if (nextFrame > now) {
            std::this_thread::sleep_until(nextFrame);
        } else {
            // A late frame moves the schedule on, so lost time is not made up by a burst.
            nextFrame = now;
        }
        nextFrame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(settings.frameTime));
    }
    if (settings.stats) {
        settings.stats->BeginFrame();
    }
    // The index stays in range: Finished has already ended a run that used up frameTimes.
    engine.Frame(settings.frameTimes.empty() ? settings.frameTime : settings.frameTimes[framesRun]);
    if (settings.stats) {
        settings.stats->NoteEngineFrame(engine);
        settings.stats->EndFrame();
    }
    ++framesRun;
    return !Finished();
}

int HeadlessApp::Run() {
    while (Step()) {
    }
    if (settings.stats) {
        settings.stats->Finish();
    }
    return engine.ExitCode();
}

} // namespace zintor
