/*
 * Creates, blends and decomposes rotations held as quaternions. Directions become rotations
 * through LookRotation, which hands an orthonormal basis to FromBasis or falls back to
 * FromToRotation. The blends rest on SlerpUnclamped and LerpUnclamped, which treat q and -q as the
 * same rotation; RotateTowards turns an angle limit into a blend fraction for the former.
 * EulerAngles undoes Euler and depends on its exact multiplication order.
 */
#include "engine/math/Quaternion.h"

namespace engine {
namespace {

// Rotation whose local x, y, z axes are the given orthonormal columns.
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // The trace equals 4w^2 - 1, so a positive one means w is large enough to divide by. Otherwise
  // the largest diagonal element picks the largest of x, y and z as divisor. A half turn about x
  // has diagonal (1, -1, -1), so s = 4 and q = (1, 0, 0, 0).
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

float WrapDegrees360(float degrees) {
  // fmod keeps the sign of its input: -90 stays -90 and then becomes 270.
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // Adding 360 to a tiny negative value can round to exactly 360, which has to read as 0.
  if (d >= 360.0f) d -= 360.0f;
  return d == 0.0f ? 0.0f : d;  // no -0
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  const Vector3 n = axis.Normalized();
  if (n == Vector3::Zero()) return Identity();
  // Quaternions store half the angle: 90 degrees about +y gives y = w = 0.7071.
  const float half = degrees * Mathf::kDeg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(const Vector3& d) {
  // EulerAngles reads matrix elements derived for this order; changing one means changing the
  // other.
  return AngleAxis(d.y, Vector3::Up()) * AngleAxis(d.x, Vector3::Right()) *
         AngleAxis(d.z, Vector3::Forward());
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 f = forward.Normalized();
  if (f == Vector3::Zero()) return Identity();
  // Cross(up, f) points along +x for up = +y and f = +z. It vanishes when up is parallel to f or
  // zero, and then no basis can be built.
  const Vector3 r = Vector3::Cross(up, f).Normalized();
  if (r == Vector3::Zero()) return FromToRotation(Vector3::Forward(), f);
  // f and r are perpendicular unit vectors, so their cross product is already unit length; it
  // replaces the caller's up, which may lean.
  return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = from.Normalized();
  const Vector3 b = to.Normalized();
  if (a == Vector3::Zero() || b == Vector3::Zero()) return Identity();
  const float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return Identity();
  // For opposite directions both the cross product and 1 + d vanish, so any perpendicular axis
  // serves for the half turn. The second choice covers a lying along x, where the first cross
  // product is near zero.
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(a, Vector3::Right());
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(a, Vector3::Up());
    return AngleAxis(180.0f, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  // Normalising (cross, 1 + cos) halves the angle without trigonometry: at 90 degrees the cross
  // has length 1 and w is 1, giving w = 0.7071 = cos 45.
  return Quaternion(c.x, c.y, c.z, 1.0f + d).Normalized();
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  const float n = Dot(q, q);
  if (n == 0.0f) return Identity();
  // Dividing by the squared norm makes this the true inverse for non-unit input too.
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  Quaternion e = b;
  float d = Dot(a, b);
  // A negative dot means b is the far one of its two equal forms; negating it takes the shorter
  // arc.
  if (d < 0.0f) {
    d = -d;
    e = {-b.x, -b.y, -b.z, -b.w};
  }
  // Nearly equal rotations would divide by a sine close to 0, and a normalised lerp is almost
  // identical there.
  if (d > 0.9995f) return LerpUnclamped(a, e, t);
  const float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
  const float s = std::sin(theta);
  // At 60 degrees between the quaternions and t = 0.5, both weights are 0.5 / 0.866 = 0.577.
  const float wa = std::sin((1.0f - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return Quaternion(a.x * wa + e.x * wb, a.y * wa + e.y * wb, a.z * wa + e.z * wb,
                    a.w * wa + e.w * wb)
      .Normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  return Quaternion(a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t,
                    a.z + (sign * b.z - a.z) * t, a.w + (sign * b.w - a.w) * t)
      .Normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // The limit becomes a fraction: 30 of 90 degrees gives t = 1/3. The cap at 1 stops at the
  // target, while a negative limit gives a negative t and turns away.
  return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  const float d = std::fmin(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
  // Differences below about 0.16 degrees read as 0, so RotateTowards then returns its target at
  // once.
  return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::kRad2Deg;
}

Quaternion Quaternion::Normalized(const Quaternion& q) {
  const float n = std::sqrt(Dot(q, q));
  if (n < 1e-12f) return Identity();
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Vector3 Quaternion::EulerAngles() const {
  // Rotation matrix of Ry(yaw) * Rx(pitch) * Rz(roll): m12 = -sin(pitch),
  // m02 / m22 give the yaw, m10 / m11 the roll.
  const Quaternion q = Normalized();
  const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
  const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
  const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  // Rounding can push the sine just past 1, where asin would return NaN.
  const float sinPitch = Mathf::Clamp(-m12, -1.0f, 1.0f);
  float pitch = std::asin(sinPitch);
  float yaw;
  float roll;
  // Reached within about 0.26 degrees of straight up or down, where all four elements used for yaw
  // and roll shrink towards 0.
  if (std::fabs(sinPitch) > 0.99999f) {
    // Gimbal lock: roll and yaw turn about the same axis; give it all to yaw.
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    // At pitch 90 only yaw minus roll can be recovered: Euler(90, 50, 20) reads back as (90, 30,
    // 0).
    yaw = std::atan2(-m20, m00);
    roll = 0.0f;
  } else {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  }
  return {WrapDegrees360(pitch * Mathf::kRad2Deg), WrapDegrees360(yaw * Mathf::kRad2Deg),
          WrapDegrees360(roll * Mathf::kRad2Deg)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
  Quaternion q = Normalized();
  // The form with w >= 0 keeps the angle within 0..180.
  if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
  degrees = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::kRad2Deg;
  // The sine of the half angle, which is the length of (x, y, z). Near 0 the axis is undefined,
  // hence the fixed one.
  const float s = std::sqrt(std::fmax(0.0f, 1.0f - q.w * q.w));
  axis = s < 1e-6f ? Vector3::Right() : Vector3(q.x / s, q.y / s, q.z / s);
}

}  // namespace engine
