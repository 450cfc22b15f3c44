/*
 * Turns a recorded session into JSON lines and back. Reading goes from Load to Read, which cuts
 * the stream into lines and hands each parsed one to a FileBuilder; a LineReader picks out its
 * fields and keeps the first problem, which gains the line's kind, its number and the file's path
 * on the way up. Writing has one function per sort of line, put together by RecordedFrame for a
 * single frame and by Text for a whole recording. Both sides share the field names and the order
 * start, frame, then that frame's screen and input, so a change to one needs the other.
 */
#include "app/ReplayFile.h"

#include "platform/storage/FileSystem.h"
#include "platform/ui/SimulatedDevice.h"
#include "screens/InterfaceBuilder.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

namespace zintor {

namespace {

using nlohmann::json;

/// Reads the fields of one line; the first problem stays in error.
class LineReader {
public:
    explicit LineReader(const json& line) : line(line) {}

    bool Ok() const { return error.empty(); }
    const std::string& Error() const { return error; }

    // Gives low when the field is missing or wrong, so a caller can read several fields in a row
    // and ask Ok once at the end.
    uint64_t Unsigned(const char* key, uint64_t low, uint64_t high) {
        const json* value = Field(key);
        if (!value) {
            return low;
        }
        // The parser marks whole numbers without a minus sign as unsigned; the second test also
        // admits a signed value that is not negative. A number with a fraction, such as 3.0, is
        // refused.
        if (!value->is_number_unsigned() && !(value->is_number_integer() && value->get<int64_t>() >= 0)) {
            Fail(std::string("\"") + key + "\" must be a whole number >= 0");
            return low;
        }
        uint64_t n = value->get<uint64_t>();
        if (n < low || n > high) {
            Fail(std::string("\"") + key + "\" must be from " + std::to_string(low) + " to " +
                 std::to_string(high) + ", not " + std::to_string(n));
            return low;
        }
        return n;
    }
    // The limit holds for the size of the number on both sides of zero: with limit 1, -0.5 passes.
    // Callers that want no negative value test for it themselves.
    double Number(const char* key, double limit) {
        const json* value = Field(key);
        if (!value) {
            return 0;
        }
        if (!value->is_number()) {
            Fail(std::string("\"") + key + "\" must be a number");
            return 0;
        }
        double n = value->get<double>();
        if (!std::isfinite(n) || std::fabs(n) > limit) {
            Fail(std::string("\"") + key + "\" is out of range");
            return 0;
        }
        return n;
    }
    std::string String(const char* key, size_t maxLength) {
        const json* value = Field(key);
        if (!value) {
            return "";
        }
        if (!value->is_string()) {
            Fail(std::string("\"") + key + "\" must be a string");
            return "";
        }
        const std::string& text = value->get_ref<const std::string&>();
        // The length is counted in bytes, so a text outside ASCII reaches the limit with fewer
        // characters.
        if (text.size() > maxLength) {
            Fail(std::string("\"") + key + "\" is too long");
            return "";
        }
        return text;
    }
    // Later problems are dropped, because they often follow from the first one, whose message is
    // the useful one.
    void Fail(const std::string& why) {
        if (error.empty()) {
            error = why;
        }
    }

    bool Has(const char* key) const { return line.contains(key); }
    /// A run record's "run" (true) and "settings".
    ReplayFile::RunSettings RunSettingsOf() {
        ReplayFile::RunSettings run;
        const json* flag = Field("run");
        // The comparison is with the JSON value true, so the number 1 and the text "true" are
        // refused too.
        if (flag && *flag != true) {
            Fail("\"run\" must be true");
        }
        // When the line has already failed, the settings are not looked at and the empty run is
        // returned; Take then refuses the line.
        const json* settings = Ok() ? Field("settings") : nullptr;
        if (!settings) {
            return run;
        }
        if (!settings->is_object() || settings->size() > ReplayFile::kMaxRunSettings) {
            Fail("\"settings\" must be an object of at most " + std::to_string(ReplayFile::kMaxRunSettings) +
                 " members");
            return run;
        }
        constexpr size_t kLongest = 64;
        // The type of the value decides which map it goes to. A bad member does not end the loop,
        // but its error stays and the whole line is refused.
        for (const auto& [key, value] : settings->items()) {
            if (key.size() > kLongest) {
                Fail("a setting's name is too long");
            } else if (value.is_number_integer() && value.get<int64_t>() >= INT32_MIN &&
                       value.get<int64_t>() <= INT32_MAX) {
                run.numbers[key] = value.get<int>();
            } else if (value.is_string() && value.get_ref<const std::string&>().size() <= kLongest) {
                run.texts[key] = value.get<std::string>();
            } else {
                Fail("the setting \"" + key + "\" must be a whole number or a short text");
            }
        }
        return run;
    }

private:
    // A missing field counts as a problem, so a field that may be left out has to be asked for
    // with Has first. The pointer leads into line and lasts no longer than it.
    const json* Field(const char* key) {
        auto it = line.find(key);
        if (it == line.end()) {
            Fail(std::string("\"") + key + "\" is missing");
            return nullptr;
        }
        return &*it;
    }

    // Held by reference: the JSON line must outlive the reader.
    const json& line;
    std::string error;
};

/// Builds a recording line by line, in the order the file must have.
std::optional<Input::Direction> DirectionNamed(const std::string& name) {
    static const std::map<std::string, Input::Direction> directions = {{"up", Input::Direction::Up},
                                                                       {"down", Input::Direction::Down},
                                                                       {"left", Input::Direction::Left},
                                                                       {"right", Input::Direction::Right}};
    auto found = directions.find(name);
    return found == directions.end() ? std::nullopt : std::optional(found->second);
}

// Keeps the recording read so far. The size of file.frameTimes doubles as the number of the frame
// last begun, against which frame and input lines are checked. After a refused line the recording
// may be half filled, so the caller must give it up.
class FileBuilder {
public:
    /// Takes one parsed line; false with the reason in error when it does not fit.
    bool Take(const json& line, std::string& error) {
        if (!line.is_object()) {
            error = "a line must be a JSON object";
            return false;
        }
        auto kind = line.find("kind");
        if (kind == line.end() || !kind->is_string()) {
            error = "\"kind\" must be a string";
            return false;
        }
        const std::string& name = kind->get_ref<const std::string&>();
        LineReader read(line);
        // Checked before the kind is acted on, since the other lines have no session to belong to
        // until the start line has been taken.
        if (!started && name != "start") {
            error = "the recording must begin with its start line (seed, screen)";
            return false;
        }
        if (name == "start") {
            TakeStart(read);
        } else if (name == "frame") {
            TakeFrame(read);
        } else {
            // Kinds other than start and frame all go here; TakeInput refuses the ones it does not
            // know.
            TakeInput(name, read);
        }
        if (!read.Ok()) {
            error = name + ": " + read.Error();
            return false;
        }
        return true;
    }
    // Catches what no single line can show: a stream without lines, or one with a start but no
    // frame. The result is read from error itself, so error must be empty on entry.
    bool Finish(std::string& error) {
        if (!started) {
            error = "the recording is empty: it has no start line";
        } else if (file.frameTimes.empty()) {
            error = "the recording has no frames";
        }
        return error.empty();
    }
    ReplayFile file;

private:
    // Members in a braced list are read from left to right, so a bad width is reported ahead of a
    // bad height.
    ReplayFile::ScreenSize Screen(LineReader& read) {
        return {int(read.Unsigned("width", 1, ReplayFile::kMaxScreenSide)),
                int(read.Unsigned("height", 1, ReplayFile::kMaxScreenSide))};
    }
    void TakeStart(LineReader& read) {
        if (started) {
            read.Fail("a recording has one start line");
            return;
        }
        started = true;
        // The lowest and the highest allowed value are the same, so just kVersion passes; the
        // number itself is not kept.
        read.Unsigned("version", ReplayFile::kVersion, ReplayFile::kVersion);
        file.seed = read.Unsigned("seed", 0, UINT64_MAX);
        file.screen = Screen(read);
        file.device = read.String("device", 32);
        if (read.Ok() && !SimulatedDevice::Known(file.device)) {
            read.Fail("\"device\" names no phone the game knows: \"" + file.device + "\"");
        }
        file.maxSegments = int(read.Unsigned("maxSegments", 0, 1000000));
        // The record of a whole session has no "run", and file.run then stays empty.
        if (read.Has("run")) {
            file.run = read.RunSettingsOf();
        }
    }
    void TakeFrame(LineReader& read) {
        // Frames are numbered without gaps: with two frames held, next is 3, and a line for frame
        // 2 or 4 is refused.
        uint64_t next = file.frameTimes.size() + 1;
        uint64_t frame = read.Unsigned("frame", 1, UINT64_MAX);
        if (read.Ok() && frame != next) {
            read.Fail("frame " + std::to_string(frame) + " where frame " + std::to_string(next) +
                      " comes next");
        }
        // The frame numbered kMaxFrames is still taken; the one after it is refused.
        if (read.Ok() && next > ReplayFile::kMaxFrames) {
            read.Fail("more than " + std::to_string(ReplayFile::kMaxFrames) + " frames");
        }
        double dt = read.Number("dt", ReplayFile::kMaxFrameTime);
        // Number limits only the size, so -0.5 gets this far. A length of 0 is allowed.
        if (read.Ok() && dt < 0) {
            read.Fail("\"dt\" must not be negative");
        }
        // The frame is added last, once the whole line is good, because adding it moves the number
        // that later lines are checked against.
        if (read.Ok()) {
            file.frameTimes.push_back(float(dt));
        }
    }
    Vector2 Position(LineReader& read) {
        return {float(read.Number("x", ReplayFile::kMaxCanvasDistance)),
                float(read.Number("y", ReplayFile::kMaxCanvasDistance))};
    }
    /// A press's "at": its moment within the frame, 0 to 1 (0 when left out).
    static float MomentInFrame(LineReader& read) {
        // Has comes first because Number would report a missing field as a problem.
        double at = read.Has("at") ? read.Number("at", 1) : 0;
        if (read.Ok() && at < 0) {
            read.Fail("\"at\" must be from 0 to 1");
        }
        return float(at);
    }
    void TakeInput(const std::string& kind, LineReader& read) {
        uint64_t frame = read.Unsigned("frame", 0, UINT64_MAX);
        // The test for no frames is needed on its own: before the first frame line the size is 0,
        // and an input line for frame 0 would otherwise match it.
        if (read.Ok() && (file.frameTimes.empty() || frame != file.frameTimes.size())) {
            read.Fail("frame " + std::to_string(frame) + " is not the frame last begun (" +
                      std::to_string(file.frameTimes.size()) + ")");
        }
        if (!read.Ok()) {
            return;
        }
        // These "up" and "down" are pointer events; the directions of the same name come as a
        // field of the "direction" kind. The names must match those of PointerKindName.
        static const std::map<std::string, Input::PointerKind> pointers = {
            {"down", Input::PointerKind::Down},
            {"move", Input::PointerKind::Move},
            {"up", Input::PointerKind::Up},
            {"cancel", Input::PointerKind::Cancel}};
        // Holds this line's input alone. It may be filled with stand-by values when a field is
        // bad, and joins the recording only if the line passes at the end.
        Input::FrameInput taken;
        if (auto pointer = pointers.find(kind); pointer != pointers.end()) {
            int finger = int(read.Unsigned("finger", 0, ReplayFile::kMaxFinger));
            // A cancel carries no position, so x and y are not asked for and the event gets a
            // default one.
            Vector2 at = pointer->second == Input::PointerKind::Cancel ? Vector2{} : Position(read);
            float beganAt = pointer->second == Input::PointerKind::Down ? MomentInFrame(read) : 0;
            taken.pointers.push_back({pointer->second, finger, at, beganAt});
        } else if (kind == "screen") {
            ReplayFile::ScreenSize size = Screen(read);
            if (read.Ok()) {
                // A second screen line in the same frame replaces the first.
                file.screenChanges[frame] = size;
            }
            return;
        } else if (kind == "back") {
            taken.back = true;
        } else if (kind == "tapKey") {
            taken.tapKey = true;
            taken.tapKeyAt = MomentInFrame(read);
        } else if (kind == "interrupt") {
            taken.interrupted = true;
        } else if (kind == "text") {
            taken.text = read.String("text", 1024);
        } else if (kind == "editKey") {
            std::string key = read.String("key", 16);
            if (read.Ok() && key != "backspace" && key != "enter") {
                read.Fail("\"key\" must be backspace or enter, not \"" + key + "\"");
            }
            // A bad key ends up as Backspace here, but the failed line is dropped below.
            taken.editKeys.push_back(key == "enter" ? Input::EditKey::Enter : Input::EditKey::Backspace);
        } else if (kind == "direction") {
            std::string name = read.String("direction", 16);
            std::optional<Input::Direction> direction = DirectionNamed(name);
            if (read.Ok() && !direction) {
                read.Fail("\"direction\" must be up, down, left or right, not \"" + name + "\"");
            }
            // Up merely fills the place of an unknown name; that line has failed and is not added.
            taken.directions.push_back(direction.value_or(Input::Direction::Up));
        } else {
            read.Fail("unknown kind");
        }
        if (read.Ok()) {
            // The map entry is made only now, so a refused line leaves no empty input behind for
            // its frame.
            Add(file.inputs[frame], taken);
        }
    }
    // Joins one line's input to what the frame already has. Lists and text grow in the order of
    // the lines, which keeps a down ahead of its up; the flags stay set once set.
    static void Add(Input::FrameInput& into, const Input::FrameInput& more) {
        into.pointers.insert(into.pointers.end(), more.pointers.begin(), more.pointers.end());
        into.back = into.back || more.back;
        // The first tap key press of a frame gives the moment: after 0.2, a second one at 0.7
        // leaves 0.2. This must run before into.tapKey is set below, or no moment would be taken
        // over.
        if (more.tapKey && !into.tapKey) {
            into.tapKeyAt = more.tapKeyAt;
        }
        into.tapKey = into.tapKey || more.tapKey;
        into.interrupted = into.interrupted || more.interrupted;
        into.text += more.text;
        into.editKeys.insert(into.editKeys.end(), more.editKeys.begin(), more.editKeys.end());
        into.directions.insert(into.directions.end(), more.directions.begin(), more.directions.end());
    }

    // Tells whether the start line has come; it makes a second one an error.
    bool started = false;
};

// The reverse of DirectionNamed; the two must use the same words, or a written recording could not
// be read back.
const char* DirectionName(Input::Direction direction) {
    switch (direction) {
    case Input::Direction::Up:
        return "up";
    case Input::Direction::Down:
        return "down";
    case Input::Direction::Left:
        return "left";
    case Input::Direction::Right:
        return "right";
    }
    return "up";
}

// Gives the "kind" of a pointer's line, as the table in TakeInput spells it.
const char* PointerKindName(Input::PointerKind kind) {
    switch (kind) {
    case Input::PointerKind::Down:
        return "down";
    case Input::PointerKind::Move:
        return "move";
    case Input::PointerKind::Up:
        return "up";
    case Input::PointerKind::Cancel:
        return "cancel";
    }
    return "cancel";
}

} // namespace

namespace {
/// Reads the next line of in into text, at most cap characters of it: false at the end of in, and with
/// tooLong set when the line goes on past the cap (the rest of it is not read).
bool ReadLine(std::istream& in, size_t cap, std::string& text, bool& tooLong) {
    text.clear();
    tooLong = false;
    // Kept as int_type and not char, so that a byte of 0xFF is not taken for the end of the
    // stream.
    std::istream::int_type c = in.get();
    if (c == std::istream::traits_type::eof()) {
        return false;
    }
    for (; c != std::istream::traits_type::eof() && c != '\n'; c = in.get()) {
        // A line of exactly cap characters is fine: with cap 3, "abc" is read whole, while the
        // fourth character of "abcd" sets tooLong. This bounds the memory one line can take.
        if (text.size() == cap) {
            tooLong = true;
            return true;
        }
        text.push_back(char(c));
    }
    // A last line without a newline is still returned, and a newline at the very end brings no
    // extra empty line.
    return true;
}
} // namespace

// Stops at the first bad line. An empty line counts as bad too, since it holds no JSON value.
std::optional<ReplayFile> ReplayFile::Read(std::istream& in, std::string& error) {
    FileBuilder builder;
    std::string text;
    bool tooLong = false;
    for (uint64_t number = 1; ReadLine(in, kMaxLineLength, text, tooLong); ++number) {
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        if (tooLong) {
            return fail("longer than " + std::to_string(kMaxLineLength) + " characters");
        }
        // The last argument turns exceptions off: text that does not parse gives a discarded
        // value, tested next.
        json line = json::parse(text, nullptr, false);
        if (line.is_discarded()) {
            return fail("not a JSON line (cut short?)");
        }
        std::string why;
        if (!builder.Take(line, why)) {
            return fail(why);
        }
    }
    // These problems belong to the recording as a whole, so they get no line number.
    if (!builder.Finish(error)) {
        return std::nullopt;
    }
    // A member of a local object is not moved by itself on return; without the move, all frames
    // and inputs would be copied.
    return std::move(builder.file);
}

std::optional<ReplayFile> ReplayFile::Load(const std::filesystem::path& path, std::string& error) {
    FileSystem::ReadResult read = FileSystem::ReadRegularFile(path, kMaxFileBytes);
    if (read.status != FileSystem::ReadStatus::Read) {
        // A missing file has no reason of its own to pass on here, so it gets fixed words.
        std::string why =
            read.status == FileSystem::ReadStatus::Missing ? "there is no such file" : read.reason;
        error = "cannot read the recording " + path.string() + ": " + why;
        return std::nullopt;
    }
    // The text may be as large as kMaxFileBytes, so it is moved into the stream and not copied.
    std::istringstream in(std::move(read.text));
    std::optional<ReplayFile> file = Read(in, error);
    if (!file) {
        error = "the recording " + path.string() + " is not one the game can play: " + error;
    }
    return file;
}

std::string ReplayFile::StartLine(uint64_t seed, ScreenSize screen, const std::string& device,
                                  int maxSegments, const std::optional<RunSettings>& run) {
    json line = {{"kind", "start"},           {"version", kVersion},     {"seed", seed},
                 {"width", screen.width},     {"height", screen.height}, {"device", device},
                 {"maxSegments", maxSegments}};
    // Numbers and texts share one JSON object; RunSettingsOf parts them again by the type of each
    // value.
    if (run) {
        json settings = json::object();
        for (const auto& [key, value] : run->numbers) {
            settings[key] = value;
        }
        for (const auto& [key, value] : run->texts) {
            settings[key] = value;
        }
        line["run"] = true;
        line["settings"] = settings;
    }
    // dump writes a newline inside a text as an escape, so the line break added here is the only
    // one and the record stays a single line.
    return line.dump() + "\n";
}

// The float is widened to a double, which is exact, and written with enough digits to read back as
// the same float; a replay thus gets the very same frame length.
std::string ReplayFile::FrameLine(uint64_t frame, float frameTime) {
    return json{{"kind", "frame"}, {"frame", frame}, {"dt", frameTime}}.dump() + "\n";
}

std::string ReplayFile::ScreenLine(uint64_t frame, ScreenSize screen) {
    return json{{"kind", "screen"}, {"frame", frame}, {"width", screen.width}, {"height", screen.height}}
               .dump() +
           "\n";
}

// Gives an empty string when there is no input. Events of one list keep their order; the sorts of
// input follow one another in a fixed order, as FrameInput holds them apart anyway.
std::string ReplayFile::InputLines(uint64_t frame, const Input::FrameInput& input) {
    std::string lines;
    // Takes the line by value to put the frame number in, which the reader demands on all of them.
    auto add = [&](json line) {
        line["frame"] = frame;
        lines += line.dump() + "\n";
    };
    for (const Input::PointerEvent& event : input.pointers) {
        json line = {{"kind", PointerKindName(event.kind)}, {"finger", event.fingerId}};
        if (event.kind != Input::PointerKind::Cancel) {
            line["x"] = event.position.x;
            line["y"] = event.position.y;
        }
        // A moment of 0 is left out, and MomentInFrame reads the missing field as 0 again.
        if (event.kind == Input::PointerKind::Down && event.beganAt > 0) {
            line["at"] = event.beganAt;
        }
        add(line);
    }
    if (input.back) {
        add({{"kind", "back"}});
    }
    if (input.tapKey) {
        add(input.tapKeyAt > 0 ? json{{"kind", "tapKey"}, {"at", input.tapKeyAt}} : json{{"kind", "tapKey"}});
    }
    if (input.interrupted) {
        add({{"kind", "interrupt"}});
    }
    if (!input.text.empty()) {
        add({{"kind", "text"}, {"text", input.text}});
    }
    for (Input::EditKey key : input.editKeys) {
        add({{"kind", "editKey"}, {"key", key == Input::EditKey::Enter ? "enter" : "backspace"}});
    }
    for (Input::Direction direction : input.directions) {
        add({{"kind", "direction"}, {"direction", DirectionName(direction)}});
    }
    return lines;
}

std::string ReplayFile::RecordedFrame(uint64_t frame, float frameTime, ScreenSize screen, bool screenChanged,
                                      const Input::FrameInput& taken) {
    // The frame line has to come first: TakeInput refuses a screen or input line whose frame has
    // not begun.
    std::string lines = FrameLine(frame, frameTime);
    if (screenChanged) {
        lines += ScreenLine(frame, screen);
    }
    if (!taken.Empty()) {
        // A copy, because the caller's input must keep its pixel positions. They are converted
        // with the size of this same frame, also when it has just changed.
        Input::FrameInput inCanvas = taken;
        for (Input::PointerEvent& event : inCanvas.pointers) {
            event.position = ToCanvas(event.position, screen);
        }
        lines += InputLines(frame, inCanvas);
    }
    return lines;
}

std::string ReplayFile::Text() const {
    std::string text = StartLine(seed, screen, device, maxSegments, run);
    // Frame numbers start at 1 and the list at 0, hence the minus one. An input or screen change
    // stored under a number past the last frame is not written.
    for (uint64_t frame = 1; frame <= frameTimes.size(); ++frame) {
        text += FrameLine(frame, frameTimes[frame - 1]);
        if (auto change = screenChanges.find(frame); change != screenChanges.end()) {
            text += ScreenLine(frame, change->second);
        }
        if (auto input = inputs.find(frame); input != inputs.end()) {
            text += InputLines(frame, input->second);
        }
    }
    return text;
}

// Moves the origin to the screen's centre, then divides by the pixels per canvas unit. On a 1080
// by 1920 screen, if the scale is 2, pixel (740, 960) becomes (100, 0). The sums are done in
// double and rounded to float once, at the end.
Vector2 ReplayFile::ToCanvas(Vector2 pixels, ScreenSize screen) {
    double scale = InterfaceBuilder::ScreenCanvasScale(screen.width, screen.height);
    return {float((double(pixels.x) - screen.width * 0.5) / scale),
            float((double(pixels.y) - screen.height * 0.5) / scale)};
}

// Undoes ToCanvas with the same scale function: at 1080 by 1920 and scale 2, (100, 0) becomes
// pixel (740, 960) again. The screen may differ from the recorded one, and the point keeps its
// place relative to the centre.
Vector2 ReplayFile::ToScreen(Vector2 canvas, ScreenSize screen) {
    double scale = InterfaceBuilder::ScreenCanvasScale(screen.width, screen.height);
    return {float(screen.width * 0.5 + double(canvas.x) * scale),
            float(screen.height * 0.5 + double(canvas.y) * scale)};
}

} // namespace zintor
