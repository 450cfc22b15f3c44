/*
 * Turns text into gzip bytes and those into base64 and, on native builds, back again. Pack has two
 * bodies: the native one compresses with zlib, while the Emscripten one writes the gzip container
 * by hand around uncompressed blocks; both finish with Base64. Unpack runs the steps in reverse,
 * and a failure in either step gives nothing rather than partial text.
 */
#include "platform/services/GzipBase64.h"

#include <algorithm>
#include <array>
#include <cstdint>
#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif

namespace zintor {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
#ifndef __EMSCRIPTEN__
/// zlib's window bits for a gzip wrapper rather than zlib's own.
constexpr int kGzipWindow = 15 + 16;
#endif

// Turns three bytes at a time into four characters of six bits each; a short last group is filled
// with '='. The single byte "M" (0x4D) splits into 19 and 16 and gives "TQ==".
std::string Base64(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Through uint8_t first: a char of 0x80 or more may be negative, and its sign would spill
        // into the upper bits.
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        size_t left = bytes.size() - i;
        if (left > 1) {
            n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        }
        if (left > 2) {
            n |= uint8_t(bytes[i + 2]);
        }
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += left > 1 ? kAlphabet[(n >> 6) & 63] : '=';
        out += left > 2 ? kAlphabet[n & 63] : '=';
    }
    return out;
}

#ifndef __EMSCRIPTEN__
std::optional<std::string> FromBase64(std::string_view text) {
    std::array<int, 256> value{};
    value.fill(-1);
    for (int i = 0; i < 64; ++i) {
        value[uint8_t(kAlphabet[i])] = i;
    }
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        // The number of '=' that end this group, 0 to 2. An '=' elsewhere is not counted and fails
        // the lookup below, as in "TQ=A".
        int pad = (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=');
        if (pad > 0 && i + 4 != text.size()) {
            return std::nullopt;
        }
        uint32_t n = 0;
        for (size_t j = 0; j < 4; ++j) {
            // Padding counts as zero bits, so "TQ==" gives n = 0x4D0000 and only its top byte is
            // kept.
            int v = (j >= 4 - size_t(pad)) ? 0 : value[uint8_t(text[i + j])];
            if (v < 0) {
                return std::nullopt;
            }
            n = n << 6 | uint32_t(v);
        }
        out += char(n >> 16);
        if (pad < 2) {
            out += char((n >> 8) & 0xFF);
        }
        if (pad < 1) {
            out += char(n & 0xFF);
        }
    }
    return out;
}
#endif
} // namespace

#ifdef __EMSCRIPTEN__
namespace {
/// The CRC-32 of RFC 1952.
uint32_t Crc32(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= uint8_t(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // The bracket is all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Lowest byte first, the order of gzip's trailer: 0x12345678 becomes 78 56 34 12.
void Append32(std::string& out, uint32_t n) {
    for (int i = 0; i < 4; ++i) {
        out += char((n >> (8 * i)) & 0xFF);
    }
}
} // namespace

// The page has no zlib of its own: the text goes in deflate's stored blocks, which every gzip reader
// takes; a recording is a few hundred kilobytes, well inside the server's cap.
std::string GzipBase64::Pack(std::string_view text) {
    // gzip's ten-byte header, with no optional fields and a zero time, so equal texts pack to
    // equal bytes.
    std::string gzip = {char(0x1F), char(0x8B), 8, 0, 0, 0, 0, 0, 0, char(0xFF)};
    // The longest stored block, as its length field has 16 bits. A text of 70000 bytes becomes
    // blocks of 65535 and 4465, the second marked as last.
    constexpr size_t kBlock = 65535;
    size_t at = 0;
    // Runs at least once: an empty text still needs one block, of length 0, to end the stream.
    do {
        size_t length = std::min(kBlock, text.size() - at);
        bool last = at + length == text.size();
        gzip += char(last ? 1 : 0);
        gzip += char(length & 0xFF);
        gzip += char(length >> 8);
        // The length again with its bits inverted, which a reader compares with the first copy.
        gzip += char(~length & 0xFF);
        gzip += char((~length >> 8) & 0xFF);
        gzip.append(text.substr(at, length));
        at += length;
    } while (at < text.size());
    Append32(gzip, Crc32(text));
    Append32(gzip, uint32_t(text.size()));
    return Base64(gzip);
}
#else
std::string GzipBase64::Pack(std::string_view text) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY);
    // Asked after the init, so that the bound includes the gzip wrapper.
    std::string packed(deflateBound(&stream, uLong(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = uInt(packed.size());
    deflate(&stream, Z_FINISH); // the bound makes room for everything in one call
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return Base64(packed);
}

std::optional<std::string> GzipBase64::Unpack(std::string_view packed, size_t maxBytes) {
    std::optional<std::string> bytes = FromBase64(packed);
    if (!bytes) {
        return std::nullopt;
    }
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindow) != Z_OK) {
        return std::nullopt;
    }
    stream.next_in = reinterpret_cast<Bytef*>(bytes->data());
    stream.avail_in = uInt(bytes->size());
    std::string text;
    std::array<char, 16384> chunk{};
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = uInt(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        text.append(chunk.data(), chunk.size() - stream.avail_out);
        // Checked after each chunk, so text never grows more than one chunk past maxBytes; exactly
        // maxBytes is accepted. An overlong text is refused even when this chunk ended the stream.
        if (text.size() > maxBytes || (status == Z_BUF_ERROR && stream.avail_in == 0)) {
            status = Z_DATA_ERROR;
        }
    }
    inflateEnd(&stream);
    // inflate reports the stream's end only after the checksum and length in the trailer have
    // matched. Bytes left over after it, even a second gzip member, make the whole input invalid.
    if (status != Z_STREAM_END || stream.avail_in != 0) {
        return std::nullopt;
    }
    return text;
}
#endif

} // namespace zintor
