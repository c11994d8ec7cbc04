/*
 * Tests how the player's crimes turn into points and stars, how these fade, and which police units
 * they bring out. Small fake services surround PoliceManager and record what it asks of them or
 * report the cops a test gives them. PoliceFixture wires them in a fixed order: the constructor
 * fills the context and the holders, Prepare resolves the manager and subscribes to its events,
 * and Run then moves the clock and the manager together. Tests that need other services or
 * settings build the fixture with false, change it, and only then resolve the manager. Distances
 * and times sit close to either side of a limit.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/npc/INPCManager.h"
#include "game/npc/police/PoliceManager.h"
#include "game/world/ISectorManager.h"
#include "game/world/roads/RoadManager.h"
#include "game/world/smartcars/ISmartCarManager.h"
#include "game/npc/tests/NPCTestSupport.h"
#include "game/npc/tests/NPCWorldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace npc_test {
namespace {

using Police::Criminal;
using Police::PoliceManager;
namespace EC = Zumbra::Velk::Common::EventController;

/// Counts the helicopters it was asked for and can lose them.
class FakeHelicopters final : public Police::IPoliceHelicopterSpawner, public Police::IPolicemanHolder {
public:
    ENGINE_TYPE_INLINE(FakeHelicopters, void, "Test.NpcWorld.FakeHelicopters")
    {
        t.Implements<Police::IPoliceHelicopterSpawner, Police::IPolicemanHolder>();
    }
    // The id counts on from 500, so the first helicopter is 501. Setting held to 1 makes it count
    // as flying until a test sets held back to 0, which is how a loss is played; spawned keeps the
    // running total.
    int SpawnSmartHelicopter(const std::string&, const std::vector<std::string>& crew, const engine::Vector3&,
                             const engine::Quaternion&) override
    {
        ++spawned;
        held = 1;
        crewSizes.push_back(static_cast<int>(crew.size()));
        return 500 + spawned;
    }
    int GetHelicoptersCount() const override { return held; }
    bool MakePolicemanActive(int) override { return false; }
    bool IsIDPoliceman(int) override { return false; }
    // Clears the caller's list first, so positions left from an earlier request do not count as
    // live cops. While a helicopter is held it reports the newest id, 50 m above the origin.
    void GetAlivePolicemansPositions(std::vector<Zumbra::Velk::Mission::RuntimeID::IDPosition>& positions) override
    {
        positions.clear();
        if (held > 0) {
            positions.push_back({500 + spawned, {0.0f, 50.0f, 0.0f}});
        }
    }
    int spawned = 0;
    int held = 0;
    std::vector<int> crewSizes;
};

/// NPC cops that count as active units.
class NPCCops final : public Zumbra::Velk::Mission::NPC::INPCManager, public Police::IPolicemanHolder {
public:
    ENGINE_TYPE_INLINE(NPCCops, void, "Test.NpcWorld.NPCCops")
    {
        t.Implements<Zumbra::Velk::Mission::NPC::INPCManager, Police::IPolicemanHolder>();
    }
    // Assignment replaces whatever the list held, so a test that edits cops between frames changes
    // what the next request returns.
    void GetAlivePolicemansPositions(std::vector<Zumbra::Velk::Mission::RuntimeID::IDPosition>& positions) override { positions = cops; }
    bool MakePolicemanActive(int) override { return false; }
    bool IsIDPoliceman(int) override { return false; }
    std::vector<Zumbra::Velk::Mission::RuntimeID::IDPosition> cops;
};

/// A sector grid of one sector, always active.
class OneSector final : public Zumbra::Velk::Common::SectorManager::ISectorManager {
public:
    // Overrides nothing, so the answers come from the default methods of the interface.
    ENGINE_TYPE_INLINE(OneSector, void, "Test.NpcWorld.OneSector")
    {
        t.Implements<Zumbra::Velk::Common::SectorManager::ISectorManager>();
    }
};

/// A row of 100 m sectors along x from 0; the test says which are active.
class SectorRow final : public Zumbra::Velk::Common::SectorManager::ISectorManager {
public:
    ENGINE_TYPE_INLINE(SectorRow, void, "Test.NpcWorld.SectorRow")
    {
        t.Implements<Zumbra::Velk::Common::SectorManager::ISectorManager>();
    }
    // Sectors include their lower edge: x 0 is sector 0, 100 is sector 1 and 450 is sector 4; with
    // a count of 5, x below 0 or from 500 on gives -1. The range is tested before the cast, which
    // truncates towards zero and would turn -50 into sector 0.
    int GetSector(const engine::Vector3& p) const override
    {
        return p.x >= 0.0f && p.x < 100.0f * count ? static_cast<int>(p.x / 100.0f) : -1;
    }
    // The second condition keeps a position off the row inactive even if -1 stood in the active
    // list.
    bool IsInActiveSector(const engine::Vector3& p) const override
    {
        return std::find(active.begin(), active.end(), GetSector(p)) != active.end() && GetSector(p) >= 0;
    }
    int GetSectorCount() const override { return count; }
    void GetAllActiveSectors(std::vector<int>& out) const override { out = active; }
    int count = 5;
    std::vector<int> active{0};
};

/// A car road graph the test lays out.
class FakeRoads final : public Zumbra::Velk::Mission::RoadSystem::IRoadManager {
public:
    ENGINE_TYPE_INLINE(FakeRoads, void, "Test.NpcWorld.FakeRoads")
    {
        t.Implements<Zumbra::Velk::Mission::RoadSystem::IRoadManager>();
    }
    using RoadPoint = Zumbra::Velk::Mission::RoadSystem::RoadPoint;
    using RoadMapType = Zumbra::Velk::Mission::RoadSystem::RoadMapType;
    // Returns a pointer into the vector, which a later Add may invalidate by growing it, so lay
    // out the whole graph before the manager runs. A bad index throws from at(); road types other
    // than CAR give null, in step with their count of 0.
    const RoadPoint* GetRoadPoint(int index, RoadMapType type) const override
    {
        return type == RoadMapType::CAR ? &points.at(static_cast<std::size_t>(index)) : nullptr;
    }
    int GetCountRoadPoints(RoadMapType type) const override
    {
        return type == RoadMapType::CAR ? static_cast<int>(points.size()) : 0;
    }
    void PostResolved() override {}
    /// A moving-car node (a spawner when asked) linked to the given nodes.
    void Add(engine::Vector3 at, std::vector<int> links, bool spawner = false)
    {
        RoadPoint point;
        point.Spawner = spawner;
        point.Parking = false;
        point.Point = at;
        // Links are indexes into points, so a node may name one that is added after it.
        point.LinkedPointIndexes = std::move(links);
        points.push_back(point);
    }
    std::vector<RoadPoint> points;
};

/// AI cars: records what it spawns; each car's crew counts as active police units.
class FakeSmartCars final : public Zumbra::Velk::Mission::SmartCars::ISmartCarManager, public Police::IPolicemanHolder {
public:
    ENGINE_TYPE_INLINE(FakeSmartCars, void, "Test.NpcWorld.FakeSmartCars")
    {
        t.Implements<Zumbra::Velk::Mission::SmartCars::ISmartCarManager, Police::IPolicemanHolder>();
    }
    struct Spawn {
        std::string car;
        std::vector<std::string> crew;
        engine::Vector3 at;
    };
    // Copies the crew names, because a span merely views the caller's storage. The id is computed
    // after the push, so the first car is 701.
    int SpawnSmartCar(const std::string& carName, std::span<const std::string> npcNames, const engine::Vector3& position,
                      const engine::Quaternion&) override
    {
        spawns.push_back({carName, {npcNames.begin(), npcNames.end()}, position});
        return 700 + static_cast<int>(spawns.size());
    }
    void SetCarBehaviour(int, Zumbra::Velk::Mission::SmartCar::CarBehaviourType) override {}
    void GetAlivePolicemansPositions(std::vector<Zumbra::Velk::Mission::RuntimeID::IDPosition>& positions) override
    {
        positions = cops;
    }
    bool MakePolicemanActive(int) override { return false; }
    bool IsIDPoliceman(int) override { return false; }
    std::vector<Spawn> spawns;
    // Set by the test and not derived from spawns: here a spawned car adds no active unit by
    // itself.
    std::vector<Zumbra::Velk::Mission::RuntimeID::IDPosition> cops;
};

// One PoliceManager with its services, driven by hand. The event listeners capture this, so a
// fixture has to stay where it was built and must not be copied or moved.
struct PoliceFixture {
    engine::Engine engine;
    FakePlayer player;
    FakeCopHolder cops;
    FakeHelicopters helicopters;
    FakeDatabase database;
    OneSector sectors;
    BeanContext context;
    PoliceManager* police = nullptr;
    std::vector<int> starEvents;
    std::vector<bool> radiusEvents;

    // With prepare false the manager is left unresolved, so a test can still add services, swap
    // the holders or change the spawn sets. The test must then resolve it, either directly or
    // through Prepare, which also starts the recording of events.
    explicit PoliceFixture(bool prepare = true)
    {
        engine::SceneObject* object = engine.CreateObject("Police");
        police = object->AddComponent<PoliceManager>();
        // The numbers are the base points, the factor with a cop close by and the factor when the
        // victim is a cop. A hit on a civilian is thus worth 10, or 10 x 2 = 20 near a cop, and a
        // hit on a cop 10 x 5 = 50. KillCar has no entry, which a test below relies on.
        police->criminalActions = {
            {Criminal::RangeHitNPC, 10, 2, 5},
            {Criminal::KillNPC, 50, 2, 3},
            {Criminal::RangeHitEmpty, 0, 1, 1},
        };
        // The two spawn sets are referred to by name in copSpawnSetInfoList below, so the strings
        // have to match.
        auto& pedestrians = database.Add(std::make_unique<Db::PedestrianSpawnSet>());
        pedestrians.PedestrianSpawnSetName = "PedestrianCop/Default";
        pedestrians.SpawnNPC = {"NPC/Cop"};
        auto& cars = database.Add(std::make_unique<Db::TrafficSpawnSet>());
        cars.TrafficSpawnSetName = "CarCop/Default";
        cars.SpawnCars = {{"Vehicle/Police", {"NPC/Cop"}}};
        // The last value is the star count from which the set applies. PostResolved throws when
        // there is no set for 0 stars.
        police->copSpawnSetInfoList = {{"PedestrianCop/Default", "CarCop/Default", 0}};
        SetInjected(*police, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
        context.Add<Zumbra::Velk::Mission::Player::IPlayerManager>(&player);
        context.Add<Db::IDatabaseManager>(&database);
        context.Add<Zumbra::Velk::Common::SectorManager::ISectorManager>(&sectors);
        context.Add<Police::IPoliceHelicopterSpawner>(&helicopters);
        // The helicopters serve twice: as the spawner in the context and as a holder of cops in
        // this list.
        SetHolders({&cops, &helicopters});
        // The test runs the frames itself.
        police->SetEnabled(false);
        if (prepare) {
            Prepare();
        }
    }
    void SetHolders(std::initializer_list<Police::IPolicemanHolder*> list)
    {
        std::vector<engine::ObjectView> holders;
        for (Police::IPolicemanHolder* holder : list) {
            holders.push_back(engine::ObjectView::From(holder));
        }
        // The field is looked up by its name at run time, so renaming it in the manager breaks the
        // tests when they run and not when they compile.
        engine::TypeOf<PoliceManager>().FindField("policemansHolders")->SetInjected(police, holders);
    }
    // Resolving comes before the listeners are added, so events raised during the setup do not
    // land in starEvents or radiusEvents.
    void Prepare()
    {
        police->PostResolved();
        auto stars = EC::Listener<EC::PoliceEventParametrs>::FromFunction(
            police, 1, [this](const EC::PoliceEventParametrs& p) { starEvents.push_back(p.CurrentStars); });
        police->AddListener<EC::PoliceStarsChangeEvent>(stars, EC::EventContextType::Global);
        auto radius = EC::Listener<EC::PoliceEventParametrs>::FromFunction(
            police, 2, [this](const EC::PoliceEventParametrs& p) { radiusEvents.push_back(p.PlayerInSearchRadius); });
        police->AddListener<EC::PolicePlayerInSearchRadiusEvent>(radius, EC::EventContextType::Global);
    }
    /// Frames of 0.1 s for about `seconds`, the engine clock moving with them.
    void Run(float seconds)
    {
        // Adding 0.5 before the cast rounds to the nearest number of frames, so 4.8 s gives 48.
        // Plain truncation could lose a frame, as 0.1 has no exact float value.
        for (int i = 0; i < static_cast<int>(seconds / 0.1f + 0.5f); ++i) {
            // The clock moves first, so the manager is updated with the time at the end of the
            // frame.
            engine.Step(0.1f);
            police->UpdateProcess(engine::Time::GameTime(), 0.1f);
        }
    }
};

TEST(Police, PointsBecomeStarsThroughTheCurveAndStayInRange)
{
    struct Case {
        int points;
        int stars;
        int kept;
    };
    // A star comes every 200 points up to 5, and the total is held within 0 to 1000: 5000 is cut
    // to 1000 and -5 is raised to 0. The pairs 199 and 200, 399 and 400 show that the limit itself
    // already earns the star.
    const Case cases[] = {{199, 0, 199}, {200, 1, 200}, {399, 1, 399}, {400, 2, 400}, {1000, 5, 1000},
                          {5000, 5, 1000}, {-5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // A new fixture per case, since ChangeCriminalPoints adds to the points already held.
        PoliceFixture f;
        f.police->ChangeCriminalPoints(c.points);
        EXPECT_EQ(f.police->CurrentCriminalStars(), c.stars);
        EXPECT_EQ(f.police->CurrentCriminalPoints(), c.kept);
    }
    PoliceFixture f;
    EXPECT_EQ(f.police->MaxCriminalStars(), 5);
    EXPECT_EQ(f.police->MaxCriminalPoints(), 1000);
}

TEST(Police, ACrimeIsMultipliedByTheCopsAroundIt)
{
    struct Case {
        const char* name;
        float copDistance;
        int victim;
        int startPoints;
        int points;
    };
    // Traced for a base of 10: a cop closer than 40 m doubles it to 20, while at exactly 40 m it
    // stays 10. A cop as the victim at 0 stars brings the total to 201, just past the first star,
    // whether 0 or 150 points were held. At 1 star the cop factor applies instead: 250 + 10 x 5 =
    // 300.
    const Case cases[] = {
        {"civilian, cop 39.9 m away", 39.9f, 7, 0, 20},
        {"civilian, cop 40 m away", 40.0f, 7, 0, 10},
        {"cop at 0 stars lifts to the first star", 300.0f, 99, 0, 201},
        {"cop at 0 stars with points", 300.0f, 99, 150, 201},
        {"cop at 1 star", 300.0f, 99, 250, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PoliceFixture f;
        // The holder has one cop with id 99, so victim 99 makes it a crime against a cop and
        // victim 7 one against a civilian. The distance counts from the origin, where the crime is
        // reported.
        f.cops.cops = {{99, {c.copDistance, 0.0f, 0.0f}}};
        f.police->ChangeCriminalPoints(c.startPoints);
        f.police->PlayerCreateCriminal(Criminal::RangeHitNPC, c.victim, engine::Vector3::Zero());
        EXPECT_EQ(f.police->CurrentCriminalPoints(), c.points);
    }
}

TEST(Police, WorthlessCrimesAndTheDeadPlayerEarnNothing)
{
    {
        SCOPED_TRACE("a worthless crime against a cop at 0 stars");
        PoliceFixture f;
        f.cops.cops = {{99, {0.0f, 0.0f, 0.0f}}};
        // The crime lies at x 5 and not at the origin, so a search position that moved would show.
        // With 0 base points even the lift to the first star for hitting a cop does not happen.
        f.police->PlayerCreateCriminal(Criminal::RangeHitEmpty, 99, {5.0f, 0.0f, 0.0f});
        EXPECT_EQ(f.police->CurrentCriminalPoints(), 0);
        EXPECT_EQ(f.police->CurrentCriminalStars(), 0);
        EXPECT_EQ(f.police->SearchCriminalPosition(), engine::Vector3::Zero());
    }
    {
        SCOPED_TRACE("a kind without an entry");
        PoliceFixture f;
        f.police->PlayerCreateCriminal(Criminal::KillCar, 7, {5.0f, 0.0f, 0.0f});
        EXPECT_EQ(f.police->CurrentCriminalPoints(), 0);
        EXPECT_EQ(f.police->SearchCriminalPosition(), engine::Vector3::Zero());
    }
    {
        SCOPED_TRACE("a kill reported after the player died");
        PoliceFixture f;
        // For a living player the kill below would earn 50.
        f.player.hp = 0.0f;
        f.police->PlayerCreateCriminal(Criminal::KillNPC, 7, {5.0f, 0.0f, 0.0f});
        EXPECT_EQ(f.police->CurrentCriminalPoints(), 0);
    }
}

// A point goes every 5 s: still 10 after 4.8 s, 9 after 5.3 s, and after the ticks at 10 and 15 s
// it is 7 at 15.5 s. The checks keep at least 0.2 s away from a tick, since summed frames of 0.1 s
// need not land exactly on it.
TEST(Police, PointsBelowTheFirstStarDecayOnePerFiveSeconds)
{
    PoliceFixture f;
    f.police->PlayerCreateCriminal(Criminal::RangeHitNPC, 7, engine::Vector3::Zero());
    ASSERT_EQ(f.police->CurrentCriminalPoints(), 10);
    f.Run(4.8f);
    EXPECT_EQ(f.police->CurrentCriminalPoints(), 10);
    f.Run(0.5f);
    EXPECT_EQ(f.police->CurrentCriminalPoints(), 9);
    f.Run(10.2f);
    EXPECT_EQ(f.police->CurrentCriminalPoints(), 7);

    // Added to the 7 left over, this makes 207 and one star. Below a star the next 10 s would have
    // cost 2 points.
    f.police->ChangeCriminalPoints(200);
    f.Run(10.0f);
    EXPECT_EQ(f.police->CurrentCriminalPoints(), 207) << "no decay from the first star on";
}

TEST(Police, StarsClearThirtySecondsAfterTheSearchLostThePlayer)
{
    PoliceFixture f;
    // The crime puts the centre of the search at the origin and earns 50; with 400 more the total
    // is 450, which is two stars.
    f.police->PlayerCreateCriminal(Criminal::KillNPC, 7, engine::Vector3::Zero());
    f.police->ChangeCriminalPoints(400);
    ASSERT_EQ(f.police->CurrentCriminalStars(), 2);
    f.Run(1.0f);
    ASSERT_EQ(f.radiusEvents, (std::vector<bool>{true}));

    // At two stars 126 m from the centre is outside the search area and 10 m is inside. The two
    // absences of 29 s and 29.5 s add up to well over 30 s, so a timer that did not start over
    // would have cleared the stars by the second check.
    f.player.position = {126.0f, 0.0f, 0.0f};
    f.Run(29.0f);
    EXPECT_EQ(f.police->CurrentCriminalStars(), 2) << "29 s out of the search area";
    f.player.position = {10.0f, 0.0f, 0.0f};
    f.Run(1.0f);
    f.player.position = {200.0f, 0.0f, 0.0f};
    f.Run(29.5f);
    EXPECT_EQ(f.police->CurrentCriminalStars(), 2) << "back inside restarted the 30 s";
    f.Run(1.0f);
    EXPECT_EQ(f.police->CurrentCriminalStars(), 0);
    // One event per crossing and not one per frame; clearing the stars adds none.
    EXPECT_EQ(f.radiusEvents, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(f.starEvents.back(), 0);
}

TEST(Police, ACopSeeingThePlayerMovesTheSearch)
{
    struct Case {
        float copX;
        bool seen;
    };
    // The cop has to be closer than 40 m to the player: with the player at x 300, one at 339.9
    // sees them and one at 340 does not. The search starts at the origin, where the crime was, so
    // it matches the player's position only once it has moved.
    for (const Case& c : {Case{339.9f, true}, Case{340.0f, false}}) {
        SCOPED_TRACE(c.copX);
        // Left unresolved until the NPC cops are in both the context and the holder list.
        PoliceFixture f(false);
        NPCCops npcs;
        f.context.Add<Zumbra::Velk::Mission::NPC::INPCManager>(&npcs);
        f.SetHolders({&f.cops, &npcs});
        f.Prepare();
        f.police->PlayerCreateCriminal(Criminal::KillNPC, 7, engine::Vector3::Zero());
        f.police->ChangeCriminalPoints(250);
        f.player.position = {300.0f, 0.0f, 0.0f};
        npcs.cops = {{99, {c.copX, 0.0f, 0.0f}}};
        f.Run(0.2f);
        EXPECT_EQ(f.police->SearchCriminalPosition() == f.player.position, c.seen);
    }
}

TEST(Police, FreezeClearsThePointsAndIgnoresCrimes)
{
    PoliceFixture f;
    f.police->ChangeCriminalPoints(450);
    // Drops the event raised by reaching two stars, so the list then holds just what the freeze
    // announces.
    f.starEvents.clear();
    f.police->ToggleFreezeCriminalPoints(true);
    EXPECT_EQ(f.starEvents, (std::vector<int>{0}));
    f.police->PlayerCreateCriminal(Criminal::KillNPC, 7, engine::Vector3::Zero());
    f.police->ChangeCriminalPoints(300);
    EXPECT_EQ(f.police->CurrentCriminalPoints(), 0);
    f.police->ToggleFreezeCriminalPoints(false);
    // One star shows that nothing was saved up while frozen: the kill's 50 and the earlier 300
    // would bring the total to 650 and three stars.
    f.police->ChangeCriminalPoints(300);
    EXPECT_EQ(f.police->CurrentCriminalStars(), 1);
}

TEST(Police, ResetAnnouncesEvenWithoutChangeAndDeathClearsTheStars)
{
    PoliceFixture f;
    f.police->ResetCriminalPoints();
    EXPECT_EQ(f.starEvents, (std::vector<int>{0}));
    f.police->ChangeCriminalPoints(600);
    f.player.hp = 0.0f;
    // The fake's health is a plain value, so death is noticed in the update, and one frame has to
    // run before the points are gone.
    f.Run(0.1f);
    EXPECT_EQ(f.police->CurrentCriminalPoints(), 0);
}

TEST(Police, TheHelicopterComesAtThreeStarsAndAgainThirtySecondsAfterItIsLost)
{
    PoliceFixture f;
    // One point short of the third star at 600. The single point added below crosses it, and the
    // next frame sends the helicopter.
    f.police->ChangeCriminalPoints(599);
    f.Run(0.5f);
    EXPECT_EQ(f.helicopters.spawned, 0) << "2 stars";
    f.police->ChangeCriminalPoints(1);
    f.Run(0.1f);
    EXPECT_EQ(f.helicopters.spawned, 1);
    EXPECT_TRUE(f.police->IsHelicopterSpawned());
    f.Run(5.0f);
    EXPECT_EQ(f.helicopters.spawned, 1) << "one at a time";

    // The wait counts from the loss: nothing after 29.8 s, a new helicopter by 30.3 s. The 5 s it
    // was flying do not shorten the wait.
    f.helicopters.held = 0;
    f.Run(29.8f);
    EXPECT_EQ(f.helicopters.spawned, 1);
    f.Run(0.5f);
    EXPECT_EQ(f.helicopters.spawned, 2);
}

TEST(Police, NoHelicopterWhileThreeUnitsAreActive)
{
    PoliceFixture f(false);
    NPCCops npcs;
    // These cops are given through the context and not through the holder list, so they are
    // counted by way of INPCManager. They count although they stand 900 m away. 700 points are
    // three stars, so the number of units is what holds the helicopter back; with two left it
    // comes in the next frame.
    npcs.cops = {{11, {900.0f, 0.0f, 0.0f}}, {12, {900.0f, 0.0f, 0.0f}}, {13, {900.0f, 0.0f, 0.0f}}};
    f.context.Add<Zumbra::Velk::Mission::NPC::INPCManager>(&npcs);
    f.Prepare();
    f.police->ChangeCriminalPoints(700);
    f.Run(1.0f);
    EXPECT_EQ(f.helicopters.spawned, 0);
    npcs.cops.pop_back();
    f.Run(0.1f);
    EXPECT_EQ(f.helicopters.spawned, 1);
}

TEST(Police, CopSpawnSetsMustStartAtZeroStars)
{
    {
        // Left unresolved because PostResolved does the checking and has to run after the list was
        // changed.
        PoliceFixture f(false);
        f.police->copSpawnSetInfoList.clear();
        EXPECT_THROW(f.police->PostResolved(), std::runtime_error);
    }
    {
        PoliceFixture f(false);
        f.police->copSpawnSetInfoList[0].Stars = 1;
        try {
            f.police->PostResolved();
            FAIL() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Cop spawn set for zero stars did not set");
        }
    }
}

TEST(Police, SpawnersAskForCopsByTheStarCurve)
{
    struct Case {
        float chance;
        bool spawns;
    };
    for (const Case& c : {Case{0.0f, false}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.chance);
        PoliceFixture f;
        // Replaced after the manager was resolved, so the curve has to be read at each request and
        // not stored during the setup.
        f.police->copSpawnByStarsPercentage = engine::AnimationCurve::Constant(0.0f, 5.0f, c.chance);
        // Below a chance of 0 the draw never wins, at 1 it always does.
        Db::CarForSpawn car;
        // Starts filled, so a lost draw that left the old text in place would fail the check
        // below.
        std::string pedestrian = "stale";
        int cars = 0;
        int pedestrians = 0;
        for (int i = 0; i < 20; ++i) {
            cars += f.police->NeedSpawnPoliceCar(car) ? 1 : 0;
            pedestrians += f.police->NeedSpawnPolicePedestrian(pedestrian) ? 1 : 0;
        }
        EXPECT_EQ(cars, c.spawns ? 20 : 0);
        EXPECT_EQ(pedestrians, c.spawns ? 20 : 0);
        EXPECT_EQ(pedestrian, c.spawns ? "NPC/Cop" : "");
        if (c.spawns) {
            EXPECT_EQ(car.VehicleName, "Vehicle/Police");
        }
    }
}

TEST(Police, OneCopIsActivatedPerSecondNearTheSearch)
{
    PoliceFixture f;
    f.police->ChangeCriminalPoints(250);
    // Cop 98 comes first in the list but is 500 m from the search at the origin, so cop 99 at 100
    // m is the one activated.
    f.cops.cops = {{98, {500.0f, 0.0f, 0.0f}}, {99, {100.0f, 0.0f, 0.0f}}};
    f.Run(0.1f);
    EXPECT_EQ(f.cops.activated, (std::vector<int>{99}));
}

/// Ghosts over a row of five sectors with the player's sector 0 active: a street runs from a spawner in sector 4
/// (x = 450) towards the player, and a dead end leads off it in sector 3.
struct GhostFixture : PoliceFixture {
    SectorRow row;
    FakeRoads roads;
    FakeSmartCars smartCars;

    GhostFixture() : PoliceFixture(false)
    {
        // The base constructor has already registered OneSector, so its entry is pointed at the
        // row instead. This has to happen before Prepare resolves the manager.
        for (auto& [type, bean] : context.beans) {
            if (type == &engine::TypeOf<Zumbra::Velk::Common::SectorManager::ISectorManager>()) {
                bean = &row;
            }
        }
        context.Add<Zumbra::Velk::Mission::RoadSystem::IRoadManager>(&roads);
        context.Add<Zumbra::Velk::Mission::SmartCars::ISmartCarManager>(&smartCars);
        // Nodes 0, 1 and 2 stand at x 450, 250 and 50, in sectors 4, 2 and 0, and are linked one
        // way towards the player. Node 0 is the single spawner; node 2 has no link onwards.
        roads.Add({450.0f, 0.0f, 0.0f}, {1}, true);
        roads.Add({250.0f, 0.0f, 0.0f}, {2});
        roads.Add({50.0f, 0.0f, 0.0f}, {});
        police->policeVehicleName = {"Vehicle/Police"};
        police->policeNPCName = {"NPC/Cop"};
        player.position = {50.0f, 0.0f, 0.0f};
    }
};

TEST(Police, AGhostCarDrivesTheRoadsAndBecomesAnAICarInTheActiveSectors)
{
    struct Case {
        const char* name;
        int activeUnits;
        bool becomesACar;
    };
    for (const Case& c : {Case{"two units active", 2, true}, Case{"three units active", 3, false}}) {
        SCOPED_TRACE(c.name);
        GhostFixture f;
        for (int i = 0; i < c.activeUnits; ++i) {
            f.smartCars.cops.push_back({40 + i, {0.0f, 0.0f, 900.0f}});
        }
        f.police->moveSpeedGhost = 20.0f;
        // Longer than the 18.1 s this test runs, so no second ghost appears.
        f.police->spawnGhostCopsDelay = 100.0f;
        f.Prepare();
        f.police->ChangeCriminalPoints(300);
        f.Run(0.1f);
        ASSERT_EQ(f.police->GhostCars().size(), 1u) << "the only spawner lies outside the active sectors";
        EXPECT_EQ(f.police->GhostCars()[0].NextRoadPoint, 1);
        // 350 m to the edge of sector 0 at 20 m/s.
        f.Run(17.0f);
        ASSERT_EQ(f.police->GhostCars().size(), 1u);
        EXPECT_GT(f.police->GhostCars()[0].Pos.x, 100.0f);
        EXPECT_TRUE(f.smartCars.spawns.empty());
        f.Run(1.0f);
        EXPECT_TRUE(f.police->GhostCars().empty()) << "gone on entering the active sectors";
        // The ghost is dropped in both cases; with three units active no car takes its place.
        ASSERT_EQ(f.smartCars.spawns.size(), c.becomesACar ? 1u : 0u);
        if (c.becomesACar) {
            EXPECT_EQ(f.smartCars.spawns[0].car, "Vehicle/Police");
            EXPECT_GE(f.smartCars.spawns[0].crew.size(), 1u);
            EXPECT_LE(f.smartCars.spawns[0].crew.size(), 2u);
            EXPECT_LT(f.smartCars.spawns[0].at.x, 100.0f);
            // At 20 m/s a frame of 0.1 s covers 2 m, so the first position inside sector 0 lies
            // between about 98 and 100. The bound of 97 leaves room for rounding.
            EXPECT_GT(f.smartCars.spawns[0].at.x, 97.0f);
        }
    }
}

} // namespace
} // namespace npc_test
