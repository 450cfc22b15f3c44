#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zintor {

/// UTF-8 as text from outside arrives (typed, stored, read from files): decoded strictly, so that
/// overlong forms, surrogates and cut sequences each become one U+FFFD.
namespace Utf8 {

std::vector<char32_t> Decode(std::string_view text);
void Append(std::string& out, char32_t codePoint);
std::string Encode(const std::vector<char32_t>& codePoints);
/// text without its last code point (for a backspace).
std::string DropLast(const std::string& text);

} // namespace Utf8
} // namespace zintor
