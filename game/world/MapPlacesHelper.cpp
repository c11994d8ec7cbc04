/*
 * Registers with the engine's reflection the three fields of a place and the list that holds them.
 */
#include "game/world/MapPlacesHelper.h"

ENGINE_REFLECT(Zumbra::Velk::Common::Map::MapPlace, "Zumbra.Velk.Common.Map.MapPlace")
{
    ENGINE_FIELD(PlaceType);
    ENGINE_FIELD(IconType);
    ENGINE_FIELD(PlacePoint);
}

ENGINE_REFLECT(Zumbra::Velk::Common::Map::MapPlacesHelper, "Zumbra.Velk.Common.Map.MapPlacesHelper")
{
    ENGINE_FIELD(places);
}
