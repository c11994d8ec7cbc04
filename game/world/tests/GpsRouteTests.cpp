/*
 * Runs GpsManager in a stepping engine to check which line a destination gets and when its route
 * is computed again. GpsWorld builds a straight road, wires the manager to a fake player, a fake
 * map and counting renderers, and sets it up. The tests then set destinations, move the player by
 * writing his position and run frames of 0.1 s, reading the renderer's draw count as the number of
 * computed routes. The last test checks SimpleGpsRenderer on its own.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/components/LineRenderer.h"
#include "game/player/IPlayerManager.h"
#include "game/world/IMapManager.h"
#include "game/world/gps/GpsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Zumbra::Velk::Mission::GPS;
using engine::Vector3;

namespace {

class FakePlayer final : public Zumbra::Velk::Mission::Player::IPlayerManager {
public:
    Vector3 position;
    Vector3 GetPlayerPosition() const override { return position; }
};

// Keeps the manager that was registered, so a test can tell that set-up reached the map.
class FakeMap final : public Zumbra::Velk::Mission::Map::IMapManager {
public:
    IGpsManager* gps = nullptr;
    void SetGPSManager(IGpsManager* value) override { gps = value; }
};

/// A counting renderer: how often it was given points, and whether it is shown.
class CountingRenderer final : public GpsRenderer {
    ENGINE_COMPONENT(CountingRenderer, GpsRenderer)
public:
    int draws = 0;
    // Starts as shown, so that a hidden renderer after set-up proves that somebody hid it.
    bool shown = true;
    std::vector<Vector3> points;
    void SetPositions(std::span<const Vector3> p) override
    {
        ++draws;
        // The span does not own its points, so they are copied for the test to look at after the
        // call.
        points.assign(p.begin(), p.end());
    }
    void SetActive(bool value) override { shown = value; }
    bool IsActive() const override { return shown; }
};

/// A straight road of nodes every 10 m along x from 0 to 200, and a service with the given line kinds.
struct GpsWorld {
    engine::Engine engine;
    FakePlayer player;
    FakeMap map;
    GpsManager* gps = nullptr;
    std::vector<GpsLine*> lines;
    std::vector<CountingRenderer*> renderers;

    explicit GpsWorld(std::vector<GpsLineType> kinds)
    {
        auto graph = std::make_shared<GpsMap>();
        for (int i = 0; i <= 20; ++i) {
            GpsPoint point;
            point.Point = {10.0f * static_cast<float>(i), 0, 0};
            // The last node has no successor; a link to index 21 would point outside the map. The
            // ways back are added by FixLinks.
            if (i < 20) {
                point.LinkedPointIndexes = {i + 1};
            }
            graph->Add(point);
        }
        graph->FixLinks();
        engine::SceneObject* root = engine.CreateObject("Gps");
        gps = root->AddComponent<GpsManager>();
        gps->gpsMap = engine::AssetRef<GpsMap>("", graph);
        gps->playerManager = &player;
        gps->mapManager = &map;
        for (const GpsLineType kind : kinds) {
            engine::SceneObject* object = engine.CreateObject("Line");
            object->GetTransform()->SetParent(root->GetTransform());
            GpsLine* line = object->AddComponent<GpsLine>();
            CountingRenderer* renderer = object->AddComponent<CountingRenderer>();
            line->gpsRenderer = engine::Handle<GpsRenderer>(renderer);
            line->type = kind;
            gps->gpsLines.emplace_back(line);
            lines.push_back(line);
            renderers.push_back(renderer);
        }
        engine.Step(0.1f);
        // Set-up comes last because it needs the graph, both managers and the lines with their
        // renderers in place. Afterwards the lines are hidden and the manager's object is off
        // until a test turns the GPS on.
        gps->PostResolved();
    }
    /// Runs frames of 0.1 s.
    void Frames(int count)
    {
        // Passes come at most every 0.5 s, so six frames, 0.6 s, are the usual wait for one pass
        // to happen.
        for (int i = 0; i < count; ++i) {
            engine.Step(0.1f);
        }
    }
};

} // namespace

ENGINE_REFLECT(CountingRenderer, "Test.World.CountingGpsRenderer") {}

TEST(GpsManagerTest, SetUpHidesTheLinesSwitchesOffAndRegistersWithTheMap)
{
    GpsWorld world({GpsLineType::Free, GpsLineType::QuestMark});
    EXPECT_EQ(world.map.gps, world.gps);
    EXPECT_FALSE(world.gps->GetSceneObject()->ActiveSelf());
    for (CountingRenderer* renderer : world.renderers) {
        EXPECT_FALSE(renderer->shown);
    }
}

TEST(GpsManagerTest, FreeLinesGoToTheKindsThatAskFirst)
{
    GpsWorld world({GpsLineType::Free, GpsLineType::Free});
    world.gps->SetNewDestination({100, 0, 0}, GpsLineType::QuestMark);
    world.gps->SetNewDestination({150, 0, 0}, GpsLineType::PlayerMark);
    // Lines are handed out in list order, and a taken line changes from free to the kind that
    // asked.
    EXPECT_EQ(world.lines[0]->GetGpsLineType(), GpsLineType::QuestMark);
    EXPECT_EQ(world.lines[1]->GetGpsLineType(), GpsLineType::PlayerMark);

    // No free line is left at this point, so this can only work by reusing the line that already
    // belongs to the kind.
    world.gps->SetNewDestination({50, 0, 0}, GpsLineType::QuestMark);
    EXPECT_EQ(world.lines[0]->GetTargetPos(), Vector3(50, 0, 0)) << "a second destination moves the kind's line";

    GpsWorld full({GpsLineType::Free});
    full.gps->SetNewDestination({100, 0, 0}, GpsLineType::QuestMark);
    full.gps->SetNewDestination({150, 0, 0}, GpsLineType::PlayerMark);
    EXPECT_EQ(full.lines[0]->GetGpsLineType(), GpsLineType::QuestMark) << "no free line left: nothing happens";
    EXPECT_EQ(full.lines[0]->GetTargetPos(), Vector3(100, 0, 0));
}

TEST(GpsManagerTest, TheRouteIsDrawnOnlyWhileTheGpsIsOn)
{
    GpsWorld world({GpsLineType::QuestMark});
    world.gps->SetNewDestination({200, 0, 0}, GpsLineType::QuestMark);
    // A full second, long enough for a pass if the GPS were on.
    world.Frames(10);
    EXPECT_EQ(world.renderers[0]->draws, 0) << "walking: nothing is computed";
    world.gps->SetActiveGps(true);
    world.Frames(6);
    ASSERT_EQ(world.renderers[0]->draws, 1) << "driving: computed at the next pass";
    // The road has 21 nodes, from 200 back to 0, and the route adds one point at each end: 23.
    EXPECT_EQ(world.renderers[0]->points.size(), 23u);
    EXPECT_FALSE(world.lines[0]->FirstRender());
}

TEST(GpsManagerTest, RecomputesAtMostEveryHalfSecondAfterFiveMetres)
{
    GpsWorld world({GpsLineType::QuestMark});
    world.gps->SetActiveGps(true);
    world.gps->SetNewDestination({200, 0, 0}, GpsLineType::QuestMark);
    world.Frames(6);
    ASSERT_EQ(world.renderers[0]->draws, 1);

    // Two seconds leave time for several passes, yet none may draw while the player stays where
    // the route was computed.
    world.Frames(20);
    EXPECT_EQ(world.renderers[0]->draws, 1) << "standing still: not recomputed";

    world.player.position = {4.9f, 0, 0};
    world.Frames(10);
    EXPECT_EQ(world.renderers[0]->draws, 1) << "under 5 m";

    // Just 0.1 m further than before, but 5 m from where the route was last computed. The distance
    // is counted from there and not from the last pass, and exactly 5 m is enough.
    world.player.position = {5.0f, 0, 0};
    world.Frames(6);
    EXPECT_EQ(world.renderers[0]->draws, 2) << "5 m: recomputed at the next pass";

    world.player.position = {50, 0, 0};
    world.Frames(1);
    // The pass may fall into either of the two frames, so the count is taken in between. Both
    // jumps are far over 5 m, which leaves the time limit as the one thing that can hold back a
    // second draw.
    const int drawsAfterOneFrame = world.renderers[0]->draws;
    world.player.position = {100, 0, 0};
    world.Frames(1);
    EXPECT_LE(world.renderers[0]->draws - drawsAfterOneFrame, 1) << "one pass at most every 0.5 s";
}

TEST(GpsManagerTest, DeletingHidesAndSettingAgainRecomputesWithoutMoving)
{
    GpsWorld world({GpsLineType::QuestMark});
    world.gps->SetActiveGps(true);
    world.gps->SetNewDestination({200, 0, 0}, GpsLineType::QuestMark);
    world.Frames(6);
    world.gps->DeleteDestination(GpsLineType::QuestMark);
    EXPECT_FALSE(world.renderers[0]->shown);
    EXPECT_EQ(world.lines[0]->GetGpsLineType(), GpsLineType::QuestMark) << "the line keeps its kind";
    world.gps->DeleteDestination(GpsLineType::PlayerMark); // no line of the kind: nothing happens

    // The player has not moved, so the 5 m rule alone would hold the route back. The second draw
    // shows that a new destination asks for a computation by itself.
    world.gps->SetNewDestination({100, 0, 0}, GpsLineType::QuestMark);
    EXPECT_TRUE(world.renderers[0]->shown);
    world.Frames(6);
    EXPECT_EQ(world.renderers[0]->draws, 2);
}

TEST(SimpleGpsRendererTest, DrawsTheLineFlatAtItsHeight)
{
    engine::Engine engine;
    engine::SceneObject* object = engine.CreateObject("Line");
    auto* line = object->AddComponent<engine::LineRenderer>();
    auto* renderer = object->AddComponent<SimpleGpsRenderer>();
    renderer->width = 3.0f;
    renderer->yOffset = 0.5f;
    // Called by hand once width and height are set, since it passes the width on to the line. The
    // renderer is given no reference to that line and has to find it on its own object.
    renderer->OnCreate();
    EXPECT_FLOAT_EQ(line->StartWidth(), 3.0f);
    EXPECT_TRUE(line->UseWorldSpace());
    const Vector3 points[] = {{0, 7, 0}, {10, -2, 5}};
    renderer->SetPositions(points);
    ASSERT_EQ(line->PositionCount(), 2);
    // The height of the given point, -2, is replaced by the offset 0.5 and not added to it; x and
    // z stay as they were.
    EXPECT_EQ(line->GetPosition(1), Vector3(10, 0.5f, 5));
    renderer->SetActive(false);
    EXPECT_FALSE(renderer->IsActive());
    renderer->SetActive(true);
    EXPECT_TRUE(renderer->IsActive());
}
