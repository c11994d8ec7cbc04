#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Camera;
class Image;
class ILayoutElement;
class LayoutElement;
class SceneObject;
class Text;
class UiElement;

/// The UI components of one object, found once and kept until its components change (the per-frame walks and
/// layout passes read these instead of searching the object every time).
struct RectParts {
    std::vector<UiElement*> elements;
    std::vector<std::pair<Component*, ILayoutElement*>> layout;
    Text* text = nullptr;
    Image* image = nullptr;
    LayoutElement* layoutElement = nullptr;
};

/// Edges of a rectangle, for SetInsetAndSizeFromParentEdge.
enum class RectEdge : std::uint8_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };
/// Axes of a rectangle.
enum class RectAxis : std::uint8_t { Horizontal = 0, Vertical = 1 };

/// The rectangle of a UI element, laid out inside its parent's rectangle. Anchors (0..1 of the parent's rectangle)
/// place the element's anchor box; the pivot (0..1 of the element) sits at the anchor reference point plus the
/// anchored position; the size is the anchor box plus the size delta. The object's Transform keeps the resulting
/// local position, so moving the Transform moves the anchored position too. On a screen-space canvas world
/// coordinates are screen pixels.
class RectTransform final : public Component {
    ENGINE_TYPE(RectTransform, Component)

public:
    RectTransform() = default;
    ENGINE_CLONEABLE(RectTransform)

    /// Lower-left anchor, normalised in the parent's rectangle.
    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(const Vector2& anchor);
    /// Upper-right anchor, normalised in the parent's rectangle.
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(const Vector2& anchor);
    /// Point of the rectangle that the position refers to (0..1).
    Vector2 Pivot() const { return pivot_; }
    /// Moves the pivot, keeping the anchored position (so the rectangle moves around the pivot).
    void SetPivot(const Vector2& pivot);
    /// Pivot offset from the anchor reference point.
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(const Vector2& position);
    /// Size minus the anchor box.
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const Vector2& delta);
    /// Lower-left edge offset from the lower-left anchor.
    Vector2 OffsetMin() const;
    void SetOffsetMin(const Vector2& offset);
    /// Upper-right edge offset from the upper-right anchor.
    Vector2 OffsetMax() const;
    void SetOffsetMax(const Vector2& offset);

    /// The rectangle in local space (origin at the pivot).
    Rect GetRect() const;
    /// Width and height of the rectangle.
    Vector2 Size() const { return GetRect().Size(); }
    /// Sets the size along an axis keeping the anchors (the size delta absorbs the difference).
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    /// Anchors the rectangle to one parent edge at an inset, with a size along that axis.
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

    /// Corners in world space: bottom left, top left, top right, bottom right.
    void GetWorldCorners(Vector3 corners[4]) const;
    /// Corners in local space, same order.
    void GetLocalCorners(Vector3 corners[4]) const;
    /// World position of the pivot.
    Vector3 Position() const;

    /// True when the element moved, was resized or re-anchored since ClearChanged (its own transform, its rectangle
    /// or an ancestor's transform).
    bool HasChanged() const;
    /// Forgets earlier changes.
    void ClearChanged();

    /// The parent's rectangle transform; nullptr at the root of a UI tree.
    RectTransform* ParentRect() const;
    /// Recomputes the local position from the parent's rectangle (queries do it themselves; layout passes call it
    /// top down).
    void Sync() const;
    /// The UI components on this object.
    const RectParts& Parts() const;
    /// The object's rectangle transform (usually its second component, found without a search); nullptr if none.
    static RectTransform* Of(const SceneObject& object);

    /// Changes each time the rectangle's size or pivot changes.
    std::uint32_t SizeStamp() const
    {
        Sync();
        return sizeStamp_;
    }

private:
    void Touched();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    mutable Vector2 anchoredPosition_;
    mutable Vector2 anchorReference_;
    mutable Vector2 written_;
    mutable Vector2 size_{100.0f, 100.0f};
    mutable bool synced_ = false;
    bool configured_ = false; ///< set up before being attached (content): keep the anchored position given
    mutable std::uint32_t sizeStamp_ = 1;
    mutable std::uint32_t parentSizeStamp_ = 0;
    mutable const void* parentTransform_ = nullptr;
    mutable Handle<RectTransform> parentRect_;
    mutable bool changed_ = true;
    mutable RectParts parts_;
    mutable std::int64_t partsKey_ = -1;
    std::uint64_t clearedStamp_ = 0;
};

/// Conversions between screen points and UI rectangles.
namespace RectTransformUtility {
/// The screen point in the rectangle's local space (through `camera` for a camera or world canvas; nullptr for a
/// screen overlay). False when the camera's ray misses the rectangle's plane.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint, const Camera* camera,
                                        Vector2& localPoint);
/// The screen point on the rectangle's plane in world space; false when the ray misses the plane.
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screenPoint, const Camera* camera,
                                        Vector3& worldPoint);
/// True when the screen point falls inside the rectangle.
bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint, const Camera* camera);
/// A world point as screen pixels (through `camera`, or unchanged for an overlay).
Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world);
} // namespace RectTransformUtility

} // namespace engine
