/*
 * Tests points and rectangles against each other and converts between positions and 0..1
 * coordinates. Both tests sort the edges first, so a negative width or height works.
 */
#include "engine/math/Rect.h"

namespace engine {

bool Rect::Contains(const Vector2& p) const {
  const float x0 = std::fmin(XMin(), XMax()), x1 = std::fmax(XMin(), XMax());
  const float y0 = std::fmin(YMin(), YMax()), y1 = std::fmax(YMin(), YMax());
  // Lower edges count as inside and upper ones don't, so of two rectangles sharing an edge only
  // one contains a point on it.
  return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
}

bool Rect::Overlaps(const Rect& o) const {
  const float ax0 = std::fmin(XMin(), XMax()), ax1 = std::fmax(XMin(), XMax());
  const float ay0 = std::fmin(YMin(), YMax()), ay1 = std::fmax(YMin(), YMax());
  const float bx0 = std::fmin(o.XMin(), o.XMax()), bx1 = std::fmax(o.XMin(), o.XMax());
  const float by0 = std::fmin(o.YMin(), o.YMax()), by1 = std::fmax(o.YMin(), o.YMax());
  // Strict comparisons: touching edges don't overlap.
  return bx1 > ax0 && bx0 < ax1 && by1 > ay0 && by0 < ay1;
}

Vector2 Rect::NormalizedToPoint(const Vector2& n) const {
  // Lerp clamps, so the result stays within the rectangle; x from 10 to 30 with n.x = 0.25 gives
  // 15.
  return {Mathf::Lerp(XMin(), XMax(), n.x), Mathf::Lerp(YMin(), YMax(), n.y)};
}

Vector2 Rect::PointToNormalized(const Vector2& p) const {
  // Points outside clamp to 0 or 1, and a zero-width axis gives 0.
  return {Mathf::InverseLerp(XMin(), XMax(), p.x), Mathf::InverseLerp(YMin(), YMax(), p.y)};
}

}  // namespace engine
