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
#include "game/vehicles/helpers/VehicleUtils.h"
#include "game/vehicles/model/VehicleSit.h"
#include "game/npc/core/NPCInfo.h"
#include "game/npc/core/NPCRecords.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

namespace Zumbra::Velk::Mission::TrafficManager {

using engine::Quaternion;
using engine::Vector3;
using UniversalDialing::DamageType;
using Velk::Common::ZumbraUtils;

namespace {

// A car without info counts as vulnerable, so a shot or blast still takes its health.
bool Invulnerable(const TrafficCar& car) { return car.Info != nullptr && car.Info->invulnerable; }

/// The next owner's face for a passed-on interaction; nullptr when it has none.
template <class Receiver>
Receiver* As(Vehicle::IVehicleManager* owner)
{
    // A null owner and an owner without the interface both give nullptr, so one check in the
    // caller covers both. The callers use this after HandOver has succeeded: when the interface is
    // missing, the push is dropped but the car stays with its new owner.
    return dynamic_cast<Receiver*>(owner);
}

} // namespace

// ---------------------------------------------------------------- records and owners

std::shared_ptr<Vehicle::VehicleStatus> TrafficManager::MakeRecord(const TrafficCarStatus& status) const
{
    // Turns traffic's own status into the record that other vehicle managers accept. Velocities
    // are not filled in here: RemoveVehicleControl adds LastVelocity afterwards, while DestroyCar
    // passes the record on without it.
    auto record = std::make_shared<Vehicle::CarStatus>();
    record->VehicleID = status.VehicleID;
    // The general vehicle entry travels, not the traffic info; AddVehicleControl finds the traffic
    // info again from it. With a null entry DestroyCar builds no wreck, and HandOver declines such
    // a car before it gets this far.
    record->Info = status.Info != nullptr ? status.Info->VehicleInfo : nullptr;
    record->CurrentHealth = status.CurrentHealth;
    record->IsDead = status.IsDead;
    record->RemovableInactiveSector = status.RemovableInactiveSector;
    record->LastWorldPosition = status.LastWorldPosition;
    record->LastWorldRotation = status.LastWorldRotation;
    record->AerostatController = status.AerostatController;
    // The crew travels as NPC records, seat by seat; a seat whose kind the databases do not hold stays empty.
    record->NpcStatus.assign(static_cast<std::size_t>(status.CrewCount), nullptr);
    for (int seat = 0; seat < status.CrewCount; ++seat) {
        const auto i = static_cast<std::size_t>(seat);
        if (status.CrewInfo[i] == nullptr) {
            continue;
        }
        auto npc = std::make_shared<NPC::NPCStatus>();
        npc->NPCID = status.CrewIDs[i];
        npc->NPCInfo = status.CrewInfo[i];
        // A negative value means that no health was stored, as SeatCrew leaves it. With maxHealth
        // 100, a stored -1 becomes 100, a stored 35 stays 35 and a stored 0 stays 0.
        npc->CurrentHP = status.CrewHP[i] >= 0.0f ? status.CrewHP[i] : status.CrewInfo[i]->maxHealth;
        npc->IsDead = !status.CrewAlive[i];
        record->NpcStatus[i] = std::move(npc);
    }
    return record;
}

// Takes the car out of traffic and returns its record, or nullptr for an unknown id. The velocity
// is read first, because ReleaseCar gives the body back and after that there is nothing to read it
// from.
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
            // Without a rigidbody the speed is a plain number along the nose: facing (0, 0, 1) at
            // speed 8 gives (0, 0, 8).
            velocity = car.Presenter->GetTransform()->Forward() * car.Velocity;
        }
    }
    // The id was found above, so the result holds a value and may be dereferenced below.
    // ReleaseCar erases the list entry, so the reference car must not be used from here on.
    const std::optional<TrafficCarStatus> status = ReleaseCar(id);
    std::shared_ptr<Vehicle::VehicleStatus> record = MakeRecord(*status);
    record->LastVelocity = velocity;
    return record;
}

// Takes a car in from a record, the reverse of RemoveVehicleControl. Refusals are silent: a null
// record, another kind of vehicle, a car without traffic info or one that gets no body leaves the
// list unchanged. A caller that must know asks IsContainsID afterwards.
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
    status.AerostatController = record->AerostatController;
    // Seats beyond MaxCrew are not taken over, which keeps the index inside the fixed crew arrays.
    status.CrewCount = std::min(static_cast<int>(record->NpcStatus.size()), TrafficCarStatus::MaxCrew);
    for (int seat = 0; seat < status.CrewCount; ++seat) {
        const auto i = static_cast<std::size_t>(seat);
        const NPC::NPCStatus* npc = record->NpcStatus[i].get();
        // An empty seat gets the marks not alive, id -1, no kind and health -1, the same ones
        // DropCrewToRagdolls leaves. SeatCrewBodies and the hit check recognise an empty seat by
        // the negative id.
        status.CrewAlive[i] = npc != nullptr && !npc->IsDead;
        status.CrewIDs[i] = npc != nullptr ? npc->NPCID : -1;
        status.CrewInfo[i] = npc != nullptr ? npc->NPCInfo : nullptr;
        status.CrewHP[i] = npc != nullptr ? npc->CurrentHP : -1.0f;
    }
    TrafficCar car = CreateCar(status, TrafficCar::State::Physics);
    if (car.Presenter == nullptr) {
        return;
    }
    // Whoever hands a car over leaves it to stand: it counts and reacts as a parked one, judged at the next step.
    car.Parking = true;
    // The wait starts at its limit, whereas CollisionEnter sets it back to 0 and so makes a bumped
    // car wait anew.
    car.BumpWaitingTime = car.MaxBumpWaitingTime;
    // The body is a fresh one from the source, so the motion saved in the record has to be put
    // back for the car to carry on as it was moving.
    if (engine::Rigidbody* body = car.Presenter->GetRigidBody()) {
        body->SetVelocity(record->LastVelocity);
        body->SetAngularVelocity(record->LastAngularVelocity);
    }
    SeatCrewBodies(car);
    RefreshDamageEffect(car);
    // A balloon comes along when the new body can carry it, else it bursts.
    if (car.Status.AerostatController != nullptr) {
        if (engine::Rigidbody* body = car.Presenter->GetRigidBody()) {
            // The controller still knows its attach point in the car's local space, so giving that
            // point back hangs the balloon at the same place on the new body.
            car.Status.AerostatController->Attach(body, car.Status.AerostatController->GetAttachPoint());
            if (aerostatManager != nullptr) {
                aerostatManager->RegisterAerostat(car.Status.VehicleID, this);
            }
        } else {
            if (aerostatManager != nullptr) {
                aerostatManager->RemoveBallon(car.Status.AerostatController->GetBallon());
            }
            car.Status.AerostatController = nullptr;
        }
    }
    // The car is added last, once its body, crew, effect and balloon are settled, so the list gets
    // a complete copy. The new entry may move the others in memory, which ends the life of
    // references held by callers.
    managedCars.push_back(car);
}

// Tells whether the player may enter: the car must be known, have a body, carry no balloon and be
// tilted no further than its entry allows.
bool TrafficManager::IsPlayerCanGetInVehicle(int id)
{
    const int index = FindCar(id);
    if (index < 0) {
        return false;
    }
    const TrafficCar& car = managedCars[static_cast<std::size_t>(index)];
    if (car.Presenter == nullptr || car.Status.AerostatController != nullptr) {
        return false;
    }
    // The player stands upright: his up axis is the world's.
    const float dot = Vector3::Dot(car.Presenter->GetTransform()->Up(), Vector3::Up());
    // The dot product is the cosine of the tilt: 1 upright, 0 on its side, -1 on its roof. A range
    // of 0.5 to 1 would admit tilts of up to 60 degrees. A car without an entry gets -1 to 1,
    // which accepts it at any angle.
    const RangedFloat range = car.Info != nullptr && car.Info->VehicleInfo != nullptr ? car.Info->VehicleInfo->interactDotRange
                                                                                      : RangedFloat{-1.0f, 1.0f};
    return dot >= range.minValue && dot <= range.maxValue;
}

// Moves a car to the next owner under the same id and returns true when that owner holds it. False
// means either that nothing was moved or that the car was refused and taken back. The attempt can
// change managedCars in both cases, so callers must drop their references and look the id up
// again.
bool TrafficManager::HandOver(int id)
{
    const int index = FindCar(id);
    if (handOverManager == nullptr || index < 0) {
        return false;
    }
    const TrafficCar& car = managedCars[static_cast<std::size_t>(index)];
    if (car.Info == nullptr || car.Info->VehicleInfo == nullptr) {
        return false; // no vehicle entry: the next owner could not build the car
    }
    std::shared_ptr<Vehicle::VehicleStatus> record = RemoveVehicleControl(id);
    try {
        handOverManager->AddVehicleControl(record);
    } catch (const std::exception& e) {
        engine::Log::Error("TrafficManager: car " + std::to_string(id) + " could not be handed over: " + e.what());
    }
    // The owner's own list decides, not whether the call threw: an owner that threw after taking
    // the car in still has it, and one that returned quietly may have refused. Giving the car to
    // both sides would leave two cars under one id.
    if (handOverManager->IsContainsID(id)) {
        return true;
    }
    // Refused: traffic takes the car back rather than lose it.
    AddVehicleControl(std::move(record));
    // The returned car now sits at the end of the list with a physics body and Parking set. The
    // blow that caused the attempt is then dealt with here, and a second Hit does not try to hand
    // it over again.
    return false;
}

// Ends a car: it leaves the list, a wreck is asked for, quests are told and, when byPlayer is set,
// experience, crime and achievement follow. An unknown id does nothing. Callers must return or
// look the id up again, since the entry is gone afterwards.
void TrafficManager::DestroyCar(int id, bool byPlayer)
{
    // The release comes before the outside calls, so if one of them leads back here with the same
    // id, no car is found and neither the count nor the rewards are given twice.
    std::optional<TrafficCarStatus> status = ReleaseCar(id);
    if (!status) {
        return;
    }
    // This must be set before MakeRecord, which copies the flag into the record that the wreck is
    // built from.
    status->IsDead = true;
    ++destroyedCount;
    std::shared_ptr<Vehicle::VehicleStatus> record = MakeRecord(*status);
    if (destroyedVehiclesManager != nullptr && record->Info != nullptr) {
        // A wreck that cannot be built is logged and passed over, so the quest notice and the
        // player's rewards below still take place.
        try {
            destroyedVehiclesManager->DestroyVehicle(record);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("TrafficManager: the wreck of a car could not be built: ") + e.what());
        }
    }
    // Quests hear of the loss whoever caused it; the rewards and the crime below depend on
    // byPlayer.
    if (questManager != nullptr) {
        questManager->GetActionReceiver().VehicleWasDestroy(id);
    }
    if (byPlayer) {
        if (expManager != nullptr) {
            try {
                // The error is caught here so that a failure in experience does not cost the crime
                // report and the achievement that follow.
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

// Call this after a change of health: it passes current against full health on, along with the
// point on the body where the effect sits. The parameters are kept in the car so that
// StopDamageEffect can end the same effect later. Without effects, body or vehicle entry it does
// nothing.
void TrafficManager::RefreshDamageEffect(TrafficCar& car)
{
    if (vfxManager != nullptr && car.Presenter != nullptr && car.Info != nullptr && car.Info->VehicleInfo != nullptr) {
        Vehicle::VehicleUtils::ProcessDamageEffect(*car.Info->VehicleInfo, car.Status.CurrentHealth,
                                                   static_cast<float>(car.Info->defaultHealth), car.DamageVFXParameters,
                                                   *vfxManager, car.Presenter->GetDamageParticlePoint());
    }
}

void TrafficManager::StopDamageEffect(TrafficCar& car)
{
    // The type None marks a car with no effect set, for which there is nothing to stop.
    if (vfxManager != nullptr && car.DamageVFXParameters.Type() != "None") {
        vfxManager->StopEffect(car.DamageVFXParameters);
    }
}

// Only a Simple car is converted; one already in physics keeps its body and motion. Conversion can
// change the presenter, so callers read car.Presenter again afterwards and check it for null.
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
    // The common path of a blow: hand a moving car over, otherwise take the health, show the hit,
    // then judge destruction and, failing that, the crime. Kick and HitMelee come through here
    // too, so a change in this order affects them as well.
    int index = FindCar(ownerID);
    if (index < 0) {
        engine::Log::Error("Can not find traffic car for hittable! ID: " + std::to_string(ownerID));
        return;
    }
    if (!managedCars[static_cast<std::size_t>(index)].Parking) {
        if (HandOver(ownerID)) {
            handOverManager->Hit(ownerID, otherID, damage, damageType, hitPos, hitDir);
            return;
        }
        // A refused car was put back at the end of the list, so the old index may now point at
        // another car. It can also be gone if no new body could be had for it.
        index = FindCar(ownerID);
        if (index < 0) {
            return;
        }
    }
    TrafficCar& car = managedCars[static_cast<std::size_t>(index)];
    if (!Invulnerable(car)) {
        // Health may fall below zero: 40 less 55 leaves -15, and the check below treats zero and
        // less alike.
        car.Status.CurrentHealth -= damage;
    }
    if (damageType == DamageType::Bullet && vfxManager != nullptr) {
        // The effect faces back along the shot, towards where it came from. It is played before
        // the destruction check, so the last bullet shows its hit as well.
        hitVFXParams.Set(hitPos, -hitDir);
        vfxManager->PlayEffect(hitVFXParams);
    }
    RefreshDamageEffect(car);
    const bool byPlayer = playerManager != nullptr && otherID == playerManager->GetPlayerID();
    // IsDead keeps a car that is already dead from being destroyed and rewarded again. DestroyCar
    // erases the entry behind the reference car, hence the immediate return.
    if (car.Status.CurrentHealth <= 0.0f && !car.Status.IsDead) {
        DestroyCar(ownerID, byPlayer);
        return;
    }
    // Reached when the car survived, so a destroying blow reports KillCar alone and not this crime
    // on top. The test looks at the blow's damage and not at the health lost, so hitting an
    // invulnerable car counts too, while a blow of 0 does not.
    if (damage > 0.0f && byPlayer && policeManager != nullptr) {
        policeManager->PlayerCreateCriminal(Police::Criminal::RangeHitCar, ownerID, playerManager->GetPlayerPosition());
    }
}

// Answers whether a shot at the car would strike its nearest living crew member. It changes no
// health; it reads the seated bodies that SeatCrewBodies placed.
bool TrafficManager::IsHitTargetLivelyAndNotDead(int targetID, const Vector3& hitPos, const Vector3& hitDir)
{
    const int index = FindCar(targetID);
    if (index < 0) {
        return false;
    }
    TrafficCar& car = managedCars[static_cast<std::size_t>(index)];
    if (car.Status.CrewCount <= 0 || car.Presenter == nullptr) {
        return false;
    }
    // The living crew member nearest to the hit (the first of equals), then whether the shot passes through
    // his seat's body cylinder.
    int nearest = -1;
    float best = std::numeric_limits<float>::max();
    for (int seat = 0; seat < car.Status.CrewCount; ++seat) {
        const auto i = static_cast<std::size_t>(seat);
        // A negative id marks an empty seat, which has no body to measure.
        if (car.Status.CrewIDs[i] < 0) {
            continue;
        }
        engine::Transform* body = car.Crew[i] != nullptr ? car.Crew[i]->GetTransform() : nullptr;
        if (body == nullptr) {
            return false; // a crew member without a seated body: the car's seats do not hold its crew
        }
        const float distance = (body->Position() - hitPos).Magnitude();
        // The strict comparison keeps the first of equal distances: with 2.0, 1.5 and 1.5 the
        // second seat wins. Dead crew are measured but not chosen.
        if (car.Status.CrewAlive[i] && distance < best) {
            best = distance;
            nearest = seat;
        }
    }
    const Vehicle::Helpers::VehicleSit* seat = nearest >= 0 ? car.Presenter->GetSeat(nearest) : nullptr;
    if (seat == nullptr || seat->GetDamageCheckSitPosition() == nullptr) {
        return false;
    }
    Vector3 inCarHitPos;
    // The cylinder of the chosen seat is the one tested; a line that misses it but crosses another
    // seat gives false. The point of the hit inside the car is not passed on.
    return shootUtils.CheckBodyAtPositionHitted(hitPos, hitDir, *seat->GetDamageCheckSitPosition(),
                                                seat->GetDamageCheckCylinderRadius(),
                                                seat->GetDamageCheckCylinderHeight(), inCarHitPos);
}

void TrafficManager::HitMelee(int ownerID, int otherID, float damage, const Vector3& hitPosition,
                              const Vector3& hitDirection, DamageType damageType)
{
    // Melee takes the full path of Hit, hand-over and crime included. Note that the damage type is
    // the last parameter here but the fourth one there.
    Hit(ownerID, otherID, damage, damageType, hitPosition, hitDirection);
}

// Applies a kick as damage first and as a push second. The kick is credited to the player, since
// no kicker is passed in. A car that was handed over gets both from its new owner.
void TrafficManager::Kick(int id, float damage, float force, const Vector3& kickPos, const Vector3& kickDir)
{
    const int index = FindCar(id);
    if (index < 0) {
        return;
    }
    if (!managedCars[static_cast<std::size_t>(index)].Parking && HandOver(id)) {
        if (auto* kickable = As<UniversalDialing::IKickableManager>(handOverManager)) {
            kickable->Kick(id, damage, force, kickPos, kickDir);
        }
        return;
    }
    // Without a player manager the id is -1, and Hit then counts no blow as the player's.
    Hit(id, playerManager != nullptr ? playerManager->GetPlayerID() : -1, damage, DamageType::Blunt, kickPos, kickDir);
    // Hit may have erased the car or moved it within the list, so neither the old index nor a
    // reference taken before it can be used.
    const int after = FindCar(id);
    if (after < 0) {
        return; // destroyed by the kick: no force
    }
    TrafficCar& car = managedCars[static_cast<std::size_t>(after)];
    ToPhysics(car);
    if (engine::Rigidbody* body = car.Presenter != nullptr ? car.Presenter->GetRigidBody() : nullptr) {
        // The impulse acts at the point of the kick, so one away from the centre of mass turns the
        // car as well as pushing it.
        body->AddForceAtPosition(kickDir * force, kickPos, engine::ForceMode::Impulse);
    }
}

void TrafficManager::Explode(int id, int initiatorID, const Vector3& closestPoint, const Vector3& explosionDirection,
                             float damage, DamageType damageType, float force, engine::ForceMode forceMode)
{
    // Unlike Hit, a blast checks for destruction before the hand-over, so a car it kills is
    // wrecked directly from traffic and does not pass through the AI cars first.
    const int index = FindCar(id);
    if (index < 0) {
        return;
    }
    TrafficCar& car = managedCars[static_cast<std::size_t>(index)];
    // Worked out but not stored yet: health 30 with damage 50 gives -20 and destroys the car,
    // damage 10 gives 20 and is stored further down if the car stays here.
    const float left = car.Status.CurrentHealth - damage;
    if (left <= 0.0f && !Invulnerable(car)) {
        car.Status.CurrentHealth = left;
        DestroyCar(id, playerManager != nullptr && initiatorID == playerManager->GetPlayerID());
        return;
    }
    // The car goes over with its old health, because the new owner takes off the damage itself;
    // storing the reduced value before this would count the blast twice.
    if (!car.Parking && HandOver(id)) {
        handOverManager->Explode(id, initiatorID, closestPoint, explosionDirection, damage, damageType, force, forceMode);
        return;
    }
    // After a refused hand-over the reference car is stale, so the entry is looked up again. The
    // value in left still holds, as the health went out and came back in the record unchanged.
    const int keptIndex = FindCar(id);
    if (keptIndex < 0) {
        return;
    }
    TrafficCar& kept = managedCars[static_cast<std::size_t>(keptIndex)];
    if (!Invulnerable(kept)) {
        kept.Status.CurrentHealth = left;
    }
    RefreshDamageEffect(kept);
    ToPhysics(kept);
    if (engine::Rigidbody* body = kept.Presenter != nullptr ? kept.Presenter->GetRigidBody() : nullptr) {
        // The force acts on the body as a whole and not at the closest point; the caller chooses
        // the mode, which decides whether mass plays a part.
        body->AddForce(explosionDirection * force, forceMode);
    }
}

// Handles a bump in a fixed order: throw the crew out, take the damage, destroy or convert to
// physics. A bump does not hand the car over, so moving and parked cars are treated alike here.
void TrafficManager::CollisionEnter(int ownerID, int otherID, const engine::Collision& collision)
{
    const int index = FindCar(ownerID);
    if (index < 0) {
        return;
    }
    TrafficCar& car = managedCars[static_cast<std::size_t>(index)];
    const float impulse = collision.impulse.Magnitude();
    // The crew goes first, so those thrown out are not listed again in the record of a wreck that
    // this same bump produces.
    if (NeedDropCrew(car, collision)) {
        DropCrewToRagdolls(car);
    }
    if (!Invulnerable(car) && car.Info != nullptr && car.Info->mass > 0.0f) {
        // Impulse over mass is the change of speed, so a heavy car suffers less from the same
        // bump: 3000 on a mass of 1500 costs 2 health. The check for a positive mass avoids a
        // division by zero.
        car.Status.CurrentHealth -= impulse / car.Info->mass;
    }
    RefreshDamageEffect(car);
    if (car.Status.CurrentHealth <= 0.0f && !car.Status.IsDead) {
        DestroyCar(ownerID, playerManager != nullptr && playerManager->IsCarIDPlayer(otherID));
        return;
    }
    // A new bump starts the wait over, also for a car already in physics.
    car.BumpWaitingTime = 0.0f;
    if (car.CurrentState != TrafficCar::State::Simple) {
        return; // already knocked about: only the damage and a new wait
    }
    // The lane speed is read before the conversion and given to the new body below; otherwise the
    // car would start its physical motion without it.
    const float speed = car.Velocity;
    ToPhysics(car);
    // A bump against something without a rigidbody gives no velocities here; the car is merely
    // converted.
    if (collision.rigidbody != nullptr && car.Presenter != nullptr) {
        if (engine::Rigidbody* body = car.Presenter->GetRigidBody()) {
            body->SetVelocity(car.Presenter->GetTransform()->Forward() * speed);
        }
        collision.rigidbody->SetVelocity(collision.relativeVelocity);
    }
}

// Clears one car out of a circle: a removable car, or one without a body, is released, and another
// is moved out of it.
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
    // Half of the longest side is added to the radius so the body stays outside whichever way it
    // faces. A car 2 by 1.5 by 4.6 has a half of 2.3, so with radius 10 its centre lands 12.3
    // away. Without an entry 1 is used.
    if (car.Info != nullptr && car.Info->VehicleInfo != nullptr) {
        const Vector3& size = car.Info->VehicleInfo->vehicleDimensions;
        half = std::max({size.x, size.y, size.z}) * 0.5f;
    }
    // A random angle over the full turn in radians, so several cars cleared from the same area
    // tend to spread around it.
    const float angle = ZumbraUtils::Range(random, 0.0f, 6.2831853f);
    const float reach = radius + half;
    car.Presenter->GetTransform()->SetPosition(worldPos + Vector3(std::cos(angle) * reach, 0.0f, std::sin(angle) * reach));
    // LastPosition follows the jump, so that the distance to the new place is not left standing as
    // if the car had driven it.
    car.LastPosition = car.Presenter->GetTransform()->Position();
}

// Pulls a car by a rope and reports the transform to tie it to. That output stays null if the car
// is unknown, has no body or went to an owner that cannot be dragged, so the caller must check it.
void TrafficManager::Drag(int id, const Vector3& direction, float force, engine::Transform*& attachTransform)
{
    attachTransform = nullptr;
    if (FindCar(id) < 0) {
        return;
    }
    if (!managedCars[static_cast<std::size_t>(FindCar(id))].Parking && HandOver(id)) {
        if (auto* draggable = As<UniversalDialing::IRopeDraggableManager>(handOverManager)) {
            draggable->Drag(id, direction, force, attachTransform);
        }
        return;
    }
    const int index = FindCar(id);
    if (index < 0) {
        return;
    }
    TrafficCar& car = managedCars[static_cast<std::size_t>(index)];
    ToPhysics(car);
    if (car.Presenter == nullptr) {
        return;
    }
    attachTransform = car.Presenter->GetTransform();
    if (engine::Rigidbody* body = car.Presenter->GetRigidBody()) {
        // Half of the given force is used, so 4 acts as 2. VelocityChange ignores mass, which
        // makes the pull equally strong on light and heavy cars.
        body->AddForceAtPosition(direction * force * 0.5f, attachTransform->Position(), engine::ForceMode::VelocityChange);
    }
}

// Throws a car into the air or aside. A moving car is offered to the AI cars first; if it stays,
// it needs a physics body before the force can act.
void TrafficManager::ApplyJumperForce(int id, const Vector3& force)
{
    if (FindCar(id) < 0) {
        return;
    }
    if (!managedCars[static_cast<std::size_t>(FindCar(id))].Parking && HandOver(id)) {
        if (auto* jumper = As<UniversalDialing::IJumperReactableManager>(handOverManager)) {
            jumper->ApplyJumperForce(id, force);
        }
        return;
    }
    const int index = FindCar(id);
    if (index < 0) {
        return;
    }
    TrafficCar& car = managedCars[static_cast<std::size_t>(index)];
    ToPhysics(car);
    if (engine::Rigidbody* body = car.Presenter != nullptr ? car.Presenter->GetRigidBody() : nullptr) {
        // As a change of velocity the force is independent of the car's mass.
        body->AddForce(force, engine::ForceMode::VelocityChange);
    }
}

void TrafficManager::IDInBattlefield(int objID, int bfID, bool idIsMemberBf, const Vector3& bfCenter, float bfRadius)
{
    (void)bfID;
    (void)idIsMemberBf;
    (void)bfCenter;
    (void)bfRadius;
    // Only the car's id matters here: a moving car near a fight goes to the AI cars and a parked
    // one stays. The result is ignored, because after a refusal the car simply stands in traffic
    // as a parked one.
    const int index = FindCar(objID);
    if (index >= 0 && !managedCars[static_cast<std::size_t>(index)].Parking) {
        HandOver(objID);
    }
}

// ---------------------------------------------------------------- balloons

void TrafficManager::AttachAerostat(int targetID, const Vector3& worldAttachPoint)
{
    // Hangs a balloon on a car, at most one per car: a second request is ignored. The controller
    // is stored in the status, so the balloon travels along in the record when the car changes
    // owner.
    int index = FindCar(targetID);
    if (index < 0 || managedCars[static_cast<std::size_t>(index)].Status.AerostatController != nullptr) {
        return;
    }
    const TrafficCar& target = managedCars[static_cast<std::size_t>(index)];
    // A moving car is handed over just when it has crew; a parked or empty one gets its balloon
    // here.
    if (!target.Parking && target.Status.CrewCount > 0 && HandOver(targetID)) {
        if (auto* attacher = As<UniversalDialing::IAerostatAttacherManager>(handOverManager)) {
            attacher->AttachAerostat(targetID, worldAttachPoint);
        }
        return;
    }
    index = FindCar(targetID);
    if (index < 0) {
        return;
    }
    TrafficCar& car = managedCars[static_cast<std::size_t>(index)];
    // The balloon is attached to a rigidbody, which a Simple car may lack, so the conversion has
    // to come before Attach.
    ToPhysics(car);
    if (car.Presenter == nullptr) {
        return;
    }
    Ballon* ballon = aerostatManager != nullptr ? aerostatManager->RegisterAerostat(targetID, this) : nullptr;
    auto controller = std::make_shared<AerostatController>();
    controller->Init(ballon);
    // The world point is turned into the car's local space, so the balloon keeps its place on the
    // car as it moves and turns.
    controller->Attach(car.Presenter->GetRigidBody(), car.Presenter->GetTransform()->InverseTransformPoint(worldAttachPoint));
    // The target height counts from the attach point and not from the ground: a point at y 3 gives
    // 3 plus CarHeight.
    controller->SetHeight(worldAttachPoint.y + AerostatHeights::CarHeight);
    car.Status.AerostatController = std::move(controller);
    if (questManager != nullptr) {
        questManager->GetActionReceiver().VehicleWasAttachAerostat(targetID);
    }
}

void TrafficManager::MoveAerostatToPoint(int attachedObjectId, const Vector3& point)
{
    const int index = FindCar(attachedObjectId);
    if (index >= 0 && managedCars[static_cast<std::size_t>(index)].Status.AerostatController != nullptr) {
        managedCars[static_cast<std::size_t>(index)].Status.AerostatController->MoveToPoint(point);
    }
}

void TrafficManager::GetAttachPoint(int attachedObjectId, engine::Transform*& attachedTransform, Vector3& localPoint)
{
    const int index = FindCar(attachedObjectId);
    if (index < 0 || managedCars[static_cast<std::size_t>(index)].Status.AerostatController == nullptr) {
        // Both outputs are written in this case as well, so a caller does not go on with old
        // values; a null transform means there is no balloon.
        attachedTransform = nullptr;
        localPoint = Vector3::Zero();
        return;
    }
    managedCars[static_cast<std::size_t>(index)].Status.AerostatController->GetAttachPoint(attachedTransform, localPoint);
}

// Removes the car's balloon. The manager is called first because the balloon is reached through
// the controller, which is let go right after.
void TrafficManager::BlowBallon(int attachedObjectId)
{
    const int index = FindCar(attachedObjectId);
    if (index < 0) {
        return;
    }
    TrafficCar& car = managedCars[static_cast<std::size_t>(index)];
    if (car.Status.AerostatController != nullptr && aerostatManager != nullptr) {
        aerostatManager->RemoveBallon(car.Status.AerostatController->GetBallon());
    }
    car.Status.AerostatController = nullptr;
    if (questManager != nullptr) {
        questManager->GetActionReceiver().VehicleWasDetachAerostat(attachedObjectId);
    }
}

void TrafficManager::StopFollow(int attachedObjectId)
{
    const int index = FindCar(attachedObjectId);
    if (index >= 0 && managedCars[static_cast<std::size_t>(index)].Status.AerostatController != nullptr) {
        managedCars[static_cast<std::size_t>(index)].Status.AerostatController->StopFollow();
    }
}

// ---------------------------------------------------------------- police cars

void TrafficManager::GetAlivePolicemansPositions(std::vector<RuntimeID::IDPosition>& positions)
{
    // The caller's list is emptied first, so it holds this call's result alone, and a list that is
    // reused keeps its memory.
    positions.clear();
    for (const TrafficCar& car : managedCars) {
        // One entry per car and not per officer: the id and the position are the car's. At least
        // one living officer is needed.
        if (!car.Status.IsDead && car.Presenter != nullptr && car.Status.HasPoliceCrew(true)) {
            positions.push_back({car.Status.VehicleID, car.Presenter->GetTransform()->Position()});
        }
    }
}

bool TrafficManager::MakePolicemanActive(int ID)
{
    const int index = FindCar(ID);
    if (index < 0) {
        return false;
    }
    const TrafficCar& car = managedCars[static_cast<std::size_t>(index)];
    // The checks stand before HandOver, so the car leaves traffic only if it has a living officer.
    // The reference car must not be used after this expression, as the hand-over may have erased
    // its entry.
    return !car.Status.IsDead && car.Status.HasPoliceCrew(true) && HandOver(ID);
}

bool TrafficManager::IsIDPoliceman(int ID)
{
    const int index = FindCar(ID);
    // Dead officers count here, unlike in the two methods above, so a police car stays one after
    // its crew has died.
    return index >= 0 && managedCars[static_cast<std::size_t>(index)].Status.HasPoliceCrew(false);
}

} // namespace Zumbra::Velk::Mission::TrafficManager
