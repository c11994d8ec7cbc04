#pragma once

// The geometry that turns the player's and the target's positions into GPS nodes and road points, and a path
// into the polyline a route line draws.

#include "engine/math/Vector.h"
#include "game/world/gps/GpsMap.h"

#include <vector>

namespace Zumbra::Velk::Mission::GPS {

class PathFinderAlgorithm;

/// Made once per route service and shared by its lines (main thread only: its scratch lists are shared).
class GpsCalculator {
public:
    /// Radius around a position in which the road-aware search looks for nodes.
    static constexpr float RoadSearchRadius = 40.0f;

    explicit GpsCalculator(const GpsMap& map);

    /// The route from the target to the player: the advanced shape (ends on the roads) or the simple one
    /// (node to node). Empty when the two are not connected.
    void CalculatePath(const engine::Vector3& playerPos, const engine::Vector3& targetPos, PathFinderAlgorithm& algorithm,
                       bool advancedLogic, std::vector<engine::Vector3>& out);
    void CalculateSimplePath(const engine::Vector3& playerPos, const engine::Vector3& targetPos,
                             PathFinderAlgorithm& algorithm, std::vector<engine::Vector3>& out);
    void CalculateAdvancedPath(const engine::Vector3& playerPos, const engine::Vector3& targetPos,
                               PathFinderAlgorithm& algorithm, std::vector<engine::Vector3>& out);

    /// The nearest node (the lower index on ties); null for an empty map.
    const GpsPoint* GetNearestGpsPoint(const engine::Vector3& pos) const;
    /// The nearer end of the nearest road segment among the nodes within 40 m (the linked end on ties); the
    /// nearest node when none is that close.
    const GpsPoint* GetNearestGpsPointGivenRoads(const engine::Vector3& pos);
    /// The nodes within radius of the centre, in index order, written into out.
    void GetGpsPointsInRadius(const engine::Vector3& centerPos, float radius, std::vector<const GpsPoint*>& out) const;

    /// Distance from a point to the infinite line through A and B (to A when they coincide).
    static float DistanceBetweenPointAndLine(const engine::Vector3& point, const engine::Vector3& pointOnLineA,
                                             const engine::Vector3& pointOnLineB);
    /// Distance from a point to the segment AB.
    static float DistanceBetweenPointAndSegment(const engine::Vector3& point, const engine::Vector3& segmentEndA,
                                                const engine::Vector3& segmentEndB);
    /// True when the point lies over the segment as seen from its nearer end (angle below 90 degrees).
    static bool IsThePointBetweenSegmentEnds(const engine::Vector3& point, const engine::Vector3& segmentEndA,
                                             const engine::Vector3& segmentEndB);
    /// The road leaving the node towards the side of the point: true with its other end in otherEndOfRoad.
    bool IsPointOppositeRoad(const engine::Vector3& point, const GpsPoint& closestGpsNode,
                             const GpsPoint*& otherEndOfRoad) const;
    /// The foot of the perpendicular from the target on the road leaving the node towards it; the node itself
    /// (and no second node) when no road leaves towards it.
    engine::Vector3 CalculateNearestPointOfRoad(const engine::Vector3& target, const GpsPoint& closestRoadNode,
                                                const GpsPoint*& secondRoadNode) const;
    /// True when both pairs name the same segment (either way round); false when any is missing.
    static bool PlayerOnSameRoadAsTarget(const GpsPoint* closestNodeToPlayer, const GpsPoint* secondClosestNodeToPlayer,
                                         const GpsPoint* closestNodeTarget, const GpsPoint* secondClosestNodeTarget);
    /// count + 2 points: slots 1..count the nodes from the target's to the player's, slots 0 and count + 1 left at
    /// the origin for the caller. Empty for no path.
    static void ConvertPathToPositionsArray(const std::vector<const GpsPoint*>* path,
                                            const PathFinderAlgorithm& algorithm, std::vector<engine::Vector3>& out);

private:
    const GpsMap& map;
    std::vector<const GpsPoint*> candidates;
    /// Per node: its place among the current candidates, -1 when it is none.
    std::vector<int> candidateSlot;
};

} // namespace Zumbra::Velk::Mission::GPS
