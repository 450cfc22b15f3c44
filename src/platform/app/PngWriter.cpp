/*
 * Turns RGB pixels into PNG bytes in memory and then hands them to FileSystem for writing.
 */
#include "platform/app/PngWriter.h"

#include "platform/storage/FileSystem.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace zintor {

bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error) {
    // The encoder reads height rows of width x 3 bytes without knowing the buffer's length, so a
    // mismatch would read out of bounds. A 2 x 2 picture needs exactly 12 bytes.
    if (width < 1 || height < 1 || rgb.size() != size_t(width) * size_t(height) * 3) {
        error = "image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels has " +
                std::to_string(rgb.size()) + " bytes";
        return false;
    }
    // Encoded in memory first: the library's own file writing does not notice a full disk.
    std::string png;
    // The context pointer is the png string passed below, so it must outlive the encoding call.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3)) {
        error = "cannot encode the picture for " + path.string();
        return false;
    }
    // A failed write puts its reason in the caller's error.
    return FileSystem::WriteWholeFile(path, png, &error);
}

} // namespace zintor
