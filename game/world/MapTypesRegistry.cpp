/*
 * Names the world's GPS, map, batching, stash and mesh merging types in one function, so that a
 * single call reaches the registration of them all.
 */
#include "game/world/FreeCamera.h"
#include "game/world/batching/SemiStaticBatching.h"
#include "game/world/gps/GpsManager.h"
#include "game/world/gps/GpsMap.h"
#include "game/world/map/MapManager.h"
#include "game/world/meshcombine/SkinnedMeshCombiner.h"

namespace Zumbra::Velk::Mission::World {

void RegisterMapTypes()
{
    engine::TypeOf<GPS::GpsMap>();
    engine::TypeOf<GPS::GpsManager>();
    engine::TypeOf<GPS::GpsLine>();
    engine::TypeOf<GPS::SimpleGpsRenderer>();
    // The map classes live under Common, outside Mission, so they are qualified from Velk; the
    // other names resolve through the enclosing Mission namespace.
    engine::TypeOf<Velk::Common::Map::MapManager>();
    engine::TypeOf<Velk::Common::Map::MapCanvas>();
    engine::TypeOf<Velk::Common::Map::MapIcon>();
    engine::TypeOf<Velk::Common::Map::MapDebugCube>();
    engine::TypeOf<SemiStaticBatching::SemiStaticBatchingHelper>();
    engine::TypeOf<SemiStaticBatching::SemiStaticBatchObject>();
    engine::TypeOf<SemiStaticBatching::SemiStaticBatchingManager>();
    engine::TypeOf<Stash::StashManager>();
    engine::TypeOf<MeshCombiner::SkinnedMeshCombiner>();
}

} // namespace Zumbra::Velk::Mission::World
