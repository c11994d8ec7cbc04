/*
 * Checks the navigation components through a running engine: agents, obstacles, meshes loaded
 * along with a scene, and the gathering of build sources. The agent and obstacle cases share a
 * fixture that puts the small test mesh into the world, while the scene cases make their own
 * engine and take their mesh from disk or from gathered geometry. Path requests are answered on a
 * later frame, so a test asks, steps the engine and then reads corners, status or distance.
 * Several expected values rest on the wall at x = 10, which forces a detour around its end at z =
 * 15.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/navigation/tests/NavFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// GoogleTest builds a new instance for each test, so agents, cuts and queued requests never carry
// over. The mesh goes in during SetUp, before an agent exists to be placed on it.
class NavMeshAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        navigation_ = &NavigationSystem::Ensure(engine_);
        navigation_->World().AddMesh(BuildFixtureMesh());
    }

    // Sets the position before adding the component, so the agent starts out at its intended spot
    // instead of being moved there afterwards.
    NavMeshAgent* MakeAgent(const Vector3& position, bool active = true) {
        SceneObject* object = engine_.CreateObject("Agent");
        object->GetTransform()->SetPosition(position);
        if (!active) object->SetActive(false);
        return object->AddComponent<NavMeshAgent>();
    }

    Engine engine_;
    NavigationSystem* navigation_ = nullptr;
};

TEST_F(NavMeshAgentTest, PathIsPolledOverFramesWithoutMovingTheBody) {
    NavMeshAgent* agent = MakeAgent({5, 0, 5});
    ASSERT_TRUE(agent->IsOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({15, 0, 5}));
    EXPECT_TRUE(agent->PathPending());
    engine_.Step(1.0f / 60.0f);
    EXPECT_FALSE(agent->PathPending());
    EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathComplete);
    // Start, at least one bend at the wall's end, and the destination.
    ASSERT_GE(agent->Corners().size(), 3u);
    EXPECT_NEAR(agent->Corners().front().x, 5.0f, 0.1f);
    EXPECT_NEAR(agent->Corners().back().x, 15.0f, 0.2f);
    NavMeshPath copy;
    ASSERT_TRUE(agent->GetPath(copy));
    EXPECT_EQ(copy.Corners().size(), agent->Corners().size());
    engine_.RunFrames(30);
    EXPECT_EQ(agent->GetTransform()->Position(), Vector3(5, 0, 5));
    // The ends are only 10 m apart in a straight line; two legs around z = 15 are about 11.2 m
    // each, so over 20 m proves the detour and that the agent has not advanced.
    EXPECT_GT(agent->RemainingDistance(), 20.0f);
}

TEST_F(NavMeshAgentTest, RequestMadeInAFrameCompletesOnTheNextOne) {
    NavMeshAgent* agent = MakeAgent({5, 0, 5});
    // Runs one frame first, so the request below is made between two frames and not before the
    // world's first update.
    engine_.Step(1.0f / 60.0f);
    agent->SetDestination({15, 0, 5});
    engine_.Step(1.0f / 60.0f);
    EXPECT_FALSE(agent->PathPending());
    // Asks again while a finished path exists: the agent must turn pending once more and end up
    // with the new corners.
    agent->SetDestination({2, 0, 2});
    EXPECT_TRUE(agent->PathPending());
    engine_.Step(1.0f / 60.0f);
    EXPECT_FALSE(agent->PathPending());
    EXPECT_NEAR(agent->Corners().back().z, 2.0f, 0.2f);
}

TEST_F(NavMeshAgentTest, PathCalculatorAgentIsPlacedThenEnabled) {
    // Idle path calculators stay disabled; a request moves the transform, enables, checks and asks.
    NavMeshAgent* agent = MakeAgent({0, 0, 0});
    agent->SetEnabled(false);
    NavMeshHit hit;
    ASSERT_TRUE(navigation_->World().SamplePosition({12, 3, 12}, 10.0f, kNavAllAreas, hit));
    agent->GetTransform()->SetPosition(hit.position);
    EXPECT_TRUE(agent->IsOnNavMesh());  // answered from the transform even while disabled
    // Being on the mesh is not enough; a disabled agent refuses the request.
    EXPECT_FALSE(agent->SetDestination({2, 0, 2}));
    agent->SetEnabled(true);
    ASSERT_TRUE(agent->IsOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({2, 0, 2}));
    engine_.Step(1.0f / 60.0f);
    ASSERT_FALSE(agent->PathPending());
    ASSERT_FALSE(agent->Corners().empty());
    // Exact equality holds the agent to planning from the sampled point, not from where it stood
    // before it was disabled.
    EXPECT_EQ(agent->Corners().front(), hit.position);
    // Back to the pool: the next user gets no stale corners.
    agent->SetEnabled(false);
    agent->GetTransform()->SetPosition({3, 0, 3});
    agent->SetEnabled(true);
    EXPECT_FALSE(agent->HasPath());
    EXPECT_FALSE(agent->PathPending());
}

TEST_F(NavMeshAgentTest, DisabledOrOffMeshAgentRefusesDestinations) {
    NavMeshAgent* offMesh = MakeAgent({-30, 0, -30});
    EXPECT_FALSE(offMesh->IsOnNavMesh());
    NavMeshAgent* disabled = MakeAgent({5, 0, 5});
    disabled->SetEnabled(false);
    ScopedLogCapture capture;
    EXPECT_FALSE(offMesh->SetDestination({15, 0, 5}));
    EXPECT_FALSE(disabled->SetDestination({15, 0, 5}));
    // One matching error satisfies this, so it does not tell which of the two refusals logged it.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "SetDestination"));
    engine_.Step(1.0f / 60.0f);
    EXPECT_FALSE(offMesh->HasPath());
    EXPECT_FALSE(disabled->HasPath());
}

TEST_F(NavMeshAgentTest, MovesItselfOnlyWhenAsked) {
    NavMeshAgent* agent = MakeAgent({5, 0, 5});
    agent->SetSpeed(6.0f);
    agent->SetAcceleration(50.0f);
    agent->SetUpdatePosition(true);
    agent->SetUpdateRotation(true);
    agent->SetDestination({15, 0, 5});
    // 120 frames of 0.05 s make 6 s, enough for 36 m at full speed; at 50 m/s² that speed is
    // reached in 0.12 s, so the agent arrives with time to spare.
    engine_.RunFrames(120, 0.05f);  // about 24 m of path at 6 m/s
    const Vector3 end = agent->GetTransform()->Position();
    EXPECT_NEAR(end.x, 15.0f, 0.2f);
    EXPECT_NEAR(end.z, 5.0f, 0.2f);
    EXPECT_LT(agent->RemainingDistance(), 0.2f);

    agent->SetDestination({5, 0, 5});
    // Stopped before any frame runs, so the new destination cannot cause even one step and the
    // position can be compared exactly.
    agent->SetStopped(true);
    engine_.RunFrames(20, 0.05f);
    EXPECT_EQ(agent->GetTransform()->Position(), end);
}

TEST_F(NavMeshAgentTest, WarpMovesTheTransformOntoTheMesh) {
    NavMeshAgent* agent = MakeAgent({5, 0, 5});
    ASSERT_TRUE(agent->Warp({12, 0.6f, 3}));
    EXPECT_NEAR(agent->GetTransform()->Position().y, 0.0f, 0.3f);
    // A failed warp also takes the agent off the mesh, although the previous one had placed it.
    EXPECT_FALSE(agent->Warp({-40, 0, -40}));
    EXPECT_FALSE(agent->IsOnNavMesh());
}

TEST_F(NavMeshAgentTest, ObstacleBlocksWhileEnabled) {
    SceneObject* prop = engine_.CreateObject("Prop");
    prop->GetTransform()->SetPosition({10, 0, 17.5f});
    NavMeshObstacle* obstacle = prop->AddComponent<NavMeshObstacle>();
    // Centred on z = 17.5, a 6 m span covers z = 14.5 to 20.5 and closes the gap between the
    // wall's end at 15 and the floor's edge at 20.
    obstacle->size = Vector3{6, 4, 6};
    // The size was assigned after the component was added, so switching it off and on enables it
    // afresh with that size in place.
    obstacle->SetEnabled(false);
    obstacle->SetEnabled(true);
    EXPECT_TRUE(obstacle->IsBlocking());
    NavMeshPath path;
    navigation_->World().CalculatePath({5, 0, 5}, {15, 0, 5}, kNavAllAreas, path);
    EXPECT_NE(path.Status(), NavMeshPathStatus::PathComplete);
    obstacle->SetEnabled(false);
    EXPECT_FALSE(obstacle->IsBlocking());
    navigation_->World().CalculatePath({5, 0, 5}, {15, 0, 5}, kNavAllAreas, path);
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
}

TEST(NavigationSceneTest, LoadingALocationLoadsItsMeshes) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / (std::string("velk_nav_scene_test") + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto scenePath = dir / "Fixture.scene.json";
    // The mesh must be on disk before LoadScene, which finds it by the path derived from the scene
    // file and the agent type name.
    ASSERT_TRUE(BuildFixtureMesh()->SaveToFile(NavigationSystem::MeshPathFor(scenePath, "Humanoid")));
    EXPECT_EQ(NavigationSystem::MeshPathFor(scenePath, "Car").filename(), "Fixture.Car.navmesh");

    Engine engine;
    NavigationSystem& navigation = NavigationSystem::Ensure(engine);
    NavMeshAgent* agent = nullptr;
    engine.Scenes().RegisterScene(
        "Fixture",
        [&agent](Scene& scene) {
            SceneObject* npc = scene.CreateObject("Npc");
            npc->GetTransform()->SetPosition({5, 0, 5});
            agent = npc->AddComponent<NavMeshAgent>();
        },
        scenePath.string());
    engine.Scenes().RegisterScene("Empty", [](Scene&) {});
    ASSERT_TRUE(engine.Scenes().LoadScene("Fixture").Ok());
    EXPECT_EQ(navigation.World().MeshCount(), 1);
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(agent->IsOnNavMesh());
    ASSERT_TRUE(engine.Scenes().LoadScene("Empty").Ok());
    // This scene was registered without a file path, and loading it leaves none of the previous
    // scene's meshes behind.
    EXPECT_EQ(navigation.World().MeshCount(), 0);
    std::filesystem::remove_all(dir);
}

TEST(NavigationSceneTest, MarkedSourcesAreGatheredInWorldSpace) {
    Engine engine;
    SceneObject* floor = engine.CreateObject("Floor");
    floor->GetTransform()->SetPosition({100, 0, 0});
    NavMeshSource* source = floor->AddComponent<NavMeshSource>();
    // A 10 m square in local space, split along the diagonal from vertex 0 to vertex 2, with both
    // triangles wound to face up.
    source->vertices = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
    source->indices = {0, 1, 2, 0, 2, 3};
    SceneObject* hidden = engine.CreateObject("Hidden");
    hidden->AddComponent<NavMeshSource>()->vertices = {{0, 0, 0}};
    hidden->SetActive(false);
    std::vector<NavBuildSource> sources;
    ASSERT_EQ(GatherNavBuildSources(*floor->GetScene(), sources), 1);
    // Local (10, 0, 10) plus the object's offset of 100 along x.
    EXPECT_EQ(sources[0].vertices[2], Vector3(110, 0, 10));
    const auto mesh = BuildNavMesh(NavMeshBuildSettings{}, sources);
    ASSERT_NE(mesh, nullptr);
    NavMeshHit hit;
    EXPECT_TRUE(mesh->SamplePosition({105, 0, 5}, 1.0f, NavQueryFilter{}, hit));
}

TEST(NavigationSceneTest, StaticCollidersAreGatheredAndBaked) {
    Engine engine;
    SceneObject* floor = engine.CreateObject("Floor");
    // Half the box's 1 m height below zero, so its top face lies at y = 0 and covers 0 to 20 in x
    // and z.
    floor->GetTransform()->SetPosition({10, -0.5f, 10});
    floor->AddComponent<BoxCollider>(Vector3{20, 1, 20});
    // A wall turned a quarter about y: 15 m long along z once turned.
    SceneObject* wall = engine.CreateObject("Wall");
    wall->GetTransform()->SetPosition({10, 1, 7.5f});
    wall->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
    wall->AddComponent<BoxCollider>(Vector3{15, 2, 1});
    SceneObject* trigger = engine.CreateObject("Trigger");
    trigger->AddComponent<BoxCollider>(Vector3{50, 50, 50})->SetIsTrigger(true);
    SceneObject* crate = engine.CreateObject("Crate");
    crate->GetTransform()->SetPosition({5, 0.5f, 15});
    crate->AddComponent<BoxCollider>(Vector3{1, 1, 1});
    crate->AddComponent<Rigidbody>();
    SceneObject* bench = engine.CreateObject("Bench");
    bench->AddComponent<BoxCollider>(Vector3{2, 1, 1});
    bench->AddComponent<NavMeshObstacle>();

    std::vector<NavBuildSource> sources;
    // Only the floor and the wall count; the trigger, the crate with a rigidbody and the bench
    // with an obstacle component are left out.
    EXPECT_EQ(GatherNavBuildSources(*floor->GetScene(), sources), 2);
    NavMeshBuildSettings settings;
    settings.tileSize = 32;
    std::string error;
    const auto mesh = BuildNavMesh(settings, sources, &error);
    ASSERT_NE(mesh, nullptr) << error;
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({5, 0, 5}, {15, 0, 5}, NavQueryFilter{}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    // This also checks the rotation: an unturned wall would lie along x near z = 7.5, leaving a
    // straight 10 m path at z = 5.
    EXPECT_GT(path.Length(), 20.0f);  // around the wall's end at z = 15
    // Nothing in this scene carries a NavMeshSource, so with collider gathering switched off the
    // count is zero.
    EXPECT_EQ(GatherNavBuildSources(*floor->GetScene(), sources, NavGatherSettings{false}), 0);
}

} // namespace
} // namespace engine
