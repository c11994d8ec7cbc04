/*
 * Stores local poses, derives world poses from them on demand, and edits the tree of parents and
 * siblings. Pose changes end in Touch, which stamps the transform and marks its subtree dirty;
 * reads of world position, rotation and matrices go through UpdateWorld, which recomputes the
 * stale part of the parent chain. World-space setters convert into the parent's space and hand
 * over to the local setters. A transform with a parent is ordered in that parent's child list, one
 * without in its scene's root list.
 */
#include "engine/core/Transform.h"

#include "engine/core/EngineInternal.h"
#include "engine/core/HierarchyChanges.h"
#include "engine/core/Log.h"
#include "engine/core/TransformChanges.h"

#include <algorithm>

namespace engine {

namespace {

// One counter serves all transforms, so stamps from different transforms can be compared;
// ChangeCount depends on that.
std::uint64_t g_transformStamp = 0;

// Lets SetParent divide by a parent scale of 0: 6 / 2 gives 3, while 6 / 0 gives 0 instead of
// infinity.
float SafeDivide(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

} // namespace

Transform::~Transform()
{
    ForgetChanges();
}

namespace detail {

std::int32_t& SiblingSlot(const Transform* member) { return const_cast<Transform*>(member)->siblingSlot_; }

// A scene object has no slot of its own and borrows its transform's. The transform must therefore
// leave its parent's child list before its object enters a root list, and the reverse, or one list
// would overwrite the other's index.
std::int32_t& SiblingSlot(const SceneObject* member) { return SiblingSlot(member->GetTransform()); }

} // namespace detail

// The early return is sound because UpdateWorld cleans a parent before its child, so no clean
// transform sits below a dirty one. Several setter calls in a row thus walk the subtree once,
// until something reads the world pose again.
void Transform::MarkDirty()
{
    if (worldDirty_) {
        return;  // a dirty transform's descendants are dirty already
    }
    worldDirty_ = true;
    inverseDirty_ = true;
    NoteChange();
    children_.ForEach([](Transform* child) { child->MarkDirty(); });
}

void Transform::NoteChange()
{
    for (ChangeWatch& watch : watches_) {
        // A changeIndex of 0 or more means the transform is already queued in that list, so it is
        // not pushed twice.
        if (watch.list != nullptr && watch.changeIndex < 0) {
            watch.list->Push(*this, static_cast<int>(&watch - watches_));
        }
    }
}

void Transform::ForgetChanges()
{
    ++goneCount_; // called when the object is released and again when the transform is deleted
    // Ties the array size to the loop bound below, so adding a watch without raising the constant
    // fails to compile instead of leaving a list unvisited.
    static_assert(sizeof(watches_) / sizeof(watches_[0]) == TransformChangeList::kListsPerTransform);
    for (int slot = 0; slot < TransformChangeList::kListsPerTransform; ++slot) {
        if (watches_[slot].list != nullptr) {
            watches_[slot].list->Drop(*this, slot);
        }
    }
}

void Transform::Touch()
{
    // Stamped before MarkDirty and outside its early return, so a change to an already dirty
    // transform still raises ChangeCount.
    changeStamp_ = ++g_transformStamp;
    MarkDirty();
}

void Transform::UpdateWorld() const
{
    if (!worldDirty_) {
        return;
    }
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_ != nullptr) {
        // The parent must be current before its matrix and rotation are read; the recursion ends
        // at the first clean ancestor or at the root. For example, an unrotated parent at x = 10
        // with scale 2 puts a child with local x = 1 at world x = 12.
        parent_->UpdateWorld();
        localToWorld_ = parent_->localToWorld_ * local;
        // Rotation is kept apart from the matrix, so it can be read without separating out scale;
        // normalizing stops rounding errors from growing down a deep chain.
        worldRotation_ = (parent_->worldRotation_ * localRotation_).Normalized();
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
    inverseDirty_ = true;
}

// Takes the newest stamp on the way up to the root, so a change to an ancestor counts too. With 5
// here and 9 on the parent the result is 9, and the next Touch anywhere on the chain raises it.
// Reparenting also stamps, so the value rises even under a parent with older stamps.
std::uint64_t Transform::ChangeCount() const
{
    std::uint64_t stamp = 0;
    for (const Transform* at = this; at != nullptr; at = at->parent_) {
        stamp = std::max(stamp, at->changeStamp_);
    }
    return stamp;
}

Vector3 Transform::Position() const
{
    UpdateWorld();
    return localToWorld_.GetPosition();
}

void Transform::SetPosition(const Vector3& position)
{
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(position) : position);
}

Quaternion Transform::Rotation() const
{
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& rotation)
{
    // World rotation is parent * local, so the parent's inverse goes on the left: under a parent
    // yawed by 90 degrees, a world yaw of 120 becomes a local yaw of 30.
    SetLocalRotation(parent_ != nullptr ? Quaternion::Inverse(parent_->Rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation)
{
    if (parent_ != nullptr) {
        SetLocalPositionAndRotation(parent_->InverseTransformPoint(position),
                                    Quaternion::Inverse(parent_->Rotation()) * rotation);
    } else {
        SetLocalPositionAndRotation(position, rotation);
    }
}

void Transform::SetLocalPosition(const Vector3& position)
{
    localPosition_ = position;
    Touch();
}

void Transform::SetLocalRotation(const Quaternion& rotation)
{
    localRotation_ = rotation.Normalized();
    Touch();
}

void Transform::SetLocalScale(const Vector3& scale)
{
    localScale_ = scale;
    Touch();
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation)
{
    localPosition_ = position;
    localRotation_ = rotation.Normalized();
    Touch();
}

// Multiplies scales per axis and ignores rotations, so it is an approximation when a rotated
// transform sits under an unevenly scaled one.
Vector3 Transform::LossyScale() const
{
    Vector3 scale = localScale_;
    for (const Transform* at = parent_; at != nullptr; at = at->parent_) {
        scale = Vector3::Scale(scale, at->localScale_);
    }
    return scale;
}

Vector3 Transform::EulerAngles() const { return Rotation().EulerAngles(); }
void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
Vector3 Transform::LocalEulerAngles() const { return localRotation_.EulerAngles(); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

Vector3 Transform::Forward() const { return Rotation() * Vector3::Forward(); }
Vector3 Transform::Right() const { return Rotation() * Vector3::Right(); }
Vector3 Transform::Up() const { return Rotation() * Vector3::Up(); }

void Transform::SetForward(const Vector3& direction)
{
    if (direction.SqrMagnitude() == 0.0f) {
        return;
    }
    SetRotation(Quaternion::LookRotation(direction, Vector3::Up()));
}

void Transform::SetUp(const Vector3& direction)
{
    if (direction.SqrMagnitude() == 0.0f) {
        return;
    }
    // The rotation is built from the world axis and the direction alone, so any earlier spin about
    // that axis is lost. SetRight works the same way.
    SetRotation(Quaternion::FromToRotation(Vector3::Up(), direction));
}

void Transform::SetRight(const Vector3& direction)
{
    if (direction.SqrMagnitude() == 0.0f) {
        return;
    }
    SetRotation(Quaternion::FromToRotation(Vector3::Right(), direction));
}

void Transform::Translate(const Vector3& offset, Space space)
{
    // TransformDirection rotates without scaling, so a Self offset of 1 moves one world unit
    // whatever the object's scale.
    SetPosition(Position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space)
{
    const Quaternion turn = Quaternion::Euler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; on the left, as in the
        // world branch, about the world axes.
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * Rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space)
{
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
    } else {
        SetRotation(Quaternion::AngleAxis(degrees, axis) * Rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees)
{
    const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    // Both arguments are computed from the old pose before anything is set. A half turn about the
    // up axis through x = 1 takes a transform from x = 2 to x = 0.
    SetPositionAndRotation(point + turn * (Position() - point), turn * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp)
{
    const Vector3 direction = target - Position();
    // The threshold is a squared length: targets closer than about 1e-6 units give no usable
    // direction, and the rotation stays as it is.
    if (direction.SqrMagnitude() < 1e-12f) {
        return;
    }
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

Transform* Transform::Root() const
{
    const Transform* at = this;
    while (at->parent_ != nullptr) {
        at = at->parent_;
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0) {
        return nullptr;
    }
    return children_.At(static_cast<std::size_t>(index));
}

// A transform counts as a child of itself here, which is how SetParent also refuses to make an
// object its own parent.
bool Transform::IsChildOf(const Transform* ancestor) const
{
    if (ancestor == nullptr) {
        return false;
    }
    for (const Transform* at = this; at != nullptr; at = at->parent_) {
        if (at == ancestor) {
            return true;
        }
    }
    return false;
}

// Descends one name at a time through direct children, taking the first match in sibling order and
// never backtracking: if two children are called "Arm" and just the second has a "Hand",
// "Arm/Hand" yields null. Empty names are skipped, so extra slashes do no harm.
Transform* Transform::Find(std::string_view path) const
{
    const Transform* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty()) {
            continue;
        }
        const Transform* next = nullptr;
        for (const Transform* child : at->children_.Items()) {
            if (child->GetSceneObject()->Name() == name) {
                next = child;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        at = next;
    }
    // A path that is empty or holds nothing but slashes never leaves this transform and counts as
    // not found.
    return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const
{
    if (parent_ != nullptr) {
        const int index = parent_->children_.IndexOf(this);
        return index >= 0 ? index : parent_->ChildCount();
    }
    const Scene* scene = GetSceneObject() != nullptr ? GetSceneObject()->GetScene() : nullptr;
    if (scene == nullptr) {
        return 0;
    }
    const int index = scene->roots_.IndexOf(GetSceneObject());
    return index >= 0 ? index : scene->RootCount();
}

void Transform::SetSiblingIndex(int index)
{
    if (parent_ != nullptr) {
        parent_->children_.Move(this, index);
        return;
    }
    SceneObject* object = GetSceneObject();
    if (object != nullptr && object->scene_ != nullptr) {
        object->scene_->roots_.Move(object, index);
    }
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// Move clamps the index to the end of the list, so any number above the sibling count would do.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Refuses before touching anything, so a false result leaves the tree unchanged. After the checks
// the order matters: read the world pose, unlink, link, restore the pose, then Touch and Refresh
// once the new state is complete.
bool Transform::SetParent(Transform* parent, bool keepWorldPose)
{
    SceneObject* object = GetSceneObject();
    if (parent == parent_) {
        return true;
    }
    if (parent != nullptr && parent->IsChildOf(this)) {
        Log::Error("SetParent on '" + object->Name() + "': the new parent lies below it");
        return false;
    }
    if (parent != nullptr && parent->GetSceneObject()->destroying_) {
        Log::Error("SetParent on '" + object->Name() + "': the new parent is being destroyed");
        return false;
    }
    if (object->destroying_) {
        Log::Error("SetParent on '" + object->Name() + "': the object is being destroyed");
        return false;
    }
    if (parent != nullptr && parent->GetSceneObject()->engine_ != object->engine_) {
        Log::Error("SetParent on '" + object->Name() + "': the new parent belongs to another engine");
        return false;
    }

    // Read while the old parent is still in place; after the relink the same calls would give the
    // pose under the new parent.
    const Vector3 worldPosition = keepWorldPose ? Position() : Vector3::Zero();
    const Quaternion worldRotation = keepWorldPose ? Rotation() : Quaternion::Identity();
    const Vector3 worldScale = keepWorldPose ? LossyScale() : Vector3::One();

    detail::Lifecycle::Unlink(*object);
    ++detail::g_parentChanges;
    parent_ = parent;
    if (parent != nullptr) {
        parent->children_.PushBack(this);
        Scene* scene = parent->GetSceneObject()->scene_;
        // Objects hold their own scene pointer, so a move into another scene has to update the
        // whole subtree, here with an explicit stack instead of recursion.
        if (scene != object->scene_) {
            std::vector<Transform*> stack{this};
            while (!stack.empty()) {
                Transform* at = stack.back();
                stack.pop_back();
                at->GetSceneObject()->scene_ = scene;
                const auto& children = at->children_.Items();
                stack.insert(stack.end(), children.begin(), children.end());
            }
        }
    } else if (object->scene_ != nullptr) {
        // A detached object stays in its current scene and becomes the last root.
        object->scene_->roots_.PushBack(object);
    }

    if (keepWorldPose) {
        if (parent != nullptr) {
            const Vector3 parentScale = parent->LossyScale();
            // The fields are written directly so that the single Touch below covers them. Scale is
            // divided per axis: world 6 under a parent scale of 2 becomes local 3.
            localPosition_ = parent->InverseTransformPoint(worldPosition);
            localRotation_ = (Quaternion::Inverse(parent->Rotation()) * worldRotation).Normalized();
            localScale_ = Vector3(SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                                  SafeDivide(worldScale.z, parentScale.z));
        } else {
            localPosition_ = worldPosition;
            localRotation_ = worldRotation;
            localScale_ = worldScale;
        }
    }
    // Needed even when the local pose is unchanged, because the new parent alone alters the world
    // pose.
    Touch();
    detail::Lifecycle::Refresh(*object);
    return true;
}

Vector3 Transform::TransformPoint(const Vector3& point) const { return LocalToWorldMatrix().MultiplyPoint3x4(point); }

Vector3 Transform::InverseTransformPoint(const Vector3& point) const
{
    return WorldToLocalMatrix().MultiplyPoint3x4(point);
}

// Applies rotation alone; TransformVector also applies scale, and TransformPoint adds position as
// well.
Vector3 Transform::TransformDirection(const Vector3& direction) const { return Rotation() * direction; }

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const
{
    return Quaternion::Inverse(Rotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const { return LocalToWorldMatrix().MultiplyVector(vector); }

Vector3 Transform::InverseTransformVector(const Vector3& vector) const
{
    return WorldToLocalMatrix().MultiplyVector(vector);
}

const Matrix4x4& Transform::LocalToWorldMatrix() const
{
    UpdateWorld();
    return localToWorld_;
}

const Matrix4x4& Transform::WorldToLocalMatrix() const
{
    // Must come before the test, since UpdateWorld is what flags the inverse as stale after a
    // recompute. The inverse is then built on first request and reused until the pose changes.
    UpdateWorld();
    if (inverseDirty_) {
        worldToLocal_ = localToWorld_.Inverse();
        inverseDirty_ = false;
    }
    return worldToLocal_;
}

} // namespace engine
