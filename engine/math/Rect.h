#pragma once

#include "engine/math/Vector.h"

namespace engine {

/// A 2D rectangle: position (x, y) of its minimum corner and its size.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_)
      : x(x_), y(y_), width(width_), height(height_) {}
  constexpr Rect(const Vector2& position, const Vector2& size)
      : x(position.x), y(position.y), width(size.x), height(size.y) {}

  /// Rectangle from its minimum and maximum coordinates.
  static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }

  constexpr float XMin() const { return x; }
  constexpr float YMin() const { return y; }
  constexpr float XMax() const { return x + width; }
  constexpr float YMax() const { return y + height; }
  constexpr Vector2 Position() const { return {x, y}; }
  constexpr Vector2 Size() const { return {width, height}; }
  constexpr Vector2 Min() const { return {XMin(), YMin()}; }
  constexpr Vector2 Max() const { return {XMax(), YMax()}; }
  constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Moves the rectangle so its centre is at c (size kept).
  void SetCenter(const Vector2& c) {
    x = c.x - width * 0.5f;
    y = c.y - height * 0.5f;
  }
  /// Moves the minimum edges keeping the maximum ones.
  void SetXMin(float v) { width += x - v; x = v; }
  void SetYMin(float v) { height += y - v; y = v; }
  /// Moves the maximum edges keeping the minimum ones.
  void SetXMax(float v) { width = v - x; }
  void SetYMax(float v) { height = v - y; }

  /// True when the point is inside: min edges included, max edges excluded. Works for negative
  /// width or height too.
  bool Contains(const Vector2& point) const;
  /// True when the interiors overlap (touching edges do not count).
  bool Overlaps(const Rect& other) const;
  /// The point at normalised coordinates (0..1 in each axis, clamped) inside the rectangle.
  Vector2 NormalizedToPoint(const Vector2& normalized) const;
  /// Normalised coordinates (clamped to 0..1) of a point; 0 on an axis of zero size.
  Vector2 PointToNormalized(const Vector2& point) const;

  constexpr bool operator==(const Rect& o) const = default;
};

}  // namespace engine
