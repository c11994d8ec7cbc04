/*
 * Flies a pooled drone through its ability controller and checks when it appears, follows, shoots
 * and leaves. DroneStage builds the engine, prefab, weapon and services, then hands them to the
 * controller through the context. A test activates the controller, raises Shoot on the fake input
 * and advances time with Fly, which runs the engine step before the controller's updates. Shots
 * end up in RecordingNPCShots, where the test counts them. The times passed to Fly are chosen
 * around the delays set in the DroneStage constructor, so changing one means checking the other.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/render/RenderTypes.h"
#include "game/actors/abilities/DroneAbility.h"
#include "game/actors/tests/KickRopeFixture.h"
#include "game/framework/pool/PoolManager.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/npc/INPCShootManager.h"
#include "game/services/tests/ServicesTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace actors_test {
namespace {

namespace Weapon = Zumbra::Velk::Common::Weapon;

// Availability and vision are answered with true for any target, so when a shot is missing, the
// controller held it back and not this manager. Projectile shots are dropped and would not show up
// in the counts.
class RecordingNPCShots final : public Mission::NPC::INPCShootManager {
public:
    bool IsAvailableToShoot(Mission::NPC::NPCWeaponConfig&) override { return true; }
    bool TargetInVision(const engine::Vector3&, engine::Transform*, const engine::Vector3&) override { return true; }
    void NPCShoot(int id, Mission::NPC::NPCWeaponConfig& config, engine::Transform*, const engine::Vector3& position,
                  const engine::Vector3& direction) override
    {
        // The weapon is kept as a bare pointer, because a test compares its identity with the
        // weapon registered in the database.
        shots.push_back({id, config.Weapon, position, direction});
    }
    void ShootProjectile(int, Mission::NPC::NPCWeaponConfig&, engine::Transform*, const engine::Vector3&,
                         const engine::Vector3&, const engine::Vector3&) override
    {
    }
    struct Shot {
        int id;
        Weapon::IWeapon* weapon;
        engine::Vector3 position;
        engine::Vector3 direction;
    };
    std::vector<Shot> shots;
};

// Members are destroyed in reverse order, so the controller goes before the parameters, input,
// shots and databases it was set up with. Keep it declared after them.
struct DroneStage : AbilityStage {
    std::unique_ptr<engine::AssetDatabase> assets;
    Zumbra::Velk::Common::Pool::PoolManager* pool = nullptr;
    services_test::FakeDatabases databases;
    RecordingNPCShots shots;
    FakeInput input;
    std::shared_ptr<Ab::DroneAbilityParametrs> parametrs = std::make_shared<Ab::DroneAbilityParametrs>();
    std::unique_ptr<Ab::DroneAbilityController> drone = std::make_unique<Ab::DroneAbilityController>();
    Weapon::RangeNPCWeaponInfo* gun = nullptr;

    DroneStage()
    {
        engine::RegisterRenderTypes();
        assets = std::make_unique<engine::AssetDatabase>(std::filesystem::path(VELK_SOURCE_DIR) / "game/actors/tests/data",
                                                         &engine);
        std::string error;
        std::shared_ptr<engine::Prefab> prefab = assets->LoadPrefab("Abilities/Drone.prefab.json", &error);
        // A failed load is reported with its error text but does not stop the constructor; the
        // drone is then set up with a null prefab.
        EXPECT_NE(prefab, nullptr) << error;
        pool = engine.CreateObject("Pool")->AddComponent<Zumbra::Velk::Common::Pool::PoolManager>();
        auto weapon = std::make_unique<Weapon::RangeNPCWeaponInfo>();
        weapon->weaponName = "NPCWeapon/DroneGun";
        weapon->weaponType = Weapon::WeaponType::Range;
        // Five shots a second means 0.2 s between shots, which is ten steps of Fly.
        weapon->fireRate = 5.0f;
        // The database takes ownership; gun remains as a plain pointer so that tests can recognise
        // the weapon in a recorded shot.
        gun = &databases.Add(std::move(weapon));
        parametrs->WeaponName = "NPCWeapon/DroneGun";
        parametrs->DronePresenter = engine::AssetRef<engine::Prefab>("Abilities/Drone.prefab.json", prefab);
        // The order matters: while shooting, the drone is expected to hold the first entry.
        parametrs->FollowOffsets = {{1.0f, 2.0f, 0.0f}, {-1.0f, 2.0f, 0.0f}, {0.0f, 2.5f, -1.0f}};
        parametrs->CameraOffset = {0.0f, 3.0f, 0.0f};
        parametrs->MoveSpeed = 4.0f;
        parametrs->ChangePositionPeriod = 1.0f;
        parametrs->FlipPeriod = 1.0f;
        parametrs->AppearanceDelay = 0.5f;
        parametrs->DisappearanceDelay = 1.0f;
        parametrs->ShootStateTime = 0.5f;
        context.Add<Zumbra::Velk::Common::Pool::IPoolManager>(pool);
        context.Add<Zumbra::Velk::Common::Database::IDatabaseManager>(&databases);
        context.Add<Mission::NPC::INPCShootManager>(&shots);
        context.Add<Zumbra::Velk::Common::Input::IInputManager>(&input);
        // The ray starts at z = -3 and looks along +z, so a point 2 m behind it is (0, 2, -5), the
        // place where the drone should show up.
        camera.ray = engine::CameraRay{{0.0f, 2.0f, -3.0f}, {0.0f, 0.0f, 1.0f}};
        // Comes last, once the services are in the context. Tests still change the parameters
        // after this call and before Activate, so the controller must not settle on their values
        // here.
        drone->Init(&context, parametrs.get(), &sound);
    }
    /// Frames and physics steps of an active (or inactive) drone, as the ability manager runs them.
    void Fly(float seconds, bool active = true)
    {
        // The small margin absorbs the rounding error of adding 0.02 repeatedly. Fly(0.4f) is
        // meant to run 20 steps; without the margin a sum just under 0.4 would add another one.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.02f) {
            engine.Step(0.02f);
            if (active) {
                drone->ProcessFixedUpdate();
                drone->ProcessUpdate();
            } else {
                // A deactivated controller still needs these calls, as they let the disappearance
                // delay run out.
                drone->InactiveFixedUpdate();
                drone->InactiveUpdate();
            }
        }
    }
    int ActiveDrones()
    {
        // A drone returned to the pool must not be counted, so 0 means that none is left in the
        // scene.
        std::vector<Ab::DronePresenter*> out;
        engine.FindObjectsOfType(out, false);
        return static_cast<int>(out.size());
    }
};

TEST(DroneAbility, AnAppearingDroneNeitherMovesNorFiresThenShowsUpBehindTheCamera)
{
    DroneStage s;
    // Longer than the whole flight, so the follow offset does not change before the final
    // comparison.
    s.parametrs->ChangePositionPeriod = 100.0f;
    s.drone->Activate();
    ASSERT_NE(s.drone->Drone(), nullptr);
    const engine::Vector3 start = s.drone->Drone()->GetTransform()->Position();
    s.input.RaiseInputEvent(InputType::Shoot, 1.0f);
    // 0.4 s is still inside the appearance delay of 0.5 s, with the button held the whole time.
    s.Fly(0.4f);
    EXPECT_TRUE(s.drone->IsAppearing());
    EXPECT_TRUE(s.shots.shots.empty());
    EXPECT_EQ(s.drone->Drone()->GetTransform()->Position(), start);
    // Released before the drone is out, so that it does not start shooting once the delay has
    // passed.
    s.input.RaiseInputEvent(InputType::Shoot, 0.0f);
    // Brings the total to 0.52 s, just past the delay. The drone has had hardly any time to move,
    // and the tolerance of 0.3 covers that.
    s.Fly(0.12f);
    ASSERT_TRUE(s.drone->IsOut());
    EXPECT_LT((s.drone->Drone()->GetTransform()->Position() - engine::Vector3(0.0f, 2.0f, -5.0f)).Magnitude(), 0.3f)
        << "2 m behind the camera";
    s.Fly(3.0f);
    const engine::Vector3 beside = s.body->GetTransform()->Position() + s.drone->FollowOffset();
    EXPECT_LT((s.drone->Drone()->GetTransform()->Position() - beside).Magnitude(), 0.5f) << "flies to its offset";
}

TEST(DroneAbility, ItFiresWithThePlayersIdOnlyWhileTheButtonIsHeldAndNoFasterThanItsWeapon)
{
    DroneStage s;
    s.drone->Activate();
    s.Fly(0.6f);
    ASSERT_TRUE(s.drone->IsOut());
    s.input.RaiseInputEvent(InputType::Shoot, 1.0f);
    s.Fly(1.0f);
    // In 50 steps with 0.2 s between shots, four or five fit, depending on which step the first
    // one falls on and on rounding.
    EXPECT_GE(s.shots.shots.size(), 4u);
    EXPECT_LE(s.shots.shots.size(), 5u) << "5 shots a second";
    EXPECT_EQ(s.shots.shots[0].id, s.player.GetPlayerID());
    EXPECT_EQ(s.shots.shots[0].weapon, static_cast<Weapon::IWeapon*>(s.gun));
    EXPECT_TRUE(s.drone->IsShooting());
    EXPECT_EQ(s.drone->FollowOffset(), s.parametrs->FollowOffsets[0]) << "held at the first offset while shooting";
    const std::size_t fired = s.shots.shots.size();
    s.input.RaiseInputEvent(InputType::Shoot, 0.0f);
    // One second exceeds the 0.5 s shooting state, so this covers both the end of fire on release
    // and the later end of the state.
    s.Fly(1.0f);
    EXPECT_EQ(s.shots.shots.size(), fired);
    EXPECT_FALSE(s.drone->IsShooting()) << "the shooting state ends after its time";
}

TEST(DroneAbility, AWeaponThatIsNoFirearmNeverFires)
{
    DroneStage s;
    // A plain NPCWeaponInfo instead of a RangeNPCWeaponInfo. The drone must still come out with
    // it, but holding the button must yield no shot.
    auto fist = std::make_unique<Weapon::NPCWeaponInfo>();
    fist->weaponName = "NPCWeapon/DroneFist";
    s.databases.Add(std::move(fist));
    s.parametrs->WeaponName = "NPCWeapon/DroneFist";
    s.drone->Activate();
    s.Fly(0.6f);
    s.input.RaiseInputEvent(InputType::Shoot, 1.0f);
    s.Fly(1.0f);
    EXPECT_TRUE(s.shots.shots.empty());
}

TEST(DroneAbility, ALeavingDroneGoesBackToThePoolAfterItsDelay)
{
    DroneStage s;
    s.drone->Activate();
    s.Fly(0.6f);
    s.drone->Deactivate(false);
    EXPECT_TRUE(s.drone->IsDisappearing());
    // The delay is 1 s: after 0.9 s the drone is still there, and after 1.1 s it must be gone.
    s.Fly(0.9f, false);
    EXPECT_EQ(s.ActiveDrones(), 1);
    s.Fly(0.2f, false);
    EXPECT_EQ(s.ActiveDrones(), 0);
    EXPECT_EQ(s.drone->Drone(), nullptr);
}

TEST(DroneAbility, CallingTheDroneBackWhileItLeavesReusesItAndLeavesNoDroneBehind)
{
    DroneStage s;
    s.drone->Activate();
    s.Fly(0.6f);
    // Remembered to prove below that the same object is taken up again and not a second one from
    // the pool.
    Ab::DronePresenter* first = s.drone->Drone();
    s.drone->Deactivate(false);
    s.Fly(0.5f, false);
    s.drone->Activate();
    EXPECT_EQ(s.drone->Drone(), first);
    EXPECT_FALSE(s.drone->IsDisappearing());
    EXPECT_TRUE(s.drone->IsOut()) << "still out: no second appearance";
    // Half of the leaving delay was left when the drone was called back. Two seconds outlast that
    // rest, so a countdown still running would remove the drone here.
    s.Fly(2.0f);
    EXPECT_EQ(s.ActiveDrones(), 1);
    // With true the drone leaves at once; no step is run before the count.
    s.drone->Deactivate(true);
    EXPECT_EQ(s.ActiveDrones(), 0);
}

TEST(DroneAbility, TheFireButtonNoLongerReachesADroneThatIsGoneForGood)
{
    DroneStage s;
    s.drone->Activate();
    s.Fly(0.6f);
    EXPECT_EQ(s.input.actions[InputType::Shoot].size(), 1u);
    s.drone->Deactivate(true);
    EXPECT_FALSE(s.drone->IsShootSubscribed());
    EXPECT_TRUE(s.input.actions[InputType::Shoot].empty());

    DroneStage other;
    // The controller is destroyed while the input object lives on, so a subscription left in the
    // input must not count as alive.
    other.drone.reset();
    for (const auto& action : other.input.actions[InputType::Shoot]) {
        EXPECT_FALSE(action.IsAlive()) << "a dropped controller's subscription is dead";
    }
    // Nothing is checked afterwards; raising the event simply has to do no harm with the
    // controller gone.
    other.input.RaiseInputEvent(InputType::Shoot, 1.0f);
}

TEST(DroneAbility, WhileShootingItNeitherFlipsNorChangesPlace)
{
    DroneStage s;
    s.drone->Activate();
    s.Fly(0.6f);
    s.input.RaiseInputEvent(InputType::Shoot, 1.0f);
    // 100 steps are 2 s, twice the flip and change periods. Checking after each step also catches
    // a change that is undone before the end.
    for (int i = 0; i < 100; ++i) {
        s.Fly(0.02f);
        EXPECT_EQ(s.drone->FollowOffset(), s.parametrs->FollowOffsets[0]) << "step " << i;
    }
}

} // namespace
} // namespace actors_test
