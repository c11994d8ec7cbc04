/*
 * Gathers quads on the CPU between Begin and End, then uploads them as one mesh and draws them in
 * a single pass. Consecutive quads with the same texture share a run, and End issues one draw per
 * run, so the order of the DrawQuad calls decides both what lies on top and how many draws are
 * needed. The mesh id is reused from batch to batch while the GpuContext epoch stays the same.
 */
#include "engine/render/frame/SpriteBatch.h"

#include "engine/render/device/GpuResource.h"

namespace engine {

SpriteBatch::SpriteBatch()
{
    vertices_.reserve(4 * 256);
    indices_.reserve(6 * 256);
}

SpriteBatch::~SpriteBatch()
{
    // An id made under another epoch means nothing to the present device, so it is dropped without
    // a call.
    if (mesh_ != 0 && meshEpoch_ == GpuContext::Epoch() && GpuContext::Device())
        GpuContext::Device()->DestroyMesh(mesh_);
}

bool SpriteBatch::Begin(GpuTargetId target, int width, int height)
{
    // Refusing empty sizes here also keeps the divisions in ScreenPixelPass away from zero.
    if (!GpuContext::Device() || width <= 0 || height <= 0)
        return false;
    active_ = true;
    target_ = target;
    width_ = width;
    height_ = height;
    vertices_.clear();
    indices_.clear();
    runs_.clear();
    return true;
}

void SpriteBatch::DrawQuad(const Rect& pixels, const Color& color, const Texture* texture, const Rect& uv)
{
    const Vector2 corners[4] = {{pixels.x, pixels.y},
                                {pixels.x, pixels.y + pixels.height},
                                {pixels.x + pixels.width, pixels.y + pixels.height},
                                {pixels.x + pixels.width, pixels.y}};
    DrawQuad(corners, color, texture, uv);
}

void SpriteBatch::DrawQuad(const Vector2 corners[4], const Color& color, const Texture* texture, const Rect& uv)
{
    if (!active_)
        return;
    const GpuTextureId tex = texture ? texture->GpuId() : 0;
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const Vector2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height},
                            {uv.x + uv.width, uv.y}};
    for (int i = 0; i < 4; ++i)
        vertices_.push_back({corners[i].x, corners[i].y, 0, 0, 0, -1, uvs[i].x, uvs[i].y, color.r, color.g, color.b,
                             color.a});
    const auto first = static_cast<std::uint32_t>(indices_.size());
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    // Only the last run can grow, because joining an earlier one would change the drawing order.
    // Textures A, A, B, A give three runs starting at indices 0, 12 and 18.
    if (!runs_.empty() && runs_.back().texture == tex)
        runs_.back().indexCount += 6;
    else
        runs_.push_back({tex, first, 6});
}

GpuPassDesc ScreenPixelPass(GpuTargetId target, int width, int height)
{
    GpuPassDesc pass;
    pass.target = target;
    pass.viewportWidth = width;
    pass.viewportHeight = height;
    pass.clearColor = false;
    pass.clearDepth = false;
    // Pixels to clip space; the view stays identity.
    pass.projection.m[0] = 2.0f / static_cast<float>(width);
    // Scale 2/size and offset -1 map 0..size to -1..1: with height 600, y = 300 lands on 0 and y =
    // 600 on 1.
    pass.projection.m[5] = 2.0f / static_cast<float>(height);
    pass.projection.m[10] = -1.0f;
    pass.projection.m[12] = -1.0f;
    pass.projection.m[13] = -1.0f;
    return pass;
}

void SpriteBatch::End()
{
    if (!active_)
        return;
    active_ = false;
    lastDrawCalls_ = 0;
    lastQuads_ = static_cast<int>(vertices_.size() / 4);
    IRenderDevice* device = GpuContext::Device();
    if (!device || runs_.empty())
        return;
    // The tests run left to right, so UpdateMesh is tried only with an id of the current epoch.
    if (mesh_ == 0 || meshEpoch_ != GpuContext::Epoch() || !device->UpdateMesh(mesh_, vertices_, indices_)) {
        mesh_ = device->CreateMesh(vertices_, indices_);
        meshEpoch_ = GpuContext::Epoch();
    }
    device->BeginPass(ScreenPixelPass(target_, width_, height_));
    for (const Run& run : runs_) {
        GpuDrawItem item;
        item.mesh = mesh_;
        item.firstIndex = run.firstIndex;
        item.indexCount = run.indexCount;
        item.texture = run.texture;
        item.lit = false;
        item.depthTest = false;
        item.blend = GpuBlend::Alpha;
        device->Draw(item);
        ++lastDrawCalls_;
    }
    device->EndPass();
}

} // namespace engine
