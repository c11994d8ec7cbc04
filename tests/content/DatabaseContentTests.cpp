/*
 * Reads the shipped databases, quality configurations, analytics events and scene files and checks
 * that the ids, numbers and references in them fit together. Tests on the database fixture start
 * from a loaded and resolved manager and look entries up by id or by type. Others run the
 * achievement, quality and analytics managers on the shipped data, with in-memory doubles for
 * preferences, scenes, storage and the clock. Checks on scenes walk the raw JSON object trees and
 * build no scene. Content types have to be registered before an asset is read, which the loading
 * helpers or the tests themselves do first.
 */
#include "tests/content/ContentSupport.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/QualitySettings.h"
#include "game/framework/data/IdVocabularyCheck.h"
#include "game/framework/records/AbilityInfo.h"
#include "game/framework/records/Projectile.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/framework/data/StringIdVocabulary.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/services/meta/AchievementManager.h"
#include "game/services/sound/AmbientManager.h"
#include "game/services/meta/AnalyticsManager.h"
#include "game/services/localisation/LocalizationManager.h"
#include "game/services/presentation/QualityManager.h"
#include "game/services/sound/RadioController.h"
#include "game/services/tests/ServiceDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Zumbra::Velk;
using Zumbra::SelectiveStrings::SelectiveStringTagsContainer;
using content_test::ReadJson;

namespace {

// The index order the manager expects: every database once, in this order.
const std::vector<std::string> kDatabaseOrder = {
    "AmmoDatabase", "BuffDatabase", "ClothesDatabase", "CurrencyDatabase", "ItemDatabase", "NPCDatabase",
    "StatSkillDatabase", "VehicleDatabase", "WeaponDatabase", "StatTypeDatabase", "NPCWeaponDatabase", "PickupDatabase",
    "RadioStationDatabase", "HitAnimationDataBase", "ShopPreviewAnimationsDatabase", "VehicleColorsDatabase",
    "AmbientDatabase", "PedestrianAnimationSetDatabase", "PedestrianSpawnSetDatabase", "TrafficSpawnSetDatabase",
    "DistrictDatabase", "TargetMarkDataBase", "SoundDatabase", "AbilityDatabase", "CollectionDatabase",
    "AchievementDatabase"};

// The databases the first playable game draws its entries from; the others may ship empty.
const std::set<std::string> kDatabasesWithEntries = {
    "AmmoDatabase",         "BuffDatabase",    "ClothesDatabase", "CurrencyDatabase",   "ItemDatabase",
    "WeaponDatabase",       "StatTypeDatabase", "RadioStationDatabase", "AmbientDatabase", "SoundDatabase",
    "AchievementDatabase"};

/// Calls fn(component) for every component of an object and of the objects below it.
template <class Fn>
void ForEachComponentOf(const nlohmann::json& object, Fn&& fn)
{
    for (const auto& component : object.value("components", nlohmann::json::array())) {
        fn(component);
    }
    for (const auto& child : object.value("children", nlohmann::json::array())) {
        ForEachComponentOf(child, fn);
    }
}

// Gives the name of the object's real class, such as "AmmoDatabase", though the parameter is the
// base type: typeid on a reference to a polymorphic object yields the dynamic type. An
// unregistered type gives "?", which equals no name in kDatabaseOrder and so shows up as a
// mismatch there.
std::string ShortNameOf(const Common::Database::DatabaseAsset& database)
{
    const engine::TypeInfo* type = engine::TypeRegistry::Find(std::type_index(typeid(database)));
    return type != nullptr ? std::string(type->ShortName()) : std::string("?");
}

// GoogleTest builds a new fixture for each test, so the index is read from disk again each time
// and no test sees changes made by another. If an assertion in SetUp fails, the test body does not
// run, so the bodies can use the manager without checking it again.
struct ShippedDatabaseTest : ::testing::Test {
    content_test::ShippedDatabases shipped;

    void SetUp() override
    {
        // Read must come before PostResolved: it fills the manager's database list, and
        // PostResolved then builds the index that the lookups by id use.
        ASSERT_TRUE(shipped.Read()) << shipped.error;
        ASSERT_NO_THROW(shipped.manager->PostResolved());
    }
    // Hands out the manager through its interface. The fixture keeps ownership, so references
    // taken from it last until the test ends.
    Common::Database::IDatabaseManager& Databases() { return *shipped.manager; }
};

} // namespace

TEST_F(ShippedDatabaseTest, IndexListsAllTwentySixDatabasesInTheManagersOrder)
{
    std::vector<std::string> listed;
    std::size_t entries = 0;
    for (const auto& ref : shipped.manager->databases) {
        // This has to be an assertion that stops the test, because the next lines dereference the
        // slot.
        ASSERT_TRUE(ref) << "an index slot did not load";
        listed.push_back(ShortNameOf(*ref));
        entries += ref->Count();
        if (kDatabasesWithEntries.count(listed.back()) == 1) {
            EXPECT_GT(ref->Count(), 0u) << listed.back() << " ships without entries";
        }
    }
    // Comparing whole vectors covers a missing database, an extra one, a duplicate and a swapped
    // pair in one check. Adding a database to the index therefore means adding its name at the
    // same place in kDatabaseOrder.
    EXPECT_EQ(listed, kDatabaseOrder);
    // The sum counts entries per database, while the right side counts what the index holds. If
    // two databases of 10 and 5 entries shared one id and the index kept a single entry for it,
    // the sum would be 15 against 14.
    EXPECT_EQ(entries, Databases().IndexedInfos().size()) << "every entry is indexed under its own id";

    // Every database file that loads must be in the index, or its entries would never be found.
    std::set<std::string> indexed;
    for (const auto& ref : shipped.manager->databases) {
        indexed.insert(ref->AssetPath());
    }
    // Looks at the folder itself and not at subfolders. The relative path is built with forward
    // slashes by hand so that it can equal the AssetPath strings collected above.
    for (const auto& entry : std::filesystem::directory_iterator(content_test::ContentRoot() / "Velk/Databases")) {
        const std::string relative = "Velk/Databases/" + entry.path().filename().string();
        // The suffix ".asset.json" has 11 characters, and the length test keeps the unsigned
        // subtraction from wrapping. DatabaseManager.json, the index itself, ends in "anager.json"
        // and is passed over.
        if (relative.size() < 11 || relative.compare(relative.size() - 11, 11, ".asset.json") != 0) {
            continue;
        }
        std::string error;
        const engine::TypeInfo* type = nullptr;
        // Asking for the DatabaseAsset base type lets one call try files of different database
        // classes. A file that does not load as a database is passed over without a failure, since
        // this check concerns just those that do.
        if (shipped.assets.LoadAny(relative, engine::TypeOf<Common::Database::DatabaseAsset>(), &type, &error)) {
            EXPECT_TRUE(indexed.count(relative) == 1) << relative << " loads but is not indexed";
        }
    }
}

TEST_F(ShippedDatabaseTest, EveryIdFieldDrawsFromTheVocabulary)
{
    for (const auto& ref : shipped.manager->databases) {
        // The list is new for each database, so a problem is reported once and under the path of
        // the file that holds it.
        std::vector<Zumbra::SelectiveStrings::IdProblem> problems;
        Zumbra::SelectiveStrings::CheckIdFields(engine::ObjectView::From(ref.Get()), problems);
        for (const auto& problem : problems) {
            ADD_FAILURE() << ref->AssetPath() << ": " << problem.Field << " holds '" << problem.Id
                          << "', which none of its lists names";
        }
    }
}

// The databases that ship empty today get their entries later; their id fields must already be the
// annotated ones, so that the check above covers those entries the day they are added.
TEST(DatabaseContent, IdFieldsOfTheEntriesStillToComeAreAnnotated)
{
    content_test::RegisterContentTypes();
    struct Case {
        const char* entryType;
        const char* field;
        const char* list;
    };
    // Each row names a registered type, one of its id fields and a vocabulary list that the field
    // must draw from. A type can have several rows: PedestrianSpawnSet has one for its own name
    // and one for the NPC it spawns.
    const Case cases[] = {
        {"Zumbra.Velk.Common.Database.NPCInfo", "npcName", "NPC"},
        {"Zumbra.Velk.Mission.Vehicle.VehicleInfo", "vehicleName", "Vehicle"},
        {"Zumbra.Velk.Common.Database.PickupInfo", "pickupName", "PickupName"},
        {"Zumbra.Velk.Common.Database.ShopPreviewAnimationInfo", "animationName", "ShopPreviewAnim"},
        {"Zumbra.Velk.Common.Database.PedestrianAnimationSetInfo", "animSetName", "PedestrianAnimationSet"},
        {"Zumbra.Velk.Common.Database.PedestrianSpawnSet", "PedestrianSpawnSetName", "PedestrianSpawnSet"},
        {"Zumbra.Velk.Common.Database.PedestrianSpawnSet", "SpawnNPC", "NPC"},
        {"Zumbra.Velk.Common.Database.TrafficSpawnSet", "TrafficSpawnSetName", "TrafficSpawnSet"},
        {"Zumbra.Velk.Common.Database.LocationDistricts", "LocationName", "LocationSceneNames"},
        {"Zumbra.Velk.Common.Database.TargetMarkInfo", "TargetMarkName", "TargetMarkNames"},
        {"Zumbra.Velk.Common.Database.AbilityInfo", "abilityName", "AbilityName"},
        {"Zumbra.Velk.Common.Stats.StatSkillInfo", "statSkillName", "StatSkill"},
        {"Zumbra.Velk.Common.Weapon.NPCWeaponInfo", "weaponName", "NPCWeapon"},
        {"Zumbra.Velk.Common.VehicleColors.VehicleColorsInfo", "vehicleColorsName", "VehicleColorsName"},
        {"Zumbra.Velk.Common.Collection.CollectionInfo", "collectionName", "Collection"},
        {"Zumbra.Velk.Global.Achievements.AchievementReward", "RewardName", "Currency"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entryType) + "." + c.field);
        // The lookup here takes the full dotted name as a string, unlike ShortNameOf, which starts
        // from a C++ type. No entry needs to exist, so types whose databases are still empty can
        // be checked.
        const engine::TypeInfo* type = engine::TypeRegistry::Find(c.entryType);
        ASSERT_NE(type, nullptr) << "not registered";
        ASSERT_NE(type->FindField(c.field), nullptr) << "no such field";
        // Annotations are keyed by the short type name, a dot and the field name, not by the full
        // name used to find the type. Renaming a field or its class therefore has to be matched in
        // the annotation, or the lookup gives null.
        const auto* attribute =
            SelectiveStringTagsContainer::FieldAttribute(std::string(type->ShortName()) + "." + c.field);
        ASSERT_NE(attribute, nullptr) << "not annotated";
        const auto& lists = attribute->ValidTagsContainerName;
        // A field may draw from several lists, so it is enough that the expected one is among
        // them.
        EXPECT_NE(std::find(lists.begin(), lists.end(), c.list), lists.end()) << "does not draw from " << c.list;
    }
}

TEST_F(ShippedDatabaseTest, StartingEntriesAreThere)
{
    using Common::Clothes::ClothesInfo;
    // The ids come from the vocabulary and not from the database, so adding a currency id without
    // a matching record fails here. The same goes for the item ids below.
    for (const std::string& id : SelectiveStringTagsContainer::Currency()) {
        EXPECT_NO_THROW(Databases().GetInfo<Common::Items::CurrencyInfo>(id)) << id;
    }
    for (const std::string& id : SelectiveStringTagsContainer::Item()) {
        EXPECT_NO_THROW(Databases().GetInfo<Common::Items::ItemInfo>(id)) << id;
    }
    const auto defaults =
        Common::Database::GetAllShopItemsByCategory<ClothesInfo>(Databases(), Global::Shop::ShopCategory::DefaultCloth);
    // The count is exact. Adding or removing a piece of default clothing means changing this
    // number, and the first-run equipment must then agree as well.
    EXPECT_EQ(defaults.size(), 12u);
    for (const ClothesInfo* cloth : defaults) {
        // Calling rfind with position 0 can match only at the start of the string, so a result of
        // 0 means "begins with this prefix".
        EXPECT_EQ(cloth->clothesName.rfind("Clothes/Default/", 0), 0u) << cloth->clothesName;
        EXPECT_FALSE(cloth->occupiedSlots.empty()) << cloth->clothesName << " covers no slot";
        EXPECT_EQ(cloth->CurrencyPrice(), 0) << "default clothes are free";
    }

    const auto fists = Databases().GetAllInfoByType<Common::Weapon::FistWeaponInfo>();
    // Exactly one fist weapon is expected, and the size is asserted before element 0 is read. The
    // first-run equipment test also takes the first fist as the one to be worn.
    ASSERT_EQ(fists.size(), 1u);
    EXPECT_EQ(fists[0]->weaponSlot, Common::Weapon::WeaponSlot::Fist);

    const auto& pistol = Databases().GetInfo<Common::Weapon::RangeWeaponInfo>("Weapon/Pistol/G71");
    EXPECT_EQ(pistol.weaponSlot, Common::Weapon::WeaponSlot::Pistol);
    // The ammoType field is an id and not a pointer, so nothing ties it to a record until it is
    // looked up. Asking for AmmoInfo also states which kind of record it has to be.
    EXPECT_NO_THROW(Databases().GetInfo<Common::Weapon::AmmoInfo>(pistol.ammoType)) << "the pistol's ammunition";
    EXPECT_GT(pistol.cartridgeClipSize, 0);
    EXPECT_GT(pistol.damage, 0.0f);

    const auto ambience = Databases().GetAllInfoByType<Global::Ambient::LocationAmbient>();
    ASSERT_EQ(ambience.size(), 1u);
    EXPECT_EQ(ambience[0]->LocationName, "MainLocation");
    EXPECT_EQ(Databases().GetAllInfoByType<Global::Sound::RadioStationInfo>().size(), 1u);
    EXPECT_FALSE(Databases().GetAllInfoByType<Global::Achievements::AchievementInfo>().empty());
}

// The firearms shoot where the crosshair is: the settled spread stays within about 3 degrees and the spread
// right after a shot (start + 1 / stability + start, as the shot maths adds it to the unit direction) within
// about 15, so that aimed shots at a body a few metres away hit it.
TEST_F(ShippedDatabaseTest, EveryFirearmShootsCloseToWhereItAims)
{
    int firearms = 0;
    for (const auto* weapon : Databases().GetAllInfoByType<Common::Weapon::RangeWeaponInfo>()) {
        // Projectile launchers are in this list as well, because ProjectileWeaponInfo is a kind of
        // RangeWeaponInfo. The weaponType field separates them, and launchers are left out of the
        // spread limits.
        if (weapon->weaponType != Common::Weapon::WeaponType::Range) {
            continue;
        }
        SCOPED_TRACE(weapon->weaponName);
        // Stability is a divisor two lines down, so a zero must stop the test before that.
        ASSERT_GT(weapon->stability, 0.0f);
        EXPECT_LE(weapon->startScatter, 0.05f);
        // With startScatter at its limit of 0.05, the sum leaves 0.27 - 0.10 = 0.17 for 1 /
        // stability, so stability must be at least about 5.9. A stability of 5 gives 0.05 + 0.2 +
        // 0.05 = 0.30 and fails; a weapon with less starting scatter may have a somewhat lower
        // stability.
        EXPECT_LE(weapon->startScatter + 1.0f / weapon->stability + weapon->startScatter, 0.27f);
        ++firearms;
    }
    // Counts the weapons that passed the type filter, so a content change that retypes the
    // firearms cannot leave the loop with nothing to check.
    EXPECT_GE(firearms, 3);
}

// The shot effects start at the barrel: every firearm and launcher holds a model whose tagged muzzle stands ahead
// of the grip, and a launcher's projectile is a body that flies.
TEST_F(ShippedDatabaseTest, EveryFirearmHoldsAModelWithItsMuzzleAtTheBarrel)
{
    int launchers = 0;
    for (const auto* weapon : Databases().GetAllInfoByType<Common::Weapon::RangeWeaponInfo>()) {
        SCOPED_TRACE(weapon->weaponName);
        // The assertions go from the template to its root to the muzzle, because each step
        // dereferences the result of the one before.
        ASSERT_TRUE(weapon->GameplayModelTemplate()) << "no model";
        const engine::SceneObject* model = weapon->GameplayModelTemplate()->Root();
        ASSERT_NE(model, nullptr);
        const auto* muzzle = model->GetComponentInChildren<Common::Weapon::WeaponMuzzlePseudoTag>(true);
        ASSERT_NE(muzzle, nullptr) << "no muzzle";
        EXPECT_GT(muzzle->GetTransform()->LocalPosition().z, 0.1f) << "the muzzle stands ahead of the grip";
        EXPECT_NE(model->GetComponentInChildren<Common::Weapon::WeaponSubShootVFXPseudoTag>(true), nullptr);
        // For a plain firearm the cast gives null and the launcher checks are skipped. The class
        // of the record and its weaponType field are set separately, so the first check inside
        // makes sure that they agree.
        if (const auto* launcher = dynamic_cast<const Common::Weapon::ProjectileWeaponInfo*>(weapon)) {
            EXPECT_EQ(launcher->weaponType, Common::Weapon::WeaponType::Projectile);
            ASSERT_TRUE(launcher->ProjectileTemplate());
            const engine::SceneObject* projectile = launcher->ProjectileTemplate()->Root();
            ASSERT_NE(projectile, nullptr);
            // Both components are looked for on the projectile's root object and not among its
            // children, so moving either one to a child object fails the test.
            EXPECT_NE(projectile->GetComponent<Common::Weapon::Projectile>(), nullptr);
            EXPECT_NE(projectile->GetComponent<engine::Rigidbody>(), nullptr);
            // FindInfo is compared with null here, where other tests use GetInfo and watch for a
            // throw. This form shows that some record has the id, not that the record is
            // ammunition.
            EXPECT_NE(Databases().FindInfo(launcher->ammoType), nullptr) << launcher->ammoType;
            ++launchers;
        }
    }
    // Without this, content with no launcher would pass the loop above and never run the
    // projectile checks.
    EXPECT_GE(launchers, 1);
}

TEST_F(ShippedDatabaseTest, EveryStatTypeHasARisingOrFallingCurve)
{
    for (const std::string& id : SelectiveStringTagsContainer::StatType()) {
        SCOPED_TRACE(id);
        Common::Stats::StatTypeInfo* stat = nullptr;
        // The reference returned by GetInfo is kept as a pointer, because a variable declared
        // inside the macro would not be visible after it. If the call throws, the test ends here
        // and the null is not used.
        ASSERT_NO_THROW(stat = &Databases().GetInfo<Common::Stats::StatTypeInfo>(id));
        ASSERT_NO_THROW(stat->GetMinArg()) << "a curve without keys";
        // Strictly less, so a curve whose arguments span no range fails even though it has a key.
        EXPECT_LT(stat->GetMinArg(), stat->GetMaxArg());
        // Stat/None is the one id whose curve may stay flat. For the others the first and last
        // values must differ, in either direction, since some stats raise a number and others
        // lower a cost or a time.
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
        // The braces hold pointers to the weapon's own strings, which avoids copying them. There
        // is no exception for an unused stat: a name that no record has fails, so a weapon without
        // a real stat still needs to name an existing entry.
        for (const std::string* stat : {&weapon->damageStat, &weapon->maxAmmoStat, &weapon->fireRateStat,
                                        &weapon->cartridgeClipSizeStat, &weapon->reloadSpeedStat}) {
            EXPECT_NE(Databases().FindInfo(*stat), nullptr) << weapon->weaponName << ": " << *stat;
        }
    }
}

TEST_F(ShippedDatabaseTest, FirstRunEquipmentNamesIndexedEntriesAndWearsTheDefaults)
{
    // The first-run list sits on the storage manager of the menu scene.
    nlohmann::json equips;
    // The lambda calls itself for child objects, which is why it is a std::function and not auto.
    // An object without children hands down an empty array, and that ends the recursion.
    std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& objects) {
        for (const auto& object : objects) {
            for (const auto& component : object.value("components", nlohmann::json::array())) {
                if (component.value("$type", "") == "Zumbra.Velk.Global.Storage.StorageManager") {
                    // Assigns and does not append, so if the scene held two storage managers the
                    // one visited last would decide the list.
                    equips = component.value("defaultEquips", nlohmann::json::array());
                }
            }
            visit(object.value("children", nlohmann::json::array()));
        }
    };
    visit(ReadJson("Velk/Scenes/Menu.scene.json").at("objects"));
    ASSERT_FALSE(equips.empty()) << "the menu's storage manager gives nothing at first start";
    std::set<std::string> equipped;
    for (const auto& equip : equips) {
        // The three fields are read with at(), so an entry that lacks Name, Count or NeedEquip
        // throws and fails the test, where value() would hide the gap behind a default.
        const std::string name = equip.at("Name").get<std::string>();
        EXPECT_NE(Databases().FindInfo(name), nullptr) << name << " is in no database";
        EXPECT_GT(equip.at("Count").get<int>(), 0) << name;
        // An entry with NeedEquip false is owned from the start but not put on, so it does not
        // count towards the clothes, fist and parachute checks below.
        if (equip.at("NeedEquip").get<bool>()) {
            equipped.insert(name);
        }
    }
    // This runs one way: each default piece must be worn, while the list may also equip other
    // things.
    for (const auto* cloth : Common::Database::GetAllShopItemsByCategory<Common::Clothes::ClothesInfo>(
             Databases(), Global::Shop::ShopCategory::DefaultCloth)) {
        EXPECT_EQ(equipped.count(cloth->clothesName), 1u) << cloth->clothesName << " is not worn at first start";
    }
    EXPECT_EQ(equipped.count(Databases().GetAllInfoByType<Common::Weapon::FistWeaponInfo>().at(0)->weaponName), 1u);
    // A parachute on the back from the start, or no fall in the city can end under a canopy.
    const bool parachute = std::any_of(equipped.begin(), equipped.end(), [&](const std::string& name) {
        // A name found in no database gives a null pointer, and dynamic_cast of null is null
        // again. Such a name just does not count as a parachute; its absence was already reported
        // in the loop above.
        return dynamic_cast<const Common::Parachute::ParachuteInfo*>(Databases().FindInfo(name)) != nullptr;
    });
    EXPECT_TRUE(parachute) << "no parachute is worn at first start";
}

TEST_F(ShippedDatabaseTest, EveryActiveAbilityShowsAPictureOnItsButton)
{
    const auto abilities = Databases().GetAllInfoByType<Common::Database::AbilityInfo>();
    ASSERT_FALSE(abilities.empty());
    for (const auto* ability : abilities) {
        if (!ability->isActiveAbility) {
            continue;
        }
        SCOPED_TRACE(ability->abilityName);
        // The sprite reference and its texture are asserted one after the other, since the width
        // check goes through both. A picture can be named and still have no texture, which is a
        // different fault in the content and has its own message.
        ASSERT_TRUE(ability->abilityButtonSprite) << "no button picture";
        ASSERT_NE(ability->abilityButtonSprite->texture, nullptr) << "the picture did not decode";
        EXPECT_GT(ability->abilityButtonSprite->texture->Width(), 0);
    }
}

TEST_F(ShippedDatabaseTest, AchievementsHaveRisingLevelsWithRewardsThatExist)
{
    const auto achievements = Databases().GetAllInfoByType<Global::Achievements::AchievementInfo>();
    std::set<Global::Achievements::AchievementType> types;
    for (const auto* achievement : achievements) {
        SCOPED_TRACE(achievement->achievementName);
        EXPECT_NE(achievement->type, Global::Achievements::AchievementType::None);
        // The second member of insert's result is false when the type was already in the set, so
        // two entries of one type are caught at the later one.
        EXPECT_TRUE(types.insert(achievement->type).second) << "a second entry of a type replaces the first";
        EXPECT_FALSE(achievement->descriptionKey.empty());
        ASSERT_FALSE(achievement->levels.empty()) << "an achievement without levels can never be reached";
        // Starting from 0 makes the first level need a rate of at least 1. Rates of 10, 50, 50
        // fail at the third level, because 50 is not greater than 50.
        int lastRate = 0;
        for (const auto& level : achievement->levels) {
            EXPECT_GT(level.Rate, lastRate) << "levels must rise";
            lastRate = level.Rate;
            EXPECT_GE(level.Experience, 0);
            // A level may have no items at all. What it does list has to exist in a database and
            // be given at least once.
            for (const auto& reward : level.items) {
                EXPECT_NE(Databases().FindInfo(reward.RewardName), nullptr) << reward.RewardName;
                EXPECT_GT(reward.Count, 0) << reward.RewardName;
            }
        }
    }
    // Distances are reported every step: saving each report would write the store every frame.
    for (const auto type : {Global::Achievements::AchievementType::Walking, Global::Achievements::AchievementType::Driving,
                            Global::Achievements::AchievementType::Swimming,
                            Global::Achievements::AchievementType::FreeFall}) {
        // Looks for the type among the shipped achievements and passes if there is none, so this
        // loop does not demand that each of the four exists.
        for (const auto* achievement : achievements) {
            if (achievement->type == type) {
                EXPECT_TRUE(achievement->saveInUpdate) << achievement->achievementName;
            }
        }
    }
}

namespace {

// Keeps item counts in a map so that a test can see what the achievement manager gave out. An id
// that was never set counts as 0, so changing an unknown id by 3 leaves 3. The counts are not
// limited, so a large enough negative change goes below zero. Listeners are accepted and dropped:
// nothing is announced when a count changes.
class CountingStorage final : public Global::Storage::IStorageManager {
public:
    // The transparent comparator std::less<> lets find() take a string_view directly, without
    // building a std::string for each lookup.
    std::map<std::string, int, std::less<>> counts;
    bool IsItemBought(std::string_view id) const override { return GetItemCount(id) > 0; }
    int GetItemCount(std::string_view id) const override
    {
        const auto found = counts.find(id);
        return found == counts.end() ? 0 : found->second;
    }
    void SetItemCount(std::string_view id, int count) override { counts[std::string(id)] = count; }
    void ChangeItemCount(std::string_view id, int count) override { counts[std::string(id)] = GetItemCount(id) + count; }
    void AddListenerOf(std::type_index, const services2_test::Ev::Listener<services2_test::Ev::StorageEventParametrs>&,
                       services2_test::Ev::EventContextType) override
    {
    }
    void RemoveListenerOf(std::type_index, const services2_test::Ev::Listener<services2_test::Ev::StorageEventParametrs>&,
                          services2_test::Ev::EventContextType) override
    {
    }
};

} // namespace

// The shipped achievements as the manager reads them: the first level of killing is reached by its
// rate, saved, announced and collected; walking is saved by the periodic save only.
TEST_F(ShippedDatabaseTest, AchievementManagerPlaysTheShippedAchievements)
{
    using Global::Achievements::AchievementType;
    // The engine and the doubles are declared before the manager, so they are destroyed after it.
    // The manager holds plain pointers to them, which makes this order matter.
    engine::Engine engine;
    services2_test::FakePreferences prefs;
    services2_test::FakeSceneManager scenes;
    CountingStorage storage;
    auto manager = engine::MakeComponent<Global::Achievements::AchievementManager>();
    manager->databaseManager = shipped.manager.get();
    manager->preferenceManager = &prefs;
    manager->storageManager = &storage;
    manager->loadSceneManager = &scenes;
    // PostResolved comes after the four service pointers are set and before any event is sent.
    manager->PostResolved();
    int upgrades = 0;
    // The listener is added before the first event, because upgrades are counted as they are
    // announced. The counter is captured by reference, so the checks below read the running total.
    manager->AddListener<Common::EventController::AchievementUpgradeEvent>(
        Common::EventController::Listener<Common::EventController::AchievementEventParametrs>::FromFunction(
            this, 1, [&upgrades](const auto&) { ++upgrades; }),
        Common::EventController::EventContextType::Global);

    const auto& kills = Databases().GetInfo<Global::Achievements::AchievementInfo>("Achievement/KillPeople");
    ASSERT_EQ(kills.type, AchievementType::KillPeople);
    const auto& first = kills.levels.at(0);
    // Progress adds up over events. For a first level with a rate of 10 this sends 9, which must
    // announce nothing, and the next event sends 1 and reaches 10 exactly.
    manager->SendEvent(AchievementType::KillPeople, first.Rate - 1);
    EXPECT_EQ(upgrades, 0);
    manager->SendEvent(AchievementType::KillPeople, 1);
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(prefs.Get<int>("AchievementLevelKillPeople"), 1);
    // The stored rate is the running total, not the size of the last event, which was 1.
    EXPECT_FLOAT_EQ(prefs.Get<float>("AchievementRateKillPeople"), static_cast<float>(first.Rate));

    // CollectReward fills this list and also raises the counts in storage, so both are compared
    // with the level's items. Storage starts empty, so a count equals the reward's own Count as
    // long as the level names each item once.
    std::vector<Global::Achievements::AchievementReward> collected;
    manager->CollectReward(AchievementType::KillPeople, collected);
    ASSERT_EQ(collected.size(), first.items.size());
    for (const auto& reward : first.items) {
        EXPECT_EQ(storage.GetItemCount(reward.RewardName), reward.Count) << reward.RewardName;
    }
    // The level reached and the level whose reward was collected are stored under separate keys.
    // Reaching a level does not collect it, and this key shows that the collection was recorded
    // too.
    EXPECT_EQ(prefs.Get<int>("AchievementRewardLevelKillPeople"), 1);
    EXPECT_EQ(prefs.Get<int>("AchievementExperience"), first.Experience) << "banked while no experience service runs";

    // Removes any value written before this point, so the check after SendEvent can tell whether
    // the event itself wrote one.
    prefs.values.erase("AchievementRateWalking");
    manager->SendEvent(AchievementType::Walking, 0.4f);
    EXPECT_FALSE(prefs.Has("AchievementRateWalking")) << "walking is saved by the periodic save";
    // A single fixed update is enough to trigger the save here. It must write the 0.4 sent above,
    // which shows that the amount was kept in memory in the meantime.
    manager->MFixedUpdate();
    ASSERT_TRUE(prefs.Has("AchievementRateWalking"));
    EXPECT_FLOAT_EQ(prefs.Get<float>("AchievementRateWalking"), 0.4f);
}

// ---- quality ----

namespace {

// Loads the quality configurations in the order of QualityConfigPaths, lowest first, and keeps
// that order in configs, which the tests compare neighbour by neighbour. The asset database is
// declared first and so outlives the references to its assets.
struct ShippedQuality {
    engine::AssetDatabase assets{content_test::ContentRoot()};
    std::vector<engine::AssetRef<Global::Quality::QualityConfig>> configs;
    std::string error;

    // Stops at the first file that does not load and returns false with the reason in error.
    // Results are appended, so a second call on the same object would list the configurations
    // twice.
    bool Load()
    {
        content_test::RegisterContentTypes();
        for (const char* path : content_test::QualityConfigPaths) {
            auto config = assets.Load<Global::Quality::QualityConfig>(path, &error);
            if (config == nullptr) {
                return false;
            }
            configs.emplace_back(path, config);
        }
        return true;
    }
};

} // namespace

TEST(QualityContent, ConfigurationsRiseFromLowToHighAndAreLocalised)
{
    ShippedQuality quality;
    ASSERT_TRUE(quality.Load()) << quality.error;
    // At least three are needed before neighbours are compared, since a list of one would pass the
    // rising checks without comparing anything.
    ASSERT_GE(quality.configs.size(), 3u);

    // The English text is read from the shipped CSV file and parsed by the game's own parser, so a
    // title key counts as present only if the game would find it too.
    const auto english = Zumbra::Velk::Global::Localization::LocalizationFileManager::ParseCSVToDict(
        content_test::ReadText("Velk/Global/Localization/Resources/EnLocalizationFile.csv"));
    std::set<std::string> titles;
    std::set<std::string> analyticKeys;
    const Global::Quality::QualityConfig* previous = nullptr;
    for (const auto& ref : quality.configs) {
        const Global::Quality::QualityConfig& config = *ref;
        SCOPED_TRACE(ref.Path());
        EXPECT_TRUE(titles.insert(config.titleKey).second) << "two configurations with one title";
        EXPECT_TRUE(analyticKeys.insert(config.analyticKey).second) << "analytics could not tell them apart";
        EXPECT_EQ(english.count(config.titleKey), 1u) << "no English text for '" << config.titleKey << "'";
        // The index must lie in the range from 0 up to, but not including, the number of engine
        // levels: with 3 levels, 0 to 2 are valid.
        EXPECT_GE(config.engineQualitySettingsIndex, 0);
        EXPECT_LT(config.engineQualitySettingsIndex, static_cast<int>(engine::QualitySettings::Levels().size()))
            << "no such engine quality level";
        EXPECT_GT(config.screenSizeScale, 0.0f);
        EXPECT_LE(config.screenSizeScale, 1.0f);
        EXPECT_GT(config.farClipPlane, 0.0f);
        // The lowest configuration has nothing to be compared with. After it the engine level must
        // strictly rise, while shader detail, view distance and parked cars may stay equal but not
        // drop. Engine levels 0, 2, 5 pass and 0, 2, 2 do not.
        if (previous != nullptr) {
            EXPECT_GT(config.engineQualitySettingsIndex, previous->engineQualitySettingsIndex);
            EXPECT_GE(static_cast<int>(config.maxShaderLOD), static_cast<int>(previous->maxShaderLOD));
            EXPECT_GE(config.farClipPlane, previous->farClipPlane);
            EXPECT_GE(config.maxParkingCarCount, previous->maxParkingCarCount);
        }
        // The pointer refers to the loaded asset and not to a copy made by the loop, so it is
        // still valid in the next round.
        previous = &config;
    }
    EXPECT_TRUE(quality.configs.front()->isAvailableWithLowMemory) << "a low-memory device must be offered something";
}

TEST(QualityContent, TheManagerAppliesTheShippedDefaultAndOffersLowMemoryDevicesTheirShare)
{
    ShippedQuality quality;
    ASSERT_TRUE(quality.Load()) << quality.error;
    // Runs the whole start twice with different reported memory. The default configuration must be
    // applied both times; the number of configurations on offer is what may differ.
    for (const int memory : {4096, 1024}) {
        SCOPED_TRACE(memory);
        // New preferences for each pass, so that a choice stored by the first device cannot take
        // the place of the default on the second.
        services2_test::FakePreferences prefs;
        services2_test::FakeSceneManager scenes;
        Global::Quality::QualityManager manager;
        manager.preferenceManager = &prefs;
        manager.loadSceneManager = &scenes;
        manager.configs = quality.configs;
        std::vector<int> levels;
        std::vector<int> lods;
        // Clears the platform hooks and then sets three of them, so the manager reads the memory
        // size given here and its settings go into the two lists and not to the real engine.
        manager.platform = {};
        manager.platform.systemMemoryMB = [memory] { return memory; };
        manager.platform.setEngineQualityLevel = [&levels](int level) { levels.push_back(level); };
        manager.platform.setShaderLOD = [&lods](int lod) { lods.push_back(lod); };
        manager.PostResolved();

        // The expected configuration is found through the manager's own default index, so changing
        // that default does not need a change here. The at() call throws if the index is out of
        // range.
        const auto& chosen = *quality.configs.at(static_cast<std::size_t>(manager.defaultConfigIndex));
        EXPECT_EQ(manager.GetCurrentConfigIndex(), manager.defaultConfigIndex);
        // Comparing with a list of one element also checks that the level was set exactly once. A
        // manager that set the right level twice would fail, and so would one that set another
        // level first.
        EXPECT_EQ(levels, std::vector<int>{chosen.engineQualitySettingsIndex});
        EXPECT_EQ(lods, std::vector<int>{static_cast<int>(chosen.maxShaderLOD)});
        EXPECT_EQ(manager.GetCurrentQualityAnalyticId(), chosen.analyticKey);
        EXPECT_FLOAT_EQ(manager.GetMaxFarClipPlane(), chosen.farClipPlane);

        std::size_t lowMemory = 0;
        for (const auto& config : quality.configs) {
            lowMemory += config->isAvailableWithLowMemory ? 1 : 0;
        }
        const auto offered = manager.GetAvailableConfigs();
        // The expected number follows from MinMemory: at or above it all configurations are
        // offered, below it just those marked for low memory. If one of three is marked, the small
        // device is offered 1 and the large one 3.
        EXPECT_EQ(offered.size(), memory >= Global::Quality::QualityManager::MinMemory ? quality.configs.size() : lowMemory);
    }
}

// ---- analytics ----

TEST(AnalyticsContent, EveryKindIsConfiguredOnceWithNamesThatNeedNoCleaning)
{
    using Global::Analytics::AnalyticsEventType;
    using Global::Analytics::AnalyticsManager;
    content_test::RegisterContentTypes();
    engine::AssetDatabase assets{content_test::ContentRoot()};
    std::string error;
    const auto events = assets.Load<Global::Analytics::AnalyticsEvents>(content_test::AnalyticsEventsPath, &error);
    ASSERT_NE(events, nullptr) << error;
    // Events is an optional, so it is tested before the loop dereferences it.
    ASSERT_TRUE(events->Events.has_value());

    std::map<AnalyticsEventType, int> configured;
    // The capture has to start before the calls to FixValue, because a text that must be cut is
    // reported in the log. The check after the loop then needs the log to be empty.
    engine::ScopedLogCapture log;
    for (const auto& event : *events->Events) {
        SCOPED_TRACE(event.Name);
        ++configured[event.Type];
        EXPECT_FALSE(event.EventName.empty()) << "an event without name is never sent";
        // FixValue returns the text as it would be sent. If the result equals the input, the
        // configured text fits the length limit and needs no change, so the name in the asset is
        // the name that arrives.
        EXPECT_EQ(AnalyticsManager::FixValue(event.EventName, AnalyticsManager::EventNameMaxLength), event.EventName);
        EXPECT_EQ(AnalyticsManager::FixValue(event.ValueName, AnalyticsManager::ValueNameMaxLength), event.ValueName);
        EXPECT_EQ(AnalyticsManager::FixValue(event.Value, AnalyticsManager::ValueMaxLength), event.Value);
        // Name is a readable label and Type is the value that counts. Keeping them equal stops a
        // label from describing another kind after an edit.
        EXPECT_EQ(event.Name, Global::Analytics::ToString(event.Type)) << "the label names its kind";
    }
    EXPECT_TRUE(log.Lines().empty()) << "a configured text had to be cut";
    EXPECT_EQ(configured.count(AnalyticsEventType::Disabled), 0u) << "Disabled is never sent";
    for (const auto& [type, count] : configured) {
        EXPECT_EQ(count, 1) << Global::Analytics::ToString(type) << " is configured more than once";
    }
    // Every kind the game sends.
    for (int value = 1; value <= 200; ++value) {
        const auto type = static_cast<AnalyticsEventType>(value);
        const std::string name = Global::Analytics::ToString(type);
        if (name != std::to_string(value)) {
            EXPECT_EQ(configured.count(type), 1u) << name << " is not configured";
        }
    }
}

namespace {

// A clock that stands still at a fixed moment, so the session and retention events do not depend
// on the day the test runs.
class FirstDay final : public Global::Time::ITimeManager {
public:
    Global::DateTime GetCurrentDateTime() const override
    {
        return *Global::DateTime::FromParts(2026, 3, 1, 12, 0, 0, 0, Global::DateTimeKind::Local, 60);
    }
    double GetCurrentUTCUnixMilliseconds() const override { return 1772366400000.0; }
};

} // namespace

TEST(AnalyticsContent, TheManagerStartsFromTheShippedAssetAndSendsTheSessionAndFirstDay)
{
    content_test::RegisterContentTypes();
    engine::AssetDatabase assets{content_test::ContentRoot()};
    std::string error;
    // The asset is loaded before the manager reads its fields, and the pointer is held until the
    // end. That lets the test check further down that the manager got the same object and not a
    // second copy.
    auto events = assets.Load<Global::Analytics::AnalyticsEvents>(content_test::AnalyticsEventsPath, &error);
    ASSERT_NE(events, nullptr) << error;

    // The manager is placed by a scene file naming the asset by its path.
    engine::Engine engine;
    engine::SceneObject* object = engine.CreateObject("Analytics");
    auto* manager = object->AddComponent<Global::Analytics::AnalyticsManager>();
    // The adapter sits on the same object as the manager and is added before PostResolved. The
    // scene check further down asks for the same arrangement in the shipped files.
    object->AddComponent<Global::Analytics::DummyAnalyticsAdapter>();
    // The reference is given as a path string in JSON, just as a scene file would hold it, so this
    // also tests that the field resolves a path into an asset.
    const nlohmann::json fields = {{"analyticsEvents", content_test::AnalyticsEventsPath}};
    ASSERT_TRUE(assets.ReadFields(fields, engine::ObjectView::From(manager), "AnalyticsManager", &error)) << error;
    ASSERT_TRUE(manager->analyticsEvents);
    EXPECT_EQ(manager->analyticsEvents.Get(), events.get()) << "the cached asset is shared";

    services2_test::FakePreferences prefs;
    FirstDay clock;
    // Both services are set before PostResolved, since the manager sends its first events during
    // that call. There is no further call before the log is read.
    manager->preferenceManager = &prefs;
    manager->timeManager = &clock;
    ASSERT_NO_THROW(manager->PostResolved());

    // LogList is a static member and so is shared by all adapters in the process. The test
    // therefore looks for its lines in the list and does not compare the whole list.
    const auto& lines = Global::Analytics::DummyAnalyticsAdapter::LogList;
    std::vector<std::string> expected;
    for (const auto& event : *events->Events) {
        if (event.Type == Global::Analytics::AnalyticsEventType::SessionStart ||
            event.Type == Global::Analytics::AnalyticsEventType::RetentionDay0) {
            // The adapter writes one of two forms: the event name alone, or the name, value name
            // and value joined by ", ". The value is left out when the value name is empty, even
            // if a value is configured.
            expected.push_back(event.ValueName.empty() ? "DummyAnalyticsAdapter: " + event.EventName
                                                       : "DummyAnalyticsAdapter: " + event.EventName + ", " +
                                                             event.ValueName + ", " + event.Value);
        }
    }
    // Two lines are expected, one for the session start and one for day 0. The count is asserted
    // so that an asset lacking either kind does not shorten the loop below and pass.
    ASSERT_EQ(expected.size(), 2u);
    for (const std::string& line : expected) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
    EXPECT_EQ(prefs.Get<int>("RetentionDaySent"), 0);
}

// ---- the managers as the scene files place them ----

namespace {

/// Calls fn(object, component) for every component of every object of a scene or prefab file.
template <class Fn>
void ForEachComponent(const nlohmann::json& object, Fn&& fn)
{
    // The owning object is passed along with the component, so that a caller can look at the other
    // components beside it. An object's own components come before those of its children.
    for (const auto& component : object.value("components", nlohmann::json::array())) {
        fn(object, component);
    }
    for (const auto& child : object.value("children", nlohmann::json::array())) {
        ForEachComponent(child, fn);
    }
}

} // namespace

TEST(SceneContent, ManagersPlacedInTheGamesFilesNameTheShippedContent)
{
    // The index is compared as raw JSON, so this test needs no type registration and loads no
    // asset.
    const nlohmann::json index = ReadJson(content_test::DatabaseIndexPath).at("databases");
    nlohmann::json qualityPaths = nlohmann::json::array();
    for (const char* path : content_test::QualityConfigPaths) {
        qualityPaths.push_back(path);
    }
    const std::set<std::string> adapters = {"Zumbra.Velk.Global.Analytics.DummyAnalyticsAdapter",
                                            "Zumbra.Velk.Global.Analytics.FirebaseAnalyticsAdapter",
                                            "Zumbra.Velk.Global.Analytics.EngineAnalyticsAdapter"};
    std::map<std::string, int> placed;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content_test::ContentRoot() / "Velk")) {
        const std::string name = entry.path().filename().string();
        const bool scene = name.ends_with(".scene.json");
        if (!scene && !name.ends_with(".prefab.json")) {
            continue;
        }
        const std::string relative = std::filesystem::relative(entry.path(), content_test::ContentRoot()).string();
        const nlohmann::json file = ReadJson(relative);
        // A scene holds a list of objects and a prefab a single root. Wrapping the root in an
        // array lets one loop handle both, and a prefab without a root becomes an empty object
        // with no components.
        const nlohmann::json roots = scene ? file.value("objects", nlohmann::json::array())
                                           : nlohmann::json::array({file.value("root", nlohmann::json::object())});
        for (const auto& root : roots) {
            ForEachComponent(root, [&](const nlohmann::json& object, const nlohmann::json& component) {
                const std::string type = component.value("$type", "");
                SCOPED_TRACE(relative + ": " + object.value("name", "") + ": " + type);
                if (type == "Zumbra.Velk.Common.Database.DatabaseManager") {
                    // Placements are counted over all scene and prefab files together and checked
                    // once the walk is over.
                    ++placed[type];
                    EXPECT_EQ(component.value("databases", nlohmann::json::array()), index)
                        << "the placed manager must index what " << content_test::DatabaseIndexPath << " lists";
                } else if (type == "Zumbra.Velk.Global.Quality.QualityManager") {
                    ++placed[type];
                    const nlohmann::json configs = component.value("configs", nlohmann::json::array());
                    // JSON arrays are equal only when their elements match in order, so the placed
                    // manager must list the configurations from low to high, as QualityConfigPaths
                    // does.
                    EXPECT_EQ(configs, qualityPaths);
                    // An absent index is taken as 1, which then needs at least two configurations.
                    EXPECT_LT(component.value("defaultConfigIndex", 1), static_cast<int>(configs.size()));
                } else if (type == "Zumbra.Velk.Global.Analytics.AnalyticsManager") {
                    ++placed[type];
                    EXPECT_EQ(component.value("analyticsEvents", ""), content_test::AnalyticsEventsPath);
                    bool hasAdapter = false;
                    // Searches the components of the same object. An adapter on a parent or child
                    // object does not count.
                    for (const auto& sibling : object.value("components", nlohmann::json::array())) {
                        hasAdapter = hasAdapter || adapters.count(sibling.value("$type", "")) == 1;
                    }
                    EXPECT_TRUE(hasAdapter) << "without an adapter on its object no event goes anywhere";
                }
            });
        }
    }
    // Indexing the map gives 0 for a type that was never met, so a manager missing from the files
    // fails just as one placed twice does.
    EXPECT_EQ(placed["Zumbra.Velk.Common.Database.DatabaseManager"], 1);
    EXPECT_EQ(placed["Zumbra.Velk.Global.Quality.QualityManager"], 1);
    EXPECT_EQ(placed["Zumbra.Velk.Global.Analytics.AnalyticsManager"], 1);
}

// A stamina cost is the configured cost plus the value of its stat, paid every physics step (0.02 s) while
// swimming: the stat lowers the cost as it is levelled and never makes it free or dearer than the fast stroke,
// and a new player swims a while on a full bar before drowning.
TEST_F(ShippedDatabaseTest, SwimmingCostsLittleStaminaAtEveryLevelOfItsStat)
{
    for (const char* sceneFile : {"Velk/Scenes/Mission0.scene.json", "Velk/Scenes/TutorialMission.scene.json"}) {
        SCOPED_TRACE(sceneFile);
        nlohmann::json configs;
        for (const auto& object : content_test::ReadJsonMember(sceneFile, "objects")) {
            ForEachComponent(object, [&](const nlohmann::json&, const nlohmann::json& component) {
                if (component.value("$type", "") == "Zumbra.Velk.Mission.Player.PlayerManager") {
                    configs = component.at("staminaConfigs");
                }
            });
        }
        ASSERT_FALSE(configs.empty()) << "no player manager";
        // The negative start values mark a cost that was not found, so a scene without one of the
        // two actions fails at the assertions below and not in the arithmetic.
        float swimming = -1.0f, fast = -1.0f;
        std::string stat;
        for (const auto& config : configs) {
            if (config.at("ActionType") == "Swimming") {
                swimming = config.at("Cost").get<float>();
                stat = config.value("Stat", "");
            } else if (config.at("ActionType") == "FastSwimming") {
                fast = config.at("Cost").get<float>();
            }
        }
        ASSERT_GT(swimming, 0.0f);
        ASSERT_GT(fast, 0.0f);
        // The stat's name comes from the swimming entry itself, so the test follows the content if
        // another stat is chosen. The auto& binds to the curve inside the database record, which
        // the fixture keeps alive.
        const auto& curve = Databases().GetInfo<Common::Stats::StatTypeInfo>(stat).valueCurve;
        for (int level = 0; level <= 5; ++level) {
            // The curve's value is added to the base cost, so a stat that helps has negative
            // values. A base of 0.12 with -0.05 at level 5 costs 0.07; with -0.12 it would cost 0
            // and fail the check for a free stroke.
            const float cost = swimming + curve.Evaluate(static_cast<float>(level));
            EXPECT_GT(cost, 0.0f) << "level " << level;
            EXPECT_LT(cost, fast) << "level " << level;
        }
        const float firstBar = 100.0f + Databases().GetInfo<Common::Stats::StatTypeInfo>("Stat/MaxStamina").valueCurve.Evaluate(0.0f);
        // Fifty is the number of physics steps in a second, 1 / 0.02. A bar of 100 at a cost of
        // 0.1 loses 5 a second and lasts 20 seconds, which passes; at 0.2 it lasts 10 and fails.
        // With a bar of 100 the cost may be at most about 0.133.
        EXPECT_GE(firstBar / ((swimming + curve.Evaluate(0.0f)) * 50.0f), 15.0f) << "seconds of swimming on a full bar";
    }
}

// Balloons are hung on things by the balloon gun's projectile. Every mission hands the player the gun beside the
// rocket launcher (they hold different slots, so equipping one never takes the other away), and the first run
// gives its balloons.
TEST_F(ShippedDatabaseTest, TheBalloonGunLaunchesAProjectileThatHangsABalloonOnWhatItHits)
{
    const auto& gun = Databases().GetInfo<Common::Weapon::ProjectileWeaponInfo>("Weapon/Pistol/AerostatGun");
    const auto& rocketLauncher = Databases().GetInfo<Common::Weapon::ProjectileWeaponInfo>("Weapon/Heavy/RPG");
    EXPECT_EQ(gun.weaponType, Common::Weapon::WeaponType::Projectile);
    EXPECT_NE(gun.WeaponSlot(), rocketLauncher.WeaponSlot());
    EXPECT_NO_THROW(Databases().GetInfo<Common::Weapon::AmmoInfo>(gun.ammoType)) << gun.ammoType;
    ASSERT_TRUE(gun.ProjectileTemplate()) << "no projectile";
    const engine::SceneObject* root = gun.ProjectileTemplate()->Root();
    ASSERT_NE(root, nullptr);
    const auto* projectile = root->GetComponent<Common::Weapon::Projectile>();
    ASSERT_NE(projectile, nullptr);
    EXPECT_EQ(projectile->GetExplosionType(), Zumbra::Velk::Mission::Explosions::ExplosionType::Aerostat);
    // This field is a reference stored on the projectile component. A body that is merely present
    // on the object is not enough; the component has to point to it.
    ASSERT_NE(projectile->controlledRigidbody.Get(), nullptr) << "a projectile flies by its body";
    EXPECT_FALSE(projectile->controlledRigidbody->UseGravity());

    for (const char* sceneFile : {"Velk/Scenes/Mission0.scene.json", "Velk/Scenes/TutorialMission.scene.json"}) {
        SCOPED_TRACE(sceneFile);
        // Both variables live inside the loop, so each scene must hand out the weapons and define
        // the blast on its own.
        std::set<std::string> carried;
        nlohmann::json balloonBlast;
        for (const auto& object : content_test::ReadJsonMember(sceneFile, "objects")) {
            ForEachComponent(object, [&](const nlohmann::json&, const nlohmann::json& component) {
                const std::string type = component.value("$type", "");
                if (type == "Zumbra.Velk.Mission.Inventory.InventoryManager") {
                    for (const auto& weapon : component.at("defaultWeapons")) {
                        carried.insert(weapon.get<std::string>());
                    }
                } else if (type == "Zumbra.Velk.Mission.Explosions.ExplosionManager") {
                    for (const auto& blast : component.at("explosionParametrs")) {
                        if (blast.at("Type") == "Aerostat") {
                            balloonBlast = blast;
                        }
                    }
                }
            });
        }
        EXPECT_EQ(carried.count(gun.weaponName), 1u);
        EXPECT_EQ(carried.count(rocketLauncher.weaponName), 1u);
        // The projectile's blast goes off where the balloon was just hung: one that reached anything would throw
        // a lifted NPC back into its ragdoll and burst the balloon, and hurt what it should only lift.
        ASSERT_FALSE(balloonBlast.is_null()) << "no blast for the balloon projectile";
        // Exact comparison with zero is right here, because the number is read straight from the
        // file and no arithmetic has touched it.
        EXPECT_EQ(balloonBlast.at("Range").get<float>(), 0.0f);
        EXPECT_EQ(balloonBlast.at("MaxDamage").get<float>(), 0.0f);
    }
    std::set<std::string> given;
    for (const auto& object : content_test::ReadJsonMember("Velk/Scenes/Menu.scene.json", "objects")) {
        ForEachComponent(object, [&](const nlohmann::json&, const nlohmann::json& component) {
            if (component.value("$type", "") == "Zumbra.Velk.Global.Storage.StorageManager") {
                for (const auto& item : component.value("defaultEquips", nlohmann::json::array())) {
                    given.insert(item.at("Name").get<std::string>());
                }
            }
        });
    }
    // Checks that the gun's ammunition is among the first-run items by name. That its count is
    // above zero is covered by the first-run equipment test.
    EXPECT_EQ(given.count(gun.ammoType), 1u);
}
