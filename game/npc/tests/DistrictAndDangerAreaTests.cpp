/*
 * Checks two managers that depend on where things happen. DistrictManager draws pedestrians and
 * cars from weighted tables kept per sector, which it has once the location scene is loaded.
 * DangerAreaManager looks on each tick for the box that holds the player, makes the owner of that
 * box active and reports a noise to the battlefield manager. In both set-ups the beans go into the
 * context first and PostResolved runs after them, before a scene load or a tick.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/npc/IBattlefieldManager.h"
#include "game/npc/areas/DangerAreaManager.h"
#include "game/npc/districts/DistrictManager.h"
#include "game/npc/tests/NPCTestSupport.h"
#include "game/npc/tests/NPCWorldTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace npc_test {
namespace {

using Mission::DangerArea::DangerArea;
using Mission::DangerArea::DangerAreaManager;
using Mission::Districts::DistrictManager;
using Mission::Fractions::FractionType;

// Pick adds up the chances and takes the first entry whose sum is greater than the draw. If the
// sum never gets there, the last entry is taken, so chances need not add up to 1.
TEST(Districts, TheFirstEntryWhoseRunningSumExceedsTheDrawIsChosen)
{
    struct Case {
        const char* name;
        std::vector<float> chances;
        float draw;
        std::size_t chosen;
    };
    // For halves and a draw of 0.5 the first sum is 0.5, which is not greater, so entry 1 follows.
    // With 0.2 and 0.3 a draw of 0.99 exceeds the whole sum and falls to the last entry. With
    // three times 0.6 the sums are 0.6 and 1.2, so 0.99 stops at entry 1 and the third can never
    // be drawn.
    const Case cases[] = {
        {"halves, 0.49", {0.5f, 0.5f}, 0.49f, 0},
        {"halves, 0.5", {0.5f, 0.5f}, 0.5f, 1},
        {"short of 1, 0.5", {0.2f, 0.3f}, 0.5f, 1},
        {"short of 1, 0.99", {0.2f, 0.3f}, 0.99f, 1},
        {"short of 1, 0.1", {0.2f, 0.3f}, 0.1f, 0},
        {"single", {0.1f}, 0.9f, 0},
        {"excess never reached", {0.6f, 0.6f, 0.6f}, 0.99f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Db::NPCWithChance> table;
        for (float chance : c.chances) {
            table.push_back({"NPC", chance});
        }
        EXPECT_EQ(DistrictManager::Pick(table, c.draw), c.chosen);
    }
}

TEST(Districts, SectorsDrawFromTheirOwnTables)
{
    engine::Engine engine;
    FakeDatabase database;
    auto& districts = database.Add(std::make_unique<Db::LocationDistricts>());
    districts.LocationName = "MainLocation";
    districts.SpawnDistributionBySector.resize(2);
    districts.SpawnDistributionBySector[0].NPCDistribution = {{"NPC/Citizen", 1.0f}};
    // Both chances are zero, so no sum exceeds a draw of zero or more and the last entry, the
    // biker, is the answer.
    districts.SpawnDistributionBySector[1].NPCDistribution = {{"NPC/Gangster", 0.0f}, {"NPC/Biker", 0.0f}};
    districts.SpawnDistributionBySector[1].CarDistribution = {{{"Vehicle/Van", {"NPC/Gangster"}}, 1.0f}};

    FakeLoads loads;
    auto* manager = engine.CreateObject("Districts")->AddComponent<DistrictManager>();
    BeanContext context;
    SetInjected(*manager, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
    context.Add<Db::IDatabaseManager>(&database);
    context.Add<Zumbra::Velk::Global::Scenes::ILoadSceneManager>(&loads);
    manager->PostResolved();
    // The load is announced after PostResolved, so the manager is already set up when the location
    // arrives.
    loads.Load(Zumbra::Velk::Global::Scenes::SceneType::Location);

    // The draws are random, but the tables allow just one answer each. Repeating them would show a
    // draw that strays to another entry.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(manager->GetPedestrianForSector(0), "NPC/Citizen");
        EXPECT_EQ(manager->GetPedestrianForSector(1), "NPC/Biker") << "the shortfall goes to the last entry";
        EXPECT_EQ(manager->GetCarForSector(1).VehicleName, "Vehicle/Van");
    }
    // Two sectors exist, so index 2 is out of range. Sector 0 exists but has no cars, and that is
    // reported with the same exception.
    EXPECT_THROW(manager->GetPedestrianForSector(2), std::out_of_range);
    EXPECT_THROW(manager->GetCarForSector(0), std::out_of_range) << "an empty table";
}

// Counts a source only if both its type and its radius of exactly 20 match. A count of zero can
// thus also mean a noise with another radius.
class SourceRecorder final : public Mission::Battlefield::IBattlefieldManager {
public:
    ENGINE_TYPE_INLINE(SourceRecorder, void, "Test.NpcWorld.SourceRecorder")
    {
        t.Implements<Mission::Battlefield::IBattlefieldManager>();
    }
    void RegisterSource(int, Mission::Battlefield::BfSourceType type, const engine::Vector3&, float radius) override
    {
        if (type == Mission::Battlefield::BfSourceType::PlayerInDangerArea && radius == 20.0f) {
            ++count;
        }
    }
    int count = 0;
};

struct AreaFixture {
    engine::Engine engine;
    FakePlayer player;
    SourceRecorder noise;
    BeanContext context;
    DangerAreaManager* areas = nullptr;
    AreaFixture()
    {
        areas = engine.CreateObject("Areas")->AddComponent<DangerAreaManager>();
        SetInjected(*areas, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
        context.Add<Zumbra::Velk::Mission::Player::IPlayerManager>(&player);
        context.Add<Mission::Battlefield::IBattlefieldManager>(&noise);
        // The component is switched off so that the engine does not tick it as well, which would
        // spoil the noise counts.
        areas->SetEnabled(false);
        areas->PostResolved();
    }
    // Passing one full period makes each call exactly one check of the areas.
    void Tick() { areas->ProcessFixedUpdate(DangerAreaManager::SlowUpdatePeriod); }
};

TEST(DangerAreas, ThePlayerInsideABoxMakesItsOwnerActive)
{
    struct Case {
        const char* name;
        engine::Vector3 at;
        FractionType active;
    };
    // The second vector of an area is its full size, so a box of 10 around zero reaches 5 to each
    // side. A point on the face at 5 is inside and 5.01 is outside. FractionType::Player is the
    // answer when no area holds the player.
    const Case cases[] = {
        {"inside", {0.0f, 0.0f, 0.0f}, FractionType::Gangster},
        {"on a face", {5.0f, 0.0f, -5.0f}, FractionType::Gangster},
        {"just outside", {5.01f, 0.0f, 0.0f}, FractionType::Player},
        {"in the second box", {30.0f, 0.0f, 0.0f}, FractionType::Army},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AreaFixture f;
        f.areas->SetAreas({{{0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f}, FractionType::Gangster},
                           {{30.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f}, FractionType::Army}});
        f.player.position = c.at;
        f.Tick();
        EXPECT_EQ(f.areas->GetActiveDangerAreaFraction(), c.active);
        EXPECT_EQ(f.noise.count, c.active == FractionType::Player ? 0 : 1);
    }
}

TEST(DangerAreas, WithSeveralAreasLeavingOneClearsTheOwnerAtTheNextTick)
{
    AreaFixture f;
    f.areas->SetAreas({{{0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f}, FractionType::Gangster},
                       {{30.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f}, FractionType::Army},
                       {{60.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f}, FractionType::Police}});
    // The player has not been moved yet and stands at the zero point, inside the first box.
    f.Tick();
    f.Tick();
    EXPECT_EQ(f.areas->GetActiveDangerAreaFraction(), FractionType::Gangster);
    EXPECT_EQ(f.noise.count, 2) << "the noise is kept up on every tick";
    // The last box ends at 65, so 100 lies outside all three. The owner is cleared by one tick,
    // and another area can take over at the next.
    f.player.position = {100.0f, 0.0f, 0.0f};
    f.Tick();
    EXPECT_EQ(f.areas->GetActiveDangerAreaFraction(), FractionType::Player);
    f.player.position = {60.0f, 0.0f, 0.0f};
    f.Tick();
    EXPECT_EQ(f.areas->GetActiveDangerAreaFraction(), FractionType::Police);
}

// SetAreas is not called here, so the tick runs over an empty list and has to leave the neutral
// answer in place.
TEST(DangerAreas, NoAreasAlwaysAnswerPlayer)
{
    AreaFixture f;
    f.Tick();
    EXPECT_EQ(f.areas->GetActiveDangerAreaFraction(), FractionType::Player);
}

} // namespace
} // namespace npc_test
