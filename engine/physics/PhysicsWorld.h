#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <typeinfo>
#include <vector>

#include "engine/core/EngineSubsystem.h"
#include "engine/core/Handle.h"
#include "engine/core/TransformChanges.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsTypes.h"

class btCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
struct btOverlapFilterCallback;
class btCollisionObject;
class btCollisionShape;
class btTransform;
class btManifoldPoint;
class btPersistentManifold;

namespace engine {

class Collider;
class Component;
class Engine;
class Joint;
class Rigidbody;
class SceneObject;
class Transform;
struct PhysicsProxy;
struct ColliderHandlerRef;

/// Settings of a physics world.
struct PhysicsSettings {
    Vector3 gravity = Vector3(0.0f, -9.81f, 0.0f);
    /// Whether queries report triggers when they ask for the global default.
    bool queriesHitTriggers = true;
    /// Contact points farther apart than this are not reported as touching.
    float contactOffset = 0.01f;
    /// Solver iterations per step.
    int solverIterations = 10;
    /// Game seconds per physics step, given to the engine's clock by Install; 0 keeps the clock's.
    float fixedTimestep = 0.0f;
    /// For each layer, the layers it collides with (symmetric; everything by default).
    std::array<uint32_t, 32> collisionMatrix = AllLayersCollide();

    static constexpr std::array<uint32_t, 32> AllLayersCollide() {
        std::array<uint32_t, 32> matrix{};
        matrix.fill(LayerMask::kEverything);
        return matrix;
    }
};

/// Ray query input.
struct PhysicsRay {
    Vector3 origin;
    Vector3 direction;  ///< normalised by the query; a zero direction hits nothing
};

/// The physics of one engine: Bullet's dynamics world, the bodies, colliders and joints of the
/// engine's scenes, the layer collision matrix and the queries. One per engine, made on first use
/// (For) or explicitly (Install); the engine's fixed step drives it through OnPhysicsSimulate.
class PhysicsWorld final : public IEngineSubsystem {
public:
    /// An empty world; engines normally get theirs through For or Install.
    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of an engine, made and registered with it on first use; null for a null engine.
    static PhysicsWorld* For(Engine* engine);
    /// The world of Engine::Current(); null when no engine runs.
    static PhysicsWorld* Current();
    /// Makes the engine's world with these settings (or applies them to the existing one), and gives
    /// the engine's clock the step length when the settings name one.
    static PhysicsWorld& Install(Engine& engine, const PhysicsSettings& settings = {});

    // --- settings
    /// The gravity vector (m/s^2).
    Vector3 Gravity() const { return gravity_; }
    /// Sets gravity for every body that uses it, and wakes them.
    void SetGravity(const Vector3& gravity);
    /// The trigger policy of queries that ask for the global default (true: triggers are hit).
    bool QueriesHitTriggers() const { return queriesHitTriggers_; }
    /// Sets that default; it counts from the next query on.
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
    /// Stops (or restores) contacts between two layers; takes effect at the next step.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    /// True when the two layers do not collide.
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    /// The layers a layer collides with, as a mask.
    uint32_t LayerCollisionMask(int layer) const { return layerMatrix_[layer & 31]; }
    /// Replaces the whole collision matrix (made symmetric: two layers collide when both rows say so).
    void SetCollisionMatrix(const std::array<uint32_t, 32>& matrix);

    // --- stepping
    /// Runs one physics step: pushes transform changes, integrates, writes poses back and raises
    /// collision and trigger callbacks. The engine calls it through OnPhysicsSimulate.
    void Simulate(float step);
    /// Pushes every pending change (new colliders, moved transforms) into the simulation now.
    void SyncTransforms();
    /// Applies pending structural changes (colliders added, removed, resized); cheap when none.
    void Refresh();
    /// Number of steps simulated so far.
    uint64_t StepCount() const { return stepCount_; }

    // --- ray queries (direction need not be normalised; maxDistance may be infinite)
    /// Closest hit along the ray; false when nothing in the filter is hit. hit may be null.
    bool Raycast(const PhysicsRay& ray, float maxDistance, RaycastHit* hit, QueryFilter filter = {}) const;
    /// Every collider the ray meets (one hit each, nearest first) into out; returns the count
    /// (extra hits are dropped).
    int RaycastAll(const PhysicsRay& ray, float maxDistance, std::span<RaycastHit> out, QueryFilter filter = {}) const;
    /// Closest hit on the segment from start to end; false when the segment is clear.
    bool Linecast(const Vector3& start, const Vector3& end, RaycastHit* hit, QueryFilter filter = {}) const;

    // --- sweeps (shapes that overlap at the start are skipped by the single-hit forms and
    //     reported with distance 0, point zero and normal -direction by the multi-hit forms)
    bool SphereCast(const PhysicsRay& ray, float radius, float maxDistance, RaycastHit* hit,
                    QueryFilter filter = {}) const;
    int SphereCastAll(const PhysicsRay& ray, float radius, float maxDistance, std::span<RaycastHit> out,
                      QueryFilter filter = {}) const;
    /// Capsule given by the centres of its two cap spheres.
    bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                     float maxDistance, RaycastHit* hit, QueryFilter filter = {}) const;
    int CapsuleCastAll(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                       float maxDistance, std::span<RaycastHit> out, QueryFilter filter = {}) const;
    /// Oriented box given by centre, half extents and rotation.
    bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                 const Vector3& direction, float maxDistance, RaycastHit* hit, QueryFilter filter = {}) const;
    int BoxCastAll(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                   const Vector3& direction, float maxDistance, std::span<RaycastHit> out,
                   QueryFilter filter = {}) const;

    // --- overlaps (each collider once; extra results are dropped)
    /// Colliders overlapping the sphere (or box, or capsule) into out; returns the count.
    int OverlapSphere(const Vector3& center, float radius, std::span<Collider*> out, QueryFilter filter = {}) const;
    int OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                   std::span<Collider*> out, QueryFilter filter = {}) const;
    int OverlapCapsule(const Vector3& point1, const Vector3& point2, float radius, std::span<Collider*> out,
                       QueryFilter filter = {}) const;
    /// True when any collider in the filter overlaps the shape.
    bool CheckSphere(const Vector3& center, float radius, QueryFilter filter = {}) const;
    bool CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                  QueryFilter filter = {}) const;
    /// True when any collider in the filter overlaps the capsule between the two centres.
    bool CheckCapsule(const Vector3& point1, const Vector3& point2, float radius, QueryFilter filter = {}) const;

    /// True when a query with this filter may report the collider (layer and trigger policy).
    bool Accepts(const Collider& collider, const QueryFilter& filter) const;

    // --- engine hooks
    /// Runs Simulate(step) once per fixed step of the engine.
    void OnPhysicsSimulate(Engine& engine, float step) override;
    /// Shows interpolated bodies at their drawn pose for the rest of the frame.
    void OnPhysicsStepsDone(Engine& engine) override;
    /// Puts every interpolated body's transform at the pose between its last two steps, `alpha` of
    /// the way (0: the older, 1: the newer). The engine does it every frame.
    void ShowDrawnPoses(float alpha);

    // --- used by the components (not by game code)
    /// A collider became active and enabled; it joins at the next query or step.
    void RegisterCollider(Collider& collider);
    /// A collider left; its pairs end silently.
    void UnregisterCollider(Collider& collider);
    /// A collider's shape or placement changed; rebuild before the next query or step.
    void MarkColliderDirty(Collider& collider, bool replace);
    /// A collider's material changed; its contacts are remade with the new one.
    void OnMaterialChanged(Collider& collider);
    /// A body became active; it gathers the colliders below it.
    void RegisterBody(Rigidbody& body);
    /// A body left; it comes back at rest (or with a velocity set while it was away).
    void UnregisterBody(Rigidbody& body);
    /// A body's colliders, mass properties or kinematic state changed.
    void MarkBodyDirty(Rigidbody& body);
    /// Re-reads a body's pose from its transform now (teleport).
    void TeleportBody(Rigidbody& body);
    /// A body was given a MovePosition or MoveRotation target for the next step.
    void NoteMoveTarget(Rigidbody& body);
    /// A joint became active; its constraint is made at the next query or step.
    void RegisterJoint(Joint& joint);
    /// A joint left; its constraint is removed now.
    void UnregisterJoint(Joint& joint);
    /// A joint's settings changed; the constraint is remade from the current poses.
    void MarkJointDirty(Joint& joint);
    /// The Bullet world (benchmarks and diagnostics).
    btDiscreteDynamicsWorld& BulletWorld() { return *world_; }

private:
    static constexpr uint32_t kNoSlot = ~0u;
    struct PairState {
        uint64_t key = 0;
        Handle<Collider> a;
        Handle<Collider> b;
        bool trigger = false;
        // A pair of single-shape objects keeps its points in pairPoints_ (slot), with what they add up to. When
        // its bodies both slept as the points were read, Bullet leaves their contact as it is for as long as
        // they sleep on, and the next steps deliver the same points without reading them again.
        bool resting = false;
        bool viewB = false;  // b's view of the points was made too
        uint32_t points = 0;
        uint32_t slot = kNoSlot;
        Vector3 impulseOnA;
        // A single-shape pair's manifold and its place in the dispatcher's list this step, and the gathering
        // pass that found it still resting there (its points and event stand as they were).
        const btPersistentManifold* manifold = nullptr;
        uint32_t manifoldIndex = 0;
        uint32_t keptPass = 0;
    };
    // What a resting single-shape manifold at a place in the dispatcher's list was found to be as the last
    // gathering ended (written or confirmed in that pass): a pair's, or touching nothing. While the same manifold of
    // the same objects sits there and both still rest, its points stand and so does what they made.
    struct KeptManifold {
        const btPersistentManifold* manifold = nullptr;
        const btCollisionObject* object0 = nullptr;
        const btCollisionObject* object1 = nullptr;
        uint32_t pair = 0;  // into pairs_, or kNoSlot: none of its points touches
        uint32_t pass = 0;  // the gathering pass that found it so
    };
    struct PendingEvent;
    class QueryRunner;

    static btTransform BodyFrame(const Rigidbody& body);
    void Place(Collider& collider);
    void Detach(Collider& collider);
    Rigidbody* FindBody(const Collider& collider) const;
    void RebuildBody(Rigidbody& body);
    void AddStandalone(Collider& collider);
    void UpdateStandalonePose(Collider& collider);
    void ReaddObject(btCollisionObject& object);
    void RebuildJoint(Joint& joint);
    void RemoveJointConstraint(Joint& joint);
    /// Joints whose constraint Bullet switched off this step broke: they let go and are reported.
    void CollectBrokenJoints();
    void DeliverJointBreaks();
    void DropPairsOf(uint32_t colliderId);
    /// Brings in what moved since the last call (transforms, re-parentings, layers); after a step,
    /// the poses the step itself wrote are skipped.
    void SyncMoves(bool afterStep);
    void SyncBody(Rigidbody& body, bool afterStep);
    void SyncCollider(Collider& collider, bool afterStep);
    /// Colliders below a body that joined may now belong to it.
    void ReattachBelow(Rigidbody& body);
    /// Re-adds every object to the broadphase after the collision matrix changed.
    void RefilterAll();
    void SetDynamic(Rigidbody& body, bool dynamic);
    void SetInterpolated(Rigidbody& body, bool interpolated);
    /// Interpolated bodies get their simulated pose back before a step reads the transforms.
    void RestoreSimulatedPoses();
    /// CCD from the body's colliders: the sweep sphere fits inside its thinnest part.
    void ApplyContinuousDetection(Rigidbody& body);
    void PreStep(float step);
    void PostStep();
    /// Keeps a kinematic body awake for a while after it moved.
    void WakeKinematic(Rigidbody& body);
    /// Puts kinematic bodies that stood still long enough to rest, like resting dynamic bodies.
    void RestIdleKinematics(float step);
    void GatherContacts();
    void DeliverEvents();
    /// Rebuilds Bullet's tree of resting objects top-down when much static geometry came in.
    void RebuildStaticTree();
    /// Brings pending changes and moved bodies in before a query.
    void PrepareQuery() const;
    template <class Visit>
    void VisitOverlaps(const btCollisionShape& shape, const Vector3& position, const Quaternion& rotation,
                       const QueryFilter& filter, Visit&& visit) const;
    int SweepAll(const btCollisionShape& shape, const Vector3& position, const Quaternion& rotation,
                 const Vector3& direction, float maxDistance, std::span<RaycastHit> out, const QueryFilter& filter) const;
    bool SweepClosest(const btCollisionShape& shape, const Vector3& position, const Quaternion& rotation,
                      const Vector3& direction, float maxDistance, RaycastHit* hit, const QueryFilter& filter) const;
    friend struct PhysicsRayQuery;
    friend struct PhysicsSweepQuery;
    friend struct PhysicsOverlapQuery;

    Vector3 gravity_;
    bool queriesHitTriggers_ = true;
    float contactOffset_ = 0.01f;
    uint32_t layerMatrix_[32];
    uint64_t stepCount_ = 0;
    uint32_t nextColliderId_ = 1;
    // Static objects reach Bullet's resting tree within two steps of being added.
    static constexpr uint64_t kStaticSettleSteps = 2;
    // Fewer new statics than this (or than a tenth of the tree) keep the tree as it is.
    static constexpr uint32_t kStaticRebuildMin = 32;
    uint32_t staticsSinceRebuild_ = 0;
    uint64_t staticTreeStep_ = 0;
    Engine* engine_ = nullptr;

    std::unique_ptr<btCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Joint*> joints_;
    std::vector<Collider*> dirtyColliders_;
    std::vector<Rigidbody*> dirtyBodies_;
    // Transforms of registered bodies and colliders that moved since they were last brought in.
    TransformChangeList changes_;
    std::vector<Transform*> moved_;
    // Bodies the solver moves (not kinematic), bodies with a move target for the next step, kinematic
    // bodies moved by one in this step, and bodies that joined since the last refresh.
    std::vector<Rigidbody*> dynamicBodies_;
    std::vector<Rigidbody*> movers_;
    std::vector<Rigidbody*> kinematicMoved_;
    // Kinematic bodies not yet put to rest; Bullet never rests a kinematic body by itself.
    std::vector<Rigidbody*> awakeKinematics_;
    std::vector<Rigidbody*> joinedBodies_;
    std::vector<Rigidbody*> interpolatedBodies_;
    // Joints with a break force, and those that broke in this step with the force that broke them.
    struct BrokenJoint {
        Handle<Joint> joint;
        float force = 0.0f;
    };
    std::vector<Joint*> breakableJoints_;
    std::vector<BrokenJoint> brokenJoints_;
    float stepLength_ = 0.02f;
    bool jointsDirty_ = false;
    bool layersDirty_ = false;
    bool simulating_ = false;
    bool refreshing_ = false;

    // The touching pairs of the last step, sorted by key, and this step's as they are found; a step's
    // pairs meet the last step's in one pass over both (enter, stay, exit).
    std::vector<PairState> pairs_;
    std::vector<PairState> nextPairs_;
    std::vector<PairState> exitedPairs_;
    // Runs of consecutive contact points of one pair (a manifold's points), sorted by pair instead of the points.
    struct ContactRun {
        uint64_t key = 0;
        Collider* a = nullptr;
        Collider* b = nullptr;
        // Two single-shape objects: their manifold, whose points are read (into the pair's slot) only when the
        // pair's last points cannot stand.
        const btPersistentManifold* manifold = nullptr;
        uint32_t manifoldIndex = 0;
        Vector3 impulseOnA;
        uint32_t begin = 0;  // into contactPoints_, as a sees them
        uint32_t count = 0;
        bool trigger = false;
        bool flip = false;     // a is Bullet's second object
        bool resting = false;  // both objects sleep (or are static)
    };
    std::vector<ContactRun> contactRuns_;
    // (pair key, run index): sorting these orders the runs by pair, and within a pair as Bullet gave them.
    std::vector<std::pair<uint64_t, uint32_t>> runOrder_;
    // The last step's order of runs: while the manifolds stay as they were it is this step's too.
    std::vector<uint32_t> lastRunOrder_;
    // Slots of kSlotPoints points: a's view of a single-shape pair's points, then b's.
    static constexpr uint32_t kSlotPoints = 8;
    std::vector<ContactPoint> pairPoints_;
    std::vector<uint32_t> freeSlots_;
    /// Reads a single-shape pair's points into its slot; false when none of them touches.
    bool ReadPairPoints(const ContactRun& run, PairState& pair, bool viewB);
    void FreeSlot(PairState& pair);
    static PairState NewPair(uint64_t key, const ContactRun& run);
    /// A collider's body's velocity from before the step (a kinematic body's as it moved), zero without one.
    static Vector3 ContactVelocity(const Collider* collider);
    /// The Stay event of a pair whose points stand as they were.
    void AddKeptEvent(const PairState& pair);
    /// Objects came, went or changed shape, filter or material: manifolds are matched to pairs afresh.
    void ForgetKeptManifolds() {
        keptValid_ = false;
        eventsSteady_ = false;
    }
    std::vector<KeptManifold> keptManifolds_;
    bool keptValid_ = false;
    // This step's events are the kept Stay events of every pair, in order.
    bool eventsSteady_ = false;
    // The points of every run as its first collider sees them, then the views events need besides.
    std::vector<ContactPoint> contactPoints_;
    std::vector<PendingEvent> events_;
    ContactRun& AddContactRun(uint64_t key, Collider* a, Collider* b, bool trigger);
    void AddContactPoint(const btManifoldPoint& point, bool flip);
    /// The collision and trigger handlers that hear of a collider's contacts, looked at once a delivery pass.
    std::span<const ColliderHandlerRef> HandlersOf(const Collider& collider);
    std::span<const ColliderHandlerRef> LookAtHandlers(const Collider& collider);
    // Whether a component's dynamic type is a collision or trigger handler, a body or a collider, remembered
    // per type so that the per-step scans of an object's components run no dynamic_cast.
    struct ComponentKind {
        const std::type_info* type = nullptr;
        bool collision = false;
        bool trigger = false;
        bool body = false;
        bool collider = false;
    };
    ComponentKind KindOf(const Component& component);
    std::vector<ComponentKind> componentKinds_;
    bool HasHandlers(const Collider& collider, bool trigger);
    uint32_t deliveryPass_ = 0;
    // The engine's count of components that came or went, as the last gathering ended.
    uint64_t gatherChanges_ = 0;
};

}  // namespace engine
