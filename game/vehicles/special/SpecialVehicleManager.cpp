/*
 * Keeps the parked tanks, helicopters and planes of a location: it spawns them as sectors become
 * active, removes them when their sector goes inactive, and applies damage to them. PostResolved
 * looks up the services and starts a state machine in OnUpdate, which prepares the spawn points
 * once and then alternates between reading sectors and removing old vehicles. Each managed vehicle
 * is a container pairing its record with a pooled body. CreateNewVehicle and AddVehicleControl put
 * containers in; RemoveVehicleControl takes them out, saving the body into the record first. The
 * damage routes end in DestroyVehicle, which hands the record on to the destroyed-vehicles
 * manager.
 */
#include "game/vehicles/special/SpecialVehicleManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/data/Databases.h"
#include "game/framework/pool/PoolManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/player/IExpManager.h"
#include "game/player/IPlayerManager.h"
#include "game/player/models/ModelHelper.h"
#include "game/quests/IQuestManager.h"
#include "game/vehicles/IDestroyedVehiclesManager.h"
#include "game/vehicles/helpers/VehicleUtils.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/vehicles/presenters/VehiclePresenters.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/world/ISectorManager.h"

#include <algorithm>
#include <stdexcept>

// Registers the two fields that describe one spawn point: the database id of the vehicle and the
// transform it appears at.
ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::SpecialVehicleManager::SpawnInfo,
               "Zumbra.Velk.Mission.Vehicle.SpecialVehicleManager.SpawnInfo")
{
    ENGINE_FIELD(NameVehicle);
    ENGINE_FIELD(SpawnPoint);
}

// Registers the configuration fields and the injected context. The other services are not injected
// here; PostResolved finds them through the context.
ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::SpecialVehicleManager, "Zumbra.Velk.Mission.Vehicle.SpecialVehicleManager")
{
    t.Implements<ISpecialVehicleManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(spawnInfos);
    ENGINE_FIELD(checkSpawnLayer);
    ENGINE_FIELD(checkSpawnCollisionRadius);
    ENGINE_FIELD(physicsTankPresenterTemplate);
    ENGINE_FIELD(physicsHelicopterPresenterTemplate);
    ENGINE_FIELD(physicsAircraftPresenterTemplate);
    ENGINE_INJECT(context);
}

namespace Zumbra::Velk::Mission::Vehicle {

using UniversalDialing::DamageType;

namespace {

/// Tank colours come from one generator for the whole run, so the same spawn order paints the same colours.
engine::Random& TankColors()
{
    // A function-local static is shared by all managers in the process, so a second manager
    // continues the colour sequence instead of restarting it.
    static engine::Random random(SpecialVehicleManager::TankColorsSeed);
    return random;
}

// Fills a slot only while it is null, so a service assigned before PostResolved is kept. The
// lookup may find nothing, which is why the methods test their services before use.
template <class T>
void Fill(T*& slot, Corvane::Core::CorvaneContext* context)
{
    if (slot == nullptr) {
        slot = Corvane::Core::FindOptionalBean<T>(context);
    }
}

// Accepts null: dynamic_cast on a null pointer yields null, so a container without a body simply
// has no rigidbody.
engine::Rigidbody* BodyOf(IVehiclePresenter* presenter)
{
    auto* withBody = dynamic_cast<Common::IRigidBody*>(presenter);
    return withBody != nullptr ? withBody->GetRigidBody() : nullptr;
}

} // namespace

SpecialVehicleManager::SpecialVehicleManager()
{
    ReserveBuffers();
}

// Copies the configuration only. Managed vehicles, sector lists and services belong to the running
// instance, so the copy starts without them and needs its own PostResolved.
SpecialVehicleManager::SpecialVehicleManager(const SpecialVehicleManager& other)
    : engine::Component(other),
      spawnInfos(other.spawnInfos),
      checkSpawnLayer(other.checkSpawnLayer),
      checkSpawnCollisionRadius(other.checkSpawnCollisionRadius),
      physicsTankPresenterTemplate(other.physicsTankPresenterTemplate),
      physicsHelicopterPresenterTemplate(other.physicsHelicopterPresenterTemplate),
      physicsAircraftPresenterTemplate(other.physicsAircraftPresenterTemplate)
{
    ReserveBuffers();
}

SpecialVehicleManager::~SpecialVehicleManager() = default;

void SpecialVehicleManager::ReserveBuffers()
{
    // A reserve, not a limit: the list may grow past 20. It holds pointers to containers, so
    // growth or erasing another entry does not move a container that Find has returned.
    managedVehicles.reserve(20);
    // Room for the 3 x 3 active sectors in each sector list, so that reading them in play allocates nothing.
    currentActiveSectors.reserve(9);
    readSectors.reserve(9);
    newSectors.reserve(9);
    removeIdVehicles.reserve(100);
    overlapBuffer.resize(32);
}

void SpecialVehicleManager::PostResolved()
{
    Fill(poolManager, context);
    if (databaseManager == nullptr) {
        databaseManager = Corvane::Core::FindOptionalBean<Velk::Common::Database::IDatabaseManager>(context);
    }
    Fill(generatorID, context);
    Fill(sectorManager, context);
    Fill(destroyedVehiclesManager, context);
    Fill(playerManager, context);
    Fill(expManager, context);
    Fill(policeManager, context);
    Fill(questManager, context);
    Fill(vfxManager, context);
    // Must come after the lookups, because Prepare needs the sector manager to group spawn points
    // and the database, id and pool services to create vehicles.
    currentState = SpecialManagerState::Prepare;
}

// ---- the state machine ----

void SpecialVehicleManager::OnUpdate()
{
    // One state runs per update. The normal course is Prepare until the ground is there, then
    // ReadSectors and RemoveOldVehicle in turn.
    switch (currentState) {
    case SpecialManagerState::Inactive:
        break;
    case SpecialManagerState::TimedTransition:
        transitionTime -= engine::Time::DeltaTime();
        if (transitionTime <= 0.0f) {
            // The next state starts on the following update, not in this one.
            currentState = nextState;
        }
        break;
    case SpecialManagerState::Prepare:
        Prepare();
        break;
    case SpecialManagerState::ReadSectors: {
        readSectors.clear();
        // Without a sector manager the read set stays empty, so no sector ever counts as new and
        // the vehicles spawned by Prepare are the only ones this loop creates.
        if (sectorManager != nullptr) {
            sectorManager->GetAllActiveSectors(readSectors);
        }
        // Sectors that came into the active set since the last read spawn their vehicles.
        newSectors.clear();
        for (int sector : readSectors) {
            // With 4 and 5 active before and 5 and 6 read now, only 6 is new. Sector 4 drops out
            // of the active set, so it spawns again if it returns later.
            if (std::find(currentActiveSectors.begin(), currentActiveSectors.end(), sector) == currentActiveSectors.end()) {
                newSectors.push_back(sector);
            }
        }
        // Swapping instead of copying keeps the reserved memory of both lists in use. It must
        // follow the comparison above, which needs the old set.
        currentActiveSectors.swap(readSectors);
        if (!newSectors.empty()) {
            SpawnVehicles(newSectors);
        }
        // Replaces the ReadSectors state that SpawnVehicles has just set, so that a removal pass
        // follows each read.
        currentState = SpecialManagerState::RemoveOldVehicle;
        break;
    }
    case SpecialManagerState::RemoveOldVehicle:
        RemoveOldVehicle();
        break;
    }
}

void SpecialVehicleManager::Prepare()
{
    // The location's ground arrives after the mission scene; spawn points wait for it.
    engine::PhysicsWorld* world = engine::PhysicsWorld::For(GetEngine());
    if (world != nullptr && !spawnInfos.empty()) {
        engine::Transform* first = spawnInfos.front().SpawnPoint.Get();
        // The ray starts 2 above the first spawn point and is 50 long, so it finds ground down to
        // 48 below it. It tests all layers but ignores triggers. This one point stands for all of
        // them.
        if (first != nullptr && !world->Raycast({first->Position() + engine::Vector3::Up() * 2.0f, engine::Vector3::Down()},
                                                50.0f, nullptr,
                                                engine::QueryFilter{~0u, engine::QueryTriggerInteraction::Ignore})) {
            // Leaves the state at Prepare, so the test repeats on the next update until something
            // is hit.
            return;
        }
    }
    sectorToSpawns.clear();
    for (const SpawnInfo& info : spawnInfos) {
        if (engine::Transform* point = info.SpawnPoint.Get()) {
            // The map stores pointers into spawnInfos, so that vector must not be resized or
            // reassigned while the map is in use. Without a sector manager every point goes under
            // sector 0, which is then also the one active sector. Points are grouped once, so a
            // point that moves later keeps its sector.
            sectorToSpawns[sectorManager != nullptr ? sectorManager->GetSector(point->Position()) : 0].push_back(&info);
        }
    }
    currentActiveSectors.clear();
    if (sectorManager != nullptr) {
        sectorManager->GetAllActiveSectors(currentActiveSectors);
    } else {
        currentActiveSectors.push_back(0);
    }
    SpawnVehicles(currentActiveSectors);
}

void SpecialVehicleManager::SpawnVehicles(const std::vector<int>& sectors)
{
    for (int sector : sectors) {
        const auto found = sectorToSpawns.find(sector);
        if (found == sectorToSpawns.end()) {
            continue;
        }
        for (const SpawnInfo* info : found->second) {
            engine::Transform* point = info->SpawnPoint.Get();
            // A point that is blocked now is passed over without a retry; its next chance comes
            // when the sector becomes active again.
            if (point != nullptr && AvailableSpawn(point->Position())) {
                CreateNewVehicle(info->NameVehicle, point->Position(), point->Rotation());
            }
        }
    }
    currentState = SpecialManagerState::ReadSectors;
}

void SpecialVehicleManager::RemoveOldVehicle()
{
    removeIdVehicles.clear();
    for (const auto& container : managedVehicles) {
        // A vehicle counts as outside only when there is both a sector manager to ask and a body
        // to locate. It is judged by where the body is now, not by its spawn point.
        const bool outside = sectorManager != nullptr && container->Presenter != nullptr &&
                             !sectorManager->IsInActiveSector(container->Presenter->GetPosition());
        if (!outside && !container->Status->IsDead) {
            continue;
        }
        // Vehicles with the flag cleared stay, even when outside or dead, and the search goes on
        // past them. The first removable one ends it, so a pass removes at most one vehicle.
        if (container->Status->RemovableInactiveSector) {
            removeIdVehicles.push_back(container->Status->VehicleID);
            break;
        }
    }
    // Removal waits until the loop above is done, because RemoveVehicleControl erases from the
    // list being walked. The returned record is dropped here, so the vehicle is gone unless
    // someone else holds its record.
    for (int id : removeIdVehicles) {
        RemoveVehicleControl(id);
    }
    currentState = SpecialManagerState::ReadSectors;
}

bool SpecialVehicleManager::AvailableSpawn(const engine::Vector3& point) const
{
    engine::PhysicsWorld* world = engine::PhysicsWorld::For(GetEngine());
    if (world == nullptr) {
        // Without a physics world nothing can block the point, so it counts as free.
        return true;
    }
    // The buffer is scratch memory shared between calls, which is why a const method writes to it.
    // Only a count of zero matters, so the hits themselves are not read.
    auto& buffer = const_cast<std::vector<engine::Collider*>&>(overlapBuffer);
    const int count = world->OverlapSphere(point, checkSpawnCollisionRadius, buffer,
                                           engine::QueryFilter{checkSpawnLayer, engine::QueryTriggerInteraction::Ignore});
    return count == 0;
}

// ---- records and bodies ----

int SpecialVehicleManager::CreateNewVehicle(const std::string& vehicleName, const engine::Vector3& position,
                                            const engine::Quaternion& rotation)
{
    // The result is the new vehicle's id, or -1 when a service is missing, the entry is not a
    // special vehicle or no body could be taken.
    if (databaseManager == nullptr || generatorID == nullptr || poolManager == nullptr) {
        return -1;
    }
    const VehicleInfo& info = databaseManager->GetInfo<VehicleInfo>(vehicleName);
    std::shared_ptr<VehicleStatus> status;
    // The entry's class decides the kind here, not its prototype field. A CarInfo that is not a
    // TankInfo matches none of the branches and is refused.
    if (dynamic_cast<const TankInfo*>(&info) != nullptr) {
        status = std::make_shared<TankStatus>();
        if (!info.vehicleColors.empty()) {
            const int index = TankColors().Range(0, static_cast<int>(info.vehicleColors.size()));
            const std::string& scheme = info.vehicleColors[static_cast<std::size_t>(index)];
            // An unknown scheme id, or an entry of another type, fails the cast and leaves the
            // default palette.
            if (auto* colors = dynamic_cast<Velk::Common::VehicleColors::VehicleColorsInfo*>(databaseManager->FindInfo(scheme))) {
                status->CurrentVehiclePalette = colors->Palette();
            }
        }
    } else if (dynamic_cast<const HelicopterInfo*>(&info) != nullptr) {
        status = std::make_shared<HelicopterStatus>();
    } else if (dynamic_cast<const AircraftInfo*>(&info) != nullptr) {
        status = std::make_shared<AircraftStatus>();
    } else {
        return -1;
    }
    status->Info = &info;
    status->VehicleID = generatorID->GetUniqueID();
    status->CurrentHealth = static_cast<float>(info.defaultHealth);
    status->LastWorldPosition = position;
    status->LastWorldRotation = rotation;
    // The body is taken before the container is made, so a failure leaves nothing behind in
    // managedVehicles; the id drawn above is simply not used.
    IVehiclePresenter* body = TakeBody(*status);
    if (body == nullptr) {
        return -1;
    }
    // Setup receives no pose, so this call is what moves the pooled body to the spawn point. The
    // new record holds no saved guns, and the turrets keep their built pose.
    status->RestoreData(*body);
    auto container = std::make_unique<VehicleContainer>();
    container->Status = status;
    container->Presenter = body;
    managedVehicles.push_back(std::move(container));
    return status->VehicleID;
}

IVehiclePresenter* SpecialVehicleManager::TakeBody(const VehicleStatus& status)
{
    // Starts from the aircraft template and replaces it for tanks and helicopters, judging by the
    // record's class.
    const engine::AssetRef<engine::Prefab>* prefab = &physicsAircraftPresenterTemplate;
    if (dynamic_cast<const TankStatus*>(&status) != nullptr) {
        prefab = &physicsTankPresenterTemplate;
    } else if (dynamic_cast<const HelicopterStatus*>(&status) != nullptr) {
        prefab = &physicsHelicopterPresenterTemplate;
    }
    engine::SceneObject* root = *prefab ? (*prefab)->Root() : nullptr;
    // Checked before anything leaves the pool, so this failure has nothing to give back. Setup
    // below dereferences the model, which makes that part of the test necessary.
    if (root == nullptr || poolManager == nullptr || status.Info == nullptr || !status.Info->model) {
        engine::Log::Error("SpecialVehicleManager: no parked body template for " +
                           (status.Info != nullptr ? status.Info->GetName() : std::string("?")));
        return nullptr;
    }
    engine::SceneObject& object = poolManager->GetFromPool(*root);
    auto* body = object.GetComponent<VehiclePresenter>();
    if (body == nullptr) {
        // An object without a VehiclePresenter cannot be used and goes straight back, so it does
        // not leak out of the pool.
        poolManager->ReturnToPool(&object);
        return nullptr;
    }
    body->Setup(context, *status.Info->model, status.CurrentVehiclePalette, status.Info->mass, status.VehicleID);
    return body;
}

void SpecialVehicleManager::ReleaseBody(VehicleContainer& container)
{
    // A container without a body has nothing to save or return, which also makes a second call
    // harmless.
    if (container.Presenter == nullptr) {
        return;
    }
    // Must come first: once the object is back in the pool, it may be set up for another vehicle
    // and its pose and velocities would be lost.
    container.Status->SaveData(*container.Presenter);
    // StopEffect is called only when an effect is showing; an empty type and the "None" type both
    // mean there is none.
    if (vfxManager != nullptr && !container.DamageVFXParameters.Type().empty() &&
        container.DamageVFXParameters.Type() != VehicleDamageEffectParametrs::NoEffect) {
        vfxManager->StopEffect(container.DamageVFXParameters);
    }
    container.DamageVFXParameters.Set(std::string(VehicleDamageEffectParametrs::NoEffect));
    if (poolManager != nullptr) {
        poolManager->ReturnToPool(container.Presenter->GetRootSceneObject());
    }
    // The pooled object may be handed out again, so the container must not keep pointing at it.
    container.Presenter = nullptr;
}

void SpecialVehicleManager::RefreshDamageEffect(VehicleContainer& container)
{
    // Has to run after each change of health, and after a damaged record gets a new body, so that
    // the effect matches CurrentHealth.
    if (vfxManager != nullptr && container.Presenter != nullptr) {
        VehicleUtils::ProcessDamageEffect(*container.Status, container.DamageVFXParameters, *vfxManager,
                                          container.Presenter->GetDamageParticlePoint());
    }
}

// A linear search by record id. The returned pointer is valid until the vehicle is removed, which
// DestroyVehicle does as well.
SpecialVehicleManager::VehicleContainer* SpecialVehicleManager::Find(int id)
{
    for (const auto& container : managedVehicles) {
        if (container->Status->VehicleID == id) {
            return container.get();
        }
    }
    return nullptr;
}

const SpecialVehicleManager::VehicleContainer* SpecialVehicleManager::Find(int id) const
{
    return const_cast<SpecialVehicleManager*>(this)->Find(id);
}

std::shared_ptr<VehicleStatus> SpecialVehicleManager::RemoveVehicleControl(int id)
{
    for (std::size_t i = 0; i < managedVehicles.size(); ++i) {
        if (managedVehicles[i]->Status->VehicleID != id) {
            continue;
        }
        // The container is moved out before erasing, so it outlives its slot in the list and
        // ReleaseBody can still use it. By then Find no longer knows the id.
        std::unique_ptr<VehicleContainer> container = std::move(managedVehicles[i]);
        managedVehicles.erase(managedVehicles.begin() + static_cast<std::ptrdiff_t>(i));
        ReleaseBody(*container);
        // The record now carries the body's last pose, doors and velocities, ready for the next
        // owner. An unknown id gives null instead.
        return container->Status;
    }
    return nullptr;
}

void SpecialVehicleManager::AddVehicleControl(std::shared_ptr<VehicleStatus> vehStatus)
{
    if (vehStatus == nullptr || vehStatus->Info == nullptr) {
        return;
    }
    // Sound ids handed over with the record belong to its previous owner, so both go back to -1,
    // the record's initial value.
    vehStatus->EngineSoundID = -1;
    vehStatus->SpecificProcessSoundID = -1;
    IVehiclePresenter* body = TakeBody(*vehStatus);
    if (body == nullptr) {
        return;
    }
    vehStatus->RestoreData(*body);
    auto container = std::make_unique<VehicleContainer>();
    // The record is moved only after RestoreData has used it; vehStatus is null from here on.
    container->Status = std::move(vehStatus);
    container->Presenter = body;
    // A record can arrive already damaged, and its new body shows no effect until this call.
    RefreshDamageEffect(*container);
    managedVehicles.push_back(std::move(container));
}

void SpecialVehicleManager::SetCarRemovableInactiveSector(int id, bool removableInactiveSector)
{
    if (VehicleContainer* container = Find(id)) {
        container->Status->RemovableInactiveSector = removableInactiveSector;
    }
}

bool SpecialVehicleManager::GetVehiclePositionAndRotation(int id, engine::Vector3& pos, engine::Quaternion& rot)
{
    const VehicleContainer* container = Find(id);
    if (container == nullptr || container->Presenter == nullptr) {
        // The outputs are written on failure too, with the origin and no rotation, so the return
        // value is what tells a missing vehicle from one at the origin.
        pos = engine::Vector3::Zero();
        rot = engine::Quaternion::Identity();
        return false;
    }
    pos = container->Presenter->GetPosition();
    rot = container->Presenter->GetRotation();
    return true;
}

bool SpecialVehicleManager::IsPlayerCanGetInVehicle(int id)
{
    const VehicleContainer* container = Find(id);
    if (container == nullptr || container->Presenter == nullptr) {
        return false;
    }
    Player::IPlayerPresenter* player = playerManager != nullptr ? playerManager->GetCurrentPlayerPresenter() : nullptr;
    // Without a player presenter the overload taking a vector is used, with the up direction in
    // the player's place.
    return player != nullptr ? VehicleUtils::PossibleGetInInteract(*container->Presenter, *player, *container->Status)
                             : VehicleUtils::PossibleGetInInteract(*container->Presenter, engine::Vector3::Up(),
                                                                   *container->Status);
}

int SpecialVehicleManager::SpawnSpecialVehicle(const std::string& vehicleName, const engine::Transform& spawnPoint)
{
    if (!AvailableSpawn(spawnPoint.Position())) {
        return -1;
    }
    // The spawn is not tied to a sector. If the point lies outside the active ones, a later
    // removal pass takes the vehicle away unless its RemovableInactiveSector flag has been
    // cleared.
    return CreateNewVehicle(vehicleName, spawnPoint.Position(), spawnPoint.Rotation());
}

std::shared_ptr<VehicleStatus> SpecialVehicleManager::GetSpecialVehicleStatus(int id) const
{
    const VehicleContainer* container = Find(id);
    // This is the shared record, not a copy. Its pose and velocities date from the last save or
    // from creation, since they are not updated while the body moves; use
    // GetVehiclePositionAndRotation for the live pose.
    return container != nullptr ? container->Status : nullptr;
}

bool SpecialVehicleManager::IsContainsID(int id) const { return Find(id) != nullptr; }

// ---- damage ----

bool SpecialVehicleManager::Damage(int id, float damage)
{
    // Returns true only when this call destroyed the vehicle: 30 health and 45 damage leave -15
    // and give true, while 30 and 10 leave 20 and give false.
    VehicleContainer* container = Find(id);
    if (container == nullptr) {
        return false;
    }
    container->Status->CurrentHealth -= damage;
    RefreshDamageEffect(*container);
    if (container->Status->CurrentHealth <= 0.0f && !container->Status->IsDead) {
        // Frees the container, so neither it nor its status may be used after this call.
        DestroyVehicle(id);
        return true;
    }
    return false;
}

void SpecialVehicleManager::DestroyVehicle(int id)
{
    // Removing first saves the body's final state into the record and makes a second call for the
    // same id stop below, so quests hear of the destruction once.
    std::shared_ptr<VehicleStatus> status = RemoveVehicleControl(id);
    if (status == nullptr) {
        return;
    }
    if (questManager != nullptr) {
        questManager->GetActionReceiver().VehicleWasDestroy(id);
    }
    if (destroyedVehiclesManager != nullptr) {
        // Moves this reference to the next manager. Without one, the record is released here
        // unless someone else holds it.
        destroyedVehiclesManager->DestroyVehicle(std::move(status));
    }
}

void SpecialVehicleManager::ReportPlayerHit(int victimID, bool destroyed)
{
    // The crime is placed where the player stands, not at the victim, and falls back to the origin
    // without a player manager.
    const engine::Vector3 at = playerManager != nullptr ? playerManager->GetPlayerPosition() : engine::Vector3::Zero();
    if (policeManager != nullptr) {
        policeManager->PlayerCreateCriminal(destroyed ? Police::Criminal::KillCar : Police::Criminal::RangeHitCar, victimID, at);
    }
    // Experience is given for a destroyed vehicle only; a hit it survives is reported to the
    // police alone.
    if (destroyed && expManager != nullptr) {
        expManager->AddExperience(Player::ExpManager::ExperienceGainEventType::DestroyVehicle);
    }
}

void SpecialVehicleManager::Hit(int ownerID, int otherID, float damage, DamageType damageType, const engine::Vector3& hitPos,
                                const engine::Vector3& hitDir)
{
    if (!IsContainsID(ownerID)) {
        engine::Log::Error("Can not find vehicle for hittable! ID:" + std::to_string(ownerID));
        return;
    }
    if (damageType == DamageType::Bullet && vfxManager != nullptr) {
        // The sparks get the reversed hit direction, so they point back towards where the shot
        // came from.
        sparksVFX.Set(hitPos, -hitDir);
        vfxManager->EmitEffect(sparksVFX);
    }
    // The result is kept because the vehicle may already be gone afterwards. The report below
    // works from the id and this flag, not from the container.
    const bool destroyed = Damage(ownerID, damage);
    // Hits of zero damage and hits by anyone but the player are not reported.
    if (damage > 0.0f && playerManager != nullptr && otherID == playerManager->GetPlayerID()) {
        ReportPlayerHit(ownerID, destroyed);
    }
}

void SpecialVehicleManager::HitMelee(int ownerID, int otherID, float damage, const engine::Vector3& hitPosition,
                                     const engine::Vector3& hitDirection, DamageType damageType)
{
    // Follows the same path as Hit; only the order of the arguments differs, with the damage type
    // last here.
    Hit(ownerID, otherID, damage, damageType, hitPosition, hitDirection);
}

void SpecialVehicleManager::Explode(int id, int initiatorID, const engine::Vector3&, const engine::Vector3& explosionDirection,
                                    float damage, DamageType, float force, engine::ForceMode)
{
    VehicleContainer* container = Find(id);
    if (container == nullptr) {
        // An unknown id throws here, whereas Hit logs an error and CollisionEnter ignores it, so
        // callers must pass an id that is still managed.
        throw std::runtime_error("Can not find vehicle for id '" + std::to_string(id) + "!");
    }
    container->Status->CurrentHealth -= damage;
    RefreshDamageEffect(*container);
    if (container->Status->CurrentHealth <= 0.0f && !container->Status->IsDead) {
        if (playerManager != nullptr && initiatorID == playerManager->GetPlayerID()) {
            // Only an explosion that destroys the vehicle is reported for the player; one it
            // survives is not.
            ReportPlayerHit(id, true);
        }
        DestroyVehicle(id);
        // The container no longer exists at this point, so the push below must not be reached.
        return;
    }
    if (engine::Rigidbody* body = BodyOf(container->Presenter)) {
        // Always applied as an impulse, whatever force mode the caller passed. A surviving vehicle
        // without a rigidbody takes the damage but is not pushed.
        body->AddForce(explosionDirection * force, engine::ForceMode::Impulse);
    }
}

void SpecialVehicleManager::CollisionEnter(int ownerID, int otherID, const engine::Collision& collision)
{
    VehicleContainer* container = Find(ownerID);
    if (container == nullptr) {
        return;
    }
    const engine::Rigidbody* body = BodyOf(container->Presenter);
    const float magnitude = collision.impulse.Magnitude();
    // Dividing by the mass turns the impulse into a change of speed, so heavy vehicles suffer
    // less: an impulse of 6000 costs 2 health at mass 3000 and 6 at mass 1000. Without a body or a
    // positive mass, the raw impulse is the damage.
    const float damage = body != nullptr && body->Mass() > 0.0f ? magnitude / body->Mass() : magnitude;
    container->Status->CurrentHealth -= damage;
    RefreshDamageEffect(*container);
    if (container->Status->CurrentHealth <= 0.0f && !container->Status->IsDead) {
        DestroyVehicle(ownerID);
        // The other party in a crash is a vehicle, so otherID is tested against the player's car
        // and not against the player's own id. The container is already gone here, and the report
        // needs just the ids.
        if (playerManager != nullptr && playerManager->IsCarIDPlayer(otherID)) {
            ReportPlayerHit(ownerID, true);
        }
    }
}

void SpecialVehicleManager::OnPhysicsStep()
{
    const float delta = engine::Time::DeltaTime();
    // Counts down without letting the unsigned index go below zero: with 3 vehicles it visits 2, 1
    // and 0, and an empty list skips the body.
    for (std::size_t i = managedVehicles.size(); i-- > 0;) {
        VehicleContainer& container = *managedVehicles[i];
        // Parked helicopters and planes need no step here; only tanks have the car physics driven
        // below.
        if (dynamic_cast<TankStatus*>(container.Status.get()) == nullptr) {
            continue;
        }
        auto* tank = dynamic_cast<ICarPresenter*>(container.Presenter);
        const auto* info = dynamic_cast<const TankInfo*>(container.Status->Info);
        if (tank != nullptr && info != nullptr) {
            if (Physics::CarVehicleParent* physics = tank->GetCarVehicle()) {
                // Steps the parked tank's car physics with both leading inputs at zero and the
                // compression from its entry, once per physics step.
                physics->UpdateProcessFake(0.0f, 0.0f, info->Compression, delta);
            }
        }
    }
}

} // namespace Zumbra::Velk::Mission::Vehicle
