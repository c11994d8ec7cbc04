/*
 * Keeps a limited stock of parked and moving cars on the road points of the active sectors, a
 * small step per update. After a delayed start, Prepare files the road points by sector; then
 * reading sectors, trying to spawn and removing old cars follow in a ring. New cars go from
 * CreateCar through AddNewCar into managedCars, and ReleaseCar takes them out and returns body,
 * crew, sound and effect. The entries lie by value in that vector, so an add or a release can move
 * them: hold ids and look the index up again. PostResolved must run first, and services may be
 * absent.
 */
#include "game/world/traffic/TrafficManager.h"

#include "engine/core/Time.h"
#include "game/framework/container/OptionalBeans.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/data/Databases.h"
#include "game/npc/IPoliceManager.h"
#include "game/player/IExpManager.h"
#include "game/player/IPlayerManager.h"
#include "game/quests/IQuestManager.h"
#include "game/services/meta/AchievementManager.h"
#include "game/services/presentation/VFXManager.h"
#include "game/vehicles/IDestroyedVehiclesManager.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/vehicles/model/VehicleSit.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/world/IDistrictManager.h"
#include "game/world/ISectorManager.h"
#include "game/world/roads/RoadManager.h"
#include "game/world/smartcars/ISmartCarManager.h"
#include "game/npc/INPCManager.h"
#include "game/npc/core/NPCInfo.h"
#include "game/npc/core/NPCRecords.h"
#include "game/framework/pool/PoolManager.h"
#include "game/player/models/ModelHelper.h"
#include "game/vehicles/helpers/VehicleUtils.h"
#include "game/vehicles/records/VehicleInfo.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collision.h"

#include <algorithm>
#include <cmath>
#include <limits>

ENGINE_REFLECT(Zumbra::Velk::Mission::TrafficManager::TrafficManager, "Zumbra.Velk.Mission.TrafficManager.TrafficManager")
{
    using namespace Zumbra::Velk;
    t.Implements<Mission::TrafficManager::ITrafficManager, Mission::Vehicle::IVehicleManager,
                 Mission::UniversalDialing::IKickableManager>();
    t.Implements<Mission::UniversalDialing::IRopeDraggableManager, Mission::UniversalDialing::IJumperReactableManager,
                 Mission::UniversalDialing::IBattlefieldReact, Mission::Police::IPolicemanHolder,
                 Mission::UniversalDialing::IAerostatAttacherManager>();
    t.Implements<Zumbra::Corvane::Core::IPostResolved>();
    t.Mark<Zumbra::Velk::Common::SectorManager::ISectorManager>(engine::TypeMark::PostResolveDependency);
    // The settings registered from here on are the same ones that the copy constructor carries
    // over. A setting added in one place has to be added in the other, or copies will start with
    // its default.
    ENGINE_FIELD(generateWithDelay);
    ENGINE_FIELD(checkSpawnCollisionRadius);
    ENGINE_FIELD(checkSpawnLayer);
    ENGINE_FIELD(checkCollisionLayer);
    ENGINE_FIELD(maxTrySpawnCount);
    ENGINE_FIELD(maxMovedCarCount);
    ENGINE_FIELD(spawnCarRange);
    ENGINE_FIELD(minDistanceBetweenCarSpawn);
    ENGINE_FIELD(distanceUpdateCarFakePhysics);
    ENGINE_FIELD(afterStopWaitingTime);
    ENGINE_FIELD(thresholdDistanceRestoreMove);
    ENGINE_FIELD(thresholdAngleRestoreMove);
    ENGINE_FIELD(excessCarDps);
    ENGINE_FIELD(maxParkingCarCount);
    ENGINE_INJECT(context);
}

namespace Zumbra::Velk::Mission::TrafficManager {

using engine::Quaternion;
using engine::Vector3;
using RoadSystem::RoadMapType;
using RoadSystem::RoadPoint;
namespace EC = Velk::Common::EventController;
using Velk::Common::ZumbraUtils;

// Keeps three things in step: the body, the vehicle part taken from it and the id written on it.
// Status.VehicleID must be set before the call. Null clears both pointers; the former body is not
// returned to the source here, so the caller has to see to that.
void TrafficCar::ChangePresenter(ITrafficCarBody* presenter)
{
    Presenter = presenter;
    VehicleParent = presenter != nullptr ? presenter->GetCarVehicle() : nullptr;
    if (presenter != nullptr) {
        presenter->SetVehicleID(Status.VehicleID);
    }
}

void TrafficCar::SetupSensors() const
{
    if (Presenter == nullptr || Info == nullptr) {
        return;
    }
    // The body supplies the sensors and the car's info their places, as local offsets, so they
    // turn with the car. A body may lack some of them; those are skipped.
    const std::pair<engine::Transform*, Vector3> sensors[] = {
        {Presenter->GetFullStopForwardSensor(), Info->FullStopForwardSensorOffset},
        {Presenter->GetFullStopLeftSensor(), Info->FullStopLeftSensorOffset},
        {Presenter->GetFullStopRightSensor(), Info->FullStopRightSensorOffset},
        {Presenter->GetDecelerationForwardSensor(), Info->DecelerationForwardSensorOffset},
    };
    for (const auto& [sensor, offset] : sensors) {
        if (sensor != nullptr) {
            sensor->SetLocalPosition(offset);
        }
    }
}

TrafficManager::TrafficManager()
{
    // Room is made up front so that the lists seldom allocate in play. These are not limits: the
    // vectors still grow beyond them, and then references into them end.
    managedCars.reserve(256);
    removeIdCars.reserve(100);
    parkedCarsCache.reserve(256);
    ReservePoliceCar();
}

TrafficManager::TrafficManager(const TrafficManager& other)
    : engine::Component(other), generateWithDelay(other.generateWithDelay),
      checkSpawnCollisionRadius(other.checkSpawnCollisionRadius), checkSpawnLayer(other.checkSpawnLayer),
      checkCollisionLayer(other.checkCollisionLayer), maxTrySpawnCount(other.maxTrySpawnCount),
      maxMovedCarCount(other.maxMovedCarCount), spawnCarRange(other.spawnCarRange),
      minDistanceBetweenCarSpawn(other.minDistanceBetweenCarSpawn),
      distanceUpdateCarFakePhysics(other.distanceUpdateCarFakePhysics), afterStopWaitingTime(other.afterStopWaitingTime),
      thresholdDistanceRestoreMove(other.thresholdDistanceRestoreMove),
      thresholdAngleRestoreMove(other.thresholdAngleRestoreMove), excessCarDps(other.excessCarDps),
      maxParkingCarCount(other.maxParkingCarCount)
{
    // A copy takes the settings alone and starts with no cars and no services. Copying the cars
    // would leave two managers holding the same bodies, and both would return them.
    managedCars.reserve(256);
    removeIdCars.reserve(100);
    parkedCarsCache.reserve(256);
    ReservePoliceCar();
}

TrafficManager::~TrafficManager() = default;

void TrafficManager::ReservePoliceCar()
{
    // The police copy their entry into this one whenever a police car is due, at any moment of play: with room
    // made here, the copy reuses it instead of allocating mid-game.
    constexpr std::size_t NameRoom = 64;
    policeCar.VehicleName.reserve(NameRoom);
    // The list is resized rather than reserved, since only strings that exist can be given room of
    // their own in the loop below.
    policeCar.NPCName.resize(TrafficCarStatus::MaxCrew);
    for (std::string& name : policeCar.NPCName) {
        name.reserve(NameRoom);
    }
}

// ---------------------------------------------------------------- set-up and the cycle

void TrafficManager::PostResolved()
{
    using Corvane::Core::FindOptionalBean;
    // Looks the services up once all beans exist and then arms the delayed start. Each lookup may
    // give nullptr, and the methods that use a service check for it.
    if (context != nullptr) {
        sectorManager = FindOptionalBean<Velk::Common::SectorManager::ISectorManager>(context);
        roadManager = FindOptionalBean<RoadSystem::IRoadManager>(context);
        playerManager = FindOptionalBean<Player::IPlayerManager>(context);
        generatorID = FindOptionalBean<RuntimeID::IRuntimeGeneratorID>(context);
        soundManager = FindOptionalBean<Global::Sound::ISoundManager>(context);
        loadSceneManager = FindOptionalBean<Global::Scenes::ILoadSceneManager>(context);
        destroyedVehiclesManager = FindOptionalBean<Vehicle::IDestroyedVehiclesManager>(context);
        questManager = FindOptionalBean<Quests::IQuestManager>(context);
        expManager = FindOptionalBean<Player::ExpManager::IExpManager>(context);
        policeManager = FindOptionalBean<Police::IPoliceManager>(context);
        achievementManager = FindOptionalBean<Global::Achievements::IAchievementManager>(context);
        vfxManager = FindOptionalBean<Global::VFX::IVFXManager>(context);
        databaseManager = FindOptionalBean<Velk::Common::Database::IDatabaseManager>(context);
        districtManager = FindOptionalBean<District::IDistrictManager>(context);
        aerostatManager = FindOptionalBean<IAerostatManager>(context);
        npcManager = FindOptionalBean<NPC::INPCManager>(context);
        poolManager = FindOptionalBean<Velk::Common::Pool::IPoolManager>(context);
        // A disturbed moving car goes to the AI cars, where there are any.
        if (handOverManager == nullptr) {
            // An owner that was set before is kept. With no AI cars this stays nullptr, and
            // HandOver then returns false without touching the car.
            handOverManager = dynamic_cast<Vehicle::IVehicleManager*>(FindOptionalBean<SmartCars::ISmartCarManager>(context));
        }
    }
    // If a location is loaded already, no event for it will come, so the delay starts now;
    // otherwise it starts with the event.
    if (loadSceneManager != nullptr && loadSceneManager->IsAnyLocationSceneLoaded()) {
        prepareAt = engine::Time::GameTime() + generateWithDelay;
    } else if (loadSceneManager != nullptr) {
        loadSceneManager->AddListener<Global::Scenes::LoadSceneEvent>(
            EC::Listener<Global::Scenes::SceneEventParametrs>::Bind(this, &TrafficManager::OnSceneLoad), EC::EventContextType::Global);
    }
}

void TrafficManager::OnSceneLoad(const Global::Scenes::SceneEventParametrs& parameters)
{
    // Other scenes, such as a menu, are passed over and the listener stays in place for the next
    // one.
    if (parameters.SceneContainer.SceneType != Global::Scenes::SceneType::Location) {
        return;
    }
    prepareAt = engine::Time::GameTime() + generateWithDelay;
    // One location scene is enough, so the listener removes itself. It has to be bound to the same
    // object and method as when it was added, for the two to match.
    loadSceneManager->RemoveListener<Global::Scenes::LoadSceneEvent>(
        EC::Listener<Global::Scenes::SceneEventParametrs>::Bind(this, &TrafficManager::OnSceneLoad), EC::EventContextType::Global);
}

// Builds the lookup from sector to road points that spawning draws from. It keeps pointers and not
// copies, so the road manager's points must stay where they are while traffic runs.
void TrafficManager::Prepare()
{
    if (sectorManager == nullptr || roadManager == nullptr) {
        currentState = TrafficCarManagerState::Inactive; // no grid or no roads: no traffic
        return;
    }
    if (carSource != nullptr && databaseManager != nullptr) {
        // Ties the source's cars to their database entries before the first spawn. Records,
        // wrecks, hand-over and damage effects all depend on VehicleInfo.
        carSource->BindVehicleEntries(*databaseManager);
    }
    // The maps are emptied first so that a second Prepare does not list the same point twice.
    sectorsToSpawnParkingPoints.clear();
    sectorsToSpawnMovedPoints.clear();
    sectorsToAllRoadPoints.clear();
    const int sectorTotalCount = sectorManager != nullptr ? sectorManager->GetSectorCount() : 0;
    currentActiveSectors.clear();
    // With room for as many as there are sectors, the lists filled again and again later do not
    // have to grow in play.
    currentActiveSectors.reserve(static_cast<std::size_t>(sectorTotalCount));
    inactiveRoadSectors.reserve(static_cast<std::size_t>(sectorTotalCount));
    const int pointsTotalCount = roadManager != nullptr ? roadManager->GetCountRoadPoints(RoadMapType::CAR) : 0;
    for (int i = 0; i < pointsTotalCount; ++i) {
        const RoadPoint* point = roadManager->GetRoadPoint(i, RoadMapType::CAR);
        // A point off the grid has no sector: it is filed under -1, which is never active.
        const int sector = sectorManager->GetSector(point->Point);
        // A spawner point goes into the parking or the moving map and also into the full list; a
        // plain point goes into the full list alone.
        if (point->Spawner) {
            (point->Parking ? sectorsToSpawnParkingPoints : sectorsToSpawnMovedPoints)[sector].push_back(point);
        }
        sectorsToAllRoadPoints[sector].push_back(point);
    }
    currentState = TrafficCarManagerState::ReadSectors;
}

// Lets the given state begin after a pause in seconds. OnUpdate counts the pause down; until it
// has run out, no spawning or removal takes place.
void TrafficManager::Transition(TrafficCarManagerState next, float after)
{
    nextState = next;
    transitionTime = after;
    currentState = TrafficCarManagerState::TimedTransition;
}

void TrafficManager::OnUpdate()
{
    // A negative prepareAt means that no start is pending. When the time comes, it is disarmed
    // first, so Prepare runs once, and the state is overridden whatever it was.
    if (prepareAt >= 0.0f && engine::Time::GameTime() >= prepareAt) {
        prepareAt = -1.0f;
        currentState = TrafficCarManagerState::Prepare;
    }
    switch (currentState) {
    case TrafficCarManagerState::Inactive: break;
    case TrafficCarManagerState::TimedTransition:
        transitionTime -= engine::Time::DeltaTime();
        // The next state is only set here and runs in the following update. A pause of 0.2 at
        // steps of 0.016 ends in the 13th update.
        if (transitionTime <= 0.0f) {
            currentState = nextState;
        }
        break;
    case TrafficCarManagerState::Prepare: Prepare(); break;
    case TrafficCarManagerState::ReadSectors: ReadSectors(); break;
    // One attempt is made per update, which spreads the cost of spawning over many frames.
    case TrafficCarManagerState::SpawnParkingCar: TrySpawn(true); break;
    case TrafficCarManagerState::SpawnMovingCar: TrySpawn(false); break;
    case TrafficCarManagerState::RemoveOldCar: RemoveOldCar(); break;
    }
}

void TrafficManager::ReadSectors()
{
    // A snapshot for this round: the spawn attempts and the road point queries use this list and
    // its count until the next reading, even if the player has crossed into another sector
    // meanwhile.
    sectorManager->GetAllActiveSectors(currentActiveSectors);
    currentActiveSectorsCount = static_cast<int>(currentActiveSectors.size());
    currentState = TrafficCarManagerState::SpawnParkingCar;
}

int TrafficManager::GetCountParkingCar() const
{
    // Counts by the Parking flag and not by the state, so cars taken in by AddVehicleControl take
    // up parking places, as they are marked parked.
    return static_cast<int>(std::count_if(managedCars.begin(), managedCars.end(), [](const TrafficCar& c) { return c.Parking; }));
}

// Everything not marked parked counts as moving, including a car that was knocked into physics and
// has not been marked parked.
int TrafficManager::GetCountMoveCar() const { return static_cast<int>(managedCars.size()) - GetCountParkingCar(); }

// Makes one attempt to place a car. Success leads to RemoveOldCar, a full stock or used up
// attempts to the next kind, and a failed attempt leaves the state as it is, so the next update
// tries again with a new draw.
void TrafficManager::TrySpawn(bool parking)
{
    const int limit = parking ? maxParkingCarCount : maxMovedCarCount;
    const int count = parking ? GetCountParkingCar() : GetCountMoveCar();
    // Parking gives way to moving cars, and moving cars to removal. The counter is set back so the
    // next kind has its full number of attempts.
    const auto giveUp = [&] {
        currentTrySpawn = 0;
        currentState = parking ? TrafficCarManagerState::SpawnMovingCar : TrafficCarManagerState::RemoveOldCar;
    };
    // With maxTrySpawnCount 10, ten failed attempts bring the counter to 10 and the eleventh call
    // gives up. The check on the sector count also protects the draw below from an empty list.
    if (!(count < limit && currentActiveSectorsCount > 0 && currentTrySpawn < maxTrySpawnCount) || carSource == nullptr) {
        giveUp();
        return;
    }
    // The upper bound is excluded, so a count of 3 draws 0, 1 or 2 and the result fits as an
    // index.
    const int sector = currentActiveSectors[static_cast<std::size_t>(ZumbraUtils::Range(random, 0, currentActiveSectorsCount))];
    auto& bySector = parking ? sectorsToSpawnParkingPoints : sectorsToSpawnMovedPoints;
    const auto found = bySector.find(sector);
    if (found != bySector.end() && !found->second.empty()) {
        const RoadPoint* point =
            found->second[static_cast<std::size_t>(ZumbraUtils::Range(random, 0, static_cast<int>(found->second.size())))];
        CarSpawnInfo spawn;
        // The place is checked first, so the police and the district are asked for a car only when
        // it could stand there. A car marked OnlyParking has no drivers to choose from and is
        // refused for the moving kind.
        if (AvailableSpawn(point->Point) && GetRandomCarForSpawn(sector, spawn) && spawn.InfoCar != nullptr &&
            (parking || !spawn.OnlyParking)) {
            // The pointer leads into managedCars and holds until the list changes. Nothing below
            // adds or releases a car before it is last used.
            TrafficCar* car = AddNewCar(*point, *spawn.InfoCar);
            if (car != nullptr) {
                car->CurrentState = TrafficCar::State::Simple;
                car->Parking = parking;
                if (!parking) {
                    // The crew data must come first: SeatCrewBodies reads the ids and kinds that
                    // SeatCrew writes. Parked cars stay without crew and without engine sound.
                    SeatCrew(*car, spawn);
                    SeatCrewBodies(*car);
                    if (soundManager != nullptr && car->Presenter != nullptr) {
                        // The id is kept in the status because ReleaseCar needs it to stop the
                        // sound.
                        car->Status.EngineSoundID =
                            soundManager->Play(car->Info->TrafficEngineSound, car->Presenter->GetTransform(), 1.0f);
                    }
                }
                ++spawnedCount;
                currentTrySpawn = 0;
                currentState = TrafficCarManagerState::RemoveOldCar;
                return;
            }
        }
    }
    ++currentTrySpawn;
}

bool TrafficCarStatus::HasPoliceCrew(bool aliveOnly) const
{
    for (int seat = 0; seat < CrewCount; ++seat) {
        const auto i = static_cast<std::size_t>(seat);
        // A seat whose kind is not known does not count as police. With aliveOnly false, a car
        // whose officers are all dead still gives true.
        if (CrewInfo[i] != nullptr && CrewInfo[i]->Fraction() == Fractions::FractionType::Police &&
            (!aliveOnly || CrewAlive[i])) {
            return true;
        }
    }
    return false;
}

void TrafficManager::SeatCrew(TrafficCar& car, const CarSpawnInfo& spawn)
{
    TrafficCarStatus& status = car.Status;
    // At least one, so a moving car has someone in seat 0, the driver's; at most MaxCrew, the size
    // of the seat arrays.
    status.CrewCount = std::clamp(spawn.CrewCount, 1, TrafficCarStatus::MaxCrew);
    status.CrewAlive.fill(true);
    // Negative means that no health is stored yet; the kind's maxHealth is put in its place when
    // an NPC record is made.
    status.CrewHP.fill(-1.0f);
    for (int seat = 0; seat < status.CrewCount; ++seat) {
        const auto i = static_cast<std::size_t>(seat);
        // Without the shared generator a local counter gives the ids. Cars draw from the same
        // counter in AddNewCar, so a car and a crew member do not get the same one.
        status.CrewIDs[i] = generatorID != nullptr ? generatorID->GetUniqueID() : ++localIds;
        Velk::Common::Database::IInfo* kind =
            databaseManager != nullptr && spawn.InfosNPC[i] != nullptr ? databaseManager->FindInfo(*spawn.InfosNPC[i]) : nullptr;
        // A missing name, an unknown one or an entry that is not an NPC gives nullptr. The seat
        // still counts as taken, since it has an id, but no NPC can be made from it later.
        status.CrewInfo[i] = dynamic_cast<Velk::Common::Database::NPCInfo*>(kind);
    }
}

// Brings the seated bodies in line with the crew data. It can be called again: present bodies are
// kept and placed anew, missing ones are fetched and surplus ones returned. A car without a body
// is left as it is.
void TrafficManager::SeatCrewBodies(TrafficCar& car)
{
    engine::Transform* root = car.Presenter != nullptr ? car.Presenter->GetTransform() : nullptr;
    if (root == nullptr) {
        return;
    }
    // The loop runs to MaxCrew and not to CrewCount, so that seats beyond the present crew are
    // emptied too.
    for (int seat = 0; seat < TrafficCarStatus::MaxCrew; ++seat) {
        const auto i = static_cast<std::size_t>(seat);
        const bool occupied = seat < car.Status.CrewCount && car.Status.CrewIDs[i] >= 0;
        Vehicle::Helpers::VehicleSit* place = car.Presenter->GetSeat(seat);
        if (!occupied) {
            // A pooled body may come with the hit cylinder of its last car's crew still on.
            if (place != nullptr) {
                place->ToggleDamageCollider(false);
            }
            if (car.Crew[i] != nullptr && carSource != nullptr) {
                carSource->ReturnCrew(car.Crew[i]);
            }
            car.Crew[i] = nullptr;
            continue;
        }
        engine::Transform* sit = place != nullptr ? place->GetSitPosition() : nullptr;
        if (sit == nullptr) {
            continue;
        }
        place->ToggleDamageCollider(true);
        // Remembers whether the body is taken in this call. One that was seated before has its
        // pose already and must not be put into the dead pose again below.
        const bool fresh = car.Crew[i] == nullptr;
        if (fresh && carSource != nullptr) {
            car.Crew[i] = carSource->TakeCrew(car.Status.CrewInfo[i]);
        }
        ITrafficCrewMember* member = car.Crew[i];
        engine::Transform* body = member != nullptr ? member->GetTransform() : nullptr;
        if (body == nullptr) {
            continue;
        }
        // The parent is set first; the world position and rotation of the seat are written
        // afterwards, so the local pose left by the parenting does not matter.
        body->SetParent(root, false);
        body->SetPositionAndRotation(sit->Position(), sit->Rotation());
        engine::Animator* animator = member->GetAnimator();
        if (animator != nullptr) {
            // The value tells the pose: 1 for the driver in seat 0, 0 for passengers.
            // UpdateAnimatorNPC writes the same values, so change them together.
            animator->SetFloat(sitNPCHash, seat == 0 ? 1.0f : 0.0f);
            // The state is checked first because an animator may not have it. A fade of 0 shows
            // the dead crew member in that pose at once, with no visible movement into it.
            if (fresh && !car.Status.CrewAlive[i] && animator->HasState(0, deadInCarHash)) {
                animator->CrossFade(deadInCarHash, 0.0f, 0);
            }
        }
    }
}

void TrafficManager::ReturnCrewBodies(TrafficCar& car)
{
    // The loop takes a reference to each pointer so that it can be cleared in the car itself; a
    // second call then finds nothing and no body is returned twice.
    for (ITrafficCrewMember*& member : car.Crew) {
        if (member != nullptr && carSource != nullptr) {
            carSource->ReturnCrew(member);
        }
        member = nullptr;
    }
}

// Turns the seated crew into NPCs that fall out of the car and leaves the car empty.
void TrafficManager::DropCrewToRagdolls(TrafficCar& car)
{
    // Both managers are needed, and this is checked before anything changes, so without them the
    // crew stays seated and the data stays whole.
    if (npcManager == nullptr || poolManager == nullptr) {
        return;
    }
    TrafficCarStatus& status = car.Status;
    const float now = engine::Time::GameTime();
    for (int seat = 0; seat < status.CrewCount; ++seat) {
        const auto i = static_cast<std::size_t>(seat);
        Vehicle::Helpers::VehicleSit* place = car.Presenter != nullptr ? car.Presenter->GetSeat(seat) : nullptr;
        if (place != nullptr) {
            place->ToggleDamageCollider(false);
        }
        Velk::Common::Database::NPCInfo* kind = status.CrewInfo[i];
        // A kind without a model cannot be thrown out as a body; its seat is emptied below all the
        // same.
        engine::SceneObject* modelTemplate = kind != nullptr && kind->ModelTemplate() ? kind->ModelTemplate()->Root() : nullptr;
        if (status.CrewIDs[i] >= 0 && modelTemplate != nullptr) {
            // The NPC manager gets a body of its own pool, posed as the seated one: the seated body stays in
            // traffic's pool for the next car.
            engine::SceneObject* seated = car.Crew[i] != nullptr ? car.Crew[i]->GetModel() : nullptr;
            // The starting pose comes from the best source there is: the seated model, else the
            // seat, else the car itself. Without any of them the body starts at the default
            // position.
            engine::Transform* from = seated != nullptr ? seated->GetTransform()
                                      : place != nullptr && place->GetSitPosition() != nullptr ? place->GetSitPosition()
                                      : car.Presenter != nullptr ? car.Presenter->GetTransform() : nullptr;
            engine::SceneObject& body =
                poolManager->GetFromPool(*modelTemplate, from != nullptr ? from->Position() : Vector3(),
                                         from != nullptr ? from->Rotation() : Quaternion::Identity());
            // The limbs are copied when both bodies have the helper, so the ragdoll begins in the
            // sitting pose. Otherwise the body keeps its own pose at the right place.
            const auto* seatedPose = seated != nullptr ? seated->GetComponent<Mission::Common::ModelHelper>() : nullptr;
            if (auto* pose = body.GetComponent<Mission::Common::ModelHelper>(); pose != nullptr && seatedPose != nullptr) {
                Mission::Common::ModelUtils::CopyModelTransforms(*seatedPose, *pose);
            }
            auto npc = std::make_shared<NPC::NPCStatus>();
            npc->NPCID = status.CrewIDs[i];
            npc->NPCInfo = kind;
            npc->CurrentHP = status.CrewHP[i] >= 0.0f ? status.CrewHP[i] : kind->maxHealth;
            npc->IsDead = !status.CrewAlive[i];
            npc->NPCDieTime = now;
            // The id is saved because npc is moved away in the next call and is empty after it.
            const int id = npc->NPCID;
            // The NPC manager has to take control first, since the drop that follows finds the NPC
            // by its id.
            npcManager->TakeControllAboveNPC(&body, std::move(npc));
            npcManager->DropNPCToRagdoll(id, Vector3::Zero());
            ++thrownOutCount;
        }
        // The seat is cleared whether or not an NPC came of it. The negative id keeps the hit
        // check and SeatCrewBodies from treating it as taken.
        status.CrewIDs[i] = -1;
        status.CrewInfo[i] = nullptr;
        status.CrewAlive[i] = false;
        status.CrewHP[i] = -1.0f;
    }
    // Set after the loop, which runs up to this count. The bodies are returned last because their
    // poses were copied above.
    status.CrewCount = 0;
    ReturnCrewBodies(car);
}

bool TrafficManager::NeedDropCrew(const TrafficCar& car, const engine::Collision& collision) const
{
    const Vehicle::CarInfo* entry = car.Info != nullptr ? car.Info->VehicleInfo : nullptr;
    // With no crew there is nobody to drop, and without an entry there are no limits to judge the
    // bump by.
    if (entry == nullptr || car.Presenter == nullptr || car.Status.CrewCount <= 0) {
        return false;
    }
    // The first contact stands for the whole bump. The count is checked before GetContact(0), so a
    // collision without contacts is judged without asking for one and counts as not on such a
    // collider.
    return Vehicle::VehicleUtils::NeedDropToRagdoll(
        collision, *entry, collision.contactCount > 0 && car.Presenter->IsDropRagdollCollider(collision.GetContact(0).thisCollider));
}

void TrafficManager::UpdateAnimatorNPC(TrafficCar& car) const
{
    for (std::size_t i = 0; i < car.Crew.size(); ++i) {
        engine::Animator* animator = car.Crew[i] != nullptr ? car.Crew[i]->GetAnimator() : nullptr;
        // An animator that is not initialised yet is passed over in this call; a later one can
        // still set its value.
        if (animator != nullptr && animator->IsInitialized()) {
            animator->SetFloat(sitNPCHash, i == 0 ? 1.0f : 0.0f);
        }
    }
}

// Asks in order of rank: a police car that is due, then the district's choice, then the source's
// own draw. The first that answers decides; if its car is not free, the attempt fails rather than
// falling through to the next.
bool TrafficManager::GetRandomCarForSpawn(int sector, CarSpawnInfo& spawnInfo)
{
    if (carSource == nullptr) {
        return false;
    }
    // The entry is a member and not a local, because the spawn info keeps pointers to its NPC
    // names. They are used in the same attempt, before another request can overwrite them.
    const Velk::Common::Database::CarForSpawn* chosen =
        policeManager != nullptr && policeManager->NeedSpawnPoliceCar(policeCar) ? &policeCar : nullptr;
    if (chosen == nullptr && districtManager != nullptr) {
        chosen = districtManager->GetCarForSector(sector);
    }
    if (chosen == nullptr) {
        return carSource->GetRandomCarForSpawn(sector, spawnInfo);
    }
    return PrepareCarForSpawn(*chosen, spawnInfo);
}

// Fills the spawn info from a database entry: a free car of that name, one or two crew members and
// their kinds. The info points into the entry, which must therefore outlive it. Returns false if
// no such car is free.
bool TrafficManager::PrepareCarForSpawn(const Velk::Common::Database::CarForSpawn& carForSpawn, CarSpawnInfo& spawnInfo)
{
    spawnInfo = CarSpawnInfo{};
    spawnInfo.InfoCar = carSource != nullptr ? carSource->FindFreeCar(carForSpawn.VehicleName) : nullptr;
    // The upper bound 3 is excluded, so this gives 1 or 2.
    spawnInfo.CrewCount = ZumbraUtils::Range(random, 1, 3);
    // Without NPC names nobody could drive, so such a car is used for parking alone.
    spawnInfo.OnlyParking = carForSpawn.NPCName.empty();
    const int kinds = static_cast<int>(carForSpawn.NPCName.size());
    int previous = -1;
    for (int seat = 0; seat < spawnInfo.CrewCount && kinds > 0; ++seat) {
        int index = ZumbraUtils::Range(random, 0, kinds);
        // Draws again while the kind equals that of the seat before: with kinds 0 to 2, a 1 after
        // a 1 is drawn anew. The attempts are limited, so a repeat can remain, and with a single
        // kind there is nothing to choose.
        for (int attempt = 0; index == previous && kinds > 1 && attempt < MaxGetUniqueNPCAttempts; ++attempt) {
            index = ZumbraUtils::Range(random, 0, kinds);
        }
        previous = index;
        spawnInfo.InfosNPC[static_cast<std::size_t>(seat)] = &carForSpawn.NPCName[static_cast<std::size_t>(index)];
    }
    return spawnInfo.InfoCar != nullptr;
}

bool TrafficManager::AvailableSpawn(const Vector3& point) const
{
    const Vector3 player = playerManager != nullptr ? playerManager->GetPlayerPosition() : Vector3();
    const float distance = (player - point).Magnitude();
    // The point must lie in a ring around the player. With a range of 50 to 150, a point at 30
    // would appear too near and one at 160 too far; exactly 50 or 150 is accepted.
    if (distance < spawnCarRange.minValue || distance > spawnCarRange.maxValue) {
        return false;
    }
    for (const TrafficCar& car : managedCars) {
        // The distance is taken from where the cars stand now, not from their spawn points, so a
        // car that has driven to this point blocks it.
        if (car.Presenter != nullptr && (car.Presenter->GetTransform()->Position() - point).Magnitude() < minDistanceBetweenCarSpawn) {
            return false;
        }
    }
    const engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    // Without a physics world there is nothing to collide with, and the place counts as free.
    // Triggers are ignored, so zones laid over the road do not block it.
    return world == nullptr ||
           !world->CheckSphere(point, checkSpawnCollisionRadius, {checkSpawnLayer, engine::QueryTriggerInteraction::Ignore});
}

// Creates a car at a road point, turns it towards the next one and adds it to the list. Returns
// nullptr if no body could be had, and nothing is added then. The pointer holds until the next add
// or release.
TrafficCar* TrafficManager::AddNewCar(const RoadPoint& roadPoint, const TrafficCarInfo& carInfo)
{
    TrafficCarStatus status;
    status.CurrentHealth = static_cast<float>(carInfo.defaultHealth);
    status.VehicleID = generatorID != nullptr ? generatorID->GetUniqueID() : ++localIds;
    status.Info = &carInfo;
    status.LastWorldPosition = roadPoint.Point;
    TrafficCar car = CreateCar(status, TrafficCar::State::Simple);
    if (car.Presenter == nullptr) {
        return nullptr;
    }
    engine::Transform* body = car.Presenter->GetTransform();
    body->SetPosition(roadPoint.Point);
    car.NextNode = GetNextPoint(roadPoint, car);
    if (car.NextNode != nullptr) {
        const Vector3 to = car.NextNode->Point - roadPoint.Point;
        // Two points in the same place give no direction, so the rotation is left alone. The
        // height is dropped to keep the car level: an offset of (3, 1, 4) turns it along (3, 0,
        // 4).
        if (to.Magnitude() > 1e-4f) {
            body->SetRotation(Quaternion::LookRotation(Vector3(to.x, 0.0f, to.z)));
        }
        // CreateCar noted the pose before the turn; it is noted again so that the turn is not
        // taken for movement.
        car.LastPosition = body->Position();
        car.LastRotation = body->Rotation();
    }
    if (car.VehicleParent != nullptr) {
        car.VehicleParent->UpdateProcessFake(0.0f, 0.0f, carInfo.Compression, 0.0f);
    }
    managedCars.push_back(car);
    return &managedCars.back();
}

// Builds a car and its body but does not add it to the list. status.Info must not be null, as it
// is read before the body is asked for; both callers see to that. The result can come without a
// body, which callers recognise by a null Presenter.
TrafficCar TrafficManager::CreateCar(const TrafficCarStatus& status, TrafficCar::State state)
{
    TrafficCar car;
    car.Status = status;
    car.Info = status.Info;
    car.VelocityMax = car.Velocity = status.Info->VelocityTrafficMax;
    // Each car draws its own waiting times from the ranges, so cars that stopped together need not
    // set off in the same moment.
    car.MaxStopWaitingTime = ZumbraUtils::Range(random, afterStopWaitingTime.minValue, afterStopWaitingTime.maxValue);
    car.MaxBumpWaitingTime =
        ZumbraUtils::Range(random, status.Info->afterBumpWaitingTime.minValue, status.Info->afterBumpWaitingTime.maxValue);
    car.CurrentState = state;
    ITrafficCarBody* body = carSource != nullptr ? carSource->TakeBody(*status.Info, state) : nullptr;
    // Called for a null body as well, which leaves both pointers empty. The id is already in the
    // status here, so the body gets the right one.
    car.ChangePresenter(body);
    if (body != nullptr) {
        body->GetTransform()->SetPosition(status.LastWorldPosition);
        body->GetTransform()->SetRotation(status.LastWorldRotation);
        car.LastPosition = body->GetTransform()->Position();
        car.LastRotation = body->GetTransform()->Rotation();
        car.SetupSensors();
    }
    return car;
}

// Releases at most one car outside the active sectors and then wears down surplus parked ones. The
// sector manager needs no check, because Prepare does not start the cycle without it.
void TrafficManager::RemoveOldCar()
{
    removeIdCars.clear();
    for (TrafficCar& car : managedCars) {
        if (car.Status.RemovableInactiveSector && car.Presenter != nullptr &&
            !sectorManager->IsInActiveSector(car.Presenter->GetTransform()->Position())) {
            // The balloon is removed here because ReleaseCar leaves its controller in the status,
            // for the case that the car moves on to another owner.
            if (car.Status.AerostatController != nullptr) {
                if (aerostatManager != nullptr) {
                    aerostatManager->RemoveBallon(car.Status.AerostatController->GetBallon());
                }
                car.Status.AerostatController = nullptr;
            }
            // The id is noted and the car released after the loop, as erasing would invalidate the
            // running iteration. Because of the break, five cars left behind take five rounds to
            // go.
            removeIdCars.push_back(car.Status.VehicleID);
            break;
        }
    }
    for (int id : removeIdCars) {
        ReleaseCar(id);
    }
    DamageExcessParkingCars();
    Transition(TrafficCarManagerState::ReadSectors, 0.2f);
}

void TrafficManager::DamageExcessParkingCars()
{
    const float now = engine::Time::GameTime();
    const float elapsed = now - lastExcessCarCheckTime;
    // The time is noted even when there is no surplus, so a later surplus is charged for the last
    // interval and not for the whole time since the previous one.
    lastExcessCarCheckTime = now;
    parkedCarsCache.clear();
    for (TrafficCar& car : managedCars) {
        if (car.Parking) {
            parkedCarsCache.push_back(&car);
        }
    }
    // With 23 parked cars and a limit of 20, the three weakest lose health in this pass. Starting
    // with the weakest gets rid of single cars soon instead of wearing down many at once.
    const int excess = static_cast<int>(parkedCarsCache.size()) - maxParkingCarCount;
    if (excess <= 0) {
        return;
    }
    // Weakest first, equals in list order (the cache points into managedCars in order); a stable sort would
    // take a buffer from the heap each check.
    std::sort(parkedCarsCache.begin(), parkedCarsCache.end(), [](const TrafficCar* a, const TrafficCar* b) {
        return a->Status.CurrentHealth != b->Status.CurrentHealth ? a->Status.CurrentHealth < b->Status.CurrentHealth
                                                                  : a < b;
    });
    // Ids first: a release reorders the managed cars the cache points into.
    removeIdCars.clear();
    for (int i = 0; i < excess; ++i) {
        TrafficCar& car = *parkedCarsCache[static_cast<std::size_t>(i)];
        // The loss follows the time passed and not the number of passes: 0.25 seconds at 10 per
        // second take 2.5 health.
        car.Status.CurrentHealth -= elapsed * excessCarDps;
        RefreshDamageEffect(car);
        if (car.Status.CurrentHealth <= 0.0f && !car.Status.IsDead) {
            removeIdCars.push_back(car.Status.VehicleID);
        }
    }
    for (int id : removeIdCars) {
        // The car is released without DestroyCar, so its end brings no wreck, no quest notice and
        // no reward.
        if (auto status = ReleaseCar(id)) {
            status->IsDead = true;
        }
    }
}

// ---------------------------------------------------------------- hand-over and queries

int TrafficManager::FindCar(int id) const
{
    // A plain search through the list. The index holds until the next add or release; -1 means
    // that traffic does not have the car.
    for (std::size_t i = 0; i < managedCars.size(); ++i) {
        if (managedCars[i].Status.VehicleID == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool TrafficManager::IsContainsID(int id) const { return FindCar(id) >= 0; }

// Takes a car out and returns its last status, or nothing for an unknown id. The status keeps the
// crew data and the balloon, from which MakeRecord can build a record; the body and the seated
// crew go back to the source.
std::optional<TrafficCarStatus> TrafficManager::ReleaseCar(int id)
{
    const int index = FindCar(id);
    if (index < 0) {
        return std::nullopt;
    }
    // A copy, because the entry is erased in the next line while its body, crew and effect are
    // still needed below.
    TrafficCar car = managedCars[static_cast<std::size_t>(index)];
    managedCars.erase(managedCars.begin() + index);
    if (car.Presenter != nullptr) {
        // The pose has to be read before the body is returned, after which the source may give it
        // to another car.
        car.Status.LastWorldPosition = car.Presenter->GetTransform()->Position();
        car.Status.LastWorldRotation = car.Presenter->GetTransform()->Rotation();
    }
    if (soundManager != nullptr) {
        soundManager->Stop(car.Status.EngineSoundID);
    }
    car.Status.EngineSoundID = -1;
    StopDamageEffect(car);
    // Crew and effect go before the body: the crew hangs below it as children and the effect sits
    // at a point on it.
    ReturnCrewBodies(car);
    if (carSource != nullptr && car.Presenter != nullptr) {
        carSource->ReturnBody(car.Presenter);
    }
    ++releasedCount;
    return car.Status;
}

void TrafficManager::SetCarRemovableInactiveSector(int idCar, bool removableInactiveSector)
{
    const int index = FindCar(idCar);
    if (index >= 0) {
        // With false the car survives leaving the active sectors, and ClearAreaFromObject moves it
        // aside instead of releasing it.
        managedCars[static_cast<std::size_t>(index)].Status.RemovableInactiveSector = removableInactiveSector;
    }
}

bool TrafficManager::GetVehiclePositionAndRotation(int id, Vector3& position, Quaternion& rotation)
{
    const int index = FindCar(id);
    const TrafficCar* car = index >= 0 ? &managedCars[static_cast<std::size_t>(index)] : nullptr;
    if (car == nullptr || car->Presenter == nullptr) {
        // Both outputs are written on failure too, so callers that ignore the result do not work
        // with leftover values.
        position = Vector3();
        rotation = Quaternion();
        return false;
    }
    position = car->Presenter->GetTransform()->Position();
    rotation = car->Presenter->GetTransform()->Rotation();
    return true;
}

// Picks a point outside the active sectors as of the last ReadSectors. The sector is drawn first
// and then a point in it, so points in sparse sectors come up more often than those in dense ones.
// Returns nullptr when no inactive sector has points.
const RoadPoint* TrafficManager::GetRandomRoadPointInactiveSector()
{
    inactiveRoadSectors.clear();
    for (const auto& [sector, points] : sectorsToAllRoadPoints) {
        // Sector -1 holds the points off the grid and is left out, though it is not active.
        if (sector >= 0 && !points.empty() &&
            std::find(currentActiveSectors.begin(), currentActiveSectors.end(), sector) == currentActiveSectors.end()) {
            inactiveRoadSectors.push_back(sector);
        }
    }
    if (inactiveRoadSectors.empty()) {
        return nullptr;
    }
    // The map's order is not the graph's: draw from the sorted ids so the same seed gives the same point.
    std::sort(inactiveRoadSectors.begin(), inactiveRoadSectors.end());
    const int sector = inactiveRoadSectors[static_cast<std::size_t>(ZumbraUtils::Range(random, 0, static_cast<int>(inactiveRoadSectors.size())))];
    const auto& points = sectorsToAllRoadPoints.at(sector);
    return points[static_cast<std::size_t>(ZumbraUtils::Range(random, 0, static_cast<int>(points.size())))];
}

void TrafficManager::GetActiveParkingRoadPoints(std::vector<const RoadPoint*>& listForFill) const
{
    // Adds to the caller's list without clearing it. Sectors without parking spawners have no
    // entry in the map and are passed over.
    for (int sector : currentActiveSectors) {
        const auto found = sectorsToSpawnParkingPoints.find(sector);
        if (found != sectorsToSpawnParkingPoints.end()) {
            listForFill.insert(listForFill.end(), found->second.begin(), found->second.end());
        }
    }
}

namespace {
/// The longest of a stand's times over the moving cars.
float LongestOf(const std::vector<TrafficCar>& cars, float TrafficCar::*time)
{
    // The member pointer chooses which time is compared, so both queries below share the loop.
    // Parked cars are left out, as standing is normal for them; with no moving cars the result is
    // 0.
    float longest = 0.0f;
    for (const TrafficCar& car : cars) {
        if (!car.Parking) {
            longest = std::max(longest, car.*time);
        }
    }
    return longest;
}
} // namespace

float TrafficManager::LongestStandStill() const { return LongestOf(managedCars, &TrafficCar::StandStillTime); }

float TrafficManager::LongestRedLineWait() const { return LongestOf(managedCars, &TrafficCar::RedLineWaitTime); }

int TrafficManager::CountStandingStillLongerThan(float seconds) const
{
    // The comparison is strict: at a limit of 10, a moving car that has stood for exactly 10 is
    // not counted.
    return static_cast<int>(std::count_if(managedCars.begin(), managedCars.end(),
                                          [seconds](const TrafficCar& car) { return !car.Parking && car.StandStillTime > seconds; }));
}

} // namespace Zumbra::Velk::Mission::TrafficManager
