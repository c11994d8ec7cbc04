#pragma once

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/core/SiblingList.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class TransformChangeList;

/// Which frame an offset or rotation is expressed in.
enum class Space { World = 0, Self = 1 };

/// Position, rotation and scale of a scene object, and its place in the hierarchy. Every object has
/// exactly one, created with it. Axes are left-handed: x right, y up, z forward; Euler angles are
/// degrees applied z, then x, then y, and read back in 0..360. World matrices are cached.
class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;

    /// World position.
    Vector3 Position() const;
    /// Moves to a world position (the local position is derived from the parent).
    void SetPosition(const Vector3& position);
    /// World rotation.
    Quaternion Rotation() const;
    /// Turns to a world rotation.
    void SetRotation(const Quaternion& rotation);
    /// Sets world position and rotation together.
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    /// Position relative to the parent (the world for a root).
    Vector3 LocalPosition() const { return localPosition_; }
    /// Sets the position relative to the parent.
    void SetLocalPosition(const Vector3& position);
    /// Rotation relative to the parent.
    Quaternion LocalRotation() const { return localRotation_; }
    /// Sets the rotation relative to the parent (normalised).
    void SetLocalRotation(const Quaternion& rotation);
    /// Scale relative to the parent.
    Vector3 LocalScale() const { return localScale_; }
    /// Sets the scale relative to the parent.
    void SetLocalScale(const Vector3& scale);
    /// Sets local position and rotation together.
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    /// Approximate world scale: the product of the local scales up the chain.
    Vector3 LossyScale() const;

    /// World rotation as Euler degrees, each in 0..360.
    Vector3 EulerAngles() const;
    /// Sets the world rotation from Euler degrees (z, then x, then y).
    void SetEulerAngles(const Vector3& degrees);
    /// Local rotation as Euler degrees, each in 0..360.
    Vector3 LocalEulerAngles() const;
    /// Sets the local rotation from Euler degrees (z, then x, then y).
    void SetLocalEulerAngles(const Vector3& degrees);

    /// World +z of this transform.
    Vector3 Forward() const;
    /// World +x of this transform.
    Vector3 Right() const;
    /// World +y of this transform.
    Vector3 Up() const;
    /// Turns so that Forward() is `direction`, keeping up towards the world's up (clears roll).
    void SetForward(const Vector3& direction);
    /// Turns so that Up() is `direction` (shortest turn).
    void SetUp(const Vector3& direction);
    /// Turns so that Right() is `direction` (shortest turn).
    void SetRight(const Vector3& direction);

    /// Moves by `offset`, given in this transform's axes (Self) or the world's.
    void Translate(const Vector3& offset, Space space = Space::Self);
    /// Rotates by Euler degrees about this transform's axes (Self) or the world's.
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    /// Rotates by `degrees` about `axis` (in this transform's axes or the world's).
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    /// Rotates position and rotation by `degrees` about the world axis through `point`.
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    /// Turns so that Forward() points at `target` with up towards `worldUp`; nothing if at target.
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::Up());

    /// Re-parents under `parent` (nullptr: detach to the root of the scene). keepWorldPose keeps the
    /// world position, rotation and scale; otherwise the local values stay. Moves the subtree to the
    /// parent's scene and updates activation. Returns false (and logs) for a cycle or a parent that is
    /// being destroyed.
    bool SetParent(Transform* parent, bool keepWorldPose = true);
    /// The parent; nullptr for a root.
    Transform* Parent() const { return parent_; }
    /// The topmost ancestor (this for a root).
    Transform* Root() const;
    /// Number of direct children.
    int ChildCount() const { return static_cast<int>(children_.Size()); }
    /// The i-th direct child in order; nullptr when out of range.
    Transform* GetChild(int index) const;
    /// Direct children in order.
    const std::vector<Transform*>& Children() const { return children_.Items(); }
    /// Index among the siblings (or among the scene's roots).
    int GetSiblingIndex() const;
    /// Moves to `index` among the siblings (clamped).
    void SetSiblingIndex(int index);
    /// Moves to the front of its siblings.
    void SetAsFirstSibling();
    /// Moves to the end of its siblings (drawn last in UI).
    void SetAsLastSibling();
    /// True when this is `ancestor` or lies below it.
    bool IsChildOf(const Transform* ancestor) const;
    /// A descendant by name, or by a path of names separated by '/'; nullptr when none matches.
    Transform* Find(std::string_view path) const;

    /// Local point to world (with scale).
    Vector3 TransformPoint(const Vector3& point) const;
    /// World point to local (with scale).
    Vector3 InverseTransformPoint(const Vector3& point) const;
    /// Local direction to world (rotation only, no scale).
    Vector3 TransformDirection(const Vector3& direction) const;
    /// World direction to local (rotation only, no scale).
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    /// Local vector to world (rotation and scale, no translation).
    Vector3 TransformVector(const Vector3& vector) const;
    /// World vector to local (rotation and scale, no translation).
    Vector3 InverseTransformVector(const Vector3& vector) const;

    /// Local-to-world matrix (cached until this transform or an ancestor changes).
    const Matrix4x4& LocalToWorldMatrix() const;
    /// World-to-local matrix (cached likewise).
    const Matrix4x4& WorldToLocalMatrix() const;

    /// A stamp that changes whenever the world pose of this transform changes (its own local pose,
    /// an ancestor's, or its parent). Compare for inequality to detect moves and teleports.
    std::uint64_t ChangeCount() const;

    /// A count that moves on whenever a transform goes (its object destroyed or discarded): pointers to
    /// transforms checked live while it had a value are all still live while it keeps that value.
    static std::uint64_t GoneCount() { return goneCount_; }

private:
    friend class SceneObject;
    friend class Engine;
    friend class detail::Lifecycle;
    friend std::int32_t& detail::SiblingSlot(const Transform*);
    friend class TransformChangeList;

    void MarkDirty();
    /// Tells the change lists watching this transform (if any) that it changed.
    void NoteChange();
    /// Leaves every change list (the transform is being destroyed).
    void ForgetChanges();
    void UpdateWorld() const;
    void Touch();

    // What a pose change writes and reads comes first, together, on a cache line of its own (an animated skeleton
    // writes every bone each frame: one line a bone, not two or three across the component's own fields); the
    // matrices, read when something asks for the world pose, come last.
    alignas(64) Vector3 localPosition_ = Vector3::Zero();
    Quaternion localRotation_ = Quaternion::Identity();
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
    std::uint64_t changeStamp_ = 0;
    Transform* parent_ = nullptr;
    detail::SiblingList<Transform> children_;
    std::int32_t siblingSlot_ = -1; // index in the parent's children or the scene's roots
    // The change lists watching this transform: each with the number of its Watch calls and this transform's place
    // in its watched and changed lists (-1: not there).
    struct ChangeWatch {
        TransformChangeList* list = nullptr;
        std::int32_t watchIndex = -1;
        std::int32_t changeIndex = -1;
        std::uint32_t count = 0;
    };
    ChangeWatch watches_[2];
    Vector3 localScale_ = Vector3::One();

    mutable Quaternion worldRotation_ = Quaternion::Identity();
    mutable Matrix4x4 localToWorld_ = Matrix4x4::Identity();
    mutable Matrix4x4 worldToLocal_ = Matrix4x4::Identity();

    inline static std::uint64_t goneCount_ = 0;
};

} // namespace engine
