/*
 * Converts between UTF-8 bytes and code points. Decode checks everything and replaces what is
 * broken, while Append trusts its argument; DropLast goes through both, so broken bytes in its
 * input come back as U+FFFD.
 */
#include "platform/core/Utf8.h"

namespace zintor {

std::vector<char32_t> Utf8::Decode(std::string_view text) {
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length; a stray continuation byte or one from
        // 0xF8 up gives 0, which is invalid.
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        // The lead's payload bits, to which each further byte adds six: 0xC3 0xA9 gives 3, then 3
        // * 64 + 0x29 = 0xE9.
        char32_t value = length == 1   ? lead
                         : length == 2 ? lead & 0x1F
                         : length == 3 ? lead & 0x0F
                                       : lead & 0x07;
        bool valid = length > 0 && i + size_t(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + size_t(k)]);
            valid = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3F);
        }
        // Smallest value that needs each length. 0xC0 0x80 decodes to 0, below 0x80, and is
        // refused as overlong.
        static const char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        valid =
            valid && value >= kSmallest[length] && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
        if (valid) {
            out.push_back(value);
            i += size_t(length);
        } else {
            out.push_back(0xFFFD);
            // At least one byte is passed, so the loop ends. A good character after a cut one
            // survives: 0xE2 0x82 'A' gives U+FFFD and 'A'.
            ++i;
            while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
                ++i; // the rest of a broken sequence is the same one mistake
            }
        }
    }
    return out;
}

// Makes no check, so a surrogate would be written as three bytes. U+20AC becomes 0xE2 0x82 0xAC.
void Utf8::Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string Utf8::Encode(const std::vector<char32_t>& codePoints) {
    std::string out;
    for (char32_t c : codePoints) {
        Append(out, c);
    }
    return out;
}

// Removes one code point, not one visible character: of a letter followed by a combining accent
// only the accent goes. Empty text stays empty.
std::string Utf8::DropLast(const std::string& text) {
    std::vector<char32_t> points = Decode(text);
    if (!points.empty()) {
        points.pop_back();
    }
    return Encode(points);
}

} // namespace zintor
