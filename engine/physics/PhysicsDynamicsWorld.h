#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine {

/// Bullet's dynamics world, with its per-step passes over every collision object (bounds, kinematic state,
/// islands) walking only the objects that can move. A city holds tens of thousands of static colliders that never
/// move on their own: their bounds are refreshed when we move them, they never join an island and are never
/// kinematic, so they cost nothing per step. Static here means a plain collision object flagged static when it
/// was added; rigid bodies of every kind and riding triggers are walked as Bullet walks them.
class PhysicsDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    PhysicsDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                         btCollisionConfiguration* configuration);
    ~PhysicsDynamicsWorld() override;

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;
    void updateAabbs() override;

    /// The objects the per-step passes walk.
    const btAlignedObjectArray<btCollisionObject*>& MovingObjects() const { return moving_; }

protected:
    void saveKinematicState(btScalar timeStep) override;

private:
    void Forget(btCollisionObject* object);

    btAlignedObjectArray<btCollisionObject*> moving_;
};

} // namespace engine
