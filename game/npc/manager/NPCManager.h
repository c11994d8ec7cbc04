/*
 * Gives other systems one object to talk to about NPCs, nearly all of them by integer id, and
 * turns an id into its NPCContainer through FindContainer. A container bundles the brain, the
 * record, the body and the current state of one NPC, and owns most of what it points at. Path
 * requests, target selection and the two slow update passes are shared by the whole manager. Calls
 * also come back from below: the stand-up controller reports to the manager through INPCManager,
 * and path results reach a brain frames after it asked. Service pointers start null and must be
 * set before code that uses them runs.
 */
#pragma once

// Owns every full NPC of a location: spawned ones, disturbed pedestrians and thrown-out crews. It keeps
// one container per NPC, lets at most ten act on their own, swaps their pooled bodies between the waiting,
// smart and ragdoll presenters, runs their brains, takes every interaction aimed at their ids and reports
// damage and deaths.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Layers.h"
#include "engine/core/TypeRegistry.h"
#include "game/actors/IAerostatManager.h"
#include "game/actors/ragdoll/BaseRagdollController.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/threads/SlowUpdateProc.h"
#include "game/npc/IBattlefieldManager.h"
#include "game/npc/INPCManager.h"
#include "game/npc/IPolicemanHolder.h"
#include "game/npc/behaviour/NPCBehaviourGraph.h"
#include "game/npc/brain/NPCController.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/npc/paths/NPCPathRequests.h"
#include "game/npc/targets/NPCTargetSelection.h"
#include "game/services/presentation/VFXManager.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
// These types appear here only behind pointers, handles or shared_ptr, so a declaration is enough.
// A source file that calls into them needs its own include.
class HumanoidAvatar;
class NavMeshAgent;
class SkinnedMeshRenderer;
} // namespace engine
namespace Zumbra::Velk::Common::Database {
class IDatabaseManager;
}
namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}
namespace Zumbra::Velk::Mission::RuntimeID {
class IRuntimeGeneratorID;
}
namespace Zumbra::Velk::Mission::Quests {
class IQuestManager;
}
namespace Zumbra::Velk::Mission::Battlefield {
class IBattlefieldManager;
}
namespace Zumbra::Velk::Mission::Pickups {
class IPickupManager;
}
namespace Zumbra::Velk::Common::SectorManager {
class ISectorManager;
}
namespace Zumbra::Velk::Mission::Map {
class IMapManager;
}
namespace Zumbra::Velk::Mission::Fractions {
class IFractionManager;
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
namespace Zumbra::Velk::Mission::PlayerActors {
class ICurrentActorProcessor;
}
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}

namespace Zumbra::Velk::Mission::NPC {

class NPCManager;

/// The stand-up of a knocked-down NPC, reporting to its manager.
class NPCRagdollController final : public PlayerActors::BaseRagdollController {
public:
    // The manager is kept as a reference, so it has to outlive this controller. That holds while
    // the controller sits in a container the manager owns; one stored elsewhere would need the
    // same guarantee.
    NPCRagdollController(INPCManager& manager, engine::Animator* animator, engine::Transform* transform,
                         Common::ModelHelper* helper, std::uint32_t groundMask)
        : BaseRagdollController(animator, transform, helper, groundMask), npcManager(manager)
    {
    }
    // The three hooks pass the controller itself and no id, so the manager has to find the
    // container from the pointer, which is what GetNPCContainerByRagdollController is for. No
    // decision is taken here.
    void OnFailWakeupAttempt() override { npcManager.RagdollControllerFailedWakeupAttempt(this); }
    bool AdditionalStandUpCondition() override { return npcManager.IsRagdollControllerCanStandUp(this); }
    void EndStandUp() override { npcManager.RagdollControllerStandUp(this); }

private:
    INPCManager& npcManager;
};

/// One managed NPC.
struct NPCContainer {
    // Members are destroyed in reverse order: the balloon and stand-up controllers go first, then
    // the two record holders, then the behaviour controller, and this one last. The destructors of
    // the last two therefore must not read a record that OwnedStatus or SharedStatus kept alive.
    std::unique_ptr<NPCController> Controller;
    // A plain pointer that keeps nothing alive. OwnedStatus and SharedStatus are the two members
    // that do, so resetting the one that holds the record in use leaves this dangling unless it is
    // changed in the same step.
    NPCStatus* Status = nullptr;
    std::unique_ptr<NPCBehaviourController> BehaviourController;
    /// The record of an NPC this manager spawned itself.
    std::unique_ptr<NPCStatus> OwnedStatus;
    /// A record handed over by a holder that lets go of it.
    std::shared_ptr<NPCStatus> SharedStatus;
    // Calls back into the manager while one of its own functions is running, so resetting this
    // pointer inside such a callback destroys an object that is still on the call stack.
    std::unique_ptr<NPCRagdollController> RagdollController;
    /// Present only while a balloon holds the NPC.
    std::unique_ptr<::AerostatController> AerostatController;
    engine::Handle<engine::SceneObject> NPCModelInstance;
    engine::Handle<Common::ModelHelper> ModelHelper;
    engine::Handle<BaseNPCPresenter> Presenter;
    NPCState CurrentState = NPCState::None;
    bool RemovableInactiveSector = true;
    UniversalDialing::LastHit LastHit;
    Velk::Common::Map::MapIconType IconType = Velk::Common::Map::MapIconType::RedDot;
    // Ids, not pointers: an entry may name something that has since gone, so look it up again and
    // allow for not finding it. The same goes for battlefieldMembers.
    std::vector<int> attackers;
    std::vector<int> battlefieldMembers;

    /// The weight for choosing active NPCs: 0 while knocked down.
    int GetActivatePriority() const;
};

/// An animator override for a waiting type.
struct NPCWaitingAnimators {
    ENGINE_TYPE(NPCWaitingAnimators, void)
    NPCWaitingType Type = NPCWaitingType::FightIdle;
    engine::AssetRef<engine::AnimatorControllerAsset> Animator;
};

// Each receiver interface is a separate base, so pointers to different bases of the same manager
// can hold different addresses. Convert between them with normal C++ casts; a detour through void*
// would break the calls.
class NPCManager final : public engine::Component,
                         public INPCManager,
                         public UniversalDialing::IHitReceiverManager,
                         public UniversalDialing::IMeleeHitReceiverManager,
                         public UniversalDialing::IExplodableManager,
                         public UniversalDialing::IKickableManager,
                         public UniversalDialing::IRopeDraggableManager,
                         public UniversalDialing::ICollisionEnterManager,
                         public UniversalDialing::IBattlefieldReact,
                         public UniversalDialing::IDynamicObjectHolder,
                         public UniversalDialing::IJumperReactableManager,
                         public UniversalDialing::IAerostatAttacherManager,
                         public Police::IPolicemanHolder,
                         public IAerostatMover,
                         public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(NPCManager, engine::Component)

public:
    // A cap on NPCs acting on their own, not on NPCs held: with 14 candidates ten act and four
    // wait. Containers themselves have no limit in this class.
    static constexpr int MaxActiveNPC = 10;
    static constexpr float ProcessNPCTime = 1.0f;
    static constexpr float DeadRagdollLifeTime = 5.0f;
    static constexpr float LastHitLiveTime = 1.0f;
    static constexpr float RagdollKickForce = 250.0f;
    static constexpr float JumperRagdollTorque = 10.0f;
    static constexpr float AerostatAccelerationMultiplier = 15.0f;
    static constexpr float AerostatFollowAccelerationMultiplier = 1.0f;
    static constexpr float hitVocalizeChance = 0.1f;
    // Measured against lastTauntTime, which starts at -1000: at time 0 the gap is already 1000,
    // far above 5, so the first taunt is not held back. As the clock is shared, a taunt by one NPC
    // also delays those of the others.
    static constexpr float tauntDeltaTime = 5.0f;
    static constexpr float tauntChance = 1.0f;
    static constexpr float MinMassForParticleOnCollision = 500.0f;
    static constexpr const char* HitBloodEffect = "Hit/Blood";
    static constexpr const char* MeleeBodySound = "Hit/Melee/Body";
    static constexpr const char* BulletBodySound = "Hit/Bullet/Body";
    static constexpr const char* BodyToBodySound = "Hit/BodyToBody";

    NPCManager();
    // Has to be written by hand, because the unique_ptr members rule out a generated copy. A
    // member its definition does not mention starts from its default, so a new scene setting must
    // be added there too or copies lose it without any error.
    NPCManager(const NPCManager& other);
    ~NPCManager() override;

    // ---- scene settings
    engine::Handle<DummyNPCPresenter> dummyPresenterTemplate;
    engine::Handle<SmartNPCPresenter> smartPresenterTemplate;
    engine::Handle<RagdollNPCPresenter> ragdollNPCPresenter;
    engine::AssetRef<engine::AnimatorControllerAsset> defaultSmartAnimatorController;
    // FindBehaviourGraph throws for a type without a configured graph, so a type that a scene or a
    // quest may give to an NPC needs its entry before it is used.
    std::vector<NPCBehaviour> behaviours;
    std::vector<NPCWaitingAnimators> waitingAnimators;
    // Default Ground Buildings Vehicle Prop, as the layer table numbers them: what a body stands on.
    static constexpr std::uint32_t DefaultGroundLayers =
        engine::LayerMask::Bit(0) | engine::LayerMask::Bit(1) | engine::LayerMask::Bit(2) |
        engine::LayerMask::Bit(9) | engine::LayerMask::Bit(12);
    // The default sets bits 0, 1, 2, 9 and 12: 1 + 2 + 4 + 512 + 4096 = 4615, or 0x1207. The bits
    // are fixed numbers, so renumbering the layer table without changing them would quietly select
    // other layers.
    std::uint32_t groundLayerMask = DefaultGroundLayers;
    // Separate from groundLayerMask although both start equal. GetGroundLayerMask returns the
    // other one, so a change here does not reach its callers.
    std::uint32_t ragdollWakeUpGroundLayerMask = DefaultGroundLayers;
    // Their number bounds how many paths are computed at once: with three agents in the free list,
    // a fourth request stays queued until one comes back. Do not list an agent that also drives a
    // body, since AddAgent disables it and stops it from updating its transform.
    std::vector<engine::Handle<engine::NavMeshAgent>> navMeshAgents;

    // ---- INPCManager
    bool IsContainsID(int id) const override { return FindContainer(id) != nullptr; }
    int SpawnSmartNPC(const std::string& npcName, const engine::Vector3& position,
                      const engine::Quaternion& rotation) override;
    void RemoveAllNotQuestActorNPC() override;
    // A reference hands over no ownership, so the caller stays responsible for how long the record
    // lives. A holder that is about to let go of its record needs the shared_ptr overload instead.
    void TakeControllAboveNPC(engine::SceneObject* npcModel, NPCStatus& status) override;
    void TakeControllAboveNPC(engine::SceneObject* npcModel, std::shared_ptr<NPCStatus> status) override;
    void DropNPCToRagdoll(int id, const engine::Vector3& kickForce) override;
    std::uint32_t GetGroundLayerMask() const override { return groundLayerMask; }
    void PresenterSensorBlocked(SmartNPCPresenter* presenter, CollisionSensorType sensorType) override;
    // Returns before there is a path; the corners arrive later through the controller's
    // PathCalculated. A controller must cope with an empty list and also with no answer at all,
    // because a request from an NPC found off the navigation mesh is dropped without a call.
    void AsyncGetPathToTarget(NPCController* controller, const engine::Vector3& targetPoint) override;
    // This and the next two functions are the receiving ends of the hooks in NPCRagdollController.
    // They run inside the controller's own update, so the controller has to be still alive when
    // they return to it.
    bool IsRagdollControllerCanStandUp(NPCRagdollController* controller) override;
    void RagdollControllerStandUp(NPCRagdollController* controller) override;
    void RagdollControllerFailedWakeupAttempt(NPCRagdollController* controller) override;
    void GetPresentersForFight(std::unordered_map<int, INPCPresenter*>& presenters) override;
    void SetNPCBehaviour(int idNPC, NPCBehaviourType behaviourType) override;
    void SetNPCRemovableInactiveSector(int idNPC, bool removable) override;
    NPCTarget GetBestTargetForNPC(int idNPC) override;
    // The transform belongs to a body that can go back to a pool when its NPC changes state. Ask
    // again when it is needed instead of keeping the pointer.
    engine::Transform* GetBestTargetTransformForNPC(int idNPC) override;
    engine::Transform* GetBestTargetTransformForNPC(int idNPC, engine::Vector3& shootOffset) override;
    engine::Transform* GetTargetTransform(int id) override;
    bool IsNPCAllRight(int id) override;
    void SetMapIconForNPC(int id, Velk::Common::Map::MapIconType iconType) override;
    Velk::Common::Map::MapIconType GetMapIconTypeForNPC(int id) override;

    // ---- balloons
    void AttachAerostat(int targetID, const engine::Vector3& worldAttachPoint) override;
    void MoveAerostatToPoint(int attachedObjectId, const engine::Vector3& point) override;
    // Both results come back through the reference parameters and nothing is returned. Set
    // attachedTransform to null before the call, so that an id that leads nowhere can be told from
    // a hit.
    void GetAttachPoint(int attachedObjectId, engine::Transform*& attachedTransform,
                        engine::Vector3& localPoint) override;
    void BlowBallon(int attachedObjectId) override;
    void StopFollow(int attachedObjectId) override;
    float GetBallonHeight() const override { return AerostatHeights::NPCHeight; }

    // ---- IPolicemanHolder
    void GetAlivePolicemansPositions(std::vector<RuntimeID::IDPosition>& positions) override;
    /// Always false: these policemen act through their behaviour graphs, the police never wake them.
    bool MakePolicemanActive(int ID) override;
    bool IsIDPoliceman(int ID) override;

    // ---- dialled receivers
    void Hit(int ownerID, int otherID, float damage, UniversalDialing::DamageType damageType,
             const engine::Vector3& hitPos, const engine::Vector3& hitDir) override;
    bool IsHitTargetLivelyAndNotDead(int targetID, const engine::Vector3& hitPos, const engine::Vector3& hitDir) override;
    void HitMelee(int ownerID, int otherID, float damage, const engine::Vector3& hitPos,
                  const engine::Vector3& hitDirection, UniversalDialing::DamageType damageType) override;
    void Explode(int id, int initiatorID, const engine::Vector3& closestPoint, const engine::Vector3& explosionDirection,
                 float damage, UniversalDialing::DamageType damageType, float force,
                 engine::ForceMode applyForceMode) override;
    void Kick(int id, float damage, float force, const engine::Vector3& kickPos, const engine::Vector3& kickDir) override;
    void Drag(int id, const engine::Vector3& direction, float force, engine::Transform*& attachTransform) override;
    Velk::Common::EntityType GetTargetType() const override { return Velk::Common::EntityType::NPC; }
    void CollisionEnter(int ownerID, int otherID, const engine::Collision& collision) override;
    void IDInBattlefield(int objID, int bfID, bool idIsMemberBf, const engine::Vector3& bfCenter,
                         float bfRadius) override;
    void ClearAreaFromObject(int idObject, const engine::Vector3& worldPos, float radius) override;
    void ApplyJumperForce(int id, const engine::Vector3& force) override;

    void PostResolved() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;
    void OnLateUpdate() override;

    /// One frame, one physics step and one late frame (the engine's callbacks call these).
    void ProcessUpdate();
    // Takes the step as an argument, unlike its two neighbours, so a caller can drive it with a
    // step of its own choosing.
    void ProcessFixedUpdate(float dt);
    void ProcessLateUpdate();
    /// The state pass: the first ten by priority act, the rest wait.
    void ProcessNPCStates();
    /// Rebuilds the candidate targets: the player, then the living NPCs.
    void RefreshNPCTargetsList();

    // ---- read by tests and neighbours
    const std::vector<std::unique_ptr<NPCContainer>>& Containers() const { return containers; }
    // Null for an unknown id, which is the answer IsContainsID tests for. The const does not
    // extend to the container, since unique_ptr does not pass it on: callers can change what they
    // find.
    NPCContainer* FindContainer(int id) const;
    /// Lets the balloon of an NPC go and drops its controller.
    void ReleaseAerostat(NPCContainer& container);
    NPCPathRequests& PathRequests() { return pathRequests; }
    Player::IPlayerManager* GetPlayerManager() const { return playerManager; }
    /// Sets the beans a scene would inject (tests).
    void SetServices(Corvane::Core::CorvaneContext* context);

private:
    // Returns a reference, so unlike FindContainer it offers no null to test. Call it only with a
    // controller that some container still holds.
    NPCContainer& GetNPCContainerByRagdollController(const NPCRagdollController* controller) const;
    void ChangeNPCState(NPCContainer& container, NPCState newState);
    void SetNPCNewPresenter(NPCContainer& container, BaseNPCPresenter* presenterTemplate, NPCState newState);
    void ChangeNPCModel(NPCContainer& container, engine::SceneObject* newTemplate);
    void KickRagdoll(NPCContainer& container);
    void NPCDie(NPCContainer& container);
    // Once the entry is erased from containers, the reference passed in and any copy of its
    // address in sortBuffer are dead. Code after the call must not read them, and a loop over
    // containers has to allow for the list having shrunk.
    void RemoveNPC(NPCContainer& container);
    /// Grows the pools of the NPC's bodies and presenters to one free copy per NPC of its kind, each new body bound.
    void PrewarmPools(const Velk::Common::Database::NPCInfo& info);
    void PrewarmPool(engine::SceneObject* poolTemplate, std::size_t count, bool bindSkins);
    void ReportDamage(NPCContainer& container, int ownerID, int otherID, bool killed);
    /// Blood for blunt, slice and bullet hits, with the body sound of blunt and bullet hits.
    void PlayHitEffect(UniversalDialing::DamageType damageType, const engine::Vector3& at, const engine::Vector3& facing);
    void PlaySoundOn(NPCContainer& container, const std::string& sound);
    void AddUnique(std::vector<int>& list, int id);
    std::shared_ptr<const engine::HumanoidAvatar> AvatarFor(const std::string& prefix);
    std::vector<NPCWeaponConfig> BuildWeapons(const Velk::Common::Database::NPCInfo& info) const;
    /// The graph configured for the type; throws when there is none.
    const NPCBehaviourGraph* FindBehaviourGraph(NPCBehaviourType behaviourType) const;

    // Held by unique_ptr so that a container keeps its address when the vector grows or entries
    // shift. FindContainer and sortBuffer hand around raw pointers that depend on this.
    std::vector<std::unique_ptr<NPCContainer>> containers;
    std::vector<std::unique_ptr<NPCStatus>> spawnedStatuses;
    // Plain pointers, so sorting them leaves the order of the owners alone. Fill it afresh before
    // use, as a pointer left from an earlier pass may belong to an NPC that was removed.
    std::vector<NPCContainer*> sortBuffer;
    std::vector<int> removedNPCFromInactiveSectors;
    std::vector<Battlefield::BattlefieldMemberInfo> membersBuffer;
    std::vector<engine::SceneObject*> prewarmCopies;
    std::vector<engine::SkinnedMeshRenderer*> prewarmSkins;
    // Shared ownership lets a body keep its avatar independently of this map, and const stops one
    // user from altering it for the others.
    std::unordered_map<std::string, std::shared_ptr<const engine::HumanoidAvatar>> avatars;
    // Declared after containers and so destroyed before them: at teardown its raw requester
    // pointers are gone before the controllers are. While the manager lives, ForgetController has
    // to run before a controller is destroyed.
    NPCPathRequests pathRequests;
    NPCTargetSelection targetSelection;
    std::unique_ptr<Velk::Common::SlowUpdate::SlowUpdateProc> npcStatesSlowUpdate;
    std::unique_ptr<Velk::Common::SlowUpdate::SlowUpdateProc> refreshTargetsSlowUpdate;

    // None of these services is owned: the pointers are raw, start null and must not outlive what
    // they point at.
    Corvane::Core::CorvaneContext* context = nullptr;
    Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    Velk::Common::Database::IDatabaseManager* databaseManager = nullptr;
    RuntimeID::IRuntimeGeneratorID* runtimeGeneratorID = nullptr;
    Quests::IQuestManager* questManager = nullptr;
    Battlefield::IBattlefieldManager* battlefieldManager = nullptr;
    Pickups::IPickupManager* pickupManager = nullptr;
    Velk::Common::SectorManager::ISectorManager* sectorManager = nullptr;
    Map::IMapManager* mapManager = nullptr;
    INPCShootManager* shootManager = nullptr;
    Fractions::IFractionManager* fractionManager = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    Player::ExpManager::IExpManager* expManager = nullptr;
    IAerostatManager* aerostatManager = nullptr;
    Police::IPoliceManager* policeManager = nullptr;
    PlayerActors::ICurrentActorProcessor* actorProcessor = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    Global::VFX::IVFXManager* vfxManager = nullptr;
    UniversalDialing::IUniversalDialer* universalDialer = nullptr;
    /// One reused parameter object for every blood effect.
    Global::VFX::SimpleDirectedVFXParameters hitVFXParams;
    /// One taunt clock for all NPCs.
    float lastTauntTime = -1000.0f;
};

} // namespace Zumbra::Velk::Mission::NPC
