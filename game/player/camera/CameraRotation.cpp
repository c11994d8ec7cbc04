/*
 * Accumulates look input into a bounded pitch and yaw, and holds the geometry helpers that the
 * following cameras build their postures from. The angles stay in radians between calls, while the
 * limits and Euler rotations are in degrees, so each function converts at its edges.
 */
#include "game/player/camera/CameraRotation.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace Zumbra::Velk::Mission::Camera {

using engine::Mathf::kDeg2Rad;
using engine::Mathf::kPI;
using engine::Mathf::kRad2Deg;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

void InputRotation::ChangeParameters(const Quaternion& rotation)
{
    const Vector3 euler = rotation.EulerAngles() * kDeg2Rad;
    // Brings an upper-half pitch below zero: 350 degrees becomes -10. Left at 350, the later clamp
    // would throw the view to its upper limit.
    rotX = euler.x > kPI ? euler.x - 2.0f * kPI : euler.x;
    rotY = euler.y;
}

Quaternion InputRotation::CalculateCameraRotationByInput(const RotationByInputParams& parameters, const Vector2& input,
                                                         bool useRawInput, float deltaTime)
{
    float vertical = input.y;
    float horizontal = input.x;
    if (!useRawInput) {
        vertical = parameters.XSpeed.Evaluate(std::abs(input.y)) * engine::Mathf::Sign(input.y);
        horizontal = parameters.YSpeed.Evaluate(std::abs(input.x)) * engine::Mathf::Sign(input.x);
    }
    rotX += vertical * deltaTime * parameters.SpeedMult;
    rotY -= horizontal * deltaTime * parameters.SpeedMult;
    rotX = engine::Mathf::Clamp(rotX, parameters.YLimitMin * kDeg2Rad, parameters.YLimitMax * kDeg2Rad);
    // The angles carry over between frames, so a not-a-number left here would spoil the following
    // rotations too.
    if (std::isnan(rotX * kRad2Deg)) {
        rotX = 0.0f;
    }
    if (std::isnan(rotY * kRad2Deg)) {
        rotY = 0.0f;
    }
    return Quaternion::Euler(rotX * kRad2Deg, rotY * kRad2Deg, 0.0f);
}

Quaternion RemoveRoll(const Quaternion& rotation)
{
    // Multiplying on the left turns about the already rotated forward axis, so the view direction
    // stays put.
    return Quaternion::AngleAxis(-rotation.EulerAngles().z, rotation * Vector3::Forward()) * rotation;
}

Vector3 NearestPointOnBox(const engine::Transform& space, const Vector3& minCorner, const Vector3& maxCorner,
                          const Vector3& point)
{
    // Clamping in the box's own axes lets the box turn with its transform; a point inside comes
    // back as itself.
    const Vector3 local = space.InverseTransformPoint(point);
    return space.TransformPoint(Vector3(engine::Mathf::Clamp(local.x, minCorner.x, maxCorner.x),
                                        engine::Mathf::Clamp(local.y, minCorner.y, maxCorner.y),
                                        engine::Mathf::Clamp(local.z, minCorner.z, maxCorner.z)));
}

Vector3 FlatHeadOffset(const Vector3& forwardDir, const Vector3& offset)
{
    const Vector3 up = Vector3::Up();
    return Vector3::Cross(up, forwardDir) * offset.x + up * offset.y + forwardDir * offset.z;
}

} // namespace Zumbra::Velk::Mission::Camera
