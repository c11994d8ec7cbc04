/*
 * Builds simple static, dynamic, kinematic and trigger objects for physics scenes. MakeBox
 * creates, places and gives a collider to the box fixtures, which then add a body or set a flag
 * and pass on null when creation fails. PlatformMover drives the moving platform from the physics
 * step.
 */
#include "engine/physics/PhysicsFixtures.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

PlatformMover::PlatformMover(const Vector3& from, const Vector3& to, float speed)
    : from_(from), to_(to), speed_(speed) {}

Vector3 PlatformMover::CurrentVelocity() const {
    // The direction comes from the end points and not from the body, so the full speed is reported
    // even for the shortened step before a turn.
    return ((towardsTo_ ? to_ - from_ : from_ - to_).Normalized()) * speed_;
}

void PlatformMover::OnPhysicsStep() {
    Rigidbody* body = GetComponent<Rigidbody>();
    if (body == nullptr) {
        return;
    }
    const Vector3 target = towardsTo_ ? to_ : from_;
    const float stepLength = speed_ * Time::FixedDeltaTime();
    const Vector3 position = body->Position();
    // MoveTowards does not overshoot. At speed 2 and a step of 0.02 s the platform covers 0.04 m;
    // with 0.01 m left it stops on the target, flips, and heads back on the next step.
    const Vector3 next = Vector3::MoveTowards(position, target, stepLength);
    // The distance is squared, so this means within 0.00001 m.
    if ((next - target).SqrMagnitude() < 1e-10f) {
        towardsTo_ = !towardsTo_;
    }
    body->MovePosition(next);
}

namespace PhysicsFixtures {

namespace {
SceneObject* MakeBox(const FixtureBox& box) {
    SceneObject* object = SceneObject::Create(box.name);
    if (object == nullptr) {
        return nullptr;
    }
    object->SetLayer(box.layer);
    object->GetTransform()->SetPositionAndRotation(box.position, box.rotation);
    object->AddComponent<BoxCollider>(box.size);
    return object;
}
}  // namespace

SceneObject* Ground(float y, float extent, int layer) {
    // The box is 1 thick, so its centre lies 0.5 below the top: y = 2 puts it at 1.5.
    return MakeBox(FixtureBox{Vector3(0.0f, y - 0.5f, 0.0f), Vector3(extent, 1.0f, extent), Quaternion::Identity(),
                              layer, "Ground"});
}

SceneObject* Ramp(const Vector3& position, float angleDegrees, const Vector3& size) {
    // A positive turn about x would lower the +z end, hence the minus sign.
    const Quaternion rotation = Quaternion::AngleAxis(-angleDegrees, Vector3::Right());
    // Steps half the thickness down along the tilted normal, so that position ends up on the top
    // face.
    const Vector3 center = position - rotation * Vector3(0.0f, size.y * 0.5f, 0.0f);
    return MakeBox(FixtureBox{center, size, rotation, 0, "Ramp"});
}

SceneObject* Wall(const FixtureBox& box) { return MakeBox(box); }

SceneObject* DynamicBox(const FixtureBox& box, float mass) {
    SceneObject* object = MakeBox(box);
    if (object != nullptr) {
        object->AddComponent<Rigidbody>()->SetMass(mass);
    }
    return object;
}

SceneObject* DynamicSphere(const Vector3& position, float radius, float mass) {
    SceneObject* object = SceneObject::Create("Sphere");
    if (object == nullptr) {
        return nullptr;
    }
    object->GetTransform()->SetPosition(position);
    object->AddComponent<SphereCollider>(radius);
    object->AddComponent<Rigidbody>()->SetMass(mass);
    return object;
}

SceneObject* MovingPlatform(const Vector3& from, const Vector3& to, float speed, const Vector3& size) {
    SceneObject* object = MakeBox(FixtureBox{from, size, Quaternion::Identity(), 0, "Platform"});
    if (object == nullptr) {
        return nullptr;
    }
    object->AddComponent<Rigidbody>()->SetIsKinematic(true);
    // The box was placed at from, which matches the mover's initial heading towards to.
    object->AddComponent<PlatformMover>(from, to, speed);
    return object;
}

SceneObject* TriggerVolume(const FixtureBox& box) {
    SceneObject* object = MakeBox(box);
    if (object != nullptr) {
        // MakeBox has just added the BoxCollider, so the lookup finds it.
        object->GetComponent<BoxCollider>()->SetIsTrigger(true);
    }
    return object;
}

}  // namespace PhysicsFixtures

}  // namespace engine
