#pragma once

// Ambient traffic: fills the active sectors with parked cars and moving cars on the car road graph, one spawn
// and at most one release per cycle of a small state machine stepped once per frame, drives the cars at each
// physics step, and slowly burns down parked cars above the quality's limit.

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Random.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/framework/common/ZumbraUtils.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/events/SceneEvents.h"
#include "game/actors/IAerostatManager.h"
#include "game/npc/IPolicemanHolder.h"
#include "game/player/shooting/ShootUtils.h"
#include "game/services/presentation/VFXManager.h"
#include "game/vehicles/IVehicleManager.h"
#include "game/framework/data/Databases.h"
#include "game/world/traffic/TrafficCar.h"

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Zumbra::Velk::Global::Scenes {
class ILoadSceneManager;
}
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}
namespace Zumbra::Velk::Common::SectorManager {
class ISectorManager;
}
namespace Zumbra::Velk::Mission::RoadSystem {
class IRoadManager;
}
namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
}
namespace Zumbra::Velk::Mission::Player::ExpManager {
class IExpManager;
}
namespace Zumbra::Velk::Mission::Police {
class IPoliceManager;
}
namespace Zumbra::Velk::Mission::Vehicle {
class IDestroyedVehiclesManager;
class VehicleStatus;
}
namespace Zumbra::Velk::Mission::Quests {
class IQuestManager;
}
namespace Zumbra::Velk::Global::Achievements {
class IAchievementManager;
}
namespace Zumbra::Velk::Common::Database {
class IDatabaseManager;
}
namespace Zumbra::Velk::Mission::District {
class IDistrictManager;
}
namespace Zumbra::Velk::Mission::NPC {
class INPCManager;
}
namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}

namespace Zumbra::Velk::Mission::TrafficManager {

enum class TrafficCarManagerState : int {
    Inactive = 0,
    TimedTransition = 1,
    Prepare = 2,
    ReadSectors = 3,
    SpawnParkingCar = 4,
    SpawnMovingCar = 5,
    RemoveOldCar = 6
};

class ITrafficManager : public virtual Vehicle::IVehicleManager {
public:
    ENGINE_INTERFACE(ITrafficManager, "Zumbra.Velk.Mission.TrafficManager.ITrafficManager", Vehicle::IVehicleManager)
    /// A road point of a sector that holds car road points but is not active; nullptr when none is left.
    virtual const RoadSystem::RoadPoint* GetRandomRoadPointInactiveSector() = 0;
    /// Appends (without clearing) the parking spawn points of the active sectors, sector by sector.
    virtual void GetActiveParkingRoadPoints(std::vector<const RoadSystem::RoadPoint*>& listForFill) const = 0;
};

/// A bean of the mission's scene context.
class TrafficManager final : public engine::Component,
                             public ITrafficManager,
                             public UniversalDialing::IKickableManager,
                             public UniversalDialing::IRopeDraggableManager,
                             public UniversalDialing::IJumperReactableManager,
                             public UniversalDialing::IBattlefieldReact,
                             public Police::IPolicemanHolder,
                             public UniversalDialing::IAerostatAttacherManager,
                             public IAerostatMover,
                             public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(TrafficManager, engine::Component)

public:
    static constexpr int RandomSeed = 100501;
    static constexpr int MaxGetUniqueNPCAttempts = 10;

    TrafficManager();
    TrafficManager(const TrafficManager& other);
    ~TrafficManager() override;

    float generateWithDelay = 2.0f;
    float checkSpawnCollisionRadius = 5.0f;
    std::uint32_t checkSpawnLayer = 0;
    std::uint32_t checkCollisionLayer = 0;
    int maxTrySpawnCount = 5;
    int maxMovedCarCount = 25;
    RangedFloat spawnCarRange{30.0f, 150.0f};
    float minDistanceBetweenCarSpawn = 15.0f;
    float distanceUpdateCarFakePhysics = 15.0f;
    RangedFloat afterStopWaitingTime{1.0f, 4.0f};
    float thresholdDistanceRestoreMove = 1.0f;
    float thresholdAngleRestoreMove = 1.0f;
    float excessCarDps = 10.0f;
    int maxParkingCarCount = 5;

    Corvane::Core::CorvaneContext* context = nullptr;
    // Found in the context at set-up (tests and benchmarks set them).
    Velk::Common::SectorManager::ISectorManager* sectorManager = nullptr;
    RoadSystem::IRoadManager* roadManager = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    RuntimeID::IRuntimeGeneratorID* generatorID = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    Global::Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    Vehicle::IDestroyedVehiclesManager* destroyedVehiclesManager = nullptr;
    Quests::IQuestManager* questManager = nullptr;
    Player::ExpManager::IExpManager* expManager = nullptr;
    Police::IPoliceManager* policeManager = nullptr;
    Global::Achievements::IAchievementManager* achievementManager = nullptr;
    Global::VFX::IVFXManager* vfxManager = nullptr;
    Velk::Common::Database::IDatabaseManager* databaseManager = nullptr;
    District::IDistrictManager* districtManager = nullptr;
    IAerostatManager* aerostatManager = nullptr;
    /// Who takes a thrown-out crew (as ragdolls), and where their bodies come from.
    NPC::INPCManager* npcManager = nullptr;
    Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    /// Where cars and bodies come from (set by the scene's car source; none: nothing spawns).
    ITrafficCarSource* carSource = nullptr;
    /// The owner a disturbed moving car is handed to (the AI cars, found at set-up); none: traffic keeps the car
    /// and it takes the blow as a parked car would.
    Vehicle::IVehicleManager* handOverManager = nullptr;

    // ---- ITrafficManager, ICheckID
    const RoadSystem::RoadPoint* GetRandomRoadPointInactiveSector() override;
    void GetActiveParkingRoadPoints(std::vector<const RoadSystem::RoadPoint*>& listForFill) const override;
    bool IsContainsID(int id) const override;

    // ---- hand-over
    /// Releases a car: its body goes back to the pool and its status is returned; none for an id not held.
    std::optional<TrafficCarStatus> ReleaseCar(int id);
    /// Releases a car and gives its record to the next owner (a car record of its vehicle entry); nullptr for
    /// an id not held.
    std::shared_ptr<Vehicle::VehicleStatus> RemoveVehicleControl(int id) override;
    /// Takes a car record of one of traffic's cars from another owner: it stands in a physics body and counts
    /// as parked. Records of other vehicles are ignored.
    void AddVehicleControl(std::shared_ptr<Vehicle::VehicleStatus> vehStatus) override;
    /// Whether the car may vanish when its sector deactivates; ids not held are ignored.
    void SetCarRemovableInactiveSector(int idCar, bool removableInactiveSector) override;
    /// The pose of a held car and true; zero, identity and false otherwise.
    bool GetVehiclePositionAndRotation(int id, engine::Vector3& position, engine::Quaternion& rotation) override;
    /// True for a held car standing so that its up axis and the player's (upright) lie within the entry's
    /// interact range.
    bool IsPlayerCanGetInVehicle(int id) override;

    // ---- what the world does to the cars
    void Hit(int ownerID, int otherID, float damage, UniversalDialing::DamageType damageType, const engine::Vector3& hitPos,
             const engine::Vector3& hitDir) override;
    bool IsHitTargetLivelyAndNotDead(int targetID, const engine::Vector3& hitPos, const engine::Vector3& hitDir) override;
    void HitMelee(int ownerID, int otherID, float damage, const engine::Vector3& hitPosition,
                  const engine::Vector3& hitDirection, UniversalDialing::DamageType damageType) override;
    void Kick(int id, float damage, float force, const engine::Vector3& kickPos, const engine::Vector3& kickDir) override;
    void Explode(int id, int initiatorID, const engine::Vector3& closestPoint, const engine::Vector3& explosionDirection,
                 float damage, UniversalDialing::DamageType damageType, float force, engine::ForceMode forceMode) override;
    void CollisionEnter(int ownerID, int otherID, const engine::Collision& collision) override;
    void ClearAreaFromObject(int idObject, const engine::Vector3& worldPos, float radius) override;
    /// A parked car is pulled in its physics body from its root; a moving one is handed over with the pull.
    void Drag(int id, const engine::Vector3& direction, float force, engine::Transform*& attachTransform) override;
    /// A parked car is launched in its physics body; a moving one is handed over with the push.
    void ApplyJumperForce(int id, const engine::Vector3& force) override;
    /// A moving car caught in a battlefield is handed over (its AI driver reacts); a parked one is left alone.
    void IDInBattlefield(int objID, int bfID, bool idIsMemberBf, const engine::Vector3& bfCenter, float bfRadius) override;

    // ---- balloons
    /// A moving car with a crew is handed over with the balloon; any other car takes it in its physics body,
    /// lifted to 10 m over the attach point. A car that has a balloon refuses a second.
    void AttachAerostat(int targetID, const engine::Vector3& worldAttachPoint) override;
    void MoveAerostatToPoint(int attachedObjectId, const engine::Vector3& point) override;
    void GetAttachPoint(int attachedObjectId, engine::Transform*& attachedTransform, engine::Vector3& localPoint) override;
    void BlowBallon(int attachedObjectId) override;
    void StopFollow(int attachedObjectId) override;
    float GetBallonHeight() const override { return AerostatHeights::CarHeight; }

    // ---- the police cars among the traffic
    /// One entry (the car's id and position) per car that is not dead and carries a living policeman.
    void GetAlivePolicemansPositions(std::vector<RuntimeID::IDPosition>& positions) override;
    /// Hands a police car with a living crew to the AI cars; false otherwise.
    bool MakePolicemanActive(int ID) override;
    /// True for a held car with a policeman aboard, alive or dead.
    bool IsIDPoliceman(int ID) override;
    Velk::Common::EntityType GetTargetType() const override { return Velk::Common::EntityType::Vehicle; }
    /// The car to spawn in a sector: the police car when one is due, else the district's; without either, the car
    /// source's own draw. False when there is none or no body of it is free.
    bool GetRandomCarForSpawn(int sector, CarSpawnInfo& spawnInfo);
    /// The car named with a crew of one or two drawn from its NPC types (a seat repeats the one before only when
    /// redrawing MaxGetUniqueNPCAttempts times does not change it); only parking when it names none.
    bool PrepareCarForSpawn(const Velk::Common::Database::CarForSpawn& carForSpawn, CarSpawnInfo& spawnInfo);
    /// Cars destroyed since the start (for the headless run's report).
    int DestroyedCount() const { return destroyedCount; }
    /// Crew members thrown out of cars to the NPCs since the start (for the headless run's report).
    int ThrownOutCount() const { return thrownOutCount; }

    /// Listens for the location's load and schedules the preparation.
    void PostResolved() override;
    /// Files the car road points by sector; the cycle starts at the next frame.
    void Prepare();
    /// One state step per frame.
    void OnUpdate() override;
    /// Drives the cars at each physics step.
    void OnPhysicsStep() override;

    /// Moves every car by one physics step of deltaTime seconds.
    void UpdateCars(float deltaTime);
    /// The next point after a point for a car (nullptr at a dead end).
    const RoadSystem::RoadPoint* GetNextPoint(const RoadSystem::RoadPoint& point, const TrafficCar& car);
    /// Whether a car is near enough to the player for its wheels to be animated (measured on x and y).
    bool NeedUpdateFakePhysics(const engine::Vector3& carPosition) const;
    /// Switches the car between its kinematic and its physics body, keeping its status.
    void ConvertCarTo(TrafficCar::State state, TrafficCar& car);

    TrafficCarManagerState CurrentState() const { return currentState; }
    const std::vector<TrafficCar>& ManagedCars() const { return managedCars; }
    int GetCountParkingCar() const;
    int GetCountMoveCar() const;
    /// Cars spawned and released since the start (for the headless run's report).
    int SpawnedCount() const { return spawnedCount; }
    int ReleasedCount() const { return releasedCount; }
    /// Longest time any moving car has stood still without a red line or a queue ahead since it last moved, s.
    float LongestStandStill() const;
    /// Moving cars that have stood still so longer than the seconds.
    int CountStandingStillLongerThan(float seconds) const;
    /// Longest time any moving car has stood at a red line or in a queue since it last moved, s.
    float LongestRedLineWait() const;
    /// The longest of each kind of stand any car has made since the start (released cars included), s.
    float LongestStandStillSeen() const { return longestStandStillSeen; }
    float LongestRedLineWaitSeen() const { return longestRedLineWaitSeen; }

private:
    void ReadSectors();
    void TrySpawn(bool parking);
    void RemoveOldCar();
    void DamageExcessParkingCars();
    bool AvailableSpawn(const engine::Vector3& point) const;
    TrafficCar* AddNewCar(const RoadSystem::RoadPoint& roadPoint, const TrafficCarInfo& carInfo);
    TrafficCar CreateCar(const TrafficCarStatus& status, TrafficCar::State state);
    void MoveSimpleCar(TrafficCar& car, bool near);
    void UpdatePhysicsCar(TrafficCar& car, bool near, std::size_t index);
    bool BoxOccupied(engine::Transform* sensor, const engine::Vector3& halfExtents) const;
    /// Why the car stops for what fills its full-stop box: a signal's blocker, a traffic car ahead that drives
    /// or waits for a reason itself, or nothing that explains it.
    void JudgeStop(TrafficCar& car, engine::Transform* sensor, const engine::Vector3& halfExtents);
    /// Whether the queue ahead of a car ends at a red line or at a car that drives (not at a car that stands
    /// unexplained, nor back at the car itself).
    bool QueueHasReason(const TrafficCar& car, int ahead) const;
    bool CanCarMoveContinue(const TrafficCar& car) const;
    const RoadSystem::RoadPoint* PointAtLink(const RoadSystem::RoadPoint& point, int link) const;
    int FindCar(int id) const;
    void OnSceneLoad(const Global::Scenes::SceneEventParametrs& parameters);
    void Transition(TrafficCarManagerState next, float after);
    /// Releases the car, gives its record to the wrecks and reports it; the player's rewards when he did it.
    void DestroyCar(int id, bool byPlayer);
    /// Releases a moving car to the hand-over owner; false when there is none or it would not take the car
    /// (traffic then keeps it, as a parked car at the end of the list).
    bool HandOver(int id);
    /// Fills a moving car's crew seats from the kinds drawn for it.
    void SeatCrew(TrafficCar& car, const CarSpawnInfo& spawn);
    /// Seats the crew's bodies in the car's body (taking free ones for seats that have none): each at its
    /// seat, its seat's hit cylinder on, a dead one slumped at once.
    void SeatCrewBodies(TrafficCar& car);
    /// Gives the crew's bodies back to the pool.
    void ReturnCrewBodies(TrafficCar& car);
    /// Throws the crew out: each member of a known kind goes to the NPC manager as a ragdoll in a body of his
    /// kind, posed as he sat; the seats and the crew records are emptied and the seated bodies go back to the
    /// pool. Nothing without an NPC manager and a pool.
    void DropCrewToRagdolls(TrafficCar& car);
    /// Whether a collision throws the crew out of the car.
    bool NeedDropCrew(const TrafficCar& car, const engine::Collision& collision) const;
    /// The driver's seat plays the driving pose, the others the passenger's.
    void UpdateAnimatorNPC(TrafficCar& car) const;
    std::shared_ptr<Vehicle::VehicleStatus> MakeRecord(const TrafficCarStatus& status) const;
    void ToPhysics(TrafficCar& car);
    /// Shows the smoke or fire the car's health calls for.
    void RefreshDamageEffect(TrafficCar& car);
    /// Stops the car's smoke or fire.
    void StopDamageEffect(TrafficCar& car);

    engine::Random random{RandomSeed};
    std::vector<TrafficCar> managedCars;
    std::vector<int> removeIdCars;
    std::unordered_map<int, std::vector<const RoadSystem::RoadPoint*>> sectorsToSpawnParkingPoints;
    std::unordered_map<int, std::vector<const RoadSystem::RoadPoint*>> sectorsToSpawnMovedPoints;
    std::unordered_map<int, std::vector<const RoadSystem::RoadPoint*>> sectorsToAllRoadPoints;
    std::vector<int> currentActiveSectors;
    int currentActiveSectorsCount = 0;
    std::vector<int> inactiveRoadSectors;
    int currentTrySpawn = 0;
    TrafficCarManagerState currentState = TrafficCarManagerState::Inactive;
    TrafficCarManagerState nextState = TrafficCarManagerState::Inactive;
    float transitionTime = 0.0f;
    float prepareAt = -1.0f;
    std::vector<TrafficCar*> parkedCarsCache;
    float lastExcessCarCheckTime = 0.0f;
    float deltaTime = 0.02f;
    int spawnedCount = 0;
    int localIds = 0; ///< ids handed out without an id generator
    int releasedCount = 0;
    int destroyedCount = 0;
    int thrownOutCount = 0;
    float longestStandStillSeen = 0.0f;
    float longestRedLineWaitSeen = 0.0f;
    /// What the police name when a police car is due (kept, so asking does not build a new one each spawn).
    Velk::Common::Database::CarForSpawn policeCar;
    void ReservePoliceCar();
    /// Reused for the sparks of every bullet.
    Global::VFX::SimpleDirectedVFXParameters hitVFXParams{"Hit/Sparks"};
    /// The seated crew's animator parameter and dead pose.
    int sitNPCHash = engine::Animator::StringToHash("isDriver");
    int deadInCarHash = engine::Animator::StringToHash("DeadInCar");
    PlayerShoot::ShootUtils shootUtils;
    /// What a stopped car's full-stop box holds (reused; more than this many are not looked at).
    std::array<engine::Collider*, 8> stopOverlaps{};
};

} // namespace Zumbra::Velk::Mission::TrafficManager
