/*
 * Turns raw touches and wheel movement into events on scene objects. For each touch, Process
 * updates that finger's PointerEventData, hit-tests its position, then runs press or release,
 * enter and exit, and drag in that order, so later steps rely on fields the earlier ones set. The
 * data lives in pointers_ from the first sight of a finger until its release. Handlers can change
 * it while an event is running, above all through HandOverDrag, which is why several steps read
 * the drag receiver again.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace engine {

EventSystem::EventSystem(UiSystem& ui, const EventSystemSettings& settings) : ui_(ui), settings_(settings) {}

EventSystem* EventSystem::Current()
{
    UiSystem* ui = UiSystem::Current();
    return ui != nullptr ? &ui->Events() : nullptr;
}

PointerEventData* EventSystem::Pointer(int pointerId) const
{
    const auto it = pointers_.find(pointerId);
    return it != pointers_.end() ? it->second.get() : nullptr;
}

void EventSystem::RaycastAll(const Vector2& screenPoint, std::vector<RaycastResult>& out) const
{
    ui_.Raycast(screenPoint, out);
}

// Answers from the hit stored by the last Process and runs no new hit test. An unknown id gives
// false.
bool EventSystem::IsPointerOverUi(int pointerId) const
{
    const PointerEventData* data = Pointer(pointerId);
    return data != nullptr && data->pointerCurrentRaycast.IsValid();
}

void EventSystem::SetSelected(SceneObject* object)
{
    SceneObject* previous = selected_.Get();
    if (previous == object) {
        return;
    }
    // Stored before either event goes out, so both handlers see the new selection in
    // CurrentSelected. Passing null just clears it, as Execute skips a null target.
    selected_ = object;
    ExecuteEvents::Execute<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
    ExecuteEvents::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::Process(std::span<const Touch> touches, double now)
{
    seen_.clear();
    for (const Touch& touch : touches) {
        seen_.push_back(touch.fingerId);
        // Indexing the map inserts an empty slot for an unknown finger, and that null marks the
        // pointer as new.
        auto& slot = pointers_[touch.fingerId];
        const bool created = slot == nullptr;
        if (created) {
            slot = std::make_shared<PointerEventData>();
            slot->pointerId = touch.fingerId;
            slot->position = touch.position;
        }
        // Keep the object alive through this frame's handlers even if the pointer ends.
        const std::shared_ptr<PointerEventData> data = slot;
        // A finger first seen while moving or resting also counts as a press, which covers a
        // missed start and a finger still down after ReleaseAllPointers. One first seen as ended
        // gets no press.
        const bool pressed = touch.phase == TouchPhase::Began || (created && touch.phase != TouchPhase::Ended &&
                                                                  touch.phase != TouchPhase::Canceled);
        const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        // Must come before position is overwritten. Going from (100, 50) to (104, 47) gives (4,
        // -3); a new pointer has no earlier position and gets zero.
        data->delta = created ? Vector2::Zero() : touch.position - data->position;
        data->position = touch.position;

        ui_.Raycast(data->position, hits_);
        data->pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
        // The graphic pointer holds only for this frame's hit test, so the camera is taken from it
        // now. With no valid hit, enterEventCamera keeps its last value.
        if (data->pointerCurrentRaycast.IsValid() && hits_.front().graphic != nullptr) {
            const Canvas* canvas = hits_.front().graphic->GetCanvas();
            data->enterEventCamera = canvas != nullptr ? canvas->EventCamera() : nullptr;
        }

        ProcessPress(*data, pressed, released, now);
        if (!released) {
            HandleEnterExit(*data, data->pointerCurrentRaycast.object.Get());
            ProcessDrag(*data);
        } else {
            // Erased after ProcessPress, so up and click handlers can still find this pointer by
            // its id. The exits were already sent there, which is why this branch skips
            // HandleEnterExit.
            pointers_.erase(touch.fingerId);
        }
    }
    // A pointer whose touch vanished without an end (focus lost) is released where it was.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (std::find(seen_.begin(), seen_.end(), it->first) == seen_.end()) {
            const std::shared_ptr<PointerEventData> data = it->second;
            // Taking the iterator that erase returns keeps the loop valid, while the copied shared
            // pointer keeps the data alive for the release below.
            it = pointers_.erase(it);
            // There is no touch to hit-test, so the release works from the last stored position
            // and raycast.
            ProcessPress(*data, false, true, now);
        } else {
            ++it;
        }
    }
}

bool EventSystem::ProcessScroll(const Vector2& mousePosition, const Vector2& scrollDelta)
{
    if (scrollDelta.SqrMagnitude() == 0.0f) {
        return false;
    }
    ui_.Raycast(mousePosition, hits_);
    if (hits_.empty()) {
        return false;
    }
    // A temporary that no shared_ptr owns: a scroll handler must not call Share() on it, nor keep
    // its address after the call.
    PointerEventData data;
    data.pointerId = -1;
    data.position = mousePosition;
    data.scrollDelta = scrollDelta;
    data.pointerCurrentRaycast = hits_.front();
    return ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hits_.front().object.Get(),
                                                          [&](IScrollHandler& h) { h.OnScroll(data); }) != nullptr;
}

void EventSystem::ReleaseAllPointers(double now)
{
    // Moved out first, so handlers that touch pointers_ cannot disturb this loop. During these
    // events Pointer() returns null for the released ids.
    auto pointers = std::move(pointers_);
    pointers_.clear();
    for (auto& [id, data] : pointers) {
        ProcessPress(*data, false, true, now);
    }
}

void EventSystem::ProcessPress(PointerEventData& data, bool pressed, bool released, double now)
{
    SceneObject* over = data.pointerCurrentRaycast.object.Get();
    if (pressed) {
        data.down = true;
        data.eligibleForClick = true;
        data.delta = Vector2::Zero();
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        data.pressEventCamera = data.enterEventCamera;

        // Pressing elsewhere than the selection clears it; a selectable control selects itself on down.
        if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != selected_.Get()) {
            SetSelected(nullptr);
        }
        // Sends enter before down, so a control is hovered by the time it is pressed.
        if (data.pointerEnter.Get() != over) {
            HandleEnterExit(data, over);
        }
        // A down handler may hand the pointer on as a drag (HandOverDrag); that receiver then stays.
        data.pointerDrag.Reset();
        data.dragHandedOver = false;
        SceneObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            over, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
        // Lets a control that handles clicks but not down still become the pressed object, which
        // the release needs for a click.
        if (press == nullptr) {
            press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        }
        if (press != nullptr && press == data.pointerPress.Get() && now - data.clickTime < settings_.multiClickTime) {
            ++data.clickCount;
        } else {
            data.clickCount = 1;
        }
        data.clickTime = now;
        data.pointerPress = press;
        data.rawPointerPress = over;
        if (!data.dragHandedOver) {
            data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
        }
        // Sent at press time, before any movement, so the handler can clear useDragThreshold in
        // time. HandOverDrag has already sent it to its own receiver.
        if (SceneObject* drag = data.pointerDrag.Get(); drag != nullptr && !data.dragHandedOver) {
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
        }
    }
    if (released) {
        data.down = false;
        SceneObject* press = data.pointerPress.Get();
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        // The click needs the same object at both ends: press on A and release over B sends the up
        // to A and no click.
        if (press != nullptr && press == clickHandler && data.eligibleForClick) {
            ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        }
        data.eligibleForClick = false;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
        // End-drag goes out only if a drag really began, and after up and click, so those handlers
        // still see dragging as true.
        if (SceneObject* drag = data.pointerDrag.Get(); drag != nullptr && data.dragging) {
            ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        }
        data.dragging = false;
        data.dragHandedOver = false;
        data.pointerDrag.Reset();
        HandleEnterExit(data, nullptr);
    }
}

void EventSystem::ProcessDrag(PointerEventData& data)
{
    SceneObject* drag = data.pointerDrag.Get();
    if (drag == nullptr || !data.IsPointerMoving()) {
        return;
    }
    if (!data.dragging) {
        // Measures from the press position, so slow movement adds up over frames. Squares avoid a
        // root: with a threshold of 10, an offset of (6, 8) gives 100 against 100 and starts the
        // drag, while (5, 8) gives 89 and waits.
        const bool beyond = (data.pressPosition - data.position).SqrMagnitude() >=
                            settings_.pixelDragThreshold * settings_.pixelDragThreshold;
        if (!data.useDragThreshold || beyond) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            data.dragging = true;
        }
    }
    if (!data.dragging) {
        return;
    }
    // The drag takes the pointer from a different pressed control: it hears its up and gives up the click.
    SceneObject* press = data.pointerPress.Get();
    // An object that takes both press and drag keeps its press and can still be clicked at
    // release.
    if (press != nullptr && press != data.pointerDrag.Get() && !data.dragHandedOver) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
    }
    // Read again because a begin-drag or up handler may have passed the drag to another object.
    if (SceneObject* target = data.pointerDrag.Get()) {
        ExecuteEvents::Execute<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

bool EventSystem::HandOverDrag(PointerEventData& data, SceneObject* target)
{
    SceneObject* receiver = ExecuteEvents::GetEventHandler<IDragHandler>(target);
    if (receiver == nullptr) {
        return false;
    }
    SceneObject* current = data.pointerDrag.Get();
    // Already the receiver: reports success without sending events or changing any flags.
    if (current == receiver) {
        return true;
    }
    // A receiver that was only a candidate never got a begin-drag, so it gets no end-drag either.
    if (current != nullptr && data.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(current, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    data.pointerDrag = receiver;
    // Tells ProcessPress not to replace this receiver after the down handler returns, and
    // ProcessDrag not to take the press away.
    data.dragHandedOver = true;
    data.useDragThreshold = false;
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        receiver, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    ExecuteEvents::Execute<IBeginDragHandler>(receiver, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    data.dragging = true;
    ExecuteEvents::Execute<IDragHandler>(receiver, [&](IDragHandler& h) { h.OnDrag(data); });
    return true;
}

void EventSystem::HandleEnterExit(PointerEventData& data, SceneObject* enter)
{
    SceneObject* current = data.pointerEnter.Get();
    if (enter == nullptr || current == nullptr) {
        // Emptied before the exits run. This branch also covers a hovered object that no longer
        // exists: its handle gives null and is skipped, while its surviving ancestors still hear
        // their exit.
        auto hovered = std::move(data.hovered);
        data.hovered.clear();
        for (const Handle<SceneObject>& h : hovered) {
            ExecuteEvents::Execute<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        }
        if (enter == nullptr) {
            data.pointerEnter.Reset();
            return;
        }
    }
    if (current == enter) {
        return;
    }
    // Leave the old branch up to the first common ancestor, then enter the new branch up to it.
    const Transform* common = nullptr;
    // Moving from A to B under the same Panel makes Panel the common ancestor: A gets an exit, B
    // an enter, and Panel nothing. Without a common ancestor both walks run up to their roots.
    if (current != nullptr) {
        for (const Transform* a = current->GetTransform(); a != nullptr && common == nullptr; a = a->Parent()) {
            if (enter->GetTransform()->IsChildOf(a)) {
                common = a;
            }
        }
        for (const Transform* a = current->GetTransform(); a != nullptr && a != common; a = a->Parent()) {
            SceneObject* object = a->GetSceneObject();
            ExecuteEvents::Execute<IPointerExitHandler>(object, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
            // Also drops handles whose objects are gone, so hovered does not collect dead entries.
            std::erase_if(data.hovered, [&](const Handle<SceneObject>& h) { return h.Get() == object || !h; });
        }
    }
    data.pointerEnter = enter;
    // Enters run from the innermost object outwards, and each object joins hovered so that a later
    // exit can reach it.
    for (const Transform* a = enter->GetTransform(); a != nullptr && a != common; a = a->Parent()) {
        SceneObject* object = a->GetSceneObject();
        ExecuteEvents::Execute<IPointerEnterHandler>(object, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
        data.hovered.emplace_back(object);
    }
}

} // namespace engine
