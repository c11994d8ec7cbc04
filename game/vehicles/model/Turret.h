#pragma once

// A vehicle's gun: a tower that traverses and a barrel that elevates toward an aim point within limits.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsTypes.h"

#include <vector>

namespace engine {
class Rigidbody;
class HingeJoint;
} // namespace engine

namespace Zumbra::Velk::Mission::Vehicle::Helpers {

/// The base of every vehicle gun.
class Turret : public engine::Component {
    ENGINE_TYPE(Turret, engine::Component)

public:
    /// The local pose of a tower and its barrel.
    struct TurretPosition {
        ENGINE_TYPE(TurretPosition, void)
        engine::Vector3 TowerStartLocalPosition;
        engine::Quaternion TowerStartLocalRotation;
        engine::Quaternion BarrelStartLocalRotation;
    };

    /// The frame the tower traverses in.
    engine::Handle<engine::Transform> turretBase;
    engine::Handle<engine::Transform> turretBarrel;
    engine::Handle<engine::Transform> turretTower;
    /// The muzzles.
    std::vector<engine::Handle<engine::Transform>> firePositionTransforms;
    bool showArcs = false;
    /// The rest pose.
    TurretPosition initPosition;

    /// Binds the gun to the vehicle's body, or to none.
    virtual void SetupTurret(engine::Rigidbody* rb) { (void)rb; }
    /// Turns toward the aim point for one step of delta seconds.
    virtual void AimProcess(const engine::Vector3& aimPosition, float delta)
    {
        (void)aimPosition;
        (void)delta;
    }

    const std::vector<engine::Handle<engine::Transform>>& FireTransforms() const { return firePositionTransforms; }
    /// The tower's local position and rotation and the barrel's local rotation (zero pose while either is missing).
    TurretPosition CurrentPosition() const;
    /// Applies a pose to tower and barrel (nothing while either is missing).
    void SetCurrentPosition(const TurretPosition& position);
    /// Back to the rest pose, in play only.
    void ResetPositionsRotations();
    /// Captures the current pose as the rest pose, outside play only (authoring).
    void InitPositionsRotations();

protected:
    /// Turns the barrel toward a point given in the frame the barrel elevates in, within the limits.
    void AimBarrel(const engine::Vector3& localAim, float elevation, float depression, float turnRate, float delta);
};

/// A gun turned by its transforms.
class NonPhysicsTurret final : public Turret {
    ENGINE_COMPONENT(NonPhysicsTurret, Turret)

public:
    float turnRate = 30.0f;
    float turnTowerRate = 30.0f;
    float elevation = 60.0f;
    float depression = 5.0f;
    bool limitTraverse = false;
    float leftTraverse = 60.0f;
    float rightTraverse = 60.0f;

    void AimProcess(const engine::Vector3& aimPosition, float delta) override;
};

/// A gun whose tower is a jointed body turned by torque.
class PhysicsTurret final : public Turret {
    ENGINE_COMPONENT(PhysicsTurret, Turret)

public:
    engine::Handle<engine::Rigidbody> turretRigidBody;
    engine::Handle<engine::HingeJoint> turretJoint;
    float turnRate = 30.0f;
    float elevation = 60.0f;
    float depression = 5.0f;
    float rotationTorque = 10.0f;
    engine::ForceMode forceMode = engine::ForceMode::Force;

    void SetupTurret(engine::Rigidbody* rb) override;
    void AimProcess(const engine::Vector3& aimPosition, float delta) override;
    /// The torque about the body's local up axis that AimProcess applies for an aim point in the body's space.
    float TorqueFor(const engine::Vector3& localAim) const;
};

/// A fixed gun.
class SimpleTurret final : public Turret {
    ENGINE_COMPONENT(SimpleTurret, Turret)
};

} // namespace Zumbra::Velk::Mission::Vehicle::Helpers
