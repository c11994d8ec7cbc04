/*
 * Declares the manager together with the record it keeps per helicopter and the states of its
 * frame loop. A vehicle status enters through AddVehicleControl and leaves through
 * RemoveVehicleControl; it is shared so that it can outlast the pooled body, the autopilot and the
 * record. The dialled interactions take an id, look up the record and work on its status and
 * presenter, and an unknown id leaves them without effect on any helicopter. The services are
 * plain pointers that the manager uses but does not own.
 */
#pragma once

// The AI helicopters of a location: helicopters with a seated crew flown by their autopilots. The manager steps
// every autopilot and the flight physics once per physics step, lets helicopters that leave the active sectors go,
// turns destroyed ones into wrecks and receives the interactions dialled to their ids.

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Dialing.h"
#include "game/npc/IPolicemanHolder.h"
#include "game/npc/core/NPCRecords.h"
#include "game/player/shooting/ShootUtils.h"
#include "game/services/presentation/VFXManager.h"
#include "game/vehicles/IVehicleManager.h"
#include "game/world/smarthelicopters/ISmartHelicopterManager.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Rigidbody;
class SceneObject;
} // namespace engine
namespace Zumbra::Velk::Common::Database {
class IDatabaseManager;
}
namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}
namespace Zumbra::Velk::Common::SectorManager {
class ISectorManager;
}
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}
namespace Zumbra::Velk::Global::VFX {
class IVFXManager;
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
namespace Zumbra::Velk::Mission::NPC {
class INPCManager;
class INPCShootManager;
} // namespace Zumbra::Velk::Mission::NPC
namespace Zumbra::Velk::Mission::Vehicle {
class HelicopterInfo;
class HelicopterStatus;
class IComplexHelicopterPresenter;
class IDestroyedVehiclesManager;
} // namespace Zumbra::Velk::Mission::Vehicle
namespace Zumbra::Velk::Mission::Vehicle::Physics {
class HelicopterVehicleParent;
}
namespace Zumbra::Velk::Mission::HelicopterAutopilot {
class HelicopterAutopilotController;
}

namespace Zumbra::Velk::Mission::SmartHelicopters {

// Prepare runs once, then ReadSectors and RemoveOldHelicopters take turns. The numbers are set
// explicitly and 4 is left out, so a new state should not shift the existing ones.
enum class SmartHelicopterManagerState : int {
    Inactive = 0,
    TimedTransition = 1,
    Prepare = 2,
    ReadSectors = 3,
    RemoveOldHelicopters = 5
};

/// One managed helicopter; the manager's list owns it.
struct HelicopterContainer {
    HelicopterContainer();
    ~HelicopterContainer();
    // A copy would point at the same pooled body and crew, which would then be returned to the
    // pool twice.
    HelicopterContainer(const HelicopterContainer&) = delete;
    HelicopterContainer& operator=(const HelicopterContainer&) = delete;

    // Shared because it lives on after the record: RemoveVehicleControl returns it, and the
    // destroyed vehicles' manager may take it over.
    std::shared_ptr<Vehicle::HelicopterStatus> Status;
    // The same database entry as in the status, already cast to the helicopter type; not owned.
    const Vehicle::HelicopterInfo* Info = nullptr;
    // A component of the body borrowed from the pool, not owned. It is set for every listed
    // helicopter, so the methods use it without a null test.
    Vehicle::IComplexHelicopterPresenter* Presenter = nullptr;
    // Comes from the presenter and may be null; the physics step tests it.
    Vehicle::Physics::HelicopterVehicleParent* VehicleParent = nullptr;
    // Owned here, but it was given the presenter and the vehicle above, so it must not be stepped
    // once the body is back in the pool.
    std::unique_ptr<HelicopterAutopilot::HelicopterAutopilotController> Autopilot;
    /// Nothing here starts an ejection; it stays -1.
    float EjectProgress = -1.0f;
    // Kept so that the running effect can be stopped when the helicopter is removed.
    Global::VFX::ParentedVFXParameters DamageVFXParameters;
    // Slot i belongs to crew member i and seat i. An empty optional is a seat nobody could be
    // placed in; the list can be shorter than the crew.
    std::vector<std::optional<NPC::SitNPC>> NPCSits;
};

/// A bean of the mission's scene context.
class SmartHelicopterManager final : public engine::Component,
                                     public ISmartHelicopterManager,
                                     public Vehicle::IVehicleManager,
                                     public Corvane::Core::IPostResolved,
                                     public Police::IPolicemanHolder,
                                     public UniversalDialing::IKickableManager,
                                     public UniversalDialing::IRopeDraggableManager {
    ENGINE_COMPONENT(SmartHelicopterManager, engine::Component)

public:
    // In metres, added to the height of the requested position only at spawn; a status passed to
    // AddVehicleControl directly is not raised.
    static constexpr float HelicopterHeight = 20.0f;

    SmartHelicopterManager();
    SmartHelicopterManager(const SmartHelicopterManager& other);
    ~SmartHelicopterManager() override;

    engine::Handle<engine::SceneObject> complexHelicopterPresenterTemplate;
    engine::Handle<engine::SceneObject> npcPresenterTemplate;
    /// Where no template object is set: the presenters on these prefabs' roots.
    engine::AssetRef<engine::Prefab> complexHelicopterPresenterPrefab;
    engine::AssetRef<engine::Prefab> npcPresenterPrefab;

    // ---- services (found in the context at set-up; tests set them)
    Corvane::Core::CorvaneContext* context = nullptr;
    // Spawning throws without this and the id generator. AddVehicleControl does without it and
    // then leaves the gun's weapon unset in the configuration.
    Velk::Common::Database::IDatabaseManager* databaseManager = nullptr;
    // Required for adding a helicopter, and must stay set while any is listed, since removal uses
    // it without a test.
    Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    RuntimeID::IRuntimeGeneratorID* generatorID = nullptr;
    Global::VFX::IVFXManager* vfxManager = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    Police::IPoliceManager* policeManager = nullptr;
    Player::ExpManager::IExpManager* expManager = nullptr;
    // If null, a destroyed helicopter's status is only marked dead, with the time of death.
    Vehicle::IDestroyedVehiclesManager* destroyedVehiclesManager = nullptr;
    NPC::INPCShootManager* npcShootManager = nullptr;
    // If null, every removable helicopter counts as outside the active sectors.
    Velk::Common::SectorManager::ISectorManager* sectorManager = nullptr;
    NPC::INPCManager* npcManager = nullptr;

    // ---- ISmartHelicopterManager
    int SpawnSmartHelicopter(const std::string& helicopterName, std::span<const std::string> npcNames,
                             const engine::Vector3& position, const engine::Quaternion& rotation) override;
    // Drops as soon as a helicopter is removed or destroyed; wrecks are not included.
    int GetManagedHelicoptersCount() const override { return static_cast<int>(managedHelicopters.size()); }

    // ---- IVehicleManager
    std::shared_ptr<Vehicle::VehicleStatus> RemoveVehicleControl(int id) override;
    // Logs and ignores a status of another vehicle kind, but throws when the template, pool or
    // model is missing.
    void AddVehicleControl(std::shared_ptr<Vehicle::VehicleStatus> vehStatus) override;
    // While the flag is off, leaving the active sectors does not remove the helicopter. An unknown
    // id is ignored.
    void SetCarRemovableInactiveSector(int id, bool removableInactiveSector) override;
    bool GetVehiclePositionAndRotation(int id, engine::Vector3& pos, engine::Quaternion& rot) override;
    bool IsPlayerCanGetInVehicle(int id) override;

    bool IsContainsID(int id) const override;
    Velk::Common::EntityType GetTargetType() const override { return Velk::Common::EntityType::Vehicle; }
    bool GetDistance(int id, const engine::Vector3& pos, float& distance) const;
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

    // ---- IPolicemanHolder
    void GetAlivePolicemansPositions(std::vector<RuntimeID::IDPosition>& positions) override;
    bool MakePolicemanActive(int ID) override;
    bool IsIDPoliceman(int ID) override;

    // ---- the loop
    void PostResolved() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;
    /// One frame of the state machine.
    void UpdateProcess();
    /// One physics step of every helicopter, last to first: autopilot, then flight physics.
    void FixedUpdateProcess();

    SmartHelicopterManagerState CurrentState() const { return currentState; }
    // The pointer holds until that helicopter is removed, which a lethal Hit, CollisionEnter or
    // Explode also does. Look it up again after such a call.
    HelicopterContainer* FindHelicopter(int id) const;
    // For reading on the spot: adding or removing a helicopter invalidates iterators into it.
    const std::vector<std::unique_ptr<HelicopterContainer>>& ManagedHelicopters() const { return managedHelicopters; }

private:
    engine::SceneObject* HelicopterTemplate() const;
    engine::SceneObject* SeatedTemplate() const;
    void RemoveOldHelicopter();
    void DestroyHelicopter(HelicopterContainer& helicopter);
    // Needs the record's status and presenter in place and the pool set.
    void SeatCrew(HelicopterContainer& helicopter);
    void UpdateDamageEffect(HelicopterContainer& helicopter);
    void ReportDestroyed(int victimId);
    // May be null, so callers test it before applying a force.
    engine::Rigidbody* BodyOf(const HelicopterContainer& helicopter) const;

    // Holding pointers keeps each record at its address when the list grows or another entry is
    // erased.
    std::vector<std::unique_ptr<HelicopterContainer>> managedHelicopters;
    // Scratch list of RemoveOldHelicopter, cleared at the start of each pass.
    std::vector<int> removeIdHelicopters;
    // Inactive until PostResolved, so frame updates do nothing before then. The physics step does
    // not look at the state.
    SmartHelicopterManagerState currentState = SmartHelicopterManagerState::Inactive;
    SmartHelicopterManagerState nextState = SmartHelicopterManagerState::Inactive;
    float transitionTime = 0.0f;
    int sectorTotalCount = 0;
    std::vector<int> currentActiveSectors;
    // Hash of the animator parameter "isDriver", computed once by either constructor for use in
    // SeatCrew.
    int sitNPCHash = 0;
    // Reused for each bullet hit, so effect, position and direction are set anew before it is
    // played.
    Global::VFX::SimpleDirectedVFXParameters hitVFXParams;
    PlayerShoot::ShootUtils shootUtils;
    engine::Vector3 inCarHitPosition;
};

} // namespace Zumbra::Velk::Mission::SmartHelicopters
