/*
 * Gives compile-time names to the stat id strings, so that code and configuration records meet on
 * the same text. The constants are views of string literals, which live as long as the program, so
 * they can be kept and passed around freely. The array at the end repeats them for code that has
 * to walk the whole set. A misspelt constant fails to compile, whereas a misspelt id string would
 * merely match nothing.
 */
#pragma once

// The stat ids that code names instead of literals (records name exactly these).

#include <array>
#include <string_view>

namespace Zumbra::Velk::Common::Stats {

// Acts as a named scope: there is no instance data, and the static constexpr members are
// implicitly inline, so several source files can include them without duplicate definitions. The
// id text is the contract with the records; a constant can be renamed in code alone, but changing
// its string also means changing the records that use it.
struct StatTypes {
    // Stands for "no stat". ItemInfo::HasMaxCountStat compares against the same text as a literal,
    // so the two must change together. It is also the first element of All, so a loop that wants
    // real stats has to skip it.
    static constexpr std::string_view None = "Stat/None";
    static constexpr std::string_view MaxHP = "Stat/MaxHP";
    static constexpr std::string_view HPRegen = "Stat/HPRegen";
    static constexpr std::string_view ArmorPower = "Stat/ArmorPower";
    static constexpr std::string_view MaxStamina = "Stat/MaxStamina";
    static constexpr std::string_view StaminaRegen = "Stat/StaminaRegen";
    // The id is spelt with a single "m", here and in the stamina cost below. Matching is by exact
    // text, so correcting the spelling here alone would break the link to the records.
    static constexpr std::string_view SwimmingSpeed = "Stat/Swiming";
    static constexpr std::string_view SwimmingStaminaCost = "Stat/SwimingStaminaCost";
    static constexpr std::string_view MaxMedKits = "Stat/MaxMedKits";
    // Constant and id differ: the id ends in "MaxArmorItems", so it cannot be derived from the
    // constant's name.
    static constexpr std::string_view MaxArmorKits = "Stat/MaxArmorItems";
    // The defence ids carry an extra path level, one per kind of damage, from here to FallDefence.
    static constexpr std::string_view MeleeDefence = "Stat/Defence/Melee";
    static constexpr std::string_view BulletsDefence = "Stat/Defence/Bullets";
    static constexpr std::string_view ExplosionDefence = "Stat/Defence/Explosions";
    static constexpr std::string_view FireDefence = "Stat/Defence/Fire";
    static constexpr std::string_view ImpactDefence = "Stat/Defence/Impact";
    static constexpr std::string_view FallDefence = "Stat/Defence/Fall";
    // Melee and steel damage sit directly under "Stat/", without the weapon-class level used by
    // the firearm ids that follow.
    static constexpr std::string_view MeleeDamage = "Stat/MeleeDamage";
    static constexpr std::string_view SteelDamage = "Stat/SteelDamage";
    // From here to UniqueFireRate each weapon class repeats the same five ids: Damage,
    // ReloadSpeed, Clip, MaxAmmo and FireRate. A new class should bring all five to keep the
    // pattern.
    static constexpr std::string_view PistolDamage = "Stat/Pistol/Damage";
    static constexpr std::string_view PistolReloadSpeed = "Stat/Pistol/ReloadSpeed";
    static constexpr std::string_view PistolClip = "Stat/Pistol/Clip";
    static constexpr std::string_view PistolMaxAmmo = "Stat/Pistol/MaxAmmo";
    static constexpr std::string_view PistolFireRate = "Stat/Pistol/FireRate";
    static constexpr std::string_view SMGDamage = "Stat/SMG/Damage";
    static constexpr std::string_view SMGReloadSpeed = "Stat/SMG/ReloadSpeed";
    static constexpr std::string_view SMGClip = "Stat/SMG/Clip";
    static constexpr std::string_view SMGMaxAmmo = "Stat/SMG/MaxAmmo";
    static constexpr std::string_view SMGFireRate = "Stat/SMG/FireRate";
    static constexpr std::string_view MachineGunDamage = "Stat/MachineGun/Damage";
    static constexpr std::string_view MachineGunReloadSpeed = "Stat/MachineGun/ReloadSpeed";
    static constexpr std::string_view MachineGunClip = "Stat/MachineGun/Clip";
    static constexpr std::string_view MachineGunMaxAmmo = "Stat/MachineGun/MaxAmmo";
    static constexpr std::string_view MachineGunFireRate = "Stat/MachineGun/FireRate";
    static constexpr std::string_view ShotgunDamage = "Stat/Shotgun/Damage";
    static constexpr std::string_view ShotgunReloadSpeed = "Stat/Shotgun/ReloadSpeed";
    static constexpr std::string_view ShotgunClip = "Stat/Shotgun/Clip";
    static constexpr std::string_view ShotgunMaxAmmo = "Stat/Shotgun/MaxAmmo";
    static constexpr std::string_view ShotgunFireRate = "Stat/Shotgun/FireRate";
    static constexpr std::string_view RifleDamage = "Stat/Rifle/Damage";
    static constexpr std::string_view RifleReloadSpeed = "Stat/Rifle/ReloadSpeed";
    static constexpr std::string_view RifleClip = "Stat/Rifle/Clip";
    static constexpr std::string_view RifleMaxAmmo = "Stat/Rifle/MaxAmmo";
    static constexpr std::string_view RifleFireRate = "Stat/Rifle/FireRate";
    static constexpr std::string_view HeavyDamage = "Stat/Heavy/Damage";
    static constexpr std::string_view HeavyReloadSpeed = "Stat/Heavy/ReloadSpeed";
    static constexpr std::string_view HeavyClip = "Stat/Heavy/Clip";
    static constexpr std::string_view HeavyMaxAmmo = "Stat/Heavy/MaxAmmo";
    static constexpr std::string_view HeavyFireRate = "Stat/Heavy/FireRate";
    static constexpr std::string_view UniqueDamage = "Stat/Unique/Damage";
    static constexpr std::string_view UniqueReloadSpeed = "Stat/Unique/ReloadSpeed";
    static constexpr std::string_view UniqueClip = "Stat/Unique/Clip";
    static constexpr std::string_view UniqueMaxAmmo = "Stat/Unique/MaxAmmo";
    static constexpr std::string_view UniqueFireRate = "Stat/Unique/FireRate";
    // The id level is "CarControl", while the constants say just "Car".
    static constexpr std::string_view CarSpeed = "Stat/CarControl/Speed";
    static constexpr std::string_view CarAcceleration = "Stat/CarControl/Acceleration";
    static constexpr std::string_view CarHealth = "Stat/CarControl/Health";
    // A constant added after this one must also go into All, with the array size raised from 57.
    // Too many entries for the size fail to compile, but too large a size silently leaves empty
    // views at the end.
    static constexpr std::string_view AbilityGlide = "Stat/Ability/Glide";

    /// Every constant, in declaration order.
    static constexpr std::array<std::string_view, 57> All = {None, MaxHP, HPRegen, ArmorPower, MaxStamina, StaminaRegen, SwimmingSpeed, SwimmingStaminaCost, MaxMedKits, MaxArmorKits, MeleeDefence, BulletsDefence, ExplosionDefence, FireDefence, ImpactDefence, FallDefence, MeleeDamage, SteelDamage, PistolDamage, PistolReloadSpeed, PistolClip, PistolMaxAmmo, PistolFireRate, SMGDamage, SMGReloadSpeed, SMGClip, SMGMaxAmmo, SMGFireRate, MachineGunDamage, MachineGunReloadSpeed, MachineGunClip, MachineGunMaxAmmo, MachineGunFireRate, ShotgunDamage, ShotgunReloadSpeed, ShotgunClip, ShotgunMaxAmmo, ShotgunFireRate, RifleDamage, RifleReloadSpeed, RifleClip, RifleMaxAmmo, RifleFireRate, HeavyDamage, HeavyReloadSpeed, HeavyClip, HeavyMaxAmmo, HeavyFireRate, UniqueDamage, UniqueReloadSpeed, UniqueClip, UniqueMaxAmmo, UniqueFireRate, CarSpeed, CarAcceleration, CarHealth, AbilityGlide};
};

} // namespace Zumbra::Velk::Common::Stats
