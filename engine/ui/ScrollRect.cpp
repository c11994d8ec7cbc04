/*
 * Moves a content rectangle inside a viewport in answer to drags, the wheel, inertia and script
 * calls. UpdateBounds measures both rectangles in the viewport's local space and leaves them in
 * view_ and contentBox_; CalculateOffset and the normalised position work from these boxes, so
 * they must be fresh before use. A drag records its start in OnBeginDrag and places the content
 * from there in OnDrag, while Advance, run once per late update, springs, glides and derives the
 * velocity that outlives the drag. Advance also compares bounds and position with those it last
 * recorded, and is where onValueChanged is raised.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

RectTransform* ScrollRect::Viewport() const
{
    if (RectTransform* view = viewport_.Get()) {
        return view;
    }
    return GetSceneObject() != nullptr ? GetSceneObject()->GetComponent<RectTransform>() : nullptr;
}

void ScrollRect::RemapReferences(const ReferenceRemap& remap)
{
    content_ = content_.Remapped(remap);
    viewport_ = viewport_.Remapped(remap);
}

// Refreshes the two cached boxes, which are mutable so that const queries can call this. Without a
// viewport they keep their earlier values; without content the content box equals the view, so
// nothing counts as hidden or out of place.
void ScrollRect::UpdateBounds() const
{
    const RectTransform* view = Viewport();
    const RectTransform* content = content_.Get();
    if (view == nullptr) {
        return;
    }
    const Rect vr = view->GetRect();
    view_ = {vr.Min(), vr.Max()};
    if (content == nullptr) {
        contentBox_ = view_;
        return;
    }
    // Going through world space and back accounts for scale or rotation between content and
    // viewport; the box is the axis-aligned bound of the four converted corners.
    Vector3 corners[4];
    content->GetWorldCorners(corners);
    const Transform* vt = view->GetTransform();
    Vector2 lo(Mathf::kInfinity, Mathf::kInfinity), hi(Mathf::kNegativeInfinity, Mathf::kNegativeInfinity);
    for (const Vector3& c : corners) {
        const Vector3 p = vt->InverseTransformPoint(c);
        lo = Vector2(std::min(lo.x, p.x), std::min(lo.y, p.y));
        hi = Vector2(std::max(hi.x, p.x), std::max(hi.y, p.y));
    }
    // Content smaller than the view behaves as if it filled the view, placed by its pivot.
    Vector2 size = hi - lo;
    // With a view of 0..200 and content at 100..200, the excess is 100. A pivot of 1 moves the
    // centre from 150 to 100, giving a box of 0..200 with the spare room below the content; a
    // pivot of 0 would put it above.
    Vector2 centre = (lo + hi) * 0.5f;
    const Vector2 pivot = content->Pivot();
    const Vector2 excess = view_.Size() - size;
    for (int axis = 0; axis < 2; ++axis) {
        if (excess[axis] > 0) {
            centre[axis] -= excess[axis] * (pivot[axis] - 0.5f);
            size[axis] = view_.Size()[axis];
        }
    }
    contentBox_ = {centre - size * 0.5f, centre + size * 0.5f};
}

// Returns the correction that brings the content box back to the view's edges once it has been
// shifted by delta; zero means no gap. UpdateBounds makes the box at least as large as the view,
// so gaps at both ends of an axis do not occur together. The 0.001 tolerance keeps rounding noise
// from counting as a gap.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const
{
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) {
        return offset;
    }
    Vector2 lo = contentBox_.min, hi = contentBox_.max;
    if (horizontal) {
        lo.x += delta.x;
        hi.x += delta.x;
        const float maxOffset = view_.max.x - hi.x;
        const float minOffset = view_.min.x - lo.x;
        if (minOffset < -0.001f) {
            offset.x = minOffset;
        } else if (maxOffset > 0.001f) {
            offset.x = maxOffset;
        }
    }
    if (vertical) {
        lo.y += delta.y;
        hi.y += delta.y;
        const float maxOffset = view_.max.y - hi.y;
        const float minOffset = view_.min.y - lo.y;
        if (maxOffset > 0.001f) {
            offset.y = maxOffset;
        } else if (minOffset < -0.001f) {
            offset.y = minOffset;
        }
    }
    return offset;
}

// Turns an overshoot into the smaller distance shown, keeping its sign. With a view of 100, an
// overshoot of 100 gives (1 - 1/1.55) * 100, about 35.5; however far the pointer goes, the result
// stays below the view size.
float ScrollRect::RubberDelta(float overStretching, float viewSize)
{
    if (viewSize <= 0) {
        return 0;
    }
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// Puts the current coordinate back on a locked axis, so callers may compute both freely. Bounds
// are measured again only after a real move, which keeps the boxes in step with the content for
// whatever runs next.
void ScrollRect::SetContentAnchoredPosition(Vector2 position)
{
    RectTransform* content = content_.Get();
    if (content == nullptr) {
        return;
    }
    const Vector2 current = content->AnchoredPosition();
    if (!horizontal) {
        position.x = current.x;
    }
    if (!vertical) {
        position.y = current.y;
    }
    if (position.x != current.x || position.y != current.y) {
        content->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

// Pressing catches gliding content, before it is known whether a drag will follow.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = Vector2::Zero(); }

void ScrollRect::OnBeginDrag(PointerEventData& data)
{
    const RectTransform* view = Viewport();
    if (view == nullptr || content_.Get() == nullptr) {
        return;
    }
    UpdateBounds();
    pointerStart_ = Vector2::Zero();
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, data.position, data.pressEventCamera, pointerStart_);
    contentStart_ = content_->AnchoredPosition();
    dragging_ = true;
}

// Works from the positions stored at the start of the drag rather than from the last event, so
// edge corrections and rubber resistance do not build up from one event to the next.
void ScrollRect::OnDrag(PointerEventData& data)
{
    const RectTransform* view = Viewport();
    RectTransform* content = content_.Get();
    if (!dragging_ || view == nullptr || content == nullptr) {
        return;
    }
    Vector2 cursor;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, data.position, data.pressEventCamera, cursor)) {
        return;
    }
    UpdateBounds();
    Vector2 position = contentStart_ + (cursor - pointerStart_);
    const Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
    // This puts the content exactly at the edge; the elastic step then lets part of the overshoot
    // back in. Pulled 100 past the left edge of a 100-wide view, offset is -100 and RubberDelta
    // about -35.5, so the content rests 35.5 past the edge.
    position += offset;
    if (movementType == MovementType::Elastic) {
        // Past the edge the content follows the finger less and less.
        for (int axis = 0; axis < 2; ++axis) {
            if (offset[axis] != 0) {
                position[axis] -= RubberDelta(offset[axis], view_.Size()[axis]);
            }
        }
    }
    SetContentAnchoredPosition(position);
}

// The velocity is left alone here, so Advance can carry on the glide or spring back from the next
// call.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& data)
{
    RectTransform* content = content_.Get();
    if (content == nullptr || Viewport() == nullptr) {
        return;
    }
    UpdateBounds();
    Vector2 delta = data.scrollDelta;
    // Flipped so that a positive wheel step lowers the content and reveals what lies above: a step
    // of 1 at a sensitivity of 20 moves it by -20.
    delta.y = -delta.y;
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) {
            delta.y = delta.x;
        }
        delta.x = 0;
    } else if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) {
            delta.x = delta.y;
        }
        delta.y = 0;
    }
    Vector2 position = content->AnchoredPosition() + delta * scrollSensitivity;
    // Elastic content may be wheeled past the edge, since Advance pulls it back later; clamped
    // content has to be corrected at once.
    if (movementType == MovementType::Clamped) {
        position += CalculateOffset(position - content->AnchoredPosition());
    }
    SetContentAnchoredPosition(position);
}

// Otherwise enabling the component again would resume an old drag or glide.
void ScrollRect::OnDisable()
{
    dragging_ = false;
    velocity_ = Vector2::Zero();
}

// Without an engine the step is zero: nothing glides, but bounds are still measured and changes
// reported.
void ScrollRect::OnLateUpdate()
{
    Engine* engine = GetEngine();
    Advance(engine != nullptr ? engine->Clock().UnscaledDeltaTime() : 0.0f);
}

void ScrollRect::Advance(float dt)
{
    RectTransform* content = content_.Get();
    if (content == nullptr || Viewport() == nullptr) {
        return;
    }
    UpdateBounds();
    const Vector2 offset = CalculateOffset(Vector2::Zero());
    if (!dragging_ && dt > 0 && (offset.SqrMagnitude() > 0 || velocity_.SqrMagnitude() > 0)) {
        Vector2 position = content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // Past an edge the spring takes over from inertia and starts from the current
            // velocity, so a fast glide overshoots smoothly before turning back.
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = velocity_[axis];
                position[axis] = Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
                if (std::fabs(speed) < 1) {
                    speed = 0;
                }
                velocity_[axis] = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of frame rate: at 0.135, two
                // half-second steps each keep about 0.367, together 0.135. Speeds below 1 are cut
                // to zero, as the decay alone would keep the glide running on ever smaller steps.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[axis]) < 1) {
                    velocity_[axis] = 0;
                }
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            position += CalculateOffset(position - content->AnchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    // Samples the drag speed from the movement since the last recorded position. The blend weight
    // is dt * 10, capped at 1: a 0.02 s frame takes 20% of the new sample, so one jerky frame does
    // not decide the glide after release.
    if (dragging_ && inertia && dt > 0) {
        const Vector2 now = content->AnchoredPosition();
        const Vector2 fresh = (now - prevPosition_) / dt;
        velocity_ = velocity_ + (fresh - velocity_) * std::min(1.0f, dt * 10.0f);
    }
    const Vector2 position = content->AnchoredPosition();
    // The first pass only records a baseline. The position was read before the listeners run, so
    // content moved by a listener differs from the record and is reported by the next Advance.
    if (!hasPrev_ || !(view_ == prevView_) || !(contentBox_ == prevContent_) || position != prevPosition_) {
        if (hasPrev_) {
            onValueChanged.Invoke(NormalizedPosition());
        }
        prevView_ = view_;
        prevContent_ = contentBox_;
        prevPosition_ = position;
        hasPrev_ = true;
    }
}

// With a view of 0..200 and content of -150..350, 300 units are hidden and the result is 150 / 300
// = 0.5. The value is not clamped, so elastic overshoot reads below 0 or above 1. When nothing is
// hidden there is no fraction to take, and the answer is just 0 or 1.
Vector2 ScrollRect::NormalizedPosition() const
{
    UpdateBounds();
    Vector2 result;
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = contentBox_.Size()[axis] - view_.Size()[axis];
        if (hidden <= 0.0f) {
            result[axis] = view_.min[axis] > contentBox_.min[axis] ? 1.0f : 0.0f;
        } else {
            result[axis] = (view_.min[axis] - contentBox_.min[axis]) / hidden;
        }
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(const Vector2& position)
{
    SetNormalizedPosition(position.x, 0);
    SetNormalizedPosition(position.y, 1);
}

// Writes the anchored position directly, so it also moves an axis locked against dragging and
// applies no edge correction. Listeners hear of it from the next Advance.
void ScrollRect::SetNormalizedPosition(float value, int axis)
{
    RectTransform* content = content_.Get();
    if (content == nullptr || Viewport() == nullptr) {
        return;
    }
    UpdateBounds();
    const float hidden = contentBox_.Size()[axis] - view_.Size()[axis];
    const float wantedMin = view_.min[axis] - value * hidden;
    // Bounds are in viewport units; the content's anchored position is in its parent's units.
    const RectTransform* parent = content->ParentRect();
    float scale = 1.0f;
    if (parent != nullptr && parent != Viewport()) {
        const Vector3 a = Viewport()->GetTransform()->InverseTransformVector(parent->GetTransform()->TransformVector(Vector3(1, 1, 0)));
        scale = axis == 0 ? a.x : a.y;
    }
    Vector2 anchored = content->AnchoredPosition();
    // If one parent unit spans two viewport units, a shift of 40 in the viewport is 20 in anchored
    // position. A zero scale is replaced by 1 to avoid dividing by zero.
    const float change = (wantedMin - contentBox_.min[axis]) / (scale != 0 ? scale : 1.0f);
    if (std::fabs(change) > 0.0001f) {
        anchored[axis] += change;
        content->SetAnchoredPosition(anchored);
        velocity_[axis] = 0;
        UpdateBounds();
    }
}

} // namespace engine
