/*
 * Moves a container of items along one axis so that the current item ends up on the centre mark.
 * Selecting an item or ending a drag computes a target position for the container, and OnUpdate
 * eases towards it each frame. While a drag is on, that easing pauses: pointer movement shifts the
 * container directly and UpdateSelection picks the item nearest the mark. New items are handled a
 * frame later by OpeningSweep, which jumps to the last item and lets the easing travel back to the
 * current one.
 */
#include "game/framework/views/SelectingScroll.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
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

void SelectingScroll::ReadScaleFactor()
{
    if (const engine::Canvas* canvas = rootCanvas.Get()) {
        scaleFactor = canvas->ScaleFactor();
    }
}

void SelectingScroll::OnEnable()
{
    engine::Canvas* nearest = engine::Canvas::Of(*this);
    rootCanvas = engine::Handle<engine::Canvas>(nearest != nullptr ? nearest->RootCanvas() : nullptr);
    ReadScaleFactor();
    // SetTarget, the easing and the drag all project onto this axis, so a later change of
    // scrollDirection needs another enable to take full effect.
    itemDirection = scrollDirection == ScrollDirection::Horizontal ? engine::Vector3(1, 0, 0) : engine::Vector3(0, 1, 0);
}

// The cast is recorded once so that Get can tell a destroyed engine object (empty handle) from an
// item that is no engine object. The latter is used through its raw pointer and must outlive its
// stay in the strip.
SelectingScroll::Entry::Entry(IScrollSelectable* selectable)
    : item(selectable), handle(selectable), tracked(dynamic_cast<const engine::EngineObject*>(selectable) != nullptr)
{
}

void SelectingScroll::SetItems(const std::vector<IScrollSelectable*>& newItems)
{
    if (newItems.empty()) {
        throw std::out_of_range("SetItems needs at least one item");
    }
    if (std::find(newItems.begin(), newItems.end(), nullptr) != newItems.end()) {
        throw std::out_of_range("SetItems was given no item");
    }
    for (IScrollSelectable* item : newItems) {
        items.emplace_back(item);
    }
    currentItem = Entry(newItems.front());
    // The sweep waits for the next frame, when the layout has placed the new items.
    needScrollAllItems = true;
}

void SelectingScroll::SetSelectedItem(IScrollSelectable* item)
{
    if (item == nullptr) {
        return;
    }
    if (IScrollSelectable* current = currentItem.Get()) {
        current->SetSelected(false, false);
    }
    currentItem = Entry(item);
    item->SetSelected(true, false);
    SetTarget();
}

void SelectingScroll::ClearItems()
{
    items.clear();
    currentItem = Entry();
    needScrollAllItems = false;
    if (engine::Transform* container = itemsPlace.Get()) {
        container->SetLocalPosition(engine::Vector3::Zero());
    }
}

void SelectingScroll::SetTarget()
{
    engine::Transform* container = itemsPlace.Get();
    engine::Transform* mark = centerPlace.Get();
    IScrollSelectable* current = currentItem.Get();
    if (container == nullptr || mark == nullptr || current == nullptr || current->GetTransform() == nullptr) {
        return;
    }
    // The container has to move by the gap between mark and item, as the items move with it. With
    // the container at 0, the mark at 400 and the item at 700, the target is 0 + 400 - 700 = -300.
    targetItemDirectionPosition = Axis(container->Position() + mark->Position() - current->GetTransform()->Position());
}

void SelectingScroll::OpeningSweep()
{
    engine::Transform* container = itemsPlace.Get();
    engine::Transform* mark = centerPlace.Get();
    IScrollSelectable* last = items.empty() ? nullptr : items.back().Get();
    if (container == nullptr || mark == nullptr || last == nullptr || last->GetTransform() == nullptr) {
        return;
    }
    const float shift = Axis(mark->Position() - last->GetTransform()->Position());
    container->SetPosition(container->Position() + itemDirection * shift);
    // The jump is no motion to carry on from, so the glide back starts at rest.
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
    if (isDragging || container == nullptr || items.empty()) {
        return;
    }
    const engine::Vector3 position = container->Position();
    const float along = Axis(position);
    // Unscaled time keeps the glide running while the game's time scale is zero. Only the part
    // along the axis is replaced; the container's other coordinates stay as they are.
    const float next = engine::Mathf::SmoothDamp(along, targetItemDirectionPosition, smoothDampVelocity, smoothTime,
                                                 engine::Time::UnscaledDeltaTime());
    container->SetPosition(position + itemDirection * (next - along));
}

void SelectingScroll::OnBeginDrag() { isDragging = true; }

void SelectingScroll::OnBeginDrag(engine::PointerEventData&)
{
    ReadScaleFactor(); // the screen may have been resized since the strip was enabled
    OnBeginDrag();
}

void SelectingScroll::OnDrag(engine::PointerEventData& data) { OnDrag(data.delta); }

void SelectingScroll::OnEndDrag(engine::PointerEventData&) { OnEndDrag(); }

void SelectingScroll::OnDrag(const engine::Vector2& pointerDelta)
{
    engine::Transform* container = itemsPlace.Get();
    if (container == nullptr) {
        return;
    }
    // Converts screen units to canvas units: a 30-pixel drag at scale factor 1.5 moves the strip
    // by 20. A factor of zero counts as 1 to avoid the division by zero.
    const float delta = (scrollDirection == ScrollDirection::Horizontal ? pointerDelta.x : pointerDelta.y) /
                        (scaleFactor != 0.0f ? scaleFactor : 1.0f);
    container->SetLocalPosition(container->LocalPosition() + itemDirection * delta);
    UpdateSelection();
}

void SelectingScroll::OnEndDrag()
{
    // The selection may have changed during the drag without a new target, so one is computed from
    // the present positions before OnUpdate resumes easing.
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
    for (const Entry& entry : items) {
        IScrollSelectable* item = entry.Get();
        const engine::Transform* transform = item != nullptr ? item->GetTransform() : nullptr;
        if (transform == nullptr) {
            continue;
        }
        const float distance = (mark->Position() - transform->Position()).Magnitude();
        if (distance <= best) { // on a tie the later item wins
            best = distance;
            closest = item;
        }
    }
    IScrollSelectable* current = currentItem.Get();
    // Runs on every drag event, so leaving early for an unchanged item keeps its click behaviour
    // to once per change of selection.
    if (closest == nullptr || closest == current) {
        return;
    }
    if (current != nullptr) {
        current->SetSelected(false, false);
    }
    closest->SetSelected(true, true);
    currentItem = Entry(closest);
}

} // namespace Zumbra::Velk::Common::SelectingScroll
