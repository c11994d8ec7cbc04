#pragma once

// A vehicle's scene body as its owners, its record and the actors see it; the presenters implement it.

#include "engine/assets/Prefab.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/vehicles/model/Turret.h"
#include "game/vehicles/model/VehicleSit.h"

#include <span>
#include <vector>

namespace engine {
class Collider;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Mission::Vehicle::Helpers {
class BeaconLights;
}

namespace Zumbra::Velk::Mission::Vehicle {

class IVehiclePresenter {
public:
    ENGINE_INTERFACE(IVehiclePresenter, "Zumbra.Velk.Mission.Vehicle.IVehiclePresenter")
    virtual ~IVehiclePresenter() = default;

    /// Builds the body for one vehicle: takes, parents and paints a model of the template, gives the body the id.
    virtual void Setup(Corvane::Core::CorvaneContext* context, engine::Prefab& modelTemplate,
                       const Velk::Common::VehicleColors::VehiclePalette& vehiclePalette, float mass, int id) = 0;
    virtual void SetPosition(const engine::Vector3& position) = 0;
    virtual void SetRotation(const engine::Quaternion& rotation) = 0;
    virtual engine::Vector3 GetPosition() const = 0;
    virtual engine::Quaternion GetRotation() const = 0;
    /// The model's seats, index 0 the driver's; empty without a model.
    virtual std::span<Helpers::VehicleSit> GetSeats() = 0;
    virtual engine::SceneObject* GetRootSceneObject() const = 0;
    /// Parent of the smoke and fire effects; nullptr without a model.
    virtual engine::Transform* GetDamageParticlePoint() const = 0;
    virtual bool IsDropRagdollCollider(const engine::Collider* collider) const = 0;
    virtual std::span<const engine::Handle<engine::Collider>> GetAllColliders() const = 0;
    virtual std::span<const engine::Handle<Helpers::Turret>> GetMainGuns() const = 0;
    virtual std::span<const engine::Handle<Helpers::Turret>> GetSecondGuns() const = 0;
    virtual void MainGunsAimProcess(const engine::Vector3& aimPosition, float delta) = 0;
    virtual void SecondGunsAimProcess(const engine::Vector3& aimPosition, float delta) = 0;
    /// The muzzles of the group's turrets in turret order, each once; empty without a model.
    virtual std::span<engine::Transform* const> GetMainGunsFireTransforms() = 0;
    virtual std::span<engine::Transform* const> GetSecondGunsFireTransforms() = 0;
    /// The emergency lights, or nullptr.
    virtual Helpers::BeaconLights* GetVehicleBeaconLights() const = 0;
};

} // namespace Zumbra::Velk::Mission::Vehicle

namespace Zumbra::Velk::Mission::Vehicle::Physics {
class CarVehicleParent;
class HelicopterVehicleParent;
class AircraftVehicleParent;
} // namespace Zumbra::Velk::Mission::Vehicle::Physics

namespace Zumbra::Velk::Mission::Vehicle::Helpers {
class VehicleSensor;
}

namespace Zumbra::Velk::Mission::Vehicle {

/// A body that runs a rigid body (owners look presenters up by these kinds).
class IPhysicsVehiclePresenter : public virtual IVehiclePresenter {
public:
    ENGINE_INTERFACE(IPhysicsVehiclePresenter, "Zumbra.Velk.Mission.Vehicle.IPhysicsVehiclePresenter", IVehiclePresenter)
};

/// A car, motorbike, bicycle or tank body.
class ICarPresenter : public virtual IVehiclePresenter {
public:
    ENGINE_INTERFACE(ICarPresenter, "Zumbra.Velk.Mission.Vehicle.Car.ICarPresenter", IVehiclePresenter)
    virtual Physics::CarVehicleParent* GetCarVehicle() const = 0;
    virtual Helpers::VehiclePart* GetBackLights() = 0;
    virtual engine::Transform* GetWayPointSensorTransform() const = 0;
};

/// A traffic car without physics: the traffic places its sensor boxes at these transforms.
class ISimpleCarPresenter : public virtual ICarPresenter {
public:
    ENGINE_INTERFACE(ISimpleCarPresenter, "Zumbra.Velk.Mission.Vehicle.Car.ISimpleCarPresenter", ICarPresenter)
    virtual engine::Transform* GetFullStopForwardSensor() const = 0;
    virtual engine::Transform* GetFullStopLeftSensor() const = 0;
    virtual engine::Transform* GetFullStopRightSensor() const = 0;
    virtual engine::Transform* GetDecelerationForwardSensor() const = 0;
};

class IPhysicsCarPresenter : public virtual ICarPresenter, public virtual IPhysicsVehiclePresenter {
public:
    ENGINE_INTERFACE(IPhysicsCarPresenter, "Zumbra.Velk.Mission.Vehicle.Car.IPhysicsCarPresenter", ICarPresenter,
                     IPhysicsVehiclePresenter)
};

/// A car with a rigid body but no driving physics (a disturbed traffic car).
class IDummyPhysicsCarPresenter : public virtual IPhysicsCarPresenter {
public:
    ENGINE_INTERFACE(IDummyPhysicsCarPresenter, "Zumbra.Velk.Mission.Vehicle.Car.IDummyPhysicsCarPresenter",
                     IPhysicsCarPresenter)
};

/// A car driven by the wheeled physics, with the autopilot's five sensors.
class IComplexCarPresenter : public virtual IPhysicsCarPresenter {
public:
    ENGINE_INTERFACE(IComplexCarPresenter, "Zumbra.Velk.Mission.Vehicle.Car.IComplexCarPresenter", IPhysicsCarPresenter)
    virtual Helpers::VehicleSensor* GetFrontSensor() const = 0;
    virtual Helpers::VehicleSensor* GetLeftSensor() const = 0;
    virtual Helpers::VehicleSensor* GetLeftSideSensor() const = 0;
    virtual Helpers::VehicleSensor* GetRightSensor() const = 0;
    virtual Helpers::VehicleSensor* GetRightSideSensor() const = 0;
    virtual void SetActiveAllSensors(bool active) = 0;
};

class ITankPresenter : public virtual ICarPresenter {
public:
    ENGINE_INTERFACE(ITankPresenter, "Zumbra.Velk.Mission.Vehicle.Tank.ITankPresenter", ICarPresenter)
};

class IDummyPhysicsTankPresenter : public virtual ITankPresenter, public virtual IDummyPhysicsCarPresenter {
public:
    ENGINE_INTERFACE(IDummyPhysicsTankPresenter, "Zumbra.Velk.Mission.Vehicle.Tank.IDummyPhysicsTankPresenter",
                     ITankPresenter, IDummyPhysicsCarPresenter)
};

class IComplexTankPresenter : public virtual ITankPresenter, public virtual IComplexCarPresenter {
public:
    ENGINE_INTERFACE(IComplexTankPresenter, "Zumbra.Velk.Mission.Vehicle.Tank.IComplexTankPresenter", ITankPresenter,
                     IComplexCarPresenter)
};

/// A helicopter body: its flight physics and rotor blades.
class IHelicopterPresenter : public virtual IPhysicsVehiclePresenter {
public:
    ENGINE_INTERFACE(IHelicopterPresenter, "Zumbra.Velk.Mission.Vehicle.Helicopter.IHelicopterPresenter",
                     IPhysicsVehiclePresenter)
    virtual Physics::HelicopterVehicleParent* GetHelicopterVehicle() const = 0;
    virtual std::span<const engine::Handle<engine::Transform>> GetSmallBlades() const = 0;
    virtual std::span<const engine::Handle<engine::Transform>> GetBigBlades() const = 0;
};

class IComplexHelicopterPresenter : public virtual IHelicopterPresenter {
public:
    ENGINE_INTERFACE(IComplexHelicopterPresenter, "Zumbra.Velk.Mission.Vehicle.Helicopter.IComplexHelicopterPresenter",
                     IHelicopterPresenter)
};

class IDummyPhysicsHelicopterPresenter : public virtual IHelicopterPresenter {
public:
    ENGINE_INTERFACE(IDummyPhysicsHelicopterPresenter,
                     "Zumbra.Velk.Mission.Vehicle.Helicopter.IDummyPhysicsHelicopterPresenter", IHelicopterPresenter)
};

/// A plane body: its flight physics.
class IAircraftPresenter : public virtual IPhysicsVehiclePresenter {
public:
    ENGINE_INTERFACE(IAircraftPresenter, "Zumbra.Velk.Mission.Vehicle.Aircraft.IAircraftPresenter",
                     IPhysicsVehiclePresenter)
    virtual Physics::AircraftVehicleParent* GetAircraftVehicle() const = 0;
};

class IComplexAircraftPresenter : public virtual IAircraftPresenter {
public:
    ENGINE_INTERFACE(IComplexAircraftPresenter, "Zumbra.Velk.Mission.Vehicle.Aircraft.IComplexAircraftPresenter",
                     IAircraftPresenter)
};

class IDummyPhysicsAircraftPresenter : public virtual IAircraftPresenter {
public:
    ENGINE_INTERFACE(IDummyPhysicsAircraftPresenter,
                     "Zumbra.Velk.Mission.Vehicle.Aircraft.IDummyPhysicsAircraftPresenter", IAircraftPresenter)
};

/// A wreck's body.
class IDestroyedVehiclePresenter : public virtual IPhysicsVehiclePresenter {
public:
    ENGINE_INTERFACE(IDestroyedVehiclePresenter, "Zumbra.Velk.Mission.Vehicle.IDestroyedVehiclePresenter",
                     IPhysicsVehiclePresenter)
    /// Lets the wreck's model throw off its loose parts (a wreck model has none).
    virtual void DetachVehicleParts() = 0;
};

} // namespace Zumbra::Velk::Mission::Vehicle
