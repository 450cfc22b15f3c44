#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zintor::server {

/// Base64 (RFC 4648, with padding), as a run's recording travels in a JSON body.
class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    /// Nothing when text is not strict base64 (a character outside the alphabet, bad padding or padding
    /// bits that are not 0, a length that is not a multiple of 4): each byte string has one encoding.
    static std::optional<std::string> Decode(std::string_view text);
};

} // namespace zintor::server
