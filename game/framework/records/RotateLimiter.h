#pragma once

// The angle limit of an aimed weapon, held by a firearm's hand set-up: the aimed rotation may leave
// the body's middle rotation by at most YLimit degrees.

#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"

namespace Zumbra::Velk::Mission::PlayerShoot {

class RotateLimiter {
public:
    ENGINE_TYPE(RotateLimiter, void)

    /// The aim's resting rotation relative to the body.
    engine::Quaternion MiddleRotation = engine::Quaternion::Identity();
    /// Degrees the aim may turn away from the middle rotation.
    int YLimit = 0;

    /// Pulls `rotation` back towards rootRotation x MiddleRotation so that it stays within YLimit
    /// degrees (component-wise blend, not spherical); isClampedY tells whether the yaw then still
    /// differs from the middle's by more than half the limit, so the body should turn.
    void ClampRotation(const engine::Quaternion& rootRotation, engine::Quaternion& rotation, bool& isClampedY) const;
};

} // namespace Zumbra::Velk::Mission::PlayerShoot
