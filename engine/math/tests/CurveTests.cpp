/*
 * Checks curve and gradient evaluation against values worked out by hand, and the return values of
 * key edits. Evaluation cases mostly run from tables whose failure messages carry the time. The
 * key-editing and gradient tests are sequences on one object, so their expectations depend on the
 * calls before them and cannot be reordered freely.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Gradient.h"

namespace engine {
namespace {

TEST(AnimationCurve, HermiteBetweenKeysUsesTheTangents) {
  // Worked by hand with s = (t - 0) / 2 and the Hermite basis.
  const AnimationCurve curve({Keyframe(0, 1, 0, 2), Keyframe(2, 3, -1, 0)});
  struct Case { float t, value; };
  // At t = 0.5, s is 0.25 and the tangents are scaled by the segment length 2: 0.84375 * 1 +
  // 0.140625 * 4 + 0.15625 * 3 + 0.046875 * 2 = 1.96875. Times outside the keys hold the end
  // values.
  const Case cases[] = {{0.0f, 1.0f}, {0.5f, 1.96875f}, {1.0f, 2.75f}, {2.0f, 3.0f},
                        {-5.0f, 1.0f}, {10.0f, 3.0f}};
  for (const Case& c : cases) EXPECT_NEAR(curve.Evaluate(c.t), c.value, 1e-5f) << "t=" << c.t;
}

TEST(AnimationCurve, ConstructorsAndEndHolding) {
  const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  const AnimationCurve flat = AnimationCurve::Constant(0, 5, 7);
  struct Case { const AnimationCurve* curve; float t, value; const char* what; };
  // The ease curve has flat ends, so a quarter of the way gives 3 * 0.0625 - 2 * 0.015625 =
  // 0.15625.
  const Case cases[] = {
      {&line, 0.5f, 1.0f, "line"},     {&line, 1.5f, 3.0f, "line"},
      {&line, -1.0f, 0.0f, "line before"}, {&line, 3.0f, 4.0f, "line after"},
      {&ease, 0.5f, 0.5f, "ease"},     {&ease, 0.25f, 0.15625f, "ease slow start"},
      {&ease, 2.0f, 1.0f, "ease after"}, {&flat, 2.5f, 7.0f, "constant"},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.value, 1e-5f) << c.what << " t=" << c.t;

  EXPECT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
  EXPECT_EQ(AnimationCurve({Keyframe(3, 9)}).Evaluate(-100.0f), 9.0f);
  // Equal start and end times must collapse to one key, since two keys may not share a time.
  EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 5).Length(), 1);
}

TEST(AnimationCurve, FindsTheRightSegmentAndSteps) {
  const AnimationCurve peak({Keyframe(2, 0), Keyframe(0, 0), Keyframe(1, 10)});  // unsorted input
  EXPECT_NEAR(peak.Evaluate(1.0f), 10.0f, 1e-5f);
  EXPECT_NEAR(peak.Evaluate(0.5f), 5.0f, 1e-5f);
  EXPECT_NEAR(peak.Evaluate(1.5f), 5.0f, 1e-5f);

  EXPECT_EQ(peak.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);

  const float inf = std::numeric_limits<float>::infinity();
  // An infinite tangent turns the segment into a step: the left value holds until the next key's
  // time is reached.
  const AnimationCurve step({Keyframe(0, 1, 0, inf), Keyframe(1, 2, 0, 0)});
  EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
  EXPECT_EQ(step.Evaluate(1.0f), 2.0f);
}

TEST(AnimationCurve, KeyEditing) {
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 4, 8);
  EXPECT_EQ(curve.AddKey(2, 10), 1);
  EXPECT_EQ(curve.AddKey(2, 11), -1);  // time taken
  EXPECT_EQ(curve.Length(), 3);
  EXPECT_EQ(curve[1].value, 10.0f);
  EXPECT_EQ(curve.LastKeyTime(), 4.0f);

  // The return value is the key's index after re-sorting; the times are now 0, 4, 5.
  EXPECT_EQ(curve.MoveKey(1, Keyframe(5, 1)), 2);  // moved past the last key
  EXPECT_EQ(curve.LastKeyTime(), 5.0f);
  EXPECT_EQ(curve.MoveKey(2, Keyframe(0, 1)), -1);  // onto another key's time
  EXPECT_EQ(curve.MoveKey(9, Keyframe(7, 1)), -1);
  // Rejected moves must leave the curve unchanged.
  EXPECT_EQ(curve.LastKeyTime(), 5.0f);

  EXPECT_TRUE(curve.RemoveKey(2));
  // Only two keys remain, so index 2 is now out of range.
  EXPECT_FALSE(curve.RemoveKey(2));
  EXPECT_FALSE(curve.RemoveKey(-1));
  EXPECT_EQ(curve.LastKeyTime(), 4.0f);
  EXPECT_EQ(AnimationCurve().LastKeyTime(), 0.0f);
}

TEST(Gradient, BlendAndFixedModes) {
  Gradient g;
  EXPECT_EQ(g.Evaluate(0.3f), Color::White());

  // Keys are given out of order on purpose. Alpha fades from 1 to 0 while red turns to blue, so
  // halfway all three are 0.5.
  g.SetKeys({{Color::Blue(), 1.0f}, {Color::Red(), 0.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
  EXPECT_EQ(g.Evaluate(0.5f), Color(0.5f, 0, 0.5f, 0.5f));
  EXPECT_EQ(g.Evaluate(-1.0f), Color::Red());
  EXPECT_EQ(g.Evaluate(2.0f), Color::Blue().WithAlpha(0.0f));

  EXPECT_EQ(g.Evaluate(std::numeric_limits<float>::quiet_NaN()), Color::Red());

  g.SetKeys({{Color::Red(), 0.2f}, {Color::Green(), 0.6f}, {Color::Blue(), 1.0f}}, {});
  g.SetMode(GradientMode::Fixed);
  struct Case { float t; Color c; };
  // Fixed mode takes the first key at or after t, without blending: 0.3 already gives the green of
  // 0.6, and times past the last key keep its colour.
  const Case cases[] = {{0.1f, Color::Red()}, {0.3f, Color::Green()}, {0.6f, Color::Green()},
                        {0.7f, Color::Blue()}, {1.5f, Color::Blue()}};
  for (const Case& c : cases) EXPECT_EQ(g.Evaluate(c.t), c.c) << "t=" << c.t;
}

}  // namespace
}  // namespace engine
