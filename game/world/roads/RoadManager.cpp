/*
 * Answers road point queries by choosing the graph for the asked type and reaching it through one
 * check, so an unset map raises an error naming its field instead of dereferencing null.
 */
#include "game/world/roads/RoadManager.h"

#include <stdexcept>
#include <string>

ENGINE_REFLECT(Zumbra::Velk::Mission::RoadSystem::RoadManager, "Zumbra.Velk.Mission.RoadSystem.RoadManager")
{
    t.Implements<Zumbra::Velk::Mission::RoadSystem::IRoadManager>();
    ENGINE_FIELD(carMap);
    ENGINE_FIELD(pedestrianMap);
}

namespace Zumbra::Velk::Mission::RoadSystem {

const RoadMap& RoadManager::Required(const engine::AssetRef<RoadMap>& map, const char* field)
{
    if (!map) {
        throw std::runtime_error(std::string("RoadManager: no road map set in '") + field + "'");
    }
    return *map;
}

const RoadPoint* RoadManager::GetRoadPoint(int index, RoadMapType type) const
{
    switch (type) {
    // The result points into the map's own list and is not a copy, so it must not be kept across a
    // change to that list.
    case RoadMapType::CAR: return &Required(carMap, "carMap")[index];
    case RoadMapType::Pedestrian: return &Required(pedestrianMap, "pedestrianMap")[index];
    }
    // Reached only by a value that is neither enumerator, such as one cast from a number.
    return nullptr;
}

int RoadManager::GetCountRoadPoints(RoadMapType type) const
{
    switch (type) {
    case RoadMapType::CAR: return Required(carMap, "carMap").Count();
    case RoadMapType::Pedestrian: return Required(pedestrianMap, "pedestrianMap").Count();
    }
    return 0;
}

} // namespace Zumbra::Velk::Mission::RoadSystem
