#pragma once

// The baked road graphs of a location: one for cars, one for pedestrians. A point's index in its map is its
// identity; its links name the points that follow it, so the graph is directed. Read-only during play.

#include "engine/assets/Asset.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <string>
#include <vector>

namespace Zumbra::Velk::Mission::RoadSystem {

enum class RoadMapType : int { Pedestrian = 0, CAR = 1 };
ENGINE_ENUM(RoadMapType, "Zumbra.Velk.Mission.RoadSystem.RoadMapType", {"Pedestrian", RoadMapType::Pedestrian},
            {"CAR", RoadMapType::CAR})

/// One node of a road graph.
struct RoadPoint {
    ENGINE_TYPE(RoadPoint, void)

    /// A spawn point: for cars a parking place when Parking is set, else where moving cars appear; for
    /// pedestrians a guard post when IsGuard is set.
    bool Spawner = true;
    /// On the car graph: a parking place (also widens the choice at forks).
    bool Parking = true;
    engine::Vector3 Point;
    engine::Quaternion Rotation;
    /// Highest speed of a car driving towards this point, m/s.
    float SpeedLimit = 10.0f;
    /// Distance at which a pedestrian counts the point as reached, m.
    float ReachRadius = 1.0f;
    bool IsGuard = false;
    /// NPC type ids that may stand guard here.
    std::vector<std::string> NPCsTypes;
    /// Indexes, in the same graph, of the points that follow this one.
    std::vector<int> LinkedPointIndexes;
};

/// A road graph, a configuration asset.
class RoadMap : public engine::Asset {
    ENGINE_TYPE(RoadMap, engine::Asset)

public:
    std::vector<RoadPoint> points;

    /// The point at index; throws std::out_of_range outside 0..Count-1.
    RoadPoint& operator[](int index);
    const RoadPoint& operator[](int index) const;
    int Count() const { return static_cast<int>(points.size()); }
    /// For the baking tool: empties the list.
    void Clear() { points.clear(); }
    /// For the baking tool: appends a point.
    void Add(const RoadPoint& point) { points.push_back(point); }
};

} // namespace Zumbra::Velk::Mission::RoadSystem
