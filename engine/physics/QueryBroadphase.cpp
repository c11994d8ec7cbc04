/*
 * Adds a third tree, the crowd, to Bullet's dynamic and fixed ones; it holds kinematic objects
 * that sleep, and a grid of cells over x and z mirrors it for thin rays. RestKinematic queues a
 * proxy, and calculateOverlappingPairs moves it over once Bullet has put it in its own resting
 * set. A new box or a removal hands the proxy back to Bullet first. Bullet does not know the
 * crowd, so the overrides run Bullet's part and add the crowd's pairs, bounds or hits themselves.
 * While a ClosestRayScope lives on the thread, rays are cut short at the nearest hit so far.
 */
#include "engine/physics/QueryBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Points at the running query's own hit fraction, so a hit recorded by the callback shortens the
// walk at once. Null means no scope is open and rayTest must report along the whole ray. Being per
// thread, it keeps queries on different threads apart.
thread_local const btScalar* tClosestFraction = nullptr;

struct RayEntry {
    const btDbvtNode* node;
    btScalar enter;  // where the ray enters the node's box, in metres
};

// Bullet's stage lists, doubly linked through links[0] (previous) and links[1] (next).
void ListAppend(btDbvtProxy* item, btDbvtProxy*& list) {
    // Despite the name, the item becomes the new head of the list. Its old links are overwritten,
    // so it must already be out of any other list.
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list != nullptr) {
        list->links[0] = item;
    }
    list = item;
}

void ListRemove(btDbvtProxy* item, btDbvtProxy*& list) {
    if (item->links[0] != nullptr) {
        item->links[0]->links[1] = item->links[1];
    } else {
        // An item without a predecessor is the head, so the list root itself has to move on. The
        // caller must pass the root of the list the item is really in, or another list would lose
        // its head.
        list = item->links[1];
    }
    if (item->links[1] != nullptr) {
        item->links[1]->links[0] = item->links[0];
    }
    item->links[0] = item->links[1] = nullptr;
}

bool SameVolume(const btDbvtVolume& a, const btDbvtVolume& b) { return a.Mins() == b.Mins() && a.Maxs() == b.Maxs(); }

// Every leaf of the tree whose box overlaps the volume.
template <class Visit>
void VisitOverlapping(const btDbvt& tree, const btDbvtVolume& volume, Visit&& visit) {
    if (tree.m_root == nullptr) {
        return;
    }
    // The walk's stack lives in the call: a list kept per thread grew at a crowd's first touch in play. Depth
    // first, it holds about one node per level, so only a tree far out of balance needs the list beyond it.
    constexpr std::size_t kRoom = 128;
    std::array<const btDbvtNode*, kRoom> room;
    std::vector<const btDbvtNode*> beyond;
    std::size_t count = 0;
    const auto push = [&](const btDbvtNode* node) {
        if (count < kRoom) {
            room[count++] = node;
        } else {
            beyond.push_back(node);
        }
    };
    push(tree.m_root);
    while (count > 0 || !beyond.empty()) {
        const btDbvtNode* node;
        // The overflow list is emptied before the array: its nodes were pushed last, and taking
        // them first keeps the walk depth first. The visitor must not change the tree, since the
        // stack holds bare node pointers.
        if (!beyond.empty()) {
            node = beyond.back();
            beyond.pop_back();
        } else {
            node = room[--count];
        }
        if (!Intersect(node->volume, volume)) {
            continue;
        }
        if (node->isleaf()) {
            visit(static_cast<btDbvtProxy*>(node->data));
        } else {
            push(node->childs[0]);
            push(node->childs[1]);
        }
    }
}

// A ray through up to two trees at once, nearest boxes first, no further than *closest of the ray.
void WalkRay(const btDbvtNode* rootA, const btDbvtNode* rootB, const btVector3& rayFrom,
             btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin, const btVector3& aabbMax,
             const btScalar& closest) {
    // One stack per thread, grown once; queries may run on several threads.
    thread_local std::vector<RayEntry> stack;
    // The stack keeps its capacity between rays. It is shared by every walk on the thread, so a
    // callback must not start another WalkRay from within process.
    stack.clear();
    // The ray's length. Entry distances are in the same unit, so a fraction has to be multiplied
    // by it before the two can be compared: with length 100 and closest 0.25, boxes entered beyond
    // 25.0001 are passed over.
    const btScalar length = rayCallback.m_lambda_max;
    // A little past the hit: a box touching the hit point may still hold an equal or closer one.
    const auto reach = [&] { return length * closest + btScalar(1e-4); };

    const auto enter = [&](const btDbvtNode* node, btScalar limit, btScalar& at) {
        // Growing the node's box by the swept box turns the sweep into a plain ray test against
        // the larger box. For a thin ray both corners are zero and the node's box stays as it is.
        const btVector3 bounds[2] = {node->volume.Mins() - aabbMax, node->volume.Maxs() - aabbMin};
        at = 1;
        return btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, at, 0, limit);
    };
    // Nearer entries go on top, so that they are opened first.
    const auto pushPair = [&](const btDbvtNode* a, const btDbvtNode* b) {
        // Read afresh for each pair of children, because a leaf processed since the last push may
        // have lowered closest.
        const btScalar limit = reach();
        btScalar atA = 0;
        btScalar atB = 0;
        const bool hitA = a != nullptr && enter(a, limit, atA);
        const bool hitB = b != nullptr && enter(b, limit, atB);
        if (hitA && hitB) {
            if (atA < atB) {
                stack.push_back({b, atB});
                stack.push_back({a, atA});
            } else {
                stack.push_back({a, atA});
                stack.push_back({b, atB});
            }
        } else if (hitA) {
            stack.push_back({a, atA});
        } else if (hitB) {
            stack.push_back({b, atB});
        }
    };

    pushPair(rootA, rootB);
    while (!stack.empty()) {
        const RayEntry entry = stack.back();
        stack.pop_back();
        // A hit at the very start of the ray cannot be beaten, so the rest of the stack is
        // dropped.
        if (closest <= 0) {
            break;
        }
        if (entry.enter > reach()) {
            continue;  // a closer hit came in since the box was queued
        }
        if (entry.node->isleaf()) {
            rayCallback.process(static_cast<btBroadphaseProxy*>(entry.node->data));
        } else {
            pushPair(entry.node->childs[0], entry.node->childs[1]);
        }
    }
}

}  // namespace

// Keeps a pointer to the caller's fraction, not a copy, so the variable must outlive the scope.
// The former pointer is remembered and put back by the destructor, which lets scopes nest as long
// as they close in reverse order.
QueryBroadphase::ClosestRayScope::ClosestRayScope(const btScalar& fraction) : previous_(tClosestFraction) {
    tClosestFraction = &fraction;
}

QueryBroadphase::ClosestRayScope::~ClosestRayScope() { tClosestFraction = previous_; }

QueryBroadphase::QueryBroadphase() { rested_.reserve(64); }

QueryBroadphase::~QueryBroadphase() = default;

// Queues the proxy; nothing moves until TakeRested runs. Queueing it twice does no harm: once the
// first entry has taken it into the crowd, the second finds kCrowdStage and is dropped.
void QueryBroadphase::RestKinematic(btBroadphaseProxy* proxy) {
    if (proxy != nullptr && static_cast<btDbvtProxy*>(proxy)->stage != kCrowdStage) {
        rested_.push_back(static_cast<btDbvtProxy*>(proxy));
    }
}

// Gives a crowd proxy back in the state Bullet expects of a resting one: a leaf in the fixed set,
// stage STAGECOUNT and a place in that stage's list. It must run before the proxy's bounds change,
// because GridRemove works out the cells from m_aabbMin and m_aabbMax as they were on insertion.
void QueryBroadphase::ReturnToResting(btDbvtProxy& proxy) {
    GridRemove(proxy);
    crowd_.remove(proxy.leaf);
    proxy.leaf = m_sets[FIXED_SET].insert(btDbvtVolume::FromMM(proxy.m_aabbMin, proxy.m_aabbMax), &proxy);
    proxy.stage = STAGECOUNT;
    ListAppend(&proxy, m_stageRoots[STAGECOUNT]);
}

// Pairs the proxy with the crowd members whose boxes overlap its leaf's. The proxy's leaf must be
// up to date, so callers run Bullet's own step first. m_newpairs is raised as Bullet does for
// pairs it finds itself, since its pair cleanup sizes its work by that count.
void QueryBroadphase::CollideWithCrowd(btDbvtProxy& proxy) {
    VisitOverlapping(crowd_, proxy.leaf->volume, [&](btDbvtProxy* other) {
        if (other != &proxy) {
            m_paircache->addOverlappingPair(&proxy, other);
            ++m_newpairs;
        }
    });
}

// Goes through the queue once and packs the entries that must wait to its front. An entry leaves
// the queue when it is in the crowd already, when its object no longer sleeps as a kinematic one,
// or when it is moved over here.
void QueryBroadphase::TakeRested() {
    size_t kept = 0;
    for (btDbvtProxy* proxy : rested_) {
        if (proxy->stage == kCrowdStage) {
            continue;
        }
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const bool resting = object != nullptr && object->isKinematicObject() &&
                             object->getActivationState() == ISLAND_SLEEPING;
        if (!resting) {
            continue;  // moved or woken again before it settled
        }
        if (proxy->stage != STAGECOUNT) {
            rested_[kept++] = proxy;  // Bullet moves it to the resting set within two steps
            continue;
        }
        // Bullet's list and tree have to let go while stage and leaf still describe its resting
        // set; the next lines overwrite both. GridInsert comes after the tree insertion because it
        // looks at the number of leaves.
        ListRemove(proxy, m_stageRoots[STAGECOUNT]);
        m_sets[FIXED_SET].remove(proxy->leaf);
        proxy->leaf = crowd_.insert(btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax), proxy);
        proxy->stage = kCrowdStage;
        GridInsert(*proxy);
        ++takenSinceRebuild_;
    }
    rested_.resize(kept);
    // A crowd that came to rest in one go is rebuilt top-down, as the city's tree is.
    if (takenSinceRebuild_ >= 32 && takenSinceRebuild_ * 10 >= crowd_.m_leaves) {
        // The rebuild waits for at least 32 newcomers that make up a tenth of the tree. With 40
        // taken, a tree of 300 leaves is rebuilt (400 >= 300), while one of 500 is left alone (400
        // < 500) and the count goes on growing.
        crowd_.optimizeTopDown();
        takenSinceRebuild_ = 0;
    }
}

btBroadphaseProxy* QueryBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* dispatcher) {
    btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                                             collisionFilterMask, dispatcher);
    if (crowd_.m_root != nullptr) {
        // Bullet has paired the new proxy within its own trees; pairs with sleeping crowd members
        // would be missed without this search.
        CollideWithCrowd(*static_cast<btDbvtProxy*>(proxy));
    }
    return proxy;
}

void QueryBroadphase::destroyProxy(btBroadphaseProxy* absproxy, btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    if (proxy->stage == kCrowdStage) {
        // Bullet removes a leaf from the tree that the stage names, so a crowd proxy has to be
        // back in the fixed set before the base class destroys it.
        ReturnToResting(*proxy);
    }
    // Clears out every queued entry of the proxy, since TakeRested would otherwise read it after
    // it is gone.
    std::erase(rested_, proxy);
    btDbvtBroadphase::destroyProxy(absproxy, dispatcher);
}

void QueryBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    if (proxy->stage == kCrowdStage) {
        ReturnToResting(*proxy);  // it moves: Bullet takes it from there
    }
    const btDbvtNode* leaf = proxy->leaf;
    // The volume is copied because Bullet may replace the leaf during the update. Afterwards the
    // old pointer is just compared, never followed.
    const btDbvtVolume before = leaf->volume;
    btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
    // Bullet looked for new pairs in its own trees when the box left its old bounds; so do we in ours.
    if (crowd_.m_root != nullptr && (proxy->leaf != leaf || !SameVolume(before, proxy->leaf->volume))) {
        CollideWithCrowd(*proxy);
    }
}

void QueryBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Bullet goes first: this call is where it moves proxies that stayed still into its resting
    // set, so TakeRested can pick them up in the same pass.
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    if (!rested_.empty()) {
        TakeRested();
    }
}

void QueryBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
    if (crowd_.m_root != nullptr) {
        // An empty crowd has no root to read, hence the check; otherwise the result grows to take
        // in the crowd's box.
        aabbMin.setMin(crowd_.m_root->volume.Mins());
        aabbMax.setMax(crowd_.m_root->volume.Maxs());
    }
}

void QueryBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
    // What the callback returns is ignored, so it hears of every overlapping crowd member and
    // cannot end the walk early.
    VisitOverlapping(crowd_, btDbvtVolume::FromMM(aabbMin, aabbMax), [&](btDbvtProxy* proxy) { callback.process(proxy); });
}

void QueryBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
    const btScalar* closest = tClosestFraction;
    if (closest == nullptr) {
        btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
        if (crowd_.m_root != nullptr) {
            // Without a live fraction nothing may be cut short, so a constant 1 keeps the reach at
            // the ray's full length.
            const btScalar whole = 1;
            WalkRay(crowd_.m_root, nullptr, rayFrom, rayCallback, aabbMin, aabbMax, whole);
        }
        return;
    }
    // The city first: its hit bounds the search of the crowd.
    WalkRay(m_sets[DYNAMIC_SET].m_root, m_sets[FIXED_SET].m_root, rayFrom, rayCallback, aabbMin, aabbMax, *closest);
    if (crowd_.m_root == nullptr || *closest <= 0) {
        return;
    }
    // A zero box means a thin ray, which touches just the cells under its line. A sweep has width
    // and could reach boxes in neighbouring cells that the grid walk never opens, so it takes the
    // tree.
    if (aabbMin.isZero() && aabbMax.isZero()) {
        GridRay(rayFrom, rayTo, rayCallback, *closest);
    } else {
        WalkRay(crowd_.m_root, nullptr, rayFrom, rayCallback, aabbMin, aabbMax, *closest);  // a sweep
    }
}

// ---------------------------------------------------------------- the crowd's cells

int64_t QueryBroadphase::CellKey(int x, int z) {
    // x fills the upper half and z the lower. z passes through uint32_t so that a negative one
    // does not spread its sign over x: (1, -1) gives 0x00000001FFFFFFFF, from which key >> 32
    // reads 1 and the low half reads -1 again.
    return (static_cast<int64_t>(x) << 32) ^ static_cast<int64_t>(static_cast<uint32_t>(z));
}

// Looks a cell up without making it; null when there is none. The dense table answers with one
// read while it is on, and hashing does otherwise. The pointer goes into cells_ and is lost when
// MakeCell grows the table.
QueryBroadphase::Cell* QueryBroadphase::FindCell(int x, int z) {
    if (denseOn_) {
        // As unsigned numbers, cells left of or before the origin wrap to huge values, so one
        // comparison per axis covers both ends: an offset of -1 becomes 4294967295.
        const auto dx = static_cast<uint32_t>(x - denseX0_);
        const auto dz = static_cast<uint32_t>(z - denseZ0_);
        if (dx >= static_cast<uint32_t>(denseWidth_) || dz >= static_cast<uint32_t>(denseDepth_)) {
            return nullptr;
        }
        const int32_t index = dense_[static_cast<size_t>(dz) * static_cast<size_t>(denseWidth_) + dx];
        return index < 0 ? nullptr : &cells_[static_cast<size_t>(index)];
    }
    if (cells_.empty()) {
        return nullptr;
    }
    const int64_t key = CellKey(x, z);
    // The mask works because the table's size is a power of two (1024, then doubled). The probe
    // below ends because at least half of the entries stay unused.
    const size_t mask = cells_.size() - 1;
    size_t index = static_cast<size_t>(static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull >> 20) & mask;
    while (cells_[index].used) {
        if (cells_[index].key == key) {
            return &cells_[index];
        }
        index = (index + 1) & mask;
    }
    return nullptr;
}

// Returns the cell, making it when needed. Growing the table moves all cells, so a reference from
// an earlier call must not be kept across this one.
QueryBroadphase::Cell& QueryBroadphase::MakeCell(int x, int z) {
    if (Cell* cell = FindCell(x, z)) {
        return *cell;
    }
    // Cells are kept once made (a street stays a street), so the table only grows, at half full.
    bool moved = false;
    // An empty table starts at 1024 entries. There the 512th cell still fits (1024 is not above
    // 1024), and the 513th makes it grow to 2048.
    if (static_cast<size_t>(usedCells_ + 1) * 2 > cells_.size()) {
        std::vector<Cell> old = std::move(cells_);
        cells_.clear();
        cells_.resize(std::max<size_t>(1024, old.size() * 2));
        usedCells_ = 0;
        denseOn_ = false;  // the indices change
        rehashing_ = true;
        for (Cell& cell : old) {
            if (cell.used) {
                // Calls itself for each old cell. The new table is large enough that no second
                // growth starts, and rehashing_ holds back the dense table until all indices are
                // final.
                Cell& made = MakeCell(static_cast<int>(cell.key >> 32), static_cast<int>(static_cast<uint32_t>(cell.key)));
                made.boxes = std::move(cell.boxes);
            }
        }
        rehashing_ = false;
        moved = true;
    }
    const int64_t key = CellKey(x, z);
    const size_t mask = cells_.size() - 1;
    size_t index = static_cast<size_t>(static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull >> 20) & mask;
    while (cells_[index].used) {
        index = (index + 1) & mask;
    }
    cells_[index].used = true;
    cells_[index].key = key;
    ++usedCells_;
    if (!rehashing_) {
        const auto dx = static_cast<uint32_t>(x - denseX0_);
        const auto dz = static_cast<uint32_t>(z - denseZ0_);
        // A new cell inside the dense area needs one entry written. After a growth every stored
        // index is stale, and outside the area there is no entry to write, so both cases rebuild.
        if (!moved && denseOn_ && dx < static_cast<uint32_t>(denseWidth_) && dz < static_cast<uint32_t>(denseDepth_)) {
            dense_[static_cast<size_t>(dz) * static_cast<size_t>(denseWidth_) + dx] = static_cast<int32_t>(index);
        } else {
            RebuildDense();
        }
    }
    return cells_[index];
}

// Lays a flat table over the rectangle of used cells, each entry an index into cells_ or -1.
// denseOn_ stays false until the table is complete, so an early return leaves FindCell on hashing.
void QueryBroadphase::RebuildDense() {
    denseOn_ = false;
    int x0 = std::numeric_limits<int>::max();
    int z0 = std::numeric_limits<int>::max();
    int x1 = std::numeric_limits<int>::min();
    int z1 = std::numeric_limits<int>::min();
    for (const Cell& cell : cells_) {
        if (cell.used) {
            const int x = static_cast<int>(cell.key >> 32);
            const int z = static_cast<int>(static_cast<uint32_t>(cell.key));
            x0 = std::min(x0, x);
            z0 = std::min(z0, z);
            x1 = std::max(x1, x);
            z1 = std::max(z1, z);
        }
    }
    // No used cell was found, and the starting extremes still stand the wrong way round.
    if (x0 > x1) {
        return;
    }
    // The margin on both sides lets cells just outside the present rectangle be added later
    // without a rebuild. The sums are made in 64 bits because the difference of two int cells may
    // not fit an int.
    const int64_t width = int64_t(x1) - x0 + 1 + 2 * kDenseMargin;
    const int64_t depth = int64_t(z1) - z0 + 1 + 2 * kDenseMargin;
    if (width * depth > kMaxDenseCells) {
        return;  // found by hashing
    }
    denseX0_ = x0 - kDenseMargin;
    denseZ0_ = z0 - kDenseMargin;
    denseWidth_ = static_cast<int>(width);
    denseDepth_ = static_cast<int>(depth);
    dense_.assign(static_cast<size_t>(width * depth), -1);
    for (size_t i = 0; i < cells_.size(); ++i) {
        const Cell& cell = cells_[i];
        if (cell.used) {
            const int x = static_cast<int>(cell.key >> 32);
            const int z = static_cast<int>(static_cast<uint32_t>(cell.key));
            dense_[static_cast<size_t>(z - denseZ0_) * static_cast<size_t>(denseWidth_) + static_cast<size_t>(x - denseX0_)] =
                static_cast<int32_t>(i);
        }
    }
    denseOn_ = true;
}

namespace {

struct CellRange {
    int x0, z0, x1, z1;
};

// The cells a box covers on the ground plane, both ends included. Rounding goes down, not towards
// zero, so cells stay equally wide across the origin: with a cell of 4, x from -1 to 5 covers
// cells -1 to 1.
CellRange CellsOf(const btDbvtProxy& proxy, btScalar cell) {
    return {static_cast<int>(std::floor(proxy.m_aabbMin.x() / cell)), static_cast<int>(std::floor(proxy.m_aabbMin.z() / cell)),
            static_cast<int>(std::floor(proxy.m_aabbMax.x() / cell)), static_cast<int>(std::floor(proxy.m_aabbMax.z() / cell))};
}

}  // namespace

void QueryBroadphase::GridInsert(btDbvtProxy& proxy) {
    // The proxy is in the crowd's tree by now, so one leaf means it is alone and the height range
    // starts anew. Otherwise the range just widens; removals leave it, which makes it at worst
    // taller than the crowd.
    if (crowd_.m_leaves <= 1) {
        crowdLow_ = proxy.m_aabbMin.y();
        crowdHigh_ = proxy.m_aabbMax.y();
    } else {
        crowdLow_ = std::min(crowdLow_, proxy.m_aabbMin.y());
        crowdHigh_ = std::max(crowdHigh_, proxy.m_aabbMax.y());
    }
    const CellRange range = CellsOf(proxy, kCellSize);
    const CrowdBox box{{proxy.m_aabbMin, proxy.m_aabbMax}, &proxy, range.x1 > range.x0 || range.z1 > range.z0};
    // A box across many cells would need a copy in each, so it goes on a list that GridRay tests
    // for each ray it walks. GridRemove has to apply the same test to look in the right place.
    if (range.x1 - range.x0 >= kWideCells || range.z1 - range.z0 >= kWideCells) {
        wide_.push_back(box);
        return;
    }
    for (int x = range.x0; x <= range.x1; ++x) {
        for (int z = range.z0; z <= range.z1; ++z) {
            MakeCell(x, z).boxes.push_back(box);
        }
    }
}

void QueryBroadphase::GridRemove(btDbvtProxy& proxy) {
    const CellRange range = CellsOf(proxy, kCellSize);
    if (range.x1 - range.x0 >= kWideCells || range.z1 - range.z0 >= kWideCells) {
        std::erase_if(wide_, [&](const CrowdBox& box) { return box.proxy == &proxy; });
        return;
    }
    for (int x = range.x0; x <= range.x1; ++x) {
        for (int z = range.z0; z <= range.z1; ++z) {
            // FindCell, not MakeCell: a removal must not add cells or move the table. The last box
            // fills the gap, as order within a cell carries no meaning.
            if (Cell* cell = FindCell(x, z)) {
                auto found = std::find_if(cell->boxes.begin(), cell->boxes.end(),
                                          [&](const CrowdBox& box) { return box.proxy == &proxy; });
                if (found != cell->boxes.end()) {
                    *found = cell->boxes.back();
                    cell->boxes.pop_back();
                }
            }
        }
    }
}

// Walks a thin ray through the grid and hands the boxes it meets to the callback. closest is read
// again at each test and step, so a hit ends the walk early.
void QueryBroadphase::GridRay(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                              const btScalar& closest) {
    const btScalar length = rayCallback.m_lambda_max;
    if (length <= 0) {
        return;
    }
    const btVector3 direction = (rayTo - rayFrom) / length;
    const auto reach = [&] { return length * closest + btScalar(1e-4); };
    // Boxes that span several cells are met once per ray.
    thread_local std::vector<const btDbvtProxy*> met;
    met.clear();
    const auto test = [&](const CrowdBox& box) {
        btScalar at = 1;
        if (!btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, box.bounds, at, 0, reach())) {
            return;
        }
        if (box.several) {
            // A box met before is not processed again. Only boxes marked as spanning several cells
            // pay for this search; the others are stored once.
            if (std::find(met.begin(), met.end(), box.proxy) != met.end()) {
                return;
            }
            met.push_back(box.proxy);
        }
        rayCallback.process(box.proxy);
    };
    // Wide boxes are in no cell, so they are tested before the walk; a hit among them already
    // shortens it.
    for (const CrowdBox& box : wide_) {
        test(box);
    }
    // Only the stretch of the ray at the crowd's heights.
    btScalar enter = 0;
    btScalar leave = reach();
    if (std::fabs(direction.y()) > btScalar(1e-6)) {
        // Distances at which the ray crosses the lowest and highest level. From y = 10 falling 0.5
        // per unit towards a crowd between 0 and 2, they are 20 and 16; swapped, they limit the
        // walk to 16 to 20.
        btScalar a = (crowdLow_ - rayFrom.y()) / direction.y();
        btScalar b = (crowdHigh_ - rayFrom.y()) / direction.y();
        if (a > b) {
            std::swap(a, b);
        }
        enter = std::max(enter, a);
        // A nearly level ray never crosses these heights within a useful distance, and dividing by
        // its y would blow up; it is either between them all along or misses the crowd.
        leave = std::min(leave, b);
    } else if (rayFrom.y() < crowdLow_ || rayFrom.y() > crowdHigh_) {
        return;
    }
    if (enter > leave) {
        return;
    }
    // Cell by cell along the ray over the ground plane, nearest first.
    const btVector3 start = rayFrom + direction * enter;
    int x = static_cast<int>(std::floor(start.x() / kCellSize));
    int z = static_cast<int>(std::floor(start.z() / kCellSize));
    const int stepX = direction.x() >= 0 ? 1 : -1;
    const int stepZ = direction.z() >= 0 ? 1 : -1;
    const btScalar inf = std::numeric_limits<btScalar>::infinity();
    // Distance from the ray's origin to the first cell border on one axis. With cells of 4, a
    // start at 5 and a direction of 0.8, the border is 8 and lies 3 / 0.8 = 3.75 past enter. An
    // axis the ray hardly moves along gets infinity and is never stepped.
    const auto firstBorder = [&](btScalar origin, btScalar along, int cell, int step) {
        if (std::fabs(along) < btScalar(1e-9)) {
            return inf;
        }
        const btScalar border = static_cast<btScalar>(cell + (step > 0 ? 1 : 0)) * kCellSize;
        return enter + (border - origin) / along;
    };
    btScalar nextX = firstBorder(start.x(), direction.x(), x, stepX);
    btScalar nextZ = firstBorder(start.z(), direction.z(), z, stepZ);
    const btScalar deltaX = std::fabs(direction.x()) < btScalar(1e-9) ? inf : kCellSize / std::fabs(direction.x());
    const btScalar deltaZ = std::fabs(direction.z()) < btScalar(1e-9) ? inf : kCellSize / std::fabs(direction.z());
    btScalar at = enter;
    // at is where the ray enters the current cell. Cells come in order of distance, so once at
    // lies past the reach no later cell can hold a nearer hit. A vertical ray has both borders at
    // infinity and leaves the loop after its single cell.
    while (closest > 0 && at <= std::min(leave, reach())) {
        if (Cell* cell = FindCell(x, z)) {
            for (const CrowdBox& box : cell->boxes) {
                test(box);
            }
        }
        if (nextX < nextZ) {
            at = nextX;
            nextX += deltaX;
            x += stepX;
        } else {
            at = nextZ;
            nextZ += deltaZ;
            z += stepZ;
        }
    }
}

}  // namespace engine
