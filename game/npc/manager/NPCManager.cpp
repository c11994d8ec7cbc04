/*
 * Runs the NPCs of a mission, each as a container that joins a status record, a pooled model, a
 * pooled presenter and the controllers of its current state. SpawnSmartNPC or a takeover adds a
 * container as Waiting; ProcessNPCStates then gives the leading places to Smart NPCs, and hits,
 * blasts, kicks and collisions drop them to Ragdoll, from where they stand up, hang on a balloon
 * or die. ChangeNPCState is the one place that writes the state, since presenter, model and
 * controllers must change with it. Containers leave through RemoveNPC, which also clears path
 * requests and target data that refer to them.
 */
#include "game/npc/manager/NPCManager.h"

#include "engine/animation/HumanoidAvatar.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Renderer.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/data/Databases.h"
#include "game/framework/pool/PoolManager.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/npc/IBattlefieldManager.h"
#include "game/npc/IFractionManager.h"
#include "game/npc/INPCShootManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/services/presentation/VFXManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/player/IPlayerPresenter.h"
#include "game/npc/IPickupManager.h"
#include "game/npc/core/NPCInfo.h"
#include "game/player/IExpManager.h"
#include "game/player/IPlayerManager.h"
#include "game/quests/IQuestManager.h"
#include "game/world/IMapManager.h"
#include "game/world/ISectorManager.h"

#include <algorithm>
#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Mission::NPC::NPCWaitingAnimators, "Zumbra.Velk.Mission.NPC.NPCWaitingAnimators")
{
    ENGINE_FIELD(Type);
    ENGINE_FIELD(Animator);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::NPC::NPCManager, "Zumbra.Velk.Mission.NPC.NPCManager")
{
    t.Implements<INPCManager, UniversalDialing::IHitReceiverManager, UniversalDialing::IMeleeHitReceiverManager,
                 UniversalDialing::IExplodableManager, UniversalDialing::IKickableManager,
                 UniversalDialing::IRopeDraggableManager, UniversalDialing::ICollisionEnterManager,
                 UniversalDialing::IBattlefieldReact, UniversalDialing::IDynamicObjectHolder,
                 UniversalDialing::IJumperReactableManager, UniversalDialing::IAerostatAttacherManager,
                 Police::IPolicemanHolder, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(dummyPresenterTemplate);
    ENGINE_FIELD(smartPresenterTemplate);
    ENGINE_FIELD(ragdollNPCPresenter);
    ENGINE_FIELD(defaultSmartAnimatorController);
    ENGINE_FIELD(behaviours);
    ENGINE_FIELD(waitingAnimators);
    ENGINE_FIELD(groundLayerMask);
    ENGINE_FIELD(ragdollWakeUpGroundLayerMask);
    ENGINE_FIELD(navMeshAgents);
    ENGINE_INJECT(context);
}

namespace Zumbra::Velk::Mission::NPC {

using Velk::Common::Database::NPCInfo;
using UniversalDialing::DamageType;

namespace {

constexpr std::size_t ContainersCapacity = 20;

template <class T>
T* Optional(Corvane::Core::CorvaneContext* context)
{
    return Corvane::Core::FindOptionalBean<T>(context);
}

} // namespace

// A ragdoll counts as 0, so it sorts behind NPCs with a positive start priority and leaves the
// active places to those that can act. A container without a record or kind also gives 0.
int NPCContainer::GetActivatePriority() const
{
    if (CurrentState == NPCState::Ragdoll || Status == nullptr || Status->NPCInfo == nullptr) {
        return 0;
    }
    return Status->NPCInfo->StartPriority();
}

// The buffers are reserved once and reused by the update code, so they allocate again only when
// the NPC count outgrows them.
NPCManager::NPCManager() : hitVFXParams(HitBloodEffect)
{
    containers.reserve(ContainersCapacity);
    sortBuffer.reserve(ContainersCapacity);
    removedNPCFromInactiveSectors.reserve(100);
    membersBuffer.reserve(10);
}

// Copies the configuration only. Containers, services and the two slow updates stay behind: the
// containers own their parts, and the slow updates call back into the manager that made them. The
// copy gets its own services and timers when PostResolved runs on it.
NPCManager::NPCManager(const NPCManager& other)
    : engine::Component(other), dummyPresenterTemplate(other.dummyPresenterTemplate),
      smartPresenterTemplate(other.smartPresenterTemplate), ragdollNPCPresenter(other.ragdollNPCPresenter),
      defaultSmartAnimatorController(other.defaultSmartAnimatorController), behaviours(other.behaviours),
      waitingAnimators(other.waitingAnimators),
      groundLayerMask(other.groundLayerMask), ragdollWakeUpGroundLayerMask(other.ragdollWakeUpGroundLayerMask),
      navMeshAgents(other.navMeshAgents), hitVFXParams(HitBloodEffect)
{
    containers.reserve(ContainersCapacity);
    sortBuffer.reserve(ContainersCapacity);
    removedNPCFromInactiveSectors.reserve(100);
    membersBuffer.reserve(10);
}

NPCManager::~NPCManager() = default;

void NPCManager::SetServices(Corvane::Core::CorvaneContext* newContext)
{
    context = newContext;
    PostResolved();
}

// A service that is not found stays null, so the methods check the pointer before use and leave
// out that part of the work. Both slow updates are built anew on each call and capture this
// manager, which owns them.
void NPCManager::PostResolved()
{
    poolManager = Optional<Velk::Common::Pool::IPoolManager>(context);
    databaseManager = Optional<Velk::Common::Database::IDatabaseManager>(context);
    runtimeGeneratorID = Optional<RuntimeID::IRuntimeGeneratorID>(context);
    questManager = Optional<Quests::IQuestManager>(context);
    battlefieldManager = Optional<Battlefield::IBattlefieldManager>(context);
    pickupManager = Optional<Pickups::IPickupManager>(context);
    sectorManager = Optional<Velk::Common::SectorManager::ISectorManager>(context);
    mapManager = Optional<Map::IMapManager>(context);
    shootManager = Optional<INPCShootManager>(context);
    // Target choice runs every frame: its beans are looked up once.
    fractionManager = Optional<Fractions::IFractionManager>(context);
    playerManager = Optional<Player::IPlayerManager>(context);
    expManager = Optional<Player::ExpManager::IExpManager>(context);
    aerostatManager = Optional<IAerostatManager>(context);
    policeManager = Optional<Police::IPoliceManager>(context);
    actorProcessor = Optional<PlayerActors::ICurrentActorProcessor>(context);
    soundManager = Optional<Global::Sound::ISoundManager>(context);
    vfxManager = Optional<Global::VFX::IVFXManager>(context);
    universalDialer = Optional<UniversalDialing::IUniversalDialer>(context);
    npcStatesSlowUpdate =
        std::make_unique<Velk::Common::SlowUpdate::SlowUpdateProc>([this] { ProcessNPCStates(); }, ProcessNPCTime);
    refreshTargetsSlowUpdate = std::make_unique<Velk::Common::SlowUpdate::SlowUpdateProc>(
        [this] { RefreshNPCTargetsList(); }, NPCTargetSelection::RefreshTargetsListPeriod);
    for (const auto& agent : navMeshAgents) {
        pathRequests.AddAgent(agent.Get());
    }
}

// Returns null for an unknown id. Containers are held by pointer, so the result stays valid while
// others are added, and ends when RemoveNPC erases this one.
NPCContainer* NPCManager::FindContainer(int id) const
{
    for (const auto& container : containers) {
        if (container->Status != nullptr && container->Status->NPCID == id) {
            return container.get();
        }
    }
    return nullptr;
}

NPCContainer& NPCManager::GetNPCContainerByRagdollController(const NPCRagdollController* controller) const
{
    for (const auto& container : containers) {
        if (container->RagdollController.get() == controller) {
            return *container;
        }
    }
    throw std::invalid_argument("Not found NPC container associated with ragdoll controller.");
}

// One avatar is built per prefix and shared by the NPCs that use it. The map lookup creates an
// empty entry on first use, which the null check then fills.
std::shared_ptr<const engine::HumanoidAvatar> NPCManager::AvatarFor(const std::string& prefix)
{
    auto& avatar = avatars[prefix];
    if (avatar == nullptr) {
        avatar = std::make_shared<const engine::HumanoidAvatar>("NPC", prefix);
    }
    return avatar;
}

// Makes one entry per configured weapon, in the configured order. Without a database the entries
// are still made, with offsets and the values for weapons without ammunition.
std::vector<NPCWeaponConfig> NPCManager::BuildWeapons(const NPCInfo& info) const
{
    std::vector<NPCWeaponConfig> weapons;
    for (const NPCInfo::NPCWeaponSettings& settings : info.UsedWeapons()) {
        NPCWeaponConfig config;
        if (databaseManager != nullptr) {
            config.Weapon = &databaseManager->GetInfo<Velk::Common::Weapon::NPCWeaponInfo>(settings.weaponName);
        }
        config.PositionOffset = settings.PositionOffset;
        config.RotationOffset = settings.RotationOffset;
        if (auto* range = dynamic_cast<Velk::Common::Weapon::IRangeWeapon*>(config.Weapon)) {
            config.CartridgeAmmo = range->CartridgeClipSize();
            // The reserve is a hundred thousand clips, so reloading hardly ever runs dry: a clip
            // of 30 gives 3000000 rounds.
            config.ExistingAmmo = range->CartridgeClipSize() * 100000;
            config.ShootSpeed = range->FireRate();
            config.ReloadSpeed = range->ReloadSpeed();
        } else {
            config.CartridgeAmmo = 0;
            config.ExistingAmmo = 0;
            // A weapon that is no range weapon needs no ammunition; the speeds are 1 and not 0.
            config.ShootSpeed = 1.0f;
            config.ReloadSpeed = 1.0f;
        }
        weapons.push_back(config);
    }
    return weapons;
}

// Takes a model from the pool, makes a fresh record and hands both to the takeover. Returns the
// new id, or -1 without a database or pool; a kind without a model template throws before anything
// is taken from the pool.
int NPCManager::SpawnSmartNPC(const std::string& npcName, const engine::Vector3& position,
                              const engine::Quaternion& rotation)
{
    if (databaseManager == nullptr || poolManager == nullptr) {
        return -1;
    }
    NPCInfo& info = databaseManager->GetInfo<NPCInfo>(npcName);
    engine::SceneObject* modelTemplate = info.ModelTemplate() ? info.ModelTemplate()->Root() : nullptr;
    if (modelTemplate == nullptr) {
        throw std::invalid_argument("NPC '" + npcName + "' has no model template");
    }
    engine::SceneObject& model = poolManager->GetFromPool(*modelTemplate, position, rotation);
    const int id = runtimeGeneratorID != nullptr ? runtimeGeneratorID->GetUniqueID() : -1;
    auto status = std::make_unique<NPCStatus>(id, info);
    NPCStatus& record = *status;
    // The takeover stores a plain pointer to the record, so the record must have an owner before
    // that call. Moving the unique_ptr later does not move the record itself.
    spawnedStatuses.push_back(std::move(status));
    TakeControllAboveNPC(&model, record);
    // From here the container owns the record, and both end together in RemoveNPC. Until this
    // point the list of spawned records kept it alive.
    if (NPCContainer* container = FindContainer(id)) {
        for (std::size_t i = 0; i < spawnedStatuses.size(); ++i) {
            if (spawnedStatuses[i].get() == &record) {
                container->OwnedStatus = std::move(spawnedStatuses[i]);
                spawnedStatuses.erase(spawnedStatuses.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    return id;
}

// For records shared with other code: the container keeps a share, so the plain Status pointer
// stays good even if the caller lets go of its own.
void NPCManager::TakeControllAboveNPC(engine::SceneObject* npcModel, std::shared_ptr<NPCStatus> status)
{
    if (status == nullptr) {
        return;
    }
    TakeControllAboveNPC(npcModel, *status);
    if (NPCContainer* container = FindContainer(status->NPCID)) {
        container->SharedStatus = std::move(status);
    }
}

// The caller keeps the record alive for as long as the container exists, because only its address
// is stored here. The two callers in this class do so by passing ownership to the container right
// after this returns.
void NPCManager::TakeControllAboveNPC(engine::SceneObject* npcModel, NPCStatus& status)
{
    if (status.NPCInfo == nullptr) {
        throw std::invalid_argument("An NPC record without its kind cannot be taken over");
    }
    // Looked up before the container exists: an unknown behaviour type throws here and leaves the
    // list of NPCs as it was.
    const NPCBehaviourGraph* graph = FindBehaviourGraph(status.NPCInfo->PreferedBehaviour());
    auto container = std::make_unique<NPCContainer>();
    container->Controller =
        std::make_unique<NPCController>(this, shootManager, BuildWeapons(*status.NPCInfo), soundManager, universalDialer);
    container->BehaviourController =
        std::make_unique<NPCBehaviourController>(context, container->Controller.get(), status.NPCID);
    container->BehaviourController->SetBehaviourGraph(graph);
    container->Status = &status;
    container->IconType = status.NPCInfo->PreferedIconType();
    container->RemovableInactiveSector = true;
    container->NPCModelInstance = engine::Handle<engine::SceneObject>(npcModel);
    container->ModelHelper = engine::Handle<Common::ModelHelper>(
        npcModel != nullptr ? npcModel->GetComponent<Common::ModelHelper>() : nullptr);
    container->Controller->CurrentMapIcon = container->IconType;
    container->attackers.reserve(5);
    container->battlefieldMembers.reserve(5);
    NPCContainer& added = *container;
    containers.push_back(std::move(container));
    // Runs after the container is in the list, since the pool sizes are counted from the list and
    // must include the newcomer.
    PrewarmPools(*status.NPCInfo);
    if (questManager != nullptr) {
        questManager->GetActionReceiver().ActivateSmartNPCAction(status.NPCID);
    }
    // Gives the container its first presenter. The body model stays the one passed in, because the
    // model is swapped only on the way into or out of the ragdoll body.
    ChangeNPCState(added, NPCState::Waiting);
    if (npcStatesSlowUpdate != nullptr) {
        npcStatesSlowUpdate->CallTick(true);
    }
    // Hands out the active places now, so a newcomer with a high enough priority turns Smart
    // without waiting for the slow update.
    ProcessNPCStates();
}

void NPCManager::PrewarmPools(const NPCInfo& info)
{
    // Deaths, knock-downs and stand-ups swap bodies and presenters in play: the copies they take are made here,
    // when an NPC is taken over, so that play finds them made and bound.
    std::size_t sameKind = 0;
    // Bodies depend on the kind, presenters are shared by every kind. With two NPCs of one kind
    // and one of another, taking over the second of the pair asks for 2 copies of its model and
    // its ragdoll, and for 3 of each presenter.
    for (const auto& container : containers) {
        sameKind += container->Status->NPCInfo == &info ? 1 : 0;
    }
    PrewarmPool(info.ModelTemplate() ? info.ModelTemplate()->Root() : nullptr, sameKind, true);
    PrewarmPool(info.RagdollTemplate() ? info.RagdollTemplate()->Root() : nullptr, sameKind, true);
    const std::size_t all = containers.size();
    PrewarmPool(dummyPresenterTemplate.Get() ? dummyPresenterTemplate->GetSceneObject() : nullptr, all, false);
    PrewarmPool(smartPresenterTemplate.Get() ? smartPresenterTemplate->GetSceneObject() : nullptr, all, false);
    PrewarmPool(ragdollNPCPresenter.Get() ? ragdollNPCPresenter->GetSceneObject() : nullptr, all, false);
}

void NPCManager::PrewarmPool(engine::SceneObject* poolTemplate, std::size_t count, bool bindSkins)
{
    if (poolTemplate == nullptr || poolManager == nullptr) {
        return;
    }
    // Taking count copies makes the missing ones; all go back at once.
    prewarmCopies.clear();
    // The copies are held until the loop is over. If each went back before the next was taken, the
    // pool could hand out the same one again and nothing new would be made.
    for (std::size_t i = 0; i < count; ++i) {
        engine::SceneObject& copy = poolManager->GetFromPool(*poolTemplate);
        prewarmCopies.push_back(&copy);
        if (!bindSkins) {
            continue;
        }
        // The first skinning binds the bones by name and sizes the skinned mesh, the first upload makes its room on
        // the device, so that the body's first draw in play costs nothing; a frame number no frame has.
        prewarmSkins.clear();
        copy.GetComponentsInChildren(prewarmSkins);
        for (engine::SkinnedMeshRenderer* skin : prewarmSkins) {
            // Finish belongs to a Begin that returned true, so a skin that refuses this frame
            // number is passed over.
            if (skin->BeginFrameSkinning(-2)) {
                skin->FinishFrameSkinning();
                (void)skin->SkinnedMesh().GpuId();
            }
        }
    }
    for (engine::SceneObject* copy : prewarmCopies) {
        poolManager->ReturnToPool(copy);
    }
    prewarmCopies.clear();
}

// Shares out the places for Smart NPCs by priority: the first MaxActiveNPC of the sorted list may
// be Smart, the rest wait. The sort buffer holds plain pointers that are good for this call only,
// and is filled again each time.
void NPCManager::ProcessNPCStates()
{
    sortBuffer.clear();
    for (const auto& container : containers) {
        sortBuffer.push_back(container.get());
    }
    // Highest priority first; an insertion sort keeps equal ones in list order and needs no scratch memory.
    for (std::size_t i = 1; i < sortBuffer.size(); ++i) {
        NPCContainer* moving = sortBuffer[i];
        const int priority = moving->GetActivatePriority();
        std::size_t j = i;
        // Stopping at an equal priority keeps the list order: priorities 1, 5, 5 become 5, 5, 1
        // with the two fives in their old order. Without that, equal NPCs could trade places and
        // switch between Smart and Waiting on each run.
        for (; j > 0 && sortBuffer[j - 1]->GetActivatePriority() < priority; --j) {
            sortBuffer[j] = sortBuffer[j - 1];
        }
        sortBuffer[j] = moving;
    }
    for (std::size_t i = 0; i < sortBuffer.size(); ++i) {
        NPCContainer& container = *sortBuffer[i];
        // Only Waiting and Smart are exchanged here. Ragdoll and Aerostat end through their own
        // events, such as standing up or a burst balloon, though such NPCs still hold a position
        // in the sorted list.
        if (i < static_cast<std::size_t>(MaxActiveNPC) && container.CurrentState == NPCState::Waiting) {
            ChangeNPCState(container, NPCState::Smart);
        } else if (i >= static_cast<std::size_t>(MaxActiveNPC) && container.CurrentState == NPCState::Smart) {
            ChangeNPCState(container, NPCState::Waiting);
        }
    }
}

// Leaves the old state, builds the new one and then records it. Asking for the current state does
// nothing, so callers may request Ragdoll for a body that is already down without restarting its
// controller.
void NPCManager::ChangeNPCState(NPCContainer& container, NPCState newState)
{
    if (container.CurrentState == newState) {
        return;
    }
    // The ragdoll controller was built on the presenter's animator and transform and on the
    // model's helper, so it goes before any of these are swapped or returned to the pool.
    if (container.CurrentState == NPCState::Ragdoll) {
        container.RagdollController.reset();
    }
    if (container.CurrentState == NPCState::Aerostat) {
        ReleaseAerostat(container);
    }
    switch (newState) {
    case NPCState::Waiting: {
        SetNPCNewPresenter(container, dummyPresenterTemplate.Get(), newState);
        const NPCWaitingType type = container.Status->NPCInfo->WaitingAnimType();
        const NPCWaitingAnimators* found = nullptr;
        for (const NPCWaitingAnimators& entry : waitingAnimators) {
            if (entry.Type == type) {
                found = &entry;
                break;
            }
        }
        // Every waiting type in use needs an entry in waitingAnimators; a missing one is reported
        // by an exception that names the type.
        if (found == nullptr) {
            throw std::invalid_argument("Not found NPC waiting animation with type: '" + engine::EnumText(type) + "'.");
        }
        if (found != nullptr && container.Presenter.Get() != nullptr && container.Presenter->GetAnimator() != nullptr) {
            container.Presenter->GetAnimator()->SetControllerAsset(found->Animator);
        }
        break;
    }
    case NPCState::Smart:
        SetNPCNewPresenter(container, smartPresenterTemplate.Get(), newState);
        // The controller outlives the presenters, so it must be given the new one each time the
        // NPC turns Smart.
        container.Controller->SetPresenter(dynamic_cast<SmartNPCPresenter*>(container.Presenter.Get()));
        break;
    case NPCState::Ragdoll: {
        SetNPCNewPresenter(container, ragdollNPCPresenter.Get(), newState);
        BaseNPCPresenter* presenter = container.Presenter.Get();
        // Built after the presenter change, because that change also replaces the model helper,
        // and the controller needs the bones of the ragdoll body.
        container.RagdollController = std::make_unique<NPCRagdollController>(
            *this, presenter != nullptr ? presenter->GetAnimator() : nullptr,
            presenter != nullptr ? presenter->GetTransform() : nullptr, container.ModelHelper.Get(),
            ragdollWakeUpGroundLayerMask);
        break;
    }
    case NPCState::Aerostat: {
        // The lifted body stays the ragdoll; only the balloon's controller comes.
        Ballon* ballon =
            aerostatManager != nullptr ? aerostatManager->RegisterAerostat(container.Status->NPCID, this) : nullptr;
        container.AerostatController =
            std::make_unique<::AerostatController>(AerostatAccelerationMultiplier, AerostatFollowAccelerationMultiplier);
        container.AerostatController->Init(ballon);
        break;
    }
    default:
        break;
    }
    // Written last: SetNPCNewPresenter reads the old state from here to decide which body model
    // the change needs.
    container.CurrentState = newState;
}

// Gives the balloon back before the controller goes, as the controller is what knows the balloon.
// Does nothing for an NPC without one, so RemoveNPC may call it in any state.
void NPCManager::ReleaseAerostat(NPCContainer& container)
{
    if (container.AerostatController == nullptr) {
        return;
    }
    if (aerostatManager != nullptr) {
        aerostatManager->RemoveBallon(container.AerostatController->GetBallon());
    }
    container.AerostatController.reset();
}

// Turns the NPC into a ragdoll, picks the body nearest the point, and hangs that body on a balloon
// with the rest as followers. An unknown id or an NPC already on a balloon is left alone. If the
// model has no helper or no rigid bodies, the NPC simply stays a ragdoll.
void NPCManager::AttachAerostat(int targetID, const engine::Vector3& worldAttachPoint)
{
    NPCContainer* container = FindContainer(targetID);
    if (container == nullptr || container->CurrentState == NPCState::Aerostat) {
        return;
    }
    if (container->CurrentState == NPCState::Ragdoll) {
        if (container->RagdollController != nullptr) {
            // A ragdoll that is already down must not stand up while the balloon is being fixed to
            // it.
            container->RagdollController->SetStandUpState(false);
        }
    } else {
        ChangeNPCState(*container, NPCState::Ragdoll);
    }
    // Read after the change to Ragdoll, which puts another model and helper into the container.
    Common::ModelHelper* helper = container->ModelHelper.Get();
    if (helper == nullptr) {
        return;
    }
    // The balloon holds the body nearest the point (the first of equals); the others follow it.
    engine::Rigidbody* closest = nullptr;
    float best = 0.0f;
    for (const auto& handle : helper->Rigidbodies) {
        engine::Rigidbody* body = handle.Get();
        if (body == nullptr) {
            continue;
        }
        const float distance = engine::Vector3::Distance(body->GetTransform()->Position(), worldAttachPoint);
        if (closest == nullptr || distance < best) {
            closest = body;
            best = distance;
        }
    }
    if (closest == nullptr) {
        return;
    }
    std::vector<engine::Rigidbody*> followers;
    for (const auto& handle : helper->Rigidbodies) {
        if (handle.Get() != nullptr && handle.Get() != closest) {
            followers.push_back(handle.Get());
        }
    }
    const engine::Collider* collider = closest->GetSceneObject()->GetComponent<engine::Collider>();
    // The point is moved to the collider so that the balloon is fixed to the body and not to the
    // air beside it; without a collider the given point is used.
    const engine::Vector3 attachPoint = collider != nullptr ? collider->ClosestPoint(worldAttachPoint) : worldAttachPoint;
    ChangeNPCState(*container, NPCState::Aerostat);
    // The point is stored in the body's own space, so it turns and moves with the body. The
    // controller exists because the state change just above made it.
    container->AerostatController->Attach(closest, closest->GetTransform()->InverseTransformPoint(attachPoint));
    // The height starts from the point of attachment, not from the ground: a point at y = 2 gives
    // a height of 2 plus NPCHeight.
    container->AerostatController->SetHeight(attachPoint.y + AerostatHeights::NPCHeight);
    container->AerostatController->SetAdditionalFollowObjects(followers);
}

void NPCManager::MoveAerostatToPoint(int attachedObjectId, const engine::Vector3& point)
{
    NPCContainer* container = FindContainer(attachedObjectId);
    if (container != nullptr && container->CurrentState == NPCState::Aerostat && container->AerostatController) {
        container->AerostatController->MoveToPoint(point);
    }
}

void NPCManager::StopFollow(int attachedObjectId)
{
    NPCContainer* container = FindContainer(attachedObjectId);
    if (container != nullptr && container->CurrentState == NPCState::Aerostat && container->AerostatController) {
        container->AerostatController->StopFollow();
    }
}

// Both results are cleared first, so an NPC that hangs on no balloon gives a null transform and a
// zero point.
void NPCManager::GetAttachPoint(int attachedObjectId, engine::Transform*& attachedTransform,
                                engine::Vector3& localPoint)
{
    attachedTransform = nullptr;
    localPoint = engine::Vector3::Zero();
    NPCContainer* container = FindContainer(attachedObjectId);
    if (container != nullptr && container->CurrentState == NPCState::Aerostat && container->AerostatController) {
        container->AerostatController->GetAttachPoint(attachedTransform, localPoint);
    }
}

// The state change removes the balloon and builds a new ragdoll controller. The presenter and the
// body stay, since the hanging NPC already used the ragdoll ones, so it falls from where it is.
void NPCManager::BlowBallon(int attachedObjectId)
{
    NPCContainer* container = FindContainer(attachedObjectId);
    if (container != nullptr && container->CurrentState == NPCState::Aerostat) {
        ChangeNPCState(*container, NPCState::Ragdoll);
    }
}

void NPCManager::GetAlivePolicemansPositions(std::vector<RuntimeID::IDPosition>& positions)
{
    positions.clear();
    for (const auto& container : containers) {
        if (!container->Status->IsDead && container->Status->NPCInfo->Fraction() == Fractions::FractionType::Police &&
            container->Presenter.Get() != nullptr) {
            positions.push_back({container->Status->NPCID, container->Presenter->GetTransform()->Position()});
        }
    }
}

bool NPCManager::MakePolicemanActive(int) { return false; }

// Goes by the side alone: a dead policeman still counts here until his container is removed, while
// GetAlivePolicemansPositions leaves him out.
bool NPCManager::IsIDPoliceman(int ID)
{
    const NPCContainer* container = FindContainer(ID);
    return container != nullptr && container->Status->NPCInfo->Fraction() == Fractions::FractionType::Police;
}

// Exchanges the presenter and, where the new state needs another body, the model. The order
// matters: detach the model, swap it, return the old presenter, then set up the new one on the
// model now in the container. Without a template or pool nothing changes.
void NPCManager::SetNPCNewPresenter(NPCContainer& container, BaseNPCPresenter* presenterTemplate, NPCState newState)
{
    BaseNPCPresenter* current = container.Presenter.Get();
    if (presenterTemplate == nullptr || poolManager == nullptr) {
        return;
    }
    // Compares the real types, so a presenter that already fits is kept together with its model.
    // This is what makes the step from Aerostat back to Ragdoll cheap.
    if (current != nullptr && typeid(*current) == typeid(*presenterTemplate)) {
        return;
    }
    if (engine::SceneObject* model = container.NPCModelInstance.Get()) {
        // Detached first, since a model hanging under the old presenter would go back to the pool
        // along with it.
        model->GetTransform()->SetParent(nullptr, true);
    }
    auto* presenter = poolManager->GetFromPool(*presenterTemplate->GetSceneObject()).GetComponent<BaseNPCPresenter>();
    const NPCInfo& info = *container.Status->NPCInfo;
    const NPCState old = container.CurrentState;
    // A hanging NPC still wears the ragdoll body, so leaving either state means going back to the
    // normal model. Between Waiting and Smart neither branch applies, and the model stays.
    const bool leavingBody = old == NPCState::Ragdoll || old == NPCState::Aerostat;
    if (leavingBody && newState != NPCState::Ragdoll) {
        ChangeNPCModel(container, info.ModelTemplate() ? info.ModelTemplate()->Root() : nullptr);
    } else if (newState == NPCState::Ragdoll && !leavingBody && old != NPCState::None) {
        ChangeNPCModel(container, info.RagdollTemplate() ? info.RagdollTemplate()->Root() : nullptr);
        // The push comes after the model swap, because it must act on the rigid bodies of the
        // ragdoll.
        KickRagdoll(container);
    } else if (newState == NPCState::Ragdoll && old == NPCState::None) {
        ChangeNPCModel(container, info.RagdollTemplate() ? info.RagdollTemplate()->Root() : nullptr);
        KickRagdoll(container);
    }
    if (current != nullptr) {
        current->DeInit();
        poolManager->ReturnToPool(current);
    }
    if (presenter != nullptr) {
        // Setup gets the container's current model, so it must follow the swaps above.
        presenter->Setup(context, container.NPCModelInstance.Get(), AvatarFor(info.AnimatorAvatar()),
                         container.Status->NPCID);
        if (newState == NPCState::Smart && presenter->GetAnimator() != nullptr) {
            // A kind's own animator comes first; the shared default is used for kinds that name
            // none.
            presenter->GetAnimator()->SetControllerAsset(info.SmartOverrideAnimator() ? info.SmartOverrideAnimator()
                                                                                      : defaultSmartAnimatorController);
        }
    }
    container.Presenter = engine::Handle<BaseNPCPresenter>(presenter);
}

// Puts a pooled copy of the template where the old model stood, with the old pose copied over, so
// the change of body does not show as a jump. Without a template or pool the old model stays.
void NPCManager::ChangeNPCModel(NPCContainer& container, engine::SceneObject* newTemplate)
{
    engine::SceneObject* old = container.NPCModelInstance.Get();
    if (newTemplate == nullptr || poolManager == nullptr) {
        return;
    }
    const engine::Vector3 position = old != nullptr ? old->GetTransform()->Position() : engine::Vector3::Zero();
    const engine::Quaternion rotation = old != nullptr ? old->GetTransform()->Rotation() : engine::Quaternion::Identity();
    engine::SceneObject& model = poolManager->GetFromPool(*newTemplate, position, rotation);
    // Kept inactive while the bones are placed, so the copy comes to life already in the pose of
    // the old body.
    model.SetActive(false);
    auto* helper = model.GetComponent<Common::ModelHelper>();
    if (helper != nullptr && container.ModelHelper.Get() != nullptr) {
        Common::ModelUtils::CopyModelTransforms(*container.ModelHelper, *helper);
    }
    model.SetActive(true);
    // Returned only now, because its transform and bones were the source of the copy.
    if (old != nullptr) {
        poolManager->ReturnToPool(old);
    }
    container.NPCModelInstance = engine::Handle<engine::SceneObject>(&model);
    container.ModelHelper = engine::Handle<Common::ModelHelper>(helper);
}

// Turns the last hit into a push on the nearest rigid body. A hit older than LastHitLiveTime no
// longer counts, so an NPC that falls for another reason is not thrown by an old bullet.
void NPCManager::KickRagdoll(NPCContainer& container)
{
    const float now = engine::Time::GameTime();
    if (now - container.LastHit.Time >= LastHitLiveTime || container.ModelHelper.Get() == nullptr) {
        return;
    }
    engine::Rigidbody* closest = nullptr;
    float best = 0.0f;
    for (const auto& handle : container.ModelHelper->Rigidbodies) {
        engine::Rigidbody* body = handle.Get();
        if (body == nullptr) {
            continue;
        }
        // All bodies are stopped first, so the push alone decides how the ragdoll moves, whatever
        // speed the bodies had before.
        body->SetVelocity(engine::Vector3::Zero());
        const float distance = engine::Vector3::Distance(body->GetTransform()->Position(), container.LastHit.HitPosition);
        if (closest == nullptr || distance < best) {
            closest = body;
            best = distance;
        }
    }
    if (container.Status->IsDead) {
        // A fresh hit starts the removal time of a dead body again: one that died at 100 and is
        // hit at 105 is counted from 105.
        container.Status->NPCDieTime = now;
    }
    if (closest != nullptr) {
        closest->AddForceAtPosition(container.LastHit.HitDirection.Normalized() * RagdollKickForce,
                                    container.LastHit.HitPosition, engine::ForceMode::Impulse);
    }
}

void NPCManager::AddUnique(std::vector<int>& list, int id)
{
    if (std::find(list.begin(), list.end(), id) == list.end()) {
        list.push_back(id);
    }
}

// Tells the quests of a kill or a change of health, and gives experience when the player is the
// killer. It reports what the caller already did, so health and death must be settled first.
// Without a presenter the position is zero.
void NPCManager::ReportDamage(NPCContainer& container, int ownerID, int otherID, bool killed)
{
    const NPCStatus& status = *container.Status;
    const engine::Vector3 position =
        container.Presenter.Get() != nullptr ? container.Presenter->GetTransform()->Position() : engine::Vector3::Zero();
    const Fractions::FractionType fraction = status.NPCInfo->Fraction();
    if (questManager != nullptr) {
        auto& quests = questManager->GetActionReceiver();
        if (killed) {
            quests.NpcKilledAction(ownerID, otherID, position, fraction);
        } else {
            quests.NPCChangeHPAction(ownerID, otherID, position, fraction, status.CurrentHP, status.NPCInfo->MaxHealth());
        }
    }
    // The id -1 stands for nobody, as in a failed stand-up, and must never match a player.
    if (killed && otherID != -1) {
        if (playerManager != nullptr && otherID == playerManager->GetPlayerID()) {
            if (expManager != nullptr) {
                expManager->AddExperience(Player::ExpManager::ExperienceGainEventType::KillNpc);
            }
        }
    }
}

// Takes health, kills once, pushes a fallen body, plays the effect and reports. Explode, Kick and
// CollisionEnter bring their damage here; HitMelee has its own path. An unknown id is ignored.
void NPCManager::Hit(int ownerID, int otherID, float damage, DamageType damageType, const engine::Vector3& hitPos,
                     const engine::Vector3& hitDir)
{
    NPCContainer* container = FindContainer(ownerID);
    if (container == nullptr) {
        return;
    }
    AddUnique(container->attackers, otherID);
    NPCStatus& status = *container->Status;
    // The cry is for the living only, and random, so that quick fire does not repeat it with each
    // bullet.
    if (!status.IsDead && engine::GlobalRandom().Range(0.0f, 1.0f) <= hitVocalizeChance) {
        PlaySoundOn(*container, status.NPCInfo->VocalizeHit());
    }
    status.CurrentHP -= damage;
    bool killed = false;
    // IsDead makes death happen once. With 30 HP and three hits of 20, health goes 10, -10, -30:
    // the second hit kills, the third is reported as a mere change of health.
    if (status.CurrentHP <= 0.0f && !status.IsDead) {
        NPCDie(*container);
        killed = true;
    }
    // Stored before the push below, which takes its point, direction and time from this record.
    container->LastHit.SetHit(damage, engine::Time::GameTime(), hitPos, hitDir, damageType);
    // Collisions are left out, because KickRagdoll sets all bodies to zero speed and would wipe
    // out the motion the collision has just caused.
    if (damageType != DamageType::Collision &&
        (container->CurrentState == NPCState::Ragdoll || container->CurrentState == NPCState::Aerostat)) {
        KickRagdoll(*container);
    }
    PlayHitEffect(damageType, hitPos, -hitDir);
    ReportDamage(*container, ownerID, otherID, killed);
}

bool NPCManager::IsHitTargetLivelyAndNotDead(int targetID, const engine::Vector3&, const engine::Vector3&)
{
    const NPCContainer* container = FindContainer(targetID);
    return container != nullptr && !container->Status->IsDead;
}

// Like Hit, but a standing NPC that survives reacts through its controller, and one already lying
// is kept down longer instead.
void NPCManager::HitMelee(int ownerID, int otherID, float damage, const engine::Vector3& hitPos,
                          const engine::Vector3& hitDirection, DamageType damageType)
{
    NPCContainer* container = FindContainer(ownerID);
    if (container == nullptr) {
        return;
    }
    AddUnique(container->attackers, otherID);
    if (container->CurrentState == NPCState::Ragdoll && container->RagdollController != nullptr) {
        container->RagdollController->SetStandUpState(false);
    }
    NPCStatus& status = *container->Status;
    status.CurrentHP -= damage;
    if (damage > 0.0f && container->CurrentState != NPCState::Ragdoll &&
        (damageType == DamageType::Blunt || damageType == DamageType::Slice)) {
        engine::SceneObject* model = container->NPCModelInstance.Get();
        // The effect faces away from the model's front; the blow's own direction, reversed, serves
        // when there is no model.
        PlayHitEffect(damageType, hitPos, model != nullptr ? -model->GetTransform()->Forward() : -hitDirection);
    }
    bool killed = false;
    if (status.CurrentHP <= 0.0f && !status.IsDead) {
        NPCDie(*container);
        killed = true;
    } else if (damage != 0.0f && container->CurrentState != NPCState::Ragdoll) {
        container->Controller->MeleeHitted();
    }
    ReportDamage(*container, ownerID, otherID, killed);
    container->LastHit.SetHit(damage, engine::Time::GameTime(), hitPos, hitDirection, damageType);
}

// Makes the NPC fall, or keeps a fallen one down, and then pushes it. A zero force means falling
// alone, which is how Kick and Drag use it. An NPC on a balloon loses the balloon through the
// change of state.
void NPCManager::DropNPCToRagdoll(int id, const engine::Vector3& kickForce)
{
    NPCContainer* container = FindContainer(id);
    if (container == nullptr) {
        return;
    }
    if (container->CurrentState == NPCState::Ragdoll) {
        if (container->RagdollController != nullptr) {
            container->RagdollController->SetStandUpState(false);
        }
    } else {
        ChangeNPCState(*container, NPCState::Ragdoll);
    }
    if (kickForce.SqrMagnitude() > 0.0f && container->ModelHelper.Get() != nullptr) {
        for (const auto& body : container->ModelHelper->Rigidbodies) {
            if (body.Get() != nullptr) {
                // Each body gets the whole impulse, so the total grows with the number of bodies:
                // a force of 5 on 10 bodies adds up to 50. Explode divides its force instead.
                body->AddForce(kickForce, engine::ForceMode::Impulse);
            }
        }
    }
}

void NPCManager::ApplyJumperForce(int id, const engine::Vector3& force)
{
    NPCContainer* container = FindContainer(id);
    if (container == nullptr) {
        return;
    }
    // Only a Smart NPC has a controller that can jump, so a waiting one is made Smart first. This
    // may exceed the number of active places until ProcessNPCStates runs again.
    if (container->CurrentState == NPCState::Waiting) {
        ChangeNPCState(*container, NPCState::Smart);
    }
    if (container->CurrentState == NPCState::Ragdoll && container->ModelHelper.Get() != nullptr) {
        for (const auto& body : container->ModelHelper->Rigidbodies) {
            if (body.Get() != nullptr) {
                // The value is set as a speed, not added as a force, so every part of the body
                // flies off alike whatever its mass or earlier motion.
                body->SetVelocity(force);
            }
        }
        if (engine::Transform* hips = container->ModelHelper->GetBoneTransform(engine::HumanoidBone::Hips)) {
            if (auto* hipsBody = hips->GetSceneObject()->GetComponent<engine::Rigidbody>()) {
                // Turning the hips makes the body tumble in the air instead of rising stiffly;
                // VelocityChange leaves the mass out of it.
                hipsBody->AddTorque(-hips->Up() * JumperRagdollTorque, engine::ForceMode::VelocityChange);
            }
        }
    } else if (container->CurrentState == NPCState::Smart) {
        container->Controller->NPCStepOnJumper(force);
    }
}

// Drops the NPC first, then deals the damage and pushes each body with its share of the force. An
// NPC on a balloon loses it here.
void NPCManager::Explode(int id, int initiatorID, const engine::Vector3&, const engine::Vector3& explosionDirection,
                         float damage, DamageType damageType, float force, engine::ForceMode applyForceMode)
{
    NPCContainer* container = FindContainer(id);
    if (container == nullptr) {
        return;
    }
    // Comes before the position is read and the force applied, since it replaces both the
    // presenter and the model with its rigid bodies.
    ChangeNPCState(*container, NPCState::Ragdoll);
    const engine::Vector3 at =
        container->Presenter.Get() != nullptr ? container->Presenter->GetTransform()->Position() : engine::Vector3::Zero();
    Hit(id, initiatorID, damage, damageType, at, explosionDirection);
    // Hit calls out to quests and other services, so the container is looked up again before it is
    // used further.
    container = FindContainer(id);
    if (container == nullptr) {
        return;
    }
    if (container->RagdollController != nullptr) {
        container->RagdollController->SetStandUpState(false);
    }
    if (container->ModelHelper.Get() != nullptr && !container->ModelHelper->Rigidbodies.empty()) {
        // The force is divided so that the number of bodies does not change the strength of the
        // blast: 300 over 12 bodies is 25 each.
        const float share = force / static_cast<float>(container->ModelHelper->Rigidbodies.size());
        for (const auto& body : container->ModelHelper->Rigidbodies) {
            if (body.Get() != nullptr) {
                body->AddForce(explosionDirection * share, applyForceMode);
            }
        }
    }
}

// The kick counts as the player's, so a death by it gives the player experience; without a player
// manager it belongs to nobody. The NPC falls before the damage, so the push meets the ragdoll's
// bodies.
void NPCManager::Kick(int id, float damage, float force, const engine::Vector3& kickPos, const engine::Vector3& kickDir)
{
    NPCContainer* container = FindContainer(id);
    if (container == nullptr) {
        return;
    }
    DropNPCToRagdoll(id, engine::Vector3::Zero());
    Hit(id, playerManager != nullptr ? playerManager->GetPlayerID() : -1, damage, DamageType::Blunt, kickPos, kickDir);
    container = FindContainer(id);
    if (container != nullptr && container->ModelHelper.Get() != nullptr) {
        for (const auto& body : container->ModelHelper->Rigidbodies) {
            if (body.Get() != nullptr) {
                body->AddForceAtPosition(kickDir * force, kickPos, engine::ForceMode::Impulse);
            }
        }
    }
}

void NPCManager::Drag(int id, const engine::Vector3& direction, float force, engine::Transform*& attachTransform)
{
    NPCContainer* container = FindContainer(id);
    attachTransform = nullptr;
    if (container == nullptr) {
        return;
    }
    DropNPCToRagdoll(id, engine::Vector3::Zero());
    if (container->ModelHelper.Get() != nullptr) {
        for (const auto& body : container->ModelHelper->Rigidbodies) {
            if (body.Get() != nullptr) {
                body->AddForce(direction * force, engine::ForceMode::VelocityChange);
            }
        }
    }
    // Read after the fall, which swaps the presenter; the earlier transform would belong to a
    // presenter already back in the pool.
    attachTransform = container->Presenter.Get() != nullptr ? container->Presenter->GetTransform() : nullptr;
}

// Decides whether a contact is strong enough to knock the NPC over, and if so deals damage for it.
// Weaker contacts end at the check and change nothing.
void NPCManager::CollisionEnter(int ownerID, int otherID, const engine::Collision& collision)
{
    NPCContainer* container = FindContainer(ownerID);
    if (container == nullptr || container->Presenter.Get() == nullptr) {
        return;
    }
    float speed = 0.0f;
    const Common::ForceCheckParametrs parameters{4.0f, 0.2f};
    if (!Common::ModelUtils::IsEnoughForceForRagdoll(collision, container->Presenter->GetTransform()->Forward(),
                                                     parameters, speed)) {
        return;
    }
    // A body already down that is struck by something with a rigid body just stays down longer. An
    // NPC on a balloon keeps hanging, though it still takes the damage.
    if (ownerID != otherID && container->CurrentState == NPCState::Ragdoll && collision.rigidbody != nullptr) {
        if (container->RagdollController != nullptr) {
            container->RagdollController->SetStandUpState(false);
        }
    } else if (container->CurrentState != NPCState::Aerostat) {
        ChangeNPCState(*container, NPCState::Ragdoll);
    }
    const engine::Vector3 point = collision.contactCount > 0 ? collision.GetContact(0).point
                                                             : container->Presenter->GetTransform()->Position();
    // The measured speed is the damage: a value of 6 takes 6 health points. Hit neither pushes the
    // body nor plays an effect for this damage type.
    Hit(ownerID, otherID, speed, DamageType::Collision, point, collision.relativeVelocity.Normalized());
    // PlayHitEffect does nothing for collisions, so the effect and sound are played here, and only
    // for heavy bodies, so that light debris does not set them off.
    if (collision.rigidbody != nullptr && collision.rigidbody->Mass() >= MinMassForParticleOnCollision) {
        engine::SceneObject* model = container->NPCModelInstance.Get();
        const engine::Vector3 facing = model != nullptr ? -model->GetTransform()->Forward() : engine::Vector3::Up();
        if (vfxManager != nullptr) {
            hitVFXParams.Set(point, facing);
            vfxManager->PlayEffect(hitVFXParams);
        }
        if (soundManager != nullptr) {
            soundManager->Play(BodyToBodySound, point, 1.0f);
        }
    }
}

// Blunt and Bullet give the effect and their own sound, Slice gives the effect without a sound,
// and other damage such as Fire gives neither.
void NPCManager::PlayHitEffect(DamageType damageType, const engine::Vector3& at, const engine::Vector3& facing)
{
    if (damageType != DamageType::Blunt && damageType != DamageType::Slice && damageType != DamageType::Bullet) {
        return;
    }
    if (vfxManager != nullptr) {
        hitVFXParams.Set(at, facing);
        vfxManager->PlayEffect(hitVFXParams);
    }
    if (soundManager != nullptr && damageType != DamageType::Slice) {
        soundManager->Play(damageType == DamageType::Blunt ? MeleeBodySound : BulletBodySound, at, 1.0f);
    }
}

void NPCManager::PlaySoundOn(NPCContainer& container, const std::string& sound)
{
    BaseNPCPresenter* presenter = container.Presenter.Get();
    // Both an empty name and "None" mean that the kind has no such sound.
    if (soundManager != nullptr && presenter != nullptr && !sound.empty() && sound != "None") {
        soundManager->Play(sound, presenter->GetTransform(), 1.0f);
    }
}

// Marks the death, drops the loot and lets the body fall. It does not test IsDead itself, so
// callers must: a second call would drop the loot again.
void NPCManager::NPCDie(NPCContainer& container)
{
    container.Controller->CurrentMapIcon = Velk::Common::Map::MapIconType::None;
    // Set before the change to Ragdoll, so that IsRagdollControllerCanStandUp already refuses when
    // the new controller asks.
    container.Status->IsDead = true;
    container.Status->NPCDieTime = engine::Time::GameTime();
    if (const Pickups::LootInfo* loot = container.Status->NPCInfo->GetLootInfo();
        loot != nullptr && pickupManager != nullptr && container.Presenter.Get() != nullptr) {
        // The loot is laid out before the fall, while the presenter that stood at the place of
        // death is still in the container.
        engine::Transform* at = container.Presenter->GetTransform();
        for (const Pickups::Drop& drop : loot->GetDropLoot()) {
            // Count is the number of pickups and Amount what each one holds: 3 and 10 give three
            // pickups of 10.
            for (int i = 0; i < drop.Count; ++i) {
                pickupManager->CreatePickupNonConsumable(drop.LootType, drop.Amount, at->Position(), at->Rotation(),
                                                         true, nullptr);
            }
        }
    }
    if (container.CurrentState == NPCState::Ragdoll) {
        if (container.RagdollController != nullptr) {
            container.RagdollController->SetStandUpState(false);
        }
    } else {
        ChangeNPCState(container, NPCState::Ragdoll);
    }
    pathRequests.RemoveRequestOf(container.Controller.get());
}

// Takes the NPC apart and erases its container. Everything that refers to it is released first,
// because the erase destroys the controllers and, if the container owns it, the status record.
// After this call the reference passed in is dead, and so is any pointer to it.
void NPCManager::RemoveNPC(NPCContainer& container)
{
    const auto found = std::find_if(containers.begin(), containers.end(),
                                    [&](const std::unique_ptr<NPCContainer>& c) { return c.get() == &container; });
    if (found == containers.end()) {
        return;
    }
    ReleaseAerostat(container);
    if (poolManager != nullptr) {
        poolManager->ReturnToPool(container.NPCModelInstance.Get());
    }
    if (BaseNPCPresenter* presenter = container.Presenter.Get()) {
        presenter->DeInit();
        if (poolManager != nullptr) {
            poolManager->ReturnToPool(presenter);
        }
    }
    container.Controller->DeInit();
    container.BehaviourController->DeInit();
    // The path requests hold the controller's address and the target data the NPC's id; both must
    // forget them before the controller is destroyed below.
    pathRequests.ForgetController(container.Controller.get());
    targetSelection.Forget(container.Status->NPCID);
    containers.erase(found);
}

void NPCManager::RemoveAllNotQuestActorNPC()
{
    // Walking from the end, an erase moves only containers that were already looked at, so none is
    // skipped.
    for (std::size_t i = containers.size(); i-- > 0;) {
        if (containers[i]->Status->NPCInfo->PreferedBehaviour() != NPCBehaviourType::QuestActor1) {
            RemoveNPC(*containers[i]);
        }
    }
}

void NPCManager::PresenterSensorBlocked(SmartNPCPresenter* presenter, CollisionSensorType sensorType)
{
    for (const auto& container : containers) {
        // The state is compared as well, so the signal reaches a controller only while it drives
        // that presenter.
        if (container->CurrentState == NPCState::Smart && container->Presenter.Get() == presenter) {
            container->Controller->SensorBlocked(sensorType);
            return;
        }
    }
}

void NPCManager::AsyncGetPathToTarget(NPCController* controller, const engine::Vector3& targetPoint)
{
    pathRequests.AsyncGetPathToTarget(controller, targetPoint);
}

bool NPCManager::IsRagdollControllerCanStandUp(NPCRagdollController* controller)
{
    return !GetNPCContainerByRagdollController(controller).Status->IsDead;
}

// The change of state destroys the controller passed in, so the caller must not use that object
// once this returns. The NPC comes back as Waiting and turns Smart when ProcessNPCStates finds a
// place for it.
void NPCManager::RagdollControllerStandUp(NPCRagdollController* controller)
{
    ChangeNPCState(GetNPCContainerByRagdollController(controller), NPCState::Waiting);
}

// An NPC that cannot get up dies of it. The killer is given as -1, so nobody earns experience.
void NPCManager::RagdollControllerFailedWakeupAttempt(NPCRagdollController* controller)
{
    NPCContainer& container = GetNPCContainerByRagdollController(controller);
    if (container.Status->IsDead) {
        return;
    }
    NPCDie(container);
    // Quests hear of this death like any other, so a kill or protect task can end.
    ReportDamage(container, container.Status->NPCID, -1, true);
}

void NPCManager::GetPresentersForFight(std::unordered_map<int, INPCPresenter*>& presenters)
{
    // The same result as emptying and refilling, but the entries that stay keep their nodes, so a fight
    // that asks every swing allocates nothing while its fighters stay the same.
    const auto fights = [](const NPCContainer& container) {
        return !container.Status->IsDead && container.CurrentState != NPCState::Aerostat &&
               container.Presenter.Get() != nullptr;
    };
    // Presenters change with the state, so an entry is also dropped when its pointer is no longer
    // the NPC's current one; the loop below then adds the new one.
    std::erase_if(presenters, [&](const auto& entry) {
        const NPCContainer* container = FindContainer(entry.first);
        return container == nullptr || !fights(*container) || container->Presenter.Get() != entry.second;
    });
    for (const auto& container : containers) {
        if (fights(*container)) {
            presenters.try_emplace(container->Status->NPCID, container->Presenter.Get());
        }
    }
}

// A missing type throws, so a wrong behaviour shows at the takeover or the change and not later
// during play.
const NPCBehaviourGraph* NPCManager::FindBehaviourGraph(NPCBehaviourType behaviourType) const
{
    for (const NPCBehaviour& behaviour : behaviours) {
        if (behaviour.Type == behaviourType) {
            return behaviour.Graph.Get();
        }
    }
    throw std::invalid_argument("Not found behaviour graph with type '" + engine::EnumText(behaviourType) + "'");
}

void NPCManager::SetNPCBehaviour(int idNPC, NPCBehaviourType behaviourType)
{
    if (NPCContainer* container = FindContainer(idNPC)) {
        container->BehaviourController->SetBehaviourGraph(FindBehaviourGraph(behaviourType));
    }
}

void NPCManager::SetNPCRemovableInactiveSector(int idNPC, bool removable)
{
    if (NPCContainer* container = FindContainer(idNPC)) {
        container->RemovableInactiveSector = removable;
    }
}

engine::Transform* NPCManager::GetTargetTransform(int id)
{
    const NPCContainer* container = FindContainer(id);
    return container != nullptr && container->Presenter.Get() != nullptr ? container->Presenter->GetTransform() : nullptr;
}

// True only for a living NPC on its own feet; one lying as a ragdoll or hanging on a balloon is
// not.
bool NPCManager::IsNPCAllRight(int id)
{
    const NPCContainer* container = FindContainer(id);
    return container != nullptr && !container->Status->IsDead &&
           (container->CurrentState == NPCState::Waiting || container->CurrentState == NPCState::Smart);
}

// The type is kept twice: the container's is what GetMapIconTypeForNPC answers, the controller's
// is what gets drawn. Death clears only the drawn one.
void NPCManager::SetMapIconForNPC(int id, Velk::Common::Map::MapIconType iconType)
{
    if (NPCContainer* container = FindContainer(id)) {
        container->IconType = iconType;
        container->Controller->CurrentMapIcon = iconType;
    }
}

Velk::Common::Map::MapIconType NPCManager::GetMapIconTypeForNPC(int id)
{
    const NPCContainer* container = FindContainer(id);
    return container != nullptr ? container->IconType : Velk::Common::Map::MapIconType::None;
}

void NPCManager::IDInBattlefield(int objID, int bfID, bool, const engine::Vector3&, float)
{
    NPCContainer* container = FindContainer(objID);
    if (container == nullptr || battlefieldManager == nullptr) {
        return;
    }
    // The members are added to those already known and never taken out here, so an NPC remembers
    // the fighters of earlier battlefields too.
    battlefieldManager->GetBattlefieldMembers(bfID, membersBuffer);
    for (const Battlefield::BattlefieldMemberInfo& member : membersBuffer) {
        AddUnique(container->battlefieldMembers, member.MemberID);
    }
}

// Clears a place of one NPC: a dead one is removed, a living one is shifted sideways by the
// radius.
void NPCManager::ClearAreaFromObject(int idObject, const engine::Vector3& worldPos, float radius)
{
    NPCContainer* container = FindContainer(idObject);
    if (container == nullptr) {
        return;
    }
    if (container->Status->IsDead) {
        RemoveNPC(*container);
        return;
    }
    if (container->Presenter.Get() == nullptr || container->ModelHelper.Get() == nullptr) {
        return;
    }
    engine::Vector3 away = container->Presenter->GetTransform()->Position() - worldPos;
    // Without the height the shift stays level. An NPC at (3, 1, 0) with the centre at zero and a
    // radius of 2 has the direction (1, 0, 0), so each of its bodies moves 2 along x.
    away.y = 0.0f;
    away = away.Normalized();
    for (const auto& body : container->ModelHelper->Rigidbodies) {
        if (body.Get() != nullptr) {
            body->SetPosition(body->Position() + away * radius);
        }
    }
}

void NPCManager::OnUpdate() { ProcessUpdate(); }
void NPCManager::OnPhysicsStep() { ProcessFixedUpdate(engine::Time::FixedDeltaTime()); }
void NPCManager::OnLateUpdate() { ProcessLateUpdate(); }

// One frame for all NPCs: path requests, then for each NPC its map icon, the work of its state and
// the checks for removal, and last the news to the quests.
void NPCManager::ProcessUpdate()
{
    engine::NavigationSystem* navigation = engine::NavigationSystem::Of(*GetEngine());
    // Handled before the walk over the NPCs; without a navigation system the call is still made,
    // with null for the world.
    pathRequests.ProcessPathRequests(navigation != nullptr ? &navigation->World() : nullptr);
    removedNPCFromInactiveSectors.clear();
    const float now = engine::Time::GameTime();
    // A removal during the walk must not skip the next container.
    for (std::size_t i = 0; i < containers.size();) {
        NPCContainer* container = containers[i].get();
        BaseNPCPresenter* presenter = container->Presenter.Get();
        if (mapManager != nullptr && presenter != nullptr &&
            container->Controller->CurrentMapIcon != Velk::Common::Map::MapIconType::None) {
            mapManager->SetMapIcon(container->Status->NPCID, container->Controller->CurrentMapIcon,
                                   presenter->GetSourcePosition(), presenter->GetSourceRotation());
        }
        bool removed = false;
        if (container->CurrentState == NPCState::Smart) {
            // The body acts first, then the behaviour's actions, then its transitions, so a new
            // behaviour state starts acting in the next frame.
            container->Controller->ProcessUpdate();
            container->BehaviourController->ProcessActions();
            container->BehaviourController->ProcessTransitions();
            const std::string& taunt = container->Status->NPCInfo->VocalizeTaunt();
            // The time of the last taunt is shared by all NPCs, so one taunt silences the whole
            // crowd for tauntDeltaTime. After that each Smart NPC draws its chance every frame.
            if (!taunt.empty() && taunt != "None" && now - lastTauntTime > tauntDeltaTime &&
                engine::GlobalRandom().Range(0.0f, 1.0f) < tauntChance) {
                PlaySoundOn(*container, taunt);
                lastTauntTime = now;
            }
        } else if (container->CurrentState == NPCState::Ragdoll) {
            if (container->RagdollController != nullptr) {
                container->RagdollController->ProcessUpdate();
            }
            // The time is checked only in the Ragdoll state, so a dead body on a balloon is not
            // removed by age while it hangs.
            if (container->Status->IsDead && now - container->Status->NPCDieTime >= DeadRagdollLifeTime) {
                RemoveNPC(*container);
                removed = true;
            }
        }
        // The flag keeps a container that was just erased from being touched again. An NPC without
        // a presenter has no position to check and stays.
        if (!removed && container->RemovableInactiveSector && sectorManager != nullptr && presenter != nullptr &&
            !sectorManager->IsInActiveSector(presenter->GetTransform()->Position())) {
            removedNPCFromInactiveSectors.push_back(container->Status->NPCID);
            RemoveNPC(*container);
            removed = true;
        }
        if (!removed) {
            ++i;
        }
    }
    // These reports wait until the walk is over, so that quest code that adds or removes NPCs in
    // answer cannot disturb it.
    if (questManager != nullptr) {
        for (int id : removedNPCFromInactiveSectors) {
            questManager->GetActionReceiver().NPCRemoveFromInactiveSector(id);
        }
    }
}

// Moves Smart and hanging NPCs with the physics step, then advances the two slow updates, which
// therefore count physics time and not frames.
void NPCManager::ProcessFixedUpdate(float dt)
{
    for (const auto& container : containers) {
        if (container->CurrentState == NPCState::Smart) {
            container->Controller->ProcessFixedUpdate();
        } else if (container->CurrentState == NPCState::Aerostat && container->AerostatController != nullptr) {
            container->AerostatController->ProceedFixedUpdate();
        }
    }
    if (npcStatesSlowUpdate != nullptr) {
        npcStatesSlowUpdate->ProceedOnFixedUpdate(dt);
    }
    if (refreshTargetsSlowUpdate != nullptr) {
        refreshTargetsSlowUpdate->ProceedOnFixedUpdate(dt);
    }
}

// Rebuilds the list of possible targets: the player, if there is a body, then each living NPC that
// has a presenter. Dead NPCs are left out, so nobody picks them from the new list.
void NPCManager::RefreshNPCTargetsList()
{
    std::vector<NPCTarget>& targets = targetSelection.Targets();
    targets.clear();
    Player::IPlayerManager* player = playerManager;
    PlayerActors::ICurrentActorProcessor* actors = actorProcessor;
    Player::IPlayerPresenter* playerBody = player != nullptr ? player->GetCurrentPlayerPresenter() : nullptr;
    if (playerBody != nullptr) {
        const bool inVehicle = actors != nullptr && actors->IsCurrentActorHasVehicle();
        targets.emplace_back(player->GetPlayerID(), playerBody->GetTransform(),
                             actors != nullptr ? actors->GetNPCTargetOffset() : engine::Vector3::Zero(),
                             Fractions::FractionType::Player,
                             inVehicle ? NPCTargetState::InVehicle : NPCTargetState::Active);
    }
    for (const auto& container : containers) {
        if (container->Status->IsDead || container->Presenter.Get() == nullptr) {
            continue;
        }
        const NPCInfo& info = *container->Status->NPCInfo;
        targets.emplace_back(container->Status->NPCID, container->Presenter->GetTransform(), info.NPCShootOffset(),
                             info.Fraction(),
                             container->CurrentState == NPCState::Smart ? NPCTargetState::Active
                                                                        : NPCTargetState::Passive);
    }
}

// Gives the cached choice if there is one, else gathers the NPC's side, attackers and battlefield
// members and lets the target selection decide. An unknown id that is not cached throws.
NPCTarget NPCManager::GetBestTargetForNPC(int idNPC)
{
    // The cache answers first, even for an NPC that has gone since it was filled.
    NPCTarget cached;
    if (targetSelection.TryGetCached(idNPC, engine::Time::GameTime(), cached)) {
        return cached;
    }
    NPCContainer* container = FindContainer(idNPC);
    if (container == nullptr) {
        throw std::invalid_argument("Not found NPC container with id '" + std::to_string(idNPC) + "'.");
    }
    Fractions::IFractionManager* fractions = fractionManager;
    if (fractions == nullptr || container->Presenter.Get() == nullptr) {
        // Without relations or a presenter there is nothing to judge by, so the answer is an empty
        // target, not an error.
        return {};
    }
    Player::IPlayerManager* player = playerManager;
    Police::IPoliceManager* police = policeManager;
    const TargetChooser chooser{idNPC, container->Presenter->GetTransform(), container->Status->NPCInfo->Fraction(),
                                container->attackers, container->battlefieldMembers};
    // Without a player manager the player's id is -1, and without police the criminal stars are 0.
    return targetSelection.GetBestTarget(chooser, *fractions, player != nullptr ? player->GetPlayerID() : -1,
                                         police != nullptr ? police->CurrentCriminalStars() : 0,
                                         engine::Time::GameTime());
}

engine::Transform* NPCManager::GetBestTargetTransformForNPC(int idNPC) { return GetBestTargetForNPC(idNPC).Transform; }

engine::Transform* NPCManager::GetBestTargetTransformForNPC(int idNPC, engine::Vector3& shootOffset)
{
    const NPCTarget target = GetBestTargetForNPC(idNPC);
    // With no target the offset is set to zero, so the caller never keeps the one from an earlier
    // call.
    shootOffset = target.IsNone() ? engine::Vector3::Zero() : target.ShootOffset;
    return target.Transform;
}

// Ragdoll controllers get a second call after the frame's updates; the other states need nothing
// here.
void NPCManager::ProcessLateUpdate()
{
    for (const auto& container : containers) {
        if (container->CurrentState == NPCState::Ragdoll && container->RagdollController != nullptr) {
            container->RagdollController->ProcessLateUpdate();
        }
    }
}

} // namespace Zumbra::Velk::Mission::NPC
