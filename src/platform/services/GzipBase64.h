#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zintor {

/// Text packed for a JSON body: gzip (RFC 1952), then base64 (RFC 4648, with padding).
class GzipBase64 {
public:
    static std::string Pack(std::string_view text);
#ifndef __EMSCRIPTEN__
    /// The text back, or nothing when packed is not base64 of gzip or unpacks to more than maxBytes.
    static std::optional<std::string> Unpack(std::string_view packed, size_t maxBytes);
#endif
};

} // namespace zintor
