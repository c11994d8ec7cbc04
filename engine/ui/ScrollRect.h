#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

#include <cstdint>

namespace engine {

/// A scroll view: a content rectangle dragged inside a viewport, with elastic or clamped edges and inertia on
/// unscaled time (so it glides while the game is paused).
class ScrollRect final : public Component,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
    ENGINE_TYPE(ScrollRect, Component)

public:
    enum class MovementType : std::uint8_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    ScrollRect() = default;
    ENGINE_CLONEABLE(ScrollRect)

    /// The moving rectangle (a child of the viewport).
    RectTransform* Content() const { return content_.Get(); }
    void SetContent(RectTransform* content) { content_ = content; }
    /// The visible window; the scroll rect's own rectangle when unset.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { viewport_ = viewport; }

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    /// Smooth time of the spring back from past an edge, seconds.
    float elasticity = 0.1f;
    bool inertia = true;
    /// Velocity kept after one second.
    float decelerationRate = 0.135f;
    /// Content units per wheel step.
    float scrollSensitivity = 20.0f;

    /// Raised with the normalised position whenever the content or the bounds moved.
    UiEvent<Vector2> onValueChanged;

    /// Content units per second.
    Vector2 Velocity() const { return velocity_; }
    void SetVelocity(const Vector2& velocity) { velocity_ = velocity; }
    /// Stops the glide.
    void StopMovement() { velocity_ = Vector2::Zero(); }
    bool IsDragging() const { return dragging_; }

    /// 0..1 per axis: 0 shows the left / bottom end of the content, 1 the right / top end.
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(const Vector2& position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    /// The wheel moves the content (up shows what lies above); a vertical-only view also takes sideways wheels.
    void OnScroll(PointerEventData& data) override;
    void OnLateUpdate() override;
    void OnDisable() override;
    void RemapReferences(const ReferenceRemap& remap) override;

    /// Runs the glide for `deltaTime` unscaled seconds (OnLateUpdate calls it with the frame's unscaled delta).
    void Advance(float deltaTime);

private:
    struct Box {
        Vector2 min, max;
        Vector2 Size() const { return max - min; }
        bool operator==(const Box& o) const { return min == o.min && max == o.max; }
    };
    void UpdateBounds() const;
    Vector2 CalculateOffset(const Vector2& delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedPosition(float value, int axis);
    static float RubberDelta(float overStretching, float viewSize);

    Handle<RectTransform> content_;
    Handle<RectTransform> viewport_;
    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    mutable Box view_;
    mutable Box contentBox_;
    Box prevView_, prevContent_;
    Vector2 prevPosition_;
    bool hasPrev_ = false;
};

} // namespace engine
