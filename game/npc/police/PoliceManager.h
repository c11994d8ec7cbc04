#pragma once

// The wanted level: crimes become points, points become stars through a curve, and while stars show the police
// search, activate nearby cops, drive ghost cars towards the player and, from three stars, send a helicopter.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Random.h"
#include "game/framework/events/EventController.h"
#include "game/framework/events/EventFamilies.h"
#include "game/npc/IPoliceManager.h"
#include "game/npc/IPolicemanHolder.h"
#include "game/world/smartcars/ISmartCarManager.h"

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
}
namespace Zumbra::Velk::Mission::NPC {
class INPCManager;
}
namespace Zumbra::Velk::Mission::Map {
class IMapManager;
}
namespace Zumbra::Velk::Mission::RoadSystem {
class IRoadManager;
}
namespace Zumbra::Velk::Common::SectorManager {
class ISectorManager;
}
namespace Zumbra::Velk::Mission::RuntimeID {
class IRuntimeGeneratorID;
}
namespace Zumbra::Velk::Global::Scenes {
class ILoadSceneManager;
}
namespace Zumbra::Velk::Mission::Battlefield {
class IBattlefieldManager;
}
namespace Zumbra::Velk::Common::Database {
class IDatabaseManager;
}
namespace Zumbra::Velk::Global::TimeTracking {
class IGameplayTrackingManager;
}
namespace Zumbra::Velk::Global::Achievements {
class IAchievementManager;
}

namespace Zumbra::Velk::Mission::Police {

using PoliceEvents = Velk::Common::EventController::IEventController<Velk::Common::EventController::PoliceEvent,
                                                                     Velk::Common::EventController::PoliceEventParametrs>;

/// The points of one kind of crime.
struct CriminalAction {
    ENGINE_TYPE(CriminalAction, void)
    Criminal CriminalType = Criminal::MeleeHitNPC;
    int CriminalPoints = 0;
    /// Factor when a policeman is near the crime.
    int NearPolicemanMultiplier = 0;
    /// Factor when the victim is a policeman.
    int PolicemanMultiplier = 0;
};

/// What the police spawn from a star level on.
struct CopSpawnSetInfo {
    ENGINE_TYPE(CopSpawnSetInfo, void)
    std::string PedestrianSpawnListId;
    std::string TrafficSpawnListId;
    int Stars = 0;
};

/// A police car that exists only as a record and a map mark, outside the active sectors.
struct GhostPoliceCar {
    int ID = -1;
    std::string CarName;
    std::vector<std::string> NpcNames;
    engine::Vector3 Pos;
    /// Index in the car graph of the node it drives to, -1 for none.
    int NextRoadPoint = -1;
    engine::Quaternion Rot;
};

class PoliceManager final : public engine::Component,
                            public IPoliceManager,
                            public PoliceEvents,
                            public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(PoliceManager, engine::Component)

public:
    static constexpr int HelicopterSpawnStars = 3;
    static constexpr int MaxHelicoptersCount = 1;
    static constexpr float HelicopterSpawnDelay = 30.0f;
    static constexpr int RandomSeed = 666;

    PoliceManager();
    PoliceManager(const PoliceManager& other);
    ~PoliceManager() override;

    /// The straight line from (0, 0) to (1000, 5) with a key at every star, so that the first star's threshold
    /// (the second key) is 200.
    engine::AnimationCurve criminalCurve = DefaultCriminalCurve();
    engine::AnimationCurve battlefieldRangeCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 5.0f, 15.0f);
    float nearCopsRadius = 40.0f;
    float searchPlayerRadius = 125.0f;
    engine::Color searchPlayerColor{0.0f, 0.0f, 1.0f, 1.0f};
    float circlesDrawDelay = 0.1f;
    float updateSearchDelay = 0.5f;
    float sendCopsActivationDelay = 1.0f;
    float resetCriminalPointsDelay = 30.0f;
    int maxSmartCops = 3;
    int maxGhostCops = 10;
    float spawnGhostCopsDelay = 5.0f;
    float minDistanceBetweenGhostSpawn = 50.0f;
    float minDistanceBetweenGhostMove = 15.0f;
    float moveSpeedGhost = 2.0f;
    std::vector<CriminalAction> criminalActions;
    std::vector<CopSpawnSetInfo> copSpawnSetInfoList;
    engine::AnimationCurve copSpawnByStarsPercentage;
    std::vector<std::string> policeVehicleName{"DefaultVehicle"};
    std::vector<std::string> policeNPCName{"DefaultNPC"};
    std::vector<std::string> policeHelicopterName{"DefaultVehicle"};
    float zeroStarsCriminalPointDecreaseSpeed = 0.2f;

    static engine::AnimationCurve DefaultCriminalCurve();

    // IPoliceManager
    int CurrentCriminalStars() const override;
    void ResetCriminalPoints() override;
    void ToggleFreezeCriminalPoints(bool status) override;
    engine::Vector3 SearchCriminalPosition() const override { return searchCriminalPosition; }
    void PlayerCreateCriminal(Criminal criminalType, int injuredID, const engine::Vector3& positionCriminal) override;
    bool PlayerInSearchRadius() const override;
    bool NeedSpawnPoliceCar(Velk::Common::Database::CarForSpawn& carForSpawn) override;
    bool NeedSpawnPolicePedestrian(std::string& pedestrianId) override;
    bool IsIDCop(int ID) const override;

    // The event family, forwarded to the manager's own controller.
    void AddListenerOf(std::type_index eventClass,
                       const Velk::Common::EventController::Listener<Velk::Common::EventController::PoliceEventParametrs>& listener,
                       Velk::Common::EventController::EventContextType context) override;
    void RemoveListenerOf(std::type_index eventClass,
                          const Velk::Common::EventController::Listener<Velk::Common::EventController::PoliceEventParametrs>& listener,
                          Velk::Common::EventController::EventContextType context) override;

    /// Prepares the road points, the spawn lists by stars and the events; throws on a faulty cop spawn set list.
    void PostResolved() override;
    void OnUpdate() override;

    /// Adds points (ignored while frozen), clamped to 0..MaxCriminalPoints, and announces a change of stars.
    void ChangeCriminalPoints(int amount);
    int CurrentCriminalPoints() const { return currentCriminalPoints; }
    int MaxCriminalStars() const;
    int MaxCriminalPoints() const;
    /// One frame of dt seconds at game time now.
    void UpdateProcess(float now, float dt);
    /// The ghost cars now (tests, debugging).
    const std::vector<GhostPoliceCar>& GhostCars() const { return ghostCars; }
    bool IsHelicopterSpawned() const { return isHelicopterSpawned; }

private:
    void ResolveServices();
    const CriminalAction& FindAction(Criminal kind) const;
    int FirstStarThreshold() const;
    int ActivePoliceUnits();
    bool IsPolicemanNear(const engine::Vector3& position, float radius);
    void ResetAndDropGhosts();
    void SearchPlayer(float now, const engine::Vector3& playerPosition);
    void ActivateCop();
    void SpawnGhost();
    void MoveGhosts(float dt);
    void SpawnHelicopter();
    void PrepareSpawnLists();
    void FileGhostSpawnPoints();

    std::vector<IPolicemanHolder*> policemansHolders;
    // Services are looked up in the context: a scene without one plays on without it.
    Corvane::Core::CorvaneContext* context = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    SmartCars::ISmartCarManager* smartCarManager = nullptr;
    IPoliceHelicopterSpawner* smartHelicopterManager = nullptr;
    NPC::INPCManager* npcManager = nullptr;
    Map::IMapManager* mapManager = nullptr;
    RoadSystem::IRoadManager* roadManager = nullptr;
    Velk::Common::SectorManager::ISectorManager* sectorManager = nullptr;
    RuntimeID::IRuntimeGeneratorID* runtimeGeneratorID = nullptr;
    Global::Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    Battlefield::IBattlefieldManager* battlefieldManager = nullptr;
    Velk::Common::Database::IDatabaseManager* databaseManager = nullptr;
    Global::TimeTracking::IGameplayTrackingManager* gameplayTrackingManager = nullptr;
    Global::Achievements::IAchievementManager* achievementManager = nullptr;

    std::unique_ptr<Velk::Common::EventController::EventController<Velk::Common::EventController::PoliceEvent,
                                                                     Velk::Common::EventController::PoliceEventParametrs>>
        eventController;

    static constexpr float Lowest = std::numeric_limits<float>::lowest();
    int currentCriminalPoints = 0;
    engine::Vector3 searchCriminalPosition;
    float resetCriminalTime = 0.0f;
    float nextSearchTime = Lowest;
    float nextCopsActivationTime = Lowest;
    float nextSpawnGhostCopsTime = Lowest;
    float nextDrawCirclesTime = Lowest;
    float helicopterSpawnTime = Lowest;
    bool isHelicopterSpawned = false;
    bool playerInSearchRadius = false;
    bool isFreezeCriminalPoints = false;
    float zeroStarsCriminalPointDecreaseTimer = 0.0f;
    int nextActivateManager = 0;
    std::vector<GhostPoliceCar> ghostCars;
    std::map<int, std::vector<int>> sectorsToSpawnGhostPoints;
    std::vector<std::vector<Velk::Common::Database::CarForSpawn>> carListByStarsArray;
    std::vector<std::vector<std::string>> pedestrianListByStarsArray;
    std::vector<RuntimeID::IDPosition> idPositions;
    std::vector<int> activeSectors;
    std::vector<int> candidateSectors;
    // The holders that count as active units: the AI cars, the NPCs and the AI helicopters (any may be absent).
    IPolicemanHolder* smartCarHolder = nullptr;
    IPolicemanHolder* npcHolder = nullptr;
    IPolicemanHolder* smartHelicopterHolder = nullptr;
    engine::Random random{RandomSeed};
};

} // namespace Zumbra::Velk::Mission::Police
