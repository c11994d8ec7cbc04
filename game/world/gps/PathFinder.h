#pragma once

// Shortest paths over the GPS graph.

#include "game/world/gps/GpsMap.h"

#include <cstdint>
#include <vector>

namespace Zumbra::Velk::Mission::GPS {

/// A search over one map; keeps the last path and the nodes it was asked for, so the same request twice
/// searches once.
class PathFinderAlgorithm {
public:
    explicit PathFinderAlgorithm(const GpsMap& map) : Map(map) {}
    virtual ~PathFinderAlgorithm() = default;
    PathFinderAlgorithm(const PathFinderAlgorithm&) = delete;
    PathFinderAlgorithm& operator=(const PathFinderAlgorithm&) = delete;

    /// The path between two nodes of the map; null when a node is missing (logs "null Node") or they are not
    /// connected. A failed search is not remembered: asking again searches again. The list stays valid until
    /// the next call.
    const std::vector<const GpsPoint*>* GetPath(const GpsPoint* start, const GpsPoint* goal);

    /// True when Path runs from the goal to the start.
    virtual bool PathIsInverted() const = 0;
    /// Runs the search; true when the goal was reached.
    virtual bool IsCanConstructPath(const GpsPoint& start, const GpsPoint& goal) = 0;
    /// Fills Path from the last successful search.
    virtual void ReconstructPath(const GpsPoint& start, const GpsPoint& goal) = 0;

    /// Searches run so far (a request answered from the last path does not count).
    int SearchCount() const { return searchCount; }

    const GpsMap& Map;
    std::vector<const GpsPoint*> Path;
    const GpsPoint* oldStart = nullptr;
    const GpsPoint* oldGoal = nullptr;

private:
    int searchCount = 0;
};

/// One node's search values.
struct AStarData {
    float Dist = 0.0f; ///< straight-line distance to the goal
    float Cost = 0.0f; ///< cost of the best known path from the start
    const GpsPoint* CameFromNode = nullptr;
    /// The search the node was last put in the open or the closed list in (membership without scanning).
    std::uint32_t openSearch = 0;
    std::uint32_t closedSearch = 0;

    float PathCost() const { return Dist + Cost; }
};

/// A*: the open node with the smallest Dist + Cost goes next, the one opened earliest on ties (as a list kept in
/// opening order and scanned for the smallest would choose). The open set is a heap ordered by (cost, opening
/// order) whose outdated entries are skipped, so a search across the whole city stays cheap. Its buffers are made
/// once with the map's node count and reused by every search; the path runs from the goal to the start.
class AlgorithmAStar final : public PathFinderAlgorithm {
public:
    explicit AlgorithmAStar(const GpsMap& map);

    bool PathIsInverted() const override { return true; }
    bool IsCanConstructPath(const GpsPoint& start, const GpsPoint& goal) override;
    void ReconstructPath(const GpsPoint& start, const GpsPoint& goal) override;

private:
    AStarData& Data(const GpsPoint& node) { return data[static_cast<std::size_t>(node.MapIndex)]; }

    struct OpenEntry {
        float cost;
        std::uint32_t order; ///< when the node was first opened in this search
        const GpsPoint* node;
    };

    std::vector<AStarData> data;
    /// The map's positions and links laid out flat (node i's links are links[linkStart[i] .. linkStart[i + 1])).
    std::vector<engine::Vector3> positions;
    std::vector<std::uint32_t> linkStart;
    std::vector<std::uint32_t> links;
    /// Per node: its opening order in the current search.
    std::vector<std::uint32_t> openOrder;
    std::vector<const GpsPoint*> closedList;
    /// Every node opened in the current search, in opening order.
    std::vector<const GpsPoint*> openList;
    std::vector<OpenEntry> openHeap;
    std::uint32_t search = 0;
};

} // namespace Zumbra::Velk::Mission::GPS
