/*
 * Implements the vector operations that need more than a line: normalising, angles, projection,
 * stepping or damping towards a target, and turning along an arc. SlerpUnclamped and RotateTowards
 * split each input into length and unit direction, work on the two separately and multiply them
 * back together. Lengths too close to zero are caught before they are divided by and get a defined
 * result. No state is kept here: SmoothDamp carries its motion in the caller's velocity, which has
 * to be passed back in on the next step.
 */
#include "engine/math/Vector.h"

namespace engine {
namespace {

constexpr float kNormalizeMin = 1e-5f;

// Some unit vector perpendicular to the unit vector v.
Vector3 AnyPerpendicular(const Vector3& v) {
  // Crossing with a nearly parallel axis would give almost zero, so Up takes over once |x| reaches
  // 0.9. Forward has x = 0, uses Right and yields Up.
  const Vector3 other = std::fabs(v.x) < 0.9f ? Vector3::Right() : Vector3::Up();
  return Vector3::Cross(v, other).Normalized();
}

// Turns unit direction `dir` by `radians` about the unit axis, which is perpendicular to dir.
Vector3 TurnAbout(const Vector3& dir, const Vector3& axis, float radians) {
  // Rodrigues' rotation formula without its term along the axis, which is zero only because axis
  // and dir are perpendicular. Forward turned 90 degrees about Up gives Right.
  return dir * std::cos(radians) + Vector3::Cross(axis, dir) * std::sin(radians);
}

template <typename V, int N>
V SmoothDampComponents(const V& current, const V& target, V& velocity, float smoothTime,
                       float deltaTime, float maxSpeed) {
  // Keeps omega finite when smoothTime is zero or negative.
  smoothTime = smoothTime < 0.0001f ? 0.0001f : smoothTime;
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x) and stays between 0 and 1 for any x >= 0, so large time steps remain
  // stable.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  V change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  const float sqrLength = change.SqrMagnitude();
  // Scales the whole vector, not each component, so the limit keeps the direction of travel.
  if (sqrLength > maxChange * maxChange) change = change * (maxChange / std::sqrt(sqrLength));
  const V limitedTarget = current - change;
  V result;
  for (int i = 0; i < N; ++i) {
    const float s = (velocity[i] + omega * change[i]) * deltaTime;
    // s was taken from the old velocity and feeds both updates, so it must be computed before this
    // line.
    velocity[i] = (velocity[i] - omega * s) * e;
    result[i] = limitedTarget[i] + (change[i] + s) * e;
  }
  // Tested against the real target, not limitedTarget: a positive dot means the step went past it.
  if (V::Dot(target - current, result - target) > 0.0f) {
    result = target;
    velocity = V();
  }
  return result;
}

}  // namespace

Vector2 Vector2::Normalized() const {
  const float m = Magnitude();
  return m > kNormalizeMin ? *this / m : Zero();
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
  const float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine just outside -1..1, where acos returns NaN.
  return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::kRad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
  // The sign comes from the z of the 2D cross product: Right to Down gives -1, so -90. Exactly
  // opposite vectors give +180, as Sign(0) is 1.
  return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistance) {
  const Vector2 d = target - current;
  const float sqr = d.SqrMagnitude();
  // Squaring loses the sign of maxDistance, hence the separate check: a negative distance moves
  // away from target. From zero to (3, 4) with 2.5, the factor is 2.5 / 5 and the result (1.5, 2).
  if (sqr == 0.0f || (maxDistance >= 0.0f && sqr <= maxDistance * maxDistance)) return target;
  return current + d * (maxDistance / std::sqrt(sqr));
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity,
                            float smoothTime, float deltaTime, float maxSpeed) {
  return SmoothDampComponents<Vector2, 2>(current, target, velocity, smoothTime, deltaTime,
                                          maxSpeed);
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
  const float sqr = v.SqrMagnitude();
  if (sqr <= maxLength * maxLength) return v;
  return v * (maxLength / std::sqrt(sqr));
}

Vector3 Vector3::Normalized() const {
  const float m = Magnitude();
  return m > kNormalizeMin ? *this / m : Zero();
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  const float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::kRad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  // The axis picks only the sign; the size is the full angle between the vectors, not the angle
  // seen along axis.
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
  const float sqr = onNormal.SqrMagnitude();
  if (sqr < 1e-30f) return Zero();
  // Dividing by the squared length means onNormal need not be a unit vector.
  return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  return v - Project(v, planeNormal);
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
  const Vector3 d = target - current;
  const float sqr = d.SqrMagnitude();
  if (sqr == 0.0f || (maxDistance >= 0.0f && sqr <= maxDistance * maxDistance)) return target;
  return current + d * (maxDistance / std::sqrt(sqr));
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float deltaTime, float maxSpeed) {
  return SmoothDampComponents<Vector3, 3>(current, target, velocity, smoothTime, deltaTime,
                                          maxSpeed);
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  const float sqr = v.SqrMagnitude();
  if (sqr <= maxLength * maxLength) return v;
  return v * (maxLength / std::sqrt(sqr));
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
  const float lenA = a.Magnitude();
  const float lenB = b.Magnitude();
  if (lenA < kNormalizeMin || lenB < kNormalizeMin) return LerpUnclamped(a, b, t);
  const Vector3 dirA = a / lenA;
  const Vector3 dirB = b / lenB;
  const float dot = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
  const float length = Mathf::LerpUnclamped(lenA, lenB, t);
  // Nearly parallel directions have too small a cross product for a reliable axis, and over so
  // short an arc a renormalised blend is close enough.
  if (dot > 1.0f - 1e-6f) return LerpUnclamped(dirA, dirB, t).Normalized() * length;
  Vector3 axis = Cross(dirA, dirB);
  // Opposite directions have no unique arc, so one is chosen: Forward to Back at t = 0.5 turns
  // about Up and passes through Right.
  axis = axis.SqrMagnitude() < 1e-12f ? AnyPerpendicular(dirA) : axis.Normalized();
  return TurnAbout(dirA, axis, std::acos(dot) * t) * length;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target,
                               float maxRadiansDelta, float maxMagnitudeDelta) {
  const float lenC = current.Magnitude();
  const float lenT = target.Magnitude();
  if (lenC < kNormalizeMin || lenT < kNormalizeMin)
    return MoveTowards(current, target, maxMagnitudeDelta);
  const Vector3 dirC = current / lenC;
  const Vector3 dirT = target / lenT;
  const float dot = Mathf::Clamp(Dot(dirC, dirT), -1.0f, 1.0f);
  const float length = Mathf::MoveTowards(lenC, lenT, maxMagnitudeDelta);
  if (dot > 1.0f - 1e-6f) return dirT * length;
  const float angle = std::acos(dot);
  Vector3 axis = Cross(dirC, dirT);
  axis = axis.SqrMagnitude() < 1e-12f ? AnyPerpendicular(dirC) : axis.Normalized();
  const float turn = std::fmin(maxRadiansDelta, angle);
  // Returning dirT itself lands exactly on the target direction, without rounding from sin and
  // cos.
  if (turn >= angle) return dirT * length;
  return TurnAbout(dirC, axis, turn) * length;
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
  normal = normal.Normalized();
  // The normal must be settled before the tangent is projected against it. A tangent parallel to
  // the normal projects to zero and is replaced below.
  if (normal == Zero()) normal = Forward();
  tangent = ProjectOnPlane(tangent, normal).Normalized();
  if (tangent == Zero()) tangent = AnyPerpendicular(normal);
}

Vector4 Vector4::Normalized() const {
  const float m = Magnitude();
  return m > kNormalizeMin ? *this / m : Zero();
}

}  // namespace engine
