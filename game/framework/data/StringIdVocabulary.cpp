/*
 * Holds the fixed vocabulary of string ids and the table that says which lists each record field
 * may draw from. Each list lives in a function-local static, and kLists maps its name to the
 * function that builds it. The field table is written list by list and inverted once into one
 * entry per field, whose attribute stores list names rather than ids. Accepts and OfferedIds
 * therefore resolve those names through Get at the time of the call. References and pointers
 * handed out point into these statics, which are not changed after they are built, so callers can
 * keep them while the program runs.
 */
#include "game/framework/data/StringIdVocabulary.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace Zumbra::SelectiveStrings {

namespace {

// The id lists, in declaration order. Each is filled once, on first use.
const std::vector<std::string>& MakeNPC()
{
    // Ids are compared whole and case-sensitively, so the prefix and the spelling are part of the
    // id: "NPC/Police1Weak" is found, "Police1Weak" is not. Renaming an entry makes content that
    // still uses the old text fail the check.
    static const std::vector<std::string> list = {"NPC/DefaultNPC", "NPC/DefaultCowardNPC", "NPC/Police1Weak", "NPC/Police2Weak", "NPC/Police1Normal", "NPC/Police2Normal", "NPC/Police1Strong", "NPC/Police2Strong", "NPC/PoliceWithLaucher", "NPC/BlackGangster1", "NPC/BlackGangster2", "NPC/Asian1", "NPC/Asian2", "NPC/Boxer1", "NPC/FatMan1", "NPC/FatMan2", "NPC/SimpleMan1", "NPC/SimpleMan2", "NPC/SimpleMan3", "NPC/SimpleMan3WithGun", "NPC/OldMan1", "NPC/Soldier1", "NPC/Soldier2", "NPC/SoldierWithLauncher", "NPC/SimpleWoman1", "NPC/SimpleWoman1WithGun", "NPC/SimpleWoman2", "NPC/SimpleWoman2WithGun", "NPC/OldWoman1", "NPC/OldWomanWithGun", "NPC/OldManWithGun", "NPC/Tutorial/QuestNPC", "NPC/Tutorial/QuestNPC2", "NPC/QuestActors/ActorA", "NPC/QuestActors/ActorB", "NPC/QuestActors/ActorC", "NPC/QuestActors/ActorD", "NPC/QuestActors/ActorE", "NPC/BottleMan", "NPC/CanMan"};
    return list;
}

// Besides vehicle fields, the field table lets
// "ThirdPersonCarCameraBehaviour.CarCameraConfig.ConfigName" draw from this list, so an id added
// or removed here also changes which camera config names pass.
const std::vector<std::string>& MakeVehicle()
{
    static const std::vector<std::string> list = {"Vehicle/Car/Ambulance", "Vehicle/Car/Dodge", "Vehicle/Car/Hummer", "Vehicle/Car/Jeep", "Vehicle/Car/MiniCooper", "Vehicle/Car/Police/Police", "Vehicle/Car/Porsche", "Vehicle/Car/Sedan", "Vehicle/Car/Van", "Vehicle/Tutorial/Car/QuestCarDodge", "Vehicle/Special/Tank", "Vehicle/Moto/Chopper", "Vehicle/Special/HelicopterShark", "Vehicle/Moto/Sport", "Vehicle/Special/Aircraft", "Vehicle/Moto/Bicycle"};
    return list;
}

// Reward fields such as "QuestReward.RewardName" accept this list together with currencies, ammo,
// items and weapons. The "Clothes/" prefix keeps these ids distinct from those of the other four
// lists.
const std::vector<std::string>& MakeClothes()
{
    static const std::vector<std::string> list = {"Clothes/Default/ArmsFull", "Clothes/Default/Body", "Clothes/Default/Face", "Clothes/Default/Foots", "Clothes/Default/ForearmsFull", "Clothes/Default/HandlessArm", "Clothes/Default/HandlessForearms", "Clothes/Default/Hands", "Clothes/Default/Head", "Clothes/Default/HeadFull", "Clothes/Default/Shins", "Clothes/Default/Thight", "Clothes/Head/Hat/Cape", "Clothes/Head/Hat/MotoHelm", "Clothes/Head/Hat/Cape2", "Clothes/Head/Hat/SkullCap", "Clothes/Head/Face/CarnavalMask", "Clothes/Head/Face/WhiteMask", "Clothes/Head/Face/Sunglasses", "Clothes/Body/HarleyJacket", "Clothes/Body/ZumbraTShirt", "Clothes/Legs/Shorts", "Clothes/Legs/Pans", "Clothes/Foot/Slippers", "Clothes/Foot/Sneakers", "Clothes/Parachutes/Infantry", "Clothes/Parachutes/Controlled", "Clothes/Parachutes/Glider"};
    return list;
}

// Display fields such as "AmountDisplay.type" share this list with prices and rewards, so a new
// currency becomes valid in all of those fields at once.
const std::vector<std::string>& MakeCurrency()
{
    static const std::vector<std::string> list = {"Currency/Money", "Currency/Gems", "Currency/SkillPoints"};
    return list;
}

const std::vector<std::string>& MakeBuff()
{
    static const std::vector<std::string> list = {"Buff/Immortal", "Buff/Timelapse", "Buff/Speedup"};
    return list;
}

// Builds the ids as every pairing of a stat with a level instead of spelling them out. A skill id
// is thus a stat id plus a level suffix, such as "Stat/MaxHP/lvl3".
const std::vector<std::string>& MakeStatSkill()
{
    static const std::vector<std::string> list = [] {
        static const char* const stats[] = {"Stat/MaxHP", "Stat/HPRegen", "Stat/MaxMedKits", "Stat/ArmorPower", "Stat/MaxArmorItems", "Stat/MaxStamina", "Stat/StaminaRegen", "Stat/Swiming", "Stat/SwimingStaminaCost", "Stat/Defence/Melee", "Stat/Defence/Bullets", "Stat/Defence/Explosions", "Stat/Defence/Impact", "Stat/Defence/Fall", "Stat/SteelDamage", "Stat/MeleeDamage", "Stat/Pistol/Damage", "Stat/Pistol/ReloadSpeed", "Stat/Pistol/Clip", "Stat/Pistol/MaxAmmo", "Stat/Pistol/FireRate", "Stat/SMG/Damage", "Stat/SMG/ReloadSpeed", "Stat/SMG/Clip", "Stat/SMG/MaxAmmo", "Stat/SMG/FireRate", "Stat/Shotgun/Damage", "Stat/Shotgun/ReloadSpeed", "Stat/Shotgun/Clip", "Stat/Shotgun/MaxAmmo", "Stat/Shotgun/FireRate", "Stat/Rifle/Damage", "Stat/Rifle/ReloadSpeed", "Stat/Rifle/Clip", "Stat/Rifle/MaxAmmo", "Stat/Rifle/FireRate", "Stat/Heavy/Damage", "Stat/Heavy/ReloadSpeed", "Stat/Heavy/Clip", "Stat/Heavy/MaxAmmo", "Stat/Heavy/FireRate", "Stat/Unique/Damage", "Stat/Unique/ReloadSpeed", "Stat/Unique/Clip", "Stat/Unique/MaxAmmo", "Stat/Unique/FireRate", "Stat/MachineGun/Damage", "Stat/MachineGun/ReloadSpeed", "Stat/MachineGun/Clip", "Stat/MachineGun/MaxAmmo", "Stat/MachineGun/FireRate", "Stat/CarControl/Speed", "Stat/CarControl/Acceleration", "Stat/CarControl/Health"};
        static const char* const levels[] = {"/lvl1", "/lvl2", "/lvl3", "/lvl4", "/lvl5"};
        std::vector<std::string> ids;
        // 54 stats times 5 levels give 270 ids. The reserve only spares reallocations; after a
        // change to either array the list would still come out complete, but this number should
        // follow it.
        ids.reserve(270);
        // The stat is the outer loop, so the five levels of one stat stay together:
        // "Stat/MaxHP/lvl1" to "Stat/MaxHP/lvl5" come first, then "Stat/HPRegen/lvl1".
        for (const char* stat : stats) {
            for (const char* level : levels) {
                ids.push_back(std::string(stat) + level);
            }
        }
        return ids;
    }();
    return list;
}

// Holds the 54 stats that MakeStatSkill combines with levels, without the level suffix, plus
// "Stat/None" and "Stat/Ability/Glide", which have no levelled ids. The two lists are separate
// literals, so a new stat with levels has to be added to both. "StatSkillInfo" draws on both:
// "statSkillName" takes "Stat/MaxHP/lvl1", while "statTypeName" takes "Stat/MaxHP".
const std::vector<std::string>& MakeStatType()
{
    // "Stat/None" has to be listed to be accepted, because the content check skips only the exact
    // text "None".
    static const std::vector<std::string> list = {"Stat/None", "Stat/MaxHP", "Stat/HPRegen", "Stat/MaxMedKits", "Stat/ArmorPower", "Stat/MaxArmorItems", "Stat/MaxStamina", "Stat/StaminaRegen", "Stat/Swiming", "Stat/SwimingStaminaCost", "Stat/Defence/Melee", "Stat/Defence/Bullets", "Stat/Defence/Explosions", "Stat/Defence/Impact", "Stat/Defence/Fall", "Stat/MeleeDamage", "Stat/SteelDamage", "Stat/Pistol/Damage", "Stat/Pistol/ReloadSpeed", "Stat/Pistol/Clip", "Stat/Pistol/MaxAmmo", "Stat/Pistol/FireRate", "Stat/SMG/Damage", "Stat/SMG/ReloadSpeed", "Stat/SMG/Clip", "Stat/SMG/MaxAmmo", "Stat/SMG/FireRate", "Stat/MachineGun/Damage", "Stat/MachineGun/ReloadSpeed", "Stat/MachineGun/Clip", "Stat/MachineGun/MaxAmmo", "Stat/MachineGun/FireRate", "Stat/Shotgun/Damage", "Stat/Shotgun/ReloadSpeed", "Stat/Shotgun/Clip", "Stat/Shotgun/MaxAmmo", "Stat/Shotgun/FireRate", "Stat/Rifle/Damage", "Stat/Rifle/ReloadSpeed", "Stat/Rifle/Clip", "Stat/Rifle/MaxAmmo", "Stat/Rifle/FireRate", "Stat/Heavy/Damage", "Stat/Heavy/ReloadSpeed", "Stat/Heavy/Clip", "Stat/Heavy/MaxAmmo", "Stat/Heavy/FireRate", "Stat/Unique/Damage", "Stat/Unique/ReloadSpeed", "Stat/Unique/Clip", "Stat/Unique/MaxAmmo", "Stat/Unique/FireRate", "Stat/CarControl/Speed", "Stat/CarControl/Acceleration", "Stat/CarControl/Health", "Stat/Ability/Glide"};
    return list;
}

// Pickups of ammo have ids of their own in MakePickupName: "Ammo/9mm" is valid for
// "AmmoInfo.ammoName", but "PickupInfo.pickupName" needs "Pickup/Ammo/9mm".
const std::vector<std::string>& MakeAmmo()
{
    static const std::vector<std::string> list = {"Ammo/9mm", "Ammo/5.56mm", "Ammo/12cal", "Ammo/LauncherGrenade", "Ammo/Rocket", "Ammo/Aerostats"};
    return list;
}

// These ids are valid both for the item's own fields, such as "ItemInfo.itemName", and for the
// mixed reward and default-equip fields.
const std::vector<std::string>& MakeItem()
{
    static const std::vector<std::string> list = {"Item/SmallMedkit", "Item/Armor", "Item/RepairKit"};
    return list;
}

// Kept apart from MakeWeapon: a field tied to this list accepts "NPCWeapon/Glock" but refuses any
// "Weapon/..." id, and the other way round.
const std::vector<std::string>& MakeNPCWeapon()
{
    static const std::vector<std::string> list = {"NPCWeapon/AK-47", "NPCWeapon/AK-47-Accurate", "NPCWeapon/T4", "NPCWeapon/Glock", "NPCWeapon/Revolwer", "NPCWeapon/Fist", "NPCWeapon/RocketLauncher"};
    return list;
}

// One list serves hand weapons and vehicle guns. Membership says nothing about the kind:
// "VehicleInfo.mainGunWeaponName" accepts "Weapon/Melee/Cane" as readily as
// "Weapon/Vehicle/AbramsGun", so a finer rule would need a list of its own.
const std::vector<std::string>& MakeWeapon()
{
    static const std::vector<std::string> list = {"Weapon/Pistol/AssaultRevolver", "Weapon/Pistol/ColtM4", "Weapon/Pistol/AerostatGun", "Weapon/Pistol/G71", "Weapon/Pistol/P20", "Weapon/Pistol/TaurBull", "Weapon/SMG/AS2", "Weapon/SMG/Chick", "Weapon/SMG/Edon", "Weapon/SMG/EGRM", "Weapon/SMG/TRP", "Weapon/Shotgun/Be4", "Weapon/Shotgun/Strikemace", "Weapon/Shotgun/T4", "Weapon/Rifle/AAW1", "Weapon/Rifle/AssaultGun", "Weapon/Rifle/MA", "Weapon/Rifle/MGun", "Weapon/Rifle/TF9", "Weapon/Heavy/G4", "Weapon/Heavy/ImpulseRifle", "Weapon/Heavy/MachineGun", "Weapon/Heavy/RPG", "Weapon/Melee/Bagette", "Weapon/Melee/Bayonet", "Weapon/Melee/Cane", "Weapon/Melee/HockeyClub", "Weapon/Melee/K25", "Weapon/Melee/Machete", "Weapon/Melee/Megacatana", "Weapon/Melee/Katana_quest", "Weapon/Melee/Pixkaxe", "Weapon/Melee/WorkHummer", "Weapon/Pistol/G71_Quest", "Weapon/Vehicle/AbramsGun", "Weapon/Vehicle/AbramsMiniGun", "Weapon/Vehicle/HelicopterMachineGun", "Weapon/Vehicle/HelicopterLauncherGun", "Weapon/Vehicle/VehicleGrenadeLauncher"};
    return list;
}

// Five ids occur twice, among them "Pickup/Ammo" and "UI/ButtonClick". A membership test stops at
// the first copy, and OfferedIds keeps one of them. Code that walks this list directly sees both,
// so its size is not the number of distinct sounds.
const std::vector<std::string>& MakeSoundTypes()
{
    static const std::vector<std::string> list = {"None", "Pickup/Ammo", "Pickup/Money", "UI/ButtonClick", "Music/MenuMusic", "UI/MenuTabSelect", "Ambient/City", "Ambient/CityStreet", "Ambient/FarCity", "Ambient/CityPark1", "Ambient/CityPark2", "Ambient/Beach", "Ambient/Ocean1", "Ambient/Ocean2", "Attack/Pistol/Laser", "Attack/Pistol/Normal", "Attack/Shotgun/Normal", "Attack/Launcher/Grenade", "Attack/Launcher/Rocket", "Attack/Rifle/Laser/Single", "Attack/Rifle/Normal/Single", "Attack/Rifle/Laser/Automatic", "Attack/Helicopter/MachineGun", "Attack/Helicopter/Launcher", "Attack/Melee", "Car/Engine/Variant1/G1", "Car/Engine/Variant1/G2", "Car/Engine/Variant1/G3", "Car/Engine/Variant1/G4", "Car/Engine/Variant1/G5", "Car/Engine/Variant1/G6", "Car/Engine/Variant1/G7", "Car/Engine/Variant2/G1", "Car/Engine/Variant2/G2", "Car/Engine/Variant2/G3", "Car/Engine/Variant2/G4", "Car/Engine/Variant2/G5", "Car/Engine/Variant3/G1", "Car/Engine/Variant3/G2", "Car/Engine/Variant3/G3", "Car/Engine/Variant3/G4", "Car/Engine/Variant3/G5", "Car/Engine/Variant3/G6", "Car/Engine/Variant4/G1", "Car/Engine/Variant4/G2", "Car/Engine/Variant4/G3", "Car/Engine/Variant4/G4", "Car/Engine/Variant4/G5", "Car/Engine/Variant4/G6", "Car/Engine/Variant5/G1", "Car/Engine/Variant5/G2", "Car/Engine/Variant5/G3", "Car/Engine/Variant5/G4", "Car/Engine/Variant5/G5", "Car/Engine/Variant5/G6", "Car/Engine/Variant5/G7", "Car/Engine/Variant1/Traffic", "Car/Engine/Variant2/Traffic", "Car/Engine/Variant3/Traffic", "Car/Engine/Variant4/Traffic", "Car/Engine/Variant5/Traffic", "Car/Brake", "Car/Enter", "Hit/Car/Hard", "Hit/Car/Light", "Hit/Bullet/Body", "Hit/Melee/Body", "Hit/Laser/Body", "Hit/Shotgun/Body", "Hit/BodyToBody", "Hit/HitMark", "Hit/MetalBarrel", "NPC/Vocalize/Hit/Man", "NPC/Vocalize/Hit/Woman", "Move/Human", "Jump/Human", "Weapon/ChooseGun", "Weapon/Reload", "Quest/Complete", "Quest/Fail", "Player/Death", "Player/HealthLow", "Player/StaminaLow", "Player/Healthpack", "Player/Swim", "UI/ButtonClick", "UI/MenuTabSelect", "Pickup/Ammo", "Pickup/Money", "Pickup/Collectible", "Pickup/Quest", "Music/MenuMusic", "NPC/Vocalize/Coward/Man", "NPC/Vocalize/Coward/Woman", "NPC/Vocalize/Agressive/Man", "NPC/Vocalize/Cop", "Car/CopSiren", "Attack/Explosion/Fire", "Environment/WaterStream", "Environment/ElectricSpark", "Environment/PlasticHit", "Environment/MetalHit", "Helicopter/Blades", "Attack/Aerostat/ShootRope", "Environment/Fire", "Environment/LootableCrate", "Environment/Jumper", "Environment/LootableDrop", "Parachute/Open", "Parachute/AmbientWind", "Glider/Open", "Glider/Engine/Default", "Bicycle/Chain", "Bicycle/Ride"};
    return list;
}

// Some ids contain spaces, as in "Muzzle fire/Bullet/Heavy". Nothing here trims or normalizes
// them, so content must carry the same spaces.
const std::vector<std::string>& MakeVisualEffect()
{
    static const std::vector<std::string> list = {"None", "Shot tracer/Bullet/Light", "Muzzle fire/Bullet/Medium", "Muzzle fire/Bullet/Heavy", "Buff/Player/QuadDamage", "Buff/Player/Adrenaline", "Hit/Sparks", "Hit/Dust", "Hit/Blood", "Hit/Fire", "Explosion/Impulse", "Explosion/Dust", "Death/Robot/Explosion", "Death/Robot/Head explosion", "Damaged/Robot/Sparks", "LevelUp/Player", "Other/Swim", "Explosion/Fire", "Hit/DirectedSparks", "Damaged/Vehicle/LightSmoke", "Damaged/Vehicle/MediumSmoke", "Damaged/Vehicle/FireAndSmoke", "Environment/ElectricSparks", "Environment/WaterStream", "Environment/Garbage", "Environment/Papers", "Other/RopeBreak", "Explosion/AerostatProjectileExplosion", "Muzzle fire/Bullet/BulletShell", "Damaged/PDO/RedBarrel", "Other/LootableCrate", "Other/LootableDrop", "Inventory/RepairKit", "Inventory/Armor", "Inventory/MedKit", "Other/BoxShield", "Test/Tracer", "Test/Muzzle fire", "Test/UI particles", "Test/Explosion"};
    return list;
}

// "None" is an entry of this list, so Accepts returns true for it and OfferedIds offers it as a
// choice. For lists without that entry, "None" passes the content check only because the check
// skips it beforehand.
const std::vector<std::string>& MakeGameModeName()
{
    static const std::vector<std::string> list = {"None", "Tutorial", "GlobalGame", "Mission/Assault"};
    return list;
}

// Scene names are split between this list and MakeLocationSceneNames. "SceneLink.MissionScene"
// takes only these, whereas "SceneContainer.SceneName" is named under both lists and takes either
// kind.
const std::vector<std::string>& MakeBaseSceneNames()
{
    static const std::vector<std::string> list = {"Menu", "Shop", "Mission0", "TutorialMission"};
    return list;
}

// "SceneLink.LocationScene" and the "LocationName" fields accept this list alone, so "Menu" is
// refused there although it is a known scene.
const std::vector<std::string>& MakeLocationSceneNames()
{
    static const std::vector<std::string> list = {"MainLocation"};
    return list;
}

// A quest id includes its line, because the last part repeats: "Quest0" occurs under "MainLine0",
// several incidental lines and "AerostatLine0". Here "None" stands at the end, which matters only
// for the order in which ids are offered.
const std::vector<std::string>& MakeQuestName()
{
    static const std::vector<std::string> list = {"Tutorial/TutorialQuest", "MainLine0/QuestA0", "MainLine0/Quest0", "MainLine0/Quest1", "MainLine0/Quest2", "IncidentalLine0/Quest0", "IncidentalLine0/Quest1", "IncidentalLine0/Quest2", "IncidentalLine1/Quest0", "IncidentalLine1/Quest1", "IncidentalLine1/Quest2", "IncidentalLine2/Quest0", "IncidentalLine2/Quest1", "IncidentalLine2/Quest2", "IncidentalLine3/Quest0", "IncidentalLine3/Quest1", "IncidentalLine3/Quest2", "Repeatable/ParkMassacre", "Repeatable/HospitalMassacre", "Repeatable/MilitaryMassacre", "Repeatable/ForestMassacre", "Repeatable/Robbery", "AerostatLine0/Quest0", "AerostatLine0/Quest1", "MiniGame/TrainerTreadmill", "TestLine1/Quest1", "TestLine1/Quest2", "TestLine2/Quest1", "TestLine2/Quest2", "None"};
    return list;
}

const std::vector<std::string>& MakeGameTips()
{
    static const std::vector<std::string> list = {"GameTips/FirstLevelUP", "GameTips/BribePolice", "GameTips/Heal", "GameTips/ZeroAmmo"};
    return list;
}

// The part after "Pickup/" mirrors ids of other lists, as in "Pickup/Currency/Money" and
// "Currency/Money", but nothing derives one from the other. Both must be kept in step by hand.
const std::vector<std::string>& MakePickupName()
{
    static const std::vector<std::string> list = {"Pickup/Ammo/9mm", "Pickup/Ammo/5.56mm", "Pickup/Ammo/12cal", "Pickup/Currency/Money", "Pickup/Quest/Notebook", "Pickup/Collection/Zumbra", "Pickup/Collection/Vexil", "Pickup/Collection/Faberge"};
    return list;
}

// These names carry no category prefix, so the same plain word could appear in another list with
// another meaning. What an id means depends on the field that holds it.
const std::vector<std::string>& MakeShopPreviewAnim()
{
    static const std::vector<std::string> list = {"None", "General", "Hats", "Jacket", "Pants", "Melee", "Pistols", "Rifle", "RPG", "WeaponBoost", "Defence", "Stamina"};
    return list;
}

const std::vector<std::string>& MakeVehicleColorsName()
{
    static const std::vector<std::string> list = {"Cheer", "Warm", "Exciting", "Impulse", "Love", "Intense", "Wealth", "Royalty", "Secure", "Nature", "Tranquil", "VipClassicSport", "RedOdyssey"};
    return list;
}

// The prefixes are mixed ("Menu/", "Tutorial/", "Game/", "Shop/"), so the list of an id cannot be
// told from its first part here.
const std::vector<std::string>& MakeTutorialUIElements()
{
    static const std::vector<std::string> list = {"Menu/Continue", "Tutorial/Movement", "Tutorial/Fight", "Tutorial/OpenWeaponSelector", "Tutorial/SelectGlock", "Tutorial/Shoot", "Tutorial/Reload", "Tutorial/GetInCar", "Tutorial/Driving", "Tutorial/GetOutFromCar", "Game/Pause", "Menu/Shop", "Shop/SubMachineCategory", "Shop/Buy", "Shop/BuyAmmo", "Menu/ReturnToPlay"};
    return list;
}

const std::vector<std::string>& MakePedestrianAnimationSet()
{
    static const std::vector<std::string> list = {"Standard", "Phone", "Smoke", "Boxer", "Gangster"};
    return list;
}

// Runs parallel to MakeTrafficSpawnSet: both have ten entries with the same endings in the same
// order, from "Default" to "Military". Only the prefixes differ, "PedestrianCop" and
// "PedestrianCasual" against "CarCop" and "CarCasual".
const std::vector<std::string>& MakePedestrianSpawnSet()
{
    static const std::vector<std::string> list = {"PedestrianCop/Default", "PedestrianCop/Alarm1", "PedestrianCop/Alarm2", "PedestrianCop/Alarm3", "PedestrianCasual/Casual1", "PedestrianCasual/Casual2", "PedestrianCasual/Casual3", "PedestrianCasual/Urban", "PedestrianCasual/Asian", "PedestrianCasual/Military"};
    return list;
}

// "PoliceManager.CopSpawnSetInfo" has one field for this list and one for MakePedestrianSpawnSet.
// The prefix keeps them from being swapped: "PedestrianCop/Alarm1" in "TrafficSpawnListId" is
// reported.
const std::vector<std::string>& MakeTrafficSpawnSet()
{
    static const std::vector<std::string> list = {"CarCop/Default", "CarCop/Alarm1", "CarCop/Alarm2", "CarCop/Alarm3", "CarCasual/Casual1", "CarCasual/Casual2", "CarCasual/Casual3", "CarCasual/Urban", "CarCasual/Asian", "CarCasual/Military"};
    return list;
}

// The fields that use this list and MakeFreeFallCameraConfig both end in "Config.ConfigType", so
// only the outer name tells them apart. With the wrong one chosen, "Default" would be refused
// here.
const std::vector<std::string>& MakeThirdPersonCameraConfig()
{
    static const std::vector<std::string> list = {"Aim", "Ragdoll"};
    return list;
}

const std::vector<std::string>& MakeFreeFallCameraConfig()
{
    static const std::vector<std::string> list = {"Default"};
    return list;
}

const std::vector<std::string>& MakeTargetMarkNames()
{
    static const std::vector<std::string> list = {"Default", "Quest", "Aerostat", "DeliveredVehicle"};
    return list;
}

// Apart from "AbilityInfo.abilityName", the mixed field "StorageManager.DefaultEquip.Name" accepts
// these. There a bare "Kick" is valid beside prefixed ids such as "Currency/Gems".
const std::vector<std::string>& MakeAbilityName()
{
    static const std::vector<std::string> list = {"Kick", "Rope", "ImpactLanding", "Drone"};
    return list;
}

// Each id has a pickup counterpart in MakePickupName, as "Collection/Vexil" has
// "Pickup/Collection/Vexil". A new collection that can be picked up needs an entry in both lists.
const std::vector<std::string>& MakeCollection()
{
    static const std::vector<std::string> list = {"Collection/Zumbra", "Collection/Vexil", "Collection/Faberge"};
    return list;
}

// Pairs a list name with the function that returns the list. Storing the function instead of the
// list lets the table be constexpr and leaves each list unbuilt until someone asks for it.
struct NamedList {
    std::string_view name;
    const std::vector<std::string>& (*make)();
};

// The only route from a list name to its ids. A new list needs a row here besides its Make
// function; without it Get returns null for the name, and fields annotated with that name gain no
// ids from it. The row order is also the order ListNames returns.
constexpr NamedList kLists[] = {{"NPC", &MakeNPC}, {"Vehicle", &MakeVehicle}, {"Clothes", &MakeClothes}, {"Currency", &MakeCurrency}, {"Buff", &MakeBuff}, {"StatSkill", &MakeStatSkill}, {"StatType", &MakeStatType}, {"Ammo", &MakeAmmo}, {"Item", &MakeItem}, {"NPCWeapon", &MakeNPCWeapon}, {"Weapon", &MakeWeapon}, {"SoundTypes", &MakeSoundTypes}, {"VisualEffect", &MakeVisualEffect}, {"GameModeName", &MakeGameModeName}, {"BaseSceneNames", &MakeBaseSceneNames}, {"LocationSceneNames", &MakeLocationSceneNames}, {"QuestName", &MakeQuestName}, {"GameTips", &MakeGameTips}, {"PickupName", &MakePickupName}, {"ShopPreviewAnim", &MakeShopPreviewAnim}, {"VehicleColorsName", &MakeVehicleColorsName}, {"TutorialUIElements", &MakeTutorialUIElements}, {"PedestrianAnimationSet", &MakePedestrianAnimationSet}, {"PedestrianSpawnSet", &MakePedestrianSpawnSet}, {"TrafficSpawnSet", &MakeTrafficSpawnSet}, {"ThirdPersonCameraConfig", &MakeThirdPersonCameraConfig}, {"FreeFallCameraConfig", &MakeFreeFallCameraConfig}, {"TargetMarkNames", &MakeTargetMarkNames}, {"AbilityName", &MakeAbilityName}, {"Collection", &MakeCollection}};

// The id fields of the records and the lists each draws from.
const std::vector<SelectiveStringField>& MakeFields()
{
    static const std::vector<SelectiveStringField> fields = [] {
        std::map<std::string, std::vector<std::string>> byField;
        // The map sorts by name, so the order of first appearance is kept apart. It matters to
        // callers that take the first match: the third-person "Config.ConfigType" entry precedes
        // the free-fall one here, but sorting would put the free-fall one first.
        std::vector<std::string> order;
        // Each row is a list name followed by the fields that may use it. A field that accepts
        // several lists is repeated in several rows: "StorageManager.DefaultEquip.Name" stands in
        // six, from "Clothes" to "AbilityName". A nested record's field is written with its outer
        // type, as in "PlayerManager.StaminaCost.Stat".
        const std::pair<const char*, std::vector<const char*>> rows[] = {
            {"NPC", {"CustomInVehicleNPCAnimator.NPCName", "CarForSpawn.NPCName", "EngineRoadPoint.NPCsTypes", "AvoidingChaseCarTask.npcNames", "ChaseCarTask.npcNames", "DestroyMoveCarTask.npcNames", "QwestNPCSpawn.NPCName", "SpawnQwestCarTask.npcNames", "SpawnQwestSpecialVehicleTask.npcNames", "QuestActorSpawn.NPCName", "PoliceManager.policeNPCName", "PedestrianManager.PedestrianForSpawn.npcName", "PedestrianSpawnSet.SpawnNPC", "NPCInfo.npcName", "NPCWithChance.NpcId"}},
            {"Vehicle", {"VehicleInfo.vehicleName", "CarForSpawn.VehicleName", "SpecialVehicleManager.SpawnInfo.NameVehicle", "AvoidingChaseCarTask.vehicleName", "ChaseCarTask.vehicleName", "DestroyMoveCarTask.vehicleName", "GetIntoCarTask.carName", "SpawnQwestCarTask.vehicleName", "SpawnQwestSpecialVehicleTask.vehicleName", "PoliceManager.policeVehicleName", "PoliceManager.policeHelicopterName", "ThirdPersonCarCameraBehaviour.CarCameraConfig.ConfigName"}},
            {"Clothes", {"QuestReward.RewardName", "StorageManager.DefaultEquip.Name", "AchievementReward.RewardName", "RewardIcon.RewardName", "CollectionReward.rewardName", "ClothesInfo.clothesName"}},
            {"Currency", {"VehicleInfo.orderCurrencyName", "QuestReward.RewardName", "CurrencyPickup.currencyName", "CommonGameUIController.type", "StorageManager.DefaultEquip.Name", "AmountDisplay.type", "AchievementReward.RewardName", "RewardIcon.RewardName", "CurrencyInfo.currencyName", "ShopItemInfo.currencyName", "CollectionReward.rewardName"}},
            {"Buff", {"BuffInfo.buffName"}},
            {"StatSkill", {"StatSkillInfo.statSkillName"}},
            {"StatType", {"ShootingRangeManager.LeveledStat.StatName", "PlayerManager.StaminaCost.Stat", "PlayerManager.DamageReducer.Stat", "RangeWeaponInfo.maxAmmoStat", "RangeWeaponInfo.fireRateStat", "RangeWeaponInfo.cartridgeClipSizeStat", "RangeWeaponInfo.reloadSpeedStat", "WeaponInfo.damageStat", "StatSkillInfo.statTypeName", "StatTypeInfo.statName", "StatsUpgrade.statName", "ItemInfo.maxCountStat"}},
            {"Ammo", {"QuestReward.RewardName", "AmmoPickup.ammoName", "StorageManager.DefaultEquip.Name", "AchievementReward.RewardName", "RewardIcon.RewardName", "AmmoInfo.ammoName", "RangeWeaponInfo.ammoType", "CollectionReward.rewardName"}},
            {"Item", {"QuestReward.RewardName", "PlayerEquipmentItemDisplay.itemType", "BaseUsableItem.itemType", "StorageManager.DefaultEquip.Name", "AchievementReward.RewardName", "RewardIcon.RewardName", "ItemInfo.itemName", "CollectionReward.rewardName"}},
            {"NPCWeapon", {"NPCInfo.NPCWeaponSettings.weaponName", "NPCWeaponInfo.weaponName"}},
            {"Weapon", {"VehicleInfo.mainGunWeaponName", "VehicleInfo.secondGunWeaponName", "HelicopterInfo.machineGunName", "HelicopterInfo.launcherGunName", "QuestReward.RewardName", "AddQuestWeaponTask.questWeaponName", "WeaponPickup.weaponName", "DroneAbilityParametrs.WeaponName", "StorageManager.DefaultEquip.Name", "AchievementReward.RewardName", "RewardIcon.RewardName", "WeaponInfo.weaponName", "CollectionReward.rewardName"}},
            {"SoundTypes", {"CarPreset.BrakeSound", "CarPreset.TrafficEngineSound", "HelicopterInfo.bladeSound", "CarInfo.BrakeSound", "CarInfo.TrafficEngineSound", "GearEngineSoundSettings.Sound", "AircraftInfo.engineSound", "PlaySpecificCarProcessSound.sound", "PickupInfo.soundType", "ExplosivePseudoDynamicObject.onDelaySound", "LootablePseudoDynamicObject.lootableSound", "LootablePseudoDynamicObject.dropLootSound", "PDOEffect.OnTurnDynamicSound", "PDOHitEffect.SoundEffect", "NPCInfo.vocalizeHit", "NPCInfo.vocalizeTaunt", "SimpleJumper.jumpSound", "BaseUsableItem.useSound", "ExplosionManager.ExplosionParametrs.SoundType", "AmbientDatabase.ambientSounds", "BoundSound.SoundString", "PointSound.SoundString", "ButtonClickSound.sound", "OnSliderValueChangeSound.Sound", "PointerDownSound.Sound", "SoundInfo.soundType", "FistWeaponInfo.kickSound", "RangeNPCWeaponInfo.shootSound", "RangeNPCWeaponInfo.rechargeSound", "RangeWeaponInfo.shootSound", "RangeWeaponInfo.rechargeSound", "ParachuteSoundConfig.OpenSoundID", "ParachuteSoundConfig.AmbientSound", "ParachuteSoundConfig.EngineSound"}},
            {"VisualEffect", {"PlayerShootManager.dustHitEffectType", "VehicleDamageEffectParametrs.EffectType", "ExplosivePseudoDynamicObject.onDelayEffect", "LootablePseudoDynamicObject.lootableEffect", "LootablePseudoDynamicObject.dropLootEffect", "PDOEffect.OnTurnDynamicVFXType", "PDOHitEffect.HitEffect", "SimpleJumper.liveEffectType", "BaseUsableItem.visualEffect", "ExplosionManager.ExplosionParametrs.EffectType", "BaseVFX.effectType", "RangeNPCWeaponInfo.tracerType", "RangeNPCWeaponInfo.muzzleFireType", "RangeWeaponInfo.tracerType", "RangeWeaponInfo.muzzleFireType", "RangeWeaponInfo.subShootVFXType"}},
            {"GameModeName", {"RunGameModeTask.modeType", "SceneLink.GameMode"}},
            {"BaseSceneNames", {"TutorialScenario.ScenarioScene", "DistrictDatabase.MissionScene", "SceneContainer.SceneName", "SceneLink.MissionScene"}},
            {"LocationSceneNames", {"TutorialScenario.ScenarioScene", "LocationDistricts.LocationName", "LocationAmbient.LocationName", "SceneContainer.SceneName", "SceneLink.LocationScene"}},
            {"QuestName", {"Quest.questId", "QuestDependency.Quest"}},
            {"GameTips", {"BaseTip.tipName"}},
            {"PickupName", {"CollectItemFromCustomNPCTask.pickupName", "CollectItemFromNPCFactionTask.pickupName", "PickupSpawner.PickupName", "PickupInfo.pickupName", "LootContainer.LootType"}},
            {"ShopPreviewAnim", {"MainUIController.availableAnimations", "ShopPreviewAnimationInfo.animationName", "ShopItemInfo.shopPreviewAnim"}},
            {"VehicleColorsName", {"VehicleInfo.vehicleColors", "VehicleColorsInfo.vehicleColorsName"}},
            {"TutorialUIElements", {"BaseTutorialAgent.agentKey", "TutorialScenarioElement.UIElementKey"}},
            {"PedestrianAnimationSet", {"PedestrianAnimationSetInfo.animSetName", "NPCInfo.animationSetIdList"}},
            {"PedestrianSpawnSet", {"PoliceManager.CopSpawnSetInfo.PedestrianSpawnListId", "PedestrianSpawnSet.PedestrianSpawnSetName"}},
            {"TrafficSpawnSet", {"TrafficSpawnSet.TrafficSpawnSetName", "PoliceManager.CopSpawnSetInfo.TrafficSpawnListId"}},
            {"ThirdPersonCameraConfig", {"ThirdPersonCameraBehaviour.Config.ConfigType"}},
            {"FreeFallCameraConfig", {"FreeFallCameraBehaviour.Config.ConfigType"}},
            {"TargetMarkNames", {"TargetMarkInfo.TargetMarkName"}},
            {"AbilityName", {"AbilityInfo.abilityName", "StorageManager.DefaultEquip.Name"}},
            {"Collection", {"CollectionPickup.collectionName", "CollectionInfo.collectionName"}},
            {"CarColors", {"VehicleInfo.vehicleColors"}},
        };
        for (const auto& [list, names] : rows) {
            for (const char* field : names) {
                // For a new field this adds an empty list of names; for a known one it returns the
                // existing entry untouched. Only the first sighting goes into the order, so no
                // field is emitted twice.
                auto [it, inserted] = byField.try_emplace(field);
                if (inserted) {
                    order.push_back(field);
                }
                // Guards against a field repeated within one row or a list spread over two rows.
                // The stored names are std::string, so the comparison with the char pointer is by
                // content, not by address.
                if (std::find(it->second.begin(), it->second.end(), list) == it->second.end()) {
                    it->second.push_back(list);
                }
            }
        }
        std::vector<SelectiveStringField> out;
        out.reserve(order.size());
        for (const std::string& field : order) {
            // Lists keep the order of the rows. "QuestReward.RewardName" ends up with Clothes,
            // Currency, Ammo, Item and Weapon, and its ids are later offered in that order.
            out.push_back({field, SelectiveStringAttribute{byField[field]}});
        }
        return out;
    }();
    return fields;
}

} // namespace

// The named accessors return the same static objects that Get finds by name, so NPC() and
// Get("NPC") refer to one vector. They suit code that knows the list when it is compiled; a
// misspelt name then fails to build instead of yielding null.
const std::vector<std::string>& SelectiveStringTagsContainer::NPC() { return MakeNPC(); }
const std::vector<std::string>& SelectiveStringTagsContainer::Vehicle() { return MakeVehicle(); }
const std::vector<std::string>& SelectiveStringTagsContainer::Clothes() { return MakeClothes(); }
const std::vector<std::string>& SelectiveStringTagsContainer::Currency() { return MakeCurrency(); }
const std::vector<std::string>& SelectiveStringTagsContainer::Buff() { return MakeBuff(); }
const std::vector<std::string>& SelectiveStringTagsContainer::StatSkill() { return MakeStatSkill(); }
const std::vector<std::string>& SelectiveStringTagsContainer::StatType() { return MakeStatType(); }
const std::vector<std::string>& SelectiveStringTagsContainer::Ammo() { return MakeAmmo(); }
const std::vector<std::string>& SelectiveStringTagsContainer::Item() { return MakeItem(); }
const std::vector<std::string>& SelectiveStringTagsContainer::NPCWeapon() { return MakeNPCWeapon(); }
const std::vector<std::string>& SelectiveStringTagsContainer::Weapon() { return MakeWeapon(); }
const std::vector<std::string>& SelectiveStringTagsContainer::SoundTypes() { return MakeSoundTypes(); }
const std::vector<std::string>& SelectiveStringTagsContainer::VisualEffect() { return MakeVisualEffect(); }
const std::vector<std::string>& SelectiveStringTagsContainer::GameModeName() { return MakeGameModeName(); }
const std::vector<std::string>& SelectiveStringTagsContainer::BaseSceneNames() { return MakeBaseSceneNames(); }
const std::vector<std::string>& SelectiveStringTagsContainer::LocationSceneNames() { return MakeLocationSceneNames(); }
const std::vector<std::string>& SelectiveStringTagsContainer::QuestName() { return MakeQuestName(); }
const std::vector<std::string>& SelectiveStringTagsContainer::GameTips() { return MakeGameTips(); }
const std::vector<std::string>& SelectiveStringTagsContainer::PickupName() { return MakePickupName(); }
const std::vector<std::string>& SelectiveStringTagsContainer::ShopPreviewAnim() { return MakeShopPreviewAnim(); }
const std::vector<std::string>& SelectiveStringTagsContainer::VehicleColorsName() { return MakeVehicleColorsName(); }
const std::vector<std::string>& SelectiveStringTagsContainer::TutorialUIElements() { return MakeTutorialUIElements(); }
const std::vector<std::string>& SelectiveStringTagsContainer::PedestrianAnimationSet() { return MakePedestrianAnimationSet(); }
const std::vector<std::string>& SelectiveStringTagsContainer::PedestrianSpawnSet() { return MakePedestrianSpawnSet(); }
const std::vector<std::string>& SelectiveStringTagsContainer::TrafficSpawnSet() { return MakeTrafficSpawnSet(); }
const std::vector<std::string>& SelectiveStringTagsContainer::ThirdPersonCameraConfig() { return MakeThirdPersonCameraConfig(); }
const std::vector<std::string>& SelectiveStringTagsContainer::FreeFallCameraConfig() { return MakeFreeFallCameraConfig(); }
const std::vector<std::string>& SelectiveStringTagsContainer::TargetMarkNames() { return MakeTargetMarkNames(); }
const std::vector<std::string>& SelectiveStringTagsContainer::AbilityName() { return MakeAbilityName(); }
const std::vector<std::string>& SelectiveStringTagsContainer::Collection() { return MakeCollection(); }

// Finds a list by its exact name and builds it if this is its first use. An unknown name gives
// null, which callers must test before using the result. The search is linear over the small
// table.
const std::vector<std::string>* SelectiveStringTagsContainer::Get(std::string_view listName)
{
    for (const NamedList& list : kLists) {
        if (list.name == listName) {
            return &list.make();
        }
    }
    return nullptr;
}

// Returns the names in table order without building any list. The views refer to string literals
// in kLists, so they stay valid after the returned vector is gone.
std::vector<std::string_view> SelectiveStringTagsContainer::ListNames()
{
    std::vector<std::string_view> names;
    for (const NamedList& list : kLists) {
        names.push_back(list.name);
    }
    return names;
}

// False has two meanings here: the list does not hold the id, or there is no list of that name. A
// caller that must tell them apart has to ask Get first.
bool SelectiveStringTagsContainer::Contains(std::string_view listName, std::string_view id)
{
    const std::vector<std::string>* list = Get(listName);
    // The null test must stay on the left, since the search dereferences the pointer.
    return list != nullptr && std::find(list->begin(), list->end(), id) != list->end();
}

const std::vector<SelectiveStringField>& SelectiveStringTagsContainer::Fields() { return MakeFields(); }

// Compares the whole annotation text, unlike the content check, which also matches on a dotted
// ending. "FreeFallCameraBehaviour.Config.ConfigType" is found, while "Config.ConfigType" alone
// gives null.
const SelectiveStringAttribute* SelectiveStringTagsContainer::FieldAttribute(std::string_view field)
{
    for (const SelectiveStringField& entry : MakeFields()) {
        if (entry.Field == field) {
            return &entry.Attribute;
        }
    }
    return nullptr;
}

// An id passes if at least one of the field's lists holds it, so several lists widen the choice.
// With no list names at all it refuses everything. It has no exception for empty ids or "None": no
// list holds an empty id, and "None" passes only where it is listed. Callers that treat those two
// as "no id" must test for them first, as the content check does.
bool SelectiveStringAttribute::Accepts(std::string_view id) const
{
    for (const std::string& list : ValidTagsContainerName) {
        if (SelectiveStringTagsContainer::Contains(list, id)) {
            return true;
        }
    }
    return false;
}

// Gathers the ids of all the field's lists into one new vector, list after list and in each list's
// own order. For "SceneContainer.SceneName" this gives "Menu", "Shop", "Mission0",
// "TutorialMission" and then "MainLocation".
std::vector<std::string> SelectiveStringAttribute::OfferedIds() const
{
    std::vector<std::string> ids;
    for (const std::string& list : ValidTagsContainerName) {
        // A name without a list is passed over, in line with Accepts, which gains no match from it
        // either.
        if (const std::vector<std::string>* found = SelectiveStringTagsContainer::Get(list)) {
            for (const std::string& id : *found) {
                // Keeps the first copy of an id that is repeated within a list or shared between
                // lists, so sound fields offer "Pickup/Ammo" once. Each id is searched for in the
                // whole result so far, so the cost grows with the square of the number of ids;
                // callers that need the result often should keep it.
                if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
                    ids.push_back(id);
                }
            }
        }
    }
    return ids;
}

} // namespace Zumbra::SelectiveStrings
