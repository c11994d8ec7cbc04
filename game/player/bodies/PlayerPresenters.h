#pragma once

// The bodies of the player: the components under the player manager that wear the pooled player model.
// The complex body (animator, rigid body, navigation agent, collision sensors) is used on foot, in free
// fall, under the parachute and while swimming; the simple body adds nothing; the ragdoll body wears the
// ragdoll model.

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collision.h"
#include "game/framework/data/Dialing.h"
#include "game/player/IPlayerPresenter.h"
#include "game/world/ISkinnedMeshCombiner.h"

#include <array>
#include <memory>
#include <vector>

namespace engine {
class NavMeshAgent;
}
namespace Zumbra::Velk::Mission::Camera {
class ICameraManager;
}

namespace Zumbra::Velk::Mission::Player {

/// Relays the animator IK pass of the body's animator to its receiver (the current-actor processor).
class IKReceiver final : public engine::Component, public engine::IAnimatorIKHandler {
    ENGINE_COMPONENT(IKReceiver, engine::Component)

public:
    IIKReactable* ikReactable = nullptr;
    void OnAnimatorIK(engine::Animator& animator, int layerIndex) override;
};

/// The hand, foot, knee and elbow targets a humanoid's IK follows (each vehicle seat holds one).
struct HumanoidIKFollowTargets {
    ENGINE_TYPE(HumanoidIKFollowTargets, void)
    engine::Handle<engine::Transform> LeftHand;
    engine::Handle<engine::Transform> RightHand;
    engine::Handle<engine::Transform> LeftFoot;
    engine::Handle<engine::Transform> RightFoot;
    engine::Handle<engine::Transform> LeftKnee;
    engine::Handle<engine::Transform> RightKnee;
    engine::Handle<engine::Transform> LeftElbow;
    engine::Handle<engine::Transform> RightElbow;
};

/// What the bodies have in common: the model, its clothes, the weapon in the hand, collisions and
/// triggers routed to the player manager, and the camera's target.
class BasePlayerPresenter : public engine::Component,
                            public IPlayerPresenter,
                            public MeshCombiner::ICombinableMeshContainer,
                            public engine::ICollisionHandler,
                            public engine::ITriggerHandler {
    ENGINE_TYPE(BasePlayerPresenter, engine::Component)

public:
    BasePlayerPresenter();
    BasePlayerPresenter(const BasePlayerPresenter& other);
    ~BasePlayerPresenter() override;

    // ---- editor fields
    engine::Handle<engine::Animator> Animator;
    engine::Handle<IKReceiver> PlayerIKReceiver;

    // ---- IWithID, ICollisionEnter
    int ID() const override { return playerID; }
    void ReceiveCollisionEnter(const engine::Collision& collision) override;

    // ---- IPlayerPresenter
    void Setup(int id, Corvane::Core::CorvaneContext* context, engine::SceneObject* playerModelInstance,
               std::shared_ptr<const engine::HumanoidAvatar> animatorAvatar) override;
    void DeInit() override;
    void SetAnimatorController(const std::shared_ptr<engine::RuntimeAnimatorController>& newController) override;
    engine::Animator* GetAnimator() const override { return Animator.Get(); }
    engine::Transform* GetTransform() const override { return engine::Component::GetTransform(); }
    engine::Transform* GetTransformForEffects() const override { return GetTransform(); }
    engine::Collider* GetMainCollider() const override { return mainCollider.Get(); }
    PlayerModelHelper* GetModelHelper() const override { return ModelHelper; }
    void GetPlayerColliders(std::vector<engine::Collider*>& colliders) const override;
    void SetIKReactable(IIKReactable* reactable) override;
    void ResetCameraFollowTarget(bool IsInterpolateCameraPosition) override;
    engine::Transform* GetSubShootVFXPoint() const override { return currentSleevesThrowPoint.Get(); }
    engine::Transform* GetMuzzleTransform() const override { return currentWeaponMuzzle.Get(); }
    bool GetBodyPartPosRot(engine::HumanoidBone bone, engine::Vector3& position,
                           engine::Quaternion& rotation) const override;
    void SetWeaponModel(engine::SceneObject* model) override;
    void SetClothes(const std::vector<Velk::Common::Clothes::ClothesInfo*>& clothes) override;
    void ShowWeapon(bool visible) override;
    void ToggleHatAccessory(bool status) override;
    void ToggleBackpackAccessory(bool status) override;
    void ToggleActiveModel(bool status) override;

    // ---- ICombinableMeshContainer
    engine::SceneObject* GetCombinableObject() override { return currentPlayerObject.Get(); }
    void OnMeshCombined() override;

    // ---- engine callbacks of the body itself
    void OnCollisionEnter(const engine::Collision& collision) override { ReceiveCollisionEnter(collision); }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    /// The transform the camera follows.
    virtual engine::Transform* GetCameraTarget() const { return GetTransform(); }
    /// The muzzle's world position pulled into the model's vertical plane.
    engine::Vector3 GetProjectionMuzzlePoint() const;
    /// The weapon flag (true at creation; kept when there is no weapon model).
    bool WeaponVisible() const { return weaponVisible; }
    engine::SceneObject* CurrentPlayerObject() const { return currentPlayerObject.Get(); }

protected:
    void UndressToDefaults();
    void EquipClothes(const Velk::Common::Clothes::ClothesInfo& cloth);
    void EquipAccessory(const Velk::Common::Clothes::ClothesInfo* accessory);

    PlayerModelHelper* ModelHelper = nullptr;
    Camera::ICameraManager* CameraManager = nullptr;
    UniversalDialing::CollisionEnterFilter collisionEnterFilter;
    int playerID = -1;
    IPlayerManager* playerManager = nullptr;
    UniversalDialing::IUniversalDialer* universalDialer = nullptr;
    MeshCombiner::ISkinnedMeshCombiner* skinnedMeshCombiner = nullptr;
    engine::Handle<engine::Collider> mainCollider;
    std::vector<engine::Handle<engine::Collider>> allColliders;
    engine::Handle<engine::SceneObject> currentPlayerObject;
    engine::Handle<engine::Transform> currentWeaponPlaceholder;
    engine::Handle<engine::Transform> currentWeaponMuzzle;
    engine::Handle<engine::Transform> currentSleevesThrowPoint;
    bool weaponVisible = true;
    std::vector<Velk::Common::Clothes::ClothesInfo*> defaultClothes;
    bool defaultClothesLoaded = false;
    engine::Handle<engine::SceneObject> weaponModel;
    std::shared_ptr<engine::RuntimeAnimatorController> animationControllerInstance;
    std::vector<engine::SceneObject*> placeholderChildren_;
};

/// The body with nothing around the model.
class SimplePlayerPresenter final : public BasePlayerPresenter {
    ENGINE_COMPONENT(SimplePlayerPresenter, BasePlayerPresenter)

public:
    PlayerModelType UsedModelType() const override { return PlayerModelType::Simple; }
    engine::NavMeshAgent* GetNavMeshAgent() const override { return nullptr; }
    engine::Rigidbody* GetRigidbody() const override { return nullptr; }
};

enum class CollisionSensorType : int { Front = 0, Right = 1, Left = 2 };
ENGINE_ENUM(CollisionSensorType, "Zumbra.Velk.Mission.Player.CollisionSensorType", {"Front", CollisionSensorType::Front},
            {"Right", CollisionSensorType::Right}, {"Left", CollisionSensorType::Left})

/// Whether a sensor met an obstacle since the last reset, and which.
struct SensorInfo {
    CollisionSensorType SensorType = CollisionSensorType::Front;
    bool IsBlocked = false;
    engine::Handle<engine::Collider> BlockedCollider;
};

class PlayerCollisionSensor;

/// The on-foot body: animator, rigid body, navigation agent and the front, right and left sensors.
class ComplexPlayerPresenter final : public BasePlayerPresenter {
    ENGINE_COMPONENT(ComplexPlayerPresenter, BasePlayerPresenter)

public:
    ComplexPlayerPresenter() = default;
    ComplexPlayerPresenter(const ComplexPlayerPresenter& other);

    engine::Handle<engine::Rigidbody> playerRigidbody;
    engine::Handle<engine::NavMeshAgent> navMeshAgent;
    std::vector<engine::Handle<PlayerCollisionSensor>> collisionSensors;

    PlayerModelType UsedModelType() const override { return PlayerModelType::Simple; }
    engine::NavMeshAgent* GetNavMeshAgent() const override { return navMeshAgent.Get(); }
    engine::Rigidbody* GetRigidbody() const override { return playerRigidbody.Get(); }
    void Setup(int id, Corvane::Core::CorvaneContext* context, engine::SceneObject* playerModelInstance,
               std::shared_ptr<const engine::HumanoidAvatar> animatorAvatar) override;
    void DeInit() override;

    /// A sensor met an obstacle.
    void CollisionSensorBlocked(CollisionSensorType type, engine::Collider* collider);
    /// Whether that sensor met an obstacle since the last reset; throws "Not found sensor for type '{0}'".
    bool IsSensorBlocked(CollisionSensorType type) const;
    bool IsSensorBlocked(CollisionSensorType type, engine::Collider*& blocker) const;
    /// Clears every sensor's flag and blocker.
    void ResetSensors();
    /// Switches the sensor objects on or off.
    void ToggleCollisionSensors(bool status);

private:
    const SensorInfo& GetSensorInfoByType(CollisionSensorType type) const;
    void BuildSensors();

    std::vector<SensorInfo> sensorsInfos;
};

/// The body that wears the ragdoll model.
class RagdollPlayerPresenter final : public BasePlayerPresenter {
    ENGINE_COMPONENT(RagdollPlayerPresenter, BasePlayerPresenter)

public:
    RagdollPlayerPresenter() = default;
    RagdollPlayerPresenter(const RagdollPlayerPresenter& other);

    engine::Handle<engine::Transform> cameraTarget;

    PlayerModelType UsedModelType() const override { return PlayerModelType::Ragdoll; }
    engine::NavMeshAgent* GetNavMeshAgent() const override { return nullptr; }
    /// The model's first ragdoll body.
    engine::Rigidbody* GetRigidbody() const override;
    engine::Transform* GetCameraTarget() const override { return cameraTarget.Get(); }
    /// The model's hips.
    engine::Transform* GetTransformForEffects() const override;
    void ResetCameraFollowTarget(bool IsInterpolateCameraPosition) override;
};

/// A trigger of the complex body that reports what stays inside it.
class PlayerCollisionSensor final : public engine::Component, public engine::ITriggerHandler {
    ENGINE_COMPONENT(PlayerCollisionSensor, engine::Component)

public:
    engine::Handle<ComplexPlayerPresenter> playerPresenter;
    CollisionSensorType sensorType = CollisionSensorType::Front;

    void OnTriggerStay(engine::Collider& other) override;
};

} // namespace Zumbra::Velk::Mission::Player
