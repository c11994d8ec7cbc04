/*
 * Lends navigation agents to requesters for one path computation at a time. A request moves from
 * pathRequests to requestsInWork with an agent attached, and its corners go out through
 * PathCalculated. Beside the two lists, controllerToRequest records the latest request of a
 * requester in its queued form, even while it runs, and that decides what can still be withdrawn.
 * ProcessPathRequests has to be called repeatedly, because nothing else here starts or delivers a
 * path. The lists hold raw pointers, so ForgetController must come before a requester dies.
 */
#include "game/npc/paths/NPCPathRequests.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationWorld.h"

#include <algorithm>

namespace Zumbra::Velk::Mission::NPC {

NPCPathRequests::NPCPathRequests()
{
    // Room set aside to avoid early allocations, not a limit: a twenty-first request is still
    // accepted.
    pathRequests.reserve(Capacity);
    requestsInWork.reserve(Capacity);
    freeAgents.reserve(Capacity);
    controllerToRequest.reserve(Capacity);
    cornersBuffer.reserve(64);
}

void NPCPathRequests::AddAgent(engine::NavMeshAgent* agent)
{
    if (agent == nullptr) {
        return;
    }
    agent->SetUpdatePosition(false);
    agent->SetUpdateRotation(false);
    FreeAgent(agent);
}

void NPCPathRequests::FreeAgent(engine::NavMeshAgent* agent)
{
    agent->ResetPath();
    agent->SetEnabled(false);
    // An agent listed twice would be lent to two requesters, and the second destination would
    // replace the first while it is being computed.
    if (std::find(freeAgents.begin(), freeAgents.end(), agent) == freeAgents.end()) {
        freeAgents.push_back(agent);
    }
}

PathRequest* NPCPathRequests::RecordedOf(IPathRequester* controller)
{
    const auto found = controllerToRequest.find(controller);
    // Null both for a requester that never asked and for one whose request has ended. The pointer
    // leads into the map: later insertions leave it valid, erasing the entry does not.
    return found != controllerToRequest.end() && found->second.recorded ? &found->second.request : nullptr;
}

void NPCPathRequests::Unrecord(IPathRequester* controller)
{
    const auto found = controllerToRequest.find(controller);
    if (found != controllerToRequest.end()) {
        found->second.recorded = false;
    }
}

void NPCPathRequests::AsyncGetPathToTarget(IPathRequester* controller, const engine::Vector3& targetPoint)
{
    if (controller == nullptr) {
        return;
    }
    const PathRequest request{nullptr, controller, targetPoint, false};
    // Queued before the older request is withdrawn. If the older one still waits, the search meets
    // it first and the new one stays, at the back of the queue. If it already runs towards the
    // same point, its record still says waiting, so the search finds this new entry and removes
    // it, and the running computation answers for both. With a different point both go on, and the
    // requester gets two answers.
    pathRequests.push_back(request);
    if (const PathRequest* recorded = RecordedOf(controller)) {
        const PathRequest older = *recorded;
        RemoveRequest(older);
    }
    controllerToRequest[controller] = Recorded{request, true};
}

void NPCPathRequests::RemoveRequestOf(IPathRequester* controller)
{
    if (const PathRequest* recorded = RecordedOf(controller)) {
        const PathRequest request = *recorded;
        RemoveRequest(request);
    }
}

void NPCPathRequests::ForgetController(IPathRequester* controller)
{
    pathRequests.erase(std::remove_if(pathRequests.begin(), pathRequests.end(),
                                      [&](const PathRequest& r) { return r.NPCController == controller; }),
                       pathRequests.end());
    // Walks backwards, so erasing an entry shifts only those already checked. The agent is read
    // out first because the erase destroys the entry holding it.
    for (std::size_t i = requestsInWork.size(); i-- > 0;) {
        if (requestsInWork[i].NPCController == controller) {
            engine::NavMeshAgent* agent = requestsInWork[i].Agent;
            requestsInWork.erase(requestsInWork.begin() + static_cast<std::ptrdiff_t>(i));
            FreeAgent(agent);
        }
    }
    controllerToRequest.erase(controller);
}

void NPCPathRequests::RemoveRequest(const PathRequest& request)
{
    if (request.IsRunning) {
        const auto running = std::find_if(requestsInWork.begin(), requestsInWork.end(), [&](const PathRequest& r) {
            return r.Agent == request.Agent && r.NPCController == request.NPCController;
        });
        if (running != requestsInWork.end()) {
            requestsInWork.erase(running);
        }
        if (request.Agent != nullptr) {
            FreeAgent(request.Agent);
        }
    } else {
        const auto waiting = std::find(pathRequests.begin(), pathRequests.end(), request);
        if (waiting != pathRequests.end()) {
            pathRequests.erase(waiting);
        }
    }
    const PathRequest* recorded = RecordedOf(request.NPCController);
    // Compares target points so that a finished request does not wipe a newer one. If the path to
    // (1, 0, 0) ends while (5, 0, 0) is recorded, the record stays.
    if (recorded != nullptr && *recorded == request) {
        Unrecord(request.NPCController);
    }
}

void NPCPathRequests::ProcessPathRequests(engine::NavigationWorld* world)
{
    for (std::size_t i = 0; i < requestsInWork.size();) {
        // A copy, because the entry is erased below while its agent and requester are still
        // needed.
        const PathRequest request = requestsInWork[i];
        if (request.Agent->PathPending()) {
            ++i;
            continue;
        }
        cornersBuffer.clear();
        if (request.Agent->HasPath()) {
            const auto corners = request.Agent->Corners();
            cornersBuffer.assign(corners.begin(), corners.end());
        }
        RemoveRequest(request);
        // Withdrawal from the map keeps the running request; drop it here so the walk moves on.
        const auto stillThere = std::find_if(requestsInWork.begin(), requestsInWork.end(), [&](const PathRequest& r) {
            return r.Agent == request.Agent && r.NPCController == request.NPCController;
        });
        if (stillThere != requestsInWork.end()) {
            requestsInWork.erase(stillThere);
        }
        // Called after the request is gone and its agent is free, so the requester may ask again
        // from inside the call. The corners lie in a shared buffer that the next delivery
        // overwrites; a requester has to copy what it wants to keep.
        request.NPCController->PathCalculated(cornersBuffer);
    }

    if (pathRequests.empty() || freeAgents.empty()) {
        return;
    }
    const PathRequest request = pathRequests.front();
    pathRequests.erase(pathRequests.begin());
    PathRequest* recorded = RecordedOf(request.NPCController);
    const bool recordedIsThis = recorded != nullptr && *recorded == request;
    // A dropped request uses up the one start of this call, even if others are waiting behind it.
    if (!request.NPCController->IsActual()) {
        if (recordedIsThis) {
            Unrecord(request.NPCController);
        }
        return;
    }
    engine::NavMeshHit hit;
    // A missing world is handled like an NPC too far from the mesh: the request ends and
    // PathCalculated is not called.
    if (world == nullptr ||
        !world->SamplePosition(request.NPCController->GetNPCPosition(), SampleDistance, engine::kNavAllAreas, hit)) {
        engine::Log::Warning("NPC placed out of navmesh!");
        if (recordedIsThis) {
            Unrecord(request.NPCController);
        }
        return;
    }
    engine::NavMeshAgent* agent = freeAgents.front();
    freeAgents.erase(freeAgents.begin());
    agent->GetTransform()->SetPosition(hit.position);
    agent->SetEnabled(true);
    // A reused agent must not answer with the corners of its previous NPC.
    agent->ResetPath();
    if (!agent->Warp(hit.position) || !agent->IsOnNavMesh() || !agent->SetDestination(request.TargetPoint)) {
        // Reported broken: the NPC walks straight to its point.
        FreeAgent(agent);
        if (recordedIsThis) {
            Unrecord(request.NPCController);
        }
        cornersBuffer.clear();
        request.NPCController->PathCalculated(cornersBuffer);
        return;
    }
    PathRequest running = request;
    // Only the copy in requestsInWork learns about the agent.
    running.Agent = agent;
    running.IsRunning = true;
    requestsInWork.push_back(running);
    if (recordedIsThis) {
        // The map still holds the request as it was queued: a newer request or a death leaves this one to finish.
        *recorded = request;
    }
}

} // namespace Zumbra::Velk::Mission::NPC
