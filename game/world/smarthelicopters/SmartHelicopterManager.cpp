/*
 * Keeps AI helicopters alive from spawn to removal or wreck, with runtime ids as the handle for
 * outside callers. SpawnSmartHelicopter builds a status and passes it to AddVehicleControl, which
 * borrows a body from the pool, fits the autopilot and crew and lists the result;
 * RemoveVehicleControl undoes this and gives the status back. Hits, collisions and explosions
 * lower the health in that status, and a lethal one goes through DestroyHelicopter, which ends in
 * the same removal. A small state machine on the frame update drops helicopters outside the active
 * sectors, while the physics step flies the listed ones. PostResolved must run first, since it
 * finds the services and starts the state machine.
 */
#include "game/world/smarthelicopters/SmartHelicopterManager.h"

#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidAvatar.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/data/Databases.h"
#include "game/framework/pool/PoolManager.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/npc/INPCManager.h"
#include "game/npc/INPCShootManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/npc/core/NPCInfo.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/player/IExpManager.h"
#include "game/player/IPlayerManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/vehicles/IDestroyedVehiclesManager.h"
#include "game/vehicles/IVehiclePresenter.h"
#include "game/vehicles/helpers/VehicleUtils.h"
#include "game/vehicles/physics/Flight.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/world/ISectorManager.h"
#include "game/world/VehicleOwnerLookups.h"
#include "game/world/smarthelicopters/HelicopterAutopilotController.h"

#include <limits>
#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Mission::SmartHelicopters::SmartHelicopterManager,
               "Zumbra.Velk.Mission.SmartHelicopters.SmartHelicopterManager")
{
    using namespace Zumbra::Velk::Mission;
    t.Implements<SmartHelicopters::ISmartHelicopterManager>();
    t.Implements<Vehicle::IVehicleManager>();
    t.Implements<Zumbra::Corvane::Core::IPostResolved>();
    t.Implements<Police::IPolicemanHolder>();
    ENGINE_FIELD(complexHelicopterPresenterTemplate);
    ENGINE_FIELD(npcPresenterTemplate);
    ENGINE_FIELD(complexHelicopterPresenterPrefab);
    ENGINE_FIELD(npcPresenterPrefab);
    // Only the context is injected; PostResolved looks the services up through it.
    ENGINE_INJECT(context);
}

namespace Zumbra::Velk::Mission::SmartHelicopters {

using engine::Quaternion;
using engine::Vector3;
using UniversalDialing::DamageType;

namespace {

// One generator for all managers, built on first use, so colour picks continue a single sequence
// instead of starting again with each manager.
engine::Random& ColorRandom()
{
    static engine::Random random(56);
    return random;
}

} // namespace

// Defined here because the unique_ptr to the autopilot needs the complete controller type to
// delete it, and the header only forward-declares that type.
HelicopterContainer::HelicopterContainer() = default;
HelicopterContainer::~HelicopterContainer() = default;

SmartHelicopterManager::SmartHelicopterManager()
{
    // These are starting capacities, not limits: a twenty-first helicopter is still accepted and
    // merely makes the vector grow.
    managedHelicopters.reserve(20);
    removeIdHelicopters.reserve(100);
    sitNPCHash = engine::Animator::StringToHash("isDriver");
}

// Copies only the component base and the templates and prefabs. The services stay null, the list
// empty and the state Inactive, so a copy needs its own PostResolved and never shares helicopters
// with its source.
SmartHelicopterManager::SmartHelicopterManager(const SmartHelicopterManager& other)
    : engine::Component(other), complexHelicopterPresenterTemplate(other.complexHelicopterPresenterTemplate),
      npcPresenterTemplate(other.npcPresenterTemplate),
      complexHelicopterPresenterPrefab(other.complexHelicopterPresenterPrefab), npcPresenterPrefab(other.npcPresenterPrefab)
{
    managedHelicopters.reserve(20);
    removeIdHelicopters.reserve(100);
    sitNPCHash = engine::Animator::StringToHash("isDriver");
}

SmartHelicopterManager::~SmartHelicopterManager() = default;

// A template object that is set wins over the prefab's root. Null means neither is available, and
// AddVehicleControl then throws.
engine::SceneObject* SmartHelicopterManager::HelicopterTemplate() const
{
    if (engine::SceneObject* object = complexHelicopterPresenterTemplate.Get()) {
        return object;
    }
    return complexHelicopterPresenterPrefab ? complexHelicopterPresenterPrefab->Root() : nullptr;
}

// Same choice for seated crew members, but a null result is tolerated here: SeatCrew leaves the
// seats empty and the helicopter flies on.
engine::SceneObject* SmartHelicopterManager::SeatedTemplate() const
{
    if (engine::SceneObject* object = npcPresenterTemplate.Get()) {
        return object;
    }
    return npcPresenterPrefab ? npcPresenterPrefab->Root() : nullptr;
}

void SmartHelicopterManager::PostResolved()
{
    using Corvane::Core::FindOptionalBean;
    if (context != nullptr) {
        // Fills a service field only while it is null, so one set beforehand survives. The
        // interface to look up is deduced from the field's own pointer type, which means a new
        // service needs just a field and one more call below.
        const auto find = [this](auto*& field) {
            if (field == nullptr) {
                field = FindOptionalBean<std::remove_pointer_t<std::remove_reference_t<decltype(field)>>>(context);
            }
        };
        find(databaseManager);
        find(poolManager);
        find(generatorID);
        find(vfxManager);
        find(soundManager);
        find(playerManager);
        find(policeManager);
        find(expManager);
        find(destroyedVehiclesManager);
        find(npcShootManager);
        find(sectorManager);
        find(npcManager);
    }
    // Reached without a context too, so the state machine then runs with whatever services were
    // set by hand.
    currentState = SmartHelicopterManagerState::Prepare;
}

void SmartHelicopterManager::OnUpdate() { UpdateProcess(); }

void SmartHelicopterManager::OnPhysicsStep() { FixedUpdateProcess(); }

// Handles one state per call. After Prepare it alternates between ReadSectors and
// RemoveOldHelicopters, so helicopters are tested for removal on every second frame.
void SmartHelicopterManager::UpdateProcess()
{
    switch (currentState) {
    case SmartHelicopterManagerState::Prepare:
        sectorTotalCount = sectorManager != nullptr ? sectorManager->GetSectorCount() : 0;
        currentActiveSectors.clear();
        // At least one slot is reserved. The lower bound also keeps a negative count from turning
        // into a huge size in the cast.
        currentActiveSectors.reserve(static_cast<std::size_t>(std::max(sectorTotalCount, 1)));
        currentState = SmartHelicopterManagerState::ReadSectors;
        break;
    case SmartHelicopterManagerState::ReadSectors:
        if (sectorManager != nullptr) {
            sectorManager->GetAllActiveSectors(currentActiveSectors);
        }
        currentState = SmartHelicopterManagerState::RemoveOldHelicopters;
        break;
    case SmartHelicopterManagerState::RemoveOldHelicopters:
        // Sets the next state itself, at its end.
        RemoveOldHelicopter();
        break;
    case SmartHelicopterManagerState::TimedTransition:
        transitionTime -= engine::Time::DeltaTime();
        if (transitionTime <= 0.0f) {
            currentState = nextState;
        }
        break;
    case SmartHelicopterManagerState::Inactive:
        break;
    }
}

void SmartHelicopterManager::FixedUpdateProcess()
{
    // Counts down so that removing the helicopter at i or a later one does not make the loop skip
    // one it has yet to step.
    for (std::size_t i = managedHelicopters.size(); i-- > 0;) {
        // The list can shrink by more than one during a step. With 5 entries, if two go while i is
        // 4, the size is 3: i = 3 is skipped here and the loop resumes at 2.
        if (i >= managedHelicopters.size()) {
            continue;
        }
        HelicopterContainer& helicopter = *managedHelicopters[i];
        if (helicopter.Autopilot != nullptr) {
            helicopter.Autopilot->FixedUpdateProcess();
        }
        // The flight physics need a live body, so they are left out when the vehicle or its body
        // is gone. The autopilot comes first so that its input counts in this same step.
        if (helicopter.VehicleParent != nullptr && helicopter.VehicleParent->VehicleBody.Get() != nullptr) {
            helicopter.VehicleParent->FixedUpdateProcess();
        }
    }
}

// Picks the id first and removes afterwards, because RemoveVehicleControl erases from the list
// that the first loop walks.
void SmartHelicopterManager::RemoveOldHelicopter()
{
    removeIdHelicopters.clear();
    for (const auto& managed : managedHelicopters) {
        // Only helicopters flagged as removable qualify. Without a sector manager no position
        // counts as active, so a flagged helicopter goes at the next test.
        if (managed->Status->RemovableInactiveSector &&
            (sectorManager == nullptr || !sectorManager->IsInActiveSector(managed->Presenter->GetPosition()))) {
            removeIdHelicopters.push_back(managed->Status->VehicleID);
            // At most one helicopter leaves per pass, which spreads the cost: three that qualify
            // together take three passes, two frames apart.
            break;
        }
    }
    for (const int id : removeIdHelicopters) {
        // The returned status is dropped, so damage and crew are lost with the helicopter unless
        // someone else still shares the status.
        RemoveVehicleControl(id);
    }
    currentState = SmartHelicopterManagerState::ReadSectors;
}

int SmartHelicopterManager::SpawnSmartHelicopter(const std::string& helicopterName, std::span<const std::string> npcNames,
                                                 const Vector3& position, const Quaternion& rotation)
{
    if (helicopterName.empty() || npcNames.empty()) {
        engine::Log::Info("Wrong params for spawn Smart Helicopter");
        return -1;
    }
    // Checked before anything is created; a missing service is a set-up error and throws, unlike
    // the wrong arguments above, which only give -1.
    if (databaseManager == nullptr || generatorID == nullptr) {
        throw std::logic_error("The smart helicopter manager has no databases or id generator");
    }
    const auto& info = databaseManager->GetInfo<Vehicle::HelicopterInfo>(helicopterName);
    auto status = std::make_shared<Vehicle::HelicopterStatus>();
    // An entry without colours keeps the palette the status was constructed with.
    if (!info.vehicleColors.empty()) {
        const int index = ColorRandom().Range(0, static_cast<int>(info.vehicleColors.size()));
        status->CurrentVehiclePalette = databaseManager
                                            ->GetInfo<Velk::Common::VehicleColors::VehicleColorsInfo>(
                                                info.vehicleColors[static_cast<std::size_t>(index)])
                                            .palette;
    }
    // Only the height changes: a position of (10, 5, 0) gives a start at (10, 25, 0).
    status->LastWorldPosition = position + Vector3(0.0f, HelicopterHeight, 0.0f);
    status->LastWorldRotation = rotation;
    // The status keeps a pointer into the database, so the entry must stay in place for as long as
    // the status is used.
    status->Info = &info;
    status->CurrentHealth = static_cast<float>(info.defaultHealth);
    status->VehicleID = generatorID->GetUniqueID();
    status->NpcStatus.resize(npcNames.size());
    for (std::size_t i = 0; i < npcNames.size(); ++i) {
        auto& npcInfo = databaseManager->GetInfo<Velk::Common::Database::NPCInfo>(npcNames[i]);
        // Each crew member gets an id of its own, separate from the vehicle's. The interactions in
        // this class look up the vehicle id, not these.
        status->NpcStatus[i] = std::make_shared<NPC::NPCStatus>(generatorID->GetUniqueID(), npcInfo);
    }
    // Read before the move below, which leaves the local status pointer null.
    const int id = status->VehicleID;
    AddVehicleControl(std::move(status));
    return id;
}

// Also takes statuses that were not made by SpawnSmartHelicopter. The helicopter joins the list as
// the very last step, so neither lookups by id nor the physics step meet a half-built one, and an
// exception on the way leaves the list unchanged.
void SmartHelicopterManager::AddVehicleControl(std::shared_ptr<Vehicle::VehicleStatus> vehStatus)
{
    auto status = std::dynamic_pointer_cast<Vehicle::HelicopterStatus>(vehStatus);
    // Both the status and its entry must be of the helicopter kind. A null status fails the same
    // test, is logged and ignored.
    const auto* info = status != nullptr ? dynamic_cast<const Vehicle::HelicopterInfo*>(status->Info) : nullptr;
    if (info == nullptr) {
        engine::Log::Error("The smart helicopter manager takes only helicopters with a helicopter entry");
        return;
    }
    engine::SceneObject* helicopterTemplate = HelicopterTemplate();
    // Tested before the pool is asked for a body, so this throw has nothing to give back.
    if (helicopterTemplate == nullptr || poolManager == nullptr || !info->model) {
        throw std::runtime_error("No helicopter presenter template or model for the smart helicopter `" + info->GetName() +
                                 "`");
    }
    auto helicopter = std::make_unique<HelicopterContainer>();
    helicopter->Status = status;
    helicopter->Info = info;
    engine::SceneObject& body = poolManager->GetFromPool(*helicopterTemplate);
    helicopter->Presenter = body.GetComponent<Vehicle::IComplexHelicopterPresenter>();
    if (helicopter->Presenter == nullptr) {
        // The body is already borrowed at this point and must go back before the throw, or the
        // pool would lose it.
        poolManager->ReturnToPool(&body);
        throw std::runtime_error("The smart helicopter presenter template has no physics helicopter presenter");
    }
    helicopter->Presenter->Setup(context, *info->model, status->CurrentVehiclePalette, info->mass, status->VehicleID);
    // Comes after Setup, so the saved state is applied to a presenter that already has its model,
    // mass and id.
    status->RestoreData(*helicopter->Presenter);
    if (soundManager != nullptr) {
        // The sound follows the body's transform. Its id is kept in the status so that
        // RemoveVehicleControl can stop it.
        status->EngineSoundID = soundManager->Play(info->bladeSound, body.GetTransform(), 1.0f);
    }
    NPC::NPCWeaponConfig config;
    if (databaseManager != nullptr) {
        config.Weapon = &databaseManager->GetInfo<Velk::Common::Weapon::WeaponInfo>(info->mainGunWeaponName);
    }
    // Fetched before the autopilot is built, because the controller takes it as an argument.
    helicopter->VehicleParent = helicopter->Presenter->GetHelicopterVehicle();
    helicopter->Autopilot = std::make_unique<HelicopterAutopilot::HelicopterAutopilotController>(
        helicopter->Presenter, policeManager, playerManager, helicopter->VehicleParent, npcShootManager, config,
        status->VehicleID);
    helicopter->Autopilot->Init();
    SeatCrew(*helicopter);
    // A status can arrive already damaged, so the effect is matched to its health now instead of
    // at the next hit.
    UpdateDamageEffect(*helicopter);
    managedHelicopters.push_back(std::move(helicopter));
}

// Pairs crew member i with seat i. A member without a status or entry, or without a usable
// presenter, leaves its slot empty while the others keep their index, which
// IsHitTargetLivelyAndNotDead relies on.
void SmartHelicopterManager::SeatCrew(HelicopterContainer& helicopter)
{
    std::vector<std::shared_ptr<NPC::NPCStatus>>& crew = helicopter.Status->NpcStatus;
    std::span<Vehicle::Helpers::VehicleSit> seats = helicopter.Presenter->GetSeats();
    if (crew.empty()) {
        return;
    }
    // Sized by the shorter of the two: four crew members and two seats give two slots. The other
    // two members stay in the status but have no body.
    helicopter.NPCSits.assign(std::min(crew.size(), seats.size()), std::nullopt);
    engine::SceneObject* root = helicopter.Presenter->GetRootSceneObject();
    engine::SceneObject* seatedTemplate = SeatedTemplate();
    for (std::size_t i = 0; i < helicopter.NPCSits.size(); ++i) {
        if (crew[i] == nullptr || crew[i]->NPCInfo == nullptr || seatedTemplate == nullptr) {
            continue;
        }
        const Velk::Common::Database::NPCInfo& npcInfo = *crew[i]->NPCInfo;
        Vehicle::Helpers::VehicleSit& seat = seats[i];
        // Switched on only for seats that get this far, that is, with a crew member to place.
        seat.ToggleDamageCollider(true);
        engine::SceneObject& seatedObject = poolManager->GetFromPool(*seatedTemplate);
        seatedObject.GetTransform()->SetParent(root != nullptr ? root->GetTransform() : nullptr, false);
        auto* seated = seatedObject.GetComponent<NPC::TransportNPCPresenter>();
        if (seated == nullptr) {
            // The slot stays empty, and the object goes straight back to the pool because
            // RemoveVehicleControl only returns presenters found in NPCSits.
            poolManager->ReturnToPool(&seatedObject);
            continue;
        }
        helicopter.NPCSits[i].emplace(&seat, seated);
        // Stays null when the entry has no model, and Setup is then called with that null.
        engine::SceneObject* model = nullptr;
        if (npcInfo.modelTemplate && npcInfo.modelTemplate->Root() != nullptr) {
            const engine::Transform* sit = seat.GetSitPosition();
            model = &poolManager->GetFromPool(*npcInfo.modelTemplate->Root(), sit != nullptr ? sit->Position() : Vector3::Zero(),
                                              sit != nullptr ? sit->Rotation() : Quaternion::Identity());
        }
        seated->Setup(context, model, std::make_shared<const engine::HumanoidAvatar>("NPC", npcInfo.animatorAvatar),
                      crew[i]->NPCID);
        if (engine::Animator* animator = seated->GetAnimator()) {
            // The first crew member gets 1 and the others 0, so the order of the names at spawn
            // decides who is animated as the driver.
            animator->SetFloat(sitNPCHash, i == 0 ? 1.0f : 0.0f);
        }
    }
}

// Returns the status with the last state saved in it, or null for an unknown id. The container,
// autopilot included, is destroyed on return, so a reference or pointer to it must not be used
// after this call.
std::shared_ptr<Vehicle::VehicleStatus> SmartHelicopterManager::RemoveVehicleControl(int id)
{
    std::size_t index = 0;
    while (index < managedHelicopters.size() && managedHelicopters[index]->Status->VehicleID != id) {
        ++index;
    }
    if (index == managedHelicopters.size()) {
        return nullptr;
    }
    // Moved out before the erase, so the container outlives its place in the list until the
    // clean-up is done, while FindHelicopter no longer finds it.
    std::unique_ptr<HelicopterContainer> helicopter = std::move(managedHelicopters[index]);
    managedHelicopters.erase(managedHelicopters.begin() + static_cast<std::ptrdiff_t>(index));
    std::shared_ptr<Vehicle::HelicopterStatus> status = helicopter->Status;
    // Must precede the return of the body to the pool, since the state is read from the presenter.
    status->SaveData(*helicopter->Presenter);
    for (auto& sit : helicopter->NPCSits) {
        if (sit.has_value() && sit->TransportNpcPresenter() != nullptr) {
            NPC::TransportNPCPresenter* seated = sit->TransportNpcPresenter();
            // Taken before DeInit, so that handing back the model does not depend on what DeInit
            // leaves in the presenter.
            engine::SceneObject* model = seated->GetModel();
            seated->DeInit();
            poolManager->ReturnToPool(model);
            poolManager->ReturnToPool(seated);
        }
        sit.reset();
    }
    // An id of -1 stands for no sound. Both ids are reset even without a sound manager, so a
    // status that is added again later does not carry ids of sounds that belonged to the old body.
    for (int* sound : {&status->SpecificProcessSoundID, &status->EngineSoundID}) {
        if (*sound != -1 && soundManager != nullptr) {
            soundManager->Stop(*sound);
        }
        *sound = -1;
    }
    // The type "None" marks that no damage effect is running.
    if (helicopter->DamageVFXParameters.Type() != "None" && vfxManager != nullptr) {
        vfxManager->StopEffect(helicopter->DamageVFXParameters);
    }
    // The body goes last, after the crew, sounds and effect attached to it have been released.
    poolManager->ReturnToPool(helicopter->Presenter->GetRootSceneObject());
    return status;
}

// The argument is dead once RemoveVehicleControl returns, so only the status is used from there
// on. Callers must not touch their container afterwards either.
void SmartHelicopterManager::DestroyHelicopter(HelicopterContainer& helicopter)
{
    std::shared_ptr<Vehicle::VehicleStatus> status = RemoveVehicleControl(helicopter.Status->VehicleID);
    if (status != nullptr && destroyedVehiclesManager != nullptr) {
        destroyedVehiclesManager->DestroyVehicle(std::move(status));
    } else if (status != nullptr) {
        // With no manager to take the wreck, the death is at least recorded for others who share
        // the status.
        status->IsDead = true;
        status->DeadTime = engine::Time::GameTime();
    }
}

// A linear search, so its cost grows with the number of helicopters. Ids are expected to be
// unique; of two equal ones the first would win.
HelicopterContainer* SmartHelicopterManager::FindHelicopter(int id) const
{
    for (const auto& helicopter : managedHelicopters) {
        if (helicopter->Status->VehicleID == id) {
            return helicopter.get();
        }
    }
    return nullptr;
}

bool SmartHelicopterManager::IsContainsID(int id) const { return FindHelicopter(id) != nullptr; }

void SmartHelicopterManager::SetCarRemovableInactiveSector(int id, bool removableInactiveSector)
{
    if (HelicopterContainer* helicopter = FindHelicopter(id)) {
        helicopter->Status->RemovableInactiveSector = removableInactiveSector;
    }
}

// This and the next four lookups pass FindHelicopter's result straight on, null for an unknown id,
// so the VehicleOwner helpers have to deal with null.
bool SmartHelicopterManager::GetVehiclePositionAndRotation(int id, Vector3& pos, Quaternion& rot)
{
    return World::VehicleOwner::PoseOf(FindHelicopter(id), pos, rot);
}

bool SmartHelicopterManager::IsPlayerCanGetInVehicle(int id)
{
    return World::VehicleOwner::PlayerMayGetIn(FindHelicopter(id), playerManager);
}

bool SmartHelicopterManager::GetDistance(int id, const Vector3& pos, float& distance) const
{
    return World::VehicleOwner::DistanceOf(FindHelicopter(id), pos, distance);
}

bool SmartHelicopterManager::GetNPCInVehicle(int id, std::vector<int>& ids) const
{
    return World::VehicleOwner::CrewIdsOf(FindHelicopter(id), ids);
}

void SmartHelicopterManager::ClearAreaFromObject(int idObject, const Vector3& worldPos, float radius)
{
    World::VehicleOwner::ClearArea(FindHelicopter(idObject), worldPos, radius, *this);
}

engine::Rigidbody* SmartHelicopterManager::BodyOf(const HelicopterContainer& helicopter) const
{
    return World::VehicleOwner::RigidBodyOf(helicopter.Presenter);
}

// Has to follow each change of health. It runs before the test for destruction, while the
// container that holds the effect still exists.
void SmartHelicopterManager::UpdateDamageEffect(HelicopterContainer& helicopter)
{
    World::VehicleOwner::RefreshDamageEffect(helicopter, vfxManager);
}

// Works from the id alone, so it can be called before or after the helicopter is removed. The
// crime needs the player's position and therefore both managers; the experience is granted
// independently of them.
void SmartHelicopterManager::ReportDestroyed(int victimId)
{
    if (policeManager != nullptr && playerManager != nullptr) {
        policeManager->PlayerCreateCriminal(Police::Criminal::KillCar, victimId, playerManager->GetPlayerPosition());
    }
    if (expManager != nullptr) {
        expManager->AddExperience(Player::ExpManager::ExperienceGainEventType::DestroyVehicle);
    }
}

// ---------------------------------------------------------------- the dialled interactions

void SmartHelicopterManager::Hit(int ownerID, int otherID, float damage, DamageType damageType, const Vector3& hitPos,
                                 const Vector3& hitDir)
{
    HelicopterContainer* helicopter = FindHelicopter(ownerID);
    if (helicopter == nullptr) {
        engine::Log::Error("Can not find traffic helicopter for hittable! ID:" + std::to_string(ownerID));
        return;
    }
    if (damageType == DamageType::Bullet && vfxManager != nullptr) {
        hitVFXParams.Set("Hit/Sparks");
        // The sparks face against the hit direction, back towards where the bullet came from.
        hitVFXParams.Set(hitPos, -hitDir);
        vfxManager->PlayEffect(hitVFXParams);
    }
    // The crew is never hit: the helicopter takes it all.
    helicopter->Status->CurrentHealth -= damage;
    UpdateDamageEffect(*helicopter);
    // Remembered in a local because the container is gone after DestroyHelicopter. With 30 health,
    // 50 damage by the player leaves -20 and counts as KillCar with experience; 10 damage leaves
    // 20 and counts as RangeHitCar.
    bool destroyed = false;
    // The IsDead test keeps a status that was already marked dead from being destroyed a second
    // time.
    if (helicopter->Status->CurrentHealth <= 0.0f && !helicopter->Status->IsDead) {
        DestroyHelicopter(*helicopter);
        destroyed = true;
    }
    // Only damage by the player has consequences with the police, and a hit that does no damage is
    // not a crime.
    if (damage > 0.0f && playerManager != nullptr && otherID == playerManager->GetPlayerID()) {
        if (destroyed) {
            ReportDestroyed(ownerID);
        } else if (policeManager != nullptr) {
            policeManager->PlayerCreateCriminal(Police::Criminal::RangeHitCar, ownerID, playerManager->GetPlayerPosition());
        }
    }
}

void SmartHelicopterManager::HitMelee(int ownerID, int otherID, float damage, const Vector3& hitPosition,
                                      const Vector3& hitDirection, DamageType damageType)
{
    // The same as any other hit; only the argument order differs, with the damage type last here.
    Hit(ownerID, otherID, damage, damageType, hitPosition, hitDirection);
}

// Finds the living seated crew member nearest to the hit point and tests the shot against that one
// seat's cylinder. The others are not tried if it misses.
bool SmartHelicopterManager::IsHitTargetLivelyAndNotDead(int targetID, const Vector3& hitPos, const Vector3& hitDir)
{
    const HelicopterContainer* helicopter = FindHelicopter(targetID);
    if (helicopter == nullptr) {
        return false;
    }
    const auto& crew = helicopter->Status->NpcStatus;
    // The loop below indexes NPCSits by crew index. If there were fewer seats than crew, for
    // example 2 slots for 4 members, the answer is false without a test.
    if (crew.empty() || helicopter->NPCSits.size() < crew.size()) {
        return false;
    }
    int nearestIndex = -1;
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < crew.size(); ++i) {
        if (crew[i] == nullptr || crew[i]->IsDead || !helicopter->NPCSits[i].has_value() ||
            helicopter->NPCSits[i]->TransportNpcPresenter() == nullptr) {
            continue;
        }
        // Squared distances are enough for a comparison: 1 m and 3 m become 1 and 9, in the same
        // order.
        const float distance = (helicopter->NPCSits[i]->TransportNpcPresenter()->GetTransform()->Position() - hitPos).SqrMagnitude();
        if (distance < nearest) {
            nearest = distance;
            nearestIndex = static_cast<int>(i);
        }
    }
    if (nearestIndex < 0) {
        return false;
    }
    // Crew index and seat index are the same, as SeatCrew paired them.
    const Vehicle::Helpers::VehicleSit& seat = helicopter->Presenter->GetSeats()[static_cast<std::size_t>(nearestIndex)];
    return seat.GetDamageCheckSitPosition() != nullptr &&
           shootUtils.CheckBodyAtPositionHitted(hitPos, hitDir, *seat.GetDamageCheckSitPosition(),
                                                seat.GetDamageCheckCylinderRadius(), seat.GetDamageCheckCylinderHeight(),
                                                inCarHitPosition);
}

void SmartHelicopterManager::CollisionEnter(int ownerID, int otherID, const engine::Collision& collision)
{
    HelicopterContainer* helicopter = FindHelicopter(ownerID);
    if (helicopter == nullptr) {
        return;
    }
    const engine::Rigidbody* body = BodyOf(*helicopter);
    // Guards the division below; without a body or a positive mass the impulse counts in full.
    const float mass = body != nullptr && body->Mass() > 0.0f ? body->Mass() : 1.0f;
    // Impulse divided by mass is the change of speed, so a heavy helicopter suffers less from the
    // same blow: an impulse of 6000 on a mass of 3000 costs 2 health.
    helicopter->Status->CurrentHealth -= collision.impulse.Magnitude() / mass;
    UpdateDamageEffect(*helicopter);
    if (helicopter->Status->CurrentHealth <= 0.0f && !helicopter->Status->IsDead) {
        DestroyHelicopter(*helicopter);
        // Here the other id is that of a vehicle, so it is compared with the player's car. A
        // collision the helicopter survives is not reported.
        if (playerManager != nullptr && playerManager->IsCarIDPlayer(otherID)) {
            ReportDestroyed(ownerID);
        }
    }
}

void SmartHelicopterManager::Explode(int id, int initiatorID, const Vector3&, const Vector3& explosionDirection, float damage,
                                     DamageType, float force, engine::ForceMode)
{
    HelicopterContainer* helicopter = FindHelicopter(id);
    if (helicopter == nullptr) {
        // Logged and ignored as hits are: an explosion may outlive the helicopter it was aimed at.
        engine::Log::Error("Can not find traffic car for id '" + std::to_string(id) + "!");
        return;
    }
    helicopter->Status->CurrentHealth -= damage;
    UpdateDamageEffect(*helicopter);
    if (helicopter->Status->CurrentHealth <= 0.0f && !helicopter->Status->IsDead) {
        if (playerManager != nullptr && initiatorID == playerManager->GetPlayerID()) {
            ReportDestroyed(id);
        }
        DestroyHelicopter(*helicopter);
        // A destroyed helicopter has no body left to push, so the force below is for survivors
        // only.
        return;
    }
    if (engine::Rigidbody* body = BodyOf(*helicopter)) {
        // The push acts on the body as a whole and always as an impulse; the contact point and the
        // mode passed in are not used.
        body->AddForce(explosionDirection * force, engine::ForceMode::Impulse);
    }
}

void SmartHelicopterManager::Kick(int id, float damage, float force, const Vector3& kickPos, const Vector3& kickDir)
{
    if (FindHelicopter(id) == nullptr) {
        return;
    }
    // A kick carries no initiator, so it is credited to the player and can lead to a crime report.
    // Without a player manager the id is -1.
    Hit(id, playerManager != nullptr ? playerManager->GetPlayerID() : -1, damage, DamageType::Blunt, kickPos, kickDir);
    // Looked up again by id because Hit may have destroyed the helicopter; a pointer from before
    // the call could dangle.
    if (HelicopterContainer* helicopter = FindHelicopter(id)) {
        if (engine::Rigidbody* body = BodyOf(*helicopter)) {
            body->AddForceAtPosition(kickDir * force, kickPos, engine::ForceMode::Impulse);
        }
    }
}

void SmartHelicopterManager::Drag(int id, const Vector3& direction, float force, engine::Transform*& attachTransform)
{
    HelicopterContainer* helicopter = FindHelicopter(id);
    if (helicopter == nullptr) {
        // Cleared so that the caller does not keep a transform from an earlier call.
        attachTransform = nullptr;
        return;
    }
    engine::SceneObject* root = helicopter->Presenter->GetRootSceneObject();
    attachTransform = root != nullptr ? root->GetTransform() : nullptr;
    if (engine::Rigidbody* body = BodyOf(*helicopter)) {
        body->AddForceAtPosition(direction * force, helicopter->Presenter->GetPosition(), engine::ForceMode::VelocityChange);
    }
}

// Gives one entry per helicopter with at least one living police crew member, under the
// helicopter's id and position, not the member's.
void SmartHelicopterManager::GetAlivePolicemansPositions(std::vector<RuntimeID::IDPosition>& positions)
{
    positions.clear();
    for (const auto& helicopter : managedHelicopters) {
        if (helicopter->Status->IsDead) {
            continue;
        }
        for (const auto& npc : helicopter->Status->NpcStatus) {
            if (npc != nullptr && !npc->IsDead && npc->NPCInfo != nullptr &&
                npc->NPCInfo->fraction == Fractions::FractionType::Police) {
                positions.push_back({helicopter->Status->VehicleID, helicopter->Presenter->GetPosition()});
                // One living member is enough; going on would list the same helicopter several
                // times.
                break;
            }
        }
    }
}

// Refuses every id: crew members are not activated one by one.
bool SmartHelicopterManager::MakePolicemanActive(int) { return false; }

// Expects a helicopter's id; a crew member's own id is not searched for. Dead members count too,
// unlike in GetAlivePolicemansPositions.
bool SmartHelicopterManager::IsIDPoliceman(int ID)
{
    const HelicopterContainer* helicopter = FindHelicopter(ID);
    if (helicopter == nullptr) {
        return false;
    }
    for (const auto& npc : helicopter->Status->NpcStatus) {
        if (npc != nullptr && npc->NPCInfo != nullptr && npc->NPCInfo->fraction == Fractions::FractionType::Police) {
            return true;
        }
    }
    return false;
}

} // namespace Zumbra::Velk::Mission::SmartHelicopters
