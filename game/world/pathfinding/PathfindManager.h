#pragma once

// Serves the AI cars' path requests with a small fixed pool of navigation agents used only as path calculators:
// one pass every few frames polls the running requests, gives back at most one finished agent, starts at most one
// calculation and lets at most one forgotten request expire.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "game/world/pathfinding/IPathfindManager.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class NavMeshAgent;
class NavigationWorld;
} // namespace engine

namespace Zumbra::Velk::Mission::Pathfinding {

/// Flags of a request's life.
enum class PathRequestStatus : int { None = 0, WasDelete = 1, IsRunning = 2, IsComplete = 4, IsBroken = 8 };

struct PathRequest {
    engine::Vector3 from;
    engine::Vector3 TargetPoint;
    /// The corners of the found path, start first.
    std::vector<engine::Vector3> Points;
    engine::NavMeshAgent* Agent = nullptr;
    /// Level time after which a request nobody asks about may expire.
    float RemoveTime = 0.0f;
    int status = 0;
    int requesterId = -1;
    // Where the record is held; it goes back to the spare records when it is held nowhere.
    bool inMap = false;
    bool inQueue = false;
    bool inWork = false;

    bool Has(PathRequestStatus flag) const { return (status & static_cast<int>(flag)) != 0; }
    void Set(PathRequestStatus flag) { status |= static_cast<int>(flag); }
    void Clear(PathRequestStatus flag) { status &= ~static_cast<int>(flag); }
};

/// A bean of the mission's scene context.
class PathfindManager final : public engine::Component, public IPathfindManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(PathfindManager, engine::Component)

public:
    /// How far from its start the mesh is searched for a request's first point.
    static constexpr float StartSampleDistance = 10.0f;
    /// Records made up front; more are made only when this many requests are alive at once.
    static constexpr std::size_t RecordCapacity = 10;

    PathfindManager();
    PathfindManager(const PathfindManager& other);
    ~PathfindManager() override;

    /// Requests are served on frames whose count is a multiple of this.
    int updateRequestAveryoneFrame = 3;
    /// Seconds a request lives after its creation or the last question about it.
    float requestLifetime = 5.0f;
    std::vector<engine::Handle<engine::NavMeshAgent>> navMeshAgentsCars;
    /// The navigation the agents plan on (found in the engine at set-up; tests set it).
    engine::NavigationWorld* navigationWorld = nullptr;

    bool CreatePathRequest(int id, const engine::Vector3& from, const engine::Vector3& toPoint, RequestAgent agent) override;
    bool GetPointsFromPathRequest(int id, std::vector<engine::Vector3>& points) override;
    bool RemovePathRequest(int id) override;

    /// Frees every agent and empties the queues and the map.
    void PostResolved() override;
    void OnUpdate() override;
    /// One pass: polling, release, dispatch, expiry.
    void ProcessPass();

    /// The live request of an id, or nullptr (tests).
    const PathRequest* FindRequest(int id) const;
    int QueuedCount() const { return static_cast<int>(pathRequestsQueue.size()); }
    int InWorkCount() const { return static_cast<int>(pathRequestsInWork.size()); }
    int FreeAgentsCount() const { return static_cast<int>(freeAgentsQueue.size()); }

private:
    PathRequest* TakeRecord();
    void Recycle(PathRequest* request);
    void ReleaseAgent(PathRequest& request);
    int FindIndex(int id) const;
    void EraseFromMap(std::size_t index);

    // The map from requester id to its request, kept as a short list (a handful of cars at once).
    std::vector<PathRequest*> pathRequests;
    std::vector<PathRequest*> pathRequestsQueue;
    std::vector<PathRequest*> pathRequestsInWork;
    std::vector<PathRequest*> removeFromRequestsInWork;
    std::vector<engine::NavMeshAgent*> freeAgentsQueue;
    std::vector<std::unique_ptr<PathRequest>> records;
    std::vector<PathRequest*> spareRecords;
    int navAreaMask = -1;
};

} // namespace Zumbra::Velk::Mission::Pathfinding
