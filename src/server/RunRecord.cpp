/*
 * Reads a recording of one JSON object per line in a single pass: a start line with the seed, then
 * numbered frame lines, each followed by the input that belongs to it. Only the seed and running
 * figures over the frames are kept, not the lines. The first line that breaks the order or a range
 * ends the read, and the partly filled record is dropped.
 */
#include "server/RunRecord.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace zintor::server {

namespace {

// A literal 5 passes; 5.0, -1 and "5" give nothing, just as a missing key does.
std::optional<uint64_t> Unsigned(const nlohmann::json& line, const char* key) {
    auto it = line.find(key);
    if (it == line.end() || !it->is_number_integer() ||
        (it->is_number_integer() && !it->is_number_unsigned() && it->get<int64_t>() < 0)) {
        return std::nullopt;
    }
    return it->get<uint64_t>();
}

} // namespace

std::optional<RunRecord> RunRecord::Read(std::string_view text, std::string& error) {
    RunRecord record;
    size_t lineNumber = 0;
    bool started = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view raw = text.substr(at, end - at);
        // When the last line has no newline, this steps past the end of the text and the loop
        // stops.
        at = end + 1;
        // Empty lines are counted before they are skipped, so the number in an error matches the
        // text.
        ++lineNumber;
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNumber) + ": " + what;
            return std::nullopt;
        };
        if (raw.empty()) {
            continue;
        }
        // The length is checked before parsing, which also bounds how deeply a line can nest.
        if (raw.size() > kMaxLineLength || raw.front() != '{') {
            return fail("not a line of a recording");
        }
        nlohmann::json line = nlohmann::json::parse(raw, nullptr, false);
        if (!line.is_object() || !line.contains("kind") || !line["kind"].is_string()) {
            return fail("not a line of a recording");
        }
        const std::string& kind = line["kind"].get_ref<const std::string&>();
        if (!started) {
            std::optional<uint64_t> seed = Unsigned(line, "seed");
            if (kind != "start" || !seed) {
                return fail("a recording starts with its start line and seed");
            }
            record.seed = *seed;
            started = true;
            continue;
        }
        std::optional<uint64_t> frame = Unsigned(line, "frame");
        if (!frame) {
            return fail("a line without its frame");
        }
        if (kind == "frame") {
            auto dt = line.find("dt");
            // After frame 3 only frame 4 is accepted, so gaps, repeats and reordering all fail.
            if (*frame != record.frames + 1 || dt == line.end() || !dt->is_number()) {
                return fail("frames are numbered from 1 and each has its length");
            }
            double seconds = dt->get<double>();
            if (!(seconds >= 0 && seconds <= 1.0)) {
                return fail("a frame length outside 0 to 1 s");
            }
            if (++record.frames > kMaxFrames) {
                return fail("too many frames");
            }
            record.frameSeconds += seconds;
            // The first frame sets the shortest outright, so the field's starting value cannot win
            // the comparison.
            record.shortestFrame = record.frames == 1 ? seconds : std::min(record.shortestFrame, seconds);
            record.longestFrame = std::max(record.longestFrame, seconds);
        } else if (*frame != record.frames) {
            return fail("input must follow its frame's line");
        } else if (kind != "screen") {
            // A "screen" line must also name the current frame, but does not count as input here.
            record.lastInputFrame = *frame;
        }
    }
    if (!started) {
        error = "an empty recording";
        return std::nullopt;
    }
    return record;
}

} // namespace zintor::server
