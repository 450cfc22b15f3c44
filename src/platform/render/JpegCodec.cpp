/*
 * Wraps TurboJPEG's C calls so that handles free themselves and failures come back as an empty
 * optional with a reason. Both encoders go through Compress and differ in the pixel format and row
 * order they pass. Decode reads the header first, checks the size it announces, and then unpacks
 * the pixels into a buffer of that size.
 */
#include "platform/render/JpegCodec.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>

namespace zintor {

namespace {
struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Callers may pass no error string, so the reason is dropped when the pointer is null.
void Say(std::string* error, const std::string& what) {
    if (error) {
        *error = what;
    }
}
} // namespace

namespace {
std::optional<std::vector<uint8_t>> Compress(const std::vector<uint8_t>& pixels, int width, int height,
                                             int format, int flags, int quality, std::string* error) {
    size_t channels = format == TJPF_RGB ? 3 : 4;
    // The encoder is given a bare pointer and works out from the width, height and format how far
    // to read, so a short vector would be read past its end. A 2 x 2 image must hold 12 bytes as
    // RGB or 16 as RGBA.
    if (width < 1 || height < 1 || pixels.size() != size_t(width) * size_t(height) * channels) {
        Say(error, "the image is not " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
        return std::nullopt;
    }
    Handle handle(tjInitCompress());
    if (!handle) {
        Say(error, std::string("cannot start the JPEG encoder: ") + tjGetErrorStr2(nullptr));
        return std::nullopt;
    }
    // A buffer of the worst-case size, so the encoder never reallocates behind our back.
    std::vector<uint8_t> out(tjBufSize(width, height, TJSAMP_420));
    unsigned char* buffer = out.data();
    // Goes in as the buffer's capacity and comes back as the length of the JPEG written, which the
    // resize below cuts the vector to.
    unsigned long size = out.size();
    if (tjCompress2(handle.get(), pixels.data(), width, 0, height, format, &buffer, &size, TJSAMP_420,
                    std::clamp(quality, 1, 100), flags | TJFLAG_NOREALLOC | TJFLAG_ACCURATEDCT) != 0) {
        Say(error, std::string("JPEG encoding failed: ") + tjGetErrorStr2(handle.get()));
        return std::nullopt;
    }
    out.resize(size);
    return out;
}
} // namespace

std::optional<std::vector<uint8_t>> JpegCodec::Encode(const std::vector<uint8_t>& rgb, int width, int height,
                                                      int quality, std::string* error) {
    return Compress(rgb, width, height, TJPF_RGB, 0, quality, error);
}

std::optional<std::vector<uint8_t>> JpegCodec::EncodeRgbaBottomUp(const std::vector<uint8_t>& rgba, int width,
                                                                  int height, int quality,
                                                                  std::string* error) {
    return Compress(rgba, width, height, TJPF_RGBA, TJFLAG_BOTTOMUP, quality, error);
}

std::optional<JpegCodec::Image> JpegCodec::Decode(const std::vector<uint8_t>& jpeg, std::string* error,
                                                  int64_t maxPixels) {
    Handle handle(tjInitDecompress());
    if (!handle) {
        Say(error, std::string("cannot start the JPEG decoder: ") + tjGetErrorStr2(nullptr));
        return std::nullopt;
    }
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (jpeg.empty() || tjDecompressHeader3(handle.get(), jpeg.data(), jpeg.size(), &width, &height,
                                            &subsampling, &colourspace) != 0) {
        Say(error, "not a JPEG image");
        return std::nullopt;
    }
    // Checked before the pixel buffer is allocated, since a tiny file can announce a huge image.
    // The product is taken in 64 bits because 65535 x 65535 does not fit in 32. With the default
    // limit of 16777216, 4096 x 4096 passes and 4097 x 4096 does not.
    if (width < 1 || height < 1 || int64_t(width) * int64_t(height) > maxPixels) {
        Say(error,
            "the JPEG image is too large (" + std::to_string(width) + " x " + std::to_string(height) + ")");
        return std::nullopt;
    }
    Image image{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3)};
    // The decoder would otherwise carry on after a warning, such as data that ends early, and fill
    // in the rest of the picture; with this flag it stops there.
    if (tjDecompress2(handle.get(), jpeg.data(), jpeg.size(), image.rgb.data(), width, 0, height, TJPF_RGB,
                      TJFLAG_STOPONWARNING) != 0) {
        Say(error, std::string("the JPEG image is damaged: ") + tjGetErrorStr2(handle.get()));
        return std::nullopt;
    }
    return image;
}

} // namespace zintor
