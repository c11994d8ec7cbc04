/*
 * Builds, inverts, splits and applies 4x4 transforms for column vectors. TRS is the shared
 * builder: Translate, Rotate, Scale and LookAt hand it neutral values for the parts they don't
 * set. Its layout, scaled rotation axes in columns 0 to 2 and position in column 3, is what
 * GetRotation and LossyScale read back. Perspective and Ortho fill their elements directly, and
 * points sent through a Perspective matrix need MultiplyPoint, which divides by w.
 */
#include "engine/math/Matrix4x4.h"

namespace engine {

Matrix4x4 Matrix4x4::TRS(const Vector3& p, const Quaternion& rotation, const Vector3& s) {
  // The element formulas below hold only for a unit quaternion; any other length would distort the
  // axes.
  const Quaternion q = rotation.Normalized();
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r;
  // Each column is a rotated local axis times that axis's scale, so scale acts before rotation. A
  // 90 degree turn about y (y = w = 0.7071) with s.x = 2 makes column 0 (0, 0, -2).
  r(0, 0) = (1.0f - 2.0f * (yy + zz)) * s.x;
  r(1, 0) = 2.0f * (xy + wz) * s.x;
  r(2, 0) = 2.0f * (xz - wy) * s.x;
  r(0, 1) = 2.0f * (xy - wz) * s.y;
  r(1, 1) = (1.0f - 2.0f * (xx + zz)) * s.y;
  r(2, 1) = 2.0f * (yz + wx) * s.y;
  r(0, 2) = 2.0f * (xz + wy) * s.z;
  r(1, 2) = 2.0f * (yz - wx) * s.z;
  r(2, 2) = (1.0f - 2.0f * (xx + yy)) * s.z;
  r(0, 3) = p.x;
  r(1, 3) = p.y;
  r(2, 3) = p.z;
  r(3, 3) = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& offset) {
  return TRS(offset, Quaternion::Identity(), Vector3::One());
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) {
  return TRS(Vector3::Zero(), rotation, Vector3::One());
}

Matrix4x4 Matrix4x4::Scale(const Vector3& scale) {
  return TRS(Vector3::Zero(), Quaternion::Identity(), scale);
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
  // Cotangent of half the vertical angle: 90 degrees gives 1, and a narrower view gives a larger
  // factor.
  const float f = 1.0f / std::tan(fovDegrees * Mathf::kDeg2Rad * 0.5f);
  Matrix4x4 r;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  // With w = view z, these two terms put zNear at -1 and zFar at 1 after the divide. For planes 1
  // and 3 they are 2 and -3: z = 1 gives -1 / 1 and z = 3 gives 3 / 3. The planes must differ.
  r(2, 2) = (zFar + zNear) / (zFar - zNear);
  r(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
  // Copies view z into w, which relies on r(3, 3) keeping its default 0.
  r(3, 2) = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
  // Identity supplies r(3, 3) = 1, so w stays 1 and MultiplyPoint's divide changes nothing.
  Matrix4x4 r = Identity();
  // Opposite sides must differ, as their distance is the divisor. Left 0 and right 10 give scale
  // 0.2 and offset -1, so x = 0 maps to -1 and x = 10 to 1.
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = 2.0f / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
  // This is a pose, not a view matrix; world-to-view is its Inverse. When from equals to,
  // LookRotation gets a zero forward and leaves the rotation at identity.
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::One());
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Works on the flat array: inv collects the signed 3x3 cofactors already transposed (the
  // adjugate), so only a division by the determinant remains.
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
           a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
           a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
           a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
           a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
            a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] +
           a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
           a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
            a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
            a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
           a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] +
           a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] -
            a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] +
            a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Column 0 of this matrix times row 0 of the adjugate is the determinant, which saves computing
  // it separately.
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 r;
  // r is still all zeros here. Only an exactly zero or non-finite determinant counts as singular,
  // so a nearly singular matrix yields very large elements instead.
  if (det == 0.0f || !std::isfinite(det)) return r;
  const float invDet = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * invDet;
  return r;
}

Matrix4x4 Matrix4x4::Transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
  return r;
}

float Matrix4x4::Determinant() const {
  // Expands along column 0. The four cofactors are the same expressions as inv[0], inv[4], inv[8]
  // and inv[12] in Inverse, so the two must change together.
  const float* a = m;
  const float c0 = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
                   a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  const float c1 = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
                   a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  const float c2 = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
                   a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  const float c3 = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
                   a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  return a[0] * c0 + a[1] * c1 + a[2] * c2 + a[3] * c3;
}

bool Matrix4x4::IsIdentity() const { return *this == Identity(); }

void Matrix4x4::SetColumn(int col, const Vector4& v) {
  // A column is four neighbouring floats; col must be 0..3, as it indexes the array directly.
  m[col * 4] = v.x;
  m[col * 4 + 1] = v.y;
  m[col * 4 + 2] = v.z;
  m[col * 4 + 3] = v.w;
}

void Matrix4x4::SetRow(int row, const Vector4& v) {
  // Elements of a row lie four floats apart; row must be 0..3.
  m[row] = v.x;
  m[4 + row] = v.y;
  m[8 + row] = v.z;
  m[12 + row] = v.w;
}

Quaternion Matrix4x4::GetRotation() const {
  // Only the images of +z and +y are used, and LookRotation rebuilds the third axis from them.
  // Scale and shear drop out, and a mirrored x axis leaves no trace in the result.
  const Vector3 f = MultiplyVector(Vector3::Forward());
  const Vector3 u = MultiplyVector(Vector3::Up());
  return Quaternion::LookRotation(f, u);
}

Vector3 Matrix4x4::LossyScale() const {
  // Lengths carry no sign, so a scale of -2 reads back as 2.
  return {GetColumn(0).XYZ().Magnitude(), GetColumn(1).XYZ().Magnitude(),
          GetColumn(2).XYZ().Magnitude()};
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  const Vector4 r = *this * Vector4(p, 1.0f);
  // A point with w = 0, such as one at view z = 0 under Perspective, has no finite projection and
  // is returned undivided.
  const float invW = r.w != 0.0f ? 1.0f / r.w : 1.0f;
  return {r.x * invW, r.y * invW, r.z * invW};
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  const Matrix4x4& a = *this;
  // Scale still applies, so a unit direction may come back with another length.
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
  // The product is built in a separate matrix, so assigning it back to either operand is fine.
  Matrix4x4 r;
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += (*this)(row, k) * b(k, col);
      r(row, col) = sum;
    }
  return r;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
          a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

bool Matrix4x4::operator==(const Matrix4x4& o) const {
  // No tolerance: results that differ by rounding compare unequal, and a matrix holding NaN is
  // unequal even to itself.
  for (int i = 0; i < 16; ++i)
    if (m[i] != o.m[i]) return false;
  return true;
}

}  // namespace engine
