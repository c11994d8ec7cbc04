/*
 * Keeps a driven vehicle's record, body and health in step and turns game events into effects,
 * sounds, reports and destruction. Hold takes the record and body and derives the limits; Damage
 * and Repair then change hp, write it back to the record and refresh the visible damage. When
 * Damage returns true the caller is expected to call DestroyIntoWreck, while Release ends the hold
 * and forgets the record. Managers are reached through the shared services pointer, and a missing
 * one generally just drops its effect. WheeledVehicleSounds is separate and keeps its sound ids
 * from frame to frame.
 */
#include "game/actors/vehicles/VehicleActorCore.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/pool/PoolManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/npc/IPolicemanHolder.h"
#include "game/player/ICameraManager.h"
#include "game/player/IPlayerManager.h"
#include "game/player/IPlayerPresenter.h"
#include "game/player/models/ModelHelper.h"
#include "game/services/meta/StatsManager.h"
#include "game/services/sound/RadioController.h"
#include "game/services/sound/SoundManager.h"
#include "game/vehicles/IDestroyedVehiclesManager.h"
#include "game/vehicles/IVehicleManager.h"
#include "game/vehicles/IVehiclePresenter.h"
#include "game/vehicles/helpers/VehicleUtils.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/vehicles/records/VehicleInfo.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/world/IWaterManager.h"

#include <algorithm>
#include <cmath>

namespace Zumbra::Velk::Mission::Vehicle {

using UniversalDialing::DamageType;
namespace EC = Velk::Common::EventController;

namespace {

// The factor is clamped to 0..1, so a long frame lands on the target instead of overshooting it.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

engine::Rigidbody* BodyOf(IVehiclePresenter* presenter)
{
    // A cast of null gives null, so a missing presenter and one without a rigid body both end as
    // no body.
    auto* withBody = dynamic_cast<Common::IRigidBody*>(presenter);
    return withBody != nullptr ? withBody->GetRigidBody() : nullptr;
}

engine::Transform* RootOf(IVehiclePresenter* presenter)
{
    engine::SceneObject* root = presenter != nullptr ? presenter->GetRootSceneObject() : nullptr;
    return root != nullptr ? root->GetTransform() : nullptr;
}

} // namespace

VehicleActorCore::VehicleActorCore(VehicleActorServices& actorServices) : services(&actorServices)
{
    // Room for 16 other parties before the map has to rehash during play.
    collisionFilter.reserve(16);
}

// The stats manager holds a listener bound to this object, so it has to be removed before the
// object goes.
VehicleActorCore::~VehicleActorCore() { ListenToStats(false); }

// The record and entry must be set before ComputeStats, which returns early without them. Clearing
// destroyed lets the same core take another vehicle after a wreck.
void VehicleActorCore::Hold(std::shared_ptr<VehicleStatus> record, const VehicleInfo* entry, IVehiclePresenter* vehicleBody)
{
    status = std::move(record);
    info = entry;
    destroyed = false;
    ComputeStats();
    TakeBody(vehicleBody);
}

void VehicleActorCore::TakeBody(IVehiclePresenter* vehicleBody)
{
    presenter = vehicleBody;
    body = engine::Handle<engine::Rigidbody>(BodyOf(vehicleBody));
    root = engine::Handle<engine::Transform>(RootOf(vehicleBody));
}

// Leaves root alone, so Position and Rotation still answer from it, while Velocity turns to zero
// at once because it checks presenter.
void VehicleActorCore::DropBody()
{
    presenter = nullptr;
    body = {};
}

bool VehicleActorCore::Holds(int id) const { return status != nullptr && status->VehicleID == id; }

// Health is carried over as a fraction of the default. With a default of 100, a bonus of 50 and a
// record at 40, maxHP is 150 and hp is 60. Since hp is rebuilt from the record, a change to hp
// that was not written back through SyncRecordHealth is lost at the next recalculation.
void VehicleActorCore::ComputeStats()
{
    if (info == nullptr || status == nullptr) {
        return;
    }
    const auto stat = [this](const char* name) {
        // Without a stats manager each bonus is 0, which leaves the default health, the minimum
        // speed limit and the default acceleration limit.
        return services->statsManager != nullptr ? services->statsManager->GetStatValue(name) : 0.0f;
    };
    const float defaultHealth = static_cast<float>(info->defaultHealth);
    maxHP = defaultHealth + stat("Stat/CarControl/Health");
    hp = defaultHealth > 0.0f ? maxHP * (status->CurrentHealth / defaultHealth) : 0.0f;
    // The stat works as a fraction between the two limits: 0.5 between 60 and 120 gives 90 km/h.
    speedLimit = info->MinSpeedLimit + stat("Stat/CarControl/Speed") * (info->MaxSpeedLimit - info->MinSpeedLimit);
    accInputLimit = stat("Stat/CarControl/Acceleration") + DefaultAccelerationLimit;
}

void VehicleActorCore::OnStatsRecalculate(const EC::StatsRecalculateEventParametrs&) { ComputeStats(); }

void VehicleActorCore::ListenToStats(bool on)
{
    // Repeated calls with the same value do nothing, so the listener is not added twice. With no
    // manager the flag stays unchanged, and a later call can still subscribe.
    if (services->statsManager == nullptr || listening == on) {
        return;
    }
    listening = on;
    // Built the same way for adding and removing, and with the same context type, so that the
    // removal names the registration made earlier.
    const auto listener = EC::Listener<EC::StatsRecalculateEventParametrs>::Bind(this, &VehicleActorCore::OnStatsRecalculate);
    if (on) {
        services->statsManager->AddListener<EC::StatsRecalculateEvent>(listener, EC::EventContextType::Scene);
    } else {
        services->statsManager->RemoveListener<EC::StatsRecalculateEvent>(listener, EC::EventContextType::Scene);
    }
}

void VehicleActorCore::SyncRecordHealth()
{
    // The inverse of the scaling in ComputeStats: 75 of 150 with a default of 100 is stored as 50.
    // The maxHP check avoids a division by zero.
    if (status != nullptr && info != nullptr && maxHP > 0.0f) {
        status->CurrentHealth = hp / maxHP * static_cast<float>(info->defaultHealth);
    }
}

void VehicleActorCore::RefreshDamageEffect()
{
    if (status != nullptr && presenter != nullptr && services->vfxManager != nullptr) {
        VehicleUtils::ProcessDamageEffect(*status, damageVFX, *services->vfxManager, presenter->GetDamageParticlePoint());
    }
}

void VehicleActorCore::StopDamageEffect()
{
    // An empty type means no effect was ever set, and NoEffect means none is playing; neither has
    // anything to stop.
    if (services->vfxManager != nullptr && !damageVFX.Type().empty() &&
        damageVFX.Type() != VehicleDamageEffectParametrs::NoEffect) {
        services->vfxManager->StopEffect(damageVFX);
    }
    damageVFX.Set(std::string(VehicleDamageEffectParametrs::NoEffect));
}

void VehicleActorCore::Repair(float amount)
{
    // Clamped at both ends, so repairing 50 at 120 of 150 stops at 150. Neither destroyed nor the
    // record's IsDead is touched, so a wreck is not revived here.
    hp = std::clamp(hp + amount, 0.0f, maxHP);
    SyncRecordHealth();
    RefreshDamageEffect();
}

bool VehicleActorCore::Damage(float damage)
{
    hp -= damage;
    // Must come before the refresh, which picks the damage effect from the record and not from hp.
    SyncRecordHealth();
    RefreshDamageEffect();
    // Exactly 0 counts as lost. The result stays true on further hits until DestroyIntoWreck marks
    // the record dead, which keeps the destruction from being run twice.
    return hp <= 0.0f && status != nullptr && !status->IsDead;
}

void VehicleActorCore::HitSparks(DamageType damageType, const engine::Vector3& hitPos, const engine::Vector3& hitDir)
{
    if (damageType == DamageType::Bullet && services->vfxManager != nullptr) {
        hitVFX.Set("Hit/Sparks");
        // The direction is negated so the sparks fly back towards where the shot came from.
        hitVFX.Set(hitPos, -hitDir);
        services->vfxManager->EmitEffect(hitVFX);
    }
}

void VehicleActorCore::PlayerHitEffects(DamageType damageType, const engine::Vector3& hitPos, const engine::Vector3& hitDir)
{
    if (damageType != DamageType::Blunt && damageType != DamageType::Bullet) {
        return;
    }
    if (services->soundManager != nullptr) {
        // The early return leaves just Blunt and Bullet, so anything that is not Blunt here is a
        // bullet.
        services->soundManager->Play(damageType == DamageType::Blunt ? "Hit/Melee/Body" : "Hit/Bullet/Body", hitPos, 1.0f);
    }
    if (services->vfxManager != nullptr) {
        hitVFX.Set("Hit/Blood");
        hitVFX.Set(hitPos, -hitDir);
        services->vfxManager->EmitEffect(hitVFX);
    }
}

void VehicleActorCore::CollideEffects(int otherID, const engine::Collision& collision)
{
    const float now = engine::Time::GameTime();
    if (now - lastCollideTime > CollideEffectCooldown) {
        collisionFilter.clear();
    } else if (const auto found = collisionFilter.find(otherID); found != collisionFilter.end()) {
        lastCollideTime = found->second;
        if (now - found->second < CollideEffectCooldown) {
            return;
        }
        collisionFilter.erase(found);
    } else {
        lastCollideTime = 0.0f;
    }
    const engine::ContactPoint contact = collision.GetContact(0);
    const engine::Vector3 v = collision.relativeVelocity;
    // Only the speed along the contact normal counts: scraping along a wall at 20 m/s with no push
    // into it gives 0 and makes no effect.
    const float s = engine::Vector3::Dot(v, contact.normal);
    if (s < MinSpeedForLightCrashSound) {
        return;
    }
    if (services->vfxManager != nullptr) {
        const engine::Vector3 n = contact.normal;
        // The double cross product leaves the part of v that lies along the surface. For a unit
        // normal (0,1,0) and v (4,3,0) that is (4,0,0), normalised to (1,0,0), and adding v gives
        // (5,3,0), so the sparks lean along the slide.
        sparksVFX.Set(contact.point, engine::Vector3::Cross(engine::Vector3::Cross(n, v), n).Normalized() + v);
        services->vfxManager->EmitEffect(sparksVFX);
    }
    if (services->soundManager != nullptr) {
        // From 3 up to just under 10 m/s the light sound plays, from 10 the hard one.
        services->soundManager->Play(s < MinSpeedForHardCrashSound ? "Hit/Car/Light" : "Hit/Car/Hard", contact.point, 1.0f);
    }
    collisionFilter[otherID] = now;
    lastCollideTime = now;
}

float VehicleActorCore::Impact(const engine::Collision& collision)
{
    engine::Vector3 normals;
    for (int i = 0; i < collision.contactCount; ++i) {
        normals += collision.GetContact(i).normal;
    }
    // Normalising the sum keeps the result independent of the number of contacts: two contacts
    // facing the same way at 5 m/s give 5, not 10.
    return engine::Vector3::Dot(collision.relativeVelocity, normals.Normalized());
}

void VehicleActorCore::ReportRamming(int ownerID, int otherID)
{
    const float now = engine::Time::GameTime();
    // The time is stored only after an actual report, so bumping ordinary cars does not use up the
    // cooldown.
    if (now - lastCollisionTime <= CollisionCooldown || services->policeManager == nullptr ||
        services->playerManager == nullptr || !services->playerManager->IsCarIDPlayer(ownerID)) {
        return;
    }
    // Police cars drive in the traffic until a chase hands them to the AI cars: either owner may hold one.
    bool police = false;
    for (IVehicleManager* manager : services->vehicleManagers) {
        auto* holder = dynamic_cast<Police::IPolicemanHolder*>(manager);
        // The holder test comes first: it fails for a null manager and for managers that hold no
        // policemen, before either is asked about the id.
        if (holder != nullptr && manager->IsContainsID(otherID) && holder->IsIDPoliceman(otherID)) {
            police = true;
            break;
        }
    }
    if (!police) {
        return;
    }
    services->policeManager->PlayerCreateCriminal(Police::Criminal::KnockCarOnCar, otherID, Position());
    lastCollisionTime = now;
}

void VehicleActorCore::ClearCollisions() { collisionFilter.clear(); }

Player::IPlayerPresenter* VehicleActorCore::PlayerBody() const
{
    return services->playerManager != nullptr ? services->playerManager->GetCurrentPlayerPresenter() : nullptr;
}

void VehicleActorCore::UnparentPlayer()
{
    Player::IPlayerPresenter* player = PlayerBody();
    if (player != nullptr && player->GetTransform() != nullptr) {
        player->GetTransform()->SetParent(nullptr, true);
    }
}

void VehicleActorCore::PlayDieAnimation()
{
    Player::IPlayerPresenter* player = PlayerBody();
    if (player != nullptr && player->GetAnimator() != nullptr) {
        player->GetAnimator()->SetTrigger(VehicleUtils::PlayerDieHash);
    }
}

bool VehicleActorCore::DeepWater(const char* drivingCameraMode, float underWaterDPS)
{
    Player::IPlayerPresenter* player = PlayerBody();
    if (services->waterManager == nullptr || player == nullptr || player->GetTransform() == nullptr) {
        return false;
    }
    const Water::WaterInteractionType water = services->waterManager->GetWaterInteractionType(player->GetTransform()->Position());
    const bool inWater = water == Water::WaterInteractionType::Swiming || water == Water::WaterInteractionType::Underwater;
    // Called with both outcomes, so the underwater look is also switched off on leaving the water.
    services->waterManager->ToggleUnderwaterEffect(inWater);
    static const std::string noName;
    const std::string& name = info != nullptr ? info->vehicleName : noName;
    if (inWater) {
        if (services->cameraManager != nullptr) {
            services->cameraManager->SetMode(Camera::CameraBehaviourNames::CarInWaterCameraName, name, false);
        }
        // No check of playerManager is needed, because PlayerBody would have returned null without
        // it. The damage is scaled by the frame time, so this must run once per frame.
        services->playerManager->Hit(services->playerManager->GetPlayerID(), -1, underWaterDPS * engine::Time::DeltaTime(),
                                     DamageType::Water, engine::Vector3::Zero(), engine::Vector3::Zero());
        // The radio is only switched off here; coming out of the water restores the camera but not
        // the radio.
        if (services->radioManager != nullptr) {
            services->radioManager->SetActiveRadio(false);
        }
    } else if (services->cameraManager != nullptr) {
        services->cameraManager->SetMode(drivingCameraMode, name, false);
    }
    return inWater;
}

// Needs a held record, since status is used without a check. The order matters: the body's data
// must be saved before the body is pooled, and the wreck is built from that saved record.
void VehicleActorCore::DestroyIntoWreck(bool playerDies)
{
    // Done first, otherwise the player's body would go into the pool as a child of the vehicle.
    UnparentPlayer();
    StopDamageEffect();
    if (presenter != nullptr) {
        status->SaveData(*presenter);
        if (services->poolManager != nullptr) {
            services->poolManager->ReturnToPool(presenter->GetRootSceneObject());
        }
    }
    DropBody();
    // From here on Release will not save the record or hand it back to an owner.
    destroyed = true;
    engine::Transform* wreck =
        services->destroyedVehiclesManager != nullptr ? services->destroyedVehiclesManager->DestroyVehicle(status) : nullptr;
    status->IsDead = true;
    // Points Position and Rotation at the wreck; if none was built they fall back to zero and
    // identity.
    root = engine::Handle<engine::Transform>(wreck);
    if (services->cameraManager != nullptr && wreck != nullptr) {
        services->cameraManager->SetFollowTarget(wreck, false);
    }
    Player::IPlayerPresenter* player = PlayerBody();
    if (player != nullptr && player->GetTransform() != nullptr && wreck != nullptr) {
        player->GetTransform()->SetParent(wreck, true);
    }
    // Comes last, so whatever reacts to the death finds the record marked dead and the camera and
    // body already moved.
    if (playerDies && services->playerManager != nullptr) {
        services->playerManager->CallDie();
    }
}

void VehicleActorCore::Release(IVehicleManager* owner)
{
    StopDamageEffect();
    // A wrecked vehicle was already saved and pooled by DestroyIntoWreck, so it skips this block.
    if (!destroyed && status != nullptr && presenter != nullptr) {
        status->SaveData(*presenter);
        if (services->poolManager != nullptr) {
            services->poolManager->ReturnToPool(presenter->GetRootSceneObject());
        }
        // The body is dropped before the record changes hands, so this core no longer refers to a
        // body when the owner receives the vehicle.
        DropBody();
        if (owner != nullptr) {
            owner->AddVehicleControl(status);
        }
    }
    // Also makes Holds false for every id and turns later stats recalculations into no-ops,
    // although info is kept.
    status.reset();
}

engine::Vector3 VehicleActorCore::Position() const { return root ? root->Position() : engine::Vector3::Zero(); }

engine::Quaternion VehicleActorCore::Rotation() const { return root ? root->Rotation() : engine::Quaternion::Identity(); }

engine::Vector3 VehicleActorCore::Velocity() const
{
    // The presenter is checked first, so a dropped body reports no speed.
    const engine::Rigidbody* rigidbody = presenter != nullptr ? body.Get() : nullptr;
    return rigidbody != nullptr ? rigidbody->Velocity() : engine::Vector3::Zero();
}

// ---- sounds ----

void WheeledVehicleSounds::Process(Global::Sound::ISoundManager& soundManager, Physics::CarVehicleParent& vehicle,
                                   const CarInfo& info, engine::Transform* attachTo, float dt)
{
    if (!info.GearSoundSettings.empty()) {
        const int gear = vehicle.GetCurrentGear();
        const int count = static_cast<int>(info.GearSoundSettings.size());
        const Car::GearEngineSoundSettings& settings =
            info.GearSoundSettings[static_cast<std::size_t>(std::clamp(gear, 0, count - 1))];
        // Compares the raw gear, not the clamped index, and restarts the sound on a change; in the
        // same gear only pitch and volume move.
        if (gear != curGear) {
            if (engineSoundID > 0) {
                soundManager.Stop(engineSoundID);
            }
            engineSoundID = soundManager.Play(settings.Sound, attachTo, 1.0f);
            curGear = gear;
        }
        const float target =
            Lerp(settings.PitchMin, settings.PitchMax, settings.PitchCurve.Evaluate(vehicle.GetTargetEnginePitch()));
        curEnginePitch = Lerp(curEnginePitch, target, settings.PitchChangeSpeed * dt);
        // Volume follows the pitch target but keeps a floor: target 0 aims at 0.3, target 1 at
        // 1.0. A 0.02 s frame closes 40% of the gap, and frames of 0.05 s or longer close all of
        // it.
        curEngineVolume = Lerp(curEngineVolume, target * 0.7f + 0.3f, dt * 20.0f);
        soundManager.SetPitch(engineSoundID, curEnginePitch);
        soundManager.SetVolume(engineSoundID, curEngineVolume);
    }
    const float amount = vehicle.GetWheelScreechAmount();
    if (amount > 0.0f) {
        // Started once per skid; later frames adjust the running sound, and the id is reset when
        // the screech ends so the next skid starts a new one.
        if (screechSoundID <= 0) {
            screechSoundID = soundManager.Play(info.BrakeSound, attachTo, 1.0f);
        }
        curScreechVolume = Lerp(curScreechVolume, amount * 0.8f, dt * 20.0f);
        curScreechPitch = Lerp(curScreechPitch, amount * 0.5f + 0.5f, dt * 20.0f);
        soundManager.SetVolume(screechSoundID, curScreechVolume);
        soundManager.SetPitch(screechSoundID, curScreechPitch);
    } else if (screechSoundID > 0) {
        soundManager.Stop(screechSoundID);
        screechSoundID = -1;
    }
}

// The ids are forgotten even without a sound manager. Resetting curGear to -1 makes the next
// Process start the engine sound again for gear 0 or higher.
void WheeledVehicleSounds::Stop(Global::Sound::ISoundManager* soundManager)
{
    if (soundManager != nullptr) {
        if (engineSoundID > 0) {
            soundManager->Stop(engineSoundID);
        }
        if (screechSoundID > 0) {
            soundManager->Stop(screechSoundID);
        }
    }
    engineSoundID = -1;
    screechSoundID = -1;
    curGear = -1;
    curEnginePitch = 1.0f;
    curEngineVolume = 1.0f;
}

} // namespace Zumbra::Velk::Mission::Vehicle
