#pragma once

// The pooled scene bodies of vehicles. A body owns no state of the vehicle (the record does): Setup builds it
// for one vehicle id from a pooled model, the pool's DeInit takes it apart again. The kinds differ by vehicle
// and by how much physics they run: none, a rigid body alone, or a rigid body driven by the vehicle's physics.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collision.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/pool/PoolManager.h"
#include "game/player/models/ModelHelper.h"
#include "game/vehicles/IVehiclePresenter.h"
#include "game/vehicles/presenters/VehicleModelHelper.h"

namespace engine {
class Rigidbody;
}

namespace Zumbra::Velk::Mission::Vehicle {

/// The base of every vehicle body.
class VehiclePresenter : public engine::Component,
                         public virtual IVehiclePresenter,
                         public Velk::Common::Pool::IInitable,
                         public RuntimeID::IWithID,
                         public UniversalDialing::ICollisionEnter,
                         public engine::ICollisionHandler {
    ENGINE_TYPE(VehiclePresenter, engine::Component)

public:
    VehiclePresenter() = default;
    VehiclePresenter(const VehiclePresenter& other);

    engine::Handle<Helpers::VehicleSource> Source;
    /// The model in use; empty while the body lies in the pool.
    engine::Handle<Helpers::VehicleModelHelper> VehicleModelInstance;

    // IInitable
    /// Fails with "Presenter not clear after get from pool" while the body still holds a model.
    void Init() override;
    /// Unbinds the turrets and collision routers and returns the model to the pool.
    void DeInit() override;

    int ID() const override { return id; }
    void ReceiveCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionEnter(const engine::Collision& collision) override { ReceiveCollisionEnter(collision); }
    /// Doors and beacon lights step with the physics.
    void OnPhysicsStep() override;

    // IVehiclePresenter
    void Setup(Corvane::Core::CorvaneContext* context, engine::Prefab& modelTemplate,
               const Velk::Common::VehicleColors::VehiclePalette& vehiclePalette, float mass, int id) override;
    void SetPosition(const engine::Vector3& position) override;
    void SetRotation(const engine::Quaternion& rotation) override;
    engine::Vector3 GetPosition() const override;
    engine::Quaternion GetRotation() const override;
    std::span<Helpers::VehicleSit> GetSeats() override;
    engine::SceneObject* GetRootSceneObject() const override { return GetSceneObject(); }
    engine::Transform* GetDamageParticlePoint() const override;
    bool IsDropRagdollCollider(const engine::Collider* collider) const override;
    std::span<const engine::Handle<engine::Collider>> GetAllColliders() const override;
    std::span<const engine::Handle<Helpers::Turret>> GetMainGuns() const override;
    std::span<const engine::Handle<Helpers::Turret>> GetSecondGuns() const override;
    void MainGunsAimProcess(const engine::Vector3& aimPosition, float delta) override;
    void SecondGunsAimProcess(const engine::Vector3& aimPosition, float delta) override;
    std::span<engine::Transform* const> GetMainGunsFireTransforms() override;
    std::span<engine::Transform* const> GetSecondGunsFireTransforms() override;
    Helpers::BeaconLights* GetVehicleBeaconLights() const override;

protected:
    /// Binds the turrets to the body of the kind, or to nothing.
    virtual void SetupGuns() = 0;
    /// The model rig, or nullptr.
    Helpers::VehicleModelHelper* Model() const { return VehicleModelInstance.Get(); }

    Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    UniversalDialing::IUniversalDialer* universalDialer = nullptr;
    int id = 0;
    UniversalDialing::CollisionEnterFilter collisionEnterFilter;
};

/// Cars, motorbikes, bicycles and tanks.
class CarPresenter : public VehiclePresenter, public virtual ICarPresenter {
    ENGINE_TYPE(CarPresenter, VehiclePresenter)

public:
    engine::Handle<Helpers::CarModelHelper> CarVehicleModelInstance;

    void Setup(Corvane::Core::CorvaneContext* context, engine::Prefab& modelTemplate,
               const Velk::Common::VehicleColors::VehiclePalette& vehiclePalette, float mass, int id) override;
    void DeInit() override;
    Physics::CarVehicleParent* GetCarVehicle() const override;
    Helpers::VehiclePart* GetBackLights() override;
    engine::Transform* GetWayPointSensorTransform() const override;

protected:
    virtual void SetupVehicleParent() = 0;
    virtual void SetupModelColliders() = 0;
};

/// A traffic car without physics.
class SimpleCarPresenter final : public CarPresenter, public virtual ISimpleCarPresenter {
    ENGINE_COMPONENT(SimpleCarPresenter, CarPresenter)

public:
    engine::Handle<engine::Transform> fullStopForwardSensor;
    engine::Handle<engine::Transform> fullStopLeftSensor;
    engine::Handle<engine::Transform> fullStopRightSensor;
    engine::Handle<engine::Transform> decelerationForwardSensor;

    engine::Transform* GetFullStopForwardSensor() const override { return fullStopForwardSensor.Get(); }
    engine::Transform* GetFullStopLeftSensor() const override { return fullStopLeftSensor.Get(); }
    engine::Transform* GetFullStopRightSensor() const override { return fullStopRightSensor.Get(); }
    engine::Transform* GetDecelerationForwardSensor() const override { return decelerationForwardSensor.Get(); }

protected:
    void SetupGuns() override;
    void SetupVehicleParent() override;
    void SetupModelColliders() override;
};

/// A car body with a rigid body.
class PhysicsCarPresenter : public CarPresenter, public virtual IPhysicsCarPresenter, public Common::IRigidBody {
    ENGINE_TYPE(PhysicsCarPresenter, CarPresenter)

public:
    engine::Handle<engine::Rigidbody> PresenterBody;
    float maxDepenetrationVelocityForRigidBody = 0.2f;

    void Setup(Corvane::Core::CorvaneContext* context, engine::Prefab& modelTemplate,
               const Velk::Common::VehicleColors::VehiclePalette& vehiclePalette, float mass, int id) override;
    engine::Rigidbody* GetRigidBody() const override { return PresenterBody.Get(); }

protected:
    void SetupGuns() override;
};

/// A disturbed traffic car: a rigid body, the wheeled physics only animating.
class DummyPhysicsCarPresenter : public PhysicsCarPresenter, public virtual IDummyPhysicsCarPresenter {
    ENGINE_COMPONENT(DummyPhysicsCarPresenter, PhysicsCarPresenter)

protected:
    void SetupVehicleParent() override;
    void SetupModelColliders() override;
};

/// A car driven by the wheeled physics: the player's and the AI cars.
class ComplexCarPresenter : public PhysicsCarPresenter, public virtual IComplexCarPresenter {
    ENGINE_COMPONENT(ComplexCarPresenter, PhysicsCarPresenter)

public:
    engine::Handle<Helpers::VehicleSensor> frontSensor;
    engine::Handle<Helpers::VehicleSensor> leftSensor;
    engine::Handle<Helpers::VehicleSensor> leftSideSensor;
    engine::Handle<Helpers::VehicleSensor> rightSensor;
    engine::Handle<Helpers::VehicleSensor> rightSideSensor;

    void Setup(Corvane::Core::CorvaneContext* context, engine::Prefab& modelTemplate,
               const Velk::Common::VehicleColors::VehiclePalette& vehiclePalette, float mass, int id) override;
    void DeInit() override;
    Helpers::VehicleSensor* GetFrontSensor() const override { return frontSensor.Get(); }
    Helpers::VehicleSensor* GetLeftSensor() const override { return leftSensor.Get(); }
    Helpers::VehicleSensor* GetLeftSideSensor() const override { return leftSideSensor.Get(); }
    Helpers::VehicleSensor* GetRightSensor() const override { return rightSensor.Get(); }
    Helpers::VehicleSensor* GetRightSideSensor() const override { return rightSideSensor.Get(); }
    void SetActiveAllSensors(bool active) override;

protected:
    void SetupVehicleParent() override;
    void SetupModelColliders() override;
};

/// A parked tank.
class DummyPhysicsTankPresenter final : public DummyPhysicsCarPresenter, public virtual IDummyPhysicsTankPresenter {
    ENGINE_COMPONENT(DummyPhysicsTankPresenter, DummyPhysicsCarPresenter)

public:
    engine::Handle<Helpers::TankModelHelper> tankModelHelperInstance;

    /// Refuses a model without a tank rig: "Presenter not compatible for this VehicleModel".
    void Setup(Corvane::Core::CorvaneContext* context, engine::Prefab& modelTemplate,
               const Velk::Common::VehicleColors::VehiclePalette& vehiclePalette, float mass, int id) override;
    void DeInit() override;
};

/// The player's tank.
class ComplexTankPresenter final : public ComplexCarPresenter, public virtual IComplexTankPresenter {
    ENGINE_COMPONENT(ComplexTankPresenter, ComplexCarPresenter)
};

/// Helicopters: a rigid body flown by the flight physics.
class HelicopterPresenter : public VehiclePresenter, public virtual IHelicopterPresenter, public Common::IRigidBody {
    ENGINE_TYPE(HelicopterPresenter, VehiclePresenter)

public:
    engine::Handle<engine::Rigidbody> PresenterBody;
    engine::Handle<Helpers::HelicopterModelHelper> HelicopterModelHelperInstance;

    /// Refuses a model without a helicopter rig: "Presenter not compatible for this VehicleModel".
    void Setup(Corvane::Core::CorvaneContext* context, engine::Prefab& modelTemplate,
               const Velk::Common::VehicleColors::VehiclePalette& vehiclePalette, float mass, int id) override;
    void DeInit() override;
    Physics::HelicopterVehicleParent* GetHelicopterVehicle() const override;
    std::span<const engine::Handle<engine::Transform>> GetSmallBlades() const override;
    std::span<const engine::Handle<engine::Transform>> GetBigBlades() const override;
    engine::Rigidbody* GetRigidBody() const override { return PresenterBody.Get(); }

protected:
    void SetupGuns() override;
    virtual void SetupModelColliders() = 0;
};

class ComplexHelicopterPresenter final : public HelicopterPresenter, public virtual IComplexHelicopterPresenter {
    ENGINE_COMPONENT(ComplexHelicopterPresenter, HelicopterPresenter)

protected:
    void SetupModelColliders() override;
};

class DummyPhysicsHelicopterPresenter final : public HelicopterPresenter, public virtual IDummyPhysicsHelicopterPresenter {
    ENGINE_COMPONENT(DummyPhysicsHelicopterPresenter, HelicopterPresenter)

protected:
    void SetupModelColliders() override;
};

/// Planes.
class AircraftPresenter : public VehiclePresenter, public virtual IAircraftPresenter, public Common::IRigidBody {
    ENGINE_TYPE(AircraftPresenter, VehiclePresenter)

public:
    engine::Handle<engine::Rigidbody> PresenterBody;
    engine::Handle<Helpers::AircraftModelHelper> AircraftModelHelperInstance;

    /// Refuses a model without a plane rig: "Presenter not compatible for this VehicleModel".
    void Setup(Corvane::Core::CorvaneContext* context, engine::Prefab& modelTemplate,
               const Velk::Common::VehicleColors::VehiclePalette& vehiclePalette, float mass, int id) override;
    void DeInit() override;
    Physics::AircraftVehicleParent* GetAircraftVehicle() const override;
    engine::Rigidbody* GetRigidBody() const override { return PresenterBody.Get(); }

protected:
    void SetupGuns() override;
    virtual void SetupVehicleParent() = 0;
    virtual void SetupModelColliders() = 0;
};

class ComplexAircraftPresenter final : public AircraftPresenter, public virtual IComplexAircraftPresenter {
    ENGINE_COMPONENT(ComplexAircraftPresenter, AircraftPresenter)

protected:
    void SetupVehicleParent() override;
    void SetupModelColliders() override;
};

class DummyPhysicsAircraftPresenter final : public AircraftPresenter, public virtual IDummyPhysicsAircraftPresenter {
    ENGINE_COMPONENT(DummyPhysicsAircraftPresenter, AircraftPresenter)

protected:
    void SetupVehicleParent() override;
    void SetupModelColliders() override;
};

/// A wreck's body.
class DestroyedVehiclePresenter final : public VehiclePresenter,
                                        public virtual IDestroyedVehiclePresenter,
                                        public Common::IRigidBody {
    ENGINE_COMPONENT(DestroyedVehiclePresenter, VehiclePresenter)

public:
    engine::Handle<engine::Rigidbody> PresenterBody;
    engine::Handle<Helpers::DestroyedVehicleModelHelper> destroyedVehicleHelper;

    /// Refuses a model without a wreck rig.
    void Setup(Corvane::Core::CorvaneContext* context, engine::Prefab& modelTemplate,
               const Velk::Common::VehicleColors::VehiclePalette& vehiclePalette, float mass, int id) override;
    void Init() override;
    void DeInit() override;
    void DetachVehicleParts() override;
    engine::Rigidbody* GetRigidBody() const override { return PresenterBody.Get(); }
    /// Unparents, keeping their world pose, whatever others hung on the wreck (a dead driver's body), so that
    /// it does not go into the pool with the wreck.
    void ReleaseForeignChildren();

protected:
    void SetupGuns() override;

private:
    // The children the body came from the pool with.
    std::vector<engine::Handle<engine::Transform>> ownChildren_;
};

/// A vehicle falling from an air drop.
class DeliveryVehiclePresenter final : public VehiclePresenter, public Common::IRigidBody {
    ENGINE_COMPONENT(DeliveryVehiclePresenter, VehiclePresenter)

public:
    engine::Handle<engine::Rigidbody> PresenterBody;

    void Setup(Corvane::Core::CorvaneContext* context, engine::Prefab& modelTemplate,
               const Velk::Common::VehicleColors::VehiclePalette& vehiclePalette, float mass, int id) override;
    engine::Rigidbody* GetRigidBody() const override { return PresenterBody.Get(); }

protected:
    void SetupGuns() override {}
};

} // namespace Zumbra::Velk::Mission::Vehicle
