#pragma once

// The weapon the player actually uses: a copy of its configuration record upgraded by the player's
// stats. The inventory makes a new one whenever a weapon becomes current or a vehicle gun is fitted;
// shooting, the player's bodies, the on-foot actor and the melee fight read it through IWeapon and
// IRangeWeapon. Only its loaded rounds change while it lives.

#include "game/framework/records/WeaponInfo.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Zumbra::Velk::Mission::Inventory {

namespace Weapon = Velk::Common::Weapon;

class ResultingWeapon : public virtual Weapon::IWeapon {
public:
    virtual ~ResultingWeapon() = default;

    Weapon::WeaponType WeaponType() const override { return weaponType; }
    const engine::AssetRef<engine::Prefab>& GameplayModelTemplate() const override { return gameplayModelTemplate; }
    float Damage() const override { return damage; }
    const engine::Sprite* Icon() const override { return icon.get(); }
    Weapon::DamageType DmgType() const override { return dmgType; }
    bool CanShootUnderwater() const override { return canShootUnderwater; }

    /// Copies the fields of its kind from the record.
    virtual void FillWeaponFields(const Weapon::WeaponInfo& weaponInfo);
    void SetDamage(float value) { damage = value; }

protected:
    Weapon::WeaponType weaponType = Weapon::WeaponType::Melee;
    engine::AssetRef<engine::Prefab> gameplayModelTemplate;
    Weapon::DamageType dmgType = Weapon::DamageType::Simple;
    float damage = 0.0f;
    std::shared_ptr<const engine::Sprite> icon;
    bool canShootUnderwater = false;
};

class MeleeResultingWeapon : public ResultingWeapon {
public:
    void FillWeaponFields(const Weapon::WeaponInfo& weaponInfo) override;
    /// The record's fight moves (empty for a record that is not a melee record).
    const Weapon::MeleeFightMoveList& MeleeFightMoveInfos() const { return meleeFightMoveInfos; }

private:
    Weapon::MeleeFightMoveList meleeFightMoveInfos;
};

class RangedResultingWeapon : public ResultingWeapon, public Weapon::IRangeWeapon {
public:
    void FillWeaponFields(const Weapon::WeaponInfo& weaponInfo) override;

    const std::string& AmmoType() const override { return ammoType; }
    float FireRate() const override { return fireRate; }
    void SetFireRate(float value) { fireRate = value; }
    float Stability() const override { return stability; }
    int CartridgeClipSize() const override { return cartridgeClipSize; }
    void SetCartridgeClipSize(int value) { cartridgeClipSize = value; }
    float ReloadSpeed() const override { return reloadSpeed; }
    void SetReloadSpeed(float value) { reloadSpeed = value; }
    float MaxRange() const override { return maxRange; }
    const std::string& ShootSound() const override { return shootSound; }
    const std::string& RechargeSound() const { return rechargeSound; }
    const std::string& TracerType() const override { return tracerType; }
    const std::string& MuzzleFireType() const override { return muzzleFireType; }
    const std::string& SubShootVFXType() const override { return subShootVFXType; }
    int CartridgeAmmo() const override { return cartridgeAmmo; }
    void SetCartridgeAmmo(int value) override { cartridgeAmmo = value; }
    float RangeModifier() const override { return rangeModifier; }
    float StartScatter() const override { return startScatter; }
    int BulletsCount() const override { return bulletsCount; }
    float ScatterRecoveryTime() const override { return scatterRecoveryTime; }
    float AlarmRange() const override { return alarmRange; }
    float ThrowUpDelay() const override { return throwUpDelay; }
    const std::string& AnimatorOverrideControllerForPlayer() const override
    {
        return animatorOverrideControllerForPlayer;
    }
    Weapon::WeaponIKSettings* GetWeaponIKSettings() override { return &weaponIkSettings; }

private:
    std::string ammoType;
    float fireRate = 0.0f;
    float stability = 0.0f;
    int cartridgeClipSize = 0;
    float reloadSpeed = 0.0f;
    float maxRange = 0.0f;
    std::string shootSound;
    std::string rechargeSound;
    std::string tracerType;
    std::string muzzleFireType;
    int cartridgeAmmo = 0;
    float rangeModifier = 0.0f;
    float startScatter = 0.0f;
    int bulletsCount = 1;
    float scatterRecoveryTime = 0.0f;
    float alarmRange = 0.0f;
    std::string animatorOverrideControllerForPlayer;
    Weapon::WeaponIKSettings weaponIkSettings;
    float throwUpDelay = 0.0f;
    std::string subShootVFXType;
};

class ProjectileResultingWeapon : public RangedResultingWeapon {
public:
    void FillWeaponFields(const Weapon::WeaponInfo& weaponInfo) override;
    /// The projectile's template; empty when the record names none.
    const engine::AssetRef<engine::Prefab>& ProjectileTemplate() const { return projectileTemplate; }

private:
    engine::AssetRef<engine::Prefab> projectileTemplate;
};

/// The value of a stat by id (a value v multiplies by 1 + v).
using StatValueSource = std::function<float(std::string_view statId)>;

/// The record computed with the stats: a melee, firearm or launcher weapon by the record's type
/// (any other type gives a bare weapon without damage), fire rate, reload speed and clip size scaled by
/// their stats (the clip rounded to the nearest whole number, halves to even), and the damage by the
/// damage stat. Stat ids that scale nothing (empty, "Stat/None") count as 0.
std::unique_ptr<ResultingWeapon> CalculateWeapon(const Weapon::WeaponInfo& weaponInfo, const StatValueSource& stats);

} // namespace Zumbra::Velk::Mission::Inventory
