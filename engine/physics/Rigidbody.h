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
    Rigidbody();
    ~Rigidbody() override;
    Rigidbody(const Rigidbody& other);
    Rigidbody& operator=(const Rigidbody&) = delete;

    // --- mass and damping
    float Mass() const { return mass_; }
    /// Sets the mass; values below 1e-7 are raised to it.
    void SetMass(float mass);
    /// Linear drag: each step velocity is scaled by max(0, 1 - drag * step).
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    /// Kinematic bodies are moved by their transform or MovePosition and push dynamic bodies.
    bool IsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    /// Freeze flags (RigidbodyConstraints summed, e.g. 80 or 90).
    int Constraints() const { return constraints_; }
    void SetConstraints(int flags);
    /// Stored for configuration; the solver's own penetration recovery is used.
    float MaxDepenetrationVelocity() const { return maxDepenetrationVelocity_; }
    void SetMaxDepenetrationVelocity(float value) { maxDepenetrationVelocity_ = value; }
    float MaxAngularVelocity() const { return maxAngularVelocity_; }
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
    Vector3 Velocity() const;
    /// Sets the linear velocity (ignored while kinematic) and wakes the body.
    void SetVelocity(const Vector3& velocity);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);
    float Speed() const { return Velocity().Magnitude(); }
    /// Velocity of the body at a world point: v + w x (p - world centre of mass).
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // --- pose
    Vector3 Position() const;
    /// Moves body and transform at once (a teleport; velocities are kept).
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    /// Kinematic: moves there during the next step, pushing what is in the way; dynamic: teleport
    /// at the next step.
    void MovePosition(const Vector3& position);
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
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    /// Solid colliders of the compound, in child order (triggers are not listed).
    const std::vector<Collider*>& SolidColliders() const { EnsureFresh(); return solids_; }
    /// True while the body is simulated (its object is active).
    bool InWorld() const { return body_ != nullptr; }

    ENGINE_CLONEABLE(Rigidbody)
    void OnEnable() override;
    void OnDisable() override;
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
    bool writeBack_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;
    uint64_t seenVersion_ = ~uint64_t{0};
    Vector3 preStepVelocity_;
};

}  // namespace engine
