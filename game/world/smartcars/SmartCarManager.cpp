/*
 * Looks after the AI cars from spawn to hand-over. PostResolved finds the managers and starts a
 * small state machine; after that each frame handles one of its states and then the living cars'
 * behaviours, while physics steps drive the vehicles and balloons. A car comes in through
 * AddVehicleControl, which builds a container around its status, and leaves through
 * RemoveVehicleControl, which returns the pooled objects and gives the status back. That status is
 * the record passed between managers: it goes to traffic when a car is no longer wanted here, or
 * to the destroyed vehicles when it is wrecked.
 */
#include "game/world/smartcars/SmartCarManager.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/HumanoidAvatar.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/data/Databases.h"
#include "game/framework/pool/PoolManager.h"
#include "game/npc/INPCManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/npc/core/NPCInfo.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/player/IExpManager.h"
#include "game/player/IPlayerManager.h"
#include "game/quests/IQuestManager.h"
#include "game/services/meta/AchievementManager.h"
#include "game/services/meta/GameplayTrackingManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/vehicles/IDestroyedVehiclesManager.h"
#include "game/vehicles/IVehiclePresenter.h"
#include "game/vehicles/helpers/VehicleUtils.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/world/IMapManager.h"
#include "game/world/ISectorManager.h"
#include "game/world/IWaterManager.h"
#include "game/world/pathfinding/IPathfindManager.h"
#include "game/world/smartcars/CarAutopilotController.h"
#include "game/world/VehicleOwnerLookups.h"
#include "game/world/traffic/TrafficManager.h"

#include <limits>
#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Mission::SmartCars::SmartCarManager, "Zumbra.Velk.Mission.SmartCars.SmartCarManager")
{
    using namespace Zumbra::Velk::Mission;
    t.Implements<SmartCars::ISmartCarManager>();
    t.Implements<Vehicle::IVehicleManager>();
    t.Implements<Zumbra::Corvane::Core::IPostResolved>();
    t.Implements<Police::IPolicemanHolder>();
    ENGINE_FIELD(complexCarPresenterTemplate);
    ENGINE_FIELD(npcPresenterTemplate);
    ENGINE_FIELD(complexCarPresenterPrefab);
    ENGINE_FIELD(npcPresenterPrefab);
    ENGINE_FIELD(carBehaviours);
    // Only the context is injected; the managers are looked up through it in PostResolved, since
    // each of them may be absent.
    ENGINE_INJECT(context);
}

namespace Zumbra::Velk::Mission::SmartCars {

using engine::Quaternion;
using engine::Vector3;

// Defined here, where the types the container owns through unique_ptr, such as
// CarAutopilotController, are complete; unique_ptr needs that to delete them.
CarContainer::CarContainer() = default;
CarContainer::~CarContainer() = default;

SmartCarManager::SmartCarManager()
{
    managedCars.reserve(20);
    removeIdCars.reserve(100);
}

// A copy takes only the authored templates and behaviours. Cars are owned by one manager, so it
// starts without any, and its manager pointers have to be found by its own PostResolved.
SmartCarManager::SmartCarManager(const SmartCarManager& other)
    : engine::Component(other), complexCarPresenterTemplate(other.complexCarPresenterTemplate),
      npcPresenterTemplate(other.npcPresenterTemplate), complexCarPresenterPrefab(other.complexCarPresenterPrefab),
      npcPresenterPrefab(other.npcPresenterPrefab), carBehaviours(other.carBehaviours)
{
    managedCars.reserve(20);
    removeIdCars.reserve(100);
}

SmartCarManager::~SmartCarManager() = default;

// The scene template wins over the prefab, which is only a fallback. Null means neither gave an
// object, and AddVehicleControl throws on that.
engine::SceneObject* SmartCarManager::CarTemplate() const
{
    if (engine::SceneObject* object = complexCarPresenterTemplate.Get()) {
        return object;
    }
    return complexCarPresenterPrefab ? complexCarPresenterPrefab->Root() : nullptr;
}

engine::SceneObject* SmartCarManager::SeatedTemplate() const
{
    if (engine::SceneObject* object = npcPresenterTemplate.Get()) {
        return object;
    }
    return npcPresenterPrefab ? npcPresenterPrefab->Root() : nullptr;
}

// One generator with a fixed seed serves every manager and is created on first use, so the colours
// repeat from run to run as long as cars are spawned in the same order.
engine::Random& SmartCarManager::ColorRandom()
{
    static engine::Random random(ColorSeed);
    return random;
}

// Hands out a receiver that ignores everything when there are no quests, so callers can report
// events without a null check.
QuestManager::IQuestAction& SmartCarManager::Quests() const
{
    return questManager != nullptr ? questManager->GetActionReceiver() : QuestManager::IQuestAction::Ignoring();
}

Behaviour::CarBehaviourServices SmartCarManager::Services() const
{
    Behaviour::CarBehaviourServices services;
    services.PlayerMng = playerManager;
    services.NPCMng = npcManager;
    services.PoolMng = poolManager;
    services.PoliceMng = policeManager;
    services.MapMng = mapManager;
    services.PathfindMng = pathfindManager;
    services.TrafficMng = trafficManager;
    services.WaterMng = waterManager;
    services.QuestMng = questManager;
    services.SoundMng = soundManager;
    services.Navigation = navigationWorld;
    return services;
}

// ---------------------------------------------------------------- set-up and the loop

void SmartCarManager::PostResolved()
{
    using Corvane::Core::FindOptionalBean;
    if (context != nullptr) {
        // Fills a field only while it is null, so a manager set beforehand is kept. The bean type
        // to look for is worked out from the field's own pointer type, and a missing bean leaves
        // null for the later checks.
        const auto find = [this](auto*& field) {
            if (field == nullptr) {
                field = FindOptionalBean<std::remove_pointer_t<std::remove_reference_t<decltype(field)>>>(context);
            }
        };
        find(databaseManager);
        find(playerManager);
        find(poolManager);
        find(npcManager);
        find(sectorManager);
        find(generatorID);
        find(trafficManager);
        find(destroyedVehiclesManager);
        find(policeManager);
        find(mapManager);
        find(pathfindManager);
        find(waterManager);
        find(vfxManager);
        find(expManager);
        find(questManager);
        find(soundManager);
        find(aerostatManager);
        find(gameplayTrackingManager);
        find(achievementManager);
    }
    if (trafficVehicles == nullptr) {
        trafficVehicles = dynamic_cast<Vehicle::IVehicleManager*>(trafficManager);
    }
    if (navigationWorld == nullptr && GetEngine() != nullptr) {
        if (engine::NavigationSystem* navigation = engine::NavigationSystem::Of(*GetEngine())) {
            navigationWorld = &navigation->World();
        }
    }
    sitNPCHash = engine::Animator::StringToHash("isDriver");
    currentState = SmartCarManagerState::Prepare;
}

void SmartCarManager::OnUpdate() { UpdateProcess(); }

void SmartCarManager::OnPhysicsStep() { FixedUpdateProcess(); }

void SmartCarManager::UpdateProcess()
{
    // One state is handled per frame. After Prepare the loop swings between ReadSectors and
    // RemoveOldCar, so the sweep for unwanted cars runs every second frame.
    switch (currentState) {
    case SmartCarManagerState::Prepare:
        sectorTotalCount = sectorManager != nullptr ? sectorManager->GetSectorCount() : 0;
        currentActiveSectors.clear();
        currentActiveSectors.reserve(static_cast<std::size_t>(std::max(sectorTotalCount, 1)));
        currentState = SmartCarManagerState::ReadSectors;
        break;
    case SmartCarManagerState::ReadSectors:
        ReadSectors();
        break;
    case SmartCarManagerState::RemoveOldCar:
        RemoveOldCar();
        break;
    case SmartCarManagerState::TimedTransition:
        transitionTime -= engine::Time::DeltaTime();
        if (transitionTime <= 0.0f) {
            currentState = nextState;
        }
        break;
    case SmartCarManagerState::Inactive:
    case SmartCarManagerState::ProcessPathRequests:
        break;
    }

    const std::size_t count = managedCars.size();
    // The count is fixed before the loop so that a car added by a behaviour waits for the next
    // frame, and the second bound stops the loop from running past the end if a behaviour removes
    // cars.
    for (carI = 0; carI < count && carI < managedCars.size(); ++carI) {
        CarContainer& car = *managedCars[carI];
        if (car.Status != nullptr && !car.Status->IsDead && car.BehaviourController != nullptr) {
            car.BehaviourController->UpdateProcess();
        }
    }
}

void SmartCarManager::FixedUpdateProcess()
{
    // Walks backwards so that erasing the current car shifts only cars already stepped; the check
    // below covers the case where several vanish at once.
    for (std::size_t i = managedCars.size(); i-- > 0;) {
        if (i >= managedCars.size()) {
            continue;
        }
        CarContainer& car = *managedCars[i];
        if (car.BehaviourController != nullptr) {
            car.BehaviourController->FixedUpdateProcess();
        }
        if (car.VehicleParent != nullptr && car.VehicleParent->Body() != nullptr) {
            car.VehicleParent->FixedUpdateProcess();
        }
        if (car.Status != nullptr && car.Status->AerostatController != nullptr) {
            car.Status->AerostatController->ProceedFixedUpdate();
        }
    }
}

void SmartCarManager::ReadSectors()
{
    if (sectorManager != nullptr) {
        sectorManager->GetAllActiveSectors(currentActiveSectors);
    } else {
        currentActiveSectors.clear();
    }
    currentActiveSectorsCount = static_cast<int>(currentActiveSectors.size());
    currentState = SmartCarManagerState::RemoveOldCar;
}

// An occupied seat other than the driver's is enough. Otherwise the answer rests on crew member 0,
// who has to be alive; the check at the top makes sure that entry exists.
bool SmartCarManager::CarHaveNPC(const CarContainer& car)
{
    if (car.NPCSits.empty() || car.Status == nullptr || car.Status->NpcStatus.empty()) {
        return false;
    }
    for (const auto& sit : car.NPCSits) {
        if (sit.has_value() && sit->SitPosition() != nullptr &&
            sit->SitPosition()->sitPositionEnum != Vehicle::Helpers::SitPosition::Driver) {
            return true;
        }
    }
    const auto& driver = car.Status->NpcStatus[0];
    return driver != nullptr && !driver->IsDead;
}

// Takes out at most one car per pass, since the search stops at the first match: with three
// unwanted cars the clearing takes three passes. Ids are collected first because
// RemoveVehicleControl erases from managedCars, which would break the loop over it.
void SmartCarManager::RemoveOldCar()
{
    removeIdCars.clear();
    for (const auto& managed : managedCars) {
        const CarContainer& car = *managed;
        if (car.Status == nullptr || !car.Status->RemovableInactiveSector || car.Presenter == nullptr) {
            continue;
        }
        const bool inActive = sectorManager != nullptr && sectorManager->IsInActiveSector(car.Presenter->GetPosition());
        // A car goes when it is outside the active sectors, or when it is still intact but
        // CarHaveNPC finds no crew; a dead car inside an active sector stays.
        if (!inActive || (!CarHaveNPC(car) && !car.Status->IsDead)) {
            removeIdCars.push_back(car.Status->VehicleID);
            break;
        }
    }
    for (const int id : removeIdCars) {
        std::shared_ptr<Vehicle::VehicleStatus> status = RemoveVehicleControl(id);
        if (status != nullptr && trafficVehicles != nullptr) {
            trafficVehicles->AddVehicleControl(std::move(status));
        }
        Quests().VehicleRemoveFromInactiveSector(id);
    }
    currentState = SmartCarManagerState::ReadSectors;
}

// ---------------------------------------------------------------- spawning and hand-over

int SmartCarManager::SpawnSmartCar(const std::string& carName, std::span<const std::string> npcNames,
                                   const Vector3& position, const Quaternion& rotation)
{
    if (carName.empty()) {
        engine::Log::Info("Wrong params for spawn Smart Car");
        return -1;
    }
    // An empty name is answered with -1, but missing services are a set-up mistake and throw.
    if (databaseManager == nullptr || generatorID == nullptr) {
        throw std::logic_error("The smart car manager has no databases or id generator");
    }
    const auto& info = databaseManager->GetInfo<Vehicle::CarInfo>(carName);
    auto status = std::make_shared<Vehicle::CarStatus>();
    status->CurrentVehiclePalette = {};
    if (!info.vehicleColors.empty()) {
        const int index = ColorRandom().Range(0, static_cast<int>(info.vehicleColors.size()));
        status->CurrentVehiclePalette =
            databaseManager->GetInfo<Velk::Common::VehicleColors::VehicleColorsInfo>(
                               info.vehicleColors[static_cast<std::size_t>(index)])
                .palette;
    }
    status->LastWorldPosition = position;
    status->LastWorldRotation = rotation;
    status->Info = &info;
    status->CurrentHealth = static_cast<float>(info.defaultHealth);
    status->VehicleID = generatorID->GetUniqueID();
    if (!npcNames.empty()) {
        status->NpcStatus.resize(npcNames.size());
        for (std::size_t i = 0; i < npcNames.size(); ++i) {
            auto& npcInfo = databaseManager->GetInfo<Velk::Common::Database::NPCInfo>(npcNames[i]);
            status->NpcStatus[i] = std::make_shared<NPC::NPCStatus>(generatorID->GetUniqueID(), npcInfo);
        }
    }
    const int id = status->VehicleID;
    AddVehicleControl(std::move(status));
    return id;
}

// The first entry of the type wins. A type without an entry throws, so a game whose cars can carry
// a balloon needs an Aerostat entry in carBehaviours besides the types its cars prefer.
void SmartCarManager::SetBehaviourToController(Behaviour::CarBehaviourController& controller, CarBehaviourType type) const
{
    for (const Behaviour::CarBehaviour& behaviour : carBehaviours) {
        if (behaviour.Type == type) {
            controller.SetGraph(behaviour.Graph.Get());
            return;
        }
    }
    throw std::invalid_argument("Not found behaviour graph with type '" + engine::EnumText(type) + "'");
}

void SmartCarManager::SetCarBehaviour(int id, CarBehaviourType behaviourType)
{
    if (CarContainer* car = FindCar(id); car != nullptr && car->BehaviourController != nullptr) {
        SetBehaviourToController(*car->BehaviourController, behaviourType);
    }
}

void SmartCarManager::AddVehicleControl(std::shared_ptr<Vehicle::VehicleStatus> vehStatus)
{
    // Both casts yield null for a null status or another kind of vehicle, so all wrong input ends
    // in the one log line and nothing is added.
    auto status = std::dynamic_pointer_cast<Vehicle::CarStatus>(vehStatus);
    const auto* info = status != nullptr ? dynamic_cast<const Vehicle::CarInfo*>(status->Info) : nullptr;
    if (info == nullptr) {
        engine::Log::Error("The smart car manager takes only cars with a car entry");
        return;
    }
    engine::SceneObject* carTemplate = CarTemplate();
    if (carTemplate == nullptr || poolManager == nullptr || !info->model) {
        throw std::runtime_error("No car presenter template or model for the smart car `" + info->GetName() + "`");
    }
    // Each container has its own heap allocation, so its address stays valid when managedCars
    // grows or erases another car; the behaviour controller is given a reference to it below.
    auto car = std::make_unique<CarContainer>();
    car->Status = status;
    car->Info = info;
    engine::SceneObject& body = poolManager->GetFromPool(*carTemplate);
    car->Presenter = body.GetComponent<Vehicle::IComplexCarPresenter>();
    if (car->Presenter == nullptr) {
        poolManager->ReturnToPool(&body);
        throw std::runtime_error("The smart car presenter template has no physics car presenter");
    }
    car->Presenter->Setup(context, *info->model, status->CurrentVehiclePalette, info->mass, status->VehicleID);
    // Setup builds the car from its entry first, then the status puts back what SaveData stored
    // when the car was last released.
    status->RestoreData(*car->Presenter);
    if (soundManager != nullptr) {
        status->EngineSoundID = soundManager->Play(info->TrafficEngineSound, body.GetTransform(), 1.0f);
    }
    car->VehicleParent = car->Presenter->GetCarVehicle();
    car->Autopilot = std::make_unique<CarAutopilot::CarAutopilotController>(car->Presenter, *info);
    car->BehaviourController = std::make_unique<Behaviour::CarBehaviourController>(*car, Services());

    SeatCrew(*car);
    // Without anyone in seat 0 the preferred graph is not set, so an unmanned car gets none here
    // unless it hangs on a balloon, whose graph below replaces the preferred one.
    if (!car->NPCSits.empty() && car->NPCSits[0].has_value()) {
        SetBehaviourToController(*car->BehaviourController, info->preferedBehaviourType);
    }
    if (status->AerostatController != nullptr) {
        if (aerostatManager != nullptr) {
            aerostatManager->RegisterAerostat(status->VehicleID, this);
        }
        status->AerostatController->Attach(BodyOf(*car), status->AerostatController->GetAttachPoint());
        SetBehaviourToController(*car->BehaviourController, CarBehaviourType::Aerostat);
    }
    UpdateDamageEffect(*car);
    // Added last, so a throw in any step above leaves managedCars as it was.
    managedCars.push_back(std::move(car));
}

void SmartCarManager::SeatCrew(CarContainer& car)
{
    std::vector<std::shared_ptr<NPC::NPCStatus>>& crew = car.Status->NpcStatus;
    if (crew.empty()) {
        return;
    }
    // Sized to the crew and filled with empty entries first, so a member without a seat or a
    // template keeps its index and IsPassengersDamagedByHit can read both lists by the same
    // number.
    car.NPCSits.assign(crew.size(), std::nullopt);
    std::span<Vehicle::Helpers::VehicleSit> seats = car.Presenter->GetSeats();
    engine::SceneObject* root = car.Presenter->GetRootSceneObject();
    engine::SceneObject* seatedTemplate = SeatedTemplate();
    for (std::size_t i = 0; i < crew.size() && i < seats.size(); ++i) {
        if (crew[i] == nullptr || crew[i]->NPCInfo == nullptr || seatedTemplate == nullptr || poolManager == nullptr) {
            continue;
        }
        const Velk::Common::Database::NPCInfo& npcInfo = *crew[i]->NPCInfo;
        const std::string& animatorPath = car.Info->GetInCarNPCAnimator(npcInfo.npcName);
        Vehicle::Helpers::VehicleSit& seat = seats[i];
        seat.ToggleDamageCollider(true);
        engine::SceneObject& seatedObject = poolManager->GetFromPool(*seatedTemplate);
        seatedObject.GetTransform()->SetParent(root != nullptr ? root->GetTransform() : nullptr, false);
        auto* seated = seatedObject.GetComponent<NPC::TransportNPCPresenter>();
        if (seated == nullptr) {
            poolManager->ReturnToPool(&seatedObject);
            continue;
        }
        car.NPCSits[i].emplace(&seat, seated);
        engine::SceneObject* model = nullptr;
        if (npcInfo.modelTemplate && npcInfo.modelTemplate->Root() != nullptr) {
            const engine::Transform* sit = seat.GetSitPosition();
            model = &poolManager->GetFromPool(*npcInfo.modelTemplate->Root(), sit != nullptr ? sit->Position() : Vector3::Zero(),
                                              sit != nullptr ? sit->Rotation() : Quaternion::Identity());
        }
        seated->Setup(context, model, std::make_shared<const engine::HumanoidAvatar>("NPC", npcInfo.animatorAvatar),
                      crew[i]->NPCID);
        if (engine::Animator* animator = seated->GetAnimator()) {
            // An empty path or a failed load is not an error: the animator keeps the controller it
            // has.
            if (!animatorPath.empty() && GetEngine() != nullptr) {
                if (const auto assets = engine::MountedContent(*GetEngine())) {
                    std::string error;
                    if (auto controller = assets->Load<engine::AnimatorControllerAsset>(animatorPath, &error)) {
                        animator->SetRuntimeController(controller->controller);
                    }
                }
            }
            // Seat 0 is the driver's, so with a crew of three the values are 1, 0 and 0.
            animator->SetFloat(sitNPCHash, i == 0 ? 1.0f : 0.0f);
        }
    }
}

// Takes the container out of the list before tearing it down, so FindCar no longer finds the car
// while the calls below run. The container dies on return; the status outlives it and is the
// caller's to pass on. Null means the id is not managed here.
std::shared_ptr<Vehicle::VehicleStatus> SmartCarManager::RemoveVehicleControl(int id)
{
    std::size_t index = 0;
    while (index < managedCars.size() && managedCars[index]->Status->VehicleID != id) {
        ++index;
    }
    if (index == managedCars.size()) {
        return nullptr;
    }
    std::unique_ptr<CarContainer> car = std::move(managedCars[index]);
    managedCars.erase(managedCars.begin() + static_cast<std::ptrdiff_t>(index));
    std::shared_ptr<Vehicle::CarStatus> status = car->Status;
    // The presenter goes back to the pool further down, so its state has to be saved first.
    status->SaveData(*car->Presenter);
    for (auto& sit : car->NPCSits) {
        if (!sit.has_value()) {
            continue;
        }
        if (NPC::TransportNPCPresenter* seated = sit->TransportNpcPresenter()) {
            engine::SceneObject* model = seated->GetModel();
            seated->DeInit();
            if (poolManager != nullptr) {
                poolManager->ReturnToPool(model);
                poolManager->ReturnToPool(seated);
            }
        }
        sit.reset();
    }
    // -1 marks no sound. Both ids are reset even without a sound manager, so the next owner of the
    // status does not hold the id of a sound it never started.
    for (int* sound : {&status->SpecificProcessSoundID, &status->EngineSoundID}) {
        if (*sound != -1 && soundManager != nullptr) {
            soundManager->Stop(*sound);
        }
        *sound = -1;
    }
    if (car->DamageVFXParameters.Type() != "None" && vfxManager != nullptr) {
        vfxManager->StopEffect(car->DamageVFXParameters);
    }
    if (poolManager != nullptr) {
        poolManager->ReturnToPool(car->Presenter->GetRootSceneObject());
    }
    // A released car keeps no path request: the next car must not drive this one's path.
    if (pathfindManager != nullptr) {
        pathfindManager->RemovePathRequest(id);
    }
    return status;
}

// Frees the container behind car: the id is copied first, and neither this method nor its caller
// may use the reference after RemoveVehicleControl. The balloon is removed before that, while the
// car can still be found by its id.
void SmartCarManager::DestroyCar(CarContainer& car)
{
    const int id = car.Status->VehicleID;
    if (car.Status->AerostatController != nullptr && aerostatManager != nullptr) {
        aerostatManager->RemoveBallon(car.Status->AerostatController->GetBallon());
    }
    std::shared_ptr<Vehicle::VehicleStatus> status = RemoveVehicleControl(id);
    Quests().VehicleWasDestroy(id);
    if (status != nullptr && destroyedVehiclesManager != nullptr) {
        destroyedVehiclesManager->DestroyVehicle(std::move(status));
    } else if (status != nullptr) {
        // With no manager for wrecks the status is at least marked dead here, for whoever else
        // still holds it.
        status->IsDead = true;
        status->DeadTime = engine::Time::GameTime();
    }
}

// ---------------------------------------------------------------- queries

CarContainer* SmartCarManager::FindCar(int id) const
{
    for (const auto& car : managedCars) {
        if (car->Status != nullptr && car->Status->VehicleID == id) {
            return car.get();
        }
    }
    return nullptr;
}

bool SmartCarManager::IsContainsID(int id) const { return FindCar(id) != nullptr; }

// A car set to false is passed over by RemoveOldCar, so it stays managed even outside the active
// sectors and without a crew.
void SmartCarManager::SetCarRemovableInactiveSector(int id, bool removableInactiveSector)
{
    if (CarContainer* car = FindCar(id)) {
        car->Status->RemovableInactiveSector = removableInactiveSector;
    }
}

bool SmartCarManager::GetVehiclePositionAndRotation(int id, Vector3& pos, Quaternion& rot)
{
    return World::VehicleOwner::PoseOf(FindCar(id), pos, rot);
}

bool SmartCarManager::IsPlayerCanGetInVehicle(int id)
{
    const CarContainer* car = FindCar(id);
    if (car == nullptr) {
        return false;
    }
    // EjectProgress is -1 while no ejection has begun. From 0 up to 2 the crew is on its way out
    // and the player has to wait: 0.5 refuses, 2.0 allows. The 2 equals
    // EjectNPCFromCar::GoOutDuration.
    const bool noEjection = engine::Mathf::Approximately(car->EjectProgress, -1.0f) || car->EjectProgress >= 2.0f;
    return noEjection && World::VehicleOwner::PlayerMayGetIn(car, playerManager);
}

bool SmartCarManager::GetDistance(int id, const Vector3& pos, float& distance) const
{
    return World::VehicleOwner::DistanceOf(FindCar(id), pos, distance);
}

bool SmartCarManager::GetNPCInVehicle(int id, std::vector<int>& ids) const
{
    return World::VehicleOwner::CrewIdsOf(FindCar(id), ids);
}

void SmartCarManager::ClearAreaFromObject(int idObject, const Vector3& worldPos, float radius)
{
    World::VehicleOwner::ClearArea(FindCar(idObject), worldPos, radius, *this);
}

// Can be null, so callers that push the car test the result first.
engine::Rigidbody* SmartCarManager::BodyOf(const CarContainer& car) const
{
    return World::VehicleOwner::RigidBodyOf(car.Presenter);
}

// Runs after the damage of hits, collisions and explosions and once on arrival, so a car handed
// over damaged has its effect from the start.
void SmartCarManager::UpdateDamageEffect(CarContainer& car) { World::VehicleOwner::RefreshDamageEffect(car, vfxManager); }

} // namespace Zumbra::Velk::Mission::SmartCars
