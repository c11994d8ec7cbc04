/*
 * Pins down the scalar helpers by example: wrapping, angles, interpolation, damping, approximate
 * comparison and rounding. Many cases sit on edges, such as ties, half turns, negative zero, NaN
 * and values too large for int. The damping tests pass one velocity variable through successive
 * calls, so each result depends on the call before it unless velocity is reset.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

TEST(Mathf, EpsilonIsTheDenormalMinimum) {
  EXPECT_EQ(Mathf::kEpsilon, std::numeric_limits<float>::denorm_min());
  EXPECT_GT(Mathf::kEpsilon, 0.0f);
  // Below the smallest normal float, so this constant is far too small to serve as a general
  // comparison tolerance.
  EXPECT_LT(Mathf::kEpsilon, std::numeric_limits<float>::min());
}

TEST(Mathf, RepeatAndPingPong) {
  struct Case { float t, length, repeat, pingPong; };
  // PingPong has a period of twice the length: 7.5 with length 2.5 leaves 2.5 of a period of 5,
  // the far end, while Repeat sees three whole lengths and gives 0.
  const Case cases[] = {
      {0.0f, 2.0f, 0.0f, 0.0f},  {1.0f, 2.0f, 1.0f, 1.0f}, {3.0f, 2.0f, 1.0f, 1.0f},
      {4.0f, 2.0f, 0.0f, 0.0f},  {5.0f, 2.0f, 1.0f, 1.0f}, {-1.0f, 2.0f, 1.0f, 1.0f},
      {-3.0f, 2.0f, 1.0f, 1.0f}, {2.5f, 2.0f, 0.5f, 1.5f}, {7.5f, 2.5f, 0.0f, 2.5f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-6f) << "Repeat(" << c.t << ")";
    EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-6f) << "PingPong(" << c.t << ")";
  }
  // Rounding must not leave 0..length for a tiny negative argument.
  const float r = Mathf::Repeat(-1e-9f, 1.0f);
  EXPECT_GE(r, 0.0f);
  // The upper bound is inclusive because -1e-9 + 1 rounds to exactly 1 in float.
  EXPECT_LE(r, 1.0f);
}

TEST(Mathf, AnglesTakeTheShorterArc) {
  struct Case { float from, to, delta; };
  // A half turn is +180 whichever way it is written, so 0 to -180 also expects 180.
  const Case cases[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180},  {0, -180, 180},
                        {720, 30, 30}, {-90, 90, 180}, {45, 44, -1},   {0, 540, 180}};
  for (const Case& c : cases)
    EXPECT_NEAR(Mathf::DeltaAngle(c.from, c.to), c.delta, 1e-4f) << c.from << " -> " << c.to;

  // Results continue from the start angle and are not wrapped: 360 here, not 0.
  EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
  EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 2.0f), 370.0f, 1e-4f);  // t clamped
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 370.0f, 1e-4f);
}

TEST(Mathf, LerpFamilyClampsWhereItShould) {
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.5f), 3.0f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);  // no division by zero
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
  // Only 1 is left to go, less than the step of 3, so the result lands on the target.
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
}

TEST(Mathf, SmoothStep) {
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
  // The weight is t * t * (3 - 2 * t): 0.0625 * 2.5 = 0.15625 of the range of 10.
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, -1.0f), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(60.0f, 58.0f, 1.0f), 58.0f);
}

// Worked by hand: smoothTime 1, dt 0.1 gives omega 2, x 0.2, e = 1 / 1.22108 = 0.8189472.
TEST(Mathf, SmoothDampFollowsTheCriticallyDampedSteps) {
  float velocity = 0.0f;
  // The change is -10, so s = 2 * -10 * 0.1 = -2. That gives x = 10 - 12 * e and velocity = 4 * e.
  float x = Mathf::SmoothDamp(0.0f, 10.0f, velocity, 1.0f, 0.1f);
  EXPECT_NEAR(x, 0.1726341f, 1e-5f);
  EXPECT_NEAR(velocity, 3.2757886f, 1e-5f);
  // Continues with the velocity left by the first step, which is why x advances further this time.
  x = Mathf::SmoothDamp(x, 10.0f, velocity, 1.0f, 0.1f);
  EXPECT_NEAR(x, 0.6105577f, 1e-5f);
  EXPECT_NEAR(velocity, 5.3653956f, 1e-5f);

  // Limited to maxSpeed * smoothTime = 1 of change: the target is taken as 1.
  velocity = 0.0f;
  // The limited change is -1 and s is -0.2, so the result is 1 - 1.2 * e.
  EXPECT_NEAR(Mathf::SmoothDamp(0.0f, 10.0f, velocity, 1.0f, 0.1f, 1.0f), 0.0172634f, 1e-6f);
}

TEST(Mathf, SmoothDampStopsAtTheTargetInsteadOfPassing) {
  // Fast enough to pass the target within one step: unchecked, the result would be about 2.03.
  float velocity = 100.0f;
  EXPECT_FLOAT_EQ(Mathf::SmoothDamp(0.0f, 1.0f, velocity, 0.1f, 0.1f), 1.0f);
  EXPECT_FLOAT_EQ(velocity, 0.0f);

  // The mirrored case checks that passing is also detected when moving downwards.
  velocity = -100.0f;
  EXPECT_FLOAT_EQ(Mathf::SmoothDamp(0.0f, -1.0f, velocity, 0.1f, 0.1f), -1.0f);
  EXPECT_FLOAT_EQ(velocity, 0.0f);

  // A zero smooth time is raised to 0.0001 rather than dividing by zero.
  velocity = 0.0f;
  const float x = Mathf::SmoothDamp(0.0f, 5.0f, velocity, 0.0f, 0.02f);
  EXPECT_TRUE(std::isfinite(x));
  EXPECT_NEAR(x, 5.0f, 1e-3f);
}

TEST(Mathf, SmoothDampAngleGoesTheShortWayRound) {
  float velocity = 0.0f;
  // 350 -> 10 is +20 degrees, so the target becomes 370.
  const float a = Mathf::SmoothDampAngle(350.0f, 10.0f, velocity, 1.0f, 0.1f);
  // Both values are twice those of the first step from 0 to 10 above, as the distance is 20
  // instead of 10.
  EXPECT_NEAR(a, 350.3452681f, 1e-4f);
  EXPECT_NEAR(velocity, 6.5515773f, 1e-4f);
}

TEST(Mathf, Approximately) {
  struct Case { float a, b; bool equal; };
  // The tolerance grows with the operands: 0.5 is accepted at a million, yet 1e-5 is rejected at
  // 1. Next to zero only a denormal-sized gap passes, with 1e-40 already too large.
  const Case cases[] = {
      {1.0f, 1.0f + 1e-7f, true},   {1.0f, 1.00001f, false},  {0.0f, 1e-45f, true},
      {0.0f, 1e-40f, false},        {1e6f, 1e6f + 0.5f, true}, {1e6f, 1e6f + 2.0f, false},
      {-3.0f, -3.0f, true},         {0.0f, -0.0f, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.equal) << c.a << " ~ " << c.b;
}

TEST(Mathf, RoundHalfToEvenAndSigns) {
  struct Case { float v; int rounded; };
  // Ties go to the even neighbour. The last case is exact in float, but adding 0.5 and truncating
  // would give 10000002.
  const Case cases[] = {{0.5f, 0},  {1.5f, 2},   {2.5f, 2},   {3.5f, 4},  {-0.5f, 0},
                        {-1.5f, -2}, {-2.5f, -2}, {2.4f, 2},  {2.6f, 3},  {-2.6f, -3},
                        {7.0f, 7},  {1e7f + 1.0f, 10000001}};
  for (const Case& c : cases) EXPECT_EQ(Mathf::RoundToInt(c.v), c.rounded) << c.v;

  // Sign has no zero result, which the signed vector angles rely on; StrictSign is the one that
  // returns 0.
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
  EXPECT_EQ(Mathf::StrictSign(0.0f), 0.0f);
  EXPECT_EQ(Mathf::StrictSign(-2.0f), -1.0f);
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
  // Values outside the int range saturate and NaN becomes 0, where a plain cast would be undefined
  // behaviour.
  EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int>::max());
  EXPECT_EQ(Mathf::FloorToInt(-1e20f), std::numeric_limits<int>::min());
  EXPECT_EQ(Mathf::CeilToInt(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(Mathf::NextPowerOfTwo(5), 8);
  EXPECT_EQ(Mathf::NextPowerOfTwo(8), 8);
}

}  // namespace
}  // namespace engine
