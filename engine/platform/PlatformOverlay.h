#pragma once

#include "engine/core/EngineSubsystem.h"
#include "engine/math/Rect.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/Device.h"
#include "engine/render/RenderSystem.h"

#include <memory>

namespace engine {

/// What the platform layer puts on the window: a shown ad as a full-screen overlay with its countdown and a
/// close button (a click or tap on it, or the back key, closes the ad once allowed), and the toasts near the
/// bottom. Add it to the engine; it joins the current render system's overlays and steps the countdown and
/// the toasts by unscaled time (ads and toasts run on while the game is paused).
class PlatformOverlay final : public IEngineSubsystem, public IOverlayRenderer {
public:
    /// Either part may be null (nothing of it is drawn).
    PlatformOverlay(std::shared_ptr<AdOverlayPresenter> ads, std::shared_ptr<DesktopAndroidHelper> helper);
    ~PlatformOverlay() override;

    /// After input and the frame callbacks: steps the countdown and the toasts and handles the close button.
    void OnAnimate(Engine& engine, float deltaTime) override;
    /// Joins and leaves the current render system's overlays.
    void OnAttached(Engine& engine) override;
    void OnDetached(Engine& engine) override;

    /// One frame of `unscaledDeltaTime`: the countdown, the toasts, then this frame's clicks and back key.
    void Update(float unscaledDeltaTime);
    /// Draws the ad overlay and the toasts.
    void DrawOverlay(SpriteBatch& batch, int width, int height) override;
    /// Above the game's UI, below the debug read-outs.
    int OverlayOrder() const override { return 900000; }

    /// The close button of a screen of that size, in pixels from the bottom left.
    static Rect CloseButtonRect(int width, int height);
    /// The screen size the last drawing used (1280 x 720 before the first).
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }

private:
    std::shared_ptr<AdOverlayPresenter> ads_;
    std::shared_ptr<DesktopAndroidHelper> helper_;
    RenderSystem* render_ = nullptr;
    int width_ = 1280;
    int height_ = 720;
};

} // namespace engine
