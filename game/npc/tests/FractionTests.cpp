/*
 * Checks how FractionManager rates two sides as hostile, neutral or friendly. Pairs of NPC sides
 * come from a relation table, while the player's standing is a start value plus a change kept in
 * the preferences. The fixture fills the table and injects fake preferences, and Start then sets
 * one start value and calls PostResolved. Tests that need an earlier change save it before Start,
 * as it would be found when a game is resumed.
 */
#include "game/npc/fractions/FractionManager.h"
#include "game/npc/tests/NPCTestSupport.h"
#include "game/services/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace npc_test {
namespace {

using Mission::Fractions::FractionManager;
using Mission::Fractions::FractionType;
using Mission::Fractions::Relation;

struct FractionFixture {
    services_test::FakePreferences preferences;
    std::unique_ptr<FractionManager> manager = engine::MakeComponent<FractionManager>();

    FractionFixture()
    {
        SetInjected(*manager, "preferenceManager",
                    static_cast<Zumbra::Velk::Global::Preferences::IPreferenceManager*>(&preferences));
        manager->npcRelations = {{FractionType::Gangster, FractionType::Police, Relation::Hostile},
                                 {FractionType::Gangster, FractionType::Gangster, Relation::Friendly},
                                 {FractionType::Police, FractionType::Army, Relation::Friendly}};
    }
    void Start(float startValue, FractionType fraction = FractionType::Police)
    {
        // Gives a single side a start value and leaves the rest without one, which the neutral
        // case below depends on.
        manager->startPlayerRelations = {{fraction, startValue}};
        manager->PostResolved();
    }
};

// The sum of start and change decides: -1 or less is hostile, 1 or more is friendly, and what lies
// between is neutral. Both limits are included, so 0.5 + 0.5 = 1 is friendly while 0.99 stays
// neutral.
TEST(Fractions, ThePlayersStandingComesFromTheStartValueAndTheStoredChange)
{
    struct Case {
        float start;
        float storedChange;
        Relation expected;
    };
    const Case cases[] = {
        {-1.0f, 0.0f, Relation::Hostile},  {-0.99f, 0.0f, Relation::Neutral}, {1.0f, 0.0f, Relation::Friendly},
        {0.5f, 0.5f, Relation::Friendly},  {0.0f, -1.5f, Relation::Hostile},  {0.99f, 0.0f, Relation::Neutral},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << ", change " << c.storedChange);
        FractionFixture f;
        f.preferences.SaveValue<float>("PoliceChangedPlayerRelation", c.storedChange);
        f.Start(c.start);
        EXPECT_EQ(f.manager->GetRelation(FractionType::Player, FractionType::Police), c.expected);
        EXPECT_EQ(f.manager->GetRelation(FractionType::Police, FractionType::Player), c.expected);
    }
}

TEST(Fractions, AFractionWithoutAStartValueIsNeutralToThePlayerWhateverTheChange)
{
    FractionFixture f;
    // Were a missing start value read as zero, this change would give -5 and a hostile army.
    f.preferences.SaveValue<float>("ArmyChangedPlayerRelation", -5.0f);
    f.Start(-1.0f, FractionType::Police);
    EXPECT_EQ(f.manager->GetRelation(FractionType::Army, FractionType::Player), Relation::Neutral);
}

TEST(Fractions, NPCSidesReadTheTableInEitherOrderAndAMissingPairIsNeutral)
{
    FractionFixture f;
    f.Start(0.0f);
    struct Case {
        FractionType first;
        FractionType second;
        Relation expected;
    };
    // Each mixed pair is asked in both orders, though the table holds it once at most. The last
    // row shows that a side is not friendly to itself by default: gangsters are because a row says
    // so, the police have none.
    const Case cases[] = {
        {FractionType::Gangster, FractionType::Police, Relation::Hostile},
        {FractionType::Police, FractionType::Gangster, Relation::Hostile},
        {FractionType::Gangster, FractionType::Gangster, Relation::Friendly},
        {FractionType::Army, FractionType::Police, Relation::Friendly},
        {FractionType::Civilian, FractionType::Army, Relation::Neutral},
        {FractionType::Army, FractionType::Civilian, Relation::Neutral},
        {FractionType::Police, FractionType::Police, Relation::Neutral},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.manager->GetRelation(c.first, c.second), c.expected)
            << engine::EnumText(c.first) << " / " << engine::EnumText(c.second);
    }
}

TEST(Fractions, StartUpStoresAZeroForEverySideAndAChangeIsSavedUnderItsKey)
{
    FractionFixture f;
    f.Start(0.0f);
    // Start named the police alone, yet a key must exist for each of the six sides, the player's
    // own included.
    for (const char* key : {"PlayerChangedPlayerRelation", "CivilianChangedPlayerRelation", "PoliceChangedPlayerRelation",
                            "GangsterChangedPlayerRelation", "RivalGangChangedPlayerRelation",
                            "ArmyChangedPlayerRelation"}) {
        EXPECT_TRUE(f.preferences.Has(key)) << key;
    }
    // One change of -0.6 would still be neutral. The two must add up to -1.2 to cross the hostile
    // limit, so a change that replaced the stored one would fail here.
    f.manager->ChangePlayerRelation(FractionType::Police, -0.6f);
    f.manager->ChangePlayerRelation(FractionType::Police, -0.6f);
    EXPECT_NEAR(f.preferences.LoadValue<float>("PoliceChangedPlayerRelation", 0.0f), -1.2f, 1e-5f);
    EXPECT_EQ(f.manager->GetRelation(FractionType::Player, FractionType::Police), Relation::Hostile);

    // The change survives a restart.
    FractionFixture restarted;
    // Just the stored values are carried over, so the hostile relation below can come from nowhere
    // but the preferences.
    restarted.preferences.values = f.preferences.values;
    restarted.Start(0.0f);
    EXPECT_EQ(restarted.manager->GetRelation(FractionType::Police, FractionType::Player), Relation::Hostile);
}

} // namespace
} // namespace npc_test
