/*
 * Packs and unpacks gzip data in memory through zlib. Inflate works in pieces and weighs each one
 * against the cap before keeping it, and reports bad data through its return value and error;
 * Deflate packs everything in a single call and throws when zlib fails. Neither keeps state
 * between calls.
 */
#include "server/Gzip.h"

#include <zlib.h>

#include <stdexcept>

namespace zintor::server {

std::optional<std::string> Gzip::Inflate(std::string_view packed, size_t maxBytes, std::string& error) {
    if (packed.size() < 2 || static_cast<unsigned char>(packed[0]) != 0x1f ||
        static_cast<unsigned char>(packed[1]) != 0x8b) {
        error = "not gzip";
        return std::nullopt;
    }
    z_stream stream{};
    // The 16 added to the window bits makes zlib expect the gzip header and trailer, so the
    // checksum and length at the end are verified too.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        error = "cannot unpack";
        return std::nullopt;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = uInt(packed.size());
    std::string out;
    char buffer[64 * 1024];
    int rc = Z_OK;
    while (rc == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        rc = inflate(&stream, Z_NO_FLUSH);
        size_t made = sizeof buffer - stream.avail_out;
        // Checked before the append: with maxBytes 100000, a first full buffer of 65536 bytes is
        // kept, and a second, making 131072, is refused. Exactly maxBytes passes.
        if (out.size() + made > maxBytes) {
            inflateEnd(&stream);
            error = "unpacks to more than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        out.append(buffer, made);
        if (rc == Z_BUF_ERROR && stream.avail_in > 0) {
            rc = Z_OK; // more room was all it needed
        }
    }
    // Input left after the end mark is refused, even when it is a second gzip member.
    bool whole = rc == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole) {
        error = rc == Z_STREAM_END ? "bytes after the gzip stream" : "a broken or cut gzip stream";
        return std::nullopt;
    }
    return out;
}

std::string Gzip::Deflate(std::string_view bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        throw std::runtime_error("cannot pack");
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    // deflateBound gives the worst-case size for this stream's settings, so one Z_FINISH call has
    // room to end; the string is then cut to what was written.
    std::string out(deflateBound(&stream, uLong(bytes.size())), '\0');
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    int rc = deflate(&stream, Z_FINISH);
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    if (rc != Z_STREAM_END) {
        throw std::runtime_error("cannot pack");
    }
    return out;
}

} // namespace zintor::server
