#pragma once

#include "engine/render/device/RenderDevice.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Anything a material can sample.
class Texture {
public:
    virtual ~Texture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    /// The device texture, uploaded when missing or stale; 0 without a device.
    virtual GpuTextureId GpuId() const = 0;
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

protected:
    std::string name_;
};

/// An RGBA8 picture kept on the CPU and uploaded on first use. Rows are stored top first.
class Texture2D final : public Texture {
public:
    /// A texture of the size filled with opaque white; sizes below 1 become 1.
    Texture2D(int width, int height, bool mipmaps = true);
    ~Texture2D() override;
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    /// Decodes PNG/JPEG bytes into a new texture; null when the bytes are not a picture.
    static std::shared_ptr<Texture2D> Decode(std::span<const std::uint8_t> bytes, bool mipmaps = true);
    /// A copy without mip levels.
    std::shared_ptr<Texture2D> CopyWithoutMips() const;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool HasMipmaps() const { return mipmaps_; }
    GpuFilter Filter() const { return filter_; }
    void SetFilter(GpuFilter filter);

    /// Pixel at (x, y) with y counted from the bottom row; transparent black outside.
    std::uint32_t GetPixelRgba(int x, int y) const;
    /// Sets a pixel (y from the bottom); ignored outside. Call Apply to upload.
    void SetPixelRgba(int x, int y, std::uint32_t rgba);
    /// The pixels, rows top first, four bytes each.
    std::span<const std::uint8_t> Pixels() const { return pixels_; }
    /// Replaces all pixels (rows top first); false when the size differs.
    bool SetPixels(std::span<const std::uint8_t> rgba);
    /// Marks the pixels for upload before the next draw.
    void Apply() { ++version_; }

    GpuTextureId GpuId() const override;

private:
    int width_, height_;
    bool mipmaps_;
    GpuFilter filter_ = GpuFilter::Linear;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
    mutable GpuTextureId gpuId_ = 0;
    mutable std::uint32_t gpuEpoch_ = 0;
    mutable std::uint64_t gpuVersion_ = 0;
};

/// An off-screen picture cameras render into; its colour can be drawn like any texture (a UI raw image).
class RenderTexture final : public Texture {
public:
    /// Sizes below 1 become 1; depth is the depth buffer's bit count (0 for none).
    RenderTexture(int width, int height, int depth = 24);
    ~RenderTexture() override;
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int Depth() const { return depth_; }
    /// Changes the size; the device copy is made again on next use.
    void SetSize(int width, int height);

    /// The device target, created when missing; 0 without a device.
    GpuTargetId GpuTarget() const;
    GpuTextureId GpuId() const override;

    /// Reads the current picture (rows top first); false without a device or when nothing was drawn yet.
    bool ReadPixels(std::vector<std::uint8_t>& rgba) const;

private:
    void Release() const;

    int width_, height_, depth_;
    mutable GpuTargetId gpuTarget_ = 0;
    mutable std::uint32_t gpuEpoch_ = 0;
};

} // namespace engine
