#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zintor {

/// A player's JSON file (settings, saved services data) read as outside input: only a regular file,
/// at most kMaxBytes long, one object nested at most kMaxDepth deep. Anything else is set aside as
/// "<file>.corrupt-<n>" so the player can get it back, and is never written over.
class JsonFile {
public:
    static constexpr size_t kMaxBytes = size_t(1) << 20;
    /// Our files nest two levels; this leaves room for growth and keeps every copy shallow.
    static constexpr int kMaxDepth = 16;

    enum class Outcome {
        Missing,    ///< no file: the caller starts from its defaults
        Loaded,     ///< document holds the file's object
        SetAside,   ///< the file was unusable and has been moved aside (or could not be); defaults
        Unreadable, ///< the file is there but cannot be read: it must not be saved over this session
    };
    struct Result {
        Outcome outcome = Outcome::Missing;
        nlohmann::json document;
    };
    using Warn = std::function<void(const std::string&)>;

    /// Reads file, first removing the temporaries that a killed save left beside it. what names the
    /// file in warnings ("the settings file"); every outcome but Missing and Loaded warns once.
    static Result Load(const std::filesystem::path& file, const std::string& what, const Warn& warn);
    /// The object text holds, or nothing with why (not JSON, not an object, nested too deep). A number
    /// past the range of a double (1e400) reads as null, so that its member alone is lost; overflows, when
    /// given, gets the text of each.
    static std::optional<nlohmann::json> ParseObject(std::string_view text, std::string* why = nullptr,
                                                     std::vector<std::string>* overflows = nullptr);
};

} // namespace zintor
