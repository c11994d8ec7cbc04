/*
 * Path requests from many cars share a small pool of navigation agents that compute paths without
 * moving. CreatePathRequest puts a record into both pathRequests, where it is looked up by id, and
 * pathRequestsQueue, where it waits for an agent. ProcessPass moves it on to pathRequestsInWork,
 * copies the finished corners into it and frees the agent. The records vector owns the memory
 * while the other lists hold raw pointers, and the flags inMap, inQueue and inWork say which of
 * them still do. A record becomes spare again once all three are false. PostResolved must run
 * before requests can be served, since it fills the agent queue.
 */
#include "game/world/pathfinding/PathfindManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"

#include <algorithm>

ENGINE_REFLECT(Zumbra::Velk::Mission::Pathfinding::PathfindManager, "Zumbra.Velk.Mission.Pathfinding.PathfindManager")
{
    t.Implements<Zumbra::Velk::Mission::Pathfinding::IPathfindManager>();
    t.Implements<Zumbra::Corvane::Core::IPostResolved>();
    ENGINE_FIELD(updateRequestAveryoneFrame);
    ENGINE_FIELD(requestLifetime);
    ENGINE_FIELD(navMeshAgentsCars);
}

namespace Zumbra::Velk::Mission::Pathfinding {

namespace {

// Any one of these flags ends a request's time in work, so a deleted request gives its agent back
// even if its path is still being computed.
constexpr int kDoneFlags = static_cast<int>(PathRequestStatus::WasDelete) | static_cast<int>(PathRequestStatus::IsComplete) |
                           static_cast<int>(PathRequestStatus::IsBroken);

void Reserve(std::vector<PathRequest*>& list) { list.reserve(PathfindManager::RecordCapacity); }

} // namespace

// Records are held by unique_ptr, so the raw pointers in the other lists stay valid when the
// vector grows.
PathfindManager::PathfindManager()
{
    Reserve(pathRequests);
    Reserve(pathRequestsQueue);
    Reserve(pathRequestsInWork);
    Reserve(removeFromRequestsInWork);
    Reserve(spareRecords);
    records.reserve(RecordCapacity);
    for (std::size_t i = 0; i < RecordCapacity; ++i) {
        records.push_back(std::make_unique<PathRequest>());
        records.back()->Points.reserve(20);
        spareRecords.push_back(records.back().get());
    }
}

// Only the settings and the agent handles are copied. Requests stay with the other manager, and
// the copy has no free agents until its own PostResolved.
PathfindManager::PathfindManager(const PathfindManager& other)
    : PathfindManager()
{
    updateRequestAveryoneFrame = other.updateRequestAveryoneFrame;
    requestLifetime = other.requestLifetime;
    navMeshAgentsCars = other.navMeshAgentsCars;
}

PathfindManager::~PathfindManager() = default;

void PathfindManager::PostResolved()
{
    // A record can sit in two lists at once. Each loop clears just its own flag, so Recycle does
    // nothing until the last list lets go, and no record becomes spare twice.
    for (PathRequest* request : pathRequests) {
        request->inMap = false;
        Recycle(request);
    }
    pathRequests.clear();
    for (PathRequest* request : pathRequestsQueue) {
        request->inQueue = false;
        Recycle(request);
    }
    pathRequestsQueue.clear();
    for (PathRequest* request : pathRequestsInWork) {
        request->inWork = false;
        Recycle(request);
    }
    pathRequestsInWork.clear();
    removeFromRequestsInWork.clear();
    freeAgentsQueue.clear();
    freeAgentsQueue.reserve(navMeshAgentsCars.size());
    for (const auto& handle : navMeshAgentsCars) {
        if (engine::NavMeshAgent* agent = handle.Get()) {
            // The agents serve as path calculators: they must not move or turn their objects, and
            // they stay disabled until a request needs them.
            agent->SetUpdatePosition(false);
            agent->SetUpdateRotation(false);
            agent->SetEnabled(false);
            freeAgentsQueue.push_back(agent);
        }
    }
    navAreaMask = !freeAgentsQueue.empty() ? freeAgentsQueue.front()->AreaMask() : engine::kNavAllAreas;
    if (navigationWorld == nullptr && GetEngine() != nullptr) {
        if (engine::NavigationSystem* navigation = engine::NavigationSystem::Of(*GetEngine())) {
            navigationWorld = &navigation->World();
        }
    }
}

PathRequest* PathfindManager::TakeRecord()
{
    if (spareRecords.empty()) {
        // More cars ask at once than ever before: one more record for good.
        records.push_back(std::make_unique<PathRequest>());
        records.back()->Points.reserve(20);
        return records.back().get();
    }
    PathRequest* request = spareRecords.back();
    spareRecords.pop_back();
    return request;
}

// Safe to call after leaving any list, because it acts only when no list holds the record.
// Clearing the points keeps their capacity for the next user.
void PathfindManager::Recycle(PathRequest* request)
{
    if (request->inMap || request->inQueue || request->inWork) {
        return;
    }
    request->Points.clear();
    request->Agent = nullptr;
    request->status = 0;
    request->requesterId = -1;
    spareRecords.push_back(request);
}

// Ids are unique in pathRequests because CreatePathRequest does not add one that is already there.
int PathfindManager::FindIndex(int id) const
{
    for (std::size_t i = 0; i < pathRequests.size(); ++i) {
        if (pathRequests[i]->requesterId == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const PathRequest* PathfindManager::FindRequest(int id) const
{
    const int index = FindIndex(id);
    return index >= 0 ? pathRequests[static_cast<std::size_t>(index)] : nullptr;
}

// The record may still be queued or in work; it is then recycled when it leaves that list.
void PathfindManager::EraseFromMap(std::size_t index)
{
    PathRequest* request = pathRequests[index];
    pathRequests.erase(pathRequests.begin() + static_cast<std::ptrdiff_t>(index));
    request->inMap = false;
    Recycle(request);
}

bool PathfindManager::CreatePathRequest(int id, const engine::Vector3& from, const engine::Vector3& toPoint, RequestAgent)
{
    // Three calls in a row for one id give true, false, true: the second only removes the first
    // request, and the third places a new one.
    if (FindIndex(id) >= 0) {
        RemovePathRequest(id);
        return false;
    }
    PathRequest* request = TakeRecord();
    request->from = from;
    request->TargetPoint = toPoint;
    request->Points.clear();
    request->Agent = nullptr;
    request->status = 0;
    request->requesterId = id;
    request->RemoveTime = engine::Time::TimeSinceLevelLoad() + requestLifetime;
    request->inMap = true;
    request->inQueue = true;
    pathRequests.push_back(request);
    pathRequestsQueue.push_back(request);
    return true;
}

bool PathfindManager::GetPointsFromPathRequest(int id, std::vector<engine::Vector3>& points)
{
    const int index = FindIndex(id);
    if (index < 0) {
        return false;
    }
    PathRequest& request = *pathRequests[static_cast<std::size_t>(index)];
    // A complete request no longer has its expiry pushed back, so it goes once its remaining
    // lifetime has run out, however often it is read.
    if (request.Has(PathRequestStatus::IsComplete)) {
        points.assign(request.Points.begin(), request.Points.end());
        return true;
    }
    request.RemoveTime = engine::Time::TimeSinceLevelLoad() + requestLifetime;
    return false;
}

bool PathfindManager::RemovePathRequest(int id)
{
    const int index = FindIndex(id);
    if (index < 0) {
        return false;
    }
    // The mark has to come before the erase. A record still queued or in work can no longer be
    // found by id afterwards, and this flag is what tells ProcessPass to drop it.
    pathRequests[static_cast<std::size_t>(index)]->Set(PathRequestStatus::WasDelete);
    EraseFromMap(static_cast<std::size_t>(index));
    return true;
}

void PathfindManager::ReleaseAgent(PathRequest& request)
{
    engine::NavMeshAgent* agent = request.Agent;
    request.Agent = nullptr;
    if (agent == nullptr) {
        return;
    }
    // The next car must not be handed this car's path.
    agent->ResetPath();
    agent->SetEnabled(false);
    freeAgentsQueue.push_back(agent);
}

void PathfindManager::OnUpdate()
{
    // Zero or less turns processing off and also keeps the modulo from dividing by zero. A value
    // of 3 gives a pass on frames 3, 6, 9 and so on.
    if (updateRequestAveryoneFrame > 0 && engine::Time::FrameCount() % updateRequestAveryoneFrame == 0) {
        ProcessPass();
    }
}

void PathfindManager::ProcessPass()
{
    // Polling: up to the first finished request.
    removeFromRequestsInWork.clear();
    // A request completed here is released in a later pass. If A is pending, B has just become
    // ready and C was already done, this pass marks B complete and picks C; B follows next time.
    for (PathRequest* request : pathRequestsInWork) {
        if ((request->status & kDoneFlags) != 0) {
            removeFromRequestsInWork.push_back(request);
            break;
        }
        if (request->Agent != nullptr && !request->Agent->PathPending()) {
            const auto corners = request->Agent->Corners();
            request->Points.assign(corners.begin(), corners.end());
            request->Clear(PathRequestStatus::IsRunning);
            request->Set(PathRequestStatus::IsComplete);
        }
    }

    // Release.
    for (PathRequest* request : removeFromRequestsInWork) {
        ReleaseAgent(*request);
        pathRequestsInWork.erase(std::find(pathRequestsInWork.begin(), pathRequestsInWork.end(), request));
        request->inWork = false;
        Recycle(request);
    }

    // Dispatch.
    if (!pathRequestsQueue.empty() && !freeAgentsQueue.empty()) {
        PathRequest* request = pathRequestsQueue.front();
        pathRequestsQueue.erase(pathRequestsQueue.begin());
        request->inQueue = false;
        if (request->Has(PathRequestStatus::WasDelete)) {
            Recycle(request);
        } else {
            engine::NavMeshHit hit;
            engine::NavMeshAgent* agent = freeAgentsQueue.front();
            // The start is snapped to the mesh first; without a navigation world or a point near
            // enough, the request is broken and the agent stays in the queue.
            const bool found = navigationWorld != nullptr &&
                               navigationWorld->SamplePosition(request->from, StartSampleDistance, navAreaMask, hit);
            if (!found) {
                request->Set(PathRequestStatus::IsBroken);
                // Recycle leaves the record alone while pathRequests lists it, so the broken
                // status remains until the request is removed or expires.
                Recycle(request);
            } else {
                freeAgentsQueue.erase(freeAgentsQueue.begin());
                agent->GetTransform()->SetPosition(hit.position);
                agent->SetEnabled(true);
                agent->ResetPath();
                // The order counts: the destination is set only once the agent has been warped and
                // stands on the mesh.
                if (agent->Warp(hit.position) && agent->IsOnNavMesh() && agent->SetDestination(request->TargetPoint)) {
                    request->Agent = agent;
                    request->Set(PathRequestStatus::IsRunning);
                    request->inWork = true;
                    pathRequestsInWork.push_back(request);
                } else {
                    // An agent that never stood on the mesh has no path of its own: the request is broken.
                    request->Agent = agent;
                    ReleaseAgent(*request);
                    request->Set(PathRequestStatus::IsBroken);
                    Recycle(request);
                }
            }
        }
    }

    // Expiry: at most one per pass.
    const float now = engine::Time::TimeSinceLevelLoad();
    for (std::size_t i = 0; i < pathRequests.size(); ++i) {
        PathRequest* request = pathRequests[i];
        // Running requests are spared, as their agent is still busy. A completed one may still be
        // in work: its agent is taken back here, and the later release finds none, so the agent is
        // not queued twice.
        if (request->RemoveTime < now && !request->Has(PathRequestStatus::IsRunning)) {
            ReleaseAgent(*request);
            EraseFromMap(i);
            break;
        }
    }
}

} // namespace Zumbra::Velk::Mission::Pathfinding
