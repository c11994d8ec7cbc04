/*
 * Runs the street signal manager in a real engine, with fakes for scene loading and for the list
 * of active sectors, and checks which side of each crossing is open as time passes. A test builds
 * a location with a container of intersections, makes the manager, reports the location as loaded
 * and then steps the clock. Results are read from the blockers and lamp objects, or from the index
 * of the line that is open to cars. The container has to be filled before the load, since that is
 * when the manager takes up its intersections.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/world/signals/StreetIntersectionManager.h"
#include "game/world/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace Zumbra::Velk::Mission::StreetSignals;
namespace Scenes = Zumbra::Velk::Global::Scenes;

namespace {

/// A line with one car blocker, one pedestrian blocker, one car lamp and one pedestrian lamp.
struct TestLine {
    // Borrowed pointers: the components belong to their scene objects, so a TestLine can be copied
    // freely, as happens when the vector of lines grows.
    StreetSignalLine* line = nullptr;
    BoxCollider* carBlock = nullptr;
    BoxCollider* walkBlock = nullptr;
    StreetSignalLights* carLamp = nullptr;
    StreetSignalLights* walkLamp = nullptr;
};

class StreetSignalTest : public ::testing::Test {
protected:
    // Hangs the red and green objects below the lamp. Passing false for one leaves that reference
    // unset, which is how a lamp with a single colour is made.
    StreetSignalLights* Lamp(SceneObject* parent, bool withRed = true, bool withGreen = true)
    {
        SceneObject* o = engine.CreateObject("Lamp");
        o->GetTransform()->SetParent(parent->GetTransform(), false);
        auto* lamp = o->AddComponent<StreetSignalLights>();
        if (withRed) {
            SceneObject* red = engine.CreateObject("Red");
            red->GetTransform()->SetParent(o->GetTransform(), false);
            lamp->redLight = red;
        }
        if (withGreen) {
            SceneObject* green = engine.CreateObject("Green");
            green->GetTransform()->SetParent(o->GetTransform(), false);
            lamp->greenLight = green;
        }
        return lamp;
    }
    // Builds the objects and fills the line's four lists by hand, one entry in each, so a test can
    // tell the car side from the pedestrian side.
    TestLine Line(SceneObject* parent)
    {
        TestLine t;
        SceneObject* o = engine.CreateObject("Line");
        o->GetTransform()->SetParent(parent->GetTransform(), false);
        t.line = o->AddComponent<StreetSignalLine>();
        SceneObject* car = engine.CreateObject("CarBlock");
        car->GetTransform()->SetParent(o->GetTransform(), false);
        t.carBlock = car->AddComponent<BoxCollider>(Vector3(1, 1, 1));
        SceneObject* walk = engine.CreateObject("WalkBlock");
        walk->GetTransform()->SetParent(o->GetTransform(), false);
        t.walkBlock = walk->AddComponent<BoxCollider>(Vector3(1, 1, 1));
        t.carLamp = Lamp(o);
        t.walkLamp = Lamp(o);
        t.line->carsColliders = {t.carBlock};
        t.line->pedestriansColliders = {t.walkBlock};
        t.line->carLights = {t.carLamp};
        t.line->pedestriansLights = {t.walkLamp};
        return t;
    }
    // Appends the new lines to the caller's vector in index order, so lines[i] matches the
    // intersection's own line i as long as the vector was empty before.
    StreetIntersection* Intersection(SceneObject* parent, float x, StreetIntersection::IntersectionType type, int lineCount,
                                     std::vector<TestLine>& lines)
    {
        SceneObject* o = engine.CreateObject("Intersection");
        o->GetTransform()->SetParent(parent->GetTransform(), false);
        // The x coordinate is what places an intersection in a sector: the tests expect 50 to fall
        // in sector 0 and 550 in sector 5.
        o->GetTransform()->SetPosition({x, 0, 0});
        auto* intersection = o->AddComponent<StreetIntersection>();
        intersection->intersection = type;
        for (int i = 0; i < lineCount; ++i) {
            lines.push_back(Line(o));
            intersection->lines.emplace_back(lines.back().line);
        }
        return intersection;
    }
    // Both objects must be set, as both are dereferenced. The test of a lamp with one object reads
    // redLight directly for that reason.
    static bool Green(const StreetSignalLights* lamp) { return lamp->greenLight.Get()->ActiveSelf() && !lamp->redLight.Get()->ActiveSelf(); }
    static bool Red(const StreetSignalLights* lamp) { return lamp->redLight.Get()->ActiveSelf() && !lamp->greenLight.Get()->ActiveSelf(); }
    /// Line i is free for cars: blocker off, pedestrians blocked, green for cars, red for pedestrians.
    static bool Free(const TestLine& l)
    {
        return !l.carBlock->Enabled() && l.walkBlock->Enabled() && Green(l.carLamp) && Red(l.walkLamp);
    }
    // The mirror image of Free, not merely its negation. A line caught half switched, with both
    // blockers on for example, is neither Free nor Closed and fails either check.
    static bool Closed(const TestLine& l)
    {
        return l.carBlock->Enabled() && !l.walkBlock->Enabled() && Red(l.carLamp) && Green(l.walkLamp);
    }
    // The fakes are assigned before PostResolved, so the manager already has both of them when
    // that call runs.
    void MakeManager()
    {
        manager = engine.CreateObject("Signals")->AddComponent<StreetIntersectionManager>();
        manager->loadSceneManager = &scenes;
        manager->sectorManager = &sectors;
        manager->PostResolved();
    }
    void LoadLocation() { scenes.Load(engine.Scenes().GetActiveScene(), Scenes::SceneType::Location); }
    // Steps in quarters of a second, so 35.5 gives 142 steps and other lengths round up to the
    // next quarter. The small margin stops a length a hair above a quarter from costing one more
    // step.
    void Seconds(float s)
    {
        for (float t = 0; t < s - 1e-4f; t += 0.25f) {
            engine.Step(0.25f);
        }
    }

    Engine engine;
    world_test::FakeSceneManager scenes;
    world_test::FakeSectors sectors;
    // Null until MakeManager runs; the lamp test works without it.
    StreetIntersectionManager* manager = nullptr;
};

TEST_F(StreetSignalTest, MultiIntersectionTakesTurnsEveryThirtyFiveSeconds)
{
    sectors.active = {0};
    SceneObject* root = engine.CreateObject("Location");
    std::vector<TestLine> lines;
    auto* container = root->AddComponent<StreetIntersectionContainer>();
    container->Intersections = {Intersection(root, 50, StreetIntersection::IntersectionType::Multi, 3, lines)};
    MakeManager();
    LoadLocation();
    EXPECT_TRUE(Closed(lines[0]) && Free(lines[1]) && Closed(lines[2])) << "at the load";
    Seconds(35.5f);
    EXPECT_TRUE(Closed(lines[0]) && Closed(lines[1]) && Free(lines[2])) << "after 35 s";
    Seconds(35.5f);
    EXPECT_TRUE(Free(lines[0]) && Closed(lines[1]) && Closed(lines[2])) << "after 70 s";
}

// With a single line there is no other to hand the turn to, so the line itself flips between
// closed and free at the same 35 second interval.
TEST_F(StreetSignalTest, SingleIntersectionAlternatesWithAllClosedForCars)
{
    sectors.active = {0};
    SceneObject* root = engine.CreateObject("Location");
    std::vector<TestLine> lines;
    auto* container = root->AddComponent<StreetIntersectionContainer>();
    container->Intersections = {Intersection(root, 50, StreetIntersection::IntersectionType::Single, 1, lines)};
    MakeManager();
    LoadLocation();
    EXPECT_TRUE(Closed(lines[0])) << "a crossing starts closed for cars";
    Seconds(35.5f);
    EXPECT_TRUE(Free(lines[0]));
    Seconds(35.5f);
    EXPECT_TRUE(Closed(lines[0]));
}

// Two intersections share one switching rhythm, but only those in active sectors change.
TEST_F(StreetSignalTest, InactiveSectorsKeepTheirStateAndContinueWhereTheyWere)
{
    sectors.active = {0};
    SceneObject* root = engine.CreateObject("Location");
    std::vector<TestLine> near, far;
    auto* container = root->AddComponent<StreetIntersectionContainer>();
    StreetIntersection* a = Intersection(root, 50, StreetIntersection::IntersectionType::Multi, 2, near);
    StreetIntersection* b = Intersection(root, 550, StreetIntersection::IntersectionType::Multi, 2, far);
    container->Intersections = {a, b};
    MakeManager();
    LoadLocation();
    EXPECT_EQ(manager->IntersectionsInSector(5).size(), 1u);
    EXPECT_EQ(b->currentActiveLineIndex, 1);
    Seconds(35.5f);
    EXPECT_EQ(a->currentActiveLineIndex, 0);
    EXPECT_EQ(b->currentActiveLineIndex, 1) << "sector 5 is inactive";
    // Sector 5 becomes active without a new load, so the manager has to notice the change while
    // running.
    sectors.active = {0, 5};
    Seconds(35.5f);
    EXPECT_EQ(a->currentActiveLineIndex, 1);
    // With two lines, making up the missed switch as well would bring b back to 1. Ending on 0
    // shows that it made one switch only.
    EXPECT_EQ(b->currentActiveLineIndex, 0) << "switches at the next common switch from its own line";
}

TEST_F(StreetSignalTest, PausedGameDoesNotSwitch)
{
    sectors.active = {0};
    SceneObject* root = engine.CreateObject("Location");
    std::vector<TestLine> lines;
    auto* container = root->AddComponent<StreetIntersectionContainer>();
    StreetIntersection* a = Intersection(root, 50, StreetIntersection::IntersectionType::Multi, 2, lines);
    container->Intersections = {a};
    MakeManager();
    LoadLocation();
    Time::SetTimeScale(0.0f);
    Seconds(100.0f);
    EXPECT_EQ(a->currentActiveLineIndex, 1);
    Time::SetTimeScale(1.0f);
    Seconds(36.0f);
    EXPECT_EQ(a->currentActiveLineIndex, 0);
}

// Calls SetStatus directly, with no line or manager involved. A lamp lacking its green object must
// still turn its red one off for GREEN.
TEST_F(StreetSignalTest, LampWithoutOneOfItsObjectsShowsOnlyTheOtherAndOddStatusesChangeNothing)
{
    SceneObject* root = engine.CreateObject("Root");
    StreetSignalLights* onlyRed = Lamp(root, true, false);
    onlyRed->SetStatus(StreetSignalLights::Status::GREEN);
    EXPECT_FALSE(onlyRed->redLight.Get()->ActiveSelf());
    onlyRed->SetStatus(StreetSignalLights::Status::RED);
    EXPECT_TRUE(onlyRed->redLight.Get()->ActiveSelf());
    StreetSignalLights* both = Lamp(root);
    both->SetStatus(StreetSignalLights::Status::GREEN);
    // The lamp is set to green first so that there is a known state for the undefined value 7 to
    // leave alone.
    both->SetStatus(static_cast<StreetSignalLights::Status>(7));
    EXPECT_TRUE(Green(both));
}

// Two ways to stay idle: a scene that is not a location, then a location whose objects include no
// container.
TEST_F(StreetSignalTest, OtherScenesAndLocationsWithoutSignalsLeaveTheManagerIdle)
{
    sectors.active = {0};
    MakeManager();
    scenes.Load(engine.Scenes().GetActiveScene(), Scenes::SceneType::Mission);
    EXPECT_FALSE(manager->ObjectsLoaded());
    LoadLocation();
    EXPECT_FALSE(manager->ObjectsLoaded()) << "no container: no signals, no error";
}

TEST_F(StreetSignalTest, ANewLocationReplacesTheIntersectionsOfTheLastOne)
{
    sectors.active = {0};
    SceneObject* root = engine.CreateObject("Location");
    std::vector<TestLine> lines;
    auto* container = root->AddComponent<StreetIntersectionContainer>();
    StreetIntersection* a = Intersection(root, 50, StreetIntersection::IntersectionType::Multi, 2, lines);
    container->Intersections = {a};
    MakeManager();
    LoadLocation();
    LoadLocation(); // the same location loaded again
    EXPECT_EQ(manager->IntersectionsInSector(0).size(), 1u) << "filed once, not once per load";
    // The index is read after the second load, so the check does not depend on whether that load
    // starts the turn afresh. Were the intersection filed twice, two switches per interval would
    // bring a two-line crossing back to where it began.
    const int line = a->currentActiveLineIndex;
    Seconds(35.5f);
    EXPECT_EQ(a->currentActiveLineIndex, (line + 1) % 2) << "switched once per interval";
}

} // namespace
