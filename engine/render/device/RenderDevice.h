#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Ids of device resources; 0 is never a valid id.
using GpuMeshId = std::uint32_t;
using GpuTextureId = std::uint32_t;
using GpuTargetId = std::uint32_t;

/// One vertex as the device stores it: position, normal, uv and colour.
struct GpuVertex {
    float px = 0, py = 0, pz = 0;
    float nx = 0, ny = 1, nz = 0;
    float u = 0, v = 0;
    float r = 1, g = 1, b = 1, a = 1;
};

/// Column-major 4x4 matrix as the device takes it.
struct GpuMatrix {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

enum class GpuBlend : std::uint8_t { Opaque, Alpha, Additive };
enum class GpuPrimitive : std::uint8_t { Triangles, Lines };
enum class GpuFilter : std::uint8_t { Linear, Point };

/// What a render pass draws into and how it starts.
struct GpuPassDesc {
    GpuTargetId target = 0; ///< 0 is the window's back buffer
    int viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0; ///< pixels, origin bottom left
    bool clearColor = true;
    bool clearDepth = true;
    float clearR = 0, clearG = 0, clearB = 0, clearA = 1;
    GpuMatrix view;
    GpuMatrix projection;
    float lightDirX = 0, lightDirY = -1, lightDirZ = 0; ///< direction the light travels, world space
    float lightR = 0, lightG = 0, lightB = 0;           ///< light colour times intensity; black when no light
    float ambientR = 0.4f, ambientG = 0.4f, ambientB = 0.4f;
};

/// One draw call.
struct GpuDrawItem {
    GpuMeshId mesh = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    GpuMatrix model;
    float r = 1, g = 1, b = 1, a = 1;
    GpuTextureId texture = 0; ///< 0 draws untextured
    float uvOffsetX = 0, uvOffsetY = 0;
    /// Share of the mesh drawn along u: fragments whose u lies beyond it are dropped; 1 or more draws everything.
    float progress = 1;
    /// Paint: the vertex colour's red and green weigh paint0 and paint1 and its blue the item colour (instead of
    /// the vertex colour multiplying the item colour).
    bool paint = false;
    std::array<float, 4> paint0{1, 1, 1, 1};
    std::array<float, 4> paint1{1, 1, 1, 1};
    bool lit = true;
    bool depthTest = true;
    GpuBlend blend = GpuBlend::Opaque;
    GpuPrimitive primitive = GpuPrimitive::Triangles;
};

/// Counters of the frame since the last ResetFrameStats.
struct GpuFrameStats {
    int drawCalls = 0;
    int passes = 0;
    std::int64_t indices = 0;
};

/// A graphics device: meshes, textures and render targets live here and draw calls go through it.
/// The OpenGL device renders; the null device keeps the books so the whole engine runs headless.
class IRenderDevice {
public:
    virtual ~IRenderDevice() = default;

    /// True for the device that draws nothing.
    virtual bool IsHeadless() const = 0;
    /// Name of the renderer behind the device ("null", or the GL renderer string).
    virtual std::string DeviceName() const = 0;
    /// Video memory in MB; 0 when unknown.
    virtual int MemoryMegabytes() const = 0;

    /// Uploads a mesh; returns its id, 0 on failure.
    virtual GpuMeshId CreateMesh(std::span<const GpuVertex> vertices, std::span<const std::uint32_t> indices) = 0;
    /// Replaces a mesh's data; returns false for an unknown id.
    virtual bool UpdateMesh(GpuMeshId id, std::span<const GpuVertex> vertices,
                            std::span<const std::uint32_t> indices) = 0;
    /// Replaces a mesh's vertices alone, as many as it has, keeping its indices; false for an unknown id or another
    /// vertex count (the caller then sends the whole mesh).
    virtual bool UpdateMeshVertices(GpuMeshId, std::span<const GpuVertex>) { return false; }
    /// Frees a mesh; unknown ids are ignored.
    virtual void DestroyMesh(GpuMeshId id) = 0;

    /// Uploads an RGBA8 texture (rows top first); returns its id, 0 on failure.
    virtual GpuTextureId CreateTexture(int width, int height, const std::uint8_t* rgba, GpuFilter filter,
                                       bool mipmaps) = 0;
    /// Replaces a texture's pixels (same size); returns false for an unknown id.
    virtual bool UpdateTexture(GpuTextureId id, int width, int height, const std::uint8_t* rgba) = 0;
    /// Frees a texture; unknown ids are ignored.
    virtual void DestroyTexture(GpuTextureId id) = 0;

    /// Creates an off-screen target with a colour texture and a depth buffer; returns its id, 0 on failure.
    virtual GpuTargetId CreateRenderTarget(int width, int height, bool depth) = 0;
    /// The colour texture of a target, to draw it elsewhere; 0 for an unknown id.
    virtual GpuTextureId RenderTargetTexture(GpuTargetId id) const = 0;
    /// Frees a target and its texture; unknown ids are ignored.
    virtual void DestroyRenderTarget(GpuTargetId id) = 0;

    /// Starts a pass: binds the target, sets the viewport and clears.
    virtual void BeginPass(const GpuPassDesc& pass) = 0;
    /// Draws one item in the current pass.
    virtual void Draw(const GpuDrawItem& item) = 0;
    /// Ends the current pass.
    virtual void EndPass() = 0;

    /// Reads a target's pixels (0 = back buffer) as RGBA8, rows top first; false when nothing can be read.
    virtual bool ReadPixels(GpuTargetId target, int width, int height, std::vector<std::uint8_t>& rgba) = 0;

    /// Compiles every shader program now so the first frame does not stall; true when all compiled.
    virtual bool WarmUpShaders() = 0;

    /// Counters since the last reset.
    virtual const GpuFrameStats& FrameStats() const = 0;
    /// Zeroes the counters (the render system calls it at the start of each frame).
    virtual void ResetFrameStats() = 0;
};

/// The device that draws nothing: it hands out ids, counts draw calls and "reads back" the clear colour.
std::unique_ptr<IRenderDevice> CreateNullRenderDevice();

/// The OpenGL 3.3 core device; needs a current GL context (see SdlWindow). Returns null when GL cannot start.
std::unique_ptr<IRenderDevice> CreateGlRenderDevice();

} // namespace engine
