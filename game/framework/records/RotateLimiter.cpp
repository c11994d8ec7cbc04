/*
 * Registers the limiter's two settings for reflection and clamps an aim rotation to an angle
 * around the body's middle rotation.
 */
#include "game/framework/records/RotateLimiter.h"

#include "engine/core/ReflectionMath.h"
#include "engine/math/Mathf.h"

#include <cmath>

ENGINE_REFLECT(Zumbra::Velk::Mission::PlayerShoot::RotateLimiter, "Zumbra.Velk.Mission.PlayerShoot.RotateLimiter")
{
    ENGINE_FIELD(MiddleRotation);
    ENGINE_FIELD(YLimit);
}

namespace Zumbra::Velk::Mission::PlayerShoot {

void RotateLimiter::ClampRotation(const engine::Quaternion& rootRotation, engine::Quaternion& rotation,
                                  bool& isClampedY) const
{
    // A rotation already within the limit stays untouched and reports false, whatever its yaw.
    isClampedY = false;
    const engine::Quaternion middle = rootRotation * MiddleRotation;
    const float angle = engine::Quaternion::Angle(middle, rotation);
    const float limit = static_cast<float>(YLimit);
    // With a limit of 0 or more, a zero angle returns here and never becomes the divisor below.
    if (angle <= limit) {
        return;
    }
    // Limit 30 and angle 40 keep 0.75 of the way from middle to the aim.
    rotation = engine::Quaternion::Lerp(middle, rotation, limit / angle);
    // The shortest yaw difference: 359 and 1 degrees are 2 apart, not 358.
    isClampedY = std::fabs(engine::Mathf::DeltaAngle(middle.EulerAngles().y, rotation.EulerAngles().y)) > limit * 0.5f;
}

} // namespace Zumbra::Velk::Mission::PlayerShoot
