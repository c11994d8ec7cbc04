/*
 * Bakes triangles into a tiled NavMesh for one agent type, with Recast making the voxels and
 * Detour the tiles. BuildNavMesh checks the settings, has Flatten merge the sources into one Soup
 * and sorts its triangles into a bucket per tile column. BuildTileLayers turns each bucket into
 * compressed layers, which go into a tile cache, and NavMesh::Adopt builds the final tiles from
 * them. Grid origin, cell size and tile size are shared by these steps and must agree. The Detour
 * objects belong to BuildNavMesh until Adopt takes them, so a failure before that has to free
 * them.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavTileCache.h"

namespace engine {

void NavBuildSource::AddBox(const Vector3& center, const Vector3& halfExtents) {
    AddBox(center, halfExtents, Quaternion::Identity());
}

void NavBuildSource::AddBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation) {
    // Boxes are appended to whatever the source already holds, so the new indices are shifted past
    // the earlier vertices.
    const int base = static_cast<int>(vertices.size());
    // The bits of i pick the signs: corner 5 is binary 101, which gives +x, -y, +z. kFaces relies
    // on this numbering.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{(i & 1) ? halfExtents.x : -halfExtents.x, (i & 2) ? halfExtents.y : -halfExtents.y,
                             (i & 4) ? halfExtents.z : -halfExtents.z};
        vertices.push_back(center + rotation * corner);
    }
    // Corner i has x from bit 0, y from bit 1, z from bit 2; faces wind clockwise seen from outside.
    static constexpr int kFaces[12][3] = {
        {2, 6, 7}, {2, 7, 3},  // top (+y)
        {0, 1, 5}, {0, 5, 4},  // bottom (-y)
        {0, 2, 3}, {0, 3, 1},  // back (-z)
        {4, 5, 7}, {4, 7, 6},  // front (+z)
        {0, 4, 6}, {0, 6, 2},  // left (-x)
        {1, 3, 7}, {1, 7, 5},  // right (+x)
    };
    for (const auto& face : kFaces) {
        for (const int corner : face) indices.push_back(base + corner);
    }
}

void NavBuildSource::AddQuad(float minX, float minZ, float maxX, float maxZ, float y) {
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(Vector3{minX, y, minZ});
    vertices.push_back(Vector3{minX, y, maxZ});
    vertices.push_back(Vector3{maxX, y, maxZ});
    vertices.push_back(Vector3{maxX, y, minZ});
    // This order makes the normal computed in Flatten point up, provided minX < maxX and minZ <
    // maxZ. Swapping just one of the pairs turns the quad face down, and it is no longer walkable.
    for (const int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
}

namespace {


// Keeps the last error Recast logs, so that a failed tile can say why. Passing true to rcContext
// turns logging on; without it doLog would not be called.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) {}
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        if (category == RC_LOG_ERROR) lastError.assign(message, static_cast<std::size_t>(length));
    }
};

// Flattened input with per-triangle Recast areas and a bucket of triangles per tile.
struct Soup {
    // Triangle t takes three entries from tris[t * 3], one from areas[t] and four from triMinMax[t
    // * 4], so these arrays must grow together. The entries of tris count vertices, each of which
    // is three floats in verts.
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    std::vector<float> triMinMax;  // minX, minZ, maxX, maxZ per triangle
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};
};

bool Flatten(std::span<const NavBuildSource> sources, float walkableSlope, Soup& soup, std::string& error) {
    // The slope limit becomes the smallest normal.y allowed: 45 degrees gives about 0.707, and
    // flat ground has 1. The comparison below is strict, so a triangle exactly at the limit is not
    // walkable.
    const float walkableY = std::cos(walkableSlope * Mathf::kDeg2Rad);
    bool first = true;
    for (const NavBuildSource& source : sources) {
        if (source.indices.size() % 3 != 0) {
            error = "a source's index count is not a multiple of three";
            return false;
        }
        if (source.area < 0 || source.area >= kNavMaxAreas) {
            error = "a source's area " + std::to_string(source.area) + " is out of range";
            return false;
        }
        // Taken before this source's vertices are added. Source indices count from 0 within their
        // own source, and base moves them into the merged array.
        const int base = static_cast<int>(soup.verts.size() / 3);
        for (const Vector3& v : source.vertices) {
            soup.verts.insert(soup.verts.end(), {v.x, v.y, v.z});
            const float p[3] = {v.x, v.y, v.z};
            // The first vertex sets both bounds; starting from the zeros in Soup would always pull
            // the origin into the box.
            if (first) {
                rcVcopy(soup.bmin, p);
                rcVcopy(soup.bmax, p);
                first = false;
            } else {
                rcVmin(soup.bmin, p);
                rcVmax(soup.bmax, p);
            }
        }
        for (std::size_t i = 0; i < source.indices.size(); i += 3) {
            int corner[3];
            for (int k = 0; k < 3; ++k) {
                corner[k] = source.indices[i + k];
                // Checked against this source alone, so an index cannot reach into another
                // source's vertices.
                if (corner[k] < 0 || corner[k] >= static_cast<int>(source.vertices.size())) {
                    error = "a source's index " + std::to_string(corner[k]) + " is out of range";
                    return false;
                }
            }
            const Vector3& a = source.vertices[corner[0]];
            const Vector3& b = source.vertices[corner[1]];
            const Vector3& c = source.vertices[corner[2]];
            const Vector3 normal = Vector3::Cross(b - a, c - a).Normalized();
            const bool walkable = source.area != kNavAreaNotWalkable && normal.y > walkableY;
            // Steep or unwalkable triangles are kept with the null area rather than dropped: walls
            // and ceilings must still fill voxels to block the space they occupy. The offset keeps
            // walkable area numbers in the form the tile cache layers use.
            soup.areas.push_back(walkable ? static_cast<unsigned char>(source.area + kNavLayerAreaOffset) : RC_NULL_AREA);
            for (int k = 0; k < 3; ++k) soup.tris.push_back(base + corner[k]);
            soup.triMinMax.insert(soup.triMinMax.end(),
                                  {std::min({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}), std::max({a.x, b.x, c.x}),
                                   std::max({a.z, b.z, c.z})});
        }
    }
    // Also reached when sources hold vertices but no indices.
    if (soup.tris.empty()) {
        error = "no input triangles";
        return false;
    }
    return true;
}

// Owns the Recast stages of one tile, so that each early return in BuildTileLayers frees whatever
// was allocated so far; the pointers not yet set are null, which Recast's free functions accept.
struct TileBuffers {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcHeightfieldLayerSet* lset = nullptr;
    ~TileBuffers() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeHeightfieldLayerSet(lset);
    }
};

// Voxelises one tile column into compressed layers (appended to layers). @return false on a Recast failure
bool BuildTileLayers(BuildContext& ctx, const rcConfig& baseConfig, const Soup& soup, const std::vector<int>& tileTris,
                     int tx, int ty, const float* tileMin, const float* tileMax, dtTileCacheCompressor& compressor,
                     std::vector<std::pair<unsigned char*, int>>& layers) {
    // An empty column succeeds without layers and therefore takes up no tiles in the cache.
    if (tileTris.empty()) return true;
    rcConfig cfg = baseConfig;
    rcVcopy(cfg.bmin, tileMin);
    rcVcopy(cfg.bmax, tileMax);
    // The voxel grid reaches past the tile on its four sides, so erosion and filtering at the edge
    // see the neighbours' geometry. Without it each tile edge would be treated as a border of the
    // world, leaving gaps between tiles. Height is left as it is, since a column spans the full
    // range.
    cfg.bmin[0] -= static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[2] -= static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] += static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[2] += static_cast<float>(cfg.borderSize) * cfg.cs;

    TileBuffers b;
    b.solid = rcAllocHeightfield();
    if (!b.solid || !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return false;
    }
    for (const int t : tileTris) {
        const float* v0 = &soup.verts[soup.tris[t * 3 + 0] * 3];
        const float* v1 = &soup.verts[soup.tris[t * 3 + 1] * 3];
        const float* v2 = &soup.verts[soup.tris[t * 3 + 2] * 3];
        if (!rcRasterizeTriangle(&ctx, v0, v1, v2, soup.areas[t], *b.solid, cfg.walkableClimb)) return false;
    }
    // The order matters: this filter can make low steps walkable, so it runs before the two that
    // take walkability away at ledges and under low ceilings.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);

    b.chf = rcAllocCompactHeightfield();
    if (!b.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf)) {
        return false;
    }
    // Shrinks the walkable area by the agent's radius, so that the agent can be planned as a
    // point. Obstacles added later are widened by the radius for the same reason.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.chf)) return false;
    b.lset = rcAllocHeightfieldLayerSet();
    if (!b.lset || !rcBuildHeightfieldLayers(&ctx, *b.chf, cfg.borderSize, cfg.walkableHeight, *b.lset)) return false;

    // Layers above the limit are dropped, because BuildNavMesh reserves exactly this many tile
    // slots per column.
    for (int i = 0; i < std::min(b.lset->nlayers, kNavMaxLayersPerTile); ++i) {
        const rcHeightfieldLayer& layer = b.lset->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        // The tile grid's second axis is world z, although Detour calls it y.
        header.ty = ty;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        // The header stores sizes in one byte; BuildNavMesh refuses grids wider than 255 cells, so
        // these casts lose nothing.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        // On success data is a block from Detour's allocator that the caller must hand to the
        // cache or free. If a later layer fails, the ones already appended remain in layers for
        // the caller to free.
        if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons, &data,
                                                 &size))) {
            ctx.lastError = "Detour could not pack a layer";
            return false;
        }
        layers.emplace_back(data, size);
    }
    return true;
}

// Rounds down: 100 gives 6 and 128 gives 7. For 0 or 1 the result is 0.
int IntLog2(unsigned int v) {
    int r = 0;
    while ((1u << (r + 1)) <= v) ++r;
    return r;
}

// Returns v itself when it is already a power of two: 100 gives 128, and 128 stays 128.
unsigned int NextPow2(unsigned int v) {
    unsigned int p = 1;
    while (p < v) p <<= 1;
    return p;
}

} // namespace

std::unique_ptr<NavMesh> BuildNavMesh(const NavMeshBuildSettings& settings, std::span<const NavBuildSource> sources,
                                      std::string* error) {
    auto fail = [error](std::string message) -> std::unique_ptr<NavMesh> {
        if (error) *error = std::move(message);
        return nullptr;
    };
    const NavAgentTypeSettings& agent = settings.agentType;
    // The negated comparisons also reject NaN for radius and height. Both cell sizes may be
    // derived from the radius, so a zero would end in a division by zero.
    if (!(agent.agentRadius > 0.0f) || !(agent.agentHeight > 0.0f) || agent.agentClimb < 0.0f) {
        return fail("agent type '" + agent.name + "' needs a positive radius and height");
    }
    if (settings.tileSize < 16 || settings.tileSize > 200) return fail("tile size must lie in 16..200 cells");

    Soup soup;
    std::string reason;
    if (!Flatten(sources, agent.agentSlope, soup, reason)) return fail(reason);

    // Without explicit sizes the radius spans three cells and a cell is half as high as it is
    // wide: a radius of 0.6 gives cells of 0.2 by 0.1.
    const float cs = settings.voxelSize > 0.0f ? settings.voxelSize : agent.agentRadius / 3.0f;
    const float ch = settings.voxelHeight > 0.0f ? settings.voxelHeight : cs * 0.5f;

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = agent.agentSlope;
    // Rounding favours clearance: height and radius go up, climb goes down. With cs and ch both
    // 0.2, a height of 1.9 needs 10 cells, a climb of 0.5 allows 2 and a radius of 0.5 takes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(agent.agentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(agent.agentClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(agent.agentRadius / cs));
    cfg.maxSimplificationError = settings.maxSimplificationError;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = settings.tileSize;
    // The border must cover the erosion radius, and three more cells give the filters some margin.
    // A radius of 3 cells makes a border of 6, so a 64-cell tile is voxelised on a 76-cell grid.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;

    const float tileWorld = static_cast<float>(cfg.tileSize) * cs;
    // With 64 cells of 0.2 a tile is 12.8 wide, so an input 30 wide takes 3 tiles. The lower bound
    // of 1 covers input with no extent on an axis, such as a single upright wall.
    const int tilesX = std::max(1, static_cast<int>(std::ceil((soup.bmax[0] - soup.bmin[0]) / tileWorld)));
    const int tilesZ = std::max(1, static_cast<int>(std::ceil((soup.bmax[2] - soup.bmin[2]) / tileWorld)));
    // The width includes both borders: 200 cells with a border of 28 make 256 and are refused.
    if (cfg.width > 255) return fail("tiles are too wide for the layer format; use a smaller tile size");
    // Every layer of a tile column becomes a Detour tile of its own.
    const int maxTiles = tilesX * tilesZ * kNavMaxLayersPerTile;
    // Capped at 14 bits, or 16384 tiles; the next line catches inputs that need more.
    const int tileBits = std::min(IntLog2(NextPow2(static_cast<unsigned int>(maxTiles))), 14);
    if ((1 << tileBits) < maxTiles) return fail("the input spans too many tiles; use larger tiles");
    // A 32-bit polygon reference must leave Detour at least 10 bits of salt, so tiles and polygons
    // share the other 22. For 100 tiles, rounded up to 128, 7 bits go to tiles and 15 remain,
    // allowing 32768 polygons in each.
    const int polyBits = 22 - tileBits;

    // Buckets: each triangle goes to every tile its bounds (plus the border) touch.
    std::vector<std::vector<int>> buckets(static_cast<std::size_t>(tilesX * tilesZ));
    const float border = static_cast<float>(cfg.borderSize) * cs;
    const int triCount = static_cast<int>(soup.areas.size());
    for (int t = 0; t < triCount; ++t) {
        const float* mm = &soup.triMinMax[t * 4];
        // With tiles 10 wide and a border of 1, a triangle from x 9.5 to 9.8 is widened to 8.5 to
        // 10.8 and lands in tiles 0 and 1. Clamping handles triangles at the outer edge, where the
        // border or an exact fit would give index -1 or tilesX.
        const int x0 = std::clamp(static_cast<int>(std::floor((mm[0] - border - soup.bmin[0]) / tileWorld)), 0, tilesX - 1);
        const int z0 = std::clamp(static_cast<int>(std::floor((mm[1] - border - soup.bmin[2]) / tileWorld)), 0, tilesZ - 1);
        const int x1 = std::clamp(static_cast<int>(std::floor((mm[2] + border - soup.bmin[0]) / tileWorld)), 0, tilesX - 1);
        const int z1 = std::clamp(static_cast<int>(std::floor((mm[3] + border - soup.bmin[2]) / tileWorld)), 0, tilesZ - 1);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) buckets[static_cast<std::size_t>(z * tilesX + x)].push_back(t);
        }
    }

    // The cache keeps pointers to these objects rather than copies, so support has to outlive it
    // and later moves into the mesh along with it.
    std::unique_ptr<NavMesh::TileCacheSupport> support = NavMesh::MakeTileCacheSupport();
    dtTileCacheParams cacheParams{};
    rcVcopy(cacheParams.orig, soup.bmin);
    cacheParams.cs = cs;
    cacheParams.ch = ch;
    cacheParams.width = cfg.tileSize;
    cacheParams.height = cfg.tileSize;
    // The tile cache takes these in world units, while the fields of the same name in cfg count
    // cells.
    cacheParams.walkableHeight = agent.agentHeight;
    cacheParams.walkableRadius = agent.agentRadius;
    cacheParams.walkableClimb = agent.agentClimb;
    cacheParams.maxSimplificationError = cfg.maxSimplificationError;
    cacheParams.maxTiles = tilesX * tilesZ * kNavMaxLayersPerTile;
    cacheParams.maxObstacles = kNavMaxObstacles;

    dtNavMeshParams meshParams{};
    rcVcopy(meshParams.orig, soup.bmin);
    meshParams.tileWidth = tileWorld;
    meshParams.tileHeight = tileWorld;
    meshParams.maxTiles = 1 << tileBits;
    meshParams.maxPolys = 1 << polyBits;
    dtNavMesh* detour = dtAllocNavMesh();
    dtTileCache* cache = dtAllocTileCache();
    // For failures before Adopt only. After that call the mesh owns these pointers, and freeing
    // them here would free them twice.
    auto cleanUp = [&](std::string message) {
        dtFreeTileCache(cache);
        dtFreeNavMesh(detour);
        return fail(std::move(message));
    };
    if (!detour || !cache || dtStatusFailed(detour->init(&meshParams)) ||
        dtStatusFailed(cache->init(&cacheParams, &support->alloc, &support->compressor, &support->flagging))) {
        return cleanUp("cannot set up the Detour mesh");
    }

    BuildContext ctx;
    std::vector<std::pair<unsigned char*, int>> layers;
    for (int z = 0; z < tilesZ; ++z) {
        for (int x = 0; x < tilesX; ++x) {
            // Tiles divide x and z only; each takes the full height of the input, and floors above
            // one another become separate layers.
            const float tileMin[3] = {soup.bmin[0] + static_cast<float>(x) * tileWorld, soup.bmin[1],
                                      soup.bmin[2] + static_cast<float>(z) * tileWorld};
            const float tileMax[3] = {tileMin[0] + tileWorld, soup.bmax[1], tileMin[2] + tileWorld};
            layers.clear();
            const bool built = BuildTileLayers(ctx, cfg, soup, buckets[static_cast<std::size_t>(z * tilesX + x)], x, z,
                                               tileMin, tileMax, support->compressor, layers);
            // Runs even when the column failed, because layers packed before the failure still
            // need freeing. The free-data flag gives an added block to the cache; a block it did
            // not take is freed here, so clearing the vector leaks nothing.
            for (auto& [data, size] : layers) {
                if (built && dtStatusSucceed(cache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                    data = nullptr;
                } else {
                    dtFree(data);
                }
            }
            if (!built) {
                return cleanUp("tile " + std::to_string(x) + "," + std::to_string(z) + " failed: " +
                               (ctx.lastError.empty() ? std::string("Recast error") : ctx.lastError));
            }
        }
    }
    std::string reason2;
    std::unique_ptr<NavMesh> mesh = NavMesh::Adopt(cache, std::move(support), detour, agent, &reason2);
    if (!mesh) {
        // Adopt owns what it was given from here on, even when it fails.
        return fail(reason2 == "the navigation mesh has no tiles"
                        ? "the input has no walkable surface for agent type '" + agent.name + "'"
                        : reason2);
    }
    return mesh;
}

} // namespace engine
