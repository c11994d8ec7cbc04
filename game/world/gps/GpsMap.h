#pragma once

// The GPS graph: a baked, undirected graph of road nodes of its own, apart from the traffic graphs.

#include "engine/assets/Asset.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"

#include <vector>

namespace Zumbra::Velk::Mission::RoadSystem {
struct RoadPoint;
}

namespace Zumbra::Velk::Mission::GPS {

/// One node: where it stands, the nodes it is linked to (indexes into its map) and its own index.
struct GpsPoint {
    ENGINE_TYPE(GpsPoint, void)

    engine::Vector3 Point;
    std::vector<int> LinkedPointIndexes;
    int MapIndex = 0;
};

/// The graph as a configuration asset. A baked map is not empty, connected, its links are symmetric, every node
/// has a link and each node's MapIndex is its index.
class GpsMap : public engine::Asset {
    ENGINE_TYPE(GpsMap, engine::Asset)

public:
    std::vector<GpsPoint> gpsPoints;

    /// The node at index; throws std::out_of_range outside 0..Count-1.
    const GpsPoint& operator[](int index) const;
    GpsPoint& operator[](int index);
    int Count() const { return static_cast<int>(gpsPoints.size()); }

    /// Baking: empties the list.
    void Clear() { gpsPoints.clear(); }
    /// Baking: appends the node with MapIndex set to its index.
    void Add(GpsPoint point);
    /// Baking: appends a node at the road point's position with the road point's links.
    void Add(const RoadSystem::RoadPoint& roadPoint);
    /// Baking: the road point of a node (its position and links); throws std::out_of_range outside the map.
    RoadSystem::RoadPoint GetRoadPoint(int index) const;
    /// Baking: makes every link two-way (a link to a node outside the map is left as it is).
    void FixLinks();
};

} // namespace Zumbra::Velk::Mission::GPS
