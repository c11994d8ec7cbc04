#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

/// Areas are small indices; area i is bit i of an area mask. Detour keeps polygon flags in 16 bits, so 16
/// areas exist.
inline constexpr int kNavMaxAreas = 16;
inline constexpr int kNavAreaWalkable = 0;
inline constexpr int kNavAreaNotWalkable = 1;
inline constexpr int kNavAreaJump = 2;
/// Area mask that admits every area.
inline constexpr int kNavAllAreas = -1;

/// Agent type ids of the two built-in agent types.
inline constexpr int kNavAgentTypeHumanoid = 0;
inline constexpr int kNavAgentTypeCar = 1;
/// Queries with this agent type id search the meshes of every agent type.
inline constexpr int kNavAnyAgentType = -1;

/// The body a navigation mesh is built for: it decides how far the mesh keeps from walls, what it climbs
/// and what slopes it walks.
struct NavAgentTypeSettings {
    int agentTypeID = kNavAgentTypeHumanoid;
    std::string name = "Humanoid";
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.75f;   ///< highest step walked up, metres
    float agentSlope = 45.0f;   ///< steepest walkable slope, degrees

    /// The humanoid agent type (id 0).
    static NavAgentTypeSettings Humanoid();
    /// The car agent type (id 1): wider, lower climb, gentler slopes.
    static NavAgentTypeSettings Car();
};

/// The result of sampling a mesh for its nearest point.
struct NavMeshHit {
    Vector3 position{};
    float distance = 0.0f;
    int mask = 0;       ///< area mask bit of the polygon hit (1 << area)
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

/// A computed path: its corner points from the start, and whether it reaches the destination.
/// Reuse one object across queries: its buffer keeps its capacity.
class NavMeshPath {
public:
    NavMeshPath() { corners_.reserve(32); }

    /// The corner points, start first; empty for an invalid path.
    std::span<const Vector3> Corners() const { return corners_; }
    /// Complete, partial (ends at the reachable point nearest the destination) or invalid.
    NavMeshPathStatus Status() const { return status_; }
    /// Forgets the corners and makes the path invalid.
    void Clear() {
        corners_.clear();
        status_ = NavMeshPathStatus::PathInvalid;
    }
    /// Length along the corners, metres.
    float Length() const;

    // Filled by the queries.
    std::vector<Vector3>& MutableCorners() { return corners_; }
    void SetStatus(NavMeshPathStatus status) { status_ = status; }

private:
    std::vector<Vector3> corners_;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
};

/// Which polygons a query may use and what crossing each area costs.
struct NavQueryFilter {
    int areaMask = kNavAllAreas;
    std::array<float, kNavMaxAreas> areaCosts = DefaultAreaCosts();

    /// Cost 1 everywhere but the jump area (2), as areas start out.
    static constexpr std::array<float, kNavMaxAreas> DefaultAreaCosts() {
        std::array<float, kNavMaxAreas> costs{};
        costs.fill(1.0f);
        costs[kNavAreaJump] = 2.0f;
        return costs;
    }
};

} // namespace engine
