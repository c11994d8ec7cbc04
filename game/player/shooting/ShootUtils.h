#pragma once

// Firearm arithmetic shared by every shooter: attack delay, reload time, scatter and damage.

#include "engine/math/Random.h"
#include "engine/math/Vector.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/player/shooting/Hittable.h"

#include <cmath>

namespace Zumbra::Velk::Mission::PlayerShoot {

class ShootUtils {
public:
    /// Seconds between shots: 1 / fire rate.
    static float GetAttackDelay(const Velk::Common::Weapon::IRangeWeapon& weapon) { return 1.0f / weapon.FireRate(); }
    /// Seconds of a reload: 1 / reload speed.
    static float GetRechargeTime(const Velk::Common::Weapon::IRangeWeapon& weapon)
    {
        return 1.0f / weapon.ReloadSpeed();
    }
    /// Start scatter plus a recovering part that is gone once the recovery time has passed.
    static float GetScatterValue(const Velk::Common::Weapon::IRangeWeapon& weapon, float timeSinceLastShot)
    {
        float recovering = 0.0f;
        if (timeSinceLastShot <= weapon.ScatterRecoveryTime() && weapon.ScatterRecoveryTime() > 0.0f) {
            recovering = (1.0f / weapon.Stability() + weapon.StartScatter()) *
                         std::pow(0.1f, timeSinceLastShot / weapon.ScatterRecoveryTime());
        }
        return weapon.StartScatter() + recovering;
    }
    /// A random deviation of up to `scatter` along the two axes across the direction.
    static engine::Vector3 GetScatterVector(float scatter, const engine::Vector3& direction, engine::Random& random)
    {
        const engine::Vector3 side = engine::Vector3::Cross(direction, engine::Vector3::Right()).Normalized();
        const engine::Vector3 up = engine::Vector3::Cross(direction, engine::Vector3::Up()).Normalized();
        return side * random.Range(-scatter, scatter) + up * random.Range(-scatter, scatter);
    }
    static engine::Vector3 GetScatterVector(float scatter, const engine::Vector3& direction)
    {
        return GetScatterVector(scatter, direction, engine::GlobalRandom());
    }
    /// Damage of one bullet at a distance: shared by the bullets, doubled on the head, fading past the range.
    static float CalculateDamage(const Velk::Common::Weapon::IRangeWeapon& weapon, const Hittable* hittable,
                                 float distance)
    {
        const int bullets = weapon.BulletsCount() < 1 ? 1 : weapon.BulletsCount();
        const float zone = hittable != nullptr && hittable->GetBodyPartType() == BodyPartType::Head ? 2.0f : 1.0f;
        const float range = distance < weapon.MaxRange() || weapon.MaxRange() <= 0.0f
                                ? 1.0f
                                : std::pow(weapon.RangeModifier(), distance / weapon.MaxRange());
        return weapon.Damage() / static_cast<float>(bullets) * zone * range;
    }
};

} // namespace Zumbra::Velk::Mission::PlayerShoot
