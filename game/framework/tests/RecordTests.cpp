/*
 * Checks the shared data records and the class references that name types by string. Records are
 * either built in place, to read their defaults and computed values, or parsed from JSON through
 * the asset database, which picks the concrete type from "$type". Class references go through the
 * type registry, so the small ability family below is registered under the names the cases spell
 * out. Many tests walk a table of inputs and expected results and print the failing case. The JSON
 * keys, enum names and enum numbers used here are the stored format of the records, so changing
 * one breaks existing data.
 */
#include "game/framework/container/ClassTypeReference.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/framework/records/WeaponInfo.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/framework/tests/SceneFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace Clothes = Zumbra::Velk::Common::Clothes;
namespace Items = Zumbra::Velk::Common::Items;
namespace Stats = Zumbra::Velk::Common::Stats;
namespace CollectionNs = Zumbra::Velk::Common::Collection;
namespace WeaponNs = Zumbra::Velk::Common::Weapon;
namespace Ctr = Zumbra::Velk::Common::ClassTypeReference;
namespace Db = Zumbra::Velk::Common::Database;
using Zumbra::Velk::Global::Shop::ShopCategory;

namespace {

// A small class family to name from records.
class IRecordTestAbility {
public:
    ENGINE_INTERFACE(IRecordTestAbility, "Test.Records.IRecordTestAbility")
    virtual ~IRecordTestAbility() = default;
    virtual int Power() const = 0;
};

// The one class here that a reference constrained to abilities may create. Power gives 7 so that a
// test can tell that a working object was made.
class RecordTestKick final : public IRecordTestAbility {
public:
    ENGINE_TYPE_INLINE(RecordTestKick, void, "Test.Records.RecordTestKick") { t.Implements<IRecordTestAbility>(); }
    int Power() const override { return 7; }
};

// Registered but without the interface, which separates a failed constraint from a name that is
// not found.
class RecordTestUnrelated final {
public:
    ENGINE_TYPE_INLINE(RecordTestUnrelated, void, "Test.Records.RecordTestUnrelated") {}
};

// Parses one record and passes its ownership to the caller. T may be a base of the type named in
// the JSON. A failed read is reported with its error text but does not stop the test, so callers
// assert on the pointer before using it. The database is gone when this returns, and the record
// lives on without it.
template <class T>
std::unique_ptr<T> Read(const std::string& json)
{
    engine::AssetDatabase assets{framework_test::DataFolder()};
    std::string error;
    engine::ObjectPtr object = assets.ReadAsset(json, "test.asset.json", &error);
    EXPECT_TRUE(object) << error;
    return object.Release<T>();
}

} // namespace

TEST(SharedRecords, NewRecordsCarryTheirDefaults)
{
    Items::ItemInfo item;
    WeaponNs::RangeWeaponInfo firearm;
    CollectionNs::CollectionReward reward;
    EXPECT_EQ(item.CurrencyName(), "Currency/Money");
    EXPECT_EQ(item.CurrencyPrice(), 0);
    EXPECT_EQ(firearm.CurrencyName(), "Currency/Money");
    EXPECT_EQ(reward.rewardName, "None");

    CollectionNs::CollectionInfo empty;
    // A collection without any data answers with an empty list, so callers can loop over it
    // unchecked.
    EXPECT_TRUE(empty.GetRewards().empty());
}

TEST(SharedRecords, ClothesLoadFromAConfigurationAsset)
{
    // Enums by name and by number, nested records and lists.
    auto clothes = Read<Clothes::ClothesInfo>(R"({"$type": "Zumbra.Velk.Common.Clothes.ClothesInfo",
        "clothesName": "Clothes/Head/Hat/Cape", "shopCategory": "Head", "currencyName": "Currency/Gems",
        "currencyPrice": 40, "clothesType": 1, "occupiedSlots": ["Hat", 130],
        "statsUpgrade": [{"statName": "Stat/MaxHP", "modifier": 0.5}]})");
    ASSERT_NE(clothes, nullptr);
    EXPECT_EQ(clothes->GetName(), "Clothes/Head/Hat/Cape");
    EXPECT_EQ(clothes->ShopCategory(), ShopCategory::Head);
    EXPECT_EQ(clothes->CurrencyPrice(), 40);
    // The JSON gives the number 1 here, while shopCategory above is given by name.
    EXPECT_EQ(clothes->clothesType, Clothes::ClothesType::Accessory);
    ASSERT_EQ(clothes->occupiedSlots.size(), 2u);
    // One list may mix both spellings: "Hat" is a name, and 130 is the stored number of Glass.
    EXPECT_EQ(clothes->occupiedSlots[1], Clothes::ClothesSlot::Glass);
    ASSERT_EQ(clothes->statsUpgrade.size(), 1u);
    EXPECT_FLOAT_EQ(clothes->statsUpgrade[0].modifier, 0.5f);
}

TEST(SharedRecords, ItemMaximumAddsTheWholeStatValueUnlessNoStat)
{
    struct Case {
        const char* stat;
        float statValue;
        // The stat value is cut to a whole number before it is added: 2.9 counts as 2, so 3 + 2 =
        // 5, and 0.4 counts as 0, so 3 stays 3. In the two middle cases the same 2.9 is ignored
        // because of the stat name.
        int expected;
    } cases[] = {{"Stat/MaxMedKits", 2.9f, 5}, {"", 2.9f, 3}, {"Stat/None", 2.9f, 3}, {"Stat/MaxMedKits", 0.4f, 3}};
    for (const Case& c : cases) {
        Items::ItemInfo item;
        item.maxCount = 3;
        item.maxCountStat = c.stat;
        EXPECT_EQ(item.MaxCount(c.statValue), c.expected) << "stat '" << c.stat << "' value " << c.statValue;
    }
}

TEST(SharedRecords, StatTypeReadsTheEndsOfItsCurve)
{
    Stats::StatTypeInfo stat;
    // The middle key differs from both ends in time and value, so reading the wrong key would
    // show: the results come from (0, 0) and (5, 100).
    stat.valueCurve = engine::AnimationCurve({{0.0f, 0.0f}, {1.0f, 10.0f}, {5.0f, 100.0f}});
    EXPECT_FLOAT_EQ(stat.GetMinArg(), 0.0f);
    EXPECT_FLOAT_EQ(stat.GetMaxArg(), 5.0f);
    EXPECT_FLOAT_EQ(stat.GetMinValue(), 0.0f);
    EXPECT_FLOAT_EQ(stat.GetMaxValue(), 100.0f);

    Stats::StatTypeInfo keyless;
    // A curve without keys has no end to read, and the getter throws rather than passing off 0 as
    // a real limit.
    EXPECT_THROW(keyless.GetMaxArg(), std::logic_error);
}

TEST(SharedRecords, ShopCategoryLookupFindsOnlyThatCategory)
{
    Db::AmmoDatabase ammo;
    for (auto [name, category] : {std::pair{"Ammo/9mm", ShopCategory::Ammo}, {"Ammo/Rocket", ShopCategory::Launcher}}) {
        auto info = std::make_unique<WeaponNs::AmmoInfo>();
        info->ammoName = name;
        info->shopCategory = category;
        ammo.entities.push_back(std::move(info));
    }
    auto manager = engine::MakeComponent<Db::DatabaseManager>();
    // The database lives on the stack, so the shared pointer gets a deleter that does nothing. It
    // is declared before the manager and therefore outlives it.
    std::shared_ptr<Db::DatabaseAsset> shared(&ammo, [](Db::DatabaseAsset*) {});
    manager->databases.emplace_back("", shared);
    // No container runs in this test, so the step after injection is called by hand, once the
    // database list is filled.
    manager->PostResolved();
    const auto found = Db::GetAllShopItemsByCategory<WeaponNs::AmmoInfo>(*manager, ShopCategory::Ammo);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->GetName(), "Ammo/9mm");
    // The manager's own category lookup reads the records' category method too.
    const auto byManager = manager->GetAllInfoByShopCategory<WeaponNs::AmmoInfo>(ShopCategory::Launcher);
    ASSERT_EQ(byManager.size(), 1u);
    EXPECT_EQ(byManager[0]->GetName(), "Ammo/Rocket");
}

// ---- class references ----

TEST(ClassReferences, ResolveOnlyRegisteredClassesOfTheConstraint)
{
    // The constraint that the references below are held to. The two discarded TypeOf calls come
    // before any lookup by name, as the cases count on both classes being registered.
    static const Ctr::ClassImplementsAttribute abilities(&engine::TypeOf<IRecordTestAbility>());
    (void)engine::TypeOf<RecordTestKick>();
    (void)engine::TypeOf<RecordTestUnrelated>();
    struct Case {
        const char* name;
        bool resolves;
    } cases[] = {
        {"Test.Records.RecordTestKick", true},
        {"Test.Records.RecordTestUnrelated", false}, // registered, but not an ability
        {"Test.Records.IRecordTestAbility", false},  // an interface cannot be created
        {"std.system.Process", false},               // not in the registry at all
        {"../../bin/sh", false},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so a warning left by an earlier name cannot satisfy the
        // check.
        engine::ScopedLogCapture log;
        Ctr::ClassTypeReference reference(abilities);
        reference.SetClassRef(c.name);
        // Read straight after SetClassRef, without a call to Resolve: setting the name already
        // looks the class up.
        EXPECT_EQ(reference.Type() != nullptr, c.resolves) << c.name;
        if (c.resolves) {
            EXPECT_EQ(reference.ToString(), c.name);
            auto made = reference.CreateInstance<IRecordTestAbility>();
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->Power(), 7);
        } else {
            // A rejected name is not echoed back; the reference reads the same as one that was not
            // set.
            EXPECT_EQ(reference.ToString(), "(None)") << c.name;
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, std::string("'") + c.name + "' was referenced but class type was not found."))
                << c.name;
        }
    }
}

TEST(ClassReferences, EmptyNameIsNoneWithoutWarning)
{
    engine::ScopedLogCapture log;
    // Made without a constraint and without a name. Having no class is a valid state, so resolving
    // it must stay silent, unlike a name that cannot be found.
    Ctr::ClassTypeReference reference;
    reference.Resolve();
    EXPECT_EQ(reference.Type(), nullptr);
    EXPECT_EQ(reference.ToString(), "(None)");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(ClassReferences, LoadedAndCopiedReferencesResolve)
{
    (void)engine::TypeOf<RecordTestKick>();
    engine::AssetDatabase assets{framework_test::DataFolder()};
    for (const char* name : {"Test.Records.RecordTestKick", "Test.Records.Missing"}) {
        engine::ScopedLogCapture log;
        std::string error;
        engine::ObjectPtr loaded = assets.ReadObject(nlohmann::json{{"classRef", name}},
                                                     engine::TypeOf<Ctr::ClassTypeReference>(), "ref", &error);
        // Loading succeeds for the missing class as well: an unknown name costs a warning and the
        // type, not the whole record.
        ASSERT_TRUE(loaded) << error;
        const auto* reference = loaded.View().As<Ctr::ClassTypeReference>();
        const bool known = std::string(name) == "Test.Records.RecordTestKick";
        EXPECT_EQ(reference->ToString(), known ? name : "(None)");
        // Demands the warning for the missing class and its absence for the known one.
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "was referenced but class type was not found."), !known);

        engine::ObjectPtr copy = engine::TypeOf<Ctr::ClassTypeReference>().Clone(reference);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy.View().As<Ctr::ClassTypeReference>()->ToString(), known ? name : "(None)") << "copies resolve too";
    }
}

// ---- weapons ----

TEST(WeaponRecords, NewFirearmsCarryTheirDefaults)
{
    WeaponNs::RangeWeaponInfo player;
    EXPECT_EQ(player.BulletsCount(), 1);
    EXPECT_FLOAT_EQ(player.AlarmRange(), 5.0f);
    EXPECT_FLOAT_EQ(player.ThrowUpDelay(), 0.1f);
    EXPECT_FLOAT_EQ(player.GetWeaponIKSettings()->IKRecoilShift, 0.1f);

    WeaponNs::RangeNPCWeaponInfo npc;
    EXPECT_EQ(npc.BulletsCount(), 1);
    EXPECT_FLOAT_EQ(npc.AlarmRange(), 5.0f);
    EXPECT_FLOAT_EQ(npc.ThrowUpDelay(), 0.0f);
    EXPECT_EQ(npc.Icon(), nullptr);
    EXPECT_FALSE(npc.CanShootUnderwater());
    EXPECT_TRUE(npc.AmmoType().empty());
    // An NPC firearm has no IK settings at all, while the player's has them from the start, so
    // code working through the shared interface must check for null.
    EXPECT_EQ(npc.GetWeaponIKSettings(), nullptr);
    npc.SetCartridgeAmmo(12);
    // The setter has no effect on an NPC firearm: 12 was stored and 0 is read, so its rounds
    // cannot be counted this way.
    EXPECT_EQ(npc.CartridgeAmmo(), 0);
}

TEST(WeaponRecords, FirearmLoadsAndReadsThroughItsInterfaces)
{
    auto weapon = Read<WeaponNs::WeaponInfo>(R"({"$type": "Zumbra.Velk.Common.Weapon.ProjectileWeaponInfo",
        "weaponName": "Weapon/Heavy/RPG", "weaponType": "Projectile", "damage": 120, "damageType": 700,
        "weaponSlot": "Launcher", "ammoType": "Ammo/Rocket", "fireRate": 0.5, "cartridgeClipSize": 1})");
    ASSERT_NE(weapon, nullptr);
    // The record was read as the base WeaponInfo. The cast works because "$type" chose a firearm
    // class that also implements the interface.
    auto* range = dynamic_cast<WeaponNs::IRangeWeapon*>(weapon.get());
    ASSERT_NE(range, nullptr);
    const WeaponNs::IWeapon& read = *range;
    EXPECT_EQ(read.WeaponType(), WeaponNs::WeaponType::Projectile);
    // The number 700 in the JSON is the stored value of Bullet.
    EXPECT_EQ(read.DmgType(), WeaponNs::DamageType::Bullet);
    EXPECT_FLOAT_EQ(read.Damage(), 120.0f);
    EXPECT_EQ(range->AmmoType(), "Ammo/Rocket");
    EXPECT_EQ(weapon->WeaponSlot(), WeaponNs::WeaponSlot::Launcher);
    range->SetCartridgeAmmo(1);
    EXPECT_EQ(range->CartridgeAmmo(), 1);
    EXPECT_EQ(range->BulletsCount(), 1); // default kept when the file does not say
}

TEST(WeaponRecords, ScatterCurveLengthIsCachedOnceKnown)
{
    WeaponNs::WeaponIKSettings settings;
    // The 0 of a curve without keys must not be cached, or the real length could not appear after
    // the curve is set.
    EXPECT_FLOAT_EQ(settings.GetScatterIKWeightCurveLength(), 0.0f);
    settings.ScatterIKWeightCurve = engine::AnimationCurve({{0.0f, 1.0f}, {0.2f, 0.5f}, {0.35f, 0.0f}});
    EXPECT_FLOAT_EQ(settings.GetScatterIKWeightCurveLength(), 0.35f);
    settings.ScatterIKWeightCurve.AddKey(1.0f, 0.0f);
    // The curve now ends at 1.0, yet the first known length of 0.35 is still returned. A curve
    // edited after the first read does not change the answer.
    EXPECT_FLOAT_EQ(settings.GetScatterIKWeightCurveLength(), 0.35f);
}

TEST(WeaponRecords, DamageFallsOffFromMaxRange)
{
    struct Case {
        float distance;
        // Full damage holds below the range of 50 and drops at once when it is reached: 100 x 0.5
        // = 50 at 50, and at twice the range 100 x 0.5 x 0.5 = 25.
        float expected;
    } cases[] = {{10.0f, 100.0f}, {49.9f, 100.0f}, {50.0f, 50.0f}, {100.0f, 25.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(WeaponNs::WeaponMath::DamageAtDistance(100.0f, c.distance, 50.0f, 0.5f), c.expected, 1e-3f)
            << "distance " << c.distance;
    }
    EXPECT_FLOAT_EQ(WeaponNs::WeaponMath::PelletDamage(40.0f, 8), 5.0f);
    // With 0 pellets the damage stays whole instead of being divided by zero; with 8 it is 40 / 8
    // = 5.
    EXPECT_FLOAT_EQ(WeaponNs::WeaponMath::PelletDamage(40.0f, 0), 40.0f);
}

TEST(WeaponRecords, ScatterRecoversToItsStart)
{
    using WeaponNs::WeaponMath;
    // Just the last argument changes over these three calls. The part above the start of 0.5
    // shrinks from 1.0 to 0.1 and then to nothing, so the results are 1.5, 0.6 and 0.5.
    EXPECT_FLOAT_EQ(WeaponMath::Scatter(0.5f, 2.0f, 1.0f, 0.0f), 0.5f + (0.5f + 0.5f));
    EXPECT_NEAR(WeaponMath::Scatter(0.5f, 2.0f, 1.0f, 1.0f), 0.5f + 1.0f * 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(WeaponMath::Scatter(0.5f, 2.0f, 1.0f, 1.5f), 0.5f);
}

TEST(WeaponRecords, StatScaledCountsRoundHalvesToEven)
{
    struct Case {
        int base;
        float stat;
        int expected;
    } cases[] = {{10, 0.25f, 12}, {10, 0.35f, 14}, {2, 0.25f, 2}, {6, 0.25f, 8}, {30, 0.0f, 30}};
    for (const Case& c : cases) {
        EXPECT_EQ(WeaponNs::WeaponMath::ScaledRounded(c.base, c.stat), c.expected) << c.base << " x (1+" << c.stat << ")";
    }
}

TEST(WeaponRecords, MuzzleIsFoundAmongInactiveChildren)
{
    engine::Engine engine;
    engine::SceneObject* model = engine.CreateObject("Gun");
    engine::SceneObject* muzzle = engine.CreateObject("Muzzle");
    muzzle->GetTransform()->SetParent(model->GetTransform());
    muzzle->AddComponent<WeaponNs::WeaponMuzzlePseudoTag>();
    // Hidden after the tag is added, so a search that skips inactive objects would miss it.
    muzzle->SetActive(false);
    EXPECT_EQ(WeaponNs::FindMuzzle(*model), muzzle->GetTransform());
    // The model has no such point, and the answer is null rather than the muzzle or the model
    // itself.
    EXPECT_EQ(WeaponNs::FindSubShootVFXPoint(*model), nullptr);
}
