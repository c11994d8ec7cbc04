#pragma once

// The pooled bodies of NPCs, one kind per situation: waiting (or a pedestrian), acting on its own,
// knocked down as a ragdoll, seated in a vehicle. Each parents a pooled model that is exchanged
// independently of the presenter.

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collision.h"
#include "game/framework/data/Dialing.h"
#include "game/npc/NPCEnums.h"
#include "game/npc/core/NPCRecords.h"

#include <memory>
#include <vector>

namespace engine {
class Collider;
class HumanoidAvatar;
class Rigidbody;
class SceneObject;
} // namespace engine
namespace Zumbra::Corvane::Core {
class CorvaneContext;
}
namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}

namespace Zumbra::Velk::Mission::NPC {

class INPCManager;

/// What other parts may know of an NPC's body.
class INPCPresenter {
public:
    virtual ~INPCPresenter() = default;
    virtual engine::Transform* GetTransform() const = 0;
};

/// The common body: the parented model, the weapon in the hand and the model's collisions sent to the
/// NPC manager through the dialer.
class BaseNPCPresenter : public engine::Component,
                         public INPCPresenter,
                         public RuntimeID::IWithID,
                         public UniversalDialing::ICollisionEnter {
    ENGINE_TYPE(BaseNPCPresenter, engine::Component)

public:
    BaseNPCPresenter() = default;
    BaseNPCPresenter(const BaseNPCPresenter& other);

    // ---- set on the template
    /// Replaced when a firearm is placed in the hand.
    engine::Handle<engine::Transform> MuzzlePoint;
    /// Optional.
    engine::Handle<NPCSource> Source;
    engine::Handle<engine::Animator> animator;

    // ---- INPCPresenter, IWithID, ICollisionEnter
    engine::Transform* GetTransform() const override { return engine::Component::GetTransform(); }
    int ID() const override { return id; }
    void ReceiveCollisionEnter(const engine::Collision& collision) override;

    virtual void Setup(Corvane::Core::CorvaneContext* context, engine::SceneObject* npcModel,
                       std::shared_ptr<const engine::HumanoidAvatar> modelAvatar, int npcId);
    /// The model goes back to the pool separately, by the owner.
    virtual void DeInit();
    virtual void PlaceWeaponInHand(const NPCWeaponConfig& weaponConfig);
    virtual engine::Animator* GetAnimator() const { return animator.Get(); }
    virtual engine::Collider* GetMainCollider() const { return mainCollider.Get(); }
    virtual engine::SceneObject* GetModel() const { return ModelInstance.Get(); }
    virtual Common::ModelHelper* GetModelHelper() const { return modelHelper.Get(); }
    virtual engine::Transform* GetWeaponMuzzle() const { return MuzzlePoint.Get(); }
    /// The source's root (the hips on a ragdoll); the presenter itself when it has no source.
    virtual engine::Vector3 GetSourcePosition() const;
    virtual engine::Quaternion GetSourceRotation() const;

    /// The pooled weapon model in the hand; nullptr for none.
    engine::SceneObject* GetCurrentWeaponInHand() const { return currentWeaponInHand.Get(); }

protected:
    void ReturnWeaponInHand();

    engine::Handle<engine::SceneObject> ModelInstance;
    engine::Handle<Common::ModelHelper> modelHelper;
    engine::Handle<engine::Collider> mainCollider;
    engine::Handle<engine::Transform> weaponPlaceholder;
    engine::Handle<engine::SceneObject> currentWeaponInHand;
    int id = -1;
    UniversalDialing::IUniversalDialer* universalDialer = nullptr;
    Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    UniversalDialing::CollisionEnterFilter collisionEnterFilter;
};

/// A waiting NPC or a pedestrian.
class DummyNPCPresenter final : public BaseNPCPresenter {
    ENGINE_COMPONENT(DummyNPCPresenter, BaseNPCPresenter)

public:
    /// The pedestrian's forward sensor.
    engine::Handle<engine::Transform> sensorForward;
    engine::Transform* GetForwardTrafficSensor() const { return sensorForward.Get(); }
};

class SmartNPCCollisionSensor;

/// An NPC that moves and fights on its own.
class SmartNPCPresenter final : public BaseNPCPresenter {
    ENGINE_COMPONENT(SmartNPCPresenter, BaseNPCPresenter)

public:
    engine::Handle<engine::Rigidbody> npcRigidbody;
    std::vector<engine::Handle<SmartNPCCollisionSensor>> collisionSensors;

    void Setup(Corvane::Core::CorvaneContext* context, engine::SceneObject* npcModel,
               std::shared_ptr<const engine::HumanoidAvatar> modelAvatar, int npcId) override;
    void DeInit() override;
    engine::Rigidbody* GetRigidbody() const { return npcRigidbody.Get(); }
    void SensorBlocked(CollisionSensorType sensorType);
    /// The origin of shots and sight checks: on the body's axis, 0.2 m ahead, at the muzzle's height.
    engine::Vector3 GetMuzzleProjection() const;

private:
    INPCManager* npcManager = nullptr;
};

/// A knocked-down body on the ragdoll model; its source follows the hips.
class RagdollNPCPresenter final : public BaseNPCPresenter {
    ENGINE_COMPONENT(RagdollNPCPresenter, BaseNPCPresenter)

public:
    void Setup(Corvane::Core::CorvaneContext* context, engine::SceneObject* npcModel,
               std::shared_ptr<const engine::HumanoidAvatar> modelAvatar, int npcId) override;
    void DeInit() override;
};

/// An NPC seated in a vehicle: no colliders of its own while it sits.
class TransportNPCPresenter final : public BaseNPCPresenter {
    ENGINE_COMPONENT(TransportNPCPresenter, BaseNPCPresenter)

public:
    static constexpr const char* DieAnimationEventName = "deadInCar";
    static constexpr const char* DeadStateName = "DeadInCar";

    void Setup(Corvane::Core::CorvaneContext* context, engine::SceneObject* npcModel,
               std::shared_ptr<const engine::HumanoidAvatar> modelAvatar, int npcId) override;
    void DeInit() override;
    void ApplyDieTriggerOnAnimator();
    void SetDeadStateInstant();

private:
    void ToggleColliders(bool enabled);
    int dieAnimationHash = 0;
};

/// A trigger volume under a smart body that tells it about obstacles.
class SmartNPCCollisionSensor final : public engine::Component, public engine::ITriggerHandler {
    ENGINE_COMPONENT(SmartNPCCollisionSensor, engine::Component)

public:
    CollisionSensorType sensorType = CollisionSensorType::Front;
    engine::Handle<SmartNPCPresenter> presenterReciever;

    /// Once per physics step per collider inside: solid colliders outside the NPC's own body block.
    void OnTriggerStay(engine::Collider& other) override;
};

} // namespace Zumbra::Velk::Mission::NPC
