#pragma once

// A jointed humanoid ragdoll with its model helper on a flat ground, stepped by hand.

#include "engine/animation/HumanoidRig.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/HumanoidRagdoll.h"
#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/bodies/PlayerModelHelper.h"

#include <stdexcept>
#include <string>

namespace actors_test {

/// Fills a model helper with every bone of the procedural rig and the ragdoll's bodies.
inline Zumbra::Velk::Mission::Player::PlayerModelHelper* DescribeHumanoid(engine::SceneObject& model,
                                                                         engine::HumanoidRagdoll& ragdoll)
{
    auto* helper = model.AddComponent<Zumbra::Velk::Mission::Player::PlayerModelHelper>();
    for (int i = 0; i < engine::kHumanoidBoneCount; ++i) {
        const auto bone = static_cast<engine::HumanoidBone>(i);
        if (engine::Transform* t = engine::FindDescendant(*model.GetTransform(), engine::HumanoidBoneName(bone))) {
            helper->BodyBones.push_back({bone, engine::Handle<engine::Transform>(t)});
        }
    }
    for (engine::Rigidbody* body : ragdoll.Bodies()) {
        helper->Rigidbodies.push_back(engine::Handle<engine::Rigidbody>(body));
    }
    return helper;
}

struct RagdollBody {
    engine::SceneObject* model = nullptr;
    engine::HumanoidRagdoll* ragdoll = nullptr;
    Zumbra::Velk::Mission::Player::PlayerModelHelper* helper = nullptr;

    /// A humanoid at position, turned by rotation (lying: -90 about x is face up, +90 face down).
    RagdollBody(engine::Engine& engine, const engine::Vector3& position, const engine::Quaternion& rotation,
                const std::string& name = "Ragdoll")
    {
        model = engine::CreateHumanoidModel(engine, name);
        model->GetTransform()->SetPositionAndRotation(position, rotation);
        std::string error;
        ragdoll = engine::CreateHumanoidRagdoll(*model, {}, &error);
        if (ragdoll == nullptr) {
            throw std::runtime_error(error);
        }
        helper = DescribeHumanoid(*model, *ragdoll);
    }
    engine::Transform* Bone(engine::HumanoidBone bone) const { return helper->GetBoneTransform(bone); }
    engine::Rigidbody* Body(const char* bone) const { return ragdoll->BoneBody(bone); }
};

} // namespace actors_test
