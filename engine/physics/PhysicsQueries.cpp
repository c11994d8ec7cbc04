// Ray casts, sweeps and overlaps. Nothing here allocates: results go to caller buffers and Bullet's
// per-query objects live on the stack, so queries nest freely (inside callbacks, inside the loop
// over another query's results).

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletGlue.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/QueryBroadphase.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Reads a collider's body without refreshing the world (queries refresh once, before Bullet runs).
struct PhysicsQueryAccess {
    static Rigidbody* Body(const Collider& collider) { return collider.attached_; }
};

namespace {

// Cap on the length of a query. The end point is origin plus direction times length, so an
// infinite length would give Bullet an end point that is not finite.
constexpr float kMaxQueryDistance = 1.0e5f;

// Brings a caller's distance into 0..kMaxQueryDistance. Infinity and NaN both become the cap, so
// callers may pass infinity for "no limit"; -5 becomes 0 and 250000 becomes 100000.
float ClampDistance(float maxDistance) {
    return std::isfinite(maxDistance) ? std::min(std::max(maxDistance, 0.0f), kMaxQueryDistance) : kMaxQueryDistance;
}

// Writes the fields of a hit that rays and sweeps share. The collider must not be null, so callers
// resolve it first. The normal is copied as given and has to be unit length and in world space
// already.
void FillHit(RaycastHit& hit, Collider* collider, const Vector3& point, const Vector3& normal, float distance,
             int triangleIndex) {
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = collider;
    hit.rigidbody = PhysicsQueryAccess::Body(*collider);
    hit.transform = collider->GetTransform();
    // An index means a triangle only on a mesh collider. Other types get -1, whatever number came
    // along with the hit.
    hit.triangleIndex = collider->Type() == ColliderType::Mesh ? triangleIndex : -1;
}

/// Adds a hit to a multi-hit buffer: one per collider (the nearest), extra colliders dropped.
void InsertHit(std::span<RaycastHit> out, int& count, const RaycastHit& hit) {
    // The scan comes before the capacity check, so a full buffer still takes a nearer hit on a
    // collider it already holds.
    for (int i = 0; i < count; ++i) {
        if (out[i].collider == hit.collider) {
            // Strictly nearer: on a tie the earlier hit stays. SweepAll relies on this to keep its
            // distance 0 entries.
            if (hit.distance < out[i].distance) {
                out[i] = hit;
            }
            return;
        }
    }
    // Room is given in order of arrival, not of distance, since the traversal does not come
    // sorted; the callers sort once at the end.
    if (count < static_cast<int>(out.size())) {
        out[count++] = hit;
    }
}

void SortHits(std::span<RaycastHit> out, int count) {
    // Sorts just the filled part; the slots after count are whatever the caller left there. Hits
    // at equal distance come in no fixed order.
    std::sort(out.begin(), out.begin() + count,
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// Reads the part number that Bullet attaches to a hit: the child in a body's compound, the
// triangle in a standalone mesh. A null info means the shape was hit as a whole, given as -1.
int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

/// Where a segment from a to b (in a box's own frame) enters the box of half extents h, as a fraction of the
/// segment, with the outward normal of the face it enters; false when it misses or starts inside.
bool RayEntersBox(const btVector3& a, const btVector3& b, const btVector3& h, btScalar& fraction, btVector3& normal) {
    // Slab test: on each axis the segment is between the two faces from t1 to t2, and it is in the
    // box where the three intervals overlap. With a = (-5,0,0), b = (5,0,0) and h = (1,1,1), x
    // gives 0.4 to 0.6 and y and z set no limit, so the fraction is 0.4 and the normal (-1,0,0).
    const btVector3 d = b - a;
    btScalar enter = -BT_LARGE_FLOAT;
    btScalar exit = BT_LARGE_FLOAT;
    int axis = -1;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        if (a[i] < -h[i] || a[i] > h[i]) {
            inside = false;
        }
        // The segment runs along this pair of faces, so dividing by d[i] would blow up. It either
        // stays outside them all the way, which is a miss, or between them, which leaves the
        // interval unchanged.
        if (std::fabs(d[i]) < SIMD_EPSILON) {
            if (a[i] < -h[i] || a[i] > h[i]) {
                return false;
            }
            continue;
        }
        btScalar t1 = (-h[i] - a[i]) / d[i];
        btScalar t2 = (h[i] - a[i]) / d[i];
        // Moving towards negative, the segment meets the high face first; the swap keeps t1 as the
        // entry and t2 as the exit.
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        // The box is entered only once the last slab is, so the largest entry wins and its axis
        // tells which face was hit.
        if (t1 > enter) {
            enter = t1;
            axis = i;
        }
        exit = std::min(exit, t2);
    }
    // enter > exit means that one slab is left before another is reached; a negative enter puts
    // the box behind the start, and one above 1 puts it past the end. A start on the surface
    // counts as inside.
    if (inside || axis < 0 || enter > exit || enter < 0 || enter > 1) {
        return false;
    }
    fraction = enter;
    normal.setValue(0, 0, 0);
    // The entered face looks back against the motion: going towards +x the segment meets the low x
    // face, whose normal is -1.
    normal[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

// Inside is kept apart from Miss because HitCapsule hands that case back to Bullet, whereas a miss
// is final.
enum class CapsuleRay { Miss, Hit, Inside };

/// Where a segment from a to b (in a capsule's own frame, its axis along `up`, half height h between the
/// cap centres, radius r) enters the capsule, as a fraction of the segment, with the outward normal.
CapsuleRay RayEntersCapsule(const btVector3& a, const btVector3& b, int up, btScalar h, btScalar r, btScalar& fraction,
                            btVector3& normal) {
    // The point of the core segment closest to a. The capsule is everything within r of that
    // segment, so one squared distance tells whether the ray starts inside or on the surface.
    btVector3 nearest(0, 0, 0);
    nearest[up] = btClamped(a[up], -h, h);
    if ((a - nearest).length2() <= r * r) {
        return CapsuleRay::Inside;
    }
    const btVector3 d = b - a;
    const int i = (up + 1) % 3;
    const int j = (up + 2) % 3;
    // Any value above 1 stands for "nothing met yet", as valid fractions lie in 0..1.
    btScalar best = 2;
    // The side: the infinite cylinder, between the caps.
    const btScalar sideA = d[i] * d[i] + d[j] * d[j];
    // With no motion across the axis the side can't be entered, and the division by sideA would
    // fail; only the caps remain.
    if (sideA > SIMD_EPSILON) {
        // Solves sideA*t*t + 2*sideB*t + sideC = 0 across the axis. With up = 1, h = 1, r = 0.5, a
        // = (-5,0,0) and b = (5,0,0): sideA is 100, sideB -50, sideC 24.75 and disc 25, so t = (50
        // - 5) / 100 = 0.45 and p = (-0.5,0,0).
        const btScalar sideB = a[i] * d[i] + a[j] * d[j];
        const btScalar sideC = a[i] * a[i] + a[j] * a[j] - r * r;
        const btScalar disc = sideB * sideB - sideA * sideC;
        if (disc >= 0) {
            // The smaller root is where the line goes into the cylinder; the larger is where it
            // comes out.
            const btScalar t = (-sideB - std::sqrt(disc)) / sideA;
            const btVector3 p = a + d * t;
            // The cylinder has no ends, so a point beyond the cap centres is not on the capsule
            // and is left to the caps.
            if (t >= 0 && t <= 1 && std::fabs(p[up]) <= h) {
                best = t;
                // The normal points straight away from the axis, so its part along `up` stays
                // zero. Its length is still r here; it is scaled to 1 at the end.
                normal.setValue(0, 0, 0);
                normal[i] = p[i];
                normal[j] = p[j];
            }
        }
    }
    // The caps.
    const btScalar capA = d.length2();
    // Each cap is solved as a full sphere around its centre, with the same quadratic as the side
    // but over all three axes.
    for (const btScalar side : {-h, h}) {
        btVector3 center(0, 0, 0);
        center[up] = side;
        const btVector3 m = a - center;
        const btScalar capB = m.dot(d);
        const btScalar disc = capB * capB - capA * (m.length2() - r * r);
        // Skips a segment too short to divide by, and a line that passes the sphere by.
        if (capA <= SIMD_EPSILON || disc < 0) {
            continue;
        }
        const btScalar t = (-capB - std::sqrt(disc)) / capA;
        const btVector3 p = a + d * t;
        // With h above zero, only the half of a sphere beyond its centre belongs to the surface;
        // the other half is buried in the cylinder. The t < best test keeps the earliest of side
        // and caps.
        if (t >= 0 && t <= 1 && t < best && (side > 0 ? p[up] >= h : p[up] <= -h)) {
            best = t;
            normal = p - center;
        }
    }
    if (best > 1) {
        return CapsuleRay::Miss;
    }
    fraction = best;
    // A radius of zero can leave a normal of no length, which must not be normalized.
    if (normal.length2() > 0) {
        normal.normalize();
    }
    return CapsuleRay::Hit;
}

}  // namespace

// Judges a single collider by the trigger setting and then by layer. Rays and sweeps call it for
// children of bodies only, since PreFilter has already settled the standalone ones; overlaps call
// it for every collider they resolve.
bool PhysicsWorld::Accepts(const Collider& collider, const QueryFilter& filter) const {
    if (collider.isTrigger_) {
        // The query's own choice comes first, and the world's queriesHitTriggers_ counts only
        // under UseGlobal.
        const bool hitTriggers = filter.triggers == QueryTriggerInteraction::Collide ||
                                 (filter.triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
        if (!hitTriggers) {
            return false;
        }
    }
    const SceneObject* object = collider.GetSceneObject();
    // A collider without a scene object is treated as being on layer 0.
    return LayerMask::Contains(filter.layerMask, object ? object->Layer() : 0);
}

// Brings transforms changed since the last refresh into the world. It has to run before Bullet is
// called, because the callbacks read poses and bodies as they stand.
void PhysicsWorld::PrepareQuery() const {
    // While the world is simulating, a query from a callback works with the current poses instead
    // of moving objects under the running step.
    if (simulating_) {
        return;
    }
    // Queries are const for their callers, though the refresh changes the world.
    auto* self = const_cast<PhysicsWorld*>(this);
    self->SyncTransforms();
}

// Broadphase pre-filter shared by the query callbacks: standalone colliders are judged whole, body
// compounds child by child when a hit comes in.
static bool PreFilter(const PhysicsWorld& world, const btBroadphaseProxy* proxy, const QueryFilter& filter);

// Collects the hits of one ray. Bullet calls needsCollision for each candidate from the
// broadphase; lone body capsules and standalone boxes are solved right there, and other shapes go
// on to Bullet's narrow phase. Both ways end in addSingleResult, which filters, records and,
// depending on the mode, shortens the ray. It lives for a single rayTest.
struct PhysicsRayQuery final : public btCollisionWorld::RayResultCallback {
    // Closest shortens the ray at each accepted hit, Any stops at the first one, and All leaves
    // the ray at full length and gathers into `out`.
    enum class Mode { Closest, Any, All };

    PhysicsRayQuery(const PhysicsWorld& w, const QueryFilter& f, Mode m, const btVector3& a, const btVector3& b,
                    float length)
        : world(w), filter(f), mode(m), from(a), to(b), rayLength(length) {
        // Has Bullet use its GJK convex cast for convex shapes in place of the default subsimplex
        // cast.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    // Bullet's iterative ray test loses short rays against boxes hundreds of metres wide (a wheel's ray over
    // the city's ground slab), so static boxes are met exactly here and Bullet skips them.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Must come first: it turns away objects without a PhysicsProxy, and p is used below
        // without a null check.
        if (!PreFilter(world, proxy, filter)) {
            return false;
        }
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PhysicsProxy* p = ProxyOf(object);
        const int shapeType = object->getCollisionShape()->getShapeType();
        if (p->kind == PhysicsProxyKind::Body && shapeType == CAPSULE_SHAPE_PROXYTYPE) {
            // A standing crowd is capsules: met exactly here rather than by Bullet's iterative cast.
            return !const_cast<PhysicsRayQuery*>(this)->HitCapsule(*object);
        }
        // Bodies with other shapes, compounds among them, go to Bullet. What is left are
        // standalone boxes, trigger boxes included when the filter lets them in.
        if (p->kind == PhysicsProxyKind::Body || shapeType != BOX_SHAPE_PROXYTYPE) {
            return true;
        }
        const_cast<PhysicsRayQuery*>(this)->HitBox(*object);
        return false;
    }

    /// False when the ray starts inside the capsule (Bullet judges that case).
    bool HitCapsule(const btCollisionObject& object) {
        const btTransform& pose = object.getWorldTransform();
        // The pose only rotates and moves, so a fraction found in the local frame holds for the
        // world segment too.
        const btTransform toLocal = pose.inverse();
        const auto& capsule = static_cast<const btCapsuleShape&>(*object.getCollisionShape());
        btScalar fraction = 0;
        btVector3 normal;
        const CapsuleRay met = RayEntersCapsule(toLocal(from), toLocal(to), capsule.getUpAxis(), capsule.getHalfHeight(),
                                                capsule.getRadius(), fraction, normal);
        if (met == CapsuleRay::Inside) {
            return false;
        }
        if (met == CapsuleRay::Hit) {
            // No shape info, so the index becomes -1. The normal is turned into world space here,
            // which is why true is passed on.
            btCollisionWorld::LocalRayResult result(&object, nullptr, pose.getBasis() * normal, fraction);
            addSingleResult(result, true);
        }
        return true;
    }

    void HitBox(const btCollisionObject& object) {
        const btTransform& pose = object.getWorldTransform();
        const btTransform toLocal = pose.inverse();
        const auto& box = static_cast<const btBoxShape&>(*object.getCollisionShape());
        btScalar fraction = 0;
        btVector3 normal;
        // A ray that starts inside the box reports nothing for it, as needsCollision then keeps
        // Bullet from testing it as well.
        if (!RayEntersBox(toLocal(from), toLocal(to), box.getHalfExtentsWithMargin(), fraction, normal)) {
            return;
        }
        btCollisionWorld::LocalRayResult result(&object, nullptr, pose.getBasis() * normal, fraction);
        addSingleResult(result, true);
    }

    // The returned fraction is the length that Bullet goes on searching with: unchanged for a
    // rejected hit, smaller for an accepted one in Closest, 0 in Any.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const PhysicsProxy* proxy = ProxyOf(result.m_collisionObject);
        const int index = ChildIndexOf(result.m_localShapeInfo);
        Collider* collider = ResolveCollider(proxy, index);
        // A body passes PreFilter if any of its layers match, so the child actually hit still
        // needs its own check. Returning the old fraction lets the ray go on through a rejected
        // child to what lies behind.
        if (collider == nullptr || (proxy->kind == PhysicsProxyKind::Body && !world.Accepts(*collider, filter))) {
            return m_closestHitFraction;
        }
        const btScalar fraction = result.m_hitFraction;
        // The exact box and capsule tests report hits without looking at the best one so far, so
        // farther ones are dropped here.
        if (mode != Mode::All && fraction >= m_closestHitFraction) {
            return m_closestHitFraction;
        }
        // Depending on the shape, Bullet gives the normal in the object's frame or the world's; it
        // is stored in world space either way.
        bestNormal = normalInWorldSpace
                         ? result.m_hitNormalLocal
                         : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        bestCollider = collider;
        bestFraction = fraction;
        // For a body the index numbers a child of the compound, which must not reach the caller as
        // a triangle.
        bestIndex = proxy->kind == PhysicsProxyKind::Body ? -1 : index;
        found = true;
        switch (mode) {
            case Mode::Closest:
                m_closestHitFraction = fraction;
                m_collisionObject = result.m_collisionObject;
                return fraction;
            case Mode::Any:
                m_closestHitFraction = 0;  // ends the traversal
                m_collisionObject = result.m_collisionObject;
                return 0;
            case Mode::All: {
                // The best* fields serve as scratch space here: each hit is built from them and
                // inserted at once. The fraction stays as it is, so colliders farther away are
                // still found.
                RaycastHit hit;
                Fill(hit);
                InsertHit(out, count, hit);
                return m_closestHitFraction;
            }
        }
        return m_closestHitFraction;
    }

    /// The hit last recorded, as the caller sees it.
    void Fill(RaycastHit& hit) const {
        btVector3 normal = bestNormal;
        if (normal.length2() > 0) {
            normal.normalize();
        }
        FillHit(hit, bestCollider, FromBt(from.lerp(to, bestFraction)), FromBt(normal), bestFraction * rayLength,
                bestIndex);
    }

    const PhysicsWorld& world;
    QueryFilter filter;
    Mode mode;
    btVector3 from;
    btVector3 to;
    float rayLength;
    Collider* bestCollider = nullptr;
    btVector3 bestNormal;
    btScalar bestFraction = 1;
    int bestIndex = -1;
    bool found = false;
    // Used by Mode::All alone. It is empty by default and must be set before rayTest, or each hit
    // would be dropped for lack of room.
    std::span<RaycastHit> out;
    int count = 0;
};

// Collects the hits of one moving convex shape. Unlike the ray query it builds the whole
// RaycastHit at once, because Bullet supplies the contact point. With collectAll the sweep keeps
// its full length; without it each accepted hit shortens it.
struct PhysicsSweepQuery final : public btCollisionWorld::ConvexResultCallback {
    PhysicsSweepQuery(const PhysicsWorld& w, const QueryFilter& f, bool all, float length)
        : world(w), filter(f), collectAll(all), sweepLength(length) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return PreFilter(world, proxy, filter); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const PhysicsProxy* proxy = ProxyOf(result.m_hitCollisionObject);
        const int index = ChildIndexOf(result.m_localShapeInfo);
        Collider* collider = ResolveCollider(proxy, index);
        if (collider == nullptr || (proxy->kind == PhysicsProxyKind::Body && !world.Accepts(*collider, filter))) {
            return m_closestHitFraction;
        }
        const btScalar fraction = result.m_hitFraction;
        // Shapes already overlapping at the start are reported by the overlap pass (or skipped).
        if (fraction <= 0 || (!collectAll && fraction >= m_closestHitFraction)) {
            return m_closestHitFraction;
        }
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.length2() > 0) {
            normal.normalize();
        }
        RaycastHit hit;
        // m_hitPointLocal holds a world point despite its name, so only the normal may need
        // turning. The distance is how far the shape travelled, not how far the point is from its
        // start.
        FillHit(hit, collider, FromBt(result.m_hitPointLocal), FromBt(normal), fraction * sweepLength,
                proxy->kind == PhysicsProxyKind::Body ? -1 : index);
        if (collectAll) {
            InsertHit(out, count, hit);
            return m_closestHitFraction;
        }
        best = hit;
        found = true;
        m_closestHitFraction = fraction;
        return fraction;
    }

    const PhysicsWorld& world;
    QueryFilter filter;
    bool collectAll;
    float sweepLength;
    RaycastHit best;
    bool found = false;
    std::span<RaycastHit> out;
    int count = 0;
};

// Passes the colliders touching a query shape to `visit`, until that returns false. Bullet reports
// contact points rather than objects, so one collider can be visited several times and visitors
// must cope with repeats.
template <class Visit>
struct PhysicsOverlapCallback final : public btCollisionWorld::ContactResultCallback {
    PhysicsOverlapCallback(const PhysicsWorld& w, const QueryFilter& f, const btCollisionObject& q, Visit& v)
        : world(w), filter(f), query(q), visit(v) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // contactTest has no way to break off, so after a stop the remaining candidates are
        // refused here.
        return !stopped && PreFilter(world, proxy, filter);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                             const btCollisionObjectWrapper* wrapper1, int, int) override {
        // A positive distance is a gap that Bullet reports because of its margins; exact touching,
        // at 0, counts as overlap.
        if (stopped || point.getDistance() > 0) {
            return 0;
        }
        // Bullet may put the query object on either side of the pair, so it is told apart by
        // address.
        const btCollisionObjectWrapper* other = wrapper0->getCollisionObject() == &query ? wrapper1 : wrapper0;
        // The wrapper can name the child within a compound; where it leads to no collider, the
        // object as a whole is resolved instead.
        Collider* collider = ColliderOfWrapper(other);
        if (collider == nullptr) {
            collider = ResolveCollider(ProxyOf(other->getCollisionObject()), -1);
        }
        if (collider == nullptr || !world.Accepts(*collider, filter)) {
            return 0;
        }
        if (!visit(collider)) {
            stopped = true;
        }
        return 0;
    }

    const PhysicsWorld& world;
    QueryFilter filter;
    const btCollisionObject& query;
    Visit& visit;
    bool stopped = false;
};

static bool PreFilter(const PhysicsWorld& world, const btBroadphaseProxy* proxy, const QueryFilter& filter) {
    const PhysicsProxy* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (p == nullptr) {
        return false;
    }
    // Leaves out a whole hierarchy, such as the caster's own. A body is placed by its own
    // transform, so its child colliders are skipped or kept together; an object without a
    // transform is not skipped.
    if (filter.ignoreBelow != nullptr) {
        const Transform* at = p->kind == PhysicsProxyKind::Body ? (p->body != nullptr ? p->body->GetTransform() : nullptr)
                                                                : (p->object != nullptr ? p->object->GetTransform() : nullptr);
        if (at != nullptr && at->IsChildOf(filter.ignoreBelow)) {
            return false;
        }
    }
    if (p->kind == PhysicsProxyKind::Body) {
        // One shared layer is enough at this stage, since Accepts checks the single child later. A
        // body with no solid colliders can't be hit.
        return p->hasSolids && (p->solidLayers & filter.layerMask) != 0;
    }
    if (p->kind == PhysicsProxyKind::Trigger) {
        // The same trigger rule as in Accepts, which rays and sweeps don't call for standalone
        // colliders. The two have to change together.
        const bool hitTriggers = filter.triggers == QueryTriggerInteraction::Collide ||
                                 (filter.triggers == QueryTriggerInteraction::UseGlobal && world.QueriesHitTriggers());
        if (!hitTriggers) {
            return false;
        }
    }
    // The layer is read now, so a layer change counts for the very next query.
    return p->object != nullptr && LayerMask::Contains(filter.layerMask, p->object->Layer());
}

template <class Visit>
void PhysicsWorld::VisitOverlaps(const btCollisionShape& shape, const Vector3& position, const Quaternion& rotation,
                                 const QueryFilter& filter, Visit&& visit) const {
    // The query object below is never added to the world; contactTest only compares it with what
    // is there. The shape is borrowed and must outlive the call.
    PrepareQuery();
    btCollisionObject query;
    query.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    query.setWorldTransform(ToBt(position, rotation));
    // For a named visitor Visit is deduced as a reference, so the callback works on the caller's
    // own object. That is how OverlapSphere can read collect.count afterwards.
    PhysicsOverlapCallback<Visit> callback(*this, filter, query, visit);
    world_->contactTest(&query, callback);
}

// ---------------------------------------------------------------- rays

bool PhysicsWorld::Raycast(const PhysicsRay& ray, float maxDistance, RaycastHit* hit, QueryFilter filter) const {
    // A zero direction stays zero when normalized and gives no ray, so the answer is false before
    // any work is done.
    const Vector3 direction = ray.direction.Normalized();
    if (direction.SqrMagnitude() == 0.0f) {
        return false;
    }
    PrepareQuery();
    const float length = ClampDistance(maxDistance);
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(ray.origin + direction * length);
    // Without a hit to fill in, any obstacle answers the question, and the cheaper Any mode stops
    // at the first.
    PhysicsRayQuery query(*this, filter, hit ? PhysicsRayQuery::Mode::Closest : PhysicsRayQuery::Mode::Any, from, to,
                          length);
    {
        // The scope is opened on the fraction that addSingleResult lowers, and the inner braces
        // end it as soon as rayTest returns. RaycastAll, whose fraction stays put, opens none.
        const QueryBroadphase::ClosestRayScope closest(query.m_closestHitFraction);
        world_->rayTest(from, to, query);
    }
    // On a miss the caller's hit is left untouched.
    if (query.found && hit != nullptr) {
        query.Fill(*hit);
    }
    return query.found;
}

// Returns how many entries of `out` were filled, nearest first, with at most one for each
// collider.
int PhysicsWorld::RaycastAll(const PhysicsRay& ray, float maxDistance, std::span<RaycastHit> out,
                             QueryFilter filter) const {
    const Vector3 direction = ray.direction.Normalized();
    if (direction.SqrMagnitude() == 0.0f || out.empty()) {
        return 0;
    }
    PrepareQuery();
    const float length = ClampDistance(maxDistance);
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(ray.origin + direction * length);
    PhysicsRayQuery query(*this, filter, PhysicsRayQuery::Mode::All, from, to, length);
    query.out = out;
    world_->rayTest(from, to, query);
    SortHits(out, query.count);
    return query.count;
}

bool PhysicsWorld::Linecast(const Vector3& start, const Vector3& end, RaycastHit* hit, QueryFilter filter) const {
    const Vector3 delta = end - start;
    const float length = delta.Magnitude();
    // Equal end points have no direction, and dividing by their length would be a division by
    // zero.
    if (length <= 0.0f) {
        return false;
    }
    // From (0,0,0) to (0,3,4) this is a ray along (0,0.6,0.8) with length 5, so hit distances are
    // measured from start.
    return Raycast(PhysicsRay{start, delta / length}, length, hit, filter);
}

// ---------------------------------------------------------------- sweeps

bool PhysicsWorld::SweepClosest(const btCollisionShape& shape, const Vector3& position, const Quaternion& rotation,
                                const Vector3& direction, float maxDistance, RaycastHit* hit,
                                const QueryFilter& filter) const {
    const Vector3 dir = direction.Normalized();
    // The isConvex check guards the static_cast below.
    if (dir.SqrMagnitude() == 0.0f || !shape.isConvex()) {
        return false;
    }
    PrepareQuery();
    const float length = ClampDistance(maxDistance);
    // Shapes touching at the start have a fraction of 0 and are skipped, so this finds only what
    // the shape runs into on its way.
    PhysicsSweepQuery query(*this, filter, false, length);
    // Both poses have the same rotation: the shape slides without turning.
    world_->convexSweepTest(static_cast<const btConvexShape*>(&shape), ToBt(position, rotation),
                            ToBt(position + dir * length, rotation), query);
    if (query.found && hit != nullptr) {
        *hit = query.best;
    }
    return query.found;
}

int PhysicsWorld::SweepAll(const btCollisionShape& shape, const Vector3& position, const Quaternion& rotation,
                           const Vector3& direction, float maxDistance, std::span<RaycastHit> out,
                           const QueryFilter& filter) const {
    // Works in two passes over one buffer: first the shapes overlapped at the start, then those
    // met on the way.
    const Vector3 dir = direction.Normalized();
    if (dir.SqrMagnitude() == 0.0f || !shape.isConvex() || out.empty()) {
        return 0;
    }
    int count = 0;
    // Shapes overlapping at the start: distance 0, no point, normal against the sweep.
    VisitOverlaps(shape, position, rotation, filter, [&](Collider* collider) {
        RaycastHit hit;
        FillHit(hit, collider, Vector3::Zero(), -dir, 0.0f, -1);
        InsertHit(out, count, hit);
        return true;
    });
    // VisitOverlaps has already refreshed the world, so PrepareQuery is not called again.
    const float length = ClampDistance(maxDistance);
    PhysicsSweepQuery query(*this, filter, true, length);
    query.out = out;
    // The sweep continues in the same buffer. A collider entered by the overlap pass stands at
    // distance 0, which a later hit can't beat, so it keeps that entry.
    query.count = count;
    world_->convexSweepTest(static_cast<const btConvexShape*>(&shape), ToBt(position, rotation),
                            ToBt(position + dir * length, rotation), query);
    SortHits(out, query.count);
    return query.count;
}

namespace {
/// A capsule shape between two sphere centres, posed at their midpoint.
struct CapsuleQueryShape {
    // Bullet's capsule stands along Y and takes the distance between the sphere centres as its
    // height. For p1 = (0,0,0) and p2 = (0,0,2) the height is 2, the centre (0,0,1), and the
    // rotation turns Y to Z. Equal points give no direction, so the rotation is the identity and
    // the shape acts as a sphere.
    CapsuleQueryShape(const Vector3& p1, const Vector3& p2, float radius)
        : capsule(std::max(radius, 0.0f), (p2 - p1).Magnitude()),
          center((p1 + p2) * 0.5f),
          rotation((p2 - p1).SqrMagnitude() > 0.0f ? Quaternion::FromToRotation(Vector3::Up(), p2 - p1)
                                                   : Quaternion::Identity()) {}
    btCapsuleShape capsule;
    Vector3 center;
    Quaternion rotation;
};

btBoxShape MakeBox(const Vector3& halfExtents) {
    // Takes the size of each half extent without its sign and gives a flat side a little
    // thickness, so a box with a zero extent can still be tested.
    btBoxShape box(btVector3(std::max(std::fabs(halfExtents.x), 1e-4f), std::max(std::fabs(halfExtents.y), 1e-4f),
                             std::max(std::fabs(halfExtents.z), 1e-4f)));
    const btVector3 half = box.getHalfExtentsWithMargin();
    // Keeps the margin small beside the thinnest side: a half extent of 1 gets 0.04, one of 0.1
    // gets 0.02. Bullet takes the margin out of the inner box, so the outer size stays the same.
    box.setMargin(std::min(0.04f, half[half.minAxis()] * 0.2f));
    return box;
}
}  // namespace

// The ray's origin is the centre of the sphere, and the reported distance is the centre's travel
// up to contact. A negative radius counts as 0.
bool PhysicsWorld::SphereCast(const PhysicsRay& ray, float radius, float maxDistance, RaycastHit* hit,
                              QueryFilter filter) const {
    const btSphereShape sphere(std::max(radius, 0.0f));
    return SweepClosest(sphere, ray.origin, Quaternion::Identity(), ray.direction, maxDistance, hit, filter);
}

int PhysicsWorld::SphereCastAll(const PhysicsRay& ray, float radius, float maxDistance, std::span<RaycastHit> out,
                                QueryFilter filter) const {
    const btSphereShape sphere(std::max(radius, 0.0f));
    return SweepAll(sphere, ray.origin, Quaternion::Identity(), ray.direction, maxDistance, out, filter);
}

// The two points are the centres of the end spheres at the start of the sweep; the capsule keeps
// its tilt on the way.
bool PhysicsWorld::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                               float maxDistance, RaycastHit* hit, QueryFilter filter) const {
    const CapsuleQueryShape shape(point1, point2, radius);
    return SweepClosest(shape.capsule, shape.center, shape.rotation, direction, maxDistance, hit, filter);
}

int PhysicsWorld::CapsuleCastAll(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                                 float maxDistance, std::span<RaycastHit> out, QueryFilter filter) const {
    const CapsuleQueryShape shape(point1, point2, radius);
    return SweepAll(shape.capsule, shape.center, shape.rotation, direction, maxDistance, out, filter);
}

bool PhysicsWorld::BoxCast(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                           const Vector3& direction, float maxDistance, RaycastHit* hit, QueryFilter filter) const {
    const btBoxShape box = MakeBox(halfExtents);
    return SweepClosest(box, center, orientation, direction, maxDistance, hit, filter);
}

int PhysicsWorld::BoxCastAll(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                             const Vector3& direction, float maxDistance, std::span<RaycastHit> out,
                             QueryFilter filter) const {
    const btBoxShape box = MakeBox(halfExtents);
    return SweepAll(box, center, orientation, direction, maxDistance, out, filter);
}

// ---------------------------------------------------------------- overlaps

namespace {
/// Collects each collider once into a caller buffer.
struct CollectColliders {
    // Borrowed from the caller; must stay valid during the query.
    std::span<Collider*> out;
    int count = 0;
    bool operator()(Collider* collider) {
        // Filters out the repeats that come from several contact points on one collider.
        for (int i = 0; i < count; ++i) {
            if (out[i] == collider) {
                return true;
            }
        }
        if (count < static_cast<int>(out.size())) {
            out[count++] = collider;
        }
        // Goes on even when the buffer is full, so count never exceeds its size, and a full result
        // may mean that there were more.
        return true;
    }
};
}  // namespace

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::span<Collider*> out,
                                QueryFilter filter) const {
    const btSphereShape sphere(std::max(radius, 0.0f));
    CollectColliders collect{out};
    // `collect` is passed by name, not as a temporary, so that the count can be read back from it.
    VisitOverlaps(sphere, center, Quaternion::Identity(), filter, collect);
    return collect.count;
}

int PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                             std::span<Collider*> out, QueryFilter filter) const {
    const btBoxShape box = MakeBox(halfExtents);
    CollectColliders collect{out};
    VisitOverlaps(box, center, orientation, filter, collect);
    return collect.count;
}

int PhysicsWorld::OverlapCapsule(const Vector3& point1, const Vector3& point2, float radius, std::span<Collider*> out,
                                 QueryFilter filter) const {
    const CapsuleQueryShape shape(point1, point2, radius);
    CollectColliders collect{out};
    VisitOverlaps(shape.capsule, shape.center, shape.rotation, filter, collect);
    return collect.count;
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, QueryFilter filter) const {
    const btSphereShape sphere(std::max(radius, 0.0f));
    bool any = false;
    // The assignment sets `any` and the negation makes the visitor return false, which stops the
    // search at the first accepted collider.
    VisitOverlaps(sphere, center, Quaternion::Identity(), filter, [&](Collider*) { return !(any = true); });
    return any;
}

bool PhysicsWorld::CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                            QueryFilter filter) const {
    // Flat or negative extents are made usable here, just as for the casts.
    const btBoxShape box = MakeBox(halfExtents);
    bool any = false;
    VisitOverlaps(box, center, orientation, filter, [&](Collider*) { return !(any = true); });
    return any;
}

bool PhysicsWorld::CheckCapsule(const Vector3& point1, const Vector3& point2, float radius, QueryFilter filter) const {
    // Equal points are allowed and test a sphere.
    const CapsuleQueryShape shape(point1, point2, radius);
    bool any = false;
    VisitOverlaps(shape.capsule, shape.center, shape.rotation, filter, [&](Collider*) { return !(any = true); });
    return any;
}

}  // namespace engine
