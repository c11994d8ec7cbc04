#pragma once

// The cheap inhabitants of the streets: once per cycle one walker (or guard) spawns on a spawn node 30..150 m
// from the player and one pedestrian out of the active sectors is removed. A pedestrian has no behaviour of its
// own: anything that touches it hands its body and record to the NPC manager, which then takes the same call.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Random.h"
#include "game/framework/common/ZumbraUtils.h"
#include "game/framework/data/Dialing.h"
#include "game/npc/IBattlefieldManager.h"
#include "game/npc/IPedestrianManager.h"
#include "game/npc/IPolicemanHolder.h"
#include "game/npc/core/NPCRecords.h"
#include "game/npc/IPoliceManager.h"
#include "game/npc/areas/DangerAreaManager.h"
#include "game/npc/districts/DistrictManager.h"
#include "game/npc/pedestrians/PedestrianController.h"
#include "game/framework/pool/PoolManager.h"
#include "game/player/IPlayerManager.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/world/ISectorManager.h"
#include "game/world/roads/RoadManager.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class HumanoidAvatar;
class SkinnedMeshRenderer;
} // namespace engine

namespace Zumbra::Velk::Mission::NPC {
class DummyNPCPresenter;
class INPCManager;
} // namespace Zumbra::Velk::Mission::NPC

namespace Zumbra::Velk::Mission::Pedestrians {

enum class PedestrianManagerState : int {
    Inactive = 0,
    TimedTransition = 1,
    Prepare = 2,
    ReadSectors = 3,
    SpawnPedestrian = 4,
    FindOldPedestrian = 5,
    RemoveOldPedestrian = 6,
    SpawnGuard = 7
};

/// One managed pedestrian. Containers are made once and reused, so a spawn in play allocates nothing.
struct PedestrianContainer {
    NPC::NPCStatus Status;
    NPC::DummyNPCPresenter* Presenter = nullptr;
    engine::SceneObject* NPCModelInstance = nullptr;
    std::optional<PedestrianController> Controller;
    bool IsGuard = false;
    /// What the body was made of, so that it can be kept whole for the next pedestrian of that model.
    const engine::SceneObject* ModelTemplate = nullptr;
    const engine::HumanoidAvatar* Avatar = nullptr;
};

class PedestrianManager final : public engine::Component,
                                public IPedestrianManager,
                                public UniversalDialing::IHitReceiverManager,
                                public UniversalDialing::IMeleeHitReceiverManager,
                                public UniversalDialing::IExplodableManager,
                                public UniversalDialing::ICollisionEnterManager,
                                public UniversalDialing::IKickableManager,
                                public UniversalDialing::IRopeDraggableManager,
                                public UniversalDialing::IAerostatAttacherManager,
                                public UniversalDialing::IJumperReactableManager,
                                public UniversalDialing::IDynamicObjectHolder,
                                public UniversalDialing::IBattlefieldReact,
                                public Police::IPolicemanHolder,
                                public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(PedestrianManager, engine::Component)

public:
    static constexpr int RandomSeed = 1002;
    static constexpr const char* FootstepSound = "Move/Human";
    /// Where bodies wait between pedestrians, below the city.
    static constexpr engine::Vector3 HiddenPlace{0.0f, -1000.0f, 0.0f};

    PedestrianManager();
    PedestrianManager(const PedestrianManager& other);
    ~PedestrianManager() override;

    float generateWithDelay = 1.5f;
    std::uint32_t groundLayerMask = 1u;
    std::uint32_t obstacleLayerMask = 0u;
    std::uint32_t checkSpawnLayer = 0u;
    RangedFloat spawnNPCRange{30.0f, 150.0f};
    float minDistanceBetweenNPCSpawn = 15.0f;
    float checkSpawnCollisionRadius = 2.0f;
    int maxTrySpawnCount = 5;
    int maxPedestrianCount = 25;
    int maxGuardsCount = 10;
    float moveSpeed = 2.0f;
    engine::Handle<NPC::DummyNPCPresenter> dummyNPCPresenterTemplate;
    bool useRootMotionForMovePedestrian = false;

    // IPedestrianManager
    std::uint32_t GroundLayerMask() const override { return groundLayerMask; }
    std::uint32_t ObstacleLayerMask() const override { return obstacleLayerMask; }
    bool IsContainsID(int id) const override;
    void GetPresenters(std::unordered_map<int, NPC::INPCPresenter*>& presenters) override;
    engine::Transform* GetTargetTransform(int id) override;
    /// A standing guard of that NPC kind at the pose; its id.
    int SpawnGuardNPCOnPoint(const std::string& npcName, const engine::Vector3& position, const engine::Quaternion& rotation);

    // Dialled receivers: each hands the pedestrian to the NPC manager and repeats the call there.
    void Hit(int ownerID, int otherID, float damage, UniversalDialing::DamageType damageType, const engine::Vector3& hitPos,
             const engine::Vector3& hitDir) override;
    bool IsHitTargetLivelyAndNotDead(int targetID, const engine::Vector3& hitPos, const engine::Vector3& hitDir) override;
    void HitMelee(int ownerID, int otherID, float damage, const engine::Vector3& hitPosition,
                  const engine::Vector3& hitDirection, UniversalDialing::DamageType damageType) override;
    void Explode(int id, int initiatorID, const engine::Vector3& closestPoint, const engine::Vector3& explosionDirection,
                 float damage, UniversalDialing::DamageType damageType, float force, engine::ForceMode applyForceMode) override;
    /// Only a collision hard enough to throw a person over hands the pedestrian over; the other body keeps its
    /// speed, since a pedestrian does not stop a car.
    void CollisionEnter(int ownerID, int otherID, const engine::Collision& collision) override;
    void Kick(int id, float damage, float force, const engine::Vector3& kickPos, const engine::Vector3& kickDir) override;
    /// The rope holds on to what the NPC manager attaches it to.
    void Drag(int id, const engine::Vector3& direction, float force, engine::Transform*& attachTransform) override;
    void AttachAerostat(int targetID, const engine::Vector3& worldAttachPoint) override;
    void ApplyJumperForce(int id, const engine::Vector3& force) override;
    Velk::Common::EntityType GetTargetType() const override { return Velk::Common::EntityType::NPC; }
    void ClearAreaFromObject(int idObject, const engine::Vector3& worldPos, float radius) override;
    void IDInBattlefield(int objID, int bfID, bool idIsMemberBf, const engine::Vector3& bfCenter, float bfRadius) override;

    // IPolicemanHolder
    void GetAlivePolicemansPositions(std::vector<RuntimeID::IDPosition>& positions) override;
    bool MakePolicemanActive(int ID) override;
    bool IsIDPoliceman(int ID) override;

    /// Lets go of a pedestrian: its record and its model (the caller pools the model or hands both on); an id
    /// it does not hold gives no record.
    std::optional<NPC::NPCStatus> RemovePedestrianControl(int id, engine::SceneObject*& npcModel);

    void PostResolved() override;
    void OnUpdate() override;
    /// One frame of dt seconds.
    void UpdateProcess(float dt);
    /// Files the graph's spawn nodes by sector and starts the cycle (what the location load does after its delay).
    void StartNow();

    PedestrianManagerState CurrentState() const { return currentState; }
    const std::vector<PedestrianContainer*>& Pedestrians() const { return pedestrians; }
    /// Containers made and not in use.
    std::size_t FreeContainers() const { return freeContainers.size(); }
    /// Bodies made and waiting for a pedestrian.
    std::size_t IdleBodies() const { return idleBodies.size(); }
    int WalkersCount() const;
    int GuardsCount() const;

private:
    void ResolveServices();
    void OnSceneLoad(const Global::Scenes::SceneEventParametrs& parameters);
    void Step(float dt);
    void FileSpawnNodes();
    bool TrySpawn(bool guard);
    bool IsSpotAvailable(const engine::Vector3& point, bool walker) const;
    PedestrianContainer& Create(Velk::Common::Database::NPCInfo& info, const engine::Vector3& position,
                                const engine::Quaternion& rotation, bool guard);
    PedestrianContainer* Find(int id) const;
    /// Hands the pedestrian to the NPC manager; false for an id it does not hold.
    bool HandOver(int id, bool saveBones);
    std::shared_ptr<const engine::HumanoidAvatar> AvatarFor(const std::string& prefix);
    void Transition(float seconds, PedestrianManagerState next);
    /// Containers for every pedestrian the caps allow, and bodies and models waiting in the pools for them.
    void PrepareStorage();
    void ReserveModelsFor(const std::string& npcName, int count);
    void MakeIdleBody(engine::SceneObject& modelTemplate, const std::shared_ptr<const engine::HumanoidAvatar>& avatar);
    bool TakeIdleBody(const engine::SceneObject& modelTemplate, const engine::HumanoidAvatar* avatar,
                      const engine::Vector3& position, const engine::Quaternion& rotation, PedestrianContainer& pedestrian);
    /// Lets go of a pedestrian that nobody takes over: its body waits, out of sight and whole, for the next one.
    void Retire(int id);
    void Park(NPC::DummyNPCPresenter& shell);
    PedestrianContainer& TakeContainer();

    Corvane::Core::CorvaneContext* context = nullptr;
    Velk::Common::Database::IDatabaseManager* databaseManager = nullptr;
    Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    RuntimeID::IRuntimeGeneratorID* runtimeGeneratorID = nullptr;
    Velk::Common::SectorManager::ISectorManager* sectorManager = nullptr;
    RoadSystem::IRoadManager* roadManager = nullptr;
    NPC::INPCManager* npcManager = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    Police::IPoliceManager* policeManager = nullptr;
    Battlefield::IBattlefieldManager* battlefieldManager = nullptr;
    DangerArea::IDangerAreaManager* dangerAreaManager = nullptr;
    Global::Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    Districts::IDistrictManager* districtManager = nullptr;

    std::vector<std::unique_ptr<PedestrianContainer>> containers;
    std::vector<PedestrianContainer*> freeContainers;
    std::vector<PedestrianContainer*> pedestrians;
    /// A shell wearing its model, hidden, ready for a pedestrian of that model and skeleton.
    struct IdleBody {
        NPC::DummyNPCPresenter* Shell = nullptr;
        engine::SceneObject* Model = nullptr;
        const engine::SceneObject* ModelTemplate = nullptr;
        const engine::HumanoidAvatar* Avatar = nullptr;
    };
    std::vector<IdleBody> idleBodies;
    std::vector<int> footstepScratch;
    std::vector<engine::SkinnedMeshRenderer*> skinnedScratch;
    /// The kind drawn for a spawn, kept with room so the draw allocates nothing.
    std::string spawnName;
    std::vector<int> idsToRemove;
    std::map<int, std::vector<int>> walkerNodesBySector;
    std::map<int, std::vector<int>> guardNodesBySector;
    std::vector<int> activeSectors;
    std::vector<Battlefield::BattlefieldMemberInfo> members;
    std::map<std::string, std::shared_ptr<const engine::HumanoidAvatar>> avatars;
    int trySpawnCount = 0;
    PedestrianManagerState currentState = PedestrianManagerState::Inactive;
    PedestrianManagerState nextState = PedestrianManagerState::Inactive;
    float transitionTime = 0.0f;
    float prepareIn = -1.0f;
    engine::Random random{RandomSeed};
};

} // namespace Zumbra::Velk::Mission::Pedestrians
