#pragma once

// The location's props: registered by sector and id once per location load, shown with their sectors, put back
// in place when they rolled out of the active sectors, and the receiver of everything dialled to a prop's id.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/actors/IAerostatManager.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/events/EventFamilies.h"
#include "game/framework/threads/SlowUpdateProc.h"
#include "game/npc/props/PseudoDynamicObjects.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Zumbra::Velk::Global::Scenes {
class ILoadSceneManager;
struct SceneEventParametrs;
} // namespace Zumbra::Velk::Global::Scenes
namespace Zumbra::Velk::Global::TimeTracking {
class IGameplayTrackingManager;
}
namespace Zumbra::Velk::Common::SectorManager {
class ISectorManager;
}
namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
}

namespace Zumbra::Velk::Mission::PDO {

class IPDOManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IPDOManager, "Zumbra.Velk.Mission.PDO.IPDOManager", Corvane::Core::IBean)
};

class PDOManager final : public engine::Component,
                         public IPDOManager,
                         public IPDOReceiver,
                         public UniversalDialing::IHitReceiverManager,
                         public UniversalDialing::IMeleeHitReceiverManager,
                         public UniversalDialing::IExplodableManager,
                         public UniversalDialing::ICollisionEnterManager,
                         public UniversalDialing::IKickableManager,
                         public UniversalDialing::IRopeDraggableManager,
                         public UniversalDialing::IDynamicObjectHolder,
                         public UniversalDialing::IAerostatAttacherManager,
                         public IAerostatMover,
                         public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(PDOManager, engine::Component)

public:
    static constexpr float HitKickForce = 300.0f;
    static constexpr float SlowUpdatePeriod = 0.1f;
    static constexpr float AerostatAccelerationMultiplier = 2.0f;
    static constexpr float AerostatFollowAccelerationMultiplier = 2.0f;

    /// The renderer a moving prop draws with (scene configuration); none: props move their own renderers.
    engine::Handle<engine::MeshRenderer> subRendererTemplate;

    PDOManager();
    PDOManager(const PDOManager& other);

    void PostResolved() override;
    void OnPhysicsStep() override;
    void OnDestroy() override;
    /// One physics step of dt seconds.
    void ProcessFixedUpdate(float dt);
    /// Takes the props of the loaded location (what its load does); a helper already taken is not taken again.
    void RegisterProps();

    // Dialled receivers, for props' ids only.
    bool IsContainsID(int id) const override;
    Velk::Common::EntityType GetTargetType() const override { return Velk::Common::EntityType::PDO; }
    void Hit(int ownerID, int otherID, float damage, UniversalDialing::DamageType damageType, const engine::Vector3& hitPos,
             const engine::Vector3& hitDir) override;
    bool IsHitTargetLivelyAndNotDead(int, const engine::Vector3&, const engine::Vector3&) override { return false; }
    void HitMelee(int ownerID, int otherID, float damage, const engine::Vector3& hitPosition,
                  const engine::Vector3& hitDirection, UniversalDialing::DamageType damageType) override;
    void Explode(int id, int initiatorID, const engine::Vector3& closestPoint, const engine::Vector3& explosionDirection,
                 float damage, UniversalDialing::DamageType damageType, float force, engine::ForceMode applyForceMode) override;
    void CollisionEnter(int ownerID, int otherID, const engine::Collision& collision) override;
    void Kick(int id, float damage, float force, const engine::Vector3& kickPos, const engine::Vector3& kickDir) override;
    void Drag(int id, const engine::Vector3& direction, float force, engine::Transform*& attachTransform) override;
    void ClearAreaFromObject(int idObject, const engine::Vector3& worldPos, float radius) override;
    void AttachAerostat(int targetID, const engine::Vector3& worldAttachPoint) override;

    // IAerostatMover
    void MoveAerostatToPoint(int attachedObjectId, const engine::Vector3& point) override;
    void GetAttachPoint(int attachedObjectId, engine::Transform*& attachedTransform, engine::Vector3& localPoint) override;
    void BlowBallon(int attachedObjectId) override;
    void StopFollow(int attachedObjectId) override;
    float GetBallonHeight() const override { return AerostatHeights::PDOHeight; }

    // IPDOReceiver
    void OnTogglePDO(PseudoDynamicObject& pdo, bool status) override;
    void OnPDOBecomeDynamic(PseudoDynamicObject& pdo) override;

    PseudoDynamicObject* Find(int id) const;
    const std::vector<PseudoDynamicObject*>& DynamicPDOs() const { return dynamicPDOs; }
    std::size_t RegisteredCount() const { return objectsById.size(); }

private:
    void ResolveServices();
    void OnSceneLoad(const Global::Scenes::SceneEventParametrs& parameters);
    void OnSectorActivate(const Velk::Common::SectorManager::SectorEventParametrs& parameters);
    void OnSectorDeactivate(const Velk::Common::SectorManager::SectorEventParametrs& parameters);
    void ToggleSectors(const std::vector<int>& sectors, bool status);
    void SlowUpdate();
    /// Lets the prop's balloon go, if it has one.
    void ReleaseAerostat(PseudoDynamicObject& pdo);
    /// The hit of a hittable prop; nothing for a simple one.
    void HitProp(PseudoDynamicObject& pdo, float damage, UniversalDialing::DamageType damageType, int attackerID,
                 const engine::Vector3& position, const engine::Vector3& direction);

    // Services are looked up in the context: a scene without one plays on without it.
    Corvane::Core::CorvaneContext* context = nullptr;
    Global::Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    Velk::Common::SectorManager::ISectorManager* sectorManager = nullptr;
    RuntimeID::IRuntimeGeneratorID* runtimeGeneratorID = nullptr;
    Global::TimeTracking::IGameplayTrackingManager* trackingManager = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    IAerostatManager* aerostatManager = nullptr;
    PDOServices services;

    // The balloons lifting props; each prop points at its own.
    std::vector<std::unique_ptr<::AerostatController>> aerostatControllers;

    std::vector<PseudoDynamicObject*> dynamicPDOs;
    std::map<int, std::vector<PseudoDynamicObject*>> objectsBySectors;
    std::unordered_map<int, PseudoDynamicObject*> objectsById;
    std::vector<int> sectorList;
    const PDOHelper* registeredHelper = nullptr;
    std::size_t lastTestedIndex = 0;
    bool listeningToLoads = false;
    bool listeningToSectors = false;
    Velk::Common::SlowUpdate::SlowUpdateProc slowUpdateProc;
};

} // namespace Zumbra::Velk::Mission::PDO
