/*
 * Runs two identical Bullet worlds side by side, one per solver, and demands bitwise equal motion
 * after each step. Build fills both worlds with the same bodies and joints in the same order, so
 * index i names the same body in both. The comparison stops at the first difference and tells
 * which body or joint and which step it came from.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/BulletGlue.h"

namespace engine {
namespace {

// Bullet's own worlds, one stepped by Bullet's sequential-impulse solver and one by ours: the seeded runs of the
// game replay the same play only while ours gives Bullet's results to the last bit.
struct RawWorld {
    // Declaration order matters: the world holds raw pointers to the configuration, dispatcher,
    // broadphase and solver, so it is declared after them and destroyed before them.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    explicit RawWorld(std::unique_ptr<btConstraintSolver> used) : solver(std::move(used)) {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, solver.get(), &configuration);
        world->setGravity(btVector3(0, -9.81f, 0));
    }

    ~RawWorld() {
        // The bodies and joints are declared after the world and so die before it; they are taken
        // out here while they still exist. Joints go first because they refer to the bodies.
        for (auto& joint : joints) {
            world->removeConstraint(joint.get());
        }
        for (auto& body : bodies) {
            world->removeRigidBody(body.get());
        }
    }

    // Takes ownership of the shape. A mass of 0 makes a static body in Bullet, which needs no
    // inertia, so that stays zero.
    btRigidBody& Add(btCollisionShape* shape, float mass, const btVector3& at) {
        shapes.emplace_back(shape);
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) {
            shape->calculateLocalInertia(mass, inertia);
        }
        motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        bodies.push_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, motions.back().get(), shape, inertia)));
        world->addRigidBody(bodies.back().get());
        return *bodies.back();
    }

    // Links held fast at their ends with lopsided turn limits, solved more often than contacts, as the
    // ragdolls' joints are.
    void Join(btRigidBody& a, btRigidBody& b, float halfLength) {
        // The pivots lie at opposite ends: with halfLength 0.25 and centres 0.5 apart, both fall
        // on the same point and the joint starts unstretched.
        btTransform inA(btQuaternion::getIdentity(), btVector3(halfLength, 0, 0));
        btTransform inB(btQuaternion::getIdentity(), btVector3(-halfLength, 0, 0));
        auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, inA, inB, RO_YXZ);
        // Equal lower and upper limits lock the linear axes.
        joint->setLinearLowerLimit(btVector3(0, 0, 0));
        joint->setLinearUpperLimit(btVector3(0, 0, 0));
        joint->setAngularLowerLimit(btVector3(-0.3f, -1.2f, -0.2f));
        joint->setAngularUpperLimit(btVector3(0.5f, 0.4f, 1.4f));
        // Axes 0 to 2 are the linear ones; 3 to 5 would be the angular ones.
        for (int axis = 0; axis < 3; ++axis) {
            joint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
        }
        joint->setOverrideNumSolverIterations(36);
        // The true turns off collisions between the two linked bodies, which meet at their ends
        // and would otherwise push each other apart.
        world->addConstraint(joint.get(), true);
        joints.push_back(std::move(joint));
    }
};

// The ground, three chains of links thrown at it (three islands; the last pinned to a fixed anchor, with a link
// whose linear and angular factors are not all 1) and a loose box sliding under them.
void Build(RawWorld& raw) {
    // Box sizes are half extents, so this one, centred at -0.5, has its top at y = 0.
    raw.Add(new btBoxShape(btVector3(50, 0.5f, 50)), 0.0f, btVector3(0, -0.5f, 0));
    const float half = 0.25f;
    for (int chain = 0; chain < 3; ++chain) {
        btRigidBody* previous = nullptr;
        for (int link = 0; link < 6; ++link) {
            const btVector3 at(static_cast<float>(link) * 2 * half, 1.0f + 0.3f * static_cast<float>(chain),
                               static_cast<float>(chain) * 3.0f);
            btRigidBody& body = raw.Add(new btBoxShape(btVector3(half, 0.08f, 0.1f)), 2.0f + static_cast<float>(link), at);
            body.setLinearVelocity(btVector3(8.0f - 3.0f * static_cast<float>(chain), 2.0f, 1.0f));
            body.setAngularVelocity(btVector3(0.5f, 3.0f, -2.0f));
            // A sleeping body would drop out of the solve and leave less to compare.
            body.setActivationState(DISABLE_DEACTIVATION);
            if (chain == 2 && link == 3) {
                body.setLinearFactor(btVector3(1, 0.5f, 1));
                body.setAngularFactor(btVector3(1, 1, 0.25f));
            }
            if (previous != nullptr) {
                raw.Join(*previous, body, half);
            }
            previous = &body;
        }
    }
    btRigidBody& anchor = raw.Add(new btBoxShape(btVector3(0.1f, 0.1f, 0.1f)), 0.0f, btVector3(-0.5f, 1.6f, 6.0f));
    // With the ground, 18 links and the anchor there are 20 bodies, so index 13 is the first link
    // of the last chain. The anchor's pivot is at x = -0.5 + 0.25 and the link's at 0 - 0.25, the
    // same point.
    raw.Join(anchor, *raw.bodies[raw.bodies.size() - 7], 0.25f);
    btRigidBody& loose = raw.Add(new btBoxShape(btVector3(0.3f, 0.3f, 0.3f)), 5.0f, btVector3(-2, 0.3f, 1.5f));
    loose.setLinearVelocity(btVector3(6, 0, 0.5f));
}

// Compares x, y and z only, as the fourth float is padding. Unlike ==, memcmp tells 0.0 from -0.0.
bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(float)) == 0; }

TEST(PhysicsSolverTest, StepsJointedChainsAndContactsToBulletsOwnResultsToTheLastBit) {
    RawWorld bullet(std::make_unique<btSequentialImpulseConstraintSolver>());
    RawWorld ours(NewPhysicsSolver());
    Build(bullet);
    Build(ours);
    ASSERT_EQ(bullet.bodies.size(), ours.bodies.size());
    bool moved = false;
    for (int step = 0; step < 150; ++step) {
        // With 0 substeps Bullet takes one step of exactly the given length, without splitting it
        // or interpolating.
        bullet.world->stepSimulation(0.02f, 0);
        ours.world->stepSimulation(0.02f, 0);
        for (size_t i = 0; i < ours.bodies.size(); ++i) {
            const btRigidBody& a = *bullet.bodies[i];
            const btRigidBody& b = *ours.bodies[i];
            ASSERT_TRUE(SameBits(a.getWorldTransform().getOrigin(), b.getWorldTransform().getOrigin()))
                << "body " << i << " at step " << step;
            for (int row = 0; row < 3; ++row) {
                ASSERT_TRUE(SameBits(a.getWorldTransform().getBasis()[row], b.getWorldTransform().getBasis()[row]))
                    << "body " << i << " at step " << step;
            }
            ASSERT_TRUE(SameBits(a.getLinearVelocity(), b.getLinearVelocity())) << "body " << i << " at step " << step;
            ASSERT_TRUE(SameBits(a.getAngularVelocity(), b.getAngularVelocity())) << "body " << i << " at step " << step;
            // Guards against a hollow pass in which both worlds agree because nothing moves.
            moved = moved || b.getLinearVelocity().length() > 0.5f;
        }
        for (size_t j = 0; j < ours.joints.size(); ++j) {
            ASSERT_EQ(bullet.joints[j]->getAppliedImpulse(), ours.joints[j]->getAppliedImpulse())
                << "joint " << j << " at step " << step;
        }
    }
    EXPECT_TRUE(moved);
    // The chains touched the ground, so contacts and friction were solved along with the joints.
    EXPECT_GT(ours.dispatcher.getNumManifolds(), 3);
}

}  // namespace
}  // namespace engine
