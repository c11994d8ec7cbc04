#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/BulletFwd.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
class PhysicsWorld;

/// A simulated body. Its colliders are the enabled colliders on its object and on child objects
/// up to the next body below; they are gathered again when children are re-parented, activated
/// or deactivated. The centre of mass and the inertia follow the colliders until set by hand.
class Rigidbody : public Component {
public:
    ENGINE_TYPE(Rigidbody, Component)
    /// A dynamic body of 1 kg with gravity; it joins the world when its object is active.
    Rigidbody();
    ~Rigidbody() override;
    /// Copies the settings (for Instantiate), not the simulation state.
    Rigidbody(const Rigidbody& other);
    Rigidbody& operator=(const Rigidbody&) = delete;

    // --- mass and damping
    /// Mass in kg.
    float Mass() const { return mass_; }
    /// Sets the mass; values below 1e-7 are raised to it.
    void SetMass(float mass);
    /// Linear drag: each step velocity is scaled by max(0, 1 - drag * step).
    float Drag() const { return drag_; }
    /// Sets the linear drag (negative values count as 0).
    void SetDrag(float drag);
    /// Angular drag, applied like the linear drag to the spin.
    float AngularDrag() const { return angularDrag_; }
    /// Sets the angular drag (negative values count as 0).
    void SetAngularDrag(float angularDrag);
    /// Whether the world's gravity acts on the body.
    bool UseGravity() const { return useGravity_; }
    /// Switches gravity for this body on or off; wakes it.
    void SetUseGravity(bool useGravity);
    /// Kinematic bodies are moved by their transform or MovePosition and push dynamic bodies.
    bool IsKinematic() const { return isKinematic_; }
    /// Switches between kinematic and dynamic; the pose is kept, velocities are cleared.
    void SetIsKinematic(bool kinematic);
    /// Freeze flags (RigidbodyConstraints summed, e.g. 80 or 90).
    int Constraints() const { return constraints_; }
    /// Sets the freeze flags; frozen axes stop at once.
    void SetConstraints(int flags);
    /// The fastest (m/s) the solver pushes the body out of what it overlaps; an overlap found deep
    /// (a body spawned inside another) is resolved at this speed at most instead of a jump.
    float MaxDepenetrationVelocity() const { return maxDepenetrationVelocity_; }
    /// Sets the push limit (values below 0 count as 0).
    void SetMaxDepenetrationVelocity(float value);
    /// Bodies of one nonzero collision group never touch each other (the bones of one ragdoll); they touch
    /// everything else as their layers say. 0, the default, is no group; a copy starts in none.
    uint32_t CollisionGroup() const { return collisionGroup_; }
    void SetCollisionGroup(uint32_t group);
    /// A group no body was given yet.
    static uint32_t NewCollisionGroup();
    /// How contacts are found: discrete, or swept along the step's motion (fast small bodies).
    CollisionDetectionMode GetCollisionDetectionMode() const { return collisionDetection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);
    /// Whether the transform shows the pose interpolated between the last two steps.
    RigidbodyInterpolation Interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation interpolation);
    /// Spin above this (rad/s) is clamped after each step.
    float MaxAngularVelocity() const { return maxAngularVelocity_; }
    /// Sets the spin limit (negative values count as 0, which turns the limit off).
    void SetMaxAngularVelocity(float value);

    // --- centre of mass and inertia
    /// Centre of mass in the object's local space.
    Vector3 CenterOfMass() const { EnsureFresh(); return centerOfMass_; }
    /// Fixes the centre of mass until ResetCenterOfMass.
    void SetCenterOfMass(const Vector3& local);
    /// Returns to the centre of mass computed from the colliders.
    void ResetCenterOfMass();
    Vector3 WorldCenterOfMass() const;
    /// Principal moments of inertia (diagonal, in the body's axes).
    Vector3 InertiaTensor() const { EnsureFresh(); return inertia_; }
    /// Fixes the inertia until ResetInertiaTensor.
    void SetInertiaTensor(const Vector3& inertia);
    /// Returns to the inertia computed from the colliders and the mass.
    void ResetInertiaTensor();

    // --- motion
    /// Linear velocity in m/s. An inactive body is at rest until a velocity is set, which it starts
    /// with when it is active again.
    Vector3 Velocity() const;
    /// Sets the linear velocity (ignored while kinematic) and wakes the body.
    void SetVelocity(const Vector3& velocity);
    /// Angular velocity in rad/s, world axes.
    Vector3 AngularVelocity() const;
    /// Sets the angular velocity in rad/s (ignored while kinematic) and wakes the body.
    void SetAngularVelocity(const Vector3& angularVelocity);
    /// Length of the velocity.
    float Speed() const { return Velocity().Magnitude(); }
    /// Velocity of the body at a world point: v + w x (p - world centre of mass).
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // --- pose
    /// World position of the body (for an interpolated body between steps, the simulated one, not
    /// the drawn one its transform shows).
    Vector3 Position() const;
    /// Moves body and transform at once (a teleport; velocities are kept).
    void SetPosition(const Vector3& position);
    /// World rotation of the body (simulated, as Position).
    Quaternion Rotation() const;
    /// Turns body and transform at once (a teleport).
    void SetRotation(const Quaternion& rotation);
    /// Kinematic: moves there during the next step, pushing what is in the way; dynamic: teleport
    /// at the next step.
    void MovePosition(const Vector3& position);
    /// Like MovePosition, for the rotation.
    void MoveRotation(const Quaternion& rotation);

    // --- forces (ignored while kinematic or not in the world)
    /// Adds a world-space force in the given mode.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Adds a force given in the body's local axes.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Adds a world-space torque; Acceleration and VelocityChange go through the world inertia.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// Adds a torque given in the body's local axes.
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// Adds a force at a world point: the linear part as AddForce plus the torque about the
    /// centre of mass.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);

    // --- sleeping
    /// True while Bullet has put the body to sleep (never for kinematic bodies).
    bool IsSleeping() const;
    /// Wakes the body.
    void WakeUp();
    /// Stops the body and puts it to sleep until something touches or pushes it.
    void Sleep();

    /// Solid colliders of the compound, in child order (triggers are not listed).
    const std::vector<Collider*>& SolidColliders() const { EnsureFresh(); return solids_; }
    /// True while the body is simulated (its object is active).
    bool InWorld() const { return body_ != nullptr; }

    ENGINE_CLONEABLE(Rigidbody)
    /// Joins the world (also on re-activation).
    void OnEnable() override;
    /// Leaves the world; its colliders fall back to a body above or to static geometry.
    void OnDisable() override;
    /// Leaves the world.
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider;

    void ApplyMassProperties();
    /// Applies pending collider changes so mass properties are current.
    void EnsureFresh() const;
    void UpdateFactors();
    Vector3 WorldInertiaTimes(const Vector3& v) const;
    void WriteBodyPose(const Vector3& position, const Quaternion& rotation);

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = kConstraintsNone;
    float maxDepenetrationVelocity_ = 1e10f;
    uint32_t collisionGroup_ = 0;
    CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    float maxAngularVelocity_ = 50.0f;
    Vector3 centerOfMass_;
    bool centerOfMassSet_ = false;
    Vector3 inertia_ = Vector3(0.1f, 0.1f, 0.1f);
    bool inertiaSet_ = false;
    // Velocities kept while the body is out of the world (inactive object).
    Vector3 storedVelocity_;
    Vector3 storedAngularVelocity_;

    PhysicsWorld* world_ = nullptr;
    int registryIndex_ = -1;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<PhysicsProxy> proxy_;
    std::vector<Collider*> solids_;
    std::vector<Collider*> triggers_;
    bool gatherDirty_ = true;
    bool inDirtyList_ = false;
    bool hasMoveTarget_ = false;
    bool kinematicAwake_ = false;
    float kinematicStillTime_ = 0.0f;
    Vector3 movePosition_;
    Quaternion moveRotation_;
    // Place among the world's dynamic bodies (-1: kinematic or out), and the step that last wrote the
    // pose back to the transform (its move notice is the world's own).
    int dynamicIndex_ = -1;
    uint64_t writtenStep_ = 0;
    // Interpolation: place among the world's interpolated bodies, the poses after the last two
    // steps, and whether (and at which change stamp) the transform shows the drawn pose.
    int interpolatedIndex_ = -1;
    Vector3 previousPosition_;
    Quaternion previousRotation_;
    Vector3 currentPosition_;
    Quaternion currentRotation_;
    bool showsDrawnPose_ = false;
    uint64_t drawnStamp_ = 0;
    Vector3 preStepVelocity_;
};

}  // namespace engine
