/*
 * Gives the maths tests readable failure output and tolerance checks for vectors, rotations and
 * angle triples. The stream operators sit in namespace engine so that argument-dependent lookup
 * finds them, both for GoogleTest's own value printing and for the messages built below. The
 * checks return an AssertionResult, which lets EXPECT_TRUE report the values involved.
 */
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

inline std::ostream& operator<<(std::ostream& os, const Vector2& v) {
  return os << "(" << v.x << ", " << v.y << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Vector3& v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
  return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

}  // namespace engine

namespace engine::testing {

inline ::testing::AssertionResult VecNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  // A NaN distance fails this comparison, so it is reported as a mismatch.
  if (Vector3::Distance(a, b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " is not within " << tol << " of " << b;
}

inline ::testing::AssertionResult VecNear(const Vector2& a, const Vector2& b, float tol = 1e-4f) {
  if (Vector2::Distance(a, b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " is not within " << tol << " of " << b;
}

/// Same rotation (either sign of the quaternion) within tolDegrees.
inline ::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b,
                                               float tolDegrees = 0.05f) {
  const float angle = Quaternion::Angle(a, b);
  if (angle <= tolDegrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " differs from " << b << " by " << angle << " deg";
}

/// Angles equal modulo 360 within tol.
inline ::testing::AssertionResult AnglesNear(const Vector3& a, const Vector3& b, float tol = 0.01f) {
  for (int i = 0; i < 3; ++i) {
    // Compares along the shorter arc, so 0 matches 360 and 359 is 2 away from 1. Each component is
    // compared on its own: different triples describing the same rotation do not match.
    if (std::fabs(Mathf::DeltaAngle(a[i], b[i])) > tol)
      return ::testing::AssertionFailure() << a << " is not " << b << " (mod 360)";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace engine::testing
