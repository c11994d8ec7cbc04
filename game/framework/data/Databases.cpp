/*
 * Registers the configuration record types and their databases with the engine's type registry,
 * and builds the index that finds a record by its id. PostResolved walks the configured databases
 * in order and fills a hash map for lookup by id and a list that keeps the walk order. FindInfo
 * reads the map, while the typed list queries in the header run over the ordered list. Both hold
 * plain pointers into entries the database assets own, so those assets must outlive the index.
 */
#include "game/framework/data/Databases.h"

ENGINE_REFLECT(Zumbra::Velk::Common::Database::DatabaseAsset, "Zumbra.Velk.Common.Database.DatabaseAsset") {}

ENGINE_REFLECT(Zumbra::Velk::Common::Database::DatabaseManager, "Zumbra.Velk.Common.Database.DatabaseManager")
{
    t.Implements<IDatabaseManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(databases);
}

namespace Db = Zumbra::Velk::Common::Database;

ENGINE_REFLECT(Db::PickupInfo, "Zumbra.Velk.Common.Database.PickupInfo")
{
    // Names the second base of the class, since ENGINE_TYPE in the header gives only engine::Asset
    // as parent.
    t.Implements<Db::IInfo>();
    ENGINE_FIELD(pickupName);
    ENGINE_FIELD(modelTemplate);
    ENGINE_FIELD(soundType);
}
ENGINE_REFLECT(Db::HitAnimationInfo, "Zumbra.Velk.Common.Database.HitAnimationInfo")
{
    t.Implements<Db::IInfo>();
    // The clip is separate from the id: GetName returns AnimName, so two entries left at the
    // default "Animation_" collide when indexed.
    ENGINE_FIELD(HitAnim);
    ENGINE_FIELD(AnimName);
}
ENGINE_REFLECT(Db::ShopPreviewAnimationInfo, "Zumbra.Velk.Common.Database.ShopPreviewAnimationInfo")
{
    t.Implements<Db::IInfo>();
    ENGINE_FIELD(animationName);
}
ENGINE_REFLECT(Db::PedestrianAnimationSetInfo, "Zumbra.Velk.Common.Database.PedestrianAnimationSetInfo")
{
    t.Implements<Db::IInfo>();
    ENGINE_FIELD(animSetName);
}
ENGINE_REFLECT(Db::PedestrianSpawnSet, "Zumbra.Velk.Common.Database.PedestrianSpawnSet")
{
    t.Implements<Db::IInfo>();
    ENGINE_FIELD(PedestrianSpawnSetName);
    ENGINE_FIELD(SpawnNPC);
}
// Has no id of its own and is not an IInfo, so it is reached only through the record that contains
// it.
ENGINE_REFLECT(Db::CarForSpawn, "Zumbra.Velk.Common.Database.CarForSpawn")
{
    ENGINE_FIELD(VehicleName);
    ENGINE_FIELD(NPCName);
}
ENGINE_REFLECT(Db::TrafficSpawnSet, "Zumbra.Velk.Common.Database.TrafficSpawnSet")
{
    t.Implements<Db::IInfo>();
    ENGINE_FIELD(TrafficSpawnSetName);
    ENGINE_FIELD(SpawnCars);
}
ENGINE_REFLECT(Db::NPCWithChance, "Zumbra.Velk.Common.Database.NPCWithChance")
{
    ENGINE_FIELD(NpcId);
    ENGINE_FIELD(Chance);
}
ENGINE_REFLECT(Db::CarWithChance, "Zumbra.Velk.Common.Database.CarWithChance")
{
    ENGINE_FIELD(CarForSpawn);
    ENGINE_FIELD(Chance);
}
ENGINE_REFLECT(Db::SectorSpawn, "Zumbra.Velk.Common.Database.SectorSpawn")
{
    ENGINE_FIELD(NPCDistribution);
    ENGINE_FIELD(CarDistribution);
}
ENGINE_REFLECT(Db::LocationDistricts, "Zumbra.Velk.Common.Database.LocationDistricts")
{
    t.Implements<Db::IInfo>();
    // The id is derived from this field: "Harbor" is indexed as "DistrictHarbor", and a lookup
    // needs the prefixed form.
    ENGINE_FIELD(LocationName);
    // Position is the sector number, so inserting or removing an element renumbers the sectors
    // after it.
    ENGINE_FIELD(SpawnDistributionBySector);
}
ENGINE_REFLECT(Db::TargetMarkInfo, "Zumbra.Velk.Common.Database.TargetMarkInfo")
{
    t.Implements<Db::IInfo>();
    ENGINE_FIELD(TargetMarkName);
}

// The bodies from here on are empty because the entry list is registered once, by the Database
// template.
ENGINE_REFLECT(Db::PickupDatabase, "Zumbra.Velk.Common.Database.PickupDatabase") {}
ENGINE_REFLECT(Db::HitAnimationDataBase, "Zumbra.Velk.Common.Database.HitAnimationDataBase") {}
ENGINE_REFLECT(Db::ShopPreviewAnimationsDatabase, "Zumbra.Velk.Common.Database.ShopPreviewAnimationsDatabase") {}
ENGINE_REFLECT(Db::PedestrianAnimationSetDatabase, "Zumbra.Velk.Common.Database.PedestrianAnimationSetDatabase") {}
ENGINE_REFLECT(Db::PedestrianSpawnSetDatabase, "Zumbra.Velk.Common.Database.PedestrianSpawnSetDatabase") {}
ENGINE_REFLECT(Db::TrafficSpawnSetDatabase, "Zumbra.Velk.Common.Database.TrafficSpawnSetDatabase") {}
ENGINE_REFLECT(Db::DistrictDatabase, "Zumbra.Velk.Common.Database.DistrictDatabase") {}
ENGINE_REFLECT(Db::TargetMarkDataBase, "Zumbra.Velk.Common.Database.TargetMarkDataBase") {}

namespace Zumbra::Velk::Common::Database {

void DatabaseManager::PostResolved()
{
    // Both containers are emptied first; otherwise a second run would meet its own earlier ids and
    // throw.
    indexedDatabase.clear();
    ordered_.clear();
    for (const auto& database : databases) {
        if (!database) {
            continue;
        }
        for (std::size_t i = 0; i < database->Count(); ++i) {
            IInfo* info = database->InfoAt(i);
            if (info == nullptr) {
                continue;
            }
            const std::string id = info->GetName();
            // Ids must be unique across all databases, not just within one. A throw here leaves
            // the entries before the duplicate indexed and the rest missing.
            if (!indexedDatabase.emplace(id, info).second) {
                throw std::invalid_argument("An item with the same key has already been added. Key: " + id);
            }
            // Appended only after the map accepted the id, so both containers hold the same
            // entries.
            ordered_.push_back(info);
        }
    }
}

IInfo* DatabaseManager::FindInfo(std::string_view infoName) const
{
    // Hashing the view directly works because the standard gives a string and a string_view of
    // equal text the same hash.
    const auto found = indexedDatabase.find(infoName);
    return found == indexedDatabase.end() ? nullptr : found->second;
}

} // namespace Zumbra::Velk::Common::Database
