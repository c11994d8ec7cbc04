#pragma once

// Pieces the cameras that follow the player or a vehicle share: look-input tuning and the pitch and yaw it
// turns, roll removal, the flat pivot offset, the nearest point of a target's box and the named
// configurations with their eased distance.

#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace Zumbra::Velk::Mission::Camera {

/// Look-input tuning: curves from |input| to turn speed, a multiplier and the pitch limits in degrees.
/// X is pitch (vertical input), Y is yaw (horizontal input).
struct RotationByInputParams {
    engine::AnimationCurve XSpeed;
    engine::AnimationCurve YSpeed;
    float SpeedMult = 1.0f;
    float YLimitMax = 0.0f;
    float YLimitMin = 0.0f;
};

/// Pitch and yaw (radians) turned by look input, shared by the behaviours that follow the player.
struct InputRotation {
    float rotX = 0.0f;
    float rotY = 0.0f;

    /// Takes pitch (in -pi..pi) and yaw from a rotation.
    void ChangeParameters(const engine::Quaternion& rotation);
    /// Turns by the input (through the curves unless raw) over the frame time and returns the rotation;
    /// pitch is held within the limits, a not-a-number angle becomes 0.
    engine::Quaternion CalculateCameraRotationByInput(const RotationByInputParams& parameters, const engine::Vector2& input,
                                                      bool useRawInput, float deltaTime);
};

/// The first configuration named `name` (its ConfigType), else the fallback.
template <class C>
const C& FindConfig(const std::vector<C>& configs, std::string_view name, const C& fallback)
{
    for (const C& config : configs) {
        if (config.ConfigType == name) {
            return config;
        }
    }
    return fallback;
}

/// One frame of the distance addition easing towards its goal after a configuration change: linear
/// interpolation by twice the time since the change, so it arrives within half a second.
inline void EaseAdditionalDistance(float& current, float goal, float& timer, float deltaTime)
{
    if (current != goal) {
        current = current + (goal - current) * std::clamp(timer * 2.0f, 0.0f, 1.0f);
        timer += deltaTime;
    }
}

/// Turns `rotation` about its own forward axis so that its roll (Euler z) becomes 0.
engine::Quaternion RemoveRoll(const engine::Quaternion& rotation);
/// The point of a box (corners in `space`'s own coordinates) nearest to a world point.
engine::Vector3 NearestPointOnBox(const engine::Transform& space, const engine::Vector3& minCorner,
                                  const engine::Vector3& maxCorner, const engine::Vector3& point);
/// (up x forwardDir) x offset.x + up x offset.y + forwardDir x offset.z, with up the world up.
engine::Vector3 FlatHeadOffset(const engine::Vector3& forwardDir, const engine::Vector3& offset);

} // namespace Zumbra::Velk::Mission::Camera
