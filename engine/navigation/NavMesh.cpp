#include "engine/navigation/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/math/Mathf.h"
#include "engine/navigation/NavTileCache.h"

namespace engine {

namespace {

constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 256;
constexpr int kQueryNodes = 16384;
constexpr char kFileMagic[4] = {'V', 'N', 'A', 'V'};
constexpr std::uint32_t kFileVersion = 2;

void ToDetour(const Vector3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

Vector3 FromDetour(const float* v) { return Vector3{v[0], v[1], v[2]}; }

// Append-only little writer and a bounds-checked reader for the file form.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    template <typename T> void Put(const T& value) { PutBytes(&value, sizeof(T)); }
    void PutBytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        out_.insert(out_.end(), p, p + size);
    }

private:
    std::vector<std::uint8_t>& out_;
};

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    template <typename T> bool Get(T& value) { return GetBytes(&value, sizeof(T)); }
    bool GetBytes(void* data, std::size_t size) {
        if (size > bytes_.size() - offset_) return false;
        std::memcpy(data, bytes_.data() + offset_, size);
        offset_ += size;
        return true;
    }
    std::size_t Remaining() const { return bytes_.size() - offset_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

constexpr int Align4(int x) { return (x + 3) & ~3; }

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

} // namespace

NavAgentTypeSettings NavAgentTypeSettings::Humanoid() { return NavAgentTypeSettings{}; }

NavAgentTypeSettings NavAgentTypeSettings::Car() {
    NavAgentTypeSettings car;
    car.agentTypeID = kNavAgentTypeCar;
    car.name = "Car";
    car.agentRadius = 1.2f;
    car.agentHeight = 1.8f;
    car.agentClimb = 0.3f;
    car.agentSlope = 30.0f;
    return car;
}

float NavMeshPath::Length() const {
    float length = 0.0f;
    for (std::size_t i = 1; i < corners_.size(); ++i) length += Vector3::Distance(corners_[i - 1], corners_[i]);
    return length;
}

NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeTileCache(cache_);
    dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh::TileCacheSupport> NavMesh::MakeTileCacheSupport() {
    return std::make_unique<TileCacheSupport>();
}

std::unique_ptr<NavMesh> NavMesh::Adopt(dtTileCache* cache, std::unique_ptr<TileCacheSupport> support,
                                        dtNavMesh* mesh, const NavAgentTypeSettings& agentType, std::string* error) {
    std::unique_ptr<NavMesh> result(new NavMesh());
    result->cache_ = cache;
    result->support_ = std::move(support);
    result->mesh_ = mesh;
    result->agentType_ = agentType;
    // Build the Detour tiles of every tile column that holds layers.
    for (int i = 0; i < cache->getTileCount(); ++i) {
        const dtCompressedTile* tile = cache->getTile(i);
        if (!tile || !tile->header || tile->header->tlayer != 0) continue;
        if (dtStatusFailed(cache->buildNavMeshTilesAt(tile->header->tx, tile->header->ty, mesh))) {
            SetError(error, "cannot build navigation tile " + std::to_string(tile->header->tx) + "," +
                                std::to_string(tile->header->ty));
            return nullptr;
        }
    }
    result->query_ = dtAllocNavMeshQuery();
    if (!result->query_ || dtStatusFailed(result->query_->init(mesh, kQueryNodes))) {
        SetError(error, "cannot set up the navigation query");
        return nullptr;
    }
    const float horizontal = std::max(1.0f, agentType.agentRadius * 2.0f);
    result->queryExtents_ = Vector3{horizontal, std::max(1.0f, agentType.agentHeight), horizontal};
    result->ComputeBounds();
    result->polyScratch_.reserve(kMaxPathPolys);
    if (result->TileCount() == 0) {
        SetError(error, "the navigation mesh has no tiles");
        return nullptr;
    }
    return result;
}

void NavMesh::ComputeBounds() {
    bool first = true;
    const dtNavMesh* mesh = mesh_;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (!tile || !tile->header) continue;
        const Vector3 lo = FromDetour(tile->header->bmin);
        const Vector3 hi = FromDetour(tile->header->bmax);
        boundsMin_ = first ? lo : Vector3::Min(boundsMin_, lo);
        boundsMax_ = first ? hi : Vector3::Max(boundsMax_, hi);
        first = false;
    }
}

int NavMesh::TileCount() const {
    int count = 0;
    const dtNavMesh* mesh = mesh_;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (tile && tile->header) ++count;
    }
    return count;
}

int NavMesh::PolygonCount() const {
    int count = 0;
    const dtNavMesh* mesh = mesh_;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

void NavMesh::MakeDetourFilter(const NavQueryFilter& filter, dtQueryFilter& out) const {
    out.setIncludeFlags(static_cast<unsigned short>(filter.areaMask & 0xffff));
    out.setExcludeFlags(0);
    for (int area = 0; area < kNavMaxAreas; ++area) out.setAreaCost(area, filter.areaCosts[area]);
}

bool NavMesh::SamplePosition(const Vector3& position, float maxDistance, const NavQueryFilter& filter,
                             NavMeshHit& hit) const {
    hit = NavMeshHit{};
    if (!(maxDistance > 0.0f)) return false;
    dtQueryFilter detourFilter;
    MakeDetourFilter(filter, detourFilter);
    float center[3];
    ToDetour(position, center);
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(center, extents, &detourFilter, &ref, nearest)) || ref == 0) return false;
    const Vector3 point = FromDetour(nearest);
    const float distance = Vector3::Distance(point, position);
    if (distance > maxDistance) return false;
    unsigned char area = 0;
    mesh_->getPolyArea(ref, &area);
    hit.position = point;
    hit.distance = distance;
    hit.mask = 1 << area;
    hit.hit = true;
    return true;
}

NavPolyRef NavMesh::FindNearestPolygon(const Vector3& position, const NavQueryFilter& filter, Vector3* nearest) const {
    dtQueryFilter detourFilter;
    MakeDetourFilter(filter, detourFilter);
    float center[3];
    float extents[3];
    float point[3];
    ToDetour(position, center);
    ToDetour(queryExtents_, extents);
    dtPolyRef ref = 0;
    if (dtStatusFailed(query_->findNearestPoly(center, extents, &detourFilter, &ref, point))) return 0;
    if (ref != 0 && nearest) *nearest = FromDetour(point);
    return ref;
}

bool NavMesh::IsValidPolygon(NavPolyRef ref) const { return ref != 0 && mesh_->isValidPolyRef(ref); }

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, const NavQueryFilter& filter,
                            NavMeshPath& path) const {
    path.Clear();
    dtQueryFilter detourFilter;
    MakeDetourFilter(filter, detourFilter);
    Vector3 start{};
    Vector3 end{};
    const NavPolyRef startRef = FindNearestPolygon(from, filter, &start);
    const NavPolyRef endRef = FindNearestPolygon(to, filter, &end);
    if (startRef == 0 || endRef == 0) return false;

    float startPos[3];
    float endPos[3];
    ToDetour(start, startPos);
    ToDetour(end, endPos);
    polyScratch_.resize(kMaxPathPolys);
    int polyCount = 0;
    const dtStatus status = query_->findPath(startRef, endRef, startPos, endPos, &detourFilter, polyScratch_.data(),
                                             &polyCount, kMaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) return false;

    const bool partial = polyScratch_[polyCount - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
    if (polyScratch_[polyCount - 1] != endRef) {
        float closest[3];
        if (dtStatusSucceed(query_->closestPointOnPoly(polyScratch_[polyCount - 1], endPos, closest, nullptr))) {
            dtVcopy(endPos, closest);
        }
    }

    float corners[kMaxCorners * 3];
    int cornerCount = 0;
    if (dtStatusFailed(query_->findStraightPath(startPos, endPos, polyScratch_.data(), polyCount, corners, nullptr,
                                                nullptr, &cornerCount, kMaxCorners)) ||
        cornerCount == 0) {
        return false;
    }
    auto& out = path.MutableCorners();
    for (int i = 0; i < cornerCount; ++i) out.push_back(FromDetour(&corners[i * 3]));
    path.SetStatus(partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete);
    return true;
}

bool NavMesh::FlushTileCache() {
    // Each update rebuilds at most one tile; obstacles touch a handful.
    for (int i = 0; i < 4096; ++i) {
        bool upToDate = false;
        if (dtStatusFailed(cache_->update(0.0f, mesh_, &upToDate))) return false;
        if (upToDate) return true;
    }
    return false;
}

std::uint32_t NavMesh::AddObstacle(const Vector3& center, const Vector3& halfExtents, float yawDegrees) {
    // Layers were eroded by the agent radius when baked; a cut box must be widened by as much.
    const float r = agentType_.agentRadius;
    float c[3];
    ToDetour(center, c);
    const float e[3] = {std::fabs(halfExtents.x) + r, std::fabs(halfExtents.y) + agentType_.agentHeight * 0.5f,
                        std::fabs(halfExtents.z) + r};
    dtObstacleRef ref = 0;
    // Detour's box yaw turns z toward x like ours.
    if (dtStatusFailed(cache_->addBoxObstacle(c, e, yawDegrees * Mathf::kDeg2Rad, &ref)) || ref == 0) return 0;
    FlushTileCache();
    ++revision_;
    return ref;
}

bool NavMesh::RemoveObstacle(std::uint32_t obstacleId) {
    if (obstacleId == 0 || !cache_->getObstacleByRef(obstacleId)) return false;
    if (dtStatusFailed(cache_->removeObstacle(obstacleId))) return false;
    FlushTileCache();
    ++revision_;
    return true;
}

std::vector<std::uint8_t> NavMesh::Save() const {
    std::vector<std::uint8_t> bytes;
    int layerCount = 0;
    for (int i = 0; i < cache_->getTileCount(); ++i) {
        const dtCompressedTile* tile = cache_->getTile(i);
        if (tile && tile->header && tile->dataSize > 0) ++layerCount;
    }
    if (layerCount == 0) return bytes;
    ByteWriter out(bytes);
    out.PutBytes(kFileMagic, sizeof(kFileMagic));
    out.Put(kFileVersion);
    out.Put(static_cast<std::int32_t>(agentType_.agentTypeID));
    out.Put(agentType_.agentRadius);
    out.Put(agentType_.agentHeight);
    out.Put(agentType_.agentClimb);
    out.Put(agentType_.agentSlope);
    out.Put(static_cast<std::uint32_t>(agentType_.name.size()));
    out.PutBytes(agentType_.name.data(), agentType_.name.size());
    out.Put(*cache_->getParams());
    out.Put(*mesh_->getParams());
    out.Put(static_cast<std::uint32_t>(layerCount));
    for (int i = 0; i < cache_->getTileCount(); ++i) {
        const dtCompressedTile* tile = cache_->getTile(i);
        if (!tile || !tile->header || tile->dataSize <= 0) continue;
        out.Put(static_cast<std::int32_t>(tile->dataSize));
        out.PutBytes(tile->data, static_cast<std::size_t>(tile->dataSize));
    }
    return bytes;
}

std::unique_ptr<NavMesh> NavMesh::Load(std::span<const std::uint8_t> bytes, std::string* error) {
    ByteReader in(bytes);
    char magic[4];
    std::uint32_t version = 0;
    if (!in.GetBytes(magic, sizeof(magic)) || std::memcmp(magic, kFileMagic, sizeof(magic)) != 0) {
        SetError(error, "not a navigation mesh file");
        return nullptr;
    }
    if (!in.Get(version) || version != kFileVersion) {
        SetError(error, "unsupported navigation mesh version");
        return nullptr;
    }
    NavAgentTypeSettings agentType;
    std::int32_t agentTypeID = 0;
    std::uint32_t nameLength = 0;
    bool ok = in.Get(agentTypeID) && in.Get(agentType.agentRadius) && in.Get(agentType.agentHeight) &&
              in.Get(agentType.agentClimb) && in.Get(agentType.agentSlope) && in.Get(nameLength) &&
              nameLength <= in.Remaining();
    if (ok) {
        agentType.agentTypeID = agentTypeID;
        agentType.name.resize(nameLength);
        ok = in.GetBytes(agentType.name.data(), nameLength);
    }
    dtTileCacheParams cacheParams{};
    dtNavMeshParams meshParams{};
    std::uint32_t layerCount = 0;
    ok = ok && in.Get(cacheParams) && in.Get(meshParams) && in.Get(layerCount);
    if (!ok || cacheParams.maxTiles <= 0 || cacheParams.maxTiles > (1 << 20) || meshParams.maxTiles <= 0 ||
        meshParams.maxPolys <= 0 || cacheParams.maxObstacles <= 0 || cacheParams.maxObstacles > kNavMaxObstacles ||
        layerCount > static_cast<std::uint32_t>(cacheParams.maxTiles) || !(cacheParams.cs > 0.0f) ||
        !(cacheParams.ch > 0.0f)) {
        SetError(error, "truncated or inconsistent navigation mesh header");
        return nullptr;
    }

    std::unique_ptr<TileCacheSupport> support = MakeTileCacheSupport();
    dtNavMesh* mesh = dtAllocNavMesh();
    dtTileCache* cache = dtAllocTileCache();
    auto cleanUp = [&](std::string message) -> std::unique_ptr<NavMesh> {
        dtFreeTileCache(cache);
        dtFreeNavMesh(mesh);
        SetError(error, std::move(message));
        return nullptr;
    };
    if (!mesh || !cache || dtStatusFailed(mesh->init(&meshParams)) ||
        dtStatusFailed(cache->init(&cacheParams, &support->alloc, &support->compressor, &support->flagging))) {
        return cleanUp("cannot set up the navigation mesh");
    }
    const int headerSize = Align4(static_cast<int>(sizeof(dtTileCacheLayerHeader)));
    for (std::uint32_t t = 0; t < layerCount; ++t) {
        std::int32_t size = 0;
        if (!in.Get(size) || size < headerSize || static_cast<std::size_t>(size) > in.Remaining()) {
            return cleanUp("truncated navigation mesh layer " + std::to_string(t));
        }
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM));
        in.GetBytes(data, static_cast<std::size_t>(size));
        dtTileCacheLayerHeader header;
        std::memcpy(&header, data, sizeof(header));
        // The layer must decode to exactly its grid, or building its tile would read past it.
        std::vector<unsigned char> grid(static_cast<std::size_t>(header.width) * header.height * 3);
        int decoded = 0;
        const bool sane = header.magic == DT_TILECACHE_MAGIC && header.version == DT_TILECACHE_VERSION &&
                          dtStatusSucceed(support->compressor.decompress(data + headerSize, size - headerSize,
                                                                         grid.data(), static_cast<int>(grid.size()),
                                                                         &decoded)) &&
                          decoded == static_cast<int>(grid.size()) && header.maxx < header.width &&
                          header.maxy < header.height && header.minx <= header.maxx && header.miny <= header.maxy;
        if (!sane || dtStatusFailed(cache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(data);
            return cleanUp("bad navigation mesh layer " + std::to_string(t));
        }
    }
    return Adopt(cache, std::move(support), mesh, agentType, error);
}

bool NavMesh::SaveToFile(const std::filesystem::path& path) const {
    const std::vector<std::uint8_t> bytes = Save();
    if (bytes.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

std::unique_ptr<NavMesh> NavMesh::LoadFromFile(const std::filesystem::path& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        SetError(error, "cannot open " + path.string());
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string reason;
    auto mesh = Load(bytes, &reason);
    if (!mesh) SetError(error, path.string() + ": " + reason);
    return mesh;
}

} // namespace engine
