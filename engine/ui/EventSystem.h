#pragma once

#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputTypes.h"
#include "engine/math/Vector.h"

#include <map>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class Camera;
class Canvas;
class Graphic;
class UiSystem;

/// What a hit test found under a screen point.
struct RaycastResult {
    Handle<SceneObject> object;
    Graphic* graphic = nullptr; ///< valid during the frame of the hit test only
    int sortingOrder = 0;
    int depth = 0; ///< draw index within the canvas's list; higher draws on top
    Vector2 screenPosition;
    bool IsValid() const { return static_cast<bool>(object); }
};

/// One pointer (a finger, or the mouse as finger 0) as the event handlers see it. The event system updates the
/// same object every frame while the pointer is down, so a control that keeps it (Share) reads a live position.
class PointerEventData : public std::enable_shared_from_this<PointerEventData> {
public:
    int pointerId = 0;
    /// Current position, pixels from the screen's bottom left.
    Vector2 position;
    /// Movement since the last frame, pixels.
    Vector2 delta;
    /// Wheel movement of this frame (scroll events only).
    Vector2 scrollDelta;
    /// Where the pointer went down.
    Vector2 pressPosition;
    /// True between begin-drag and end-drag.
    bool dragging = false;
    /// Whether the drag waits for the event system's threshold; an initialise-potential-drag handler may clear it.
    bool useDragThreshold = true;
    /// Still a click candidate (cleared once a drag takes the pointer from the pressed control).
    bool eligibleForClick = false;
    int clickCount = 0;
    /// Unscaled time of the last press.
    double clickTime = 0.0;
    /// Camera of the canvas that was pressed (nullptr for screen-space canvases).
    const Camera* pressEventCamera = nullptr;
    /// Camera of the canvas under the pointer.
    const Camera* enterEventCamera = nullptr;
    /// The object whose down handler took the press (or its click handler).
    Handle<SceneObject> pointerPress;
    /// The object actually under the pointer when it went down.
    Handle<SceneObject> rawPointerPress;
    /// The object receiving drag events.
    Handle<SceneObject> pointerDrag;
    /// The object the pointer is over.
    Handle<SceneObject> pointerEnter;
    /// Objects that have received enter and not yet exit.
    std::vector<Handle<SceneObject>> hovered;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    /// True while the pointer is held down.
    bool down = false;
    /// True once a control handed the pointer on (HandOverDrag): the pressed control keeps its press.
    bool dragHandedOver = false;

    /// True when the pointer moved this frame.
    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0.0f; }
    /// This pointer as a shared object a control may keep across frames.
    std::shared_ptr<PointerEventData> Share() { return shared_from_this(); }
};

// Handler interfaces: a component implementing one receives that event.
class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& data) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& data) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& data) = 0; };
class IPointerEnterHandler { public: virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData& data) = 0; };
class IPointerExitHandler { public: virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData& data) = 0; };
class IInitializePotentialDragHandler { public: virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData& data) = 0; };
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& data) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& data) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& data) = 0; };
class IScrollHandler { public: virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData& data) = 0; };
class ISelectHandler { public: virtual ~ISelectHandler() = default; virtual void OnSelect() = 0; };
class IDeselectHandler { public: virtual ~IDeselectHandler() = default; virtual void OnDeselect() = 0; };

/// Sends events to the handlers on an object.
namespace ExecuteEvents {

/// True when an active, enabled component of the object implements H.
template <class H>
bool CanHandle(const SceneObject* object)
{
    if (object == nullptr || !object->ActiveInHierarchy()) {
        return false;
    }
    for (int i = 0; i < object->ComponentCount(); ++i) {
        Component* c = object->GetComponentAt(i);
        if (c != nullptr && c->IsActiveAndEnabled() && !c->IsPendingDestroy() && dynamic_cast<H*>(c) != nullptr) {
            return true;
        }
    }
    return false;
}

/// Calls fn on every active, enabled component of `target` implementing H; true when any did.
template <class H, class Fn>
bool Execute(SceneObject* target, Fn&& fn)
{
    if (target == nullptr || !target->ActiveInHierarchy()) {
        return false;
    }
    // Handles: a handler may destroy or disable its neighbours.
    std::vector<Handle<Component>> found;
    for (int i = 0; i < target->ComponentCount(); ++i) {
        Component* c = target->GetComponentAt(i);
        if (c != nullptr && dynamic_cast<H*>(c) != nullptr) {
            found.emplace_back(c);
        }
    }
    bool any = false;
    for (const Handle<Component>& handle : found) {
        Component* c = handle.Get();
        if (c != nullptr && c->IsActiveAndEnabled() && !c->IsPendingDestroy()) {
            fn(*dynamic_cast<H*>(c));
            any = true;
        }
    }
    return any;
}

/// The object itself or the nearest ancestor with a handler H; nullptr when none.
template <class H>
SceneObject* GetEventHandler(SceneObject* from)
{
    for (const Transform* at = from != nullptr ? from->GetTransform() : nullptr; at != nullptr; at = at->Parent()) {
        if (CanHandle<H>(at->GetSceneObject())) {
            return at->GetSceneObject();
        }
    }
    return nullptr;
}

/// Sends to the nearest handler at or above `from`; returns the object that handled it, nullptr when none.
template <class H, class Fn>
SceneObject* ExecuteHierarchy(SceneObject* from, Fn&& fn)
{
    SceneObject* handler = GetEventHandler<H>(from);
    if (handler != nullptr) {
        Execute<H>(handler, fn);
    }
    return handler;
}

} // namespace ExecuteEvents

/// Settings of the event system.
struct EventSystemSettings {
    /// Pixels a pointer must move from its press before a drag begins.
    float pixelDragThreshold = 10.0f;
    /// Presses closer together than this (unscaled seconds) count up clickCount.
    float multiClickTime = 0.3f;
};

/// Turns touches into pointer events over the UI's hit tests: down, up, click, enter, exit, initialise-potential-
/// drag, begin-drag, drag and end-drag. Runs on unscaled time, so it keeps working while the game is paused.
class EventSystem {
public:
    explicit EventSystem(UiSystem& ui, const EventSystemSettings& settings = {});

    /// The event system of the current UI system; nullptr when none exists.
    static EventSystem* Current();

    EventSystemSettings& Settings() { return settings_; }
    float PixelDragThreshold() const { return settings_.pixelDragThreshold; }

    /// Processes one frame of touches (the input system's touches of this frame); `now` is unscaled seconds.
    void Process(std::span<const Touch> touches, double now);
    /// Sends a wheel movement to the nearest scroll handler under the mouse; false when none took it.
    bool ProcessScroll(const Vector2& mousePosition, const Vector2& scrollDelta);
    /// Releases every pointer (up, end-drag, exit), e.g. when the application loses focus.
    void ReleaseAllPointers(double now);

    /// The pointer with that id while it is down; nullptr otherwise.
    PointerEventData* Pointer(int pointerId) const;

    /// The selected object (the last pressed selectable control); nullptr when none.
    SceneObject* CurrentSelected() const { return selected_.Get(); }
    /// Changes the selection, sending deselect and select.
    void SetSelected(SceneObject* object);

    /// Makes `target` (or its nearest drag-handling ancestor) the receiver of the pointer's drag events from now
    /// on: ends the current receiver's drag, then initialises, begins and drags the target at once. The pressed
    /// control keeps its press and hears its up at release; the target gets the end-drag then. False when no
    /// drag handler is found.
    bool HandOverDrag(PointerEventData& data, SceneObject* target);

    /// The current hit list at a screen point, topmost first (out cleared first).
    void RaycastAll(const Vector2& screenPoint, std::vector<RaycastResult>& out) const;
    /// True when the pointer with that id is over a UI hit target.
    bool IsPointerOverUi(int pointerId) const;

private:
    void ProcessPress(PointerEventData& data, bool pressed, bool released, double now);
    void ProcessDrag(PointerEventData& data);
    void HandleEnterExit(PointerEventData& data, SceneObject* enter);

    UiSystem& ui_;
    EventSystemSettings settings_;
    std::map<int, std::shared_ptr<PointerEventData>> pointers_;
    Handle<SceneObject> selected_;
    mutable std::vector<RaycastResult> hits_;
    std::vector<int> seen_;
};

} // namespace engine
