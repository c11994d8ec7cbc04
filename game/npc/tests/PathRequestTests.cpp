/*
 * Checks how NPCPathRequests shares a small set of navigation agents among NPCs that ask for
 * paths. A request waits until an agent is free, runs on it while the engine computes the path,
 * and is answered through PathCalculated in a later call of ProcessPathRequests.
 * PathFixture::Frame keeps these two steps in order, so a served request takes at least two
 * frames: one to start it and one to deliver it. FakeRequester stores the answers, which lets a
 * test tell an empty answer from none at all.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/navigation/tests/NavFixture.h"
#include "game/npc/paths/NPCPathRequests.h"

#include <gtest/gtest.h>

#include <vector>

namespace npc_test {
namespace {

using Zumbra::Velk::Mission::NPC::IPathRequester;
using Zumbra::Velk::Mission::NPC::NPCPathRequests;

class FakeRequester final : public IPathRequester {
public:
    explicit FakeRequester(engine::Vector3 at) : position(at) {}
    bool IsActual() const override { return actual; }
    engine::Vector3 GetNPCPosition() const override { return position; }
    void PathCalculated(std::span<const engine::Vector3> corners) override
    {
        // The span only views corners that belong to someone else, so they are copied to be
        // checked after the call.
        answers.emplace_back(corners.begin(), corners.end());
    }
    engine::Vector3 position;
    // Set to false to play an NPC that was removed while its request was still waiting.
    bool actual = true;
    std::vector<std::vector<engine::Vector3>> answers;
};

struct PathFixture {
    engine::Engine engine;
    engine::NavigationSystem* navigation = nullptr;
    NPCPathRequests requests;
    std::vector<engine::NavMeshAgent*> agents;

    // The mesh is added before the agents, so there is already something to stand on when they are
    // first used. Each agent is handed to the queue as soon as it is made.
    explicit PathFixture(int agentCount)
    {
        navigation = &engine::NavigationSystem::Ensure(engine);
        navigation->World().AddMesh(engine::BuildFixtureMesh());
        for (int i = 0; i < agentCount; ++i) {
            agents.push_back(engine.CreateObject("Agent")->AddComponent<engine::NavMeshAgent>());
            requests.AddAgent(agents.back());
        }
    }
    /// One frame of the NPC manager, then the engine's frame in which paths are computed.
    void Frame()
    {
        // Requests come first and the engine's step second, so a path started in this call can be
        // computed in the same frame and delivered by the next one.
        requests.ProcessPathRequests(&navigation->World());
        engine.Step(1.0f / 60.0f);
    }
};

// Three requests share one agent. Frame 1 starts a, frame 2 delivers a and starts b, frame 3
// delivers b and starts c, and frame 4 delivers c and frees the agent.
TEST(NPCPathRequests, OneAgentServesRequestsOneAfterAnother)
{
    PathFixture f(1);
    EXPECT_FALSE(f.agents[0]->Enabled()) << "an idle agent sleeps";
    EXPECT_FALSE(f.agents[0]->UpdatePosition());
    FakeRequester a({5, 0, 5});
    FakeRequester b({5, 0, 12});
    FakeRequester c({2, 0, 2});
    f.requests.AsyncGetPathToTarget(&a, {15, 0, 5});
    f.requests.AsyncGetPathToTarget(&b, {3, 0, 12});
    f.requests.AsyncGetPathToTarget(&c, {4, 0, 2});

    f.Frame();
    EXPECT_EQ(f.requests.RunningCount(), 1u);
    EXPECT_EQ(f.requests.WaitingCount(), 2u);
    f.Frame();
    ASSERT_EQ(a.answers.size(), 1u);
    EXPECT_NEAR(a.answers[0].back().x, 15.0f, 0.2f);
    EXPECT_TRUE(b.answers.empty());
    EXPECT_EQ(f.requests.RunningCount(), 1u) << "the second starts in the frame the first is delivered";
    EXPECT_EQ(f.requests.WaitingCount(), 1u);
    f.Frame();
    f.Frame();
    ASSERT_EQ(b.answers.size(), 1u);
    ASSERT_EQ(c.answers.size(), 1u);
    EXPECT_NEAR(c.answers[0].front().x, 2.0f, 0.2f);
    EXPECT_EQ(f.requests.FreeAgentCount(), 1u);
    // Still one answer after four frames: a delivered request must not be delivered again.
    EXPECT_EQ(a.answers.size(), 1u);
}

TEST(NPCPathRequests, ANewerRequestReplacesAWaitingOneAndARemovedNPCUsesNoAgent)
{
    PathFixture f(1);
    FakeRequester a({5, 0, 5});
    FakeRequester gone({2, 0, 2});
    f.requests.AsyncGetPathToTarget(&gone, {4, 0, 2});
    f.requests.AsyncGetPathToTarget(&a, {15, 0, 5});
    f.requests.AsyncGetPathToTarget(&a, {8, 0, 5});
    // Three calls leave two entries, because the second request of a takes the place of its first
    // one.
    EXPECT_EQ(f.requests.WaitingCount(), 2u);
    gone.actual = false;

    // The removed NPC is at the head of the queue and uses up this frame. The request of a starts
    // in the next frame and is delivered in the one after.
    f.Frame();
    EXPECT_EQ(f.requests.RunningCount(), 0u) << "the removed NPC's turn is dropped";
    EXPECT_EQ(f.requests.FreeAgentCount(), 1u);
    f.Frame();
    f.Frame();
    EXPECT_TRUE(gone.answers.empty());
    ASSERT_EQ(a.answers.size(), 1u);
    EXPECT_NEAR(a.answers[0].back().x, 8.0f, 0.2f) << "only the newer point is served";
}

// The requester stands far off the mesh. Its request leaves the queue without any call to
// PathCalculated, and the agent must be free again for others.
TEST(NPCPathRequests, AnNPCOffTheMeshGetsNoPath)
{
    PathFixture f(1);
    FakeRequester far({100, 0, 100});
    f.requests.AsyncGetPathToTarget(&far, {5, 0, 5});
    f.Frame();
    f.Frame();
    EXPECT_TRUE(far.answers.empty());
    EXPECT_EQ(f.requests.WaitingCount(), 0u);
    EXPECT_EQ(f.requests.FreeAgentCount(), 1u);
}

// An agent keeps its last path until it gets a new one, so a request that fails on a reused agent
// could pass on another NPC's corners. The first half of the test leaves such a path behind on
// purpose.
TEST(NPCPathRequests, AReusedAgentThatCannotReachTheMeshNeverAnswersWithTheLastNPCsCorners)
{
    PathFixture f(1);
    FakeRequester first({5, 0, 5});
    f.requests.AsyncGetPathToTarget(&first, {15, 0, 5});
    f.Frame();
    f.Frame();
    ASSERT_EQ(first.answers.size(), 1u);
    ASSERT_FALSE(first.answers[0].empty());

    // The same agent, now of a kind no mesh serves, is handed the next NPC's request.
    f.agents[0]->SetAgentTypeID(77);
    FakeRequester second({2, 0, 2});
    f.requests.AsyncGetPathToTarget(&second, {4, 0, 2});
    f.Frame();
    f.Frame();
    ASSERT_EQ(second.answers.size(), 1u) << "the broken request is answered";
    EXPECT_TRUE(second.answers[0].empty()) << "with no corners, so the NPC walks straight";
    EXPECT_EQ(f.requests.FreeAgentCount(), 1u);
}

TEST(NPCPathRequests, ForgettingAControllerDropsItsRunningRequestToo)
{
    PathFixture f(1);
    FakeRequester a({5, 0, 5});
    f.requests.AsyncGetPathToTarget(&a, {15, 0, 5});
    f.Frame();
    ASSERT_EQ(f.requests.RunningCount(), 1u);
    // The request is already on the agent at this point, so forgetting has to free the agent as
    // well as drop the entry.
    f.requests.ForgetController(&a);
    EXPECT_EQ(f.requests.RunningCount(), 0u);
    EXPECT_EQ(f.requests.FreeAgentCount(), 1u);
    // One more frame shows that the path already under way is not delivered to the forgotten
    // requester.
    f.Frame();
    EXPECT_TRUE(a.answers.empty());
}

} // namespace
} // namespace npc_test
