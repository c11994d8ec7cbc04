/*
 * Keeps an axis-aligned box as centre and half-size, and answers queries by turning it back into
 * its min and max corners. Growing the box to include something takes the combined corners and
 * passes them to SetMinMax, which rebuilds both fields.
 */
#include "engine/math/Bounds.h"

#include <utility>

namespace engine {

Bounds Bounds::FromMinMax(const Vector3& a, const Vector3& b) {
  Bounds r;
  r.SetMinMax(Vector3::Min(a, b), Vector3::Max(a, b));
  return r;
}

// Takes the corners as given: a min above max yields negative extents, which is why FromMinMax
// orders them per axis first.
void Bounds::SetMinMax(const Vector3& min, const Vector3& max) {
  extents = (max - min) * 0.5f;
  center = min + extents;
}

void Bounds::Encapsulate(const Vector3& point) {
  SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
  SetMinMax(Vector3::Min(Min(), other.Min()), Vector3::Max(Max(), other.Max()));
}

// Half goes to each side: an amount of 2 adds 1 to the extents and 2 to the full size.
void Bounds::Expand(float amount) { extents += Vector3::One() * (amount * 0.5f); }
void Bounds::Expand(const Vector3& amount) { extents += amount * 0.5f; }

bool Bounds::Contains(const Vector3& p) const {
  const Vector3 lo = Min();
  const Vector3 hi = Max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  const Vector3 aLo = Min(), aHi = Max(), bLo = o.Min(), bHi = o.Max();
  return aLo.x <= bHi.x && aHi.x >= bLo.x && aLo.y <= bHi.y && aHi.y >= bLo.y &&
         aLo.z <= bHi.z && aHi.z >= bLo.z;
}

Vector3 Bounds::ClosestPoint(const Vector3& p) const {
  const Vector3 lo = Min();
  const Vector3 hi = Max();
  return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y),
          Mathf::Clamp(p.z, lo.z, hi.z)};
}

float Bounds::SqrDistance(const Vector3& p) const { return (ClosestPoint(p) - p).SqrMagnitude(); }

bool Bounds::IntersectRay(const Vector3& origin, const Vector3& direction, float& distance) const {
  const Vector3 lo = Min();
  const Vector3 hi = Max();
  float tMin = 0.0f;
  float tMax = Mathf::kInfinity;
  for (int i = 0; i < 3; ++i) {
    // The ray runs parallel to this pair of faces, so dividing is avoided: it either starts
    // outside them and misses, or this axis sets no limit.
    if (std::fabs(direction[i]) < 1e-12f) {
      if (origin[i] < lo[i] || origin[i] > hi[i]) return false;
      continue;
    }
    const float inv = 1.0f / direction[i];
    float t0 = (lo[i] - origin[i]) * inv;
    float t1 = (hi[i] - origin[i]) * inv;
    // A negative direction meets the hi face first; the swap makes t0 the entry again.
    if (t0 > t1) std::swap(t0, t1);
    // The hit range is the overlap of the ranges of all axes. For a box spanning -1..1 in x,
    // origin x -5 and direction x 2 give 2..3. As tMin starts at 0, a box wholly behind the origin
    // fails the test below.
    tMin = std::fmax(tMin, t0);
    tMax = std::fmin(tMax, t1);
    if (tMin > tMax) return false;
  }
  distance = tMin;
  return true;
}

}  // namespace engine
