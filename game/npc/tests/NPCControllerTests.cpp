/*
 * Drives an NPCController by hand and checks its walking, obstacle avoidance, aiming, shooting,
 * landing and weapon changes. The fixture gives it a body in a real engine, three weapon slots and
 * two recorders that stand in for its managers. Path finding runs in two halves: the controller's
 * request is noted, and the test later plays the answer through PathCalculated. Step moves the
 * engine's clock, after which a test calls the controller's update methods itself, so timed
 * behaviour depends on the order of the two.
 */
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ProceduralClips.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/framework/FrameworkTypes.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/npc/INPCManager.h"
#include "game/npc/INPCShootManager.h"
#include "game/npc/NPCTypes.h"
#include "game/npc/brain/NPCController.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/npc/tests/NPCTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace npc_test {
namespace {

namespace NPC = Mission::NPC;
namespace Weapon = Zumbra::Velk::Common::Weapon;
using NPC::CollisionSensorType;
using NPC::NPCController;

/// Records path requests, hits and knock-downs.
class PathAndHitRecorder final : public NPC::INPCManager, public Dialing::IHitReceiverManager {
public:
    bool IsContainsID(int) const override { return true; }
    // Notes the point and sends nothing back, so a request stays open until the test calls
    // PathCalculated.
    void AsyncGetPathToTarget(NPC::NPCController*, const engine::Vector3& point) override { requests.push_back(point); }
    void DropNPCToRagdoll(int id, const engine::Vector3&) override { dropped.push_back(id); }
    void Hit(int ownerID, int otherID, float damage, Dialing::DamageType type, const engine::Vector3&,
             const engine::Vector3&) override
    {
        hits.push_back({ownerID, otherID, damage, type});
    }
    bool IsHitTargetLivelyAndNotDead(int, const engine::Vector3&, const engine::Vector3&) override { return true; }
    struct HitRecord {
        int owner;
        int other;
        float damage;
        Dialing::DamageType type;
    };
    std::vector<engine::Vector3> requests;
    std::vector<int> dropped;
    std::vector<HitRecord> hits;
};

/// Fires nothing: records what it was asked.
class FakeShooting final : public NPC::INPCShootManager {
public:
    bool IsAvailableToShoot(NPC::NPCWeaponConfig&) override { return available; }
    bool TargetInVision(const engine::Vector3&, engine::Transform*, const engine::Vector3&) override
    {
        // Counted on each call, which lets a test tell a remembered answer from a fresh one even
        // when both have the same value.
        ++visionChecks;
        return visible;
    }
    void NPCShoot(int, NPC::NPCWeaponConfig&, engine::Transform*, const engine::Vector3&,
                  const engine::Vector3& direction) override
    {
        shots.push_back(direction);
    }
    void ShootProjectile(int, NPC::NPCWeaponConfig&, engine::Transform*, const engine::Vector3&,
                         const engine::Vector3& target, const engine::Vector3& delta) override
    {
        // The target point goes first and its last displacement second; the launcher test reads
        // them in that order.
        launches.push_back({target, delta});
    }
    bool available = true;
    bool visible = true;
    int visionChecks = 0;
    std::vector<engine::Vector3> shots;
    std::vector<std::pair<engine::Vector3, engine::Vector3>> launches;
};

struct ControllerFixture {
    engine::Engine engine;
    PathAndHitRecorder manager;
    FakeShooting shooting;
    Weapon::NPCMeleeWeaponInfo fist;
    Weapon::RangeNPCWeaponInfo pistol;
    Weapon::NPCProjectileWeaponInfo launcher;
    NPC::SmartNPCPresenter* body = nullptr;
    // Declared last and therefore destroyed first, while the recorders, weapon records and engine
    // it was given pointers to still exist.
    std::unique_ptr<NPCController> npc;

    explicit ControllerFixture(int firstSlot = 1, bool animated = false)
    {
        // Runs for each fixture, so both registrations have to stand being repeated within one
        // process.
        Zumbra::Velk::Common::RegisterFrameworkTypes();
        NPC::RegisterNPCTypes();
        fist.weaponType = Weapon::WeaponType::Melee;
        pistol.weaponType = Weapon::WeaponType::Range;
        launcher.weaponType = Weapon::WeaponType::Projectile;
        std::vector<NPC::NPCWeaponConfig> slots(3);
        slots[0].Weapon = &fist;
        slots[1].Weapon = &pistol;
        slots[2].Weapon = &launcher;
        // Brings the chosen weapon to slot 0, the one the NPC starts with. 1 gives pistol, fists,
        // launcher; 2 gives launcher, pistol, fists; 0 swaps the slot with itself and keeps the
        // order.
        std::swap(slots[0], slots[static_cast<std::size_t>(firstSlot)]);
        npc = std::make_unique<NPCController>(&manager, &shooting, std::move(slots), nullptr);
        body = engine.CreateObject("Body")->AddComponent<NPC::SmartNPCPresenter>();
        if (animated) {
            // Attached before SetPresenter, so the body already has its animator when the
            // controller receives it.
            auto* animator = body->GetSceneObject()->AddComponent<engine::Animator>();
            animator->SetRuntimeController(OnFootController());
            body->animator = engine::Handle<engine::Animator>(animator);
        }
        npc->SetPresenter(body);
    }
    /// The on-foot controller smart NPCs play, with its weapon layer.
    static std::shared_ptr<engine::AnimatorController> OnFootController()
    {
        std::ifstream file(std::string(VELK_SOURCE_DIR) + "/content/Velk/Player/PlayerOnFoot.controller.json");
        std::stringstream text;
        text << file.rdbuf();
        return engine::LoadAnimatorControllerJson(text.str(), "PlayerOnFoot.controller.json", [](std::string_view ref) {
            constexpr std::string_view prefix = "procedural:";
            // Clip references with the prefix are built in code from the rest of the name, and
            // others resolve to no clip. A reference shorter than the prefix is harmless, since
            // substr cuts the length to what is there.
            return ref.substr(0, prefix.size()) == prefix ? engine::ProceduralHumanoidClip(ref.substr(prefix.size())) : nullptr;
        });
    }
    float WeaponLayerWeight() const
    {
        // Needs a fixture built with animated set, as the animator is dereferenced without a
        // check.
        const engine::Animator& animator = *body->GetAnimator();
        return animator.GetLayerWeight(animator.GetLayerIndex(NPCController::weaponLayerName));
    }
    engine::SceneObject* Target(const engine::Vector3& at)
    {
        engine::SceneObject* target = engine.CreateObject("Target");
        target->GetTransform()->SetPosition(at);
        return target;
    }
    void Step(float seconds)
    {
        const float end = engine::Time::GameTime() + seconds;
        // Advances in whole steps of 0.02 s, so 0.03 s would take two. The small tolerance absorbs
        // rounding in the summed clock, which could otherwise fall just short of the end and cost
        // an extra step.
        while (engine::Time::GameTime() < end - 1e-4f) {
            engine.Step(0.02f);
        }
    }
};

TEST(NPCController, APathEndsAtItsLastButOneCornerAndIsRenewedEveryFiveSeconds)
{
    ControllerFixture f;
    f.npc->SetMovementPoint({10.0f, 0.0f, 0.0f});
    ASSERT_EQ(f.manager.requests.size(), 1u);
    // The last corner differs from the requested point on purpose: after the middle corner the NPC
    // must head for (10, 0, 0), not for (9, 0, 3).
    const engine::Vector3 corners[] = {{0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, {9.0f, 0.0f, 3.0f}};
    f.npc->PathCalculated(corners);
    EXPECT_EQ(f.npc->CurrentWaypointIndex(), 1) << "the first corner is where the NPC stands";
    EXPECT_EQ(f.npc->CalculateMovementPoint(), engine::Vector3(5.0f, 0.0f, 0.0f));

    // 0.8 m short of the middle corner, which is close enough to count it as reached.
    f.body->GetTransform()->SetPosition({4.2f, 0.0f, 0.0f});
    EXPECT_EQ(f.npc->CalculateMovementPoint(), engine::Vector3(10.0f, 0.0f, 0.0f))
        << "within 1 m of the middle corner the rest is walked straight";
    EXPECT_TRUE(f.npc->LastWaypointReached);
    // -1 means that no waypoint is being followed.
    EXPECT_EQ(f.npc->CurrentWaypointIndex(), -1);

    f.body->GetTransform()->SetPosition(engine::Vector3::Zero());
    // Handing the path in again restarts its age. At 4.9 s it is still good, and the further 0.2 s
    // brings it to 5.1 s and triggers the second request.
    f.npc->PathCalculated(corners);
    f.Step(4.9f);
    f.npc->CalculateMovementPoint();
    EXPECT_EQ(f.manager.requests.size(), 1u);
    f.Step(0.2f);
    f.npc->CalculateMovementPoint();
    ASSERT_EQ(f.manager.requests.size(), 2u) << "a path five seconds old is asked for again";
    EXPECT_EQ(f.manager.requests[1], engine::Vector3(10.0f, 0.0f, 0.0f));
    f.Step(1.0f);
    f.npc->CalculateMovementPoint();
    EXPECT_EQ(f.manager.requests.size(), 2u) << "once, until the new path arrives";

    // C++ has no arrays of length zero, so an empty path is passed as a span of length 0 over a
    // one-element array.
    const engine::Vector3 none[1] = {};
    f.npc->PathCalculated(std::span<const engine::Vector3>(none, 0));
    EXPECT_EQ(f.npc->CalculateMovementPoint(), engine::Vector3(10.0f, 0.0f, 0.0f)) << "no path: straight on";
}

TEST(NPCController, ANewPathIsAskedOnlyForAPointMoreThanTwoMetresFromTheLastOne)
{
    struct Case {
        float distance;
        std::size_t requests;
    };
    // Both points lie 10 m out, so the distance between the old and the new goal decides, not the
    // distance to the NPC.
    for (const Case c : {Case{1.9f, 1u}, Case{2.1f, 2u}}) {
        ControllerFixture f;
        f.npc->SetMovementPoint({10.0f, 0.0f, 0.0f});
        f.npc->SetMovementPoint({10.0f, 0.0f, c.distance});
        EXPECT_EQ(f.manager.requests.size(), c.requests) << c.distance << " m";
    }
    ControllerFixture f;
    f.npc->SetMovementPoint({10.0f, 0.0f, 0.0f});
    const engine::Vector3 corners[] = {{0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}};
    f.npc->PathCalculated(corners);
    // The zero vector is a command to stand still, not a place to go. It is 10 m from the last
    // goal, yet what matters here is that the path is gone.
    f.npc->SetMovementPoint(engine::Vector3::Zero());
    EXPECT_EQ(f.npc->CurrentWaypointIndex(), -1) << "a zero point stands the NPC and drops its path";
}

TEST(NPCController, NearTheLastPathPointThereIsNoMoveInputAndFartherTheNPCWalksOrStrafes)
{
    ControllerFixture f;
    f.npc->SetMovementPoint({0.0f, 0.0f, 1.4f});
    // Sensors are set although the goal is only 1.4 m away, to show that arrival outranks
    // avoidance.
    f.npc->SensorBlocked(CollisionSensorType::Front);
    f.npc->SensorBlocked(CollisionSensorType::Right);
    f.npc->ProcessUpdate();
    EXPECT_EQ(f.npc->LastInput().ForwardInput, 0.0f);
    // -1 is the idle value, meaning no detour is under way.
    EXPECT_EQ(f.npc->CurrentAvoidAngle(), -1.0f) << "no avoidance either";
    // ProcessUpdate uses up the flags, so a sensor that stays blocked has to report again before
    // the next update.
    EXPECT_FALSE(f.npc->IsBlocked(CollisionSensorType::Front)) << "the flags last one frame";

    f.npc->ForwardInputWithoutAim = 0.6f;
    f.npc->SetMovementPoint({0.0f, 0.0f, 10.0f});
    f.npc->ProcessUpdate();
    EXPECT_EQ(f.npc->LastInput().ForwardInput, 0.6f);
    EXPECT_FALSE(f.npc->LastInput().AimInput);

    // Aiming at a target on the right while walking forward: the move is a strafe in the body's frame.
    engine::SceneObject* target = f.Target({10.0f, 0.0f, 0.0f});
    f.npc->SetShootTarget(target->GetTransform(), engine::Vector3::Zero());
    f.npc->ProcessUpdate();
    EXPECT_TRUE(f.npc->LastInput().AimInput);
    // The way to the goal and the body's forward are both +z, so the full 1.0 goes into forward
    // input and the 0.6 set for walking without aim no longer applies. The look direction turns to
    // the target on +x.
    EXPECT_NEAR(f.npc->LastInput().ForwardInput, 1.0f, 1e-5f) << "the body still faces forward this frame";
    EXPECT_NEAR(f.npc->LastInput().LookDirection.x, 1.0f, 1e-5f);
}

TEST(NPCController, AFirstBlockTurnsTheDetourAwayFromTheBlockedSide)
{
    struct Case {
        const char* name;
        bool right;
        bool left;
        float angle;
    };
    // The detour starts ten degrees to one side of the idle value -1: -11 when the right is
    // blocked, 9 when the left is. With both sides blocked the right one decides, and a front
    // block alone starts no detour.
    const Case cases[] = {
        {"front and right", true, false, -11.0f},
        {"front and left", false, true, 9.0f},
        {"front and both sides", true, true, -11.0f},
        {"front only", false, false, -1.0f},
    };
    for (const Case& c : cases) {
        ControllerFixture f;
        f.npc->SetMovementPoint({0.0f, 0.0f, 10.0f});
        f.npc->SensorBlocked(CollisionSensorType::Front);
        if (c.right) f.npc->SensorBlocked(CollisionSensorType::Right);
        if (c.left) f.npc->SensorBlocked(CollisionSensorType::Left);
        f.npc->ProcessUpdate();
        EXPECT_EQ(f.npc->CurrentAvoidAngle(), c.angle) << c.name;
        if (c.angle != -1.0f) {
            EXPECT_NEAR(f.npc->LastInput().ForwardInput, 0.2f, 1e-5f) << c.name << ": slowed while blocked";
            // Taking atan2 of x over z gives the yaw from +z, positive towards +x, and the factor
            // turns radians into degrees. A negative angle therefore looks left, away from a block
            // on the right.
            const float turned = std::atan2(f.npc->LastInput().LookDirection.x, f.npc->LastInput().LookDirection.z);
            EXPECT_NEAR(turned * 57.29578f, c.angle, 1e-3f) << c.name;
        }
    }
    ControllerFixture f;
    f.npc->SetMovementPoint({0.0f, 0.0f, 10.0f});
    f.npc->SensorBlocked(CollisionSensorType::Front);
    f.npc->SensorBlocked(CollisionSensorType::Left);
    f.npc->ProcessUpdate();
    // No sensor reports after the first update, so 1.1 s later the last block is more than a
    // second old.
    f.Step(1.1f);
    f.npc->ProcessUpdate();
    EXPECT_EQ(f.npc->CurrentAvoidAngle(), -1.0f) << "a detour ends a second after the last block";
}

TEST(NPCController, ShotsGoOnlyAlongTheSightLineAndAnEmptyClipStartsTheReload)
{
    ControllerFixture f;
    engine::SceneObject* ahead = f.Target({0.0f, 0.0f, 10.0f});
    f.npc->SetShootTarget(ahead->GetTransform(), {0.0f, 1.0f, 0.0f});
    f.npc->ShootInTarget();
    ASSERT_EQ(f.shooting.shots.size(), 1u);
    // The aim point is the target's position plus the offset, (0, 1, 10). The shot starts 0.2 m
    // ahead of the body's origin, so the direction differs slightly from one taken from the body
    // itself.
    const engine::Vector3 expected = (engine::Vector3(0.0f, 1.0f, 10.0f) - engine::Vector3(0.0f, 0.0f, 0.2f)).Normalized();
    EXPECT_NEAR((f.shooting.shots[0] - expected).Magnitude(), 0.0f, 1e-5f) << "from the muzzle projection to the aim point";

    engine::SceneObject* aside = f.Target({10.0f, 0.0f, 10.0f});
    f.npc->SetShootTarget(aside->GetTransform(), engine::Vector3::Zero());
    f.npc->ShootInTarget();
    EXPECT_EQ(f.shooting.shots.size(), 1u) << "45 degrees off the body's forward is off the sight line";

    f.npc->SetShootTarget(ahead->GetTransform(), engine::Vector3::Zero());
    f.shooting.available = false;
    // Refers to the controller's own slot, so the start time written below is what its next
    // ShootInTarget call sees.
    NPC::NPCWeaponConfig& slot = f.npc->Weapons()[static_cast<std::size_t>(f.npc->CurrentWeaponIndex())];
    f.npc->ShootInTarget();
    EXPECT_FALSE(slot.RechargeInProgress) << "no reload begun, no reload animation";
    // The fake refuses the shot without touching the slot, so the test stamps the reload's start
    // itself. A refusal alone must not raise RechargeInProgress; a refusal together with a started
    // reload must.
    slot.RechargeStartTime = engine::Time::GameTime();
    f.npc->ShootInTarget();
    EXPECT_TRUE(slot.RechargeInProgress);
    EXPECT_EQ(f.shooting.shots.size(), 1u);

    f.npc->SetShootTarget(nullptr, engine::Vector3::Zero());
    f.shooting.available = true;
    f.npc->ShootInTarget();
    EXPECT_EQ(f.shooting.shots.size(), 1u) << "no target, no shot";
}

TEST(NPCController, ALauncherLeadsByTheTargetsLastStep)
{
    // Slot 2 is the launcher, which the swap makes the starting weapon.
    ControllerFixture f(2);
    ASSERT_TRUE(f.npc->CurrentWeaponIsProjectile());
    engine::SceneObject* target = f.Target({0.0f, 0.0f, 20.0f});
    f.npc->SetShootTarget(target->GetTransform(), {0.0f, 1.0f, 0.0f});
    // The fixed update notes where the target is, at x = 0. The move to 0.5 that follows then
    // yields a delta of (0.5, 0, 0), a displacement per step rather than a speed. The aim offset
    // of 1 m is in the target point and not in the delta.
    f.npc->ProcessFixedUpdate();
    target->GetTransform()->SetPosition({0.5f, 0.0f, 20.0f});
    f.npc->ShootInTarget();
    ASSERT_EQ(f.shooting.launches.size(), 1u);
    EXPECT_EQ(f.shooting.launches[0].first, engine::Vector3(0.5f, 1.0f, 20.0f));
    EXPECT_EQ(f.shooting.launches[0].second, engine::Vector3(0.5f, 0.0f, 0.0f));
}

TEST(NPCController, ASightCheckIsKeptForPointEightSecondsForTheSameTarget)
{
    ControllerFixture f;
    engine::SceneObject* first = f.Target({0.0f, 0.0f, 10.0f});
    engine::SceneObject* second = f.Target({0.0f, 0.0f, 12.0f});
    // A null target is answered without asking the shooting manager, as the count of 1 further
    // down confirms.
    EXPECT_FALSE(f.npc->IsTargetInVision(nullptr, engine::Vector3::Zero()));
    EXPECT_TRUE(f.npc->IsTargetInVision(first->GetTransform(), engine::Vector3::Zero()));
    f.shooting.visible = false;
    f.Step(0.7f);
    // The view is blocked by now, but the answer is 0.7 s old and still in use, so it stays true
    // and no new check is made.
    EXPECT_TRUE(f.npc->IsTargetInVision(first->GetTransform(), engine::Vector3::Zero()));
    EXPECT_EQ(f.shooting.visionChecks, 1);
    EXPECT_FALSE(f.npc->IsTargetInVision(second->GetTransform(), engine::Vector3::Zero())) << "another target asks anew";
    f.Step(0.9f);
    EXPECT_FALSE(f.npc->IsTargetInVision(second->GetTransform(), engine::Vector3::Zero()));
    // One check for the first target, one for the change of target, and one because 0.9 s had
    // passed since then.
    EXPECT_EQ(f.shooting.visionChecks, 3);
}

TEST(NPCController, OnlyAHardLandingHurtsAndKnocksDown)
{
    struct Case {
        float velocity;
        float damage;
    };
    // Falling speeds are negative. -8.9 is still a soft landing without any hit, while -10 costs
    // 20 damage.
    for (const Case c : {Case{-8.9f, 0.0f}, Case{-10.0f, 20.0f}}) {
        ControllerFixture f;
        f.npc->OnLanding(c.velocity);
        if (c.damage == 0.0f) {
            EXPECT_TRUE(f.manager.hits.empty());
            EXPECT_TRUE(f.manager.dropped.empty());
            // A soft landing records nothing, so the checks below would have no first hit to read.
            continue;
        }
        ASSERT_EQ(f.manager.hits.size(), 1u);
        // A fall has no other party, which -1 stands for.
        EXPECT_EQ(f.manager.hits[0].other, -1);
        EXPECT_FLOAT_EQ(f.manager.hits[0].damage, c.damage);
        EXPECT_EQ(f.manager.hits[0].type, Dialing::DamageType::Simple);
        EXPECT_EQ(f.manager.dropped.size(), 1u);
    }
}

TEST(NPCController, TheArmsTakeTheWeaponsHoldPoseOnlyWhileAGunIsAimed)
{
    // The weapon layer holds both arms straight out as if round a pistol: bare fists or a lowered gun must not show it.
    struct Case {
        const char* what;
        int slot; // 0 fists, 1 pistol, 2 launcher
        bool target;
        float weight;
    };
    const Case cases[] = {
        {"fists, nobody about", 0, false, 0.0f},
        {"fists, an enemy to face", 0, true, 0.0f},
        {"pistol, nobody to aim at", 1, false, 0.0f},
        {"pistol aimed", 1, true, 1.0f},
        {"launcher aimed", 2, true, 1.0f},
    };
    for (const Case& c : cases) {
        ControllerFixture f(c.slot, true);
        // Checked first, because a layer that is missing from the controller file would make the
        // weights read below meaningless.
        ASSERT_GE(f.body->GetAnimator()->GetLayerIndex(NPCController::weaponLayerName), 0) << c.what;
        if (c.target) {
            f.npc->SetShootTarget(f.Target({0.0f, 0.0f, 10.0f})->GetTransform(), engine::Vector3::Zero());
        }
        // Clock and controller advance together for 25 frames of 0.02 s. That half second is
        // enough for the layer's weight to reach its end value, which is compared with 0 or 1
        // rather than with a point on the way.
        for (int frame = 0; frame < 25; ++frame) {
            f.Step(0.02f);
            f.npc->ProcessUpdate();
        }
        EXPECT_FLOAT_EQ(f.WeaponLayerWeight(), c.weight) << c.what;
        // Each case also ends without a target, so a weight that was raised has to come down again
        // and one at zero has to stay there.
        f.npc->SetShootTarget(nullptr, engine::Vector3::Zero());
        for (int frame = 0; frame < 25; ++frame) {
            f.Step(0.02f);
            f.npc->ProcessUpdate();
        }
        EXPECT_FLOAT_EQ(f.WeaponLayerWeight(), 0.0f) << c.what << ": lowered once the target is gone";
    }
}

TEST(NPCController, FistsGoToTheFightControllerAndAFirearmStartsItsDraw)
{
    ControllerFixture f(0);
    EXPECT_EQ(f.npc->Weapons()[0].Type(), Weapon::WeaponType::Melee);
    EXPECT_FALSE(f.npc->Weapons()[0].ChangeWeaponInProgress);
    // Compares addresses: the fight controller must hold the very record the fixture put in the
    // slot.
    EXPECT_EQ(f.npc->FightController().CurrentWeapon(), &f.fist) << "fists go to the fight controller";
    engine::SceneObject* enemy = f.Target({0.0f, 0.0f, 1.0f});
    f.npc->SetMeleeTarget(42, enemy->GetTransform());
    ASSERT_NE(f.npc->FightController().CurrentTarget(), nullptr);
    EXPECT_EQ(f.npc->FightController().CurrentTarget()->id, 42);
    // An id of -1 with no transform clears the target, after which CurrentTarget returns null.
    f.npc->SetMeleeTarget(-1, nullptr);
    EXPECT_EQ(f.npc->FightController().CurrentTarget(), nullptr);
    // Moves the clock away from its start, so the start time compared below cannot match merely
    // because it was never set.
    f.Step(0.5f);
    f.npc->ChangeWeapon(Weapon::WeaponType::Range);
    ASSERT_TRUE(f.npc->CurrentWeaponIsRanged());
    const NPC::NPCWeaponConfig& pistol = f.npc->Weapons()[static_cast<std::size_t>(f.npc->CurrentWeaponIndex())];
    EXPECT_TRUE(pistol.ChangeWeaponInProgress);
    // No step runs between ChangeWeapon and this line, so the clock still reads the same and an
    // exact comparison holds.
    EXPECT_EQ(pistol.ChangeWeaponStartTime, engine::Time::GameTime());
    // Looks through the slots rather than at the weapon in hand, which is the pistol at this
    // point.
    EXPECT_TRUE(f.npc->IsHaveWeaponWithType(Weapon::WeaponType::Projectile));
}

} // namespace
} // namespace npc_test
