/*
 * Implements a device that records sizes, clear colours and counters instead of geometry and
 * pixels. Meshes, textures and targets draw their ids from one shared counter and live in separate
 * maps, and each target also owns an entry in the texture map. BeginPass stores the clear colour
 * of the back buffer or the target, and ReadPixels later fills its output with that colour. Draws
 * change the statistics alone, so they never show in a readback.
 */
#include "engine/render/device/RenderDevice.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {

class NullRenderDevice final : public IRenderDevice {
public:
    bool IsHeadless() const override { return true; }
    std::string DeviceName() const override { return "null"; }
    int MemoryMegabytes() const override { return 0; }

    GpuMeshId CreateMesh(std::span<const GpuVertex> vertices, std::span<const std::uint32_t> indices) override
    {
        const GpuMeshId id = nextId_++;
        meshes_[id] = {vertices.size(), indices.size()};
        return id;
    }

    bool UpdateMesh(GpuMeshId id, std::span<const GpuVertex> vertices, std::span<const std::uint32_t> indices) override
    {
        const auto it = meshes_.find(id);
        if (it == meshes_.end())
            return false;
        it->second = {vertices.size(), indices.size()};
        return true;
    }

    // Succeeds only when the count equals the stored one, since the recorded indices stay as they
    // are; a mesh created with 4 vertices accepts 4 and refuses 5.
    bool UpdateMeshVertices(GpuMeshId id, std::span<const GpuVertex> vertices) override
    {
        const auto it = meshes_.find(id);
        return it != meshes_.end() && it->second.vertices == vertices.size();
    }

    void DestroyMesh(GpuMeshId id) override { meshes_.erase(id); }

    // The pixel pointer is never read, which lets CreateRenderTarget pass null.
    GpuTextureId CreateTexture(int width, int height, const std::uint8_t*, GpuFilter, bool) override
    {
        if (width <= 0 || height <= 0)
            return 0;
        const GpuTextureId id = nextId_++;
        textures_[id] = {width, height};
        return id;
    }

    bool UpdateTexture(GpuTextureId id, int width, int height, const std::uint8_t*) override
    {
        const auto it = textures_.find(id);
        return it != textures_.end() && it->second.width == width && it->second.height == height;
    }

    void DestroyTexture(GpuTextureId id) override { textures_.erase(id); }

    GpuTargetId CreateRenderTarget(int width, int height, bool) override
    {
        if (width <= 0 || height <= 0)
            return 0;
        const GpuTargetId id = nextId_++;
        // The texture takes the next id from the same counter: target 5 gets texture 6.
        targets_[id] = {width, height, CreateTexture(width, height, nullptr, GpuFilter::Linear, false), {0, 0, 0, 1}};
        return id;
    }

    GpuTextureId RenderTargetTexture(GpuTargetId id) const override
    {
        const auto it = targets_.find(id);
        return it == targets_.end() ? 0 : it->second.texture;
    }

    void DestroyRenderTarget(GpuTargetId id) override
    {
        const auto it = targets_.find(id);
        if (it == targets_.end())
            return;
        // The texture id is read from the entry, so this has to come before the erase.
        DestroyTexture(it->second.texture);
        targets_.erase(it);
    }

    void BeginPass(const GpuPassDesc& pass) override
    {
        // Counts the pass even if it clears nothing or names an unknown target.
        ++stats_.passes;
        // Without a colour clear, the colour kept from an earlier pass stays and is what
        // ReadPixels returns.
        if (!pass.clearColor)
            return;
        const std::uint8_t rgba[4] = {ToByte(pass.clearR), ToByte(pass.clearG), ToByte(pass.clearB), ToByte(pass.clearA)};
        if (pass.target == 0) {
            std::copy(rgba, rgba + 4, backBufferClear_);
            return;
        }
        const auto it = targets_.find(pass.target);
        if (it != targets_.end())
            std::copy(rgba, rgba + 4, it->second.clear);
    }

    void Draw(const GpuDrawItem& item) override
    {
        ++stats_.drawCalls;
        // Adds the item's own count without looking the mesh up, so unknown mesh ids are counted
        // too.
        stats_.indices += item.indexCount;
    }

    void EndPass() override {}

    bool ReadPixels(GpuTargetId target, int width, int height, std::vector<std::uint8_t>& rgba) override
    {
        if (width <= 0 || height <= 0)
            return false;
        const std::uint8_t* clear = backBufferClear_;
        if (target != 0) {
            const auto it = targets_.find(target);
            if (it == targets_.end())
                return false;
            clear = it->second.clear;
        }
        // The output takes the requested size, not the target's: 2x3 gives 24 bytes, six copies of
        // the clear colour.
        rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            std::copy(clear, clear + 4, rgba.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }

    bool WarmUpShaders() override { return true; }

    const GpuFrameStats& FrameStats() const override { return stats_; }
    void ResetFrameStats() override { stats_ = {}; }

private:
    struct MeshInfo {
        std::size_t vertices, indices;
    };
    struct TextureInfo {
        int width, height;
    };
    struct TargetInfo {
        int width, height;
        GpuTextureId texture;
        std::uint8_t clear[4];
    };

    static std::uint8_t ToByte(float v)
    {
        // Clamping keeps the cast within a byte, and adding 0.5 rounds to nearest: 0.5 becomes
        // 128, and 1 becomes 255.5, cut to 255.
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    }

    // Starts at 1 because 0 means failure for ids and the back buffer for targets.
    std::uint32_t nextId_ = 1;
    std::unordered_map<GpuMeshId, MeshInfo> meshes_;
    std::unordered_map<GpuTextureId, TextureInfo> textures_;
    std::unordered_map<GpuTargetId, TargetInfo> targets_;
    std::uint8_t backBufferClear_[4] = {0, 0, 0, 255};
    GpuFrameStats stats_;
};

} // namespace

std::unique_ptr<IRenderDevice> CreateNullRenderDevice()
{
    return std::make_unique<NullRenderDevice>();
}

} // namespace engine
