/*
 * Checks how an NPC rates possible targets and which one it settles on. The first test feeds
 * single targets to the static GetTargetPriority and compares exact scores; the second fills a
 * selection's target list and asks GetBestTarget at chosen times. Both take relations from a small
 * fixed table, and time is passed in as an argument, so the engine only supplies transforms and is
 * never stepped.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/npc/targets/NPCTargetSelection.h"

#include <gtest/gtest.h>

#include <vector>

namespace npc_test {
namespace {

using Zumbra::Velk::Mission::Fractions::FractionType;
using Zumbra::Velk::Mission::Fractions::Relation;
using Zumbra::Velk::Mission::NPC::NPCTarget;
using Zumbra::Velk::Mission::NPC::NPCTargetSelection;
using Zumbra::Velk::Mission::NPC::NPCTargetState;
using Zumbra::Velk::Mission::NPC::TargetChooser;

/// Police and gangsters hate each other and the player; everyone else is neutral, gangsters are friends.
class TableFractions final : public Zumbra::Velk::Mission::Fractions::IFractionManager {
public:
    Relation GetRelation(FractionType a, FractionType b) const override
    {
        // Equal fractions are settled first, so two players or two policemen count as friendly.
        if (a == b) {
            return Relation::Friendly;
        }
        // Lists each hostile pair in one order only; the return line asks both ways round, which
        // keeps the relation symmetric. A new enemy pair needs just one entry here.
        const auto hostile = [](FractionType x, FractionType y) {
            return (x == FractionType::Police && (y == FractionType::Gangster || y == FractionType::Player)) ||
                   (x == FractionType::Gangster && y == FractionType::Player);
        };
        return hostile(a, b) || hostile(b, a) ? Relation::Hostile : Relation::Neutral;
    }
};

// Passed to the selection as the player's id. The other targets use different ids, so the player's
// rules apply only to the rows that carry this one.
constexpr int PlayerID = 1;

struct SelectionFixture {
    engine::Engine engine;
    TableFractions fractions;
    NPCTargetSelection selection;
    engine::Transform* chooser = nullptr;

    SelectionFixture() { chooser = engine.CreateObject("Chooser")->GetTransform(); }
    // The transform belongs to an object of this fixture's engine, so a target made from it must
    // not be used after the fixture is gone.
    engine::Transform* At(const engine::Vector3& position)
    {
        engine::Transform* t = engine.CreateObject("Target")->GetTransform();
        t->SetPosition(position);
        return t;
    }
};

TEST(NPCTargetSelection, ScoresFollowRelationAttackersNoiseStarsDirectionAndDistance)
{
    struct Case {
        const char* name;
        FractionType chooserFraction;
        int targetID;
        FractionType targetFraction;
        NPCTargetState state;
        engine::Vector3 at;
        bool attacker;
        bool battlefieldMember;
        int stars;
        float expected;
    };
    // Sums are written term by term so that a changed weight is easy to find. For the police
    // chooser, a player without stars ends at -1.4 despite attacking, while two stars give 12.2;
    // the gangster's row for the player has no such -5 term. A hostile at exactly 60 m still
    // scores 0.6, but at 60.5 m the result is a flat -1, the same as for the neutral passer-by and
    // for a friend, even one who attacks from 1 m away.
    const Case cases[] = {
        {"wanted player, two stars, 30 m ahead", FractionType::Police, PlayerID, FractionType::Player,
         NPCTargetState::Active, {0, 0, 30}, false, false, 2, 12.2f},
        {"unwanted player, however provoking", FractionType::Police, PlayerID, FractionType::Player,
         NPCTargetState::Active, {0, 0, 30}, true, true, 0, 1.5f + 1.1f + 0.5f + 0.5f - 5.0f},
        {"neutral passive pedestrian", FractionType::Gangster, 40, FractionType::Civilian, NPCTargetState::Passive,
         {0, 0, 5}, false, false, 0, -1.0f},
        {"friend next to it", FractionType::Gangster, 41, FractionType::Gangster, NPCTargetState::Active,
         {0, 0, 1}, true, false, 0, -1.0f},
        {"hostile cop behind, 60 m", FractionType::Gangster, 42, FractionType::Police, NPCTargetState::Active,
         {0, 0, -60}, false, false, 0, -0.5f + 1.1f + 0.5f - 0.5f + 0.0f},
        {"hostile cop beyond 60 m", FractionType::Gangster, 43, FractionType::Police, NPCTargetState::Active,
         {0, 0, 60.5f}, false, false, 0, -1.0f},
        {"player in a car, a gangster's enemy", FractionType::Gangster, PlayerID, FractionType::Player,
         NPCTargetState::InVehicle, {30, 5, 0}, false, true, 0, -0.5f + 1.1f + 0.5f + 0.5f + 0.5f + 0.5f + 0.1f},
    };
    for (const Case& c : cases) {
        SelectionFixture f;
        // The lists are either empty or hold just the target's own id, so each flag says whether
        // this target is attacking the chooser or is on its battlefield.
        const std::vector<int> attackers = c.attacker ? std::vector<int>{c.targetID} : std::vector<int>{};
        const std::vector<int> members = c.battlefieldMember ? std::vector<int>{c.targetID} : std::vector<int>{};
        const TargetChooser chooser{5, f.chooser, c.chooserFraction, attackers, members};
        const NPCTarget target(c.targetID, f.At(c.at), {}, c.targetFraction, c.state);
        EXPECT_NEAR(NPCTargetSelection::GetTargetPriority(chooser, target, f.fractions, PlayerID, c.stars), c.expected,
                    1e-4f)
            << c.name;
    }
}

TEST(NPCTargetSelection, TheEarlierOfEqualTargetsWinsAndTheAnswerIsKeptForASecond)
{
    SelectionFixture f;
    // A reference to the selection's own list, so targets added later are seen by the following
    // calls.
    auto& targets = f.selection.Targets();
    // This entry has the chooser's own id, 5, and must be passed over. The next two differ only in
    // id, so they score the same and their order in the list decides.
    targets.emplace_back(5, f.chooser, engine::Vector3{}, FractionType::Gangster, NPCTargetState::Active);
    targets.emplace_back(20, f.At({0, 0, 10}), engine::Vector3{}, FractionType::Police, NPCTargetState::Active);
    targets.emplace_back(21, f.At({0, 0, 10}), engine::Vector3{}, FractionType::Police, NPCTargetState::Active);
    const TargetChooser chooser{5, f.chooser, FractionType::Gangster, {}, {}};

    // The result is held as a copy, so it stays valid when the list grows below.
    const NPCTarget first = f.selection.GetBestTarget(chooser, f.fractions, PlayerID, 0, 10.0f);
    EXPECT_EQ(first.ID, 20) << "equal scores: the earlier entry; never the NPC itself";
    EXPECT_EQ(first.FoundTime, 10.0f);

    // A better target appears: within a second the cached answer stands, after it the better one wins.
    targets.emplace_back(22, f.At({0, 0, 2}), engine::Vector3{}, FractionType::Police, NPCTargetState::Active);
    // Exactly one second after the find at 10.0 the old answer still holds; at 11.1 the list is
    // rated again and the policeman at 2 m beats those at 10 m.
    EXPECT_EQ(f.selection.GetBestTarget(chooser, f.fractions, PlayerID, 0, 11.0f).ID, 20);
    EXPECT_EQ(f.selection.GetBestTarget(chooser, f.fractions, PlayerID, 0, 11.1f).ID, 22);

    // A new selection keeps the earlier policemen out of the list. Its only entry is a neutral
    // passive civilian, which the score table rates at -1, so the answer is no target at all. The
    // chooser's transform still comes from f, which is alive until the test ends.
    SelectionFixture lonely;
    lonely.selection.Targets().emplace_back(30, lonely.At({0, 0, 5}), engine::Vector3{}, FractionType::Civilian,
                                            NPCTargetState::Passive);
    EXPECT_TRUE(lonely.selection.GetBestTarget(chooser, lonely.fractions, PlayerID, 0, 1.0f).IsNone());
}

} // namespace
} // namespace npc_test
