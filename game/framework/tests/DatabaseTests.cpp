/*
 * Checks how a manager indexes the entries of several loaded databases and answers queries by id,
 * by type and by shop category. The two entry classes share a base, so a query for the base spans
 * both databases while a query for one class stays narrow. The fixture loads assets and appends
 * them to the manager; PostResolved then builds the index, so whatever a test wants found has to
 * be appended before that call. Failed lookups and an id clash between two databases are covered
 * too.
 */
#include "game/framework/data/Databases.h"

#include "engine/assets/AssetDatabase.h"
#include "game/framework/tests/SceneFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Zumbra::Velk::Common::Database;

namespace {

class ShopItem : public IInfo {
public:
    ENGINE_TYPE_INLINE(ShopItem, void, "Test.ShopItem")
    {
        t.Implements<IInfo>();
        ENGINE_FIELD(ShopCategory);
        ENGINE_FIELD(id);
    }
    int ShopCategory = 0;
    std::string id;
    std::string GetName() const override { return id; }
};

class AmmoInfo final : public ShopItem {
public:
    ENGINE_TYPE_INLINE(AmmoInfo, ShopItem, "Test.AmmoInfo") {}
};
class WeaponInfo final : public ShopItem {
public:
    ENGINE_TYPE_INLINE(WeaponInfo, ShopItem, "Test.WeaponInfo") {}
};

class AmmoDatabase final : public Database<AmmoInfo> {
    ENGINE_TYPE(AmmoDatabase, Database<AmmoInfo>)
};
class WeaponDatabase final : public Database<WeaponInfo> {
    ENGINE_TYPE(WeaponDatabase, Database<WeaponInfo>)
};

} // namespace

ENGINE_REFLECT(AmmoDatabase, "Test.AmmoDatabase") { (void)engine::TypeOf<AmmoInfo>(); }
ENGINE_REFLECT(WeaponDatabase, "Test.WeaponDatabase") { (void)engine::TypeOf<WeaponInfo>(); }

namespace {

struct DatabaseTest : ::testing::Test {
    engine::AssetDatabase assets{framework_test::DataFolder()};
    std::unique_ptr<DatabaseManager> manager = engine::MakeComponent<DatabaseManager>();

    // Appends in argument order, which later shows in the listings. A failed load returns from
    // this helper alone, so the calling test goes on with the databases appended so far.
    void Use(std::initializer_list<const char*> paths)
    {
        for (const char* path : paths) {
            std::string error;
            auto database = assets.Load<DatabaseAsset>(path, &error);
            ASSERT_NE(database, nullptr) << error;
            manager->databases.emplace_back(path, database);
        }
    }
};

} // namespace

TEST_F(DatabaseTest, EntriesOfAllDatabasesAreFoundByIdAndListedInIndexOrder)
{
    EXPECT_TRUE(manager->GetAllInfoByType<ShopItem>().empty()) << "nothing before the index is built";
    Use({"Framework/Ammo.asset.json", "Framework/Weapons.asset.json"});
    manager->PostResolved();
    EXPECT_EQ(manager->GetInfo<WeaponInfo>("Weapon/Rifle/K2").ShopCategory, 20);
    std::vector<std::string> ids;
    for (const ShopItem* item : manager->GetAllInfoByType<ShopItem>()) {
        ids.push_back(item->GetName());
    }
    // Ammo ids lead because their file was passed first.
    EXPECT_EQ(ids, (std::vector<std::string>{"Ammo/9mm", "Ammo/Shells", "Weapon/Pistol/G71", "Weapon/Rifle/K2"}));
    // Category 20 covers two of the four entries, K2 among them; an unused category gives an empty
    // list, not an exception.
    EXPECT_EQ(manager->GetAllInfoByShopCategory<ShopItem>(20).size(), 2u);
    EXPECT_TRUE(manager->GetAllInfoByShopCategory<ShopItem>(999).empty());
    EXPECT_EQ(manager->GetAllInfoByType<AmmoInfo>().size(), 2u);
}

TEST_F(DatabaseTest, LookupFailures)
{
    Use({"Framework/Ammo.asset.json"});
    manager->PostResolved();
    EXPECT_THROW(manager->GetInfo<AmmoInfo>("Ammo/None"), std::out_of_range);
    // The id exists but belongs to an AmmoInfo, so this is invalid_argument and not out_of_range.
    EXPECT_THROW(manager->GetInfo<WeaponInfo>("Ammo/9mm"), std::invalid_argument);
    const auto ammo = assets.Load<AmmoDatabase>("Framework/Ammo.asset.json");
    EXPECT_EQ(ammo->GetInfo("Ammo/Shells").GetName(), "Ammo/Shells");
    try {
        ammo->GetInfo("Ammo/Laser");
        FAIL();
    } catch (const std::out_of_range& error) {
        // The message carries the bare class name, without the prefix of the registered name
        // Test.AmmoDatabase.
        EXPECT_STREQ(error.what(), "No entity with name `Ammo/Laser` in Database: AmmoDatabase");
    }
}

TEST_F(DatabaseTest, ADuplicateIdStopsIndexingAtTheLaterEntry)
{
    Use({"Framework/Ammo.asset.json", "Framework/ClashingWeapons.asset.json"});
    try {
        manager->PostResolved();
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("Ammo/Shells"), std::string::npos);
    }
    // The index is filled entry by entry and not rolled back: what came before the clash stays
    // findable, what follows it was not reached.
    EXPECT_NE(manager->FindInfo("Weapon/Pistol/G71"), nullptr);
    EXPECT_EQ(manager->FindInfo("Weapon/Never/Indexed"), nullptr);
}

TEST_F(DatabaseTest, DistrictsAreFoundByThePrefixedLocationName)
{
    std::string error;
    engine::ObjectPtr read = assets.ReadAsset(
        R"({"$type": "Zumbra.Velk.Common.Database.DistrictDatabase", "entities": [{"LocationName": "MainLocation"}]})",
        "DistrictDatabase.asset.json", &error);
    ASSERT_TRUE(read) << error;
    const engine::ObjectView view = read.View();
    auto* districts = static_cast<DatabaseAsset*>(view.type->CastTo(view.ptr, engine::TypeOf<DatabaseAsset>()));
    ASSERT_NE(districts, nullptr);
    // The aliasing constructor keeps the whole read object alive while pointing at its
    // DatabaseAsset part. The cast pointer has to be taken earlier, since read gives up its object
    // here.
    manager->databases.emplace_back("", std::shared_ptr<DatabaseAsset>(std::move(read).Share(), districts));
    manager->PostResolved();
    // The key is District plus the LocationName, so the bare name finds nothing.
    EXPECT_EQ(manager->GetInfo<LocationDistricts>("DistrictMainLocation").LocationName, "MainLocation");
    EXPECT_EQ(manager->FindInfo("MainLocation"), nullptr);
}
