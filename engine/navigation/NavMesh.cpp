/*
 * Turns Detour's mesh, query and tile cache into one owned object that samples points, plans paths
 * and takes box obstacles in engine types. Adopt and AdoptBuilt take over the raw Detour objects
 * and end in FinishSetUp, which must succeed before queries can run. Queries snap world positions
 * to polygons through a filter made from NavQueryFilter and convert the answer back. AddObstacle
 * and RemoveObstacle hand a change to the tile cache, let FlushTileCache rebuild the touched tiles
 * and then raise revision_, which tells holders of polygon references to check them again.
 */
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

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/navigation/NavTileCache.h"

namespace engine {

namespace {

// Polygon slots for one path search. A corridor that needs more is cut at 2048, so it ends on a
// polygon other than the target's and is reported as partial.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 256;
constexpr int kQueryNodes = 16384;

void ToDetour(const Vector3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

Vector3 FromDetour(const float* v) { return Vector3{v[0], v[1], v[2]}; }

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
    // The builder compares each triangle's normal with the cosine of this angle: at 30 degrees
    // normal.y must exceed about 0.866.
    car.agentSlope = 30.0f;
    return car;
}

float NavMeshPath::Length() const {
    float length = 0.0f;
    // Starting at the second corner makes a path with one corner or none measure 0. Corners
    // (0,0,0), (3,0,4), (3,0,10) give 5 + 6 = 11.
    for (std::size_t i = 1; i < corners_.size(); ++i) length += Vector3::Distance(corners_[i - 1], corners_[i]);
    return length;
}

NavMesh::~NavMesh() {
    // The cache keeps pointers into support_, so it is freed in this body, before the members are
    // destroyed; the query refers to the mesh and goes before it. Detour's free functions accept
    // null, so a mesh whose setup stopped halfway can be destroyed too.
    dtFreeNavMeshQuery(query_);
    dtFreeTileCache(cache_);
    dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh::TileCacheSupport> NavMesh::MakeTileCacheSupport() {
    return std::make_unique<TileCacheSupport>();
}

std::unique_ptr<NavMesh> NavMesh::Adopt(dtTileCache* cache, std::unique_ptr<TileCacheSupport> support,
                                        dtNavMesh* mesh, const NavAgentTypeSettings& agentType, std::string* error) {
    // The raw pointers are stored before any step that can fail, so an early return frees them
    // through the destructor. A caller must not free cache or mesh after this call, even when it
    // returns null.
    std::unique_ptr<NavMesh> result(new NavMesh());
    result->cache_ = cache;
    result->support_ = std::move(support);
    result->mesh_ = mesh;
    result->agentType_ = agentType;
    // Build the Detour tiles of every tile column that holds layers.
    for (int i = 0; i < cache->getTileCount(); ++i) {
        const dtCompressedTile* tile = cache->getTile(i);
        // buildNavMeshTilesAt builds all layers of a column in one call, so only layer 0 triggers
        // it: a column with three layers is built once, not three times. A slot without a header
        // is unused.
        if (!tile || !tile->header || tile->header->tlayer != 0) continue;
        if (dtStatusFailed(cache->buildNavMeshTilesAt(tile->header->tx, tile->header->ty, mesh))) {
            SetError(error, "cannot build navigation tile " + std::to_string(tile->header->tx) + "," +
                                std::to_string(tile->header->ty));
            return nullptr;
        }
    }
    if (!result->FinishSetUp(error)) return nullptr;
    return result;
}

std::unique_ptr<NavMesh> NavMesh::AdoptBuilt(dtTileCache* cache, std::unique_ptr<TileCacheSupport> support,
                                             dtNavMesh* mesh, const NavAgentTypeSettings& agentType,
                                             std::string* error) {
    std::unique_ptr<NavMesh> result(new NavMesh());
    result->cache_ = cache;
    result->support_ = std::move(support);
    result->mesh_ = mesh;
    result->agentType_ = agentType;
    if (!result->FinishSetUp(error)) return nullptr;
    return result;
}

bool NavMesh::FinishSetUp(std::string* error) {
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, kQueryNodes))) {
        SetError(error, "cannot set up the navigation query");
        return false;
    }
    // The box grows with the agent but its half extents never drop below 1: radius 0.5 gives 1
    // sideways, while the car's 1.2 gives 2.4, with its height of 1.8 as the vertical reach.
    const float horizontal = std::max(1.0f, agentType_.agentRadius * 2.0f);
    queryExtents_ = Vector3{horizontal, std::max(1.0f, agentType_.agentHeight), horizontal};
    ComputeBounds();
    polyScratch_.reserve(kMaxPathPolys);
    if (TileCount() == 0) {
        SetError(error, "the navigation mesh has no tiles");
        return false;
    }
    return true;
}

void NavMesh::ComputeBounds() {
    bool first = true;
    // The const pointer is needed: Detour's non-const getTile is private, so calling it through
    // mesh_ would not compile.
    const dtNavMesh* mesh = mesh_;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (!tile || !tile->header) continue;
        const Vector3 lo = FromDetour(tile->header->bmin);
        const Vector3 hi = FromDetour(tile->header->bmax);
        // The first tile replaces the zero-initialised bounds; merging with them would stretch the
        // box to the world origin.
        boundsMin_ = first ? lo : Vector3::Min(boundsMin_, lo);
        boundsMax_ = first ? hi : Vector3::Max(boundsMax_, hi);
        first = false;
    }
}

int NavMesh::TileCount() const {
    int count = 0;
    const dtNavMesh* mesh = mesh_;
    // getMaxTiles is the size of the slot pool, not the number in use, so empty slots have to be
    // skipped.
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
    // Detour's polygon flags are 16 bits wide, so a mask of -1 becomes 0xffff. A polygon passes
    // when it shares at least one bit with the mask; a mask of 0 matches nothing.
    out.setIncludeFlags(static_cast<unsigned short>(filter.areaMask & 0xffff));
    out.setExcludeFlags(0);
    for (int area = 0; area < kNavMaxAreas; ++area) out.setAreaCost(area, filter.areaCosts[area]);
}

bool NavMesh::SamplePosition(const Vector3& position, float maxDistance, const NavQueryFilter& filter,
                             NavMeshHit& hit) const {
    hit = NavMeshHit{};
    // The negated test refuses NaN along with zero and negative distances.
    if (!(maxDistance > 0.0f)) return false;
    dtQueryFilter detourFilter;
    MakeDetourFilter(filter, detourFilter);
    float center[3];
    ToDetour(position, center);
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with a zero reference when the box holds no matching polygon, so both
    // have to be checked.
    if (dtStatusFailed(query_->findNearestPoly(center, extents, &detourFilter, &ref, nearest)) || ref == 0) return false;
    const Vector3 point = FromDetour(nearest);
    const float distance = Vector3::Distance(point, position);
    // The search volume is a box, whose corners lie beyond maxDistance. With a limit of 2, a point
    // 1.5 away in both x and z is inside the box but 2.12 away, and is refused.
    if (distance > maxDistance) return false;
    unsigned char area = 0;
    mesh_->getPolyArea(ref, &area);
    hit.position = point;
    hit.distance = distance;
    hit.mask = area < kNavMaxAreas ? 1 << area : 0;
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
    // On a miss the caller's nearest keeps its old value, so the returned reference must be tested
    // first.
    if (ref != 0 && nearest) *nearest = FromDetour(point);
    return ref;
}

// References carry a salt that changes when a tile is removed, so one taken before a rebuild fails
// here even if its slot is in use again.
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
    // Scratch shared by path queries; FinishSetUp reserved this capacity, so the resize does not
    // allocate.
    polyScratch_.resize(kMaxPathPolys);
    int polyCount = 0;
    const dtStatus status = query_->findPath(startRef, endRef, startPos, endPos, &detourFilter, polyScratch_.data(),
                                             &polyCount, kMaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) return false;

    const bool partial = polyScratch_[polyCount - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
    // When the target cannot be reached, the corridor stops at the best polygon found. The end
    // point is pulled onto that polygon so that the straight path stays inside the corridor.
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
    const int refusedBefore = support_->compressor.RefusedCount();
    // Each update rebuilds at most one tile; obstacles touch a handful. A tile whose layer is refused keeps its
    // form and the others are still rebuilt.
    bool done = false;
    for (int i = 0; i < 4096 && !done; ++i) {
        // A failed update must not end the loop, since other tiles may still be waiting; the 4096
        // limit keeps repeated failures from looping forever.
        if (dtStatusFailed(cache_->update(0.0f, mesh_, &done))) done = false;
    }
    if (support_->compressor.RefusedCount() != refusedBefore) {
        rebuildError_ = support_->compressor.LastRefusal();
        Log::Error("Navigation mesh " + (origin_.empty() ? agentType_.name : origin_) + ": " + rebuildError_);
        return false;
    }
    return done;
}

std::uint32_t NavMesh::AddObstacle(const Vector3& center, const Vector3& halfExtents, float yawDegrees) {
    // Layers were eroded by the agent radius when baked; a cut box must be widened by as much.
    const float r = agentType_.agentRadius;
    float c[3];
    ToDetour(center, c);
    // The absolute value lets callers pass negative half extents. With radius 0.5 and height 2,
    // half extents (1, 1, 2) become (1.5, 2, 2.5).
    const float e[3] = {std::fabs(halfExtents.x) + r, std::fabs(halfExtents.y) + agentType_.agentHeight * 0.5f,
                        std::fabs(halfExtents.z) + r};
    dtObstacleRef ref = 0;
    // Detour's box yaw turns z toward x like ours.
    if (dtStatusFailed(cache_->addBoxObstacle(c, e, yawDegrees * Mathf::kDeg2Rad, &ref)) || ref == 0) return 0;
    // The result is not used: even if a tile could not be rebuilt, the obstacle stays registered
    // and its id is returned, and the failure shows in RebuildError.
    FlushTileCache();
    ++revision_;
    return ref;
}

bool NavMesh::RemoveObstacle(std::uint32_t obstacleId) {
    // The id holds a salt as well as a slot, so the id of an obstacle already removed is refused
    // rather than hitting a newer one.
    if (obstacleId == 0 || !cache_->getObstacleByRef(obstacleId)) return false;
    if (dtStatusFailed(cache_->removeObstacle(obstacleId))) return false;
    FlushTileCache();
    ++revision_;
    return true;
}

} // namespace engine
