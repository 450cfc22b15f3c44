#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zintor::server {

/// Random identifiers and secrets, and how a secret is checked: only its SHA-256 is stored, and the
/// stored hash is compared with the offered one's in constant time.
class Secrets {
public:
    /// bytes of the system's cryptographic random source, as lower-case hex (2 digits a byte).
    static std::string RandomHex(size_t bytes);
    /// The SHA-256 of text, 32 raw bytes.
    static std::string Sha256(std::string_view text);
    /// Equal in time that depends only on the lengths.
    static bool SameBytes(std::string_view a, std::string_view b);
    /// True when text is exactly length lower-case hex digits.
    static bool IsHex(std::string_view text, size_t length);

    static constexpr size_t kSecretBytes = 32;
    static constexpr size_t kIdBytes = 16;
};

} // namespace zintor::server
