/*
 * Works on decoded code points rather than bytes, so the length cap counts characters and cannot
 * cut a multi-byte sequence in half.
 */
#include "platform/services/PlayerName.h"

#include "platform/core/Utf8.h"

#include <vector>

namespace zintor {

std::string PlayerName::Clean(const std::string& name) {
    std::vector<char32_t> kept;
    for (char32_t c : Utf8::Decode(name)) {
        // U+2028 and U+2029 are Unicode's line and paragraph separators, which could break a name
        // over lines.
        bool control = c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
        if (!control) {
            kept.push_back(c);
        }
    }
    while (!kept.empty() && kept.back() == U' ') {
        kept.pop_back();
    }
    size_t first = 0;
    while (first < kept.size() && kept[first] == U' ') {
        ++first;
    }
    kept.erase(kept.begin(), kept.begin() + long(first));
    if (kept.size() > kMaxLength) {
        kept.resize(kMaxLength);
    }
    return Utf8::Encode(kept);
}

} // namespace zintor
