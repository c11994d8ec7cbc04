/*
 * Produces repeatable pseudo-random numbers and shapes them into ranges, points and rotations.
 * Seed spreads one int over the four state words, NextUInt advances them, and every other draw is
 * built on NextUInt. A change in how many draws a method makes, or in their order, therefore
 * shifts all later results for a given seed.
 */
#include "engine/math/Random.h"

#include <random>

namespace engine {
namespace {

// k must be 1..31, since a shift by 32 is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Advances x as well as returning a mixed value, so consecutive calls differ.
std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void Random::Seed(int seed) {
  // Going through uint32 zero-extends negative seeds: -1 becomes 4294967295.
  std::uint64_t x = static_cast<std::uint32_t>(seed);
  const std::uint64_t a = SplitMix64(x);
  const std::uint64_t b = SplitMix64(x);
  state_.s[0] = static_cast<std::uint32_t>(a);
  state_.s[1] = static_cast<std::uint32_t>(a >> 32);
  state_.s[2] = static_cast<std::uint32_t>(b);
  state_.s[3] = static_cast<std::uint32_t>(b >> 32);
}

void Random::SetState(const State& state) {
  if ((state.s[0] | state.s[1] | state.s[2] | state.s[3]) == 0) {
    Seed(0);
    return;
  }
  state_ = state;
}

std::uint32_t Random::NextUInt() {
  std::uint32_t* s = state_.s;
  // The output comes from s[1] before the state moves on, and t saves the old s[1] too. The
  // updates below use words already changed above them, so their order matters.
  const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

// Unbiased value in [0, range) by multiply-and-reject (range > 0).
std::uint32_t Random::Bounded(std::uint32_t range) {
  // The high half of the product is the result, the low half tells whether the draw must be
  // rejected.
  std::uint64_t m = static_cast<std::uint64_t>(NextUInt()) * range;
  auto low = static_cast<std::uint32_t>(m);
  if (low < range) {
    // This is 2^32 mod range: 4 for range 6, so low values 0 to 3 are redrawn. It is less than
    // range, which lets the outer test skip the division most of the time.
    const std::uint32_t threshold = (0u - range) % range;
    while (low < threshold) {
      m = static_cast<std::uint64_t>(NextUInt()) * range;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<std::uint32_t>(m >> 32);
}

int Random::Range(int from, int to) {
  // Makes no draw, so the sequence doesn't advance.
  if (from == to) return from;
  if (from < to) {
    // 64-bit arithmetic, because the distance between two ints can exceed the int range.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(to) - from);
    return static_cast<int>(from + static_cast<std::int64_t>(Bounded(span)));
  }
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(from) - to);
  // Counts down from from: Range(5, 2) gives 5, 4 or 3.
  return static_cast<int>(from - static_cast<std::int64_t>(Bounded(span)));
}

float Random::Range(float a, float b) {
  // 24 bits over 2^24 - 1 steps reaches both 0 and 1 exactly.
  const float u = static_cast<float>(NextUInt() >> 8) / 16777215.0f;
  return a + (b - a) * u;
}

// A float holds 24 bits exactly, so the largest result is 1 - 2^-24 and never rounds up to 1.
float Random::Value() { return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f); }

double Random::NextDouble() {
  const std::uint64_t hi = NextUInt() >> 5;  // 27 bits
  const std::uint64_t lo = NextUInt() >> 6;  // 26 bits
  // Joins 53 bits, a double's full precision, and divides by 2^53.
  return static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
}

Vector2 Random::InsideUnitCircle() {
  // Area grows with the square of the radius, so the root evens out the density: 0.25 gives radius
  // 0.5, which encloses a quarter of the area.
  const float r = std::sqrt(Value());
  const float angle = Value() * 2.0f * Mathf::kPI;
  return {r * std::cos(angle), r * std::sin(angle)};
}

Vector2 Random::OnUnitCircle() {
  const float angle = Value() * 2.0f * Mathf::kPI;
  return {std::cos(angle), std::sin(angle)};
}

Vector3 Random::OnUnitSphere() {
  // Slices of equal height on a sphere have equal area, so a uniform z is uniform over the
  // surface. At z = 0.6 the ring radius is 0.8.
  const float z = Range(-1.0f, 1.0f);
  const float angle = Value() * 2.0f * Mathf::kPI;
  const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

// Volume grows with the cube of the radius, hence the cube root: 0.125 gives 0.5.
Vector3 Random::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }

Quaternion Random::Rotation() {
  const float u1 = Value();
  const float u2 = Value() * 2.0f * Mathf::kPI;
  const float u3 = Value() * 2.0f * Mathf::kPI;
  // a^2 + b^2 = 1, so u1 splits the unit length between two pairs, each turned by its own random
  // angle. Normalising only removes rounding.
  const float a = std::sqrt(1.0f - u1);
  const float b = std::sqrt(u1);
  return Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3))
      .Normalized();
}

Random& GlobalRandom() {
  // Callers share this one sequence, so a Seed by one affects the draws of the others.
  static Random instance(static_cast<int>(std::random_device{}()));
  return instance;
}

}  // namespace engine
