#pragma once

#include <cstddef>
#include <string>

namespace zintor {

/// A player's name as the game's profile and the game's server keep it: valid UTF-8 (bad bytes become
/// U+FFFD), control characters dropped, spaces trimmed, at most kMaxLength characters (code points).
/// Empty when nothing is left.
class PlayerName {
public:
    static constexpr size_t kMaxLength = 24;
    static std::string Clean(const std::string& name);
};

} // namespace zintor
