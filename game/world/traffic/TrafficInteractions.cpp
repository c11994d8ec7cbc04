// What the world does to traffic's cars: shots, blows, kicks, explosions and bumps damage a parked car, destroy
// it into a wreck (with the player's rewards and crime when he did it) or knock it into its physics body; a
// moving car is handed to the AI cars, when there are any, before the blow lands. Cars also move between owners
// as vehicle records.

#include "game/world/traffic/TrafficManager.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/npc/IPoliceManager.h"
#include "game/player/IExpManager.h"
#include "game/player/IPlayerManager.h"
#include "game/quests/IQuestManager.h"
#include "game/services/meta/AchievementManager.h"
#include "game/services/presentation/VFXManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/vehicles/IDestroyedVehiclesManager.h"
#include "game/vehicles/records/VehicleStatus.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace Zumbra::Velk::Mission::TrafficManager {

using engine::Quaternion;
using engine::Vector3;
using UniversalDialing::DamageType;
using Velk::Common::ZumbraUtils;

namespace {

bool Invulnerable(const TrafficCar& car) { return car.Info != nullptr && car.Info->invulnerable; }

} // namespace

// ---------------------------------------------------------------- records and owners

std::shared_ptr<Vehicle::VehicleStatus> TrafficManager::MakeRecord(const TrafficCarStatus& status) const
{
    auto record = std::make_shared<Vehicle::CarStatus>();
    record->VehicleID = status.VehicleID;
    record->Info = status.Info != nullptr ? status.Info->VehicleInfo : nullptr;
    record->CurrentHealth = status.CurrentHealth;
    record->IsDead = status.IsDead;
    record->RemovableInactiveSector = status.RemovableInactiveSector;
    record->LastWorldPosition = status.LastWorldPosition;
    record->LastWorldRotation = status.LastWorldRotation;
    return record;
}

std::shared_ptr<Vehicle::VehicleStatus> TrafficManager::RemoveVehicleControl(int id)
{
    const int index = FindCar(id);
    if (index < 0) {
        return nullptr;
    }
    // A kinematic car keeps its speed along the lane; a physics one its body's.
    Vector3 velocity;
    const TrafficCar& car = managedCars[static_cast<std::size_t>(index)];
    if (car.Presenter != nullptr) {
        if (const engine::Rigidbody* body = car.Presenter->GetRigidBody()) {
            velocity = body->Velocity();
        } else {
            velocity = car.Presenter->GetTransform()->Forward() * car.Velocity;
        }
    }
    const std::optional<TrafficCarStatus> status = ReleaseCar(id);
    std::shared_ptr<Vehicle::VehicleStatus> record = MakeRecord(*status);
    record->LastVelocity = velocity;
    return record;
}

void TrafficManager::AddVehicleControl(std::shared_ptr<Vehicle::VehicleStatus> vehStatus)
{
    const auto* record = dynamic_cast<const Vehicle::CarStatus*>(vehStatus.get());
    const TrafficCarInfo* info =
        record != nullptr && carSource != nullptr ? carSource->FindCar(dynamic_cast<const Vehicle::CarInfo*>(record->Info)) : nullptr;
    if (info == nullptr) {
        return; // not a car traffic drives
    }
    TrafficCarStatus status;
    status.VehicleID = record->VehicleID;
    status.Info = info;
    status.CurrentHealth = record->CurrentHealth;
    status.IsDead = record->IsDead;
    status.RemovableInactiveSector = record->RemovableInactiveSector;
    status.LastWorldPosition = record->LastWorldPosition;
    status.LastWorldRotation = record->LastWorldRotation;
    status.CrewCount = std::min(static_cast<int>(record->NpcStatus.size()), TrafficCarStatus::MaxCrew);
    for (int seat = 0; seat < status.CrewCount; ++seat) {
        status.CrewAlive[static_cast<std::size_t>(seat)] = record->NpcStatus[static_cast<std::size_t>(seat)] != nullptr;
    }
    TrafficCar car = CreateCar(status, TrafficCar::State::Physics);
    if (car.Presenter == nullptr) {
        return;
    }
    // Whoever hands a car over leaves it to stand: it counts and reacts as a parked one, judged at the next step.
    car.Parking = true;
    car.BumpWaitingTime = car.MaxBumpWaitingTime;
    if (engine::Rigidbody* body = car.Presenter->GetRigidBody()) {
        body->SetVelocity(record->LastVelocity);
        body->SetAngularVelocity(record->LastAngularVelocity);
    }
    managedCars.push_back(car);
}

bool TrafficManager::IsPlayerCanGetInVehicle(int id)
{
    const int index = FindCar(id);
    if (index < 0) {
        return false;
    }
    const TrafficCar& car = managedCars[static_cast<std::size_t>(index)];
    if (car.Presenter == nullptr) {
        return false;
    }
    // The player stands upright: his up axis is the world's.
    const float dot = Vector3::Dot(car.Presenter->GetTransform()->Up(), Vector3::Up());
    const RangedFloat range = car.Info != nullptr && car.Info->VehicleInfo != nullptr ? car.Info->VehicleInfo->interactDotRange
                                                                                      : RangedFloat{-1.0f, 1.0f};
    return dot >= range.minValue && dot <= range.maxValue;
}

bool TrafficManager::HandOver(int id)
{
    if (handOverManager == nullptr) {
        return false;
    }
    std::shared_ptr<Vehicle::VehicleStatus> record = RemoveVehicleControl(id);
    if (record == nullptr) {
        return false;
    }
    handOverManager->AddVehicleControl(std::move(record));
    return true;
}

void TrafficManager::DestroyCar(int id, bool byPlayer)
{
    std::optional<TrafficCarStatus> status = ReleaseCar(id);
    if (!status) {
        return;
    }
    status->IsDead = true;
    ++destroyedCount;
    std::shared_ptr<Vehicle::VehicleStatus> record = MakeRecord(*status);
    if (destroyedVehiclesManager != nullptr && record->Info != nullptr) {
        try {
            destroyedVehiclesManager->DestroyVehicle(record);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("TrafficManager: the wreck of a car could not be built: ") + e.what());
        }
    }
    if (questManager != nullptr) {
        questManager->GetActionReceiver().VehicleWasDestroy(id);
    }
    if (byPlayer) {
        if (expManager != nullptr) {
            try {
                expManager->AddExperience(Player::ExpManager::ExperienceGainEventType::DestroyVehicle);
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("TrafficManager: ") + e.what());
            }
        }
        if (policeManager != nullptr) {
            policeManager->PlayerCreateCriminal(Police::Criminal::KillCar, id,
                                                playerManager != nullptr ? playerManager->GetPlayerPosition() : Vector3());
        }
        if (achievementManager != nullptr) {
            achievementManager->SendEvent(Global::Achievements::AchievementType::DestroyVehicles, 1);
        }
    }
}

void TrafficManager::ToPhysics(TrafficCar& car)
{
    if (car.CurrentState == TrafficCar::State::Simple) {
        ConvertCarTo(TrafficCar::State::Physics, car);
    }
}

// ---------------------------------------------------------------- blows

void TrafficManager::Hit(int ownerID, int otherID, float damage, DamageType damageType, const Vector3& hitPos,
                         const Vector3& hitDir)
{
    int index = FindCar(ownerID);
    if (index < 0) {
        engine::Log::Error("Can not find traffic car for hittable! ID: " + std::to_string(ownerID));
        return;
    }
    if (!managedCars[static_cast<std::size_t>(index)].Parking && HandOver(ownerID)) {
        handOverManager->Hit(ownerID, otherID, damage, damageType, hitPos, hitDir);
        return;
    }
    TrafficCar& car = managedCars[static_cast<std::size_t>(index)];
    if (!Invulnerable(car)) {
        car.Status.CurrentHealth -= damage;
    }
    if (damageType == DamageType::Bullet && vfxManager != nullptr) {
        hitVFXParams.Set(hitPos, -hitDir);
        vfxManager->PlayEffect(hitVFXParams);
    }
    const bool byPlayer = playerManager != nullptr && otherID == playerManager->GetPlayerID();
    if (car.Status.CurrentHealth <= 0.0f && !car.Status.IsDead) {
        DestroyCar(ownerID, byPlayer);
        return;
    }
    if (damage > 0.0f && byPlayer && policeManager != nullptr) {
        policeManager->PlayerCreateCriminal(Police::Criminal::RangeHitCar, ownerID, playerManager->GetPlayerPosition());
    }
}

bool TrafficManager::IsHitTargetLivelyAndNotDead(int targetID, const Vector3& hitPos, const Vector3& hitDir)
{
    // Nobody sits in traffic's bodies yet, so no shot meets a crew member.
    (void)targetID;
    (void)hitPos;
    (void)hitDir;
    return false;
}

void TrafficManager::HitMelee(int ownerID, int otherID, float damage, const Vector3& hitPosition,
                              const Vector3& hitDirection, DamageType damageType)
{
    Hit(ownerID, otherID, damage, damageType, hitPosition, hitDirection);
}

void TrafficManager::Kick(int id, float damage, float force, const Vector3& kickPos, const Vector3& kickDir)
{
    const int index = FindCar(id);
    if (index < 0) {
        return;
    }
    if (!managedCars[static_cast<std::size_t>(index)].Parking && handOverManager != nullptr) {
        auto* kickable = dynamic_cast<UniversalDialing::IKickableManager*>(handOverManager);
        if (HandOver(id) && kickable != nullptr) {
            kickable->Kick(id, damage, force, kickPos, kickDir);
        }
        return;
    }
    Hit(id, playerManager != nullptr ? playerManager->GetPlayerID() : -1, damage, DamageType::Blunt, kickPos, kickDir);
    const int after = FindCar(id);
    if (after < 0) {
        return; // destroyed by the kick: no force
    }
    TrafficCar& car = managedCars[static_cast<std::size_t>(after)];
    ToPhysics(car);
    if (engine::Rigidbody* body = car.Presenter != nullptr ? car.Presenter->GetRigidBody() : nullptr) {
        body->AddForceAtPosition(kickDir * force, kickPos, engine::ForceMode::Impulse);
    }
}

void TrafficManager::Explode(int id, int initiatorID, const Vector3& closestPoint, const Vector3& explosionDirection,
                             float damage, DamageType damageType, float force, engine::ForceMode forceMode)
{
    const int index = FindCar(id);
    if (index < 0) {
        return;
    }
    TrafficCar& car = managedCars[static_cast<std::size_t>(index)];
    const float left = car.Status.CurrentHealth - damage;
    if (left <= 0.0f && !Invulnerable(car)) {
        car.Status.CurrentHealth = left;
        DestroyCar(id, playerManager != nullptr && initiatorID == playerManager->GetPlayerID());
        return;
    }
    if (!car.Parking && HandOver(id)) {
        handOverManager->Explode(id, initiatorID, closestPoint, explosionDirection, damage, damageType, force, forceMode);
        return;
    }
    if (!Invulnerable(car)) {
        car.Status.CurrentHealth = left;
    }
    ToPhysics(car);
    if (engine::Rigidbody* body = car.Presenter != nullptr ? car.Presenter->GetRigidBody() : nullptr) {
        body->AddForce(explosionDirection * force, forceMode);
    }
}

void TrafficManager::CollisionEnter(int ownerID, int otherID, const engine::Collision& collision)
{
    const int index = FindCar(ownerID);
    if (index < 0) {
        return;
    }
    TrafficCar& car = managedCars[static_cast<std::size_t>(index)];
    const float impulse = collision.impulse.Magnitude();
    if (!Invulnerable(car) && car.Info != nullptr && car.Info->mass > 0.0f) {
        car.Status.CurrentHealth -= impulse / car.Info->mass;
    }
    if (car.Status.CurrentHealth <= 0.0f && !car.Status.IsDead) {
        DestroyCar(ownerID, playerManager != nullptr && playerManager->IsCarIDPlayer(otherID));
        return;
    }
    car.BumpWaitingTime = 0.0f;
    if (car.CurrentState != TrafficCar::State::Simple) {
        return; // already knocked about: only the damage and a new wait
    }
    const float speed = car.Velocity;
    ToPhysics(car);
    if (collision.rigidbody != nullptr && car.Presenter != nullptr) {
        if (engine::Rigidbody* body = car.Presenter->GetRigidBody()) {
            body->SetVelocity(car.Presenter->GetTransform()->Forward() * speed);
        }
        collision.rigidbody->SetVelocity(collision.relativeVelocity);
    }
}

void TrafficManager::ClearAreaFromObject(int idObject, const Vector3& worldPos, float radius)
{
    const int index = FindCar(idObject);
    if (index < 0) {
        return;
    }
    TrafficCar& car = managedCars[static_cast<std::size_t>(index)];
    if (car.Status.RemovableInactiveSector || car.Presenter == nullptr) {
        ReleaseCar(idObject);
        return;
    }
    // A car that must stay is moved out of the area, to a point on its rim.
    float half = 1.0f;
    if (car.Info != nullptr && car.Info->VehicleInfo != nullptr) {
        const Vector3& size = car.Info->VehicleInfo->vehicleDimensions;
        half = std::max({size.x, size.y, size.z}) * 0.5f;
    }
    const float angle = ZumbraUtils::Range(random, 0.0f, 6.2831853f);
    const float reach = radius + half;
    car.Presenter->GetTransform()->SetPosition(worldPos + Vector3(std::cos(angle) * reach, 0.0f, std::sin(angle) * reach));
    car.LastPosition = car.Presenter->GetTransform()->Position();
}

} // namespace Zumbra::Velk::Mission::TrafficManager
