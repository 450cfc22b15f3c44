#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zintor {

/// An 8-bit RGBA image, rows top first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; ///< width x height x 4 bytes
};

/// Reads a PNG file into RGBA. The file is outside input: only a regular file of at most maxBytes is
/// read, and a picture larger than maxSide on a side is refused. Nothing, with the reason in error, when
/// the file cannot be used.
std::optional<RgbaImage> ReadPng(const std::filesystem::path& path, std::string& error,
                                 size_t maxBytes = 4u << 20, int maxSide = 1024);

} // namespace zintor
