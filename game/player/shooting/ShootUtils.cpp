/*
 * Turns weapon stats and shot geometry into delays, damage, spread and directions. Nothing is kept
 * between calls; the one shared state is the engine's global random generator, from which
 * GetScatterVector draws twice. Scatter takes two steps: GetScatterValue gives its size from the
 * time since the last shot, and GetScatterVector turns that size into an offset for the caller to
 * add to the direction. The seat test moves the bullet into the seat's local space, where the
 * cylinder's axis is local y, and solves for the crossing points there.
 */
#include "game/player/shooting/ShootUtils.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "game/framework/records/WeaponInfo.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Zumbra::Velk::Mission::PlayerShoot {

namespace {
// Below this the bullet runs along the cylinder's axis: the quadratic has no usable leading term.
constexpr float kParallelToAxis = 1e-6f;
} // namespace

float ShootUtils::GetAttackDelay(const Velk::Common::Weapon::IRangeWeapon& rangeWeaponInfo) const
{
    return 1.0f / rangeWeaponInfo.FireRate();
}

float ShootUtils::GetRechargeTime(const Velk::Common::Weapon::IRangeWeapon& rangeWeaponInfo) const
{
    return 1.0f / rangeWeaponInfo.ReloadSpeed();
}

// The three factors multiply: Damage 60 over 6 bullets is 10 each, a head hit makes it 20, and
// twice the maximum range with a modifier of 0.5 leaves 20 * 0.25 = 5.
float ShootUtils::CalculateDamage(const Velk::Common::Weapon::IRangeWeapon& weaponConfig, const Hittable* hittedObj,
                                  float shootRange) const
{
    const float perBullet = weaponConfig.Damage() / static_cast<float>(weaponConfig.BulletsCount());
    const float bodyFactor = hittedObj == nullptr ? 1.0f : GetBodyPartDamageMultipler(hittedObj->GetBodyPartType());
    const float rangeFactor =
        GetRangeDamageMultipler(shootRange, weaponConfig.MaxRange(), weaponConfig.RangeModifier());
    return rangeFactor * (perBullet * bodyFactor);
}

float ShootUtils::GetBodyPartDamageMultipler(BodyPartType bodyPartType) const
{
    switch (bodyPartType) {
    case BodyPartType::Body:
        return 1.0f;
    case BodyPartType::Head:
        return HeadshotDamageMultipler;
    }
    // Reached by a value outside the two cases, such as an integer cast to the enum, so a bad body
    // part stops the calculation instead of yielding a made-up factor.
    throw std::out_of_range("Specified argument was out of the range of valid values. (Parameter 'bodyPartType')"
                            " Actual value was " +
                            std::to_string(static_cast<int>(bodyPartType)) + ".");
}

float ShootUtils::GetRangeDamageMultipler(float currentRange, float weaponMaxRange, float rangeModifier) const
{
    // The comparison is strict, so at exactly the maximum range the exponent is 1 and the full
    // modifier applies: with 0.5, the factor goes from 1 just below the limit to 0.5 at it.
    if (currentRange < weaponMaxRange) {
        return 1.0f;
    }
    return std::pow(rangeModifier, currentRange / weaponMaxRange);
}

float ShootUtils::GetScatterValue(const Velk::Common::Weapon::IRangeWeapon& weaponConfig, float timeSinceLastShot) const
{
    const float startScatter = weaponConfig.StartScatter();
    const float recovery = weaponConfig.ScatterRecoveryTime();
    // The extra spread decays tenfold over the recovery time and is then cut to zero. With start
    // scatter 0.01 and stability 50 the result is 0.04 right after a shot, 0.013 at the recovery
    // time and 0.01 beyond it.
    const float a = recovery < timeSinceLastShot ? 0.0f : std::pow(0.1f, timeSinceLastShot / recovery);
    return startScatter + a * (1.0f / weaponConfig.Stability() + startScatter);
}

engine::Vector3 ShootUtils::GetScatterVector(float scatterValue, const engine::Vector3& shootDirection)
{
    engine::Random& random = engine::GlobalRandom();
    // Two independent draws, one for each side axis. For a shot along +z the first moves the
    // bullet vertically and the second horizontally, so the offsets fill a square, not a disc.
    const float d1 = random.Range(-scatterValue, scatterValue);
    const float d2 = random.Range(-scatterValue, scatterValue);
    const engine::Vector3 a = engine::Vector3::Cross(shootDirection, v3Right).Normalized() * d1;
    const engine::Vector3 b = engine::Vector3::Cross(shootDirection, v3Up).Normalized() * d2;
    return a + b;
}

engine::Vector3 ShootUtils::GetClampDirection(const engine::Transform& muzzleForShoot, const engine::Vector3& dirVector,
                                              float xMaxAngle, float yMaxAngle) const
{
    engine::Vector3 local = muzzleForShoot.InverseTransformDirection(dirVector);
    const float xLimit = std::cos(xMaxAngle);
    const float yLimit = std::sin(yMaxAngle);
    local.x = std::clamp(local.x, -xLimit, xLimit);
    // A yMaxAngle of 30 degrees, passed in radians, keeps local y within -0.5 to 0.5. std::clamp
    // needs its lower bound not above the upper one, so the angle's sine must not be negative.
    local.y = std::clamp(local.y, -yLimit, yLimit);
    // The lower bound keeps the shot in front of the muzzle: with a larger angle of 60 degrees, a
    // target straight behind (z = -1) is pulled to z = 0.5.
    local.z = std::clamp(local.z, std::cos(std::max(xMaxAngle, yMaxAngle)), 1.0f);
    return muzzleForShoot.TransformDirection(local);
}

bool ShootUtils::CheckBodyAtPositionHitted(const engine::Vector3& hitPoint, const engine::Vector3& hitDirection,
                                           const engine::Transform& sitTransform, float cylinderRadius,
                                           float cylinderHeight, engine::Vector3& hitPos) const
{
    const engine::Vector3 direction = hitDirection.Normalized();
    // A positive dot product means the bullet is heading away from the seat's origin, so it is
    // rejected before the cylinder is solved.
    if (engine::Vector3::Dot(direction, (hitPoint - sitTransform.Position()).Normalized()) > 0.0f) {
        hitPos = engine::Vector3::Zero();
        return false;
    }
    const engine::Vector3 o = sitTransform.InverseTransformPoint(hitPoint);
    const engine::Vector3 d = sitTransform.InverseTransformDirection(direction);
    // Negative when the hit point is already within the radius of the axis, whatever its height.
    const float c = o.x * o.x + o.z * o.z - cylinderRadius * cylinderRadius;
    const float a = d.x * d.x + d.z * d.z;

    if (a < kParallelToAxis) {
        // A bullet along the seat's axis: it meets the body only from inside the cylinder's column, where
        // it enters at the nearer end of the seat's height span that lies ahead of it.
        if (c > 0.0f || std::fabs(d.y) < kParallelToAxis) {
            // Either the path runs beside the column and never enters it, or the direction has
            // practically no length; the second check also protects the division by d.y below.
            hitPos = engine::Vector3::Zero();
            return false;
        }
        // Falling from y = 3 onto a cylinder 1.8 high, the bullet enters at 1.8 after t = 1.2;
        // starting at y = 1 it is already inside and t is 0.
        const float entryHeight = d.y < 0.0f ? std::min(o.y, cylinderHeight) : std::max(o.y, 0.0f);
        const float t = std::max((entryHeight - o.y) / d.y, 0.0f);
        hitPos = sitTransform.TransformPoint(o + d * t);
        // A falling bullet that starts below the base, or a rising one that starts above the top,
        // has already left the height span behind.
        return d.y < 0.0f ? o.y >= 0.0f : o.y <= cylinderHeight;
    }

    // Coefficients of a*t*t + b*t + c = 0, the distances at which the path crosses the radius when
    // height is ignored. With radius 0.5, o = (0, 1, -2) and d = (0, 0, 1): a = 1, b = -4, c =
    // 3.75, disc = 1, so t2 = 1.5 and t1 = 2.5.
    const float b = 2.0f * (o.x * d.x + o.z * d.z);
    const float disc = b * b - 4.0f * a * c;
    // No real root: the path passes wide of the column at every height.
    if (disc < 0.0f) {
        hitPos = engine::Vector3::Zero();
        return false;
    }
    const float root = std::sqrt(disc);
    const float t1 = (root - b) / (2.0f * a);
    // Since a is positive here, t2 is the smaller root, where the path enters the column, and t1
    // is where it leaves.
    const float t2 = (-b - root) / (2.0f * a);
    const float y1 = o.y + t1 * d.y;
    const float y2 = o.y + t2 * d.y;
    hitPos = sitTransform.TransformPoint(o + d * t2);
    // One crossing within the height is enough, so a steep bullet that passes the entry radius
    // above the top but leaves through the side still counts.
    return (y1 >= 0.0f && y1 <= cylinderHeight) || (y2 >= 0.0f && y2 <= cylinderHeight);
}

} // namespace Zumbra::Velk::Mission::PlayerShoot
