/*
 * Drops a player body from a height and checks how the free-fall actor steers it and to which
 * actor it passes control. The fixture fills the actor's services by field name, starts the
 * on-foot state and then resolves the actor. Drop makes the actor current and places the body;
 * tests feed input channels, step the physics or call the player events directly. Results are read
 * from the body's velocity, the processor's current actor and the journal of the recording actors.
 * Several tests loop over cases on one fixture, so they must undo damage and clear the journal
 * between cases.
 */
#include "engine/physics/Collision.h"
#include "game/actors/freefall/FreeFallPlayerActor.h"
#include "game/actors/tests/PlayerActorFixture.h"
#include "game/framework/records/StatTypes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace actors_test {
namespace {

using Zumbra::Velk::Common::Input::InputType;
using Zumbra::Velk::Common::Stats::StatTypes;
using Zumbra::Velk::Mission::PlayerActors::FreeFallPlayerActor;
using Zumbra::Velk::Mission::UniversalDialing::DamageType;

// The actor under test is real, while the actors it can hand over to are recorders owned by f.
// Comparing the current actor with their addresses shows where a fall ended.
struct FreeFallTest : ::testing::Test {
    PlayerActorFixture f;
    FreeFallPlayerActor* actor = nullptr;
    BeanContext context;

    FreeFallTest()
    {
        actor = f.processor->GetSceneObject()->AddComponent<FreeFallPlayerActor>();
        // The casts turn each object into a pointer to the interface; with several base classes
        // that address can differ from the object's own.
        SetInjected(*actor, "playerManager", static_cast<Mission::Player::IPlayerManager*>(f.pm.manager));
        SetInjected(*actor, "statsManager", static_cast<Global::Stats::IStatsManager*>(&f.pm.stats));
        SetInjected(*actor, "waterManager", static_cast<Mission::Water::IWaterManager*>(&f.water));
        SetInjected(*actor, "currentActorProcessor", static_cast<PA::ICurrentActorProcessor*>(f.processor));
        SetInjected(*actor, "inputManager", static_cast<Zumbra::Velk::Common::Input::IInputManager*>(f.input));
        SetInjected(*actor, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
        SetInjected(*actor, "parachutePlayerActor", static_cast<PA::IParachutePlayerActor*>(&f.parachute));
        SetInjected(*actor, "swimingPlayerActor", static_cast<PA::ISwimmingPlayerActor*>(&f.swimming));
        SetInjected(*actor, "ragdollPlayerActor", static_cast<PA::IRagdollPlayerActor*>(&f.ragdoll));
        SetInjected(*actor, "vfxManager", static_cast<Global::VFX::IVFXManager*>(&f.pm.vfx));
        SetInjected(*actor, "soundManager", static_cast<Global::Sound::ISoundManager*>(&f.pm.sound));
        SetInjected(*actor, "defaultView", static_cast<Mission::UI::IDefaultView*>(&f.view));
        SetInjected(*actor, "defaultPlayerActor", static_cast<PA::IDefaultPlayerActor*>(&f.onFoot));
        SetInjected(*actor, "achievementManager", static_cast<Global::Achievements::IAchievementManager*>(&f.pm.achievements));
        f.Start();
        // Must follow the injections and the fixture's start, since the actor begins its work with
        // these services here.
        actor->PostResolved();
    }
    /// The on-foot actor drops the player from a height.
    void Drop(float height = 200.0f)
    {
        // Recording actors are stopped before the fall begins. When Drop is called again during a
        // fall, the current actor is the free-fall actor itself, the cast gives null and nothing
        // is stopped.
        if (auto* recording = dynamic_cast<LoggingActor*>(f.processor->GetCurrentActor())) {
            recording->Stop();
        }
        actor->Play();
        // Set after Play, so position, facing along +z and zero speed hold whatever Play did to
        // the body.
        Body()->SetPositionAndRotation(engine::Vector3(0.0f, height, 0.0f), engine::Quaternion::Identity());
        Rigidbody()->SetVelocity(engine::Vector3::Zero());
    }
    engine::Transform* Body() const { return f.complexBody->GetTransform(); }
    engine::Rigidbody* Rigidbody() const { return f.complexBody->GetRigidbody(); }
    static engine::Collision Crash(const engine::Vector3& relative, const engine::Vector3& normal, engine::ContactPoint& contact)
    {
        contact.normal = normal;
        engine::Collision collision;
        collision.relativeVelocity = relative;
        collision.contactCount = 1;
        // The collision just points at the caller's contact, so that contact must live as long as
        // the collision is used. This is why it comes in by reference.
        collision.contacts = &contact;
        return collision;
    }
};

TEST_F(FreeFallTest, WithoutStickTheBodyGlidesForwardAtTenAndNeverFasterThanTwenty)
{
    Drop();
    EXPECT_EQ(f.processor->GetCurrentActor(), actor);
    EXPECT_EQ(f.pm.manager->GetCurrentPlayerPresenter(), f.complexBody);
    EXPECT_EQ(f.view.panel, Mission::UI::RightControllPanelType::Ragdoll);
    struct Case {
        float forward;
        float side;
        float horizontal; // after the first step
    };
    // The expected speed follows 10 + 10 * forward: no stick gives 10, full forward 20 and full
    // back 0.
    for (const Case c : {Case{0.0f, 0.0f, 10.0f}, Case{1.0f, 0.0f, 20.0f}, Case{-1.0f, 0.0f, 0.0f}}) {
        // Each case starts again from rest at 200 m. At no more than about 20 m/s, the 101 steps
        // cost some 40 m, so the ground stays far away.
        Drop();
        f.Channel(InputType::VerticalMove, c.forward);
        f.Channel(InputType::HorizontalMove, c.side);
        f.Steps(1);
        const engine::Vector3 v = Rigidbody()->Velocity();
        EXPECT_NEAR(std::hypot(v.x, v.z), c.horizontal, 0.3f) << "forward " << c.forward;
        for (int i = 0; i < 100; ++i) {
            f.Steps(1);
            const engine::Vector3 now = Rigidbody()->Velocity();
            ASSERT_FALSE(std::isnan(now.x) || std::isnan(now.y) || std::isnan(now.z)) << "step " << i;
            // The limit of 20 may be exceeded by the gravity of one step, 9.81 * 0.02 = 0.196,
            // which leaves 20.196 plus a little for rounding.
            ASSERT_LE(now.Magnitude(), 20.0f + 9.81f * 0.02f + 1e-3f) << "forward " << c.forward << " step " << i;
        }
        EXPECT_LT(Rigidbody()->Velocity().y, -5.0f) << "gravity keeps pulling";
    }
}

TEST_F(FreeFallTest, TheSideInputTurnsTheFacingTowardsTheRight)
{
    Drop();
    f.Channel(InputType::HorizontalMove, 1.0f);
    f.Seconds(1.0f);
    const engine::Vector3 facing = Body()->Forward();
    EXPECT_GT(facing.x, 0.1f) << "turned right of +z";
    // For x to be larger still after five seconds in total, the turn must be gradual and must not
    // have swung far past +x.
    f.Seconds(4.0f);
    EXPECT_GT(Body()->Forward().x, facing.x);
}

TEST_F(FreeFallTest, ACrashFromFifteenOnRagdollsWithTwiceTheSpeedButContactsFromBelowAreIgnored)
{
    struct Case {
        const char* name;
        engine::Vector3 relative;
        engine::Vector3 normal;
        float damage; // 0: nothing happens
    };
    // Damage is twice the impact speed: 15 gives 30 and 20 gives 40, while 14.9 stays below the
    // threshold. The roof is ignored even at 30 because its normal points almost straight up (y
    // 0.95); the slope with y 0.7 still counts as a crash.
    const Case cases[] = {
        {"a wall at 14.9", {14.9f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 0.0f},
        {"a wall at 15", {15.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 30.0f},
        {"a roof from above at 30", {0.0f, 30.0f, 0.0f}, {0.0f, 0.95f, 0.31f}, 0.0f},
        {"a slope at 20", {0.0f, 20.0f, 0.0f}, {0.0f, 0.7f, 0.7f}, 40.0f},
    };
    for (const Case& c : cases) {
        Drop();
        // Cleared after Drop, so that a ragdoll started by the previous case does not count for
        // this one.
        f.journal.clear();
        const float hp = f.pm.manager->GetPlayerHP();
        // Declared here so that it outlives the collision built from it in the next call.
        engine::ContactPoint contact;
        actor->OnPlayerCollisionEnter(1, -1, Crash(c.relative, c.normal, contact));
        EXPECT_NEAR(hp - f.pm.manager->GetPlayerHP(), c.damage, 1e-3f) << c.name;
        EXPECT_EQ(f.Played("Ragdoll"), c.damage > 0.0f) << c.name;
        // Restores health so that the damage of several cases does not add up and kill the player.
        f.pm.manager->HealPlayer(1000.0f);
    }
}

TEST_F(FreeFallTest, EveryLandingRagdollsWithTwiceTheFallSpeedAsDamage)
{
    // Landing has no minimum speed, unlike a crash: 0.5 costs 1, 3 costs 6 and 20 costs 40.
    for (const float vy : {-0.5f, -3.0f, -20.0f}) {
        Drop(0.3f);
        f.journal.clear();
        // Has to come after Drop, which resets the speed to zero.
        Rigidbody()->SetVelocity(engine::Vector3(0.0f, vy, 0.0f));
        const float hp = f.pm.manager->GetPlayerHP();
        f.Steps(1);
        EXPECT_TRUE(f.Played("Ragdoll")) << "vy " << vy;
        // One step of gravity would add 0.196 to the speed and about 0.39 to the damage, far
        // beyond this tolerance. The damage must therefore come from the speed set above.
        EXPECT_NEAR(hp - f.pm.manager->GetPlayerHP(), -2.0f * vy, 1e-3f) << "vy " << vy;
        f.pm.manager->HealPlayer(1000.0f);
    }
}

TEST_F(FreeFallTest, ALandingInWaterHandsOverOnceToTheRagdollAndLooksNoFurther)
{
    Drop(0.3f);
    // Ground and water are both within reach in the same step; the landing has to win.
    f.water.water = WaterVolume::Type::Swiming;
    Rigidbody()->SetVelocity(engine::Vector3(0.0f, -5.0f, 0.0f));
    // Taken before the step, so the comparison shows that the landing step itself reports no
    // further distance.
    const float fallen = f.pm.achievements.Sent(Global::Achievements::AchievementType::FreeFall);
    EXPECT_NO_THROW(f.Steps(1));
    EXPECT_EQ(f.processor->GetCurrentActor(), &f.ragdoll);
    EXPECT_FALSE(f.Played("Swimming"));
    EXPECT_FLOAT_EQ(f.pm.achievements.Sent(Global::Achievements::AchievementType::FreeFall), fallen)
        << "the landing step ends at the hand-over";
}

TEST_F(FreeFallTest, WaterOnTheWayDownEndsTheFallInSwimmingAndTheHeightLostCounts)
{
    Drop(100.0f);
    // One second from rest loses about 4.9 m, so more than 3 must have been reported before the
    // water ends the fall.
    f.Seconds(1.0f);
    EXPECT_GT(f.pm.achievements.Sent(Global::Achievements::AchievementType::FreeFall), 3.0f);
    f.water.water = WaterVolume::Type::Underwater;
    f.Steps(1);
    EXPECT_EQ(f.processor->GetCurrentActor(), &f.swimming);
    EXPECT_TRUE(actor->IsStopped());
}

TEST_F(FreeFallTest, TheParachuteOpensOnlyFromHalfAGlideStatAndKeepsTheSpeed)
{
    f.pm.stats.values[std::string(StatTypes::AbilityGlide)] = 0.4f;
    Drop();
    EXPECT_FALSE(f.view.parachuteButton);
    // Builds up some speed, so that keeping it across the hand-over later means something.
    f.Steps(10);
    f.Channel(InputType::Parachute, 1.0f);
    EXPECT_EQ(f.processor->GetCurrentActor(), actor) << "a glide stat of 0.4 does nothing";

    // Exactly 0.5 already counts. Changing the value alone announces nothing; Recalculated tells
    // the listeners.
    f.pm.stats.values[std::string(StatTypes::AbilityGlide)] = 0.5f;
    f.pm.stats.Recalculated();
    EXPECT_TRUE(f.view.parachuteButton) << "the button shows as soon as the stats change";
    f.pm.stats.values[std::string(StatTypes::AbilityGlide)] = 0.0f;
    f.pm.stats.Recalculated();
    EXPECT_FALSE(f.view.parachuteButton) << "and hides again";
    f.pm.stats.values[std::string(StatTypes::AbilityGlide)] = 1.0f;
    f.pm.stats.Recalculated();
    // No step runs between this reading and the check, so the speed can be compared exactly.
    const engine::Vector3 velocity = Rigidbody()->Velocity();
    f.Channel(InputType::Parachute, 0.3f);
    EXPECT_EQ(f.processor->GetCurrentActor(), &f.parachute) << "any value of the channel opens it";
    EXPECT_EQ(Rigidbody()->Velocity(), velocity);
    EXPECT_FALSE(f.view.parachuteButton);
}

TEST_F(FreeFallTest, JumpPadsExplosionsAndDeathHandOver)
{
    Drop();
    // Gives the body a fall speed first; otherwise the check for zero below would pass without the
    // hand-over clearing anything.
    f.Steps(5);
    actor->PlayerStepOnJumper(engine::Vector3(0.0f, 20.0f, 0.0f));
    EXPECT_EQ(f.processor->GetCurrentActor(), &f.onFoot);
    EXPECT_EQ(f.CountOf("OnFoot.Jumper"), 1) << "the push goes on to the on-foot actor";
    EXPECT_EQ(Rigidbody()->Velocity(), engine::Vector3::Zero()) << "the fall's speed is lost";

    Drop();
    actor->PlayerExplode(engine::Vector3::Up(), DamageType::Simple, 100.0f, engine::ForceMode::Impulse);
    EXPECT_EQ(f.processor->GetCurrentActor(), &f.ragdoll);
    // The journal is not cleared in this test, so the count covers both drops so far.
    EXPECT_EQ(f.CountOf("Ragdoll.Explode"), 1);

    Drop();
    actor->PlayerDie();
    EXPECT_EQ(f.processor->GetCurrentActor(), &f.ragdoll);
}

TEST_F(FreeFallTest, MeleeAndBulletHitsBleedAndSoundOthersShowNothing)
{
    Drop();
    // Fire goes first, while the list of effects is still empty. The two hits after it must then
    // account for both effects and for one sound each.
    actor->PlayerHit(5.0f, DamageType::Fire, engine::Vector3::Zero(), engine::Vector3::Forward());
    EXPECT_TRUE(f.pm.vfx.emitted.empty());
    actor->PlayerHit(5.0f, DamageType::Slice, engine::Vector3::Zero(), engine::Vector3::Forward());
    actor->PlayerHit(5.0f, DamageType::Bullet, engine::Vector3::Zero(), engine::Vector3::Forward());
    EXPECT_EQ(f.pm.vfx.emitted.size(), 2u);
    EXPECT_EQ(f.pm.sound.Count("Hit/Melee/Body"), 1);
    EXPECT_EQ(f.pm.sound.Count("Hit/Bullet/Body"), 1);
}

} // namespace
} // namespace actors_test
