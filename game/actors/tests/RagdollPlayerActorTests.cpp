/*
 * Runs the ragdoll player actor through the shared actor fixture, from the knock-down to the
 * hand-over to the next actor. The fixture struct injects the collaborators and starts the scene
 * with the on-foot actor playing. A test then stops that actor, plays the ragdoll and advances
 * simulated time in steps. Results are read from three places: the processor's current actor, the
 * ragdoll controller's state and the rigidbodies of the current player model. The model helpers
 * look at whichever presenter is current, so they reach the ragdoll body only after the ragdoll
 * has been played.
 */
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/actors/ragdoll/RagdollPlayerActor.h"
#include "game/actors/tests/PlayerActorFixture.h"

#include <gtest/gtest.h>

namespace actors_test {
namespace {

using Zumbra::Velk::Common::Input::InputType;
using Zumbra::Velk::Mission::PlayerActors::BaseRagdollController;
using Zumbra::Velk::Mission::PlayerActors::RagdollPlayerActor;
using State = BaseRagdollController::RagdollState;
using Zumbra::Velk::Mission::UniversalDialing::DamageType;

struct RagdollActorTest : ::testing::Test {
    PlayerActorFixture f;
    RagdollPlayerActor* actor = nullptr;

    // The injected fields are picked by name as strings, so renaming a field in the actor needs
    // the same change here. Each cast hands the collaborator over as the interface rather than as
    // the fixture's own type.
    RagdollActorTest()
    {
        actor = f.processor->GetSceneObject()->AddComponent<RagdollPlayerActor>();
        SetInjected(*actor, "currentActorProcessor", static_cast<PA::ICurrentActorProcessor*>(f.processor));
        SetInjected(*actor, "playerManager", static_cast<Mission::Player::IPlayerManager*>(f.pm.manager));
        SetInjected(*actor, "defaultPlayerActor", static_cast<PA::IDefaultPlayerActor*>(&f.onFoot));
        SetInjected(*actor, "vfxManager", static_cast<Global::VFX::IVFXManager*>(&f.pm.vfx));
        SetInjected(*actor, "waterManager", static_cast<Mission::Water::IWaterManager*>(&f.water));
        SetInjected(*actor, "inputManager", static_cast<Zumbra::Velk::Common::Input::IInputManager*>(f.input));
        SetInjected(*actor, "defaultView", static_cast<Mission::UI::IDefaultView*>(&f.view));
        // Starting comes after the injections, so the actor already has its collaborators when the
        // scene begins to run.
        f.Start();
    }
    /// The on-foot actor knocks the player down.
    void KnockDown()
    {
        f.onFoot.Stop();
        actor->Play();
    }
    // Looked up anew on every call, because the current presenter changes when an actor takes
    // over. A result kept from before the knock-down would belong to another body.
    Mission::Player::PlayerModelHelper* Model() const { return f.pm.manager->GetCurrentPlayerPresenter()->GetModelHelper(); }
    // Needs a model with a hips bone that carries a rigidbody; nothing on the way is checked for
    // null.
    engine::Rigidbody* Hips() const
    {
        return Model()->GetBoneTransform(engine::HumanoidBone::Hips)->GetSceneObject()->GetComponent<engine::Rigidbody>();
    }
    /// Runs until the controller leaves the ragdoll state or the time is up; the seconds it took.
    float UntilStandUp(float limit)
    {
        // The result alone does not tell standing up from running out of time, so callers check
        // the controller's state afterwards. Time is tested between whole steps, so the result can
        // pass the limit by a step.
        const float start = engine::Time::GameTime();
        while (actor->RagdollController() != nullptr && actor->RagdollController()->CurrentState() == State::Ragdoll &&
               engine::Time::GameTime() - start < limit) {
            f.Steps(1);
        }
        return engine::Time::GameTime() - start;
    }
    // With gravity off, a change in velocity comes from the actor or the joints and not from
    // falling. It acts on the current model, so call it after the ragdoll has been played.
    void NoGravity() const
    {
        for (const auto& body : Model()->Rigidbodies) {
            body->SetUseGravity(false);
        }
    }
};

TEST_F(RagdollActorTest, AKnockedDownPlayerFallsLiesStillGetsUpAndWalksOnAgain)
{
    KnockDown();
    EXPECT_EQ(f.processor->GetCurrentActor(), actor);
    EXPECT_EQ(f.pm.manager->GetCurrentPlayerPresenter(), f.ragdollBody);
    EXPECT_TRUE(f.view.IsActive());
    EXPECT_EQ(f.view.panel, Mission::UI::RightControllPanelType::Ragdoll);
    ASSERT_NE(actor->RagdollController(), nullptr);
    EXPECT_EQ(f.cameraTarget->Parent(), nullptr) << "the camera target follows the body on its own";
    // The 8 seconds are an upper bound, not the expected time; the assertion that follows turns a
    // timeout into a failure.
    UntilStandUp(8.0f);
    ASSERT_NE(actor->RagdollController()->CurrentState(), State::Ragdoll) << "a body at rest gets up";
    // Leaving the ragdoll state only begins the stand-up. These seconds let it finish, and only
    // then does the actor stop and hand over.
    f.Seconds(2.0f);
    EXPECT_TRUE(actor->IsStopped());
    EXPECT_EQ(f.processor->GetCurrentActor(), &f.onFoot) << "standing up hands over to the on-foot actor";
    // One play from the start of the fixture and one from the hand-over after the stand-up.
    EXPECT_EQ(f.CountOf("OnFoot.Play"), 2);
}

TEST_F(RagdollActorTest, TheActorGivenOnEntryPlaysAfterTheStandUpAndAStillEntryStaysStill)
{
    f.onFoot.Stop();
    actor->Play(&f.car, engine::Vector3::Zero());
    EXPECT_EQ(actor->NextActor(), &f.car);
    f.Steps(1);
    // The bound is not zero because gravity is still on and has acted for one step.
    EXPECT_LT(Hips()->Velocity().Magnitude(), 1.0f) << "no throw for a zero velocity";
    UntilStandUp(8.0f);
    f.Seconds(2.0f);
    EXPECT_TRUE(f.Played("Car"));
    EXPECT_EQ(f.processor->GetCurrentActor(), &f.car);
}

TEST_F(RagdollActorTest, AThrowOnEntryMovesTheHipsWithFourTimesTheVelocityAsAnImpulse)
{
    f.onFoot.Stop();
    actor->Play(&f.car, engine::Vector3(2.0f, 0.0f, 0.0f));
    f.Steps(1);
    // On the hips alone, velocity 2 x mass x 4 as an impulse would give a speed of 8. The joints
    // pass much of it on to the other bodies within the step, so the test asks only for more than
    // 1.5.
    EXPECT_GT(Hips()->Velocity().x, 1.5f) << "the hips take velocity x mass x 4 as an impulse, shared through the joints";
}

TEST_F(RagdollActorTest, PlayingAgainWhileCurrentIsAcceptedSilentlyAndRestartsTheWait)
{
    KnockDown();
    // Counted after the knock-down, so only an event raised by the second Play could change the
    // number.
    const int changes = f.actorChanges;
    UntilStandUp(8.0f);
    ASSERT_NE(actor->RagdollController()->CurrentState(), State::Ragdoll);
    const BaseRagdollController* first = actor->RagdollController();
    actor->Play();
    EXPECT_EQ(f.actorChanges, changes) << "no change event for the same actor";
    EXPECT_NE(actor->RagdollController(), first) << "a fresh controller";
    EXPECT_EQ(actor->RagdollController()->CurrentState(), State::Ragdoll);
    // A wait carried over from the first fall would already have run out, and the body would get
    // up in less than a second.
    EXPECT_GE(UntilStandUp(8.0f), 1.0f) << "the second wait takes its full second";
}

TEST_F(RagdollActorTest, ForwardInputPushesAtMostOncePerSecondAndSideInputRollsEveryStep)
{
    KnockDown();
    f.Steps(1);
    NoGravity();
    // Starting from rest gives the first push a clean jump in speed to be recognised by.
    for (const auto& body : Model()->Rigidbodies) {
        body->SetVelocity(engine::Vector3::Zero());
        body->SetAngularVelocity(engine::Vector3::Zero());
    }
    f.Channel(InputType::VerticalMove, 1.0f);
    int pushes = 0;
    float last = Hips()->Velocity().Magnitude();
    // At 0.02 s a step, 105 steps are 2.1 s: long enough for the pushes at 0, 1 and 2 s, and too
    // short for one at 3 s.
    for (int i = 0; i < 105; ++i) {
        f.Steps(1);
        const float now = Hips()->Velocity().Magnitude();
        // A step counts as a push only when the hips gain more than 2 in speed at once, which
        // leaves out the small changes the joints cause.
        pushes += now - last > 2.0f ? 1 : 0;
        last = now;
    }
    EXPECT_EQ(pushes, 3) << "at 0, after 1 s and after 2 s";
    f.Channel(InputType::VerticalMove, 0.0f);

    f.Channel(InputType::HorizontalMove, 0.005f);
    // Read without a step in between, so the actor must take the channel's value as it arrives.
    EXPECT_EQ(actor->KeyInput().x, 0.0f) << "below 0.01 counts as none";
    for (const auto& body : Model()->Rigidbodies) {
        body->SetAngularVelocity(engine::Vector3::Zero());
    }
    f.Channel(InputType::HorizontalMove, 1.0f);
    float spin = 0.0f;
    for (int i = 0; i < 5; ++i) {
        f.Steps(1);
        const float now = Hips()->AngularVelocity().Magnitude();
        // Strict growth in five steps running shows that the roll, unlike the forward push, has no
        // one-second pause.
        EXPECT_GT(now, spin) << "the roll grows in step " << i;
        spin = now;
    }
}

TEST_F(RagdollActorTest, OnlyABulletHitShowsBloodAndAnExplosionIsSharedOutOverTheBody)
{
    KnockDown();
    // All four hits go into one list that must end with exactly one entry, so blood from a blunt,
    // slice or fire hit would show as an extra element.
    for (const DamageType type : {DamageType::Blunt, DamageType::Slice, DamageType::Fire, DamageType::Bullet}) {
        actor->PlayerHit(10.0f, type, engine::Vector3::Zero(), engine::Vector3::Forward());
    }
    EXPECT_EQ(f.pm.vfx.emitted, std::vector<std::string>{"Hit/Blood"});

    f.Steps(1);
    NoGravity();
    for (const auto& body : Model()->Rigidbodies) {
        body->SetVelocity(engine::Vector3::Zero());
    }
    const float count = static_cast<float>(Model()->Rigidbodies.size());
    // The force is scaled by the number of bodies so that each share comes to 3. With 10 bodies,
    // for example, 30 is split into 10 shares of 3. A velocity change ignores mass, so heavy and
    // light bodies gain the same speed.
    actor->PlayerExplode(engine::Vector3(0.0f, 1.0f, 0.0f), DamageType::Simple, 3.0f * count, engine::ForceMode::VelocityChange);
    f.Steps(1);
    for (const auto& body : Model()->Rigidbodies) {
        EXPECT_NEAR(body->Velocity().y, 3.0f, 0.5f) << body->GetSceneObject()->Name();
    }
}

TEST_F(RagdollActorTest, OnlyAHardHitByAMovingBodyTakesAStandingBodyBackDown)
{
    KnockDown();
    // Forces the stand-up directly instead of waiting for the body to come to rest; the state is
    // then BlendToAnim.
    actor->RagdollController()->SetStandUpState(true);
    engine::ContactPoint contact;
    contact.normal = engine::Vector3(0.0f, 0.0f, 1.0f);
    engine::Collision collision;
    collision.relativeVelocity = engine::Vector3(0.0f, 0.0f, 20.0f);
    collision.contactCount = 1;
    // The collision only points at the contact, so the local contact must outlive both calls
    // below.
    collision.contacts = &contact;
    actor->OnPlayerCollisionEnter(1, -1, collision);
    EXPECT_EQ(actor->RagdollController()->CurrentState(), State::BlendToAnim) << "a wall never knocks a standing body down";
    // Only the rigidbody changes between the two calls, so it alone decides the outcome. The hips'
    // own body merely stands in for a moving one.
    collision.rigidbody = Hips();
    actor->OnPlayerCollisionEnter(1, -1, collision);
    EXPECT_EQ(actor->RagdollController()->CurrentState(), State::Ragdoll);
}

TEST_F(RagdollActorTest, ADeadPlayerNeverGetsUpAndResurrectionGoesOnFootWhateverActorWasGiven)
{
    f.onFoot.Stop();
    actor->Play(&f.car, engine::Vector3::Zero());
    f.pm.Hit(10000.0f);
    ASSERT_FALSE(f.pm.manager->IsAlive());
    EXPECT_FALSE(actor->IsRagdollCanWakeUp());
    // The state stays Ragdoll, so this runs the full 4.5 s. The player must still be dead at its
    // end and alive again after one more second, which places the resurrection between about 4.5
    // and 5.5 s.
    UntilStandUp(4.5f);
    ASSERT_NE(actor->RagdollController(), nullptr);
    EXPECT_EQ(actor->RagdollController()->CurrentState(), State::Ragdoll) << "dead bodies lie still";
    f.Seconds(1.0f);
    EXPECT_TRUE(f.pm.manager->IsAlive()) << "the manager brings the player back";
    EXPECT_EQ(f.processor->GetCurrentActor(), &f.onFoot);
    EXPECT_TRUE(actor->IsStopped());
    EXPECT_FALSE(f.Played("Car"));
}

TEST_F(RagdollActorTest, AFailedWakeUpWithoutInputKicksTheBodyUpAndHurtsButWithInputDoesNothing)
{
    KnockDown();
    f.Steps(1);
    const float hp = f.pm.manager->GetPlayerHP();
    f.Channel(InputType::HorizontalMove, 0.5f);
    actor->RagdollFailWakeupAttempt();
    EXPECT_FLOAT_EQ(f.pm.manager->GetPlayerHP(), hp) << "with stick input";
    f.Channel(InputType::HorizontalMove, 0.0f);
    NoGravity();
    for (const auto& body : Model()->Rigidbodies) {
        body->SetVelocity(engine::Vector3::Zero());
    }
    // Copied before the kick, since the hips may turn in the step that follows.
    const engine::Vector3 up = Model()->GetBoneTransform(engine::HumanoidBone::Hips)->Up();
    actor->RagdollFailWakeupAttempt();
    EXPECT_FLOAT_EQ(f.pm.manager->GetPlayerHP(), hp - 15.0f);
    f.Steps(1);
    // The kick of 6 loses some speed to the joints in the first step, hence the lower bound of 4.
    EXPECT_GT(engine::Vector3::Dot(Hips()->Velocity(), up), 4.0f) << "kicked along the hips' up by 6";
}

TEST_F(RagdollActorTest, OnTheGroundMeansTheHipsMoveUpOrDownSlowly)
{
    KnockDown();
    NoGravity();
    struct Case {
        float vy;
        bool onGround;
    };
    // Sideways speed is 1 in every case and must not matter. The sign of the vertical speed does
    // not matter either: 0.05 up or down is on the ground, 0.5 up and 8 down are not.
    for (const Case c : {Case{0.0f, true}, Case{0.05f, true}, Case{-0.05f, true}, Case{0.5f, false}, Case{-8.0f, false}}) {
        Hips()->SetVelocity(engine::Vector3(1.0f, c.vy, 0.0f));
        EXPECT_EQ(actor->IsOnGround(), c.onGround) << "vy " << c.vy;
    }
}

TEST_F(RagdollActorTest, AnswersWhileDown)
{
    KnockDown();
    f.Steps(5);
    engine::Transform* hips = Model()->GetBoneTransform(engine::HumanoidBone::Hips);
    EXPECT_EQ(actor->GetPlayerPosition(), hips->Position());
    // The offset is measured from the presenter's root, which does not have to lie where the hips
    // are.
    EXPECT_EQ(actor->GetNPCTargetOffset(), hips->Position() - f.ragdollBody->GetTransform()->Position());
    EXPECT_FALSE(actor->IsCanShoot());
    EXPECT_FALSE(actor->IsCanRegenStamina());
    // Kept as a value, because the transform itself would show the new position after a teleport.
    const engine::Vector3 before = hips->Position();
    EXPECT_FALSE(actor->TeleportPlayer(engine::Vector3(50.0f, 1.0f, 0.0f), engine::Quaternion::Identity(), false));
    EXPECT_EQ(hips->Position(), before) << "an unforced teleport is refused";
    EXPECT_TRUE(actor->TeleportPlayer(engine::Vector3(50.0f, 1.0f, 0.0f), engine::Quaternion::Identity(), true));
    EXPECT_EQ(hips->Position(), engine::Vector3(50.0f, 1.0f, 0.0f));

    f.water.water = WaterVolume::Type::Underwater;
    // The water is looked at during a step, so a changed water type shows only after one.
    f.Steps(1);
    EXPECT_TRUE(f.water.underwater) << "the underwater look while the hips are in deep water";
    EXPECT_EQ(f.processor->GetCurrentActor(), actor) << "the ragdoll does not swim";
    f.water.water = WaterVolume::Type::Walking;
    f.Steps(1);
    EXPECT_FALSE(f.water.underwater);
}

} // namespace
} // namespace actors_test
