#pragma once

#include <initializer_list>
#include <vector>

namespace engine {

/// One key of a curve: the value at a time and the slopes arriving (in) and leaving (out).
/// An infinite outTangent (or following inTangent) makes the segment a step that holds the value.
struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;

  constexpr Keyframe() = default;
  constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
  constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
      : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
};

/// A keyed float curve, keys kept sorted by time. Between keys it is a cubic Hermite spline
/// through the keys and their tangents; before the first and after the last key it holds the end
/// values. An empty curve evaluates to 0.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  /// Keys in any order; later duplicates of a time are dropped.
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(const std::vector<Keyframe>& keys);

  /// A straight line from (t0, v0) to (t1, v1); one key when t0 == t1.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// An S-curve from (t0, v0) to (t1, v1) with flat ends; one key when t0 == t1.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  /// A flat curve of value over t0..t1.
  static AnimationCurve Constant(float t0, float t1, float value);

  /// The curve's value at time t (the first key's value for NaN).
  float Evaluate(float t) const;

  /// Inserts a key in time order; returns its index, or -1 when a key already has that time.
  int AddKey(const Keyframe& key);
  /// Inserts a key with flat tangents; returns its index, or -1 when the time is taken.
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  /// Replaces key `index` with `key`, re-sorting; returns the key's new index, or -1 (curve
  /// unchanged) when index is out of range or another key has that time.
  int MoveKey(int index, const Keyframe& key);
  /// Removes key `index`; returns false when out of range.
  bool RemoveKey(int index);
  /// Replaces all keys (sorted; later duplicates of a time dropped).
  void SetKeys(const std::vector<Keyframe>& keys);
  void Clear() { keys_.clear(); }

  /// Number of keys.
  int Length() const { return static_cast<int>(keys_.size()); }
  /// Key `index` (0..Length()-1); the caller checks the range.
  const Keyframe& operator[](int index) const { return keys_[static_cast<std::size_t>(index)]; }
  const std::vector<Keyframe>& Keys() const { return keys_; }
  /// Time of the first key; 0 when empty.
  float FirstKeyTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
  /// Time of the last key; 0 when empty.
  float LastKeyTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
