#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/assets/Texture.h"

#include <vector>

namespace engine {

/// Draws 2D quads in pixel space (origin bottom left) in as few draw calls as the textures allow. The UI draws
/// through it; quads are drawn in the order given, unlit and alpha blended.
/// A pass that draws on top of what the target holds, in pixels: x 0..width, y 0..height, no depth.
GpuPassDesc ScreenPixelPass(GpuTargetId target, int width, int height);

class SpriteBatch {
public:
    SpriteBatch();
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    /// Starts a batch drawing into a target (0 = screen) of the given pixel size; false without a device.
    bool Begin(GpuTargetId target, int width, int height);
    /// An axis-aligned quad; uv is the part of the texture to show (0..1, v = 0 at the bottom).
    void DrawQuad(const Rect& pixels, const Color& color, const Texture* texture = nullptr,
                  const Rect& uv = Rect(0, 0, 1, 1));
    /// A quad by its corners: bottom left, top left, top right, bottom right.
    void DrawQuad(const Vector2 corners[4], const Color& color, const Texture* texture = nullptr,
                  const Rect& uv = Rect(0, 0, 1, 1));
    /// Sends the quads to the device and ends the batch.
    void End();
    /// Draw calls of the last End.
    int LastDrawCalls() const { return lastDrawCalls_; }
    /// Quads of the last End.
    int LastQuadCount() const { return lastQuads_; }

private:
    struct Run {
        GpuTextureId texture;
        std::uint32_t firstIndex;
        std::uint32_t indexCount;
    };

    bool active_ = false;
    GpuTargetId target_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<GpuVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Run> runs_;
    GpuMeshId mesh_ = 0;
    std::uint32_t meshEpoch_ = 0;
    int lastDrawCalls_ = 0;
    int lastQuads_ = 0;
};

} // namespace engine
