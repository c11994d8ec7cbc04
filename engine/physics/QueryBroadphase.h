#pragma once

// Bullet's bounding-volume broadphase with two additions for queries in a crowded city. Internal to
// engine/physics.
// - Ray tests that look no further than the closest hit found so far. Bullet walks every box along the
//   whole ray even after a wall 2 m away was hit; in a street full of standing pedestrians that is most
//   of a ray's cost.
// - A tree of its own for resting kinematic bodies (a crowd standing still). In Bullet's one tree of
//   resting boxes, a thousand small boxes in the streets sit among the buildings and every ray down a
//   street opens them; kept apart, a closest-hit ray searches the city first and then the crowd only as
//   far as the city's hit. A closest-hit ray meets the crowd through a grid of street cells, since the
//   ray runs down the very street the crowd stands in and a tree would open box after box along it.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>
#include <vector>

namespace engine {

class QueryBroadphase final : public btDbvtBroadphase {
public:
    /// While one lives on a thread, that thread's ray tests read the closest hit so far (a fraction of
    /// the ray, 0 ends the test) from `fraction` and visit the nearest boxes first.
    class ClosestRayScope {
    public:
        explicit ClosestRayScope(const btScalar& fraction);
        ~ClosestRayScope();
        ClosestRayScope(const ClosestRayScope&) = delete;
        ClosestRayScope& operator=(const ClosestRayScope&) = delete;

    private:
        const btScalar* previous_;
    };

    QueryBroadphase();
    ~QueryBroadphase() override;

    /// A kinematic body was put to rest: once Bullet counts its box as resting, it moves to the crowd's
    /// tree. It comes back the first time its box moves.
    void RestKinematic(btBroadphaseProxy* proxy);
    /// Boxes in the crowd's tree (tests and diagnostics).
    int CrowdCount() const { return crowd_.m_leaves; }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;

private:
    // The stage Bullet never uses: the proxy's leaf is in crowd_.
    static constexpr int kCrowdStage = STAGECOUNT + 1;
    /// Puts a crowd proxy back in Bullet's resting set, as if it had never left.
    void ReturnToResting(btDbvtProxy& proxy);
    /// Pairs of a proxy whose box just moved or appeared with the crowd's boxes.
    void CollideWithCrowd(btDbvtProxy& proxy);
    void TakeRested();

    // The crowd by cells of the ground plane; a box wider than a few cells is kept on a list of its own. Each
    // cell keeps its boxes by value (a resting box never changes: it leaves the crowd when it moves), so a ray
    // reads a cell's boxes in one line instead of visiting each proxy.
    struct CrowdBox {
        btVector3 bounds[2];
        btDbvtProxy* proxy = nullptr;
        bool several = false;  // in more than one cell: met once per ray
    };
    struct Cell {
        int64_t key = 0;
        bool used = false;
        std::vector<CrowdBox> boxes;
    };
    static constexpr btScalar kCellSize = 8;
    static constexpr int kWideCells = 4;
    static int64_t CellKey(int x, int z);
    Cell* FindCell(int x, int z);
    Cell& MakeCell(int x, int z);
    /// Indexes every used cell in dense_ over the used cells' extent (with room around it to grow into).
    void RebuildDense();
    void GridInsert(btDbvtProxy& proxy);
    void GridRemove(btDbvtProxy& proxy);
    /// A closest-hit ray through the crowd's cells, no further than *closest of it.
    void GridRay(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btScalar& closest);

    btDbvt crowd_;
    std::vector<Cell> cells_;
    int usedCells_ = 0;
    bool rehashing_ = false;
    // A ray walks some twenty cells, most of them empty: over the crowd's extent a cell is found by its place
    // in a plain array (its index in cells_, -1 for none) instead of by hashing. Off while the extent is too wide.
    static constexpr int64_t kMaxDenseCells = int64_t(1) << 20;
    static constexpr int kDenseMargin = 16;
    std::vector<int32_t> dense_;
    bool denseOn_ = false;
    int denseX0_ = 0;
    int denseZ0_ = 0;
    int denseWidth_ = 0;
    int denseDepth_ = 0;
    std::vector<CrowdBox> wide_;
    // Heights the crowd's boxes span (grown only; reset when the crowd is gone).
    btScalar crowdLow_ = 0;
    btScalar crowdHigh_ = 0;
    std::vector<btDbvtProxy*> rested_;
    int takenSinceRebuild_ = 0;
};

}  // namespace engine
