#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "engine/physics/BulletFwd.h"

class btTransform;

namespace engine {

class PhysicsWorld;
class Rigidbody;

/// Ties the body on its own object to a connected body, or to the world when there is none.
/// Anchor and axis are in the own object's local space; the connected anchor is where the anchor
/// lies when the joint is made.
class Joint : public Component {
public:
    ENGINE_TYPE(Joint, Component)
    Joint();
    ~Joint() override;
    /// Copies the settings and the connected body (remapped by Instantiate).
    Joint(const Joint& other);
    Joint& operator=(const Joint&) = delete;

    /// The connected body, or null when the joint holds its body to the world.
    Rigidbody* ConnectedBody() const { return connectedBody_.Get(); }
    /// Connects another body; null connects to the world. Rebuilt before the next step.
    void SetConnectedBody(Rigidbody* body);
    /// The anchor in the own object's local space.
    const Vector3& Anchor() const { return anchor_; }
    /// Moves the anchor; the constraint is remade before the next step.
    void SetAnchor(const Vector3& anchor);
    /// The main axis in the own object's local space.
    const Vector3& Axis() const { return axis_; }
    /// Sets the main axis (hinge axis, twist axis); a zero axis is replaced by x.
    void SetAxis(const Vector3& axis);
    /// True while Bullet holds a constraint for this joint.
    bool IsActive() const { return constraint_ != nullptr; }

    /// Joins the world.
    void OnEnable() override;
    /// Leaves the world, releasing the bodies.
    void OnDisable() override;
    /// Leaves the world.
    void OnDestroy() override;
    /// Points the connected body at its copy after Instantiate.
    void RemapReferences(const ReferenceRemap& remap) override;

protected:
    /// Builds the constraint. Frames have the joint axis on x and sit at the anchor.
    virtual std::unique_ptr<btTypedConstraint> Build(btRigidBody& own, btRigidBody& other,
                                                     const btTransform& frameOwn,
                                                     const btTransform& frameOther) = 0;
    /// Asks the world to rebuild the constraint before the next step.
    void MarkDirty();
    /// The Bullet constraint, or null while inactive.
    btTypedConstraint* Constraint() const { return constraint_.get(); }

private:
    friend class PhysicsWorld;

    Handle<Rigidbody> connectedBody_;
    Vector3 anchor_;
    Vector3 axis_ = Vector3::Right();
    PhysicsWorld* world_ = nullptr;
    int registryIndex_ = -1;
    bool dirty_ = true;
    Rigidbody* builtOwn_ = nullptr;
    Rigidbody* builtOther_ = nullptr;
    std::unique_ptr<btTypedConstraint> constraint_;
};

/// Rotation about one axis, optionally limited.
class HingeJoint : public Joint {
public:
    HingeJoint() = default;
    ENGINE_TYPE(HingeJoint, Joint)
    ENGINE_CLONEABLE(HingeJoint)
    bool UseLimits() const { return useLimits_; }
    /// Limits in degrees about the axis, relative to the pose when the joint was made.
    float MinAngle() const { return minAngle_; }
    float MaxAngle() const { return maxAngle_; }
    /// Turns limits on with the given range in degrees (swapped when min > max).
    void SetLimits(float minDegrees, float maxDegrees);
    void SetUseLimits(bool use);
    void SetMinAngle(float degrees);
    void SetMaxAngle(float degrees);
    void ClearLimits();
    /// Current angle in degrees about the axis; 0 when inactive.
    float Angle() const;

protected:
    std::unique_ptr<btTypedConstraint> Build(btRigidBody& own, btRigidBody& other, const btTransform& frameOwn,
                                             const btTransform& frameOther) override;

private:
    bool useLimits_ = false;
    float minAngle_ = 0.0f;
    float maxAngle_ = 0.0f;
};

/// Holds the two bodies in their relative pose.
class FixedJoint : public Joint {
public:
    FixedJoint() = default;
    ENGINE_TYPE(FixedJoint, Joint)
    ENGINE_CLONEABLE(FixedJoint)

protected:
    std::unique_ptr<btTypedConstraint> Build(btRigidBody& own, btRigidBody& other, const btTransform& frameOwn,
                                             const btTransform& frameOther) override;
};

/// Ball joint with a twist limit about the axis and a cone limit for the swing (shoulders, hips,
/// spine of a ragdoll). Angles in degrees.
class ConeTwistJoint : public Joint {
public:
    ConeTwistJoint() = default;
    ENGINE_TYPE(ConeTwistJoint, Joint)
    ENGINE_CLONEABLE(ConeTwistJoint)
    float TwistLimit() const { return twistLimit_; }
    float SwingLimit1() const { return swing1_; }
    float SwingLimit2() const { return swing2_; }
    /// Sets the half-angles: twist about the axis, swing in the two directions across it.
    void SetLimits(float twistDegrees, float swing1Degrees, float swing2Degrees);
    void SetTwistLimit(float degrees) { SetLimits(degrees, swing1_, swing2_); }
    void SetSwingLimit1(float degrees) { SetLimits(twistLimit_, degrees, swing2_); }
    void SetSwingLimit2(float degrees) { SetLimits(twistLimit_, swing1_, degrees); }

protected:
    std::unique_ptr<btTypedConstraint> Build(btRigidBody& own, btRigidBody& other, const btTransform& frameOwn,
                                             const btTransform& frameOther) override;

private:
    float twistLimit_ = 20.0f;
    float swing1_ = 45.0f;
    float swing2_ = 45.0f;
};

}  // namespace engine
