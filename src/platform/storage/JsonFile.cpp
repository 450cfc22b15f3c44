#include "platform/storage/JsonFile.h"

#include "platform/storage/FileSystem.h"

namespace zintor {

namespace {
/// Finds where a document fails to parse when the reason is a number past the range of a double: the
/// parser refuses the whole document for it, though it is one bad value.
class OverflowFinder : public nlohmann::json_sax<nlohmann::json> {
public:
    /// Where the number starts and how long it is, when the parse failed on one.
    std::optional<std::pair<size_t, size_t>> number;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& error) override {
        constexpr int kNumberOverflow = 406;
        if (error.id == kNumberOverflow && token.size() <= position) {
            number = std::make_pair(position - token.size(), token.size());
        }
        return false;
    }
};
} // namespace

std::optional<nlohmann::json> JsonFile::ParseObject(std::string_view text, std::string* why,
                                                    std::vector<std::string>* overflows) {
    // A number too large for a double becomes null, which the readers ignore with a warning as they do
    // any value of the wrong kind; the rest of the document stays. Only so many of them: a file made of
    // them is not a player's file.
    constexpr int kMaxOverflows = 16;
    std::string patched;
    for (int round = 0; round < kMaxOverflows; ++round) {
        OverflowFinder finder;
        nlohmann::json::sax_parse(text, &finder);
        if (!finder.number) {
            break;
        }
        auto [at, length] = *finder.number;
        if (overflows) {
            overflows->emplace_back(text.substr(at, length));
        }
        patched = std::string(text.substr(0, at)) + "null" + std::string(text.substr(at + length));
        text = patched;
    }
    bool tooDeep = false;
    // The parser itself keeps its own stack, but a deep document would overflow the machine's stack
    // when it is later copied; refusing the first value past the limit keeps the tree shallow.
    auto limitDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        bool opens = event == nlohmann::json::parse_event_t::object_start ||
                     event == nlohmann::json::parse_event_t::array_start;
        if (opens && depth >= kMaxDepth) {
            tooDeep = true;
            return false;
        }
        return !tooDeep;
    };
    nlohmann::json document = nlohmann::json::parse(text, limitDepth, false);
    std::string problem;
    if (tooDeep) {
        problem = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    } else if (document.is_discarded()) {
        problem = "not valid JSON";
    } else if (!document.is_object()) {
        problem = "not a JSON object";
    }
    if (!problem.empty()) {
        if (why) {
            *why = problem;
        }
        return std::nullopt;
    }
    return document;
}

JsonFile::Result JsonFile::Load(const std::filesystem::path& file, const std::string& what,
                                const Warn& warn) {
    FileSystem::RemoveStaleTemporaries(file);
    Result result;
    FileSystem::ReadResult read = FileSystem::ReadRegularFile(file, kMaxBytes);
    std::string problem;
    switch (read.status) {
    case FileSystem::ReadStatus::Missing:
        return result;
    case FileSystem::ReadStatus::Unreadable:
        result.outcome = Outcome::Unreadable;
        warn(what + " " + file.string() + " cannot be read (" + read.reason +
             "); it is left as it is and nothing is saved over it until the next start");
        return result;
    case FileSystem::ReadStatus::NotAFile:
    case FileSystem::ReadStatus::TooLarge:
        problem = read.reason;
        break;
    case FileSystem::ReadStatus::Read:
        std::vector<std::string> overflows;
        if (auto document = ParseObject(read.text, &problem, &overflows)) {
            for (const std::string& number : overflows) {
                warn(what + " " + file.string() + " holds the number " + number.substr(0, 40) +
                     ", past the range of any number the game keeps; that value is ignored");
            }
            result.outcome = Outcome::Loaded;
            result.document = std::move(*document);
            return result;
        }
        break;
    }
    result.outcome = Outcome::SetAside;
    std::string error;
    if (auto aside = FileSystem::MoveAside(file, &error)) {
        warn(what + " " + file.string() + " is unusable (" + problem + "); moved it to " + aside->string() +
             " and started from the defaults");
    } else {
        // It could not be moved, so it must not be written over either.
        result.outcome = Outcome::Unreadable;
        warn(what + " " + file.string() + " is unusable (" + problem + ") and could not be set aside (" +
             error + "); starting from the defaults without saving over it");
    }
    return result;
}

} // namespace zintor
