#pragma once

#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

class Rigidbody;
class SceneObject;

/// Where and what a fixture box is.
struct FixtureBox {
    FixtureBox(const Vector3& position_ = Vector3::Zero(), const Vector3& size_ = Vector3::One(),
               const Quaternion& rotation_ = Quaternion::Identity(), int layer_ = 0, std::string name_ = "Box")
        : position(position_), size(size_), rotation(rotation_), layer(layer_), name(std::move(name_)) {}
    Vector3 position;
    Vector3 size = Vector3::One();
    Quaternion rotation = Quaternion::Identity();
    int layer = 0;
    std::string name = "Box";
};

/// Moves its kinematic body back and forth between two points at a constant speed, one
/// MovePosition per physics step.
class PlatformMover final : public Component {
public:
    PlatformMover(const Vector3& from, const Vector3& to, float speed);
    ENGINE_CLONEABLE(PlatformMover)
    void OnPhysicsStep() override;
    /// Current velocity the mover drives the platform with.
    Vector3 CurrentVelocity() const;

private:
    Vector3 from_;
    Vector3 to_;
    float speed_ = 1.0f;
    bool towardsTo_ = true;
};

/// Scenes to test against real contacts, built in a line each in the current engine's active
/// scene. Each returns the new object (null when no engine runs).
namespace PhysicsFixtures {
/// A flat static box whose top face lies at height y.
SceneObject* Ground(float y = 0.0f, float extent = 200.0f, int layer = 0);
/// A static box tilted about x by angleDegrees, rising towards +z, its top centre at position.
SceneObject* Ramp(const Vector3& position, float angleDegrees, const Vector3& size = Vector3(4.0f, 0.5f, 10.0f));
/// A static box.
SceneObject* Wall(const FixtureBox& box);
/// A dynamic box body of the given mass.
SceneObject* DynamicBox(const FixtureBox& box, float mass = 1.0f);
/// A dynamic sphere body of the given mass.
SceneObject* DynamicSphere(const Vector3& position, float radius = 0.5f, float mass = 1.0f);
/// A kinematic box moving between from and to at speed (see PlatformMover).
SceneObject* MovingPlatform(const Vector3& from, const Vector3& to, float speed,
                            const Vector3& size = Vector3(4.0f, 0.5f, 4.0f));
/// A static box trigger.
SceneObject* TriggerVolume(const FixtureBox& box);
}  // namespace PhysicsFixtures

}  // namespace engine
