#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zintor::server {

/// gzip (RFC 1952) as a run's recording is packed; unpacking stops at a cap, so a small body cannot
/// unpack into a large one.
class Gzip {
public:
    /// The unpacked bytes; nothing, with the reason in error, for data that is not one whole gzip
    /// stream or that unpacks to more than maxBytes.
    static std::optional<std::string> Inflate(std::string_view packed, size_t maxBytes, std::string& error);
    static std::string Deflate(std::string_view bytes);
};

} // namespace zintor::server
