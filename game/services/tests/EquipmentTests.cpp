/*
 * Runs the real slots, storage and stats managers against fake databases and preferences, and
 * checks what equipping, counting and restarting do to them. EquipmentRig wires the three in
 * dependency order: slots first, storage on top of slots, stats on top of both. A test then calls
 * a manager and reads the result through getters, listener counters, the tracking fake or the
 * preference store. Equipment changes flow from slots to stats, which recompute modifiers and look
 * values up on a curve. The preference store belongs to the test rather than the rig, so a second
 * Start on the same store plays the part of a restart.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/services/meta/SlotsManager.h"
#include "game/services/meta/StatsManager.h"
#include "game/services/meta/StorageManager.h"
#include "game/services/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Zumbra::Velk::Global;
using Zumbra::Velk::Common::Clothes::ClothesInfo;
using Zumbra::Velk::Common::Clothes::ClothesSlot;
using Zumbra::Velk::Common::Database::IInfo;
using Zumbra::Velk::Common::EventController::EventContextType;
using Zumbra::Velk::Common::EventController::Listener;
using Zumbra::Velk::Common::EventController::SlotsEquipmentEvent;
using Zumbra::Velk::Common::EventController::SlotsEquipmentEventParametrs;
using Zumbra::Velk::Common::EventController::StatsRecalculateEvent;
using Zumbra::Velk::Common::EventController::StatsRecalculateEventParametrs;
using Zumbra::Velk::Common::EventController::StorageChangeCountEvent;
using Zumbra::Velk::Common::EventController::StorageEventParametrs;
using Zumbra::Velk::Common::Stats::StatSkillInfo;
using Zumbra::Velk::Common::Stats::StatTypeInfo;
using Zumbra::Velk::Common::Weapon::WeaponInfo;
using Zumbra::Velk::Common::Weapon::WeaponSlot;
using services_test::FakeDatabases;
using services_test::FakePreferences;
using services_test::SetInjected;
using Storage::StorageTrackingId;

// Carries just a name and an active flag, which is enough to be found as a database entry and
// equipped as an ability. The flag decides which group of ability places it goes into.
class TestAbility final : public IInfo, public Slots::IEquippableAbility {
public:
    TestAbility(std::string id, bool active) : id_(std::move(id)), active_(active) {}
    std::string GetName() const override { return id_; }
    bool IsActiveAbility() const override { return active_; }

private:
    std::string id_;
    bool active_;
};

class FakeTracking final : public Storage::IStorageTracking {
public:
    ENGINE_TYPE_INLINE(FakeTracking, void, "Test.FakeStorageTracking") { t.Implements<Storage::IStorageTracking>(); }
    FakeTracking() = default;
    // Copying goes through the default constructor, so a copy starts with an empty event list
    // instead of inheriting what the source recorded.
    FakeTracking(const FakeTracking&) : FakeTracking() {}
    void TrackEvent(StorageTrackingId id, int amount) override { events.emplace_back(id, amount); }
    std::vector<std::pair<StorageTrackingId, int>> events;
};

// The tests rely on exact ids and numbers here. Changing a slot list, an upgrade or a curve key
// shifts expected values further down, such as 150 and 200 for Stat/MaxHP.
void FillDatabase(FakeDatabases& db)
{
    // Each upgrade pair is a stat name and the modifier the garment adds to it while worn; an
    // empty list means the garment leaves stats alone.
    auto clothes = [&](const char* id, std::vector<ClothesSlot> slots, std::vector<std::pair<const char*, float>> ups) {
        auto info = std::make_unique<ClothesInfo>();
        info->clothesName = id;
        info->occupiedSlots = std::move(slots);
        for (auto& [stat, modifier] : ups) {
            info->statsUpgrade.push_back({stat, modifier});
        }
        db.Add(std::move(info));
    };
    clothes("Cloth/Shirt", {ClothesSlot::Body}, {});
    clothes("Cloth/Gloves", {ClothesSlot::Hands}, {});
    // Covers two slots, so it collides with the shirt on Body but not with the gloves, and it
    // raises Stat/MaxHP by one curve step.
    clothes("Cloth/Jacket", {ClothesSlot::Body, ClothesSlot::Arms}, {{"Stat/MaxHP", 1.0f}});
    // Names a stat that is never added below, to exercise the warning for upgrades that point
    // nowhere.
    clothes("Cloth/Odd", {ClothesSlot::Hat}, {{"Stat/Nope", 1.0f}});
    // Both share the Pistol slot, so equipping or previewing one has to push the other out.
    for (const char* id : {"Weapon/Pistol/A", "Weapon/Pistol/B"}) {
        auto weapon = std::make_unique<WeaponInfo>();
        weapon->weaponName = id;
        weapon->weaponSlot = WeaponSlot::Pistol;
        db.Add(std::move(weapon));
    }
    // A skill is equipped by its own name but feeds the stat named in statTypeName. Its 1.0 adds
    // to the jacket's 1.0, giving a modifier sum of 2.
    auto skill = std::make_unique<StatSkillInfo>();
    skill->statSkillName = "Stat/MaxHP/lvl1";
    skill->statTypeName = "Stat/MaxHP";
    skill->increaseArg = 1.0f;
    db.Add(std::move(skill));
    auto maxHp = std::make_unique<StatTypeInfo>();
    maxHp->statName = "Stat/MaxHP";
    // The modifier sum is the position on the curve: 0 gives 100, 1 gives 150 and 2 gives 200. The
    // last key also serves as the stat's maximum.
    maxHp->valueCurve = engine::AnimationCurve({{0.0f, 100.0f}, {1.0f, 150.0f}, {2.0f, 200.0f}});
    db.Add(std::move(maxHp));
    auto armor = std::make_unique<StatTypeInfo>();
    armor->statName = "Stat/ArmorPower";
    armor->valueCurve = engine::AnimationCurve({{0.0f, 5.0f}, {10.0f, 50.0f}});
    db.Add(std::move(armor));
    // Four active abilities are one more than the active group holds, which forces the shift that
    // the ability test looks for.
    for (const char* id : {"Ability/A", "Ability/B", "Ability/C", "Ability/D"}) {
        db.Add(std::make_unique<TestAbility>(id, true));
    }
    db.Add(std::make_unique<TestAbility>("Ability/P", false));
}

/// Slots, storage and stats over one preference store.
struct EquipmentRig {
    // Declared first and therefore destroyed last, after the fakes and after the destructor body
    // has destroyed the scene object.
    engine::Engine engine;
    FakeDatabases db;
    FakeTracking tracking;
    Preferences::IPreferenceManager* prefs = nullptr;
    engine::SceneObject* object = nullptr;
    Slots::SlotsManager* slots = nullptr;
    Storage::StorageManager* storage = nullptr;
    Stats::StatsManager* stats = nullptr;
    // The counters and storageEvents add up over the rig's lifetime; neither Start nor Stop resets
    // them, so tests clear them or compare differences.
    int slotEvents = 0;
    int statEvents = 0;
    std::vector<StorageEventParametrs> storageEvents;

    EquipmentRig() { FillDatabase(db); }
    ~EquipmentRig() { Stop(); }
    // Each manager gets its injected fields before its PostResolved call, and managers are
    // resolved in the order they depend on each other. The store must outlive the started
    // managers, since they keep the raw pointer. Call Stop before calling Start again, because
    // Start overwrites object without destroying the old one.
    void Start(Preferences::IPreferenceManager* store, std::vector<Storage::StorageManager::DefaultEquip> defaults = {})
    {
        prefs = store;
        object = engine.CreateObject("Services");
        slots = object->AddComponent<Slots::SlotsManager>();
        SetInjected(*slots, "databaseManager", static_cast<Zumbra::Velk::Common::Database::IDatabaseManager*>(&db));
        SetInjected(*slots, "preferenceManager", prefs);
        slots->PostResolved();
        storage = object->AddComponent<Storage::StorageManager>();
        // Has to be set before storage->PostResolved(), which is where starting items are granted.
        storage->defaultEquips = std::move(defaults);
        storage->SetTracking(&tracking);
        SetInjected(*storage, "databaseManager", static_cast<Zumbra::Velk::Common::Database::IDatabaseManager*>(&db));
        SetInjected(*storage, "preferenceManager", prefs);
        SetInjected(*storage, "slotsManager", static_cast<Slots::ISlotsManager*>(slots));
        // Both listeners go in before storage is resolved, so events raised while starting items
        // are granted and equipped are recorded too. The numbers 1, 2 and 3 keep the rig's three
        // listeners distinct, as they share the same owner pointer.
        storage->AddListener<StorageChangeCountEvent>(
            Listener<StorageEventParametrs>::FromFunction(this, 1, [this](const auto& p) { storageEvents.push_back(p); }),
            EventContextType::Global);
        slots->AddListener<SlotsEquipmentEvent>(
            Listener<SlotsEquipmentEventParametrs>::FromFunction(this, 2, [this](const auto&) { ++slotEvents; }),
            EventContextType::Global);
        storage->PostResolved();
        stats = object->AddComponent<Stats::StatsManager>();
        SetInjected(*stats, "databaseManager", static_cast<Zumbra::Velk::Common::Database::IDatabaseManager*>(&db));
        SetInjected(*stats, "storageManager", static_cast<Storage::IStorageManager*>(storage));
        SetInjected(*stats, "slotsManager", static_cast<Slots::ISlotsManager*>(slots));
        stats->PostResolved();
        // Added after stats has resolved, so statEvents leaves out anything raised during that
        // step.
        stats->AddListener<StatsRecalculateEvent>(
            Listener<StatsRecalculateEventParametrs>::FromFunction(this, 3, [this](const auto&) { ++statEvents; }),
            EventContextType::Global);
    }
    // Can be called repeatedly: object is cleared after the first call, so the destructor does
    // nothing after an explicit Stop. The slots, storage and stats pointers are not cleared and
    // must not be used until the next Start.
    void Stop()
    {
        if (object != nullptr) {
            engine.DestroyImmediate(object);
            object = nullptr;
        }
    }
    // Returns names in the order the slots manager lists them, clothes before weapons in the cases
    // tested here. A non-empty preview id is shown as if equipped, without changing the real
    // equipment.
    std::vector<std::string> Equipped(std::string_view preview = "") const
    {
        std::vector<IInfo*> items;
        slots->GetAllEquippedItems(items, preview);
        std::vector<std::string> ids;
        for (IInfo* info : items) {
            ids.push_back(info->GetName());
        }
        return ids;
    }
};

TEST(ItemStorage, CountChangesAreSavedAnnouncedAndTrackedByWhatChanged)
{
    FakePreferences prefs;
    EquipmentRig rig;
    rig.Start(&prefs);
    // An item that was never stored reads as a count of 0 and as not bought, rather than as an
    // error.
    EXPECT_EQ(rig.storage->GetItemCount("Weapon/Never"), 0);
    EXPECT_FALSE(rig.storage->IsItemBought("Weapon/Never"));

    // Money with an argument sets the count. The lists are cleared right after, so that only the
    // spending below is examined.
    rig.storage->Money(5);
    rig.tracking.events.clear();
    rig.storageEvents.clear();
    rig.storage->ChangeItemCount("Currency/Money", -10);
    EXPECT_EQ(rig.storage->Money(), 0);
    ASSERT_EQ(rig.storageEvents.size(), 1u);
    EXPECT_EQ(rig.storageEvents[0].OldValue, 5);
    EXPECT_EQ(rig.storageEvents[0].NewValue, 0);
    ASSERT_EQ(rig.tracking.events.size(), 1u);
    EXPECT_EQ(rig.tracking.events[0], std::make_pair(StorageTrackingId::MoneySpent, 5)) << "spending 10 of 5 reports 5";

    // With the count already 0, taking 3 clamps back to 0, adding 0 changes nothing, and setting 0
    // matches the stored value. None of the three may save, raise an event or track.
    const int savesBefore = prefs.saves["BoughtItems"];
    rig.tracking.events.clear();
    rig.storageEvents.clear();
    rig.storage->ChangeItemCount("Currency/Money", -3);
    rig.storage->ChangeItemCount("Currency/Money", 0);
    rig.storage->SetItemCount("Currency/Money", 0);
    EXPECT_EQ(prefs.saves["BoughtItems"], savesBefore) << "no change, no save";
    EXPECT_TRUE(rig.storageEvents.empty());
    EXPECT_TRUE(rig.tracking.events.empty());

    // Rows run in order on one storage, so counts carry over: SkillPoints goes 0, 1, 0 and
    // SmallMedkit goes 0, 2, 1. Some items are tracked in one direction: gaining skill points or
    // medkits reports nothing, while spending or using them does.
    const struct {
        const char* item;
        int amount;
        std::vector<std::pair<StorageTrackingId, int>> tracked;
    } cases[] = {
        {"Currency/SkillPoints", 1, {}},
        {"Currency/SkillPoints", -1, {{StorageTrackingId::SpSpent, 1}}},
        {"Currency/Gems", 3, {{StorageTrackingId::GemsEarned, 3}}},
        {"Currency/Level", 1, {{StorageTrackingId::LvlEarned, 1}}},
        {"Item/SmallMedkit", 2, {}},
        {"Item/SmallMedkit", -1, {{StorageTrackingId::HealUsed, 1}}},
        {"Weapon/Pistol/A", 1, {}},
    };
    for (const auto& c : cases) {
        rig.tracking.events.clear();
        rig.storage->ChangeItemCount(c.item, c.amount);
        EXPECT_EQ(rig.tracking.events, c.tracked) << c.item << " " << c.amount;
    }
    // Gems stands at 3 from the table above. SetItemCount stores -4 as given, whereas
    // ChangeItemCount stops at 0.
    rig.storage->SetItemCount("Currency/Gems", -4);
    EXPECT_EQ(rig.storage->Gems(), -4) << "a set has no lower bound";
}

TEST(ItemStorage, CountsAndTheirChangesStayInRangeNearTheLimits)
{
    using Id = StorageTrackingId;
    // The stored count and the tracked difference are limited separately. Going from -5 to
    // INT32_MAX is a change of 2147483652, which does not fit an int, so INT32_MAX is tracked.
    // Gaining INT32_MAX from INT32_MAX - 10 stops at the top and tracks the 10 really added. From
    // INT32_MIN the same gain would give -1, which the lower bound of ChangeItemCount lifts to 0.
    const struct {
        const char* label;
        int start;
        bool set; ///< SetItemCount with `value`, else ChangeItemCount by it
        int value;
        int expected;
        std::vector<std::pair<Id, int>> tracked;
    } cases[] = {
        {"set from below zero to the top", -5, true, INT32_MAX, INT32_MAX, {{Id::MoneyEarned, INT32_MAX}}},
        {"set to the bottom", 7, true, INT32_MIN, INT32_MIN, {{Id::MoneySpent, INT32_MAX}}},
        {"set from the bottom to the top", INT32_MIN, true, INT32_MAX, INT32_MAX, {{Id::MoneyEarned, INT32_MAX}}},
        {"gain past the top", INT32_MAX - 10, false, INT32_MAX, INT32_MAX, {{Id::MoneyEarned, 10}}},
        {"gain on a count far below zero", INT32_MIN, false, INT32_MAX, 0, {{Id::MoneyEarned, INT32_MAX}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FakePreferences prefs;
        EquipmentRig rig;
        rig.Start(&prefs);
        rig.storage->SetItemCount("Currency/Money", c.start);
        // Setting the start value is itself a tracked change, so it is dropped before the step
        // under test.
        rig.tracking.events.clear();
        if (c.set) {
            rig.storage->SetItemCount("Currency/Money", c.value);
        } else {
            rig.storage->ChangeItemCount("Currency/Money", c.value);
        }
        EXPECT_EQ(rig.storage->Money(), c.expected);
        EXPECT_EQ(rig.tracking.events, c.tracked);
    }
}

TEST(ItemStorage, StartingItemsAreGrantedOnlyOnTheFirstRun)
{
    FakePreferences prefs;
    {
        EquipmentRig rig;
        // The fields are item, count and whether to equip it. Only the pistol asks to be equipped,
        // and Item/Armor with a count of 0 changes nothing and so raises no event.
        rig.Start(&prefs, {{"Currency/Money", 100, false}, {"Weapon/Pistol/A", 1, true}, {"Item/Armor", 0, false}});
        EXPECT_EQ(rig.storage->Money(), 100);
        EXPECT_TRUE(rig.slots->IsItemEquipped("Weapon/Pistol/A"));
        EXPECT_EQ(rig.storageEvents.size(), 2u) << "one event per starting item whose count is not 0";
        rig.storage->Money(40);
    }
    EquipmentRig again;
    // The first rig was destroyed at the end of its scope, leaving only prefs. Since it already
    // holds saved items, the default of 100 is ignored and the 40 set last is kept.
    again.Start(&prefs, {{"Currency/Money", 100, false}});
    EXPECT_EQ(again.storage->Money(), 40);
    EXPECT_TRUE(again.storageEvents.empty());
}

TEST(EquipmentSlots, ClothesDisplaceWhatSharesTheirSlots)
{
    FakePreferences prefs;
    EquipmentRig rig;
    rig.Start(&prefs);
    rig.slots->EquipItem("Cloth/Shirt");
    rig.slots->EquipItem("Cloth/Gloves");
    // The jacket needs Body and Arms. The shirt holds Body and is removed completely, while the
    // gloves on Hands share nothing with it and stay.
    rig.slots->EquipItem("Cloth/Jacket");
    EXPECT_FALSE(rig.slots->IsItemEquipped("Cloth/Shirt"));
    EXPECT_TRUE(rig.slots->IsItemEquipped("Cloth/Gloves"));
    EXPECT_EQ(rig.slots->GetClothInSlot(ClothesSlot::Body)->GetName(), "Cloth/Jacket");
    EXPECT_EQ(rig.slots->GetClothInSlot(ClothesSlot::Arms)->GetName(), "Cloth/Jacket");
    EXPECT_EQ(rig.slots->GetClothInSlot(ClothesSlot::Head), nullptr);
    rig.slots->UnequipItem("Cloth/Jacket");
    EXPECT_EQ(rig.slots->GetClothInSlot(ClothesSlot::Arms), nullptr);
    // Three equips and one unequip make four events; the shirt being displaced by the jacket does
    // not add one of its own.
    EXPECT_EQ(rig.slotEvents, 4);
    rig.slots->UnequipItem("Cloth/Jacket");
    EXPECT_EQ(rig.slotEvents, 4) << "taking off what is not worn is silent";
}

// A save from an older content version: stored ids that no database holds (or that now name another kind of
// entry) are taken off with a warning; the rest of the equipment stands.
TEST(EquipmentSlots, StoredIdsTheDatabasesNoLongerHoldAreTakenOff)
{
    FakePreferences prefs;
    auto weapons = std::make_shared<Preferences::StringSetValue>();
    // One id is unknown, one is valid, and one exists in the database but is clothing stored among
    // weapons. The set is cleaned in place, which is why the test can check it through its own
    // pointer afterwards.
    weapons->Items = {"Weapon/Retired", "Weapon/Pistol/A", "Cloth/Shirt"};
    auto clothes = std::make_shared<Preferences::StringSetValue>();
    clothes->Items = {"Cloth/Jacket", "Cloth/Retired"};
    prefs.values["EquippedWeapons"] = std::shared_ptr<Preferences::IPreferenceObject>(weapons);
    prefs.values["EquippedClothes"] = std::shared_ptr<Preferences::IPreferenceObject>(clothes);
    EquipmentRig rig;
    // Capturing has to begin before Start, because the stored ids are checked, and the warnings
    // written, while the slots manager resolves.
    engine::ScopedLogCapture log;
    rig.Start(&prefs);
    for (const char* id : {"Weapon/Retired", "Cloth/Retired", "Cloth/Shirt"}) {
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, std::string("'") + id + "'")) << id;
        EXPECT_FALSE(rig.slots->IsItemEquipped(id)) << id;
    }
    EXPECT_EQ(weapons->Items, (std::set<std::string>{"Weapon/Pistol/A"}));
    EXPECT_EQ(clothes->Items, (std::set<std::string>{"Cloth/Jacket"}));
    // Two bad weapon ids still lead to a single save, so the set is written once after cleaning
    // rather than once per removed id.
    EXPECT_EQ(prefs.saves["EquippedWeapons"], 1) << "the cleaned set is stored again";
    EXPECT_EQ(prefs.saves["EquippedClothes"], 1);
    EXPECT_EQ(rig.slots->GetClothInSlot(ClothesSlot::Body)->GetName(), "Cloth/Jacket");
    EXPECT_EQ(rig.slots->GetClothInSlot(ClothesSlot::Hands), nullptr) << "a slot nobody holds stays free";
    EXPECT_EQ(rig.Equipped(), (std::vector<std::string>{"Cloth/Jacket", "Weapon/Pistol/A"}));
}

TEST(EquipmentSlots, WeaponsAndPreviews)
{
    FakePreferences prefs;
    EquipmentRig rig;
    rig.Start(&prefs);
    rig.slots->EquipItem("Weapon/Pistol/A");
    rig.slots->EquipItem("Cloth/Shirt");
    // The preview takes the place of the equipped pistol in the list, since both use the same
    // slot. The real equipment is untouched, and slotEvents further down still counts just the two
    // equips.
    EXPECT_EQ(rig.Equipped("Weapon/Pistol/B"), (std::vector<std::string>{"Cloth/Shirt", "Weapon/Pistol/B"}));
    EXPECT_EQ(rig.Equipped("Weapon/Pistol/A"), (std::vector<std::string>{"Cloth/Shirt", "Weapon/Pistol/A"}))
        << "a previewed equipped weapon is listed once, last";

    engine::ScopedLogCapture log;
    // Equipping something already equipped is refused with a logged error and no event. A stat
    // type is a known entry that cannot be equipped, so it raises no event either, and the count
    // stays at 2.
    rig.slots->EquipItem("Weapon/Pistol/A");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Tried to equip unequippable"));
    rig.slots->EquipItem("Stat/ArmorPower");
    EXPECT_EQ(rig.slotEvents, 2);
    // An id missing from the database throws when equipped directly, unlike a stored id, which is
    // dropped with a warning at load.
    EXPECT_THROW(rig.slots->EquipItem("Weapon/Unknown"), std::out_of_range);

    rig.slots->EquipItem("Weapon/Pistol/B");
    EXPECT_FALSE(rig.slots->IsItemEquipped("Weapon/Pistol/A")) << "one weapon per slot";
}

TEST(EquipmentSlots, AbilitiesFillTheirGroupAndShiftWhenFull)
{
    FakePreferences prefs;
    EquipmentRig rig;
    rig.Start(&prefs);
    for (const char* id : {"Ability/A", "Ability/B", "Ability/C", "Ability/D", "Ability/P"}) {
        rig.slots->EquipItem(id);
    }
    // Places 0 to 2 take active abilities and passive ones start at place 3. A, B and C fill the
    // active group, then D pushes out A and moves the rest down, while P lands in place 3.
    EXPECT_EQ(rig.slots->AbilityPlaces(),
              (std::vector<std::string>{"Ability/B", "Ability/C", "Ability/D", "Ability/P", "", ""}));

    const int before = rig.slotEvents;
    // Naming a place overrides the grouping: C is active but goes to place 4. It leaves place 1
    // empty instead of closing the gap, so an ability never sits in two places.
    rig.slots->EquipAbilityInSlot("Ability/C", 4);
    EXPECT_EQ(rig.slots->AbilityPlaces(), (std::vector<std::string>{"Ability/B", "", "Ability/D", "Ability/P", "Ability/C", ""}));
    EXPECT_EQ(rig.slotEvents - before, 2) << "once for the removal, once for the placing";

    std::map<IInfo*, int> places;
    rig.slots->GetAllEqippedAbilities(places);
    // B, C, D and P are listed; empty places are left out of the map.
    EXPECT_EQ(places.size(), 4u);
}

TEST(Stats, ValuesFollowTheEquipment)
{
    FakePreferences prefs;
    EquipmentRig rig;
    rig.Start(&prefs);
    EXPECT_FLOAT_EQ(rig.stats->GetStatValue("Stat/MaxHP"), 100.0f) << "nothing equipped: the first key";
    EXPECT_FLOAT_EQ(rig.stats->GetStatValue("Stat/ArmorPower"), 5.0f);
    EXPECT_FLOAT_EQ(rig.stats->GetStatMaxValue("Stat/MaxHP"), 200.0f);
    // Asking for the maximum of an unknown stat gives 0, while asking for its value throws.
    // Callers cannot treat the two getters alike.
    EXPECT_FLOAT_EQ(rig.stats->GetStatMaxValue("Stat/Nope"), 0.0f);
    try {
        rig.stats->GetStatValue("Stat/Nope");
        ADD_FAILURE() << "an unknown stat has no value";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "No such StatType: Stat/Nope");
    }

    // Only the difference is compared, so computations already done during startup do not matter.
    const int computations = rig.stats->Computations();
    rig.slots->EquipItem("Cloth/Jacket");
    rig.slots->EquipItem("Stat/MaxHP/lvl1");
    EXPECT_EQ(rig.stats->Computations() - computations, 2);
    EXPECT_EQ(rig.statEvents, 2) << "one recalculation event per equipment event";
    // The jacket and the skill each add 1, and position 2 on the curve is the key with value 200.
    EXPECT_FLOAT_EQ(rig.stats->GetStatModifiers("Stat/MaxHP"), 2.0f);
    EXPECT_FLOAT_EQ(rig.stats->GetStatValue("Stat/MaxHP"), 200.0f);

    engine::ScopedLogCapture log;
    rig.slots->EquipItem("Cloth/Odd");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Can not find stat with name: Stat/Nope"));
}

// Owned items, equipment and the stats computed from them come back after a restart, stored as
// typed JSON envelopes under their keys.
TEST(Equipment, SurvivesARestartThroughThePreferenceStore)
{
    // The rig has to be declared before the store, which is built on the rig's engine.
    EquipmentRig rig;
    services_test::RealPreferences store(rig.engine);
    rig.Start(store.prefs);
    rig.storage->Money(250);
    rig.storage->ChangeItemCount("Weapon/Pistol/A", 1);
    rig.slots->EquipItem("Weapon/Pistol/A");
    rig.slots->EquipItem("Cloth/Jacket");
    rig.slots->EquipItem("Ability/P");
    // The strings are read from the disk side of the store, so pending values are pushed there
    // first.
    store.Push();
    EXPECT_EQ(store.disk.store->GetString("BoughtItems"),
              R"({"Currency/Money":250,"Weapon/Pistol/A":1,"$type":"System.Collections.Generic.Dictionary`2[System.String,System.Int32]"})");
    // A set has no keys to sit beside the type name, so its items are wrapped in $content, while
    // the dictionary above keeps its entries at the top level.
    EXPECT_EQ(store.disk.store->GetString("EquippedClothes"),
              R"({"$content":["Cloth/Jacket"],"$type":"System.Collections.Generic.HashSet`1[System.String]"})");

    // The managers hold a pointer to the store's preferences, so they are torn down before the
    // store restarts and started again with store.prefs read anew.
    rig.Stop();
    store.Restart();
    // The default of 5 must not replace the saved 250, which shows that the stored items were
    // found.
    rig.Start(store.prefs, {{"Currency/Money", 5, false}});
    EXPECT_EQ(rig.storage->Money(), 250);
    EXPECT_TRUE(rig.slots->IsItemEquipped("Weapon/Pistol/A"));
    EXPECT_EQ(rig.slots->GetClothInSlot(ClothesSlot::Arms)->GetName(), "Cloth/Jacket");
    EXPECT_EQ(rig.slots->AbilityPlaces()[3], "Ability/P");
    // The jacket alone gives a modifier of 1, hence 150; the stat is computed again from the
    // restored equipment.
    EXPECT_FLOAT_EQ(rig.stats->GetStatValue("Stat/MaxHP"), 150.0f);
}

} // namespace
