// The navigation mesh's file form: the agent type and the Detour parameters, the compressed layers the tile cache
// rebuilds tiles from when obstacles come and go, and the built Detour tiles that loading copies in as they are.
// Detour trusts its data (counts become pointer offsets, indices are followed unchecked), so the reader checks
// every count, index and coordinate of the tiles against the bytes it holds and the format's limits first. The
// layers' headers are checked at load too; their grids only when an obstacle first makes the tile cache decode
// one (NavLayerCodec), since decoding every layer of the city cost seconds at each load.
#include "engine/navigation/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/navigation/NavTileCache.h"

namespace engine {

namespace {

constexpr char kFileMagic[4] = {'V', 'N', 'A', 'V'};
constexpr std::uint32_t kFileVersion = 3;
// Detour's 32-bit polygon references keep 22 bits for the tile and polygon indices; the baker never uses more
// than 14 of them for tiles.
constexpr int kMaxIdBits = 22;
constexpr int kMaxTiles = 1 << 14;
constexpr float kMaxCoordinate = 1.0e6f; // metres from the world origin
constexpr std::uint32_t kMaxNameLength = 64;

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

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
        if (size > Remaining()) return false;
        if (size > 0) std::memcpy(data, bytes_.data() + offset_, size);
        offset_ += size;
        return true;
    }
    std::size_t Remaining() const { return bytes_.size() - offset_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

constexpr std::size_t Align4(std::size_t x) { return (x + 3) & ~std::size_t{3}; }

// NaN fails every comparison, so these refuse it too.
bool InRange(float v, float lo, float hi) { return v >= lo && v <= hi; }
bool InWorld(const float* v) {
    return InRange(v[0], -kMaxCoordinate, kMaxCoordinate) && InRange(v[1], -kMaxCoordinate, kMaxCoordinate) &&
           InRange(v[2], -kMaxCoordinate, kMaxCoordinate);
}
bool InWorld(const float* v, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!InWorld(v + i * 3)) return false;
    }
    return true;
}
bool Close(float a, float b) { return std::fabs(a - b) <= 1e-3f * std::max(std::fabs(a), std::fabs(b)); }
int IdBits(int count) { return static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(count)))); }

/// Why the parameters cannot be Detour's, or null when they can: every allocation they ask for stays small.
const char* CheckParams(const dtTileCacheParams& c, const dtNavMeshParams& m) {
    if (m.maxTiles < 1 || m.maxTiles > kMaxTiles || m.maxPolys < 1 || m.maxPolys > (1 << kMaxIdBits) ||
        IdBits(m.maxTiles) + IdBits(m.maxPolys) > kMaxIdBits) {
        return "tile or polygon limit out of range";
    }
    if (c.maxTiles < 1 || c.maxTiles > m.maxTiles || c.maxObstacles < 1 || c.maxObstacles > kNavMaxObstacles) {
        return "layer or obstacle limit out of range";
    }
    if (!InWorld(m.orig) || !InWorld(c.orig) || !InRange(m.tileWidth, 0.1f, 1.0e4f) ||
        !InRange(m.tileHeight, 0.1f, 1.0e4f)) {
        return "origin or tile size out of range";
    }
    if (!InRange(c.cs, 1.0e-3f, 100.0f) || !InRange(c.ch, 1.0e-3f, 100.0f) || c.width < 1 || c.width > 255 ||
        c.height < 1 || c.height > 255 || !Close(m.tileWidth, static_cast<float>(c.width) * c.cs) ||
        !Close(m.tileHeight, static_cast<float>(c.height) * c.cs)) {
        return "cell size or tile grid out of range";
    }
    if (!InRange(c.walkableHeight, 0.0f, 1.0e3f) || !InRange(c.walkableRadius, 0.0f, 1.0e3f) ||
        !InRange(c.walkableClimb, 0.0f, 1.0e3f) || !InRange(c.maxSimplificationError, 0.0f, 1.0e3f)) {
        return "agent measures out of range";
    }
    return nullptr;
}

/// Why a compressed layer's header cannot be the tile cache's, or null when it can. Its grid is checked when the
/// tile cache first decodes it (NavLayerCodec).
const char* CheckLayerHeader(const unsigned char* data, std::size_t size) {
    const std::size_t headerSize = Align4(sizeof(dtTileCacheLayerHeader));
    if (size < headerSize) return "shorter than its header";
    dtTileCacheLayerHeader header;
    std::memcpy(&header, data, sizeof(header));
    if (header.magic != DT_TILECACHE_MAGIC || header.version != DT_TILECACHE_VERSION) return "not a layer";
    if (header.tlayer < 0 || header.tlayer >= kNavMaxLayersPerTile || !InWorld(header.bmin) ||
        !InWorld(header.bmax) || header.width == 0 || header.height == 0 || header.minx > header.maxx ||
        header.maxx >= header.width || header.miny > header.maxy || header.maxy >= header.height) {
        return "bounds out of range";
    }
    if ((size - headerSize) % 2 != 0) return "does not decode to its grid";
    return nullptr;
}

/// Why a built Detour tile is not whole, or null when every count fits its bytes and every index its array.
const char* CheckTile(const unsigned char* data, std::size_t size, int maxPolys) {
    const std::size_t headerSize = Align4(sizeof(dtMeshHeader));
    if (size < headerSize) return "shorter than its header";
    const auto& h = *reinterpret_cast<const dtMeshHeader*>(data);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return "not a Detour tile";
    // The baker makes no off-mesh links, so every polygon is ground and has its detail mesh.
    if (h.polyCount < 1 || h.polyCount > maxPolys || h.vertCount < 3 || h.vertCount > 0xffff ||
        h.maxLinkCount < 1 || h.detailMeshCount != h.polyCount || h.detailVertCount < 0 || h.detailTriCount < 0 ||
        h.bvNodeCount < 0 || h.offMeshConCount != 0 || h.offMeshBase != h.polyCount || h.layer < 0 ||
        h.layer >= kNavMaxLayersPerTile) {
        return "counts out of range";
    }
    const std::size_t vertsSize = Align4(sizeof(float) * 3 * static_cast<std::size_t>(h.vertCount));
    const std::size_t polysSize = Align4(sizeof(dtPoly) * static_cast<std::size_t>(h.polyCount));
    const std::size_t linksSize = Align4(sizeof(dtLink) * static_cast<std::size_t>(h.maxLinkCount));
    const std::size_t detailMeshesSize = Align4(sizeof(dtPolyDetail) * static_cast<std::size_t>(h.detailMeshCount));
    const std::size_t detailVertsSize = Align4(sizeof(float) * 3 * static_cast<std::size_t>(h.detailVertCount));
    const std::size_t detailTrisSize = Align4(4 * static_cast<std::size_t>(h.detailTriCount));
    const std::size_t bvTreeSize = Align4(sizeof(dtBVNode) * static_cast<std::size_t>(h.bvNodeCount));
    if (headerSize + vertsSize + polysSize + linksSize + detailMeshesSize + detailVertsSize + detailTrisSize +
            bvTreeSize != size) {
        return "counts do not match its size";
    }
    if (!InWorld(h.bmin) || !InWorld(h.bmax) || h.bmin[0] > h.bmax[0] || h.bmin[1] > h.bmax[1] ||
        h.bmin[2] > h.bmax[2] || !InRange(h.walkableHeight, 0.0f, 1.0e3f) ||
        !InRange(h.walkableRadius, 0.0f, 1.0e3f) || !InRange(h.walkableClimb, 0.0f, 1.0e3f)) {
        return "bounds out of range";
    }
    const unsigned char* d = data + headerSize;
    const auto* verts = reinterpret_cast<const float*>(d);
    d += vertsSize;
    const auto* polys = reinterpret_cast<const dtPoly*>(d);
    d += polysSize + linksSize;
    const auto* details = reinterpret_cast<const dtPolyDetail*>(d);
    d += detailMeshesSize;
    const auto* detailVerts = reinterpret_cast<const float*>(d);
    d += detailVertsSize;
    const unsigned char* detailTris = d;
    d += detailTrisSize;
    const auto* bvTree = reinterpret_cast<const dtBVNode*>(d);

    if (!InWorld(verts, static_cast<std::size_t>(h.vertCount)) ||
        !InWorld(detailVerts, static_cast<std::size_t>(h.detailVertCount))) {
        return "vertex out of range";
    }
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& poly = polys[i];
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON || poly.getType() != DT_POLYTYPE_GROUND ||
            poly.getArea() >= kNavMaxAreas) {
            return "polygon kind out of range";
        }
        for (int j = 0; j < poly.vertCount; ++j) {
            const unsigned short nei = poly.neis[j];
            if (poly.verts[j] >= h.vertCount || ((nei & DT_EXT_LINK) == 0 && nei > h.polyCount)) {
                return "polygon index out of range";
            }
        }
        const dtPolyDetail& detail = details[i];
        if (std::size_t{detail.vertBase} + detail.vertCount > static_cast<std::size_t>(h.detailVertCount) ||
            std::size_t{detail.triBase} + detail.triCount > static_cast<std::size_t>(h.detailTriCount)) {
            return "detail mesh out of range";
        }
        const int corners = poly.vertCount + detail.vertCount;
        // A point beside the polygon snaps to the nearest boundary edge of its detail triangles: a polygon
        // without one would leave the query nothing to snap to.
        bool hasBoundary = false;
        for (int t = 0; t < detail.triCount; ++t) {
            const unsigned char* tri = detailTris + (std::size_t{detail.triBase} + t) * 4;
            if (tri[0] >= corners || tri[1] >= corners || tri[2] >= corners) return "detail triangle out of range";
            for (int e = 0; e < 3; ++e) {
                hasBoundary = hasBoundary || (dtGetDetailTriEdgeFlags(tri[3], e) & DT_DETAIL_EDGE_BOUNDARY) != 0;
            }
        }
        if (!hasBoundary) return "detail mesh has no boundary edge";
    }
    if (h.bvNodeCount > 0) {
        // Queries quantise boxes inside the tile's bounds to 16 bits with this factor.
        if (!(h.bvQuantFactor >= 0.0f)) return "bounding-volume scale out of range";
        for (int k = 0; k < 3; ++k) {
            if (!InRange(h.bvQuantFactor * (h.bmax[k] - h.bmin[k]) + 1.0f, 0.0f, 65535.0f)) {
                return "bounding-volume scale out of range";
            }
        }
        for (int n = 0; n < h.bvNodeCount; ++n) {
            const int i = bvTree[n].i;
            // A leaf names a polygon; an inner node skips its subtree, which must end inside the tree.
            if (i >= 0 ? i >= h.polyCount : i < -(h.bvNodeCount - n)) return "bounding-volume tree out of range";
        }
    }
    return nullptr;
}

using TileKey = std::array<int, 3>; // x, y, layer

} // namespace

const char* CheckNavLayerGrid(const dtTileCacheLayerHeader& header, const unsigned char* grid, std::size_t decoded) {
    // Heights, areas and edge codes, one byte per cell each; every area is 0 (not walkable) or one of ours moved
    // up by one.
    const std::size_t cells = static_cast<std::size_t>(header.width) * header.height;
    if (decoded != cells * 3) return "does not decode to its grid";
    const unsigned char* areas = grid + cells;
    const unsigned char* cons = grid + cells * 2;
    for (std::size_t cell = 0; cell < cells; ++cell) {
        if (areas[cell] > kNavLayerAreaOffset + kNavMaxAreas - 1) return "area out of range";
    }
    // A cell outside the layer (area 0) has no edges, a connection leads to a walkable neighbour inside the grid
    // that connects back, and an edge is a connection or a portal to another layer, never both: on a grid that
    // breaks this, the tile builder's vertex removal walks a hole that never closes.
    static constexpr int kDx[4] = {-1, 0, 1, 0};
    static constexpr int kDy[4] = {0, 1, 0, -1};
    for (int y = 0; y < header.height; ++y) {
        for (int x = 0; x < header.width; ++x) {
            const std::size_t cell = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * header.width;
            const unsigned char con = cons[cell] & 0xf;
            const unsigned char portal = cons[cell] >> 4;
            if (areas[cell] == 0 && cons[cell] != 0) return "edges out of the layer";
            if ((con & portal) != 0) return "an edge is both a connection and a portal";
            for (int dir = 0; con != 0 && dir < 4; ++dir) {
                if ((con & (1 << dir)) == 0) continue;
                const int nx = x + kDx[dir];
                const int ny = y + kDy[dir];
                if (nx < 0 || ny < 0 || nx >= header.width || ny >= header.height) return "connection out of the grid";
                const std::size_t next = static_cast<std::size_t>(nx) + static_cast<std::size_t>(ny) * header.width;
                if (areas[next] == 0 || (cons[next] & (1 << ((dir + 2) & 3))) == 0) {
                    return "connection without its way back";
                }
            }
        }
    }
    return nullptr;
}

void NavLayerCodec::CheckOnFirstDecode(std::vector<const unsigned char*> layers) {
    const std::size_t headerSize = Align4(sizeof(dtTileCacheLayerHeader));
    layers_.clear();
    layers_.reserve(layers.size());
    for (const unsigned char* layer : layers) layers_.push_back(Entry{layer + headerSize, State::Unchecked});
    std::sort(layers_.begin(), layers_.end(), [](const Entry& a, const Entry& b) { return a.runs < b.runs; });
}

dtStatus NavLayerCodec::decompress(const unsigned char* compressed, int compressedSize, unsigned char* buffer,
                                   int maxBufferSize, int* bufferSize) {
    const dtStatus status = NavRunLengthCompressor::decompress(compressed, compressedSize, buffer, maxBufferSize,
                                                               bufferSize);
    if (layers_.empty()) return status; // built here from geometry, not read from a file
    const auto found = std::lower_bound(layers_.begin(), layers_.end(), compressed,
                                        [](const Entry& e, const unsigned char* runs) { return e.runs < runs; });
    if (found == layers_.end() || found->runs != compressed) {
        ++refused_;
        lastRefusal_ = "a layer the file did not hold cannot be rebuilt";
        return DT_FAILURE | DT_INVALID_PARAM;
    }
    if (found->state == State::Unchecked) {
        // The tile cache hands over the bytes after the layer's header, which is ours, just before them.
        dtTileCacheLayerHeader header;
        std::memcpy(&header, compressed - Align4(sizeof(dtTileCacheLayerHeader)), sizeof(header));
        const char* why = dtStatusFailed(status) ? "does not decode to its grid"
                                                 : CheckNavLayerGrid(header, buffer, static_cast<std::size_t>(*bufferSize));
        found->state = why ? State::Refused : State::Sound;
        if (why) {
            ++refused_;
            lastRefusal_ = "layer " + std::to_string(header.tlayer) + " of tile " + std::to_string(header.tx) + "," +
                           std::to_string(header.ty) + " cannot be rebuilt for an obstacle: " + why +
                           "; the tile keeps its loaded form";
        }
    }
    if (found->state == State::Refused) return DT_FAILURE | DT_INVALID_PARAM;
    return status;
}

std::vector<std::uint8_t> NavMesh::Save() const {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < cache_->getObstacleCount(); ++i) {
        if (cache_->getObstacle(i)->state != DT_OBSTACLE_EMPTY) return bytes;
    }
    std::uint32_t layerCount = 0;
    for (int i = 0; i < cache_->getTileCount(); ++i) {
        const dtCompressedTile* tile = cache_->getTile(i);
        if (tile && tile->header && tile->dataSize > 0) ++layerCount;
    }
    std::uint32_t tileCount = 0;
    const dtNavMesh* mesh = mesh_;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (tile && tile->header && tile->dataSize > 0) ++tileCount;
    }
    if (layerCount == 0 || tileCount == 0) return bytes;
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
    out.Put(layerCount);
    for (int i = 0; i < cache_->getTileCount(); ++i) {
        const dtCompressedTile* tile = cache_->getTile(i);
        if (!tile || !tile->header || tile->dataSize <= 0) continue;
        out.Put(static_cast<std::int32_t>(tile->dataSize));
        out.PutBytes(tile->data, static_cast<std::size_t>(tile->dataSize));
    }
    out.Put(tileCount);
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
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
    if (!in.Get(version)) {
        SetError(error, "truncated navigation mesh header");
        return nullptr;
    }
    if (version != kFileVersion) {
        SetError(error, "navigation mesh version " + std::to_string(version) + " is not read by this build (it reads " +
                            std::to_string(kFileVersion) + "): bake it again with navbake");
        return nullptr;
    }
    NavAgentTypeSettings agentType;
    std::int32_t agentTypeID = 0;
    std::uint32_t nameLength = 0;
    bool ok = in.Get(agentTypeID) && in.Get(agentType.agentRadius) && in.Get(agentType.agentHeight) &&
              in.Get(agentType.agentClimb) && in.Get(agentType.agentSlope) && in.Get(nameLength) &&
              nameLength <= std::min<std::size_t>(kMaxNameLength, in.Remaining());
    if (ok) {
        agentType.agentTypeID = agentTypeID;
        agentType.name.resize(nameLength);
        ok = in.GetBytes(agentType.name.data(), nameLength);
    }
    dtTileCacheParams cacheParams{};
    dtNavMeshParams meshParams{};
    ok = ok && in.Get(cacheParams) && in.Get(meshParams);
    if (!ok) {
        SetError(error, "truncated navigation mesh header");
        return nullptr;
    }
    if (!InRange(agentType.agentRadius, 0.0f, 1.0e3f) || !InRange(agentType.agentHeight, 0.0f, 1.0e3f) ||
        !InRange(agentType.agentClimb, 0.0f, 1.0e3f) || !InRange(agentType.agentSlope, 0.0f, 90.0f)) {
        SetError(error, "inconsistent navigation mesh header: agent measures out of range");
        return nullptr;
    }
    if (const char* why = CheckParams(cacheParams, meshParams)) {
        SetError(error, std::string("inconsistent navigation mesh header: ") + why);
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

    // Each entry is a size followed by its bytes: a count is checked against what the bytes can hold before
    // anything is set aside for it, and each entry's copy is no larger than the file.
    auto readEntry = [&in](unsigned char*& data, std::int32_t& size, std::size_t minSize) {
        data = nullptr;
        if (!in.Get(size) || size < 0 || static_cast<std::size_t>(size) < minSize ||
            static_cast<std::size_t>(size) > in.Remaining()) {
            return false;
        }
        data = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM));
        return data != nullptr && in.GetBytes(data, static_cast<std::size_t>(size));
    };

    std::uint32_t layerCount = 0;
    const std::size_t layerHeaderSize = Align4(sizeof(dtTileCacheLayerHeader));
    if (!in.Get(layerCount) || layerCount == 0 || layerCount > static_cast<std::uint32_t>(cacheParams.maxTiles) ||
        layerCount > in.Remaining() / (sizeof(std::int32_t) + layerHeaderSize)) {
        return cleanUp("navigation mesh layer count out of range");
    }
    std::vector<TileKey> layerKeys;
    layerKeys.reserve(layerCount);
    std::vector<const unsigned char*> layers;
    layers.reserve(layerCount);
    for (std::uint32_t t = 0; t < layerCount; ++t) {
        unsigned char* data = nullptr;
        std::int32_t size = 0;
        const bool read = readEntry(data, size, layerHeaderSize);
        const char* why = read ? CheckLayerHeader(data, static_cast<std::size_t>(size)) : "truncated";
        if (!why && dtStatusFailed(cache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            why = "repeats a place of another layer";
        }
        if (why) {
            dtFree(data);
            return cleanUp("navigation mesh layer " + std::to_string(t) + ": " + why);
        }
        const auto* header = reinterpret_cast<const dtTileCacheLayerHeader*>(data);
        layerKeys.push_back({header->tx, header->ty, header->tlayer});
        layers.push_back(data);
    }
    std::sort(layerKeys.begin(), layerKeys.end());
    support->compressor.CheckOnFirstDecode(std::move(layers));

    std::uint32_t tileCount = 0;
    const std::size_t tileHeaderSize = Align4(sizeof(dtMeshHeader));
    if (!in.Get(tileCount) || tileCount == 0 || tileCount > layerCount ||
        tileCount > in.Remaining() / (sizeof(std::int32_t) + tileHeaderSize)) {
        return cleanUp("navigation mesh tile count out of range");
    }
    for (std::uint32_t t = 0; t < tileCount; ++t) {
        unsigned char* data = nullptr;
        std::int32_t size = 0;
        const bool read = readEntry(data, size, tileHeaderSize);
        const char* why = read ? CheckTile(data, static_cast<std::size_t>(size), meshParams.maxPolys) : "truncated";
        if (!why) {
            // Obstacles rebuild a tile from its layer: a tile without one could never be cut.
            const auto* header = reinterpret_cast<const dtMeshHeader*>(data);
            if (!std::binary_search(layerKeys.begin(), layerKeys.end(), TileKey{header->x, header->y, header->layer})) {
                why = "has no layer";
            } else if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                why = "repeats a place of another tile";
            }
        }
        if (why) {
            dtFree(data);
            return cleanUp("navigation mesh tile " + std::to_string(t) + ": " + why);
        }
    }
    if (in.Remaining() != 0) return cleanUp("bytes after the last navigation mesh tile");
    return AdoptBuilt(cache, std::move(support), mesh, agentType, error);
}

bool NavMesh::SaveToFile(const std::filesystem::path& path) const {
    const std::vector<std::uint8_t> bytes = Save();
    if (bytes.empty()) return false;
    // Two build folders may bake the same file at once: each writes its own temporary and renames it.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = path;
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

std::unique_ptr<NavMesh> NavMesh::LoadFromFile(const std::filesystem::path& path, std::string* error) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        SetError(error, "cannot open " + path.string());
        return nullptr;
    }
    const std::streamoff size = file.tellg();
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    file.seekg(0);
    if (size < 0 || !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        SetError(error, "cannot read " + path.string());
        return nullptr;
    }
    std::string reason;
    auto mesh = Load(bytes, &reason);
    if (!mesh) SetError(error, path.string() + ": " + reason);
    if (mesh) mesh->origin_ = path.string();
    return mesh;
}

} // namespace engine
