#pragma once

// Scrolling a list so that one of its rows sits in the middle of the view.

#include "engine/math/Vector.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class ScrollRect;
} // namespace engine

namespace ScrollExtentions {

class ScrollRectExtensions {
public:
    /// Moves the view along the axis so that the target's centre lies at the viewport's centre; the normalised
    /// position stops at 0 and 1. A view without content, or whose content is no larger than the viewport, does not
    /// move.
    static void ScrollToCenter(engine::ScrollRect& scrollView, const engine::RectTransform& target,
                               engine::RectAxis axis = engine::RectAxis::Vertical);

private:
    struct Box {
        engine::Vector3 min;
        engine::Vector3 max;
    };
    /// The rectangle's corners in the viewport's space, enclosed in one box.
    static Box BoundsIn(const engine::RectTransform& viewport, const engine::RectTransform& rect);

    // Corner scratch: the view runs on the main thread only.
    static inline engine::Vector3 corners[4];
};

} // namespace ScrollExtentions
