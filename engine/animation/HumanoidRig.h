#pragma once

#include "engine/animation/HumanoidSkeleton.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class Scene;
class SceneObject;
class Transform;

/// Builds the procedural humanoid: a model object with one child object per bone, named as the
/// bones ("Hips", "Spine", ...), in the rest pose. Returns the model root; nullptr without an engine.
SceneObject* CreateHumanoidModel(Engine& engine, std::string name = "Humanoid", Scene* scene = nullptr);
/// The same, created as a child of parent at its origin.
SceneObject* CreateHumanoidModel(SceneObject& parent, std::string name = "Humanoid");

/// Local poses of the transforms below a model root, kept so that another instance of the same
/// skeleton (a ragdoll, a new owner) can continue from them.
class BonePoseCache {
public:
    /// Stores the root's world pose and every descendant's local pose, depth first.
    void Capture(const Transform& root);
    /// Puts the stored pose on root's tree; transforms are matched by position in the tree and name.
    /// Returns how many descendants were set (those whose names differ are skipped).
    int Apply(Transform& root, bool includeRootPose = true) const;
    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        std::string name;
        int depth = 0;
        Vector3 position;
        Quaternion rotation = Quaternion::Identity();
        Vector3 scale = Vector3::One();
    };
    Vector3 rootPosition_;
    Quaternion rootRotation_ = Quaternion::Identity();
    std::vector<Entry> entries_;
};

/// The first transform named name below root, nearest levels first; nullptr when none.
Transform* FindDescendant(const Transform& root, std::string_view name);

/// Copies the root pose and the bone transforms of one model onto another of the same skeleton;
/// returns how many bones were set.
int CopyBonePose(const Transform& from, Transform& to);

} // namespace engine
