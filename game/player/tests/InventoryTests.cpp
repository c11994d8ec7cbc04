// The inventory: equipped lists and the current weapon with its stat upgrades, switching, ammunition and
// reloads, infinite ammunition, quest and vehicle weapons, and the consumables with their automatic use.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/player/inventory/InventoryManager.h"
#include "game/player/inventory/ResultingWeapons.h"
#include "game/player/tests/ShootingTestSupport.h"
#include "game/services/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace player_test;
namespace Weapon = Zumbra::Velk::Common::Weapon;
namespace Inv = Mission::Inventory;
using Inv::InventoryManager;
using Zumbra::Velk::Global::Shop::ShopCategory;

// Builds a record with fixed damage and fire rate, leaving clip, loaded rounds and ammunition id
// to the caller. Ownership goes to the caller, usually straight on to the database fake.
std::unique_ptr<Weapon::RangeWeaponInfo> Firearm(const std::string& id, int clip, int loaded, const std::string& ammo)
{
    auto weapon = std::make_unique<Weapon::RangeWeaponInfo>();
    weapon->weaponName = id;
    weapon->weaponType = Weapon::WeaponType::Range;
    // The default category. Quest and vehicle weapons are made by overwriting it, since equipping
    // them checks the category.
    weapon->shopCategory = ShopCategory::Pistols;
    weapon->damage = 20.0f;
    weapon->fireRate = 4.0f;
    // A rate, not a duration: 1 / 2.0 = 0.5 s. The reload tests therefore look shortly before it,
    // at 0.4 s, and shortly after it, at 0.6 s.
    weapon->reloadSpeed = 2.0f; // half a second
    weapon->cartridgeClipSize = clip;
    weapon->cartridgeAmmo = loaded;
    weapon->ammoType = ammo;
    return weapon;
}

// The weapon without a clip: it gives no ammunition by index, and a reload neither starts nor
// finishes on it.
std::unique_ptr<Weapon::MeleeWeaponInfo> Fists()
{
    auto weapon = std::make_unique<Weapon::MeleeWeaponInfo>();
    weapon->weaponName = "Weapon/Fists";
    weapon->weaponType = Weapon::WeaponType::Melee;
    weapon->damage = 10.0f;
    return weapon;
}

// Wires an inventory to fakes for all the services it is injected with. The constructor only
// prepares, so a test can still change records, counts or player values before Start runs the
// set-up.
struct InventoryFixture {
    engine::Engine engine;
    FakeActorProcessor processor;
    ShooterPlayer player;
    EventStorage storage;
    FakeInput input;
    services_test::FakePreferences preferences;
    services_test::FakeDatabases databases;
    FakeStats stats;
    FakeSound sound;
    ItemSlots slots;
    RecordingShooter shooter;
    FakeAchievements achievements;
    FakeVfx vfx;
    engine::SceneObject* object = nullptr;
    InventoryManager* inventory = nullptr;
    // These point into the records held by the database fake. Tests use them to compare identity
    // and to edit or read a record directly.
    Weapon::WeaponInfo* fists = nullptr;
    Weapon::RangeWeaponInfo* pistol = nullptr;
    Weapon::RangeWeaponInfo* shotgun = nullptr;
    // Names of the watched events in the order they were raised; tests clear it to look at one
    // step alone.
    std::vector<std::string> events;

    InventoryFixture()
    {
        // Add takes the record over and returns a reference to it, which stays usable as a pointer
        // here.
        fists = &databases.Add(Fists());
        pistol = &databases.Add(Firearm("Weapon/Pistol", 12, 3, "Ammo/Pistol"));
        shotgun = &databases.Add(Firearm("Weapon/Shotgun", 6, 6, "Ammo/Shotgun"));
        auto quest = Firearm("Weapon/QuestRifle", 30, 30, "Ammo/Rifle");
        quest->shopCategory = ShopCategory::QuestWeapon;
        databases.Add(std::move(quest));
        auto gun = Firearm("Weapon/CarGun", 100, 100, "Ammo/Car");
        gun->shopCategory = ShopCategory::VehicleWeapon;
        databases.Add(std::move(gun));
        // Carried rounds live in the storage under the ammunition id, while loaded rounds live in
        // the weapon record. The pistol thus starts with 3 loaded and 5 carried.
        storage.counts = {{"Ammo/Pistol", 5}, {"Ammo/Shotgun", 10}};

        object = engine.CreateObject("Inventory");
        // Switched off before the component is added, so that it is not active until its services
        // are injected and Start has run the set-up.
        object->SetActive(false);
        inventory = object->AddComponent<InventoryManager>();
        // Gives the indexes the tests use: 0 is the fists, 1 the pistol, and weapons from the
        // slots follow from 2.
        inventory->defaultWeapons = {"Weapon/Fists", "Weapon/Pistol"};
        inventory->usableMedKit.itemType = InventoryManager::MedKitId;
        // A share of the maximum, not of what is missing: with a maximum of 100 one kit heals 50.
        inventory->usableMedKit.restoreHPProcent = 0.5f;
        // The automatic use begins at this share of the maximum: 30 of 100, or 60 of 200.
        inventory->usableMedKit.ValueProcentForAuto = 0.3f;
        inventory->usableArmor.itemType = InventoryManager::ArmorId;
        inventory->usableArmor.addArmorProcent = 0.5f;
        inventory->usableArmor.ValueProcentForAuto = 0.2f;
        inventory->usableRepairKit.itemType = InventoryManager::RepairKitId;
        // Fields are found by name, and each fake is cast to the interface first so that the
        // injected pointer has the interface type.
        SetInjected(*inventory, "currentActorProcessor", static_cast<Mission::PlayerActors::ICurrentActorProcessor*>(&processor));
        SetInjected(*inventory, "playerManager", static_cast<Mission::Player::IPlayerManager*>(&player));
        SetInjected(*inventory, "storageManager", static_cast<Global::Storage::IStorageManager*>(&storage));
        SetInjected(*inventory, "inputManager", static_cast<Zumbra::Velk::Common::Input::IInputManager*>(&input));
        SetInjected(*inventory, "preferenceManager", static_cast<Global::Preferences::IPreferenceManager*>(&preferences));
        SetInjected(*inventory, "databaseManager", static_cast<Zumbra::Velk::Common::Database::IDatabaseManager*>(&databases));
        SetInjected(*inventory, "statsManager", static_cast<Global::Stats::IStatsManager*>(&stats));
        SetInjected(*inventory, "soundManager", static_cast<Global::Sound::ISoundManager*>(&sound));
        SetInjected(*inventory, "slotsManager", static_cast<Global::Slots::ISlotsManager*>(&slots));
        SetInjected(*inventory, "playerShootManager", static_cast<Mission::PlayerShoot::IPlayerShootManager*>(&shooter));
        SetInjected(*inventory, "achievementManager", static_cast<Global::Achievements::IAchievementManager*>(&achievements));
        SetInjected(*inventory, "vfxManager", static_cast<Global::VFX::IVFXManager*>(&vfx));
    }

    // The listeners come first because the set-up already raises events, which a test expects to
    // find. Activation comes last, when the component is ready to be stepped.
    void Start()
    {
        Watch<EC::ChangeCurrentWeaponEvent>("Change");
        Watch<EC::ChangeAmmoCountEvent>("Ammo");
        Watch<EC::StartReloadEvent>("StartReload");
        Watch<EC::EndReloadEvent>("EndReload");
        Watch<EC::ChangeClothEvent>("Cloth");
        inventory->PostResolved();
        object->SetActive(true);
    }
    template <class TEvent>
    void Watch(const char* name)
    {
        const std::string text = name;
        // The address of the name serves as the listener's key, together with the fixture. The
        // lambda keeps its own copy of the text to record.
        inventory->AddListener<TEvent>(
            Listener<EC::InventoryEventParametrs>::FromFunction(this, reinterpret_cast<std::uintptr_t>(name),
                                                                [this, text](const EC::InventoryEventParametrs& p) {
                                                                    events.push_back(text);
                                                                    // Overwritten by every watched event, so a test has
                                                                    // to read it before another one is raised.
                                                                    last = p;
                                                                }),
            EventContextType::Scene);
    }
    void Run(float seconds, float dt = 0.05f)
    {
        // The small margin keeps rounding in the summed time from adding a step: 0.1 s is two
        // steps of 0.05, and 0.05 s is exactly one.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            engine.Step(dt);
        }
    }
    const Weapon::IRangeWeapon* Current() const
    {
        return dynamic_cast<const Weapon::IRangeWeapon*>(inventory->GetCurrentWeapon());
    }
    EC::InventoryEventParametrs last;
};

// An empty default list stops the set-up with an error that names the scene object, so the faulty
// object can be found from the message.
TEST(Inventory, ANamelessDefaultListIsRefusedAtSetUp)
{
    InventoryFixture f;
    f.inventory->defaultWeapons.clear();
    try {
        // Called directly instead of through Start, as the exception is expected from the set-up
        // itself.
        f.inventory->PostResolved();
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("'Inventory'"), std::string::npos) << error.what();
    }
}

TEST(Inventory, SetUpMakesTheFirstDefaultCurrentAndARebuildKeepsTheIndex)
{
    InventoryFixture f;
    f.Start();
    EXPECT_EQ(f.inventory->GetCurrentWeaponInfo(), f.fists);
    // The first selection raises the change and the clothing event but no ammunition event.
    EXPECT_EQ(f.events, (std::vector<std::string>{"Change", "Cloth"}));
    f.inventory->ReplaceWeapon(1);
    EXPECT_EQ(f.inventory->GetLoadedAmmo(), 3);
    EXPECT_EQ(f.inventory->GetTotalAmmo(), 5);
    EXPECT_EQ(f.last.AmmoParametrs.CurrentAmmoCount, 3);
    EXPECT_EQ(f.last.AmmoParametrs.TotalAmmoCount, 5);

    // A second firearm in the slots: same index, the event again for the same weapon.
    f.events.clear();
    // The fake's list is only data; Changed is what makes the inventory rebuild its weapons. Two
    // defaults and the shotgun then give three.
    f.slots.items = {f.shotgun};
    f.slots.Changed();
    EXPECT_EQ(f.inventory->EquippedWeapons().size(), 3u);
    EXPECT_EQ(f.inventory->CurrentWeaponIndex(), 1);
    EXPECT_EQ(f.inventory->GetCurrentWeaponInfo(), f.pistol);
    // The carried count is written back through the storage, which reports it.
    EXPECT_EQ(f.events, (std::vector<std::string>{"Ammo", "Change", "Cloth"}));

    // The same index again does nothing; an index outside the list is an error.
    f.events.clear();
    f.inventory->ReplaceWeapon(1);
    EXPECT_TRUE(f.events.empty());
    // With three weapons the valid indexes are 0 to 2, so 3 is the first one past the end.
    EXPECT_THROW(f.inventory->ReplaceWeapon(3), std::out_of_range);
    EXPECT_THROW(f.inventory->ReplaceWeapon(-2), std::out_of_range);
}

TEST(Inventory, ARebuildWithNoWeaponsSelectsNone)
{
    InventoryFixture f;
    f.Start();
    f.inventory->ReplaceWeapon(1);
    // Emptied only after the set-up, which would refuse it. A later rebuild accepts an empty list
    // and selects nothing.
    f.inventory->defaultWeapons.clear();
    f.slots.Changed();
    EXPECT_TRUE(f.inventory->EquippedWeapons().empty());
    EXPECT_EQ(f.inventory->GetCurrentWeapon(), nullptr);
    EXPECT_EQ(f.inventory->GetCurrentWeaponInfo(), nullptr);
    EXPECT_FALSE(f.inventory->IsAvailableToShoot());
    // Without a current weapon these calls and the following steps must pass quietly, as input and
    // frames go on arriving.
    f.inventory->SwitchWeapon(true);
    f.inventory->DecreaseAmmo();
    f.inventory->StartReloading();
    f.Run(0.2f);
    EXPECT_EQ(f.inventory->GetCurrentWeapon(), nullptr);
}

TEST(Inventory, SwitchingWrapsAtBothEndsAndTheInputTakesOnlyOneSteps)
{
    InventoryFixture f;
    // Two slot weapons after the two defaults give the indexes 0 to 3, so stepping back from 0
    // lands on 3.
    f.slots.items = {f.shotgun, &f.databases.Add(Firearm("Weapon/Rifle", 30, 30, "Ammo/Rifle"))};
    f.Start();
    ASSERT_EQ(f.inventory->EquippedWeapons().size(), 4u);
    f.inventory->SwitchWeapon(false);
    EXPECT_EQ(f.inventory->CurrentWeaponIndex(), 3);
    f.inventory->SwitchWeapon(true);
    EXPECT_EQ(f.inventory->CurrentWeaponIndex(), 0);
    using Zumbra::Velk::Common::Input::InputType;
    f.input.RaiseInputEvent(InputType::ChangeWeapon, 1.0f);
    EXPECT_EQ(f.inventory->CurrentWeaponIndex(), 1);
    f.input.RaiseInputEvent(InputType::ChangeWeapon, -1.0f);
    EXPECT_EQ(f.inventory->CurrentWeaponIndex(), 0);
    // A partial value is ignored; only 1 and -1 move the choice by one step.
    f.input.RaiseInputEvent(InputType::ChangeWeapon, 0.5f);
    EXPECT_EQ(f.inventory->CurrentWeaponIndex(), 0);
}

// Tests the calculation alone, without an inventory. A stat is a bonus on top of the base, so a
// value multiplies by 1 + stat.
TEST(Inventory, StatsUpgradeTheCurrentWeaponWithClipsRoundedToEven)
{
    FakeStats stats;
    stats.values = {{"Stat/FireRate", 0.25f}, {"Stat/Clip", 0.5f}, {"Stat/Damage", 0.1f}};
    auto pistol = Firearm("Weapon/Pistol", 12, 0, "Ammo/Pistol");
    pistol->fireRateStat = "Stat/FireRate";
    pistol->cartridgeClipSizeStat = "Stat/Clip";
    pistol->damageStat = "Stat/Damage";
    // Holds the stats by reference, so the values changed further down are seen without building a
    // new source.
    const auto source = [&stats](std::string_view id) { return stats.GetStatValue(id); };
    const auto computed = Inv::CalculateWeapon(*pistol, source);
    const auto* range = dynamic_cast<const Weapon::IRangeWeapon*>(computed.get());
    ASSERT_NE(range, nullptr);
    // 4 x 1.25 = 5 shots; below, 12 x 1.5 = 18 cartridges and 20 x 1.1 = 22 damage.
    EXPECT_FLOAT_EQ(range->FireRate(), 5.0f);
    EXPECT_EQ(range->CartridgeClipSize(), 18);
    EXPECT_FLOAT_EQ(range->Damage(), 22.0f);

    struct Case {
        int clip;
        float stat;
        int expected;
    };
    // Halves go to the even neighbour: 7.5 gives 8, 4.5 gives 4, 1.5 gives 2 and 10.5 gives 10.
    // Rounding halves up would give 5 and 11 for the second and fourth.
    const Case cases[] = {{5, 0.5f, 8}, {3, 0.5f, 4}, {1, 0.5f, 2}, {7, 0.5f, 10}, {4, 0.0f, 4}};
    for (const Case& c : cases) {
        stats.values["Stat/Clip"] = c.stat;
        pistol->cartridgeClipSize = c.clip;
        const auto upgraded = Inv::CalculateWeapon(*pistol, source);
        EXPECT_EQ(dynamic_cast<const Weapon::IRangeWeapon&>(*upgraded).CartridgeClipSize(), c.expected)
            << c.clip << " x " << (1.0f + c.stat);
    }
    // "Stat/None" and an empty id scale nothing; a record of no known kind has no damage.
    pistol->damageStat = "Stat/None";
    EXPECT_FLOAT_EQ(Inv::CalculateWeapon(*pistol, source)->Damage(), 20.0f);
    // The object is still a range record in C++; the calculation chooses by this field and
    // therefore returns a weapon that is not a range weapon.
    pistol->weaponType = static_cast<Weapon::WeaponType>(99);
    const auto bare = Inv::CalculateWeapon(*pistol, source);
    EXPECT_FLOAT_EQ(bare->Damage(), 0.0f);
    EXPECT_EQ(dynamic_cast<const Weapon::IRangeWeapon*>(bare.get()), nullptr);
}

TEST(Inventory, AReloadMovesCarriedRoundsIntoTheClip)
{
    InventoryFixture f;
    f.Start();
    f.inventory->ReplaceWeapon(1); // clip 12, 3 loaded, 5 carried
    f.events.clear();
    f.inventory->StartReloading();
    EXPECT_TRUE(f.inventory->WeaponIsReloading());
    EXPECT_FALSE(f.inventory->IsAvailableToShoot());
    // Eight steps, still short of the half second: no round moves before the reload ends.
    f.Run(0.4f);
    EXPECT_EQ(f.inventory->GetLoadedAmmo(), 3);
    f.Run(0.2f);
    EXPECT_FALSE(f.inventory->WeaponIsReloading());
    // The clip lacks 12 - 3 = 9 rounds but only 5 are carried, so all 5 move: 3 + 5 = 8 loaded and
    // none left in the storage.
    EXPECT_EQ(f.inventory->GetLoadedAmmo(), 8);
    EXPECT_EQ(f.inventory->GetTotalAmmo(), 0);
    EXPECT_EQ(f.storage.counts["Ammo/Pistol"], 0);
    // Only the first and the last two events are fixed, which leaves room for further ammunition
    // events between them. The check also protects the index arithmetic below.
    ASSERT_GE(f.events.size(), 3u);
    EXPECT_EQ(f.events[0], "StartReload");
    EXPECT_EQ(f.events[f.events.size() - 2], "Ammo");
    EXPECT_EQ(f.events.back(), "EndReload");

    // Nothing to do: a full clip, no carried rounds, a melee weapon, a reload already running.
    f.events.clear();
    f.inventory->StartReloading(); // no carried rounds left
    f.storage.SetItemCount("Ammo/Pistol", 40);
    // Cleared again because changing the count in the storage is itself reported as an ammunition
    // event.
    f.events.clear();
    f.inventory->StartReloading();
    f.inventory->StartReloading(); // already running
    // Two calls but one event, so the second call neither restarts nor repeats the reload.
    EXPECT_EQ(f.events, (std::vector<std::string>{"StartReload"}));
    f.Run(0.6f);
    // 8 loaded need only 4 of the 40 carried rounds to reach the clip size of 12.
    EXPECT_EQ(f.inventory->GetLoadedAmmo(), 12);
    f.events.clear();
    f.inventory->StartReloading(); // full
    f.inventory->ReplaceWeapon(0);
    f.inventory->StartReloading(); // melee
    // The one event comes from switching to the fists; neither refused reload raises anything.
    EXPECT_EQ(f.events, (std::vector<std::string>{"Change"}));
}

TEST(Inventory, TheLastCartridgeStartsAReloadOnTheNextAvailabilityCheck)
{
    InventoryFixture f;
    // Set on the record before Start, so the pistol is selected with a single round.
    f.pistol->cartridgeAmmo = 1;
    f.Start();
    f.inventory->ReplaceWeapon(1);
    EXPECT_TRUE(f.inventory->IsAvailableToShoot());
    f.inventory->DecreaseAmmo();
    // The event for a spent round names the weapon record as well as the counts.
    EXPECT_EQ(f.last.WeaponParametrs.NewCurrentWeapon, f.pistol);
    EXPECT_EQ(f.inventory->GetLoadedAmmo(), 0);
    f.inventory->DecreaseAmmo(); // an empty clip stays empty
    EXPECT_EQ(f.inventory->GetLoadedAmmo(), 0);
    // More than a query: with an empty clip and rounds to carry over, this check starts the
    // reload. Firing the last round does not, so the order of these lines matters.
    EXPECT_FALSE(f.inventory->IsAvailableToShoot());
    EXPECT_TRUE(f.inventory->WeaponIsReloading());
    f.Run(0.6f);
    EXPECT_TRUE(f.inventory->IsAvailableToShoot());
    // The clip was empty and 5 rounds were carried, so all of them are loaded.
    EXPECT_EQ(f.inventory->GetLoadedAmmo(), 5);
}

TEST(Inventory, AReloadAcrossAWeaponSwitchFillsTheFirearmCurrentAtItsEnd)
{
    InventoryFixture f;
    f.slots.items = {f.shotgun};
    f.shotgun->cartridgeAmmo = 2;
    f.Start();
    f.inventory->ReplaceWeapon(1);
    f.inventory->StartReloading();
    // Switching does not cancel the reload. When its time is up it fills whatever firearm is in
    // hand, not the one it began with.
    f.inventory->ReplaceWeapon(2); // the shotgun: clip 6, 2 loaded, 10 carried
    f.Run(0.6f);
    // The shotgun lacks 6 - 2 = 4 rounds, which leaves 10 - 4 = 6 carried. The pistol's record
    // keeps its 3.
    EXPECT_EQ(f.inventory->GetLoadedAmmo(), 6);
    EXPECT_EQ(f.inventory->GetTotalAmmo(), 6);
    EXPECT_EQ(f.pistol->cartridgeAmmo, 3);

    // Switched to the fists, the reload waits for a firearm.
    f.inventory->ReplaceWeapon(1);
    f.inventory->StartReloading();
    f.inventory->ReplaceWeapon(0);
    // Twice the reload time passes, yet the reload stays open because the fists cannot take
    // rounds.
    f.Run(1.0f);
    EXPECT_TRUE(f.inventory->IsReloading());
    f.inventory->ReplaceWeapon(1);
    // The waiting time has already been served, so the reload ends within two steps of the
    // pistol's return: 3 + 5 = 8.
    f.Run(0.1f);
    EXPECT_FALSE(f.inventory->IsReloading());
    EXPECT_EQ(f.inventory->GetLoadedAmmo(), 8);
}

TEST(Inventory, InfiniteAmmunitionCountsNineHundredNinetyNineAndTakesNothing)
{
    InventoryFixture f;
    f.Start();
    f.inventory->ReplaceWeapon(1);
    f.inventory->ToggleInfinityAmmo(true);
#if VELK_DEVELOPMENT_BUILD
    EXPECT_EQ(f.inventory->GetTotalAmmo(), 999);
    EXPECT_EQ(f.inventory->GetLoadedAmmo(), 999);
    EXPECT_EQ(f.inventory->CartrigeClipSize(), 999);
    f.inventory->DecreaseAmmo();
    // Checked on the record itself: the 999 is only what the getters report, and the stored count
    // is neither changed nor spent.
    EXPECT_EQ(f.pistol->cartridgeAmmo, 3);
    Inv::PlayerWeaponAmmo ammo;
    EXPECT_TRUE(f.inventory->GetWeaponAmmo(0, ammo)); // any index while the current record is a firearm
    EXPECT_EQ(ammo.TotalAmmo, 999);
    f.inventory->ToggleInfinityAmmo(false);
    // The real count is visible again as soon as the cheat is off.
    EXPECT_EQ(f.inventory->GetLoadedAmmo(), 3);
#else
    // The cheat is compiled out of release builds.
    EXPECT_EQ(f.inventory->GetLoadedAmmo(), 3);
    EXPECT_FALSE(f.inventory->IsInfinityAmmo());
#endif
}

TEST(Inventory, WeaponAmmoOfAnIndexReadsTheRecordAndTheStorage)
{
    InventoryFixture f;
    f.Start();
    Inv::PlayerWeaponAmmo ammo;
    // The weapon does not have to be in hand: the fists are current while the pistol's counts are
    // read.
    EXPECT_TRUE(f.inventory->GetWeaponAmmo(1, ammo));
    EXPECT_EQ(ammo.CartridgeAmmo, 3);
    EXPECT_EQ(ammo.TotalAmmo, 5);
    EXPECT_FALSE(f.inventory->GetWeaponAmmo(0, ammo)); // the fists
    // The structure still held 3 from the call before, so the 0 shows that a refused call clears
    // it.
    EXPECT_EQ(ammo.CartridgeAmmo, 0);
    // An index outside the list only returns false here, whereas ReplaceWeapon throws for it.
    EXPECT_FALSE(f.inventory->GetWeaponAmmo(5, ammo));
    EXPECT_FALSE(f.inventory->GetWeaponAmmo(-1, ammo));
}

TEST(Inventory, AQuestWeaponLocksTheChoiceAndLeavingAVehicleKeepsItsRule)
{
    InventoryFixture f;
    f.Start();
    f.inventory->ReplaceWeapon(1);
    try {
        // The shotgun exists but has an ordinary category, which is a different error from the
        // unknown id below.
        f.inventory->EquipQuestWeapon("Weapon/Shotgun");
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Non questWeapon!!!");
    }
    EXPECT_THROW(f.inventory->EquipQuestWeapon("Weapon/Nothing"), std::out_of_range);

    f.inventory->EquipQuestWeapon("Weapon/QuestRifle");
    EXPECT_FALSE(f.inventory->CanChangeWeapon());
    // A quest weapon is not part of the equipped list, so there is no index to report.
    EXPECT_EQ(f.inventory->CurrentWeaponIndex(), -1);
    // Expected outside any build condition, so a quest weapon has infinite ammunition in release
    // builds too, unlike the toggled cheat.
    EXPECT_EQ(f.inventory->GetLoadedAmmo(), 999);
    std::vector<const engine::Sprite*> icons;
    // An impossible starting value, so the 0 below proves that the call wrote the index. The list
    // then offers the quest weapon alone.
    int index = -5;
    f.inventory->GetAllEquippedWeaponsSprites(icons, index);
    EXPECT_EQ(icons.size(), 1u);
    EXPECT_EQ(index, 0);
    f.inventory->SwitchWeapon(true);
    EXPECT_EQ(f.inventory->CurrentWeaponIndex(), -1);

    // In and out of a vehicle: the quest weapon stays locked with infinite ammunition.
    f.inventory->EquipVehicleWeapon("Weapon/CarGun", {}, 0);
    // Leaving the vehicle must not simply lift the lock and the infinite ammunition, as both still
    // belong to the quest weapon.
    f.inventory->UnequipVehicleWeapon();
    EXPECT_FALSE(f.inventory->CanChangeWeapon());
    EXPECT_TRUE(f.inventory->IsInfinityAmmo());
    EXPECT_EQ(f.inventory->GetCurrentWeaponInfo()->GetName(), "Weapon/QuestRifle");

    f.inventory->UnequipQuestWeapon();
    EXPECT_TRUE(f.inventory->CanChangeWeapon());
    EXPECT_FALSE(f.inventory->IsInfinityAmmo());
    // The choice returns to the first default, not to the pistol that was in hand before the quest
    // weapon.
    EXPECT_EQ(f.inventory->GetCurrentWeaponInfo(), f.fists);
}

TEST(Inventory, VehicleGunsFillTheShootingSlotsAndLeaveTheHandWeapon)
{
    InventoryFixture f;
    f.Start();
    f.inventory->ReplaceWeapon(1);
    EXPECT_THROW(f.inventory->EquipVehicleWeapon("", {}, 0), std::invalid_argument);
    try {
        f.inventory->EquipVehicleWeapon("Weapon/Pistol", {}, 0);
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Non Vehicle weapon!!!");
    }
    // The same gun is mounted twice, in shooting slots 0 and 1; the last argument is the slot
    // passed on to the shooter.
    f.inventory->EquipVehicleWeapon("Weapon/CarGun", {}, 0);
    f.inventory->EquipVehicleWeapon("Weapon/CarGun", {}, 1);
    // Stops the test here if a slot is missing, since the next line reads the second entry.
    ASSERT_EQ(f.shooter.equipped.size(), 2u);
    EXPECT_EQ(f.shooter.equipped[1].second, 1);
    EXPECT_FALSE(f.inventory->CanChangeWeapon());
    EXPECT_TRUE(f.inventory->IsInfinityAmmo());
    // The guns go to the shooter, so the weapon in hand stays the pistol although switching is
    // locked.
    EXPECT_EQ(f.inventory->GetCurrentWeaponInfo(), f.pistol);
    f.inventory->UnequipVehicleWeapon();
    // One call removes both guns.
    EXPECT_EQ(f.shooter.unequips, 1);
    EXPECT_TRUE(f.inventory->CanChangeWeapon());
    EXPECT_FALSE(f.inventory->IsInfinityAmmo());
    // The record's own count again, untouched by the infinite ammunition of the vehicle.
    EXPECT_EQ(f.inventory->GetLoadedAmmo(), 3);
}

TEST(Inventory, ConsumablesAreUsedOnlyWhenTheyHelp)
{
    using Zumbra::Velk::Common::Input::InputType;
    // Each row after the first changes one condition of the successful use, so a failure points to
    // the check that broke.
    struct Case {
        const char* name;
        int count;
        bool alive;
        float hp;
        bool used;
    };
    const Case cases[] = {
        {"hurt", 1, true, 60.0f, true},
        {"none left", 0, true, 60.0f, false},
        {"full health", 1, true, 100.0f, false},
        {"dead", 1, false, 60.0f, false},
    };
    for (const Case& c : cases) {
        InventoryFixture f;
        // Written straight into the fake's map before Start, so no storage event is involved.
        f.storage.counts[InventoryManager::MedKitId] = c.count;
        f.player.alive = c.alive;
        f.player.hp = c.hp;
        f.Start();
        f.input.RaiseInputEvent(InputType::UseMedKit, 1.0f);
        // Healing, the item count and the sound go together: a refused use must neither take an
        // item nor play anything.
        EXPECT_EQ(f.player.heals.size(), c.used ? 1u : 0u) << c.name;
        EXPECT_EQ(f.storage.counts[InventoryManager::MedKitId], c.used ? c.count - 1 : c.count) << c.name;
        EXPECT_EQ(f.sound.plays.size(), c.used ? 1u : 0u) << c.name;
    }
    // Armour at its maximum is not used; below, it adds half the maximum.
    InventoryFixture f;
    f.storage.counts[InventoryManager::ArmorId] = 2;
    f.player.armor = 100.0f;
    f.Start();
    f.input.RaiseInputEvent(InputType::UseArmor, 1.0f);
    EXPECT_TRUE(f.player.armors.empty());
    f.player.armor = 40.0f;
    f.input.RaiseInputEvent(InputType::UseArmor, 0.5f); // only a press of exactly 1
    EXPECT_TRUE(f.player.armors.empty());
    f.input.RaiseInputEvent(InputType::UseArmor, 1.0f);
    // Half of the maximum of 100 is passed on, whatever the current value of 40 is.
    EXPECT_EQ(f.player.armors, (std::vector<float>{50.0f}));
    // The repair kit is not used on foot.
    f.storage.SetItemCount(InventoryManager::RepairKitId, 3);
    f.input.RaiseInputEvent(InputType::UseRepaitKit, 1.0f);
    EXPECT_EQ(f.storage.counts[InventoryManager::RepairKitId], 3);
}

TEST(Inventory, AutomaticUseFollowsThresholdsAndTheOption)
{
    InventoryFixture f;
    f.storage.counts[InventoryManager::MedKitId] = 3;
    f.storage.counts[InventoryManager::ArmorId] = 3;
    // Both values lie one point above their thresholds for a maximum of 100: 30 for health and 20
    // for armour. Nothing may be used yet.
    f.player.hp = 31.0f;
    f.player.armor = 21.0f;
    f.Start();
    f.Run(0.1f);
    EXPECT_TRUE(f.player.heals.empty());
    EXPECT_TRUE(f.player.armors.empty());
    // The medkit's threshold follows the maximum every frame; the armour's was fixed at first need.
    f.player.maxHp = 200.0f; // 31 <= 60
    // Had the armour's threshold followed the new maximum, it would be 40 and 21 would trigger a
    // use. It stays at the 20 worked out from the first maximum.
    f.player.maxArmor = 200.0f; // 21 > 20 still
    // Exactly one step, so the count shows one use in one frame.
    f.Run(0.05f);
    EXPECT_EQ(f.player.heals.size(), 1u);
    EXPECT_TRUE(f.player.armors.empty());
    // Equal to the threshold, which already counts as low enough.
    f.player.armor = 20.0f;
    f.Run(0.05f);
    EXPECT_EQ(f.player.armors.size(), 1u);

    // With the option off nothing is used automatically.
    InventoryFixture off;
    // Saved before Start, so the option is already off when the inventory is set up. Health of 10
    // is well below the threshold of 30.
    off.preferences.SaveRawValue("AutoUseConsumables", false);
    off.storage.counts[InventoryManager::MedKitId] = 3;
    off.player.hp = 10.0f;
    off.Start();
    off.Run(0.2f);
    EXPECT_TRUE(off.player.heals.empty());
}

TEST(Inventory, AFreeUseAddsTheItemFirst)
{
    InventoryFixture f;
    f.player.hp = 50.0f;
    f.Start();
    // The storage holds no medkit. One is added and used up at once, so the count ends at 0 while
    // the player is healed by 50.
    f.inventory->UseExtraUsable(InventoryManager::MedKitId);
    EXPECT_EQ(f.player.heals, (std::vector<float>{50.0f}));
    EXPECT_EQ(f.storage.counts[InventoryManager::MedKitId], 0);
    f.inventory->UseExtraUsable("Item/Unknown");
    // Asks for the key instead of reading the entry, because reading through the index operator
    // would create it. An unknown item must not be added at all.
    EXPECT_EQ(f.storage.counts.count("Item/Unknown"), 0u);
}

} // namespace
