/*
 * Drives a BattlefieldManager through its public calls and checks how noise sources turn into
 * battlefields. RegisterSource takes a creator id, a type, a centre and a radius, and merges or
 * splits battlefields at once, while expiry and news to entities wait for ProcessFixedUpdate. The
 * fixture therefore keeps two controls apart: Run moves the clock and the physics, Tick runs the
 * manager. A test about age needs both, Run first and Tick after it. The expected centres and
 * radii come from simple sphere geometry, mostly on the x axis.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/npc/battlefields/BattlefieldManager.h"
#include "game/npc/tests/NPCTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace npc_test {
namespace {

using Mission::Battlefield::BattlefieldManager;
using Mission::Battlefield::BattlefieldMemberInfo;
using Mission::Battlefield::BfSourceType;
using Mission::Battlefield::BfSphere;

// Ids and manager point at components created through engine, so they are usable only while it
// lives. The dialer keeps the address of receiver, so a copied fixture would still report to the
// first one's receiver.
struct BattlefieldFixture {
    engine::Engine engine;
    FakeDialer dialer;
    RecordingReceiver receiver;
    Mission::RuntimeID::RuntimeGeneratorID* ids = nullptr;
    BattlefieldManager* manager = nullptr;

    BattlefieldFixture()
    {
        engine::PhysicsWorld::Install(engine);
        engine::SceneObject* object = engine.CreateObject("Battlefields");
        ids = object->AddComponent<Mission::RuntimeID::RuntimeGeneratorID>();
        manager = object->AddComponent<BattlefieldManager>();
        // The dependencies are put in by field name, so these strings have to match the manager's
        // members. The casts hand over interface pointers instead of pointers to the concrete
        // classes.
        SetInjected(*manager, "universalDialer", static_cast<Dialing::IUniversalDialer*>(&dialer));
        SetInjected(*manager, "runtimeGeneratorID", static_cast<Mission::RuntimeID::IRuntimeGeneratorID*>(ids));
        dialer.managers.push_back(&receiver);
        // The test steps the 0.25 s ticks itself; the engine only moves the clock and the physics.
        manager->SetEnabled(false);
    }
    /// One 0.25 s tick of the manager.
    void Tick() { manager->ProcessFixedUpdate(BattlefieldManager::SlowUpdatePeriod); }
    /// Runs physics steps for about `seconds` of game time.
    void Run(float seconds)
    {
        // Adding 0.5 before the cut to int rounds to the nearest step, so 0.9 s gives 45 steps
        // even if the float division lands just under 45.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            engine.Step(0.02f);
        }
    }
    /// An entity with a collider of radius 0.5 at a point.
    void Entity(int id, const engine::Vector3& at)
    {
        engine::SceneObject* body = engine.CreateObject("Entity");
        body->GetTransform()->SetPosition(at);
        body->AddComponent<EntityID>()->id = id;
        body->AddComponent<engine::SphereCollider>(0.5f);
        // The same id goes on the body and into the receiver's set, so both sides agree on which
        // entities exist.
        receiver.ids.insert(id);
    }
};

// Two explosions by different creators are registered, and the first battlefield is compared with
// the sphere expected around both. Contact counts as touching, so the limit is a distance equal to
// the sum of the radii.
TEST(Battlefields, TouchingSourcesMergeAndApartOnesStayApart)
{
    struct Case {
        const char* name;
        engine::Vector3 secondCenter;
        float firstRadius;
        float secondRadius;
        int battlefields;
        engine::Vector3 center;
        float radius;
    };
    // With radii 4 the sum is 8, less than the 10 m gap, so two remain. With radii 5 the sum is
    // exactly 10: the spheres span -5 to 15, giving centre 5 and radius 10. A sphere wholly inside
    // another leaves the bigger one unchanged. With equal centres there is no direction between
    // them, and the larger radius wins.
    const Case cases[] = {
        {"10 m apart, radii 4", {10.0f, 0.0f, 0.0f}, 4.0f, 4.0f, 2, {0.0f, 0.0f, 0.0f}, 4.0f},
        {"10 m apart, radii 5", {10.0f, 0.0f, 0.0f}, 5.0f, 5.0f, 1, {5.0f, 0.0f, 0.0f}, 10.0f},
        {"small inside big", {3.0f, 0.0f, 0.0f}, 10.0f, 2.0f, 1, {0.0f, 0.0f, 0.0f}, 10.0f},
        {"same centre", {0.0f, 0.0f, 0.0f}, 3.0f, 6.0f, 1, {0.0f, 0.0f, 0.0f}, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattlefieldFixture f;
        f.manager->RegisterSource(1, BfSourceType::Explosion, {0.0f, 0.0f, 0.0f}, c.firstRadius);
        f.manager->RegisterSource(2, BfSourceType::Explosion, c.secondCenter, c.secondRadius);
        // A wrong count ends the test here, before front() could be called on an empty list.
        ASSERT_EQ(f.manager->GetBattlefieldsCount(), c.battlefields);
        const auto* first = f.manager->Battlefields().front();
        EXPECT_NEAR(first->Center.x, c.center.x, 1e-4f);
        EXPECT_NEAR(first->Radius, c.radius, 1e-4f);
    }
}

// A shot by the same creator replaces that creator's earlier shot, while each explosion stays a
// source of its own. Four registrations therefore leave three sources.
TEST(Battlefields, SingleTypesAreRefreshedPerCreatorOthersAddUp)
{
    BattlefieldFixture f;
    f.manager->RegisterSource(1, BfSourceType::PlayerShoot, {0.0f, 0.0f, 0.0f}, 5.0f);
    f.manager->RegisterSource(1, BfSourceType::Explosion, {0.0f, 0.0f, 0.0f}, 6.0f);
    // Half a second is below the one second lifetime and no Tick runs, so a missing source can
    // only come from the replacement rule.
    f.Run(0.5f);
    f.manager->RegisterSource(1, BfSourceType::PlayerShoot, {1.0f, 0.0f, 0.0f}, 5.0f);
    f.manager->RegisterSource(1, BfSourceType::Explosion, {1.0f, 0.0f, 0.0f}, 6.0f);
    int shots = 0;
    int explosions = 0;
    for (const auto* source : f.manager->Sources()) {
        shots += source->SourceType == BfSourceType::PlayerShoot ? 1 : 0;
        explosions += source->SourceType == BfSourceType::Explosion ? 1 : 0;
    }
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(explosions, 2);
    // The centres are 1 m apart and the radii 5 and 6, so everything still shares one battlefield.
    EXPECT_EQ(f.manager->GetBattlefieldsCount(), 1);
}

// Registering the same creator and type again moves the source. The manager has to take it out of
// the battlefield it no longer touches and recompute that one from the members left.
TEST(Battlefields, ASourceMovedFarAwayLeavesItsOldBattlefield)
{
    BattlefieldFixture f;
    f.manager->RegisterSource(1, BfSourceType::NPCShoot, {0.0f, 0.0f, 0.0f}, 5.0f);
    f.manager->RegisterSource(2, BfSourceType::NPCShoot, {8.0f, 0.0f, 0.0f}, 5.0f);
    ASSERT_EQ(f.manager->GetBattlefieldsCount(), 1);
    // The id is copied instead of keeping the battlefield pointer, because later registrations can
    // remove the battlefield itself.
    const int oldID = f.manager->Battlefields().front()->ID;

    f.manager->RegisterSource(2, BfSourceType::NPCShoot, {100.0f, 0.0f, 0.0f}, 5.0f);
    ASSERT_EQ(f.manager->GetBattlefieldsCount(), 2);
    // The shrunken battlefield keeps its id and its place in the list, and the moved source's new
    // one comes after it. Together the two sources had spanned -5 to 13, a radius of 9, so 5 shows
    // a real recomputation.
    const auto* old = f.manager->Battlefields()[0];
    EXPECT_EQ(old->ID, oldID);
    EXPECT_NEAR(old->Radius, 5.0f, 1e-4f) << "the old battlefield shrank to its remaining source";
    EXPECT_NEAR(f.manager->Battlefields()[1]->Center.x, 100.0f, 1e-4f);

    // The last member leaving removes its battlefield.
    f.manager->RegisterSource(1, BfSourceType::NPCShoot, {200.0f, 0.0f, 0.0f}, 5.0f);
    // The count stays at two because the removed battlefield is matched by a new one around 200.
    // Only the ids show that the old one is gone.
    ASSERT_EQ(f.manager->GetBattlefieldsCount(), 2);
    for (const auto* battlefield : f.manager->Battlefields()) {
        EXPECT_NE(battlefield->ID, oldID);
    }
}

TEST(Battlefields, AGrowingBattlefieldSwallowsTheOnesItTouches)
{
    BattlefieldFixture f;
    f.manager->RegisterSource(1, BfSourceType::Explosion, {0.0f, 0.0f, 0.0f}, 2.0f);
    f.manager->RegisterSource(2, BfSourceType::Explosion, {20.0f, 0.0f, 0.0f}, 2.0f);
    ASSERT_EQ(f.manager->GetBattlefieldsCount(), 2);
    // This sphere reaches from 1 to 19 and overlaps both neighbours, which end at 2 and begin at
    // 18. Joining just the first one touched would leave two battlefields.
    f.manager->RegisterSource(3, BfSourceType::Explosion, {10.0f, 0.0f, 0.0f}, 9.0f);
    ASSERT_EQ(f.manager->GetBattlefieldsCount(), 1);
    EXPECT_EQ(f.manager->Battlefields().front()->MemberSources.size(), 3u);
    // Sources taken over from a swallowed battlefield must be linked to the survivor, or their
    // link would point at one that is no longer listed.
    for (const auto* source : f.manager->Sources()) {
        EXPECT_EQ(source->BattlefieldLink, f.manager->Battlefields().front());
    }
}

// At the first Tick the source is about 0.9 s old and stays. After 0.2 s more it is about 1.1 s
// old, yet it remains until the next Tick removes it together with its empty battlefield.
TEST(Battlefields, ASourceNotRefreshedForMoreThanASecondIsGoneAtTheNextTick)
{
    BattlefieldFixture f;
    f.Run(0.02f);
    f.manager->RegisterSource(1, BfSourceType::PlayerShoot, {0.0f, 0.0f, 0.0f}, 5.0f);
    f.Run(0.9f);
    f.Tick();
    EXPECT_EQ(f.manager->GetBattlefieldsCount(), 1);
    f.Run(0.2f);
    EXPECT_EQ(f.manager->GetBattlefieldsCount(), 1) << "nothing expires between ticks";
    f.Tick();
    EXPECT_TRUE(f.manager->Sources().empty());
    EXPECT_EQ(f.manager->GetBattlefieldsCount(), 0);
}

TEST(Battlefields, MembersAreOnlyThisCallsAndAnUnknownIdIsAnError)
{
    BattlefieldFixture f;
    f.manager->RegisterSource(4, BfSourceType::PlayerShoot, {0.0f, 0.0f, 0.0f}, 5.0f);
    f.manager->RegisterSource(5, BfSourceType::NPCShoot, {2.0f, 0.0f, 0.0f}, 3.0f);
    const int id = f.manager->Battlefields().front()->ID;

    // The list starts with a foreign entry and is filled twice. Two members at the end prove that
    // the call clears the list before it adds anything.
    std::vector<BattlefieldMemberInfo> members{{99, BfSourceType::Explosion, {}, 1.0f}};
    f.manager->GetBattlefieldMembers(id, members);
    f.manager->GetBattlefieldMembers(id, members);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].MemberID, 4);
    EXPECT_EQ(members[1].MemberID, 5);
    EXPECT_EQ(members[1].SourceType, BfSourceType::NPCShoot);
    // A member reports its own radius of 3, not the radius of 5 of the battlefield that contains
    // it.
    EXPECT_NEAR(members[1].InitRadius, 3.0f, 1e-6f);

    // The exception is caught by hand because its text is checked too. An exception of another
    // type would leave the test body and fail it.
    try {
        f.manager->GetBattlefieldMembers(id + 100, members);
        FAIL() << "no error";
    } catch (const std::out_of_range& error) {
        EXPECT_EQ(std::string(error.what()), "Not found battlefield with id '" + std::to_string(id + 100) + "'.");
    }
}

// Battlefields take turns, one a tick. Entities 10 and 11 stand in the first, 12 in the second,
// and 13 is too far from both to hear anything.
TEST(Battlefields, EachTickTellsTheEntitiesOfOneBattlefieldInTurn)
{
    BattlefieldFixture f;
    f.Entity(10, {0.0f, 0.0f, 0.0f});
    f.Entity(11, {1.0f, 0.0f, 0.0f});
    f.Entity(12, {50.0f, 0.0f, 0.0f});
    f.Entity(13, {500.0f, 0.0f, 0.0f});
    f.Run(0.04f);
    f.manager->RegisterSource(10, BfSourceType::NPCShoot, {0.0f, 0.0f, 0.0f}, 4.0f);
    // No entity here has the id -1, so 12 hears of this battlefield without being a member of it.
    f.manager->RegisterSource(-1, BfSourceType::Explosion, {50.0f, 0.0f, 0.0f}, 4.0f);
    const int near = f.manager->Battlefields()[0]->ID;
    const int far = f.manager->Battlefields()[1]->ID;

    f.Tick();
    ASSERT_EQ(f.receiver.news.size(), 2u);
    for (const auto& news : f.receiver.news) {
        EXPECT_EQ(news.bfID, near);
        // Membership follows the creator of a source, not the place: 11 stands inside the sphere
        // but made no noise, so it is told with isMember false.
        EXPECT_EQ(news.isMember, news.objID == 10) << news.objID;
        EXPECT_NEAR(news.radius, 4.0f, 1e-5f);
    }
    // Clearing the news makes the next count belong to the second tick alone.
    f.receiver.news.clear();
    f.Tick();
    ASSERT_EQ(f.receiver.news.size(), 1u);
    EXPECT_EQ(f.receiver.news[0].objID, 12);
    EXPECT_EQ(f.receiver.news[0].bfID, far);
    EXPECT_FALSE(f.receiver.news[0].isMember);

    f.manager->ResetAllBattlefields();
    EXPECT_EQ(f.manager->GetBattlefieldsCount(), 0);
    EXPECT_TRUE(f.manager->Sources().empty());
}

// For separate spheres the radius is (distance + r1 + r2) / 2, here (10 + 5 + 5) / 2 = 10. Nested
// spheres need their own case: the same formula would give (1 + 2 + 10) / 2 = 6.5, less than the
// larger sphere itself. The larger one is passed second, so containment has to be checked in that
// direction too.
TEST(Battlefields, CombiningSpheresGivesTheSmallestEnclosingSphere)
{
    const BfSphere combined = BattlefieldManager::CombineSpheres({{0.0f, 0.0f, 0.0f}, 5.0f}, {{10.0f, 0.0f, 0.0f}, 5.0f});
    EXPECT_NEAR(combined.Center.x, 5.0f, 1e-5f);
    EXPECT_NEAR(combined.Radius, 10.0f, 1e-5f);
    const BfSphere nested = BattlefieldManager::CombineSpheres({{1.0f, 0.0f, 0.0f}, 2.0f}, {{0.0f, 0.0f, 0.0f}, 10.0f});
    EXPECT_NEAR(nested.Center.x, 0.0f, 1e-5f);
    EXPECT_NEAR(nested.Radius, 10.0f, 1e-5f);
}

} // namespace
} // namespace npc_test
