/*
 * Builds, edits and samples a keyed curve. Constructors and factories go through SetKeys, which
 * sorts the keys and makes their times unique, and AddKey and MoveKey preserve that order.
 * Evaluate depends on it: it finds the segment by binary search and divides by the segment's
 * length.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(const std::vector<Keyframe>& keys) { SetKeys(keys); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({Keyframe(t0, v1)});
  const float slope = (v1 - v0) / (t1 - t0);
  // With both inner tangents equal to the slope the cubic reduces to a straight line. The outer
  // tangents stay 0 because Evaluate holds the end values there and doesn't read them.
  return AnimationCurve({Keyframe(t0, v0, 0.0f, slope), Keyframe(t1, v1, slope, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve({Keyframe(t0, v1)});
  return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  // When t0 == t1, SetKeys drops the second key, leaving one.
  return AnimationCurve({Keyframe(t0, value), Keyframe(t1, value)});
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  // NaN fails every comparison and would walk off the key list.
  if (std::isnan(t) || t <= keys_.front().time) return keys_.front().value;
  // Past this line t lies strictly between the first and last key times, so the search below
  // yields a key that has a left neighbour.
  if (t >= keys_.back().time) return keys_.back().value;
  // First key strictly after t; the segment is [next - 1, next].
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                     [](float time, const Keyframe& k) { return time < k.time; });
  const Keyframe& k0 = *(next - 1);
  const Keyframe& k1 = *next;
  const float dt = k1.time - k0.time;
  const float m0 = k0.outTangent;
  const float m1 = k1.inTangent;
  // An infinite tangent can't go through the polynomial, so the segment holds the left value until
  // t reaches the next key.
  if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;
  const float s = (t - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time while s runs 0..1, so dt rescales them. With flat
  // tangents, values 0 and 1 and s = 0.25, only h01 counts: -0.03125 + 0.1875 = 0.15625.
  return h00 * k0.value + h10 * dt * m0 + h01 * k1.value + h11 * dt * m1;
}

int AnimationCurve::AddKey(const Keyframe& key) {
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                                   [](const Keyframe& k, float time) { return k.time < time; });
  if (at != keys_.end() && at->time == key.time) return -1;
  const auto inserted = keys_.insert(at, key);  // may reallocate: take begin() after
  return static_cast<int>(inserted - keys_.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= Length()) return -1;
  // Clashes are ruled out before the erase, so a rejected move leaves the curve intact. With keys
  // at 0, 1 and 2, moving key 0 to time 1.5 returns index 1.
  for (int i = 0; i < Length(); ++i)
    if (i != index && keys_[static_cast<std::size_t>(i)].time == key.time) return -1;
  keys_.erase(keys_.begin() + index);
  return AddKey(key);
}

bool AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= Length()) return false;
  keys_.erase(keys_.begin() + index);
  return true;
}

void AnimationCurve::SetKeys(const std::vector<Keyframe>& keys) {
  keys_ = keys;
  // The sort must come first because unique only drops neighbours, and it must be stable so that
  // the earliest given key of a time survives.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  keys_.erase(std::unique(keys_.begin(), keys_.end(),
                          [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
              keys_.end());
}

}  // namespace engine
