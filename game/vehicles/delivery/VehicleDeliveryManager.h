#pragma once

// Vehicles ordered from the shop fall from 20 m above the nearest free parking place (or beside the player) and,
// on their first contact, are handed to their normal owner: the car owner for cars, motorbikes and bicycles, the
// special-vehicle manager for tanks, helicopters and planes. At most two orders are held at a time.

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Random.h"
#include "game/framework/data/Dialing.h"
#include "game/services/presentation/VFXManager.h"
#include "game/vehicles/IVehicleManager.h"
#include "game/vehicles/IVehiclePresenter.h"
#include "game/vehicles/records/VehicleInfo.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Transform;
} // namespace engine
namespace Zumbra::Velk::Mission::Map {
class IMapManager;
}
namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}
namespace Zumbra::Velk::Common::Database {
class IDatabaseManager;
}
namespace Zumbra::Velk::Global::Storage {
class IStorageManager;
}
namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
}
namespace Zumbra::Velk::Mission::RoadSystem {
struct RoadPoint;
}
namespace Zumbra::Velk::Mission::TrafficManager {
class ITrafficManager;
}

namespace Zumbra::Velk::Mission::VehicleDelivery {

/// The parachute box a delivered vehicle falls in: sized to the vehicle, opened on landing, then taken away.
class VehicleDeliveryBox final : public engine::Component {
    ENGINE_COMPONENT(VehicleDeliveryBox, engine::Component)

public:
    /// The upper corners of a unit box, where the four parachutes hang.
    static constexpr engine::Vector3 dimensionUpCorners[4] = {
        {0.4f, 0.5f, 0.4f}, {0.4f, 0.5f, -0.4f}, {-0.4f, 0.5f, -0.4f}, {-0.4f, 0.5f, 0.4f}};

    engine::Handle<engine::SceneObject> boxObject;
    std::vector<engine::Handle<engine::SceneObject>> parachuteObjects;
    std::vector<engine::Handle<engine::Animator>> animators;
    float openAnimationTime = 1.0f;

    /// Restarts the box: "Begin" on its animators, the box scaled to the size, the parachutes on its corners.
    void Init(const engine::Vector3& boxOffset, const engine::Vector3& boxDimensions);
    /// Plays "Open"; the action runs once the open animation's time has run out.
    void Open(std::function<void()> afterOpen);
    void OnPhysicsStep() override;

    bool IsOpening() const { return static_cast<bool>(afterOpenAction); }

private:
    float openTimer = 0.0f;
    std::function<void()> afterOpenAction;
};

/// How a paid order went.
enum class DeliveryOrderResult : int { Ordered = 0, UnknownVehicle = 1, TooManyOrders = 2, NoDropPoint = 3, NotEnoughMoney = 4, Failed = 5 };

class IVehicleDeliveryManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IVehicleDeliveryManager, "Zumbra.Velk.Mission.VehicleDelivery.IVehicleDeliveryManager",
                     Corvane::Core::IBean)
    /// True while fewer than two orders are held.
    virtual bool IsCanOderVehicle() const = 0;
    /// Drops the vehicle of the entry; throws for an entry that is no vehicle with a model.
    virtual void OrderVehicle(const std::string& vehicleName) = 0;
    /// The shop's purchase: checks the entry, the order limit and the drop point, then takes the entry's order
    /// price and orders; a failed order gives the money back. Nothing is taken unless the result is Ordered.
    virtual DeliveryOrderResult BuyVehicleDelivery(const std::string& vehicleName) = 0;
};

class VehicleDeliveryManager final : public engine::Component,
                                     public IVehicleDeliveryManager,
                                     public UniversalDialing::ICollisionEnterManager,
                                     public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(VehicleDeliveryManager, engine::Component)

public:
    static constexpr int MaxOrderedVehiclesCount = 2;
    static constexpr float DropDeliveryHeight = 20.0f;
    static constexpr float PlayerAdditionalOffset = 0.8f;
    static constexpr float MaxYHeight = 60.0f;
    static constexpr float EffectDimensionsMultipler = 1.3f;
    static constexpr float BoxDimensionsMultipler = 1.2f;
    static constexpr const char* ShieldEffect = "Other/BoxShield";

    struct DeliveredVehicleContainer {
        Global::VFX::SizedBoxEffectParametrs ShieldEffect;
        std::shared_ptr<Vehicle::VehicleStatus> Status;
        Vehicle::IVehiclePresenter* PresenterInstance = nullptr;
        /// Null once the box is gone.
        VehicleDeliveryBox* BoxInstance = nullptr;
        /// The parking place used, or none beside the player.
        bool HoldsParkingPoint = false;
        engine::Vector3 ParkingPoint;
        bool IsLanded = false;
        bool HaveBeenUsed = false;
        Vehicle::IVehicleManager* ControlledVehicleManager = nullptr;
    };

    VehicleDeliveryManager() = default;
    VehicleDeliveryManager(const VehicleDeliveryManager& other);
    ~VehicleDeliveryManager() override;

    // ---- editor fields
    /// The falling vehicle's body.
    engine::AssetRef<engine::Prefab> vehiclePresenterPrefab;
    /// The parachute box (a VehicleDeliveryBox); none: vehicles fall without one.
    engine::AssetRef<engine::Prefab> boxTemplate;
    /// Parking places used when no traffic offers its own.
    std::vector<engine::Handle<engine::Transform>> parkingPoints;
    float checkSpawnCollisionRadius = 5.0f;
    std::uint32_t checkSpawnLayer = 0;

    bool IsCanOderVehicle() const override;
    void OrderVehicle(const std::string& vehicleName) override;
    DeliveryOrderResult BuyVehicleDelivery(const std::string& vehicleName) override;

    bool IsContainsID(int id) const override;
    /// A contact with anything but itself lands a falling order.
    void CollisionEnter(int ownerID, int otherID, const engine::Collision& collision) override;

    void PostResolved() override;
    /// Forgets landed orders whose owner no longer holds them and the player is not in, and marks the others
    /// on the map until the player takes them.
    void OnPhysicsStep() override;

    // Found in the context when post-resolved (tests set them).
    Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    const Velk::Common::Database::IDatabaseManager* databaseManager = nullptr;
    RuntimeID::IRuntimeGeneratorID* generatorID = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    Global::Storage::IStorageManager* storageManager = nullptr;
    TrafficManager::ITrafficManager* trafficManager = nullptr;
    Global::VFX::IVFXManager* vfxManager = nullptr;
    Map::IMapManager* mapManager = nullptr;
    /// Every vehicle owner of the scene.
    std::vector<Vehicle::IVehicleManager*> vehicleManagers;

    const std::vector<std::unique_ptr<DeliveredVehicleContainer>>& Containers() const { return vehicleContainers; }

private:
    /// The drop pose; false when there is neither a free parking place nor a player to drop beside.
    bool FindDropPose(const Vehicle::VehicleInfo& info, engine::Vector3& position, engine::Quaternion& rotation,
                      bool& parking, engine::Vector3& parkingPoint);
    bool ParkingFree(const engine::Vector3& point) const;
    Vehicle::IVehicleManager* OwnerFor(const Vehicle::VehicleInfo& info) const;
    const Vehicle::VehicleInfo* FindEntry(const std::string& vehicleName) const;
    void Mark(const DeliveredVehicleContainer& container);

    Corvane::Core::CorvaneContext* context = nullptr;
    std::vector<std::unique_ptr<DeliveredVehicleContainer>> vehicleContainers;
    std::vector<const RoadSystem::RoadPoint*> activeParkingRoadPoints;
    std::vector<engine::Collider*> overlapBuffer = std::vector<engine::Collider*>(16);
    engine::Random random{5};
};

} // namespace Zumbra::Velk::Mission::VehicleDelivery
