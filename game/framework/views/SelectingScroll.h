#pragma once

// A drag strip of selectable items that selects the item nearest to a centre mark and glides it onto
// the mark. Positions are the items' transforms (the UI rectangles keep their placement there). On a
// canvas it takes the UI toolkit's drag events: put it on an object above the items (or on the
// strip's raycast-target background) so that drags starting on an item reach it.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "engine/ui/EventSystem.h"

#include <vector>

namespace engine {
class Canvas;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Common::SelectingScroll {

/// One item of the strip.
class IScrollSelectable {
public:
    virtual ~IScrollSelectable() = default;
    /// Shows the selection; callOnClick also runs the item's click behaviour.
    virtual void SetSelected(bool isSelected, bool callOnClick) = 0;
    /// The item's rectangle.
    virtual engine::Transform* GetTransform() const = 0;
};

enum class ScrollDirection : int { Horizontal = 0, Vertical = 1 };
ENGINE_ENUM(ScrollDirection, "Zumbra.Velk.Common.SelectingScroll.ScrollDirection",
            {"Horizontal", ScrollDirection::Horizontal}, {"Vertical", ScrollDirection::Vertical})

class SelectingScroll final : public engine::Component,
                              public engine::IBeginDragHandler,
                              public engine::IDragHandler,
                              public engine::IEndDragHandler {
    ENGINE_COMPONENT(SelectingScroll, engine::Component)

public:
    engine::Handle<engine::Transform> centerPlace;
    float smoothTime = 0.2f;
    /// The items' container; the strip moves it.
    engine::Handle<engine::Transform> itemsPlace;
    ScrollDirection scrollDirection = ScrollDirection::Horizontal;
    /// The root canvas's scale factor (pointer deltas are divided by it); read from the root canvas when
    /// enabled and when a drag begins, kept as set when the strip is on no canvas.
    float scaleFactor = 1.0f;

    /// Finds the root canvas and sets the strip's axis.
    void OnEnable() override;
    void OnUpdate() override;

    /// Appends the items and starts the opening sweep; throws std::out_of_range for an empty list (or
    /// one holding nullptr), appending nothing.
    void SetItems(const std::vector<IScrollSelectable*>& newItems);
    /// Selects an item from code (no click behaviour) and glides to it.
    void SetSelectedItem(IScrollSelectable* item);
    /// Empties the strip and puts the container back at zero.
    void ClearItems();

    /// Drag events (pointer delta in screen units).
    void OnBeginDrag();
    void OnDrag(const engine::Vector2& pointerDelta);
    void OnEndDrag();
    /// The UI toolkit's drag events, forwarded to the three above.
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

    /// The selected item; nullptr when none (or when it has been destroyed).
    IScrollSelectable* CurrentItem() const { return currentItem.Get(); }
    float TargetPosition() const { return targetItemDirectionPosition; }
    bool IsDragging() const { return isDragging; }

private:
    /// An item as the strip keeps it: items that are engine objects are followed by handle, so an
    /// item destroyed while still in the strip drops out instead of dangling.
    struct Entry {
        IScrollSelectable* item = nullptr;
        engine::Handle<IScrollSelectable> handle;
        bool tracked = false;
        Entry() = default;
        explicit Entry(IScrollSelectable* selectable);
        IScrollSelectable* Get() const { return tracked ? handle.Get() : item; }
    };

    float Axis(const engine::Vector3& v) const { return engine::Vector3::Dot(v, itemDirection); }
    void SetTarget();
    void UpdateSelection();
    void OpeningSweep();
    void ReadScaleFactor();

    std::vector<Entry> items;
    engine::Handle<engine::Canvas> rootCanvas;
    bool isDragging = false;
    engine::Vector3 itemDirection = engine::Vector3(1, 0, 0);
    Entry currentItem;
    float targetItemDirectionPosition = 0.0f;
    float smoothDampVelocity = 0.0f;
    bool needScrollAllItems = false;
};

} // namespace Zumbra::Velk::Common::SelectingScroll
