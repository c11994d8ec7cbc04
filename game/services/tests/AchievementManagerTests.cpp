/*
 * Checks how achievement progress is counted, saved and turned into rewards, with the real manager
 * running over in-memory fakes. A test builds a world, calls Start to wire and resolve the
 * manager, reports progress with SendEvent, and then reads the fakes back: preferences for rates
 * and levels, storage for item counts, slots for equipped weapons. The preferences belong to the
 * world and not to the manager, so a second Start in the same world acts as a restart with saved
 * progress.
 */
#include "game/services/meta/AchievementManager.h"

#include "engine/core/Engine.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/services/tests/ServiceDoubles.h"

#include <gtest/gtest.h>

using namespace services2_test;
using namespace Zumbra::Velk::Global::Achievements;

namespace {

// Item counts live in a map, where an id without an entry reads as 0 and so as not bought.
// Listener calls are accepted and dropped, so a change made here raises no storage event.
class FakeStorage final : public Zumbra::Velk::Global::Storage::IStorageManager {
public:
    // The transparent comparator lets find take a string_view directly. The writes still build a
    // std::string, because operator[] needs the key type.
    std::map<std::string, int, std::less<>> counts;
    bool IsItemBought(std::string_view id) const override { return GetItemCount(id) > 0; }
    int GetItemCount(std::string_view id) const override
    {
        const auto f = counts.find(id);
        return f == counts.end() ? 0 : f->second;
    }
    void SetItemCount(std::string_view id, int n) override { counts[std::string(id)] = n; }
    // Clamped at zero: a count of 2 changed by -5 gives max(0, -3) = 0.
    void ChangeItemCount(std::string_view id, int n) override { counts[std::string(id)] = std::max(0, GetItemCount(id) + n); }
    void AddListenerOf(std::type_index, const Ev::Listener<Ev::StorageEventParametrs>&, Ev::EventContextType) override {}
    void RemoveListenerOf(std::type_index, const Ev::Listener<Ev::StorageEventParametrs>&, Ev::EventContextType) override {}
};

class FakeSlots final : public Zumbra::Velk::Global::Slots::ISlotsManager {
public:
    // Every EquipItem call is appended, repeats included, so comparing this with a one-element
    // vector also proves that the item was equipped once.
    std::vector<std::string> equipped;
    void PostResolved() override {}
    void EquipItem(std::string_view id) override { equipped.emplace_back(id); }
    void EquipAbilityInSlot(std::string_view, int) override {}
    void UnequipItem(std::string_view) override {}
    bool IsItemEquipped(std::string_view id) const override
    {
        return std::find(equipped.begin(), equipped.end(), id) != equipped.end();
    }
    void GetAllEquippedItems(std::vector<Zumbra::Velk::Common::Database::IInfo*>&, std::string_view) const override {}
    void GetAllEquippedClothes(std::vector<Zumbra::Velk::Common::Clothes::ClothesInfo*>&) const override {}
    Zumbra::Velk::Common::Clothes::ClothesInfo* GetClothInSlot(Zumbra::Velk::Common::Clothes::ClothesSlot) const override
    {
        return nullptr;
    }
    void GetAllEqippedAbilities(std::map<Zumbra::Velk::Common::Database::IInfo*, int>&) const override {}
    void AddListenerOf(std::type_index, const Ev::Listener<Ev::SlotsEquipmentEventParametrs>&, Ev::EventContextType) override {}
    void RemoveListenerOf(std::type_index, const Ev::Listener<Ev::SlotsEquipmentEventParametrs>&, Ev::EventContextType) override {}
};

struct AchievementWorld {
    engine::Engine engine;
    FakePreferences prefs;
    FakeDatabases databases;
    FakeStorage storage;
    FakeSlots slots;
    FakeSceneManager scenes;
    // Declared after the engine and the fakes and therefore destroyed before them, since it is
    // handed their addresses.
    std::unique_ptr<AchievementManager> manager;
    int upgrades = 0;
    int experience = 0;

    AchievementWorld()
    {
        auto kills = std::make_unique<AchievementInfo>();
        kills->type = AchievementType::KillPeople;
        kills->achievementName = "Achievement/Kill";
        // Each level holds its target, its experience and its rewards. A rate of 60 passes 10 and
        // 50 but not 100, which leaves 5 + 7 = 12 experience and 100 + 200 = 300 money to collect.
        kills->levels = {{10, 5, {{"Currency/Money", 100}, {"Weapon/Pistol", 30}}}, {50, 7, {{"Currency/Money", 200}}}, {100, 9, {}}};
        databases.Add(std::move(kills));
        auto walk = std::make_unique<AchievementInfo>();
        walk->type = AchievementType::Walking;
        walk->achievementName = "Achievement/Walk";
        // The rate of this entry reaches the preferences through the timed save in MFixedUpdate,
        // while a kill report is stored without any update call.
        walk->saveInUpdate = true;
        walk->levels = {{1000, 1, {}}};
        databases.Add(std::move(walk));
        auto pistol = std::make_unique<Zumbra::Velk::Common::Weapon::WeaponInfo>();
        // Has the same name as a reward of the first kill level; collecting that reward is
        // expected to equip it, unlike the money.
        pistol->weaponName = "Weapon/Pistol";
        databases.Add(std::move(pistol));
    }
    void Start()
    {
        // On a repeated call the new manager is built before the assignment destroys the old one.
        // Its pointers are filled in ahead of PostResolved, which starts it up.
        manager = std::make_unique<AchievementManager>();
        manager->databaseManager = &databases;
        manager->preferenceManager = &prefs;
        manager->storageManager = &storage;
        manager->slotsManager = &slots;
        manager->loadSceneManager = &scenes;
        manager->PostResolved();
        // Each Start subscribes on the new manager while the counter carries on, so upgrades adds
        // up over restarts.
        manager->AddListener<Ev::AchievementUpgradeEvent>(
            Ev::Listener<Ev::AchievementEventParametrs>::FromFunction(this, 1, [this](const auto&) { ++upgrades; }),
            Ev::EventContextType::Global);
    }
};

TEST(AchievementManager, OneReportCanPassSeveralLevelsWithOneEvent)
{
    AchievementWorld w;
    w.Start();
    w.manager->SendEvent(AchievementType::KillPeople, 60);
    // A listener cannot learn the number of levels passed by counting events: here two levels
    // raise one event, and the stored level tells the rest.
    EXPECT_EQ(w.upgrades, 1);
    EXPECT_EQ(w.prefs.Get<int>("AchievementLevelKillPeople"), 2);
    EXPECT_FLOAT_EQ(w.prefs.Get<float>("AchievementRateKillPeople"), 60.0f);
}

TEST(AchievementManager, IgnoredReports)
{
    AchievementWorld w;
    w.Start();
    w.manager->SendEvent(AchievementType::KillPeople, 0);
    w.manager->SendEvent(AchievementType::KillPeople, -3.0f);
    // The world's database has no Jumping entry, so the report has nothing to count towards and
    // Find gives null for that type.
    w.manager->SendEvent(AchievementType::Jumping, 5);
    EXPECT_FLOAT_EQ(w.manager->Find(AchievementType::KillPeople)->GetCurrentRate(), 0.0f);
    EXPECT_EQ(w.upgrades, 0);
    EXPECT_EQ(w.manager->Find(AchievementType::Jumping), nullptr);
}

TEST(AchievementManager, PeriodicSaveOfSaveInUpdateEntries)
{
    AchievementWorld w;
    w.Start();
    w.manager->MFixedUpdate(); // the first save runs at once
    w.manager->SendEvent(AchievementType::Walking, 0.4f);
    EXPECT_FLOAT_EQ(w.manager->Find(AchievementType::Walking)->GetCurrentRate(), 0.4f);
    EXPECT_FLOAT_EQ(w.prefs.Get<float>("AchievementRateWalking"), 0.0f);
    // 60 steps of 0.02 s make 1.2 s of engine time, enough for the next timed save to fall due.
    for (int i = 0; i < 60; ++i) {
        w.engine.Step(0.02f);
        w.manager->MFixedUpdate();
    }
    EXPECT_FLOAT_EQ(w.prefs.Get<float>("AchievementRateWalking"), 0.4f);

    // An unchanged rate is not saved again (the stored text, tampered with here, stays); a changed one is.
    w.prefs.SaveValue<float>("AchievementRateWalking", 9.0f);
    for (int i = 0; i < 60; ++i) {
        w.engine.Step(0.02f);
        w.manager->MFixedUpdate();
    }
    EXPECT_FLOAT_EQ(w.prefs.Get<float>("AchievementRateWalking"), 9.0f);
    // 0.4 + 0.1 = 0.5 shows that the manager adds to the rate it holds in memory; a rate reread
    // from the preferences would give 9.1.
    w.manager->SendEvent(AchievementType::Walking, 0.1f);
    for (int i = 0; i < 60; ++i) {
        w.engine.Step(0.02f);
        w.manager->MFixedUpdate();
    }
    EXPECT_FLOAT_EQ(w.prefs.Get<float>("AchievementRateWalking"), 0.5f);
}

TEST(AchievementManager, CollectingGrantsEachPendingLevelOnce)
{
    AchievementWorld w;
    w.Start();
    w.manager->SendEvent(AchievementType::KillPeople, 60);
    std::vector<AchievementReward> got;
    w.manager->CollectReward(AchievementType::KillPeople, got);
    // Money and the pistol from the first level, money again from the second: equal ids are listed
    // per level, not merged.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(w.storage.GetItemCount("Currency/Money"), 300);
    EXPECT_EQ(w.storage.GetItemCount("Weapon/Pistol"), 30);
    EXPECT_EQ(w.slots.equipped, std::vector<std::string>{"Weapon/Pistol"});
    EXPECT_EQ(w.prefs.Get<int>("AchievementRewardLevelKillPeople"), 2);
    EXPECT_EQ(w.prefs.Get<int>("AchievementExperience"), 12) << "banked while no experience service is present";

    w.prefs.values.erase("AchievementRewardLevelKillPeople");
    w.prefs.SaveValue<int>("AchievementRewardLevelKillPeople", 0); // collect again from scratch
    w.storage.counts["Currency/Money"] = 0;
    w.manager->addExperience = [&](int xp) { w.experience += xp; };
    w.manager->CollectReward(AchievementType::KillPeople, got);
    // The vector came in with three entries, so a size of 3 and not 6 shows that CollectReward
    // refills it instead of appending.
    EXPECT_EQ(got.size(), 3u) << "an owned weapon is still listed";
    // Still 30 and not 60: a weapon already owned is not added again, while the money, reset to 0
    // above, is paid in full.
    EXPECT_EQ(w.storage.GetItemCount("Weapon/Pistol"), 30);
    EXPECT_EQ(w.storage.GetItemCount("Currency/Money"), 300);
    // The 12 banked by the first collection are paid out together with the 12 of this one, and the
    // bank goes back to 0 so they are not paid twice.
    EXPECT_EQ(w.experience, 24);
    EXPECT_EQ(w.prefs.Get<int>("AchievementExperience"), 0);

    w.prefs.values.clear();
    // The list still holds the last three rewards here, so it has to be emptied even when there is
    // nothing to grant.
    w.manager->CollectReward(AchievementType::KillPeople, got);
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(w.prefs.Has("AchievementExperience")) << "nothing is saved when nothing is pending";
}

TEST(AchievementManager, CompletedAchievementIgnoresProgressAlsoAfterRestart)
{
    AchievementWorld w;
    w.Start();
    w.manager->SendEvent(AchievementType::KillPeople, 150);
    EXPECT_EQ(w.prefs.Get<int>("AchievementLevelKillPeople"), 3);
    w.manager->SendEvent(AchievementType::KillPeople, 10);
    EXPECT_FLOAT_EQ(w.manager->Find(AchievementType::KillPeople)->GetCurrentRate(), 150.0f);
    // A new manager over the same preferences must see from the stored level that the achievement
    // is complete. The upgrade count staying at 1 shows that loading raises no event either.
    w.Start();
    w.manager->SendEvent(AchievementType::KillPeople, 10);
    EXPECT_FLOAT_EQ(w.prefs.Get<float>("AchievementRateKillPeople"), 150.0f);
    EXPECT_EQ(w.upgrades, 1);
}

} // namespace
