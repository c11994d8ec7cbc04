/*
 * Declares the component that keeps one record per parked vehicle, pairing a shared status with
 * the presenter of its body and the settings of its damage effect. Callers name a vehicle by an
 * integer id, both in the hand-over calls and in the dialled receivers, and the private Find
 * overloads take the same kind of id. Spawning works from sector numbers mapped to spawn entries.
 * Progress over time is kept in a current state, a next state and a transition time beside the
 * OnUpdate and OnPhysicsStep hooks.
 */
#pragma once

// The tanks, helicopters and planes parked in the world: spawned at their points when the points' sectors
// become active, held as records with parked bodies, damaged through the dialer, destroyed into wrecks, handed
// to the player's actors and taken back, and released when they leave the active sectors.

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Random.h"
#include "game/services/presentation/VFXManager.h"
#include "game/vehicles/ISpecialVehicleManager.h"
#include "game/vehicles/IVehiclePresenter.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Transform;
}
namespace Zumbra::Velk::Common::Pool {
// The services below are used here through pointers alone, so a forward declaration is enough. A
// source file that calls their methods needs the full headers.
class IPoolManager;
}
namespace Zumbra::Velk::Common::Database {
class IDatabaseManager;
}
namespace Zumbra::Velk::Common::SectorManager {
class ISectorManager;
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
namespace Zumbra::Velk::Mission::Quests {
class IQuestManager;
}

namespace Zumbra::Velk::Mission::Vehicle {

class IDestroyedVehiclesManager;

// The values are written out and 4 is not assigned, so adding one to ReadSectors does not give a
// named state.
enum class SpecialManagerState : int { Inactive = 0, TimedTransition = 1, Prepare = 2, ReadSectors = 3, RemoveOldVehicle = 5 };

class SpecialVehicleManager final : public engine::Component,
                                    public ISpecialVehicleManager,
                                    public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(SpecialVehicleManager, engine::Component)

public:
    struct SpawnInfo {
        ENGINE_TYPE(SpawnInfo, void)
        std::string NameVehicle;
        engine::Handle<engine::Transform> SpawnPoint;
    };
    struct VehicleContainer {
        // Shared with code outside the manager: the hand-over calls pass this pointer type in and
        // out, so a status can outlive the record that held it.
        std::shared_ptr<VehicleStatus> Status;
        // A raw pointer, null by default, so destroying the record does not destroy the presenter.
        IVehiclePresenter* Presenter = nullptr;
        Global::VFX::ParentedVFXParameters DamageVFXParameters;
    };

    static constexpr int TankColorsSeed = 56;

    SpecialVehicleManager();
    // Written by hand because managedVehicles holds unique_ptr elements, which rules out a
    // generated copy. A field added to the class must be considered here as well.
    SpecialVehicleManager(const SpecialVehicleManager& other);
    ~SpecialVehicleManager() override;

    // ---- editor fields
    std::vector<SpawnInfo> spawnInfos;
    std::uint32_t checkSpawnLayer = 0;
    float checkSpawnCollisionRadius = 2.0f;
    engine::AssetRef<engine::Prefab> physicsTankPresenterTemplate;
    engine::AssetRef<engine::Prefab> physicsHelicopterPresenterTemplate;
    engine::AssetRef<engine::Prefab> physicsAircraftPresenterTemplate;

    // ---- hand-over
    std::shared_ptr<VehicleStatus> RemoveVehicleControl(int id) override;
    void AddVehicleControl(std::shared_ptr<VehicleStatus> vehStatus) override;
    void SetCarRemovableInactiveSector(int id, bool removableInactiveSector) override;
    bool GetVehiclePositionAndRotation(int id, engine::Vector3& pos, engine::Quaternion& rot) override;
    bool IsPlayerCanGetInVehicle(int id) override;

    int SpawnSpecialVehicle(const std::string& vehicleName, const engine::Transform& spawnPoint) override;
    std::shared_ptr<VehicleStatus> GetSpecialVehicleStatus(int id) const override;

    // ---- dialled receivers
    bool IsContainsID(int id) const override;
    void Hit(int ownerID, int otherID, float damage, UniversalDialing::DamageType damageType, const engine::Vector3& hitPos,
             const engine::Vector3& hitDir) override;
    void HitMelee(int ownerID, int otherID, float damage, const engine::Vector3& hitPosition,
                  const engine::Vector3& hitDirection, UniversalDialing::DamageType damageType) override;
    void Explode(int id, int initiatorID, const engine::Vector3& closestPoint, const engine::Vector3& explosionDirection,
                 float damage, UniversalDialing::DamageType damageType, float force,
                 engine::ForceMode applyForceMode) override;
    void CollisionEnter(int ownerID, int otherID, const engine::Collision& collision) override;

    /// True when no blocking collider lies within the spawn radius of the point.
    bool AvailableSpawn(const engine::Vector3& point) const;

    void PostResolved() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;

    // Found in the context when post-resolved (tests set them).
    Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    // The one service held as pointer to const, so the manager can call nothing on it but const
    // methods.
    const Velk::Common::Database::IDatabaseManager* databaseManager = nullptr;
    RuntimeID::IRuntimeGeneratorID* generatorID = nullptr;
    Velk::Common::SectorManager::ISectorManager* sectorManager = nullptr;
    IDestroyedVehiclesManager* destroyedVehiclesManager = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    Player::ExpManager::IExpManager* expManager = nullptr;
    Police::IPoliceManager* policeManager = nullptr;
    Quests::IQuestManager* questManager = nullptr;
    Global::VFX::IVFXManager* vfxManager = nullptr;

    SpecialManagerState CurrentState() const { return currentState; }
    // Returns the live list, not a copy. Adding or removing a vehicle while iterating over it can
    // invalidate the iterators.
    const std::vector<std::unique_ptr<VehicleContainer>>& ManagedVehicles() const { return managedVehicles; }
    /// Spawns at every spawn point of the sectors.
    void SpawnVehicles(const std::vector<int>& sectors);
    /// One release pass over the vehicles outside the active sectors (at most one goes).
    void RemoveOldVehicle();

private:
    int CreateNewVehicle(const std::string& vehicleName, const engine::Vector3& position, const engine::Quaternion& rotation);
    VehicleContainer* Find(int id);
    const VehicleContainer* Find(int id) const;
    // Receives the status but not the container, so the returned presenter still has to be stored
    // in one. ReleaseBody takes the whole container and can therefore update its Presenter field.
    IVehiclePresenter* TakeBody(const VehicleStatus& status);
    void ReleaseBody(VehicleContainer& container);
    void RefreshDamageEffect(VehicleContainer& container);
    /// Lowers the health; true when the blow destroyed the vehicle.
    bool Damage(int id, float damage);
    void DestroyVehicle(int id);
    void ReportPlayerHit(int victimID, bool destroyed);
    void Prepare();
    void ReserveBuffers();

    Corvane::Core::CorvaneContext* context = nullptr;
    // Behind a unique_ptr a record keeps its address when the vector grows, so a VehicleContainer
    // pointer stays usable until that record is erased.
    std::vector<std::unique_ptr<VehicleContainer>> managedVehicles;
    // Holds spawn entries by address. Pointers into a vector such as spawnInfos dangle once it
    // reallocates, so the map must be rebuilt after such a change.
    std::map<int, std::vector<const SpawnInfo*>> sectorToSpawns;
    std::vector<int> currentActiveSectors;
    std::vector<int> readSectors;
    std::vector<int> newSectors;
    std::vector<int> removeIdVehicles;
    // Both states start as Inactive with a zero time, so a new component has no transition
    // pending.
    SpecialManagerState currentState = SpecialManagerState::Inactive;
    SpecialManagerState nextState = SpecialManagerState::Inactive;
    float transitionTime = 0.0f;
    // One set of spark settings serves the whole manager, unlike DamageVFXParameters, which is
    // kept per vehicle.
    Global::VFX::SimpleDirectedVFXParameters sparksVFX{"Hit/Sparks"};
    std::vector<engine::Collider*> overlapBuffer;
};

} // namespace Zumbra::Velk::Mission::Vehicle
