/*
 * Tests whether a camera posture is free of obstacles, using two kinematic trigger colliders. A
 * caller sizes a dummy, sets a posture and then asks PostureIsClear, which also hands back a
 * depth. The box answers from rays cast out of the look point and uses its trigger contact just to
 * decide whether the corners are tested as well. The sphere answers from contact alone, so its
 * answer follows a new posture only after physics has reported the contacts there. Both remember a
 * single touching collider, filled by enter and stay and emptied by exit.
 */
#include "game/player/camera/CameraDummies.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(Zumbra::Velk::Mission::Camera::BoxCameraDummy, "Zumbra.Velk.Mission.Camera.BoxCameraDummy")
{
    t.Implements<Zumbra::Velk::Mission::Camera::ICameraDummy>();
    ENGINE_FIELD(DebugMode);
    ENGINE_FIELD(DummyLength);
    ENGINE_FIELD(SizeMultiplier);
    ENGINE_FIELD(LayerMask);
    ENGINE_FIELD(mainCollider);
}
ENGINE_REFLECT(Zumbra::Velk::Mission::Camera::SimpleCameraDummy, "Zumbra.Velk.Mission.Camera.SimpleCameraDummy")
{
    t.Implements<Zumbra::Velk::Mission::Camera::ICameraDummy>();
    ENGINE_FIELD(DebugMode);
    ENGINE_FIELD(SizeMultiplier);
    ENGINE_FIELD(LayerMask);
    ENGINE_FIELD(mainCollider);
}

namespace Zumbra::Velk::Mission::Camera {

namespace {

// Doubles as the box's depth for "no obstacle" and as the length below which a ray is not cast.
constexpr float Epsilon = engine::Mathf::kEpsilon;

// The dummy's own body: kinematic, its collider a trigger.
engine::Rigidbody* PrepareBody(engine::Component& dummy, engine::Collider* collider)
{
    // Either part may be absent: what exists is set up, and the result is null without a rigid
    // body.
    engine::Rigidbody* body = dummy.GetComponent<engine::Rigidbody>();
    if (body != nullptr) {
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
    }
    if (collider != nullptr) {
        collider->SetIsTrigger(true);
    }
    return body;
}

// The kinematic body follows its transform at the next physics step, and so do its trigger contacts; the
// rays of a test made right after see the posture just set.
void MoveTo(engine::Component& dummy, const CameraPosture& posture)
{
    dummy.GetTransform()->SetPositionAndRotation(posture.position, posture.rotation);
}

void LogContact(const char* format, const engine::Collider& other)
{
    std::string text = format;
    // The format must contain {0}: std::string::replace throws std::out_of_range when find returns
    // npos.
    text.replace(text.find("{0}"), 3, other.GetSceneObject() != nullptr ? other.GetSceneObject()->Name() : "?");
    engine::Log::Info(text);
}

} // namespace

// ---- box ----

void BoxCameraDummy::OnCreate()
{
    // A collider that is already assigned is kept. This has to come before PrepareBody, which
    // makes that collider a trigger.
    if (mainCollider.Get() == nullptr) {
        mainCollider = engine::Handle<engine::BoxCollider>(GetComponent<engine::BoxCollider>());
    }
    mainRigidbody = engine::Handle<engine::Rigidbody>(PrepareBody(*this, Box()));
    // Room for one centre depth and four corner depths, the most a test stores.
    obstaclesOffsets.reserve(5);
}

void BoxCameraDummy::OnTriggerEnter(engine::Collider& other)
{
    otherCollider = engine::Handle<engine::Collider>(&other);
    if (DebugMode) {
        LogContact("Received collision with {0}", other);
    }
}

void BoxCameraDummy::OnTriggerStay(engine::Collider& other)
{
    // Refills the slot on every stay call, which matters after another collider's exit has emptied
    // it. In debug mode it also logs each time.
    OnTriggerEnter(other);
}

void BoxCameraDummy::OnTriggerExit(engine::Collider& other)
{
    // Clears the slot whichever collider leaves; one that is still inside is recorded again by its
    // next stay call.
    otherCollider.Reset();
    if (DebugMode) {
        LogContact("Received collision with {0}", other);
    }
}

void BoxCameraDummy::SetPosture(const CameraPosture& posture)
{
    MoveTo(*this, posture);
}

CameraPosture BoxCameraDummy::GetPosture() const
{
    const engine::Transform* transform = GetTransform();
    return CameraPosture(transform->Position(), transform->Rotation());
}

void BoxCameraDummy::ChangeSize(float halfWidth, float halfHeight)
{
    if (engine::BoxCollider* box = Box()) {
        // Half extents become full ones: 0.5 by 0.3 with multiplier 1 and length 0.1 gives a box
        // of 1.0 x 0.6 x 0.1.
        box->SetSize(engine::Vector3(2.0f * halfWidth * SizeMultiplier, 2.0f * halfHeight * SizeMultiplier, DummyLength));
    }
}

void BoxCameraDummy::ChangeNearPlaneOffset(float offset)
{
    if (engine::BoxCollider* box = Box()) {
        box->SetCenter(engine::Vector3(0.0f, 0.0f, offset));
    }
}

float BoxCameraDummy::GetSize() const
{
    const engine::BoxCollider* box = Box();
    // With a near plane offset of 0.3 and a length of 0.1 this is 0.4; without a box just the
    // length counts.
    return box != nullptr ? box->Center().z + DummyLength : DummyLength;
}

engine::Vector3 BoxCameraDummy::GetLastCollisionNormal() const
{
    // Comes from the last ray of the latest test that met an obstacle, and is zero when none did.
    // With its height dropped, the vector may be shorter than 1.
    return engine::Vector3(resultVector.x, 0.0f, resultVector.z);
}

float BoxCameraDummy::RayDepth(const engine::Transform* followTransform, const engine::Vector3& targetPosition,
                               const engine::Vector3& point)
{
    ++lastRayCount;
    const engine::PhysicsWorld* world = engine::PhysicsWorld::For(GetEngine());
    const engine::Vector3 toPoint = point - targetPosition;
    const float length = toPoint.Magnitude();
    engine::RaycastHit hit;
    // A zero-length line of sight crosses nothing.
    if (world == nullptr || length <= Epsilon ||
        !world->Raycast(engine::PhysicsRay{targetPosition, toPoint}, length, &hit, engine::QueryFilter{LayerMask})) {
        return Epsilon;
    }
    // A hit on the followed object or one of its children is not an obstacle, so the point counts
    // as clear and resultVector stays as it was.
    const bool own = followTransform != nullptr && hit.transform != nullptr &&
                     (hit.transform == followTransform || hit.transform->IsChildOf(followTransform));
    if (own) {
        return Epsilon;
    }
    resultVector = hit.normal;
    // Measured back from the tested point: with the point 5 units from the look point and a wall
    // at 3, the depth is 2.
    return engine::Vector3::Distance(point, hit.point);
}

bool BoxCameraDummy::PostureIsClear(const engine::Transform* followTransform, const engine::Vector3& targetPosition,
                                    float& maxOffset)
{
    // Results of the previous test must go first: old depths would raise the maximum, and an old
    // normal would outlive its obstacle.
    obstaclesOffsets.clear();
    resultVector = engine::Vector3::Zero();
    maxOffset = Epsilon;
    lastRayCount = 0;

    const engine::Transform* transform = GetTransform();
    const engine::BoxCollider* box = Box();
    const float centreZ = box != nullptr ? box->Center().z : 0.0f;
    const engine::Vector3 centre = transform->Position() + transform->Forward() * centreZ;
    // Kept for GetObstacleOffset, which returns Epsilon until a test has set a length here.
    checkLength = engine::Vector3::Distance(targetPosition, centre);

    if (const float o = RayDepth(followTransform, targetPosition, centre); o > Epsilon) {
        obstaclesOffsets.push_back(o);
    }
    // A contact alone does not block the posture; it just asks for the corner rays. If all five
    // rays are clear, the result is still clear.
    if (otherCollider.Get() != nullptr || !obstaclesOffsets.empty()) {
        // Without a box the half extents are zero and all four corners fall on the centre.
        const engine::Vector3 h = (box != nullptr ? box->Size() : engine::Vector3::Zero()) * 0.5f;
        const engine::Vector3 right = transform->Right();
        const engine::Vector3 up = transform->Up();
        const engine::Vector3 lowerLeft = centre - right * h.x - up * h.y;
        const engine::Vector3 upperLeft = lowerLeft + up * (2.0f * h.y);
        const engine::Vector3 upperRight = centre + right * h.x + up * h.y;
        const engine::Vector3 lowerRight = upperRight - up * (2.0f * h.y);
        for (const engine::Vector3& corner : {lowerLeft, upperLeft, upperRight, lowerRight}) {
            // Clear corners add Epsilon, which cannot raise the maximum. Depths of 2, 0.5 and
            // three times Epsilon give maxOffset 2 and a blocked posture.
            obstaclesOffsets.push_back(RayDepth(followTransform, targetPosition, corner));
        }
    }
    for (float offset : obstaclesOffsets) {
        maxOffset = std::max(maxOffset, offset);
    }
    return maxOffset <= Epsilon;
}

float BoxCameraDummy::GetObstacleOffset(const engine::Vector3& cornerPosition) const
{
    const engine::PhysicsWorld* world = engine::PhysicsWorld::For(GetEngine());
    const engine::Vector3 forward = GetTransform()->Forward();
    engine::RaycastHit hit;
    if (world == nullptr || checkLength <= Epsilon ||
        !world->Raycast(engine::PhysicsRay{cornerPosition + forward * checkLength, -forward}, checkLength, &hit,
                        engine::QueryFilter{LayerMask})) {
        return Epsilon;
    }
    return engine::Vector3::Distance(cornerPosition, hit.point);
}

// ---- sphere ----

void SimpleCameraDummy::OnCreate()
{
    if (mainCollider.Get() == nullptr) {
        mainCollider = engine::Handle<engine::SphereCollider>(GetComponent<engine::SphereCollider>());
    }
    mainRigidbody = engine::Handle<engine::Rigidbody>(PrepareBody(*this, mainCollider.Get()));
}

void SimpleCameraDummy::OnTriggerEnter(engine::Collider& other)
{
    otherCollider = engine::Handle<engine::Collider>(&other);
    if (DebugMode) {
        LogContact("Recieved collision with {0}", other);
    }
}

void SimpleCameraDummy::OnTriggerStay(engine::Collider& other)
{
    OnTriggerEnter(other);
}

void SimpleCameraDummy::OnTriggerExit(engine::Collider& other)
{
    otherCollider.Reset();
    if (DebugMode) {
        LogContact("Recieved collision with {0}", other);
    }
}

bool SimpleCameraDummy::PostureIsClear(const engine::Transform*, const engine::Vector3&, float& maxOffset)
{
    // The depth is 0 even when blocked, so a caller learns that something touches the sphere but
    // not how far to move. The look point and follow transform play no part.
    maxOffset = 0.0f;
    return otherCollider.Get() == nullptr;
}

bool SimpleCameraDummy::PostureIsClear(const engine::Vector3& targetPosition, float& maxOffset)
{
    return PostureIsClear(nullptr, targetPosition, maxOffset);
}

void SimpleCameraDummy::SetPosture(const CameraPosture& posture)
{
    MoveTo(*this, posture);
}

CameraPosture SimpleCameraDummy::GetPosture() const
{
    const engine::Transform* transform = GetTransform();
    return CameraPosture(transform->Position(), transform->Rotation());
}

void SimpleCameraDummy::ChangeSize(float halfWidth, float halfHeight)
{
    if (engine::SphereCollider* sphere = mainCollider.Get()) {
        // The radius is half the diagonal, so the sphere reaches the corners of the rectangle: 0.4
        // and 0.3 give 0.5, or 0.65 with the default multiplier of 1.3.
        sphere->SetRadius(std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight) * SizeMultiplier);
    }
}

float SimpleCameraDummy::GetSize() const
{
    const engine::SphereCollider* sphere = mainCollider.Get();
    // The farthest reach along the local forward axis: radius 0.65 with the centre at 0.3 gives
    // 0.95. Without a collider it is 0, whereas the box falls back to its length.
    return sphere != nullptr ? sphere->Radius() + sphere->Center().z : 0.0f;
}

void SimpleCameraDummy::ChangeNearPlaneOffset(float offset)
{
    if (engine::SphereCollider* sphere = mainCollider.Get()) {
        // Replaces the whole centre, so any sideways or vertical offset set on the collider is
        // lost.
        sphere->SetCenter(engine::Vector3(0.0f, 0.0f, offset));
    }
}

} // namespace Zumbra::Velk::Mission::Camera
