/*
 * Pins down the rotation conventions: the direction of positive turns, the order in which Euler
 * angles apply, and the order of quaternion products. Most tests rotate a known direction and
 * compare where it lands, or compare two rotations as a whole, since different angles can describe
 * the same turn. The later tests cover the ways to build and interpolate rotations, including
 * inputs with no direction or with more than one possible answer. Angles are in degrees
 * throughout.
 */
#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "engine/math/tests/MathTestUtil.h"

namespace engine {
namespace {

using testing::AnglesNear;
using testing::SameRotation;
using testing::VecNear;

TEST(Quaternion, AxesTurnTheLeftHandedWay) {
  struct Case { Vector3 euler, in, out; const char* what; };
  const Case cases[] = {
      {{0, 90, 0}, Vector3::Forward(), Vector3::Right(), "yaw turns z towards x"},
      {{90, 0, 0}, Vector3::Forward(), Vector3::Down(), "positive pitch looks down"},
      {{90, 0, 0}, Vector3::Up(), Vector3::Forward(), "pitch turns y towards z"},
      {{0, 0, 90}, Vector3::Right(), Vector3::Up(), "roll turns x towards y"},
      {{0, -90, 0}, Vector3::Forward(), Vector3::Left(), "negative yaw"},
      {{0, 180, 0}, Vector3::Right(), Vector3::Left(), "half turn"},
  };
  // The label is printed on failure, so a broken sign can be traced to its axis.
  for (const Case& c : cases) EXPECT_TRUE(VecNear(Quaternion::Euler(c.euler) * c.in, c.out)) << c.what;
}

// Each combined rotation gives a different answer if the order z, x, y is not kept.
TEST(Quaternion, EulerAppliesZThenXThenY) {
  struct Case { Vector3 euler, in, out; };
  const Case cases[] = {
      {{0, 90, 90}, Vector3::Right(), Vector3::Up()},      // z: x->y, y-turn keeps up
      {{90, 90, 0}, Vector3::Up(), Vector3::Right()},      // x: y->z, then y: z->x
      {{90, 0, 90}, Vector3::Right(), Vector3::Forward()}, // z: x->y, then x: y->z
      {{90, 90, 90}, Vector3::Right(), Vector3::Right()},  // x->y->z->x
  };
  for (const Case& c : cases)
    EXPECT_TRUE(VecNear(Quaternion::Euler(c.euler) * c.in, c.out)) << c.euler;

  const Quaternion q = Quaternion::Euler(30, 40, 50);
  // The rightmost factor acts first, so this product rolls by 50 about z, pitches by 30 about x
  // and then yaws by 40 about y.
  const Quaternion manual = Quaternion::AngleAxis(40, Vector3::Up()) *
                            Quaternion::AngleAxis(30, Vector3::Right()) *
                            Quaternion::AngleAxis(50, Vector3::Forward());
  EXPECT_TRUE(SameRotation(q, manual));
}

TEST(Quaternion, EulerAnglesReadBackIn0To360) {
  // The angles read back are one fixed choice among equal descriptions. A pitch of 100 goes past
  // vertical and comes back as 180 - 100 = 80 with yaw and roll both turned by 180; -89 becomes
  // 271, 720 becomes 0 and -1 becomes 359.
  struct Case { Vector3 in, readBack; };
  const Case cases[] = {
      {{30, 45, 60}, {30, 45, 60}},     {{-30, 200, 10}, {330, 200, 10}},
      {{10, -20, 370}, {10, 340, 10}},  {{0, 0, 0}, {0, 0, 0}},
      {{100, 0, 0}, {80, 180, 180}},    {{-89, 720, -1}, {271, 0, 359}},
      {{90, 30, 0}, {90, 30, 0}},       {{270, 45, 0}, {270, 45, 0}},
  };
  for (const Case& c : cases) {
    const Quaternion q = Quaternion::Euler(c.in);
    const Vector3 e = q.EulerAngles();
    EXPECT_TRUE(AnglesNear(e, c.readBack, 0.05f)) << "from " << c.in << " read " << e;
    for (int i = 0; i < 3; ++i) {
      // The range is half open: a full turn must read as 0, not 360.
      EXPECT_GE(e[i], 0.0f) << c.in;
      EXPECT_LT(e[i], 360.0f) << c.in;
    }
    // Even where the angles differ from the input, rebuilding from them must give the same
    // rotation.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q)) << c.in;
  }
  // At pitch 90 roll and yaw share an axis: the roll is folded into the yaw.
  const Quaternion locked = Quaternion::Euler(90, 30, 20);
  EXPECT_TRUE(SameRotation(Quaternion::Euler(locked.EulerAngles()), locked, 0.2f));
  EXPECT_NEAR(locked.EulerAngles().z, 0.0f, 1e-3f);
}

TEST(Quaternion, CompositionAppliesRightOperandFirst) {
  const Quaternion a = Quaternion::Euler(0, 90, 0);
  const Quaternion b = Quaternion::Euler(90, 0, 0);
  const Vector3 v(0.3f, -0.2f, 0.9f);
  EXPECT_TRUE(VecNear((a * b) * v, a * (b * v)));
  // Here b pitches forward to down, which the yaw a leaves in place. In the swapped product below,
  // a first yaws forward to right, which lies on the pitch axis of b and so stays there.
  EXPECT_TRUE(VecNear((a * b) * Vector3::Forward(), Vector3::Down()));
  EXPECT_TRUE(VecNear((b * a) * Vector3::Forward(), Vector3::Right()));
  EXPECT_TRUE(SameRotation(Quaternion::Inverse(a * b) * (a * b), Quaternion::Identity()));
  EXPECT_TRUE(VecNear(Quaternion::Inverse(a) * (a * v), v));
}

TEST(Quaternion, LookRotation) {
  struct Case { Vector3 forward, up; };
  const Case cases[] = {
      {Vector3::Right(), Vector3::Up()},       {Vector3(1, 1, 1), Vector3::Up()},
      {Vector3::Up(), Vector3::Back()},        {Vector3(0, -1, 2), Vector3(1, 1, 0)},
      {Vector3::Back(), Vector3::Up()},
  };
  for (const Case& c : cases) {
    const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    EXPECT_TRUE(VecNear(q * Vector3::Forward(), c.forward.Normalized())) << c.forward;
    // Up stays in the plane of forward and the hint, on the hint's side.
    const Vector3 up = q * Vector3::Up();
    // The cross product is perpendicular to the plane of forward and hint, so a zero dot product
    // puts up inside that plane. Normalizing it keeps the tolerance independent of the input
    // lengths. The next check then rules out the upside-down solution.
    EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(c.forward, c.up).Normalized()), 0.0f, 1e-4f);
    EXPECT_GT(Vector3::Dot(up, c.up), 0.0f) << c.forward;
  }
  // With the up hint left out, a horizontal direction gives a plain yaw and straight down gives a
  // pitch of 90.
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0, 90, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Down()), Quaternion::Euler(90, 0, 0)));
  // Degenerate inputs: zero forward gives identity; up parallel to forward still faces forward.
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity()));
  EXPECT_TRUE(VecNear(Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward(), Vector3::Up()));
}

TEST(Quaternion, FromToRotation) {
  // Only directions matter, so the pairs differ in length and the results are normalized. Opposite
  // vectors are listed because their cross product is zero and gives no turning axis, though a
  // half turn must still come out. The last pair shares a direction and needs no turn.
  const Vector3 pairs[][2] = {{Vector3::Forward(), Vector3::Right()},
                              {Vector3(1, 2, 3), Vector3(-2, 0.5f, 1)},
                              {Vector3::Forward(), Vector3::Back()},
                              {Vector3::Right(), Vector3::Left()},
                              {Vector3::Up(), Vector3::Up() * 3.0f}};
  for (const auto& p : pairs)
    EXPECT_TRUE(VecNear(Quaternion::FromToRotation(p[0], p[1]) * p[0].Normalized(),
                        p[1].Normalized()))
        << p[0] << " -> " << p[1];
}

TEST(Quaternion, AngleSlerpAndRotateTowards) {
  const Quaternion yaw90 = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), yaw90), 90.0f, 1e-3f);
  // A turn of 270 one way ends where a turn of 90 the other way does, and Angle reports the
  // smaller: 360 - 270 = 90.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(270, Vector3::Up())),
              90.0f, 1e-3f);
  EXPECT_EQ(Quaternion::Angle(yaw90, yaw90), 0.0f);

  EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::Identity(), yaw90, 0.5f),
                           Quaternion::Euler(0, 45, 0)));
  // Slerp limits t to at most 1 and stops at the target, while SlerpUnclamped carries on: twice 90
  // gives 180. Lerp below likewise treats -1 as 0.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::Identity(), yaw90, 2.0f), yaw90));
  EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(Quaternion::Identity(), yaw90, 2.0f),
                           Quaternion::Euler(0, 180, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(Quaternion::Identity(), yaw90, 1.0f), yaw90));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(Quaternion::Identity(), yaw90, -1.0f),
                           Quaternion::Identity()));
  // A quaternion and its negation are the same rotation; interpolation takes the short way.
  const Quaternion negated{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w};
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::Identity(), negated, 0.5f),
                           Quaternion::Euler(0, 45, 0)));

  // The last argument is the largest step in degrees. 30 out of 90 stops partway, and 200 is more
  // than is left, so the turn ends on the target without passing it.
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::Identity(), yaw90, 30.0f),
                           Quaternion::Euler(0, 30, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::Identity(), yaw90, 200.0f), yaw90));
}

TEST(Quaternion, DegenerateInputsStayFinite) {
  // A zero axis, an all-zero quaternion and a zero direction cannot be normalized by division;
  // each falls back to identity, so no NaN spreads into later rotations.
  EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(45, Vector3::Zero()), Quaternion::Identity()));
  EXPECT_TRUE(SameRotation(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::Identity()));
  EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()),
                           Quaternion::Identity()));
  // Starting at -1 shows that ToAngleAxis really writes the angle. The axis goes in with length 2
  // and must come back with length 1.
  float degrees = -1.0f;
  Vector3 axis;
  Quaternion::AngleAxis(60, Vector3(0, 2, 0)).ToAngleAxis(degrees, axis);
  EXPECT_NEAR(degrees, 60.0f, 1e-3f);
  EXPECT_TRUE(VecNear(axis, Vector3::Up()));
}

}  // namespace
}  // namespace engine
