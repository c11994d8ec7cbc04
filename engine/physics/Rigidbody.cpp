/*
 * Keeps a body's mass, motion settings and pose requests, and carries them over to a Bullet body
 * while a PhysicsWorld holds one. The object works with or without a body: settings stay in
 * fields, and methods that touch body_ or world_ test for null first. Some setters write straight
 * to the Bullet body, while others mark it dirty so that the world deals with the change on a
 * refresh. Force methods refresh the world before they look at body_. Colliders feed the computed
 * centre of mass and inertia unless explicit values were set.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/ReflectionMath.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletGlue.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
constexpr float kMinMass = 1e-7f;

// Mirrored objects have negative scale factors; a scale of (-2, 1, 1) has to measure like (2, 1,
// 1), or volumes could come out negative.
Vector3 AbsScale(const Transform* t) {
    const Vector3 s = t->LossyScale();
    return Vector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
}
}  // namespace

ENGINE_REFLECT(Rigidbody, "engine.Rigidbody") {
    t.Property("mass", &Rigidbody::Mass, &Rigidbody::SetMass);
    t.Property("drag", &Rigidbody::Drag, &Rigidbody::SetDrag);
    t.Property("angularDrag", &Rigidbody::AngularDrag, &Rigidbody::SetAngularDrag);
    t.Property("useGravity", &Rigidbody::UseGravity, &Rigidbody::SetUseGravity);
    t.Property("isKinematic", &Rigidbody::IsKinematic, &Rigidbody::SetIsKinematic);
    t.Property("constraints", &Rigidbody::Constraints, &Rigidbody::SetConstraints);
    t.Property("maxDepenetrationVelocity", &Rigidbody::MaxDepenetrationVelocity,
               &Rigidbody::SetMaxDepenetrationVelocity);
    t.Property("maxAngularVelocity", &Rigidbody::MaxAngularVelocity, &Rigidbody::SetMaxAngularVelocity);
    t.Property("collisionDetectionMode", &Rigidbody::GetCollisionDetectionMode, &Rigidbody::SetCollisionDetectionMode);
    t.Property("interpolation", &Rigidbody::Interpolation, &Rigidbody::SetInterpolation);
}

Rigidbody::Rigidbody() = default;

// Copies settings, not simulation state: world_, body_, the collider list, velocities, move target
// and collision group are left out, so two components never share one Bullet body.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      constraints_(other.constraints_),
      maxDepenetrationVelocity_(other.maxDepenetrationVelocity_),
      collisionDetection_(other.collisionDetection_),
      interpolation_(other.interpolation_),
      maxAngularVelocity_(other.maxAngularVelocity_),
      centerOfMass_(other.centerOfMass_),
      centerOfMassSet_(other.centerOfMassSet_),
      inertia_(other.inertia_),
      inertiaSet_(other.inertiaSet_) {}

void Rigidbody::SetCollisionGroup(uint32_t group) {
    if (group == collisionGroup_) {
        return;
    }
    collisionGroup_ = group;
    if (world_ != nullptr) {
        world_->MarkBodyDirty(*this);  // back in the broadphase, its pairs are filtered again
    }
}

// The first number handed out is 1, so 0 stays free until the counter wraps. The atomic increment
// gives concurrent callers different numbers.
uint32_t Rigidbody::NewCollisionGroup() {
    static std::atomic<uint32_t> last{0};
    return ++last;
}

Rigidbody::~Rigidbody() {
    if (world_ != nullptr) {
        world_->UnregisterBody(*this);
    }
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::For(GetEngine())) {
        world->RegisterBody(*this);
    }
}

void Rigidbody::OnDisable() {
    if (world_ != nullptr) {
        world_->UnregisterBody(*this);
    }
}

void Rigidbody::OnDestroy() { OnDisable(); }

// Callers test body_ after this, not before, so that the pointer they use is the one left by the
// refresh.
void Rigidbody::EnsureFresh() const {
    if (world_ != nullptr) {
        world_->Refresh();
    }
}

// ---------------------------------------------------------------- mass properties

void Rigidbody::ApplyMassProperties() {
    // Works in the body's frame in two passes: volumes and centre of mass first, then inertia
    // about that centre. The second pass needs the finished centre and total volume, so the passes
    // can't be merged.
    const Transform* t = GetTransform();
    const Quaternion inverseRotation = Quaternion::Inverse(t->Rotation());
    const Vector3 origin = t->Position();
    float totalVolume = 0.0f;
    Vector3 weighted;
    Vector3 average;
    for (const Collider* collider : solids_) {
        Vector3 position;
        Quaternion rotation;
        collider->ShapePose(position, rotation);
        // Undoes rotation and translation but not scale, so offsets stay in world units.
        const Vector3 local = inverseRotation * (position - origin);
        const float volume = collider->Volume(AbsScale(collider->GetTransform()));
        totalVolume += volume;
        weighted += local * volume;
        average += local;
    }
    // An explicit centre is kept. Otherwise it is weighted by volume: volumes 1 at x = 0 and 3 at
    // x = 4 give x = 12 / 4 = 3.
    if (!centerOfMassSet_) {
        if (totalVolume > 0.0f) {
            centerOfMass_ = weighted / totalVolume;
        } else {
            // Shapes without volume count equally, and with no shapes the centre is the body's
            // origin.
            centerOfMass_ = solids_.empty() ? Vector3::Zero() : average / static_cast<float>(solids_.size());
        }
    }
    if (inertiaSet_) {
        return;
    }
    // Also guards the division by totalVolume below. A 6 kg body gets 1 on each axis.
    if (totalVolume <= 0.0f) {
        const float i = mass_ / 6.0f;  // a unit cube
        inertia_ = Vector3(i, i, i);
        return;
    }
    double tensor[3][3] = {};
    for (const Collider* collider : solids_) {
        Vector3 position;
        Quaternion rotation;
        collider->ShapePose(position, rotation);
        const Vector3 scale = AbsScale(collider->GetTransform());
        // Uniform density: each collider takes mass by its share of the volume. With 8 kg over
        // volumes 1 and 3, they get 2 kg and 6 kg.
        const float m = mass_ * collider->Volume(scale) / totalVolume;
        const Vector3 unit = collider->UnitInertia(scale) * m;
        const Quaternion q = inverseRotation * rotation;
        // The shape's principal axes seen from the body's frame, needed because a collider may be
        // turned relative to its body.
        const Vector3 axes[3] = {q * Vector3::Right(), q * Vector3::Up(), q * Vector3::Forward()};
        const Vector3 d = inverseRotation * (position - origin) - centerOfMass_;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                double sum = 0.0;
                for (int k = 0; k < 3; ++k) {
                    sum += static_cast<double>(unit[k]) * axes[k][i] * axes[k][j];
                }
                // The sum turns the shape's own inertia into body axes, and the rest is the
                // parallel axis theorem. With m = 2 and d = (3, 0, 0), it adds nothing about x and
                // 2 * 9 = 18 about y and z.
                tensor[i][j] += sum + m * ((i == j ? d.SqrMagnitude() : 0.0f) - d[i] * d[j]);
            }
        }
    }
    // Bullet takes inertia as three diagonal values, so just those are stored. The floor matters
    // because Bullet reads a zero as an axis that cannot turn.
    inertia_ = Vector3(static_cast<float>(std::max(tensor[0][0], 1e-7)), static_cast<float>(std::max(tensor[1][1], 1e-7)),
                       static_cast<float>(std::max(tensor[2][2], 1e-7)));
}

// Bullet multiplies motion along each world axis by these factors. Freezing position Y alone gives
// a linear factor of (1, 0, 1).
void Rigidbody::UpdateFactors() {
    if (!body_) {
        return;
    }
    const int c = constraints_;
    body_->setLinearFactor(btVector3((c & kFreezePositionX) ? 0.0f : 1.0f, (c & kFreezePositionY) ? 0.0f : 1.0f,
                                     (c & kFreezePositionZ) ? 0.0f : 1.0f));
    body_->setAngularFactor(btVector3((c & kFreezeRotationX) ? 0.0f : 1.0f, (c & kFreezeRotationY) ? 0.0f : 1.0f,
                                      (c & kFreezeRotationZ) ? 0.0f : 1.0f));
}

void Rigidbody::SetMass(float mass) {
    // The floor keeps mass_ above zero, which the division by the old mass below relies on.
    mass = std::max(mass, kMinMass);
    if (!inertiaSet_) {
        // Inertia is proportional to mass, so going from 2 kg to 6 kg triples it. This must run
        // before mass_ is overwritten; an explicit tensor is left alone.
        inertia_ = inertia_ * (mass / mass_);
    }
    mass_ = mass;
    // Bullet expects kinematic bodies to have zero mass, so for them the new value stays in the
    // field.
    if (body_ && !isKinematic_) {
        body_->setMassProps(mass_, ToBt(inertia_));
        // setMassProps changes the local inertia; the world-space inverse has to be recomputed
        // from it.
        body_->updateInertiaTensor();
    }
}

void Rigidbody::SetDrag(float drag) { drag_ = std::max(0.0f, drag); }

void Rigidbody::SetAngularDrag(float angularDrag) { angularDrag_ = std::max(0.0f, angularDrag); }

void Rigidbody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    if (!body_) {
        return;
    }
    if (useGravity) {
        // With the flag set, Bullet's world leaves this body's gravity alone when it hands out its
        // own. The flag and the body's current gravity are separate, so both are changed. Reading
        // world_ here relies on a body existing only while a world is set.
        body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(ToBt(world_->Gravity()));
    } else {
        body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
    // A sleeping body would otherwise hang where it is after gravity is switched on.
    body_->activate(true);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) {
        return;
    }
    isKinematic_ = kinematic;
    if (world_ != nullptr) {
        if (kinematic && body_) {
            // Cleared here because SetVelocity ignores kinematic bodies and could not remove
            // leftover motion later.
            body_->setLinearVelocity(btVector3(0, 0, 0));
            body_->setAngularVelocity(btVector3(0, 0, 0));
        }
        world_->MarkBodyDirty(*this);
        world_->Refresh();
    }
}

void Rigidbody::SetConstraints(int flags) {
    // Bits outside kFreezeAll are dropped. The factors must be updated before the velocities are
    // multiplied by them: (3, 5, 0) with Y frozen becomes (3, 0, 0).
    constraints_ = flags & kFreezeAll;
    UpdateFactors();
    if (body_) {
        // Frozen axes also stop at once.
        const btVector3 lf = body_->getLinearFactor();
        const btVector3 af = body_->getAngularFactor();
        body_->setLinearVelocity(body_->getLinearVelocity() * lf);
        body_->setAngularVelocity(body_->getAngularVelocity() * af);
    }
}

void Rigidbody::SetMaxAngularVelocity(float value) { maxAngularVelocity_ = std::max(0.0f, value); }

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    centerOfMass_ = local;
    // Makes ApplyMassProperties keep this value. Bullet places a body's origin at its centre of
    // mass, so a new centre goes through the world instead of a single write to the body.
    centerOfMassSet_ = true;
    if (world_ != nullptr) {
        world_->MarkBodyDirty(*this);
        world_->Refresh();
    }
}

void Rigidbody::ResetCenterOfMass() {
    centerOfMassSet_ = false;
    if (world_ != nullptr) {
        world_->MarkBodyDirty(*this);
        world_->Refresh();
    }
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    EnsureFresh();
    const Transform* t = GetTransform();
    // Scale is not applied: a centre of (1, 0, 0) lies 1 unit from the position even on an object
    // scaled by 2.
    return t->Position() + t->Rotation() * centerOfMass_;
}

void Rigidbody::SetInertiaTensor(const Vector3& inertia) {
    // A component of 0 stops Bullet from turning the body about that axis.
    inertia_ = Vector3(std::max(inertia.x, 0.0f), std::max(inertia.y, 0.0f), std::max(inertia.z, 0.0f));
    inertiaSet_ = true;
    if (body_ && !isKinematic_) {
        body_->setMassProps(mass_, ToBt(inertia_));
        body_->updateInertiaTensor();
    }
}

void Rigidbody::ResetInertiaTensor() {
    // Must be cleared first, or ApplyMassProperties returns before it computes the inertia.
    inertiaSet_ = false;
    ApplyMassProperties();
    if (body_ && !isKinematic_) {
        body_->setMassProps(mass_, ToBt(inertia_));
        body_->updateInertiaTensor();
    }
}

// ---------------------------------------------------------------- motion

Vector3 Rigidbody::Velocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : storedVelocity_; }

// Without a body the value is stored, and Velocity() returns it. A kinematic body ignores the
// call.
void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (!body_) {
        storedVelocity_ = velocity;
        return;
    }
    if (isKinematic_) {
        return;
    }
    body_->setLinearVelocity(ToBt(velocity));
    body_->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const {
    return body_ ? FromBt(body_->getAngularVelocity()) : storedAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
    if (!body_) {
        storedAngularVelocity_ = angularVelocity;
        return;
    }
    if (isKinematic_) {
        return;
    }
    body_->setAngularVelocity(ToBt(angularVelocity));
    body_->activate(true);
}

// Linear velocity plus spin times lever arm: turning at (0, 2, 0), a point 3 units along x from
// the centre gains (0, 0, -6).
Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    return Velocity() + Vector3::Cross(AngularVelocity(), worldPoint - WorldCenterOfMass());
}

Vector3 Rigidbody::Position() const { return showsDrawnPose_ ? currentPosition_ : GetTransform()->Position(); }

Quaternion Rigidbody::Rotation() const { return showsDrawnPose_ ? currentRotation_ : GetTransform()->Rotation(); }

void Rigidbody::SetMaxDepenetrationVelocity(float value) { maxDepenetrationVelocity_ = std::max(0.0f, value); }

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    if (mode == collisionDetection_) {
        return;
    }
    collisionDetection_ = mode;
    if (world_ != nullptr) {
        // Not refreshed at once, unlike SetIsKinematic; the change waits for the world's next
        // refresh.
        world_->MarkBodyDirty(*this);
    }
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation interpolation) {
    if (interpolation == interpolation_) {
        return;
    }
    interpolation_ = interpolation;
    if (world_ != nullptr) {
        world_->MarkBodyDirty(*this);
    }
}

void Rigidbody::WriteBodyPose(const Vector3& position, const Quaternion& rotation) {
    GetTransform()->SetPositionAndRotation(position, rotation);
    if (world_ != nullptr) {
        world_->TeleportBody(*this);
    }
}

// Takes the other half of the pose from Rotation(), not from the Transform, so that while
// showsDrawnPose_ is set the current rotation is what gets written.
void Rigidbody::SetPosition(const Vector3& position) { WriteBodyPose(position, Rotation()); }

void Rigidbody::SetRotation(const Quaternion& rotation) { WriteBodyPose(Position(), rotation); }

// Records a target without moving anything. The first call fills in the current rotation and
// notifies the world; later calls just replace their own half. MovePosition(p) and MoveRotation(r)
// therefore leave the target (p, r) in either order.
void Rigidbody::MovePosition(const Vector3& position) {
    if (!hasMoveTarget_) {
        moveRotation_ = Rotation();
        if (world_ != nullptr) {
            world_->NoteMoveTarget(*this);
        }
    }
    movePosition_ = position;
    hasMoveTarget_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (!hasMoveTarget_) {
        movePosition_ = Position();
        if (world_ != nullptr) {
            world_->NoteMoveTarget(*this);
        }
    }
    moveRotation_ = rotation;
    hasMoveTarget_ = true;
}

// ---------------------------------------------------------------- forces

Vector3 Rigidbody::WorldInertiaTimes(const Vector3& v) const {
    // Inertia is stored along body axes, so the vector is turned into that frame, scaled per axis
    // and turned back. Needs a body; the torque methods test for one before calling.
    const Quaternion rotation = FromBt(body_->getWorldTransform().getRotation());
    const Vector3 local = Quaternion::Inverse(rotation) * v;
    return rotation * Vector3::Scale(inertia_, local);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    EnsureFresh();
    if (!body_ || isKinematic_) {
        return;
    }
    btRigidBody& rb = *body_;
    // Forces build up until the step, while impulses change velocity at once. Bullet divides both
    // by mass, so the two mass-independent modes multiply by it first: VelocityChange of 3 on 5 kg
    // is an impulse of 15 and adds exactly 3.
    switch (mode) {
        case ForceMode::Force: rb.applyCentralForce(ToBt(force)); break;
        case ForceMode::Acceleration: rb.applyCentralForce(ToBt(force * mass_)); break;
        case ForceMode::Impulse: rb.applyCentralImpulse(ToBt(force)); break;
        case ForceMode::VelocityChange: rb.applyCentralImpulse(ToBt(force * mass_)); break;
    }
    // Bullet does not wake a sleeping body when a force is applied.
    rb.activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(Rotation() * force, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    EnsureFresh();
    if (!body_ || isKinematic_) {
        return;
    }
    btRigidBody& rb = *body_;
    switch (mode) {
        case ForceMode::Force: rb.applyTorque(ToBt(torque)); break;
        // Multiplying by inertia cancels Bullet's inverse inertia, as mass does in AddForce.
        case ForceMode::Acceleration: rb.applyTorque(ToBt(WorldInertiaTimes(torque))); break;
        case ForceMode::Impulse: rb.applyTorqueImpulse(ToBt(torque)); break;
        case ForceMode::VelocityChange: rb.applyTorqueImpulse(ToBt(WorldInertiaTimes(torque))); break;
    }
    rb.activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) { AddTorque(Rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    EnsureFresh();
    if (!body_ || isKinematic_) {
        return;
    }
    btRigidBody& rb = *body_;
    // Bullet wants the offset from the centre of mass in world axes; a push in line with that
    // centre causes no spin.
    const btVector3 rel = ToBt(position) - rb.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: rb.applyForce(ToBt(force), rel); break;
        // Scaled by mass alone, so the resulting spin still depends on the body's inertia.
        case ForceMode::Acceleration: rb.applyForce(ToBt(force * mass_), rel); break;
        case ForceMode::Impulse: rb.applyImpulse(ToBt(force), rel); break;
        case ForceMode::VelocityChange: rb.applyImpulse(ToBt(force * mass_), rel); break;
    }
    rb.activate(true);
}

// Kinematic bodies and those without a Bullet body report false.
bool Rigidbody::IsSleeping() const { return body_ && !isKinematic_ && !body_->isActive(); }

void Rigidbody::WakeUp() {
    if (body_) {
        body_->activate(true);
    }
}

void Rigidbody::Sleep() {
    if (body_ && !isKinematic_) {
        // Stopped first, so that a later wake-up does not resume the old motion.
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        body_->setActivationState(ISLAND_SLEEPING);
    }
}

}  // namespace engine
