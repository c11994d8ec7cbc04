#pragma once

// Conversions between engine maths and Bullet, and the record every Bullet collision object
// carries in its user pointer. Internal to engine/physics: game code never includes Bullet.

#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

/// What a Bullet collision object stands for.
enum class PhysicsProxyKind : unsigned char {
    Body,     ///< a rigid body; its compound children are its solid colliders
    Static,   ///< one solid collider with no body
    Trigger,  ///< one trigger collider, with or without a body it moves with
};

/// Stored in btCollisionObject::getUserPointer().
struct PhysicsProxy {
    PhysicsProxyKind kind = PhysicsProxyKind::Static;
    Rigidbody* body = nullptr;      ///< Body: the body; Trigger: the body it is attached to
    Collider* collider = nullptr;   ///< Static and Trigger: the collider
    int filterLayer = 0;            ///< layer the broadphase pairs were last filtered with
    bool hasSolids = true;          ///< Body: false while the compound is empty
    /// Body: the layers its solids stand on (or more), so that a query of other layers passes it by
    /// without testing its shapes.
    uint32_t solidLayers = ~0u;
    const std::vector<Collider*>* solids = nullptr;  ///< Body: its compound children in order
    const SceneObject* object = nullptr;  ///< Static and Trigger: the collider's object (layer at query time)
};

inline PhysicsProxy* ProxyOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsProxy*>(object->getUserPointer()) : nullptr;
}

/// The collider a compound child index or a standalone object stands for.
inline Collider* ResolveCollider(const PhysicsProxy* proxy, int childIndex) {
    if (proxy == nullptr) {
        return nullptr;
    }
    if (proxy->kind != PhysicsProxyKind::Body) {
        return proxy->collider;
    }
    if (proxy->solids == nullptr || proxy->solids->empty()) {
        return nullptr;
    }
    const std::vector<Collider*>& solids = *proxy->solids;
    if (solids.empty()) {
        return nullptr;
    }
    // Mesh children report triangle indices instead of child indices; fall back to the first.
    return childIndex >= 0 && childIndex < static_cast<int>(solids.size()) ? solids[childIndex] : solids.front();
}

/// The constraint solver the physics world steps with: Bullet's sequential-impulse solver with the same results to
/// the last bit, faster, and with each body's maximum depenetration velocity applied.
std::unique_ptr<btConstraintSolver> NewPhysicsSolver();

/// The collider of the innermost wrapper whose shape belongs to one.
inline Collider* ColliderOfWrapper(const btCollisionObjectWrapper* wrapper) {
    for (; wrapper != nullptr; wrapper = wrapper->m_parent) {
        const btCollisionShape* shape = wrapper->getCollisionShape();
        if (shape != nullptr && shape->getUserPointer() != nullptr) {
            return static_cast<Collider*>(shape->getUserPointer());
        }
    }
    return nullptr;
}

}  // namespace engine
