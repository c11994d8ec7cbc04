#pragma once

// A drag strip of selectable items that selects the item nearest to a centre mark and glides it onto
// the mark. Positions are the items' transforms (the UI rectangles keep their placement there).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"

#include <vector>

namespace engine {
class Transform;
}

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

class SelectingScroll final : public engine::Component {
    ENGINE_COMPONENT(SelectingScroll, engine::Component)

public:
    engine::Handle<engine::Transform> centerPlace;
    float smoothTime = 0.2f;
    /// The items' container; the strip moves it.
    engine::Handle<engine::Transform> itemsPlace;
    ScrollDirection scrollDirection = ScrollDirection::Horizontal;
    /// The root canvas's scale factor (pointer deltas are divided by it).
    float scaleFactor = 1.0f;

    void OnEnable() override;
    void OnUpdate() override;

    /// Appends the items and starts the opening sweep; throws std::out_of_range for an empty list.
    void SetItems(const std::vector<IScrollSelectable*>& newItems);
    /// Selects an item from code (no click behaviour) and glides to it.
    void SetSelectedItem(IScrollSelectable* item);
    /// Empties the strip and puts the container back at zero.
    void ClearItems();

    /// Drag events (pointer delta in screen units).
    void OnBeginDrag();
    void OnDrag(const engine::Vector2& pointerDelta);
    void OnEndDrag();

    IScrollSelectable* CurrentItem() const { return currentItem; }
    float TargetPosition() const { return targetItemDirectionPosition; }
    bool IsDragging() const { return isDragging; }

private:
    float Axis(const engine::Vector3& v) const { return engine::Vector3::Dot(v, itemDirection); }
    void SetTarget();
    void UpdateSelection();
    void OpeningSweep();

    std::vector<IScrollSelectable*> items;
    bool isDragging = false;
    engine::Vector3 itemDirection = engine::Vector3(1, 0, 0);
    IScrollSelectable* currentItem = nullptr;
    float targetItemDirectionPosition = 0.0f;
    float smoothDampVelocity = 0.0f;
    bool needScrollAllItems = false;
};

} // namespace Zumbra::Velk::Common::SelectingScroll
