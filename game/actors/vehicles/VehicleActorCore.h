#pragma once

// What a player vehicle actor holds of its vehicle, and the handling all of them share: health in the
// stat-raised scale written back into the record, crash sparks and sounds, hit effects, the police report on
// ramming a police vehicle, deep water, destruction into a wreck and handing the vehicle back to an owner.
// The car, tank, helicopter and plane actors each own one and keep only what differs.

#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/actors/vehicles/VehicleActorServices.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/events/EventFamilies.h"
#include "game/services/presentation/VFXManager.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Collider;
class Rigidbody;
class Transform;
struct Collision;
} // namespace engine

namespace Zumbra::Velk::Mission::Player {
class IPlayerPresenter;
}

namespace Zumbra::Velk::Mission::Vehicle {

class IVehiclePresenter;
class IVehicleManager;
class VehicleInfo;
class VehicleStatus;
class CarInfo;
namespace Physics {
class CarVehicleParent;
}

class VehicleActorCore {
public:
    static constexpr float DefaultAccelerationLimit = 0.5f;
    static constexpr float MinSpeedForLightCrashSound = 3.0f;
    static constexpr float MinSpeedForHardCrashSound = 10.0f;
    /// A party's crash effects show at most once in this time.
    static constexpr float CollideEffectCooldown = 1.0f;
    /// Ramming police vehicles is reported at most once in this time.
    static constexpr float CollisionCooldown = 2.0f;

    explicit VehicleActorCore(VehicleActorServices& services);
    VehicleActorCore(const VehicleActorCore&) = delete;
    VehicleActorCore& operator=(const VehicleActorCore&) = delete;
    ~VehicleActorCore();

    // ---- the held vehicle
    std::shared_ptr<VehicleStatus> status;
    const VehicleInfo* info = nullptr;
    IVehiclePresenter* presenter = nullptr;
    engine::Handle<engine::Rigidbody> body;
    /// The body's root; the wreck's after destruction.
    engine::Handle<engine::Transform> root;
    bool destroyed = false;

    // ---- health and limits in the stat-raised scale
    float hp = 0.0f;
    float maxHP = 0.0f;
    /// km/h
    float speedLimit = 0.0f;
    float accInputLimit = DefaultAccelerationLimit;

    /// Takes a record, its entry and its body (the body may come later through TakeBody).
    void Hold(std::shared_ptr<VehicleStatus> record, const VehicleInfo* entry, IVehiclePresenter* vehicleBody);
    void TakeBody(IVehiclePresenter* vehicleBody);
    /// Forgets the body without returning it anywhere (another actor took it).
    void DropBody();
    bool Holds(int id) const;

    /// Health and limits from the entry, the record and the car stats.
    void ComputeStats();
    /// Recomputes them on every stats recalculation while on.
    void ListenToStats(bool on);
    /// Writes hp back into the record's own scale.
    void SyncRecordHealth();
    void RefreshDamageEffect();
    /// Stops a playing damage effect and sets its type to none.
    void StopDamageEffect();
    void Repair(float amount);
    /// Takes the damage off hp, writes the record back and refreshes the damage effect; true when the vehicle
    /// is left at 0 or below and not yet dead, so the caller destroys it.
    bool Damage(float damage);

    // ---- effects
    /// "Hit/Sparks" against the shot for bullets; nothing for other kinds.
    void HitSparks(UniversalDialing::DamageType damageType, const engine::Vector3& hitPos, const engine::Vector3& hitDir);
    /// The seated player hit: a body sound and blood for blunt blows and bullets.
    void PlayerHitEffects(UniversalDialing::DamageType damageType, const engine::Vector3& hitPos,
                          const engine::Vector3& hitDir);
    /// Sparks and a crash sound from 3 m/s along the first contact, once a second per other party.
    void CollideEffects(int otherID, const engine::Collision& collision);
    /// Relative velocity along the normalised sum of the contact normals.
    static float Impact(const engine::Collision& collision);
    /// Reports ramming a police vehicle, at most every CollisionCooldown.
    void ReportRamming(int ownerID, int otherID);
    void ClearCollisions();

    // ---- the player's body
    Player::IPlayerPresenter* PlayerBody() const;
    void UnparentPlayer();
    /// Plays the die trigger on the player's animator.
    void PlayDieAnimation();

    /// Deep water under the player's body: the underwater look, the in-water camera, the radio off and
    /// underWaterDPS damage to the player; the driving camera when out of it. True while in deep water.
    bool DeepWater(const char* drivingCameraMode, float underWaterDPS);

    /// Turns the vehicle into a wreck: the player's body unparented, the record saved from the body, the body
    /// pooled, the wreck built, the camera and the player's body put on the wreck, then the player dies (unless
    /// the caller hands the player on first: the plane throws him out before he dies).
    void DestroyIntoWreck(bool playerDies = true);
    /// Stops the damage effect; unless destroyed, saves the record, pools the body and gives the record to the
    /// owner (none: kept nowhere). The record is forgotten in every case.
    void Release(IVehicleManager* owner);

    engine::Vector3 Position() const;
    engine::Quaternion Rotation() const;
    engine::Vector3 Velocity() const;

private:
    void OnStatsRecalculate(const Velk::Common::EventController::StatsRecalculateEventParametrs&);

    VehicleActorServices* services;
    bool listening = false;
    std::unordered_map<int, float> collisionFilter;
    float lastCollideTime = -1000.0f;
    float lastCollisionTime = -1000.0f;
    Global::VFX::SimpleDirectedVFXParameters hitVFX;
    Global::VFX::SimpleDirectedVFXParameters sparksVFX{"Hit/DirectedSparks"};
    Global::VFX::ParentedVFXParameters damageVFX;
};

/// The engine and screech sounds of a wheeled vehicle driven by the player.
class WheeledVehicleSounds {
public:
    /// One frame: the gear's engine sound follows the motor's pitch, the screech follows the wheels.
    void Process(Global::Sound::ISoundManager& soundManager, Physics::CarVehicleParent& vehicle, const CarInfo& info,
                 engine::Transform* attachTo, float deltaTime);
    /// Stops both sounds and forgets them.
    void Stop(Global::Sound::ISoundManager* soundManager);

    int engineSoundID = -1;
    int screechSoundID = -1;
    int curGear = -1;
    float curEnginePitch = 1.0f;
    float curEngineVolume = 1.0f;
    float curScreechPitch = 0.0f;
    float curScreechVolume = 0.0f;
};

} // namespace Zumbra::Velk::Mission::Vehicle
