#pragma once

// The two camera dummies: a box the size of the near clip plane that casts rays to its centre and
// corners, and a sphere that only reports contact.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/camera/ICameraDummy.h"

#include <vector>

namespace Zumbra::Velk::Mission::Camera {

/// A kinematic trigger box on the near plane; its test casts one ray from the look point to the box's
/// centre and, when that ray or a trigger contact reports an obstacle, four more to its corners.
class BoxCameraDummy final : public engine::Component, public ICameraDummy, public engine::ITriggerHandler {
    ENGINE_COMPONENT(BoxCameraDummy, engine::Component)

public:
    BoxCameraDummy() = default;

    bool DebugMode = false;
    /// Depth of the box along the view.
    float DummyLength = 0.1f;
    /// Scale of the box's width and height.
    float SizeMultiplier = 1.0f;
    /// Layers that count as obstacles for the rays.
    std::uint32_t LayerMask = engine::LayerMask::kDefaultRaycastLayers;
    engine::Handle<engine::BoxCollider> mainCollider;

    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    bool PostureIsClear(const engine::Transform* followTransform, const engine::Vector3& targetPosition,
                        float& maxOffset) override;
    bool PostureIsClear(const engine::Vector3& targetPosition, float& maxOffset) override
    {
        return PostureIsClear(nullptr, targetPosition, maxOffset);
    }
    void SetPosture(const CameraPosture& posture) override;
    CameraPosture GetPosture() const override;
    void ChangeSize(float halfWidth, float halfHeight) override;
    float GetSize() const override;
    void ChangeNearPlaneOffset(float offset) override;
    /// The last hit normal with its height dropped.
    engine::Vector3 GetLastCollisionNormal() const override;
    /// Unused by the game: the distance from a corner forward to the nearest obstacle face, or the smallest float.
    float GetObstacleOffset(const engine::Vector3& cornerPosition) const;

    /// Rays cast by the last test (1 or 5).
    int LastRayCount() const { return lastRayCount; }
    /// The collider last reported touching the box; nullptr when none.
    engine::Collider* OtherCollider() const { return otherCollider.Get(); }

private:
    float RayDepth(const engine::Transform* followTransform, const engine::Vector3& targetPosition,
                   const engine::Vector3& point);
    engine::BoxCollider* Box() const { return mainCollider.Get(); }

    engine::Handle<engine::Rigidbody> mainRigidbody;
    engine::Handle<engine::Collider> otherCollider;
    float checkLength = 0.0f;
    std::vector<float> obstaclesOffsets;
    engine::Vector3 resultVector;
    int lastRayCount = 0;
};

/// A kinematic trigger sphere: blocked exactly while something touches it, always with depth 0.
class SimpleCameraDummy final : public engine::Component, public ICameraDummy, public engine::ITriggerHandler {
    ENGINE_COMPONENT(SimpleCameraDummy, engine::Component)

public:
    SimpleCameraDummy() = default;

    bool DebugMode = false;
    float SizeMultiplier = 1.3f;
    std::uint32_t LayerMask = engine::LayerMask::kDefaultRaycastLayers;
    engine::Handle<engine::SphereCollider> mainCollider;

    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    bool PostureIsClear(const engine::Transform* followTransform, const engine::Vector3& targetPosition,
                        float& maxOffset) override;
    bool PostureIsClear(const engine::Vector3& targetPosition, float& maxOffset) override;
    void SetPosture(const CameraPosture& posture) override;
    CameraPosture GetPosture() const override;
    void ChangeSize(float halfWidth, float halfHeight) override;
    float GetSize() const override;
    void ChangeNearPlaneOffset(float offset) override;
    engine::Vector3 GetLastCollisionNormal() const override { return lastNormal; }

private:
    engine::Handle<engine::Rigidbody> mainRigidbody;
    engine::Handle<engine::Collider> otherCollider;
    engine::Vector3 lastNormal;
};

} // namespace Zumbra::Velk::Mission::Camera
