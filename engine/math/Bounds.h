#pragma once

#include "engine/math/Vector.h"

namespace engine {

/// An axis-aligned box given by its centre and half-size (extents).
struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  /// A box of the given full size around center.
  constexpr Bounds(const Vector3& center_, const Vector3& size)
      : center(center_), extents(size * 0.5f) {}

  /// Box spanning min..max (corners in any order).
  static Bounds FromMinMax(const Vector3& a, const Vector3& b);

  constexpr Vector3 Size() const { return extents * 2.0f; }
  constexpr Vector3 Min() const { return center - extents; }
  constexpr Vector3 Max() const { return center + extents; }
  void SetSize(const Vector3& size) { extents = size * 0.5f; }
  void SetMinMax(const Vector3& min, const Vector3& max);

  /// Grows the box to include the point.
  void Encapsulate(const Vector3& point);
  /// Grows the box to include another box.
  void Encapsulate(const Bounds& other);
  /// Grows the full size by amount on every axis.
  void Expand(float amount);
  void Expand(const Vector3& amount);

  /// True when the point lies inside or on the surface.
  bool Contains(const Vector3& point) const;
  /// True when the boxes overlap or touch.
  bool Intersects(const Bounds& other) const;
  /// The point of the box nearest to `point` (the point itself when inside).
  Vector3 ClosestPoint(const Vector3& point) const;
  /// Squared distance from the point to the box; 0 inside.
  float SqrDistance(const Vector3& point) const;
  /// Ray test from origin along direction (any length); on a hit, distance is the entry distance
  /// in units of |direction| (0 when the origin is inside). Returns false on a miss.
  bool IntersectRay(const Vector3& origin, const Vector3& direction, float& distance) const;

  bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
  bool operator!=(const Bounds& o) const { return !(*this == o); }
};

}  // namespace engine
