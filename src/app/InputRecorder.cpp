/*
 * Appends one recorded frame to an open text file per Present call, preceded once by a start line
 * with the seed, screen size, device and segment cap. Present builds the text through ReplayFile
 * and hands it to Write, which gives up the file at the first failure. The reason stays in
 * writeError until Close reports it, so a failed write does not stop the frames.
 */
#include "app/InputRecorder.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"

#include <cerrno>
#include <cstring>

namespace zintor {

namespace {
// Frames between two flushes when nothing came in: a session cut short still leaves most of itself behind.
constexpr uint64_t kFlushEvery = 60;
} // namespace

InputRecorder::~InputRecorder() {
    std::string ignored;
    Close(ignored);
}

bool InputRecorder::Open(const std::filesystem::path& where) {
    file = std::fopen(where.c_str(), "w");
    path = where;
    return file != nullptr;
}

bool InputRecorder::Close(std::string& error) {
    // fclose writes out what is still buffered, so a full disk may show only here.
    if (file && std::fclose(file) != 0 && writeError.empty()) {
        writeError = std::strerror(errno);
    }
    file = nullptr;
    if (!writeError.empty()) {
        error = "the recording " + path.string() + " could not be written: " + writeError;
        return false;
    }
    return true;
}

void InputRecorder::Write(const std::string& lines, bool flush) {
    if (!file) {
        return;
    }
    if (std::fputs(lines.c_str(), file) < 0 || (flush && std::fflush(file) != 0)) {
        writeError = std::strerror(errno);
        // With file null, Present returns early from now on and Close does not close it again.
        std::fclose(file);
        file = nullptr;
    }
}

void InputRecorder::Present(Engine& engine) {
    const Screen* display = engine.GetSystem<Screen>();
    const Input* input = engine.GetSystem<Input>();
    if (!file || !display || !input) {
        return;
    }
    uint64_t frame = engine.GetTime().FrameCount();
    ReplayFile::ScreenSize now{display->Width(), display->Height()};
    std::string lines;
    if (!started) {
        started = true;
        // Leaves changed false for the first frame, whose size the start line already holds.
        screen = now;
        lines += ReplayFile::StartLine(seed, now, device, maxSegments);
    }
    bool changed = !(now == screen);
    screen = now;
    const Input::FrameInput& taken = input->TakenThisFrame();
    lines += ReplayFile::RecordedFrame(frame, engine.GetTime().RealFrameTime(), now, changed, taken);
    Write(lines, changed || !taken.Empty() || frame % kFlushEvery == 0);
}

} // namespace zintor
