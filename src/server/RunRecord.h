#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zintor::server {

/// What the server reads from a run's recording (the game's --record lines) before it replays it: the
/// seed, the frames' lengths and where the last input came. The replay itself checks the rest; the
/// recording is outside input, so every line is checked for what is read here.
struct RunRecord {
    static constexpr size_t kMaxLineLength = size_t{64} * 1024;
    static constexpr uint64_t kMaxFrames = 10'000'000;

    uint64_t seed = 0;
    uint64_t frames = 0;
    /// The frames' lengths added up, and the shortest and longest, seconds.
    double frameSeconds = 0;
    double shortestFrame = 0;
    double longestFrame = 0;
    /// The last frame that took any input (taps, keys, text; not a change of the screen's size); 0: none.
    uint64_t lastInputFrame = 0;

    /// The facts of a recording; nothing, with the line and what is wrong in error, when it is not one.
    static std::optional<RunRecord> Read(std::string_view text, std::string& error);
};

} // namespace zintor::server
