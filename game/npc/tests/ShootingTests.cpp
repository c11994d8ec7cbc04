/*
 * Drives NPCShootManager through engine steps and checks when a weapon slot may fire, what a shot
 * costs, where bullets and rockets go and what damage arrives. The tests that need a world build
 * their own ShootFixture, prepare a slot, advance game time and then read the outcome from the
 * slot, the manager or the recording receiver. The slot carries the ammunition and the reload,
 * draw and last-shot times, so a test can set up a situation by writing those fields directly. The
 * lead test calls a static function and needs no fixture.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/framework/FrameworkTypes.h"
#include "game/framework/pool/PoolManager.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/npc/NPCTypes.h"
#include "game/npc/shooting/NPCShootManager.h"
#include "game/npc/tests/NPCTestSupport.h"
#include "game/player/shooting/Hittable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace npc_test {
namespace {

using Mission::NPC::NPCShootManager;
using Mission::NPC::NPCWeaponConfig;
namespace Weapon = Zumbra::Velk::Common::Weapon;

// Holds the engine, the test doubles and one ready-made firearm. The engine is declared first, so
// it exists when assets takes its address and it is destroyed after the other members. The pool
// and manager pointers refer to components created inside the engine, and the fixture never
// deletes them.
struct ShootFixture {
    engine::Engine engine;
    engine::AssetDatabase assets{std::filesystem::path(VELK_SOURCE_DIR) / "game/npc/tests/data", &engine};
    FakeDialer dialer;
    RecordingReceiver receiver;
    Zumbra::Velk::Common::Pool::PoolManager* pool = nullptr;
    NPCShootManager* manager = nullptr;
    Weapon::RangeNPCWeaponInfo pistol;

    // Types are registered and physics is installed before the first component is added. The
    // manager is then wired by hand: two fields are filled by name, with the casts passing
    // interface pointers instead of concrete ones, and the receiver joins the dialer's list so
    // that hits can be recorded.
    ShootFixture()
    {
        Zumbra::Velk::Common::RegisterFrameworkTypes();
        Mission::NPC::RegisterNPCTypes();
        engine::PhysicsWorld::Install(engine);
        pool = engine.CreateObject("Pool")->AddComponent<Zumbra::Velk::Common::Pool::PoolManager>();
        manager = engine.CreateObject("Shooting")->AddComponent<NPCShootManager>();
        SetInjected(*manager, "universalDialer", static_cast<Dialing::IUniversalDialer*>(&dialer));
        SetInjected(*manager, "poolManager", static_cast<Zumbra::Velk::Common::Pool::IPoolManager*>(pool));
        dialer.managers.push_back(&receiver);
        pistol.weaponType = Weapon::WeaponType::Range;
        pistol.fireRate = 2.0f;
        pistol.reloadSpeed = 0.5f;
        pistol.cartridgeClipSize = 6;
        pistol.damage = 40.0f;
        pistol.maxRange = 50.0f;
        pistol.rangeModifier = 0.5f;
        pistol.stability = 1.0f;
        pistol.alarmRange = 0.0f;
    }
    // Keeps only the weapon's address, so the weapon must outlive the slot. Fields not set here
    // keep their defaults.
    NPCWeaponConfig Slot(Weapon::IWeapon& weapon, int clip, int existing) const
    {
        NPCWeaponConfig slot;
        slot.Weapon = &weapon;
        slot.CartridgeAmmo = clip;
        slot.ExistingAmmo = existing;
        return slot;
    }
    // Stops on the first 0.02 s step at or after the given time, so it can pass it by almost a
    // step. A time already reached runs no step.
    void RunUntil(float time)
    {
        // Repeated additions of 0.02 leave a small float error. Without the slack a clock at
        // 0.99999 would take another step and end near 1.02 instead of 1.0.
        while (engine::Time::GameTime() < time - 1e-4f) {
            engine.Step(0.02f);
        }
    }
    /// A target body with a hit zone under an entity root.
    engine::SceneObject* Target(int id, const engine::Vector3& at, Mission::PlayerShoot::BodyPartType zone)
    {
        engine::SceneObject* root = engine.CreateObject("Target");
        root->GetTransform()->SetPosition(at);
        root->AddComponent<EntityID>()->id = id;
        // The collider and the Hittable sit on the child while the EntityID sits on the root, so a
        // hit must be traced from the part up to the root to name its owner.
        engine::SceneObject* part = engine.CreateObject("Part");
        part->GetTransform()->SetParent(root->GetTransform(), false);
        part->AddComponent<engine::BoxCollider>();
        part->AddComponent<Mission::PlayerShoot::Hittable>()->SetBodyPartType(zone);
        receiver.ids.insert(id);
        return root;
    }
};

TEST(NPCShooting, AReloadRefillsAfterItsTimeAndAnEmptySlotNeverReloads)
{
    ShootFixture f;
    f.RunUntil(1.0f);
    NPCWeaponConfig slot = f.Slot(f.pistol, 0, 100);
    // Asking is what starts the reload: the call on an empty clip returns false and stamps
    // RechargeStartTime with the current time.
    EXPECT_FALSE(f.manager->IsAvailableToShoot(slot));
    const float begun = slot.RechargeStartTime;
    EXPECT_NEAR(begun, engine::Time::GameTime(), 1e-4f);
    // Reload speed 0.5: two seconds.
    f.RunUntil(begun + 1.98f);
    // Checked one step before and one step after the two seconds, so a reload that ends early or
    // late fails. The refill moves six rounds from the reserve, 100 - 6 = 94, and puts the start
    // time back to -1.
    EXPECT_FALSE(f.manager->IsAvailableToShoot(slot));
    EXPECT_EQ(slot.CartridgeAmmo, 0);
    f.RunUntil(begun + 2.02f);
    EXPECT_TRUE(f.manager->IsAvailableToShoot(slot));
    EXPECT_EQ(slot.CartridgeAmmo, 6);
    EXPECT_EQ(slot.ExistingAmmo, 94);
    EXPECT_EQ(slot.RechargeStartTime, -1.0f);

    NPCWeaponConfig dry = f.Slot(f.pistol, 0, 0);
    // The polls are 2.5 s apart, longer than a whole reload, so a reload wrongly begun by one poll
    // would be over by the next.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(f.manager->IsAvailableToShoot(dry));
        f.RunUntil(engine::Time::GameTime() + 2.5f);
    }
    EXPECT_EQ(dry.RechargeStartTime, -1.0f) << "no reload begins without rounds";
}

TEST(NPCShooting, ADrawnFirearmWaitsASecondAndTheShotsKeepTheFireRate)
{
    ShootFixture f;
    f.RunUntil(2.0f);
    NPCWeaponConfig slot = f.Slot(f.pistol, 6, 100);
    // The draw is set by hand at about 2.0 s. At 2.96 s it still blocks the shot; at 3.02 s the
    // same query allows it and also clears the flag and the start time.
    slot.ChangeWeaponInProgress = true;
    slot.ChangeWeaponStartTime = engine::Time::GameTime();
    f.RunUntil(2.96f);
    EXPECT_FALSE(f.manager->IsAvailableToShoot(slot));
    f.RunUntil(3.02f);
    EXPECT_TRUE(f.manager->IsAvailableToShoot(slot));
    EXPECT_FALSE(slot.ChangeWeaponInProgress);
    EXPECT_EQ(slot.ChangeWeaponStartTime, -1.0f);

    // Fire rate 2: half a second between shots.
    slot.LastShootTime = engine::Time::GameTime();
    f.RunUntil(engine::Time::GameTime() + 0.46f);
    EXPECT_FALSE(f.manager->IsAvailableToShoot(slot));
    f.RunUntil(engine::Time::GameTime() + 0.06f);
    EXPECT_TRUE(f.manager->IsAvailableToShoot(slot));

    Weapon::NPCMeleeWeaponInfo bat;
    // One round is loaded, so the refusal comes from the kind of weapon and not from an empty
    // clip.
    NPCWeaponConfig melee = f.Slot(bat, 1, 1);
    EXPECT_FALSE(f.manager->IsAvailableToShoot(melee)) << "a melee weapon never fires";
    EXPECT_THROW(f.manager->NPCShoot(3, melee, nullptr, {}, {0, 0, 1}), std::invalid_argument);
}

TEST(NPCShooting, AShotgunSpendsOneCartridgePerShotAndItsLaterPelletsScatterWider)
{
    ShootFixture f;
    Weapon::RangeNPCWeaponInfo shotgun = f.pistol;
    shotgun.bulletsCount = 8;
    // The copy keeps the pistol's other values; only the pellet count and the starting scatter
    // differ.
    shotgun.startScatter = 0.05f;
    f.RunUntil(1.0f);
    double firstDeviation = 0.0;
    double lastDeviation = 0.0;
    // A single shot may scatter either way, so the deviations are summed over 50 shots before they
    // are compared. Each shot gets a fresh slot, which keeps the clip from running out and shows 5
    // falling to 4 although eight pellets leave.
    for (int shot = 0; shot < 50; ++shot) {
        NPCWeaponConfig slot = f.Slot(shotgun, 5, 100);
        f.manager->NPCShoot(3, slot, nullptr, {0, 1, 0}, {0, 0, 1});
        EXPECT_EQ(slot.CartridgeAmmo, 4);
        const auto& directions = f.manager->LastBulletDirections();
        ASSERT_EQ(directions.size(), 8u);
        auto deviation = [](const engine::Vector3& d) {
            // Rounding can push the dot product of two unit vectors just past 1, where acos gives
            // NaN and would spoil the whole sum; the clamp prevents that.
            return std::acos(std::clamp(engine::Vector3::Dot(d.Normalized(), {0, 0, 1}), -1.0f, 1.0f));
        };
        firstDeviation += deviation(directions.front());
        lastDeviation += deviation(directions.back());
    }
    EXPECT_GT(lastDeviation, 1.5 * firstDeviation);
}

TEST(NPCShooting, ABulletDamagesTheOwnerOfWhatItHitsByZoneAndDistance)
{
    struct Case {
        const char* name;
        float distance;
        Mission::PlayerShoot::BodyPartType zone;
        float damage;
    };
    // A head hit doubles the 40 damage, and within maxRange distance takes nothing off. Past it,
    // rangeModifier is raised to distance / maxRange: the box centred at 75.5 m is hit at 75 m, so
    // 0.5^(75 / 50) = 0.35355 and about 14.1 damage remains.
    const Case cases[] = {
        {"body in range", 10.0f, Mission::PlayerShoot::BodyPartType::Body, 40.0f},
        {"head in range", 10.0f, Mission::PlayerShoot::BodyPartType::Head, 80.0f},
        // The ray meets the box's near face half a metre before its centre.
        {"body at one and a half ranges", 75.5f, Mission::PlayerShoot::BodyPartType::Body, 40.0f * 0.35355f},
        {"beyond the ray", 101.0f, Mission::PlayerShoot::BodyPartType::Body, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShootFixture f;
        f.Target(21, {0.0f, 1.0f, c.distance}, c.zone);
        f.engine.Step(0.02f);
        NPCWeaponConfig slot = f.Slot(f.pistol, 3, 0);
        f.manager->NPCShoot(3, slot, nullptr, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // A row beyond the ray's length must leave the hit list empty, so its damage column is not
        // compared.
        if (c.distance > NPCShootManager::MaxRayLength) {
            EXPECT_TRUE(f.receiver.hits.empty()) << "beyond the ray's reach";
            continue;
        }
        ASSERT_EQ(f.receiver.hits.size(), 1u);
        EXPECT_EQ(f.receiver.hits[0].owner, 21);
        // The owner is the id on the target's root; the other id is the shooter passed to
        // NPCShoot.
        EXPECT_EQ(f.receiver.hits[0].other, 3);
        EXPECT_NEAR(f.receiver.hits[0].damage, c.damage, 0.5f);
    }
}

TEST(NPCShooting, TheLeadMeetsAMovingTargetAndIsZeroWithoutAMeetingTime)
{
    // A target 30 m ahead crossing at 10 m/s, a rocket of 30 m/s.
    const engine::Vector3 shooter{0, 0, 0};
    const engine::Vector3 target{0, 0, 30};
    const engine::Vector3 velocity{10, 0, 0};
    const engine::Vector3 lead = NPCShootManager::GetShootPredictedOffset(shooter, target, velocity, 30.0f);
    // The lead is velocity times meeting time, so dividing its length by 10 m/s gives the time
    // back. Here 900 + 100t² = 900t², so t is about 1.06 s, the lead about 10.6 m, and both paths
    // end about 31.8 m from the shooter.
    const float t = lead.Magnitude() / 10.0f;
    EXPECT_GT(t, 0.0f);
    EXPECT_NEAR((target + lead - shooter).Magnitude(), 30.0f * t, 1e-3f) << "the rocket and the target meet";

    struct Case {
        const char* name;
        engine::Vector3 velocity;
        float speed;
    };
    // With a = v² - s², the second row would divide by zero in the usual quadratic formula. The
    // third has a = 700, b = 0, c = 900 and a negative discriminant; the fourth has the roots
    // -0.43 and -3. The standing target does have a meeting time, 1 s, but no velocity to multiply
    // by it.
    const Case straight[] = {
        {"standing target", {0, 0, 0}, 30.0f},
        {"as fast as the rocket (a = 0)", {0, 0, 30}, 30.0f},
        {"crossing faster than the rocket (no real root)", {40, 0, 0}, 30.0f},
        {"running away faster (only past meeting times)", {0, 0, 40}, 30.0f},
    };
    for (const Case& c : straight) {
        const engine::Vector3 offset = NPCShootManager::GetShootPredictedOffset(shooter, target, c.velocity, c.speed);
        EXPECT_TRUE(std::isfinite(offset.x) && std::isfinite(offset.y) && std::isfinite(offset.z)) << c.name;
        EXPECT_NEAR(offset.Magnitude(), 0.0f, 1e-4f) << c.name;
    }
}

TEST(NPCShooting, ARocketLeadsByTheTargetsSpeedPerPhysicsStep)
{
    ShootFixture f;
    Weapon::NPCProjectileWeaponInfo launcher;
    launcher.weaponType = Weapon::WeaponType::Projectile;
    launcher.damage = 100.0f;
    launcher.projectileTemplate =
        engine::AssetRef<engine::Prefab>("NPC/Rocket.prefab.json", f.assets.LoadPrefab("NPC/Rocket.prefab.json"));
    ASSERT_TRUE(launcher.projectileTemplate);
    // Frames of 1/60 s while physics steps are 0.02 s: the displacement is per step.
    f.engine.Step(1.0f / 60.0f);
    engine::SceneObject* muzzle = f.engine.CreateObject("Muzzle");
    const engine::Vector3 target{0, 0, 30};
    const engine::Vector3 stepDisplacement{0.2f, 0, 0}; // 10 m/s

    struct Case {
        const char* name;
        engine::Vector3 displacement;
    };
    for (const Case& c : {Case{"moving", stepDisplacement}, Case{"standing", {0, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        NPCWeaponConfig slot = f.Slot(launcher, 1, 0);
        f.manager->ShootProjectile(3, slot, muzzle->GetTransform(), {0, 0, 0}, target, c.displacement);
        ASSERT_FALSE(f.manager->Projectiles().empty());
        const auto* rocket = f.manager->Projectiles().back();
        const engine::Vector3 expected =
            (target + NPCShootManager::GetShootPredictedOffset({0, 0, 0}, target, c.displacement / 0.02f, 30.0f))
                .Normalized();
        const engine::Vector3 forward = rocket->GetTransform()->Forward();
        EXPECT_NEAR(forward.x, expected.x, 1e-3f);
        EXPECT_NEAR(forward.z, expected.z, 1e-3f);
        EXPECT_EQ(slot.CartridgeAmmo, 0);
    }
}

TEST(NPCShooting, TheSightRayReachingAPartOfTheTargetSeesIt)
{
    ShootFixture f;
    engine::SceneObject* target = f.Target(21, {0.0f, 1.0f, 10.0f}, Mission::PlayerShoot::BodyPartType::Body);
    engine::SceneObject* wall = f.engine.CreateObject("Wall");
    // The second scene lies 20 m to the side, so the wall cannot block the first ray. The hidden
    // object has no collider; its ray meets the wall halfway, and the wall is not part of it.
    wall->GetTransform()->SetPosition({20.0f, 1.0f, 5.0f});
    wall->AddComponent<engine::BoxCollider>();
    engine::SceneObject* hidden = f.engine.CreateObject("Hidden");
    hidden->GetTransform()->SetPosition({20.0f, 1.0f, 10.0f});
    f.engine.Step(0.02f);
    EXPECT_TRUE(f.manager->TargetInVision({0.0f, 1.0f, 0.0f}, target->GetTransform(), {}));
    EXPECT_FALSE(f.manager->TargetInVision({20.0f, 1.0f, 0.0f}, hidden->GetTransform(), {}));
    EXPECT_FALSE(f.manager->TargetInVision({0.0f, 1.0f, 0.0f}, nullptr, {}));
}

} // namespace
} // namespace npc_test
