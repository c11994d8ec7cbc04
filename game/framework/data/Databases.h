#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/framework/container/Corvane.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Zumbra::Velk::Common::Database {

/// A configuration entry with a string id unique across all databases.
class IInfo {
public:
    ENGINE_INTERFACE(IInfo, "Zumbra.Velk.Common.Database.IInfo")
    virtual ~IInfo() = default;
    /// The entry's id ("Weapon/Pistol/G71", "Currency/Money", ...).
    virtual std::string GetName() const = 0;
};

/// The common face of every database asset: its entries in list order.
class DatabaseAsset : public engine::Asset {
    ENGINE_TYPE(DatabaseAsset, engine::Asset)

public:
    /// Number of entries.
    virtual std::size_t Count() const = 0;
    /// The entry at an index (nullptr for an empty slot).
    virtual IInfo* InfoAt(std::size_t index) const = 0;
};

/// A configuration asset holding the entries of one class; each concrete database is an empty
/// subclass for one entry class.
template <class T>
class Database : public DatabaseAsset {
    ENGINE_TYPE_INLINE(Database, DatabaseAsset, std::string("Zumbra.Velk.Common.Database.Database<") + engine::TypeOf<T>().Name() + ">")
    {
        ENGINE_FIELD(entities);
    }

public:
    /// The entries, set in the editor.
    std::vector<std::unique_ptr<T>> entities;

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// The entry of this database with the id; throws std::out_of_range "No entity with name `...`
    /// in Database: <class>" when there is none.
    T& GetInfo(std::string_view entityName) const
    {
        for (const auto& entry : entities) {
            if (entry != nullptr && entry->GetName() == entityName) {
                return *entry;
            }
        }
        const engine::TypeInfo* type = engine::TypeRegistry::Find(std::type_index(typeid(*this)));
        throw std::out_of_range("No entity with name `" + std::string(entityName) + "` in Database: " +
                                std::string(type != nullptr ? type->ShortName() : std::string_view("Database")));
    }
    /// The database's own list.
    const std::vector<std::unique_ptr<T>>& GetEntities() const { return entities; }

    std::size_t Count() const override { return entities.size(); }
    IInfo* InfoAt(std::size_t index) const override { return entities[index].get(); }
};

// (The NPC kinds and their database live with the NPCs, game/npc/core/NPCInfo.h; the vehicle models with the
// vehicles, game/vehicles/records/VehicleInfo.h.)
// Entries of the subsystems that are not built yet: each carries only its id, so that its database
// can ship (empty) today and the subsystem that owns the record adds its fields and entries later.

/// A kind of pickup lying in the world; the kinds (ammunition, currency, weapon, quest item, collection) derive
/// from it with the pickups.
class PickupInfo : public engine::Asset, public IInfo {
    ENGINE_TYPE(PickupInfo, engine::Asset)

public:
    std::string pickupName;
    /// The pooled model lying in the world.
    engine::AssetRef<engine::Prefab> modelTemplate;
    /// Played where it is collected.
    std::string soundType = "None";
    std::string GetName() const override { return pickupName; }
};

/// One hit reaction animation.
class HitAnimationInfo : public engine::Asset, public IInfo {
    ENGINE_TYPE(HitAnimationInfo, engine::Asset)

public:
    /// The clip played as the hit reaction (a clip reference: "procedural:<Name>" or a content path).
    std::string HitAnim;
    std::string AnimName = "Animation_";
    std::string GetName() const override { return AnimName; }
};

/// An animation the shop's preview model plays.
class ShopPreviewAnimationInfo : public engine::Asset, public IInfo {
    ENGINE_TYPE(ShopPreviewAnimationInfo, engine::Asset)

public:
    std::string animationName;
    std::string GetName() const override { return animationName; }
};

/// The idle animations a pedestrian may use.
class PedestrianAnimationSetInfo : public engine::Asset, public IInfo {
    ENGINE_TYPE(PedestrianAnimationSetInfo, engine::Asset)

public:
    std::string animSetName;
    std::string GetName() const override { return animSetName; }
};

/// The NPC kinds a spawn of pedestrians draws from.
class PedestrianSpawnSet : public engine::Asset, public IInfo {
    ENGINE_TYPE(PedestrianSpawnSet, engine::Asset)

public:
    std::string PedestrianSpawnSetName;
    std::vector<std::string> SpawnNPC;
    std::string GetName() const override { return PedestrianSpawnSetName; }
};

/// A car to spawn with its crew.
struct CarForSpawn {
    ENGINE_TYPE(CarForSpawn, void)
    std::string VehicleName;
    /// The crew's NPC ids by seat.
    std::vector<std::string> NPCName;
};

/// The cars a spawn of traffic draws from.
class TrafficSpawnSet : public engine::Asset, public IInfo {
    ENGINE_TYPE(TrafficSpawnSet, engine::Asset)

public:
    std::string TrafficSpawnSetName;
    std::vector<CarForSpawn> SpawnCars;
    std::string GetName() const override { return TrafficSpawnSetName; }
};

/// An NPC kind and its share of a sector's walkers.
struct NPCWithChance {
    ENGINE_TYPE(NPCWithChance, void)
    std::string NpcId;
    float Chance = 0.0f;
};

/// A car and its share of a sector's traffic.
struct CarWithChance {
    ENGINE_TYPE(CarWithChance, void)
    ::Zumbra::Velk::Common::Database::CarForSpawn CarForSpawn;
    float Chance = 0.0f;
};

/// Who walks and what drives in one sector.
struct SectorSpawn {
    ENGINE_TYPE(SectorSpawn, void)
    std::vector<NPCWithChance> NPCDistribution;
    std::vector<CarWithChance> CarDistribution;
};

/// The districts of one location; its id is "District" followed by the location's name.
class LocationDistricts : public engine::Asset, public IInfo {
    ENGINE_TYPE(LocationDistricts, engine::Asset)

public:
    static constexpr const char* DistrictNamePrefix = "District";
    std::string LocationName;
    /// Indexed by sector number.
    std::vector<SectorSpawn> SpawnDistributionBySector;
    std::string GetName() const override { return DistrictNamePrefix + LocationName; }
};

/// A mark the interface puts over a target.
class TargetMarkInfo : public engine::Asset, public IInfo {
    ENGINE_TYPE(TargetMarkInfo, engine::Asset)

public:
    std::string TargetMarkName;
    std::string GetName() const override { return TargetMarkName; }
};

class PickupDatabase final : public Database<PickupInfo> {
    ENGINE_TYPE(PickupDatabase, Database<PickupInfo>)
};
class HitAnimationDataBase final : public Database<HitAnimationInfo> {
    ENGINE_TYPE(HitAnimationDataBase, Database<HitAnimationInfo>)
};
class ShopPreviewAnimationsDatabase final : public Database<ShopPreviewAnimationInfo> {
    ENGINE_TYPE(ShopPreviewAnimationsDatabase, Database<ShopPreviewAnimationInfo>)
};
class PedestrianAnimationSetDatabase final : public Database<PedestrianAnimationSetInfo> {
    ENGINE_TYPE(PedestrianAnimationSetDatabase, Database<PedestrianAnimationSetInfo>)
};
class PedestrianSpawnSetDatabase final : public Database<PedestrianSpawnSet> {
    ENGINE_TYPE(PedestrianSpawnSetDatabase, Database<PedestrianSpawnSet>)
};
class TrafficSpawnSetDatabase final : public Database<TrafficSpawnSet> {
    ENGINE_TYPE(TrafficSpawnSetDatabase, Database<TrafficSpawnSet>)
};
class DistrictDatabase final : public Database<LocationDistricts> {
    ENGINE_TYPE(DistrictDatabase, Database<LocationDistricts>)
};
class TargetMarkDataBase final : public Database<TargetMarkInfo> {
    ENGINE_TYPE(TargetMarkDataBase, Database<TargetMarkInfo>)
};

/// Every configuration lookup of the game: entries of all databases indexed by id.
class IDatabaseManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IDatabaseManager, "Zumbra.Velk.Common.Database.IDatabaseManager", Corvane::Core::IBean)

    /// The entry with the id, or nullptr.
    virtual IInfo* FindInfo(std::string_view infoName) const = 0;
    /// Every indexed entry in index order.
    virtual const std::vector<IInfo*>& IndexedInfos() const = 0;

    /// The entry with the id as T; throws std::out_of_range for an id no database holds and
    /// std::bad_cast-like std::invalid_argument when the entry is no T.
    template <class T>
    T& GetInfo(std::string_view infoName) const
    {
        IInfo* info = FindInfo(infoName);
        if (info == nullptr) {
            throw std::out_of_range("The given key '" + std::string(infoName) + "' was not present in the dictionary.");
        }
        T* typed = dynamic_cast<T*>(info);
        if (typed == nullptr) {
            throw std::invalid_argument("Invalid cast: entry '" + std::string(infoName) + "' is not a " +
                                        engine::TypeOf<T>().Name());
        }
        return *typed;
    }
    /// Every entry that is a T, in index order (a new list).
    template <class T>
    std::vector<T*> GetAllInfoByType() const
    {
        std::vector<T*> out;
        for (IInfo* info : IndexedInfos()) {
            if (T* typed = dynamic_cast<T*>(info)) {
                out.push_back(typed);
            }
        }
        return out;
    }
    /// The shop category of a record, whether it keeps it as a field or reads it through a method.
    template <class T>
    static auto CategoryOf(const T& record)
    {
        if constexpr (requires { record.ShopCategory(); }) {
            return record.ShopCategory();
        } else {
            return record.ShopCategory;
        }
    }
    /// Every entry that is a T with the given shop category (T's ShopCategory field or method), in index order.
    template <class T, class Category>
    std::vector<T*> GetAllInfoByShopCategory(Category category) const
    {
        std::vector<T*> out;
        for (T* typed : GetAllInfoByType<T>()) {
            if (CategoryOf(*typed) == category) {
                out.push_back(typed);
            }
        }
        return out;
    }
};

/// Indexes the databases at start, in the configured order; the index is read-only afterwards.
class DatabaseManager final : public engine::Component, public IDatabaseManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(DatabaseManager, engine::Component)

public:
    /// The database assets in index order (the game's order: ammo, buff, clothes, currency, item,
    /// NPC, stat skill, vehicle, weapon, stat type, NPC weapon, pickup, ...).
    std::vector<engine::AssetRef<DatabaseAsset>> databases;

    /// Rebuilds the index; throws std::invalid_argument at the first id met twice.
    void PostResolved() override;
    IInfo* FindInfo(std::string_view infoName) const override;
    const std::vector<IInfo*>& IndexedInfos() const override { return ordered_; }

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    // Looked up by a string view without making a string: lookups run in every frame.
    std::unordered_map<std::string, IInfo*, NameHash, std::equal_to<>> indexedDatabase;
    std::vector<IInfo*> ordered_;
};

} // namespace Zumbra::Velk::Common::Database
