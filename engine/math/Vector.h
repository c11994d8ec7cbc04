#pragma once

#include "engine/math/Mathf.h"

namespace engine {

struct Vector3;

/// A 2D vector value (UI, screen and ground-plane work).
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  /// Drops z.
  explicit Vector2(const Vector3& v);

  /// Component-wise arithmetic; division by zero gives infinities as floats do.
  constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
  Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
  Vector2& operator*=(float s) { return *this = *this * s; }
  Vector2& operator/=(float s) { return *this = *this / s; }
  /// Near-equality: the difference is shorter than 1e-5.
  bool operator==(const Vector2& o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
  bool operator!=(const Vector2& o) const { return !(*this == o); }
  /// Component by index 0..1.
  float& operator[](int i) { return i == 0 ? x : y; }
  float operator[](int i) const { return i == 0 ? x : y; }

  /// Length, and squared length (cheaper, for comparisons).
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  /// Unit vector in the same direction; zero (shorter than 1e-5) stays zero.
  Vector2 Normalized() const;
  /// Normalises in place; zero stays zero.
  void Normalize() { *this = Normalized(); }

  /// Unit axes and the all-zero / all-one vectors.
  static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 One() { return {1.0f, 1.0f}; }
  static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 Right() { return {1.0f, 0.0f}; }
  static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }

  /// Dot product.
  static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  /// Distance between two points.
  static float Distance(const Vector2& a, const Vector2& b) { return (a - b).Magnitude(); }
  /// Linear interpolation, t clamped to 0..1.
  static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  /// Linear interpolation; t is not clamped.
  static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  /// Unsigned angle in degrees, 0..180; 0 when either vector is zero.
  static float Angle(const Vector2& from, const Vector2& to);
  /// Angle in degrees, positive when the turn from `from` to `to` is counter-clockwise (x to y).
  static float SignedAngle(const Vector2& from, const Vector2& to);
  /// Moves current towards target by at most maxDistance, landing on it when close enough.
  static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistance);
  /// Per-component critically damped approach (see Mathf::SmoothDamp); never overshoots.
  static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity,
                            float smoothTime, float deltaTime, float maxSpeed = Mathf::kInfinity);
  /// Component-wise product.
  static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
  /// Component-wise minimum and maximum.
  static Vector2 Min(const Vector2& a, const Vector2& b) {
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y)};
  }
  static Vector2 Max(const Vector2& a, const Vector2& b) {
    return {std::fmax(a.x, b.x), std::fmax(a.y, b.y)};
  }
  /// The vector shortened to at most maxLength.
  static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
  /// The vector turned 90 degrees counter-clockwise.
  static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
  /// Reflection of direction off a surface with the given unit normal.
  static constexpr Vector2 Reflect(const Vector2& direction, const Vector2& normal) {
    return direction - normal * (2.0f * Dot(direction, normal));
  }
};

/// A 3D vector value. Left-handed axes: x right, y up, z forward.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
  /// From a 2D vector, z = 0 unless given.
  explicit constexpr Vector3(const Vector2& v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

  /// Component-wise arithmetic; division by zero gives infinities as floats do.
  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
  Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  Vector3& operator/=(float s) { return *this = *this / s; }
  /// Near-equality: the difference is shorter than 1e-5.
  bool operator==(const Vector3& o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
  bool operator!=(const Vector3& o) const { return !(*this == o); }
  /// Component by index 0..2.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  /// Length, and squared length (cheaper, for comparisons).
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  /// Unit vector in the same direction; zero (shorter than 1e-5) stays zero.
  Vector3 Normalized() const;
  /// Normalises in place; zero stays zero.
  void Normalize() { *this = Normalized(); }

  /// Unit axes (left-handed: Right +x, Up +y, Forward +z) and the all-zero / all-one vectors.
  static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }
  static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }

  /// Dot product.
  static constexpr float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
  }
  /// Cross product; Cross(Forward, Up) == Left in these axes.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  /// Distance between two points.
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
  /// Linear interpolation, t clamped to 0..1.
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  /// Linear interpolation; t is not clamped.
  static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  /// Unsigned angle between two directions in degrees, 0..180; 0 when either is zero.
  static float Angle(const Vector3& from, const Vector3& to);
  /// Angle(from, to) * Sign(Dot(axis, Cross(from, to))): positive for a positive turn about axis.
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  /// Projection of v onto the line along onNormal; zero when onNormal is zero.
  static Vector3 Project(const Vector3& v, const Vector3& onNormal);
  /// v with its component along planeNormal removed.
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
  /// Reflection of direction off a surface with the given unit normal.
  static constexpr Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
    return direction - normal * (2.0f * Dot(direction, normal));
  }
  /// Moves current towards target by at most maxDistance, landing on it when close enough.
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
  /// Critically damped approach per component (see Mathf::SmoothDamp); the change is limited to
  /// maxSpeed * smoothTime in length; a result past the target (positive dot of target - current
  /// and result - target) is the target with zero velocity.
  static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float deltaTime, float maxSpeed = Mathf::kInfinity);
  /// Component-wise product.
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
  }
  /// Component-wise minimum and maximum.
  static Vector3 Min(const Vector3& a, const Vector3& b) {
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
  }
  static Vector3 Max(const Vector3& a, const Vector3& b) {
    return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
  }
  /// The vector shortened to at most maxLength.
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
  /// Spherical interpolation: direction turns along the arc, length is lerped; t clamped to 0..1.
  static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
  /// Slerp without clamping t.
  static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
  /// Turns current towards target by at most maxRadiansDelta and changes its length by at most
  /// maxMagnitudeDelta; the result reaches target when both limits allow.
  static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta);
  /// Makes normal unit length and tangent a unit vector perpendicular to it.
  static void OrthoNormalize(Vector3& normal, Vector3& tangent);
};

/// A 4D vector value (homogeneous points, shader parameters).
struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}
  /// From a 3D vector with the given w.
  constexpr Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

  /// Component-wise arithmetic; division by zero gives infinities as floats do.
  constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
  constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
  Vector4& operator+=(const Vector4& o) { return *this = *this + o; }
  Vector4& operator-=(const Vector4& o) { return *this = *this - o; }
  Vector4& operator*=(float s) { return *this = *this * s; }
  /// Near-equality: the difference is shorter than 1e-5.
  bool operator==(const Vector4& o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
  bool operator!=(const Vector4& o) const { return !(*this == o); }
  /// Component by index 0..3.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

  /// Length, and squared length (cheaper, for comparisons).
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  /// Unit vector in the same direction; zero stays zero.
  Vector4 Normalized() const;
  /// The x, y, z part.
  constexpr Vector3 XYZ() const { return {x, y, z}; }

  /// The all-zero / all-one vectors.
  static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  /// Dot product.
  static constexpr float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  /// Distance between two points.
  static float Distance(const Vector4& a, const Vector4& b) { return (a - b).Magnitude(); }
  /// Linear interpolation, t clamped to 0..1.
  static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  /// Linear interpolation; t is not clamped.
  static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
    return a + (b - a) * t;
  }
  /// Component-wise product.
  static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
  }
};

constexpr Vector2 operator*(float s, const Vector2& v) { return v * s; }
constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }
constexpr Vector4 operator*(float s, const Vector4& v) { return v * s; }

inline Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

}  // namespace engine
