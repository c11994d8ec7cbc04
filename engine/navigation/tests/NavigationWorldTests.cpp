/*
 * Tests agents, obstacles and path tickets in a navigation world that computes paths in Update and
 * not at the moment of the request. A test places an agent with Warp, gives it a destination, lets
 * one or more frames pass and then reads the path. Between the request and the frame that serves
 * it, the agent is pending. The tests for limits make a world of their own, with small caps, and
 * count its frames themselves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/navigation/NavigationWorld.h"
#include "engine/navigation/tests/NavFixture.h"

namespace engine {
namespace {

// GoogleTest makes a new fixture for each test, so the world, its mesh and the frame count start
// fresh and nothing needs to be undone at the end.
class NavigationWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto mesh = BuildFixtureMesh(&error);
        ASSERT_NE(mesh, nullptr) << error;
        meshId_ = world_.AddMesh(std::move(mesh));
    }
    // Counts up before the call, so the first frame is 1 and no number is passed twice.
    void Frame() { world_.Update(++frame_); }

    NavigationWorld world_;
    NavMeshId meshId_ = 0;
    std::uint64_t frame_ = 0;
};

// Follows one request through its states: right after SetDestination it is pending, without a
// path; after the next Update the path is there.
TEST_F(NavigationWorldTest, PathArrivesOnALaterFrame) {
    NavAgentState agent(world_);
    Frame();
    ASSERT_TRUE(agent.Warp({5, 0, 5}));
    EXPECT_TRUE(agent.IsOnNavMesh());
    ASSERT_TRUE(agent.SetDestination({15, 0, 5}));
    EXPECT_TRUE(agent.PathPending());
    EXPECT_FALSE(agent.HasPath());
    // While the path is pending its length is unknown, and infinity keeps a check such as
    // "remaining < 1" from taking the agent for arrived.
    EXPECT_TRUE(std::isinf(agent.RemainingDistance()));
    Frame();
    EXPECT_FALSE(agent.PathPending());
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathComplete);
    ASSERT_GE(agent.Corners().size(), 3u);
    EXPECT_EQ(agent.Corners().front(), agent.Position());
    EXPECT_NEAR(agent.Corners().back().x, 15.0f, 0.2f);
    // Corner 0 is the agent's own position, so the point to steer for is corner 1.
    EXPECT_EQ(agent.SteeringTarget(), agent.Corners()[1]);
    EXPECT_GT(agent.RemainingDistance(), 20.0f);
}

TEST_F(NavigationWorldTest, UnreachableDestinationGivesPartialPath) {
    NavAgentState agent(world_);
    ASSERT_TRUE(agent.Warp({5, 0, 5}));
    // The island beyond the gap cannot be reached, so the path is partial and ends before x 20.5,
    // on the agent's own side.
    agent.SetDestination({27, 0, 5});
    Frame();
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathPartial);
    ASSERT_FALSE(agent.Corners().empty());
    EXPECT_LT(agent.Corners().back().x, 20.5f);
}

// Covers three reasons for refusing a plan: no mesh under the agent, a disabled agent, and an
// agent type without a mesh. The empty queue at the end shows that a refused call leaves no
// request behind.
TEST_F(NavigationWorldTest, AgentsThatCannotPlanRequestNothing) {
    NavAgentState offMesh(world_);
    EXPECT_FALSE(offMesh.Warp({-40, 0, -40}));
    EXPECT_FALSE(offMesh.IsOnNavMesh());
    EXPECT_FALSE(offMesh.SetDestination({15, 0, 5}));
    EXPECT_FALSE(offMesh.PathPending());

    NavAgentState disabled(world_);
    disabled.Warp({5, 0, 5});
    disabled.SetEnabled(false);
    EXPECT_FALSE(disabled.SetDestination({15, 0, 5}));

    NavAgentState wrongType(world_, NavAgentSettings{kNavAgentTypeCar});
    EXPECT_FALSE(wrongType.Warp({5, 0, 5}));  // no car mesh loaded
    EXPECT_EQ(world_.QueuedRequests(), 0);
}

TEST_F(NavigationWorldTest, WithdrawnRequestNeverReportsComplete) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing and work on
        // the agent they are given.
        void (*withdraw)(NavAgentState&);
    };
    const Case cases[] = {
        {"disabled", [](NavAgentState& a) { a.SetEnabled(false); }},
        {"reset", [](NavAgentState& a) { a.ResetPath(); }},
        {"warped", [](NavAgentState& a) { a.Warp({6, 0, 6}); }},
    };
    for (const Case& c : cases) {
        NavAgentState agent(world_);
        agent.Warp({5, 0, 5});
        agent.SetDestination({15, 0, 5});
        c.withdraw(agent);
        EXPECT_FALSE(agent.PathPending()) << c.name;
        // Two frames go by, so that a result delivered late would show up as well. The path has to
        // stay invalid through both.
        Frame();
        Frame();
        EXPECT_FALSE(agent.HasPath()) << c.name;
        EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathInvalid) << c.name;
    }
    EXPECT_EQ(world_.QueuedRequests(), 0);
}

// Disabling drops the path and enabling does not bring it back. With neither a path nor a request
// the remaining distance is 0, unlike the infinity of a pending one.
TEST_F(NavigationWorldTest, ReusedAgentStartsWithoutTheOldPath) {
    NavAgentState agent(world_);
    agent.Warp({5, 0, 5});
    agent.SetDestination({15, 0, 5});
    Frame();
    ASSERT_TRUE(agent.HasPath());
    agent.SetEnabled(false);
    agent.SetEnabled(true);
    agent.Warp({2, 0, 2});
    EXPECT_FALSE(agent.HasPath());
    EXPECT_FALSE(agent.PathPending());
    EXPECT_EQ(agent.RemainingDistance(), 0.0f);
}

TEST_F(NavigationWorldTest, ComputationsPerFrameAreCapped) {
    // The cap of 1 lets a single path be computed per Update, so the three requests below are
    // served one by one, in the order they were made.
    NavigationWorld world(NavigationWorldSettings{1});
    world.AddMesh(BuildFixtureMesh());
    NavAgentState a(world), b(world), c(world);
    for (NavAgentState* agent : {&a, &b, &c}) {
        agent->Warp({5, 0, 5});
        agent->SetDestination({15, 0, 5});
    }
    world.Update(1);
    EXPECT_FALSE(a.PathPending());
    EXPECT_TRUE(b.PathPending());
    EXPECT_TRUE(c.PathPending());
    world.Update(2);
    EXPECT_FALSE(b.PathPending());
    EXPECT_TRUE(c.PathPending());
    // A request made during frame 2 waits for frame 3 behind the older one.
    a.SetDestination({2, 0, 2});
    // Serves c, which has waited since before frame 1. If the newer request from a went first, c
    // could be held up again and again.
    world.Update(3);
    EXPECT_FALSE(c.PathPending());
    EXPECT_TRUE(a.PathPending());
    world.Update(4);
    EXPECT_FALSE(a.PathPending());
}

TEST_F(NavigationWorldTest, SameDestinationKeepsThePathFresh) {
    NavAgentState agent(world_);
    agent.Warp({5, 0, 5});
    agent.SetDestination({15, 0, 5});
    Frame();
    const float before = agent.RemainingDistance();
    // The body walks toward the first corner by itself (root motion); the agent follows the transform.
    const Vector3 step = agent.Position() + (agent.SteeringTarget() - agent.Position()).Normalized() * 1.0f;
    agent.SyncPosition(step);
    // Giving the same destination again returns true but starts no new plan. A caller may
    // therefore repeat it from frame to frame without losing its path.
    EXPECT_TRUE(agent.SetDestination({15, 0, 5}));
    EXPECT_FALSE(agent.PathPending());
    EXPECT_NEAR(agent.RemainingDistance(), before - 1.0f, 0.05f);
    EXPECT_EQ(agent.Corners().front(), agent.Position());
    // A different destination plans again.
    agent.SetDestination({15, 0, 2});
    EXPECT_TRUE(agent.PathPending());
}

TEST_F(NavigationWorldTest, TeleportedBodyReplans) {
    NavAgentState agent(world_);
    agent.Warp({5, 0, 5});
    agent.SetDestination({15, 0, 5});
    Frame();
    // Onto the island: no walk along the surface gets there, so the agent re-maps and plans again.
    agent.SyncPosition({27, 0, 5});
    EXPECT_TRUE(agent.PathPending());
    // The old path began on the other side of the gap and is dropped at once, not kept until the
    // new one arrives.
    EXPECT_FALSE(agent.HasPath());
    Frame();
    ASSERT_TRUE(agent.HasPath());
    EXPECT_NEAR(agent.Corners().front().x, 27.0f, 0.2f);
    // From the island the destination at x 15 is out of reach, so the new plan is partial although
    // the first was complete.
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathPartial);
}

TEST_F(NavigationWorldTest, MoveWalksThePathWhenAsked) {
    NavAgentState agent(world_, NavAgentSettings{kNavAgentTypeHumanoid, kNavAllAreas, 5.0f, 120.0f, 100.0f, 0.0f});
    agent.Warp({5, 0, 5});
    agent.SetDestination({15, 0, 5});
    Frame();
    agent.SetStopped(true);
    // A stopped agent keeps its path, but Move returns the position unchanged.
    EXPECT_EQ(agent.Move(0.1f), agent.Position());
    EXPECT_NEAR(agent.Position().x, 5.0f, 0.01f);
    agent.SetStopped(false);
    // The limit of 200 steps ends the loop even if the agent does not arrive; the position checks
    // below then fail instead of the test hanging.
    for (int i = 0; i < 200 && agent.RemainingDistance() > 0.05f; ++i) agent.Move(0.05f);
    EXPECT_NEAR(agent.Position().x, 15.0f, 0.1f);
    EXPECT_NEAR(agent.Position().z, 5.0f, 0.1f);
}

TEST_F(NavigationWorldTest, RemovedMeshUnplacesAgents) {
    NavAgentState agent(world_);
    agent.Warp({5, 0, 5});
    agent.SetDestination({15, 0, 5});
    Frame();
    // Removal acts at once: the agent is off the mesh and without its path before another frame
    // runs. The same id cannot be removed twice.
    ASSERT_TRUE(world_.RemoveMesh(meshId_));
    EXPECT_FALSE(world_.RemoveMesh(meshId_));
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.HasPath());
    NavMeshHit hit;
    EXPECT_FALSE(world_.SamplePosition({5, 0, 5}, 2.0f, kNavAllAreas, hit));
}

// Obstacles belong to the world and not to a mesh, so they survive ClearMeshes and cut a mesh that
// is added later. Only the status is checked while blocked, since a partial path would also be a
// success.
TEST_F(NavigationWorldTest, ObstaclesBlockPathsWhileEnabled) {
    NavMeshPath path;
    const std::uint32_t obstacle = world_.Block({10, 0, 17.5f}, {3, 2, 3});
    ASSERT_NE(obstacle, 0u);
    world_.CalculatePath({5, 0, 5}, {15, 0, 5}, kNavAllAreas, path);
    EXPECT_NE(path.Status(), NavMeshPathStatus::PathComplete);
    // A mesh loaded while the obstacle stands is blocked as well.
    world_.ClearMeshes();
    world_.AddMesh(BuildFixtureMesh());
    world_.CalculatePath({5, 0, 5}, {15, 0, 5}, kNavAllAreas, path);
    EXPECT_NE(path.Status(), NavMeshPathStatus::PathComplete);
    world_.Unblock(obstacle);
    // The second call uses an id that was already given back. It has to do nothing, and the
    // complete path below confirms it.
    world_.Unblock(obstacle);
    ASSERT_TRUE(world_.CalculatePath({5, 0, 5}, {15, 0, 5}, kNavAllAreas, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
}

TEST_F(NavigationWorldTest, AgentPlansAgainWhenAnObstacleRebuildsTheMesh) {
    NavAgentState agent(world_);
    agent.Warp({5, 0, 5});
    agent.SetDestination({15, 0, 5});
    Frame();
    ASSERT_EQ(agent.PathStatus(), NavMeshPathStatus::PathComplete);
    const std::uint32_t obstacle = world_.Block({10, 0.5f, 17.5f}, {0.5f, 1, 3});
    // The position does not change; the call is what lets the agent notice that the mesh under its
    // path was rebuilt. The same is needed after Unblock.
    agent.SyncPosition(agent.Position());
    EXPECT_TRUE(agent.PathPending());
    Frame();
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathPartial);
    world_.Unblock(obstacle);
    agent.SyncPosition(agent.Position());
    Frame();
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathComplete);
}

TEST_F(NavigationWorldTest, TicketsAnswerOnALaterFrameWithinTheirLimits) {
    // One computation per frame and two tickets outstanding. The third request below therefore
    // gets 0, which is no ticket.
    NavigationWorld world(NavigationWorldSettings{1, 2});
    world.AddMesh(BuildFixtureMesh());
    NavMeshPath path;
    const NavPathTicket around = world.RequestPath({5, 0, 5}, {15, 0, 5}, kNavAllAreas);
    const NavPathTicket offMesh = world.RequestPath({-40, 0, 0}, {15, 0, 5}, kNavAllAreas);
    EXPECT_EQ(world.RequestPath({5, 0, 5}, {6, 0, 6}, kNavAllAreas), 0u);  // two outstanding at most
    EXPECT_EQ(world.PollPath(around, path), NavPathTicketState::Pending);
    world.Update(1);  // one computation per frame: the older ticket first
    EXPECT_EQ(world.PollPath(offMesh, path), NavPathTicketState::Pending);
    // Ready hands over the path and closes the ticket, so the next poll of it answers Unknown. A
    // caller has to keep the path from this one call.
    ASSERT_EQ(world.PollPath(around, path), NavPathTicketState::Ready);
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(path.Corners().front().x, 5.0f, 0.1f);
    EXPECT_EQ(world.PollPath(around, path), NavPathTicketState::Unknown);  // collected
    world.Update(2);
    // A request that cannot be met is answered too: the ticket becomes Ready and the path's status
    // tells of the failure.
    ASSERT_EQ(world.PollPath(offMesh, path), NavPathTicketState::Ready);
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathInvalid);

    // Both earlier tickets are collected, so there is room for a new one. Once cancelled it is
    // forgotten, and the next frame does not bring it back.
    const NavPathTicket cancelled = world.RequestPath({5, 0, 5}, {15, 0, 5}, kNavAllAreas);
    world.CancelPath(cancelled);
    world.Update(3);
    EXPECT_EQ(world.PollPath(cancelled, path), NavPathTicketState::Unknown);
    EXPECT_EQ(world.PollPath(0, path), NavPathTicketState::Unknown);
}

// Both ends lie in the strip, so at cost 1 the path runs straight along it. At cost 50 it pays to
// step out onto the normal floor and come back at the end, which adds corners.
TEST_F(NavigationWorldTest, AreaCostsSteerPaths) {
    // Along the far edge: the jump strip is the straight way; made expensive, the path leaves it.
    NavMeshPath cheap;
    NavMeshPath dear;
    world_.SetAreaCost(kNavAreaJump, 1.0f);
    ASSERT_TRUE(world_.CalculatePath({1, 0, 18.5f}, {19, 0, 18.5f}, kNavAllAreas, cheap));
    world_.SetAreaCost(kNavAreaJump, 50.0f);
    ASSERT_TRUE(world_.CalculatePath({1, 0, 18.5f}, {19, 0, 18.5f}, kNavAllAreas, dear));
    EXPECT_GT(dear.Corners().size(), cheap.Corners().size());
    EXPECT_EQ(world_.GetAreaCost(kNavAreaJump), 50.0f);
    // kNavMaxAreas is just past the last area; asking for its cost gives 0 instead of reading
    // beyond the table.
    EXPECT_EQ(world_.GetAreaCost(kNavMaxAreas), 0.0f);
}

} // namespace
} // namespace engine
