#pragma once

#include "platform/input/Input.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zintor {

/// A recorded session, as JSON lines: everything a replay needs to play it again exactly. The first line
/// starts it: {"kind":"start","version":1,"seed":S,"width":W,"height":H,"device":D,"maxSegments":N}
/// (the screen in drawable pixels, the simulated phone or "none", the bot's cap of placements or 0). Then one
/// line per frame, {"kind":"frame", "frame":F,"dt":seconds}, numbered from 1, each followed by what came in
/// that frame, every line with its frame: "screen" (width, height) when the screen changed,
/// "down"/"move"/"up" (finger, x, y) and "cancel" (finger), "back", "tapKey", "interrupt", "text" (text) and
/// "editKey" (key: "backspace" or "enter"); a "down" and a "tapKey" carry "at", the press's moment within its
/// frame (0 to 1, left out when 0), so that a replay judges a tap at the moment the finger landed. Positions
/// are in canvas units from the screen's centre (y up), as the game's interface canvases measure them, so a
/// tap on a button lands on that button on any screen. The file is outside input: Read checks every line and
/// names the first that is wrong.
struct ReplayFile {
    static constexpr int kVersion = 1;
    /// Longest frame, screen side, finger number and distance from the centre a file may hold.
    static constexpr double kMaxFrameTime = 1.0;
    static constexpr int kMaxScreenSide = 8192;
    static constexpr int kMaxFinger = 255;
    static constexpr double kMaxCanvasDistance = 1e6;
    /// Frames a file may hold (two days at 60 frames a second), and the longest line.
    static constexpr uint64_t kMaxFrames = 10'000'000;
    static constexpr size_t kMaxLineLength = size_t{64} * 1024;
    /// The largest file Load reads (a long session is a few MiB): only a regular file, never a device.
    static constexpr size_t kMaxFileBytes = size_t{64} << 20;

    struct ScreenSize {
        int width = 0;
        int height = 0;
        bool operator==(const ScreenSize&) const = default;
    };
    /// A run's own record begins as the game scene starts, on the run's seed, instead of at the
    /// session's start: its start line says "run":true and holds the settings that change what a tap
    /// hits, {"settings":{KEY:number or text,...}} (at most kMaxRunSettings, keys and texts of at most
    /// 64 bytes). Its replay plays up to the game scene first, with these settings, then the frames.
    struct RunSettings {
        std::map<std::string, int> numbers;
        std::map<std::string, std::string> texts;
        bool operator==(const RunSettings&) const = default;
    };
    static constexpr size_t kMaxRunSettings = 16;

    uint64_t seed = 1;
    ScreenSize screen;
    std::string device = "none";
    int maxSegments = 0;
    /// Set for a run's own record.
    std::optional<RunSettings> run;
    /// Each frame's length in seconds of real time; index 0 is frame 1.
    std::vector<float> frameTimes;
    /// What came in, by frame, positions in canvas units; frames without any are left out.
    std::map<uint64_t, Input::FrameInput> inputs;
    /// The screen's new size, by frame, where it changed.
    std::map<uint64_t, ScreenSize> screenChanges;

    /// Reads a recording; nothing, with the line number and what is wrong in error, when any line is
    /// not one a recording holds.
    static std::optional<ReplayFile> Read(std::istream& in, std::string& error);
    /// Reads the recording in a regular file of at most kMaxFileBytes.
    static std::optional<ReplayFile> Load(const std::filesystem::path& path, std::string& error);

    // The lines a recording writes, each with its newline.
    static std::string StartLine(uint64_t seed, ScreenSize screen, const std::string& device, int maxSegments,
                                 const std::optional<RunSettings>& run = std::nullopt);
    static std::string FrameLine(uint64_t frame, float frameTime);
    static std::string ScreenLine(uint64_t frame, ScreenSize screen);
    /// The frame's input, positions already in canvas units.
    static std::string InputLines(uint64_t frame, const Input::FrameInput& input);

    /// One frame's lines as a recorder writes them: its length, the screen's size when it changed since
    /// the frame before, and its input, positions taken from the screen's pixels into canvas units.
    static std::string RecordedFrame(uint64_t frame, float frameTime, ScreenSize screen, bool screenChanged,
                                     const Input::FrameInput& taken);

    /// The whole recording as the lines Read takes back.
    std::string Text() const;
    bool operator==(const ReplayFile&) const = default;

    /// Canvas units from the centre for a screen position (pixels, origin lower left), and back.
    static Vector2 ToCanvas(Vector2 pixels, ScreenSize screen);
    static Vector2 ToScreen(Vector2 canvas, ScreenSize screen);
};

} // namespace zintor
