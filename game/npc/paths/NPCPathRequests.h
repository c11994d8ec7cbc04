#pragma once

// Paths for smart NPCs: a fixed set of navigation agents serve as path calculators only. Requests wait in
// a queue; at most one new computation starts per frame and no more run at once than there are agents.

#include "engine/math/Vector.h"

#include <cstddef>
#include <span>
#include <unordered_map>
#include <vector>

namespace engine {
class NavMeshAgent;
class NavigationWorld;
} // namespace engine

namespace Zumbra::Velk::Mission::NPC {

/// Who asks for a path (an NPC's controller).
class IPathRequester {
public:
    virtual ~IPathRequester() = default;
    /// False once its NPC was removed: a waiting request of it is dropped.
    virtual bool IsActual() const = 0;
    virtual engine::Vector3 GetNPCPosition() const = 0;
    /// The corner points of the path; empty when no path could be found.
    virtual void PathCalculated(std::span<const engine::Vector3> corners) = 0;
};

struct PathRequest {
    /// The agent computing it; none while it waits.
    engine::NavMeshAgent* Agent = nullptr;
    IPathRequester* NPCController = nullptr;
    engine::Vector3 TargetPoint;
    bool IsRunning = false;

    /// The same requester and exactly the same target point.
    bool operator==(const PathRequest& other) const
    {
        return NPCController == other.NPCController && TargetPoint.x == other.TargetPoint.x &&
               TargetPoint.y == other.TargetPoint.y && TargetPoint.z == other.TargetPoint.z;
    }
};

class NPCPathRequests {
public:
    static constexpr std::size_t Capacity = 20;
    /// How far from the NPC the navigation mesh is searched for its start point.
    static constexpr float SampleDistance = 10.0f;

    NPCPathRequests();

    /// Takes an agent into the free queue: it never moves or turns its transform and sleeps while idle.
    void AddAgent(engine::NavMeshAgent* agent);
    /// Queues a request; a waiting request of the same requester is replaced.
    void AsyncGetPathToTarget(IPathRequester* controller, const engine::Vector3& targetPoint);
    /// Withdraws the request recorded for the requester (a waiting one goes; a running one still delivers).
    void RemoveRequestOf(IPathRequester* controller);
    /// Drops every request of a requester that is going away, running ones too, so nothing reaches it later.
    void ForgetController(IPathRequester* controller);
    /// Delivers finished paths, then starts at most one waiting request.
    void ProcessPathRequests(engine::NavigationWorld* world);

    std::size_t WaitingCount() const { return pathRequests.size(); }
    std::size_t RunningCount() const { return requestsInWork.size(); }
    std::size_t FreeAgentCount() const { return freeAgents.size(); }

private:
    void RemoveRequest(const PathRequest& request);
    void FreeAgent(engine::NavMeshAgent* agent);

    std::vector<PathRequest> pathRequests;
    std::vector<PathRequest> requestsInWork;
    std::vector<engine::NavMeshAgent*> freeAgents;
    // The request recorded for each requester. A requester's entry stays when its request ends (marked
    // unrecorded), so that a chase asking again and again reuses it instead of making a new node each time;
    // ForgetController removes it.
    struct Recorded {
        PathRequest request;
        bool recorded = false;
    };
    PathRequest* RecordedOf(IPathRequester* controller);
    void Unrecord(IPathRequester* controller);
    std::unordered_map<IPathRequester*, Recorded> controllerToRequest;
    std::vector<engine::Vector3> cornersBuffer;
};

} // namespace Zumbra::Velk::Mission::NPC
