/*
 * Stores the GPS graph as a flat list of nodes that name their neighbours by index. Baking appends
 * nodes through Add and then calls FixLinks once the nodes are in, since links may point forward
 * to nodes added later. Reading goes through the checked indexers, which throw instead of reaching
 * outside the list.
 */
#include "game/world/gps/GpsMap.h"

#include "game/world/roads/RoadMap.h"

#include <algorithm>
#include <stdexcept>
#include <string>

ENGINE_REFLECT(Zumbra::Velk::Mission::GPS::GpsPoint, "Zumbra.Velk.Mission.GPS.GpsPoint")
{
    ENGINE_FIELD(Point);
    ENGINE_FIELD(LinkedPointIndexes);
    ENGINE_FIELD(MapIndex);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::GPS::GpsMap, "Zumbra.Velk.Mission.GPS.GpsMap")
{
    ENGINE_FIELD(gpsPoints);
}

namespace Zumbra::Velk::Mission::GPS {

namespace {
[[noreturn]] void OutOfRange(int index, int count)
{
    throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection. "
                            "Parameter name: index (" + std::to_string(index) + " of " + std::to_string(count) + ")");
}
} // namespace

const GpsPoint& GpsMap::operator[](int index) const
{
    if (index < 0 || index >= Count()) {
        OutOfRange(index, Count());
    }
    return gpsPoints[static_cast<std::size_t>(index)];
}

GpsPoint& GpsMap::operator[](int index)
{
    if (index < 0 || index >= Count()) {
        OutOfRange(index, Count());
    }
    return gpsPoints[static_cast<std::size_t>(index)];
}

void GpsMap::Add(GpsPoint point)
{
    // Whatever index the caller set is replaced, so the third node gets 2; AlgorithmAStar uses
    // MapIndex to address its per-node arrays.
    point.MapIndex = Count();
    gpsPoints.push_back(std::move(point));
}

void GpsMap::Add(const RoadSystem::RoadPoint& roadPoint)
{
    GpsPoint point;
    point.Point = roadPoint.Point;
    // Links are copied without renumbering, so road points have to be added in an order that keeps
    // their indexes valid here.
    point.LinkedPointIndexes = roadPoint.LinkedPointIndexes;
    Add(std::move(point));
}

RoadSystem::RoadPoint GpsMap::GetRoadPoint(int index) const
{
    const GpsPoint& node = (*this)[index];
    RoadSystem::RoadPoint roadPoint;
    roadPoint.Point = node.Point;
    roadPoint.LinkedPointIndexes = node.LinkedPointIndexes;
    return roadPoint;
}

void GpsMap::FixLinks()
{
    for (int i = 0; i < Count(); ++i) {
        // Indexes appended to later nodes are visited when those nodes' turn comes; this node's list is read by
        // index because another node's fix may append to it.
        for (std::size_t k = 0; k < gpsPoints[static_cast<std::size_t>(i)].LinkedPointIndexes.size(); ++k) {
            const int j = gpsPoints[static_cast<std::size_t>(i)].LinkedPointIndexes[k];
            if (j < 0 || j >= Count()) {
                continue;
            }
            std::vector<int>& back = gpsPoints[static_cast<std::size_t>(j)].LinkedPointIndexes;
            // With node 0 linked to 1 and node 1 to nothing, node 1 gains a link to 0. The search
            // avoids duplicates, and a node linked to itself finds its own index and gains
            // nothing.
            if (std::find(back.begin(), back.end(), i) == back.end()) {
                back.push_back(i);
            }
        }
    }
}

} // namespace Zumbra::Velk::Mission::GPS
