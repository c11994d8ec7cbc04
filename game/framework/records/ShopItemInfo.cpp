/*
 * Registers the shared configuration records and their databases for reflection under dotted type
 * names, and reads the end keys of a stat's value curve. A derived record lists just the fields it
 * adds, since those of its base are registered in the base's own block. The four StatTypeInfo
 * getters go through one helper, which rejects a curve without keys before any key is read.
 */
#include "game/framework/records/ShopItemInfo.h"

#include <stdexcept>

namespace Item = Zumbra::Velk::Common::Item;
namespace Stats = Zumbra::Velk::Common::Stats;
namespace Clothes = Zumbra::Velk::Common::Clothes;
namespace Parachute = Zumbra::Velk::Common::Parachute;
namespace Items = Zumbra::Velk::Common::Items;
namespace WeaponNs = Zumbra::Velk::Common::Weapon;
namespace VehicleColors = Zumbra::Velk::Common::VehicleColors;
namespace CollectionNs = Zumbra::Velk::Common::Collection;
namespace Db = Zumbra::Velk::Common::Database;

// The icon and background members are left out on purpose: they arrive through SetIcon and
// SetBackground, so listing them here would treat them as stored data.
ENGINE_REFLECT(Item::ShopItemInfo, "Zumbra.Velk.Common.Item.ShopItemInfo")
{
    // Stated once for the sellable records: those below derive from ShopItemInfo and do not repeat
    // it.
    t.Implements<Db::IInfo>();
    ENGINE_FIELD(shopCategory);
    ENGINE_FIELD(shopModel);
    ENGINE_FIELD(descriptionKey);
    ENGINE_FIELD(titleKey);
    ENGINE_FIELD(shopPreviewAnim);
    ENGINE_FIELD(currencyName);
    ENGINE_FIELD(currencyPrice);
    ENGINE_FIELD(lvlRequier);
}

ENGINE_REFLECT(Item::BuffInfo, "Zumbra.Velk.Common.Item.BuffInfo")
{
    ENGINE_FIELD(buffName);
    ENGINE_FIELD(duration);
}

ENGINE_REFLECT(Stats::StatsUpgrade, "Zumbra.Velk.Common.Stats.StatsUpgrade")
{
    ENGINE_FIELD(statName);
    ENGINE_FIELD(modifier);
}

ENGINE_REFLECT(Stats::StatSkillInfo, "Zumbra.Velk.Common.Stats.StatSkillInfo")
{
    ENGINE_FIELD(statSkillName);
    ENGINE_FIELD(statTypeName);
    ENGINE_FIELD(increaseArg);
    ENGINE_FIELD(statLvl);
}

ENGINE_REFLECT(Stats::StatTypeInfo, "Zumbra.Velk.Common.Stats.StatTypeInfo")
{
    // StatTypeInfo derives straight from engine::Asset, not from ShopItemInfo, so it has to name
    // the interface itself; the currency and collection records do the same.
    t.Implements<Db::IInfo>();
    ENGINE_FIELD(statName);
    ENGINE_FIELD(sortWeight);
    ENGINE_FIELD(titleKey);
    ENGINE_FIELD(valueCurve);
}

ENGINE_REFLECT(Clothes::ClothesInfo, "Zumbra.Velk.Common.Clothes.ClothesInfo")
{
    ENGINE_FIELD(clothesName);
    ENGINE_FIELD(clothesType);
    ENGINE_FIELD(riggedModelTemplate);
    ENGINE_FIELD(occupiedSlots);
    ENGINE_FIELD(statsUpgrade);
}

ENGINE_REFLECT(Parachute::ParachuteSoundConfig, "Zumbra.Velk.Common.Parachute.ParachuteSoundConfig")
{
    ENGINE_FIELD(OpenSoundID);
    ENGINE_FIELD(AmbientSound);
    ENGINE_FIELD(EngineSound);
}

// Adds to ClothesInfo and does not override GetName, so a parachute's record name is its
// clothesName.
ENGINE_REFLECT(Parachute::ParachuteInfo, "Zumbra.Velk.Common.Parachute.ParachuteInfo")
{
    ENGINE_FIELD(animatorController);
    ENGINE_FIELD(rotationOffset);
    ENGINE_FIELD(soundConfig);
}

ENGINE_REFLECT(Items::ItemInfo, "Zumbra.Velk.Common.Items.ItemInfo")
{
    ENGINE_FIELD(itemName);
    ENGINE_FIELD(maxCount);
    // Holds a stat id, not a number. MaxCount adds the value its caller passes: maxCount 5 with a
    // stat value of 2.9 gives 7, while an empty id or "Stat/None" leaves 5.
    ENGINE_FIELD(maxCountStat);
}

ENGINE_REFLECT(Items::CurrencyInfo, "Zumbra.Velk.Common.Items.CurrencyInfo")
{
    t.Implements<Db::IInfo>();
    ENGINE_FIELD(currencyName);
    ENGINE_FIELD(titleKey);
}

ENGINE_REFLECT(WeaponNs::AmmoInfo, "Zumbra.Velk.Common.Weapon.AmmoInfo")
{
    ENGINE_FIELD(ammoName);
    ENGINE_FIELD(clipSize);
}

ENGINE_REFLECT(VehicleColors::VehiclePalette, "Zumbra.Velk.Common.VehicleColors.VehiclePalette")
{
    ENGINE_FIELD(ColorRedChannel);
    ENGINE_FIELD(ColorGreenChannel);
}

ENGINE_REFLECT(VehicleColors::VehicleColorsInfo, "Zumbra.Velk.Common.VehicleColors.VehicleColorsInfo")
{
    ENGINE_FIELD(vehicleColorsName);
    ENGINE_FIELD(palette);
}

ENGINE_REFLECT(CollectionNs::CollectionReward, "Zumbra.Velk.Common.Collection.CollectionReward")
{
    ENGINE_FIELD(rewardName);
    ENGINE_FIELD(count);
}

ENGINE_REFLECT(CollectionNs::CollectionRewardContainer, "Zumbra.Velk.Common.Collection.CollectionRewardContainer")
{
    ENGINE_FIELD(rewardExp);
    ENGINE_FIELD(rewards);
}

ENGINE_REFLECT(CollectionNs::CollectionInfo, "Zumbra.Velk.Common.Collection.CollectionInfo")
{
    t.Implements<Db::IInfo>();
    ENGINE_FIELD(collectionName);
    ENGINE_FIELD(titleKey);
    ENGINE_FIELD(rewardContainer);
}

// The databases add no fields of their own, so these blocks are empty and register the type alone.
ENGINE_REFLECT(Db::ClothesDatabase, "Zumbra.Velk.Common.Database.ClothesDatabase") {}
ENGINE_REFLECT(Db::CurrencyDatabase, "Zumbra.Velk.Common.Database.CurrencyDatabase") {}
ENGINE_REFLECT(Db::ItemDatabase, "Zumbra.Velk.Common.Database.ItemDatabase") {}
ENGINE_REFLECT(Db::BuffDatabase, "Zumbra.Velk.Common.Database.BuffDatabase") {}
ENGINE_REFLECT(Db::AmmoDatabase, "Zumbra.Velk.Common.Database.AmmoDatabase") {}
ENGINE_REFLECT(Db::StatSkillDatabase, "Zumbra.Velk.Common.Database.StatSkillDatabase") {}
ENGINE_REFLECT(Db::StatTypeDatabase, "Zumbra.Velk.Common.Database.StatTypeDatabase") {}
ENGINE_REFLECT(Db::VehicleColorsDatabase, "Zumbra.Velk.Common.Database.VehicleColorsDatabase") {}
ENGINE_REFLECT(Db::CollectionDatabase, "Zumbra.Velk.Common.Database.CollectionDatabase") {}

namespace Zumbra::Velk::Common::Stats {

namespace {
// Picks the first or last key of a curve. The result is a reference, not a copy, so it must not
// outlive the curve; the getters below read one float from it at once.
const engine::Keyframe& EndKey(const engine::AnimationCurve& curve, bool last)
{
    // Without this check an empty curve would be indexed at 0 or at Length() - 1, neither of which
    // exists.
    if (curve.Length() == 0) {
        throw std::logic_error("Stat value curve has no keys");
    }
    // Four keys give index 3 for the last and 0 for the first; a single key serves as both.
    return curve[last ? curve.Length() - 1 : 0];
}
} // namespace

float StatTypeInfo::GetMinArg() const { return EndKey(valueCurve, false).time; }
float StatTypeInfo::GetMaxArg() const { return EndKey(valueCurve, true).time; }
// Goes by key position, not by size: a curve falling from 10 to 4 has a GetMinValue of 10 and a
// GetMaxValue of 4.
float StatTypeInfo::GetMinValue() const { return EndKey(valueCurve, false).value; }
float StatTypeInfo::GetMaxValue() const { return EndKey(valueCurve, true).value; }

} // namespace Zumbra::Velk::Common::Stats
