#include "engine/math/Mathf.h"

namespace engine::Mathf {

float InverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

float Repeat(float t, float length) {
  // The clamp only catches float rounding at the ends (tiny negative t gives exactly length).
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  return length - std::fabs(Repeat(t, length * 2.0f) - length);
}

float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return current + delta;
  return MoveTowards(current, current + delta, maxDelta);
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  return from + (to - from) * (3.0f * t * t - 2.0f * t * t * t);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  smoothTime = smoothTime < 0.0001f ? 0.0001f : smoothTime;
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float maxChange = maxSpeed * smoothTime;
  const float c = Clamp(current - target, -maxChange, maxChange);
  const float limitedTarget = current - c;
  const float s = (velocity + omega * c) * deltaTime;
  velocity = (velocity - omega * s) * e;
  float result = limitedTarget + (c + s) * e;
  // Past the real target: stop there. Same test as the vector form, so a 1D vector and a
  // scalar behave alike (and a start on the target does not snap in one direction only).
  if ((target - current) * (result - target) > 0.0f) {
    result = target;
    velocity = 0.0f;
  }
  return result;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed) {
  return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime,
                    deltaTime, maxSpeed);
}

bool Approximately(float a, float b) {
  const float scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) < std::fmax(1e-6f * scale, kEpsilon * 8.0f);
}

float Round(float value) {
  const float nearest = std::round(value);  // halves away from zero
  if (std::fabs(value - std::trunc(value)) == 0.5f) return 2.0f * std::round(value * 0.5f);
  return nearest;
}

namespace {
// Whole float to int without undefined behaviour: saturates out of range, NaN gives 0.
int SaturateToInt(float whole) {
  if (std::isnan(whole)) return 0;
  if (whole >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (whole < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(whole);
}
}  // namespace

int RoundToInt(float value) { return SaturateToInt(Round(value)); }
int FloorToInt(float value) { return SaturateToInt(std::floor(value)); }
int CeilToInt(float value) { return SaturateToInt(std::ceil(value)); }

int NextPowerOfTwo(int value) {
  int p = 1;
  while (p < value && p < (1 << 30)) p <<= 1;
  return p;
}

}  // namespace engine::Mathf
