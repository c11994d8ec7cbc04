#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

/// A 4x4 matrix stored column-major: element (row, col) is m[col * 4 + row].
/// Matrices act on column vectors: (A * B) * v == A * (B * v).
struct Matrix4x4 {
  float m[16] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

  /// Element at row, col (0..3).
  constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
  constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }

  static constexpr Matrix4x4 Zero() { return {}; }
  static constexpr Matrix4x4 Identity() {
    Matrix4x4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
  }
  /// Maps local points to world: p + r * (s ∘ v).
  static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
  static Matrix4x4 Translate(const Vector3& offset);
  static Matrix4x4 Rotate(const Quaternion& rotation);
  static Matrix4x4 Scale(const Vector3& scale);
  /// Projection for a view space looking along +z (left-handed, as the world): fov is the vertical
  /// field of view in degrees; near maps to clip z -1 and far to +1; clip w = view z.
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
  /// Orthographic projection of the box left..right, bottom..top, near..far (along +z) to -1..1.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear,
                         float zFar);
  /// Local-to-world pose of an object at `from` whose +z faces `to` with up towards `up`.
  static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);

  /// The inverse; the zero matrix when this one is singular.
  Matrix4x4 Inverse() const;
  Matrix4x4 Transpose() const;
  float Determinant() const;
  /// True when this is the identity (exactly).
  bool IsIdentity() const;

  Vector4 GetColumn(int col) const { return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]}; }
  Vector4 GetRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
  void SetColumn(int col, const Vector4& v);
  void SetRow(int row, const Vector4& v);
  /// The translation part (column 3).
  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
  /// The rotation of the upper 3x3 with scale removed (identity if degenerate).
  Quaternion GetRotation() const;
  /// The length of each of the first three columns.
  Vector3 LossyScale() const;

  /// Transforms a point with the full matrix and divides by w (projections).
  Vector3 MultiplyPoint(const Vector3& p) const;
  /// Transforms a point by the affine part only (no projective divide).
  Vector3 MultiplyPoint3x4(const Vector3& p) const;
  /// Transforms a direction by the upper 3x3 (no translation).
  Vector3 MultiplyVector(const Vector3& v) const;

  Matrix4x4 operator*(const Matrix4x4& b) const;
  Vector4 operator*(const Vector4& v) const;
  /// Exact element-wise comparison.
  bool operator==(const Matrix4x4& o) const;
  bool operator!=(const Matrix4x4& o) const { return !(*this == o); }
};

}  // namespace engine
