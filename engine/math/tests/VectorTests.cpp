/*
 * Checks vector arithmetic with small hand-worked cases, mainly for Vector3 and with a few for the
 * 2D and 4D types. It fixes the results for zero-length input, the signs that follow from the
 * left-handed axes, and which operations stop at their target. Note that equality on whole vectors
 * allows a small difference, as the last test shows, whereas comparing a single component is
 * exact.
 */
#include <gtest/gtest.h>

#include "engine/math/Vector.h"
#include "engine/math/tests/MathTestUtil.h"

namespace engine {
namespace {

using testing::VecNear;

TEST(Vector3, NormalizingZeroOrTinyGivesZero) {
  EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
  // A length of 1e-6 counts as zero, so rounding noise is not blown up into a full unit direction.
  // The component is compared exactly because the vector comparison has a tolerance of its own.
  const Vector3 tiny = Vector3(1e-6f, 0, 0).Normalized();
  EXPECT_EQ(tiny.x, 0.0f);
  EXPECT_TRUE(VecNear(Vector3(3, 4, 0).Normalized(), Vector3(0.6f, 0.8f, 0)));
  EXPECT_EQ(Vector2::Zero().Normalized(), Vector2::Zero());
  EXPECT_EQ(Vector4::Zero().Normalized(), Vector4::Zero());
  Vector3 v;
  v.Normalize();
  EXPECT_FALSE(std::isnan(v.x));
}

TEST(Vector3, CrossFollowsTheLeftHandedFrame) {
  // By components, (0, 0, 1) x (0, 1, 0) = (-1, 0, 0), which is left. Swapping the operands flips
  // the sign.
  EXPECT_TRUE(VecNear(Vector3::Cross(Vector3::Forward(), Vector3::Up()), Vector3::Left()));
  EXPECT_TRUE(VecNear(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right()));
  EXPECT_TRUE(VecNear(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward()));
}

TEST(Vector3, AngleAndSignedAngle) {
  struct Case { Vector3 from, to, axis; float signedAngle; };
  // The axis decides only the sign: the same turn is 90 about up and -90 about down. Exactly
  // opposite vectors have no turning side and give +180, and a zero vector gives 0.
  const Case cases[] = {
      {Vector3::Forward(), Vector3::Right(), Vector3::Up(), 90},    // yaw right is positive
      {Vector3::Forward(), Vector3::Left(), Vector3::Up(), -90},
      {Vector3::Forward(), Vector3::Right(), Vector3::Down(), -90},
      {Vector3::Up(), Vector3::Forward(), Vector3::Right(), 90},    // pitch y -> z
      {Vector3::Forward(), Vector3(1, 0, 1), Vector3::Up(), 45},
      {Vector3::Forward(), Vector3::Forward() * 5.0f, Vector3::Up(), 0},
      {Vector3::Forward(), Vector3::Back(), Vector3::Up(), 180},
      {Vector3::Zero(), Vector3::Right(), Vector3::Up(), 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-3f)
        << c.from << " -> " << c.to << " about " << c.axis;
    // The unsigned angle must be the size of the signed one, whichever axis was used.
    EXPECT_NEAR(Vector3::Angle(c.from, c.to), std::fabs(c.signedAngle), 1e-3f);
  }
  // In 2D a counterclockwise turn, from x towards y, is positive.
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90.0f, 1e-3f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::Up(), Vector2::Right()), -90.0f, 1e-3f);
}

TEST(Vector3, ProjectionsAndLimits) {
  const Vector3 v(3, 4, 5);
  // The length of the direction projected onto does not matter: with (0, 2, 0) the factor is 8 / 4
  // = 2, and 2 * 2 = 4 in y.
  EXPECT_TRUE(VecNear(Vector3::Project(v, Vector3::Up() * 2.0f), Vector3(0, 4, 0)));
  EXPECT_TRUE(VecNear(Vector3::ProjectOnPlane(v, Vector3::Up()), Vector3(3, 0, 5)));
  EXPECT_EQ(Vector3::Project(v, Vector3::Zero()), Vector3::Zero());
  EXPECT_TRUE(VecNear(Vector3::ClampMagnitude(Vector3(0, 10, 0), 2), Vector3(0, 2, 0)));
  EXPECT_TRUE(VecNear(Vector3::ClampMagnitude(Vector3(0, 1, 0), 2), Vector3(0, 1, 0)));
  // A step of 3 covers part of the distance 10. With only 1 left, the next call lands on the
  // target instead of passing it.
  EXPECT_TRUE(VecNear(Vector3::MoveTowards(Vector3::Zero(), Vector3(10, 0, 0), 3), Vector3(3, 0, 0)));
  EXPECT_TRUE(VecNear(Vector3::MoveTowards(Vector3::Zero(), Vector3(1, 0, 0), 3), Vector3(1, 0, 0)));
  EXPECT_TRUE(VecNear(Vector3::Lerp(Vector3::Zero(), Vector3::One(), 2.0f), Vector3::One()));
  EXPECT_TRUE(VecNear(Vector3::LerpUnclamped(Vector3::Zero(), Vector3::One(), 2.0f), Vector3::One() * 2.0f));
  EXPECT_TRUE(VecNear(Vector3::Reflect(Vector3(1, -1, 0), Vector3::Up()), Vector3(1, 1, 0)));
  EXPECT_TRUE(VecNear(Vector3::Scale(v, Vector3(2, 0, -1)), Vector3(6, 0, -5)));
}

TEST(Vector3, SlerpAndRotateTowardsTurnAlongTheArc) {
  // Both the sine and the cosine of 45 degrees, so (s, 0, s) is the unit direction midway between
  // forward and right.
  const float s = std::sqrt(0.5f);
  // Direction halfway round, length halfway between 1 and 2.
  EXPECT_TRUE(VecNear(Vector3::Slerp(Vector3::Forward(), Vector3::Right() * 2.0f, 0.5f),
                      Vector3(s, 0, s) * 1.5f));
  EXPECT_TRUE(VecNear(Vector3::Slerp(Vector3::Forward(), Vector3::Right(), 3.0f), Vector3::Right()));
  // Between opposite directions any perpendicular one is a valid midpoint, so only the length and
  // the right angle are checked, not which side was chosen.
  const Vector3 half = Vector3::Slerp(Vector3::Forward(), Vector3::Back(), 0.5f);
  EXPECT_NEAR(half.Magnitude(), 1.0f, 1e-4f);
  EXPECT_NEAR(Vector3::Dot(half, Vector3::Forward()), 0.0f, 1e-4f);

  // The angle limit is in radians and the length limit is separate: the direction turns by 45
  // degrees of the 90, and the length grows from 1 to 2 of the 3. With both limits at 10, the next
  // call arrives at the target.
  const Vector3 turned = Vector3::RotateTowards(Vector3::Forward(), Vector3::Right() * 3.0f,
                                                Mathf::kPI / 4.0f, 1.0f);
  EXPECT_TRUE(VecNear(turned, Vector3(s, 0, s) * 2.0f));
  EXPECT_TRUE(VecNear(Vector3::RotateTowards(Vector3::Forward(), Vector3::Right() * 3.0f, 10, 10),
                      Vector3::Right() * 3.0f));
}

// Each component follows the scalar steps worked in MathfTests.
TEST(Vector3, SmoothDampPerComponentAndStopsAtTarget) {
  // SmoothDamp reads and updates the velocity passed in, so a caller keeps it between steps.
  // Opposite targets in x and z must give mirrored results, and y, already on target, stays still.
  Vector3 velocity;
  const Vector3 x = Vector3::SmoothDamp(Vector3::Zero(), Vector3(10, 0, -10), velocity, 1.0f, 0.1f);
  EXPECT_TRUE(VecNear(x, Vector3(0.1726341f, 0, -0.1726341f), 1e-5f));
  EXPECT_TRUE(VecNear(velocity, Vector3(3.2757886f, 0, -3.2757886f), 1e-5f));

  // This speed would carry the value past the target within one step. The result must be the
  // target itself with the velocity cleared, or the next step would move away again.
  velocity = Vector3(100, 0, 0);
  EXPECT_EQ(Vector3::SmoothDamp(Vector3::Zero(), Vector3::Right(), velocity, 0.1f, 0.1f),
            Vector3::Right());
  EXPECT_EQ(velocity, Vector3::Zero());

  // maxSpeed limits the length of the change: 10 * smoothTime 0.1 = 1 along the diagonal.
  velocity = Vector3::Zero();
  const Vector3 limited = Vector3::SmoothDamp(Vector3::Zero(), Vector3(100, 100, 0), velocity,
                                              0.1f, 0.0f, 10.0f);
  EXPECT_TRUE(VecNear(limited, Vector3::Zero()));

  // Starting on the target with a velocity: scalar and vector forms agree in both directions.
  for (const float start : {3.0f, -3.0f}) {
    float scalarVelocity = start;
    Vector3 vectorVelocity(start, 0, 0);
    const float s = Mathf::SmoothDamp(1.0f, 1.0f, scalarVelocity, 0.5f, 0.1f);
    const Vector3 v = Vector3::SmoothDamp(Vector3::Right(), Vector3::Right(), vectorVelocity, 0.5f, 0.1f);
    EXPECT_NEAR(s, v.x, 1e-6f) << start;
    EXPECT_NEAR(scalarVelocity, vectorVelocity.x, 1e-6f) << start;
    // Without this check both forms could agree simply by staying on the target; the incoming
    // velocity has to move them off it.
    EXPECT_NE(s, 1.0f) << start;
  }

  Vector2 v2;
  EXPECT_TRUE(VecNear(Vector2::SmoothDamp(Vector2::Zero(), Vector2(10, 0), v2, 1.0f, 0.1f),
                      Vector2(0.1726341f, 0), 1e-5f));
}

TEST(Vector3, EqualityIsWithinATenThousandthOfAMillimetre) {
  // A difference of about 1e-6 counts as equal and one of 1e-4 does not.
  EXPECT_EQ(Vector3(1, 2, 3), Vector3(1, 2, 3.000001f));
  EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.0001f));
  EXPECT_EQ(Vector3(Vector2(1, 2), 3), Vector3(1, 2, 3));
  EXPECT_EQ(Vector2(Vector3(1, 2, 3)), Vector2(1, 2));
}

}  // namespace
}  // namespace engine
