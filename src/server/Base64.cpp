/*
 * Turns bytes into padded base64 text and back, with both directions sharing one alphabet from
 * which the reverse table is built at compile time. Each group passes through a 24-bit chunk,
 * three bytes on one side and four 6-bit values on the other. Decoding refuses malformed text
 * instead of skipping or repairing it.
 */
#include "server/Base64.h"

#include <array>

namespace zintor::server {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> MakeValues() {
    std::array<int, 256> values{};
    for (int& v : values) {
        // 0 is the value of 'A', so -1 marks characters outside the alphabet, '=' among them.
        v = -1;
    }
    for (int i = 0; i < 64; ++i) {
        values[static_cast<unsigned char>(kAlphabet[i])] = i;
    }
    return values;
}

constexpr std::array<int, 256> kValues = MakeValues();

} // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t chunk = uint32_t(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size()) {
            chunk |= uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8;
        }
        if (i + 2 < bytes.size()) {
            chunk |= uint32_t(static_cast<unsigned char>(bytes[i + 2]));
        }
        out.push_back(kAlphabet[(chunk >> 18) & 63]);
        out.push_back(kAlphabet[(chunk >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? kAlphabet[(chunk >> 6) & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? kAlphabet[chunk & 63] : '=');
    }
    return out;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int pad = 0;
        uint32_t chunk = 0;
        for (size_t k = 0; k < 4; ++k) {
            char c = text[i + k];
            int value = kValues[static_cast<unsigned char>(c)];
            // Padding counts only in the last two places of the final group; elsewhere '=' keeps
            // its -1 and is refused below.
            if (c == '=' && last && k >= 2) {
                ++pad;
                value = 0;
            } else if (value < 0 || pad > 0) {
                // A character after padding also ends here, as in "QQ=Q".
                return std::nullopt;
            }
            chunk = (chunk << 6) | uint32_t(value);
        }
        // The bits a padded end leaves over are 0 in the one encoding of those bytes; any other is refused.
        if ((pad == 1 && (chunk & 0xff) != 0) || (pad == 2 && (chunk & 0xffff) != 0)) {
            return std::nullopt;
        }
        out.push_back(char((chunk >> 16) & 255));
        // Each '=' means one byte fewer: "QQ==" gives chunk 0x410000 and only the byte 0x41.
        if (pad < 2) {
            out.push_back(char((chunk >> 8) & 255));
        }
        if (pad < 1) {
            out.push_back(char(chunk & 255));
        }
    }
    return out;
}

} // namespace zintor::server
