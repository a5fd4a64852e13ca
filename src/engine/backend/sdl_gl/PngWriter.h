#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine {

// Writes 8-bit RGB pixels, top row first, as a PNG file. Returns "" or one line
// saying what went wrong; a failed write leaves no partial file behind.
std::string WritePng(const std::string& path, int width, int height,
                     std::span<const std::uint8_t> rgb);

}  // namespace engine
