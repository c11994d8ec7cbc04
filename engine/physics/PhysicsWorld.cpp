#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/BulletMemory.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <typeinfo>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/HierarchyChanges.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletGlue.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsDynamicsWorld.h"
#include "engine/physics/QueryBroadphase.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

bool MaterialCallback(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                      const btCollisionObjectWrapper* wrapper1, int, int) {
    const Collider* c0 = ColliderOfWrapper(wrapper0);
    const Collider* c1 = ColliderOfWrapper(wrapper1);
    const PhysicMaterial& m0 = c0 ? c0->EffectiveMaterial() : PhysicMaterial::Default();
    const PhysicMaterial& m1 = c1 ? c1->EffectiveMaterial() : PhysicMaterial::Default();
    point.m_combinedFriction =
        PhysicMaterial::Combine(m0.dynamicFriction, m1.dynamicFriction, m0.frictionCombine, m1.frictionCombine);
    point.m_combinedRestitution =
        PhysicMaterial::Combine(m0.bounciness, m1.bounciness, m0.bounceCombine, m1.bounceCombine);
    return true;
}

// Objects whose colliders all use the default material combine in Bullet's own way (friction and
// restitution multiply), which gives the default pair the same values as our combine modes; only
// objects with a material of their own pay for the per-contact callback.
bool NeedsMaterialCallback(const std::vector<Collider*>& colliders) {
    for (const Collider* collider : colliders) {
        if (collider->Material()) {
            return true;
        }
    }
    return false;
}

void ApplyMaterialMode(btCollisionObject& object, bool custom) {
    const PhysicMaterial& standard = PhysicMaterial::Default();
    object.setFriction(std::sqrt(standard.dynamicFriction));
    object.setRestitution(std::sqrt(standard.bounciness));
    int flags = object.getCollisionFlags();
    flags = custom ? (flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK)
                   : (flags & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    object.setCollisionFlags(flags);
}

// A component's handler interface. Where it sits inside the object depends on the component's type alone, so the
// cast is worked out once per type and thread; every step meets the same few handler types again.
template <class Handler>
Handler* HandlerOf(Component& component) {
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
    };
    constexpr size_t kSlots = 64;  // power of two
    thread_local std::array<Entry, kSlots> cache{};
    const std::type_info* type = &typeid(component);
    const size_t first = (reinterpret_cast<uintptr_t>(type) >> 4) & (kSlots - 1);
    for (size_t probe = 0; probe < 4; ++probe) {
        const Entry& entry = cache[(first + probe) & (kSlots - 1)];
        if (entry.type == type) {
            return reinterpret_cast<Handler*>(reinterpret_cast<char*>(&component) + entry.offset);
        }
    }
    Handler* handler = dynamic_cast<Handler*>(&component);
    if (handler != nullptr) {
        for (size_t probe = 0; probe < 4; ++probe) {
            Entry& entry = cache[(first + probe) & (kSlots - 1)];
            if (entry.type == nullptr) {
                entry = {type, reinterpret_cast<char*>(handler) - reinterpret_cast<char*>(&component)};
                break;
            }
        }
    }
    return handler;
}

bool IsDynamicBody(const Rigidbody* body) { return body != nullptr && !body->IsKinematic(); }

int LayerOf(const Component* component) {
    const SceneObject* object = component ? component->GetSceneObject() : nullptr;
    return object ? object->Layer() : 0;
}

// One row of the sequential-impulse solver (a joint's row or a contact's friction), as Bullet's own reference row
// solver does it and with the same results, the products and impulses four lanes at a time: the packaged Bullet is
// built without its vector row solver, and joint rows are most of a ragdoll's step.
inline __m128 Lanes(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }  // pools keep 8-byte alignment
inline void Store(btVector3& v, __m128 lanes) { _mm_storeu_ps(v.m_floats, lanes); }

// The change of a row's impulse from its four products (A's linear and angular, B's), clamped to the row's limits;
// `applied` becomes the new total. The dot products are summed as Bullet sums them ((x + y) + z each, then the two
// of a body), so that the results are Bullet's to the last bit: the products lane by lane, the sums over the
// transposed lanes.
inline float RowImpulse(__m128 p1, __m128 q1, __m128 p2, __m128 q2, float rhs, float cfm, float jacobian, float lower,
                        float upper, float& applied) {
    _MM_TRANSPOSE4_PS(p1, q1, p2, q2);  // now x, y, z, w of the four products
    alignas(16) float dots[4];
    _mm_store_ps(dots, _mm_add_ps(_mm_add_ps(p1, q1), p2));
    float delta = rhs - applied * cfm;
    delta -= (dots[0] + dots[1]) * jacobian;
    delta -= (dots[2] + dots[3]) * jacobian;
    const float sum = applied + delta;
    if (sum < lower) {
        delta = lower - applied;
        applied = lower;
    } else if (sum > upper) {
        delta = upper - applied;
        applied = upper;
    } else {
        applied = sum;
    }
    return delta;
}

btScalar SolveRowGeneric(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& c) {
    const float delta = RowImpulse(_mm_mul_ps(Lanes(c.m_contactNormal1), Lanes(bodyA.m_deltaLinearVelocity)),
                                   _mm_mul_ps(Lanes(c.m_relpos1CrossNormal), Lanes(bodyA.m_deltaAngularVelocity)),
                                   _mm_mul_ps(Lanes(c.m_contactNormal2), Lanes(bodyB.m_deltaLinearVelocity)),
                                   _mm_mul_ps(Lanes(c.m_relpos2CrossNormal), Lanes(bodyB.m_deltaAngularVelocity)),
                                   c.m_rhs, c.m_cfm, c.m_jacDiagABInv, c.m_lowerLimit, c.m_upperLimit, c.m_appliedImpulse);
    const __m128 impulse = _mm_set1_ps(delta);
    const auto apply = [impulse](btSolverBody& body, const btVector3& normal, const btVector3& angular) {
        if (body.m_originalBody == nullptr) {
            return;
        }
        const __m128 linear = _mm_mul_ps(_mm_mul_ps(Lanes(normal), Lanes(body.m_invMass)), impulse);
        Store(body.m_deltaLinearVelocity,
              _mm_add_ps(Lanes(body.m_deltaLinearVelocity), _mm_mul_ps(linear, Lanes(body.m_linearFactor))));
        Store(body.m_deltaAngularVelocity,
              _mm_add_ps(Lanes(body.m_deltaAngularVelocity),
                         _mm_mul_ps(Lanes(angular), _mm_mul_ps(impulse, Lanes(body.m_angularFactor)))));
    };
    apply(bodyA, c.m_contactNormal1, c.m_angularComponentA);
    apply(bodyB, c.m_contactNormal2, c.m_angularComponentB);
    return static_cast<btScalar>(delta * (1. / c.m_jacDiagABInv));
}

// A joint row as the joint passes solve it, packed in their order: what stays fixed through the step's iterations
// is read or worked out once (the row's values, each body's n * invMass, 1 / jacDiagABInv), so each pass reads one
// line of rows and the moving bodies' deltas. The arithmetic is SolveRowGeneric's, to the last bit.
struct alignas(16) JointRow {
    __m128 normal1, cross1, normal2, cross2;     // the row's Jacobian, for the dot products
    __m128 linear1, angular1, linear2, angular2;  // what one unit of impulse adds to each body's deltas
    btSolverBody* bodyA = nullptr;
    btSolverBody* bodyB = nullptr;
    double inverseJacobian = 0.0;
    float rhs = 0.0f, cfm = 0.0f, jacobian = 0.0f, lower = 0.0f, upper = 0.0f, applied = 0.0f;
    int index = 0;       // the row in Bullet's pool
    int iterations = 0;  // solved while the pass is below this
    unsigned char apply = 0;  // kMovesA | kScaledA | kMovesB | kScaledB
};

// Whether a row changes each body, and whether that body's linear or angular factors are not all 1.
constexpr unsigned char kMovesA = 1, kScaledA = 2, kMovesB = 4, kScaledB = 8;

bool UnitFactors(const btSolverBody& body) {
    for (int i = 0; i < 3; ++i) {
        if (body.m_linearFactor[i] != 1.0f || body.m_angularFactor[i] != 1.0f) {
            return false;
        }
    }
    return true;
}

inline float SolveJointRow(JointRow& row) {
    btSolverBody& bodyA = *row.bodyA;
    btSolverBody& bodyB = *row.bodyB;
    const float delta = RowImpulse(_mm_mul_ps(row.normal1, Lanes(bodyA.m_deltaLinearVelocity)),
                                   _mm_mul_ps(row.cross1, Lanes(bodyA.m_deltaAngularVelocity)),
                                   _mm_mul_ps(row.normal2, Lanes(bodyB.m_deltaLinearVelocity)),
                                   _mm_mul_ps(row.cross2, Lanes(bodyB.m_deltaAngularVelocity)), row.rhs, row.cfm,
                                   row.jacobian, row.lower, row.upper, row.applied);
    const __m128 impulse = _mm_set1_ps(delta);
    const auto apply = [impulse](btSolverBody& body, __m128 linear, __m128 angular, bool scaled) {
        __m128 dv = _mm_mul_ps(linear, impulse);
        __m128 dw;
        if (scaled) {
            dv = _mm_mul_ps(dv, Lanes(body.m_linearFactor));
            dw = _mm_mul_ps(angular, _mm_mul_ps(impulse, Lanes(body.m_angularFactor)));
        } else {
            dw = _mm_mul_ps(angular, impulse);  // x * 1 is x, to the bit
        }
        Store(body.m_deltaLinearVelocity, _mm_add_ps(Lanes(body.m_deltaLinearVelocity), dv));
        Store(body.m_deltaAngularVelocity, _mm_add_ps(Lanes(body.m_deltaAngularVelocity), dw));
    };
    if ((row.apply & kMovesA) != 0) {
        apply(bodyA, row.linear1, row.angular1, (row.apply & kScaledA) != 0);
    }
    if ((row.apply & kMovesB) != 0) {
        apply(bodyB, row.linear2, row.angular2, (row.apply & kScaledB) != 0);
    }
    return static_cast<float>(delta * row.inverseJacobian);
}

// The sequential-impulse solver with its rows solved as above and its passes run in line, and the speed at which
// a body is pushed out of a deep overlap (Bullet's split-impulse push) capped by the body's maximum depenetration
// velocity.
class PhysicsSolver final : public btSequentialImpulseConstraintSolver {
public:
    PhysicsSolver() {
        // Room for a few ragdolls' joints, so that the first ones met in play do not grow the lists.
        islandParent_.reserve(256);
        islandStream_.reserve(256);
        for (std::vector<int>& stream : streams_) {
            stream.reserve(128);
        }
        jointRows_.reserve(512);
    }

protected:
    btScalar solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                               int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                               const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override {
        // The set-up before picks Bullet's row solvers again whenever the solver mode changed.
        m_resolveSingleConstraintRowGeneric = &SolveRowGeneric;
        return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyIterations(
            bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    }

    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                  int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override {
        if ((info.m_solverMode & (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS)) != 0) {
            return btSequentialImpulseConstraintSolver::solveSingleIteration(
                iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
        }
        // Bullet's pass, in its order, with the rows solved in line. Rows of bodies that share no moving body
        // commute exactly, so the joint rows of separate islands (ragdolls, mostly) are taken in turns: each
        // island keeps its own order, and the processor works on several islands' chains of rows at once.
        if (iteration == 0) {
            BuildJointSchedule();
        }
        btScalar residual = 0.0f;
        for (JointRow& row : jointRows_) {
            if (iteration < row.iterations) {
                const btScalar r = SolveJointRow(row);
                residual = std::max(residual, r * r);
            }
        }
        if (iteration >= info.m_numIterations) {
            return residual;  // past the contacts' iterations only the joints asked to be solved this often
        }
        for (int j = 0; j < numConstraints; ++j) {
            if (constraints[j]->isEnabled()) {
                const int a = getOrInitSolverBody(constraints[j]->getRigidBodyA(), info.m_timeStep);
                const int b = getOrInitSolverBody(constraints[j]->getRigidBodyB(), info.m_timeStep);
                constraints[j]->solveConstraintObsolete(m_tmpSolverBodyPool[a], m_tmpSolverBodyPool[b], info.m_timeStep);
            }
        }
        for (int j = 0; j < m_tmpSolverContactConstraintPool.size(); ++j) {
            const btSolverConstraint& contact = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
            const btScalar r = m_resolveSingleConstraintRowLowerLimit(m_tmpSolverBodyPool[contact.m_solverBodyIdA],
                                                                      m_tmpSolverBodyPool[contact.m_solverBodyIdB], contact);
            residual = std::max(residual, r * r);
        }
        for (int j = 0; j < m_tmpSolverContactFrictionConstraintPool.size(); ++j) {
            btSolverConstraint& friction = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
            const btScalar total = m_tmpSolverContactConstraintPool[friction.m_frictionIndex].m_appliedImpulse;
            if (total > 0.0f) {
                friction.m_lowerLimit = -(friction.m_friction * total);
                friction.m_upperLimit = friction.m_friction * total;
                const btScalar r = SolveRowGeneric(m_tmpSolverBodyPool[friction.m_solverBodyIdA],
                                                   m_tmpSolverBodyPool[friction.m_solverBodyIdB], friction);
                residual = std::max(residual, r * r);
            }
        }
        for (int j = 0; j < m_tmpSolverContactRollingFrictionConstraintPool.size(); ++j) {
            btSolverConstraint& rolling = m_tmpSolverContactRollingFrictionConstraintPool[j];
            const btScalar total = m_tmpSolverContactConstraintPool[rolling.m_frictionIndex].m_appliedImpulse;
            if (total > 0.0f) {
                const btScalar magnitude = std::min(rolling.m_friction * total, rolling.m_friction);
                rolling.m_lowerLimit = -magnitude;
                rolling.m_upperLimit = magnitude;
                const btScalar r = SolveRowGeneric(m_tmpSolverBodyPool[rolling.m_solverBodyIdA],
                                                   m_tmpSolverBodyPool[rolling.m_solverBodyIdB], rolling);
                residual = std::max(residual, r * r);
            }
        }
        return residual;
    }

    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                           const btContactSolverInfo& info) override {
        for (const JointRow& row : jointRows_) {
            m_tmpSolverNonContactConstraintPool[row.index].m_appliedImpulse = row.applied;
        }
        jointRows_.clear();
        for (int i = 0; i < m_tmpSolverBodyPool.size(); ++i) {
            btSolverBody& solverBody = m_tmpSolverBodyPool[i];
            const PhysicsProxy* proxy = solverBody.m_originalBody ? ProxyOf(solverBody.m_originalBody) : nullptr;
            if (proxy == nullptr || proxy->body == nullptr) {
                continue;
            }
            const btScalar limit = proxy->body->MaxDepenetrationVelocity();
            const btScalar push = solverBody.m_pushVelocity.length();
            if (push > limit) {
                solverBody.m_pushVelocity *= limit / push;
                solverBody.m_turnVelocity *= limit / push;
            }
        }
        return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, numBodies, info);
    }

private:
    static constexpr int kStreams = 4;

    int IslandOf(int body) {
        while (islandParent_[body] != body) {
            islandParent_[body] = islandParent_[islandParent_[body]];
            body = islandParent_[body];
        }
        return body;
    }

    bool Moves(int body) const { return m_tmpSolverBodyPool[body].m_originalBody != nullptr; }

    // The joint rows in Bullet's order within each island of moving bodies, the islands dealt to a few streams
    // (each to the one with the fewest rows so far) and the streams interleaved. Fixed bodies never change, so
    // they join no islands.
    void BuildJointSchedule() {
        const int bodies = m_tmpSolverBodyPool.size();
        const int rows = m_tmpSolverNonContactConstraintPool.size();
        islandParent_.resize(static_cast<size_t>(bodies));
        islandStream_.assign(static_cast<size_t>(bodies), -1);
        for (int i = 0; i < bodies; ++i) {
            islandParent_[i] = i;
        }
        for (int j = 0; j < rows; ++j) {
            const btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[j];
            if (Moves(row.m_solverBodyIdA) && Moves(row.m_solverBodyIdB)) {
                islandParent_[IslandOf(row.m_solverBodyIdA)] = IslandOf(row.m_solverBodyIdB);
            }
        }
        for (std::vector<int>& stream : streams_) {
            stream.clear();
        }
        for (int j = 0; j < rows; ++j) {
            const int index = m_orderNonContactConstraintPool[j];
            const btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[index];
            const int body = Moves(row.m_solverBodyIdA) ? row.m_solverBodyIdA
                             : Moves(row.m_solverBodyIdB) ? row.m_solverBodyIdB
                                                          : -1;
            int stream = 0;  // a row between fixed bodies changes only itself
            if (body >= 0) {
                int& island = islandStream_[static_cast<size_t>(IslandOf(body))];
                if (island < 0) {
                    island = 0;
                    for (int s = 1; s < kStreams; ++s) {
                        if (streams_[s].size() < streams_[island].size()) {
                            island = s;
                        }
                    }
                }
                stream = island;
            }
            streams_[stream].push_back(index);
        }
        jointRows_.clear();
        size_t longest = 0;
        for (const std::vector<int>& stream : streams_) {
            longest = std::max(longest, stream.size());
        }
        for (size_t i = 0; i < longest; ++i) {
            for (const std::vector<int>& stream : streams_) {
                if (i < stream.size()) {
                    jointRows_.push_back(Pack(stream[i]));
                }
            }
        }
    }

    JointRow Pack(int index) {
        const btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[index];
        btSolverBody& bodyA = m_tmpSolverBodyPool[c.m_solverBodyIdA];
        btSolverBody& bodyB = m_tmpSolverBodyPool[c.m_solverBodyIdB];
        JointRow row;
        row.normal1 = Lanes(c.m_contactNormal1);
        row.cross1 = Lanes(c.m_relpos1CrossNormal);
        row.normal2 = Lanes(c.m_contactNormal2);
        row.cross2 = Lanes(c.m_relpos2CrossNormal);
        row.linear1 = _mm_mul_ps(Lanes(c.m_contactNormal1), Lanes(bodyA.m_invMass));
        row.angular1 = Lanes(c.m_angularComponentA);
        row.linear2 = _mm_mul_ps(Lanes(c.m_contactNormal2), Lanes(bodyB.m_invMass));
        row.angular2 = Lanes(c.m_angularComponentB);
        row.bodyA = &bodyA;
        row.bodyB = &bodyB;
        row.inverseJacobian = 1. / c.m_jacDiagABInv;
        row.rhs = c.m_rhs;
        row.cfm = c.m_cfm;
        row.jacobian = c.m_jacDiagABInv;
        row.lower = c.m_lowerLimit;
        row.upper = c.m_upperLimit;
        row.applied = c.m_appliedImpulse;
        row.index = index;
        row.iterations = c.m_overrideNumSolverIterations;
        if (bodyA.m_originalBody != nullptr) {
            row.apply |= UnitFactors(bodyA) ? kMovesA : (kMovesA | kScaledA);
        }
        if (bodyB.m_originalBody != nullptr) {
            row.apply |= UnitFactors(bodyB) ? kMovesB : (kMovesB | kScaledB);
        }
        return row;
    }

    std::vector<int> islandParent_;
    std::vector<int> islandStream_;
    std::array<std::vector<int>, kStreams> streams_;
    std::vector<JointRow> jointRows_;  // this group's joint rows in the order solved; reused from step to step
};

}  // namespace

std::unique_ptr<btConstraintSolver> NewPhysicsSolver() { return std::make_unique<PhysicsSolver>(); }

// The body's frame in Bullet: at its centre of mass, turned like its transform. Read the centre as
// it stands: asking the body for it would refresh the world, and a refresh inside a rebuild would
// make joints against the frame from before the rebuild.
btTransform PhysicsWorld::BodyFrame(const Rigidbody& body) {
    const Transform* t = body.GetTransform();
    const Quaternion rotation = t->Rotation();
    return btTransform(ToBt(rotation), ToBt(t->Position() + rotation * body.centerOfMass_));
}

// Decides which pairs Bullet may test: the layer matrix, and no pairs that can never matter.
struct PhysicsLayerFilter final : public btOverlapFilterCallback {
    const uint32_t* matrix = nullptr;

    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        const auto* o0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
        const PhysicsProxy* a = ProxyOf(o0);
        const PhysicsProxy* b = ProxyOf(o1);
        if (a == nullptr || b == nullptr) {
            return true;
        }
        if (a->body != nullptr && a->body == b->body) {
            return false;
        }
        if (a->kind == PhysicsProxyKind::Body && b->kind == PhysicsProxyKind::Body &&
            a->body->CollisionGroup() != 0 && a->body->CollisionGroup() == b->body->CollisionGroup()) {
            return false;  // bones of one ragdoll
        }
        if ((a->kind == PhysicsProxyKind::Body && !a->hasSolids) ||
            (b->kind == PhysicsProxyKind::Body && !b->hasSolids)) {
            return false;
        }
        const bool aTrigger = a->kind == PhysicsProxyKind::Trigger;
        const bool bTrigger = b->kind == PhysicsProxyKind::Trigger;
        if (a->body == nullptr && b->body == nullptr) {
            return false;  // two pieces of static geometry
        }
        if (!aTrigger && !bTrigger && !IsDynamicBody(a->body) && !IsDynamicBody(b->body)) {
            return false;  // static and kinematic solids never touch each other
        }
        return (matrix[a->filterLayer & 31] & (1u << (b->filterLayer & 31))) != 0;
    }
};

// Persistent state of two colliders that touch or overlap.
enum class PhysicsEventKind : unsigned char { Enter, Stay, Exit };

struct PhysicsWorld::PendingEvent {
    PhysicsEventKind kind = PhysicsEventKind::Enter;
    bool trigger = false;
    Handle<Collider> a;
    Handle<Collider> b;
    // What a and b found as the event was made: good while no component came or went since (gatherChanges_).
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    uint32_t idA = 0;
    uint32_t idB = 0;
    bool pooled = false;  // the views are in pairPoints_, not contactPoints_
    int contactsA = 0;    // index into contactPoints_ of a's view
    int contactsB = 0;    // index of b's view (-1: nobody on b's side listens)
    int contactCount = 0;
    Vector3 impulseOnA;
    Vector3 velocityA;
    Vector3 velocityB;
};

// ---------------------------------------------------------------- lifetime

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : gravity_(settings.gravity),
      queriesHitTriggers_(settings.queriesHitTriggers),
      contactOffset_(settings.contactOffset) {
    EnsureBulletMemory();
    SetCollisionMatrix(settings.collisionMatrix);
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<QueryBroadphase>();
    solver_ = NewPhysicsSolver();
    world_ = std::make_unique<PhysicsDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                    configuration_.get());
    auto filter = std::make_unique<PhysicsLayerFilter>();
    filter->matrix = layerMatrix_;
    filter_ = std::move(filter);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(ToBt(gravity_));
    // Static geometry only moves when we move it; we update its bounds ourselves.
    world_->setForceUpdateAllAabbs(false);
    world_->getSolverInfo().m_numIterations = std::max(1, settings.solverIterations);
    gContactAddedCallback = &MaterialCallback;
    // Room for a busy street's contacts (cars, walkers, ragdolls), so that steps in play do not grow them.
    contactPoints_.reserve(2048);
    contactRuns_.reserve(512);
    runOrder_.reserve(512);
    lastRunOrder_.reserve(512);
    pairs_.reserve(1024);
    nextPairs_.reserve(1024);
    exitedPairs_.reserve(256);
    keptManifolds_.reserve(1024);
    events_.reserve(512);
    pairPoints_.reserve(256 * kSlotPoints);
    freeSlots_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    for (Joint* joint : joints_) {
        RemoveJointConstraint(*joint);
        joint->world_ = nullptr;
        joint->registryIndex_ = -1;
    }
    for (Collider* collider : colliders_) {
        if (collider->object_) {
            world_->removeCollisionObject(collider->object_.get());
            collider->object_.reset();
        }
        collider->attached_ = nullptr;
        collider->world_ = nullptr;
        collider->registryIndex_ = -1;
        collider->id_ = 0;
    }
    for (Rigidbody* body : bodies_) {
        if (body->body_) {
            world_->removeRigidBody(body->body_.get());
        }
        body->solids_.clear();
        body->triggers_.clear();
        body->body_.reset();
        body->compound_.reset();
        body->world_ = nullptr;
        body->registryIndex_ = -1;
    }
}

PhysicsWorld* PhysicsWorld::For(Engine* engine) {
    if (engine == nullptr) {
        return nullptr;
    }
    if (auto* world = engine->GetSubsystem<PhysicsWorld>()) {
        return world;
    }
    return &Install(*engine);
}

PhysicsWorld* PhysicsWorld::Current() { return For(Engine::Current()); }

PhysicsWorld& PhysicsWorld::Install(Engine& engine, const PhysicsSettings& settings) {
    if (settings.fixedTimestep > 0.0f) {
        engine.Clock().SetFixedDeltaTime(settings.fixedTimestep);
    }
    if (auto* world = engine.GetSubsystem<PhysicsWorld>()) {
        world->SetGravity(settings.gravity);
        world->queriesHitTriggers_ = settings.queriesHitTriggers;
        if (world->contactOffset_ != settings.contactOffset) {
            world->contactOffset_ = settings.contactOffset;
            for (PairState& pair : world->pairs_) {
                pair.resting = false;  // which points touch is judged afresh
            }
            world->ForgetKeptManifolds();
        }
        world->world_->getSolverInfo().m_numIterations = std::max(1, settings.solverIterations);
        world->SetCollisionMatrix(settings.collisionMatrix);
        return *world;
    }
    PhysicsWorld* world = engine.AddSubsystem(std::make_unique<PhysicsWorld>(settings));
    world->engine_ = &engine;
    return *world;
}

void PhysicsWorld::SetCollisionMatrix(const std::array<uint32_t, 32>& matrix) {
    for (int a = 0; a < 32; ++a) {
        uint32_t row = 0;
        for (int b = 0; b < 32; ++b) {
            if (LayerMask::Contains(matrix[a], b) && LayerMask::Contains(matrix[b], a)) {
                row |= LayerMask::Bit(b);
            }
        }
        layerMatrix_[a] = row;
    }
    layersDirty_ = true;
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    for (Rigidbody* body : bodies_) {
        if (body->body_ && body->useGravity_) {
            body->body_->setGravity(ToBt(gravity));
            body->body_->activate(true);
        }
    }
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    const int a = layerA & 31;
    const int b = layerB & 31;
    if (ignore) {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    } else {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    }
    layersDirty_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    return (layerMatrix_[layerA & 31] & (1u << (layerB & 31))) == 0;
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::RegisterCollider(Collider& collider) {
    if (collider.world_ == this) {
        return;
    }
    collider.world_ = this;
    collider.id_ = nextColliderId_++;
    collider.heardPass_ = 0;
    collider.registryIndex_ = static_cast<int>(colliders_.size());
    collider.attachDirty_ = true;
    // A collider switched off and on again keeps its shape unless its size or scale changed meanwhile (the
    // setters mark it, and placing it compares the scale), so a blocker that comes and goes builds nothing.
    colliders_.push_back(&collider);
    changes_.Watch(*collider.GetTransform());
    MarkColliderDirty(collider, true);
}

void PhysicsWorld::UnregisterCollider(Collider& collider) {
    if (collider.world_ != this) {
        return;
    }
    Detach(collider);
    DropPairsOf(collider.id_);
    const int index = collider.registryIndex_;
    if (index >= 0 && index < static_cast<int>(colliders_.size())) {
        colliders_[index] = colliders_.back();
        colliders_[index]->registryIndex_ = index;
        colliders_.pop_back();
    }
    if (collider.inDirtyList_) {
        std::erase(dirtyColliders_, &collider);
        collider.inDirtyList_ = false;
    }
    changes_.Unwatch(*collider.GetTransform());
    collider.registryIndex_ = -1;
    collider.world_ = nullptr;
    collider.id_ = 0;
}

void PhysicsWorld::MarkColliderDirty(Collider& collider, bool replace) {
    if (replace) {
        collider.attachDirty_ = true;
    }
    if (!collider.inDirtyList_) {
        collider.inDirtyList_ = true;
        dirtyColliders_.push_back(&collider);
    }
}

void PhysicsWorld::OnMaterialChanged(Collider& collider) {
    ForgetKeptManifolds();
    // Existing contact points keep the combined values they were made with; drop them.
    btCollisionObject* object = collider.object_.get();
    if (object != nullptr) {
        ApplyMaterialMode(*object, collider.Material() != nullptr);
    } else if (collider.attached_ != nullptr && collider.attached_->body_) {
        object = collider.attached_->body_.get();
        ApplyMaterialMode(*object, NeedsMaterialCallback(collider.attached_->solids_));
    }
    if (object != nullptr && object->getBroadphaseHandle() != nullptr) {
        // Bodies asleep on it would find no contact at all until they woke: they are woken to make theirs anew.
        // Static geometry stays at rest.
        const auto wake = [](const btCollisionObject* o) {
            if (!o->isStaticObject()) {
                const_cast<btCollisionObject*>(o)->activate(true);
            }
        };
        const int manifolds = dispatcher_->getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
            if (manifold->getBody0() == object || manifold->getBody1() == object) {
                wake(manifold->getBody0());
                wake(manifold->getBody1());
            }
        }
        world_->getPairCache()->cleanProxyFromPairs(object->getBroadphaseHandle(), dispatcher_.get());
    }
}

void PhysicsWorld::RegisterBody(Rigidbody& body) {
    if (body.world_ == this) {
        return;
    }
    body.world_ = this;
    body.registryIndex_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&body);
    body.compound_ = std::make_unique<btCompoundShape>(true, 4);
    body.proxy_ = std::make_unique<PhysicsProxy>();
    body.proxy_->kind = PhysicsProxyKind::Body;
    body.proxy_->body = &body;
    body.proxy_->solids = &body.solids_;
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, body.compound_.get(), ToBt(body.inertia_));
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    body.body_ = std::make_unique<btRigidBody>(info);
    body.body_->setUserPointer(body.proxy_.get());
    body.body_->setFlags(0);  // no gyroscopic terms: torques act exactly through the inertia
    body.body_->setWorldTransform(BodyFrame(body));
    body.body_->setInterpolationWorldTransform(body.body_->getWorldTransform());
    body.body_->setLinearVelocity(ToBt(body.storedVelocity_));
    body.body_->setAngularVelocity(ToBt(body.storedAngularVelocity_));
    body.gatherDirty_ = true;
    changes_.Watch(*body.GetTransform());
    MarkBodyDirty(body);
    // A new body may take colliders that were static geometry or belonged to a body above it.
    joinedBodies_.push_back(&body);
    if (body.hasMoveTarget_) {
        movers_.push_back(&body);
    }
}

void PhysicsWorld::UnregisterBody(Rigidbody& body) {
    ForgetKeptManifolds();
    if (body.world_ != this) {
        return;
    }
    for (Joint* joint : joints_) {
        if (joint->builtOwn_ == &body || joint->builtOther_ == &body) {
            RemoveJointConstraint(*joint);
            joint->dirty_ = true;
            jointsDirty_ = true;
        }
    }
    if (body.body_) {
        // A pooled body comes back at rest: what moved it before it was put away is gone.
        body.storedVelocity_ = Vector3::Zero();
        body.storedAngularVelocity_ = Vector3::Zero();
        if (body.body_->isInWorld()) {
            world_->removeRigidBody(body.body_.get());
        }
    }
    // Its colliders fall back to a body above or to static geometry.
    const std::vector<Collider*> solids = body.solids_;
    const std::vector<Collider*> triggers = body.triggers_;
    for (Collider* collider : solids) {
        Detach(*collider);
        MarkColliderDirty(*collider, true);
    }
    for (Collider* collider : triggers) {
        Detach(*collider);
        MarkColliderDirty(*collider, true);
    }
    const int index = body.registryIndex_;
    if (index >= 0 && index < static_cast<int>(bodies_.size())) {
        bodies_[index] = bodies_.back();
        bodies_[index]->registryIndex_ = index;
        bodies_.pop_back();
    }
    if (body.inDirtyList_) {
        std::erase(dirtyBodies_, &body);
        body.inDirtyList_ = false;
    }
    body.body_.reset();
    body.compound_.reset();
    body.proxy_.reset();
    body.solids_.clear();
    body.triggers_.clear();
    SetDynamic(body, false);
    SetInterpolated(body, false);
    std::erase(movers_, &body);
    std::erase(kinematicMoved_, &body);
    std::erase(awakeKinematics_, &body);
    body.kinematicAwake_ = false;
    std::erase(joinedBodies_, &body);
    changes_.Unwatch(*body.GetTransform());
    body.registryIndex_ = -1;
    body.world_ = nullptr;
}

void PhysicsWorld::SetDynamic(Rigidbody& body, bool dynamic) {
    if (dynamic == (body.dynamicIndex_ >= 0)) {
        return;
    }
    if (dynamic) {
        body.dynamicIndex_ = static_cast<int>(dynamicBodies_.size());
        dynamicBodies_.push_back(&body);
        return;
    }
    const int index = body.dynamicIndex_;
    dynamicBodies_[index] = dynamicBodies_.back();
    dynamicBodies_[index]->dynamicIndex_ = index;
    dynamicBodies_.pop_back();
    body.dynamicIndex_ = -1;
}

void PhysicsWorld::NoteMoveTarget(Rigidbody& body) {
    if (body.world_ == this) {
        movers_.push_back(&body);
    }
}

void PhysicsWorld::MarkBodyDirty(Rigidbody& body) {
    body.gatherDirty_ = true;
    if (!body.inDirtyList_) {
        body.inDirtyList_ = true;
        dirtyBodies_.push_back(&body);
    }
}

void PhysicsWorld::RegisterJoint(Joint& joint) {
    if (joint.world_ == this) {
        return;
    }
    joint.world_ = this;
    joint.registryIndex_ = static_cast<int>(joints_.size());
    joints_.push_back(&joint);
    MarkJointDirty(joint);
}

void PhysicsWorld::UnregisterJoint(Joint& joint) {
    if (joint.world_ != this) {
        return;
    }
    RemoveJointConstraint(joint);
    const int index = joint.registryIndex_;
    if (index >= 0 && index < static_cast<int>(joints_.size())) {
        joints_[index] = joints_.back();
        joints_[index]->registryIndex_ = index;
        joints_.pop_back();
    }
    joint.registryIndex_ = -1;
    joint.world_ = nullptr;
}

void PhysicsWorld::MarkJointDirty(Joint& joint) {
    joint.dirty_ = true;
    jointsDirty_ = true;
}

// ---------------------------------------------------------------- structure

Rigidbody* PhysicsWorld::FindBody(const Collider& collider) const {
    if (collider.bodiesComponentChanges_ != detail::g_componentChanges ||
        collider.bodiesParentChanges_ != detail::g_parentChanges) {
        collider.bodiesAboveCount_ = 0;
        for (const Transform* t = collider.GetTransform(); t != nullptr; t = t->Parent()) {
            if (Rigidbody* body = t->GetSceneObject()->GetComponent<Rigidbody>()) {
                if (collider.bodiesAboveCount_ == Collider::kBodiesInPlace) {
                    collider.bodiesAboveCount_ = Collider::kBodiesInPlace + 1;
                    break;
                }
                collider.bodiesAbove_[collider.bodiesAboveCount_++] = body;
            }
        }
        collider.bodiesComponentChanges_ = detail::g_componentChanges;
        collider.bodiesParentChanges_ = detail::g_parentChanges;
    }
    if (collider.bodiesAboveCount_ <= Collider::kBodiesInPlace) {
        for (uint32_t i = 0; i < collider.bodiesAboveCount_; ++i) {
            Rigidbody* body = collider.bodiesAbove_[i];
            if (body->world_ == this && body->body_) {
                return body;
            }
        }
        return nullptr;
    }
    for (const Transform* t = collider.GetTransform(); t != nullptr; t = t->Parent()) {
        if (Rigidbody* body = t->GetSceneObject()->GetComponent<Rigidbody>()) {
            if (body->world_ == this && body->body_) {
                return body;
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::Detach(Collider& collider) {
    ForgetKeptManifolds();
    if (collider.object_) {
        if (collider.object_->getBroadphaseHandle() != nullptr) {
            world_->removeCollisionObject(collider.object_.get());
        }
        collider.object_.reset();
    }
    if (Rigidbody* body = collider.attached_) {
        if (collider.isTrigger_ || collider.childIndex_ < 0) {
            std::erase(body->triggers_, &collider);
        }
        if (std::erase(body->solids_, &collider) > 0) {
            // The compound must not keep a shape that is about to be freed.
            if (body->compound_ && collider.shape_ && collider.childIndex_ >= 0) {
                body->compound_->removeChildShape(collider.shape_.get());
            }
            if (body->body_ && collider.shape_ && body->body_->getCollisionShape() == collider.shape_.get()) {
                static btEmptyShape placeholder;
                body->body_->setCollisionShape(&placeholder);
            }
            MarkBodyDirty(*body);
        }
    }
    collider.attached_ = nullptr;
    collider.handlersChanges_ = 0;
    collider.childIndex_ = -1;
}

void PhysicsWorld::AddStandalone(Collider& collider) {
    ForgetKeptManifolds();
    if (!collider.proxy_) {
        collider.proxy_ = std::make_unique<PhysicsProxy>();
    }
    PhysicsProxy& proxy = *collider.proxy_;
    proxy.kind = collider.isTrigger_ ? PhysicsProxyKind::Trigger : PhysicsProxyKind::Static;
    proxy.body = collider.attached_;
    proxy.collider = &collider;
    proxy.object = collider.GetSceneObject();
    proxy.filterLayer = LayerOf(&collider);
    collider.object_ = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *collider.object_;
    object.setCollisionShape(collider.shape_.get());
    object.setUserPointer(&proxy);
    int flags = 0;
    if (collider.isTrigger_) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    if (collider.attached_ != nullptr) {
        // A trigger riding on a body: tested every step, even against static geometry.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        object.setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        object.setActivationState(ISLAND_SLEEPING);
        ++staticsSinceRebuild_;
        staticTreeStep_ = stepCount_ + kStaticSettleSteps;
    }
    object.setCollisionFlags(flags);
    ApplyMaterialMode(object, collider.Material() != nullptr);
    UpdateStandalonePose(collider);
    world_->addCollisionObject(&object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::UpdateStandalonePose(Collider& collider) {
    if (!collider.object_) {
        return;
    }
    Vector3 position;
    Quaternion rotation;
    collider.ShapePose(position, rotation);
    collider.object_->setWorldTransform(ToBt(position, rotation));
    collider.object_->setInterpolationWorldTransform(collider.object_->getWorldTransform());
    if (collider.object_->getBroadphaseHandle() != nullptr) {
        world_->updateSingleAabb(collider.object_.get());
    }
}

void PhysicsWorld::ReaddObject(btCollisionObject& object) {
    ForgetKeptManifolds();
    if (object.getBroadphaseHandle() == nullptr) {
        return;
    }
    if (auto* body = btRigidBody::upcast(&object)) {
        world_->removeRigidBody(body);
        world_->addRigidBody(body);
    } else {
        world_->removeCollisionObject(&object);
        world_->addCollisionObject(&object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
}

void PhysicsWorld::Place(Collider& collider) {
    Detach(collider);
    bool changed = false;
    collider.UpdateShape(changed);
    collider.attachDirty_ = false;
    if (!collider.shape_) {
        return;  // an empty mesh: nothing to collide with
    }
    Rigidbody* body = FindBody(collider);
    collider.attached_ = body;
    collider.handlersChanges_ = 0;
    if (collider.isTrigger_ || body == nullptr) {
        if (body != nullptr) {
            body->triggers_.push_back(&collider);
        }
        AddStandalone(collider);
        return;
    }
    body->solids_.push_back(&collider);
    MarkBodyDirty(*body);
}

void PhysicsWorld::RebuildBody(Rigidbody& body) {
    ForgetKeptManifolds();
    body.gatherDirty_ = false;
    if (!body.body_) {
        return;
    }
    btRigidBody& rb = *body.body_;
    const bool wasInWorld = rb.isInWorld();
    if (wasInWorld) {
        world_->removeRigidBody(&rb);
    }
    for (Joint* joint : joints_) {
        if (joint->builtOwn_ == &body || joint->builtOther_ == &body) {
            RemoveJointConstraint(*joint);
            joint->dirty_ = true;
            jointsDirty_ = true;
        }
    }
    btCompoundShape& compound = *body.compound_;
    while (compound.getNumChildShapes() > 0) {
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    }
    // Shapes may be out of date with the scale.
    for (Collider* collider : body.solids_) {
        bool changed = false;
        collider->UpdateShape(changed);
    }
    std::erase_if(body.solids_, [](const Collider* c) { return !c->shape_; });
    body.ApplyMassProperties();
    const Transform* t = body.GetTransform();
    const Quaternion inverseRotation = Quaternion::Inverse(t->Rotation());
    const Vector3 origin = t->Position();
    for (size_t i = 0; i < body.solids_.size(); ++i) {
        Collider& collider = *body.solids_[i];
        Vector3 position;
        Quaternion rotation;
        collider.ShapePose(position, rotation);
        const Vector3 local = inverseRotation * (position - origin) - body.centerOfMass_;
        collider.childPosition_ = local;
        collider.childRotation_ = inverseRotation * rotation;
        compound.addChildShape(ToBt(local, collider.childRotation_), collider.shape_.get());
        collider.childIndex_ = static_cast<int>(i);
    }
    body.proxy_->hasSolids = !body.solids_.empty();
    body.proxy_->filterLayer = LayerOf(&body);
    body.proxy_->solidLayers = 0;
    for (const Collider* collider : body.solids_) {
        body.proxy_->solidLayers |= LayerMask::Bit(LayerOf(collider));
    }
    static btEmptyShape emptyShape;
    btCollisionShape* shape = &compound;
    if (body.solids_.empty()) {
        shape = &emptyShape;
    } else if (body.solids_.size() == 1 && body.solids_[0]->childPosition_.SqrMagnitude() < 1e-12f &&
               std::fabs(body.solids_[0]->childRotation_.w) > 0.9999999f) {
        // One collider at the centre of mass: Bullet gets its shape without a compound around it.
        shape = body.solids_[0]->shape_.get();
    }
    rb.setCollisionShape(shape);
    ApplyMaterialMode(rb, NeedsMaterialCallback(body.solids_));
    int flags = rb.getCollisionFlags();
    if (body.isKinematic_) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setCollisionFlags(flags);
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        // Awake while it moves; once it has stood still a while it sleeps like a resting body, so that
        // a crowd of idle kinematic bodies costs the steps and the queries what static geometry does.
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0.0f);
        WakeKinematic(body);
    } else {
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setCollisionFlags(flags);
        rb.setMassProps(body.mass_, ToBt(body.inertia_));
        if (rb.getActivationState() == DISABLE_DEACTIVATION) {
            rb.forceActivationState(ACTIVE_TAG);
        }
        rb.activate(true);
    }
    rb.setFlags(body.useGravity_ ? 0 : BT_DISABLE_WORLD_GRAVITY);
    rb.updateInertiaTensor();
    body.UpdateFactors();
    const btTransform frame = BodyFrame(body);
    rb.setWorldTransform(frame);
    if (!wasInWorld) {
        rb.setInterpolationWorldTransform(frame);
    }
    world_->addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (!body.useGravity_) {
        rb.setGravity(btVector3(0, 0, 0));
    }
    SetDynamic(body, !body.isKinematic_);
    ApplyContinuousDetection(body);
    SetInterpolated(body, !body.isKinematic_ && body.interpolation_ == RigidbodyInterpolation::Interpolate);
}

void PhysicsWorld::ApplyContinuousDetection(Rigidbody& body) {
    btRigidBody& rb = *body.body_;
    if (body.collisionDetection_ == CollisionDetectionMode::Discrete || body.solids_.empty()) {
        rb.setCcdMotionThreshold(0.0f);
        rb.setCcdSweptSphereRadius(0.0f);
        return;
    }
    btVector3 low;
    btVector3 high;
    rb.getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
    const btVector3 half = (high - low) * 0.5f;
    const btScalar thinnest = std::max(std::min(half.x(), std::min(half.y(), half.z())), btScalar(0.001f));
    // Sweep when a step moves it further than its own thinnest half, with a sphere inside it.
    rb.setCcdMotionThreshold(thinnest);
    rb.setCcdSweptSphereRadius(thinnest * 0.9f);
}

void PhysicsWorld::SetInterpolated(Rigidbody& body, bool interpolated) {
    if (interpolated == (body.interpolatedIndex_ >= 0)) {
        return;
    }
    if (interpolated) {
        body.interpolatedIndex_ = static_cast<int>(interpolatedBodies_.size());
        interpolatedBodies_.push_back(&body);
        body.currentPosition_ = body.previousPosition_ = body.GetTransform()->Position();
        body.currentRotation_ = body.previousRotation_ = body.GetTransform()->Rotation();
        body.showsDrawnPose_ = false;
        return;
    }
    if (body.showsDrawnPose_) {
        // Leaves at its simulated pose.
        body.showsDrawnPose_ = false;
        if (body.GetTransform()->ChangeCount() == body.drawnStamp_) {
            body.GetTransform()->SetPositionAndRotation(body.currentPosition_, body.currentRotation_);
        }
    }
    const int index = body.interpolatedIndex_;
    interpolatedBodies_[index] = interpolatedBodies_.back();
    interpolatedBodies_[index]->interpolatedIndex_ = index;
    interpolatedBodies_.pop_back();
    body.interpolatedIndex_ = -1;
}

void PhysicsWorld::RestoreSimulatedPoses() {
    for (Rigidbody* body : interpolatedBodies_) {
        if (!body->showsDrawnPose_) {
            continue;
        }
        body->showsDrawnPose_ = false;
        Transform* t = body->GetTransform();
        if (t->ChangeCount() != body->drawnStamp_) {
            continue;  // moved by hand since: the move counts (as a teleport)
        }
        t->SetPositionAndRotation(body->currentPosition_, body->currentRotation_);
        body->drawnStamp_ = t->ChangeCount();  // our own write: not a teleport
    }
}

void PhysicsWorld::OnPhysicsStepsDone(Engine& engine) {
    const GameClock& clock = engine.Clock();
    const float step = clock.FixedDeltaTime();
    const float alpha = step > 0.0f ? static_cast<float>((clock.GameTime() - clock.FixedTime()) / step) : 1.0f;
    ShowDrawnPoses(alpha);
}

void PhysicsWorld::ShowDrawnPoses(float alpha) {
    if (interpolatedBodies_.empty()) {
        return;
    }
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    for (Rigidbody* body : interpolatedBodies_) {
        if (!body->body_) {
            continue;
        }
        Transform* t = body->GetTransform();
        if (body->showsDrawnPose_ && t->ChangeCount() != body->drawnStamp_) {
            continue;  // moved by hand: leave it until the next step takes the move
        }
        const Vector3 position = Vector3::Lerp(body->previousPosition_, body->currentPosition_, alpha);
        const Quaternion rotation = Quaternion::Slerp(body->previousRotation_, body->currentRotation_, alpha);
        t->SetPositionAndRotation(position, rotation);
        body->showsDrawnPose_ = true;
        body->drawnStamp_ = t->ChangeCount();
    }
}

void PhysicsWorld::Refresh() {
    if (simulating_ || refreshing_) {
        return;
    }
    refreshing_ = true;
    if (layersDirty_ || !joinedBodies_.empty() || !dirtyColliders_.empty() || !dirtyBodies_.empty()) {
        ForgetKeptManifolds();
    }
    if (layersDirty_) {
        RefilterAll();
    }
    for (size_t i = 0; i < joinedBodies_.size(); ++i) {
        ReattachBelow(*joinedBodies_[i]);
    }
    joinedBodies_.clear();
    // Placing colliders may dirty bodies; bodies never dirty colliders, so one pass each.
    for (size_t i = 0; i < dirtyColliders_.size(); ++i) {
        Collider& collider = *dirtyColliders_[i];
        collider.inDirtyList_ = false;
        if (collider.world_ != this) {
            continue;
        }
        if (collider.attachDirty_) {
            Place(collider);
        } else if (collider.attached_ != nullptr && !collider.isTrigger_) {
            MarkBodyDirty(*collider.attached_);  // the rebuild brings the shape up to date
        } else if (collider.object_) {
            bool changed = false;
            const std::unique_ptr<btCollisionShape> old = collider.UpdateShape(changed);
            if (changed && !collider.shape_) {
                Place(collider);
                continue;
            }
            if (changed) {
                collider.object_->setCollisionShape(collider.shape_.get());
                if (collider.object_->getBroadphaseHandle() != nullptr) {
                    world_->getPairCache()->cleanProxyFromPairs(collider.object_->getBroadphaseHandle(),
                                                                dispatcher_.get());
                }
            }
            UpdateStandalonePose(collider);
        } else {
            Place(collider);
        }
    }
    dirtyColliders_.clear();
    for (size_t i = 0; i < dirtyBodies_.size(); ++i) {
        Rigidbody& body = *dirtyBodies_[i];
        body.inDirtyList_ = false;
        if (body.world_ == this && body.gatherDirty_) {
            RebuildBody(body);
        }
    }
    dirtyBodies_.clear();
    if (jointsDirty_) {
        jointsDirty_ = false;
        for (Joint* joint : joints_) {
            if (joint->dirty_) {
                RebuildJoint(*joint);
            }
        }
    }
    refreshing_ = false;
}

void PhysicsWorld::DropPairsOf(uint32_t colliderId) {
    ForgetKeptManifolds();
    if (colliderId == 0 || pairs_.empty()) {
        return;
    }
    std::erase_if(pairs_, [this, colliderId](PairState& pair) {
        const uint64_t key = pair.key;
        const bool drop = static_cast<uint32_t>(key >> 32) == colliderId || static_cast<uint32_t>(key) == colliderId;
        if (drop) {
            FreeSlot(pair);
        }
        return drop;
    });
}

// ---------------------------------------------------------------- joints

void PhysicsWorld::RemoveJointConstraint(Joint& joint) {
    if (joint.constraint_) {
        world_->removeConstraint(joint.constraint_.get());
        joint.constraint_.reset();
    }
    if (joint.breakableIndex_ >= 0) {
        const int index = joint.breakableIndex_;
        breakableJoints_[index] = breakableJoints_.back();
        breakableJoints_[index]->breakableIndex_ = index;
        breakableJoints_.pop_back();
        joint.breakableIndex_ = -1;
    }
    joint.builtOwn_ = nullptr;
    joint.builtOther_ = nullptr;
}

void PhysicsWorld::RebuildJoint(Joint& joint) {
    joint.dirty_ = false;
    RemoveJointConstraint(joint);
    Rigidbody* own = joint.GetComponent<Rigidbody>();
    if (own == nullptr || own->world_ != this || !own->body_) {
        return;
    }
    Rigidbody* other = joint.ConnectedBody();
    if (other != nullptr && (other->world_ != this || !other->body_ || other == own)) {
        other = nullptr;
    }
    if (joint.broken_) {
        return;  // stays broken until enabled again
    }
    const Transform* t = joint.GetTransform();
    const Quaternion frameRotation = t->Rotation() * joint.FrameRotation();
    const Vector3 anchor = t->TransformPoint(joint.Anchor());
    Vector3 connected = anchor;
    if (joint.autoConnectedAnchor_) {
        joint.connectedAnchor_ = other ? other->GetTransform()->InverseTransformPoint(anchor) : anchor;
    } else {
        connected = other ? other->GetTransform()->TransformPoint(joint.connectedAnchor_) : joint.connectedAnchor_;
    }
    btRigidBody& ownBody = *own->body_;
    btRigidBody& otherBody = other ? *other->body_ : btTypedConstraint::getFixedBody();
    const btTransform frameOwn = ownBody.getWorldTransform().inverse() * ToBt(anchor, frameRotation);
    const btTransform otherFrame = ToBt(connected, frameRotation);
    const btTransform frameOther = other ? otherBody.getWorldTransform().inverse() * otherFrame : otherFrame;
    joint.constraint_ = joint.Build(ownBody, otherBody, frameOwn, frameOther);
    if (!joint.constraint_) {
        return;
    }
    if (std::isfinite(joint.breakForce_)) {
        // Bullet breaks on the impulse of one step.
        joint.constraint_->setBreakingImpulseThreshold(std::max(joint.breakForce_, 0.0f) * stepLength_);
        if (joint.breakableIndex_ < 0) {
            joint.breakableIndex_ = static_cast<int>(breakableJoints_.size());
            breakableJoints_.push_back(&joint);
        }
    }
    world_->addConstraint(joint.constraint_.get(), true);
    joint.builtOwn_ = own;
    joint.builtOther_ = other;
    ownBody.activate(true);
    if (other) {
        otherBody.activate(true);
    }
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::OnPhysicsSimulate(Engine& /*engine*/, float step) { Simulate(step); }

void PhysicsWorld::TeleportBody(Rigidbody& body) {
    ForgetKeptManifolds();
    if (!body.body_) {
        return;
    }
    btRigidBody& rb = *body.body_;
    const btTransform frame = BodyFrame(body);
    rb.setWorldTransform(frame);
    rb.setInterpolationWorldTransform(frame);
    rb.updateInertiaTensor();
    if (rb.getBroadphaseHandle() != nullptr) {
        world_->updateSingleAabb(&rb);
    }
    rb.activate(true);
    for (Collider* trigger : body.triggers_) {
        UpdateStandalonePose(*trigger);
    }
}

void PhysicsWorld::ReattachBelow(Rigidbody& body) {
    if (body.world_ != this) {
        return;
    }
    thread_local std::vector<Transform*> stack;
    stack.clear();
    stack.push_back(body.GetTransform());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        SceneObject* object = t->GetSceneObject();
        const int count = object->ComponentCount();
        for (int i = 0; i < count; ++i) {
            auto* collider = dynamic_cast<Collider*>(object->GetComponentAt(i));
            if (collider != nullptr && collider->world_ == this && FindBody(*collider) != collider->attached_) {
                MarkColliderDirty(*collider, true);
            }
        }
        for (Transform* child : t->Children()) {
            // A body below keeps its own colliders.
            if (const Rigidbody* inner = child->GetSceneObject()->GetComponent<Rigidbody>();
                inner == nullptr || inner->world_ != this) {
                stack.push_back(child);
            }
        }
    }
}

void PhysicsWorld::RefilterAll() {
    layersDirty_ = false;
    for (Collider* collider : colliders_) {
        if (collider->object_ && collider->proxy_) {
            collider->proxy_->filterLayer = LayerOf(collider);
            ReaddObject(*collider->object_);
        }
    }
    for (Rigidbody* body : bodies_) {
        if (body->body_ && body->proxy_) {
            body->proxy_->filterLayer = LayerOf(body);
            ReaddObject(*body->body_);
        }
    }
}

void PhysicsWorld::SyncBody(Rigidbody& body, bool afterStep) {
    if (!body.body_) {
        return;
    }
    btRigidBody& rb = *body.body_;
    if (body.proxy_ && LayerOf(&body) != body.proxy_->filterLayer) {
        body.proxy_->filterLayer = LayerOf(&body);
        ReaddObject(rb);
    }
    if (afterStep && body.writtenStep_ == stepCount_) {
        return;  // the step wrote this pose
    }
    if (body.interpolatedIndex_ >= 0) {
        if (body.GetTransform()->ChangeCount() == body.drawnStamp_) {
            return;  // the drawn pose, or the simulated one put back: physics wrote both
        }
        // Moved by hand: the interpolation starts again from there.
        body.showsDrawnPose_ = false;
        body.currentPosition_ = body.previousPosition_ = body.GetTransform()->Position();
        body.currentRotation_ = body.previousRotation_ = body.GetTransform()->Rotation();
    }
    if (body.isKinematic_) {
        // Moved by its transform: Bullet derives the push velocity at the next step.
        rb.setWorldTransform(BodyFrame(body));
        rb.activate(true);
        WakeKinematic(body);
        if (rb.getBroadphaseHandle() != nullptr) {
            world_->updateSingleAabb(&rb);
        }
        for (Collider* trigger : body.triggers_) {
            UpdateStandalonePose(*trigger);
        }
    } else {
        TeleportBody(body);
    }
}

void PhysicsWorld::SyncCollider(Collider& collider, bool afterStep) {
    if (collider.object_ && collider.proxy_ && LayerOf(&collider) != collider.proxy_->filterLayer) {
        collider.proxy_->filterLayer = LayerOf(&collider);
        ReaddObject(*collider.object_);
    }
    Rigidbody* body = collider.attached_;
    if (collider.object_ == nullptr && body != nullptr && body->proxy_) {
        body->proxy_->solidLayers |= LayerMask::Bit(LayerOf(&collider));  // a child gone to another layer
    }
    if (afterStep && body != nullptr && body->writtenStep_ == stepCount_) {
        // It moved with the body the step moved: a compound child is in place already, a trigger
        // riding on the body follows it.
        if (collider.object_) {
            UpdateStandalonePose(collider);
        }
        return;
    }
    if (collider.ScaleChanged()) {
        MarkColliderDirty(collider, false);
    }
    if (FindBody(collider) != body) {
        MarkColliderDirty(collider, true);  // re-parented onto or off a body
        return;
    }
    if (collider.object_) {
        UpdateStandalonePose(collider);  // static geometry moved, or a trigger riding on a body
        return;
    }
    // A compound child: rebuild only when it moved relative to its body.
    if (body == nullptr || !body->body_ || collider.childIndex_ < 0) {
        return;
    }
    const Transform* bt = body->GetTransform();
    Vector3 position;
    Quaternion rotation;
    collider.ShapePose(position, rotation);
    const Quaternion inverseRotation = Quaternion::Inverse(bt->Rotation());
    const Vector3 local = inverseRotation * (position - bt->Position()) - body->centerOfMass_;
    const Quaternion localRotation = inverseRotation * rotation;
    if ((collider.childPosition_ - local).SqrMagnitude() > 1e-8f ||
        std::fabs(Quaternion::Dot(collider.childRotation_, localRotation)) < 0.99999f) {
        MarkBodyDirty(*body);
    }
}

void PhysicsWorld::SyncMoves(bool afterStep) {
    if (changes_.Changed().empty()) {
        return;
    }
    changes_.Drain(moved_);
    for (Transform* t : moved_) {
        SceneObject* object = t->GetSceneObject();
        const int count = object->ComponentCount();
        for (int i = 0; i < count; ++i) {
            Component* component = object->GetComponentAt(i);
            if (component == nullptr) {
                continue;
            }
            const ComponentKind kind = KindOf(*component);
            if (kind.body) {
                auto* body = static_cast<Rigidbody*>(component);
                if (body->world_ == this) {
                    SyncBody(*body, afterStep);
                }
            } else if (kind.collider) {
                auto* collider = static_cast<Collider*>(component);
                if (collider->world_ == this) {
                    SyncCollider(*collider, afterStep);
                }
            }
        }
    }
}

void PhysicsWorld::SyncTransforms() {
    Refresh();
    SyncMoves(false);
    Refresh();
}

void PhysicsWorld::PreStep(float step) {
    RestoreSimulatedPoses();
    SyncTransforms();
    for (Rigidbody* body : movers_) {
        if (!body->body_ || !body->hasMoveTarget_) {
            continue;
        }
        btRigidBody& rb = *body->body_;
        body->hasMoveTarget_ = false;
        const Quaternion rotation = body->moveRotation_;
        const btTransform frame(ToBt(rotation), ToBt(body->movePosition_ + rotation * body->centerOfMass_));
        rb.setWorldTransform(frame);
        if (body->isKinematic_) {
            rb.activate(true);
            WakeKinematic(*body);
            kinematicMoved_.push_back(body);
        } else {
            rb.setInterpolationWorldTransform(frame);
            rb.updateInertiaTensor();
            rb.activate(true);
        }
    }
    movers_.clear();
    for (Rigidbody* body : dynamicBodies_) {
        btRigidBody& rb = *body->body_;
        if (rb.isActive()) {
            if (body->drag_ > 0.0f) {
                rb.setLinearVelocity(rb.getLinearVelocity() * std::max(0.0f, 1.0f - body->drag_ * step));
            }
            if (body->angularDrag_ > 0.0f) {
                rb.setAngularVelocity(rb.getAngularVelocity() * std::max(0.0f, 1.0f - body->angularDrag_ * step));
            }
        }
        body->preStepVelocity_ = FromBt(rb.getLinearVelocity());
    }
}

void PhysicsWorld::WakeKinematic(Rigidbody& body) {
    body.kinematicStillTime_ = 0.0f;
    if (!body.kinematicAwake_) {
        body.kinematicAwake_ = true;
        awakeKinematics_.push_back(&body);
    }
}

void PhysicsWorld::RestIdleKinematics(float step) {
    // As long as Bullet lets a resting dynamic body stand still before it sleeps.
    constexpr float kRestAfter = 2.0f;
    for (size_t i = 0; i < awakeKinematics_.size();) {
        Rigidbody& body = *awakeKinematics_[i];
        body.kinematicStillTime_ += step;
        const bool rests = body.kinematicStillTime_ >= kRestAfter;
        if (rests && body.body_ && body.isKinematic_) {
            btRigidBody& rb = *body.body_;
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            rb.setActivationState(ISLAND_SLEEPING);
            // Its box leaves the city's resting tree for the crowd's; the city's is rebuilt without it.
            static_cast<QueryBroadphase&>(*broadphase_).RestKinematic(rb.getBroadphaseHandle());
            ++staticsSinceRebuild_;
            staticTreeStep_ = stepCount_ + kStaticSettleSteps;
        }
        if (rests || !body.body_ || !body.isKinematic_) {
            body.kinematicAwake_ = false;
            awakeKinematics_[i] = awakeKinematics_.back();
            awakeKinematics_.pop_back();
        } else {
            ++i;
        }
    }
}

void PhysicsWorld::PostStep() {
    // Parents first, so that a child body's pose is not moved again by its parent's.
    thread_local std::vector<std::pair<int, Rigidbody*>> order;
    order.clear();
    bool nested = false;  // only bodies below other objects need the parents-first order
    auto take = [&](Rigidbody* body) {
        int depth = 0;
        for (const Transform* t = body->GetTransform()->Parent(); t != nullptr; t = t->Parent()) {
            ++depth;
        }
        nested = nested || depth > 0;
        order.emplace_back(depth, body);
    };
    for (Rigidbody* body : dynamicBodies_) {
        btRigidBody& rb = *body->body_;
        if (!rb.isActive()) {
            continue;
        }
        if (body->maxAngularVelocity_ > 0.0f) {
            const btScalar w = rb.getAngularVelocity().length();
            if (w > body->maxAngularVelocity_) {
                rb.setAngularVelocity(rb.getAngularVelocity() * (body->maxAngularVelocity_ / w));
            }
        }
        take(body);
    }
    for (Rigidbody* body : kinematicMoved_) {
        if (body->body_) {
            take(body);
        }
    }
    kinematicMoved_.clear();
    if (nested) {
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            return a.first < b.first || (a.first == b.first && a.second < b.second);
        });
    }
    for (const auto& [depth, body] : order) {
        const btTransform& frame = body->body_->getWorldTransform();
        const Quaternion rotation = FromBt(frame.getRotation());
        const Vector3 position = FromBt(frame.getOrigin()) - rotation * body->centerOfMass_;
        body->GetTransform()->SetPositionAndRotation(position, rotation);
        body->writtenStep_ = stepCount_;
    }
    for (Rigidbody* body : interpolatedBodies_) {
        body->previousPosition_ = body->currentPosition_;
        body->previousRotation_ = body->currentRotation_;
        if (body->writtenStep_ == stepCount_) {
            body->currentPosition_ = body->GetTransform()->Position();
            body->currentRotation_ = body->GetTransform()->Rotation();
        }
    }
    // What moved with them: triggers riding on them, kinematic bodies and static pieces below them.
    SyncMoves(true);
}

void PhysicsWorld::Simulate(float step) {
    if (step <= 0.0f) {
        return;
    }
    if (step != stepLength_) {
        stepLength_ = step;
        for (Joint* joint : breakableJoints_) {
            MarkJointDirty(*joint);  // their thresholds are impulses per step
        }
    }
    PreStep(step);
    simulating_ = true;
    world_->stepSimulation(step, 0, step);
    RestIdleKinematics(step);
    simulating_ = false;
    ++stepCount_;
    CollectBrokenJoints();
    if (staticsSinceRebuild_ > 0 && stepCount_ >= staticTreeStep_) {
        RebuildStaticTree();
    }
    PostStep();
    GatherContacts();
    DeliverEvents();
    DeliverJointBreaks();
}

void PhysicsWorld::CollectBrokenJoints() {
    for (size_t i = 0; i < breakableJoints_.size();) {
        Joint& joint = *breakableJoints_[i];
        if (!joint.constraint_ || joint.constraint_->isEnabled()) {
            ++i;
            continue;
        }
        const float force = joint.breakForce_;  // pulled past it (Bullet keeps no total to report)
        joint.broken_ = true;
        RemoveJointConstraint(joint);  // takes it off the list: the same index is looked at again
        brokenJoints_.push_back({Handle<Joint>(&joint), force});
    }
}

void PhysicsWorld::DeliverJointBreaks() {
    if (brokenJoints_.empty()) {
        return;
    }
    // A handler may break, make or destroy joints: work through a copy.
    thread_local std::vector<BrokenJoint> breaks;
    breaks.assign(brokenJoints_.begin(), brokenJoints_.end());
    brokenJoints_.clear();
    for (const BrokenJoint& broken : breaks) {
        Joint* joint = broken.joint.Get();
        if (joint == nullptr) {
            continue;
        }
        SceneObject* object = joint->GetSceneObject();
        for (int i = 0; i < object->ComponentCount(); ++i) {
            Component* component = object->GetComponentAt(i);
            auto* handler = dynamic_cast<IJointBreakHandler*>(component);
            if (handler != nullptr && component->IsActiveAndEnabled()) {
                handler->OnJointBreak(*joint, broken.force);
            }
        }
    }
}

void PhysicsWorld::RebuildStaticTree() {
    // Bullet grows its tree of resting objects one insertion at a time, which leaves a city of
    // boxes about three times as costly to ray cast as a tree built top-down over all of them.
    // Rebuild once a batch of static geometry has settled in (a level load, a streamed block),
    // and stop Bullet's own incremental passes, which would re-insert leaf by leaf again.
    auto& broadphase = static_cast<btDbvtBroadphase&>(*broadphase_);
    btDbvt& resting = broadphase.m_sets[1];
    if (staticsSinceRebuild_ >= kStaticRebuildMin && staticsSinceRebuild_ * 10 >= static_cast<uint32_t>(resting.m_leaves)) {
        resting.optimizeTopDown();
        broadphase.m_fixedleft = 0;
    }
    staticsSinceRebuild_ = 0;
}

namespace {

uint64_t Mix(uint64_t print, uint64_t value) {
    uint64_t z = print ^ (value + 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A print of which components an object has: its instance id, their count and their instance ids.
uint64_t PrintComponents(const SceneObject* object, uint64_t print) {
    print = Mix(print, object != nullptr ? static_cast<uint32_t>(object->InstanceId()) : 0u);
    if (object == nullptr) {
        return print;
    }
    const auto components = detail::ComponentsOf(*object);
    print = Mix(print, components.size());
    for (const auto& component : components) {
        print = Mix(print, component ? static_cast<uint32_t>(component->InstanceId()) : 0u);
    }
    return print;
}

}  // namespace

inline std::span<const ColliderHandlerRef> PhysicsWorld::HandlersOf(const Collider& collider) {
    // Looked at once a pass: destruction waits for the end of the frame, and components added by a
    // callback are heard from the next step on.
    return collider.heardPass_ == deliveryPass_ ? collider.Handlers() : LookAtHandlers(collider);
}

std::span<const ColliderHandlerRef> PhysicsWorld::LookAtHandlers(const Collider& collider) {
    collider.heardPass_ = deliveryPass_;
    if (collider.handlersChanges_ == detail::g_componentChanges) {
        return collider.Handlers();  // no component came or went anywhere since they were looked at
    }
    collider.handlersChanges_ = detail::g_componentChanges;
    // Receivers: the collider's own object, and its body's object when that is another one.
    const SceneObject* own = collider.GetSceneObject();
    const SceneObject* bodyObject = collider.attached_ ? collider.attached_->GetSceneObject() : nullptr;
    if (bodyObject == own) {
        bodyObject = nullptr;
    }
    const uint64_t print = PrintComponents(bodyObject, PrintComponents(own, 1));
    bool same = print == collider.handlersPrint_;
    for (const ColliderHandlerRef& ref : collider.Handlers()) {
        const Component* component = ref.component.Get();
        same = same && component != nullptr && !component->IsPendingDestroy();
    }
    if (same) {
        return collider.Handlers();
    }
    collider.handlersPrint_ = print;
    collider.handlerCount_ = 0;
    collider.moreHandlers_.clear();
    collider.heardCollision_ = false;
    collider.heardTrigger_ = false;
    for (const SceneObject* object : {own, bodyObject}) {
        if (object == nullptr) {
            continue;
        }
        for (const auto& owned : detail::ComponentsOf(*object)) {
            Component* component = owned.get();
            if (component == nullptr) {
                continue;
            }
            const ComponentKind kind = KindOf(*component);
            if ((!kind.collision && !kind.trigger) || component->IsPendingDestroy()) {
                continue;
            }
            ColliderHandlerRef ref;
            ref.component = Handle<Component>(component);
            if (kind.collision) {
                ref.collision = HandlerOf<ICollisionHandler>(*component);
                collider.heardCollision_ = true;
            }
            if (kind.trigger) {
                ref.trigger = HandlerOf<ITriggerHandler>(*component);
                collider.heardTrigger_ = true;
            }
            if (collider.handlerCount_ < Collider::kHandlersInPlace) {
                collider.handlersInPlace_[collider.handlerCount_] = ref;
            } else {
                if (collider.handlerCount_ == Collider::kHandlersInPlace) {
                    collider.moreHandlers_.assign(collider.handlersInPlace_.begin(), collider.handlersInPlace_.end());
                }
                collider.moreHandlers_.push_back(ref);
            }
            ++collider.handlerCount_;
        }
    }
    return collider.Handlers();
}

bool PhysicsWorld::HasHandlers(const Collider& collider, bool trigger) {
    HandlersOf(collider);
    return trigger ? collider.heardTrigger_ : collider.heardCollision_;
}

PhysicsWorld::ContactRun& PhysicsWorld::AddContactRun(uint64_t key, Collider* a, Collider* b, bool trigger) {
    const auto begin = static_cast<uint32_t>(contactPoints_.size());
    ContactRun& run = contactRuns_.emplace_back();
    run.key = key;
    run.a = a;
    run.b = b;
    run.begin = begin;
    run.trigger = trigger;
    return run;
}

void PhysicsWorld::FreeSlot(PairState& pair) {
    if (pair.slot != kNoSlot) {
        freeSlots_.push_back(pair.slot);
        pair.slot = kNoSlot;
    }
    pair.resting = false;
}

bool PhysicsWorld::ReadPairPoints(const ContactRun& run, PairState& pair, bool viewB) {
    const btPersistentManifold& manifold = *run.manifold;
    pair.points = 0;
    pair.impulseOnA = Vector3::Zero();
    pair.viewB = viewB;
    pair.resting = run.resting;
    if (run.trigger) {
        FreeSlot(pair);
        pair.resting = run.resting;
    } else if (pair.slot == kNoSlot) {
        if (freeSlots_.empty()) {
            pair.slot = static_cast<uint32_t>(pairPoints_.size() / kSlotPoints);
            pairPoints_.resize(pairPoints_.size() + kSlotPoints);
        } else {
            pair.slot = freeSlots_.back();
            freeSlots_.pop_back();
        }
    }
    ContactPoint* view = run.trigger ? nullptr : pairPoints_.data() + static_cast<size_t>(pair.slot) * kSlotPoints;
    const int count = manifold.getNumContacts();
    for (int j = 0; j < count && pair.points < kSlotPoints / 2; ++j) {
        const btManifoldPoint& point = manifold.getContactPoint(j);
        if (point.getDistance() > contactOffset_ && point.getAppliedImpulse() <= 0.0f) {
            continue;
        }
        if (view != nullptr) {
            Vector3 normal = FromBt(point.m_normalWorldOnB);  // from Bullet's second object towards its first
            if (run.flip) {
                normal = -normal;
            }
            view[pair.points] = ContactPoint{FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f),
                                             normal, run.a, run.b, point.getDistance()};
            pair.impulseOnA += normal * point.getAppliedImpulse();
        }
        ++pair.points;
    }
    if (view != nullptr && viewB) {
        for (uint32_t k = 0; k < pair.points; ++k) {
            const ContactPoint& c = view[k];
            view[kSlotPoints / 2 + k] = ContactPoint{c.point, -c.normal, c.otherCollider, c.thisCollider, c.separation};
        }
    }
    return pair.points > 0;
}

void PhysicsWorld::AddContactPoint(const btManifoldPoint& point, bool flip) {
    ContactRun& run = contactRuns_.back();
    Vector3 normal = FromBt(point.m_normalWorldOnB);  // from Bullet's second object towards its first
    if (flip) {
        normal = -normal;
    }
    contactPoints_.push_back(ContactPoint{FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f),
                                          normal, run.a, run.b, point.getDistance()});
    run.impulseOnA += normal * point.getAppliedImpulse();
    ++run.count;
}

PhysicsWorld::PairState PhysicsWorld::NewPair(uint64_t key, const ContactRun& run) {
    PairState pair;
    pair.key = key;
    pair.a = Handle<Collider>(run.a);
    pair.b = Handle<Collider>(run.b);
    pair.trigger = run.trigger;
    return pair;
}

Vector3 PhysicsWorld::ContactVelocity(const Collider* collider) {
    const Rigidbody* body = collider->attached_;
    if (body == nullptr || !body->body_) {
        return Vector3::Zero();
    }
    return body->isKinematic_ ? FromBt(body->body_->getLinearVelocity()) : body->preStepVelocity_;
}

void PhysicsWorld::AddKeptEvent(const PairState& pair) {
    PendingEvent& event = events_.emplace_back();
    event.kind = PhysicsEventKind::Stay;
    event.trigger = pair.trigger;
    event.a = pair.a;
    event.b = pair.b;
    // Live: a collider that leaves the world takes its pairs along and the kept manifolds are forgotten.
    event.colliderA = pair.a.GetUnchecked();
    event.colliderB = pair.b.GetUnchecked();
    event.idA = static_cast<uint32_t>(pair.key >> 32);
    event.idB = static_cast<uint32_t>(pair.key);
    if (!pair.trigger) {
        event.pooled = true;
        event.contactCount = static_cast<int>(pair.points);
        event.contactsA = static_cast<int>(pair.slot * kSlotPoints);
        event.contactsB = pair.viewB ? event.contactsA + static_cast<int>(kSlotPoints / 2) : -1;
        event.impulseOnA = pair.impulseOnA;
        event.velocityA = ContactVelocity(event.colliderA);
        event.velocityB = ContactVelocity(event.colliderB);
    }
}

void PhysicsWorld::GatherContacts() {
    ++deliveryPass_;
    contactPoints_.clear();
    contactRuns_.clear();
    // Touching, or struck this step: the solver can stop an impact while the surfaces are still a little apart.
    auto counts = [this](const btManifoldPoint& point) {
        return point.getDistance() <= contactOffset_ || point.getAppliedImpulse() > 0.0f;
    };
    const int manifolds = dispatcher_->getNumManifolds();
    // Pairs that rest as they did keep their points and event; only their manifold is looked at. Which pair a
    // manifold belongs to holds while no component came or went and no object changed in the world.
    const bool keep = keptValid_ && gatherChanges_ == detail::g_componentChanges;
    const int kept = keep ? std::min(manifolds, static_cast<int>(keptManifolds_.size())) : 0;
    size_t keptPairs = 0;
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
        const int count = manifold->getNumContacts();
        if (count == 0) {
            continue;
        }
        if (i < kept) {
            // Places not found so in the last pass are left as they were, not cleared: they count for nothing.
            KeptManifold& k = keptManifolds_[i];
            const btCollisionObject* object0 = manifold->getBody0();
            const btCollisionObject* object1 = manifold->getBody1();
            if (k.pass + 1 == deliveryPass_ && k.manifold == manifold && k.object0 == object0 && k.object1 == object1 &&
                !object0->isActive() && !object1->isActive()) {
                if (k.pair == kNoSlot) {
                    k.pass = deliveryPass_;
                    continue;
                }
                PairState* pair = k.pair < pairs_.size() ? &pairs_[k.pair] : nullptr;
                if (pair != nullptr && pair->manifold == manifold && pair->resting) {
                    pair->keptPass = deliveryPass_;
                    pair->manifoldIndex = static_cast<uint32_t>(i);
                    k.pass = deliveryPass_;
                    ++keptPairs;
                    continue;
                }
            }
        }
        const PhysicsProxy* p0 = ProxyOf(manifold->getBody0());
        const PhysicsProxy* p1 = ProxyOf(manifold->getBody1());
        if (p0 == nullptr || p1 == nullptr) {
            continue;
        }
        // Only pairs someone listens to are tracked. Every point of two single-shape objects belongs to
        // the same pair, known before looking at the points.
        const bool single0 = p0->kind != PhysicsProxyKind::Body || (p0->solids && p0->solids->size() <= 1);
        const bool single1 = p1->kind != PhysicsProxyKind::Body || (p1->solids && p1->solids->size() <= 1);
        if (single0 && single1) {
            Collider* c0 = ResolveCollider(p0, -1);
            Collider* c1 = ResolveCollider(p1, -1);
            if (c0 == nullptr || c1 == nullptr || c0 == c1) {
                continue;
            }
            const bool trigger = c0->isTrigger_ || c1->isTrigger_;
            if (!HasHandlers(*c0, trigger) && !HasHandlers(*c1, trigger)) {
                continue;
            }
            const bool flip = c0->id_ > c1->id_;
            if (flip) {
                std::swap(c0, c1);
            }
            // Its points are read when the pairs meet, unless the pair's last ones still stand.
            ContactRun& run = AddContactRun((static_cast<uint64_t>(c0->id_) << 32) | c1->id_, c0, c1, trigger);
            run.manifold = manifold;
            run.manifoldIndex = static_cast<uint32_t>(i);
            run.flip = flip;
            run.resting = !manifold->getBody0()->isActive() && !manifold->getBody1()->isActive();
            continue;
        }
        // A compound body: each point names the child it touches.
        Collider* heard0 = nullptr;
        Collider* heard1 = nullptr;
        bool heard = false;
        bool inRun = false;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            if (!counts(point)) {
                continue;
            }
            Collider* c0 = ResolveCollider(p0, point.m_index0);
            Collider* c1 = ResolveCollider(p1, point.m_index1);
            if (c0 == nullptr || c1 == nullptr || c0 == c1) {
                inRun = false;
                continue;
            }
            if (c0 != heard0 || c1 != heard1) {
                heard0 = c0;
                heard1 = c1;
                const bool trigger = c0->isTrigger_ || c1->isTrigger_;
                heard = HasHandlers(*c0, trigger) || HasHandlers(*c1, trigger);
                inRun = false;
            }
            if (!heard) {
                continue;
            }
            const bool flip = c0->id_ > c1->id_;
            if (!inRun) {
                inRun = true;
                Collider* a = flip ? c1 : c0;
                Collider* b = flip ? c0 : c1;
                AddContactRun((static_cast<uint64_t>(a->id_) << 32) | b->id_, a, b, c0->isTrigger_ || c1->isTrigger_);
            }
            AddContactPoint(point, flip);
        }
    }
    // Every pair rests as it did and none came: the pairs stand, and so do the last step's events when they were
    // all such Stay events; only the bodies' speeds are read again.
    keptManifolds_.resize(static_cast<size_t>(manifolds));
    const bool steady = keep && contactRuns_.empty() && keptPairs == pairs_.size();
    if (steady && eventsSteady_) {
        for (PendingEvent& event : events_) {
            if (!event.trigger) {
                event.velocityA = ContactVelocity(event.colliderA);
                event.velocityB = ContactVelocity(event.colliderB);
            }
        }
        exitedPairs_.clear();
        gatherChanges_ = detail::g_componentChanges;
        return;
    }
    eventsSteady_ = steady;
    // By pair, and within a pair in the order Bullet gave the points. While the manifolds stay as they were,
    // the last step's order is this one's.
    runOrder_.resize(contactRuns_.size());
    bool ordered = lastRunOrder_.size() == runOrder_.size();
    for (size_t r = 0; ordered && r < lastRunOrder_.size(); ++r) {
        const uint32_t run = lastRunOrder_[r];
        runOrder_[r] = {contactRuns_[run].key, run};
        ordered = r == 0 || runOrder_[r - 1] < runOrder_[r];
    }
    if (!ordered) {
        for (size_t r = 0; r < contactRuns_.size(); ++r) {
            runOrder_[r] = {contactRuns_[r].key, static_cast<uint32_t>(r)};
        }
        std::sort(runOrder_.begin(), runOrder_.end());
        lastRunOrder_.resize(runOrder_.size());
        for (size_t r = 0; r < runOrder_.size(); ++r) {
            lastRunOrder_[r] = runOrder_[r].second;
        }
    }

    const auto velocityOf = &PhysicsWorld::ContactVelocity;

    // This step's pairs meet the last step's: new ones enter, the others stay, and those not met exit.
    events_.clear();
    nextPairs_.clear();
    exitedPairs_.clear();
    // A pair no run names stays when its manifold was found resting as it was, and exits otherwise.
    const auto passPair = [this](const PairState& pair) {
        if (pair.keptPass == deliveryPass_) {
            nextPairs_.push_back(pair);
            AddKeptEvent(pair);
        } else {
            exitedPairs_.push_back(pair);
        }
    };
    size_t last = 0;
    for (size_t i = 0; i < runOrder_.size();) {
        const uint64_t key = runOrder_[i].first;
        size_t end = i + 1;
        while (end < runOrder_.size() && runOrder_[end].first == key) {
            ++end;
        }
        while (last < pairs_.size() && pairs_[last].key < key) {
            passPair(pairs_[last++]);
        }
        const ContactRun& first = contactRuns_[runOrder_[i].second];
        const bool stays = last < pairs_.size() && pairs_[last].key == key;
        // Made in place (nothing else comes onto these lists meanwhile), and taken back when the pair touches no more.
        PendingEvent& event = events_.emplace_back();
        event.kind = stays ? PhysicsEventKind::Stay : PhysicsEventKind::Enter;
        if (first.manifold != nullptr) {
            // Two single-shape objects: one run, its points in the pair's slot.
            PairState& pair = stays ? nextPairs_.emplace_back(pairs_[last++]) : nextPairs_.emplace_back(NewPair(key, first));
            pair.manifold = first.manifold;
            pair.manifoldIndex = first.manifoldIndex;
            const bool viewB = !first.trigger && HasHandlers(*first.b, false);
            const bool same = stays && pair.resting && first.resting && pair.viewB == viewB &&
                              pair.trigger == first.trigger;
            if (!same && !ReadPairPoints(first, pair, viewB)) {
                if (first.resting) {
                    // Its points stand while both rest, and none of them will touch.
                    keptManifolds_[first.manifoldIndex] = KeptManifold{first.manifold, first.manifold->getBody0(),
                                                                       first.manifold->getBody1(), kNoSlot, deliveryPass_};
                }
                if (stays) {
                    exitedPairs_.push_back(pair);  // nothing of it touches any more
                } else {
                    FreeSlot(pair);
                }
                nextPairs_.pop_back();
                events_.pop_back();
                i = end;
                continue;
            }
            if (!first.trigger) {
                event.pooled = true;
                event.contactCount = static_cast<int>(pair.points);
                event.contactsA = static_cast<int>(pair.slot * kSlotPoints);
                event.contactsB = viewB ? event.contactsA + static_cast<int>(kSlotPoints / 2) : -1;
                event.impulseOnA = pair.impulseOnA;
            }
        } else {
            if (stays) {
                nextPairs_.push_back(pairs_[last++]);
                FreeSlot(nextPairs_.back());  // its points are this step's, made below
            } else {
                nextPairs_.push_back(NewPair(key, first));
            }
            nextPairs_.back().manifold = nullptr;
            if (!first.trigger) {
                Vector3 impulse;
                uint32_t points = 0;
                for (size_t r = i; r < end; ++r) {
                    const ContactRun& run = contactRuns_[runOrder_[r].second];
                    impulse += run.impulseOnA;
                    points += run.count;
                }
                event.contactCount = static_cast<int>(points);
                if (end == i + 1) {
                    event.contactsA = static_cast<int>(first.begin);  // one run: its points are a's view already
                } else {
                    event.contactsA = static_cast<int>(contactPoints_.size());
                    for (size_t r = i; r < end; ++r) {
                        const ContactRun& run = contactRuns_[runOrder_[r].second];
                        for (uint32_t k = run.begin; k < run.begin + run.count; ++k) {
                            const ContactPoint c = contactPoints_[k];
                            contactPoints_.push_back(c);
                        }
                    }
                }
                event.contactsB = -1;
                if (HasHandlers(*first.b, false)) {
                    event.contactsB = static_cast<int>(contactPoints_.size());
                    for (uint32_t k = 0; k < points; ++k) {
                        const ContactPoint c = contactPoints_[static_cast<size_t>(event.contactsA) + k];
                        contactPoints_.push_back(
                            ContactPoint{c.point, -c.normal, c.otherCollider, c.thisCollider, c.separation});
                    }
                }
                event.impulseOnA = impulse;
            }
        }
        event.trigger = first.trigger;
        event.a = nextPairs_.back().a;
        event.b = nextPairs_.back().b;
        event.colliderA = first.a;
        event.colliderB = first.b;
        event.idA = first.a->id_;
        event.idB = first.b->id_;
        if (!first.trigger) {
            event.velocityA = velocityOf(first.a);
            event.velocityB = velocityOf(first.b);
        }
        i = end;
    }
    for (; last < pairs_.size(); ++last) {
        passPair(pairs_[last]);
    }
    std::swap(pairs_, nextPairs_);
    // Where each resting single-shape pair's manifold sits, for the next step.
    for (size_t n = 0; n < pairs_.size(); ++n) {
        const PairState& pair = pairs_[n];
        if (pair.manifold != nullptr && pair.resting) {
            keptManifolds_[pair.manifoldIndex] = KeptManifold{pair.manifold, pair.manifold->getBody0(),
                                                              pair.manifold->getBody1(), static_cast<uint32_t>(n),
                                                              deliveryPass_};
        }
    }
    keptValid_ = true;
    for (PairState& pair : exitedPairs_) {
        FreeSlot(pair);
        PendingEvent event;
        event.kind = PhysicsEventKind::Exit;
        event.trigger = pair.trigger;
        event.a = pair.a;
        event.b = pair.b;
        Collider* exitA = event.a.Get();
        Collider* exitB = event.b.Get();
        if ((exitA == nullptr || !HasHandlers(*exitA, event.trigger)) &&
            (exitB == nullptr || !HasHandlers(*exitB, event.trigger))) {
            continue;
        }
        event.colliderA = exitA;
        event.colliderB = exitB;
        event.idA = static_cast<uint32_t>(pair.key >> 32);
        event.idB = static_cast<uint32_t>(pair.key);
        if (Collider* a = event.a.Get()) {
            event.velocityA = velocityOf(a);
        }
        if (Collider* b = event.b.Get()) {
            event.velocityB = velocityOf(b);
        }
        events_.push_back(event);
    }
    gatherChanges_ = detail::g_componentChanges;
}

PhysicsWorld::ComponentKind PhysicsWorld::KindOf(const Component& component) {
    constexpr size_t kSlots = 256;  // power of two; a game has far fewer component types
    constexpr int kProbes = 16;
    if (componentKinds_.size() != kSlots) {
        componentKinds_.assign(kSlots, ComponentKind{});
    }
    const std::type_info* type = &typeid(component);
    const size_t hash = static_cast<size_t>((reinterpret_cast<uintptr_t>(type) >> 3) * 0x9E3779B97F4A7C15ull >> 40);
    ComponentKind* empty = nullptr;
    for (int probe = 0; probe < kProbes; ++probe) {
        ComponentKind& slot = componentKinds_[(hash + static_cast<size_t>(probe)) & (kSlots - 1)];
        if (slot.type == type) {
            return slot;
        }
        if (slot.type == nullptr) {
            empty = &slot;
            break;
        }
    }
    const ComponentKind kind{type, dynamic_cast<const ICollisionHandler*>(&component) != nullptr,
                             dynamic_cast<const ITriggerHandler*>(&component) != nullptr,
                             dynamic_cast<const Rigidbody*>(&component) != nullptr,
                             dynamic_cast<const Collider*>(&component) != nullptr};
    if (empty != nullptr) {
        *empty = kind;
    }
    return kind;
}

void PhysicsWorld::DeliverEvents() {
    // Delivery may run queries and enable or disable colliders; events_ and contactPoints_ are not touched by
    // either, and each collider's handlers stay as they were looked at for the whole pass. A callback may also
    // destroy a handler, a collider or a body at once: handlers are found through their handles, and a side
    // whose colliders are gone hears nothing more.
    // While nothing came or went, the pointers the events and handler lists were made with hold.
    const auto unchanged = [this] { return detail::g_componentChanges == gatherChanges_; };
    for (size_t e = 0; e < events_.size(); ++e) {
        const PendingEvent& event = events_[e];
        for (int side = 0; side < 2; ++side) {
            const Handle<Collider>& selfHandle = side == 0 ? event.a : event.b;
            const Handle<Collider>& otherHandle = side == 0 ? event.b : event.a;
            const bool held = unchanged();
            Collider* self = held ? (side == 0 ? event.colliderA : event.colliderB) : selfHandle.Get();
            Collider* other = held ? (side == 0 ? event.colliderB : event.colliderA) : otherHandle.Get();
            if (self == nullptr || other == nullptr) {
                break;
            }
            if (event.kind != PhysicsEventKind::Exit &&
                (self->id_ != (side == 0 ? event.idA : event.idB) || other->id_ != (side == 0 ? event.idB : event.idA))) {
                break;  // one of them left the world during an earlier callback
            }
            // Looked at once a pass, so the list stands for the rest of it while self does.
            const std::span<const ColliderHandlerRef> handlers = HandlersOf(*self);
            if (event.trigger) {
                for (const ColliderHandlerRef& ref : handlers) {
                    const Component* component = unchanged() ? ref.component.GetUnchecked() : ref.component.Get();
                    if (ref.trigger == nullptr || component == nullptr || !component->IsActiveAndEnabled()) {
                        continue;
                    }
                    switch (event.kind) {
                        case PhysicsEventKind::Enter: ref.trigger->OnTriggerEnter(*other); break;
                        case PhysicsEventKind::Stay: ref.trigger->OnTriggerStay(*other); break;
                        case PhysicsEventKind::Exit: ref.trigger->OnTriggerExit(*other); break;
                    }
                    if (!unchanged() && (selfHandle.Get() == nullptr || otherHandle.Get() == nullptr)) {
                        break;
                    }
                }
                continue;
            }
            if (!self->heardCollision_) {
                continue;
            }
            Collision collision;
            collision.collider = other;
            collision.rigidbody = other->attached_;
            collision.transform = other->GetTransform();
            collision.root = collision.transform != nullptr ? collision.transform->Root() : nullptr;
            const Vector3 selfVelocity = side == 0 ? event.velocityA : event.velocityB;
            const Vector3 otherVelocity = side == 0 ? event.velocityB : event.velocityA;
            collision.relativeVelocity = otherVelocity - selfVelocity;
            collision.impulse = side == 0 ? event.impulseOnA : -event.impulseOnA;
            const int view = side == 0 ? event.contactsA : event.contactsB;
            collision.contactCount = view >= 0 ? event.contactCount : 0;
            const ContactPoint* points = event.pooled ? pairPoints_.data() : contactPoints_.data();
            collision.contacts = collision.contactCount > 0 ? points + view : nullptr;
            for (const ColliderHandlerRef& ref : handlers) {
                const Component* component = unchanged() ? ref.component.GetUnchecked() : ref.component.Get();
                if (ref.collision == nullptr || component == nullptr || !component->IsActiveAndEnabled()) {
                    continue;
                }
                switch (event.kind) {
                    case PhysicsEventKind::Enter: ref.collision->OnCollisionEnter(collision); break;
                    case PhysicsEventKind::Stay: ref.collision->OnCollisionStay(collision); break;
                    case PhysicsEventKind::Exit: ref.collision->OnCollisionExit(collision); break;
                }
                if (!unchanged()) {
                    if (selfHandle.Get() == nullptr || otherHandle.Get() == nullptr) {
                        break;
                    }
                    collision.rigidbody = other->attached_;  // its body may have gone
                }
            }
        }
    }
}

}  // namespace engine
