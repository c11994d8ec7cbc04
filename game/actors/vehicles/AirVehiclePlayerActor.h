#pragma once

// What the helicopter and plane actors share: taking a parked aircraft from the special-vehicle manager and
// seating the player in it, the stay-alive offer before a lethal blow, hits and crashes, the seated player's
// hooks, water damage, getting out at once through the first seat and handing the aircraft back. The vehicle
// core keeps the record, the body and the health; each flier adds its flight physics, camera, sounds and
// destruction.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "game/actors/vehicles/VehicleActorCore.h"
#include "game/actors/vehicles/VehicleActorServices.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/events/EventFamilies.h"
#include "game/vehicles/IPlayerActorWithVehicle.h"
#include "game/vehicles/IVehicleActors.h"

#include <cmath>
#include <memory>
#include <vector>

namespace engine {
class Prefab;
class Rigidbody;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Mission::Vehicle {

class IVehicleManager;
class IVehiclePresenter;
class VehicleInfo;
class VehicleStatus;

class AirVehiclePlayerActor : public engine::Component,
                              public virtual PlayerActors::IPlayerActor,
                              public IPlayerActorWithVehicle,
                              public UniversalDialing::IHitReceiverManager,
                              public UniversalDialing::ICollisionEnterManager,
                              public UniversalDialing::IJumperReactableManager,
                              public Corvane::Core::IPostResolved {
    ENGINE_TYPE(AirVehiclePlayerActor, engine::Component)

public:
    static constexpr float MinSpeedForLightCrashSound = 3.0f;
    static constexpr float MinSpeedForHardCrashSound = 10.0f;
    static constexpr float CollideEffectCooldown = 1.0f;
    static constexpr float MinSpeedForCollisionDestruction = 2.0f;
    static constexpr float CollisionCooldown = 2.0f;
    static constexpr float DamagePerSpeed = 5.0f;
    static constexpr float waterOffset = 0.3f;

    AirVehiclePlayerActor();
    AirVehiclePlayerActor(const AirVehiclePlayerActor& other);
    ~AirVehiclePlayerActor() override;

    // ---- editor fields
    float underWaterDPS = 5.0f;

    bool IsStopped() const override { return isStopped; }
    void ProcessLateUpdate() override {}
    void OnPlayerCollisionEnter(int, int, const engine::Collision&) override {}
    void OnPlayerTriggerEnter(engine::Collider*) override {}
    void OnPlayerTriggerExit(engine::Collider*) override {}
    engine::Vector3 GetPlayerPosition() const override;
    engine::Quaternion GetPlayerRotation() const override;
    engine::Vector3 GetNPCTargetOffset() const override { return {0.0f, 1.5f, 0.0f}; }
    bool IsCarIDPlayer(int ID) const override { return IsContainsID(ID); }
    bool IsPlayerCarDrive() const override { return true; }
    bool IsCanRegenStamina() const override { return true; }
    bool TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool isForceTeleport) override;
    void PlayerStepOnJumper(const engine::Vector3&) override {}
    void OnRedressFinished() override {}
    engine::Vector3 GetPlayerVelocity() const override;
    void PlayerHit(float damage, UniversalDialing::DamageType damageType, const engine::Vector3& hitPos,
                   const engine::Vector3& hitDir) override;
    /// A seated player's colliders are off, so blasts reach the aircraft instead: logged and ignored.
    void PlayerExplode(const engine::Vector3&, UniversalDialing::DamageType, float, engine::ForceMode) override;
    void PlayerDie() override;
    void PlayerResurrect() override;
    void ProcessPlayerAnimatorIK(int) override {}

    // The record's scale: the stat only raises the actor's own.
    bool IsVehicleInited() const override { return core.info != nullptr; }
    bool IsVehicleAlive() const override;
    float GetVehicleHP() const override;
    float GetVehicleMaxHP() const override;
    void RepairVehicle(float amount) override;
    void SetCarRemovableInactiveSector(int, bool) override {}

    bool IsContainsID(int id) const override;
    void Hit(int ownerID, int otherID, float damage, UniversalDialing::DamageType damageType,
             const engine::Vector3& hitPos, const engine::Vector3& hitDir) override;
    bool IsHitTargetLivelyAndNotDead(int, const engine::Vector3&, const engine::Vector3&) override { return false; }
    void CollisionEnter(int ownerID, int otherID, const engine::Collision& collision) override;
    void ApplyJumperForce(int id, const engine::Vector3& force) override;

    void PostResolved() override { services.Resolve(context); }

    VehicleActorServices services;

    // ---- read by tests
    const std::shared_ptr<VehicleStatus>& Status() const { return core.status; }
    bool IsDestroyed() const { return core.destroyed; }
    /// Health on the stat-raised scale.
    float CurrentVehicleHP() const { return core.hp; }
    float MaxHP() const { return core.maxHP; }
    bool InWater() const { return inWater; }
    bool IsPlayerInWater() const { return isPlayerInWater; }
    IVehiclePresenter* Presenter() const { return core.presenter; }

protected:
    /// The first steps of Play: current actor, record, body and health. False when the id cannot be flown
    /// (the actor has stopped and the on-foot actor plays).
    bool TakeVehicle(int vehicleId, engine::Prefab* presenterTemplate);
    /// The last steps of Play: inputs, the seated player, stats, damage smoke and the quest report.
    void SeatPlayer();
    void Stop();
    /// The body's state into the record, the body back to the pool and the record back to its owner, unless
    /// destroyed; the flight physics and the record are forgotten in every case.
    void RemoveVehicle();
    /// Record saved, body pooled, the wreck built and followed, the player's body on it; the player dies when
    /// asked.
    void BuildWreck(bool playerDies);
    /// The player's body to the first seat's exit point (with its rotation when asked).
    void PlacePlayerAtExit(bool withRotation);
    /// Water damage for this frame to the player.
    void DrownPlayer();
    /// The water kind under a point, None without water.
    int WaterKindAt(const engine::Vector3& position) const;
    engine::Vector3 PlayerBodyPosition() const;
    /// The dead player's wait: false when the frame ends here (seated with no drop, or dropped just now).
    bool DeadPlayerFrame();
    void DamageVehicle(float damage, bool dontDie);

    /// Whether the record is of this flier's kind.
    virtual bool AcceptsRecord(const VehicleStatus& record) const = 0;
    virtual void ComputeStats() = 0;
    virtual void DestroyVehicle() = 0;
    /// Forgets the flight physics (and whatever else the flier kept of the body).
    virtual void ForgetBody() = 0;
    /// Before the record goes back to its owner.
    virtual void OnRelease() {}
    virtual void OnStop() {}
    /// Whether the player leaves facing the way of the exit point.
    virtual bool ExitTakesSeatRotation() const { return true; }

    Corvane::Core::CorvaneContext* context = nullptr;
    /// The held record, its entry and body, and the health on the stat-raised scale.
    VehicleActorCore core{services};
    IVehicleManager* owner = nullptr;
    float XInput = 0.0f;
    float YInput = 0.0f;
    float ZInput = 0.0f;
    bool isStopped = true;
    bool isPlayerDead = false;
    bool isRagdollDropped = false;
    bool inWater = false;
    bool isPlayerInWater = false;
    float deadTime = 0.0f;

private:
    void Subscribe(bool on);
    void OnStatsRecalculate(const Velk::Common::EventController::StatsRecalculateEventParametrs&);
    void OnHorizontal(const float& value) { XInput = std::fabs(value) < 0.01f ? 0.0f : value; }
    void OnVertical(const float& value) { ZInput = std::fabs(value) < 0.01f ? 0.0f : value; }
    void OnLift(const float& value) { YInput = std::fabs(value) < 0.01f ? 0.0f : value; }
    void OnInteract(const float& value);
    void Abort();

    bool subscribed = false;
    bool listening = false;
    std::vector<engine::Collider*> playerColliders;
};

} // namespace Zumbra::Velk::Mission::Vehicle
