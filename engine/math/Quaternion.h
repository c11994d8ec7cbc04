#pragma once

#include "engine/math/Vector.h"

namespace engine {

/// A rotation as a unit quaternion (x, y, z, w). Default-constructed it is the identity.
/// Composition: a * b applies b first, then a. Angles are in degrees.
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  /// Rotation of `degrees` about `axis` (normalised here); identity for a zero axis.
  static Quaternion AngleAxis(float degrees, const Vector3& axis);
  /// Rotation from Euler angles in degrees, applied z, then x, then y:
  /// AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward).
  static Quaternion Euler(const Vector3& degrees);
  static Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
  /// Rotation whose forward (+z) is `forward` and whose up lies towards `up`; identity for a zero
  /// forward; when up is parallel to forward the shortest turn from +z to forward is used.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
  /// Shortest rotation turning direction `from` onto direction `to`; identity if either is zero.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  /// The inverse rotation (conjugate over squared norm); identity for a zero quaternion.
  static Quaternion Inverse(const Quaternion& q);
  /// Spherical interpolation along the shorter arc, t clamped to 0..1.
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  /// Normalised linear interpolation along the shorter arc, t clamped to 0..1.
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  /// Turns from towards to by at most maxDegreesDelta (negative turns away, up to 180 degrees).
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to,
                                  float maxDegreesDelta);
  /// Angle in degrees (0..180) of the rotation taking a to b.
  static float Angle(const Quaternion& a, const Quaternion& b);
  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  /// Unit-length copy; identity for a zero quaternion.
  static Quaternion Normalized(const Quaternion& q);

  /// Unit-length copy; identity for a zero quaternion.
  Quaternion Normalized() const { return Normalized(*this); }
  /// Euler angles in degrees, each in 0..360, with Euler(EulerAngles()) the same rotation.
  /// At pitch +-90 the roll (z) reads 0 and the yaw carries the whole turn.
  Vector3 EulerAngles() const;
  /// Angle in degrees and unit axis of this rotation (axis is +x for the identity).
  void ToAngleAxis(float& degrees, Vector3& axis) const;

  /// Composition: (a * b) * v == a * (b * v).
  constexpr Quaternion operator*(const Quaternion& b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
            w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  /// The vector rotated by this rotation.
  constexpr Vector3 operator*(const Vector3& v) const {
    const Vector3 q(x, y, z);
    const Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
  }
  Quaternion& operator*=(const Quaternion& b) { return *this = *this * b; }
  /// Near-equality as rotations of the same sign: dot above 0.999999.
  bool operator==(const Quaternion& o) const { return Dot(*this, o) > 0.999999f; }
  bool operator!=(const Quaternion& o) const { return !(*this == o); }
};

}  // namespace engine
