/*
 * Checks which sectors of a 10 x 10 grid are active around a moving target, and which events
 * report the changes. The fixture puts the manager and the target in an engine, feeds the target
 * in through a fake camera, and records events together with the set that was active while they
 * were raised. Tests call Start, move the target and then either step the clock until a periodic
 * update falls due or force one. Sectors are 100 m wide, and the time between updates depends on
 * the measured speed.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/world/sectors/SectorManager.h"
#include "game/world/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using Zumbra::Velk::Common::SectorManager::SectorActivateEvent;
using Zumbra::Velk::Common::SectorManager::SectorDeactivateEvent;
using Zumbra::Velk::Common::SectorManager::SectorEventParametrs;
using Zumbra::Velk::Mission::SectorManager::SectorManager;
namespace EC = Zumbra::Velk::Common::EventController;

namespace {

/// The centre of sector (x, z) of the default grid around the origin.
Vector3 Centre(int x, int z) { return {-450.0f + 100.0f * static_cast<float>(x), 0.0f, -450.0f + 100.0f * static_cast<float>(z)}; }
// Ids run along x first, then z: sector (3, 7) is 3 + 70 = 73.
int Id(int x, int z) { return x + z * 10; }

// One event as a listener saw it: its kind, the ids it carried, and the full active set the
// manager reported at that moment.
struct Raised {
    std::string kind;
    std::vector<int> ids;
    std::vector<int> activeDuring;
};

class SectorManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneObject* grid = engine.CreateObject("Sectors");
        manager = grid->AddComponent<SectorManager>();
        manager->cameraManager = &camera;
        target = engine.CreateObject("Target")->GetTransform();
        camera.target = target;
    }
    // The target must be in place before PostResolved, which builds the first active block around
    // it. Listening starts afterwards, so a test begins with an empty record.
    void Start(const Vector3& at)
    {
        target->SetPosition(at);
        manager->PostResolved();
        Listen();
    }
    void Listen()
    {
        manager->AddListener<SectorDeactivateEvent>(
            EC::Listener<SectorEventParametrs>::FromFunction(this, 1, [this](const SectorEventParametrs& p) { Record("deactivate", p); }),
            EC::EventContextType::Scene);
        manager->AddListener<SectorActivateEvent>(
            EC::Listener<SectorEventParametrs>::FromFunction(this, 2, [this](const SectorEventParametrs& p) { Record("activate", p); }),
            EC::EventContextType::Scene);
    }
    void Record(const char* kind, const SectorEventParametrs& p)
    {
        // The event hands over a pointer to its list, so the ids are copied here to be compared
        // after the event is over.
        Raised r{kind, *p.ReadOnlySectors, {}};
        manager->GetAllActiveSectors(r.activeDuring);
        raised.push_back(r);
    }
    /// One physics step (one frame of 0.02 s).
    void Step() { engine.Step(0.02f); }
    std::vector<int> Active() const
    {
        std::vector<int> out;
        manager->GetAllActiveSectors(out);
        return out;
    }

    Engine engine;
    world_test::FakeCamera camera;
    SectorManager* manager = nullptr;
    Transform* target = nullptr;
    std::vector<Raised> raised;
};

// A sector owns its low edges but not its high ones. The index is the distance from the low corner
// over 100, rounded down: x -150 gives 350 / 100 = 3 and z 250 gives 750 / 100 = 7. At x 500 the
// index would be 10, off the grid, so the result is -1.
TEST_F(SectorManagerTest, PositionsMapToSectorsAndTheGridEdgesAreInsideUntilTheFarEdge)
{
    Start(Centre(4, 4));
    struct Case {
        const char* name;
        Vector3 position;
        int sector;
    };
    const Case cases[] = {
        {"lowest corner", {-500, 0, -500}, 0},
        {"west edge, middle row", {-500, 0, 20}, Id(0, 5)},
        {"just inside the east edge", {499.99f, 0, -499.99f}, Id(9, 0)},
        {"exactly on the east edge", {500, 0, 0}, -1},
        {"exactly on the north edge", {0, 0, 500}, -1},
        {"500.01 m east is off the grid", {500.01f, 0, 0}, -1},
        {"south of the grid", {0, 0, -600}, -1},
        {"heights play no part", {-450, 1000, -450}, 0},
        {"sector (3, 7)", {-150, 0, 250}, Id(3, 7)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(manager->GetSector(c.position), c.sector) << c.name;
    }
    EXPECT_EQ(manager->GetSectorCount(), 100);
    EXPECT_FALSE(manager->IsInActiveSector({500, 0, 0})) << "the far edge is never active";
    EXPECT_FALSE(manager->IsInActiveSector({500.01f, 0, 0})) << "off the grid is not active and does not throw";
    EXPECT_TRUE(manager->IsInActiveSector(Centre(4, 4)));
}

TEST_F(SectorManagerTest, GridFollowsTheManagersPositionAndSectorCentresSitOnIt)
{
    Start(Centre(4, 4));
    // Moved after the set-up, so positions must be worked out from the manager's present place.
    // The low corner is now at x 500, and x 600 falls in column 1.
    manager->GetTransform()->SetPosition({1000, 5, 0});
    EXPECT_EQ(manager->GetSector({600, 0, -450}), Id(1, 0));
    const Vector3 c = manager->GetSectorCenter(Id(2, 3));
    EXPECT_FLOAT_EQ(c.x, 1000 - 500 + 250);
    EXPECT_FLOAT_EQ(c.y, 5);
    EXPECT_FLOAT_EQ(c.z, -500 + 350);
    // Measured in sectors, not metres: 3 across and 4 up give 5.
    EXPECT_FLOAT_EQ(manager->DistanceBetweenSectors(Id(0, 0), Id(3, 4)), 5.0f);
}

TEST_F(SectorManagerTest, BlocksHoldNineSectorsInsideSixOnAnEdgeAndFourInACorner)
{
    struct Case {
        const char* name;
        int x, z;
        std::size_t count;
    };
    const Case cases[] = {{"interior", 4, 4, 9}, {"south edge", 4, 0, 6}, {"west edge", 0, 5, 6},
                          {"south-west corner", 0, 0, 4}, {"north-east corner", 9, 9, 4}};
    for (const Case& c : cases) {
        target->SetPosition(Centre(c.x, c.z));
        // Running the set-up again rebuilds the block around the new place, so the cases can share
        // one manager.
        manager->PostResolved();
        EXPECT_EQ(Active().size(), c.count) << c.name;
    }
    std::vector<int> block;
    manager->GetAroundSectors(Id(4, 4), block);
    // Neighbours come column by column from west to east, and the centre is last. Other tests
    // compare whole lists, so this order is part of what they check.
    EXPECT_EQ(block, (std::vector<int>{Id(3, 3), Id(3, 4), Id(3, 5), Id(4, 3), Id(4, 5), Id(5, 3), Id(5, 4), Id(5, 5),
                                       Id(4, 4)}));
    block = {Id(4, 4)};
    manager->GetAroundSectors(Id(4, 4), block);
    EXPECT_EQ(block.size(), 9u) << "ids already listed are not repeated";
    block.clear();
    manager->GetAroundSectors(-1, block);
    manager->GetAroundSectors(100, block);
    EXPECT_TRUE(block.empty()) << "no block around ids outside the grid";
}

TEST_F(SectorManagerTest, StayingInTheSectorRaisesNothingWhateverTheSpeed)
{
    Start({-460, 0, -460});
    for (int i = 0; i < 200; ++i) {
        // Back and forth inside sector (0, 0) at 20 m/s.
        target->SetPosition({-460.0f + ((i / 50) % 2 == 0 ? 0.4f : -0.4f) * static_cast<float>(i % 50), 0, -460});
        Step();
    }
    EXPECT_TRUE(raised.empty());
}

TEST_F(SectorManagerTest, WalkingOneSectorEastSwapsTheWesternColumnForTheEasternOneDeactivatingFirst)
{
    // Two metres over the line between (4, 4) and (5, 4) in the 2 s between two updates.
    Start({-1, 0, -50});
    Step(); // the first step runs the update: nothing changed
    EXPECT_TRUE(raised.empty());
    target->SetPosition({1, 0, -50});
    // At rest the period is 2 s, or 100 steps; 110 leave some room. The loop ends at the first
    // event, and both events come from the same update.
    for (int i = 0; i < 110 && raised.empty(); ++i) {
        Step();
    }
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0].kind, "deactivate");
    EXPECT_EQ(raised[0].ids, (std::vector<int>{Id(3, 3), Id(3, 4), Id(3, 5)}));
    EXPECT_EQ(raised[1].kind, "activate");
    EXPECT_EQ(raised[1].ids, (std::vector<int>{Id(6, 3), Id(6, 4), Id(6, 5)}));
    EXPECT_EQ(raised[0].activeDuring.size(), 9u);
    // The set is replaced after both events have been raised. A listener that asks the manager
    // during "activate" therefore still finds the western column and must take the new ids from
    // the event.
    EXPECT_NE(std::find(raised[1].activeDuring.begin(), raised[1].activeDuring.end(), Id(3, 4)), raised[1].activeDuring.end())
        << "listeners still see the previous set";
    EXPECT_FALSE(manager->IsInActiveSector(Centre(3, 4)));
    EXPECT_TRUE(manager->IsInActiveSector(Centre(6, 4)));
}

// A listener whose own set-up ran before the manager's (the jump pads, which switch on with their sectors) still
// hears the sectors come and go.
TEST_F(SectorManagerTest, AListenerAddedBeforeTheSetUpHearsTheSectorsChange)
{
    target->SetPosition({-1, 0, -50});
    // Listening before the set-up must neither lose the listeners nor record the first block:
    // exactly two events are expected below, both from the crossing.
    Listen();
    manager->PostResolved();
    Step();
    target->SetPosition({1, 0, -50});
    for (int i = 0; i < 110 && raised.size() < 2; ++i) {
        Step();
    }
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[1].kind, "activate");
    EXPECT_EQ(raised[1].ids, (std::vector<int>{Id(6, 3), Id(6, 4), Id(6, 5)}));
}

TEST_F(SectorManagerTest, LookAheadBlockIsAddedOnlyAboveFifteenMetresPerSecond)
{
    struct Case {
        const char* name;
        float metresInOneSecond;
        std::vector<int> extra;
    };
    const Case cases[] = {
        {"exactly 15 m/s", 15.0f, {}},
        {"15.1 m/s due north", 15.1f, {Id(3, 6), Id(4, 6), Id(5, 6)}},
    };
    for (const Case& c : cases) {
        // The start is placed so that the move always ends at z -95, just over the line at -100.
        // With 15 m it begins at -110, in row 3, and ends in row 4, so the centre changes and the
        // set is rebuilt.
        const Vector3 start{-50, 0, -100.0f - c.metresInOneSecond + 5.0f};
        target->SetPosition(start);
        manager->PostResolved();
        ASSERT_EQ(manager->CenterActiveSector(), Id(4, 3)) << c.name;
        // The first update comes a full first period (1 s) after the set-up.
        target->SetPosition(start + Vector3(0, 0, c.metresInOneSecond));
        Step();
        ASSERT_EQ(manager->CenterActiveSector(), Id(4, 4)) << c.name;
        std::vector<int> expected;
        manager->GetAroundSectors(Id(4, 4), expected);
        // A block one sector further north covers rows 4 to 6. Rows 4 and 5 are in the list
        // already, so row 6 alone is added, after the main block.
        expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(Active(), expected) << c.name;
    }
}

TEST_F(SectorManagerTest, PeriodShortensWithSpeed)
{
    Start(Centre(4, 4));
    Step();
    EXPECT_FLOAT_EQ(manager->CurrentUpdatePeriod(), 2.0f) << "at rest";
    // The next update is 2 s away; move 30 m meanwhile (15 m/s).
    for (int i = 0; i < 110; ++i) {
        // 0.3 m per step is 15 m/s, reaching 30 m after 100 steps. The tolerance below allows for
        // the update falling a step or so away from that point.
        target->SetPosition(Centre(4, 4) + Vector3(std::min(0.3f * static_cast<float>(i + 1), 30.0f), 0, 0));
        Step();
    }
    EXPECT_NEAR(manager->CurrentUpdatePeriod(), 0.5f, 0.03f);
    // The estimate is the old position minus the new one, so moving east gives a negative x.
    EXPECT_LT(manager->DynamicCenterVelocity().x, 0.0f) << "the estimate points against the motion";
}

TEST_F(SectorManagerTest, ForcedUpdatesInTheSameInstantKeepTheSectorsUpdating)
{
    Start(Centre(4, 4));
    Step();
    manager->UpdateActiveSectorsNow();
    // Dividing by the zero time between these two calls would make speed and period infinite or
    // undefined, and a period like that would stop later updates from falling due.
    manager->UpdateActiveSectorsNow(); // no time passed since the last update: no speed to measure
    EXPECT_TRUE(std::isfinite(manager->CurrentUpdatePeriod()));
    EXPECT_TRUE(std::isfinite(manager->DynamicCenterVelocity().Magnitude()));
    target->SetPosition(Centre(5, 4));
    // Three seconds, longer than the 2 s period at rest, so at least one periodic update has to
    // happen.
    for (int i = 0; i < 150; ++i) {
        Step();
    }
    EXPECT_EQ(manager->CenterActiveSector(), Id(5, 4)) << "the periodic update still runs";
}

TEST_F(SectorManagerTest, TargetOffTheGridEmptiesTheSetWithoutFailingAndComesBack)
{
    Start(Centre(9, 4));
    Step();
    target->SetPosition({700, 0, 0});
    EXPECT_NO_THROW(manager->UpdateActiveSectorsNow());
    EXPECT_TRUE(Active().empty());
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0].ids.size(), 6u) << "the old block is deactivated";
    // The activate event is still raised with an empty list, so listeners get the pair even when
    // nothing is switched on.
    EXPECT_TRUE(raised[1].ids.empty());
    target->SetPosition(Centre(9, 4));
    manager->UpdateActiveSectorsNow();
    EXPECT_EQ(Active().size(), 6u);
}

TEST_F(SectorManagerTest, TrackedTransformsKeepTheirBlocksUntilRemovedAsOftenAsAdded)
{
    Start(Centre(1, 1));
    Step();
    Transform* tracked = engine.CreateObject("Cutscene")->GetTransform();
    tracked->SetPosition(Centre(7, 7));
    manager->AddAdditionalTrackTransform(tracked);
    // Requests are counted, so two users can track the same transform and neither ends it for the
    // other.
    manager->AddAdditionalTrackTransform(tracked);
    manager->UpdateActiveSectorsNow();
    EXPECT_TRUE(manager->IsInActiveSector(Centre(7, 7)));
    // The blocks around (1, 1) and (7, 7) do not overlap, so 9 + 9 sectors are active.
    EXPECT_EQ(Active().size(), 18u);
    raised.clear();
    manager->UpdateActiveSectorsNow();
    ASSERT_EQ(raised.size(), 2u) << "while tracking, every update raises both events";
    // The lists hold changes, not the whole set. Nothing moved, so both are empty even though the
    // events are raised.
    EXPECT_TRUE(raised[0].ids.empty());
    EXPECT_TRUE(raised[1].ids.empty());

    manager->RemoveAdditionalTrackTransform(tracked);
    manager->UpdateActiveSectorsNow();
    EXPECT_TRUE(manager->IsInActiveSector(Centre(7, 7))) << "added twice: still tracked once";
    raised.clear();
    manager->RemoveAdditionalTrackTransform(tracked);
    // The target has not changed sector, which would normally mean no rebuild. Dropping the last
    // request must force one, or the block around (7, 7) would stay active.
    manager->UpdateActiveSectorsNow();
    EXPECT_FALSE(manager->IsInActiveSector(Centre(7, 7)));
    ASSERT_EQ(raised.size(), 2u) << "removing rebuilds although the target stayed";
    EXPECT_EQ(raised[0].ids.size(), 9u);
    EXPECT_TRUE(raised[1].ids.empty());
}

TEST_F(SectorManagerTest, GetAllActiveSectorsClearsTheCallersList)
{
    Start(Centre(0, 0));
    std::vector<int> list{42, 43};
    manager->GetAllActiveSectors(list);
    // The old entries 42 and 43 are gone, and the corner block has the usual order, with the
    // centre last.
    EXPECT_EQ(list, (std::vector<int>{Id(0, 1), Id(1, 0), Id(1, 1), Id(0, 0)}));
}

} // namespace
