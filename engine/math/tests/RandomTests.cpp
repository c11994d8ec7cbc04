/*
 * Checks that the generator repeats for a given seed and that each kind of draw stays inside its
 * range. Seeds are fixed, so the statistical limits see the same draws on each run with the same
 * generator and do not fail at random. The last test reseeds the process-wide generator and leaves
 * it that way.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine/math/Random.h"

namespace engine {
namespace {

TEST(Random, SameSeedSameSequence) {
  Random a(56), b(56), c(57);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const std::uint32_t x = a.NextUInt();
    EXPECT_EQ(x, b.NextUInt());
    // One differing draw is enough: two seeds may produce an equal value now and then, but not a
    // hundred times in a row.
    differs = differs || x != c.NextUInt();
  }
  EXPECT_TRUE(differs);

  a.Seed(56);
  const Random::State saved = a.GetState();
  const int first = a.Range(0, 1000);
  // Restoring the state taken before the draw rewinds the generator, so the same call gives the
  // same number again.
  a.SetState(saved);
  EXPECT_EQ(a.Range(0, 1000), first);
}

TEST(Random, IntegerRangeExcludesTheUpperBound) {
  Random r(100501);
  std::set<int> seen;
  for (int i = 0; i < 3000; ++i) {
    const int v = r.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 3u);

  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(r.Range(5, 6), 5);
    // Equal bounds leave nothing to choose from, and the bound itself comes back.
    EXPECT_EQ(r.Range(5, 5), 5);
    const int reversed = r.Range(5, 2);  // (2, 5]
    EXPECT_GT(reversed, 2);
    EXPECT_LE(reversed, 5);
    // The width of this range is 2^32 - 1, which does not fit in a signed int.
    EXPECT_LT(r.Range(INT_MIN, INT_MAX), INT_MAX);
    const int negative = r.Range(-3, 0);
    EXPECT_GE(negative, -3);
    EXPECT_LT(negative, 0);
  }
}

TEST(Random, FloatsAndDirectionsStayInTheirSets) {
  Random r(666);
  for (int i = 0; i < 2000; ++i) {
    const float v = r.Value();
    EXPECT_GE(v, 0.0f);
    EXPECT_LT(v, 1.0f);
    const double d = r.NextDouble();
    EXPECT_GE(d, 0.0);
    EXPECT_LT(d, 1.0);
    const float f = r.Range(3.0f, 3.5f);
    EXPECT_GE(f, 3.0f);
    // Unlike the integer form, the float form may return its upper bound.
    EXPECT_LE(f, 3.5f);
    const float g = r.Range(1.0f, -1.0f);
    EXPECT_GE(g, -1.0f);
    EXPECT_LE(g, 1.0f);
    EXPECT_LT(r.InsideUnitCircle().SqrMagnitude(), 1.0f);
    EXPECT_NEAR(r.OnUnitSphere().Magnitude(), 1.0f, 1e-4f);
    EXPECT_NEAR(r.OnUnitCircle().Magnitude(), 1.0f, 1e-4f);
    EXPECT_LE(r.InsideUnitSphere().Magnitude(), 1.0001f);
  }
  // Spread: the circle's quadrants and the value's halves all get hits.
  int quadrants[4] = {0, 0, 0, 0};
  int upperHalf = 0;
  for (int i = 0; i < 1000; ++i) {
    const Vector2 p = r.InsideUnitCircle();
    // The x sign gives bit 0 and the y sign bit 1, so (0.3, -0.2) counts in quadrant 1.
    ++quadrants[(p.x >= 0 ? 1 : 0) + (p.y >= 0 ? 2 : 0)];
    upperHalf += r.Value() >= 0.5f ? 1 : 0;
  }
  // An even spread gives about 250 hits per quadrant; 150 leaves room for chance.
  for (int q : quadrants) EXPECT_GT(q, 150);
  EXPECT_GT(upperHalf, 400);
  EXPECT_LT(upperHalf, 600);
}

TEST(Random, GlobalGeneratorIsSharedAndReseedable) {
  Random& global = GlobalRandom();
  EXPECT_EQ(&global, &GlobalRandom());
  global.Seed(1002);
  const int a = global.Range(0, 1 << 30);
  GlobalRandom().Seed(1002);
  EXPECT_EQ(GlobalRandom().Range(0, 1 << 30), a);
}

}  // namespace
}  // namespace engine
