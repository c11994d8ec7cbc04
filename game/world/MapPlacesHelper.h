#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/world/MapTypes.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace Zumbra::Velk::Common::Map {

/// One fixed place of a location: its kind, its map mark (None: no mark) and where it stands.
struct MapPlace {
    ENGINE_TYPE(MapPlace, void)
    Map::PlaceType PlaceType = Map::PlaceType::None;
    MapIconType IconType = MapIconType::None;
    engine::Handle<engine::Transform> PlacePoint;
};

/// The list of a location's fixed places (hospital, police, port, home ...).
class MapPlacesHelper final : public engine::Component {
    ENGINE_COMPONENT(MapPlacesHelper, engine::Component)

public:
    std::vector<MapPlace> places;

    /// The point of the first place of that type; throws std::runtime_error "Not found map place for type
    /// '{0}'." when there is none (or its point is gone). Inline: the player's respawn reads it without
    /// linking the world subsystem.
    engine::Transform* GetMapPlacePoint(Map::PlaceType type) const
    {
        for (const MapPlace& place : places) {
            if (place.PlaceType == type && place.PlacePoint.Get() != nullptr) {
                return place.PlacePoint.Get();
            }
        }
        throw std::runtime_error("Not found map place for type '" + engine::EnumText(type) + "'.");
    }
};

} // namespace Zumbra::Velk::Common::Map
