/*
 * Centres a target in a scroll view by turning a distance in the viewport's space into a change of
 * the normalised scroll position. BoundsIn brings both the target and the content into that space,
 * so their sizes and offsets can be compared directly with the viewport's rectangle.
 */
#include "game/framework/common/ScrollRectExtensions.h"

#include "engine/core/Transform.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>

namespace ScrollExtentions {

// Overwrites the shared corner scratch on each call but returns the box by value, so measuring the
// content does not disturb the target's box.
ScrollRectExtensions::Box ScrollRectExtensions::BoundsIn(const engine::RectTransform& viewport,
                                                         const engine::RectTransform& rect)
{
    rect.GetWorldCorners(corners);
    const engine::Transform& space = *viewport.GetTransform();
    // Both ends start at the first corner rather than at zero, which would stretch the box to the
    // origin whenever the rectangle lies away from it.
    Box box{space.InverseTransformPoint(corners[0]), space.InverseTransformPoint(corners[0])};
    for (int i = 1; i < 4; ++i) {
        const engine::Vector3 p = space.InverseTransformPoint(corners[i]);
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
    }
    return box;
}

void ScrollRectExtensions::ScrollToCenter(engine::ScrollRect& scrollView, const engine::RectTransform& target,
                                          engine::RectAxis axis)
{
    const engine::RectTransform* viewport = scrollView.Viewport();
    if (viewport == nullptr) {
        return;
    }
    const bool vertical = axis == engine::RectAxis::Vertical;
    const engine::Rect view = viewport->GetRect();
    const Box bounds = BoundsIn(*viewport, target);
    const float viewCentre = vertical ? view.Center().y : view.Center().x;
    const float targetCentre = vertical ? (bounds.min.y + bounds.max.y) * 0.5f : (bounds.min.x + bounds.max.x) * 0.5f;
    const float offset = viewCentre - targetCentre;

    float contentSize = 0.0f;
    if (const engine::RectTransform* content = scrollView.Content()) {
        const Box box = BoundsIn(*viewport, *content);
        contentSize = vertical ? box.max.y - box.min.y : box.max.x - box.min.x;
    }
    // The distance the content can travel, which is what the normalised range 0 to 1 spans. The
    // check below also keeps the division from meeting zero.
    const float scrollable = contentSize - (vertical ? view.height : view.width);
    if (scrollable <= 0.0f) {
        return; // nothing to scroll: the whole content is in view
    }
    // With content 1000 high and a view of 400, 600 can scroll. A target centred 150 below the
    // view's centre gives 150 / 600 = 0.25, so a vertical position of 0.75 becomes 0.5.
    const float normalisedOffset = offset / scrollable;
    if (vertical) {
        scrollView.SetVerticalNormalizedPosition(
            std::clamp(scrollView.VerticalNormalizedPosition() - normalisedOffset, 0.0f, 1.0f));
    } else {
        scrollView.SetHorizontalNormalizedPosition(
            std::clamp(scrollView.HorizontalNormalizedPosition() - normalisedOffset, 0.0f, 1.0f));
    }
}

} // namespace ScrollExtentions
