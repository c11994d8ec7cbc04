/*
 * Converts between encoded images and tightly packed RGBA8 pixels through stb. Decoding copies
 * stb's buffer into the caller's vector and frees it; both PNG writers first check the span
 * against the size, then pass a row stride of width * 4.
 */
#include "engine/render/device/ImageCodec.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>
#include <limits>

namespace engine {

namespace {

bool SizeMatches(int width, int height, std::span<const std::uint8_t> rgba)
{
    // Widens to size_t before multiplying so a large image cannot overflow int; 2x2 needs at least
    // 16 bytes, and a longer span passes.
    return width > 0 && height > 0 &&
           rgba.size() >= static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// stb can deliver one image in several chunks, so each is appended; context is the vector
// EncodePng passes.
void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

bool DecodeImage(std::span<const std::uint8_t> bytes, int& width, int& height, std::vector<std::uint8_t>& rgba)
{
    // stb takes the length as an int, so longer input is refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels)
        return false;
    width = w;
    height = h;
    rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba)
{
    if (!SizeMatches(width, height, rgba))
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

bool EncodePng(int width, int height, std::span<const std::uint8_t> rgba, std::vector<std::uint8_t>& png)
{
    if (!SizeMatches(width, height, rgba))
        return false;
    png.clear();
    return stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rgba.data(), width * 4) != 0;
}

} // namespace engine
