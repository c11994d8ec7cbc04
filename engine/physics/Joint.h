#pragma once

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/BulletFwd.h"

class btTransform;

namespace engine {

class Joint;
class PhysicsWorld;
class Rigidbody;

/// Hears that a joint on its object broke (once per break; the joint then holds nothing).
class IJointBreakHandler {
public:
    virtual ~IJointBreakHandler() = default;
    /// breakForce is the joint's break force (newtons), which the pull on it passed.
    virtual void OnJointBreak(Joint& joint, float breakForce) = 0;
};

/// Ties the body on its own object to a connected body, or to the world when there is none.
/// Anchor and axis are in the own object's local space; the connected anchor is in the connected
/// body's local space (world space without one) and, unless set by hand, is where the anchor lies
/// when the joint is made. A joint pulled harder than its break force breaks: its constraint goes,
/// IJointBreakHandler components on its object hear of it once, and it stays broken until it is
/// enabled again.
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
    /// Whether the connected anchor follows the anchor when the joint is made (the default).
    bool AutoConfigureConnectedAnchor() const { return autoConnectedAnchor_; }
    void SetAutoConfigureConnectedAnchor(bool automatic);
    /// The connected anchor: set by hand, or the one computed when the joint was last made.
    const Vector3& ConnectedAnchor() const { return connectedAnchor_; }
    /// Sets the connected anchor and stops configuring it automatically.
    void SetConnectedAnchor(const Vector3& anchor);
    /// Force (newtons) beyond which the joint breaks; infinite (the default) never breaks.
    float BreakForce() const { return breakForce_; }
    /// Sets the break force (values of 0 or less break at the first pull); the joint is remade.
    void SetBreakForce(float force);
    /// True once the joint broke (until it is enabled again).
    bool IsBroken() const { return broken_; }
    /// Distance in metres between the anchor and the connected anchor in the world: how far the
    /// joint lets its bodies part. 0 while inactive.
    float AnchorGap() const;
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
    /// Rotation of the joint frame in the own object's space: the main axis on x.
    virtual Quaternion FrameRotation() const;
    /// Asks the world to rebuild the constraint before the next step.
    void MarkDirty();
    /// The Bullet constraint, or null while inactive.
    btTypedConstraint* Constraint() const { return constraint_.get(); }

private:
    friend class PhysicsWorld;

    Handle<Rigidbody> connectedBody_;
    Vector3 anchor_;
    Vector3 axis_ = Vector3::Right();
    Vector3 connectedAnchor_;
    bool autoConnectedAnchor_ = true;
    float breakForce_ = std::numeric_limits<float>::infinity();
    bool broken_ = false;
    PhysicsWorld* world_ = nullptr;
    int registryIndex_ = -1;
    int breakableIndex_ = -1;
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

/// Ball joint with a twist limit about the axis and swing limits across it (shoulders, hips, spine,
/// knees of a ragdoll). The frame: x along the axis, y along the swing axis (made square to the
/// axis), z across both. Twist turns about x, swing 1 about the swing axis (y), swing 2 about z.
/// Each range may be lopsided (a knee bends one way only): low..high in degrees, relative to the
/// pose when the joint was made, which must lie inside every range.
class ConeTwistJoint : public Joint {
public:
    ConeTwistJoint() = default;
    ENGINE_TYPE(ConeTwistJoint, Joint)
    ENGINE_CLONEABLE(ConeTwistJoint)
    /// The half-widths of the ranges (for symmetric ranges, the limits either way).
    float TwistLimit() const { return (twist_.y - twist_.x) * 0.5f; }
    float SwingLimit1() const { return (swing1_.y - swing1_.x) * 0.5f; }
    float SwingLimit2() const { return (swing2_.y - swing2_.x) * 0.5f; }
    /// Sets symmetric half-angles: twist about the axis, swing about the swing axis and across.
    void SetLimits(float twistDegrees, float swing1Degrees, float swing2Degrees);
    void SetTwistLimit(float degrees) { SetTwistRange(-std::abs(degrees), std::abs(degrees)); }
    void SetSwingLimit1(float degrees) { SetSwing1Range(-std::abs(degrees), std::abs(degrees)); }
    void SetSwingLimit2(float degrees) { SetSwing2Range(-std::abs(degrees), std::abs(degrees)); }
    /// The ranges as (low, high) in degrees.
    const Vector2& TwistRange() const { return twist_; }
    const Vector2& Swing1Range() const { return swing1_; }
    const Vector2& Swing2Range() const { return swing2_; }
    /// Sets a range (swapped when low > high); the constraint is remade.
    void SetTwistRange(float low, float high);
    void SetSwing1Range(float low, float high);
    void SetSwing2Range(float low, float high);
    void SetTwistRange(const Vector2& range) { SetTwistRange(range.x, range.y); }
    void SetSwing1Range(const Vector2& range) { SetSwing1Range(range.x, range.y); }
    void SetSwing2Range(const Vector2& range) { SetSwing2Range(range.x, range.y); }
    /// The swing axis in the own object's space (up by default).
    const Vector3& SwingAxis() const { return swingAxis_; }
    /// Sets the swing axis; one along the main axis is replaced by another square to it.
    void SetSwingAxis(const Vector3& axis);

protected:
    Quaternion FrameRotation() const override;
    std::unique_ptr<btTypedConstraint> Build(btRigidBody& own, btRigidBody& other, const btTransform& frameOwn,
                                             const btTransform& frameOther) override;

private:
    Vector2 twist_ = Vector2(-20.0f, 20.0f);
    Vector2 swing1_ = Vector2(-45.0f, 45.0f);
    Vector2 swing2_ = Vector2(-45.0f, 45.0f);
    Vector3 swingAxis_ = Vector3::Up();
};

}  // namespace engine
