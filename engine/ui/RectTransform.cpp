/*
 * Keeps a rectangle given by anchors, pivot and size delta in step with the local position of its
 * Transform. Sync does the work on demand: it asks the parent rectangle, which syncs itself first,
 * takes over moves made directly on the Transform, and writes the resulting position back. Setters
 * sync, change their fields and sync again through Touched. The utility functions at the end map
 * screen points onto the plane of a rectangle and back.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/components/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

#include <cmath>

namespace engine {

namespace {

Vector2 Mul(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
bool Same(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }

} // namespace

RectTransform* RectTransform::Of(const SceneObject& object)
{
    if (object.ComponentCount() > 1) {
        Component* second = object.GetComponentAt(1);
        if (typeid(*second) == typeid(RectTransform)) {
            return static_cast<RectTransform*>(second);
        }
    }
    return object.GetComponent<RectTransform>();
}

const RectParts& RectTransform::Parts() const
{
    const SceneObject* object = GetSceneObject();
    if (object == nullptr) {
        return parts_;
    }
    // The count and the instance ids together change whenever a component is added or removed.
    const int count = object->ComponentCount();
    std::int64_t key = count;
    for (int i = 0; i < count; ++i) {
        key = key * 31 + object->GetComponentAt(i)->InstanceId();
    }
    // The key depends on order: count 2 with ids 5 and 9 gives (2 * 31 + 5) * 31 + 9 = 2086.
    // Enabled state isn't part of it, so users of the cached parts must check that themselves.
    if (key == partsKey_) {
        return parts_;
    }
    partsKey_ = key;
    parts_ = RectParts{};
    for (int i = 1; i < count; ++i) {
        Component* c = object->GetComponentAt(i);
        if (auto* element = dynamic_cast<UiElement*>(c)) {
            parts_.elements.push_back(element);
        }
        if (auto* layout = dynamic_cast<ILayoutElement*>(c)) {
            parts_.layout.emplace_back(c, layout);
        }
        if (parts_.text == nullptr) {
            parts_.text = dynamic_cast<Text*>(c);
        }
        if (parts_.image == nullptr) {
            parts_.image = dynamic_cast<Image*>(c);
        }
        if (parts_.layoutElement == nullptr) {
            parts_.layoutElement = dynamic_cast<LayoutElement*>(c);
        }
    }
    return parts_;
}

RectTransform* RectTransform::ParentRect() const
{
    const Transform* t = GetTransform();
    Transform* parent = t != nullptr ? t->Parent() : nullptr;
    if (parent == nullptr) {
        parentTransform_ = nullptr;
        return nullptr;
    }
    // A parent without a rectangle fails this test and is looked up again on each call, so a
    // RectTransform added to it later is found.
    if (parent == parentTransform_ && parentRect_) {
        return parentRect_.Get();
    }
    parentTransform_ = parent;
    parentRect_ = Of(*parent->GetSceneObject());
    return parentRect_.Get();
}

void RectTransform::Sync() const
{
    Transform* t = GetTransform();
    if (t == nullptr) {
        return;
    }
    const RectTransform* parent = ParentRect();
    // Without a parent rectangle the box is empty and the size is just sizeDelta_. Example on one
    // axis: a parent from -100 to 100, anchors 0 and 1, sizeDelta -20 and pivot 0.5 give a box of
    // 200, a size of 180 and a reference of 0.
    const Rect parentRect = parent != nullptr ? parent->GetRect() : Rect(0, 0, 0, 0);
    const Vector2 amin = parentRect.Min() + Mul(parentRect.Size(), anchorMin_);
    const Vector2 amax = parentRect.Min() + Mul(parentRect.Size(), anchorMax_);
    const Vector2 box = amax - amin;
    const Vector2 size = box + sizeDelta_;
    const Vector2 reference = amin + Mul(box, pivot_);

    const Vector3 local = t->LocalPosition();
    const Vector2 local2(local.x, local.y);
    if (!synced_ && !configured_) {
        // First sight of an object placed by its Transform: the anchored position follows it.
        anchoredPosition_ = local2 - reference;
    } else if (synced_ && !Same(local2, written_)) {
        // Someone moved the Transform since the last layout.
        anchoredPosition_ = local2 - anchorReference_;
    }
    // Updated only after the test above, since an outside move is measured from the reference of
    // the last sync. With that reference at 0, a Transform moved to 25 and a new reference of 50,
    // the anchored position becomes 25 and the final position 75.
    anchorReference_ = reference;
    if (!Same(size, size_)) {
        size_ = size;
        ++sizeStamp_;
        changed_ = true;
    }
    const Vector2 desired = reference + anchoredPosition_;
    if (!Same(desired, local2)) {
        t->SetLocalPosition(Vector3(desired.x, desired.y, local.z));
    }
    written_ = desired;
    synced_ = true;
}

void RectTransform::Touched()
{
    // Values set before a Transform exists must survive the first Sync, which would otherwise
    // replace the anchored position with one taken from the Transform.
    if (GetTransform() == nullptr) {
        configured_ = true;
    }
    changed_ = true;
    Sync();
}

void RectTransform::SetAnchorMin(const Vector2& anchor)
{
    // Settles the anchored position against the old anchors. It is then kept, so the rectangle
    // moves along with its new reference point.
    Sync();
    if (Same(anchorMin_, anchor)) {
        return;
    }
    anchorMin_ = anchor;
    Touched();
}

void RectTransform::SetAnchorMax(const Vector2& anchor)
{
    Sync();
    if (Same(anchorMax_, anchor)) {
        return;
    }
    anchorMax_ = anchor;
    Touched();
}

void RectTransform::SetPivot(const Vector2& pivot)
{
    Sync();
    if (Same(pivot_, pivot)) {
        return;
    }
    pivot_ = pivot;
    // The size stays equal when only the pivot moves, so Sync wouldn't raise the stamp, although
    // GetRect now returns other corners.
    ++sizeStamp_;
    Touched();
}

Vector2 RectTransform::AnchoredPosition() const
{
    Sync();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(const Vector2& position)
{
    // Without this, a pending move of the Transform would be taken over by the Sync in Touched and
    // overwrite the new position.
    Sync();
    if (Same(anchoredPosition_, position)) {
        return;
    }
    anchoredPosition_ = position;
    Touched();
}

void RectTransform::SetSizeDelta(const Vector2& delta)
{
    Sync();
    if (Same(sizeDelta_, delta)) {
        return;
    }
    sizeDelta_ = delta;
    Touched();
}

Vector2 RectTransform::OffsetMin() const { return AnchoredPosition() - Mul(sizeDelta_, pivot_); }

Vector2 RectTransform::OffsetMax() const { return AnchoredPosition() + Mul(sizeDelta_, Vector2::One() - pivot_); }

void RectTransform::SetOffsetMin(const Vector2& offset)
{
    // OffsetMin syncs first. The opposite corner must stay put: with pivot 0.5, anchored 0 and
    // sizeDelta -20, raising the offset from 10 to 30 gives sizeDelta -40 and anchored 10, and
    // OffsetMax is still -10.
    const Vector2 change = offset - OffsetMin();
    sizeDelta_ -= change;
    anchoredPosition_ += Mul(change, Vector2::One() - pivot_);
    Touched();
}

void RectTransform::SetOffsetMax(const Vector2& offset)
{
    const Vector2 change = offset - OffsetMax();
    sizeDelta_ += change;
    anchoredPosition_ += Mul(change, pivot_);
    Touched();
}

Rect RectTransform::GetRect() const
{
    Sync();
    return Rect(-size_.x * pivot_.x, -size_.y * pivot_.y, size_.x, size_.y);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size)
{
    const RectTransform* parent = ParentRect();
    const Vector2 parentSize = parent != nullptr ? parent->Size() : Vector2::Zero();
    Sync();
    const int i = axis == RectAxis::Horizontal ? 0 : 1;
    // Anchors 0.25 and 0.75 in a parent of 200 already span 100, so a size of 150 needs a delta of
    // 50.
    const float delta = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
    if (sizeDelta_[i] == delta) {
        return;
    }
    sizeDelta_[i] = delta;
    Touched();
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size)
{
    Sync();
    const int i = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
    const bool end = edge == RectEdge::Top || edge == RectEdge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    // Both anchors go to the same edge, so sizeDelta is the size itself. For the top edge, inset
    // 10, size 40 and pivot 0.5 give -10 - 20 = -30, measured from the parent's top.
    const float position = end ? -inset - size * (1.0f - pivot_[i]) : inset + size * pivot_[i];
    // Layout groups repeat this call on each run, so leaving early keeps changed_ from being set
    // for a settled rectangle.
    if (anchorMin_[i] == anchor && anchorMax_[i] == anchor && sizeDelta_[i] == size &&
        anchoredPosition_[i] == position) {
        return;
    }
    anchorMin_[i] = anchor;
    anchorMax_[i] = anchor;
    sizeDelta_[i] = size;
    anchoredPosition_[i] = position;
    Touched();
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const
{
    const Rect r = GetRect();
    corners[0] = Vector3(r.XMin(), r.YMin(), 0);
    corners[1] = Vector3(r.XMin(), r.YMax(), 0);
    corners[2] = Vector3(r.XMax(), r.YMax(), 0);
    corners[3] = Vector3(r.XMax(), r.YMin(), 0);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const
{
    // Has to come before the matrix is read, because its Sync may still move the Transform.
    GetLocalCorners(corners);
    const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
    for (int i = 0; i < 4; ++i) {
        corners[i] = m.MultiplyPoint3x4(corners[i]);
    }
}

Vector3 RectTransform::Position() const
{
    Sync();
    return GetTransform()->Position();
}

bool RectTransform::HasChanged() const
{
    Sync();
    return changed_ || GetTransform()->ChangeCount() != clearedStamp_;
}

void RectTransform::ClearChanged()
{
    // Pending changes are written out first; otherwise the next Sync would report them as fresh
    // ones.
    Sync();
    changed_ = false;
    clearedStamp_ = GetTransform()->ChangeCount();
}

namespace RectTransformUtility {

bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screenPoint, const Camera* camera,
                                        Vector3& worldPoint)
{
    rect.Sync();
    const Transform* t = rect.GetTransform();
    if (t == nullptr) {
        return false;
    }
    Vector3 origin(screenPoint.x, screenPoint.y, 0.0f);
    Vector3 direction(0, 0, 1);
    if (camera != nullptr) {
        const CameraRay ray = camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0));
        origin = ray.origin;
        direction = ray.direction;
    }
    const Vector3 normal = t->Forward();
    const float denominator = Vector3::Dot(direction, normal);
    if (std::fabs(denominator) < 1e-6f) {
        return false;
    }
    const float distance = Vector3::Dot(t->Position() - origin, normal) / denominator;
    // With a camera, a negative distance lies behind the ray's origin. Without one the ray merely
    // starts at z = 0, so planes on either side are accepted.
    if (camera != nullptr && distance < 0.0f) {
        return false;
    }
    worldPoint = origin + direction * distance;
    return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint, const Camera* camera,
                                        Vector2& localPoint)
{
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) {
        return false;
    }
    const Vector3 local = rect.GetTransform()->InverseTransformPoint(world);
    localPoint = Vector2(local.x, local.y);
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint, const Camera* camera)
{
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) {
        return false;
    }
    // Local points and GetRect share the pivot as origin, so they compare directly. Borders count
    // as inside, so rectangles that touch both contain a point on their common edge.
    const Rect r = rect.GetRect();
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world)
{
    if (camera == nullptr) {
        return Vector2(world.x, world.y);
    }
    const Vector3 screen = camera->WorldToScreenPoint(world);
    return Vector2(screen.x, screen.y);
}

} // namespace RectTransformUtility

} // namespace engine
