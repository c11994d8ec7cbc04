#include "tests/content/ContentSupport.h"

#include "game/framework/IdVocabularyCheck.h"
#include "game/framework/ShopItemInfo.h"
#include "game/framework/StringIdVocabulary.h"
#include "game/framework/WeaponInfo.h"
#include "game/services/AchievementManager.h"
#include "game/services/AmbientManager.h"
#include "game/services/RadioController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace Zumbra::Velk;
using Zumbra::SelectiveStrings::SelectiveStringTagsContainer;
using content_test::ReadJson;
using content_test::ReadJsonMember;

namespace {

// The index order the manager expects: a database listed later must come later.
const std::vector<std::string> kDatabaseOrder = {
    "AmmoDatabase", "BuffDatabase", "ClothesDatabase", "CurrencyDatabase", "ItemDatabase", "NPCDatabase",
    "StatSkillDatabase", "VehicleDatabase", "WeaponDatabase", "StatTypeDatabase", "NPCWeaponDatabase", "PickupDatabase",
    "RadioStationDatabase", "HitAnimationDataBase", "ShopPreviewAnimationsDatabase", "VehicleColorsDatabase",
    "AmbientDatabase", "PedestrianAnimationSetDatabase", "PedestrianSpawnSetDatabase", "TrafficSpawnSetDatabase",
    "DistrictDatabase", "TargetMarkDataBase", "SoundDatabase", "AbilityDatabase", "CollectionDatabase",
    "AchievementDatabase"};

bool Holds(std::string_view list, const std::string& id)
{
    return SelectiveStringTagsContainer::Contains(list, id);
}

struct ShippedDatabaseTest : ::testing::Test {
    content_test::ShippedDatabases shipped;

    void SetUp() override
    {
        ASSERT_TRUE(shipped.Read()) << shipped.error;
        ASSERT_NO_THROW(shipped.manager->PostResolved());
    }
    Common::Database::IDatabaseManager& Databases() { return *shipped.manager; }
};

} // namespace

TEST_F(ShippedDatabaseTest, IndexListsEveryShippedDatabaseOnceInTheManagersOrder)
{
    std::vector<std::string> listed;
    std::size_t entries = 0;
    for (const auto& ref : shipped.manager->databases) {
        ASSERT_TRUE(ref) << "an index slot did not load";
        const Common::Database::DatabaseAsset& database = *ref;
        const engine::TypeInfo* type = engine::TypeRegistry::Find(std::type_index(typeid(database)));
        ASSERT_NE(type, nullptr);
        listed.emplace_back(type->ShortName());
        entries += ref->Count();
        EXPECT_GT(ref->Count(), 0u) << listed.back() << " ships without entries";
    }
    EXPECT_EQ(entries, Databases().IndexedInfos().size()) << "every entry is indexed under its own id";

    std::size_t last = 0;
    for (const std::string& name : listed) {
        const auto at = std::find(kDatabaseOrder.begin(), kDatabaseOrder.end(), name);
        ASSERT_NE(at, kDatabaseOrder.end()) << name << " is no database the manager knows";
        const auto position = static_cast<std::size_t>(at - kDatabaseOrder.begin()) + 1;
        EXPECT_GT(position, last) << name << " is listed out of order";
        last = position;
    }

    // Every database file that loads must be in the index, or its entries would never be found.
    std::set<std::string> indexed;
    for (const auto& ref : shipped.manager->databases) {
        indexed.insert(ref->AssetPath());
    }
    for (const auto& entry : std::filesystem::directory_iterator(content_test::ContentRoot() / "Velk/Databases")) {
        const std::string relative = "Velk/Databases/" + entry.path().filename().string();
        if (relative.size() < 11 || relative.compare(relative.size() - 11, 11, ".asset.json") != 0) {
            continue;
        }
        std::string error;
        const engine::TypeInfo* type = nullptr;
        if (shipped.assets.LoadAny(relative, engine::TypeOf<Common::Database::DatabaseAsset>(), &type, &error)) {
            EXPECT_TRUE(indexed.count(relative) == 1) << relative << " loads but is not indexed";
        }
    }
}

TEST_F(ShippedDatabaseTest, EveryIdFieldDrawsFromTheVocabulary)
{
    for (const auto& ref : shipped.manager->databases) {
        std::vector<Zumbra::SelectiveStrings::IdProblem> problems;
        Zumbra::SelectiveStrings::CheckIdFields(engine::ObjectView::From(ref.Get()), problems);
        for (const auto& problem : problems) {
            ADD_FAILURE() << ref->AssetPath() << ": " << problem.Field << " holds '" << problem.Id
                          << "', which none of its lists names";
        }
    }
}

TEST_F(ShippedDatabaseTest, StartingEntriesAreThere)
{
    using Common::Clothes::ClothesInfo;
    for (const std::string& id : SelectiveStringTagsContainer::Currency()) {
        EXPECT_NO_THROW(Databases().GetInfo<Common::Items::CurrencyInfo>(id)) << id;
    }
    for (const std::string& id : SelectiveStringTagsContainer::Item()) {
        EXPECT_NO_THROW(Databases().GetInfo<Common::Items::ItemInfo>(id)) << id;
    }
    const auto defaults =
        Common::Database::GetAllShopItemsByCategory<ClothesInfo>(Databases(), Global::Shop::ShopCategory::DefaultCloth);
    EXPECT_EQ(defaults.size(), 12u);
    std::set<Common::Clothes::ClothesSlot> covered;
    for (const ClothesInfo* cloth : defaults) {
        EXPECT_EQ(cloth->clothesName.rfind("Clothes/Default/", 0), 0u) << cloth->clothesName;
        EXPECT_FALSE(cloth->occupiedSlots.empty()) << cloth->clothesName << " covers no slot";
        EXPECT_EQ(cloth->CurrencyPrice(), 0) << "default clothes are free";
    }

    const auto fists = Databases().GetAllInfoByType<Common::Weapon::FistWeaponInfo>();
    ASSERT_EQ(fists.size(), 1u);
    EXPECT_EQ(fists[0]->weaponSlot, Common::Weapon::WeaponSlot::Fist);

    const auto& pistol = Databases().GetInfo<Common::Weapon::RangeWeaponInfo>("Weapon/Pistol/G71");
    EXPECT_EQ(pistol.weaponSlot, Common::Weapon::WeaponSlot::Pistol);
    EXPECT_NO_THROW(Databases().GetInfo<Common::Weapon::AmmoInfo>(pistol.ammoType)) << "the pistol's ammunition";
    EXPECT_GT(pistol.cartridgeClipSize, 0);
    EXPECT_GT(pistol.damage, 0.0f);

    const auto ambience = Databases().GetAllInfoByType<Global::Ambient::LocationAmbient>();
    ASSERT_EQ(ambience.size(), 1u);
    EXPECT_EQ(ambience[0]->LocationName, "MainLocation");
    EXPECT_EQ(Databases().GetAllInfoByType<Global::Sound::RadioStationInfo>().size(), 1u);
    EXPECT_FALSE(Databases().GetAllInfoByType<Global::Achievements::AchievementInfo>().empty());
}

TEST_F(ShippedDatabaseTest, EveryStatTypeHasARisingOrFallingCurve)
{
    for (const std::string& id : SelectiveStringTagsContainer::StatType()) {
        SCOPED_TRACE(id);
        Common::Stats::StatTypeInfo* stat = nullptr;
        ASSERT_NO_THROW(stat = &Databases().GetInfo<Common::Stats::StatTypeInfo>(id));
        ASSERT_NO_THROW(stat->GetMinArg()) << "a curve without keys";
        EXPECT_LT(stat->GetMinArg(), stat->GetMaxArg());
        if (id != "Stat/None") {
            EXPECT_NE(stat->GetMinValue(), stat->GetMaxValue()) << "levelling the stat must change something";
        }
    }
}

TEST_F(ShippedDatabaseTest, StatsNamedByRecordsExist)
{
    for (const auto* item : Databases().GetAllInfoByType<Common::Items::ItemInfo>()) {
        EXPECT_NE(Databases().FindInfo(item->maxCountStat), nullptr) << item->itemName << ": " << item->maxCountStat;
    }
    for (const auto* weapon : Databases().GetAllInfoByType<Common::Weapon::RangeWeaponInfo>()) {
        for (const std::string* stat : {&weapon->damageStat, &weapon->maxAmmoStat, &weapon->fireRateStat,
                                        &weapon->cartridgeClipSizeStat, &weapon->reloadSpeedStat}) {
            EXPECT_NE(Databases().FindInfo(*stat), nullptr) << weapon->weaponName << ": " << *stat;
        }
    }
}

TEST_F(ShippedDatabaseTest, FirstRunEquipmentNamesIndexedEntriesAndWearsTheDefaults)
{
    const nlohmann::json equips = ReadJson("Velk/Databases/DefaultEquips.json").at("defaultEquips");
    std::set<std::string> equipped;
    for (const auto& equip : equips) {
        const std::string name = equip.at("Name").get<std::string>();
        EXPECT_NE(Databases().FindInfo(name), nullptr) << name << " is in no database";
        EXPECT_GT(equip.at("Count").get<int>(), 0) << name;
        if (equip.at("NeedEquip").get<bool>()) {
            equipped.insert(name);
        }
    }
    for (const auto* cloth : Common::Database::GetAllShopItemsByCategory<Common::Clothes::ClothesInfo>(
             Databases(), Global::Shop::ShopCategory::DefaultCloth)) {
        EXPECT_EQ(equipped.count(cloth->clothesName), 1u) << cloth->clothesName << " is not worn at first start";
    }
    EXPECT_EQ(equipped.count(Databases().GetAllInfoByType<Common::Weapon::FistWeaponInfo>().at(0)->weaponName), 1u);
}

// Records whose fields the loader cannot read yet ship beside the databases; their ids must still hold.
TEST_F(ShippedDatabaseTest, SideRecordsUseVocabularyIds)
{
    struct Case {
        const char* file;
        const char* array;
        const char* field;
        const char* list;
    };
    const Case cases[] = {
        {"Velk/Global/VFX/Effects.json", "effects", "effectType", "VisualEffect"},
        {"Velk/Global/Ambient/AmbientSounds.json", "locations", "LocationName", "LocationSceneNames"},
    };
    for (const Case& c : cases) {
        for (const auto& record : ReadJsonMember(c.file, c.array)) {
            const std::string id = record.at(c.field).get<std::string>();
            EXPECT_TRUE(Holds(c.list, id)) << c.file << ": " << c.field << " '" << id << "' is not in " << c.list;
        }
    }

    std::set<std::string> effects;
    for (const auto& effect : ReadJsonMember("Velk/Global/VFX/Effects.json", "effects")) {
        EXPECT_TRUE(effects.insert(effect.at("effectType").get<std::string>()).second) << effect.at("effectType");
    }
    for (const std::string& id : SelectiveStringTagsContainer::VisualEffect()) {
        EXPECT_TRUE(id == "None" || effects.count(id) == 1) << id << " has no effect";
    }

    for (const auto& achievement : ReadJsonMember("Velk/Global/Achievements/AchievementLevels.json", "achievements")) {
        const std::string name = achievement.at("achievementName").get<std::string>();
        EXPECT_NE(Databases().FindInfo(name), nullptr) << name;
        int lastRate = 0;
        for (const auto& level : achievement.at("levels")) {
            EXPECT_GT(level.at("Rate").get<int>(), lastRate) << name << ": levels must rise";
            lastRate = level.at("Rate").get<int>();
            for (const auto& reward : level.at("items")) {
                EXPECT_NE(Databases().FindInfo(reward.at("RewardName").get<std::string>()), nullptr) << name;
            }
        }
    }

    const nlohmann::json stations = ReadJson("Velk/Global/Sound/RadioTracks.json").at("stations");
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_NE(Databases().FindInfo(stations[0].at("stationName").get<std::string>()), nullptr);
    EXPECT_EQ(stations[0].at("audioClips").size(), 3u);

    const nlohmann::json quality = ReadJson("Velk/Global/Quality/QualityConfigs.json");
    EXPECT_GE(quality.at("configs").size(), 3u);
    EXPECT_LT(quality.at("defaultConfigIndex").get<std::size_t>(), quality.at("configs").size());
}
