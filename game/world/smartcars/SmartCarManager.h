#pragma once

// The AI cars of a location: physics cars with a seated crew, each driven by its autopilot and steered from state
// to state by its behaviour graph. The manager steps the graphs once per frame and the autopilots, the car physics
// and the balloons once per physics step, hands a car back to the traffic when it leaves the active sectors or
// loses its crew, turns destroyed cars into wrecks, and receives every interaction dialled to its cars' ids.

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Random.h"
#include "game/actors/IAerostatManager.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Dialing.h"
#include "game/npc/IPolicemanHolder.h"
#include "game/player/shooting/ShootUtils.h"
#include "game/services/presentation/VFXManager.h"
#include "game/vehicles/IVehicleManager.h"
#include "game/world/smartcars/CarBehaviourGraph.h"
#include "game/world/smartcars/ISmartCarManager.h"
#include "game/world/smartcars/SmartCarTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class NavigationWorld;
class SceneObject;
} // namespace engine

namespace Zumbra::Velk::Common::Database {
class IDatabaseManager;
}
namespace Zumbra::Velk::Common::SectorManager {
class ISectorManager;
}
namespace Zumbra::Velk::Mission::Vehicle {
class IDestroyedVehiclesManager;
}
namespace Zumbra::Velk::Global::VFX {
class IVFXManager;
}
namespace Zumbra::Velk::Mission::Player::ExpManager {
class IExpManager;
}
namespace Zumbra::Velk::Global::Achievements {
class IAchievementManager;
}
namespace Zumbra::Velk::Global::TimeTracking {
class IGameplayTrackingManager;
}
namespace Zumbra::Velk::Mission::QuestManager {
class IQuestAction;
}

namespace Zumbra::Velk::Mission::SmartCars {

/// A bean of the mission's scene context.
class SmartCarManager final : public engine::Component,
                              public ISmartCarManager,
                              public Vehicle::IVehicleManager,
                              public Corvane::Core::IPostResolved,
                              public Police::IPolicemanHolder,
                              public UniversalDialing::IAerostatAttacherManager,
                              public UniversalDialing::IKickableManager,
                              public UniversalDialing::IRopeDraggableManager,
                              public UniversalDialing::IJumperReactableManager,
                              public IAerostatMover {
    ENGINE_COMPONENT(SmartCarManager, engine::Component)

public:
    using CarBehaviourType = SmartCar::CarBehaviourType;
    static constexpr int ColorSeed = 56;

    SmartCarManager();
    SmartCarManager(const SmartCarManager& other);
    ~SmartCarManager() override;

    // ---- set in the editor
    /// The physics car presenter (with its five sensors) every car's body is taken from.
    engine::Handle<engine::SceneObject> complexCarPresenterTemplate;
    /// The seated-NPC presenter every crew member's seat is taken from.
    engine::Handle<engine::SceneObject> npcPresenterTemplate;
    /// Where no template object is set: the presenters on these prefabs' roots.
    engine::AssetRef<engine::Prefab> complexCarPresenterPrefab;
    engine::AssetRef<engine::Prefab> npcPresenterPrefab;
    std::vector<Behaviour::CarBehaviour> carBehaviours;

    // ---- services (found in the context at set-up; tests set them)
    Corvane::Core::CorvaneContext* context = nullptr;
    Velk::Common::Database::IDatabaseManager* databaseManager = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    NPC::INPCManager* npcManager = nullptr;
    Velk::Common::SectorManager::ISectorManager* sectorManager = nullptr;
    RuntimeID::IRuntimeGeneratorID* generatorID = nullptr;
    TrafficManager::ITrafficManager* trafficManager = nullptr;
    Vehicle::IDestroyedVehiclesManager* destroyedVehiclesManager = nullptr;
    Police::IPoliceManager* policeManager = nullptr;
    Map::IMapManager* mapManager = nullptr;
    Pathfinding::IPathfindManager* pathfindManager = nullptr;
    Water::IWaterManager* waterManager = nullptr;
    Global::VFX::IVFXManager* vfxManager = nullptr;
    Player::ExpManager::IExpManager* expManager = nullptr;
    Quests::IQuestManager* questManager = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    IAerostatManager* aerostatManager = nullptr;
    Global::TimeTracking::IGameplayTrackingManager* gameplayTrackingManager = nullptr;
    Global::Achievements::IAchievementManager* achievementManager = nullptr;
    const engine::NavigationWorld* navigationWorld = nullptr;
    /// Who takes the cars back (the traffic when it keeps vehicle records; none: a released car is dropped).
    Vehicle::IVehicleManager* trafficVehicles = nullptr;

    // ---- ISmartCarManager
    int SpawnSmartCar(const std::string& carName, std::span<const std::string> npcNames, const engine::Vector3& position,
                      const engine::Quaternion& rotation) override;
    void SetCarBehaviour(int id, CarBehaviourType behaviourType) override;
    /// The first graph of that type becomes the controller's, entered at its start state; throws
    /// "Not found behaviour graph with type '{0}'" when no graph has the type.
    void SetBehaviourToController(Behaviour::CarBehaviourController& controller, CarBehaviourType type) const;

    // ---- IVehicleManager
    std::shared_ptr<Vehicle::VehicleStatus> RemoveVehicleControl(int id) override;
    void AddVehicleControl(std::shared_ptr<Vehicle::VehicleStatus> vehStatus) override;
    void SetCarRemovableInactiveSector(int id, bool removableInactiveSector) override;
    bool GetVehiclePositionAndRotation(int id, engine::Vector3& pos, engine::Quaternion& rot) override;
    bool IsPlayerCanGetInVehicle(int id) override;

    // ---- ids and distances
    bool IsContainsID(int id) const override;
    Velk::Common::EntityType GetTargetType() const override { return Velk::Common::EntityType::Vehicle; }
    /// True and the distance from pos for a managed car; false and the largest float otherwise.
    bool GetDistance(int id, const engine::Vector3& pos, float& distance) const;
    /// The ids of the crew statuses of a managed car (a new list each call); true when there are any.
    bool GetNPCInVehicle(int id, std::vector<int>& ids) const;
    void ClearAreaFromObject(int idObject, const engine::Vector3& worldPos, float radius) override;

    // ---- the dialled interactions
    void Hit(int ownerID, int otherID, float damage, UniversalDialing::DamageType damageType, const engine::Vector3& hitPos,
             const engine::Vector3& hitDir) override;
    void HitMelee(int ownerID, int otherID, float damage, const engine::Vector3& hitPosition,
                  const engine::Vector3& hitDirection, UniversalDialing::DamageType damageType) override;
    bool IsHitTargetLivelyAndNotDead(int targetID, const engine::Vector3& hitPos, const engine::Vector3& hitDir) override;
    void CollisionEnter(int ownerID, int otherID, const engine::Collision& collision) override;
    void Explode(int id, int initiatorID, const engine::Vector3& closestPoint, const engine::Vector3& explosionDirection,
                 float damage, UniversalDialing::DamageType damageType, float force, engine::ForceMode applyForceMode) override;
    void Kick(int id, float damage, float force, const engine::Vector3& kickPos, const engine::Vector3& kickDir) override;
    void Drag(int id, const engine::Vector3& direction, float force, engine::Transform*& attachTransform) override;
    void ApplyJumperForce(int id, const engine::Vector3& force) override;
    void AttachAerostat(int targetID, const engine::Vector3& worldAttachPoint) override;

    // ---- IAerostatMover
    void MoveAerostatToPoint(int attachedObjectId, const engine::Vector3& point) override;
    void GetAttachPoint(int attachedObjectId, engine::Transform*& attachedTransform, engine::Vector3& localPoint) override;
    void BlowBallon(int attachedObjectId) override;
    void StopFollow(int attachedObjectId) override;
    float GetBallonHeight() const override { return AerostatHeights::CarHeight; }

    // ---- IPolicemanHolder
    void GetAlivePolicemansPositions(std::vector<RuntimeID::IDPosition>& positions) override;
    bool MakePolicemanActive(int ID) override;
    bool IsIDPoliceman(int ID) override;

    // ---- the loop
    void PostResolved() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;
    /// One frame: the state machine, then one behaviour step of every car that is not dead.
    void UpdateProcess();
    /// One physics step of every car, last to first: autopilot, car physics, balloon.
    void FixedUpdateProcess();

    SmartCarManagerState CurrentState() const { return currentState; }
    const std::vector<std::unique_ptr<CarContainer>>& ManagedCars() const { return managedCars; }
    /// The container of a managed car, or nullptr.
    CarContainer* FindCar(int id) const;
    /// True when the car still has a crew that can drive or fight (a seated passenger or a living driver).
    static bool CarHaveNPC(const CarContainer& car);

private:
    engine::SceneObject* CarTemplate() const;
    engine::SceneObject* SeatedTemplate() const;
    void ReadSectors();
    void RemoveOldCar();
    void DestroyCar(CarContainer& car);
    void SeatCrew(CarContainer& car);
    bool IsPassengersDamagedByHit(const CarContainer& car, const engine::Vector3& hitPos, const engine::Vector3& hitDir,
                                  engine::Vector3& inCarHitPos, int& attackedIndex) const;
    void DamageToPassenger(CarContainer& car, float damage, int index, int otherID);
    void DropCrewToRagdolls(CarContainer& car);
    void UpdateDamageEffect(CarContainer& car);
    void PlayHitEffect(const std::string& effect, const engine::Vector3& hitPos, const engine::Vector3& hitDir);
    void ReportKillCar(int victimId);
    engine::Rigidbody* BodyOf(const CarContainer& car) const;
    Behaviour::CarBehaviourServices Services() const;
    QuestManager::IQuestAction& Quests() const;

    static engine::Random& ColorRandom();

    std::vector<std::unique_ptr<CarContainer>> managedCars;
    std::vector<int> removeIdCars;
    SmartCarManagerState currentState = SmartCarManagerState::Inactive;
    SmartCarManagerState nextState = SmartCarManagerState::Inactive;
    float transitionTime = 0.0f;
    int sectorTotalCount = 0;
    std::vector<int> currentActiveSectors;
    int currentActiveSectorsCount = 0;
    int sitNPCHash = 0;
    Global::VFX::SimpleDirectedVFXParameters hitVFXParams;
    PlayerShoot::ShootUtils shootUtils;
    // Per-call temporaries.
    std::size_t carI = 0;
    engine::Vector3 inCarHitPosition;
};

} // namespace Zumbra::Velk::Mission::SmartCars
