#pragma once

#include "app/ReplayFile.h"
#include "platform/core/EngineSystem.h"

#include <cstdint>
#include <memory>

namespace zintor {

/// Plays a recording in place of the player: in each frame it queues the input that frame took when it
/// was recorded, positions mapped from canvas units onto the screen as it is now, and (headless, where
/// the screen is the game's to choose) resizes the screen where the recording's did. The frame driver
/// gives each frame its recorded length. Add it before the input system, and start the input's playback
/// so that nothing else feeds it.
class InputReplay : public EngineSystem {
public:
    /// followScreen: resize the screen as the recording's changed (headless); a window keeps its own.
    InputReplay(std::shared_ptr<const ReplayFile> file, bool followScreen)
        : file(std::move(file)), followScreen(followScreen) {}

    /// A run's own record is played from the frame after this one (the game scene's start) on; before
    /// it, nothing is played.
    void StartAt(uint64_t frame) {
        offset = frame;
        started = true;
    }

    void BeginFrame(Engine& engine) override;

private:
    std::shared_ptr<const ReplayFile> file;
    bool followScreen;
    uint64_t offset = 0;
    bool started = false;
};

} // namespace zintor
