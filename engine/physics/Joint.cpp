/*
 * Holds joint settings and turns them into Bullet constraints. A setter stores its value and calls
 * MarkDirty; Build reads the limits when the constraint is made, so a change takes effect through
 * a rebuild and not on the live constraint. FrameRotation gives the joint frame with the main axis
 * on x, and the Build overrides rely on that. OnEnable registers the joint with the world, while
 * OnDisable, OnDestroy and the destructor take it out again if world_ is set.
 */
#include "engine/physics/Joint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/ReflectionMath.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BulletGlue.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

ENGINE_REFLECT(Joint, "engine.Joint") {
    t.Field("connectedBody", &Joint::connectedBody_);
    t.Property("anchor", &Joint::Anchor, &Joint::SetAnchor);
    t.Property("axis", &Joint::Axis, &Joint::SetAxis);
    t.Property("autoConfigureConnectedAnchor", &Joint::AutoConfigureConnectedAnchor,
               &Joint::SetAutoConfigureConnectedAnchor);
    // A file gives the flag and the anchor apart: the anchor alone leaves the flag as the file says.
    t.Property("connectedAnchor", &Joint::ConnectedAnchor, [](Joint& joint, const Vector3& anchor) {
        // SetConnectedAnchor would also clear autoConnectedAnchor_, undoing a true already read
        // from the file.
        joint.connectedAnchor_ = anchor;
        joint.MarkDirty();
    });
    t.Property("breakForce", &Joint::BreakForce, &Joint::SetBreakForce);
}
ENGINE_REFLECT(HingeJoint, "engine.HingeJoint") {
    t.Property("useLimits", &HingeJoint::UseLimits, &HingeJoint::SetUseLimits);
    t.Property("minAngle", &HingeJoint::MinAngle, &HingeJoint::SetMinAngle);
    t.Property("maxAngle", &HingeJoint::MaxAngle, &HingeJoint::SetMaxAngle);
}
ENGINE_REFLECT(FixedJoint, "engine.FixedJoint") {}
ENGINE_REFLECT(ConeTwistJoint, "engine.ConeTwistJoint") {
    t.Property("swingAxis", &ConeTwistJoint::SwingAxis, &ConeTwistJoint::SetSwingAxis);
    // Symmetric half-angles, as older files give them; the ranges below, when present, win.
    t.Property("twistLimit", &ConeTwistJoint::TwistLimit, &ConeTwistJoint::SetTwistLimit);
    t.Property("swingLimit1", &ConeTwistJoint::SwingLimit1, &ConeTwistJoint::SetSwingLimit1);
    t.Property("swingLimit2", &ConeTwistJoint::SwingLimit2, &ConeTwistJoint::SetSwingLimit2);
    // A half-width cannot carry a lopsided range: (-10, 50) reads back as a twistLimit of 30, and
    // setting 30 gives (-30, 30). The ranges must therefore be applied after the limits.
    t.Property("twistRange", &ConeTwistJoint::TwistRange,
               static_cast<void (ConeTwistJoint::*)(const Vector2&)>(&ConeTwistJoint::SetTwistRange));
    t.Property("swing1Range", &ConeTwistJoint::Swing1Range,
               static_cast<void (ConeTwistJoint::*)(const Vector2&)>(&ConeTwistJoint::SetSwing1Range));
    t.Property("swing2Range", &ConeTwistJoint::Swing2Range,
               static_cast<void (ConeTwistJoint::*)(const Vector2&)>(&ConeTwistJoint::SetSwing2Range));
}

Joint::Joint() = default;

// Only settings are copied. world_, the registry indices, the built bodies and the constraint keep
// their defaults, so the copy starts unregistered and unbroken and never touches the original's
// registration.
Joint::Joint(const Joint& other)
    : Component(other),
      connectedBody_(other.connectedBody_),
      anchor_(other.anchor_),
      axis_(other.axis_),
      connectedAnchor_(other.connectedAnchor_),
      autoConnectedAnchor_(other.autoConnectedAnchor_),
      breakForce_(other.breakForce_) {}

// Keeps the world from holding a pointer to a dead joint. The derived part is already destroyed
// here, so Build must not be reached from this call.
Joint::~Joint() {
    if (world_ != nullptr) {
        world_->UnregisterJoint(*this);
    }
}

void Joint::OnEnable() {
    // Enabling is what gives a broken joint another chance, so the flag is cleared before the
    // world sees the joint.
    broken_ = false;
    if (PhysicsWorld* world = PhysicsWorld::For(GetEngine())) {
        world->RegisterJoint(*this);
    }
}

void Joint::OnDisable() {
    if (world_ != nullptr) {
        world_->UnregisterJoint(*this);
    }
}

void Joint::OnDestroy() { OnDisable(); }

void Joint::RemapReferences(const ReferenceRemap& remap) { connectedBody_ = connectedBody_.Remapped(remap); }

void Joint::MarkDirty() {
    // Outside a world there is nothing to mark: dirty_ starts true and the stored settings wait
    // for the first build.
    if (world_ != nullptr) {
        world_->MarkJointDirty(*this);
    }
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = Handle<Rigidbody>(body);
    MarkDirty();
}

void Joint::SetAnchor(const Vector3& anchor) {
    anchor_ = anchor;
    MarkDirty();
}

void Joint::SetAxis(const Vector3& axis) {
    // The length is kept as given, since FrameRotation normalizes; only a zero vector, which has
    // no direction, is replaced. A NaN axis fails the comparison too and becomes x.
    axis_ = axis.SqrMagnitude() > 0.0f ? axis : Vector3::Right();
    MarkDirty();
}

void Joint::SetAutoConfigureConnectedAnchor(bool automatic) {
    autoConnectedAnchor_ = automatic;
    MarkDirty();
}

void Joint::SetConnectedAnchor(const Vector3& anchor) {
    connectedAnchor_ = anchor;
    autoConnectedAnchor_ = false;
    MarkDirty();
}

void Joint::SetBreakForce(float force) {
    // Comparisons with NaN are false, so it is stored as infinity, the value that means the joint
    // never breaks. Zero and negative forces are kept.
    breakForce_ = std::isnan(force) ? std::numeric_limits<float>::infinity() : force;
    MarkDirty();
}

// Only the direction of x is fixed; the roll about it is whatever FromToRotation yields.
// ConeTwistJoint overrides this because its swings need a definite y as well.
Quaternion Joint::FrameRotation() const {
    const Vector3 axis = axis_.SqrMagnitude() > 0.0f ? axis_.Normalized() : Vector3::Right();
    return Quaternion::FromToRotation(Vector3::Right(), axis);
}

float Joint::AnchorGap() const {
    if (!constraint_) {
        return 0.0f;
    }
    const Vector3 own = GetTransform()->TransformPoint(anchor_);
    // builtOther_ is the body the live constraint was made with; connectedBody_ may already name
    // another that waits for the rebuild. Without a body, connectedAnchor_ is in world space and
    // needs no transform.
    const Rigidbody* other = builtOther_;
    const Vector3 connected = other != nullptr ? other->GetTransform()->TransformPoint(connectedAnchor_) : connectedAnchor_;
    return (own - connected).Magnitude();
}

// --- HingeJoint

void HingeJoint::SetLimits(float minDegrees, float maxDegrees) {
    minAngle_ = std::min(minDegrees, maxDegrees);
    maxAngle_ = std::max(minDegrees, maxDegrees);
    useLimits_ = true;
    MarkDirty();
}

void HingeJoint::SetUseLimits(bool use) {
    useLimits_ = use;
    MarkDirty();
}

void HingeJoint::SetMinAngle(float degrees) {
    // Stored without ordering against maxAngle_ and without turning limits on, so the two ends can
    // be set one after the other. Callers keep min at or below max; only SetLimits sorts them.
    minAngle_ = degrees;
    MarkDirty();
}

void HingeJoint::SetMaxAngle(float degrees) {
    maxAngle_ = degrees;
    MarkDirty();
}

void HingeJoint::ClearLimits() {
    // The angles stay, so SetUseLimits(true) brings the old range back.
    useLimits_ = false;
    MarkDirty();
}

float HingeJoint::Angle() const {
    // The cast holds because this class's Build makes nothing but a btHingeConstraint; changing
    // the type there means changing it here.
    auto* hinge = static_cast<btHingeConstraint*>(Constraint());
    return hinge ? hinge->getHingeAngle() * Mathf::kRad2Deg : 0.0f;
}

std::unique_ptr<btTypedConstraint> HingeJoint::Build(btRigidBody& own, btRigidBody& other, const btTransform& frameOwn,
                                                     const btTransform& frameOther) {
    // Bullet hinges turn about the frame's z; our frames carry the axis on x.
    const btTransform xToZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    // A quarter turn about y carries z onto the old x. Multiplying on the right applies it inside
    // each frame, and both frames need it so that they still agree at rest.
    auto hinge = std::make_unique<btHingeConstraint>(own, other, frameOwn * xToZ, frameOther * xToZ);
    if (useLimits_) {
        hinge->setLimit(minAngle_ * Mathf::kDeg2Rad, maxAngle_ * Mathf::kDeg2Rad);
    }
    return hinge;
}

// --- FixedJoint

std::unique_ptr<btTypedConstraint> FixedJoint::Build(btRigidBody& own, btRigidBody& other, const btTransform& frameOwn,
                                                     const btTransform& frameOther) {
    // All six degrees of freedom are locked, so the joint axis merely orients the frames and does
    // not change what is held.
    return std::make_unique<btFixedConstraint>(own, other, frameOwn, frameOther);
}

// --- ConeTwistJoint

void ConeTwistJoint::SetLimits(float twistDegrees, float swing1Degrees, float swing2Degrees) {
    // Negative half-angles become 0, which locks that turn: SetLimits(-5, 30, 30) allows no twist,
    // whereas SetTwistLimit(-5) takes the absolute value and allows -5 to 5.
    const auto half = [](float degrees) { return std::max(0.0f, degrees); };
    twist_ = Vector2(-half(twistDegrees), half(twistDegrees));
    swing1_ = Vector2(-half(swing1Degrees), half(swing1Degrees));
    swing2_ = Vector2(-half(swing2Degrees), half(swing2Degrees));
    MarkDirty();
}

void ConeTwistJoint::SetTwistRange(float low, float high) {
    // The order matters to Bullet, which treats an axis whose low limit is above its high one as
    // free.
    twist_ = Vector2(std::min(low, high), std::max(low, high));
    MarkDirty();
}

void ConeTwistJoint::SetSwing1Range(float low, float high) {
    swing1_ = Vector2(std::min(low, high), std::max(low, high));
    MarkDirty();
}

void ConeTwistJoint::SetSwing2Range(float low, float high) {
    swing2_ = Vector2(std::min(low, high), std::max(low, high));
    MarkDirty();
}

void ConeTwistJoint::SetSwingAxis(const Vector3& axis) {
    // An axis parallel to the main axis is accepted here and handled in FrameRotation, since the
    // main axis may still change afterwards.
    swingAxis_ = axis.SqrMagnitude() > 0.0f ? axis : Vector3::Up();
    MarkDirty();
}

Quaternion ConeTwistJoint::FrameRotation() const {
    // x along the axis, y along the swing axis made square to it.
    const Vector3 x = Axis().SqrMagnitude() > 0.0f ? Axis().Normalized() : Vector3::Right();
    // Removes the part of the swing axis that lies along x: with x = (1, 0, 0) and a swing axis of
    // (1, 1, 0), y becomes (0, 1, 0).
    Vector3 y = swingAxis_ - x * Vector3::Dot(swingAxis_, x);
    if (y.SqrMagnitude() < 1e-8f) {
        // A swing axis parallel to x leaves nothing to normalize, so a helper vector is crossed
        // with x instead. Up serves unless x is within about 26 degrees of vertical, where Forward
        // takes over to keep the product well away from zero.
        y = Vector3::Cross(std::fabs(x.y) < 0.9f ? Vector3::Up() : Vector3::Forward(), x);
    }
    y = y.Normalized();
    const Vector3 z = Vector3::Cross(x, y);
    // LookRotation puts forward on z and up on y.
    return Quaternion::LookRotation(z, y);
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::Build(btRigidBody& own, btRigidBody& other,
                                                         const btTransform& frameOwn, const btTransform& frameOther) {
    // Each range is limited on its own axis with its own low and high end, which a symmetric cone
    // cannot do: the anchor is held fast and the three turns are limited as angles taken twist
    // (about x) in the middle, so the swings may reach far past a right angle.
    auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(own, other, frameOwn, frameOther, RO_YXZ);
    // Equal lower and upper limits lock an axis, so these zeros pin the two anchors together.
    joint->setLinearLowerLimit(btVector3(0, 0, 0));
    joint->setLinearUpperLimit(btVector3(0, 0, 0));
    const auto rad = [](float degrees) { return degrees * Mathf::kDeg2Rad; };
    // The components follow the frame: twist on x, swing 1 on y, swing 2 on z. With the defaults
    // the limits run from (-20, -45, -45) to (20, 45, 45) degrees. The middle angle, twist, is the
    // one that must stay within a right angle.
    joint->setAngularLowerLimit(btVector3(rad(twist_.x), rad(swing1_.x), rad(swing2_.x)));
    joint->setAngularUpperLimit(btVector3(rad(twist_.y), rad(swing1_.y), rad(swing2_.y)));
    // Limbs hit the ground hard: the anchor is pulled back firmly and solved more often than contacts,
    // so that a thrown body stays in one piece.
    for (int axis = 0; axis < 3; ++axis) {
        // Parameters 0 to 2 are the linear axes; the angular ones, 3 to 5, keep their values. A
        // locked axis rests on its stop, so the stop ERP sets how much of the gap is corrected per
        // step: 0.8 asks for 8 cm of a 10 cm gap.
        joint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
    }
    joint->setOverrideNumSolverIterations(36);
    return joint;
}

}  // namespace engine
