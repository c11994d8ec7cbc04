#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/navigation/NavTypes.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;
class dtTileCache;

namespace engine {

/// Detour polygon reference (32 bits in the Debian build of Detour).
using NavPolyRef = std::uint32_t;

/// A baked navigation mesh for one agent type, with its query object and the compressed layers its tiles are
/// rebuilt from when obstacles come and go. Main thread only: the queries share one node pool and scratch buffers.
/// The file form holds both the built Detour tiles (loading copies them in) and the layers (kept for obstacles).
class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// The agent type the mesh was built for.
    const NavAgentTypeSettings& AgentType() const { return agentType_; }
    /// The world-space box the tiles cover.
    Vector3 BoundsMin() const { return boundsMin_; }
    Vector3 BoundsMax() const { return boundsMax_; }
    /// Number of tiles and polygons.
    int TileCount() const;
    int PolygonCount() const;

    /// Nearest point of the mesh within maxDistance of position on the filter's areas.
    /// @return true and the point in hit, or false with hit.hit false when there is none
    bool SamplePosition(const Vector3& position, float maxDistance, const NavQueryFilter& filter, NavMeshHit& hit) const;

    /// Plans a path from one point to another; corners go into path, start first.
    /// @return true for a complete or partial path; false (path invalid, no corners) when either end is off the mesh
    bool CalculatePath(const Vector3& from, const Vector3& to, const NavQueryFilter& filter, NavMeshPath& path) const;

    /// Nearest polygon to position within the agent's query box. @return 0 when none
    NavPolyRef FindNearestPolygon(const Vector3& position, const NavQueryFilter& filter, Vector3* nearest = nullptr) const;
    /// True while ref names a polygon of this mesh.
    bool IsValidPolygon(NavPolyRef ref) const;
    /// Half extents of the box that maps agents onto the mesh.
    Vector3 QueryExtents() const { return queryExtents_; }

    /// Cuts a box, turned yawDegrees about y, out of the mesh (widened by the agent radius); the tiles under it
    /// are rebuilt at once. @return the obstacle's id, or 0 when the mesh holds no more obstacles
    std::uint32_t AddObstacle(const Vector3& center, const Vector3& halfExtents, float yawDegrees = 0.0f);
    /// Removes an obstacle and rebuilds the tiles under it. @return false for an unknown id
    bool RemoveObstacle(std::uint32_t obstacleId);
    /// Counts tile rebuilds: polygon references taken before a change may no longer be valid.
    std::uint32_t Revision() const { return revision_; }
    /// Why a tile an obstacle touched could not be rebuilt (its layer in the file is damaged: the tile keeps its
    /// loaded form and no obstacle cuts it), or empty while every rebuild has succeeded. Also logged as an error.
    const std::string& RebuildError() const { return rebuildError_; }

    /// The binary form written by the bake tool. @return the bytes (empty when the mesh has no tiles, or while
    /// obstacles cut it: their cuts are not part of the file)
    std::vector<std::uint8_t> Save() const;
    /// Reads the binary form; every count, index and coordinate of the built tiles, and each layer's header, is
    /// checked against the file's size and the format's limits before Detour sees it (a layer's grid is checked
    /// when an obstacle first makes the tile cache decode it). @return the mesh, or null with the reason in error
    /// for a bad, damaged, truncated or older file
    static std::unique_ptr<NavMesh> Load(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    /// Writes the binary form to a temporary beside the file and renames it over the file, so that a reader
    /// (or a second writer) never sees half a mesh. @return false when the file cannot be written
    bool SaveToFile(const std::filesystem::path& path) const;
    /// Reads a file written by SaveToFile. @return null with the reason in error when unreadable or bad
    static std::unique_ptr<NavMesh> LoadFromFile(const std::filesystem::path& path, std::string* error = nullptr);

    // Detour access for the navigation module's own agents and builders.
    dtNavMesh* Detour() const { return mesh_; }
    dtNavMeshQuery* Query() const { return query_; }
    void MakeDetourFilter(const NavQueryFilter& filter, dtQueryFilter& out) const;

    struct TileCacheSupport;
    /// Takes ownership of a tile cache filled with compressed layers and of the Detour mesh it builds into;
    /// builds every tile. @return null with the reason in error when a tile or the query cannot be built
    static std::unique_ptr<NavMesh> Adopt(dtTileCache* cache, std::unique_ptr<TileCacheSupport> support,
                                          dtNavMesh* mesh, const NavAgentTypeSettings& agentType,
                                          std::string* error = nullptr);
    /// The same for a Detour mesh that already holds every built tile (a loaded file): nothing is rebuilt.
    static std::unique_ptr<NavMesh> AdoptBuilt(dtTileCache* cache, std::unique_ptr<TileCacheSupport> support,
                                               dtNavMesh* mesh, const NavAgentTypeSettings& agentType,
                                               std::string* error = nullptr);
    /// The compressor, allocator and polygon flagging the tile cache of every mesh uses.
    static std::unique_ptr<TileCacheSupport> MakeTileCacheSupport();

private:
    NavMesh() = default;
    /// Sets up the query, extents and bounds once the Detour mesh holds its tiles. @return false with error set
    bool FinishSetUp(std::string* error);
    void ComputeBounds();
    bool FlushTileCache();

    dtTileCache* cache_ = nullptr;
    std::unique_ptr<TileCacheSupport> support_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::uint32_t revision_ = 0;
    NavAgentTypeSettings agentType_;
    Vector3 boundsMin_{};
    Vector3 boundsMax_{};
    Vector3 queryExtents_{};
    std::string origin_; // the file it was read from, for messages
    std::string rebuildError_;
    mutable std::vector<NavPolyRef> polyScratch_;
};

} // namespace engine
