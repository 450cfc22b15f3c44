/*
 * Looks up the frame about to run in the shared recording, applies a recorded resize first, then
 * maps that frame's pointer positions onto the resulting screen size before handing them to Input.
 */
#include "app/InputReplay.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"

namespace zintor {

void InputReplay::BeginFrame(Engine& engine) {
    // A run's own record waits for StartAt: after StartAt(200), the frame begun at count 200 looks
    // up 200 + 1 - 200 = 1.
    if (file->run && !started) {
        return;
    }
    // The frame about to run: the engine counts it once the systems have begun it.
    uint64_t frame = engine.GetTime().FrameCount() + 1 - offset;
    Screen* screen = engine.GetSystem<Screen>();
    if (auto change = file->screenChanges.find(frame);
        followScreen && screen && change != file->screenChanges.end()) {
        screen->Resize(change->second.width, change->second.height, screen->PixelScale());
    }
    auto recorded = file->inputs.find(frame);
    Input* input = engine.GetSystem<Input>();
    if (recorded == file->inputs.end() || !input || !screen) {
        return;
    }
    // A copy, since the recording is const and keeps its canvas units.
    Input::FrameInput played = recorded->second;
    ReplayFile::ScreenSize now{screen->Width(), screen->Height()};
    for (Input::PointerEvent& event : played.pointers) {
        event.position = ReplayFile::ToScreen(event.position, now);
    }
    input->Play(played);
}

} // namespace zintor
