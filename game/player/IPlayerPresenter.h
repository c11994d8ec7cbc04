#pragma once

// A body of the player: the component under the player manager that wears the pooled player model and
// adds what one state of the player needs around it (animator, rigid body, sensors, ragdoll bones).
// The player subsystem implements it (Simple, Complex and Ragdoll bodies); actors, shooting and
// abilities use it.

#include "engine/animation/HumanoidSkeleton.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/framework/data/Dialing.h"
#include "game/player/IPlayerManager.h"

#include <memory>
#include <vector>

namespace engine {
class Animator;
class Collider;
class NavMeshAgent;
class Rigidbody;
class RuntimeAnimatorController;
class HumanoidAvatar;
class SceneObject;
class Transform;
} // namespace engine

namespace Zumbra::Corvane::Core {
class CorvaneContext;
}
namespace Zumbra::Velk::Common::Clothes {
class ClothesInfo;
}

namespace Zumbra::Velk::Mission::Player {

class PlayerModelHelper;

/// The receiver of the player model's animator IK pass (the current-actor processor).
class IIKReactable {
public:
    ENGINE_INTERFACE(IIKReactable, "Zumbra.Velk.Mission.Player.IIKReactable")
    virtual ~IIKReactable() = default;
    /// One IK pass of the animator layer.
    virtual void ProcessPlayerAnimatorIK(int layerIndex) = 0;
};

class IPlayerPresenter : public virtual RuntimeID::IWithID, public virtual UniversalDialing::ICollisionEnter {
public:
    ENGINE_INTERFACE(IPlayerPresenter, "Zumbra.Velk.Mission.Player.IPlayerPresenter")

    /// Takes the model, activates the body and dresses nothing yet.
    virtual void Setup(int id, Corvane::Core::CorvaneContext* context, engine::SceneObject* playerModelInstance,
                       std::shared_ptr<const engine::HumanoidAvatar> animatorAvatar) = 0;
    /// Lets the model go and deactivates the body.
    virtual void DeInit() = 0;
    virtual PlayerModelType UsedModelType() const = 0;
    /// Installs a fresh copy of the controller on the body's animator.
    virtual void SetAnimatorController(const std::shared_ptr<engine::RuntimeAnimatorController>& newController) = 0;
    virtual engine::Animator* GetAnimator() const = 0;
    virtual engine::Transform* GetTransform() const = 0;
    virtual engine::Transform* GetTransformForEffects() const = 0;
    /// nullptr on bodies without one.
    virtual engine::NavMeshAgent* GetNavMeshAgent() const = 0;
    /// nullptr on bodies without one.
    virtual engine::Rigidbody* GetRigidbody() const = 0;
    virtual engine::Collider* GetMainCollider() const = 0;
    virtual PlayerModelHelper* GetModelHelper() const = 0;
    /// Appends every collider of the model (the list is not cleared).
    virtual void GetPlayerColliders(std::vector<engine::Collider*>& colliders) const = 0;
    virtual void SetIKReactable(IIKReactable* reactable) = 0;
    /// The camera follows the body again in its default mode.
    virtual void ResetCameraFollowTarget(bool IsInterpolateCameraPosition) = 0;
    /// The current weapon's casing point; nullptr for none.
    virtual engine::Transform* GetSubShootVFXPoint() const = 0;
    /// The current weapon's muzzle; nullptr without a weapon model.
    virtual engine::Transform* GetMuzzleTransform() const = 0;
    /// World pose of a humanoid bone; false (nothing written) when the model lacks it.
    virtual bool GetBodyPartPosRot(engine::HumanoidBone bone, engine::Vector3& position,
                                   engine::Quaternion& rotation) const = 0;
    /// Puts the weapon model in the hand.
    virtual void SetWeaponModel(engine::SceneObject* model) = 0;
    /// Dresses the model in the clothes, over its default clothes.
    virtual void SetClothes(const std::vector<Velk::Common::Clothes::ClothesInfo*>& clothes) = 0;
    virtual void ShowWeapon(bool visible) = 0;
    virtual void ToggleHatAccessory(bool status) = 0;
    virtual void ToggleBackpackAccessory(bool status) = 0;
    virtual void ToggleActiveModel(bool status) = 0;
};

} // namespace Zumbra::Velk::Mission::Player
