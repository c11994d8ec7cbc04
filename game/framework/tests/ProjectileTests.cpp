/*
 * Tests the flight, hits and time-outs of rockets and grenades in a real physics world. Make
 * places a projectile and adds it to the shooter's list, Launch arms it with the shooter as
 * receiver, and Steps advances the world while the shooter drives each listed projectile. Hits and
 * time-outs come back to the shooter as reports, which the tests compare with the geometry and the
 * clock. The rule behind most tests is one report per launch.
 */
#include "game/framework/records/Projectile.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Zumbra::Velk::Common::Weapon;
using engine::Vector3;
using Zumbra::Velk::Mission::UniversalDialing::DamageType;

namespace {

struct Report {
    int id = -1;
    Vector3 position;
    Vector3 direction;
    float time = 0.0f;
};

/// A shooter: steps its projectiles every physics step and keeps their reports.
class TestShooter final : public engine::Component, public IProjectileCollisionReceiver {
public:
    std::vector<Projectile*> flying;
    std::vector<Report> reports;
    void OnPhysicsStep() override
    {
        // A projectile stays in the list after its report and goes on being stepped, so a wrong
        // second report would show up.
        for (Projectile* projectile : flying) {
            projectile->ProceedOnFixedUpdate();
        }
    }
    void OnProjectileCollisionEnter(const ProjectileCollisionEnterResult& result) override
    {
        // The time is taken on arrival, which lets a test measure the flight from StartTime to the
        // report.
        reports.push_back({result.ShootedHittableID, result.HitPosition, result.ShootDirection, engine::Time::GameTime()});
    }
};

class EntityTag final : public engine::Component, public Zumbra::Velk::Mission::RuntimeID::IWithID {
public:
    explicit EntityTag(int id) : id_(id) {}
    int ID() const override { return id_; }

private:
    int id_;
};

struct ProjectileTest : ::testing::Test {
    engine::Engine engine;
    // Installed before the shooter and any body are created; the order of these members decides
    // that.
    engine::PhysicsWorld& world = engine::PhysicsWorld::Install(engine);
    TestShooter* shooter = engine.CreateObject("Shooter")->AddComponent<TestShooter>();

    // The projectile is only placed and listed here. It has no receiver until the test calls
    // Launch.
    template <class T>
    T* Make(const Vector3& position, const Vector3& forward)
    {
        engine::SceneObject* object = engine::PhysicsFixtures::DynamicSphere(position, 0.1f, 1.0f);
        T* projectile = object->AddComponent<T>();
        projectile->controlledRigidbody = engine::Handle<engine::Rigidbody>(object->GetComponent<engine::Rigidbody>());
        projectile->SetPosition(position);
        engine::Quaternion rotation = engine::Quaternion::LookRotation(forward);
        projectile->SetRotation(rotation);
        shooter->flying.push_back(projectile);
        return projectile;
    }
    // Counts physics steps rather than engine steps, so the result does not depend on how many
    // physics steps one engine step runs.
    void Steps(int steps)
    {
        const auto target = world.StepCount() + static_cast<std::uint64_t>(steps);
        while (world.StepCount() < target) {
            engine.Step(0.02f);
        }
    }
    // The wall is 1 thick and centred on z, so a wall at 10 is hit at 9.5. A negative id leaves it
    // without an EntityTag.
    engine::SceneObject* WallWithId(float z, int id)
    {
        engine::SceneObject* wall =
            engine::PhysicsFixtures::Wall(engine::FixtureBox(Vector3(0, 1, z), Vector3(10, 10, 1)));
        if (id >= 0) {
            wall->AddComponent<EntityTag>(id);
        }
        return wall;
    }
};

} // namespace

TEST_F(ProjectileTest, RocketFliesStraightAndReportsTheIdOfWhatItHitOnce)
{
    WallWithId(10.0f, 42);
    Rocket* rocket = Make<Rocket>(Vector3(0, 1, 0), Vector3(0, 0, 1));
    rocket->Launch(shooter, 7, 80.0f, DamageType::Fire, Vector3::Zero(), -1.0f);
    float highest = 1.0f, lowest = 1.0f;
    for (int i = 0; i < 60 && shooter->reports.empty(); ++i) {
        Steps(1);
        highest = std::max(highest, rocket->GetTransform()->Position().y);
        lowest = std::min(lowest, rocket->GetTransform()->Position().y);
    }
    ASSERT_EQ(shooter->reports.size(), 1u);
    EXPECT_NEAR(highest - lowest, 0.0f, 0.01f) << "no gravity on a rocket";
    const Report& hit = shooter->reports[0];
    EXPECT_EQ(hit.id, 42);
    EXPECT_NEAR(hit.position.z, 9.5f, 0.2f);
    EXPECT_NEAR(hit.direction.z, 1.0f, 0.05f) << "the direction points into the wall";
    EXPECT_EQ(rocket->OwnerID(), 7);
    EXPECT_FLOAT_EQ(rocket->ImpactDamage(), 80.0f);

    // It keeps touching and its time runs out, but it has reported for this launch.
    Steps(800);
    EXPECT_EQ(shooter->reports.size(), 1u);
    EXPECT_FALSE(rocket->IsArmed());
}

TEST_F(ProjectileTest, GrenadeArcsAndLandsWithoutAnId)
{
    engine::PhysicsFixtures::Ground(0.0f);
    Grenade* grenade = Make<Grenade>(Vector3(0, 1, 0), Vector3(0, 0, 1));
    grenade->Launch(shooter, 1, 50.0f, DamageType::Simple, Vector3::Zero(), -1.0f);
    float highest = 0.0f;
    for (int i = 0; i < 200 && shooter->reports.empty(); ++i) {
        Steps(1);
        highest = std::max(highest, grenade->GetTransform()->Position().y);
    }
    ASSERT_EQ(shooter->reports.size(), 1u);
    // The throw starts at height 1 with an upward speed of 3, which gains about 0.46 under normal
    // gravity, so the peak clears 1.3.
    EXPECT_GT(highest, 1.3f) << "thrown upwards first";
    EXPECT_EQ(shooter->reports[0].id, -1);
    EXPECT_NEAR(shooter->reports[0].position.y, 0.0f, 0.1f);
    EXPECT_GT(shooter->reports[0].position.z, 3.0f);
    EXPECT_LT(shooter->reports[0].direction.y, -0.9f) << "into the ground";
}

TEST_F(ProjectileTest, GrenadeTakesTheOwnersVelocityOnlyAlongTheThrow)
{
    struct Case {
        const char* name;
        Vector3 owner;
        // The plain throw is (0, 3, 10). Running forward at 5 adds to z and gives 15, and sideways
        // speed has no part along the throw. Running backwards would give 5, but a negative part
        // is dropped and z stays 10.
        Vector3 expected;
    } cases[] = {
        {"running forward", Vector3(0, 0, 5), Vector3(0, 3, 15)},
        {"running sideways", Vector3(5, 0, 0), Vector3(0, 3, 10)},
        {"running backwards", Vector3(0, 0, -5), Vector3(0, 3, 10)},
        {"standing", Vector3::Zero(), Vector3(0, 3, 10)},
    };
    for (const Case& c : cases) {
        Grenade* grenade = Make<Grenade>(Vector3(0, 50, 0), Vector3(0, 0, 1));
        grenade->Launch(shooter, 1, 1.0f, DamageType::Simple, c.owner, -1.0f);
        // Read straight after Launch, before any physics step, so gravity has not yet changed the
        // speed.
        const Vector3 v = grenade->controlledRigidbody->Velocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(v.y, c.expected.y, 1e-3f) << c.name;
        EXPECT_NEAR(v.z, c.expected.z, 1e-3f) << c.name;
    }
}

TEST_F(ProjectileTest, TimeOutReportsOnceAtItsPositionAndRelaunchRearms)
{
    struct Case {
        float autoDestroyTime;
        float expectedFlight;
    } cases[] = {{4.0f, 4.0f}, {-1.0f, 15.0f}};
    float x = 0.0f;
    for (const Case& c : cases) {
        shooter->reports.clear();
        // Rockets of earlier cases remain in the world, so each case gets its own place, out of
        // reach of the others.
        x += 10.0f;
        Rocket* rocket = Make<Rocket>(Vector3(x, 100, 0), Vector3(0, 0, 1));
        // A rocket at rest can hit nothing, which leaves the time-out as the only cause of a
        // report and keeps the height at 100.
        rocket->speed = 0.0f;
        rocket->Launch(shooter, 3, 1.0f, DamageType::Simple, Vector3::Zero(), c.autoDestroyTime);
        const float launched = rocket->StartTime();
        // The extra 50 steps add a second after the expected end, in which a repeated report would
        // be caught. For a flight of 4 seconds that is about 200 + 50 steps.
        Steps(static_cast<int>(c.expectedFlight / 0.02f) + 50);
        ASSERT_EQ(shooter->reports.size(), 1u) << c.autoDestroyTime;
        EXPECT_EQ(shooter->reports[0].id, -1);
        EXPECT_NEAR(shooter->reports[0].time - launched, c.expectedFlight, 0.021f) << c.autoDestroyTime;
        EXPECT_NEAR(shooter->reports[0].position.y, 100.0f, 0.01f);
        EXPECT_NEAR(shooter->reports[0].direction.z, 1.0f, 1e-4f);
        shooter->flying.clear();
    }
    Rocket* pooled = Make<Rocket>(Vector3(0, 200, 0), Vector3(0, 0, 1));
    pooled->speed = 0.0f;
    pooled->Launch(shooter, 3, 1.0f, DamageType::Simple, Vector3::Zero(), 1.0f);
    // 60 steps are 1.2 seconds, past the limit of 1, so the first launch has reported before the
    // second one arms the rocket again.
    Steps(60);
    pooled->Launch(shooter, 4, 1.0f, DamageType::Simple, Vector3::Zero(), 1.0f);
    Steps(60);
    // The last case above left one report, and the two launches of `pooled` add one each.
    EXPECT_EQ(shooter->reports.size(), 3u) << "one report per launch";
    EXPECT_EQ(pooled->OwnerID(), 4);
}

TEST_F(ProjectileTest, ProjectilesThatIgnoreEachOtherPassSilently)
{
    WallWithId(10.0f, 9);
    Rocket* first = Make<Rocket>(Vector3(0, 1, 0), Vector3(0, 0, 1));
    Rocket* blocker = Make<Rocket>(Vector3(0, 1, 4), Vector3(0, 0, 1));
    first->notExplodeIfCollideProjectile = true;
    first->Launch(shooter, 1, 1.0f, DamageType::Simple, Vector3::Zero(), -1.0f);
    // Never launched, the blocker would fall out of the way under gravity; without it, it stays at
    // z 4, between the first rocket and the wall.
    blocker->controlledRigidbody->SetUseGravity(false);
    Steps(60);
    ASSERT_FALSE(shooter->reports.empty());
    EXPECT_EQ(shooter->reports[0].id, 9) << "the first report is the wall, not the other projectile";
}

TEST_F(ProjectileTest, ForcedHitReportsExactlyItsValuesAndNeedsAReceiver)
{
    Rocket* loose = Make<Rocket>(Vector3(0, 100, 0), Vector3(0, 0, 1));
    // Tried once before any launch and once after a launch with a null receiver; in both states
    // the hit must be dropped without a report.
    loose->ForceOnCollisionEnter(5, Vector3(1, 2, 3), Vector3(0, 0, 1));
    loose->Launch(nullptr, 1, 1.0f, DamageType::Simple, Vector3::Zero(), -1.0f);
    loose->ForceOnCollisionEnter(5, Vector3(1, 2, 3), Vector3(0, 0, 1));
    EXPECT_TRUE(shooter->reports.empty());

    Rocket* aimed = Make<Rocket>(Vector3(0, 100, 0), Vector3(0, 0, 1));
    aimed->Launch(shooter, 1, 1.0f, DamageType::Simple, Vector3::Zero(), -1.0f);
    aimed->ForceOnCollisionEnter(5, Vector3(1, 2, 3), Vector3(0, 0, 1));
    // The first forced hit uses up the report of this launch, so id 6 must not appear.
    aimed->ForceOnCollisionEnter(6, Vector3(1, 2, 3), Vector3(0, 0, 1));
    ASSERT_EQ(shooter->reports.size(), 1u);
    EXPECT_EQ(shooter->reports[0].id, 5);
    EXPECT_EQ(shooter->reports[0].position, Vector3(1, 2, 3));
}
