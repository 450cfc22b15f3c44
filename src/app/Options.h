#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zintor {

/// The game's command line. Each flag is one row of a table in Options.cpp (its spelling, its value, its
/// help line and what it sets); Parse and Usage both read that table, so a new flag is one new row.
struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    /// Stop after this many frames; 0 = until the player quits.
    uint64_t frames = 0;
    uint64_t seed = 1;
    std::optional<std::filesystem::path> dataDir;
    /// A phone whose safe area the screen pretends to have ("none", "iphonex").
    std::string device = "none";
    /// Window size in window points (--window WxH), and full screen.
    int windowWidth = 540;
    int windowHeight = 960;
    bool fullscreen = false;
    /// After --frames N frames, write the window's pixels here as PNG and exit.
    std::optional<std::filesystem::path> screenshot;
    /// Write everything the game's sound mixes during the run to this WAV file.
    std::optional<std::filesystem::path> audioOut;
    /// The autoplay bot: "perfect" or "human"; empty: a person plays.
    std::string autoplay;
    /// Runs the bot plays before the game quits, and placements after which a run ends (0: no cap).
    int runs = 1;
    /// The human bot's timing spread, milliseconds (one standard deviation): lower is more skilful.
    int botSpreadMs = 35;
    int maxSegments = 0;
    /// One JSON line per game event goes here.
    std::optional<std::filesystem::path> trace;
    /// Write a recording of the session here (seed, frame lengths, every input), which --replay plays.
    std::optional<std::filesystem::path> record;
    /// Play this recording in place of the player (its seed, screen and frame lengths).
    std::optional<std::filesystem::path> replay;
    /// The online services' address for this session, "none" for none; empty: the one the options store
    /// keeps.
    std::string server;
    /// At exit, print frame time, CPU per frame, allocations per frame and peak memory.
    bool stats = false;

    /// Parses argv (without the program name). On a bad flag or value, returns nothing and puts what is
    /// wrong in error.
    static std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error);
    /// The help text: one line per flag, in the table's order.
    static std::string Usage();
};

} // namespace zintor
