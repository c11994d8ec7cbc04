#pragma once

// The authoring form of a road point: a scene component standing for one point while a graph is edited,
// converted to and from the baked record. The game only reads baked maps.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/world/roads/RoadMap.h"

#include <string>
#include <vector>

namespace Zumbra::Velk::Mission::RoadMapMaker {

/// An inspector heading over a group of authoring fields; the game never reads it.
struct SeparatorAttribute {
    SeparatorAttribute() = default;
    explicit SeparatorAttribute(std::string title) : Title(std::move(title)) {}
    std::string Title;
};

class EngineRoadPoint final : public engine::Component {
    ENGINE_COMPONENT(EngineRoadPoint, engine::Component)

public:
    bool Spawner = true;
    float SpeedLimit = 40.0f;
    float ReachRadius = 1.0f;
    bool Parking = true;
    bool IsGuard = false;
    std::vector<std::string> NPCsTypes;
    std::vector<int> LinkedPointIndexes;
    bool IsVehical = false;

    /// A new baked point at this component's pose with its flags and a copy of its NPC ids; no links (the baker
    /// numbers the points first) and the record's reach radius.
    void CreateRoadPoint(RoadSystem::RoadPoint& roadPoint) const;
    /// Loads a baked point back: pose, flags, NPC ids and links (nothing for nullptr). The reach radius and the
    /// vehicle flag stay as they are.
    void SetupFromRoadPoint(const RoadSystem::RoadPoint* roadPoint);
};

} // namespace Zumbra::Velk::Mission::RoadMapMaker
