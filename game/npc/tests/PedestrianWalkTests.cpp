/*
 * Walks one PedestrianController over small hand-built road graphs in fixed 0.05 s frames and
 * checks its position, heading, state and footsteps. Each test adds its graph points first, then
 * calls Start to build the walker and name its first node, then lets Run advance it. Walker, graph
 * and layer masks are linked by reference, so they live together in one fixture. Obstacles are
 * real colliders in the fixture's physics world.
 */
#include "engine/math/Random.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/npc/IPedestrianManager.h"
#include "game/npc/pedestrians/PedestrianController.h"
#include "game/world/roads/RoadManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace npc_test {
namespace {

namespace Pd = Zumbra::Velk::Mission::Pedestrians;
namespace Roads = Zumbra::Velk::Mission::RoadSystem;
using Pd::PedestrianController;
using State = PedestrianController::State;

// Layer indexes, not masks: Masks shifts 1 by them, so layer 1 becomes mask 2 and layer 2 becomes
// mask 4.
constexpr int GroundLayer = 1;
constexpr int WallLayer = 2;

class Graph final : public Roads::IRoadManager {
public:
    const Roads::RoadPoint* GetRoadPoint(int index, Roads::RoadMapType type) const override
    {
        // The pointer leads into the vector, so a later Add can invalidate it. An index outside
        // the graph makes at() throw instead of returning null.
        return type == Roads::RoadMapType::Pedestrian ? &points.at(static_cast<std::size_t>(index)) : nullptr;
    }
    int GetCountRoadPoints(Roads::RoadMapType type) const override
    {
        return type == Roads::RoadMapType::Pedestrian ? static_cast<int>(points.size()) : 0;
    }
    void PostResolved() override {}
    void Add(const engine::Vector3& at, std::vector<int> links)
    {
        Roads::RoadPoint point;
        point.Point = at;
        // Links run one way and may name a point that is not added yet. An empty list is a dead
        // end.
        point.LinkedPointIndexes = std::move(links);
        points.push_back(point);
    }
    std::vector<Roads::RoadPoint> points;
};

class Masks final : public Pd::IPedestrianManager {
public:
    std::uint32_t GroundLayerMask() const override { return 1u << GroundLayer; }
    std::uint32_t ObstacleLayerMask() const override { return 1u << WallLayer; }
};

// The walker is declared last and so destroyed first, while the graph, masks and transforms it was
// given still exist.
struct WalkFixture {
    engine::Engine engine;
    Graph graph;
    Masks masks;
    engine::Transform* body = nullptr;
    engine::Transform* sensor = nullptr;
    std::unique_ptr<PedestrianController> walker;

    WalkFixture()
    {
        // The walker draws its waits and turns from the global random: one seed, so every run walks alike.
        engine::GlobalRandom().Seed(7);
        engine::PhysicsWorld::Install(engine);
        engine::SceneObject* ground = engine.CreateObject("Ground");
        ground->SetLayer(GroundLayer);
        // A box 1 m thick centred at -0.5 has its top at y = 0, the height of the graph points.
        ground->GetTransform()->SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<engine::BoxCollider>(engine::Vector3(200.0f, 1.0f, 200.0f));
        body = engine.CreateObject("Walker")->GetTransform();
        sensor = engine.CreateObject("Sensor")->GetTransform();
        sensor->SetParent(body, false);
        // As a child of the body, the sensor swings round with it, so turning changes which spot
        // ahead is probed.
        sensor->SetLocalPosition({0.0f, 1.0f, 1.0f});
    }
    void Start(float speed, int node)
    {
        walker = std::make_unique<PedestrianController>(*body, *sensor, nullptr, graph, masks, false,
                                                        engine::Vector3(0.3f, 0.3f, 0.3f));
        walker->MoveSpeed = speed;
        walker->SetNextRoadPoint(node);
    }
    /// Frames of 0.05 s; returns the footsteps made.
    int Run(float seconds)
    {
        int steps = 0;
        // Adding 0.5 rounds to the nearest frame count: 0.55 s gives 11 frames even if the
        // division lands just below 11.
        for (int i = 0; i < static_cast<int>(seconds / 0.05f + 0.5f); ++i) {
            walker->UpdateProcess(0.05f);
            engine::Vector3 at;
            steps += walker->UpdateStepTimer(0.05f, at) ? 1 : 0;
        }
        return steps;
    }
};

TEST(PedestrianWalk, WalksTheGraphAndStandsForGoodAtADeadEnd)
{
    WalkFixture f;
    f.graph.Add({0.0f, 0.0f, 0.0f}, {1});
    f.graph.Add({0.0f, 0.0f, 10.0f}, {});
    f.Start(2.0f, 0);
    f.Run(1.2f);
    EXPECT_EQ(f.walker->NextRoadPoint(), 1) << "the start node is reached at once, a linked one is chosen";
    f.Run(6.0f);
    // 9 is the node's 10 m less a reach radius of about 1 m. One frame covers 2.0 * 0.05 = 0.1 m,
    // which the tolerance allows for.
    EXPECT_NEAR(f.body->Position().z, 9.0f, 0.2f) << "stops on entering the reach radius";
    EXPECT_EQ(f.walker->CurrentState(), State::Inactive);
    EXPECT_EQ(f.Run(2.0f), 0) << "no footsteps standing";
}

TEST(PedestrianWalk, AGuardTurnsTowardsItsNodeWithoutMoving)
{
    WalkFixture f;
    f.graph.Add({10.0f, 0.0f, 0.0f}, {});
    f.Start(0.0f, 0);
    f.Run(3.0f);
    EXPECT_NEAR(f.body->Position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(f.body->Position().z, 0.0f, 1e-3f);
    // A forward x above 0.99 means a heading within about 8 degrees of the node.
    EXPECT_GT(f.body->Forward().x, 0.99f) << "faces the node";
}

TEST(PedestrianWalk, FootstepsFallEverySixTenthsOfASecondOfWalking)
{
    WalkFixture f;
    f.graph.Add({0.0f, 0.0f, 100.0f}, {});
    f.Start(2.0f, 0);
    // The start wait is random, so the state ends this loop rather than a fixed time, and the
    // footstep counts below start from the walk itself.
    while (f.walker->CurrentState() != State::WalkToNextPoint) {
        f.Run(0.05f); // the start wait
    }
    // Eleven silent frames and then two more place the first step in the 12th or 13th. After that
    // a step takes 12 + 1 frames, so the 130 frames of the last run hold 10.
    EXPECT_EQ(f.Run(0.55f), 0) << "the first step comes about 0.6 s after the walk starts";
    EXPECT_EQ(f.Run(0.1f), 1);
    // The frame that steps does not count down: a step every 0.6 s plus one frame.
    EXPECT_EQ(f.Run(6.5f), 10);
}

TEST(PedestrianWalk, ABlockedWalkerWaitsThenSearchesAWayAround)
{
    WalkFixture f;
    f.graph.Add({0.0f, 0.0f, 20.0f}, {});
    engine::SceneObject* wall = f.engine.CreateObject("Wall");
    wall->SetLayer(WallLayer);
    // The wall's near face is at z = 1.25, just ahead of the sensor, which starts at z = 1 and at
    // the wall's mid height.
    wall->GetTransform()->SetPosition({0.0f, 1.0f, 1.5f});
    wall->AddComponent<engine::BoxCollider>(engine::Vector3(2.0f, 2.0f, 0.5f));
    f.Start(2.0f, 0);
    f.Run(1.05f);
    EXPECT_EQ(f.walker->CurrentState(), State::TimedTransition) << "stopped in front of the wall";
    EXPECT_NEAR(f.body->Position().z, 0.0f, 0.2f);
    f.Run(5.0f);
    EXPECT_NE(f.walker->CurrentState(), State::WalkToNextPoint);
    // Turned away from the wall far enough that the sensor is free, it walks to the ground under it.
    f.Run(10.0f);
    // Both terms start near zero, so either a sideways shift or a changed heading satisfies the
    // check.
    EXPECT_GT(std::abs(f.body->Position().x) + std::abs(f.body->Forward().x), 0.1f) << "turned to go around";
}

} // namespace
} // namespace npc_test
