#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zintor {

/// JPEG encoding and decoding through libjpeg-turbo's TurboJPEG. Pixels are 8-bit RGB, top row first,
/// width x height x 3 bytes, as RenderWorld::ReadPixels gives them.
namespace JpegCodec {

/// The JPEG bytes of the image at quality 1..100 (clamped), chroma halved both ways (4:2:0): exactly
/// a JPEG file's content. Nothing, with the reason in error, when the size or pixel count is wrong or
/// the encoder fails.
std::optional<std::vector<uint8_t>> Encode(const std::vector<uint8_t>& rgb, int width, int height,
                                           int quality, std::string* error = nullptr);

/// The same from 8-bit RGBA with the bottom row first, as a GPU read-back gives it (alpha ignored).
std::optional<std::vector<uint8_t>> EncodeRgbaBottomUp(const std::vector<uint8_t>& rgba, int width,
                                                       int height, int quality, std::string* error = nullptr);

struct Image {
    int width = 0;
    int height = 0;
    /// 8-bit RGB, top row first.
    std::vector<uint8_t> rgb;
};
/// The image held by JPEG bytes (outside input: anything that is not a whole JPEG of at most
/// maxPixels pixels gives nothing, with the reason in error).
std::optional<Image> Decode(const std::vector<uint8_t>& jpeg, std::string* error = nullptr,
                            int64_t maxPixels = int64_t{16} * 1024 * 1024);

} // namespace JpegCodec
} // namespace zintor
