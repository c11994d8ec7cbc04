#pragma once

#include <cstdint>
#include <array>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavTypes.h"

class dtPathCorridor;

namespace engine {

class NavigationWorld;

/// Id of a mesh added to a navigation world; 0 is none.
using NavMeshId = std::uint32_t;

/// Settings of an agent; the component mirrors them as fields.
struct NavAgentSettings {
    int agentTypeID = kNavAgentTypeHumanoid;
    int areaMask = kNavAllAreas;
    float speed = 3.5f;            ///< metres per second, used only when the agent moves its own position
    float angularSpeed = 120.0f;   ///< degrees per second
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
};

/// The planning side of one agent: where it stands on the mesh, its destination, its path and its request.
/// Results of SetDestination arrive on a later frame of the world (PathPending until then).
class NavAgentState {
public:
    /// Joins the world; the agent starts enabled and unplaced.
    explicit NavAgentState(NavigationWorld& world, const NavAgentSettings& settings = {});
    ~NavAgentState();
    NavAgentState(const NavAgentState&) = delete;
    NavAgentState& operator=(const NavAgentState&) = delete;

    NavAgentSettings& Settings() { return settings_; }
    const NavAgentSettings& Settings() const { return settings_; }

    /// Enables or disables planning; disabling drops the path and any request.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    /// Follows an outside move of the body (the transform): stays on the path for small moves, re-maps on jumps.
    void SyncPosition(const Vector3& position);
    /// Places the agent at the mesh point nearest position, dropping its path and request.
    /// @return false (agent off the mesh) when no mesh of its type lies within reach
    bool Warp(const Vector3& position);
    /// True when the agent's position maps onto a mesh of its type.
    bool IsOnNavMesh() const { return polyRef_ != 0; }
    /// The agent's position on the mesh (or its last position when off the mesh).
    Vector3 Position() const { return position_; }

    /// Asks for a path to target. @return false when the agent is disabled or off the mesh (nothing requested)
    bool SetDestination(const Vector3& target);
    /// The destination last set (zero when none).
    Vector3 Destination() const { return destination_; }
    /// Drops the path and any request.
    void ResetPath();
    /// True from SetDestination until its computation finishes on a later frame.
    bool PathPending() const { return pending_; }
    /// True while a computed path exists.
    bool HasPath() const { return !corners_.empty(); }
    /// Status of the current path (invalid when none).
    NavMeshPathStatus PathStatus() const { return status_; }
    /// Corners of the current path from the agent's position, start first; empty when none.
    std::span<const Vector3> Corners() const { return corners_; }
    /// The next corner to head for; the agent's position when there is no path.
    Vector3 SteeringTarget() const;
    /// Distance along the path to its end; infinity while a first path is pending, 0 without a path.
    float RemainingDistance() const;

    /// Stops the agent moving itself (planning goes on).
    void SetStopped(bool stopped) { stopped_ = stopped; }
    bool IsStopped() const { return stopped_; }
    /// Current self-driven velocity (zero unless Move is used).
    Vector3 Velocity() const { return velocity_; }
    /// Moves the agent along its path by its speed for dt seconds. @return the new position
    Vector3 Move(float dt);

private:
    friend class NavigationWorld;
    bool MapOnto(const Vector3& position);
    void Revalidate();
    void ComputePath();
    void RefreshCorners();
    void Detach();

    NavigationWorld* world_;
    NavAgentSettings settings_;
    std::unique_ptr<dtPathCorridor> corridor_;
    const NavMesh* mesh_ = nullptr;
    NavMeshId meshId_ = 0;
    NavPolyRef polyRef_ = 0;
    std::uint32_t meshRevision_ = 0;
    Vector3 position_{};
    Vector3 destination_{};
    Vector3 velocity_{};
    std::vector<Vector3> corners_;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
    std::uint64_t requestFrame_ = 0;
    bool enabled_ = true;
    bool pending_ = false;
    bool queued_ = false;
    bool stopped_ = false;
    bool hadPath_ = false;
};

/// Settings of the world's per-frame work.
struct NavigationWorldSettings {
    int maxPathsPerFrame = 16;  ///< path computations per frame at most (agents first, then tickets)
    int maxPathTickets = 64;    ///< agent-free path requests waiting or ready at once
};

/// A path request made without an agent (0 is none).
using NavPathTicket = std::uint32_t;

/// Where a ticket stands: unknown (never made, cancelled or already collected), waiting, or ready.
enum class NavPathTicketState { Unknown = 0, Pending = 1, Ready = 2 };

/// The loaded meshes, the area costs, the agents and their queued requests.
class NavigationWorld {
public:
    explicit NavigationWorld(const NavigationWorldSettings& settings = {});
    ~NavigationWorld();
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    /// Adds a mesh. @return its id (never 0)
    NavMeshId AddMesh(std::unique_ptr<NavMesh> mesh);
    /// Removes a mesh; agents standing on it lose their place and path. @return false when the id is unknown
    bool RemoveMesh(NavMeshId id);
    /// Removes every mesh.
    void ClearMeshes();
    /// The mesh of an id, or null.
    NavMesh* FindMesh(NavMeshId id) const;
    /// Number of meshes loaded.
    int MeshCount() const { return static_cast<int>(meshes_.size()); }

    /// Sets what crossing an area costs (1 by default, 2 for the jump area); ignored outside 0..kNavMaxAreas-1.
    void SetAreaCost(int area, float cost);
    float GetAreaCost(int area) const;
    /// The filter for an area mask with the world's costs.
    NavQueryFilter MakeFilter(int areaMask) const;

    /// Nearest mesh point within maxDistance on the area mask, over the meshes of an agent type (or all).
    /// @return true and the point in hit; false with hit.hit false when nothing lies within reach
    bool SamplePosition(const Vector3& position, float maxDistance, int areaMask, NavMeshHit& hit,
                        int agentTypeID = kNavAnyAgentType) const;
    /// Plans a path at once on the mesh of the agent type nearest from. @return false when either end is off the mesh
    bool CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path,
                       int agentTypeID = kNavAgentTypeHumanoid) const;

    /// Cuts a box, turned yawDegrees about y, out of every mesh (and of meshes added later).
    /// @return an obstacle id for Unblock
    std::uint32_t Block(const Vector3& center, const Vector3& halfExtents, float yawDegrees = 0.0f);
    /// Removes an obstacle's cut. Unknown ids are ignored.
    void Unblock(std::uint32_t obstacleId);

    /// Asks for a path without an agent; it is computed on a later frame. @return the ticket, or 0 when
    /// maxPathTickets requests are already outstanding
    NavPathTicket RequestPath(const Vector3& from, const Vector3& to, int areaMask,
                              int agentTypeID = kNavAgentTypeHumanoid);
    /// Looks at a ticket; when ready, copies its path (invalid when an end was off the mesh) and ends the ticket.
    NavPathTicketState PollPath(NavPathTicket ticket, NavMeshPath& path);
    /// Drops a ticket, waiting or ready. Unknown tickets are ignored.
    void CancelPath(NavPathTicket ticket);

    /// One frame: computes queued requests made before this frame, at most maxPathsPerFrame of them.
    void Update(std::uint64_t frame);
    /// The frame the world last updated (requests made now are computed on a later one).
    std::uint64_t CurrentFrame() const { return frame_; }
    /// Requests waiting for computation.
    int QueuedRequests() const { return static_cast<int>(queue_.size()); }

    // Agents register themselves.
    void AttachAgent(NavAgentState& agent);
    void DetachAgent(NavAgentState& agent);
    void Enqueue(NavAgentState& agent);
    /// The nearest polygon of a mesh of the agent type within its query box; null mesh when none.
    const NavMesh* MapPoint(const Vector3& position, int agentTypeID, const NavQueryFilter& filter, NavPolyRef& ref,
                            Vector3& nearest, NavMeshId& meshId) const;

private:
    struct MeshEntry {
        NavMeshId id;
        std::unique_ptr<NavMesh> mesh;
    };
    struct ObstacleEntry {
        std::uint32_t id;
        Vector3 center;
        Vector3 halfExtents;
        float yawDegrees;
        std::vector<std::pair<NavMeshId, std::uint32_t>> cuts;  // mesh, its obstacle id
    };

    NavigationWorldSettings settings_;
    struct TicketEntry {
        NavPathTicket ticket = 0;
        NavPathTicketState state = NavPathTicketState::Unknown;
        std::uint64_t frame = 0;
        Vector3 from{};
        Vector3 to{};
        int areaMask = kNavAllAreas;
        int agentTypeID = kNavAgentTypeHumanoid;
        NavMeshPath path;
    };
    TicketEntry* FindTicket(NavPathTicket ticket);

    std::vector<MeshEntry> meshes_;
    std::vector<TicketEntry> tickets_;  // fixed slots, oldest ticket first among waiting ones by number
    NavPathTicket nextTicket_ = 1;
    std::vector<ObstacleEntry> obstacles_;
    std::vector<NavAgentState*> agents_;
    std::vector<NavAgentState*> queue_;  // oldest first
    std::array<float, kNavMaxAreas> areaCosts_ = NavQueryFilter::DefaultAreaCosts();
    NavMeshId nextMeshId_ = 1;
    std::uint32_t nextObstacleId_ = 1;
    std::uint64_t frame_ = 0;
};

} // namespace engine
