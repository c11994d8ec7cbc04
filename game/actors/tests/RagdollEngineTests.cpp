/*
 * Steps a jointed ragdoll by hand and checks when the ragdoll controller lets it stand up, how it
 * blends into the animation and what sends it back down. Most tests lay a body on the ground, pin
 * its bones, and advance the engine and controller together until the state changes. Pinning keeps
 * the pose exact, so the expected times and distances can be worked out. Tests that vary the
 * surroundings build a local engine per case, so that one case's ground or ceiling cannot affect
 * the next.
 */
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/actors/ragdoll/BaseRagdollController.h"
#include "game/actors/tests/RagdollFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace actors_test {
namespace {

using engine::HumanoidBone;
using Zumbra::Velk::Mission::PlayerActors::BaseRagdollController;
using State = BaseRagdollController::RagdollState;

// Replaces the controller's three hooks with counters and a switch, so a test can tell a failed
// attempt, a finished stand-up and a refusal by the owner apart.
class CountingController final : public BaseRagdollController {
public:
    using BaseRagdollController::BaseRagdollController;
    void OnFailWakeupAttempt() override { ++fails; }
    bool AdditionalStandUpCondition() override { return mayStand; }
    void EndStandUp() override { ++ends; }
    int fails = 0;
    int ends = 0;
    bool mayStand = true;
};

const engine::Quaternion kFaceUp = engine::Quaternion::Euler(-90.0f, 0.0f, 0.0f);
const engine::Quaternion kFaceDown = engine::Quaternion::Euler(90.0f, 0.0f, 0.0f);

// Members are destroyed in reverse order, so the controller goes before the body it was built
// from, and the engine goes last.
struct RagdollEngineTest : ::testing::Test {
    engine::Engine engine;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Install(engine);
    std::unique_ptr<RagdollBody> body;
    std::unique_ptr<CountingController> controller;

    /// A body lying at the height of its hips; pinned (kinematic) bodies stay exactly where they are put.
    void Lay(const engine::Quaternion& rotation, float height = 0.15f, bool pinned = true)
    {
        // A second call replaces just the wrapper: RagdollBody holds plain pointers and destroys
        // nothing, so the earlier model stays in the engine.
        body = std::make_unique<RagdollBody>(engine, engine::Vector3(0.0f, height, 0.0f), rotation);
        controller = std::make_unique<CountingController>(nullptr, body->model->GetTransform(), body->helper, ~0u);
        // Has to follow the controller's construction, which makes the bones dynamic again; pinned
        // earlier, the body would fall.
        body->ragdoll->SetKinematic(pinned);
    }
    // Runs whole frames in the order physics, update, late update. The half rounds to the nearest
    // step, so 0.34 s is 17 steps.
    void Frames(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            engine.Step(0.02f);
            controller->ProcessUpdate();
            controller->ProcessLateUpdate();
        }
    }
    // Lets physics time pass without updating the controller, so its state cannot change in the
    // meantime.
    void Wait(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            engine.Step(0.02f);
        }
    }
};

TEST_F(RagdollEngineTest, ARestingBodyOnTheGroundStandsUpAfterASecondAndEndsAfterTheBlendAndTheAnimation)
{
    engine::PhysicsFixtures::Ground(0.0f);
    Lay(kFaceUp);
    const float down = engine::Time::GameTime();
    // One frame at a time finds the start to within a step of 0.02 s, which the 0.03 tolerance
    // covers. The 3 s limit turns a body that never rises into a failure instead of an endless
    // loop.
    while (controller->CurrentState() == State::Ragdoll && engine::Time::GameTime() - down < 3.0f) {
        Frames(0.02f);
    }
    ASSERT_EQ(controller->CurrentState(), State::BlendToAnim);
    const float start = engine::Time::GameTime();
    EXPECT_NEAR(start - down, 1.0f, 0.03f) << "the stand-up waits a second down";
    EXPECT_TRUE(body->Body("Hips")->IsKinematic()) << "the bones follow the animation while standing";
    EXPECT_FLOAT_EQ(controller->BlendWeight(), 1.0f);
    Frames(0.34f);
    // At 0.34 s the weight is 1 - 2 * (0.34 - 0.1) = 0.52. The same line reaches 0 at 0.6 s, where
    // the blend ends.
    EXPECT_NEAR(controller->BlendWeight(), 1.0f - 2.0f * (engine::Time::GameTime() - start - 0.1f), 1e-3f)
        << "the pose fades out from 0.1 to 0.6 s";
    while (controller->CurrentState() == State::BlendToAnim && engine::Time::GameTime() - start < 2.0f) {
        Frames(0.02f);
    }
    ASSERT_EQ(controller->CurrentState(), State::Anim);
    EXPECT_NEAR(engine::Time::GameTime() - start, 0.6f, 0.03f);
    EXPECT_NEAR(body->model->GetTransform()->Position().y, 0.0f, 1e-3f) << "placed on the ground point";
    const engine::Vector3 euler = body->model->GetTransform()->EulerAngles();
    EXPECT_NEAR(euler.x, 0.0f, 1e-3f) << "only the turn about the vertical is kept";
    EXPECT_NEAR(euler.z, 0.0f, 1e-3f);
    while (controller->ends == 0 && engine::Time::GameTime() - start < 4.0f) {
        Frames(0.02f);
    }
    EXPECT_EQ(controller->ends, 1);
    // The end is expected 1.85 s after the stand-up began, well inside the loop's 4 s limit.
    EXPECT_NEAR(engine::Time::GameTime() - start, 0.6f + 1.25f, 0.05f) << "the animation runs 1.25 s after the blend";
    EXPECT_EQ(controller->fails, 0);
}

TEST_F(RagdollEngineTest, TheRestCheckWantsStillBonesAndSomethingThatIsNotTheBodyBelowTheHips)
{
    struct Case {
        const char* name;
        int below; // 0 nothing, 1 ground, 2 another character's body, 3 a trigger, 4 the body's own arm
        bool rests;
    };
    // The body hangs at about 3 m, so there is nothing below it except what the case adds.
    const Case cases[] = {
        {"on the ground", 1, true},
        {"on another character", 2, true},
        {"nothing within 1.5", 0, false},
        {"only a trigger below", 3, false},
        {"only its own arm below", 4, false},
    };
    for (const Case& c : cases) {
        engine::Engine local;
        engine::PhysicsWorld::Install(local);
        RagdollBody lying(local, engine::Vector3(0.0f, 3.0f, 0.0f), kFaceUp);
        const engine::Vector3 hips = lying.Bone(HumanoidBone::Hips)->Position();
        const float hipsY = hips.y;
        if (c.below == 1) {
            engine::PhysicsFixtures::Ground(hipsY - 0.5f);
        } else if (c.below == 2) {
            // A crate-sized body resting on ground that lies itself beyond the ray.
            engine::PhysicsFixtures::Ground(hipsY - 2.0f);
            // The box is 1.4 high around a centre 1.3 below the hips, so its top is 0.6 below
            // them, within reach of the 1.5 ray. Its underside is at 2.0, on the ground, which the
            // ray alone would miss.
            engine::PhysicsFixtures::DynamicBox({engine::Vector3(hips.x, hipsY - 1.3f, hips.z), engine::Vector3(1.0f, 1.4f, 1.0f)}, 80.0f);
        } else if (c.below == 3) {
            // Spans 0.6 to 1.0 below the hips, well within the ray, so the refusal comes from its
            // being a trigger and not from distance.
            engine::PhysicsFixtures::TriggerVolume({engine::Vector3(hips.x, hipsY - 0.8f, hips.z), engine::Vector3(1.0f, 0.4f, 1.0f)});
        } else if (c.below == 4) {
            lying.Bone(HumanoidBone::LeftLowerArm)->SetPosition(lying.Bone(HumanoidBone::Hips)->Position() - engine::Vector3(0.0f, 0.5f, 0.0f));
        }
        CountingController check(nullptr, lying.model->GetTransform(), lying.helper, ~0u);
        // Without pinning, the body would fall during the wait and the distances set up above
        // would no longer hold.
        lying.ragdoll->SetKinematic(true);
        EXPECT_FALSE(check.CheckStandUpAbility()) << c.name << ": not before a second";
        // 55 steps are 1.1 s, just past the second that must elapse. The check is called directly,
        // so no update can start a stand-up first.
        for (int i = 0; i < 55; ++i) {
            local.Step(0.02f);
        }
        EXPECT_EQ(check.CheckStandUpAbility(), c.rests) << c.name;
    }
}

TEST_F(RagdollEngineTest, ABodyStillSlidingNeverStartsStandingUp)
{
    engine::PhysicsFixtures::Ground(0.0f);
    Lay(kFaceUp, 0.2f, false);
    Wait(3.0f);
    // The body has had 3 s to settle under physics. A new controller starts its wait afresh, and
    // the 1.1 s that follow use it up, leaving bone speed as the deciding condition.
    controller = std::make_unique<CountingController>(nullptr, body->model->GetTransform(), body->helper, ~0u);
    Wait(1.1f);
    struct Case {
        const char* bone;
        float speed;
        bool rests;
    };
    // 0.15 on a thigh is already too fast, while 3.0 on a forearm is ignored: the check watches
    // certain bones, not the whole body.
    for (const Case& c : {Case{"Hips", 0.0f, true}, Case{"Chest", 0.3f, false}, Case{"LeftUpperLeg", 0.15f, false},
                          Case{"RightUpperLeg", 0.2f, false}, Case{"LeftLowerArm", 3.0f, true}}) {
        // Clears what the previous case left behind. No step runs before the check, so the joints
        // cannot pass the new speed on to other bones.
        for (engine::Rigidbody* b : body->ragdoll->Bodies()) {
            b->SetVelocity(engine::Vector3::Zero());
        }
        body->Body(c.bone)->SetVelocity(engine::Vector3(c.speed, 0.0f, 0.0f));
        EXPECT_EQ(controller->CheckStandUpAbility(), c.rests) << c.bone << " at " << c.speed;
    }
}

TEST_F(RagdollEngineTest, ALowCeilingFailsTheRoomCheckAndTheNextTryWaitsAnotherSecond)
{
    struct Case {
        float ceilingAboveHips;
        bool stands;
    };
    for (const Case c : {Case{1.5f, false}, Case{3.0f, true}}) {
        engine::Engine local;
        engine::PhysicsWorld::Install(local);
        engine::PhysicsFixtures::Ground(0.0f);
        RagdollBody lying(local, engine::Vector3(0.0f, 0.15f, 0.0f), kFaceUp);
        const float hipsY = lying.Bone(HumanoidBone::Hips)->Position().y;
        // The slab is 0.5 thick, so adding 0.25 to its centre puts the underside exactly
        // ceilingAboveHips over the hips.
        engine::PhysicsFixtures::Wall({engine::Vector3(0.0f, hipsY + c.ceilingAboveHips + 0.25f, 0.0f), engine::Vector3(4.0f, 0.5f, 4.0f)});
        CountingController check(nullptr, lying.model->GetTransform(), lying.helper, ~0u);
        lying.ragdoll->SetKinematic(true);
        auto frames = [&](float seconds) {
            for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
                local.Step(0.02f);
                check.ProcessUpdate();
            }
        };
        frames(1.1f);
        EXPECT_EQ(check.CurrentState() != State::Ragdoll, c.stands) << "ceiling " << c.ceilingAboveHips;
        EXPECT_EQ(check.fails, c.stands ? 0 : 1) << "ceiling " << c.ceilingAboveHips;
        if (!c.stands) {
            // The first attempt fails at about 1.0 s. At 1.9 s the next one is not yet due; at 2.2
            // s it has been made and has failed too.
            frames(0.8f);
            EXPECT_EQ(check.fails, 1) << "the next attempt waits a second";
            frames(0.3f);
            EXPECT_EQ(check.fails, 2);
        }
    }
}

TEST_F(RagdollEngineTest, TheOwnerConditionHoldsTheBodyDownWithoutAFailedAttempt)
{
    engine::PhysicsFixtures::Ground(0.0f);
    Lay(kFaceUp);
    // Two seconds would be enough for a stand-up or for repeated failures. Neither may happen,
    // since a refusal by the owner does not count as a failed attempt.
    controller->mayStand = false;
    Frames(2.0f);
    EXPECT_EQ(controller->CurrentState(), State::Ragdoll);
    EXPECT_EQ(controller->fails, 0);
}

TEST_F(RagdollEngineTest, LyingFaceDownStandsUpFromTheChestAndOnTheBackFromTheBack)
{
    struct Case {
        const char* name;
        engine::Quaternion rotation;
        bool fromChest;
    };
    // A turn about z leaves the body's forward axis level, neither up nor down; this borderline
    // case counts as rising from the chest.
    for (const Case& c : {Case{"on the back", kFaceUp, false}, Case{"face down", kFaceDown, true},
                          Case{"on the side, level", engine::Quaternion::Euler(0.0f, 0.0f, 90.0f), true}}) {
        engine::PhysicsFixtures::Ground(0.0f);
        Lay(c.rotation, 0.3f);
        // Called directly, this starts the stand-up without the wait or the rest and room checks,
        // so only the choice of side is tested.
        controller->SetStandUpState(true);
        EXPECT_EQ(controller->IsStandUpFromChest(), c.fromChest) << c.name;
        EXPECT_EQ(controller->CurrentState(), State::BlendToAnim) << c.name;
    }
}

TEST_F(RagdollEngineTest, AHitWhileStandingReturnsToTheRagdollAndRestartsTheWaitButChangesNothingWhenDown)
{
    engine::PhysicsFixtures::Ground(0.0f);
    // The stand-up is already about 0.1 s old after the 1.1 s above, so the hits land near 0.4 s,
    // inside the blend, and near 1.1 s, in the animation that follows it.
    for (const float hitAfter : {0.3f, 1.0f}) {
        Lay(kFaceUp);
        Frames(1.1f);
        ASSERT_EQ(controller->CurrentState(), State::BlendToAnim);
        Frames(hitAfter);
        ASSERT_NE(controller->CurrentState(), State::Ragdoll);
        controller->SetStandUpState(false);
        EXPECT_EQ(controller->CurrentState(), State::Ragdoll) << "hit " << hitAfter << " s into the stand-up";
        EXPECT_FALSE(body->Body("Hips")->IsKinematic()) << "physics drives the bones again";
        // Without an animator the placement on the ground pulled the lying bones down; they fall back where they lay.
        for (engine::Rigidbody* b : body->ragdoll->Bodies()) {
            // Pinned again so that the bones stay still while the second wait is measured.
            b->SetIsKinematic(true);
        }
        body->model->GetTransform()->SetPositionAndRotation(engine::Vector3(0.0f, 0.15f, 0.0f), kFaceUp);
        // 0.8 s is short of the new second and 1.1 s is past it, so the pair shows that the wait
        // began again at the hit.
        Frames(0.8f);
        EXPECT_EQ(controller->CurrentState(), State::Ragdoll) << "the wait restarts";
        Frames(0.3f);
        EXPECT_EQ(controller->CurrentState(), State::BlendToAnim) << "hit " << hitAfter;
        // With the 0.1 s already gone this makes about 2.1 s, more than the 1.85 s a full stand-up
        // takes.
        Frames(2.0f);
        EXPECT_GE(controller->ends, 1) << "the new stand-up comes to its end";
    }

    Lay(kFaceUp);
    Frames(0.5f);
    controller->SetStandUpState(false);
    // 0.5 and 0.6 s add up to 1.1 s, enough to rise. Had the call restarted the wait, just 0.6 s
    // would count and the body would still be down.
    Frames(0.6f);
    EXPECT_EQ(controller->CurrentState(), State::BlendToAnim) << "in the ragdoll state the call does not restart the wait";
}

TEST_F(RagdollEngineTest, AModelAuthoredWithAnimatedBodiesFallsAsARagdollOnceTaken)
{
    RagdollBody body(engine, engine::Vector3(0.0f, 2.0f, 0.0f), kFaceUp);
    body.ragdoll->SetKinematic(true);
    // Confirms the starting point; without it the test would also pass if the bodies had been
    // dynamic all along.
    ASSERT_TRUE(body.Body("Hips")->IsKinematic());
    CountingController taken(nullptr, body.model->GetTransform(), body.helper, ~0u);
    for (engine::Rigidbody* bone : body.ragdoll->Bodies()) {
        EXPECT_FALSE(bone->IsKinematic()) << bone->GetSceneObject()->Name();
    }
}

TEST_F(RagdollEngineTest, BonesTheChecksNeedAreRequiredByName)
{
    RagdollBody lying(engine, engine::Vector3(0.0f, 1.0f, 0.0f), kFaceUp);
    try {
        // Removes the chest's rigidbody but not its bone, so the constructor finds the bone and
        // must refuse it for lacking a body.
        engine.DestroyImmediate(lying.Body("Chest"));
        CountingController broken(nullptr, lying.model->GetTransform(), lying.helper, ~0u);
        // Reached only if the constructor did not throw; without it a missing exception would go
        // unnoticed.
        ADD_FAILURE() << "a bone of the velocity check without a body is refused";
    } catch (const std::runtime_error& error) {
        // The text is compared exactly, so a change of wording in the controller has to be made
        // here as well.
        EXPECT_STREQ(error.what(), "Not found rigidbody on ragdoll bone 'Chest'.");
    }
    lying.helper->Rigidbodies.clear();
    RagdollBody whole(engine, engine::Vector3(3.0f, 1.0f, 0.0f), kFaceUp);
    CountingController check(nullptr, whole.model->GetTransform(), whole.helper, ~0u);
    EXPECT_EQ(check.GetBoneTransform(HumanoidBone::Head), whole.Bone(HumanoidBone::Head));
    // The helper lists bones in enum order, so this drops the last one the rig has, which the
    // lookup below expects to be the jaw.
    whole.helper->BodyBones.pop_back();
    // Construction still succeeds, because the jaw is not among the bones the checks need; the
    // error comes when the bone is asked for.
    CountingController shorter(nullptr, whole.model->GetTransform(), whole.helper, ~0u);
    try {
        shorter.GetBoneTransform(HumanoidBone::Jaw);
        ADD_FAILURE() << "a missing bone is refused";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Can't found bone transform with type Jaw.");
    }
}

} // namespace
} // namespace actors_test
