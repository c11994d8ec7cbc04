#pragma once

#include "engine/core/EngineSubsystem.h"
#include "engine/core/Handle.h"
#include "engine/math/Rect.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Canvas;
class ILayoutController;

/// Counters of the last UI draw.
struct UiDrawStats {
    int canvases = 0;
    int graphics = 0;
    int quads = 0;
    int drawCalls = 0;
    int meshBuilds = 0;
};

/// The UI of an engine: keeps the canvases, lays them out, runs the event system at the start of each frame
/// (after input) and draws the canvases on top of the cameras. One per engine (Ensure adds it).
class UiSystem final : public IEngineSubsystem, public IOverlayRenderer {
public:
    explicit UiSystem(const EventSystemSettings& events = {});
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// The engine's UI system, added when missing.
    static UiSystem& Ensure(Engine& engine);
    /// The engine's UI system; nullptr when none was added.
    static UiSystem* Of(const Engine& engine);
    /// The UI system of Engine::Current() (the engine whose frame runs, else the newest); nullptr when
    /// that engine has none.
    static UiSystem* Current();

    EventSystem& Events() { return events_; }

    /// Lays canvases out for this screen size instead of the render system's (0, 0 follows the screen).
    void SetScreenSize(int width, int height);
    /// The size canvases are laid out for.
    Vector2 ScreenSize() const;

    /// Root canvas sizes and scales, then every layout controller (children before parents).
    void UpdateLayout();
    /// Draws every canvas through the device (the render system calls it as an overlay).
    void DrawOverlay(SpriteBatch& batch, int width, int height) override;
    int OverlayOrder() const override { return 100; }
    /// Draws into a target of the given size without a sprite batch (tests, captures); false without a device.
    bool Draw(GpuTargetId target, int width, int height);
    const UiDrawStats& LastDrawStats() const { return stats_; }

    /// Every hit-test target under the point, topmost first (out cleared first).
    void Raycast(const Vector2& screenPoint, std::vector<RaycastResult>& out);

    /// Visits the graphics of every canvas in draw order (lowest canvas first, earlier siblings first) with the
    /// group alpha above each and whether hit tests may reach it.
    void VisitGraphics(const std::function<void(Graphic&, Canvas&, float alpha, bool raycastable, const Rect* clip)>& visit);

    // Registration (canvases and layout controllers call these).
    void RegisterCanvas(Canvas& canvas);
    void UnregisterCanvas(Canvas& canvas);
    void RegisterLayout(ILayoutController& controller);
    void UnregisterLayout(ILayoutController& controller);

    int Priority() const override { return -900; }
    void OnFrameBegin(Engine& engine) override;
    void OnAttached(Engine& engine) override;
    void OnDetached(Engine& engine) override;

private:
    struct Frame;
    void SortCanvases();
    void PrepareHidden();
    void Walk(Canvas& root, const std::function<void(Graphic&, Canvas&, float, bool, const Rect*)>& visit);
    void AttachOverlay();
    void Submit(GpuTargetId target, int width, int height);

    Engine* engine_ = nullptr;
    RenderSystem* overlayOn_ = nullptr;
    EventSystem events_;
    std::vector<Handle<Canvas>> canvases_;
    std::vector<Handle<Canvas>> unprepared_; ///< registered since the last draw: hidden graphics not built yet
    std::vector<Canvas*> drawOrder_;
    std::vector<ILayoutController*> layouts_;
    bool layoutsSorted_ = false;
    std::uint64_t registrations_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0;
    UiDrawStats stats_;
    std::vector<GpuVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    struct Run {
        const Texture* texture;
        std::uint32_t first;
        std::uint32_t count;
    };
    std::vector<Run> runs_;
    const Texture* shared_ = nullptr; ///< a text atlas plain quads may join
    Vector2 sharedUv_;
    GpuMeshId mesh_ = 0;
    std::uint32_t meshEpoch_ = 0;
};

} // namespace engine
