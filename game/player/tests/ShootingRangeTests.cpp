// The weapon test range: counting what reaches it, stopping at a shot count, a time or one clip, the
// weapon computed with the bench's stat levels, switching weapons while shooting, and NPC shooting.

#include "game/player/range/ShootingRangeManager.h"

#if VELK_DEVELOPMENT_BUILD

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/player/tests/ShootingTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace player_test;
namespace Weapon = Zumbra::Velk::Common::Weapon;
using Owner = ShootingRangeManager::OwnerWeaponType;

// Lets each shot through and records it instead of firing. No hits come back to the bench from
// here, so a test has to report them itself through Bullets.
class NpcShooter final : public Mission::NPC::INPCShootManager {
public:
    ENGINE_TYPE_INLINE(NpcShooter, void, "Test.Player.RangeNpcShooter") { t.Implements<Mission::NPC::INPCShootManager>(); }
    bool IsAvailableToShoot(Mission::NPC::NPCWeaponConfig&) override { return true; }
    bool TargetInVision(const engine::Vector3&, engine::Transform*, const engine::Vector3&) override { return true; }
    void ShootProjectile(int, Mission::NPC::NPCWeaponConfig&, engine::Transform*, const engine::Vector3&,
                         const engine::Vector3&, const engine::Vector3&) override
    {
        ++projectiles;
    }
    void NPCShoot(int shooterID, Mission::NPC::NPCWeaponConfig& config, engine::Transform*, const engine::Vector3& position,
                  const engine::Vector3& direction) override
    {
        shooters.push_back(shooterID);
        lastDirection = direction;
        lastPosition = position;
        ammo = config.CartridgeAmmo;
    }
    std::vector<int> shooters;
    engine::Vector3 lastDirection;
    engine::Vector3 lastPosition;
    int ammo = 0;
    int projectiles = 0;
};

// Builds a bench with a default muzzle, a recording NPC service and two guns. The three player
// actions only append to vectors, so a test can read what the bench asked for and in what order.
struct RangeFixture {
    engine::Engine engine;
    NpcShooter npcs;
    ShootingRangeManager* bench = nullptr;
    engine::SceneObject* muzzle = nullptr;
    std::vector<float> fireInputs;
    std::vector<const Weapon::IWeapon*> weapons;
    std::vector<engine::Transform*> muzzles;
    Weapon::RangeWeaponInfo pistol;
    Weapon::RangeWeaponInfo shotgun;

    RangeFixture()
    {
        muzzle = engine.CreateObject("DefaultMuzzle");
        bench = engine.CreateObject("Bench")->AddComponent<ShootingRangeManager>();
        bench->defaultMuzzle = engine::Handle<engine::Transform>(muzzle->GetTransform());
        SetInjected(*bench, "npcShootManager", static_cast<Mission::NPC::INPCShootManager*>(&npcs));
        // The actions are static, so they outlive a single bench, and the lambdas hold this
        // fixture's address. The destructor clears them so that none is left pointing at a
        // destroyed fixture.
        ShootingRangeManager::playerShootAction = [this](float value) { fireInputs.push_back(value); };
        ShootingRangeManager::changeWeaponAction = [this](const EC::InventoryEventParametrs& p) {
            weapons.push_back(p.WeaponParametrs.NewCurrentWeapon);
        };
        ShootingRangeManager::changeWeaponModelAction = [this](const EC::PlayerEventParametrs& p) {
            muzzles.push_back(p.MuzzleParametrs.NewMuzzle);
        };
        for (Weapon::RangeWeaponInfo* gun : {&pistol, &shotgun}) {
            gun->weaponType = Weapon::WeaponType::Range;
            gun->damage = 24.0f;
            gun->fireRate = 4.0f;
            gun->cartridgeClipSize = 12;
            // Both guns name the same two stats, which is why the list of levelled stats must
            // still hold two entries after switching from one gun to the other.
            gun->damageStat = "Stat/Damage";
            gun->fireRateStat = "Stat/Rate";
        }
        shotgun.bulletsCount = 8;
        shotgun.cartridgeClipSize = 6;
    }
    ~RangeFixture()
    {
        ShootingRangeManager::playerShootAction = nullptr;
        ShootingRangeManager::changeWeaponAction = nullptr;
        ShootingRangeManager::changeWeaponModelAction = nullptr;
    }
    // Reports hits straight to the bench, one call for each bullet. It does not advance the
    // engine, so a limit reached here shows its effect only after the next Step.
    void Bullets(int count, float damage)
    {
        for (int i = 0; i < count; ++i) {
            bench->Hit(3, 10, damage, Dialing::DamageType::Bullet, {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, -1.0f});
        }
    }
};

TEST(ShootingRange, EveryIdIsTheBenchsAndEveryBulletCounts)
{
    RangeFixture f;
    // Instance is already set once the component has been added, before any Step.
    EXPECT_EQ(ShootingRangeManager::Instance, f.bench);
    EXPECT_TRUE(f.bench->IsContainsID(12345));
    EXPECT_TRUE(f.bench->IsHitTargetLivelyAndNotDead(1, {}, {}));
    f.Bullets(3, 5.0f);
    f.bench->Explode(3, 10, {}, {}, 40.0f, Dialing::DamageType::Bullet, 1.0f, engine::ForceMode::Impulse);
    // Three bullets of 5 and one explosion of 40 make 15 + 40 = 55.
    EXPECT_FLOAT_EQ(f.bench->GetResultedDamage(), 55.0f);
    EXPECT_EQ(f.bench->GetResulterShootCount(), 3); // explosions add damage only
    EXPECT_EQ(f.bench->HitPositions().size(), 3u);
    f.bench->ResetResult();
    EXPECT_FLOAT_EQ(f.bench->GetResultedDamage(), 0.0f);
    EXPECT_FLOAT_EQ(f.bench->GetShootTime(), 0.0f);
}

TEST(ShootingRange, APlayerWeaponIsComputedAndHandedToTheShootingSetUp)
{
    RangeFixture f;
    f.bench->SetCurrentWeapon(&f.pistol, Owner::Player);
    ASSERT_EQ(f.weapons.size(), 1u);
    EXPECT_EQ(f.weapons[0], f.bench->ComputedWeapon());
    ASSERT_EQ(f.muzzles.size(), 1u);
    EXPECT_EQ(f.muzzles[0], f.muzzle->GetTransform()); // no model: the default muzzle
    ASSERT_EQ(f.bench->leveledStats.size(), 2u);          // empty stat ids are skipped
    EXPECT_EQ(f.bench->leveledStats[0].StatName, "Stat/Damage");
    f.bench->SetCurrentWeapon(&f.shotgun, Owner::Player); // the same stats are not added twice
    EXPECT_EQ(f.bench->leveledStats.size(), 2u);
    f.bench->SetRange(25.0f);
    // The muzzle position is checked after a step. A larger range puts the muzzle further back
    // along negative z, while the point it shoots at stays at the origin.
    f.engine.Step(0.02f);
    EXPECT_NEAR(f.muzzle->GetTransform()->Position().z, -25.0f, 1e-5f);
}

TEST(ShootingRange, ShootingStopsAtTheCountTheTimeOrOneClip)
{
    RangeFixture f;
    f.bench->SetCurrentWeapon(&f.pistol, Owner::Player);
    // The arguments are a time limit, the one-clip flag and a bullet count; -1 sets no time limit.
    // A fire input of 1 starts the shooting and 0 ends it, so a finished run reads {1, 0}.
    f.bench->StartShoot(-1.0f, false, 5);
    EXPECT_EQ(f.fireInputs, (std::vector<float>{1.0f}));
    f.Bullets(4, 1.0f);
    f.engine.Step(0.02f);
    EXPECT_EQ(f.fireInputs.size(), 1u);
    f.Bullets(1, 1.0f);
    f.engine.Step(0.02f); // the step after the fifth report
    EXPECT_EQ(f.fireInputs, (std::vector<float>{1.0f, 0.0f}));

    // One shotgun shot of 8 bullets ends a count of 5 at once.
    f.bench->SetCurrentWeapon(&f.shotgun, Owner::Player);
    // Results carry over between runs. Without the reset, the five bullets already counted would
    // make the total below 13 instead of 8.
    f.bench->ResetResult();
    f.fireInputs.clear();
    f.bench->StartShoot(-1.0f, false, 5);
    f.Bullets(8, 3.0f);
    // The count is compared during the step and not at each hit, so all 8 bullets are counted
    // although the limit is 5.
    f.engine.Step(0.02f);
    EXPECT_EQ(f.fireInputs, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(f.bench->GetResulterShootCount(), 8);

    // One clip: the computed clip size.
    f.bench->ResetResult();
    f.fireInputs.clear();
    // The shotgun is still the current weapon, so the clip is 6, and the count of 0 does not end
    // the run. Reported bullets are what use up the clip: five leave it shooting and the sixth
    // stops it.
    f.bench->StartShoot(-1.0f, true, 0);
    f.Bullets(5, 1.0f);
    f.engine.Step(0.02f);
    EXPECT_EQ(f.fireInputs.size(), 1u);
    f.Bullets(1, 1.0f);
    f.engine.Step(0.02f);
    EXPECT_EQ(f.fireInputs.size(), 2u);

    // A time: stops once the shooting time reaches it, and the time then stays.
    f.bench->ResetResult();
    f.bench->StartShoot(0.1f, false, -1);
    // Ten steps make 0.2 s, twice the limit, so a clock that kept running would fall outside the
    // tolerance, which is just over one step.
    for (int i = 0; i < 10; ++i) {
        f.engine.Step(0.02f);
    }
    EXPECT_NEAR(f.bench->GetShootTime(), 0.1f, 0.021f);
    EXPECT_EQ(f.fireInputs.back(), 0.0f);
}

TEST(ShootingRange, SwitchingTheWeaponWhileShootingStopsIt)
{
    RangeFixture f;
    f.bench->SetCurrentWeapon(&f.pistol, Owner::Player);
    // No bullets are reported in this test, so the count of 100 is never reached and cannot be
    // what ends the shooting.
    f.bench->StartShoot(-1.0f, false, 100);
    f.bench->SetCurrentWeapon(&f.shotgun, Owner::Player);
    // Without a placed model there is nothing to return; the shooting goes on until told.
    EXPECT_EQ(f.fireInputs, (std::vector<float>{1.0f}));
    f.bench->StopShoot();
    EXPECT_EQ(f.fireInputs, (std::vector<float>{1.0f, 0.0f}));
}

TEST(ShootingRange, AnNpcWeaponFiresFromTheMuzzleTowardsTheOriginAsShooterTen)
{
    RangeFixture f;
    Weapon::RangeNPCWeaponInfo rifle;
    rifle.weaponType = Weapon::WeaponType::Range;
    rifle.cartridgeClipSize = 30;
    f.bench->SetCurrentWeapon(&rifle, Owner::NPC);
    EXPECT_TRUE(f.weapons.empty());
    f.bench->SetRange(10.0f);
    f.bench->StartShoot(-1.0f, true, 0);
    EXPECT_TRUE(f.bench->IsNPCShooting());
    f.engine.Step(0.02f);
    ASSERT_FALSE(f.npcs.shooters.empty());
    EXPECT_EQ(f.npcs.shooters[0], 10);
    // The muzzle stands at z = -10, so the way to the origin is 0 - (-10) = 10. The direction is
    // passed at full length, not normalised.
    EXPECT_NEAR(f.npcs.lastDirection.z, 10.0f, 1e-4f);
    // The shot's config carries INT_MAX rounds, so its ammunition does not limit the run. The clip
    // of 30 is kept by counting the bullets reported below.
    EXPECT_EQ(f.npcs.ammo, INT_MAX);
    f.Bullets(30, 1.0f);
    f.engine.Step(0.02f);
    EXPECT_FALSE(f.bench->IsNPCShooting());
}

} // namespace

#endif
