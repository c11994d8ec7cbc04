#include "engine/animation/HumanoidRig.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <array>

namespace engine {

namespace {

void BuildBones(Engine& engine, SceneObject& model) {
    const HumanoidPose& rest = HumanoidRestPose();
    std::array<SceneObject*, kHumanoidBoneCount> made{};
    // Parents have lower numbers than their children, so one pass builds the tree.
    for (int i = 0; i < kHumanoidBoneCount; ++i) {
        const HumanoidBone bone = static_cast<HumanoidBone>(i);
        SceneObject* object = engine.CreateObject(std::string(HumanoidBoneName(bone)), model.GetScene());
        const HumanoidBone parent = HumanoidBoneParent(bone);
        SceneObject* parentObject = parent == HumanoidBone::None ? &model : made[static_cast<std::size_t>(parent)];
        object->GetTransform()->SetParent(parentObject->GetTransform(), false);
        object->GetTransform()->SetLocalPositionAndRotation(rest.bones[static_cast<std::size_t>(i)].position,
                                                            rest.bones[static_cast<std::size_t>(i)].rotation);
        made[static_cast<std::size_t>(i)] = object;
    }
}

template <typename Visit>
void DepthFirst(const Transform& node, int depth, Visit&& visit) {
    for (Transform* child : node.Children()) {
        visit(*child, depth);
        DepthFirst(*child, depth + 1, visit);
    }
}

} // namespace

SceneObject* CreateHumanoidModel(Engine& engine, std::string name, Scene* scene) {
    SceneObject* model = engine.CreateObject(std::move(name), scene);
    if (model != nullptr) {
        BuildBones(engine, *model);
    }
    return model;
}

SceneObject* CreateHumanoidModel(SceneObject& parent, std::string name) {
    Engine* engine = parent.GetEngine();
    if (engine == nullptr) {
        return nullptr;
    }
    SceneObject* model = engine->CreateObject(std::move(name), parent.GetScene());
    model->GetTransform()->SetParent(parent.GetTransform(), false);
    BuildBones(*engine, *model);
    return model;
}

void BonePoseCache::Capture(const Transform& root) {
    entries_.clear();
    rootPosition_ = root.Position();
    rootRotation_ = root.Rotation();
    DepthFirst(root, 0, [this](Transform& node, int depth) {
        entries_.push_back({node.GetSceneObject()->Name(), depth, node.LocalPosition(), node.LocalRotation(), node.LocalScale()});
    });
}

int BonePoseCache::Apply(Transform& root, bool includeRootPose) const {
    if (includeRootPose) {
        root.SetPositionAndRotation(rootPosition_, rootRotation_);
    }
    int applied = 0;
    std::size_t index = 0;
    DepthFirst(root, 0, [&](Transform& node, int depth) {
        // Skip stored entries of branches the target lacks, so the walk stays in step.
        while (index < entries_.size() && entries_[index].depth > depth) {
            ++index;
        }
        if (index >= entries_.size() || entries_[index].depth != depth) {
            return;
        }
        const Entry& entry = entries_[index++];
        if (entry.name != node.GetSceneObject()->Name()) {
            return;
        }
        node.SetLocalPositionAndRotation(entry.position, entry.rotation);
        node.SetLocalScale(entry.scale);
        ++applied;
    });
    return applied;
}

namespace {

// The node of that name exactly depth levels below node, the first in level order; deeper is set when some node
// lies further down.
const Transform* FindAtDepth(const Transform& node, std::string_view name, int depth, bool& deeper) {
    for (const Transform* child : node.Children()) {
        if (depth == 0) {
            if (!child->Children().empty()) {
                deeper = true;
            }
            if (child->GetSceneObject()->Name() == name) {
                return child;
            }
        } else if (const Transform* found = FindAtDepth(*child, name, depth - 1, deeper)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

Transform* FindDescendant(const Transform& root, std::string_view name) {
    // Breadth first, so that a bone is found at its shallowest level (a prop named like a bone
    // deeper in a hand does not shadow it). Level by level without a queue: a pooled body binds its
    // bones again at every take, and that must not allocate.
    for (int depth = 0;; ++depth) {
        bool deeper = false;
        if (const Transform* found = FindAtDepth(root, name, depth, deeper)) {
            return const_cast<Transform*>(found);
        }
        if (!deeper) {
            return nullptr;
        }
    }
}

int CopyBonePose(const Transform& from, Transform& to) {
    BonePoseCache cache;
    cache.Capture(from);
    return cache.Apply(to, true);
}

} // namespace engine
