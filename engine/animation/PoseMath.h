#pragma once

#include "engine/math/Quaternion.h"

#include <cmath>

namespace engine::pose_math {

/// Normalised lerp along the shorter arc, inline for the per-bone blending loops; t is not clamped.
inline Quaternion NLerp(const Quaternion& a, const Quaternion& b, float t) {
    const float sign = Quaternion::Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float s = 1.0f - t;
    const float k = t * sign;
    Quaternion r(a.x * s + b.x * k, a.y * s + b.y * k, a.z * s + b.z * k, a.w * s + b.w * k);
    const float lengthSquared = Quaternion::Dot(r, r);
    if (lengthSquared < 1e-20f) {
        return a;
    }
    const float inverse = 1.0f / std::sqrt(lengthSquared);
    return Quaternion(r.x * inverse, r.y * inverse, r.z * inverse, r.w * inverse);
}

/// Unit-length copy (identity for zero), inline.
inline Quaternion Normalize(const Quaternion& q) {
    const float lengthSquared = Quaternion::Dot(q, q);
    if (lengthSquared < 1e-20f) {
        return Quaternion::Identity();
    }
    const float inverse = 1.0f / std::sqrt(lengthSquared);
    return Quaternion(q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse);
}

} // namespace engine::pose_math
