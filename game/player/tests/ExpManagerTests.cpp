/*
 * Checks how experience turns into levels, rewards and stored values, using a manager wired to
 * fakes. The fixture seeds the stored level and experience, injects the fakes, adds two recording
 * listeners and then calls PostResolved, which loads the stored state. Tests then add experience,
 * by deed or by amount, and compare the manager's answers with the recorded events and with what
 * reached storage and preferences. The linear curve of 100 experience per level lets the expected
 * numbers be worked out by hand.
 */
#include "game/player/exp/ExpManager.h"
#include "game/player/tests/PlayerTestSupport.h"
#include "game/services/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

namespace player_test {
namespace {

using Mission::Player::ExpManager::ExperienceGainEventType;
using Mission::Player::ExpManager::ExpManager;

// The listeners capture this and the manager holds pointers to the members, so the fixture must
// not be copied or moved once built.
struct ExpFixture {
    engine::Engine engine;
    FakeSceneManager scenes;
    FakeStorage storage;
    services_test::FakePreferences preferences;
    FakeAchievements achievements;
    engine::SceneObject* object = nullptr;
    ExpManager* manager = nullptr;
    std::vector<EC::PlayerEventParametrs> levelUps;
    std::vector<float> progress;

    /// Level = experience / 100, from 0 to 10.
    explicit ExpFixture(int storedLevel = 0, float storedExp = 0.0f)
    {
        object = engine.CreateObject("Exp");
        manager = object->AddComponent<ExpManager>();
        manager->expToLevelCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1000.0f, 10.0f);
        // Fields are the required level, the deed, the base gain and a share added per player
        // level. Level 3 gives 10 + 10 * 0.1 * 3 = 13 for KillNpc. The two entries for level 5 are
        // equal in requirement, so the 99 shows up if the first of equals does not win.
        manager->expGainInfos = {{0, ExperienceGainEventType::KillNpc, 10.0f, 0.1f},
                                 {5, ExperienceGainEventType::KillNpc, 20.0f, 0.0f},
                                 {5, ExperienceGainEventType::KillNpc, 99.0f, 0.0f},
                                 {4, ExperienceGainEventType::DestroyVehicle, 50.0f, 0.0f}};
        storage.Lvl(storedLevel);
        // Zero is left unsaved, so a fixture built with the defaults starts without a stored
        // experience value.
        if (storedExp != 0.0f) {
            preferences.SaveValue<float>("PlayerExperience", storedExp);
        }
        SetInjected(*manager, "loadSceneManager", static_cast<Global::Scenes::ILoadSceneManager*>(&scenes));
        SetInjected(*manager, "storageManager", static_cast<Global::Storage::IStorageManager*>(&storage));
        SetInjected(*manager, "preferenceManager", static_cast<Global::Preferences::IPreferenceManager*>(&preferences));
        SetInjected(*manager, "achievementManager", static_cast<Global::Achievements::IAchievementManager*>(&achievements));
        manager->AddListener<EC::PlayerLevelUpEvent>(
            Listener<EC::PlayerEventParametrs>::FromFunction(this, 1, [this](const EC::PlayerEventParametrs& p) {
                levelUps.push_back(p);
            }),
            EventContextType::Scene);
        manager->AddListener<EC::PlayerAddExpEvent>(
            Listener<EC::PlayerEventParametrs>::FromFunction(this, 2, [this](const EC::PlayerEventParametrs& p) {
                progress.push_back(p.ExpParametrs.LevelProgress);
            }),
            EventContextType::Scene);
        // Called after the listeners are added, so an event raised during start-up would be
        // recorded too; the tests that expect one progress entry or no level-up also cover that.
        manager->PostResolved();
    }
};

TEST(ExpManager, DeedWorthDependsOnTheLevelTheHighestRequirementFirstOfEqualsWins)
{
    struct Case {
        int level;
        ExperienceGainEventType type;
        float gain;
    };
    const Case cases[] = {
        {3, ExperienceGainEventType::KillNpc, 13.0f},
        {5, ExperienceGainEventType::KillNpc, 20.0f},
        {0, ExperienceGainEventType::KillNpc, 10.0f},
        {7, ExperienceGainEventType::DestroyVehicle, 50.0f},
    };
    // The extra 1 keeps the total off the boundary between two levels, and no gain here reaches
    // the next one: 501 + 20 = 521 stays in level 5.
    for (const Case& c : cases) {
        // Stored experience puts the level inside [level, level + 1).
        ExpFixture f(c.level, 100.0f * static_cast<float>(c.level) + 1.0f);
        const float before = f.manager->GetCurrentExp();
        f.manager->AddExperience(c.type);
        EXPECT_NEAR(f.manager->GetCurrentExp() - before, c.gain, 1e-3f) << "level " << c.level;
    }
}

TEST(ExpManager, NoEntryForTheDeedAtThisLevelIsAConfigurationFault)
{
    // Level 3 is one short of the vehicle entry's requirement of 4, so no entry fits and the call
    // throws.
    ExpFixture f(3, 301.0f);
    try {
        f.manager->AddExperience(ExperienceGainEventType::DestroyVehicle);
        FAIL() << "no exception";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Can not find experience gain info: 'DestroyVehicle' for player level: '3'.");
    }
}

TEST(ExpManager, SeveralLevelsAtOnceRaiseOneLevelUpWithAllTheirSkillPoints)
{
    ExpFixture f(2, 290.0f);
    f.manager->AddExperience(130.0f); // curve 2.9 -> 4.2
    ASSERT_EQ(f.levelUps.size(), 1u);
    EXPECT_EQ(f.levelUps[0].LevelParametrs.PrevLevel, 2);
    EXPECT_EQ(f.levelUps[0].LevelParametrs.NewLevel, 4);
    // Ten points for the two levels gained, granted together with the single event.
    EXPECT_EQ(f.storage.SkillPoints(), 10);
    EXPECT_EQ(f.storage.Lvl(), 4);
    EXPECT_FLOAT_EQ(f.achievements.Sent(Global::Achievements::AchievementType::LevelUp), 2.0f);
    ASSERT_EQ(f.progress.size(), 1u);
    // 420 experience is 4.2 on the curve, less the new level 4. Measured against the old level 2
    // it would be 2.2.
    EXPECT_NEAR(f.progress[0], 0.2f, 1e-4f) << "progress is computed after the level-up";
    EXPECT_FLOAT_EQ(f.preferences.LoadValue<float>("PlayerExperience", 0.0f), 420.0f);
}

TEST(ExpManager, ANegativeAmountLowersTheTotalAndProgressNeverTheLevel)
{
    ExpFixture f(4, 450.0f);
    f.manager->AddExperience(-200.0f);
    EXPECT_EQ(f.manager->GetCurrentLevel(), 4);
    EXPECT_TRUE(f.levelUps.empty());
    // 450 - 200 = 250 is 2.5 on the curve, less the kept level 4: progress can be negative, and
    // code that shows it has to cope with that.
    EXPECT_NEAR(f.manager->GetLevelProgress(), -1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(f.manager->GetCurrentExp(), 250.0f);
}

TEST(ExpManager, AFirstStartTakesTheLevelOfZeroExperience)
{
    ExpFixture fresh;
    EXPECT_EQ(fresh.manager->GetCurrentLevel(), 0);
    EXPECT_EQ(fresh.storage.counts.count("Currency/Level"), 1u) << "the level is stored";
    // A curve that starts at level 1 gives level 1 at the first start.
    ExpFixture f;
    f.manager->expToLevelCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 900.0f, 10.0f);
    // Drops the level stored by the fixture's own start, so the second PostResolved is a first
    // start again, this time with the curve that gives 1 at zero experience.
    f.storage.counts.clear();
    f.manager->PostResolved();
    EXPECT_EQ(f.manager->GetCurrentLevel(), 1);
    EXPECT_EQ(f.storage.Lvl(), 1);
}

} // namespace
} // namespace player_test
