#pragma once

// The shared configuration records: the sellable base record and the items, clothes, buffs,
// ammunition, stat skills, stat types, vehicle colours, currencies and collections, each with its
// database. Records hold data only; values come from configuration assets.

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "game/framework/data/Databases.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

namespace Zumbra::Velk::Global::Shop {

/// The shop tab and kind of a sellable record.
enum class ShopCategory : int {
    Body = 0,
    Head = 10,
    Legs = 20,
    Shoes = 21,
    Accessory = 22,
    Items = 23,
    DefaultCloth = 24,
    Ammo = 25,
    Melee = 30,
    Pistols = 40,
    SubMachineGun = 50,
    MachineGun = 60,
    Rifle = 70,
    ShotGun = 80,
    Launcher = 90,
    Buff = 100,
    Stats = 110,
    UnsaleableVehicle = 120,
    SaleableVehicle = 130,
    SkillCommon = 150,
    SkillPower = 160,
    SkillDefence = 170,
    SkillStamina = 180,
    SkillCarControl = 190,
    SkillMeleeWeapon = 200,
    SkillPistols = 210,
    SkillRifles = 220,
    SkillSubMachineGuns = 230,
    SkillMachineGuns = 240,
    SkillLaunchers = 250,
    SkillUniqeGuns = 260,
    SkillShotguns = 270,
    Abilities = 280,
    QuestWeapon = 500,
    VehicleColors = 600,
    VehicleWeapon = 1500,
    Parachute = 2000
};
ENGINE_ENUM(ShopCategory, "Zumbra.Velk.Global.Shop.ShopCategory", {"Body", ShopCategory::Body},
            {"Head", ShopCategory::Head}, {"Legs", ShopCategory::Legs}, {"Shoes", ShopCategory::Shoes},
            {"Accessory", ShopCategory::Accessory}, {"Items", ShopCategory::Items},
            {"DefaultCloth", ShopCategory::DefaultCloth}, {"Ammo", ShopCategory::Ammo}, {"Melee", ShopCategory::Melee},
            {"Pistols", ShopCategory::Pistols}, {"SubMachineGun", ShopCategory::SubMachineGun},
            {"MachineGun", ShopCategory::MachineGun}, {"Rifle", ShopCategory::Rifle},
            {"ShotGun", ShopCategory::ShotGun}, {"Launcher", ShopCategory::Launcher}, {"Buff", ShopCategory::Buff},
            {"Stats", ShopCategory::Stats}, {"UnsaleableVehicle", ShopCategory::UnsaleableVehicle},
            {"SaleableVehicle", ShopCategory::SaleableVehicle}, {"SkillCommon", ShopCategory::SkillCommon},
            {"SkillPower", ShopCategory::SkillPower}, {"SkillDefence", ShopCategory::SkillDefence},
            {"SkillStamina", ShopCategory::SkillStamina}, {"SkillCarControl", ShopCategory::SkillCarControl},
            {"SkillMeleeWeapon", ShopCategory::SkillMeleeWeapon}, {"SkillPistols", ShopCategory::SkillPistols},
            {"SkillRifles", ShopCategory::SkillRifles}, {"SkillSubMachineGuns", ShopCategory::SkillSubMachineGuns},
            {"SkillMachineGuns", ShopCategory::SkillMachineGuns}, {"SkillLaunchers", ShopCategory::SkillLaunchers},
            {"SkillUniqeGuns", ShopCategory::SkillUniqeGuns}, {"SkillShotguns", ShopCategory::SkillShotguns},
            {"Abilities", ShopCategory::Abilities}, {"QuestWeapon", ShopCategory::QuestWeapon},
            {"VehicleColors", ShopCategory::VehicleColors}, {"VehicleWeapon", ShopCategory::VehicleWeapon},
            {"Parachute", ShopCategory::Parachute})

} // namespace Zumbra::Velk::Global::Shop

namespace Zumbra::Velk::Common::Item {

/// The sellable record every shop entry derives from.
class ShopItemInfo : public engine::Asset, public Database::IInfo {
    ENGINE_TYPE(ShopItemInfo, engine::Asset)

public:
    Global::Shop::ShopCategory shopCategory = Global::Shop::ShopCategory::Body;
    /// The model of the shop's preview; empty for none.
    engine::AssetRef<engine::Prefab> shopModel;
    std::string descriptionKey;
    std::string titleKey;
    /// Sprites are set by the loader of pictures (not read from the record's file).
    std::shared_ptr<const engine::Sprite> icon;
    std::shared_ptr<const engine::Sprite> background;
    /// Preview animation id; "None" or empty for none.
    std::string shopPreviewAnim;
    std::string currencyName = "Currency/Money";
    int currencyPrice = 0;
    int lvlRequier = 0;

    std::string GetName() const override = 0;
    /// The shop icon.
    virtual const engine::Sprite* Icon() const { return icon.get(); }
    void SetIcon(std::shared_ptr<const engine::Sprite> sprite) { icon = std::move(sprite); }
    const std::shared_ptr<const engine::Sprite>& Background() const { return background; }
    void SetBackground(std::shared_ptr<const engine::Sprite> sprite) { background = std::move(sprite); }

    Global::Shop::ShopCategory ShopCategory() const { return shopCategory; }
    const engine::AssetRef<engine::Prefab>& ShopModel() const { return shopModel; }
    const std::string& DescriptionKey() const { return descriptionKey; }
    const std::string& TitleKey() const { return titleKey; }
    const std::string& CurrencyName() const { return currencyName; }
    int CurrencyPrice() const { return currencyPrice; }
    const std::string& ShopPreviewAnim() const { return shopPreviewAnim; }
    int LvlRequier() const { return lvlRequier; }
};

/// A timed buff.
class BuffInfo : public ShopItemInfo {
    ENGINE_TYPE(BuffInfo, ShopItemInfo)

public:
    std::string buffName;
    float duration = 0.0f;
    std::string GetName() const override { return buffName; }
};

} // namespace Zumbra::Velk::Common::Item

namespace Zumbra::Velk::Common::Stats {

/// A stat change granted while a piece of clothing is worn.
struct StatsUpgrade {
    ENGINE_TYPE(StatsUpgrade, void)
    std::string statName;
    float modifier = 0.0f;
};

/// One purchasable step of a stat.
class StatSkillInfo : public Item::ShopItemInfo {
    ENGINE_TYPE(StatSkillInfo, Item::ShopItemInfo)

public:
    std::string statSkillName;
    std::string statTypeName;
    float increaseArg = 0.0f;
    int statLvl = 0;
    std::string GetName() const override { return statSkillName; }
};

/// The definition of one stat: its value curve over its argument.
class StatTypeInfo : public engine::Asset, public Database::IInfo {
    ENGINE_TYPE(StatTypeInfo, engine::Asset)

public:
    std::string statName;
    int sortWeight = 0;
    std::string titleKey;
    std::shared_ptr<const engine::Sprite> icon;
    engine::AnimationCurve valueCurve;

    std::string GetName() const override { return statName; }
    const std::string& StatName() const { return statName; }
    /// Time of the curve's first key; throws std::logic_error for a curve without keys.
    float GetMinArg() const;
    /// Time of the curve's last key; throws std::logic_error for a curve without keys.
    float GetMaxArg() const;
    /// Value of the curve's first key; throws std::logic_error for a curve without keys.
    float GetMinValue() const;
    /// Value of the curve's last key; throws std::logic_error for a curve without keys.
    float GetMaxValue() const;
};

} // namespace Zumbra::Velk::Common::Stats

namespace Zumbra::Velk::Common::Clothes {

enum class ClothesType : int { Clothes = 0, Accessory = 1 };
ENGINE_ENUM(ClothesType, "Zumbra.Velk.Common.Clothes.ClothesType", {"Clothes", ClothesType::Clothes},
            {"Accessory", ClothesType::Accessory})

/// The body slots a piece of clothing covers.
enum class ClothesSlot : int {
    Head = 0,
    Face = 10,
    Body = 20,
    Arms = 30,
    Forearms = 40,
    Hands = 50,
    Thighs = 60,
    Shins = 70,
    Foots = 80,
    ExternalBody = 90,
    ExternalFoots = 100,
    ExternalForearms = 110,
    Hat = 120,
    Glass = 130,
    Mask = 140,
    LeftBracelet = 150,
    RightBracelet = 160,
    LeftHuckle = 170,
    RightHuckle = 180,
    LeftPalm = 190,
    RightPalm = 200,
    LeftToe = 210,
    RightToe = 220,
    BackPack = 250
};
ENGINE_ENUM(ClothesSlot, "Zumbra.Velk.Common.Clothes.ClothesSlot", {"Head", ClothesSlot::Head},
            {"Face", ClothesSlot::Face}, {"Body", ClothesSlot::Body}, {"Arms", ClothesSlot::Arms},
            {"Forearms", ClothesSlot::Forearms}, {"Hands", ClothesSlot::Hands}, {"Thighs", ClothesSlot::Thighs},
            {"Shins", ClothesSlot::Shins}, {"Foots", ClothesSlot::Foots}, {"ExternalBody", ClothesSlot::ExternalBody},
            {"ExternalFoots", ClothesSlot::ExternalFoots}, {"ExternalForearms", ClothesSlot::ExternalForearms},
            {"Hat", ClothesSlot::Hat}, {"Glass", ClothesSlot::Glass}, {"Mask", ClothesSlot::Mask},
            {"LeftBracelet", ClothesSlot::LeftBracelet}, {"RightBracelet", ClothesSlot::RightBracelet},
            {"LeftHuckle", ClothesSlot::LeftHuckle}, {"RightHuckle", ClothesSlot::RightHuckle},
            {"LeftPalm", ClothesSlot::LeftPalm}, {"RightPalm", ClothesSlot::RightPalm},
            {"LeftToe", ClothesSlot::LeftToe}, {"RightToe", ClothesSlot::RightToe},
            {"BackPack", ClothesSlot::BackPack})

/// A piece of clothing or an accessory.
class ClothesInfo : public Item::ShopItemInfo {
    ENGINE_TYPE(ClothesInfo, Item::ShopItemInfo)

public:
    std::string clothesName;
    Clothes::ClothesType clothesType = Clothes::ClothesType::Clothes;
    engine::AssetRef<engine::Prefab> riggedModelTemplate;
    std::vector<ClothesSlot> occupiedSlots;
    std::vector<Stats::StatsUpgrade> statsUpgrade;

    std::string GetName() const override { return clothesName; }
    const engine::AssetRef<engine::Prefab>& RiggedModelTemplate() const { return riggedModelTemplate; }
};

} // namespace Zumbra::Velk::Common::Clothes

namespace Zumbra::Velk::Common::Parachute {

/// The sounds of an opened parachute (empty ids play nothing).
struct ParachuteSoundConfig {
    ENGINE_TYPE(ParachuteSoundConfig, void)
    std::string OpenSoundID;
    std::string AmbientSound;
    std::string EngineSound;
};

/// A parachute or glider, worn in the back-pack slot.
class ParachuteInfo : public Clothes::ClothesInfo {
    ENGINE_TYPE(ParachuteInfo, Clothes::ClothesInfo)

public:
    /// Content path of the animation controller put on the parachute's model when it opens.
    std::string animatorController;
    float rotationOffset = 0.0f;
    ParachuteSoundConfig soundConfig;
};

} // namespace Zumbra::Velk::Common::Parachute

namespace Zumbra::Velk::Common::Items {

/// A consumable (medkit, armour, repair kit).
class ItemInfo : public Item::ShopItemInfo {
    ENGINE_TYPE(ItemInfo, Item::ShopItemInfo)

public:
    std::string itemName;
    int maxCount = 0;
    std::string maxCountStat;
    std::string GetName() const override { return itemName; }
    /// True when maxCountStat names a stat that raises the maximum (not empty, not "Stat/None").
    bool HasMaxCountStat() const { return !maxCountStat.empty() && maxCountStat != "Stat/None"; }
    /// maxCount plus the stat's value cut to a whole number (the stat ignored when HasMaxCountStat is false).
    int MaxCount(float statValue) const { return maxCount + (HasMaxCountStat() ? static_cast<int>(statValue) : 0); }
};

/// A currency (not sellable); its count lives in the item storage.
class CurrencyInfo : public engine::Asset, public Database::IInfo {
    ENGINE_TYPE(CurrencyInfo, engine::Asset)

public:
    std::string currencyName;
    std::string titleKey;
    std::shared_ptr<const engine::Sprite> icon;
    std::string GetName() const override { return currencyName; }
};

} // namespace Zumbra::Velk::Common::Items

namespace Zumbra::Velk::Common::Weapon {

/// An ammunition kind.
class AmmoInfo : public Item::ShopItemInfo {
    ENGINE_TYPE(AmmoInfo, Item::ShopItemInfo)

public:
    std::string ammoName;
    int clipSize = 0;
    std::string GetName() const override { return ammoName; }
};

} // namespace Zumbra::Velk::Common::Weapon

namespace Zumbra::Velk::Common::VehicleColors {

/// The two colours a vehicle body is painted with.
struct VehiclePalette {
    ENGINE_TYPE(VehiclePalette, void)
    engine::Color ColorRedChannel;
    engine::Color ColorGreenChannel;
};

/// A colour scheme for vehicles.
class VehicleColorsInfo : public Item::ShopItemInfo {
    ENGINE_TYPE(VehicleColorsInfo, Item::ShopItemInfo)

public:
    std::string vehicleColorsName;
    VehiclePalette palette;
    std::string GetName() const override { return vehicleColorsName; }
    /// A copy of the palette.
    VehiclePalette Palette() const { return palette; }
};

} // namespace Zumbra::Velk::Common::VehicleColors

namespace Zumbra::Velk::Common::Collection {

struct CollectionReward {
    ENGINE_TYPE(CollectionReward, void)
    std::string rewardName = "None";
    int count = 0;
};

struct CollectionRewardContainer {
    ENGINE_TYPE(CollectionRewardContainer, void)
    int rewardExp = 0;
    std::vector<CollectionReward> rewards;
};

/// A set of collectibles and its reward.
class CollectionInfo : public engine::Asset, public Database::IInfo {
    ENGINE_TYPE(CollectionInfo, engine::Asset)

public:
    std::string collectionName;
    std::string titleKey;
    std::shared_ptr<const engine::Sprite> icon;
    CollectionRewardContainer rewardContainer;

    std::string GetName() const override { return collectionName; }
    int GetRewardExp() const { return rewardContainer.rewardExp; }
    /// The rewards (an empty list when the container holds none).
    const std::vector<CollectionReward>& GetRewards() const { return rewardContainer.rewards; }
};

} // namespace Zumbra::Velk::Common::Collection

namespace Zumbra::Velk::Common::Database {

class ClothesDatabase final : public Database<Clothes::ClothesInfo> {
    ENGINE_TYPE(ClothesDatabase, Database<Clothes::ClothesInfo>)
};
class CurrencyDatabase final : public Database<Items::CurrencyInfo> {
    ENGINE_TYPE(CurrencyDatabase, Database<Items::CurrencyInfo>)
};
class ItemDatabase final : public Database<Items::ItemInfo> {
    ENGINE_TYPE(ItemDatabase, Database<Items::ItemInfo>)
};
class BuffDatabase final : public Database<Item::BuffInfo> {
    ENGINE_TYPE(BuffDatabase, Database<Item::BuffInfo>)
};
class AmmoDatabase final : public Database<Weapon::AmmoInfo> {
    ENGINE_TYPE(AmmoDatabase, Database<Weapon::AmmoInfo>)
};
class StatSkillDatabase final : public Database<Stats::StatSkillInfo> {
    ENGINE_TYPE(StatSkillDatabase, Database<Stats::StatSkillInfo>)
};
class StatTypeDatabase final : public Database<Stats::StatTypeInfo> {
    ENGINE_TYPE(StatTypeDatabase, Database<Stats::StatTypeInfo>)
};
class VehicleColorsDatabase final : public Database<VehicleColors::VehicleColorsInfo> {
    ENGINE_TYPE(VehicleColorsDatabase, Database<VehicleColors::VehicleColorsInfo>)
};
class CollectionDatabase final : public Database<Collection::CollectionInfo> {
    ENGINE_TYPE(CollectionDatabase, Database<Collection::CollectionInfo>)
};

/// Every sellable entry of type T in one shop category, in index order.
template <class T>
std::vector<T*> GetAllShopItemsByCategory(const IDatabaseManager& databases, Global::Shop::ShopCategory category)
{
    std::vector<T*> out;
    for (T* typed : databases.GetAllInfoByType<T>()) {
        if (typed->ShopCategory() == category) {
            out.push_back(typed);
        }
    }
    return out;
}

} // namespace Zumbra::Velk::Common::Database
