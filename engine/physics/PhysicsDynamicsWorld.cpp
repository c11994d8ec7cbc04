/*
 * Keeps a list of the objects that can move and runs Bullet's bounds, kinematic and island passes
 * over it instead of the whole world array. Adding an object puts it in moving_ unless it is
 * static geometry, and records its slot in user index 3, which other code must therefore leave
 * alone. MovingIslandManager walks the same list through MovingObjects.
 */
#include "engine/physics/PhysicsDynamicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <new>

namespace engine {

namespace {

bool IsStaticGeometry(const btCollisionObject& object)
{
    // A static rigid body or a ghost object has another internal type, so it stays in the moving
    // list.
    return object.getInternalType() == btCollisionObject::CO_COLLISION_OBJECT && object.isStaticObject();
}

// Islands over the moving objects only. The union-find element of an object is its place in the moving list, and
// each element records the object's index in the world's array, which the island building reads.
class MovingIslandManager final : public btSimulationIslandManager {
public:
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override
    {
        const auto& moving = static_cast<PhysicsDynamicsWorld*>(world)->MovingObjects();
        int index = 0;
        for (int i = 0; i < moving.size(); ++i) {
            btCollisionObject* object = moving[i];
            if (!object->isStaticOrKinematicObject()) {
                // Tags must be a gapless count, as they serve as union-find elements: dynamic,
                // kinematic, dynamic gives tags 0 and 1 and a union-find of size 2.
                object->setIslandTag(index++);
            }
            object->setCompanionId(-1);
            object->setHitFraction(btScalar(1.));
        }
        initUnionFind(index);
        findUnions(dispatcher, world);
    }

    void storeIslandActivationState(btCollisionWorld* world) override
    {
        const auto& moving = static_cast<PhysicsDynamicsWorld*>(world)->MovingObjects();
        btUnionFind& unionFind = getUnionFind();
        int index = 0;
        for (int i = 0; i < moving.size(); ++i) {
            btCollisionObject* object = moving[i];
            if (!object->isStaticOrKinematicObject()) {
                // The index advances under the same condition as in updateActivationState, so it
                // names the same object. The unions are finished by now, which leaves m_sz free to
                // carry the world index.
                object->setIslandTag(unionFind.find(index));
                unionFind.getElement(index).m_sz = object->getWorldArrayIndex();
                object->setCompanionId(-1);
                ++index;
            } else {
                object->setIslandTag(-1);
                object->setCompanionId(-2);
            }
        }
    }
};

} // namespace

PhysicsDynamicsWorld::PhysicsDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                           btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration)
{
    // The base made an island manager of its own and frees what it owns as Bullet allocated it.
    if (m_ownsIslandManager && m_islandManager != nullptr) {
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
    }
    // The base destructor destroys the manager by hand and calls btAlignedFree, so it has to come
    // from btAlignedAlloc and not from plain new.
    void* memory = btAlignedAlloc(sizeof(MovingIslandManager), 16);
    m_islandManager = new (memory) MovingIslandManager();
    m_ownsIslandManager = true;
}

PhysicsDynamicsWorld::~PhysicsDynamicsWorld() = default;

void PhysicsDynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask)
{
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    if (IsStaticGeometry(*object)) {
        // The island pass no longer visits this object, so it gets here, once, the values
        // storeIslandActivationState gives to objects outside any island.
        object->setIslandTag(-1);
        object->setCompanionId(-2);
        object->setUserIndex3(-1);
        return;
    }
    // A slot counts only if the list entry there points back at this object. A stale index is thus
    // ignored, and adding an object twice does not duplicate it.
    if (object->getUserIndex3() < 0 || object->getUserIndex3() >= moving_.size() ||
        moving_[object->getUserIndex3()] != object) {
        object->setUserIndex3(moving_.size());
        moving_.push_back(object);
    }
}

void PhysicsDynamicsWorld::Forget(btCollisionObject* object)
{
    const int slot = object->getUserIndex3();
    if (slot < 0 || slot >= moving_.size() || moving_[slot] != object) {
        return;
    }
    // The last entry fills the gap: removing A from A, B, C leaves C, B. If the object is itself
    // last, its index is briefly rewritten, so resetting it to -1 must come at the end.
    btCollisionObject* last = moving_[moving_.size() - 1];
    moving_[slot] = last;
    last->setUserIndex3(slot);
    moving_.pop_back();
    object->setUserIndex3(-1);
}

void PhysicsDynamicsWorld::removeCollisionObject(btCollisionObject* object)
{
    // For a rigid body the base goes on to removeRigidBody, which calls Forget again; that call
    // finds slot -1 and returns.
    Forget(object);
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void PhysicsDynamicsWorld::removeRigidBody(btRigidBody* body)
{
    Forget(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void PhysicsDynamicsWorld::updateAabbs()
{
    // Static geometry's bounds are refreshed when it is moved (updateSingleAabb), never by the step.
    for (int i = 0; i < moving_.size(); ++i) {
        btCollisionObject* object = moving_[i];
        if (m_forceUpdateAllAabbs || object->isActive()) {
            updateSingleAabb(object);
        }
    }
}

void PhysicsDynamicsWorld::saveKinematicState(btScalar timeStep)
{
    for (int i = 0; i < moving_.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(moving_[i]);
        if (body != nullptr && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) {
            body->saveKinematicState(timeStep);
        }
    }
}

} // namespace engine
