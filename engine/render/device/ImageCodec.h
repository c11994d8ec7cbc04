#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Decodes PNG/JPEG/TGA/BMP bytes into RGBA8 pixels, rows top first; false (and nothing written) when undecodable.
bool DecodeImage(std::span<const std::uint8_t> bytes, int& width, int& height, std::vector<std::uint8_t>& rgba);

/// Writes RGBA8 pixels (rows top first) to a PNG file; false when the size is empty or the file cannot be written.
bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba);

/// Encodes RGBA8 pixels (rows top first) as PNG bytes; false when the size is empty.
bool EncodePng(int width, int height, std::span<const std::uint8_t> rgba, std::vector<std::uint8_t>& png);

} // namespace engine
