#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/RenderSystem.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Immediate-mode text labels for debug read-outs: a label asked for during a frame is drawn on top of that frame
/// only. Text is drawn with a built-in segment font (printable ASCII; other characters show as '?').
class DebugText final : public IOverlayRenderer {
public:
    /// Queues a label for this frame; rect is in pixels from the screen's top left (y down), the text anchored at
    /// its upper left; fontSize is the line height in pixels.
    static void Label(const Rect& rect, std::string_view text, int fontSize, const Color& color);
    /// Labels queued for the coming render.
    static int PendingCount();

    void DrawOverlay(SpriteBatch& batch, int width, int height) override;
    int OverlayOrder() const override { return 1000000; }
};

} // namespace engine
