/*
 * Runs root motion in an engine with a physics world, where the animator, the rigidbody and other
 * components act on one body in the same step. The fixture lays the ground and builds walking
 * capsules; the tests turn root motion on, step the engine in ticks of 0.02 s and compare the
 * distance covered with the walk's 1.4 m/s. They cover dynamic bodies, a component that sets its
 * own velocity, and kinematic bodies. All of it is compiled only when VELK_ANIMATION_PHYSICS is
 * set.
 */
#include "AnimationTestUtil.h"

#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#if VELK_ANIMATION_PHYSICS
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#endif

#include <gtest/gtest.h>

namespace engine {
namespace {

#if VELK_ANIMATION_PHYSICS

class AnimatorRootMotionTest : public ::testing::Test {
protected:
    AnimatorRootMotionTest() : world(PhysicsWorld::Install(engine)) { PhysicsFixtures::Ground(0.0f); }

    /// A capsule body standing on the ground with a walking animator.
    Animator* Walker(bool kinematic, Vector3 position) {
        SceneObject* body = engine.CreateObject("Walker");
        body->GetTransform()->SetPosition(position);
        // Moving bodies slide without friction, as the humanoid controller sets them while moving.
        auto slide = std::make_shared<PhysicMaterial>();
        slide->dynamicFriction = slide->staticFriction = 0.0f;
        // Minimum makes this zero win over the friction of the ground. Otherwise contact would
        // slow the body and the distances would fall short.
        slide->frictionCombine = PhysicMaterialCombine::Minimum;
        // With height 1.8 and centre at 0.9 the capsule's lower end is at the object's origin, so
        // a y near 0 means standing on the ground.
        body->AddComponent<CapsuleCollider>(0.3f, 1.8f, 1, Vector3(0.0f, 0.9f, 0.0f))->SetMaterial(slide);
        Rigidbody* rigidbody = body->AddComponent<Rigidbody>();
        rigidbody->SetMass(70.0f);
        rigidbody->SetConstraints(80); // upright
        rigidbody->SetIsKinematic(kinematic);
        CreateHumanoidModel(*body, "Model");
        Animator* animator = body->AddComponent<Animator>();
        animator->SetAvatar(HumanoidAvatar::Default());
        animator->SetRuntimeControllerCopy(*test::HumanoidTestController());
        animator->Play("Walk", 0, 0.0f);
        return animator;
    }
    void Seconds(float seconds) {
        // Adding 0.5 rounds to the nearest count, so 0.2 s gives 10 steps even if the float
        // division falls just below 10.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) engine.Step(0.02f);
    }

    // The engine must be declared before world: members are initialised in this order, and world
    // is bound by installing physics into the engine.
    Engine engine;
    PhysicsWorld& world;
};

TEST_F(AnimatorRootMotionTest, RootMotionDrivesADynamicBodyThroughThePhysicsStep) {
    Animator* walker = Walker(false, Vector3(0, 0.01f, 0));
    // The control case plays the same walk without root motion, 5 m away so that the two bodies
    // never touch.
    Animator* still = Walker(false, Vector3(5, 0.01f, 0));
    walker->SetApplyRootMotion(true);
    walker->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
    // Lets the body drop the last 0.01 m and get up to speed before the distance is measured.
    Seconds(0.2f);
    const Vector3 start = walker->GetTransform()->Position();
    Seconds(1.0f);
    const Vector3 moved = walker->GetTransform()->Position() - start;
    EXPECT_NEAR(moved.x, 1.4f, 0.1f) << "walked along its facing";
    EXPECT_NEAR(moved.z, 0.0f, 0.05f);
    EXPECT_NEAR(walker->GetTransform()->Position().y, 0.0f, 0.05f) << "gravity still holds it on the ground";
    EXPECT_NEAR(walker->GetComponent<Rigidbody>()->Velocity().x, 1.4f, 0.1f);
    EXPECT_NEAR(still->GetTransform()->Position().x, 5.0f, 1e-3f) << "root motion off leaves the body alone";
}

/// Sets the body's velocity in its physics step after reading what the step began with, as a humanoid
/// controller steering in the air does.
class SteeringComponent final : public Component {
public:
    void OnPhysicsStep() override {
        Rigidbody* body = GetComponent<Rigidbody>();
        // Read before the write below, so seen holds the velocity the step began with and not the
        // component's own.
        seen = body->Velocity();
        // Keeps the vertical velocity, so gravity goes on acting while x and z are replaced.
        if (steer) body->SetVelocity(Vector3(3.0f, body->Velocity().y, 0.0f));
    }
    bool steer = false;
    Vector3 seen;
};

TEST_F(AnimatorRootMotionTest, ComponentsReadRootMotionInTheirStepAndTheirWritesWin) {
    // Walks along +z by root motion.
    Animator* walker = Walker(false, Vector3(0, 0.01f, 0));
    walker->SetApplyRootMotion(true);
    auto* steering = walker->GetSceneObject()->AddComponent<SteeringComponent>();
    Seconds(0.5f);
    EXPECT_NEAR(steering->seen.z, 1.4f, 0.1f) << "the step begins with the root-motion velocity";
    EXPECT_NEAR(steering->seen.x, 0.0f, 1e-3f);

    steering->steer = true;
    const Vector3 start = walker->GetTransform()->Position();
    Seconds(1.0f);
    const Vector3 moved = walker->GetTransform()->Position() - start;
    EXPECT_NEAR(moved.x, 3.0f, 0.1f) << "the component's velocity is the one simulated";
    EXPECT_NEAR(moved.z, 0.0f, 0.05f) << "root motion does not overwrite it after the step";
    // The component wrote z = 0 in every step before, so reading 1.4 shows that root motion is set
    // afresh ahead of each one.
    EXPECT_NEAR(steering->seen.z, 1.4f, 0.1f) << "each step still begins with root motion";
}

TEST_F(AnimatorRootMotionTest, RootMotionMovesAKinematicBodyOncePerFrame) {
    Animator* walker = Walker(true, Vector3(0, 0, 0));
    walker->SetApplyRootMotion(true);
    Seconds(1.0f);
    // Applied twice per frame, the walk would cover about 2.8 m instead of 1.4.
    EXPECT_NEAR(walker->GetTransform()->Position().z, 1.4f, 0.05f);
}

#endif

} // namespace
} // namespace engine
