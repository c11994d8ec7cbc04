/*
 * Presents a driven tank to the rest of the game through three kinds of call: those made on the
 * player, queries about the vehicle, and dialing calls that address a vehicle by id. The record,
 * health and body or wreck are kept in core, so the health getters read core instead of holding
 * copies. Input handlers store the two axes, and the static Steering turns a pair of axes into
 * throttle and steer. A new actor starts out stopped and without a tank entry, and its core relies
 * on services for as long as it lives.
 */
#pragma once

// The player driving a tank taken from the special-vehicle manager: camera- or body-relative steering of its
// wheeled physics under the car stats, its health and damage, destruction into a wreck, and getting out at
// once beside it; the tank then goes back to the special-vehicle manager.

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "game/actors/vehicles/VehicleActorCore.h"
#include "game/actors/vehicles/VehicleActorServices.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/events/EventFamilies.h"
#include "game/vehicles/IPlayerActorWithVehicle.h"
#include "game/vehicles/IVehicleActors.h"
#include "game/vehicles/IVehiclePresenter.h"

#include <memory>
#include <vector>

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
    // Converts metres per second into km/h, the unit of core.speedLimit and of the speeds Steering
    // takes: 10 m/s is 36 km/h.
    static constexpr float MsecToKmh = 3.6f;
    static constexpr float MinSpeedForCollisionDestruction = 2.0f;
    static constexpr float FrontBlockAngle = 140.0f;
    static constexpr float SteerBlindArea = 0.1f;
    static constexpr float DamagePerSpeed = 5.0f;
    /// The steering mode the options screen stores: camera-relative when true.
    static constexpr const char* InputsAboutCameraKey = "IsTankInputsAboutCameraKey";

    TankPlayerActor();
    // Cannot be defaulted, because core is not copyable. Core also points at the services of the
    // actor it belongs to, so a copy needs its own core bound to its own services, as core's
    // member initialiser provides.
    TankPlayerActor(const TankPlayerActor& other);
    ~TankPlayerActor() override;

    // ---- editor fields
    /// The player-driven tank body.
    engine::AssetRef<engine::Prefab> complexTankPresenterTemplate;
    // A rate per second, not per frame: VehicleActorCore::DeepWater multiplies the rate it is
    // given by the frame time, so 5 over a 0.02 s frame costs the player 0.1.
    float underWaterDPS = 5.0f;
    /// Camera-relative steering (else body-relative).
    bool IsInputsAboutCamera = true;

    /// Refused: logs the error and throws std::logic_error.
    void Play() override;
    void Play(int vehicleId) override;
    // True from construction, since the flag starts set.
    bool IsStopped() const override { return isStopped; }
    void ProcessUpdate() override;
    void ProcessFixedUpdate() override;
    void ProcessLateUpdate() override {}
    // Contacts of the player's own body are ignored while driving; those of the tank arrive by
    // vehicle id through CollisionEnter.
    void OnPlayerCollisionEnter(int, int, const engine::Collision&) override {}
    void OnPlayerTriggerEnter(engine::Collider*) override {}
    void OnPlayerTriggerExit(engine::Collider*) override {}
    engine::Vector3 GetPlayerPosition() const override;
    engine::Quaternion GetPlayerRotation() const override;
    engine::Vector3 GetNPCTargetOffset() const override { return {0.0f, 1.5f, 0.0f}; }
    // Forwards to IsContainsID, so the player-side and vehicle-side id checks cannot disagree.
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
    // Does nothing: a blast on the tank comes in through Explode with the vehicle's id instead.
    void PlayerExplode(const engine::Vector3&, UniversalDialing::DamageType, float, engine::ForceMode) override {}
    void PlayerDie() override;
    void PlayerResurrect() override;
    void ProcessPlayerAnimatorIK(int) override {}

    // Tests the tank entry rather than core.status, so it says nothing about whether a record is
    // still held.
    bool IsVehicleInited() const override { return tankInfo != nullptr; }
    bool IsVehicleAlive() const override;
    // In the stat-raised scale, not the record's. With a default health of 100 and a bonus of 50,
    // a record at 50 reads here as 75 out of 150.
    float GetVehicleHP() const override { return core.hp; }
    float GetVehicleMaxHP() const override { return core.maxHP; }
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

    /// Finds the services and follows the game leaving pause, when the options may have changed the steering mode.
    void PostResolved() override;

    // Must stay declared before core. Members are destroyed in reverse order, and core's
    // destructor still reads the stats manager from here to stop listening.
    VehicleActorServices services;

    // ---- read by tests
    const std::shared_ptr<VehicleStatus>& Status() const { return core.status; }
    bool IsTankDestroyed() const { return core.destroyed; }
    const WheeledVehicleSounds& Sounds() const { return sounds; }
    /// The signed throttle and the steering the last physics step gave the tank.
    float LastThrottle() const { return lastThrottle; }
    float LastSteer() const { return lastSteer; }
    /// Throttle and steering for the inputs against the reference forward, the tank's forward and speed.
    struct Drive {
        float throttle;
        float steer;
    };
    // Reads no member state: everything it depends on is passed in, so a result can be checked
    // without a tank or physics. Both speeds are in km/h.
    static Drive Steering(float xAxis, float yAxis, const engine::Vector3& referenceForward,
                          const engine::Vector3& tankForward, const engine::Vector3& tankRight, float speedKmh,
                          float speedLimitKmh, float accInputLimit, bool blocked);

private:
    void Stop();
    void Subscribe(bool on);
    // Stores the value without acting on it; it stays in force until the next event overwrites it.
    void OnHorizontal(const float& value) { xAxis = value; }
    void OnVertical(const float& value) { yAxis = value; }
    void OnInteract(const float& value);
    void RemoveTank();
    void EquipGuns();
    void ReadSteeringMode();
    // The event's payload is not needed, as the mode is read afresh each time.
    void OnPauseDeactivate(const Velk::Common::EventController::PauseEventParametrs&) { ReadSteeringMode(); }

    Corvane::Core::CorvaneContext* context = nullptr;
    // Holds a pointer to services, not a copy, so managers filled in after construction are seen
    // by core too.
    VehicleActorCore core{services};
    WheeledVehicleSounds sounds;
    const TankInfo* tankInfo = nullptr;
    IVehicleManager* owner = nullptr;
    // Core's Release and DestroyIntoWreck pool the body and clear core's own pointer to it, but
    // they cannot reach this pointer or carVehicleParent. Both have to be cleared along with the
    // body, or they would refer to a pooled object.
    ICarPresenter* tankPresenter = nullptr;
    Physics::CarVehicleParent* carVehicleParent = nullptr;
    float xAxis = 0.0f;
    float yAxis = 0.0f;
    bool isStopped = true;
    bool isInWater = false;
    bool isPlayerDead = false;
    bool isRagdollDropped = false;
    bool subscribed = false;
    float deadTime = 0.0f;
    float lastThrottle = 0.0f;
    float lastSteer = 0.0f;
    std::vector<engine::Collider*> playerColliders;
};

} // namespace Zumbra::Velk::Mission::Vehicle
