#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/navigation/tests/NavFixture.h"
#include "game/world/pathfinding/PathfindManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Vector3;
using Zumbra::Velk::Mission::Pathfinding::PathfindManager;
using Zumbra::Velk::Mission::Pathfinding::PathRequestStatus;
using Zumbra::Velk::Mission::Pathfinding::RequestAgent;

/// The 20 m test floor of the navigation tests and a path manager with a few calculator agents.
class CarPathRequests : public ::testing::Test {
protected:
    void Build(int agents, int agentType = engine::kNavAgentTypeHumanoid)
    {
        engine::NavigationSystem& navigation = engine::NavigationSystem::Ensure(engine);
        navigation.World().AddMesh(engine::BuildFixtureMesh());
        manager = engine.CreateObject("Paths")->AddComponent<PathfindManager>();
        for (int i = 0; i < agents; ++i) {
            auto* agent = engine.CreateObject("Agent")->AddComponent<engine::NavMeshAgent>();
            agent->SetAgentTypeID(agentType);
            manager->navMeshAgentsCars.emplace_back(agent);
        }
        manager->PostResolved();
        // The tests run the passes themselves.
        manager->updateRequestAveryoneFrame = 0;
    }
    /// A pass, then a frame in which the engine plans the started paths.
    void Pass()
    {
        manager->ProcessPass();
        engine.Step(1.0f / 60.0f);
    }
    /// Lets game time pass in frames the engine accepts.
    void Wait(float seconds)
    {
        for (float waited = 0.0f; waited < seconds; waited += 0.1f) {
            engine.Step(0.1f);
        }
    }
    bool Request(int id, Vector3 from = Vector3(2, 0, 2), Vector3 to = Vector3(15, 0, 5))
    {
        return manager->CreatePathRequest(id, from, to, RequestAgent::Car);
    }
    bool Has(int id, PathRequestStatus flag) const
    {
        const auto* request = manager->FindRequest(id);
        return request != nullptr && request->Has(flag);
    }

    engine::Engine engine;
    PathfindManager* manager = nullptr;
    std::vector<Vector3> points;
};

TEST_F(CarPathRequests, PassesRunOnEveryThirdFrame)
{
    Build(1);
    manager->updateRequestAveryoneFrame = 3;
    Request(1);
    int framesUntilStart = 0;
    while (!Has(1, PathRequestStatus::IsRunning) && framesUntilStart < 10) {
        engine.Step(1.0f / 60.0f);
        ++framesUntilStart;
    }
    EXPECT_LE(framesUntilStart, 3);
    EXPECT_EQ(engine::Time::FrameCount() % 3, 0);
}

TEST_F(CarPathRequests, ASecondRequestOfTheSameCarRemovesTheFirstInstead)
{
    Build(1);
    EXPECT_TRUE(Request(1));
    EXPECT_FALSE(Request(1));
    EXPECT_EQ(manager->FindRequest(1), nullptr);
    EXPECT_TRUE(Request(1));
    EXPECT_FALSE(manager->RemovePathRequest(2));
    EXPECT_TRUE(manager->RemovePathRequest(1));
    EXPECT_FALSE(manager->RemovePathRequest(1));
}

TEST_F(CarPathRequests, OneAgentServesQueuedRequestsInTurnAndGivesTheSamePointsUntilRemoved)
{
    Build(1);
    Request(1);
    Request(2);
    Request(3);
    Pass(); // 1 starts
    EXPECT_TRUE(Has(1, PathRequestStatus::IsRunning));
    EXPECT_FALSE(manager->GetPointsFromPathRequest(1, points));
    Pass(); // 1 completes; no agent is free yet
    EXPECT_TRUE(Has(1, PathRequestStatus::IsComplete));
    EXPECT_FALSE(Has(2, PathRequestStatus::IsRunning));
    EXPECT_EQ(manager->QueuedCount(), 2);
    Pass(); // 1's agent comes back and 2 starts
    EXPECT_TRUE(Has(2, PathRequestStatus::IsRunning));
    EXPECT_EQ(manager->QueuedCount(), 1);

    ASSERT_TRUE(manager->GetPointsFromPathRequest(1, points));
    ASSERT_GE(points.size(), 2u);
    EXPECT_NEAR(points.front().x, 2.0f, 0.5f);
    EXPECT_NEAR(points.back().x, 15.0f, 0.5f);
    const std::vector<Vector3> first = points;
    points.clear();
    ASSERT_TRUE(manager->GetPointsFromPathRequest(1, points)) << "reading does not remove";
    EXPECT_EQ(points, first);
    EXPECT_TRUE(manager->RemovePathRequest(1));
    EXPECT_FALSE(manager->GetPointsFromPathRequest(1, points));
}

TEST_F(CarPathRequests, RequestsBehindACompleteOneArePolledOnlyOnTheNextPass)
{
    Build(2);
    Request(1);
    Request(2, Vector3(3, 0, 3));
    Pass(); // 1 starts
    Pass(); // 1 completes, 2 starts
    Pass(); // 1 is released; 2 behind it is not polled
    EXPECT_FALSE(Has(2, PathRequestStatus::IsComplete));
    Pass();
    EXPECT_TRUE(Has(2, PathRequestStatus::IsComplete));
}

TEST_F(CarPathRequests, ARequestNobodyAsksAboutExpiresAfterFiveSecondsOnePerPass)
{
    Build(1);
    Request(1);
    Request(2);
    Pass(); // 1 runs, 2 waits for the agent
    Wait(4.5f);
    manager->ProcessPass();
    EXPECT_NE(manager->FindRequest(1), nullptr);
    EXPECT_NE(manager->FindRequest(2), nullptr);
    Wait(0.6f);
    manager->ProcessPass(); // 1 completes and, being first, expires: at most one per pass
    EXPECT_EQ(manager->FindRequest(1), nullptr);
    EXPECT_NE(manager->FindRequest(2), nullptr);
    manager->ProcessPass(); // 1's agent comes back and 2 starts though it is due: a running request stays
    EXPECT_NE(manager->FindRequest(2), nullptr);
    EXPECT_EQ(manager->FreeAgentsCount(), 0);
    engine.Step(1.0f / 60.0f);
    Pass(); // 2 completes and expires at once, giving its agent back
    EXPECT_EQ(manager->FindRequest(2), nullptr);
    EXPECT_EQ(manager->FreeAgentsCount(), 1);
    Pass();
    EXPECT_EQ(manager->InWorkCount(), 0) << "the polling drops the expired request";
}

TEST_F(CarPathRequests, AskingKeepsAWaitingRequestAlive)
{
    Build(1);
    Request(1, Vector3(2, 0, -15)); // 15 m off the floor: broken, never complete
    Pass();
    EXPECT_TRUE(Has(1, PathRequestStatus::IsBroken));
    for (int i = 0; i < 4; ++i) {
        Wait(2.0f);
        EXPECT_FALSE(manager->GetPointsFromPathRequest(1, points));
        manager->ProcessPass();
        EXPECT_NE(manager->FindRequest(1), nullptr) << "asked " << i;
    }
    Wait(5.1f);
    manager->ProcessPass();
    EXPECT_EQ(manager->FindRequest(1), nullptr);
}

TEST_F(CarPathRequests, AnAgentThatNeverStandsOnTheMeshBreaksTheRequestAndGoesBackFree)
{
    // Calculators of the car type over a mesh made for people only: the start is found but the agent has no mesh.
    Build(1, engine::kNavAgentTypeCar);
    Request(1);
    Pass();
    EXPECT_TRUE(Has(1, PathRequestStatus::IsBroken));
    EXPECT_FALSE(Has(1, PathRequestStatus::IsRunning));
    EXPECT_EQ(manager->InWorkCount(), 0);
    EXPECT_EQ(manager->FreeAgentsCount(), 1);
    Pass();
    Pass();
    EXPECT_FALSE(manager->GetPointsFromPathRequest(1, points)) << "never completed with a path that is not its own";
}

TEST_F(CarPathRequests, AReleasedAgentKeepsNoPathForTheNextCar)
{
    Build(1);
    Request(1);
    Pass();
    Pass();
    auto* agent = manager->navMeshAgentsCars[0].Get();
    ASSERT_TRUE(agent->HasPath());
    Pass(); // released
    EXPECT_FALSE(agent->HasPath());
    EXPECT_FALSE(agent->Enabled());
    EXPECT_TRUE(agent->Corners().empty());
}

} // namespace
