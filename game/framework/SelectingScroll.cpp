/*
 * Moves a strip of items along one axis and keeps one of them selected. A drag shifts the
 * container and reselects the item nearest to the mark as it goes; releasing it sets a target, and
 * OnUpdate then glides the container there. SetItems and SetSelectedItem choose the current item
 * from code. The item pointers are borrowed, so the items must stay alive until ClearItems.
 */
#include "game/framework/SelectingScroll.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <limits>
#include <stdexcept>

namespace Ss = Zumbra::Velk::Common::SelectingScroll;

ENGINE_REFLECT(Ss::SelectingScroll, "Zumbra.Velk.Common.SelectingScroll.SelectingScroll")
{
    ENGINE_FIELD(centerPlace);
    ENGINE_FIELD(smoothTime);
    ENGINE_FIELD(itemsPlace);
    ENGINE_FIELD(scrollDirection);
    ENGINE_FIELD(scaleFactor);
}

namespace Zumbra::Velk::Common::SelectingScroll {

void SelectingScroll::OnEnable()
{
    // The axis is worked out only here, so a changed scrollDirection reaches the glide at the next
    // enable.
    itemDirection = scrollDirection == ScrollDirection::Horizontal ? engine::Vector3(1, 0, 0) : engine::Vector3(0, 1, 0);
}

void SelectingScroll::SetItems(const std::vector<IScrollSelectable*>& newItems)
{
    if (newItems.empty()) {
        throw std::out_of_range("SetItems needs at least one item");
    }
    items.insert(items.end(), newItems.begin(), newItems.end());
    currentItem = newItems.front();
    // The sweep waits for the next frame, when the layout has placed the new items.
    needScrollAllItems = true;
}

void SelectingScroll::SetSelectedItem(IScrollSelectable* item)
{
    if (item == nullptr) {
        return;
    }
    if (currentItem != nullptr) {
        currentItem->SetSelected(false, false);
    }
    currentItem = item;
    item->SetSelected(true, false);
    SetTarget();
}

void SelectingScroll::ClearItems()
{
    items.clear();
    // The items are just forgotten: they are neither deselected nor deleted.
    currentItem = nullptr;
    needScrollAllItems = false;
    if (engine::Transform* container = itemsPlace.Get()) {
        container->SetLocalPosition(engine::Vector3::Zero());
    }
}

void SelectingScroll::SetTarget()
{
    engine::Transform* container = itemsPlace.Get();
    engine::Transform* mark = centerPlace.Get();
    if (container == nullptr || mark == nullptr || currentItem == nullptr || currentItem->GetTransform() == nullptr) {
        return;
    }
    // The container has to move by the gap between mark and item. With the container at 100, the
    // mark at 50 and the item at 80 the target is 70: the move of -30 brings the item to 50.
    targetItemDirectionPosition =
        Axis(container->Position() + mark->Position() - currentItem->GetTransform()->Position());
}

void SelectingScroll::OpeningSweep()
{
    engine::Transform* container = itemsPlace.Get();
    engine::Transform* mark = centerPlace.Get();
    if (container == nullptr || mark == nullptr || items.empty() || items.back()->GetTransform() == nullptr) {
        return;
    }
    // Jumps so that the last item sits on the mark; the glide to the current item then runs back
    // across the strip.
    const float shift = Axis(mark->Position() - items.back()->GetTransform()->Position());
    container->SetPosition(container->Position() + itemDirection * shift);
    smoothDampVelocity = 0.0f;
    SetTarget();
}

void SelectingScroll::OnUpdate()
{
    if (needScrollAllItems) {
        needScrollAllItems = false;
        OpeningSweep();
    }
    engine::Transform* container = itemsPlace.Get();
    // During a drag the pointer alone moves the container, otherwise the glide would pull against
    // it.
    if (isDragging || container == nullptr || items.empty()) {
        return;
    }
    const engine::Vector3 position = container->Position();
    const float along = Axis(position);
    // Unscaled time keeps the glide running while the game's time scale is zero.
    const float next = engine::Mathf::SmoothDamp(along, targetItemDirectionPosition, smoothDampVelocity, smoothTime,
                                                 engine::Time::UnscaledDeltaTime());
    // Only the part along the axis changes; the other coordinates stay as they are.
    container->SetPosition(position + itemDirection * (next - along));
}

void SelectingScroll::OnBeginDrag() { isDragging = true; }

void SelectingScroll::OnDrag(const engine::Vector2& pointerDelta)
{
    engine::Transform* container = itemsPlace.Get();
    if (container == nullptr) {
        return;
    }
    // Turns screen units into canvas units: a delta of 30 at scale 1.5 moves the strip by 20. A
    // scale of zero counts as 1 to avoid the division.
    const float delta = (scrollDirection == ScrollDirection::Horizontal ? pointerDelta.x : pointerDelta.y) /
                        (scaleFactor != 0.0f ? scaleFactor : 1.0f);
    container->SetLocalPosition(container->LocalPosition() + itemDirection * delta);
    UpdateSelection();
}

void SelectingScroll::OnEndDrag()
{
    // UpdateSelection changes the current item without a new target, so the target is taken here,
    // before the glide may resume.
    SetTarget();
    isDragging = false;
}

void SelectingScroll::UpdateSelection()
{
    const engine::Transform* mark = centerPlace.Get();
    if (mark == nullptr) {
        return;
    }
    IScrollSelectable* closest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (IScrollSelectable* item : items) {
        const engine::Transform* transform = item->GetTransform();
        if (transform == nullptr) {
            continue;
        }
        const float distance = (mark->Position() - transform->Position()).Magnitude();
        if (distance <= best) { // on a tie the later item wins
            best = distance;
            closest = item;
        }
    }
    // Leaving early for an unchanged item keeps the click behaviour from running again on each
    // drag event.
    if (closest == nullptr || closest == currentItem) {
        return;
    }
    if (currentItem != nullptr) {
        currentItem->SetSelected(false, false);
    }
    closest->SetSelected(true, true);
    currentItem = closest;
}

} // namespace Zumbra::Velk::Common::SelectingScroll
