#include "game/world/gps/PathFinder.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace Zumbra::Velk::Mission::GPS {

const std::vector<const GpsPoint*>* PathFinderAlgorithm::GetPath(const GpsPoint* start, const GpsPoint* goal)
{
    if (start == nullptr || goal == nullptr) {
        // Nothing to search from or to: no path, and the last answer stays as it was.
        engine::Log::Error("null Node");
        return nullptr;
    }
    if (start == oldStart && goal == oldGoal) {
        return &Path;
    }
    ++searchCount;
    if (!IsCanConstructPath(*start, *goal)) {
        // Not cached: the same request searches again instead of returning the path of an older one.
        Path.clear();
        oldStart = nullptr;
        oldGoal = nullptr;
        return nullptr;
    }
    oldStart = start;
    oldGoal = goal;
    ReconstructPath(*start, *goal);
    return &Path;
}

AlgorithmAStar::AlgorithmAStar(const GpsMap& map)
    : PathFinderAlgorithm(map), data(static_cast<std::size_t>(map.Count())),
      openOrder(static_cast<std::size_t>(map.Count()), 0)
{
    positions.reserve(data.size());
    linkStart.reserve(data.size() + 1);
    for (const GpsPoint& node : map.gpsPoints) {
        positions.push_back(node.Point);
        linkStart.push_back(static_cast<std::uint32_t>(links.size()));
        for (const int index : node.LinkedPointIndexes) {
            (void)map[index]; // a link outside the map throws here, once, as the indexer does
            links.push_back(static_cast<std::uint32_t>(index));
        }
    }
    linkStart.push_back(static_cast<std::uint32_t>(links.size()));
    // Room for every node (and every improvement of one), so that searches do not allocate.
    Path.reserve(data.size());
    closedList.reserve(data.size());
    openList.reserve(data.size());
    openHeap.reserve(data.size() * 4);
}

namespace {
/// Heap order: the smallest cost on top, the earliest opened on equal costs.
struct LaterEntry {
    template <class E>
    bool operator()(const E& a, const E& b) const
    {
        return a.cost > b.cost || (a.cost == b.cost && a.order > b.order);
    }
};
} // namespace

bool AlgorithmAStar::IsCanConstructPath(const GpsPoint& start, const GpsPoint& goal)
{
    // Each search has its own stamp, so the lists' membership needs no clearing of the per-node data.
    ++search;
    for (const GpsPoint* node : closedList) {
        Data(*node).CameFromNode = nullptr;
    }
    for (const GpsPoint* node : openList) {
        Data(*node).CameFromNode = nullptr;
    }
    closedList.clear();
    openList.clear();
    openHeap.clear();

    std::uint32_t opened = 0;
    const auto open = [&](const GpsPoint& node, AStarData& values) {
        if (values.openSearch != search) {
            values.openSearch = search;
            openOrder[static_cast<std::size_t>(node.MapIndex)] = opened++;
            openList.push_back(&node);
        }
        openHeap.push_back({values.PathCost(), openOrder[static_cast<std::size_t>(node.MapIndex)], &node});
        std::push_heap(openHeap.begin(), openHeap.end(), LaterEntry{});
    };

    AStarData& first = Data(start);
    first.Cost = 0.0f;
    first.Dist = engine::Vector3::Distance(start.Point, goal.Point);
    first.CameFromNode = nullptr;
    open(start, first);

    while (!openHeap.empty()) {
        std::pop_heap(openHeap.begin(), openHeap.end(), LaterEntry{});
        const OpenEntry entry = openHeap.back();
        openHeap.pop_back();
        const GpsPoint& current = *entry.node;
        AStarData& currentData = Data(current);
        if (currentData.closedSearch == search || entry.cost != currentData.PathCost()) {
            continue; // an entry from before the node's cost went down
        }
        if (&current == &goal) {
            return true;
        }
        currentData.closedSearch = search;
        closedList.push_back(&current);

        const auto at = static_cast<std::size_t>(current.MapIndex);
        const engine::Vector3 currentPoint = positions[at];
        for (std::uint32_t k = linkStart[at]; k < linkStart[at + 1]; ++k) {
            const std::uint32_t index = links[k];
            AStarData& next = data[index];
            if (next.closedSearch == search) {
                continue;
            }
            const float tentative = currentData.Cost + engine::Vector3::Distance(currentPoint, positions[index]);
            if (next.openSearch == search && !(tentative < next.Cost)) {
                continue;
            }
            next.CameFromNode = &current;
            next.Cost = tentative;
            next.Dist = engine::Vector3::Distance(positions[index], goal.Point);
            open(Map.gpsPoints[index], next);
        }
    }
    return false;
}

void AlgorithmAStar::ReconstructPath(const GpsPoint& start, const GpsPoint& goal)
{
    (void)start;
    Path.clear();
    const GpsPoint* node = &goal;
    while (node != nullptr) {
        Path.push_back(node);
        AStarData& nodeData = Data(*node);
        node = nodeData.CameFromNode;
        nodeData.CameFromNode = nullptr;
    }
    for (const GpsPoint* open : openList) {
        Data(*open).CameFromNode = nullptr;
    }
    for (const GpsPoint* closed : closedList) {
        Data(*closed).CameFromNode = nullptr;
    }
}

} // namespace Zumbra::Velk::Mission::GPS
