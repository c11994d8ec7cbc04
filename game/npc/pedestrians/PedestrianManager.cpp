/*
 * Keeps the streets around the player peopled, as a state machine that OnUpdate steps once per
 * update. Preparation files the spawn nodes by sector and makes bodies ahead; then rounds of
 * reading the active sectors, trying a guard or a walker, and dropping someone outside those
 * sectors repeat with a second's pause. A living record is a PedestrianContainer pointed to from
 * pedestrians, and goes back to freeContainers when its walker leaves. Calls aimed at a walker,
 * such as Hit or Drag, first pass it to the NPC manager through HandOver and then forward the
 * event under the same id.
 */
#include "game/npc/pedestrians/PedestrianManager.h"

#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidAvatar.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Renderer.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/events/EventController.h"
#include "game/npc/INPCManager.h"
#include "game/npc/core/NPCInfo.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/player/models/ModelHelper.h"

#include <algorithm>
#include <array>

ENGINE_REFLECT(Zumbra::Velk::Mission::Pedestrians::PedestrianManager, "Zumbra.Velk.Mission.Pedestrians.PedestrianManager")
{
    // These interfaces are how other systems reach a pedestrian by id. Several of the methods
    // forward to npcManager by a dynamic_cast to the same interface, so a new one added here needs
    // its counterpart there for the event to arrive.
    t.Implements<IPedestrianManager, UniversalDialing::IHitReceiverManager, UniversalDialing::IMeleeHitReceiverManager,
                 UniversalDialing::IExplodableManager, UniversalDialing::ICollisionEnterManager,
                 UniversalDialing::IKickableManager, UniversalDialing::IRopeDraggableManager,
                 UniversalDialing::IAerostatAttacherManager, UniversalDialing::IJumperReactableManager,
                 UniversalDialing::IDynamicObjectHolder,
                 UniversalDialing::IBattlefieldReact, Police::IPolicemanHolder, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(generateWithDelay);
    ENGINE_FIELD(groundLayerMask);
    ENGINE_FIELD(obstacleLayerMask);
    ENGINE_FIELD(checkSpawnLayer);
    ENGINE_FIELD(spawnNPCRange);
    ENGINE_FIELD(minDistanceBetweenNPCSpawn);
    ENGINE_FIELD(checkSpawnCollisionRadius);
    ENGINE_FIELD(maxTrySpawnCount);
    ENGINE_FIELD(maxPedestrianCount);
    ENGINE_FIELD(maxGuardsCount);
    ENGINE_FIELD(moveSpeed);
    ENGINE_FIELD(dummyNPCPresenterTemplate);
    ENGINE_FIELD(useRootMotionForMovePedestrian);
    // ResolveServices looks the other managers up through this context and does nothing while it
    // is null.
    ENGINE_INJECT(context);
}

namespace Zumbra::Velk::Mission::Pedestrians {

namespace {
namespace EC = Velk::Common::EventController;
namespace Db = Velk::Common::Database;
using Velk::Common::ZumbraUtils;
using SceneParams = Global::Scenes::SceneEventParametrs;
// A floor for the storage and not a cap on walkers: PrepareStorage takes more when the two
// configured caps add up to more than this.
constexpr std::size_t PedestriansCapacity = 100;
constexpr std::size_t NPCNameCapacity = 64;
} // namespace

PedestrianManager::PedestrianManager()
{
    pedestrians.reserve(PedestriansCapacity);
    idsToRemove.reserve(PedestriansCapacity);
    spawnName.reserve(NPCNameCapacity);
}

// Copies the settings alone. Services, containers, idle bodies and walkers are left out, since
// containers are uniquely owned and the rest point into one manager's running state; the copy has
// to resolve its services and prepare its storage itself.
PedestrianManager::PedestrianManager(const PedestrianManager& other)
    : engine::Component(other), generateWithDelay(other.generateWithDelay), groundLayerMask(other.groundLayerMask),
      obstacleLayerMask(other.obstacleLayerMask), checkSpawnLayer(other.checkSpawnLayer),
      spawnNPCRange(other.spawnNPCRange), minDistanceBetweenNPCSpawn(other.minDistanceBetweenNPCSpawn),
      checkSpawnCollisionRadius(other.checkSpawnCollisionRadius), maxTrySpawnCount(other.maxTrySpawnCount),
      maxPedestrianCount(other.maxPedestrianCount), maxGuardsCount(other.maxGuardsCount), moveSpeed(other.moveSpeed),
      dummyNPCPresenterTemplate(other.dummyNPCPresenterTemplate),
      useRootMotionForMovePedestrian(other.useRootMotionForMovePedestrian)
{
    pedestrians.reserve(PedestriansCapacity);
    idsToRemove.reserve(PedestriansCapacity);
    spawnName.reserve(NPCNameCapacity);
}

PedestrianManager::~PedestrianManager() = default;

// Fills in whichever managers are still null and leaves found ones alone, so it can be called
// again once more of them exist. Each lookup is optional, which is why the rest of the code tests
// many of these pointers before use.
void PedestrianManager::ResolveServices()
{
    if (context == nullptr) {
        return;
    }
    using Corvane::Core::FindOptionalBean;
    databaseManager = databaseManager != nullptr ? databaseManager : FindOptionalBean<Db::IDatabaseManager>(context);
    poolManager = poolManager != nullptr ? poolManager : FindOptionalBean<Velk::Common::Pool::IPoolManager>(context);
    runtimeGeneratorID = runtimeGeneratorID != nullptr ? runtimeGeneratorID : FindOptionalBean<RuntimeID::IRuntimeGeneratorID>(context);
    sectorManager = sectorManager != nullptr ? sectorManager : FindOptionalBean<Velk::Common::SectorManager::ISectorManager>(context);
    roadManager = roadManager != nullptr ? roadManager : FindOptionalBean<RoadSystem::IRoadManager>(context);
    npcManager = npcManager != nullptr ? npcManager : FindOptionalBean<NPC::INPCManager>(context);
    playerManager = playerManager != nullptr ? playerManager : FindOptionalBean<Player::IPlayerManager>(context);
    soundManager = soundManager != nullptr ? soundManager : FindOptionalBean<Global::Sound::ISoundManager>(context);
    policeManager = policeManager != nullptr ? policeManager : FindOptionalBean<Police::IPoliceManager>(context);
    battlefieldManager = battlefieldManager != nullptr ? battlefieldManager : FindOptionalBean<Battlefield::IBattlefieldManager>(context);
    dangerAreaManager = dangerAreaManager != nullptr ? dangerAreaManager : FindOptionalBean<DangerArea::IDangerAreaManager>(context);
    loadSceneManager = loadSceneManager != nullptr ? loadSceneManager : FindOptionalBean<Global::Scenes::ILoadSceneManager>(context);
    districtManager = districtManager != nullptr ? districtManager : FindOptionalBean<Districts::IDistrictManager>(context);
}

// Arms the countdown to the first spawn. If a location scene is already loaded, its load event has
// passed and waiting for it would be in vain, so the delay starts right here; otherwise
// OnSceneLoad starts it.
void PedestrianManager::PostResolved()
{
    ResolveServices();
    if (loadSceneManager == nullptr) {
        return;
    }
    if (loadSceneManager->IsAnyLocationSceneLoaded()) {
        prepareIn = generateWithDelay;
    } else {
        loadSceneManager->AddListener<Global::Scenes::LoadSceneEvent>(
            EC::Listener<SceneParams>::Bind(this, &PedestrianManager::OnSceneLoad), EC::EventContextType::Global);
    }
}

void PedestrianManager::OnSceneLoad(const SceneParams& parameters)
{
    // Other scene types are passed over with the listener still in place, so a menu or similar
    // scene loading first doesn't use up the one start.
    if (parameters.SceneContainer.SceneType != Global::Scenes::SceneType::Location) {
        return;
    }
    prepareIn = generateWithDelay;
    // Bound to the same object and method as in PostResolved, so that it names the listener added
    // there. Removing it keeps a later location load from arming the countdown a second time.
    loadSceneManager->RemoveListener<Global::Scenes::LoadSceneEvent>(
        EC::Listener<SceneParams>::Bind(this, &PedestrianManager::OnSceneLoad), EC::EventContextType::Global);
}

// Skips what is left of the delay. The negative prepareIn marks the countdown as not running; left
// positive, it would run out later and send the machine back to Prepare in the middle of its
// rounds.
void PedestrianManager::StartNow()
{
    prepareIn = -1.0f;
    currentState = PedestrianManagerState::Prepare;
}

// Makes records, sounds and bodies ahead, so that spawning in play mostly reuses what exists. It
// reads guardNodesBySector, so FileSpawnNodes has to run before it.
void PedestrianManager::PrepareStorage()
{
    // With caps of 30 walkers and 10 guards this gives 100, the floor; with 90 and 20 it gives
    // 110. A negative cap counts as 0 here, which keeps the sum from turning into a huge unsigned
    // number.
    const std::size_t wanted =
        std::max(PedestriansCapacity, static_cast<std::size_t>(std::max(0, maxPedestrianCount) + std::max(0, maxGuardsCount)));
    containers.reserve(wanted);
    freeContainers.reserve(wanted);
    pedestrians.reserve(wanted);
    // Tops up to the wanted number, so records already made are kept. The containers own the
    // records and freeContainers merely points at them; as each is a separate heap object, those
    // pointers hold when the vector grows.
    while (containers.size() < wanted) {
        containers.push_back(std::make_unique<PedestrianContainer>());
        freeContainers.push_back(containers.back().get());
    }
    if (poolManager == nullptr || databaseManager == nullptr || dummyNPCPresenterTemplate.Get() == nullptr) {
        return;
    }
    if (soundManager != nullptr) {
        // A footstep outlasts the pause to the next one, so every pedestrian may have two sounding: that many
        // are started silently and stopped once, leaving room in the sound pool for them.
        footstepScratch.clear();
        // With caps of 30 and 10 this starts 80 sounds. They are all started before the first is
        // stopped, so that 80 are held at once; stopping each straight away could let one slot
        // serve them all.
        for (int i = 0; i < 2 * (maxPedestrianCount + maxGuardsCount); ++i) {
            footstepScratch.push_back(soundManager->Play(FootstepSound, HiddenPlace, 0.0f));
        }
        for (int playback : footstepScratch) {
            if (playback >= 0) {
                soundManager->Stop(playback);
            }
        }
        footstepScratch.clear();
    }
    // Every kind that may walk or stand here gets bodies made ahead, each a shell wearing its model with the
    // skeleton bound; kinds sharing a model and a skeleton share them.
    idleBodies.reserve(wanted);
    // The sector distribution is read from the concrete DistrictManager. With another
    // implementation, or before districts are set, this source is skipped and those kinds get
    // their bodies from the pool when they spawn.
    if (const auto* districts = dynamic_cast<const Districts::DistrictManager*>(districtManager);
        districts != nullptr && districts->CurrentDistricts() != nullptr) {
        for (const auto& sector : districts->CurrentDistricts()->SpawnDistributionBySector) {
            for (const auto& entry : sector.NPCDistribution) {
                ReserveModelsFor(entry.NpcId, maxPedestrianCount);
            }
        }
    }
    for (const Db::PedestrianSpawnSet* set : databaseManager->GetAllInfoByType<Db::PedestrianSpawnSet>()) {
        for (const std::string& kind : set->SpawnNPC) {
            ReserveModelsFor(kind, maxPedestrianCount);
        }
    }
    // A kind posted as a guard may also walk, hence the sum of both caps. With caps of 30 and 10,
    // a kind already given 30 bodies above gets 10 more here, not 40. A null roadManager does no
    // harm, as the table is then empty.
    for (const auto& [sector, nodes] : guardNodesBySector) {
        for (int index : nodes) {
            for (const std::string& kind : roadManager->GetRoadPoint(index, RoadSystem::RoadMapType::Pedestrian)->NPCsTypes) {
                ReserveModelsFor(kind, maxPedestrianCount + maxGuardsCount);
            }
        }
    }
}

// Raises the idle bodies for this kind's model and skeleton to count, making just the missing
// ones. Asking again for the same kind, or for another kind with the same look, therefore adds
// nothing unless count is higher. A kind without NPC info or a model is skipped without an error.
void PedestrianManager::ReserveModelsFor(const std::string& kind, int count)
{
    auto* info = dynamic_cast<Db::NPCInfo*>(databaseManager->FindInfo(kind));
    engine::SceneObject* modelTemplate = info != nullptr && info->ModelTemplate() ? info->ModelTemplate()->Root() : nullptr;
    if (modelTemplate == nullptr) {
        return;
    }
    const std::shared_ptr<const engine::HumanoidAvatar> avatar = AvatarFor(info->AnimatorAvatar());
    int have = 0;
    for (const IdleBody& body : idleBodies) {
        // Comparing the avatar by address is enough because AvatarFor hands out one object per
        // prefix.
        have += body.ModelTemplate == modelTemplate && body.Avatar == avatar.get() ? 1 : 0;
    }
    for (; have < count; ++have) {
        MakeIdleBody(*modelTemplate, avatar);
    }
}

// Builds one shell wearing its model, warms up its skins and parks it. The caller must have
// checked poolManager and the shell template, as both are used here without a test.
void PedestrianManager::MakeIdleBody(engine::SceneObject& modelTemplate, const std::shared_ptr<const engine::HumanoidAvatar>& avatar)
{
    NPC::DummyNPCPresenter* shell = poolManager->GetFromPool(*dummyNPCPresenterTemplate.Get(), HiddenPlace, engine::Quaternion::Identity());
    engine::SceneObject* model = &poolManager->GetFromPool(modelTemplate, HiddenPlace, engine::Quaternion::Identity());
    // The id -1 is a placeholder while the body is idle; Create calls Setup again with the id of
    // the walker that gets it.
    shell->Setup(context, model, avatar, -1);
    // Skinned and uploaded once now, so that the first time it is seen costs nothing (a frame number no real
    // frame and no fresh renderer has).
    constexpr std::int64_t WarmUpFrame = -2;
    skinnedScratch.clear();
    model->GetComponentsInChildren<engine::SkinnedMeshRenderer>(skinnedScratch, true);
    for (engine::SkinnedMeshRenderer* skin : skinnedScratch) {
        // Skinning is finished just for a renderer that agreed to begin. GpuId is called for its
        // effect, so its result is dropped on purpose; it comes after the skinning so that the
        // mesh is ready by then.
        if (skin->BeginFrameSkinning(WarmUpFrame)) {
            skin->FinishFrameSkinning();
            skin->SkinnedMesh().GpuId();
        }
    }
    Park(*shell);
    idleBodies.push_back({shell, model, &modelTemplate, avatar.get()});
}

// Used both for freshly made bodies and for retired walkers. TakeIdleBody undoes it by moving the
// shell and switching the animator on again, so anything further that is switched off here must be
// switched on there.
void PedestrianManager::Park(NPC::DummyNPCPresenter& shell)
{
    // Left active below the city, still: switching a body off and on would build its colliders' physics again.
    shell.GetTransform()->SetPositionAndRotation(HiddenPlace, engine::Quaternion::Identity());
    if (engine::Animator* animator = shell.GetAnimator()) {
        animator->SetEnabled(false);
    }
}

// Looks for a parked body with this very model and skeleton and puts it in place. On success the
// Presenter and NPCModelInstance of the record are set; on failure the record is untouched and
// Create draws both from the pool instead.
bool PedestrianManager::TakeIdleBody(const engine::SceneObject& modelTemplate, const engine::HumanoidAvatar* avatar,
                                     const engine::Vector3& position, const engine::Quaternion& rotation,
                                     PedestrianContainer& pedestrian)
{
    // Goes from the newest to the oldest, so erasing a match near the end shifts few entries. The
    // index runs one ahead of the entry, which lets the unsigned loop stop at 0 without wrapping
    // round.
    for (std::size_t i = idleBodies.size(); i > 0; --i) {
        // A copy and not a reference, because the erase below moves or destroys the entry while
        // its shell and model are still needed.
        const IdleBody body = idleBodies[i - 1];
        if (body.ModelTemplate != &modelTemplate || body.Avatar != avatar || body.Shell == nullptr) {
            continue;
        }
        idleBodies.erase(idleBodies.begin() + static_cast<std::ptrdiff_t>(i - 1));
        // Moved before the animator is switched on, so the body doesn't animate while still at the
        // hidden place.
        body.Shell->GetTransform()->SetPositionAndRotation(position, rotation);
        if (engine::Animator* animator = body.Shell->GetAnimator()) {
            animator->SetEnabled(true);
        }
        pedestrian.Presenter = body.Shell;
        pedestrian.NPCModelInstance = body.Model;
        return true;
    }
    return false;
}

// Hands out a free record, whose address stays the same for as long as the manager lives. It must
// come back through freeContainers, as RemovePedestrianControl and Retire do; otherwise it is lost
// for reuse.
PedestrianContainer& PedestrianManager::TakeContainer()
{
    if (freeContainers.empty()) {
        // Quest guards beyond the caps: one more, kept for reuse.
        containers.push_back(std::make_unique<PedestrianContainer>());
        freeContainers.push_back(containers.back().get());
    }
    PedestrianContainer* container = freeContainers.back();
    freeContainers.pop_back();
    return *container;
}

void PedestrianManager::OnUpdate() { UpdateProcess(engine::Time::DeltaTime()); }

// Runs the start countdown, one step of the spawning machine and then the walkers. Because Step
// comes first, someone spawned in this update already gets a controller step, and someone retired
// in it gets none.
void PedestrianManager::UpdateProcess(float dt)
{
    // A delay of 0 still counts as running and starts the work on the first update with a positive
    // dt. While dt is 0 the countdown stands still.
    if (prepareIn >= 0.0f) {
        prepareIn -= dt;
        if (prepareIn < 0.0f) {
            StartNow();
        }
    }
    Step(dt);
    for (const auto& pedestrian : pedestrians) {
        pedestrian->Controller->UpdateProcess(dt);
        engine::Vector3 step;
        if (pedestrian->Controller->UpdateStepTimer(dt, step) && soundManager != nullptr) {
            soundManager->Play(FootstepSound, step, 1.0f);
        }
    }
}

// Parks the machine in TimedTransition for the given seconds, after which Step moves on to next.
void PedestrianManager::Transition(float seconds, PedestrianManagerState next)
{
    transitionTime = seconds;
    nextState = next;
    currentState = PedestrianManagerState::TimedTransition;
}

// Counted afresh from the IsGuard flags, so there is no separate counter to keep in step when
// someone spawns, retires or is handed over.
int PedestrianManager::WalkersCount() const
{
    return static_cast<int>(std::count_if(pedestrians.begin(), pedestrians.end(), [](const auto& p) { return !p->IsGuard; }));
}

int PedestrianManager::GuardsCount() const { return static_cast<int>(pedestrians.size()) - WalkersCount(); }

// Sorts the indexes of the spawner nodes by sector, guards and walkers apart, so that TrySpawn can
// draw a node for a sector without searching the graph. The tables are a snapshot: nodes changed
// afterwards are not seen until this runs again. Without a road or sector manager both tables stay
// empty and TrySpawn finds nothing.
void PedestrianManager::FileSpawnNodes()
{
    walkerNodesBySector.clear();
    guardNodesBySector.clear();
    if (roadManager == nullptr || sectorManager == nullptr) {
        return;
    }
    const int count = roadManager->GetCountRoadPoints(RoadSystem::RoadMapType::Pedestrian);
    for (int i = 0; i < count; ++i) {
        const RoadSystem::RoadPoint* node = roadManager->GetRoadPoint(i, RoadSystem::RoadMapType::Pedestrian);
        if (node == nullptr || !node->Spawner) {
            continue;
        }
        auto& table = node->IsGuard ? guardNodesBySector : walkerNodesBySector;
        table[sectorManager->GetSector(node->Point)].push_back(i);
    }
}

// Does the work of one state per call, so the cost of a round is spread over several updates. A
// state set here is acted on by the next call, not by this one.
void PedestrianManager::Step(float dt)
{
    switch (currentState) {
    case PedestrianManagerState::Inactive:
        break;
    case PedestrianManagerState::TimedTransition:
        // With a pause of 1 s and updates of 0.4 s, the time left goes 0.6, 0.2, -0.2, so the
        // third call switches state and the fourth does its work. The overshoot isn't carried
        // over.
        transitionTime -= dt;
        if (transitionTime <= 0.0f) {
            currentState = nextState;
        }
        break;
    case PedestrianManagerState::Prepare:
        // The order matters: PrepareStorage reserves guard bodies from the tables FileSpawnNodes
        // has just filled.
        FileSpawnNodes();
        PrepareStorage();
        currentState = PedestrianManagerState::ReadSectors;
        break;
    case PedestrianManagerState::ReadSectors:
        // Read again at the start of a round, so spawning follows the player into new sectors.
        // Without a sector manager the list is empty and both spawn states pass straight on.
        activeSectors.clear();
        if (sectorManager != nullptr) {
            sectorManager->GetAllActiveSectors(activeSectors);
        }
        currentState = PedestrianManagerState::SpawnGuard;
        break;
    case PedestrianManagerState::SpawnGuard:
    case PedestrianManagerState::SpawnPedestrian: {
        // Guards and walkers share this code and trySpawnCount. A guard who spawns ends the
        // spawning for this round, so walkers get their turn when guards are at their cap or out
        // of tries.
        const bool guard = currentState == PedestrianManagerState::SpawnGuard;
        // Guards placed through SpawnGuardNPCOnPoint carry the same flag and so count towards
        // maxGuardsCount here, though that method itself doesn't check the cap.
        const bool atCap = guard ? GuardsCount() >= maxGuardsCount : WalkersCount() >= maxPedestrianCount;
        // One try is made per update. With maxTrySpawnCount at 5, five failed updates are followed
        // by a sixth that resets the count and moves on. The test for empty sectors also guards
        // TrySpawn, which draws from activeSectors without looking.
        if (atCap || activeSectors.empty() || trySpawnCount >= maxTrySpawnCount) {
            trySpawnCount = 0;
            currentState = guard ? PedestrianManagerState::SpawnPedestrian : PedestrianManagerState::FindOldPedestrian;
        } else if (TrySpawn(guard)) {
            trySpawnCount = 0;
            currentState = PedestrianManagerState::FindOldPedestrian;
        } else {
            ++trySpawnCount;
        }
        break;
    }
    case PedestrianManagerState::FindOldPedestrian:
        // Notes the first one found outside the active sectors, guards included, and stops there,
        // so one leaves per round. Removal waits for the next state, as Retire erases from the
        // list being walked here.
        for (const auto& pedestrian : pedestrians) {
            if (sectorManager != nullptr && !sectorManager->IsInActiveSector(pedestrian->Presenter->GetTransform()->Position())) {
                idsToRemove.push_back(pedestrian->Status.NPCID);
                break;
            }
        }
        currentState = PedestrianManagerState::RemoveOldPedestrian;
        break;
    case PedestrianManagerState::RemoveOldPedestrian:
        for (int id : idsToRemove) {
            Retire(id);
        }
        idsToRemove.clear();
        Transition(1.0f, PedestrianManagerState::ReadSectors);
        break;
    }
}

// Tells whether someone may appear at this point: within the allowed ring around the player, clear
// of other pedestrians, and free of colliders on checkSpawnLayer. The cheap distance tests come
// before the physics query.
bool PedestrianManager::IsSpotAvailable(const engine::Vector3& point, bool walker) const
{
    const float distance =
        engine::Vector3::Distance(playerManager != nullptr ? playerManager->GetPlayerPosition() : engine::Vector3::Zero(), point);
    // The ring keeps people from appearing too near or too far: with a range of 20 to 60, a point
    // at 15 or 70 is refused and one at exactly 20 is allowed. Without a player manager the
    // distance is taken from the world origin.
    if (distance < spawnNPCRange.minValue || distance > spawnNPCRange.maxValue) {
        return false;
    }
    // Guards skip this spacing test, so guard posts can lie closer together than
    // minDistanceBetweenNPCSpawn.
    if (walker) {
        for (const auto& pedestrian : pedestrians) {
            if (engine::Vector3::Distance(pedestrian->Presenter->GetTransform()->Position(), point) < minDistanceBetweenNPCSpawn) {
                return false;
            }
        }
    }
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Current(); physics != nullptr && checkSpawnLayer != 0u) {
        // Room for one collider is enough, as the question is whether anything is there, not how
        // much. Triggers are ignored, so a trigger zone doesn't block a spawn.
        std::array<engine::Collider*, 1> found{};
        const engine::QueryFilter filter{checkSpawnLayer, engine::QueryTriggerInteraction::Ignore};
        if (physics->OverlapSphere(point, checkSpawnCollisionRadius, found, filter) > 0) {
            return false;
        }
    }
    return true;
}

// Draws a random active sector, a random node in it and then a kind, and creates that pedestrian.
// False means this draw failed, and Step may try again with another one. Needs activeSectors not
// to be empty.
bool PedestrianManager::TrySpawn(bool guard)
{
    const int sector = activeSectors[static_cast<std::size_t>(ZumbraUtils::Range(random, 0, static_cast<int>(activeSectors.size())))];
    auto& table = guard ? guardNodesBySector : walkerNodesBySector;
    const auto found = table.find(sector);
    if (found == table.end() || found->second.empty()) {
        return false;
    }
    const int index = found->second[static_cast<std::size_t>(ZumbraUtils::Range(random, 0, static_cast<int>(found->second.size())))];
    // A non-empty table means that FileSpawnNodes had a road manager and found this node, which is
    // why neither is tested for null.
    const RoadSystem::RoadPoint* node = roadManager->GetRoadPoint(index, RoadSystem::RoadMapType::Pedestrian);
    // Checked before a kind is chosen, so the police and district managers aren't asked on behalf
    // of a spot that can't be used.
    if (!IsSpotAvailable(node->Point, !guard)) {
        return false;
    }
    if (guard) {
        if (node->NPCsTypes.empty()) {
            throw std::runtime_error("Guard point without NPC types");
        }
        // When the police manager answers yes, spawnName is used as that call left it; otherwise
        // the district picks a kind for the sector. Guards take theirs from the node and ask
        // neither.
        spawnName = node->NPCsTypes[static_cast<std::size_t>(ZumbraUtils::Range(random, 0, static_cast<int>(node->NPCsTypes.size())))];
    } else if (policeManager == nullptr || !policeManager->NeedSpawnPolicePedestrian(spawnName)) {
        if (districtManager == nullptr) {
            return false;
        }
        spawnName = districtManager->GetPedestrianForSector(sector);
    }
    auto& info = databaseManager->GetInfo<Db::NPCInfo>(spawnName);
    engine::Quaternion rotation = engine::Quaternion::Identity();
    if (!node->LinkedPointIndexes.empty()) {
        const auto* next = roadManager->GetRoadPoint(node->LinkedPointIndexes.front(), RoadSystem::RoadMapType::Pedestrian);
        const engine::Vector3 toNext = next->Point - node->Point;
        // Tests a squared length, so 1e-6 means a distance of 0.001. Nodes that nearly coincide
        // give no usable direction, and the rotation stays at identity.
        if (toNext.SqrMagnitude() > 1e-6f) {
            rotation = engine::Quaternion::LookRotation(toNext.Normalized());
        }
    }
    PedestrianContainer& pedestrian = Create(info, node->Point, rotation, guard);
    // The node it stands on becomes its first target, which gives the controller a place on the
    // graph to go on from.
    pedestrian.Controller->SetNextRoadPoint(index);
    pedestrian.Controller->MoveSpeed = guard ? 0.0f : moveSpeed;
    return true;
}

// Builds the avatar for a prefix on first use and returns the same object afterwards. The map
// keeps a share of it, so the raw avatar pointers in idle bodies and records remain valid and can
// be compared by address.
std::shared_ptr<const engine::HumanoidAvatar> PedestrianManager::AvatarFor(const std::string& prefix)
{
    auto& avatar = avatars[prefix];
    if (avatar == nullptr) {
        avatar = std::make_shared<const engine::HumanoidAvatar>("NPC", prefix);
    }
    return avatar;
}

// Puts a complete pedestrian together: record, id, body, sensor and controller, in that order. The
// caller sets the speed and, if wanted, the road node afterwards.
PedestrianContainer& PedestrianManager::Create(Db::NPCInfo& info, const engine::Vector3& position,
                                               const engine::Quaternion& rotation, bool guard)
{
    engine::SceneObject* modelTemplate = info.ModelTemplate() ? info.ModelTemplate()->Root() : nullptr;
    NPC::DummyNPCPresenter* shellTemplate = dummyNPCPresenterTemplate.Get();
    // Tested before a record is taken, so this exception doesn't leave one missing from the free
    // list.
    if (modelTemplate == nullptr || shellTemplate == nullptr || poolManager == nullptr) {
        throw std::runtime_error("Not found pedestrian template for '" + info.GetName() + "'");
    }
    PedestrianContainer* pedestrian = &TakeContainer();
    const int id = runtimeGeneratorID != nullptr ? runtimeGeneratorID->GetUniqueID() : -1;
    pedestrian->Status = NPC::NPCStatus(id, info);
    const std::shared_ptr<const engine::HumanoidAvatar> avatar = AvatarFor(info.AnimatorAvatar());
    if (!TakeIdleBody(*modelTemplate, avatar.get(), position, rotation, *pedestrian)) {
        pedestrian->NPCModelInstance = &poolManager->GetFromPool(*modelTemplate, position, rotation);
        pedestrian->Presenter = poolManager->GetFromPool(*shellTemplate, position, rotation);
    }
    pedestrian->ModelTemplate = modelTemplate;
    pedestrian->Avatar = avatar.get();
    // Done for reused bodies as well as pooled ones, since a parked shell still has the id from
    // its earlier setup.
    pedestrian->Presenter->Setup(context, pedestrian->NPCModelInstance, avatar, id);
    engine::Transform* sensor = pedestrian->Presenter->GetForwardTrafficSensor();
    // A shell without a sensor uses its own transform. The offset is then left out, because
    // setting it would move the pedestrian itself.
    if (sensor == nullptr) {
        sensor = pedestrian->Presenter->GetTransform();
    } else {
        sensor->SetLocalPosition(info.ForwardSensorOffset());
    }
    pedestrian->IsGuard = guard;
    // The controller keeps pointers to the shell's transform, sensor and animator, so it has to be
    // reset before that shell is parked or pooled.
    pedestrian->Controller.emplace(*pedestrian->Presenter->GetTransform(), *sensor, pedestrian->Presenter->GetAnimator(),
                                   *roadManager, *this, useRootMotionForMovePedestrian, info.SensorHalfExtends());
    // Added last, once body and controller are in place, because loops over this list use
    // Presenter and Controller without testing them.
    pedestrians.push_back(pedestrian);
    return *pedestrian;
}

// Places a guard on request, without the range, spacing, collider and cap tests of TrySpawn. No
// road node is set, so the controller's index stays at -1. The id returned is the one to use in
// later calls.
int PedestrianManager::SpawnGuardNPCOnPoint(const std::string& npcName, const engine::Vector3& position,
                                            const engine::Quaternion& rotation)
{
    PedestrianContainer& guard = Create(databaseManager->GetInfo<Db::NPCInfo>(npcName), position, rotation, true);
    guard.Controller->MoveSpeed = 0.0f;
    return guard.Status.NPCID;
}

PedestrianContainer* PedestrianManager::Find(int id) const
{
    for (const auto& pedestrian : pedestrians) {
        if (pedestrian->Status.NPCID == id) {
            return pedestrian;
        }
    }
    return nullptr;
}

// Takes a pedestrian out of this manager but leaves its model in the world for the caller, who
// gets it through npcModel together with a copy of the status. The shell goes back to the pool.
// For an unknown id, npcModel is null and the result empty.
std::optional<NPC::NPCStatus> PedestrianManager::RemovePedestrianControl(int id, engine::SceneObject*& npcModel)
{
    npcModel = nullptr;
    const auto found = std::find_if(pedestrians.begin(), pedestrians.end(),
                                    [id](const auto& p) { return p->Status.NPCID == id; });
    if (found == pedestrians.end()) {
        return std::nullopt;
    }
    PedestrianContainer* pedestrian = *found;
    pedestrians.erase(found);
    pedestrian->Controller.reset();
    npcModel = pedestrian->NPCModelInstance;
    if (npcModel != nullptr) {
        // Detached before the shell is pooled; as a child, the model would go into the pool along
        // with it.
        npcModel->GetTransform()->SetParent(nullptr, true);
    }
    pedestrian->Presenter->DeInit();
    if (poolManager != nullptr) {
        poolManager->ReturnToPool(pedestrian->Presenter->GetSceneObject());
    }
    // Copied before the record is cleared, since the same record can be given to the next
    // pedestrian.
    NPC::NPCStatus status = pedestrian->Status;
    pedestrian->Status = {};
    pedestrian->Presenter = nullptr;
    pedestrian->NPCModelInstance = nullptr;
    pedestrian->ModelTemplate = nullptr;
    pedestrian->Avatar = nullptr;
    pedestrian->IsGuard = false;
    freeContainers.push_back(pedestrian);
    return status;
}

// Ends a pedestrian nobody takes over. Unlike RemovePedestrianControl, it keeps shell and model
// together as an idle body, so the next one of that look needs no new setup from the pool. An
// unknown id is ignored.
void PedestrianManager::Retire(int id)
{
    const auto found = std::find_if(pedestrians.begin(), pedestrians.end(),
                                    [id](const auto& p) { return p->Status.NPCID == id; });
    if (found == pedestrians.end()) {
        return;
    }
    PedestrianContainer* pedestrian = *found;
    pedestrians.erase(found);
    pedestrian->Controller.reset();
    // The shell keeps wearing its model, out of sight, for the next walker of that model.
    Park(*pedestrian->Presenter);
    // The body is stored before the record's pointers are cleared below, as they are what links
    // the shell to its model, template and avatar.
    idleBodies.push_back({pedestrian->Presenter, pedestrian->NPCModelInstance, pedestrian->ModelTemplate, pedestrian->Avatar});
    pedestrian->Status = {};
    pedestrian->Presenter = nullptr;
    pedestrian->NPCModelInstance = nullptr;
    pedestrian->ModelTemplate = nullptr;
    pedestrian->Avatar = nullptr;
    pedestrian->IsGuard = false;
    freeContainers.push_back(pedestrian);
}

// Passes a pedestrian to the NPC manager, which then treats it as a full NPC. True means the id
// was ours and has now left this manager, so a second call with it returns false. The status keeps
// its NPCID, which lets callers forward their event with the id they were given.
bool PedestrianManager::HandOver(int id, bool saveBones)
{
    PedestrianContainer* pedestrian = Find(id);
    if (pedestrian == nullptr) {
        return false;
    }
    // Has to come before RemovePedestrianControl, which deinitialises the presenter that the model
    // helper is reached through.
    if (saveBones) {
        if (auto* helper = pedestrian->Presenter->GetModelHelper()) {
            helper->SaveBonesCache();
        }
    }
    engine::SceneObject* model = nullptr;
    // The status is certain to hold a value here, as Find has just found the same id, so it is
    // dereferenced below without a test.
    std::optional<NPC::NPCStatus> status = RemovePedestrianControl(id, model);
    if (npcManager != nullptr) {
        // The NPC manager keeps the record from here on.
        npcManager->TakeControllAboveNPC(model, std::make_shared<NPC::NPCStatus>(*status));
    }
    return true;
}

bool PedestrianManager::IsContainsID(int id) const { return Find(id) != nullptr; }

// Replaces what the map held with the pedestrians not marked dead. The presenters belong to this
// manager's bodies, so an entry goes stale once its pedestrian is retired or handed over.
void PedestrianManager::GetPresenters(std::unordered_map<int, NPC::INPCPresenter*>& presenters)
{
    presenters.clear();
    for (const auto& pedestrian : pedestrians) {
        if (!pedestrian->Status.IsDead) {
            presenters[pedestrian->Status.NPCID] = pedestrian->Presenter;
        }
    }
}

engine::Transform* PedestrianManager::GetTargetTransform(int id)
{
    PedestrianContainer* pedestrian = Find(id);
    return pedestrian != nullptr ? pedestrian->Presenter->GetTransform() : nullptr;
}

void PedestrianManager::Hit(int ownerID, int otherID, float damage, UniversalDialing::DamageType damageType,
                            const engine::Vector3& hitPos, const engine::Vector3& hitDir)
{
    // The usual pattern for events below: HandOver first, so that the NPC manager knows the id
    // when the event reaches it. An id that isn't ours ends here. The cast of a null npcManager
    // gives null, so nothing is forwarded then.
    if (HandOver(ownerID, true)) {
        if (auto* receiver = dynamic_cast<UniversalDialing::IHitReceiverManager*>(npcManager)) {
            receiver->Hit(ownerID, otherID, damage, damageType, hitPos, hitDir);
        }
    }
}

bool PedestrianManager::IsHitTargetLivelyAndNotDead(int targetID, const engine::Vector3&, const engine::Vector3&)
{
    const PedestrianContainer* pedestrian = Find(targetID);
    return pedestrian != nullptr && !pedestrian->Status.IsDead;
}

void PedestrianManager::HitMelee(int ownerID, int otherID, float damage, const engine::Vector3& hitPosition,
                                 const engine::Vector3& hitDirection, UniversalDialing::DamageType damageType)
{
    if (HandOver(ownerID, true)) {
        if (auto* receiver = dynamic_cast<UniversalDialing::IMeleeHitReceiverManager*>(npcManager)) {
            receiver->HitMelee(ownerID, otherID, damage, hitPosition, hitDirection, damageType);
        }
    }
}

void PedestrianManager::Explode(int id, int initiatorID, const engine::Vector3& closestPoint,
                                const engine::Vector3& explosionDirection, float damage,
                                UniversalDialing::DamageType damageType, float force, engine::ForceMode applyForceMode)
{
    if (HandOver(id, false)) {
        if (auto* receiver = dynamic_cast<UniversalDialing::IExplodableManager*>(npcManager)) {
            receiver->Explode(id, initiatorID, closestPoint, explosionDirection, damage, damageType, force, applyForceMode);
        }
    }
}

void PedestrianManager::CollisionEnter(int ownerID, int otherID, const engine::Collision& collision)
{
    PedestrianContainer* pedestrian = Find(ownerID);
    if (pedestrian == nullptr) {
        return;
    }
    const Common::ForceCheckParametrs parameters{4.0f, 0.2f};
    // The strength is tested before the handover, so a light bump leaves the pedestrian walking
    // under this manager.
    if (!Common::ModelUtils::IsEnoughForceForRagdoll(collision, pedestrian->Presenter->GetTransform()->Forward(),
                                                     parameters)) {
        return;
    }
    if (HandOver(ownerID, true)) {
        if (auto* receiver = dynamic_cast<UniversalDialing::ICollisionEnterManager*>(npcManager)) {
            receiver->CollisionEnter(ownerID, otherID, collision);
        }
        if (collision.rigidbody != nullptr) {
            collision.rigidbody->SetVelocity(collision.relativeVelocity);
        }
    }
}

void PedestrianManager::Kick(int id, float damage, float force, const engine::Vector3& kickPos,
                             const engine::Vector3& kickDir)
{
    if (HandOver(id, true)) {
        if (auto* receiver = dynamic_cast<UniversalDialing::IKickableManager*>(npcManager)) {
            receiver->Kick(id, damage, force, kickPos, kickDir);
        }
    }
}

// The attachTransform is filled in by the receiver, if at all; for an unknown id it keeps the
// value the caller gave it.
void PedestrianManager::Drag(int id, const engine::Vector3& direction, float force, engine::Transform*& attachTransform)
{
    if (HandOver(id, true)) {
        if (auto* receiver = dynamic_cast<UniversalDialing::IRopeDraggableManager*>(npcManager)) {
            receiver->Drag(id, direction, force, attachTransform);
        }
    }
}

void PedestrianManager::AttachAerostat(int targetID, const engine::Vector3& worldAttachPoint)
{
    if (HandOver(targetID, true)) {
        if (auto* receiver = dynamic_cast<UniversalDialing::IAerostatAttacherManager*>(npcManager)) {
            receiver->AttachAerostat(targetID, worldAttachPoint);
        }
    }
}

void PedestrianManager::ApplyJumperForce(int id, const engine::Vector3& force)
{
    if (HandOver(id, false)) {
        if (auto* receiver = dynamic_cast<UniversalDialing::IJumperReactableManager*>(npcManager)) {
            receiver->ApplyJumperForce(id, force);
        }
    }
}

// Clears walkers out of an area by retiring them, so their bodies can be used again. Guards stay
// at their posts, and the position and radius aren't looked at: the caller has already chosen the
// id.
void PedestrianManager::ClearAreaFromObject(int idObject, const engine::Vector3&, float)
{
    PedestrianContainer* pedestrian = Find(idObject);
    if (pedestrian == nullptr || pedestrian->IsGuard) {
        return;
    }
    Retire(idObject);
}

// Decides whether a pedestrian caught in a battlefield joins in, which means a handover to the NPC
// manager, or keeps walking. With two or more members it joins whatever its fraction.
void PedestrianManager::IDInBattlefield(int objID, int bfID, bool, const engine::Vector3&, float)
{
    PedestrianContainer* pedestrian = Find(objID);
    if (pedestrian == nullptr) {
        return;
    }
    if (battlefieldManager != nullptr) {
        battlefieldManager->GetBattlefieldMembers(bfID, members);
    } else {
        members.clear();
    }
    if (members.size() == 1 && members.front().SourceType == Battlefield::BfSourceType::PlayerInDangerArea) {
        // Only the player's presence on a turf: the turf's owners react, everyone else keeps walking.
        const Fractions::FractionType owner =
            dangerAreaManager != nullptr ? dangerAreaManager->GetActiveDangerAreaFraction() : Fractions::FractionType::Player;
        // If the turf belongs to the fraction of this pedestrian, it is handed over; someone of
        // another fraction walks on. Without a danger area manager the owner counts as Player, so
        // nobody reacts to mere presence.
        if (owner == Fractions::FractionType::Player || owner != pedestrian->Status.NPCInfo->Fraction()) {
            return;
        }
    }
    HandOver(objID, false);
}

// Police are recognised by the fraction in their NPC info, so those chosen by the police manager,
// by a district or for a guard post are all listed.
void PedestrianManager::GetAlivePolicemansPositions(std::vector<RuntimeID::IDPosition>& positions)
{
    positions.clear();
    for (const auto& pedestrian : pedestrians) {
        if (pedestrian->Status.NPCInfo->Fraction() == Fractions::FractionType::Police) {
            positions.push_back({pedestrian->Status.NPCID, pedestrian->Presenter->GetTransform()->Position()});
        }
    }
}

// Turns a strolling policeman into a full NPC through HandOver. False means that the id isn't here
// or isn't police; after a success IsIDPoliceman also answers false for it, as it has left this
// manager.
bool PedestrianManager::MakePolicemanActive(int ID)
{
    PedestrianContainer* pedestrian = Find(ID);
    if (pedestrian == nullptr || pedestrian->Status.NPCInfo->Fraction() != Fractions::FractionType::Police) {
        return false;
    }
    return HandOver(ID, false);
}

bool PedestrianManager::IsIDPoliceman(int ID)
{
    const PedestrianContainer* pedestrian = Find(ID);
    return pedestrian != nullptr && pedestrian->Status.NPCInfo->Fraction() == Fractions::FractionType::Police;
}

} // namespace Zumbra::Velk::Mission::Pedestrians
