#pragma once

#include "app/ReplayFile.h"
#include "platform/core/EngineSystem.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace zintor {

/// Writes a recording of the session as it is played (ReplayFile's lines): the seed and screen first,
/// then every frame's length and what input it took, from the player, the window or the bot alike.
/// Add it after the input system; it writes each frame once the frame has run.
class InputRecorder : public EngineSystem {
public:
    /// maxSegments: the bot's cap of placements (0: none), which a replay's run lines apply as well.
    /// device: the simulated phone ("none"), whose safe area a replay needs as well.
    InputRecorder(uint64_t seed, std::string device, int maxSegments)
        : seed(seed), device(std::move(device)), maxSegments(maxSegments) {}
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// Starts the file; false when it cannot be opened.
    bool Open(const std::filesystem::path& path);
    /// Closes the file. False, with the reason in error, when any line could not be written (a full
    /// disk): the recording is then incomplete.
    bool Close(std::string& error);

    void Present(Engine& engine) override;

private:
    void Write(const std::string& lines, bool flush);

    uint64_t seed;
    std::string device;
    int maxSegments;
    std::FILE* file = nullptr;
    std::filesystem::path path;
    bool started = false;
    ReplayFile::ScreenSize screen;
    std::string writeError;
};

} // namespace zintor
