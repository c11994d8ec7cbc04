/*
 * Checks matrix storage, composition, inversion and the projection builders by pushing known
 * points through them and comparing with results worked out by hand. Most results are compared
 * through a tolerance helper, because rotations and divisions leave small float errors, while
 * values that are merely stored are compared exactly. The tests share no state, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include "engine/math/Matrix4x4.h"
#include "engine/math/tests/MathTestUtil.h"

namespace engine {
namespace {

using testing::SameRotation;
using testing::VecNear;

// Compares the 16 stored elements one by one and stops at the first that differs by more than tol.
// A tol of 0 therefore asks for equal elements.
bool MatrixNear(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-4f) {
  for (int i = 0; i < 16; ++i)
    if (std::fabs(a.m[i] - b.m[i]) > tol) return false;
  return true;
}

TEST(Matrix4x4, StorageIsColumnMajor) {
  const Matrix4x4 t = Matrix4x4::Translate(Vector3(1, 2, 3));
  // Column-major puts element (row, column) at column * 4 + row, so the x translation at (0, 3) is
  // m[3 * 4 + 0] = m[12].
  EXPECT_EQ(t.m[12], 1.0f);
  EXPECT_EQ(t.m[13], 2.0f);
  EXPECT_EQ(t.m[14], 3.0f);
  EXPECT_EQ(t(0, 3), 1.0f);
  EXPECT_TRUE(VecNear(t.GetPosition(), Vector3(1, 2, 3)));
}

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslates) {
  const Vector3 p(1, 2, 3);
  const Quaternion r = Quaternion::Euler(0, 90, 0);
  const Vector3 s(2, 3, 4);
  const Matrix4x4 m = Matrix4x4::TRS(p, r, s);
  // (1,0,0) scaled to (2,0,0), yawed 90 to (0,0,-2), moved by p.
  EXPECT_TRUE(VecNear(m.MultiplyPoint3x4(Vector3::Right()), Vector3(1, 2, 1)));
  const Vector3 v(0.5f, -1, 2);
  // Worked through: v scales to (1, -3, 8), the yaw turns that to (8, -3, -1), and adding p gives
  // (9, -1, 2). MultiplyVector below must stop before adding p.
  EXPECT_TRUE(VecNear(m.MultiplyPoint3x4(v), p + r * Vector3::Scale(s, v)));
  EXPECT_TRUE(VecNear(m.MultiplyPoint(v), p + r * Vector3::Scale(s, v)));
  EXPECT_TRUE(VecNear(m.MultiplyVector(v), r * Vector3::Scale(s, v)));
  EXPECT_TRUE(VecNear(m.LossyScale(), s));
  EXPECT_TRUE(SameRotation(m.GetRotation(), r));
}

TEST(Matrix4x4, InverseRoundTrips) {
  const Matrix4x4 m = Matrix4x4::TRS(Vector3(-4, 2, 9), Quaternion::Euler(30, 70, -20), Vector3(2, 0.5f, 3));
  EXPECT_TRUE(MatrixNear(m.Inverse() * m, Matrix4x4::Identity()));
  EXPECT_TRUE(MatrixNear(m * m.Inverse(), Matrix4x4::Identity()));
  const Vector3 local(1, -2, 0.25f);
  EXPECT_TRUE(VecNear(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(local)), local));
  // Rotation and translation leave the determinant alone, so it is the product of the scales: 2 *
  // 0.5 * 3 = 3.
  EXPECT_NEAR(m.Determinant(), 2.0f * 0.5f * 3.0f, 1e-4f);

  // A zero y scale flattens space and makes the determinant 0. Inverse then returns the zero
  // matrix, which callers can test for.
  const Matrix4x4 singular = Matrix4x4::Scale(Vector3(1, 0, 1));
  EXPECT_EQ(singular.Inverse(), Matrix4x4::Zero());
  EXPECT_TRUE(MatrixNear(m.Transpose().Transpose(), m, 0.0f));
}

TEST(Matrix4x4, ProductComposesRightFirst) {
  const Matrix4x4 a = Matrix4x4::Translate(Vector3(0, 5, 0));
  const Matrix4x4 b = Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0));
  const Vector3 v = Vector3::Forward();
  EXPECT_TRUE(VecNear((a * b).MultiplyPoint3x4(v), a.MultiplyPoint3x4(b.MultiplyPoint3x4(v))));
  EXPECT_TRUE(VecNear((a * b).MultiplyPoint3x4(v), Vector3(1, 5, 0)));
}

TEST(Matrix4x4, ProjectionsLookAlongPositiveZ) {
  const Matrix4x4 p = Matrix4x4::Perspective(90.0f, 2.0f, 0.5f, 100.0f);
  EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, 0.5f)).z, -1.0f, 1e-4f);
  EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, 100.0f)).z, 1.0f, 1e-4f);
  // fov 90: the top edge is at y = z; aspect 2: the right edge at x = 2z.
  const Vector3 corner = p.MultiplyPoint(Vector3(20, 10, 10));
  EXPECT_NEAR(corner.x, 1.0f, 1e-4f);
  EXPECT_NEAR(corner.y, 1.0f, 1e-4f);

  // The box maps to the cube from -1 to 1 on each axis: its near lower left corner goes to all -1,
  // its far upper right corner to all 1.
  const Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0, 10);
  EXPECT_TRUE(VecNear(o.MultiplyPoint(Vector3(-2, -1, 0)), Vector3(-1, -1, -1)));
  EXPECT_TRUE(VecNear(o.MultiplyPoint(Vector3(2, 1, 10)), Vector3(1, 1, 1)));

  // LookAt maps local space to world space: the local origin lands on the eye point, and forward
  // stays +z because the target is straight ahead.
  const Matrix4x4 look = Matrix4x4::LookAt(Vector3(1, 1, 1), Vector3(1, 1, 5), Vector3::Up());
  EXPECT_TRUE(VecNear(look.MultiplyVector(Vector3::Forward()), Vector3::Forward()));
  EXPECT_TRUE(VecNear(look.MultiplyPoint3x4(Vector3::Zero()), Vector3(1, 1, 1)));
}

}  // namespace
}  // namespace engine
