#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zintor {

/// Writes an 8-bit RGB image (rows top first, width x height x 3 bytes) as a PNG file. False, with the
/// reason in error, when the size does not match or the file cannot be written.
bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error);

} // namespace zintor
