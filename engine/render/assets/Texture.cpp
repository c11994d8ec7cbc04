/*
 * Keeps pictures and off-screen targets usable across the life of the graphics device by creating
 * their device copies only when asked for. A Texture2D owns its pixels on the CPU and compares
 * version counters in GpuId to decide whether to upload again; a RenderTexture has only its size
 * and depth to recreate a target from. Both store the GpuContext epoch beside the device id, and
 * an id counts only while that epoch is current.
 */
#include "engine/render/assets/Texture.h"

#include "engine/render/device/GpuResource.h"
#include "engine/render/device/ImageCodec.h"

#include <algorithm>

namespace engine {

// The buffer is sized from the clamped members, which are declared before it and so are
// initialised first. A 2 x 2 texture gets 16 bytes of 255.
Texture2D::Texture2D(int width, int height, bool mipmaps)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), mipmaps_(mipmaps),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 255)
{
}

Texture2D::~Texture2D()
{
    // An id from an earlier epoch does not belong to the current device, so it is dropped without
    // a destroy call.
    if (gpuId_ != 0 && gpuEpoch_ == GpuContext::Epoch() && GpuContext::Device())
        GpuContext::Device()->DestroyTexture(gpuId_);
}

std::shared_ptr<Texture2D> Texture2D::Decode(std::span<const std::uint8_t> bytes, bool mipmaps)
{
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    if (!DecodeImage(bytes, w, h, rgba))
        return nullptr;
    auto texture = std::make_shared<Texture2D>(w, h, mipmaps);
    // Replaces the white fill. The pixel accessors index by width and height, so the decoder has
    // to deliver exactly w * h * 4 bytes.
    texture->pixels_ = std::move(rgba);
    return texture;
}

// The copy has its own pixels and no device id yet, so later edits on either side do not reach the
// other.
std::shared_ptr<Texture2D> Texture2D::CopyWithoutMips() const
{
    auto copy = std::make_shared<Texture2D>(width_, height_, false);
    copy->pixels_ = pixels_;
    copy->filter_ = filter_;
    copy->name_ = name_;
    return copy;
}

// An id fetched earlier is invalid after this call, even if the filter is unchanged; ask GpuId
// again.
void Texture2D::SetFilter(GpuFilter filter)
{
    filter_ = filter;
    gpuVersion_ = 0; // filters are set at creation, so make the device copy again
    if (gpuId_ != 0 && gpuEpoch_ == GpuContext::Epoch() && GpuContext::Device())
        GpuContext::Device()->DestroyTexture(gpuId_);
    gpuId_ = 0;
}

std::uint32_t Texture2D::GetPixelRgba(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    // Turns the bottom-based y into a top-first row. In a picture 4 wide and 3 high, (1, 0) is row
    // 2 and byte (2 * 4 + 1) * 4 = 36.
    const std::size_t i = (static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_) +
                           static_cast<std::size_t>(x)) * 4;
    // Red goes into the highest byte and alpha into the lowest, so opaque red reads as 0xFF0000FF.
    return (std::uint32_t(pixels_[i]) << 24) | (std::uint32_t(pixels_[i + 1]) << 16) |
           (std::uint32_t(pixels_[i + 2]) << 8) | std::uint32_t(pixels_[i + 3]);
}

void Texture2D::SetPixelRgba(int x, int y, std::uint32_t rgba)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    const std::size_t i = (static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_) +
                           static_cast<std::size_t>(x)) * 4;
    // The version is left alone here, so many edits can share one upload after a single Apply.
    pixels_[i] = static_cast<std::uint8_t>(rgba >> 24);
    pixels_[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
    pixels_[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
    pixels_[i + 3] = static_cast<std::uint8_t>(rgba);
}

bool Texture2D::SetPixels(std::span<const std::uint8_t> rgba)
{
    // The buffer must keep the length that matches the width and height, which the accessors and
    // the upload rely on.
    if (rgba.size() != pixels_.size())
        return false;
    std::copy(rgba.begin(), rgba.end(), pixels_.begin());
    Apply();
    return true;
}

GpuTextureId Texture2D::GpuId() const
{
    IRenderDevice* device = GpuContext::Device();
    if (!device)
        return 0;
    if (gpuId_ != 0 && gpuEpoch_ == GpuContext::Epoch()) {
        // If the update fails, gpuVersion_ stays behind and the next call tries again; meanwhile
        // the existing id is still returned.
        if (gpuVersion_ != version_ && device->UpdateTexture(gpuId_, width_, height_, pixels_.data()))
            gpuVersion_ = version_;
        return gpuId_;
    }
    // Reached on first use, after SetFilter or in a new epoch. If creation returns 0, the next
    // call tries again.
    gpuId_ = device->CreateTexture(width_, height_, pixels_.data(), filter_, mipmaps_);
    gpuEpoch_ = GpuContext::Epoch();
    gpuVersion_ = version_;
    return gpuId_;
}

RenderTexture::RenderTexture(int width, int height, int depth)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), depth_(std::max(depth, 0))
{
}

RenderTexture::~RenderTexture()
{
    Release();
}

void RenderTexture::Release() const
{
    if (gpuTarget_ != 0 && gpuEpoch_ == GpuContext::Epoch() && GpuContext::Device())
        GpuContext::Device()->DestroyRenderTarget(gpuTarget_);
    // Cleared even when nothing was destroyed, so a stale id is never used again.
    gpuTarget_ = 0;
}

void RenderTexture::SetSize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    // An unchanged size keeps the target and its picture. The comparison uses clamped values, so
    // SetSize(0, 0) on a 1 x 1 texture does nothing.
    if (width == width_ && height == height_)
        return;
    Release();
    width_ = width;
    height_ = height;
}

GpuTargetId RenderTexture::GpuTarget() const
{
    IRenderDevice* device = GpuContext::Device();
    if (!device)
        return 0;
    if (gpuTarget_ != 0 && gpuEpoch_ == GpuContext::Epoch())
        return gpuTarget_;
    // Only the presence of depth is passed on, not the bit count. No CPU copy exists, so an
    // earlier picture is not carried over.
    gpuTarget_ = device->CreateRenderTarget(width_, height_, depth_ > 0);
    gpuEpoch_ = GpuContext::Epoch();
    return gpuTarget_;
}

GpuTextureId RenderTexture::GpuId() const
{
    const GpuTargetId target = GpuTarget();
    // A non-zero target implies that a device exists, so Device() needs no check of its own here
    // or in ReadPixels.
    return target ? GpuContext::Device()->RenderTargetTexture(target) : 0;
}

bool RenderTexture::ReadPixels(std::vector<std::uint8_t>& rgba) const
{
    const GpuTargetId target = GpuTarget();
    return target != 0 && GpuContext::Device()->ReadPixels(target, width_, height_, rgba);
}

} // namespace engine
