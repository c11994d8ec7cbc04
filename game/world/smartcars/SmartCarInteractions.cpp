// The outside face of the AI cars: what the manager does with the hits, collisions, explosions, kicks, rope pulls,
// jump pads and balloons dialled to its cars, and what it tells the police about its crews.

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/npc/INPCManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/npc/core/NPCInfo.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/player/IExpManager.h"
#include "game/player/IPlayerManager.h"
#include "game/quests/IQuestManager.h"
#include "game/services/meta/AchievementManager.h"
#include "game/services/meta/GameplayTrackingManager.h"
#include "game/vehicles/IVehiclePresenter.h"
#include "game/vehicles/helpers/VehicleUtils.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/world/smartcars/SmartCarManager.h"

#include <limits>
#include <string>

namespace Zumbra::Velk::Mission::SmartCars {

using engine::Vector3;
using UniversalDialing::DamageType;

namespace {

constexpr const char* kSparks = "Hit/Sparks";
constexpr const char* kBlood = "Hit/Blood";

} // namespace

// hitVFXParams is one shared set of parameters, refilled with type and pose before each play. The
// direction is negated so that the effect faces back against the shot: a hit travelling along +x
// plays facing -x.
void SmartCarManager::PlayHitEffect(const std::string& effect, const Vector3& hitPos, const Vector3& hitDir)
{
    if (vfxManager == nullptr) {
        return;
    }
    hitVFXParams.Set(effect);
    hitVFXParams.Set(hitPos, -hitDir);
    vfxManager->PlayEffect(hitVFXParams);
}

// Called for the player's kills by Hit, CollisionEnter and Explode, which first check that the
// player was behind it; no such check is made here. The crime needs both managers because it is
// filed at the player's position, while experience and achievement each stand alone.
void SmartCarManager::ReportKillCar(int victimId)
{
    if (policeManager != nullptr && playerManager != nullptr) {
        policeManager->PlayerCreateCriminal(Police::Criminal::KillCar, victimId, playerManager->GetPlayerPosition());
    }
    if (expManager != nullptr) {
        expManager->AddExperience(Player::ExpManager::ExperienceGainEventType::DestroyVehicle);
    }
    if (achievementManager != nullptr) {
        achievementManager->SendEvent(Global::Achievements::AchievementType::DestroyVehicles, 1);
    }
}

// Picks the living, seated crew member nearest to the hit and tests the shot against that one's
// seat cylinder only. Squared distances suffice for the choice: members 1 m and 3 m away give 1
// and 9, so the first is taken. On a miss attackedIndex still names that member, so callers have
// to go by the return value. It is -1 when nobody qualified.
bool SmartCarManager::IsPassengersDamagedByHit(const CarContainer& car, const Vector3& hitPos, const Vector3& hitDir,
                                               Vector3& inCarHitPos, int& attackedIndex) const
{
    inCarHitPos = Vector3::Zero();
    attackedIndex = -1;
    const auto& crew = car.Status->NpcStatus;
    // Seats and crew are read by the same index below, so fewer seats than crew ends the test.
    // EjectProgress is -1 while nobody is getting out; from 0 on the crew is leaving and hits
    // count against the car.
    if (crew.empty() || car.NPCSits.size() < crew.size() || car.EjectProgress >= 0.0f) {
        return false;
    }
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < crew.size(); ++i) {
        if (crew[i] == nullptr || crew[i]->IsDead || !car.NPCSits[i].has_value()) {
            continue;
        }
        const NPC::TransportNPCPresenter* seated = car.NPCSits[i]->TransportNpcPresenter();
        if (seated == nullptr) {
            continue;
        }
        const float distance = (seated->GetTransform()->Position() - hitPos).SqrMagnitude();
        if (distance < nearest) {
            nearest = distance;
            attackedIndex = static_cast<int>(i);
        }
    }
    if (attackedIndex < 0) {
        return false;
    }
    std::span<Vehicle::Helpers::VehicleSit> seats = car.Presenter->GetSeats();
    const auto index = static_cast<std::size_t>(attackedIndex);
    // Crew can outnumber the model's seats, and a seat may lack a damage-check position; either
    // way the hit passes to the car.
    if (index >= seats.size() || seats[index].GetDamageCheckSitPosition() == nullptr) {
        return false;
    }
    const Vehicle::Helpers::VehicleSit& seat = seats[index];
    return shootUtils.CheckBodyAtPositionHitted(hitPos, hitDir, *seat.GetDamageCheckSitPosition(),
                                                seat.GetDamageCheckCylinderRadius(), seat.GetDamageCheckCylinderHeight(),
                                                inCarHitPos);
}

bool SmartCarManager::IsHitTargetLivelyAndNotDead(int targetID, const Vector3& hitPos, const Vector3& hitDir)
{
    const CarContainer* car = FindCar(targetID);
    int index = -1;
    return car != nullptr && IsPassengersDamagedByHit(*car, hitPos, hitDir, inCarHitPosition, index);
}

void SmartCarManager::DropCrewToRagdolls(CarContainer& car)
{
    if (npcManager == nullptr || poolManager == nullptr) {
        return;
    }
    Vehicle::VehicleUtils::DropAllNPCToRagdollInVehicle(car.NPCSits, *car.Status, *car.Presenter, *npcManager, *poolManager);
}

// Expects an index from a successful IsPassengersDamagedByHit, which has already established that
// the crew entry and its seat are filled, so both are dereferenced directly. Health may end below
// zero: 30 HP less 40 gives -10, which counts as death.
void SmartCarManager::DamageToPassenger(CarContainer& car, float damage, int index, int otherID)
{
    if (index < 0) {
        return;
    }
    NPC::NPCStatus& npc = *car.Status->NpcStatus[static_cast<std::size_t>(index)];
    npc.CurrentHP -= damage;
    if (npc.CurrentHP > 0.0f) {
        return;
    }
    npc.IsDead = true;
    npc.NPCDieTime = engine::Time::GameTime();
    // One death drops the whole crew when the car's entry asks for it; otherwise the body stays in
    // its seat and only the die animation is triggered. IsDead is set before this, so that
    // dropping the crew already finds the member dead.
    if (car.Info->dropRagdollNPCIfDie) {
        DropCrewToRagdolls(car);
    } else if (NPC::TransportNPCPresenter* seated = car.NPCSits[static_cast<std::size_t>(index)]->TransportNpcPresenter()) {
        seated->ApplyDieTriggerOnAnimator();
    }
    if (gameplayTrackingManager != nullptr) {
        gameplayTrackingManager->TrackEvent(Global::TimeTracking::TrackingId::NPCKilledInVehicle, 1);
    }
    if (playerManager != nullptr && otherID == playerManager->GetPlayerID() && achievementManager != nullptr) {
        achievementManager->SendEvent(Global::Achievements::AchievementType::KillDriverOrPassenger, 1);
        achievementManager->SendEvent(Global::Achievements::AchievementType::KillPeople, 1);
    }
}

// Sends the damage to either a passenger or the car, not both: a hit that finds a crew member
// leaves CurrentHealth alone. Collision damage skips the passenger test and goes to the car.
void SmartCarManager::Hit(int ownerID, int otherID, float damage, DamageType damageType, const Vector3& hitPos,
                          const Vector3& hitDir)
{
    CarContainer* car = FindCar(ownerID);
    if (car == nullptr) {
        engine::Log::Error("Can not find traffic car for hittable! ID:" + std::to_string(ownerID));
        return;
    }
    int attacked = -1;
    if (damageType != DamageType::Collision && IsPassengersDamagedByHit(*car, hitPos, hitDir, inCarHitPosition, attacked)) {
        DamageToPassenger(*car, damage, attacked, otherID);
        if (damageType == DamageType::Bullet) {
            PlayHitEffect(kBlood, hitPos, hitDir);
        }
    } else {
        if (damageType == DamageType::Bullet) {
            PlayHitEffect(kSparks, hitPos, hitDir);
        }
        if (!car->Info->invulnerable) {
            car->Status->CurrentHealth -= damage;
        }
        UpdateDamageEffect(*car);
    }
    bool destroyed = false;
    // IsDead keeps a car from being destroyed twice. DestroyCar frees the container, so the car
    // pointer is dead afterwards and the rest of the method uses only ids and the destroyed flag.
    if (car->Status->CurrentHealth <= 0.0f && !car->Status->IsDead) {
        DestroyCar(*car);
        destroyed = true;
    }
    // A hit of zero damage is no crime. A kill is reported instead of the lesser hit, so one shot
    // leads to one police report.
    if (damage > 0.0f && playerManager != nullptr && otherID == playerManager->GetPlayerID()) {
        if (destroyed) {
            ReportKillCar(ownerID);
        } else if (policeManager != nullptr) {
            policeManager->PlayerCreateCriminal(Police::Criminal::RangeHitCar, ownerID, playerManager->GetPlayerPosition());
        }
    }
}

void SmartCarManager::HitMelee(int ownerID, int otherID, float damage, const Vector3& hitPosition,
                               const Vector3& hitDirection, DamageType damageType)
{
    Hit(ownerID, otherID, damage, damageType, hitPosition, hitDirection);
}

void SmartCarManager::CollisionEnter(int ownerID, int otherID, const engine::Collision& collision)
{
    CarContainer* car = FindCar(ownerID);
    if (car == nullptr) {
        return;
    }
    // The crew is dropped before the damage is counted, because DestroyCar below would release the
    // seats and the presenter this needs.
    if (Vehicle::VehicleUtils::NeedDropToRagdoll(collision, *car->Info, *car->Presenter)) {
        DropCrewToRagdolls(*car);
    }
    if (!car->Info->invulnerable) {
        const engine::Rigidbody* body = BodyOf(*car);
        // Impulse over mass is the change of speed, which is taken off health one to one: 6000 on
        // a 1200 kg body costs 5. A missing body or zero mass falls back to 1, which avoids a
        // division by zero.
        const float mass = body != nullptr && body->Mass() > 0.0f ? body->Mass() : 1.0f;
        car->Status->CurrentHealth -= collision.impulse.Magnitude() / mass;
    }
    UpdateDamageEffect(*car);
    if (car->Status->CurrentHealth <= 0.0f && !car->Status->IsDead) {
        DestroyCar(*car);
        if (playerManager != nullptr && playerManager->IsCarIDPlayer(otherID)) {
            ReportKillCar(ownerID);
        }
    }
}

void SmartCarManager::Explode(int id, int initiatorID, const Vector3&, const Vector3& explosionDirection, float damage,
                              DamageType, float force, engine::ForceMode)
{
    CarContainer* car = FindCar(id);
    if (car == nullptr) {
        // Logged and ignored as hits are: an explosion may outlive the car it was aimed at.
        engine::Log::Error("Can not find traffic car for id '" + std::to_string(id) + "!");
        return;
    }
    if (!car->Info->invulnerable) {
        car->Status->CurrentHealth -= damage;
    }
    UpdateDamageEffect(*car);
    // A car that survives, or was dead already, is pushed; one destroyed by this blast is not,
    // since DestroyCar takes its body away.
    if (car->Status->CurrentHealth > 0.0f || car->Status->IsDead) {
        if (engine::Rigidbody* body = BodyOf(*car)) {
            body->AddForce(explosionDirection * force, engine::ForceMode::Impulse);
        }
        return;
    }
    if (playerManager != nullptr && initiatorID == playerManager->GetPlayerID()) {
        ReportKillCar(id);
    }
    DestroyCar(*car);
}

void SmartCarManager::Kick(int id, float damage, float force, const Vector3& kickPos, const Vector3& kickDir)
{
    if (FindCar(id) == nullptr) {
        return;
    }
    Hit(id, playerManager != nullptr ? playerManager->GetPlayerID() : -1, damage, DamageType::Blunt, kickPos, kickDir);
    // Looked up again because Hit may have destroyed and freed the car; the push is then skipped.
    if (CarContainer* car = FindCar(id)) {
        if (engine::Rigidbody* body = BodyOf(*car)) {
            body->AddForceAtPosition(kickDir * force, kickPos, engine::ForceMode::Impulse);
        }
    }
}

void SmartCarManager::Drag(int id, const Vector3& direction, float force, engine::Transform*& attachTransform)
{
    CarContainer* car = FindCar(id);
    if (car == nullptr) {
        // The caller's pointer is cleared for an unknown id, so no transform from an earlier call
        // is left in it.
        attachTransform = nullptr;
        return;
    }
    engine::SceneObject* root = car->Presenter->GetRootSceneObject();
    attachTransform = root != nullptr ? root->GetTransform() : nullptr;
    if (engine::Rigidbody* body = BodyOf(*car)) {
        body->AddForceAtPosition(direction * force, car->Presenter->GetPosition(), engine::ForceMode::VelocityChange);
    }
}

void SmartCarManager::ApplyJumperForce(int id, const Vector3& force)
{
    if (CarContainer* car = FindCar(id)) {
        if (engine::Rigidbody* body = BodyOf(*car)) {
            body->AddForce(force, engine::ForceMode::VelocityChange);
        }
    }
}

// A car carries one aerostat at a time, so a second attach is ignored. The world point is turned
// into the root's local space so that it stays on the same spot of the car as the car moves, and
// the height is measured from the world point: attached at y 3, the target is 3 plus CarHeight.
void SmartCarManager::AttachAerostat(int targetID, const Vector3& worldAttachPoint)
{
    CarContainer* car = FindCar(targetID);
    if (car == nullptr || car->Status->AerostatController != nullptr) {
        return;
    }
    Ballon* ballon = aerostatManager != nullptr ? aerostatManager->RegisterAerostat(targetID, this) : nullptr;
    auto controller = std::make_shared<AerostatController>();
    controller->Init(ballon);
    engine::SceneObject* root = car->Presenter->GetRootSceneObject();
    const Vector3 local = root != nullptr ? root->GetTransform()->InverseTransformPoint(worldAttachPoint) : worldAttachPoint;
    controller->Attach(BodyOf(*car), local);
    controller->SetHeight(worldAttachPoint.y + AerostatHeights::CarHeight);
    car->Status->AerostatController = std::move(controller);
    if (car->BehaviourController != nullptr) {
        SetBehaviourToController(*car->BehaviourController, CarBehaviourType::Aerostat);
    }
    Quests().VehicleWasAttachAerostat(targetID);
}

void SmartCarManager::MoveAerostatToPoint(int attachedObjectId, const Vector3& point)
{
    if (CarContainer* car = FindCar(attachedObjectId); car != nullptr && car->Status->AerostatController != nullptr) {
        car->Status->AerostatController->MoveToPoint(point);
    }
}

void SmartCarManager::GetAttachPoint(int attachedObjectId, engine::Transform*& attachedTransform, Vector3& localPoint)
{
    const CarContainer* car = FindCar(attachedObjectId);
    if (car == nullptr || car->Status->AerostatController == nullptr) {
        attachedTransform = nullptr;
        localPoint = Vector3::Zero();
        return;
    }
    car->Status->AerostatController->GetAttachPoint(attachedTransform, localPoint);
}

// The balloon is taken out of the aerostat manager while the controller can still name it.
// Clearing the controller then ends its updates in FixedUpdateProcess and lets AttachAerostat
// accept this car again.
void SmartCarManager::BlowBallon(int attachedObjectId)
{
    CarContainer* car = FindCar(attachedObjectId);
    if (car == nullptr) {
        return;
    }
    if (car->Status->AerostatController != nullptr && aerostatManager != nullptr) {
        aerostatManager->RemoveBallon(car->Status->AerostatController->GetBallon());
    }
    car->Status->AerostatController = nullptr;
    Quests().VehicleWasDetachAerostat(attachedObjectId);
}

void SmartCarManager::StopFollow(int attachedObjectId)
{
    if (CarContainer* car = FindCar(attachedObjectId); car != nullptr && car->Status->AerostatController != nullptr) {
        car->Status->AerostatController->StopFollow();
    }
}

// Gives one entry per car, however many officers live in it: the break leaves after the first. The
// id is the car's, not the officer's, which is the kind of id IsIDPoliceman takes.
void SmartCarManager::GetAlivePolicemansPositions(std::vector<RuntimeID::IDPosition>& positions)
{
    positions.clear();
    for (const auto& managed : managedCars) {
        const CarContainer& car = *managed;
        if (car.Status->IsDead) {
            continue;
        }
        for (const auto& npc : car.Status->NpcStatus) {
            if (npc != nullptr && !npc->IsDead && npc->NPCInfo != nullptr &&
                npc->NPCInfo->fraction == Fractions::FractionType::Police) {
                positions.push_back({car.Status->VehicleID, car.Presenter->GetPosition()});
                break;
            }
        }
    }
}

// Answers false for every id, so a caller cannot wake a crew through this manager.
bool SmartCarManager::MakePolicemanActive(int) { return false; }

bool SmartCarManager::IsIDPoliceman(int ID)
{
    const CarContainer* car = FindCar(ID);
    if (car == nullptr) {
        return false;
    }
    // Dead officers count here, unlike in GetAlivePolicemansPositions: one police member in the
    // crew marks the car, whatever state that member is in.
    for (const auto& npc : car->Status->NpcStatus) {
        if (npc != nullptr && npc->NPCInfo != nullptr && npc->NPCInfo->fraction == Fractions::FractionType::Police) {
            return true;
        }
    }
    return false;
}

} // namespace Zumbra::Velk::Mission::SmartCars
