#pragma once

// Switches the street signals: every changeLineInterval seconds of game time each intersection in an active
// sector moves to its next line; intersections in inactive sectors keep their state until they are active at a
// switch.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/events/SceneEvents.h"
#include "game/world/signals/StreetSignals.h"

#include <limits>
#include <unordered_map>
#include <vector>

namespace Zumbra::Velk::Global::Scenes {
class ILoadSceneManager;
}
namespace Zumbra::Velk::Common::SectorManager {
class ISectorManager;
}

namespace Zumbra::Velk::Mission::StreetSignals {

class IStreetIntersectionManager : public virtual Corvane::Core::IPostResolved {
public:
    ENGINE_INTERFACE(IStreetIntersectionManager, "Zumbra.Velk.Mission.StreetSignals.IStreetIntersectionManager",
                     Corvane::Core::IPostResolved)
};

/// A bean of the mission's scene context.
class StreetIntersectionManager final : public engine::Component, public IStreetIntersectionManager {
    ENGINE_COMPONENT(StreetIntersectionManager, engine::Component)

public:
    float changeLineInterval = 35.0f;

    Global::Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    Velk::Common::SectorManager::ISectorManager* sectorManager = nullptr;

    /// Listens to the scene loads; each location load prepares its intersections.
    void PostResolved() override;
    /// Files the scene's intersections by sector (forgetting those of an earlier location) and switches each once.
    void Prepare(const Global::Scenes::SceneEventParametrs& parameters);
    /// Switches the active sectors' intersections when the interval is over.
    void OnUpdate() override;

    bool ObjectsLoaded() const { return objectsLoaded; }
    /// The intersections filed under a sector (empty for none).
    const std::vector<engine::Handle<StreetIntersection>>& IntersectionsInSector(int sector) const;

private:
    std::vector<engine::Handle<StreetIntersection>> managedObjects;
    std::unordered_map<int, std::vector<engine::Handle<StreetIntersection>>> objectsBySectors;
    bool objectsLoaded = false;
    float nexTime = std::numeric_limits<float>::lowest();
    std::vector<int> fillListForSectors;
};

} // namespace Zumbra::Velk::Mission::StreetSignals
