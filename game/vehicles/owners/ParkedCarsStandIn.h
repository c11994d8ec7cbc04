#pragma once

// Cars parked at authored points, owned here until the ambient traffic owns the city's parked cars: each is a
// record with a rigid-body parked body, handed to the player's actors and taken back like any owner's car.

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/math/Random.h"
#include "engine/math/Vector.h"
#include "game/vehicles/IVehicleManager.h"

#include <memory>
#include <string>
#include <vector>

namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}
namespace Zumbra::Velk::Common::Database {
class IDatabaseManager;
}

namespace Zumbra::Velk::Mission::Vehicle {

class IDestroyedVehiclesManager;
class DummyPhysicsCarPresenter;
class CarStatus;

/// One parked car: the vehicle entry, where it stands and which way it faces (degrees about up).
struct ParkedCarPoint {
    ENGINE_TYPE(ParkedCarPoint, void)
    std::string NameVehicle;
    engine::Vector3 Position;
    float Yaw = 0.0f;
};

class ParkedCarsStandIn final : public engine::Component, public virtual IVehicleManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(ParkedCarsStandIn, engine::Component)

public:
    ParkedCarsStandIn() = default;
    ParkedCarsStandIn(const ParkedCarsStandIn& other);

    std::vector<ParkedCarPoint> parkedCars;
    /// The parked body's template.
    engine::AssetRef<engine::Prefab> parkedPresenterPrefab;

    /// What a car is parked on.
    std::uint32_t groundMask = 0x7u;

    void PostResolved() override;
    /// Parks the car of each point whose ground is there.
    void OnUpdate() override;

    bool IsContainsID(int id) const override;
    std::shared_ptr<VehicleStatus> RemoveVehicleControl(int id) override;
    void AddVehicleControl(std::shared_ptr<VehicleStatus> vehStatus) override;
    void SetCarRemovableInactiveSector(int id, bool removableInactiveSector) override;
    bool GetVehiclePositionAndRotation(int id, engine::Vector3& pos, engine::Quaternion& rot) override;
    bool IsPlayerCanGetInVehicle(int id) override;
    void Hit(int ownerID, int otherID, float damage, UniversalDialing::DamageType damageType, const engine::Vector3& hitPos,
             const engine::Vector3& hitDir) override;
    void HitMelee(int ownerID, int otherID, float damage, const engine::Vector3& hitPosition,
                  const engine::Vector3& hitDirection, UniversalDialing::DamageType damageType) override;
    void Explode(int id, int initiatorID, const engine::Vector3& closestPoint, const engine::Vector3& explosionDirection,
                 float damage, UniversalDialing::DamageType damageType, float force,
                 engine::ForceMode applyForceMode) override;

    struct Container {
        std::shared_ptr<VehicleStatus> Status;
        DummyPhysicsCarPresenter* Presenter = nullptr;
    };
    const std::vector<Container>& Cars() const { return cars; }

private:
    Container* Find(int id);
    const Container* Find(int id) const;
    void Damage(int id, float damage);

    Corvane::Core::CorvaneContext* context = nullptr;
    Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    const Velk::Common::Database::IDatabaseManager* databaseManager = nullptr;
    RuntimeID::IRuntimeGeneratorID* generatorID = nullptr;
    IDestroyedVehiclesManager* destroyedVehiclesManager = nullptr;
    std::vector<Container> cars;
    std::vector<bool> spawned;
    engine::Random random{1};
};

} // namespace Zumbra::Velk::Mission::Vehicle
