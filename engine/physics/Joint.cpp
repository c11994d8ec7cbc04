#include "engine/physics/Joint.h"

#include <algorithm>

#include "engine/core/ReflectionMath.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BulletGlue.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

ENGINE_REFLECT(Joint, "engine.Joint") {
    t.Field("connectedBody", &Joint::connectedBody_);
    t.Property("anchor", &Joint::Anchor, &Joint::SetAnchor);
    t.Property("axis", &Joint::Axis, &Joint::SetAxis);
}
ENGINE_REFLECT(HingeJoint, "engine.HingeJoint") {
    t.Property("useLimits", &HingeJoint::UseLimits, &HingeJoint::SetUseLimits);
    t.Property("minAngle", &HingeJoint::MinAngle, &HingeJoint::SetMinAngle);
    t.Property("maxAngle", &HingeJoint::MaxAngle, &HingeJoint::SetMaxAngle);
}
ENGINE_REFLECT(FixedJoint, "engine.FixedJoint") {}
ENGINE_REFLECT(ConeTwistJoint, "engine.ConeTwistJoint") {
    t.Property("twistLimit", &ConeTwistJoint::TwistLimit, &ConeTwistJoint::SetTwistLimit);
    t.Property("swingLimit1", &ConeTwistJoint::SwingLimit1, &ConeTwistJoint::SetSwingLimit1);
    t.Property("swingLimit2", &ConeTwistJoint::SwingLimit2, &ConeTwistJoint::SetSwingLimit2);
}

Joint::Joint() = default;

Joint::Joint(const Joint& other)
    : Component(other), connectedBody_(other.connectedBody_), anchor_(other.anchor_), axis_(other.axis_) {}

Joint::~Joint() {
    if (world_ != nullptr) {
        world_->UnregisterJoint(*this);
    }
}

void Joint::OnEnable() {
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
    axis_ = axis.SqrMagnitude() > 0.0f ? axis : Vector3::Right();
    MarkDirty();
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
    minAngle_ = degrees;
    MarkDirty();
}

void HingeJoint::SetMaxAngle(float degrees) {
    maxAngle_ = degrees;
    MarkDirty();
}

void HingeJoint::ClearLimits() {
    useLimits_ = false;
    MarkDirty();
}

float HingeJoint::Angle() const {
    auto* hinge = static_cast<btHingeConstraint*>(Constraint());
    return hinge ? hinge->getHingeAngle() * Mathf::kRad2Deg : 0.0f;
}

std::unique_ptr<btTypedConstraint> HingeJoint::Build(btRigidBody& own, btRigidBody& other, const btTransform& frameOwn,
                                                     const btTransform& frameOther) {
    // Bullet hinges turn about the frame's z; our frames carry the axis on x.
    const btTransform xToZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    auto hinge = std::make_unique<btHingeConstraint>(own, other, frameOwn * xToZ, frameOther * xToZ);
    if (useLimits_) {
        hinge->setLimit(minAngle_ * Mathf::kDeg2Rad, maxAngle_ * Mathf::kDeg2Rad);
    }
    return hinge;
}

// --- FixedJoint

std::unique_ptr<btTypedConstraint> FixedJoint::Build(btRigidBody& own, btRigidBody& other, const btTransform& frameOwn,
                                                     const btTransform& frameOther) {
    return std::make_unique<btFixedConstraint>(own, other, frameOwn, frameOther);
}

// --- ConeTwistJoint

void ConeTwistJoint::SetLimits(float twistDegrees, float swing1Degrees, float swing2Degrees) {
    twistLimit_ = std::max(0.0f, twistDegrees);
    swing1_ = std::max(0.0f, swing1Degrees);
    swing2_ = std::max(0.0f, swing2Degrees);
    MarkDirty();
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::Build(btRigidBody& own, btRigidBody& other,
                                                         const btTransform& frameOwn, const btTransform& frameOther) {
    auto joint = std::make_unique<btConeTwistConstraint>(own, other, frameOwn, frameOther);
    joint->setLimit(swing1_ * Mathf::kDeg2Rad, swing2_ * Mathf::kDeg2Rad, twistLimit_ * Mathf::kDeg2Rad);
    return joint;
}

}  // namespace engine
