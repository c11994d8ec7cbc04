/*
 * Registers the weapon records, their hand set-up, the marker components and the weapon databases
 * for reflection, and holds the arithmetic for weapon damage, scatter and stat scaling. The
 * WeaponMath functions work on their arguments alone and keep no state, so they can be called in
 * any order. The one method here that changes its object is the scatter curve length getter, which
 * stores its result. Muzzle and effect points are found by looking for a marker component within a
 * model.
 */
#include "game/framework/records/WeaponInfo.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace WeaponNs = Zumbra::Velk::Common::Weapon;
namespace Db = Zumbra::Velk::Common::Database;

ENGINE_REFLECT(WeaponNs::WeaponIKSettings, "Zumbra.Velk.Common.Weapon.WeaponIKSettings")
{
    ENGINE_FIELD(IKParent);
    ENGINE_FIELD(RotationLimiter);
    ENGINE_FIELD(IKPointsTemplate);
    ENGINE_FIELD(IKRecoilShift);
    ENGINE_FIELD(ReloadLeftHandIKWeightCurve);
    ENGINE_FIELD(ScatterIKWeightCurve);
    // Registered as a field and also used as the cache of GetScatterIKWeightCurveLength, so a
    // positive stored value takes precedence over the curve's own length.
    ENGINE_FIELD(scatterIKWeightCurveLength);
}

ENGINE_REFLECT(WeaponNs::WeaponInfo, "Zumbra.Velk.Common.Weapon.WeaponInfo")
{
    t.Implements<WeaponNs::IWeapon>();
    ENGINE_FIELD(weaponName);
    ENGINE_FIELD(weaponType);
    ENGINE_FIELD(gameplayModelTemplate);
    ENGINE_FIELD(damage);
    ENGINE_FIELD(damageType);
    ENGINE_FIELD(damageStat);
    ENGINE_FIELD(weaponSlot);
    ENGINE_FIELD(canShootUnderwater);
}

ENGINE_REFLECT(WeaponNs::MeleeWeaponInfo, "Zumbra.Velk.Common.Weapon.MeleeWeaponInfo")
{
    ENGINE_FIELD(meleeFightMoveInfos);
}

ENGINE_REFLECT(WeaponNs::FistWeaponInfo, "Zumbra.Velk.Common.Weapon.FistWeaponInfo")
{
    ENGINE_FIELD(cooldown);
    ENGINE_FIELD(kickSound);
}

ENGINE_REFLECT(WeaponNs::RangeWeaponInfo, "Zumbra.Velk.Common.Weapon.RangeWeaponInfo")
{
    t.Implements<WeaponNs::IRangeWeapon>();
    ENGINE_FIELD(ammoType);
    ENGINE_FIELD(maxAmmo);
    ENGINE_FIELD(maxAmmoStat);
    ENGINE_FIELD(fireRate);
    ENGINE_FIELD(fireRateStat);
    ENGINE_FIELD(stability);
    ENGINE_FIELD(cartridgeClipSize);
    ENGINE_FIELD(cartridgeClipSizeStat);
    ENGINE_FIELD(reloadSpeed);
    ENGINE_FIELD(reloadSpeedStat);
    ENGINE_FIELD(maxRange);
    ENGINE_FIELD(shootSound);
    ENGINE_FIELD(rechargeSound);
    ENGINE_FIELD(tracerType);
    ENGINE_FIELD(muzzleFireType);
    ENGINE_FIELD(subShootVFXType);
    ENGINE_FIELD(cartridgeAmmo);
    ENGINE_FIELD(rangeModifier);
    ENGINE_FIELD(startScatter);
    ENGINE_FIELD(bulletsCount);
    ENGINE_FIELD(scatterRecoveryTime);
    ENGINE_FIELD(alarmRange);
    ENGINE_FIELD(animatorOverrideControllerForPlayer);
    ENGINE_FIELD(weaponIKSettings);
    ENGINE_FIELD(throwUpDelay);
}

ENGINE_REFLECT(WeaponNs::ProjectileWeaponInfo, "Zumbra.Velk.Common.Weapon.ProjectileWeaponInfo")
{
    ENGINE_FIELD(projectileTemplate);
}

// Registers its own name, type, model and damage fields, but no stat ids, unlike WeaponInfo above.
ENGINE_REFLECT(WeaponNs::NPCWeaponInfo, "Zumbra.Velk.Common.Weapon.NPCWeaponInfo")
{
    t.Implements<Db::IInfo, WeaponNs::IWeapon>();
    ENGINE_FIELD(weaponName);
    ENGINE_FIELD(weaponType);
    ENGINE_FIELD(gameplayModelTemplate);
    ENGINE_FIELD(damage);
    ENGINE_FIELD(damageType);
}

ENGINE_REFLECT(WeaponNs::RangeNPCWeaponInfo, "Zumbra.Velk.Common.Weapon.RangeNPCWeaponInfo")
{
    t.Implements<WeaponNs::IRangeWeapon>();
    ENGINE_FIELD(fireRate);
    ENGINE_FIELD(stability);
    ENGINE_FIELD(cartridgeClipSize);
    ENGINE_FIELD(reloadSpeed);
    ENGINE_FIELD(maxRange);
    ENGINE_FIELD(shootSound);
    ENGINE_FIELD(rechargeSound);
    ENGINE_FIELD(tracerType);
    ENGINE_FIELD(muzzleFireType);
    ENGINE_FIELD(rangeModifier);
    ENGINE_FIELD(startScatter);
    ENGINE_FIELD(bulletsCount);
    ENGINE_FIELD(scatterRecoveryTime);
    ENGINE_FIELD(alarmRange);
}

ENGINE_REFLECT(WeaponNs::NPCProjectileWeaponInfo, "Zumbra.Velk.Common.Weapon.NPCProjectileWeaponInfo")
{
    ENGINE_FIELD(projectileTemplate);
}

ENGINE_REFLECT(WeaponNs::NPCMeleeWeaponInfo, "Zumbra.Velk.Common.Weapon.NPCMeleeWeaponInfo")
{
    ENGINE_FIELD(meleeFightMoveInfos);
}

ENGINE_REFLECT(WeaponNs::WeaponIKPoints, "Zumbra.Velk.Common.Weapon.WeaponIKPoints")
{
    ENGINE_FIELD(RightHandPoint);
    ENGINE_FIELD(RightElbowPoint);
    ENGINE_FIELD(LeftHandPoint);
    ENGINE_FIELD(WeaponPivot);
}

// Marker components without data: their presence on an object is the information, and FindMarker
// searches for them by type.
ENGINE_REFLECT(WeaponNs::WeaponMuzzlePseudoTag, "Zumbra.Velk.Common.Weapon.WeaponMuzzlePseudoTag") {}
ENGINE_REFLECT(WeaponNs::WeaponSubShootVFXPseudoTag, "Zumbra.Velk.Common.Weapon.WeaponSubShootVFXPseudoTag") {}

ENGINE_REFLECT(Zumbra::Velk::Mission::Player::ShootingRangeTarget, "Zumbra.Velk.Mission.Player.ShootingRangeTarget")
{
    ENGINE_FIELD(id);
}

ENGINE_REFLECT(Db::WeaponDatabase, "Zumbra.Velk.Common.Database.WeaponDatabase") {}
ENGINE_REFLECT(Db::NPCWeaponDatabase, "Zumbra.Velk.Common.Database.NPCWeaponDatabase") {}

namespace Zumbra::Velk::Common::Weapon {

// Not const, because the first successful call stores the length. Code that replaces the curve
// later must also reset the stored length to 0, or the old value keeps being returned.
float WeaponIKSettings::GetScatterIKWeightCurveLength()
{
    // Comes first so that an empty curve yields 0 even if a length is stored, and is never asked
    // for its last key.
    if (ScatterIKWeightCurve.Length() == 0) {
        return 0.0f;
    }
    if (scatterIKWeightCurveLength > 0.0f) {
        return scatterIKWeightCurveLength;
    }
    scatterIKWeightCurveLength = ScatterIKWeightCurve.LastKeyTime();
    return scatterIKWeightCurveLength;
}

// Splits a shot's damage evenly: 80 over 8 pellets gives 10 each. A count of 0 or less is treated
// as 1, which also avoids dividing by zero.
float WeaponMath::PelletDamage(float damage, int bulletsCount)
{
    return damage / static_cast<float>(std::max(1, bulletsCount));
}

// Damage is full below maxRange and then changes by a power of rangeModifier. With damage 100,
// range 50 and modifier 0.5, a distance of 49 gives 100, 50 gives 50 and 100 gives 25, so there is
// a step at the range itself.
float WeaponMath::DamageAtDistance(float damage, float distance, float maxRange, float rangeModifier)
{
    // A maxRange of 0 or less means no falloff, and keeps zero out of the division below.
    if (distance < maxRange || maxRange <= 0.0f) {
        return damage;
    }
    return damage * std::pow(rangeModifier, distance / maxRange);
}

// Scatter decays from its peak at t = 0 towards startScatter. With startScatter 1, stability 2 and
// recovery time 1, t = 0 gives 1 + 1.5 = 2.5, t = 1 gives 1 + 0.15 = 1.15, and any later t gives
// exactly 1.
float WeaponMath::Scatter(float startScatter, float stability, float scatterRecoveryTime, float t)
{
    // The last two conditions guard the divisions by recovery time and stability.
    if (t > scatterRecoveryTime || scatterRecoveryTime <= 0.0f || stability == 0.0f) {
        return startScatter;
    }
    return startScatter + (1.0f / stability + startScatter) * std::pow(0.1f, t / scatterRecoveryTime);
}

int WeaponMath::ScaledRounded(int base, float statValue)
{
    // nearbyint follows the default rounding mode: halves go to the even neighbour.
    const float scaled = static_cast<float>(base) * (1.0f + statValue); // in float, as the values are stored
    // Rounding has to precede the cast, which on its own would cut off the fraction.
    return static_cast<int>(std::nearbyint(scaled));
}

const std::string& RangeNPCWeaponInfo::Empty()
{
    // A static local gives the returned reference something that outlives the call; a temporary
    // would leave it dangling.
    static const std::string empty;
    return empty;
}

namespace {
// Shared by both lookups below. It yields the transform of the object carrying the tag, or null
// when the search finds none, so callers have to check the result.
template <class Tag>
engine::Transform* FindMarker(const engine::SceneObject& model)
{
    Tag* tag = model.GetComponentInChildren<Tag>(true);
    return tag != nullptr ? tag->GetTransform() : nullptr;
}
} // namespace

engine::Transform* FindMuzzle(const engine::SceneObject& model) { return FindMarker<WeaponMuzzlePseudoTag>(model); }

engine::Transform* FindSubShootVFXPoint(const engine::SceneObject& model)
{
    return FindMarker<WeaponSubShootVFXPseudoTag>(model);
}

} // namespace Zumbra::Velk::Common::Weapon
