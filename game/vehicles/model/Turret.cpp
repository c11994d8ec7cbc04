/*
 * Turns a gun's tower and barrel toward a world-space aim point, one time step at a time, and
 * captures or restores its rest pose. Both AimProcess versions bring the point into a local frame,
 * turn the tower about its up axis and then pass the point, seen from the tower, to the shared
 * AimBarrel for the pitch. One gun writes the tower's rotation directly, the other pushes a rigid
 * body with torque and leaves the turning to physics. The blocks at the end register the fields
 * with the type registry.
 */
#include "game/vehicles/model/Turret.h"

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

#include <cmath>

namespace Zumbra::Velk::Mission::Vehicle::Helpers {

namespace {

// Compared with a squared length in the aiming code, where it means 0.001 units, but with a plain
// length in TorqueFor.
constexpr float kTiny = 1e-6f;

/// (0, 0, 1) turned toward `direction` by at most maxDegrees.
engine::Vector3 ForwardToward(const engine::Vector3& direction, float maxDegrees)
{
    // A direction inside the limit is reached exactly; one beyond it stops at the limit.
    return engine::Vector3::RotateTowards(engine::Vector3(0.0f, 0.0f, 1.0f), direction,
                                          maxDegrees * engine::Mathf::kDeg2Rad, 0.0f);
}

} // namespace

Turret::TurretPosition Turret::CurrentPosition() const
{
    TurretPosition position;
    engine::Transform* tower = turretTower.Get();
    engine::Transform* barrel = turretBarrel.Get();
    if (tower != nullptr && barrel != nullptr) {
        position.TowerStartLocalPosition = tower->LocalPosition();
        position.TowerStartLocalRotation = tower->LocalRotation();
        position.BarrelStartLocalRotation = barrel->LocalRotation();
    }
    return position;
}

void Turret::SetCurrentPosition(const TurretPosition& position)
{
    engine::Transform* tower = turretTower.Get();
    engine::Transform* barrel = turretBarrel.Get();
    // Both parts are checked before either is written, so a pose is never half applied.
    if (tower == nullptr || barrel == nullptr) {
        return;
    }
    tower->SetLocalPositionAndRotation(position.TowerStartLocalPosition, position.TowerStartLocalRotation);
    barrel->SetLocalRotation(position.BarrelStartLocalRotation);
}

void Turret::ResetPositionsRotations()
{
    if (engine::Application::IsPlaying()) {
        SetCurrentPosition(initPosition);
    }
}

void Turret::InitPositionsRotations()
{
    // With a part missing the stored pose stays as it was; CurrentPosition would return a default
    // one.
    if (!engine::Application::IsPlaying() && turretTower && turretBarrel) {
        initPosition = CurrentPosition();
    }
}

void Turret::AimBarrel(const engine::Vector3& localAim, float elevationLimit, float depressionLimit, float rate,
                       float delta)
{
    engine::Transform* barrel = turretBarrel.Get();
    // Dropping x leaves pure pitch. With limits of 60 up and 5 down, (3, 10, 10) asks for 45
    // degrees up and gets it, while (3, -10, 10) asks for 45 down and gets 5. A point straight to
    // the side leaves no direction, so the barrel holds.
    const engine::Vector3 e(0.0f, localAim.y, localAim.z);
    if (barrel == nullptr || e.SqrMagnitude() < kTiny) {
        return;
    }
    const engine::Vector3 limited = ForwardToward(e, localAim.y >= 0.0f ? elevationLimit : depressionLimit);
    barrel->SetLocalRotation(
        engine::Quaternion::RotateTowards(barrel->LocalRotation(), engine::Quaternion::LookRotation(limited), rate * delta));
}

void NonPhysicsTurret::AimProcess(const engine::Vector3& aimPosition, float delta)
{
    engine::Transform* tower = turretTower.Get();
    if (tower == nullptr || !turretBarrel) {
        return;
    }
    const engine::Transform* base = turretBase.Get();
    // The result is written as the tower's local rotation, so the base's axes have to match those
    // of the tower's parent.
    const engine::Vector3 p = base != nullptr ? base->InverseTransformPoint(aimPosition) : aimPosition;
    engine::Vector3 d(p.x, 0.0f, p.z);
    // A point straight above or below gives no heading: the tower holds while the barrel still
    // aims.
    if (d.SqrMagnitude() >= kTiny) {
        if (limitTraverse) {
            // With rightTraverse 60, a point at (10, 0, 0) lies 90 degrees to the right and the
            // tower is sent to 60.
            d = ForwardToward(d, p.x >= 0.0f ? rightTraverse : leftTraverse);
        }
        tower->SetLocalRotation(engine::Quaternion::RotateTowards(
            tower->LocalRotation(), engine::Quaternion::LookRotation(d), turnTowerRate * delta));
    }
    // Comes after the tower's turn, so the pitch is worked out from this step's heading.
    AimBarrel(tower->InverseTransformPoint(aimPosition), elevation, depression, turnRate, delta);
}

void PhysicsTurret::SetupTurret(engine::Rigidbody* rb)
{
    if (engine::HingeJoint* joint = turretJoint.Get()) {
        joint->SetConnectedBody(rb);
    }
    if (engine::Rigidbody* tower = turretRigidBody.Get()) {
        // Without a vehicle body the tower is kinematic and forces don't move it; with one, the
        // torque from AimProcess can act.
        tower->SetIsKinematic(rb == nullptr);
    }
}

float PhysicsTurret::TorqueFor(const engine::Vector3& localAim) const
{
    const float length = localAim.Magnitude();
    if (length < kTiny) {
        return 0.0f;
    }
    // The sideways share of the distance: (3, 0, 4) gives 0.6, so torque 6 at rotationTorque 10,
    // and (-3, 0, 4) gives -6. The push fades as the point nears the centre line.
    const float n = localAim.x / length;
    return n > 0.0f ? std::fabs(n) * rotationTorque : -std::fabs(n) * rotationTorque;
}

void PhysicsTurret::AimProcess(const engine::Vector3& aimPosition, float delta)
{
    engine::Rigidbody* body = turretRigidBody.Get();
    if (body == nullptr || !turretBarrel) {
        return;
    }
    const engine::Transform& frame = *body->GetSceneObject()->GetTransform();
    const engine::Vector3 p = frame.InverseTransformPoint(aimPosition);
    // The torque isn't scaled by delta; delta paces only the barrel.
    body->AddTorque(frame.Up() * TorqueFor(p), forceMode);
    AimBarrel(p, elevation, depression, turnRate, delta);
}

} // namespace Zumbra::Velk::Mission::Vehicle::Helpers

namespace H = Zumbra::Velk::Mission::Vehicle::Helpers;

ENGINE_REFLECT(H::Turret::TurretPosition, "Zumbra.Velk.Mission.Vehicle.Helpers.Turret.TurretPosition")
{
    ENGINE_FIELD(TowerStartLocalPosition);
    ENGINE_FIELD(TowerStartLocalRotation);
    ENGINE_FIELD(BarrelStartLocalRotation);
}

ENGINE_REFLECT(H::Turret, "Zumbra.Velk.Mission.Vehicle.Helpers.Turret")
{
    ENGINE_FIELD(turretBase);
    ENGINE_FIELD(turretBarrel);
    ENGINE_FIELD(turretTower);
    ENGINE_FIELD(firePositionTransforms);
    ENGINE_FIELD(showArcs);
    // Captured only outside play, so in play the rest pose depends on the registered value.
    ENGINE_FIELD(initPosition);
}

ENGINE_REFLECT(H::NonPhysicsTurret, "Zumbra.Velk.Mission.Vehicle.Helpers.NonPhysicsTurret")
{
    ENGINE_FIELD(turnRate);
    ENGINE_FIELD(turnTowerRate);
    ENGINE_FIELD(elevation);
    ENGINE_FIELD(depression);
    ENGINE_FIELD(limitTraverse);
    ENGINE_FIELD(leftTraverse);
    ENGINE_FIELD(rightTraverse);
}

// No tower rate or traverse limits here: rotationTorque, forceMode and the joint govern the tower.
ENGINE_REFLECT(H::PhysicsTurret, "Zumbra.Velk.Mission.Vehicle.Helpers.PhysicsTurret")
{
    ENGINE_FIELD(turretRigidBody);
    ENGINE_FIELD(turretJoint);
    ENGINE_FIELD(turnRate);
    ENGINE_FIELD(elevation);
    ENGINE_FIELD(depression);
    ENGINE_FIELD(rotationTorque);
    ENGINE_FIELD(forceMode);
}

// Adds no fields, and the inherited AimProcess does nothing, so the gun keeps its pose.
ENGINE_REFLECT(H::SimpleTurret, "Zumbra.Velk.Mission.Vehicle.Helpers.SimpleTurret") {}
