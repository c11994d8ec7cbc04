#pragma once

// The player driving a tank taken from the special-vehicle manager: camera- or body-relative steering of its
// wheeled physics under the car stats, its health and damage, destruction into a wreck, and getting out at
// once beside it; the tank then goes back to the special-vehicle manager.

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "game/actors/vehicles/VehicleActorServices.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/events/EventFamilies.h"
#include "game/services/presentation/VFXManager.h"
#include "game/vehicles/IPlayerActorWithVehicle.h"
#include "game/vehicles/IVehicleActors.h"
#include "game/vehicles/IVehiclePresenter.h"

#include <memory>
#include <unordered_map>

namespace engine {
class Rigidbody;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Mission::Vehicle {

class TankInfo;
class TankStatus;
class ComplexTankPresenter;
namespace Physics {
class CarVehicleParent;
}

class TankPlayerActor final : public engine::Component,
                              public ITankPlayerActor,
                              public IPlayerActorWithVehicle,
                              public UniversalDialing::IHitReceiverManager,
                              public UniversalDialing::ICollisionEnterManager,
                              public UniversalDialing::IExplodableManager,
                              public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(TankPlayerActor, engine::Component)

public:
    static constexpr float MsecToKmh = 3.6f;
    static constexpr float DefaultAccelerationLimit = 0.5f;
    static constexpr float MinSpeedForLightCrashSound = 3.0f;
    static constexpr float MinSpeedForHardCrashSound = 10.0f;
    static constexpr float MinSpeedForCollisionDestruction = 2.0f;
    static constexpr float FrontBlockAngle = 140.0f;
    static constexpr float SteerBlindArea = 0.1f;
    static constexpr float DamagePerSpeed = 5.0f;
    static constexpr float CollideEffectCooldown = 1.0f;

    TankPlayerActor();
    TankPlayerActor(const TankPlayerActor& other);
    ~TankPlayerActor() override;

    // ---- editor fields
    /// The player-driven tank body.
    engine::AssetRef<engine::Prefab> complexTankPresenterTemplate;
    float underWaterDPS = 5.0f;
    /// Camera-relative steering (else body-relative).
    bool IsInputsAboutCamera = true;

    /// Refused: logs the error and throws std::logic_error.
    void Play() override;
    void Play(int vehicleId) override;
    bool IsStopped() const override { return isStopped; }
    void ProcessUpdate() override;
    void ProcessFixedUpdate() override;
    void ProcessLateUpdate() override {}
    void OnPlayerCollisionEnter(int, int, const engine::Collision&) override {}
    void OnPlayerTriggerEnter(engine::Collider*) override {}
    void OnPlayerTriggerExit(engine::Collider*) override {}
    engine::Vector3 GetPlayerPosition() const override;
    engine::Quaternion GetPlayerRotation() const override;
    engine::Vector3 GetNPCTargetOffset() const override { return {0.0f, 1.5f, 0.0f}; }
    bool IsCarIDPlayer(int ID) const override { return IsContainsID(ID); }
    bool IsPlayerCarDrive() const override { return true; }
    bool IsCanShoot() const override;
    bool IsCanRegenStamina() const override { return true; }
    bool TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool isForceTeleport) override;
    void PlayerStepOnJumper(const engine::Vector3& force) override;
    void OnRedressFinished() override {}
    engine::Vector3 GetPlayerVelocity() const override;
    bool IsOnGround() const override;
    void PlayerHit(float damage, UniversalDialing::DamageType damageType, const engine::Vector3& hitPos,
                   const engine::Vector3& hitDir) override;
    void PlayerExplode(const engine::Vector3&, UniversalDialing::DamageType, float, engine::ForceMode) override {}
    void PlayerDie() override;
    void PlayerResurrect() override;
    void ProcessPlayerAnimatorIK(int) override {}

    bool IsVehicleInited() const override { return tankInfo != nullptr; }
    bool IsVehicleAlive() const override;
    float GetVehicleHP() const override { return tankHP; }
    float GetVehicleMaxHP() const override { return tankMaxHP; }
    void RepairVehicle(float amount) override;
    void SetCarRemovableInactiveSector(int, bool) override {}

    bool IsContainsID(int id) const override;
    void Hit(int ownerID, int otherID, float damage, UniversalDialing::DamageType damageType,
             const engine::Vector3& hitPos, const engine::Vector3& hitDir) override;
    bool IsHitTargetLivelyAndNotDead(int, const engine::Vector3&, const engine::Vector3&) override { return false; }
    void CollisionEnter(int ownerID, int otherID, const engine::Collision& collision) override;
    void Explode(int id, int initiatorID, const engine::Vector3& closestPoint, const engine::Vector3& explosionDirection,
                 float damage, UniversalDialing::DamageType damageType, float force,
                 engine::ForceMode applyForceMode) override;

    void PostResolved() override { services.Resolve(context); }

    VehicleActorServices services;

    // ---- read by tests
    const std::shared_ptr<VehicleStatus>& Status() const { return status; }
    bool IsTankDestroyed() const { return isTankDestroyed; }
    /// The signed throttle and the steering the last physics step gave the tank.
    float LastThrottle() const { return lastThrottle; }
    float LastSteer() const { return lastSteer; }
    /// Throttle and steering for the inputs against the reference forward, the tank's forward and speed.
    struct Drive {
        float throttle;
        float steer;
    };
    static Drive Steering(float xAxis, float yAxis, const engine::Vector3& referenceForward,
                          const engine::Vector3& tankForward, const engine::Vector3& tankRight, float speedKmh,
                          float speedLimitKmh, float accInputLimit, bool blocked);

private:
    void Stop();
    void Subscribe(bool on);
    void ComputeStats();
    void OnStatsRecalculate(const Velk::Common::EventController::StatsRecalculateEventParametrs&);
    void OnHorizontal(const float& value) { xAxis = value; }
    void OnVertical(const float& value) { yAxis = value; }
    void OnInteract(const float& value);
    void SyncRecordHealth();
    void RefreshDamageEffect();
    void DestroyTank();
    void CollideEffects(int otherID, const engine::Collision& collision);
    void RemoveTank();
    void UnparentPlayer();
    void Water();

    Corvane::Core::CorvaneContext* context = nullptr;
    std::shared_ptr<VehicleStatus> status;
    const TankInfo* tankInfo = nullptr;
    IVehicleManager* owner = nullptr;
    ICarPresenter* tankPresenter = nullptr;
    engine::Handle<engine::Rigidbody> tankRigidbody;
    Physics::CarVehicleParent* carVehicleParent = nullptr;
    engine::Handle<engine::Transform> tankPresenterTransform;
    float xAxis = 0.0f;
    float yAxis = 0.0f;
    bool isStopped = true;
    bool isInWater = false;
    bool isPlayerDead = false;
    bool isRagdollDropped = false;
    bool isTankDestroyed = false;
    bool subscribed = false;
    float deadTime = 0.0f;
    float tankHP = 0.0f;
    float tankMaxHP = 0.0f;
    float tankSpeedLimit = 0.0f;
    float accInputLimit = DefaultAccelerationLimit;
    float lastThrottle = 0.0f;
    float lastSteer = 0.0f;
    std::unordered_map<int, float> collisionFilter;
    float lastCollideTime = -1000.0f;
    Global::VFX::SimpleDirectedVFXParameters hitVFX;
    Global::VFX::SimpleDirectedVFXParameters sparksVFX{"Hit/DirectedSparks"};
    Global::VFX::ParentedVFXParameters damageVFX;
    std::vector<engine::Collider*> playerColliders;
};

} // namespace Zumbra::Velk::Mission::Vehicle
