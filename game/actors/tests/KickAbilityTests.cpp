/*
 * Exercises the kick from button press to recorded hit, and how its targets are gathered and
 * dropped. Each test, or each row of a case table, builds a new KickStage, puts entities in touch
 * or under the crosshair, sets the input and runs frames of 0.02 s. Results are read from the
 * recording owners, from the sound, tracking and stamina fakes, and from the controller's own
 * state. The run times sit around three limits: 0.5 s for an animation to start, 1.5 s between
 * kicks and 2 s of memory for a target.
 */
#include "game/actors/abilities/KickAbility.h"
#include "game/actors/tests/KickRopeFixture.h"

#include <gtest/gtest.h>

namespace actors_test {
namespace {

using Zumbra::Velk::Common::EntityType;

// The three kinds match those of the stage's owners, and no two rows share a value, so picking the
// wrong row shows up in damage, force and sound alike.
std::shared_ptr<Ab::KickAbilityParametrs> KickRows()
{
    auto p = std::make_shared<Ab::KickAbilityParametrs>();
    p->kickParametrs = {{"Hit/Kick/Body", EntityType::NPC, 30.0f, 400.0f},
                        {"Hit/Kick/Car", EntityType::Vehicle, 10.0f, 9000.0f},
                        {"Hit/Kick/Prop", EntityType::PDO, 5.0f, 200.0f}};
    return p;
}

struct KickStage : AbilityStage {
    // Declared before the controller, which gets a raw pointer to it, so the rows are destroyed
    // after the controller.
    std::shared_ptr<Ab::KickAbilityParametrs> rows = KickRows();
    Ab::KickAbilityController kick;
    KickStage()
    {
        // The base constructor has already filled the context at this point. The sound manager is
        // handed over separately because the stage does not add it to the context.
        kick.Init(&context, rows.get(), &sound);
        kick.Activate();
    }
    std::size_t Kicks() const { return npcs.kicks.size() + cars.kicks.size() + props.kicks.size(); }
};

TEST(KickAbility, AKickHitsTheTargetWithTheRowOfItsKind)
{
    struct Case {
        const char* name;
        int id;
        // A pointer to member lets the table name an owner before any stage exists; the loop binds
        // it to the stage of its own pass.
        RecordingOwner KickStage::*owner;
        float damage;
        float force;
        const char* sound;
    };
    const std::vector<Case> cases = {
        {"NPC", 10, &KickStage::npcs, 30.0f, 400.0f, "Hit/Kick/Body"},
        {"vehicle", 20, &KickStage::cars, 10.0f, 9000.0f, "Hit/Kick/Car"},
        {"prop", 30, &KickStage::props, 5.0f, 200.0f, "Hit/Kick/Prop"},
    };
    for (const Case& c : cases) {
        KickStage s;
        engine::SceneObject* target = s.Entity("Target", engine::Vector3(1.5f, 0.5f, 1.0f));
        s.Touch(c.id, target);
        s.kick.SetInput(1.0f);
        // Long enough for the foot to land, yet under the 1.5 s cooldown, so the held button gives
        // exactly one kick.
        s.Run(s.kick, 1.2f);
        const RecordingOwner& owner = s.*(c.owner);
        ASSERT_EQ(owner.kicks.size(), 1u) << c.name;
        EXPECT_EQ(owner.kicks[0].id, c.id) << c.name;
        EXPECT_FLOAT_EQ(owner.kicks[0].damage, c.damage) << c.name;
        EXPECT_FLOAT_EQ(owner.kicks[0].force, c.force) << c.name;
        EXPECT_NEAR(owner.kicks[0].dir.Magnitude(), 1.0f, 1e-4f) << c.name;
        EXPECT_EQ(s.sound.Count(c.sound), 1) << c.name;
        EXPECT_EQ(s.tracking.events[static_cast<int>(Global::TimeTracking::TrackingId::Kick)], 1) << c.name;
        EXPECT_EQ(s.player.paid, (std::vector<Mission::Player::StaminaActionType>{Mission::Player::StaminaActionType::Kick}))
            << c.name;
        // The expected direction has no height because the body only turns level. A dot product
        // above 0.99 allows an error of about 8 degrees.
        const engine::Vector3 facing = s.body->GetTransform()->Forward();
        EXPECT_GT(engine::Vector3::Dot(facing, engine::Vector3(1.5f, 0.0f, 1.0f).Normalized()), 0.99f)
            << c.name << ": the body turns to the target";
    }
}

TEST(KickAbility, AKindWithoutARowIsAConfigurationFault)
{
    KickStage s;
    // Drops the last row, the one for PDO, after Init has run. The test relies on the controller
    // reading the same rows object instead of an earlier copy.
    s.rows->kickParametrs.pop_back();
    s.Touch(30, s.Entity("Prop", engine::Vector3(0.0f, 0.5f, 1.5f)));
    s.kick.SetInput(1.0f);
    try {
        s.Run(s.kick, 1.2f);
        FAIL() << "no row for props";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Not fout kick parametrs for type: 'PDO'.");
    }
}

TEST(KickAbility, AnUnownedTargetIsKickedThroughTheInertReceiverAndStillCounted)
{
    KickStage s;
    // Id 99 is in none of the three owners' lists, so the dialer has no recording owner to offer
    // for it.
    s.Touch(99, s.Entity("Nobody", engine::Vector3(0.0f, 0.5f, 1.5f)));
    s.kick.SetInput(1.0f);
    s.Run(s.kick, 1.2f);
    EXPECT_EQ(s.Kicks(), 0u);
    EXPECT_EQ(s.sound.Count("Hit/Kick/Car"), 1) << "the inert receiver reports a vehicle";
    EXPECT_EQ(s.player.paid.size(), 1u);
}

TEST(KickAbility, TheButtonShowsOnlyOnGroundWithStaminaAfterTheCooldownAndWithATargetInReach)
{
    struct Case {
        const char* name;
        bool onGround;
        bool stamina;
        float distance;
        bool canUse;
    };
    // Reach is measured to the box, not its centre: a centre at 3.0 m puts the near face at 2.5 m,
    // inside 2.6 m, while 3.6 m puts it at 3.1 m, outside.
    const std::vector<Case> cases = {
        {"all met", true, true, 1.5f, true},
        {"in the air", false, true, 1.5f, false},
        {"tired", true, false, 1.5f, false},
        {"beyond 2.6 m", true, true, 3.6f, false},
        {"just within 2.6 m", true, true, 3.0f, true},
    };
    class Airborne final : public WalkerActor {
    public:
        using WalkerActor::WalkerActor;
        bool IsOnGround() const override { return false; }
    };
    for (const Case& c : cases) {
        KickStage s;
        Airborne flying{"Flying", s.processor, s.actorLog};
        if (!c.onGround) {
            s.processor.Switch(&flying);
        }
        s.player.sprintStamina = c.stamina;
        // The box's near face is half a metre closer than its centre.
        s.Touch(10, s.Entity("Target", engine::Vector3(0.0f, 0.5f, c.distance)));
        // Two frames are enough here, since the button state is worked out without any input being
        // set.
        s.Run(s.kick, 0.04f);
        EXPECT_EQ(s.kick.IsCanUseAbility(), c.canUse) << c.name;
    }
}

TEST(KickAbility, HoldingTheButtonKicksAgainOnceTheCooldownHasPassed)
{
    KickStage s;
    s.Touch(10, s.Entity("Target", engine::Vector3(0.0f, 0.5f, 1.5f)));
    s.kick.SetInput(1.0f);
    s.Run(s.kick, 1.4f);
    EXPECT_EQ(s.npcs.kicks.size(), 1u);
    // Brings the total to 1.5 s. The input is set once and never released, so the second kick must
    // come from the held value alone.
    s.Run(s.kick, 0.1f);
    EXPECT_EQ(s.npcs.kicks.size(), 1u) << "not before 1.5 s since the last kick started";
    s.Run(s.kick, 1.6f);
    EXPECT_EQ(s.npcs.kicks.size(), 2u);
}

TEST(KickAbility, AKickWhoseAnimationNeverStartsIsAbandonedAfterHalfASecondWithoutCost)
{
    KickStage s;
    // Without a controller the animator has no kick state to enter, which leaves the ability
    // waiting for a start that never comes.
    s.animator->SetRuntimeController(nullptr);
    s.Touch(10, s.Entity("Target", engine::Vector3(0.0f, 0.5f, 1.5f)));
    s.kick.SetInput(1.0f);
    s.Run(s.kick, 0.1f);
    EXPECT_EQ(s.kick.CurrentState(), Ab::KickState::KickAnim);
    // The total is now about 0.56 s, just past the half second allowed for the animation to start.
    s.Run(s.kick, 0.46f);
    EXPECT_EQ(s.kick.CurrentState(), Ab::KickState::Waiting);
    // Released so that the next second does not begin another attempt, which would blur the checks
    // that nothing was hit or paid.
    s.kick.SetInput(0.0f);
    s.Run(s.kick, 1.0f);
    EXPECT_EQ(s.Kicks(), 0u);
    EXPECT_TRUE(s.player.paid.empty());
    EXPECT_EQ(s.tracking.events.count(static_cast<int>(Global::TimeTracking::TrackingId::Kick)), 0u);
}

TEST(KickAbility, ATargetThatLeftReachBeforeTheFootLandsIsNotKickedNorPaidFor)
{
    KickStage s;
    engine::SceneObject* target = s.Entity("Target", engine::Vector3(0.0f, 0.5f, 1.5f));
    s.Touch(10, target);
    s.kick.SetInput(1.0f);
    s.Run(s.kick, 0.06f);
    ASSERT_EQ(s.kick.CurrentState(), Ab::KickState::KickAnim);
    // Moves the near face to 3.5 m while the kick is already under way, so the reach has to be
    // tested again when the foot lands.
    target->GetTransform()->SetPosition(engine::Vector3(0.0f, 0.5f, 4.0f));
    s.kick.SetInput(0.0f);
    s.Run(s.kick, 1.0f);
    EXPECT_EQ(s.Kicks(), 0u);
    EXPECT_TRUE(s.player.paid.empty());
}

TEST(KickAbility, AnAimedEntityStaysATargetForTwoSecondsWithinFiveMetres)
{
    KickStage s;
    engine::SceneObject* aimed = s.Entity("Aimed", engine::Vector3(0.0f, 0.5f, 4.0f));
    s.Aim(11, aimed);
    s.Run(s.kick, 0.1f);
    ASSERT_EQ(s.kick.PotentialTargets().size(), 1u);
    // Clears the crosshair. The entity was never touched, so from here only the two-second memory
    // keeps it in the list.
    s.Aim(-1, nullptr);
    s.Run(s.kick, 1.9f);
    EXPECT_EQ(s.kick.PotentialTargets().size(), 1u) << "kept for 2 s after the crosshair left";
    s.Run(s.kick, 0.2f);
    EXPECT_TRUE(s.kick.PotentialTargets().empty()) << "dropped after 2 s";

    s.Aim(11, aimed);
    s.Run(s.kick, 0.1f);
    // The camera's focus still holds the old hit point and distance, so the drop has to come from
    // where the entity is now.
    aimed->GetTransform()->SetPosition(engine::Vector3(0.0f, 0.5f, 5.5f));
    s.Run(s.kick, 0.04f);
    EXPECT_TRUE(s.kick.PotentialTargets().empty()) << "dropped beyond 5 m even while aimed at";
}

TEST(KickAbility, TheCrosshairsEntityWinsOverANearerTouchedOneWithinReach)
{
    KickStage s;
    s.Touch(10, s.Entity("Near", engine::Vector3(0.0f, 0.5f, 1.0f)));
    // About 1.8 m away at its nearest point, against 0.5 m for the touched box. The ids belong to
    // different owners, so the owner that records the kick tells which target won.
    engine::SceneObject* aimed = s.Entity("Aimed", engine::Vector3(1.5f, 0.5f, 2.0f));
    s.Aim(20, aimed);
    s.kick.SetInput(1.0f);
    s.Run(s.kick, 1.2f);
    EXPECT_TRUE(s.npcs.kicks.empty());
    ASSERT_EQ(s.cars.kicks.size(), 1u);
    EXPECT_EQ(s.cars.kicks[0].id, 20);
}

TEST(KickAbility, AnUntouchedTargetIsForgottenTwoSecondsAfterContactEnds)
{
    KickStage s;
    s.Touch(10, s.Entity("Near", engine::Vector3(0.0f, 0.5f, 1.0f)));
    // Contact ends before the first frame runs, so the checks at 1.9 s and 2.1 s fall on either
    // side of the limit.
    s.Untouch(10);
    s.Run(s.kick, 1.9f);
    EXPECT_EQ(s.kick.PotentialTargets().size(), 1u);
    s.Run(s.kick, 0.2f);
    EXPECT_TRUE(s.kick.PotentialTargets().empty());
}

} // namespace
} // namespace actors_test
