#include "engine/platform/PlatformOverlay.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/render/components/DebugText.h"
#include "engine/render/frame/SpriteBatch.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// DebugText places labels from the top left, y down; the sprite batch counts from the bottom left.
Rect TopDown(const Rect& bottomUp, int height) {
    // Flips the origin and keeps the size: at height 100, a box with y 10 and height 20 gets y 100
    // - 10 - 20 = 70.
    return Rect(bottomUp.x, static_cast<float>(height) - bottomUp.y - bottomUp.height, bottomUp.width, bottomUp.height);
}

bool Inside(const Rect& rect, const Vector2& point) {
    return point.x >= rect.x && point.x <= rect.x + rect.width && point.y >= rect.y && point.y <= rect.y + rect.height;
}

const char* FormatTitle(AdFormat format) {
    return format == AdFormat::Rewarded ? "REWARDED VIDEO" : "ADVERTISEMENT";
}

} // namespace

PlatformOverlay::PlatformOverlay(std::shared_ptr<AdOverlayPresenter> ads, std::shared_ptr<DesktopAndroidHelper> helper)
    : ads_(std::move(ads)), helper_(std::move(helper)) {}

PlatformOverlay::~PlatformOverlay() {
    // The stored pointer is only compared until it proves to be the current render system; one
    // that has been replaced may no longer exist and must not be called.
    if (render_ && RenderSystem::Current() == render_) {
        render_->RemoveOverlay(this);
    }
}

void PlatformOverlay::OnAttached(Engine&) {
    render_ = RenderSystem::Current();
    if (render_) {
        render_->AddOverlay(this);
    }
}

void PlatformOverlay::OnDetached(Engine&) {
    if (render_ && RenderSystem::Current() == render_) {
        render_->RemoveOverlay(this);
    }
    // Clearing the pointer keeps the destructor from removing the overlay a second time.
    render_ = nullptr;
}

void PlatformOverlay::OnAnimate(Engine& engine, float) {
    // The float argument is ignored in favour of the clock's unscaled step, so ads and toasts do
    // not follow the scaled time.
    Update(engine.Clock().UnscaledDeltaTime());
}

// The top right corner in bottom-left coordinates, shared by drawing and hit testing so that both
// agree. At 1080 x 1920 the size is round(86.4) = 86 and the margin 43, giving x 951 and y 1791.
// Small screens keep at least 32 pixels.
Rect PlatformOverlay::CloseButtonRect(int width, int height) {
    const float size = std::max(32.0f, std::round(static_cast<float>(std::min(width, height)) * 0.08f));
    const float margin = size * 0.5f;
    return Rect(static_cast<float>(width) - margin - size, static_cast<float>(height) - margin - size, size, size);
}

void PlatformOverlay::Update(float unscaledDeltaTime) {
    if (helper_) {
        helper_->Update(unscaledDeltaTime);
    }
    if (!ads_) {
        return;
    }
    // Advancing the ads before reading their state means an ad that has just gone away takes no
    // input.
    ads_->Update(unscaledDeltaTime);
    if (!ads_->State().visible) {
        return;
    }
    bool pressed = Input::BackPressed() || Input::GetKeyDown(KeyCode::Escape);
    // Uses the size of the last drawn frame, so the hit area matches the button as it was last
    // laid out.
    const Rect close = CloseButtonRect(width_, height_);
    for (int i = 0; i < Input::TouchCount() && !pressed; ++i) {
        const Touch touch = Input::GetTouch(i);
        // Only a touch that begins on the button counts; a finger sliding onto it does not.
        pressed = touch.phase == TouchPhase::Began && Inside(close, touch.position);
    }
    if (pressed) {
        ads_->PressClose();
    }
}

void PlatformOverlay::DrawOverlay(SpriteBatch& batch, int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    const float w = static_cast<float>(width_);
    const float h = static_cast<float>(height_);
    // 1920 pixels of height give a font of 80; below 288 the minimum of 12 holds.
    const int font = std::max(12, height_ / 24);

    if (ads_) {
        const AdOverlayState ad = ads_->State();
        if (ad.visible) {
            batch.DrawQuad(Rect(0, 0, w, h), Color(0.03f, 0.03f, 0.06f, 0.96f));
            const Rect panel(w * 0.2f, h * 0.3f, w * 0.6f, h * 0.4f);
            batch.DrawQuad(panel, Color(0.16f, 0.18f, 0.26f, 1.0f));
            // The box starts 2 font heights below the panel's top and is 1.5 high, which leaves a
            // gap of half a font height.
            DebugText::Label(TopDown(Rect(panel.x + font, panel.y + panel.height - 2.0f * font, panel.width, 1.5f * font), height_),
                             FormatTitle(ad.format), font, Color(1, 1, 1, 1));
            DebugText::Label(TopDown(Rect(panel.x + font, panel.y + panel.height - 4.0f * font, panel.width, font), height_),
                             ad.network + " / " + ad.unitId, font * 2 / 3, Color(0.7f, 0.75f, 0.85f, 1));
            // Rounded up, so 2.1 seconds reads as 3 and 0 appears only once no time is left.
            const int seconds = static_cast<int>(std::ceil(ad.secondsLeft));
            std::string status;
            if (ad.closeEnabled) {
                status = ad.format == AdFormat::Rewarded ? "Reward earned - close to collect" : "You can close the ad";
            } else {
                status = (ad.format == AdFormat::Rewarded ? "Reward in " : "Close in ") + std::to_string(seconds);
            }
            DebugText::Label(TopDown(Rect(panel.x + font, panel.y + 1.5f * font, panel.width, font), height_), status,
                             font, Color(1, 0.85f, 0.3f, 1));
            const Rect close = CloseButtonRect(width_, height_);
            // A rewarded ad shows the light button even during its countdown; other formats keep
            // it dark until closing is enabled.
            const bool usable = ad.closeEnabled || ad.format == AdFormat::Rewarded;
            batch.DrawQuad(close, usable ? Color(0.9f, 0.9f, 0.9f, 1) : Color(0.35f, 0.35f, 0.35f, 1));
            DebugText::Label(TopDown(Rect(close.x + close.width * 0.3f, close.y + close.height * 0.2f, close.width, close.height * 0.6f), height_),
                             "X", static_cast<int>(close.height * 0.6f), Color(0.05f, 0.05f, 0.05f, 1));
        }
    }

    if (helper_) {
        const auto toasts = helper_->ActiveToasts();
        float y = h * 0.12f;
        // Walks from the last toast to the first while y grows upward, so the last one sits
        // lowest.
        for (auto it = toasts.rbegin(); it != toasts.rend(); ++it) {
            // Estimates the width from the byte count: 20 bytes at font 45 give 558, plus 90 of
            // padding, capped at 90% of the screen.
            const float textWidth = static_cast<float>(it->text.size()) * static_cast<float>(font) * 0.62f;
            const float boxWidth = std::min(w * 0.9f, textWidth + 2.0f * font);
            const Rect box((w - boxWidth) * 0.5f, y, boxWidth, 1.8f * font);
            const float alpha = std::min(1.0f, it->secondsLeft / 0.3f); // fades out over its last moments
            batch.DrawQuad(box, Color(0.1f, 0.1f, 0.1f, 0.85f * alpha));
            DebugText::Label(TopDown(Rect(box.x + font, box.y + 0.4f * font, boxWidth, font), height_), it->text, font,
                             Color(1, 1, 1, alpha));
            // Boxes are 1.8 font heights tall, so this step leaves a gap of 0.4 between them.
            y += 2.2f * font;
        }
    }
}

} // namespace engine
