/*
 * Turns a weapon's configuration record into the object used in play. CalculateWeapon chooses the
 * class from the record's type, and that class's FillWeaponFields copies its own fields before
 * passing the record up to its parent. The stat multipliers are applied afterwards to the copy, so
 * the const record keeps its base values and can be calculated again with other stats.
 */
#include "game/player/inventory/ResultingWeapons.h"

#include <cmath>

namespace Zumbra::Velk::Mission::Inventory {

void ResultingWeapon::FillWeaponFields(const Weapon::WeaponInfo& weaponInfo)
{
    weaponType = weaponInfo.weaponType;
    gameplayModelTemplate = weaponInfo.gameplayModelTemplate;
    damage = weaponInfo.damage;
    icon = weaponInfo.icon;
    dmgType = weaponInfo.damageType;
    canShootUnderwater = weaponInfo.canShootUnderwater;
}

void MeleeResultingWeapon::FillWeaponFields(const Weapon::WeaponInfo& weaponInfo)
{
    // A record of another class fails the cast: the move list stays empty, while the common fields
    // below are still copied.
    if (const auto* melee = dynamic_cast<const Weapon::MeleeWeaponInfo*>(&weaponInfo)) {
        meleeFightMoveInfos = melee->meleeFightMoveInfos;
    }
    ResultingWeapon::FillWeaponFields(weaponInfo);
}

void RangedResultingWeapon::FillWeaponFields(const Weapon::WeaponInfo& weaponInfo)
{
    if (const auto* range = dynamic_cast<const Weapon::RangeWeaponInfo*>(&weaponInfo)) {
        ammoType = range->ammoType;
        fireRate = range->fireRate;
        stability = range->stability;
        cartridgeClipSize = range->cartridgeClipSize;
        reloadSpeed = range->reloadSpeed;
        maxRange = range->maxRange;
        shootSound = range->shootSound;
        rechargeSound = range->rechargeSound;
        tracerType = range->tracerType;
        muzzleFireType = range->muzzleFireType;
        // The loaded rounds are taken as recorded; the clip stat in CalculateWeapon changes the
        // clip size but not this count.
        cartridgeAmmo = range->cartridgeAmmo;
        rangeModifier = range->rangeModifier;
        startScatter = range->startScatter;
        bulletsCount = range->bulletsCount;
        scatterRecoveryTime = range->scatterRecoveryTime;
        alarmRange = range->alarmRange;
        animatorOverrideControllerForPlayer = range->animatorOverrideControllerForPlayer;
        weaponIkSettings = range->weaponIKSettings;
        throwUpDelay = range->throwUpDelay;
        subShootVFXType = range->subShootVFXType;
    }
    ResultingWeapon::FillWeaponFields(weaponInfo);
}

void ProjectileResultingWeapon::FillWeaponFields(const Weapon::WeaponInfo& weaponInfo)
{
    if (const auto* launcher = dynamic_cast<const Weapon::ProjectileWeaponInfo*>(&weaponInfo)) {
        projectileTemplate = launcher->projectileTemplate;
    }
    // Going through the ranged step, not straight to the base, is what gives a launcher its
    // ammunition, reload and range fields.
    RangedResultingWeapon::FillWeaponFields(weaponInfo);
}

namespace {

float StatOf(const StatValueSource& stats, const std::string& statId)
{
    // The source is asked for scaling ids alone. For other ids the 0 makes the factor 1 + 0 = 1,
    // so the value stays as recorded.
    return Weapon::WeaponMath::IsScalingStat(statId) ? stats(statId) : 0.0f;
}

} // namespace

std::unique_ptr<ResultingWeapon> CalculateWeapon(const Weapon::WeaponInfo& weaponInfo, const StatValueSource& stats)
{
    std::unique_ptr<ResultingWeapon> result;
    switch (weaponInfo.weaponType) {
    case Weapon::WeaponType::Melee:
        result = std::make_unique<MeleeResultingWeapon>();
        break;
    case Weapon::WeaponType::Range:
        result = std::make_unique<RangedResultingWeapon>();
        break;
    case Weapon::WeaponType::Projectile:
        result = std::make_unique<ProjectileResultingWeapon>();
        break;
    default:
        // An unknown kind keeps nothing of its record.
        result = std::make_unique<ResultingWeapon>();
        result->SetDamage(result->Damage() * (1.0f + StatOf(stats, weaponInfo.damageStat)));
        return result;
    }
    // The fill must come before the scaling, since it overwrites the fields with the record's
    // plain values.
    result->FillWeaponFields(weaponInfo);
    // Launchers pass this cast too, as their class derives from the ranged one.
    if (auto* ranged = dynamic_cast<RangedResultingWeapon*>(result.get())) {
        // The stat ids are not copied into the result, so they have to be read from the record.
        const auto* record = dynamic_cast<const Weapon::RangeWeaponInfo*>(&weaponInfo);
        if (record != nullptr) {
            ranged->SetFireRate(Weapon::WeaponMath::Scaled(ranged->FireRate(), StatOf(stats, record->fireRateStat)));
            ranged->SetReloadSpeed(
                Weapon::WeaponMath::Scaled(ranged->ReloadSpeed(), StatOf(stats, record->reloadSpeedStat)));
            // A clip of 10 with a stat of 0.25 gives 12.5, which becomes 12.
            ranged->SetCartridgeClipSize(Weapon::WeaponMath::ScaledRounded(
                ranged->CartridgeClipSize(), StatOf(stats, record->cartridgeClipSizeStat)));
        }
    }
    result->SetDamage(Weapon::WeaponMath::Scaled(result->Damage(), StatOf(stats, weaponInfo.damageStat)));
    return result;
}

} // namespace Zumbra::Velk::Mission::Inventory
