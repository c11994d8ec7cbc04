#pragma once

// Weapon configuration records of the player and of NPCs, read by all shooting code through IWeapon
// and IRangeWeapon, plus the marker components weapon models carry.

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/records/MeleeFightMoveInfo.h"
#include "game/framework/records/RotateLimiter.h"
#include "game/framework/records/ShopItemInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
class Transform;
class SceneObject;
} // namespace engine

namespace Zumbra::Velk::Common::Weapon {

using DamageType = Mission::UniversalDialing::DamageType;

enum class WeaponType : int { Melee = 0, Range = 10, Projectile = 20 };
ENGINE_ENUM(WeaponType, "Zumbra.Velk.Common.Weapon.WeaponType", {"Melee", WeaponType::Melee},
            {"Range", WeaponType::Range}, {"Projectile", WeaponType::Projectile})

/// The equipment slot of a player weapon.
enum class WeaponSlot : int {
    Fist = 0,
    Melee = 100,
    Pistol = 200,
    Shotgun = 300,
    SubMachineGun = 400,
    MachineGun = 500,
    Rifle = 600,
    Launcher = 700
};
ENGINE_ENUM(WeaponSlot, "Zumbra.Velk.Common.Weapon.WeaponSlot", {"Fist", WeaponSlot::Fist},
            {"Melee", WeaponSlot::Melee}, {"Pistol", WeaponSlot::Pistol}, {"Shotgun", WeaponSlot::Shotgun},
            {"SubMachineGun", WeaponSlot::SubMachineGun}, {"MachineGun", WeaponSlot::MachineGun},
            {"Rifle", WeaponSlot::Rifle}, {"Launcher", WeaponSlot::Launcher})

/// The hands' inverse kinematics on a firearm.
struct WeaponIKSettings {
    ENGINE_TYPE(WeaponIKSettings, void)

    /// The humanoid bone (its index in the animation system's bone list) the IK points follow.
    int IKParent = 0;
    /// Limits of the aimed rotation.
    Mission::PlayerShoot::RotateLimiter RotationLimiter;
    /// The hand targets' template, taken from the object pool for the held weapon.
    engine::AssetRef<engine::Prefab> IKPointsTemplate;
    float IKRecoilShift = 0.1f;
    engine::AnimationCurve ReloadLeftHandIKWeightCurve;
    engine::AnimationCurve ScatterIKWeightCurve;
    float scatterIKWeightCurveLength = -1.0f;

    /// The scatter curve's length (its last key's time), cached once above 0; 0 for a curve without keys.
    float GetScatterIKWeightCurveLength();
};

/// The reading interface of every weapon record.
class IWeapon {
public:
    ENGINE_INTERFACE(IWeapon, "Zumbra.Velk.Common.Weapon.IWeapon")
    virtual ~IWeapon() = default;
    virtual Weapon::WeaponType WeaponType() const = 0;
    /// The model held in the hand; empty for none.
    virtual const engine::AssetRef<engine::Prefab>& GameplayModelTemplate() const = 0;
    virtual float Damage() const = 0;
    /// The icon; nullptr for none.
    virtual const engine::Sprite* Icon() const = 0;
    virtual DamageType DmgType() const = 0;
    virtual bool CanShootUnderwater() const = 0;
};

/// The reading interface of every firearm record.
class IRangeWeapon : public virtual IWeapon {
public:
    ENGINE_INTERFACE(IRangeWeapon, "Zumbra.Velk.Common.Weapon.IRangeWeapon", IWeapon)
    virtual const std::string& AmmoType() const = 0;
    virtual float FireRate() const = 0;
    virtual float Stability() const = 0;
    virtual int CartridgeClipSize() const = 0;
    virtual float ReloadSpeed() const = 0;
    virtual float MaxRange() const = 0;
    virtual const std::string& ShootSound() const = 0;
    virtual const std::string& TracerType() const = 0;
    virtual const std::string& MuzzleFireType() const = 0;
    virtual const std::string& SubShootVFXType() const = 0;
    virtual int CartridgeAmmo() const = 0;
    virtual void SetCartridgeAmmo(int value) = 0;
    virtual float RangeModifier() const = 0;
    virtual float StartScatter() const = 0;
    virtual int BulletsCount() const = 0;
    virtual float ScatterRecoveryTime() const = 0;
    virtual float AlarmRange() const = 0;
    virtual float ThrowUpDelay() const = 0;
    /// Content path of the animation set the player's body uses with the weapon; empty for none.
    virtual const std::string& AnimatorOverrideControllerForPlayer() const = 0;
    /// The hands' set-up; nullptr for none.
    virtual WeaponIKSettings* GetWeaponIKSettings() = 0;
};

/// How shooting code reads the firearm values.
class WeaponMath {
public:
    /// Damage of one pellet: damage shared evenly by the bullets (a count below 1 counts as 1).
    static float PelletDamage(float damage, int bulletsCount);
    /// Full damage nearer than maxRange; from maxRange on damage x rangeModifier^(distance / maxRange).
    static float DamageAtDistance(float damage, float distance, float maxRange, float rangeModifier);
    /// The spread t seconds after the previous shot.
    static float Scatter(float startScatter, float stability, float scatterRecoveryTime, float t);
    /// base x (1 + statValue).
    static float Scaled(float base, float statValue) { return base * (1.0f + statValue); }
    /// base x (1 + statValue) rounded to the nearest whole number, halves to the even neighbour.
    static int ScaledRounded(int base, float statValue);
    /// True when a stat id scales something (not empty and not "Stat/None").
    static bool IsScalingStat(const std::string& statId) { return !statId.empty() && statId != "Stat/None"; }
};

/// A player weapon.
class WeaponInfo : public Item::ShopItemInfo, public virtual IWeapon {
    ENGINE_TYPE(WeaponInfo, Item::ShopItemInfo)

public:
    std::string weaponName;
    Weapon::WeaponType weaponType = Weapon::WeaponType::Melee;
    engine::AssetRef<engine::Prefab> gameplayModelTemplate;
    float damage = 0.0f;
    DamageType damageType = DamageType::Simple;
    std::string damageStat;
    Weapon::WeaponSlot weaponSlot = Weapon::WeaponSlot::Fist;
    bool canShootUnderwater = false;
    std::shared_ptr<const engine::Sprite> vehicleShootButtonIcon;

    std::string GetName() const override { return weaponName; }
    Weapon::WeaponType WeaponType() const override { return weaponType; }
    const engine::AssetRef<engine::Prefab>& GameplayModelTemplate() const override { return gameplayModelTemplate; }
    float Damage() const override { return damage; }
    const engine::Sprite* Icon() const override { return icon.get(); }
    DamageType DmgType() const override { return damageType; }
    bool CanShootUnderwater() const override { return canShootUnderwater; }
    const std::string& DamageStat() const { return damageStat; }
    Weapon::WeaponSlot WeaponSlot() const { return weaponSlot; }
    /// What a vehicle panel's shoot button shows for this gun (IVehicleView::SetMainShootButtonIcon).
    const std::shared_ptr<const engine::Sprite>& VehicleShootButtonIcon() const { return vehicleShootButtonIcon; }
};

/// The moves of a melee weapon: move files by path, or moves written inside the weapon's record.
using MeleeFightMoveList = std::vector<engine::AssetRef<Mission::NPC::MeleeFightMoveInfo>>;

/// A melee weapon (fists included).
class MeleeWeaponInfo : public WeaponInfo {
    ENGINE_TYPE(MeleeWeaponInfo, WeaponInfo)

public:
    MeleeFightMoveList meleeFightMoveInfos;
    const MeleeFightMoveList& MeleeFightMoveInfos() const { return meleeFightMoveInfos; }
};

/// The bare hands.
class FistWeaponInfo : public MeleeWeaponInfo {
    ENGINE_TYPE(FistWeaponInfo, MeleeWeaponInfo)

public:
    float cooldown = 0.0f;
    std::string kickSound;
    float Cooldown() const { return cooldown; }
};

/// A player firearm.
class RangeWeaponInfo : public WeaponInfo, public IRangeWeapon {
    ENGINE_TYPE(RangeWeaponInfo, WeaponInfo)

public:
    std::string ammoType;
    int maxAmmo = 0;
    std::string maxAmmoStat;
    float fireRate = 0.0f;
    std::string fireRateStat;
    float stability = 0.0f;
    int cartridgeClipSize = 0;
    std::string cartridgeClipSizeStat;
    float reloadSpeed = 0.0f;
    std::string reloadSpeedStat;
    float maxRange = 0.0f;
    std::string shootSound;
    std::string rechargeSound;
    std::string tracerType;
    std::string muzzleFireType;
    std::string subShootVFXType;
    int cartridgeAmmo = 0;
    float rangeModifier = 0.0f;
    float startScatter = 0.0f;
    int bulletsCount = 1;
    float scatterRecoveryTime = 0.0f;
    float alarmRange = 5.0f;
    std::string animatorOverrideControllerForPlayer;
    WeaponIKSettings weaponIKSettings;
    float throwUpDelay = 0.1f;

    // IWeapon comes through WeaponInfo.
    Weapon::WeaponType WeaponType() const override { return weaponType; }
    const engine::AssetRef<engine::Prefab>& GameplayModelTemplate() const override { return gameplayModelTemplate; }
    float Damage() const override { return damage; }
    const engine::Sprite* Icon() const override { return icon.get(); }
    DamageType DmgType() const override { return damageType; }
    bool CanShootUnderwater() const override { return canShootUnderwater; }

    const std::string& AmmoType() const override { return ammoType; }
    float FireRate() const override { return fireRate; }
    float Stability() const override { return stability; }
    int CartridgeClipSize() const override { return cartridgeClipSize; }
    float ReloadSpeed() const override { return reloadSpeed; }
    float MaxRange() const override { return maxRange; }
    const std::string& ShootSound() const override { return shootSound; }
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
    const std::string& AnimatorOverrideControllerForPlayer() const override { return animatorOverrideControllerForPlayer; }
    WeaponIKSettings* GetWeaponIKSettings() override { return &weaponIKSettings; }

    const std::string& RechargeSound() const { return rechargeSound; }
    int MaxAmmo() const { return maxAmmo; }
    const std::string& MaxAmmoStat() const { return maxAmmoStat; }
    const std::string& FireRateStat() const { return fireRateStat; }
    const std::string& CartridgeClipSizeStat() const { return cartridgeClipSizeStat; }
    const std::string& ReloadSpeedStat() const { return reloadSpeedStat; }
};

/// A launcher firing a physical projectile.
class ProjectileWeaponInfo : public RangeWeaponInfo {
    ENGINE_TYPE(ProjectileWeaponInfo, RangeWeaponInfo)

public:
    /// The projectile's template (a pooled object with a Projectile component).
    engine::AssetRef<engine::Prefab> projectileTemplate;
    const engine::AssetRef<engine::Prefab>& ProjectileTemplate() const { return projectileTemplate; }
};

/// A weapon of a non-player character.
class NPCWeaponInfo : public engine::Asset, public Database::IInfo, public virtual IWeapon {
    ENGINE_TYPE(NPCWeaponInfo, engine::Asset)

public:
    std::string weaponName;
    Weapon::WeaponType weaponType = Weapon::WeaponType::Melee;
    engine::AssetRef<engine::Prefab> gameplayModelTemplate;
    float damage = 0.0f;
    DamageType damageType = DamageType::Simple;

    std::string GetName() const override { return weaponName; }
    Weapon::WeaponType WeaponType() const override { return weaponType; }
    const engine::AssetRef<engine::Prefab>& GameplayModelTemplate() const override { return gameplayModelTemplate; }
    float Damage() const override { return damage; }
    /// NPC weapons have no icon.
    const engine::Sprite* Icon() const override { return nullptr; }
    DamageType DmgType() const override { return damageType; }
    bool CanShootUnderwater() const override { return false; }
};

/// An NPC firearm.
class RangeNPCWeaponInfo : public NPCWeaponInfo, public IRangeWeapon {
    ENGINE_TYPE(RangeNPCWeaponInfo, NPCWeaponInfo)

public:
    float fireRate = 0.0f;
    float stability = 0.0f;
    int cartridgeClipSize = 0;
    float reloadSpeed = 0.0f;
    float maxRange = 0.0f;
    std::string shootSound;
    std::string rechargeSound;
    std::string tracerType;
    std::string muzzleFireType;
    float rangeModifier = 0.0f;
    float startScatter = 0.0f;
    int bulletsCount = 1;
    float scatterRecoveryTime = 0.0f;
    float alarmRange = 5.0f;

    Weapon::WeaponType WeaponType() const override { return weaponType; }
    const engine::AssetRef<engine::Prefab>& GameplayModelTemplate() const override { return gameplayModelTemplate; }
    float Damage() const override { return damage; }
    const engine::Sprite* Icon() const override { return nullptr; }
    DamageType DmgType() const override { return damageType; }
    bool CanShootUnderwater() const override { return false; }

    const std::string& AmmoType() const override { return Empty(); }
    float FireRate() const override { return fireRate; }
    float Stability() const override { return stability; }
    int CartridgeClipSize() const override { return cartridgeClipSize; }
    float ReloadSpeed() const override { return reloadSpeed; }
    float MaxRange() const override { return maxRange; }
    const std::string& ShootSound() const override { return shootSound; }
    const std::string& TracerType() const override { return tracerType; }
    const std::string& MuzzleFireType() const override { return muzzleFireType; }
    const std::string& SubShootVFXType() const override { return Empty(); }
    /// NPC clips are not counted: always 0.
    int CartridgeAmmo() const override { return 0; }
    /// Ignored for NPC weapons.
    void SetCartridgeAmmo(int) override {}
    float RangeModifier() const override { return rangeModifier; }
    float StartScatter() const override { return startScatter; }
    int BulletsCount() const override { return bulletsCount; }
    float ScatterRecoveryTime() const override { return scatterRecoveryTime; }
    float AlarmRange() const override { return alarmRange; }
    float ThrowUpDelay() const override { return 0.0f; }
    const std::string& AnimatorOverrideControllerForPlayer() const override { return Empty(); }
    WeaponIKSettings* GetWeaponIKSettings() override { return nullptr; }
    const std::string& RechargeSound() const { return rechargeSound; }

private:
    static const std::string& Empty();
};

/// An NPC launcher.
class NPCProjectileWeaponInfo : public RangeNPCWeaponInfo {
    ENGINE_TYPE(NPCProjectileWeaponInfo, RangeNPCWeaponInfo)

public:
    engine::AssetRef<engine::Prefab> projectileTemplate;
    const engine::AssetRef<engine::Prefab>& ProjectileTemplate() const { return projectileTemplate; }
};

/// An NPC melee weapon.
class NPCMeleeWeaponInfo : public NPCWeaponInfo {
    ENGINE_TYPE(NPCMeleeWeaponInfo, NPCWeaponInfo)

public:
    MeleeFightMoveList meleeFightMoveInfos;
    const MeleeFightMoveList& MeleeFightMoveInfos() const { return meleeFightMoveInfos; }
};

/// The hand targets on a weapon's IK points template.
class WeaponIKPoints final : public engine::Component {
    ENGINE_COMPONENT(WeaponIKPoints, engine::Component)

public:
    engine::Handle<engine::Transform> RightHandPoint;
    engine::Handle<engine::Transform> RightElbowPoint;
    engine::Handle<engine::Transform> LeftHandPoint;
    engine::Handle<engine::Transform> WeaponPivot;
};

/// Marks a weapon model's muzzle point.
class WeaponMuzzlePseudoTag final : public engine::Component {
    ENGINE_COMPONENT(WeaponMuzzlePseudoTag, engine::Component)
};

/// Marks the point of a weapon model's second shot effect.
class WeaponSubShootVFXPseudoTag final : public engine::Component {
    ENGINE_COMPONENT(WeaponSubShootVFXPseudoTag, engine::Component)
};

/// The muzzle of a weapon model: the first marker in its children, inactive ones included; nullptr when none.
engine::Transform* FindMuzzle(const engine::SceneObject& model);
/// The second effect's point of a weapon model, found like the muzzle; nullptr when none.
engine::Transform* FindSubShootVFXPoint(const engine::SceneObject& model);

} // namespace Zumbra::Velk::Common::Weapon

namespace Zumbra::Velk::Mission::Player {

/// A target of the weapon test range.
class ShootingRangeTarget final : public engine::Component, public RuntimeID::IWithID {
    ENGINE_COMPONENT(ShootingRangeTarget, engine::Component)

public:
    int id = 0;
    int ID() const override { return id; }
};

} // namespace Zumbra::Velk::Mission::Player

namespace Zumbra::Velk::Common::Database {

class WeaponDatabase final : public Database<Weapon::WeaponInfo> {
    ENGINE_TYPE(WeaponDatabase, Database<Weapon::WeaponInfo>)
};
class NPCWeaponDatabase final : public Database<Weapon::NPCWeaponInfo> {
    ENGINE_TYPE(NPCWeaponDatabase, Database<Weapon::NPCWeaponInfo>)
};

} // namespace Zumbra::Velk::Common::Database
