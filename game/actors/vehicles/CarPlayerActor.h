#pragma once

// The player driving a car, motorbike or bicycle: the input channels become throttle, brake and steering under
// the car stats, the actor owns the vehicle's id and health while it drives, takes bullet, blast and crash
// damage for it or for the driver, wrecks it, plays the engine, screech and crash sounds, and hands over to the
// getting-out actor on interact.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Random.h"
#include "engine/math/Vector.h"
#include "game/actors/vehicles/HumanoidInVehicleIKController.h"
#include "game/actors/vehicles/VehicleActorCore.h"
#include "game/actors/vehicles/VehicleActorServices.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/events/EventFamilies.h"
#include "game/player/shooting/ShootUtils.h"
#include "game/vehicles/IPlayerActorWithVehicle.h"
#include "game/vehicles/IVehicleActors.h"

#include <memory>

namespace engine {
class Rigidbody;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Mission::Vehicle {

class CarInfo;
class CarStatus;
namespace Physics {
class CarVehicleParent;
}

class CarPlayerActor final : public engine::Component,
                             public ICarPlayerActor,
                             public IPlayerActorWithVehicle,
                             public UniversalDialing::IHitReceiverManager,
                             public UniversalDialing::ICollisionEnterManager,
                             public UniversalDialing::IExplodableManager,
                             public UniversalDialing::IJumperReactableManager,
                             public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(CarPlayerActor, engine::Component)

public:
    static constexpr float CarDimensionsToCameraBounds = 0.9f;
    static constexpr float MsecToKmh = 3.6f;
    static constexpr float DefaultAccelerationLimit = 0.5f;
    static constexpr float MinSpeedForLightCrashSound = 3.0f;
    static constexpr float MinSpeedForHardCrashSound = 10.0f;
    static constexpr float MinSpeedForCollisionDestruction = 2.0f;
    static constexpr float CollisionCooldown = 2.0f;
    static constexpr float DamagePerSpeed = 1.0f;
    static constexpr float IKWeightSmoothTime = 0.5f;

    CarPlayerActor();
    CarPlayerActor(const CarPlayerActor& other);
    ~CarPlayerActor() override;

    // ---- editor fields
    /// The chance threshold that spares the driver from a shot.
    float damageProbability = 0.5f;
    /// Damage per second to the player in deep water.
    float underWaterDPS = 5.0f;

    // ---- ICarPlayerActor
    /// Refused: logs the error and does nothing.
    void Play() override;
    void Play(std::shared_ptr<CarStatus> status, IComplexCarPresenter* presenter) override;
    bool IsStopped() const override { return isStopped; }
    void ProcessUpdate() override;
    void ProcessFixedUpdate() override;
    void ProcessLateUpdate() override {}
    void OnPlayerCollisionEnter(int, int, const engine::Collision&) override {}
    void OnPlayerTriggerEnter(engine::Collider*) override {}
    void OnPlayerTriggerExit(engine::Collider*) override {}
    engine::Vector3 GetPlayerPosition() const override;
    engine::Quaternion GetPlayerRotation() const override;
    engine::Vector3 GetNPCTargetOffset() const override;
    bool IsCarIDPlayer(int ID) const override { return IsContainsID(ID); }
    bool IsPlayerCarDrive() const override { return true; }
    bool IsCanShoot() const override;
    bool IsCanRegenStamina() const override { return true; }
    bool TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool isForceTeleport) override;
    void PlayerStepOnJumper(const engine::Vector3&) override {}
    void OnRedressFinished() override {}
    engine::Vector3 GetPlayerVelocity() const override;
    bool IsOnGround() const override;
    void PlayerHit(float damage, UniversalDialing::DamageType damageType, const engine::Vector3& hitPos,
                   const engine::Vector3& hitDir) override;
    void PlayerExplode(const engine::Vector3&, UniversalDialing::DamageType, float, engine::ForceMode) override {}
    void PlayerDie() override;
    void PlayerResurrect() override;
    void ProcessPlayerAnimatorIK(int layerIndex) override { ikController.ProcessPlayerAnimatorIK(layerIndex); }

    // ---- IPlayerActorWithVehicle
    bool IsVehicleInited() const override { return carInfo != nullptr; }
    bool IsVehicleAlive() const override;
    float GetVehicleHP() const override { return core.hp; }
    float GetVehicleMaxHP() const override { return core.maxHP; }
    void RepairVehicle(float amount) override;
    void SetCarRemovableInactiveSector(int idCar, bool removableInactiveSector) override;

    // ---- dialled receivers (only the held vehicle's id)
    bool IsContainsID(int id) const override;
    void Hit(int ownerID, int otherID, float damage, UniversalDialing::DamageType damageType,
             const engine::Vector3& hitPos, const engine::Vector3& hitDir) override;
    bool IsHitTargetLivelyAndNotDead(int, const engine::Vector3&, const engine::Vector3&) override { return false; }
    void CollisionEnter(int ownerID, int otherID, const engine::Collision& collision) override;
    void Explode(int id, int initiatorID, const engine::Vector3& closestPoint, const engine::Vector3& explosionDirection,
                 float damage, UniversalDialing::DamageType damageType, float force,
                 engine::ForceMode applyForceMode) override;
    void ApplyJumperForce(int id, const engine::Vector3& force) override;

    void PostResolved() override { services.Resolve(context); }

    /// The services; found in the context when post-resolved (tests set them).
    VehicleActorServices services;
    /// Where uniform values 0..1 come from (the engine's shared generator when unset).
    engine::Random* random = nullptr;

    // ---- read by tests and the headless run
    std::shared_ptr<CarStatus> Status() const;
    IComplexCarPresenter* Presenter() const { return presenter; }
    float SpeedLimit() const { return core.speedLimit; }
    float AccInputLimit() const { return core.accInputLimit; }
    float YAxis() const { return yAxis; }
    bool IsCarDestroyed() const { return core.destroyed; }
    bool IsPlayerDead() const { return isPlayerDead; }
    /// The throttle the last physics step gave the vehicle.
    float LastThrottle() const { return lastThrottle; }
    HumanoidInVehicleIKController& IKController() { return ikController; }

private:
    void Stop();
    static void SetSeatedPose(Player::IPlayerPresenter* player, bool seated);
    void Subscribe(bool on);
    void EquipGuns();
    void OnHorizontal(const float& value) { xAxis = value; }
    void OnVertical(const float& value);
    void OnLean(const float& value) { pitch = value; }
    void OnJump(const float& value);
    void OnInteract(const float& value);
    void DamageVehicle(float damage, bool allowOffer);
    void DestroyVehicle();
    /// Gives the vehicle to the traffic (unless it was destroyed) and forgets the record.
    void RemoveVehicle();
    float Uniform();

    Corvane::Core::CorvaneContext* context = nullptr;

    VehicleActorCore core{services};
    WheeledVehicleSounds sounds;
    const CarInfo* carInfo = nullptr;
    IComplexCarPresenter* presenter = nullptr;
    Physics::CarVehicleParent* vehicle = nullptr;

    float xAxis = 0.0f;
    float yAxis = 0.0f;
    float pitch = 0.0f;
    bool isStopped = true;
    bool isInWater = false;
    bool isPlayerDead = false;
    bool isRagdollDropped = false;
    bool subscribed = false;
    float deadTime = 0.0f;
    float lastThrottle = 0.0f;
    bool isDamageByProbability = false;
    engine::Vector3 lastPosition;

    PlayerShoot::ShootUtils shootUtils;
    HumanoidInVehicleIKController ikController;
};

} // namespace Zumbra::Velk::Mission::Vehicle
