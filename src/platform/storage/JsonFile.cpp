/*
 * Turns a player's JSON file into a checked object or into a decision about what happens to the
 * file. Load clears leftover temporaries, reads the file within the size cap and passes the text
 * to ParseObject, which insists on valid syntax, an object at the root and the depth limit.
 * Unusable content is moved aside, while a file that can be neither read nor moved is reported as
 * Unreadable, so that the caller knows not to save over it.
 */
#include "platform/storage/JsonFile.h"

#include "platform/storage/FileSystem.h"

namespace zintor {

std::optional<nlohmann::json> JsonFile::ParseObject(std::string_view text, std::string* why) {
    bool tooDeep = false;
    // The parser itself keeps its own stack, but a deep document would overflow the machine's stack
    // when it is later copied; refusing the first value past the limit keeps the tree shallow.
    auto limitDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        bool opens = event == nlohmann::json::parse_event_t::object_start ||
                     event == nlohmann::json::parse_event_t::array_start;
        // The root is reported at depth 0, so with a limit of 16 the depths 0 to 15 pass and a
        // seventeenth nested level is refused.
        if (opens && depth >= kMaxDepth) {
            tooDeep = true;
            return false;
        }
        return !tooDeep;
    };
    // The last argument turns exceptions off: malformed text gives a discarded value, which is
    // tested below.
    nlohmann::json document = nlohmann::json::parse(text, limitDepth, false);
    std::string problem;
    // Tested first, because refusing a value can also leave a discarded document, and the reason
    // would then read as a syntax error.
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
        // On failure ParseObject fills problem, and the break leads to the same set-aside path as
        // a folder or an oversized file.
        if (auto document = ParseObject(read.text, &problem)) {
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
