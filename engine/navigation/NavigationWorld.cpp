/*
 * Steers agents over navigation meshes and runs path searches under a per-frame budget. The world
 * owns the meshes and holds plain pointers to agents, which attach in their constructor and detach
 * in their destructor. A destination only marks an agent pending and queues it; Update later runs
 * the search, fills the agent's corridor and corners, and spends what is left of the budget on
 * path tickets. Move and SyncPosition then slide the corridor along and derive the corners again.
 * A mesh's revision tells agents when their stored polygon reference may be stale.
 */
#include "engine/navigation/NavigationWorld.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Sizes both the corridor made in the NavAgentState constructor and the result array in
// ComputePath, so the two change together.
constexpr int kMaxPathPolys = 1024;
// RefreshCorners keeps three floats a corner on the stack, 256 * 3 = 768 in all; corners past the
// limit are left out.
constexpr int kMaxCorners = 256;

void ToDetour(const Vector3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

Vector3 FromDetour(const float* v) { return Vector3{v[0], v[1], v[2]}; }

// Leaves y out, because an object's height and that of the mesh surface may differ at the same
// spot; callers that care about height test y themselves.
float HorizontalDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// NavAgentState

NavAgentState::NavAgentState(NavigationWorld& world, const NavAgentSettings& settings)
    : world_(&world), settings_(settings), corridor_(std::make_unique<dtPathCorridor>()) {
    corridor_->init(kMaxPathPolys);
    corners_.reserve(32);
    // The world keeps this address until DetachAgent, so the object has to stay where it is.
    world.AttachAgent(*this);
}

NavAgentState::~NavAgentState() {
    if (world_) world_->DetachAgent(*this);
}

// Run by the world's destructor for agents that outlive it: with world_ null the agent's own
// destructor skips DetachAgent, and MapOnto and SetDestination return false.
void NavAgentState::Detach() {
    world_ = nullptr;
    mesh_ = nullptr;
    meshId_ = 0;
    polyRef_ = 0;
    pending_ = false;
    queued_ = false;
    corners_.clear();
    status_ = NavMeshPathStatus::PathInvalid;
}

void NavAgentState::SetEnabled(bool enabled) {
    // A repeated value stops here, so setting it every frame does not wipe a running path.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // A reused agent starts fresh: no stale corners and no request of its earlier life.
    ResetPath();
}

// Finds the mesh and polygon nearest a position and starts a one-polygon corridor there. On
// failure position_ is the raw input and polyRef_ is 0, which the other methods read as being off
// the mesh. Path flags and corners are left alone, so callers clear them or plan again.
bool NavAgentState::MapOnto(const Vector3& position) {
    position_ = position;
    polyRef_ = 0;
    mesh_ = nullptr;
    meshId_ = 0;
    if (!world_) return false;
    Vector3 nearest{};
    NavPolyRef ref = 0;
    NavMeshId id = 0;
    const NavMesh* mesh = world_->MapPoint(position, settings_.agentTypeID, world_->MakeFilter(settings_.areaMask), ref,
                                           nearest, id);
    if (!mesh) return false;
    mesh_ = mesh;
    meshId_ = id;
    meshRevision_ = mesh->Revision();
    polyRef_ = ref;
    position_ = nearest;
    float p[3];
    ToDetour(position_, p);
    corridor_->reset(ref, p);
    return true;
}

void NavAgentState::Revalidate() {
    if (!mesh_ || meshRevision_ == mesh_->Revision()) return;
    // Obstacles rebuilt tiles: polygon references may have changed. Map again where we stand and plan again.
    const bool replan = enabled_ && (hadPath_ || pending_);
    // A pending agent already has its place in the queue and keeps it; only one with a finished
    // path is queued anew.
    const bool wasQueued = pending_;
    corners_.clear();
    status_ = NavMeshPathStatus::PathInvalid;
    hadPath_ = false;
    MapOnto(position_);
    if (mesh_) meshRevision_ = mesh_->Revision();
    // With no polygon left to stand on, the request is dropped.
    pending_ = replan && polyRef_ != 0;
    if (pending_ && !wasQueued && world_) {
        requestFrame_ = world_->CurrentFrame();
        world_->Enqueue(*this);
    }
}

// Takes a position set from outside and tries the cheapest answer first: no change, then a slide
// along the corridor, then a fresh mapping. An agent with no mesh reaches the mapping on each
// call, so it picks up a mesh added later.
void NavAgentState::SyncPosition(const Vector3& position) {
    Revalidate();
    if (mesh_ && polyRef_ != 0 && (!world_ || !world_->FindMesh(meshId_) || !mesh_->IsValidPolygon(polyRef_))) {
        mesh_ = nullptr;
        polyRef_ = 0;
    }
    // A height difference within the query extents counts as standing still, since the object may
    // ride above or below the surface.
    if (mesh_ && polyRef_ != 0 && HorizontalDistance(position, position_) < 1e-4f &&
        std::fabs(position.y - position_.y) < mesh_->QueryExtents().y) {
        return;
    }
    if (mesh_ && polyRef_ != 0) {
        dtQueryFilter filter;
        mesh_->MakeDetourFilter(world_->MakeFilter(settings_.areaMask), filter);
        float p[3];
        ToDetour(position, p);
        corridor_->movePosition(p, mesh_->Query(), &filter);
        const Vector3 moved = FromDetour(corridor_->getPos());
        // movePosition stops at walls, so the gap between result and request shows whether the
        // step was walkable. With a radius of 0.5, ending 0.3 m short passes as pressing against
        // an edge, while ending 4 m short is a jump and goes on to MapOnto.
        if (HorizontalDistance(moved, position) <= std::max(0.1f, mesh_->AgentType().agentRadius)) {
            position_ = moved;
            polyRef_ = corridor_->getFirstPoly();
            RefreshCorners();
            return;
        }
    }
    // A jump (teleport, or walking off the corridor): map afresh and re-plan toward the same destination.
    const bool hadDestination = hadPath_ || pending_;
    const bool wasPending = pending_;
    MapOnto(position);
    corners_.clear();
    status_ = NavMeshPathStatus::PathInvalid;
    if (hadDestination && polyRef_ != 0 && enabled_) {
        pending_ = true;
        // An agent that was already pending keeps its turn and its request frame.
        if (!wasPending && world_) {
            requestFrame_ = world_->CurrentFrame();
            world_->Enqueue(*this);
        }
    } else if (polyRef_ == 0) {
        pending_ = false;
        hadPath_ = false;
    }
}

bool NavAgentState::Warp(const Vector3& position) {
    // Clears the destination flags too, so a warped agent stays put until the next SetDestination.
    ResetPath();
    return MapOnto(position);
}

// Records the goal only; corners and status stay as they were until Update runs ComputePath in a
// later frame. False means the agent is disabled, off the mesh or without a world, and the goal
// was not taken.
bool NavAgentState::SetDestination(const Vector3& target) {
    Revalidate();
    if (!enabled_ || !world_ || polyRef_ == 0) return false;
    // The same goal again while a path exists keeps that path fresh at once instead of re-planning.
    if (hadPath_ && !pending_ && HorizontalDistance(target, destination_) < 0.1f &&
        std::fabs(target.y - destination_.y) < 0.5f) {
        destination_ = target;
        RefreshCorners();
        return true;
    }
    destination_ = target;
    pending_ = true;
    requestFrame_ = world_->CurrentFrame();
    world_->Enqueue(*this);
    return true;
}

// Leaves queued_ as it is: Update drops the entry once it finds pending_ false, and a new goal
// before then reuses the same place in the queue.
void NavAgentState::ResetPath() {
    pending_ = false;
    hadPath_ = false;
    corners_.clear();
    status_ = NavMeshPathStatus::PathInvalid;
    velocity_ = Vector3{};
    // Shrinks the corridor to the polygon underfoot, so later movePosition calls still have a
    // valid start.
    if (polyRef_ != 0) {
        float p[3];
        ToDetour(position_, p);
        corridor_->reset(polyRef_, p);
    }
}

// Runs one search toward destination_. The path state is cleared before the checks, so every early
// return leaves an invalid path with no corners and nothing pending.
void NavAgentState::ComputePath() {
    if (mesh_ && meshRevision_ != mesh_->Revision()) {
        MapOnto(position_);
    }
    pending_ = false;
    corners_.clear();
    status_ = NavMeshPathStatus::PathInvalid;
    hadPath_ = false;
    if (!enabled_ || !mesh_ || polyRef_ == 0 || !mesh_->IsValidPolygon(polyRef_)) return;

    const NavQueryFilter filter = world_->MakeFilter(settings_.areaMask);
    dtQueryFilter detourFilter;
    mesh_->MakeDetourFilter(filter, detourFilter);
    Vector3 end{};
    const NavPolyRef endRef = mesh_->FindNearestPolygon(destination_, filter, &end);
    float startPos[3];
    ToDetour(position_, startPos);
    corridor_->reset(polyRef_, startPos);
    if (endRef == 0) return;  // the destination maps nowhere: an invalid path

    float endPos[3];
    ToDetour(end, endPos);
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    const dtStatus status =
        mesh_->Query()->findPath(polyRef_, endRef, startPos, endPos, &detourFilter, polys, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return;
    // findPath also succeeds when the goal is cut off, ending at the polygon it found closest to
    // it. Success alone therefore does not mean arrival; the last polygon has to be endRef as
    // well.
    const bool partial = polys[count - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
    // Pulls the goal onto the last polygon reached, because the corridor's target should lie in
    // the polygon the corridor ends with.
    if (polys[count - 1] != endRef) {
        float closest[3];
        if (dtStatusSucceed(mesh_->Query()->closestPointOnPoly(polys[count - 1], endPos, closest, nullptr))) {
            dtVcopy(endPos, closest);
        }
    }
    corridor_->setCorridor(endPos, polys, count);
    status_ = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    hadPath_ = true;
    RefreshCorners();
}

// Derives the corners by pulling a straight line through the corridor, with no new search. The
// first corner is the agent's own position and the last is the corridor's target, unless the list
// fills up.
void NavAgentState::RefreshCorners() {
    corners_.clear();
    if (!hadPath_ || !mesh_ || corridor_->getPathCount() == 0) return;
    float corners[kMaxCorners * 3];
    int count = 0;
    if (dtStatusFailed(mesh_->Query()->findStraightPath(corridor_->getPos(), corridor_->getTarget(),
                                                        corridor_->getPath(), corridor_->getPathCount(), corners,
                                                        nullptr, nullptr, &count, kMaxCorners))) {
        return;
    }
    // Corners come packed as x, y, z, so corner 2 starts at index 6.
    for (int i = 0; i < count; ++i) corners_.push_back(FromDetour(&corners[i * 3]));
}

Vector3 NavAgentState::SteeringTarget() const {
    // corners_[0] is where the agent stands, so the next point to walk to is corners_[1].
    if (corners_.size() >= 2) return corners_[1];
    return position_;
}

float NavAgentState::RemainingDistance() const {
    // Infinity while a search is pending keeps a caller from taking the empty list for an arrival;
    // 0 means no path and none asked for.
    if (corners_.empty()) return pending_ ? std::numeric_limits<float>::infinity() : 0.0f;
    float distance = 0.0f;
    for (std::size_t i = 1; i < corners_.size(); ++i) distance += Vector3::Distance(corners_[i - 1], corners_[i]);
    return distance;
}

Vector3 NavAgentState::Move(float dt) {
    Revalidate();
    // The negated comparison turns away a NaN dt as well as zero and negative ones, ahead of the
    // division by dt below.
    if (!enabled_ || stopped_ || !mesh_ || corners_.size() < 2 || !(dt > 0.0f)) {
        velocity_ = Vector3{};
        return position_;
    }
    const float remaining = RemainingDistance();
    Vector3 toTarget = SteeringTarget() - position_;
    // Steering is flat; the height comes back from the corridor after the move.
    toTarget.y = 0.0f;
    // Near the end the speed is cut to what covers the rest in one step: with 1.2 m left,
    // stoppingDistance 1, speed 4 and dt 0.1 it is 0.2 / 0.1 = 2 m/s.
    const float desiredSpeed =
        remaining <= settings_.stoppingDistance ? 0.0f : std::min(settings_.speed, (remaining - settings_.stoppingDistance) / dt);
    const Vector3 desired = toTarget.Normalized() * desiredSpeed;
    // The acceleration limits braking as well as speeding up, so velocity_ can lag behind the
    // desired speed.
    velocity_ = Vector3::MoveTowards(velocity_, desired, settings_.acceleration * dt);
    const Vector3 next = position_ + velocity_ * dt;
    dtQueryFilter filter;
    mesh_->MakeDetourFilter(world_->MakeFilter(settings_.areaMask), filter);
    float p[3];
    ToDetour(next, p);
    // The corridor decides where the step ends, not next: it holds the agent to the mesh and drops
    // polygons already passed.
    corridor_->movePosition(p, mesh_->Query(), &filter);
    position_ = FromDetour(corridor_->getPos());
    polyRef_ = corridor_->getFirstPoly();
    RefreshCorners();
    return position_;
}

// ---------------------------------------------------------------------------------------------
// NavigationWorld

NavigationWorld::NavigationWorld(const NavigationWorldSettings& settings) : settings_(settings) {
    queue_.reserve(64);
    agents_.reserve(64);
    // The pool keeps this size from here on, so pointers from FindTicket stay valid; a setting of
    // zero or less gives no tickets at all.
    tickets_.resize(static_cast<std::size_t>(std::max(0, settings.maxPathTickets)));
}

NavigationWorld::~NavigationWorld() {
    for (NavAgentState* agent : agents_) agent->Detach();
}

NavMeshId NavigationWorld::AddMesh(std::unique_ptr<NavMesh> mesh) {
    if (!mesh) return 0;
    const NavMeshId id = nextMeshId_++;
    // Standing obstacles cut a late mesh too, so the order of scene loading and obstacle enabling
    // does not matter.
    for (ObstacleEntry& obstacle : obstacles_) {
        obstacle.cuts.emplace_back(id, mesh->AddObstacle(obstacle.center, obstacle.halfExtents, obstacle.yawDegrees));
    }
    meshes_.push_back(MeshEntry{id, std::move(mesh)});
    return id;
}

bool NavigationWorld::RemoveMesh(NavMeshId id) {
    const auto it = std::find_if(meshes_.begin(), meshes_.end(), [id](const MeshEntry& e) { return e.id == id; });
    if (it == meshes_.end()) return false;
    // Agents hold a plain pointer to the mesh, so each one on it lets go before the erase below
    // frees it. ResetPath also withdraws a waiting request, so the agent needs a new destination
    // afterwards.
    for (NavAgentState* agent : agents_) {
        if (agent->meshId_ != id) continue;
        agent->ResetPath();
        agent->mesh_ = nullptr;
        agent->meshId_ = 0;
        agent->polyRef_ = 0;
    }
    for (ObstacleEntry& obstacle : obstacles_) {
        std::erase_if(obstacle.cuts, [id](const auto& entry) { return entry.first == id; });
    }
    meshes_.erase(it);
    return true;
}

// Removes from the back, so no other entry has to shift.
void NavigationWorld::ClearMeshes() {
    while (!meshes_.empty()) RemoveMesh(meshes_.back().id);
}

// A removed id gives null, which SyncPosition and Unblock rely on to notice that a mesh has gone.
NavMesh* NavigationWorld::FindMesh(NavMeshId id) const {
    for (const MeshEntry& entry : meshes_) {
        if (entry.id == id) return entry.mesh.get();
    }
    return nullptr;
}

void NavigationWorld::SetAreaCost(int area, float cost) {
    if (area < 0 || area >= kNavMaxAreas) return;
    areaCosts_[static_cast<std::size_t>(area)] = cost;
}

float NavigationWorld::GetAreaCost(int area) const {
    if (area < 0 || area >= kNavMaxAreas) return 0.0f;
    return areaCosts_[static_cast<std::size_t>(area)];
}

// Copies the costs as they stand, so SetAreaCost affects later searches and not paths already
// found.
NavQueryFilter NavigationWorld::MakeFilter(int areaMask) const {
    NavQueryFilter filter;
    filter.areaMask = areaMask;
    filter.areaCosts = areaCosts_;
    return filter;
}

bool NavigationWorld::SamplePosition(const Vector3& position, float maxDistance, int areaMask, NavMeshHit& hit,
                                     int agentTypeID) const {
    hit = NavMeshHit{};
    const NavQueryFilter filter = MakeFilter(areaMask);
    for (const MeshEntry& entry : meshes_) {
        if (agentTypeID != kNavAnyAgentType && entry.mesh->AgentType().agentTypeID != agentTypeID) continue;
        NavMeshHit candidate;
        // Strictly nearer wins: of hits at 0.8 and 0.3 m the second is kept, and on a tie the mesh
        // added earlier stays.
        if (entry.mesh->SamplePosition(position, maxDistance, filter, candidate) &&
            (!hit.hit || candidate.distance < hit.distance)) {
            hit = candidate;
        }
    }
    return hit.hit;
}

const NavMesh* NavigationWorld::MapPoint(const Vector3& position, int agentTypeID, const NavQueryFilter& filter,
                                         NavPolyRef& ref, Vector3& nearest, NavMeshId& meshId) const {
    const NavMesh* best = nullptr;
    float bestDistance = 0.0f;
    ref = 0;
    meshId = 0;
    for (const MeshEntry& entry : meshes_) {
        if (entry.mesh->AgentType().agentTypeID != agentTypeID) continue;
        Vector3 point{};
        const NavPolyRef candidate = entry.mesh->FindNearestPolygon(position, filter, &point);
        if (candidate == 0) continue;
        const float distance = Vector3::Distance(point, position);
        if (best && distance >= bestDistance) continue;
        best = entry.mesh.get();
        bestDistance = distance;
        ref = candidate;
        nearest = point;
        meshId = entry.id;
    }
    return best;
}

bool NavigationWorld::CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path,
                                    int agentTypeID) const {
    path.Clear();
    Vector3 nearest{};
    NavPolyRef ref = 0;
    NavMeshId id = 0;
    const NavQueryFilter filter = MakeFilter(areaMask);
    // The start chooses the mesh, and the whole path is planned on it even when the goal lies
    // nearer to another. A start that maps nowhere leaves the path cleared.
    const NavMesh* mesh = MapPoint(from, agentTypeID, filter, ref, nearest, id);
    return mesh && mesh->CalculatePath(from, to, filter, path);
}

// Each mesh answers with a handle of its own, so the entry keeps a pair of mesh id and handle for
// each one, and Unblock can undo them all.
std::uint32_t NavigationWorld::Block(const Vector3& center, const Vector3& halfExtents, float yawDegrees) {
    ObstacleEntry obstacle{nextObstacleId_++, center, halfExtents, yawDegrees, {}};
    for (MeshEntry& entry : meshes_) {
        obstacle.cuts.emplace_back(entry.id, entry.mesh->AddObstacle(center, halfExtents, yawDegrees));
    }
    obstacles_.push_back(std::move(obstacle));
    return obstacles_.back().id;
}

void NavigationWorld::Unblock(std::uint32_t obstacleId) {
    const auto it = std::find_if(obstacles_.begin(), obstacles_.end(),
                                 [obstacleId](const ObstacleEntry& e) { return e.id == obstacleId; });
    // An unknown or already lifted id is ignored.
    if (it == obstacles_.end()) return;
    for (const auto& [meshId, cut] : it->cuts) {
        if (NavMesh* mesh = FindMesh(meshId)) mesh->RemoveObstacle(cut);
    }
    obstacles_.erase(it);
}

void NavigationWorld::AttachAgent(NavAgentState& agent) { agents_.push_back(&agent); }

void NavigationWorld::DetachAgent(NavAgentState& agent) {
    std::erase(agents_, &agent);
    // The queue holds the same plain pointer, and Update would follow it after the agent is gone.
    std::erase(queue_, &agent);
}

// queued_ mirrors presence in queue_, so an agent holds one place there however often it asks.
void NavigationWorld::Enqueue(NavAgentState& agent) {
    if (agent.queued_) return;
    agent.queued_ = true;
    queue_.push_back(&agent);
}

NavigationWorld::TicketEntry* NavigationWorld::FindTicket(NavPathTicket ticket) {
    if (ticket == 0) return nullptr;
    for (TicketEntry& entry : tickets_) {
        // A freed entry keeps its old number until it is reused, so the number alone does not
        // prove a match.
        if (entry.ticket == ticket && entry.state != NavPathTicketState::Unknown) return &entry;
    }
    return nullptr;
}

// Returns 0 when no entry is free: with maxPathTickets at 4, a fifth request is refused until a
// finished one is polled or any is cancelled.
NavPathTicket NavigationWorld::RequestPath(const Vector3& from, const Vector3& to, int areaMask, int agentTypeID) {
    for (TicketEntry& entry : tickets_) {
        if (entry.state != NavPathTicketState::Unknown) continue;
        entry.ticket = nextTicket_++;
        // 0 means no ticket, so the counter skips it when it wraps.
        if (nextTicket_ == 0) nextTicket_ = 1;
        entry.state = NavPathTicketState::Pending;
        entry.frame = frame_;
        entry.from = from;
        entry.to = to;
        entry.areaMask = areaMask;
        entry.agentTypeID = agentTypeID;
        entry.path.Clear();
        return entry.ticket;
    }
    return 0;
}

// Hands out a finished result once: that call frees the entry, and a second poll with the same
// ticket gives Unknown. path is written only when the answer is Ready.
NavPathTicketState NavigationWorld::PollPath(NavPathTicket ticket, NavMeshPath& path) {
    TicketEntry* entry = FindTicket(ticket);
    if (!entry) return NavPathTicketState::Unknown;
    if (entry->state == NavPathTicketState::Pending) return NavPathTicketState::Pending;
    path.Clear();
    // Copying with assign lets both corner lists keep their buffers for reuse.
    path.MutableCorners().assign(entry->path.Corners().begin(), entry->path.Corners().end());
    path.SetStatus(entry->path.Status());
    entry->state = NavPathTicketState::Unknown;
    return NavPathTicketState::Ready;
}

void NavigationWorld::CancelPath(NavPathTicket ticket) {
    if (TicketEntry* entry = FindTicket(ticket)) entry->state = NavPathTicketState::Unknown;
}

// Spends at most maxPathsPerFrame searches, agents first and tickets with the rest: with a budget
// of 8 and 5 agents due, up to 3 tickets are computed.
void NavigationWorld::Update(std::uint64_t frame) {
    frame_ = frame;
    int started = 0;
    std::size_t kept = 0;
    // Compacts the queue in place, so agents that wait keep their order. This needs ComputePath
    // not to add to queue_ while the loop runs.
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        NavAgentState* agent = queue_[i];
        if (!agent->pending_) {  // withdrawn (disabled, reset or warped) before its turn
            agent->queued_ = false;
            continue;
        }
        // A request made during frame 7 carries 7 and is held back by an Update for 7; it can run
        // from frame 8 on.
        if (agent->requestFrame_ >= frame || started >= settings_.maxPathsPerFrame) {
            queue_[kept++] = agent;
            continue;
        }
        agent->queued_ = false;
        agent->ComputePath();
        // Counts failed searches as well, since they use up time too.
        ++started;
    }
    queue_.resize(kept);

    // Tickets in the order they were made.
    while (started < settings_.maxPathsPerFrame) {
        TicketEntry* oldest = nullptr;
        // Entries are reused in array order, not in ticket order, so the lowest pending number has
        // to be searched for.
        for (TicketEntry& entry : tickets_) {
            if (entry.state == NavPathTicketState::Pending && entry.frame < frame &&
                (!oldest || entry.ticket < oldest->ticket)) {
                oldest = &entry;
            }
        }
        if (!oldest) break;
        CalculatePath(oldest->from, oldest->to, oldest->areaMask, oldest->path, oldest->agentTypeID);
        // Ready even when no path was found; the status of the path tells the caller that.
        oldest->state = NavPathTicketState::Ready;
        ++started;
    }
}

} // namespace engine
