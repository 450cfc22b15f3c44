#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zintor {

/// A language file: {"items": [{"key": "...", "value": "..."}, ...]}, each item the key that a text
/// element names and the text shown for it.
struct LocalizationData {
    /// The largest language file read; a bigger one is refused unread.
    static constexpr size_t kMaxFileBytes = 1 << 20;

    /// What parsing a language file's bytes gives: the table from key to text, or why there is none.
    struct Parsed {
        std::unordered_map<std::string, std::string> table;
        /// Empty when the table is good; otherwise the first fault found, and the table is empty.
        std::string error;
        bool Ok() const { return error.empty(); }
    };

    /// Reads a language file. Anything but the format above is an error: text that is not JSON (or not
    /// UTF-8), nesting deeper than the format's, a member of the wrong type, a repeated key, more than
    /// kMaxFileBytes. Members the format does not name are ignored.
    static Parsed Parse(std::string_view bytes);
};

} // namespace zintor
