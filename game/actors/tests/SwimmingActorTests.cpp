/*
 * Puts the swimming actor into a small harbour and checks floating, stamina, steering, diving,
 * climbing out and being hit. Walls form the sea floor and the quay, while a rule function answers
 * what kind of water lies at a point, so a test can change the water without moving geometry.
 * JumpIn places the body and makes the swimmer current; input then goes in through channels, and
 * steps let the actor read the water and act on it. Positions are often set again after a step,
 * because the swimmer drifts and the checks depend on exact heights.
 */
#include "engine/physics/Collider.h"
#include "game/actors/swimming/SwimmingPlayerActor.h"
#include "game/actors/tests/PlayerActorFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace actors_test {
namespace {

using Zumbra::Velk::Common::Input::InputType;
using Zumbra::Velk::Mission::Player::StaminaActionType;
using Zumbra::Velk::Mission::PlayerActors::SwimmingPlayerActor;
using Zumbra::Velk::Mission::UniversalDialing::DamageType;
using Type = WaterVolume::Type;

/// A harbour: water with its surface at 0 west of x = 5, deep below -1.5; a quay east of it, its top 0.5 up.
struct SwimmingTest : ::testing::Test {
    PlayerActorFixture f{false};
    SwimmingPlayerActor* actor = nullptr;
    BeanContext context;
    engine::SceneObject* quay = nullptr;

    SwimmingTest()
    {
        // The walls are given as centre and size. The floor's top is at -6.5 + 0.5 = -6. The quay
        // runs from x = 5 to 15, with its top at -2.75 + 3.25 = 0.5.
        engine::PhysicsFixtures::Wall({engine::Vector3(-10.0f, -6.5f, 0.0f), engine::Vector3(30.0f, 1.0f, 30.0f)});
        quay = engine::PhysicsFixtures::Wall({engine::Vector3(10.0f, -2.75f, 0.0f), engine::Vector3(10.0f, 6.5f, 30.0f)});
        f.water.surface = 0.0f;
        // Feet at (0, -1, 0) are swimming and at (0, -3, 0) under water. West of the quay a point
        // above the surface also counts as swimming, so bobbing up does not end the swim.
        f.water.rule = [](const engine::Vector3& p) {
            if (p.x >= 5.0f) {
                return p.y < 0.0f ? Type::Walking : Type::None;
            }
            return p.y < -1.5f ? Type::Underwater : Type::Swiming;
        };
        // These two become entries 2 and 3 of the list, and the stamina test changes them by those
        // indices. Anything added before them would shift both.
        f.pm.manager->staminaConfigs.push_back({0.0f, StaminaActionType::Swimming, 0.1f, ""});
        f.pm.manager->staminaConfigs.push_back({0.0f, StaminaActionType::FastSwimming, 0.3f, ""});
        actor = f.processor->GetSceneObject()->AddComponent<SwimmingPlayerActor>();
        actor->animatorController = PlayerControllerAsset("PlayerSwimming");
        actor->exitLayerMask = engine::LayerMask::Bit(0);
        SetInjected(*actor, "currentActorProcessor", static_cast<PA::ICurrentActorProcessor*>(f.processor));
        SetInjected(*actor, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
        SetInjected(*actor, "playerManager", static_cast<Mission::Player::IPlayerManager*>(f.pm.manager));
        SetInjected(*actor, "inputManager", static_cast<Zumbra::Velk::Common::Input::IInputManager*>(f.input));
        SetInjected(*actor, "waterManager", static_cast<Mission::Water::IWaterManager*>(&f.water));
        SetInjected(*actor, "defaultPlayerActor", static_cast<PA::IDefaultPlayerActor*>(&f.onFoot));
        SetInjected(*actor, "ragdollPlayerActor", static_cast<PA::IRagdollPlayerActor*>(&f.ragdoll));
        SetInjected(*actor, "defaultView", static_cast<Mission::UI::IDefaultView*>(&f.view));
        SetInjected(*actor, "vfxManager", static_cast<Global::VFX::IVFXManager*>(&f.pm.vfx));
        SetInjected(*actor, "statsManager", static_cast<Global::Stats::IStatsManager*>(&f.pm.stats));
        SetInjected(*actor, "soundManager", static_cast<Global::Sound::ISoundManager*>(&f.pm.sound));
        SetInjected(*actor, "achievementManager", static_cast<Global::Achievements::IAchievementManager*>(&f.pm.achievements));
        f.Start();
        // Called only once the fields are injected and the fixture has started.
        actor->PostResolved();
    }
    /// The player jumps into the harbour at x, floating with the feet 1 below the surface, facing +x.
    void JumpIn(float x = 0.0f, float y = -1.0f)
    {
        // Only a recording actor is stopped. When the swimmer is current already, as on later
        // passes of a loop, the cast gives null and Play is called on the actor that is playing.
        if (auto* recording = dynamic_cast<LoggingActor*>(f.processor->GetCurrentActor())) {
            recording->Stop();
        }
        // A turn of 90 degrees about y makes the body face +x, toward the quay.
        f.pm.manager->GetCurrentPlayerPresenter()->GetTransform()->SetPositionAndRotation(
            engine::Vector3(x, y, 0.0f), engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
        actor->Play();
        // Cleared after Play, so that speed from an earlier case does not carry the body away from
        // its place.
        Rigidbody()->SetVelocity(engine::Vector3::Zero());
    }
    engine::Transform* Body() const { return f.complexBody->GetTransform(); }
    engine::Rigidbody* Rigidbody() const { return f.complexBody->GetRigidbody(); }
};

TEST_F(SwimmingTest, TheSwimmerFloatsWithoutGravityOrFrictionAndLeavesShallowWaterOnFoot)
{
    JumpIn();
    EXPECT_EQ(f.processor->GetCurrentActor(), actor);
    EXPECT_EQ(f.pm.manager->GetCurrentPlayerPresenter(), f.complexBody);
    EXPECT_FALSE(Rigidbody()->UseGravity());
    // Rotation about y stays free, because the swimmer has to turn to its direction.
    EXPECT_EQ(Rigidbody()->Constraints(), engine::kFreezeRotationX | engine::kFreezeRotationZ);
    EXPECT_EQ(f.complexBody->GetMainCollider()->Material()->staticFriction, 0.0f);
    EXPECT_EQ(f.view.panel, Mission::UI::RightControllPanelType::Swimming);
    EXPECT_FALSE(f.view.crosshair);
    EXPECT_EQ(f.pm.sound.Count("Player/Swim"), 1);
    f.Seconds(0.5f);
    EXPECT_EQ(f.processor->GetCurrentActor(), actor);
    EXPECT_FALSE(f.pm.vfx.played.empty()) << "the wake on the surface";

    // Walking everywhere removes the swimming water without moving the body, so the shallow depth
    // alone sends the player back on foot.
    f.water.rule = [](const engine::Vector3&) { return Type::Walking; };
    f.water.outOffset = 2.0f; // the feet at -1 are above -2: shallow
    f.Steps(1);
    EXPECT_EQ(f.processor->GetCurrentActor(), &f.onFoot);
    EXPECT_TRUE(Rigidbody()->UseGravity());
    EXPECT_EQ(f.complexBody->GetMainCollider()->Material()->staticFriction, 1.0f);
    EXPECT_EQ(f.pm.sound.stopped.size(), 1u) << "the swim sound stops";
    EXPECT_FALSE(f.water.underwater);
}

TEST_F(SwimmingTest, StaminaPaysForTheStrokeAndItsLackDrowns)
{
    // The costs are set anew for each case. The expected stamina and damage cover exactly one
    // step, and sprintAfter tells whether the sprint survived it.
    struct Case {
        const char* name;
        bool sprint;
        float y;
        float fastCost;
        float swimCost;
        float staminaSpent;
        float damage;
        bool sprintAfter;
    };
    const Case cases[] = {
        {"swimming", false, -1.0f, 0.3f, 0.1f, 0.1f, 0.0f, false},
        {"sprinting on the surface pays the fast stroke only", true, -1.0f, 0.3f, 0.1f, 0.3f, 0.0f, true},
        {"sprinting under water pays the stroke", true, -3.0f, 0.3f, 0.1f, 0.1f, 0.0f, true},
        {"no breath for the fast stroke", true, -1.0f, 1000.0f, 0.1f, 0.1f, 0.0f, false},
        {"no stamina at all", false, -1.0f, 1000.0f, 1000.0f, 0.0f, 5.0f * 0.02f, false},
    };
    for (const Case& c : cases) {
        f.pm.manager->staminaConfigs[2].Cost = c.swimCost;
        f.pm.manager->staminaConfigs[3].Cost = c.fastCost;
        JumpIn(0.0f, c.y);
        f.Channel(InputType::Sprint, c.sprint ? 1.0f : 0.0f);
        f.Steps(1); // the water depth is read in the frame
        // The first step has moved the body, so it goes back to the height whose cost is being
        // measured.
        Body()->SetPosition(engine::Vector3(0.0f, c.y, 0.0f));
        // Read after the first step, so the differences below hold the cost of the second step
        // alone.
        const float stamina = f.pm.manager->GetPlayerStamina();
        const float hp = f.pm.manager->GetPlayerHP();
        f.Steps(1);
        EXPECT_NEAR(stamina - f.pm.manager->GetPlayerStamina(), c.staminaSpent, 1e-4f) << c.name;
        EXPECT_NEAR(hp - f.pm.manager->GetPlayerHP(), c.damage, 1e-4f) << c.name;
        EXPECT_EQ(actor->SprintInput(), c.sprintAfter) << c.name;
        // The fast stroke can be paid again from here on. A sprint that was dropped must stay off
        // even so, which the next step shows.
        f.pm.manager->staminaConfigs[3].Cost = 0.3f;
        f.Steps(1);
        EXPECT_EQ(actor->SprintInput(), c.sprintAfter) << c.name << ": sprint stays off until the channel sends 1 again";
        f.Channel(InputType::Sprint, 0.0f);
        // Brings back the health lost in the case without stamina, so that cases do not add up.
        // The amount is far above the maximum, and the final check shows that it is capped.
        f.pm.manager->HealPlayer(1000.0f);
    }
    EXPECT_EQ(f.pm.manager->GetPlayerHP(), f.pm.manager->GetPlayerMaxHP());
}

TEST_F(SwimmingTest, TheSwimmerMovesWithTheCameraSprintsFasterAndCannotRiseAboveTheStart)
{
    // Starts well away from the quay, so no wall gets in the way of the long swim.
    JumpIn(-5.0f);
    EXPECT_TRUE(f.complexBody->GetAnimator()->ApplyRootMotion()) << "the swim clips carry the body";
    // Without clips, the stroke's own velocity shows.
    f.complexBody->GetAnimator()->SetApplyRootMotion(false);
    f.Channel(InputType::VerticalMove, 1.0f);
    f.Seconds(4.0f);
    EXPECT_NEAR(Rigidbody()->Velocity().z, 2.0f, 0.1f) << "forward is the camera's +z";
    EXPECT_GT(Body()->Forward().z, 0.9f) << "the swimmer turns to where it swims";
    f.Channel(InputType::Sprint, 1.0f);
    f.Seconds(4.0f);
    // 2 x 1.5 = 3.
    EXPECT_NEAR(Rigidbody()->Velocity().z, 3.0f, 0.15f) << "sprint is 1.5 times faster";
    f.Channel(InputType::Sprint, 0.0f);
    f.Channel(InputType::VerticalMove, 0.0f);
    EXPECT_GT(f.pm.achievements.Sent(Global::Achievements::AchievementType::Swimming), 5.0f);

    const float start = actor->Controller()->StartPosY();
    // The limit for rising is the height at which JumpIn put the body.
    EXPECT_FLOAT_EQ(start, -1.0f);
    f.Channel(InputType::Dive, 1.0f);
    f.Seconds(1.0f);
    // The small margin allows for a slight overshoot within a step.
    EXPECT_LE(Body()->Position().y, start + 0.03f) << "no rising above the height swimming began at";
    f.Channel(InputType::Dive, -1.0f);
    f.Seconds(1.0f);
    // Sinking 0.8 from -1 gives -1.8, which is below the -1.5 where the rule changes to
    // underwater; the two checks after this rely on that.
    EXPECT_LT(Body()->Position().y, start - 0.8f) << "sinking has no such limit";
    EXPECT_TRUE(f.water.underwater) << "the underwater look below the surface layer";
    EXPECT_EQ(actor->CurrentInteractType(), Type::Underwater);
}

TEST_F(SwimmingTest, TheClimbOutButtonShowsOnlyWhereALedgePassesEveryTest)
{
    struct Case {
        const char* name;
        float x;
        float y;
        int obstacle; // 0 none, 1 a wall on the quay's edge, 2 a roof over the swimmer, 3 a crate on the ledge
        bool ledge;
    };
    // At x = 4.6 the swimmer is 0.4 away from the quay's edge. Each failing case changes one thing
    // about the first, so it shows which condition hides the button.
    const Case cases[] = {
        {"a free quay ahead", 4.6f, -1.0f, 0, true},
        {"open water", -5.0f, -1.0f, 0, false},
        {"a wall at head height", 4.6f, -1.0f, 1, false},
        {"a roof overhead", 4.6f, -1.0f, 2, false},
        {"no room to stand on the ledge", 4.6f, -1.0f, 3, false},
        {"under water", 4.6f, -2.5f, 0, false},
    };
    for (const Case& c : cases) {
        engine::SceneObject* obstacle = nullptr;
        if (c.obstacle == 1) {
            // Stands on the quay from its edge at x = 5 to 6, between heights 0.5 and 3.5.
            obstacle = engine::PhysicsFixtures::Wall({engine::Vector3(5.5f, 2.0f, 0.0f), engine::Vector3(1.0f, 3.0f, 4.0f)});
        } else if (c.obstacle == 2) {
            // A thin slab whose underside is at 0.9, spanning x = 4.1 to 5.1 above the swimmer.
            obstacle = engine::PhysicsFixtures::Wall({engine::Vector3(4.6f, 1.0f, 0.0f), engine::Vector3(1.0f, 0.2f, 1.0f)});
        } else if (c.obstacle == 3) {
            // Fills the ledge from x = 5.1 to 5.9 and from the quay's top at 0.5 up to 1.9, where
            // the player would stand.
            obstacle = engine::PhysicsFixtures::Wall({engine::Vector3(5.5f, 1.2f, 0.0f), engine::Vector3(0.8f, 1.4f, 0.8f)});
        }
        JumpIn(c.x, c.y);
        f.Steps(2);
        // The swimmer drifts during the first steps, so it is put back before the step whose ledge
        // search is checked.
        Body()->SetPosition(engine::Vector3(c.x, c.y, 0.0f));
        f.Steps(1);
        EXPECT_EQ(actor->PossibleJump(), c.ledge) << c.name;
        if (c.ledge) {
            EXPECT_NEAR(actor->ExitPoint().y, 0.5f, 0.02f) << "the exit lies on the quay";
            EXPECT_NEAR(actor->ExitPoint().x, 5.1f + 0.2f, 0.3f);
        }
        if (obstacle != nullptr) {
            // Removed at once, or it would still block the ledge in the next case.
            f.engine.DestroyImmediate(obstacle);
        }
    }
}

TEST_F(SwimmingTest, TheClimbOutIsKinematicSkipsTheWaterAndEndsOnFootOnTheQuay)
{
    // Fixes the climb at one second, so that the waits below fall inside and after it: about 0.5
    // s, then about 1.1 s.
    actor->jumpFromWaterTimeTime = 1.0f;
    JumpIn(4.6f);
    f.Steps(2);
    Body()->SetPosition(engine::Vector3(4.6f, -1.0f, 0.0f));
    f.Steps(1);
    ASSERT_TRUE(actor->PossibleJump());
    // Copied now, because the possible jump is withdrawn as soon as the climb begins.
    const engine::Vector3 exit = actor->ExitPoint();
    f.Channel(InputType::Jump, 0.5f);
    EXPECT_FALSE(actor->Controller()->IsJumping()) << "only the value 1 counts";
    f.Channel(InputType::Jump, 1.0f);
    ASSERT_TRUE(actor->Controller()->IsJumping());
    EXPECT_FALSE(actor->PossibleJump());
    // The body turns kinematic in a step, not at the moment the button is pressed.
    f.Steps(1);
    EXPECT_TRUE(Rigidbody()->IsKinematic());
    // The climb-out animation carries the body onto the quay.
    Body()->SetPosition(exit);
    f.Seconds(0.5f);
    // At the exit the rule reports no water, which would end the swim if it were looked at.
    // Staying the current actor shows that it is not.
    EXPECT_EQ(f.processor->GetCurrentActor(), actor) << "no water check while climbing";
    f.Seconds(0.6f);
    EXPECT_EQ(f.processor->GetCurrentActor(), &f.onFoot) << "on the quay, the climb over, the player walks";
}

TEST_F(SwimmingTest, OnlyBulletsBleedBlastsDoNothingAndDeathRagdolls)
{
    JumpIn();
    actor->PlayerHit(1.0f, DamageType::Blunt, engine::Vector3::Zero(), engine::Vector3::Forward());
    EXPECT_TRUE(f.pm.vfx.emitted.empty());
    actor->PlayerHit(1.0f, DamageType::Bullet, engine::Vector3::Zero(), engine::Vector3::Forward());
    EXPECT_EQ(f.pm.vfx.emitted, std::vector<std::string>{"Hit/Blood"});
    f.Steps(1);
    // Taken after a step and just before the blast, so the difference holds only one step's drift.
    // An impulse of 1000 that took effect would be expected to show far beyond 0.05.
    const engine::Vector3 before = Body()->Position();
    actor->PlayerExplode(engine::Vector3::Up(), DamageType::Simple, 1000.0f, engine::ForceMode::Impulse);
    f.Steps(1);
    EXPECT_LT((Body()->Position() - before).Magnitude(), 0.05f);
    actor->PlayerDie();
    EXPECT_EQ(f.processor->GetCurrentActor(), &f.ragdoll);
    EXPECT_TRUE(actor->IsStopped());
}

} // namespace
} // namespace actors_test
