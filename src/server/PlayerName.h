#pragma once

#include <string>

namespace zintor::server {

/// A player's name as the server keeps it, cleaned by the rules the game's local profile uses: valid
/// UTF-8 (bad bytes become U+FFFD), control characters dropped, spaces trimmed, at most kMaxLength
/// characters. Empty when nothing is left.
class PlayerName {
public:
    static constexpr size_t kMaxLength = 24;
    static std::string Clean(const std::string& name);
};

} // namespace zintor::server
