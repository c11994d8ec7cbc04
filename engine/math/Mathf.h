#pragma once

#include <cmath>
#include <limits>

/// Scalar maths helpers: clamping, interpolation, angles, smoothing, rounding.
namespace engine::Mathf {

inline constexpr float kPI = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPI / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPI;
/// The smallest positive float (the denormal minimum, about 1.4e-45).
inline constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr float kNegativeInfinity = -std::numeric_limits<float>::infinity();

/// Returns value limited to min..max.
constexpr float Clamp(float value, float min, float max) {
  return value < min ? min : (value > max ? max : value);
}
/// Returns value limited to min..max.
constexpr int Clamp(int value, int min, int max) {
  return value < min ? min : (value > max ? max : value);
}
/// Returns value limited to 0..1.
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

/// Linear interpolation from a to b with t clamped to 0..1.
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
/// Linear interpolation from a to b; t is not clamped.
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Where value lies between a and b as 0..1 (clamped); 0 when a == b.
float InverseLerp(float a, float b, float value);

/// t - floor(t / length) * length: t wrapped into 0..length.
float Repeat(float t, float length);
/// length - |Repeat(t, 2 length) - length|: t bouncing between 0 and length.
float PingPong(float t, float length);

/// Shortest signed difference from current to target in degrees, in -180..180.
float DeltaAngle(float current, float target);
/// Interpolates angles in degrees along the shorter arc; t clamped to 0..1.
float LerpAngle(float a, float b, float t);

/// Moves current towards target by at most maxDelta (a negative maxDelta moves away).
float MoveTowards(float current, float target, float maxDelta);
/// MoveTowards for angles in degrees, along the shorter arc.
float MoveTowardsAngle(float current, float target, float maxDelta);

/// from + (to - from) * (3t^2 - 2t^3) with t clamped to 0..1.
float SmoothStep(float from, float to, float t);

/// Critically damped approach of current to target; updates velocity. smoothTime is raised to
/// at least 0.0001; the change per call is limited to maxSpeed * smoothTime. Never overshoots:
/// a result past the target is the target and the velocity becomes 0.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);
/// SmoothDamp for angles in degrees: the target is first moved to current + DeltaAngle.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed = kInfinity);

/// Near-equality: |b - a| < max(1e-6 * max(|a|, |b|), kEpsilon * 8).
bool Approximately(float a, float b);

/// +1 for value >= 0 (including 0), -1 otherwise.
constexpr float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }
/// -1, 0 or +1.
constexpr float StrictSign(float value) {
  return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

/// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
float Round(float value);
/// Round() as an int; saturates outside the int range, 0 for NaN.
int RoundToInt(float value);
/// Largest whole number not above value, as an int (saturating).
int FloorToInt(float value);
/// Smallest whole number not below value, as an int (saturating).
int CeilToInt(float value);

/// True when value is a power of two (1, 2, 4, ...).
constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
/// The smallest power of two not below value (1 for value <= 1).
int NextPowerOfTwo(int value);

}  // namespace engine::Mathf
