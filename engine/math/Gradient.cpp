/*
 * Samples colour and alpha from two independent key lists and joins the results. SetKeys leaves
 * both lists sorted and non-empty, and the constructor calls it too, so Sample can read the first
 * and last key unchecked. The same mode applies to both lists.
 */
#include "engine/math/Gradient.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Interpolates a sorted key list; Get extracts the value, Mix blends two values.
template <typename Key, typename Value, typename Get, typename Mix>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Get get, Mix mix) {
  if (std::isnan(t) || t <= keys.front().time) return get(keys.front());  // NaN: no segment
  if (t >= keys.back().time) return get(keys.back());
  const auto next = std::lower_bound(keys.begin(), keys.end(), t,
                                     [](const Key& k, float time) { return k.time < time; });
  // Returning on an exact hit leaves k0.time < t < k1.time below, so the divisor is positive even
  // when keys share a time.
  if (mode == GradientMode::Fixed || next->time == t) return get(*next);
  const Key& k0 = *(next - 1);
  const Key& k1 = *next;
  return mix(get(k0), get(k1), (t - k0.time) / (k1.time - k0.time));
}

}  // namespace

Gradient::Gradient() { SetKeys({}, {}); }

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys,
                       std::vector<GradientAlphaKey> alphaKeys) {
  if (colorKeys.empty()) colorKeys = {{Color::White(), 0.0f}, {Color::White(), 1.0f}};
  if (alphaKeys.empty()) alphaKeys = {{1.0f, 0.0f}, {1.0f, 1.0f}};
  // Keys sharing a time are kept in the given order, which makes a hard edge: at that time the
  // first one shows, and just after it blending starts from the last one.
  std::stable_sort(colorKeys.begin(), colorKeys.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
  std::stable_sort(alphaKeys.begin(), alphaKeys.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float t) const {
  const Color rgb = Sample<GradientColorKey, Color>(
      colorKeys_, t, mode_, [](const GradientColorKey& k) { return k.color; },
      [](const Color& a, const Color& b, float f) { return Color::LerpUnclamped(a, b, f); });
  const float alpha = Sample<GradientAlphaKey, float>(
      alphaKeys_, t, mode_, [](const GradientAlphaKey& k) { return k.alpha; },
      [](float a, float b, float f) { return Mathf::LerpUnclamped(a, b, f); });
  // The alpha blended from the colour keys is discarded here in favour of the alpha list's.
  return rgb.WithAlpha(alpha);
}

}  // namespace engine
