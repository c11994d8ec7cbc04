/*
 * Checks colour conversion and parsing, then the edge rules of boxes and rectangles. The two
 * shapes differ on purpose-relevant edges: a Bounds includes its whole surface and touching boxes
 * intersect, while a Rect leaves out its upper edges and touching rectangles do not overlap.
 * Within each test, later checks may rely on a shape changed earlier, so the order of the lines
 * matters.
 */
#include <gtest/gtest.h>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/tests/MathTestUtil.h"

namespace engine {
namespace {

using testing::VecNear;

TEST(Color, HsvRoundTripsAndKnownHues) {
  struct Case { Color rgb; float h, s, v; };
  // Hue runs from 0 to 1. For (0.2, 0.4, 0.3) the largest part is 0.4 and the spread 0.2, so v =
  // 0.4, s = 0.2 / 0.4 = 0.5 and h = (2 + (0.3 - 0.2) / 0.2) / 6 = 5/12. Grey has no hue and
  // reports 0.
  const Case cases[] = {
      {Color::Red(), 0.0f, 1.0f, 1.0f},           {Color::Green(), 1.0f / 3.0f, 1.0f, 1.0f},
      {Color::Blue(), 2.0f / 3.0f, 1.0f, 1.0f},   {Color(1, 0, 1), 5.0f / 6.0f, 1.0f, 1.0f},
      {Color(0.5f, 0.5f, 0.5f), 0.0f, 0.0f, 0.5f}, {Color(0.2f, 0.4f, 0.3f), 5.0f / 12.0f, 0.5f, 0.4f},
  };
  for (const Case& c : cases) {
    float h, s, v;
    Color::RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-5f);
    EXPECT_NEAR(s, c.s, 1e-5f);
    EXPECT_NEAR(v, c.v, 1e-5f);
    EXPECT_EQ(Color::HSVToRGB(h, s, v), c.rgb);
  }
  EXPECT_EQ(Color::HSVToRGB(1.0f, 1.0f, 1.0f), Color::Red());  // hue wraps
}

TEST(Color, ConversionsAndParsing) {
  // Channels are limited to 0..1 before scaling, and 0.5 * 255 = 127.5 rounds to 128.
  EXPECT_EQ(Color32(Color(1.5f, -0.2f, 0.5f, 1.0f)), Color32(255, 0, 128, 255));
  EXPECT_EQ(Color32(10, 20, 30, 40).ToColor(), Color(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f));
  EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 255, 255, 255), 2.0f), Color32(255, 255, 255, 255));
  EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.25f), Color(0.25f, 0.25f, 0.25f, 1));
  EXPECT_NEAR(Color(0.5f, 0.5f, 0.5f).Linear().Gamma().r, 0.5f, 1e-5f);

  struct Case { const char* text; bool ok; Color c; };
  // Three, four, six and eight digits are accepted, with or without '#'. The shorter forms use one
  // digit per channel, and a missing alpha means opaque.
  const Case cases[] = {
      {"#FF0000", true, Color::Red()},          {"00ff0080", true, Color(0, 1, 0, 128 / 255.0f)},
      {"#fff", true, Color::White()},           {"#0000", true, Color::Clear()},
      {"#12345", false, {}},                    {"#GG0000", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    // Filled with a recognisable colour, so the check below also proves that a failed parse leaves
    // the output untouched.
    Color out(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(Color::ParseHex(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.c : Color(0.1f, 0.2f, 0.3f, 0.4f)) << c.text;
  }
}

TEST(Bounds, GrowContainAndIntersect) {
  Bounds b(Vector3::Zero(), Vector3(2, 2, 2));
  EXPECT_TRUE(b.Contains(Vector3(1, 1, 1)));  // surface counts
  EXPECT_FALSE(b.Contains(Vector3(1.01f, 0, 0)));
  // From here on b spans -1 to 3 in x, and its centre moves to x = 1. The checks below use this
  // grown box.
  b.Encapsulate(Vector3(3, 0, 0));
  EXPECT_TRUE(VecNear(b.Min(), Vector3(-1, -1, -1)));
  EXPECT_TRUE(VecNear(b.Max(), Vector3(3, 1, 1)));
  EXPECT_TRUE(VecNear(b.center, Vector3(1, 0, 0)));

  // This box shares only the corner (3, 1, 1) with b; the next one starts 0.1 beyond it.
  const Bounds touching = Bounds::FromMinMax(Vector3(3, 1, 1), Vector3(4, 2, 2));
  const Bounds apart = Bounds::FromMinMax(Vector3(3.1f, 0, 0), Vector3(4, 1, 1));
  EXPECT_TRUE(b.Intersects(touching));
  EXPECT_FALSE(b.Intersects(apart));
  // The nearest surface point is (3, 0, 0), so the squared distance is 2 * 2 = 4. Points inside
  // are at distance 0.
  EXPECT_NEAR(b.SqrDistance(Vector3(5, 0, 0)), 4.0f, 1e-5f);
  EXPECT_EQ(b.SqrDistance(Vector3(0, 0, 0)), 0.0f);

  float distance = -1.0f;
  EXPECT_TRUE(b.IntersectRay(Vector3(1, 0, -10), Vector3::Forward(), distance));
  // The ray starts at z = -10 and meets the face at z = -1. A start inside the box, as in the last
  // case, reports 0.
  EXPECT_NEAR(distance, 9.0f, 1e-5f);
  EXPECT_FALSE(b.IntersectRay(Vector3(1, 0, -10), Vector3::Back(), distance));
  EXPECT_FALSE(b.IntersectRay(Vector3(1, 5, -10), Vector3::Forward(), distance));
  EXPECT_TRUE(b.IntersectRay(Vector3(1, 0, 0), Vector3::Up(), distance));
  EXPECT_EQ(distance, 0.0f);
}

TEST(Rect, EdgesAndOverlap) {
  const Rect r(0, 0, 10, 5);
  struct Case { Vector2 p; bool inside; };
  // The lower edges belong to the rectangle and the upper ones do not, so adjoining rectangles
  // never both claim a point on their common edge.
  const Case cases[] = {{{0, 0}, true}, {{9.99f, 4.99f}, true}, {{10, 2}, false},
                        {{5, 5}, false}, {{-0.01f, 2}, false}};
  for (const Case& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p;
  EXPECT_TRUE(Rect(10, 0, -10, 5).Contains(Vector2(5, 2)));  // negative width
  EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));  // touching edges
  EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
  EXPECT_TRUE(VecNear(r.Center(), Vector2(5, 2.5f)));
  // The y value 10 is twice the height and would be 2; the result is limited to 1.
  EXPECT_TRUE(VecNear(r.PointToNormalized(Vector2(5, 10)), Vector2(0.5f, 1)));
  EXPECT_TRUE(VecNear(r.NormalizedToPoint(Vector2(0.5f, 0.5f)), Vector2(5, 2.5f)));
  Rect moved = r;
  // Moving the left edge keeps the right edge at 10, so the width shrinks from 10 to 8.
  moved.SetXMin(2);
  EXPECT_EQ(moved, Rect(2, 0, 8, 5));
}

}  // namespace
}  // namespace engine
