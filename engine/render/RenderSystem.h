#pragma once

#include "engine/core/EngineSubsystem.h"
#include "engine/render/components/Camera.h"
#include "engine/render/frame/DrawOrder.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/frame/ParallelFor.h"
#include "engine/render/device/RenderWindow.h"
#include "engine/render/frame/SpriteBatch.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SkinnedMeshRenderer;

/// How the render system starts.
struct RenderSystemSettings {
    /// No window and the null device: every render call runs, nothing is shown.
    bool headless = true;
    WindowSettings window;
    /// Screen size reported while headless.
    int headlessWidth = 1280;
    int headlessHeight = 720;
    /// Show each frame (swap buffers) after rendering.
    bool present = true;
};

/// Draws on top of the cameras in screen pixels (the UI toolkit's canvases implement it).
class IOverlayRenderer {
public:
    virtual ~IOverlayRenderer() = default;
    /// Adds the overlay's quads; width and height are the screen's pixels.
    virtual void DrawOverlay(SpriteBatch& batch, int width, int height) = 0;
    /// Lower draws first.
    virtual int OverlayOrder() const { return 0; }
};

/// Counters of the last rendered frame.
struct RenderFrameStats {
    int cameras = 0;
    int visibleRenderers = 0;
    int drawCalls = 0;
    std::int64_t triangles = 0;
};

/// Owns the window and the device, and renders every enabled camera in depth order at the end of each frame
/// (as an engine subsystem), then the overlays. The most recently made one is Current().
class RenderSystem final : public IEngineSubsystem {
public:
    /// Opens a window and a GL device unless headless; falls back to headless (and logs why) when that fails.
    explicit RenderSystem(const RenderSystemSettings& settings = {});
    /// Uses the given window and device (tests pass the null ones).
    RenderSystem(std::unique_ptr<IRenderWindow> window, std::unique_ptr<IRenderDevice> device);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// The current render system; null when none exists.
    static RenderSystem* Current();

    IRenderWindow& Window() { return *window_; }
    IRenderDevice& Device() { return *device_; }
    bool IsHeadless() const { return device_->IsHeadless(); }

    /// Renders every camera and overlay, then shows the frame.
    void RenderFrame();
    /// Renders one camera into its target (or the screen), or into `target` when given.
    void RenderCamera(const Camera& camera, const RenderTexture* target = nullptr);
    /// The enabled renderers the camera draws: on a layer of its mask and inside its view (out cleared first), in
    /// no particular order.
    void CollectVisible(const Camera& camera, std::vector<Renderer*>& out) const;

    /// Renders a camera alone into an off-screen picture of its pixel size and reads it (rows top first);
    /// false when nothing could be read.
    bool CaptureCamera(const Camera& camera, std::vector<std::uint8_t>& rgba, int& width, int& height);
    /// Renders a whole frame without showing it and reads the window's picture (rows top first); false when
    /// nothing could be read.
    bool CaptureScreen(std::vector<std::uint8_t>& rgba, int& width, int& height);
    /// CaptureCamera written to a PNG file; false when capturing or writing failed.
    bool SaveCameraPng(const Camera& camera, const std::string& path);

    /// Scale of the 3D resolution against the window (0.25..1); the scene renders smaller and is stretched.
    float ResolutionScale() const { return resolutionScale_; }
    void SetResolutionScale(float scale);

    void AddOverlay(IOverlayRenderer* overlay);
    void RemoveOverlay(IOverlayRenderer* overlay);
    SpriteBatch& Sprites() { return sprites_; }

    const RenderFrameStats& LastFrameStats() const { return stats_; }

    int Priority() const override { return 1000; }
    void OnRender(Engine&) override { RenderFrame(); }

private:
    void Start(std::unique_ptr<IRenderWindow> window, std::unique_ptr<IRenderDevice> device);
    void UpdateScreen();
    void SubmitCamera(const Camera& camera, GpuTargetId target, int targetWidth, int targetHeight);
    void SkinVisibleBodies();

    std::unique_ptr<IRenderWindow> window_;
    std::unique_ptr<IRenderDevice> device_;
    bool present_ = true;
    float resolutionScale_ = 1.0f;
    std::unique_ptr<RenderTexture> scaledTarget_;
    std::vector<IOverlayRenderer*> overlays_;
    std::unique_ptr<IOverlayRenderer> debugText_;
    SpriteBatch sprites_;
    RenderFrameStats stats_;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> visible_;
    std::vector<DrawCommand> commands_;
    std::vector<SkinnedMeshRenderer*> skinning_;
    std::vector<SkinnedMeshRenderer*> seenSkins_; // one camera's bodies in view
    std::unique_ptr<ParallelFor> skinningWorkers_;
    std::vector<std::pair<MeshRenderer*, std::uint32_t>> ownDraws_; // batched parts their renderers draw
    DrawSorter sorter_;
    std::vector<std::uint32_t> order_;
    RenderSystem* previous_ = nullptr;
};

} // namespace engine
