/*
 * Loads a PNG file into memory as RGBA pixels. Cheap checks come first: file type and size, then
 * the header's width and height, and then the full decode.
 */
#include "platform/app/PngReader.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace zintor {

std::optional<RgbaImage> ReadPng(const std::filesystem::path& path, std::string& error, size_t maxBytes,
                                 int maxSide) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path.string() + " is not a regular file";
        return std::nullopt;
    }
    uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > maxBytes) {
        error = path.string() +
                (ec ? ": " + ec.message() : " is larger than " + std::to_string(maxBytes) + " bytes");
        return std::nullopt;
    }
    // The size check above bounds this buffer, and with the default limit of 4194304 bytes the int
    // casts below cannot overflow.
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the stream failed and is reported here.
    if (!in.good() && !in.eof()) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels)) {
        error = path.string() + " is not a PNG picture";
        return std::nullopt;
    }
    // The header alone gave these sizes, so an oversized picture is refused before its pixels are
    // allocated; 1024 x 1024 decodes to 4 MiB.
    if (width < 1 || height < 1 || width > maxSide || height > maxSide) {
        error = path.string() + " is " + std::to_string(width) + "x" + std::to_string(height) +
                ", more than " + std::to_string(maxSide) + " on a side";
        return std::nullopt;
    }
    // Asking for 4 channels makes stb expand grey or RGB to RGBA, whatever channels reports. The
    // deleter frees the buffer on each way out.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4),
        stbi_image_free);
    if (!pixels) {
        error = path.string() + " is a broken PNG picture: " + stbi_failure_reason();
        return std::nullopt;
    }
    RgbaImage image{width, height, {}};
    image.pixels.assign(pixels.get(), pixels.get() + size_t(width) * size_t(height) * 4);
    return image;
}

} // namespace zintor
