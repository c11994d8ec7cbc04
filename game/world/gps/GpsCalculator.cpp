/*
 * Turns two world positions into a polyline along the GPS road graph, ordered from the target to
 * the player. Each position is first matched to a graph node, the given algorithm finds the node
 * path, and the path is copied into an array with one spare slot at each end. The simple shape
 * fills those slots with the end nodes, while the advanced shape fills them with points on the
 * roads nearest the positions. The road-aware search uses scratch lists kept in the object, and
 * each search must leave the slot table at -1 for the next.
 */
#include "game/world/gps/GpsCalculator.h"

#include "game/world/gps/PathFinder.h"

#include <algorithm>
#include <cmath>

namespace Zumbra::Velk::Mission::GPS {

using engine::Vector3;

// The table has one entry per node, indexed by MapIndex. The map is held by reference, so it must
// outlive the calculator, and its node count must not grow past the count seen here.
GpsCalculator::GpsCalculator(const GpsMap& map) : map(map), candidateSlot(static_cast<std::size_t>(map.Count()), -1)
{
    candidates.reserve(static_cast<std::size_t>(map.Count()));
}

void GpsCalculator::CalculatePath(const Vector3& playerPos, const Vector3& targetPos, PathFinderAlgorithm& algorithm,
                                  bool advancedLogic, std::vector<Vector3>& out)
{
    if (advancedLogic) {
        CalculateAdvancedPath(playerPos, targetPos, algorithm, out);
    } else {
        CalculateSimplePath(playerPos, targetPos, algorithm, out);
    }
}

void GpsCalculator::CalculateSimplePath(const Vector3& playerPos, const Vector3& targetPos, PathFinderAlgorithm& algorithm,
                                        std::vector<Vector3>& out)
{
    const GpsPoint* start = GetNearestGpsPoint(playerPos);
    const GpsPoint* goal = GetNearestGpsPoint(targetPos);
    ConvertPathToPositionsArray(algorithm.GetPath(start, goal), algorithm, out);
    if (out.empty()) {
        return;
    }
    // A filled array has at least three entries, so both neighbours exist. Each spare end repeats
    // the node beside it: a path of 3 nodes gives 5 points, with the first two equal and the last
    // two equal.
    out.front() = out[1];
    out.back() = out[out.size() - 2];
}

// Slot 0 is the target's end and slot n - 1 the player's. With 3 nodes n is 5: slot 1 holds the
// goal node, slot 2 the middle node and slot 3 the start node, and the road points go into slots 0
// and 4.
void GpsCalculator::CalculateAdvancedPath(const Vector3& playerPos, const Vector3& targetPos,
                                          PathFinderAlgorithm& algorithm, std::vector<Vector3>& out)
{
    const GpsPoint* start = GetNearestGpsPointGivenRoads(playerPos);
    const GpsPoint* goal = GetNearestGpsPointGivenRoads(targetPos);
    ConvertPathToPositionsArray(algorithm.GetPath(start, goal), algorithm, out);
    if (out.empty()) {
        return;
    }
    const std::size_t n = out.size();

    const GpsPoint* start2 = nullptr;
    const Vector3 playerRoadPoint = CalculateNearestPointOfRoad(playerPos, *start, start2);
    // The route already leaves the start along the player's road: it starts at the road point, not back at S.
    if (start2 != nullptr && start2->Point == out[n - 3]) {
        out[n - 2] = playerRoadPoint;
    }
    out[n - 1] = playerRoadPoint;

    const GpsPoint* goal2 = nullptr;
    const Vector3 targetRoadPoint = CalculateNearestPointOfRoad(targetPos, *goal, goal2);
    // Mirrors the player's side: if the node after the goal is the other end of the target's road,
    // the goal node is replaced so that the line does not run to it and back.
    if (goal2 != nullptr && goal2->Point == out[2]) {
        out[1] = targetRoadPoint;
    }
    out[0] = targetRoadPoint;

    // Needed when both stand on one road A-B. With start A and goal B, n is 4 and slot 2 held A,
    // but the player's step has already overwritten it, so the goal test above no longer finds A
    // there and slot 1 still holds B. Setting both inner slots here makes the line run directly
    // between the two road points.
    if (PlayerOnSameRoadAsTarget(start, start2, goal, goal2)) {
        out[n - 2] = playerRoadPoint;
        out[1] = targetRoadPoint;
    }
}

const GpsPoint* GpsCalculator::GetNearestGpsPoint(const Vector3& pos) const
{
    const GpsPoint* nearest = nullptr;
    float best = 0.0f;
    for (const GpsPoint& node : map.gpsPoints) {
        const float distance = Vector3::Distance(node.Point, pos);
        if (nearest == nullptr || distance < best) {
            nearest = &node;
            best = distance;
        }
    }
    return nearest;
}

void GpsCalculator::GetGpsPointsInRadius(const Vector3& centerPos, float radius, std::vector<const GpsPoint*>& out) const
{
    out.clear();
    for (const GpsPoint& node : map.gpsPoints) {
        // A node exactly on the radius counts as inside.
        if (Vector3::Distance(node.Point, centerPos) <= radius) {
            out.push_back(&node);
        }
    }
}

// Measures the roads that have at least one end within the radius and picks the closest, then
// returns one of its ends. That end may itself lie outside the radius, since only one end has to
// be a candidate.
const GpsPoint* GpsCalculator::GetNearestGpsPointGivenRoads(const Vector3& pos)
{
    GetGpsPointsInRadius(pos, RoadSearchRadius, candidates);
    if (candidates.empty()) {
        return GetNearestGpsPoint(pos);
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        candidateSlot[static_cast<std::size_t>(candidates[i]->MapIndex)] = static_cast<int>(i);
    }
    const GpsPoint* bestA = candidates.front();
    // Gives the search a valid first pair. A node without links is paired with itself, and the
    // segment distance then comes down to the distance to that node.
    const GpsPoint* bestB = bestA->LinkedPointIndexes.empty() ? bestA : &map[bestA->LinkedPointIndexes.front()];
    float best = DistanceBetweenPointAndSegment(pos, bestA->Point, bestB->Point);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const GpsPoint& candidate = *candidates[i];
        for (const int link : candidate.LinkedPointIndexes) {
            const GpsPoint& linked = map[link];
            const int slot = candidateSlot[static_cast<std::size_t>(linked.MapIndex)];
            // Skips a road whose other end came earlier in the list: for candidates 0 and 2 that
            // are linked, the road is measured at 0 and skipped at 2. This relies on links being
            // listed at both ends. A slot of -1 marks an end outside the radius, which is still
            // measured.
            if (slot >= 0 && slot < static_cast<int>(i)) {
                continue; // measured from the earlier candidate's side already
            }
            const float distance = DistanceBetweenPointAndSegment(pos, candidate.Point, linked.Point);
            if (distance < best) {
                best = distance;
                bestA = &candidate;
                bestB = &linked;
            }
        }
    }
    // Only the entries set above are reset, so the cost follows the number of candidates and not
    // the size of the map. A leftover entry would make a later search skip roads wrongly.
    for (const GpsPoint* candidate : candidates) {
        candidateSlot[static_cast<std::size_t>(candidate->MapIndex)] = -1;
    }
    return Vector3::Distance(pos, bestA->Point) < Vector3::Distance(pos, bestB->Point) ? bestA : bestB;
}

float GpsCalculator::DistanceBetweenPointAndLine(const Vector3& point, const Vector3& pointOnLineA,
                                                 const Vector3& pointOnLineB)
{
    const Vector3 along = pointOnLineB - pointOnLineA;
    const float length = along.Magnitude();
    // Guards the division when the two points coincide.
    if (length <= 1e-6f) {
        return Vector3::Distance(point, pointOnLineA);
    }
    // The cross product's length is the area of a parallelogram on the line, and dividing by its
    // base leaves the height. For A (0,0,0), B (10,0,0) and the point (3,0,4) that is 40 / 10 = 4.
    return Vector3::Cross(pointOnLineA - point, along).Magnitude() / length;
}

bool GpsCalculator::IsThePointBetweenSegmentEnds(const Vector3& point, const Vector3& segmentEndA,
                                                 const Vector3& segmentEndB)
{
    // Testing the nearer end is enough, because a point closer to one end cannot lie beyond the
    // other.
    const bool nearA = Vector3::Distance(point, segmentEndA) < Vector3::Distance(point, segmentEndB);
    const Vector3& nearEnd = nearA ? segmentEndA : segmentEndB;
    const Vector3& farEnd = nearA ? segmentEndB : segmentEndA;
    return Vector3::Angle(farEnd - nearEnd, point - nearEnd) < 90.0f;
}

float GpsCalculator::DistanceBetweenPointAndSegment(const Vector3& point, const Vector3& segmentEndA,
                                                    const Vector3& segmentEndB)
{
    if (IsThePointBetweenSegmentEnds(point, segmentEndA, segmentEndB)) {
        return DistanceBetweenPointAndLine(point, segmentEndA, segmentEndB);
    }
    // Past an end the line distance would be too short. For the segment from (0,0,0) to (10,0,0)
    // and the point (-3,0,4) the line gives 4, but the nearest end is 5 away.
    return std::min(Vector3::Distance(point, segmentEndA), Vector3::Distance(point, segmentEndB));
}

bool GpsCalculator::IsPointOppositeRoad(const Vector3& point, const GpsPoint& closestGpsNode,
                                        const GpsPoint*& otherEndOfRoad) const
{
    otherEndOfRoad = nullptr;
    const Vector3 toNode = (closestGpsNode.Point - point).Normalized();
    float best = 0.0f;
    for (const int link : closestGpsNode.LinkedPointIndexes) {
        const GpsPoint& linked = map[link];
        // Both directions point into the node, so the dot product is the cosine of the angle
        // between the road and the point as seen from the node. Starting best at zero admits only
        // angles below 90 degrees, and the largest cosine picks the road closest in direction.
        const float c = Vector3::Dot(toNode, (closestGpsNode.Point - linked.Point).Normalized());
        if (c > best) {
            best = c;
            otherEndOfRoad = &linked;
        }
    }
    return otherEndOfRoad != nullptr;
}

Vector3 GpsCalculator::CalculateNearestPointOfRoad(const Vector3& target, const GpsPoint& closestRoadNode,
                                                   const GpsPoint*& secondRoadNode) const
{
    if (!IsPointOppositeRoad(target, closestRoadNode, secondRoadNode)) {
        return closestRoadNode.Point;
    }
    const float h = DistanceBetweenPointAndLine(target, closestRoadNode.Point, secondRoadNode->Point);
    const float e = Vector3::Distance(target, closestRoadNode.Point);
    // Pythagoras gives the distance from the node to the foot: with e = 5 and h = 4 it is 3. The
    // clamp keeps rounding from putting a negative number under the root when the target is almost
    // straight off the node.
    const float along = std::sqrt(std::max(0.0f, e * e - h * h));
    return closestRoadNode.Point + (secondRoadNode->Point - closestRoadNode.Point).Normalized() * along;
}

bool GpsCalculator::PlayerOnSameRoadAsTarget(const GpsPoint* closestNodeToPlayer, const GpsPoint* secondClosestNodeToPlayer,
                                             const GpsPoint* closestNodeTarget, const GpsPoint* secondClosestNodeTarget)
{
    if (closestNodeToPlayer == nullptr || secondClosestNodeToPlayer == nullptr || closestNodeTarget == nullptr ||
        secondClosestNodeTarget == nullptr) {
        return false;
    }
    // Nodes are compared by address, which works because they all point into the same map.
    return (closestNodeToPlayer == closestNodeTarget && secondClosestNodeToPlayer == secondClosestNodeTarget) ||
           (secondClosestNodeToPlayer == closestNodeTarget && closestNodeToPlayer == secondClosestNodeTarget);
}

void GpsCalculator::ConvertPathToPositionsArray(const std::vector<const GpsPoint*>* path,
                                                const PathFinderAlgorithm& algorithm, std::vector<Vector3>& out)
{
    out.clear();
    if (path == nullptr || path->empty()) {
        return; // no route: nothing to draw
    }
    const std::size_t count = path->size();
    out.resize(count + 2, Vector3::Zero());
    const bool inverted = algorithm.PathIsInverted();
    for (std::size_t i = 0; i < count; ++i) {
        // The output must start at the target, so a path from player to target is read backwards
        // and an inverted one is copied as it is. The path P, M, T becomes origin, T, M, P,
        // origin.
        out[i + 1] = (*path)[inverted ? i : count - 1 - i]->Point;
    }
}

} // namespace Zumbra::Velk::Mission::GPS
