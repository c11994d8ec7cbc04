/*
 * Drives HumanoidMovementController in a running physics world and checks its move vector, ground
 * state, jumps, air motion, footsteps and aiming. MovementFixture builds the ground and a capsule
 * body, then hands the controller to a Driver, which calls MoveProcess inside the body's physics
 * step. A test writes the driver's input, advances time with Steps or Seconds, and reads the
 * result from the controller, the rigidbody and the recorded sounds. Settings must be in place
 * before the step that should see them.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/movement/HumanoidMovementController.h"
#include "game/player/tests/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

namespace player_test {
namespace {

using Mission::NPC::HumanoidMovementController;
using Mission::NPC::HumanoidMovementInput;

/// A controller whose sprint and jump conditions the test sets.
class TestController final : public HumanoidMovementController {
public:
    using HumanoidMovementController::HumanoidMovementController;
    bool AdditionalSprintCondition() override { return sprintAllowed; }
    bool AdditionalJumpCondition() override { return jumpAllowed; }
    void OnJump() override { ++jumps; }
    void OnSprint() override { ++sprints; }
    bool sprintAllowed = true;
    bool jumpAllowed = true;
    int jumps = 0;
    int sprints = 0;
};

/// Runs the controller in the body's physics step with the input the test sets.
class Driver final : public engine::Component {
public:
    void OnPhysicsStep() override
    {
        // The velocity is set before MoveProcess, so the controller sees a moving body in this
        // same step.
        if (pushVelocity) {
            GetComponent<engine::Rigidbody>()->SetVelocity(*pushVelocity);
        }
        controller->MoveProcess(input);
        // A jump press lasts one step. A refused press is not kept, so a test has to set it again
        // for another try.
        input.JumpInput = false;
    }
    TestController* controller = nullptr;
    HumanoidMovementInput input;
    // Empty means the body moves only by the controller and physics.
    std::optional<engine::Vector3> pushVelocity;
};

struct MovementFixture {
    engine::Engine engine;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Install(engine);
    FakeSound sound;
    std::shared_ptr<engine::PhysicMaterial> high = std::make_shared<engine::PhysicMaterial>();
    std::shared_ptr<engine::PhysicMaterial> zero = std::make_shared<engine::PhysicMaterial>();
    std::unique_ptr<TestController> controller;
    engine::SceneObject* body = nullptr;
    engine::Rigidbody* rigidbody = nullptr;
    engine::CapsuleCollider* capsule = nullptr;
    Driver* driver = nullptr;

    // The controller's ground mask holds this layer only, and the body sits on another, so its own
    // capsule is not taken for ground.
    static constexpr int kGroundLayer = 0;
    static constexpr int kBodyLayer = 8;

    explicit MovementFixture(float height = 0.0f, bool triggerGround = false)
    {
        engine::SceneObject* ground = engine::PhysicsFixtures::Ground(0.0f);
        if (triggerGround) {
            // A trigger reports overlaps but holds nothing up, so the body falls through it.
            ground->GetComponent<engine::Collider>()->SetIsTrigger(true);
        }
        zero->dynamicFriction = zero->staticFriction = 0.0f;
        zero->frictionCombine = engine::PhysicMaterialCombine::Minimum;
        controller = std::make_unique<TestController>(high, zero, engine::LayerMask::Bit(kGroundLayer), &sound);
        body = engine.CreateObject("Body");
        body->SetLayer(kBodyLayer);
        body->GetTransform()->SetPosition({0.0f, height, 0.0f});
        // The centre at 0.9 is half the height of 1.8, which puts the capsule's bottom at the
        // body's origin. `height` is thus the height of the feet above the ground.
        capsule = body->AddComponent<engine::CapsuleCollider>(0.3f, 1.8f, 1, engine::Vector3(0.0f, 0.9f, 0.0f));
        rigidbody = body->AddComponent<engine::Rigidbody>();
        rigidbody->SetMass(70.0f);
        controller->Init(rigidbody, body->GetTransform(), capsule, nullptr);
        driver = body->AddComponent<Driver>();
        driver->controller = controller.get();
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine.Step(0.02f);
        }
    }
    // Adding 0.5 rounds to the nearest step; plain truncation could lose one when the division
    // falls just short, as 0.3 / 0.02 may give 14.99 instead of 15.
    void Seconds(float seconds) { Steps(static_cast<int>(seconds / 0.02f + 0.5f)); }
};

TEST(HumanoidMovement, MoveVectorFollowsTheLookDirectionAndSprintRules)
{
    struct Case {
        const char* name;
        float forward;
        float side;
        bool sprint;
        bool aim;
        bool stamina;
        engine::Vector3 look;
        float expectedLength;
        engine::Vector3 expectedDirection;
    };
    // Full forward and side input is not shortened to 1: the expected length is the square root of
    // 2. Sprinting raises an input of 0.3 to 1.2, and to 1.0 without stamina. With the look along
    // +X, right is -Z.
    const float root2 = std::sqrt(2.0f);
    const Case cases[] = {
        {"forward and side together", 1.0f, 1.0f, false, false, true, {0, 0, 1}, root2, {1 / root2, 0, 1 / root2}},
        {"look up still walks flat", 1.0f, 0.0f, false, false, true, {0, 5, 5}, 1.0f, {0, 0, 1}},
        {"side goes right", 0.0f, 1.0f, false, false, true, {1, 0, 0}, 1.0f, {0, 0, -1}},
        {"sprint", 0.3f, 0.0f, true, false, true, {0, 0, 1}, 1.2f, {0, 0, 1}},
        {"sprint without stamina", 0.3f, 0.0f, true, false, false, {0, 0, 1}, 1.0f, {0, 0, 1}},
        {"sprint while aiming keeps the input", 0.3f, 0.0f, true, true, true, {0, 0, 1}, 0.3f, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps velocity and ground state from leaking into the next.
        MovementFixture f(0.0f);
        f.controller->sprintAllowed = c.stamina;
        f.driver->input = {c.forward, c.side, c.look, false, false, c.aim, c.sprint};
        f.Steps(1);
        const engine::Vector3 m = f.controller->LastMoveVector();
        EXPECT_NEAR(m.Magnitude(), c.expectedLength, 1e-4f) << c.name;
        // The dot product of two unit vectors is 1 only when they point the same way, so this
        // checks direction apart from length.
        EXPECT_NEAR(engine::Vector3::Dot(m.Normalized(), c.expectedDirection), 1.0f, 1e-4f) << c.name;
    }
}

TEST(HumanoidMovement, StandsOnSolidGroundButNotOnATrigger)
{
    MovementFixture solid(0.05f);
    solid.Steps(3);
    EXPECT_TRUE(solid.controller->IsOnGround());
    EXPECT_FALSE(solid.rigidbody->UseGravity()) << "gravity is off on the ground";
    EXPECT_EQ(solid.rigidbody->Constraints(), 80) << "snapped once: zero friction from then on";
    EXPECT_TRUE(solid.controller->OnStickToGround());

    MovementFixture trigger(0.05f, true);
    trigger.Steps(3);
    EXPECT_FALSE(trigger.controller->IsOnGround());
    EXPECT_TRUE(trigger.rigidbody->UseGravity());
}

TEST(HumanoidMovement, AJumpNeedsAQuarterSecondOnTheGroundAndItsCondition)
{
    MovementFixture f(1.0f);
    // Falls a metre and lands.
    f.Seconds(1.0f);
    ASSERT_TRUE(f.controller->IsOnGround());
    f.Seconds(0.3f);
    f.driver->input.JumpInput = true;
    f.Steps(1);
    EXPECT_EQ(f.controller->jumps, 1);
    EXPECT_FALSE(f.controller->IsOnGround());
    // The tolerance leaves room for one step of doubled gravity, 2 * 9.81 * 0.02, about 0.39 m/s.
    EXPECT_NEAR(f.rigidbody->Velocity().y, 6.0f, 0.5f);
    EXPECT_EQ(f.sound.Count("Jump/Human"), 1);

    // Land, then jump again at once: refused until 0.25 s have passed.
    for (int i = 0; i < 200 && !f.controller->IsOnGround(); ++i) {
        f.Steps(1);
    }
    ASSERT_TRUE(f.controller->IsOnGround());
    EXPECT_EQ(f.sound.Count("Move/Human"), 1) << "the landing sound";
    f.driver->input.JumpInput = true;
    f.Steps(1);
    EXPECT_EQ(f.controller->jumps, 1) << "too soon after landing";
    f.Seconds(0.3f);
    f.controller->jumpAllowed = false;
    f.driver->input.JumpInput = true;
    f.Steps(1);
    EXPECT_EQ(f.controller->jumps, 1) << "the condition refuses";
    f.controller->jumpAllowed = true;
    // Only the condition had refused, so the next press works without another wait on the ground.
    f.driver->input.JumpInput = true;
    f.Steps(1);
    EXPECT_EQ(f.controller->jumps, 2);
}

TEST(HumanoidMovement, AJumpPadImpulseLiftsFromTheGroundWithASoundAndSilentlyInTheAir)
{
    MovementFixture ground(0.05f);
    ground.Steps(3);
    ground.controller->ApplyAdditionalJump({0.0f, 10.0f, 2.0f});
    // The impulse is only noted by the call and takes effect in the next step.
    ground.Steps(1);
    EXPECT_FALSE(ground.controller->IsOnGround());
    EXPECT_TRUE(ground.controller->WasOnJump());
    EXPECT_EQ(ground.sound.Count("Jump/Human"), 1);
    EXPECT_NEAR(ground.rigidbody->Velocity().z, 2.0f, 0.1f);
    EXPECT_GT(ground.rigidbody->Velocity().y, 9.0f);

    MovementFixture air(20.0f);
    air.Steps(2);
    const float before = air.rigidbody->Velocity().y;
    air.controller->ApplyAdditionalJump({0.0f, 10.0f, 0.0f});
    air.Steps(1);
    EXPECT_GT(air.rigidbody->Velocity().y, before + 9.0f);
    EXPECT_EQ(air.sound.Count("Jump/Human"), 0);
    EXPECT_FALSE(air.controller->haveAdditionalJump) << "used once";
}

TEST(HumanoidMovement, InTheAirGravityIsDoubledAndTheBodySteers)
{
    // The fall covers about 10 m in the second measured, so from 100 m the body stays in the air
    // throughout.
    MovementFixture f(100.0f);
    f.driver->input.ForwardInput = 1.0f;
    f.Seconds(1.0f);
    EXPECT_NEAR(f.rigidbody->Velocity().y, -2.0f * 9.81f, 1.0f);
    EXPECT_GT(f.rigidbody->Velocity().z, 4.0f) << "steered towards 6 m/s forward";
    // Steering builds up gradually: after a second the speed is close to its goal but still below
    // it.
    EXPECT_LT(f.rigidbody->Velocity().z, 6.0f);
}

TEST(HumanoidMovement, FootstepsFollowTheInput)
{
    struct Case {
        float forward;
        // Equals 0.6 divided by the rate: 0.6 / 0.125 = 4.8, 0.6 / 1 = 0.6 and 0.6 / 2 = 0.3.
        float interval; // seconds of movement between steps; 0: silent
    };
    const Case cases[] = {
        {0.2f, 0.0f},  // rate 0.1: silent
        {0.25f, 4.8f}, // rate 0.125
        {0.5f, 0.6f},  // rate 1
        {1.0f, 0.3f},  // rate 2
    };
    for (const Case& c : cases) {
        MovementFixture f(0.02f);
        f.Steps(3);
        f.driver->input.ForwardInput = c.forward;
        f.driver->pushVelocity = engine::Vector3(0.0f, 0.0f, 1.0f); // as root motion would move it
        // Drops whatever sounded while the body settled, since landing uses the same sound name.
        f.sound.plays.clear();
        f.Seconds(6.0f - 0.02f);
        // The first step sounds at once; the timer counts down in whole physics steps.
        const int expected = c.interval == 0.0f ? 0 : 1 + static_cast<int>((6.0f - 0.02f) / (c.interval + 0.02f));
        EXPECT_NEAR(f.sound.Count("Move/Human"), expected, 1) << "forward " << c.forward;
    }
}

TEST(HumanoidMovement, AimingFacesTheLookDirectionInOneStep)
{
    MovementFixture f(0.02f);
    f.Steps(2);
    f.driver->input.AimInput = true;
    f.driver->input.LookDirection = {1.0f, 0.0f, 0.0f};
    // The body starts out facing +Z, so this one step has to make a full quarter turn.
    f.Steps(1);
    EXPECT_NEAR(f.body->GetTransform()->Forward().x, 1.0f, 1e-3f);
    EXPECT_NEAR(f.body->GetTransform()->Up().y, 1.0f, 1e-4f) << "kept upright";
}

} // namespace
} // namespace player_test
