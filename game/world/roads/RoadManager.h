#pragma once

// The road service: holds a location's car and pedestrian graphs and hands out their points by index.

#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/framework/container/Corvane.h"
#include "game/world/roads/RoadMap.h"

namespace Zumbra::Velk::Mission::RoadSystem {

class IRoadManager : public virtual Corvane::Core::IPostResolved {
public:
    ENGINE_INTERFACE(IRoadManager, "Zumbra.Velk.Mission.RoadSystem.IRoadManager", Corvane::Core::IPostResolved)

    /// The point at index in the graph of that type; nullptr for another type; throws std::out_of_range for an
    /// index outside the graph.
    virtual const RoadPoint* GetRoadPoint(int index, RoadMapType type) const = 0;
    /// The number of points of the graph of that type; 0 for another type.
    virtual int GetCountRoadPoints(RoadMapType type) const = 0;
};

/// A bean of the mission's scene context; the two maps are set on the scene.
class RoadManager final : public engine::Component, public IRoadManager {
    ENGINE_COMPONENT(RoadManager, engine::Component)

public:
    engine::AssetRef<RoadMap> carMap;
    engine::AssetRef<RoadMap> pedestrianMap;

    const RoadPoint* GetRoadPoint(int index, RoadMapType type) const override;
    int GetCountRoadPoints(RoadMapType type) const override;
    void PostResolved() override {}

private:
    static const RoadMap& Required(const engine::AssetRef<RoadMap>& map, const char* field);
};

} // namespace Zumbra::Velk::Mission::RoadSystem
