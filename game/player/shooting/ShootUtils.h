#pragma once

// The shooting maths shared by the player, NPC shooters, the drone, vehicles and traffic: fire and
// reload delays, bullet damage with body-part and range factors, scatter, the direction clamp of vehicle
// guns, and whether a bullet that hit a car also hits a seated passenger. Every user owns its own
// instance; one instance serves one owner on the main thread.

#include "engine/math/Vector.h"
#include "game/player/shooting/Hittable.h"

namespace engine {
class Transform;
}
namespace Zumbra::Velk::Common::Weapon {
class IRangeWeapon;
}

namespace Zumbra::Velk::Mission::PlayerShoot {

class ShootUtils {
public:
    static constexpr float HeadshotDamageMultipler = 2.0f;

    /// Seconds between shots: 1 / FireRate.
    float GetAttackDelay(const Velk::Common::Weapon::IRangeWeapon& rangeWeaponInfo) const;
    /// Seconds of a reload: 1 / ReloadSpeed.
    float GetRechargeTime(const Velk::Common::Weapon::IRangeWeapon& rangeWeaponInfo) const;
    /// Damage of one bullet: Damage / BulletsCount, times the body-part factor (1 without a hittable)
    /// and the range factor at shootRange.
    float CalculateDamage(const Velk::Common::Weapon::IRangeWeapon& weaponConfig, const Hittable* hittedObj,
                          float shootRange) const;
    /// Body 1, Head 2; throws std::out_of_range naming "bodyPartType" for any other value.
    float GetBodyPartDamageMultipler(BodyPartType bodyPartType) const;
    /// 1 nearer than weaponMaxRange, else rangeModifier ^ (currentRange / weaponMaxRange).
    float GetRangeDamageMultipler(float currentRange, float weaponMaxRange, float rangeModifier) const;
    /// The spread timeSinceLastShot seconds after the previous shot.
    float GetScatterValue(const Velk::Common::Weapon::IRangeWeapon& weaponConfig, float timeSinceLastShot) const;
    /// A random offset to add to the direction: up to scatterValue across each of its two side axes
    /// (from the engine's global generator).
    engine::Vector3 GetScatterVector(float scatterValue, const engine::Vector3& shootDirection);
    /// The direction limited to the muzzle's cone of xMaxAngle and yMaxAngle (radians); not normalised.
    engine::Vector3 GetClampDirection(const engine::Transform& muzzleForShoot, const engine::Vector3& dirVector,
                                      float xMaxAngle, float yMaxAngle) const;
    /// True when a bullet that hit a vehicle at hitPoint also passes through the vertical seat cylinder
    /// (radius, height, standing on the seat's origin along its up axis); hitPos gets the point where the
    /// bullet enters the cylinder (zero when it never does).
    bool CheckBodyAtPositionHitted(const engine::Vector3& hitPoint, const engine::Vector3& hitDirection,
                                   const engine::Transform& sitTransform, float cylinderRadius, float cylinderHeight,
                                   engine::Vector3& hitPos) const;

private:
    static constexpr engine::Vector3 v3Right{1.0f, 0.0f, 0.0f};
    static constexpr engine::Vector3 v3Up{0.0f, 1.0f, 0.0f};
};

} // namespace Zumbra::Velk::Mission::PlayerShoot
