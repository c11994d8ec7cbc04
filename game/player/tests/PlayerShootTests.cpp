// The player's shooting: throw-up delay and fire rate, hitscan bullets from the crosshair ray, shotgun
// rays and damage split, misses and unowned ids, the hit mark, water, gun slots, the casing effect, the
// crosshair spread and the weapon in the hand at the start.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/player/shooting/Hittable.h"
#include "game/player/shooting/PlayerShootManager.h"
#include "game/player/tests/ShootingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace player_test;
namespace Weapon = Zumbra::Velk::Common::Weapon;
using Zumbra::Velk::Common::Input::InputType;
using Mission::Battlefield::BfSourceType;
using Mission::Police::Criminal;

/// An inventory that lets the test decide whether a shot may go and counts the cartridges taken.
class ShotInventory final : public Mission::Inventory::IInventoryManager {
public:
    ENGINE_TYPE_INLINE(ShotInventory, void, "Test.Player.ShotInventory")
    {
        t.Implements<Mission::Inventory::IInventoryManager>();
    }
    // Answers from the flag alone, whatever cartridges has reached, so the fake never runs dry by
    // itself. A test stands in for a reload by clearing the flag and setting it again.
    bool IsAvailableToShoot() override { return available; }
    Weapon::IWeapon* GetCurrentWeapon() const override { return weapon; }
    // Counts calls, not bullets. The shotgun test depends on this to tell one cartridge per muzzle
    // from one per ray.
    void DecreaseAmmo() override { ++cartridges; }
    void AddListenerOf(std::type_index e, const Listener<EC::InventoryEventParametrs>& l, EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<EC::InventoryEventParametrs>& l, EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    void Change(Weapon::IWeapon* newWeapon)
    {
        // Stored before the event goes out, so a listener that asks GetCurrentWeapon while
        // handling it gets the same weapon as the event carries. A null pointer is passed on as it
        // is.
        weapon = newWeapon;
        EC::InventoryEventParametrs p;
        p.WeaponParametrs.NewCurrentWeapon = newWeapon;
        controller.RaiseEvent<EC::ChangeCurrentWeaponEvent>(p);
    }
    bool available = true;
    // Borrowed, never deleted here: the fixture or the test owns the weapon and has to keep it
    // alive while it is current.
    Weapon::IWeapon* weapon = nullptr;
    int cartridges = 0;
    EC::EventController<EC::InventoryEvent, EC::InventoryEventParametrs> controller;
};

// Builds a hitscan gun whose damage of 40 is for the whole shot and is divided among the bullets.
// The fire rate is in shots per second: 5 means 0.2 s between shots, while 100 means 0.01 s, less
// than one 0.02 s step, so a held gun then fires on every step.
std::unique_ptr<Weapon::RangeWeaponInfo> Gun(float throwUpDelay, float fireRate, int bullets = 1)
{
    auto gun = std::make_unique<Weapon::RangeWeaponInfo>();
    gun->weaponName = "Weapon/Test";
    gun->weaponType = Weapon::WeaponType::Range;
    gun->damage = 40.0f;
    gun->bulletsCount = bullets;
    gun->fireRate = fireRate;
    gun->throwUpDelay = throwUpDelay;
    gun->maxRange = 80.0f;
    gun->rangeModifier = 0.5f;
    gun->stability = 1e6f; // no spread to speak of
    gun->startScatter = 0.0f;
    gun->scatterRecoveryTime = 0.5f;
    gun->shootSound = "Shot/Test";
    gun->tracerType = "Tracer";
    gun->muzzleFireType = "Muzzle";
    gun->alarmRange = 30.0f;
    return gun;
}

// One complete shooting scene: the constructor builds the target, the muzzle and an inactive
// manager with its services injected, and Start then arms and activates it. Tests change the fakes
// between those two points when the set-up has to see the change, and afterwards drive the manager
// with Fire and Steps.
struct ShootFixture {
    static constexpr int kTargetId = 42;
    // Declared first because the next member's initialiser installs the physics world into it, and
    // members are constructed in order of declaration.
    engine::Engine engine;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Install(engine);
    FakeInput input;
    ShotInventory inventory;
    FakeVfx vfx;
    FakeSound sound;
    FakeActorProcessor processor;
    FakeCamera camera;
    ShooterPlayer player;
    FakeDialer dialer;
    RecordingReceiver receiver;
    RecordingPolice police;
    RecordingExplosions explosions;
    RecordingCrosshair crosshair;
    RecordingNoise noise;
    FakeWater water;
    engine::SceneObject* managerObject = nullptr;
    PlayerShootManager* manager = nullptr;
    engine::SceneObject* muzzle = nullptr;
    engine::SceneObject* target = nullptr;
    ShooterBody* body = nullptr;
    std::unique_ptr<Weapon::RangeWeaponInfo> gun;
    // Hit positions, one for each shoot event. A volley of eight bullets from one muzzle adds one
    // entry, not eight.
    std::vector<engine::Vector3> shots;

    // targetZ is the centre of a box one unit deep, so the face the bullets meet is half a unit
    // nearer: -10 puts it at z = -9.5.
    explicit ShootFixture(float targetZ = -10.0f)
    {
        // A fixed seed makes the scatter the same on every run, whichever tests ran before.
        engine::GlobalRandom().Seed(11);
        // The target ahead of the player along -z: a body box with a head box on top.
        target = engine::PhysicsFixtures::Wall(engine::FixtureBox({0.0f, 1.0f, targetZ}, {1.0f, 2.0f, 1.0f}));
        target->AddComponent<Mission::Player::ShootingRangeTarget>()->id = kTargetId;
        engine::SceneObject* head = engine::PhysicsFixtures::Wall(engine::FixtureBox({0.0f, 2.3f, targetZ}, {0.4f, 0.4f, 0.4f}));
        // The head box spans y 2.1 to 2.5, just above the body, which ends at 2.0. It has no id
        // component of its own; being a child of the target is what ties a head hit to the
        // target's id.
        head->GetTransform()->SetParent(target->GetTransform(), true);
        head->AddComponent<Mission::PlayerShoot::Hittable>()->SetBodyPartType(Mission::PlayerShoot::BodyPartType::Head);
        receiver.ids = {kTargetId};
        dialer.managers = {&receiver};

        engine::SceneObject* bodyObject = engine.CreateObject("Body");
        body = bodyObject->AddComponent<ShooterBody>();
        muzzle = engine.CreateObject("Muzzle");
        muzzle->GetTransform()->SetPosition({0.0f, 1.5f, 0.0f});
        muzzle->GetTransform()->SetRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f)); // forward -z
        body->muzzle = muzzle->GetTransform();
        player.body = body;
        // The camera stands two units behind the muzzle at the same height, so the aim ray and the
        // bullet's path lie on one line and a default shot meets the body box.
        camera.ray = {{0.0f, 1.5f, 2.0f}, {0.0f, 0.0f, -1.0f}};

        managerObject = engine.CreateObject("Shooting");
        // Switched off before the component is added, so the manager does not run until its
        // services are injected and Start has set it up.
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<PlayerShootManager>();
        manager->dustHitEffectType = "Dust";
        // The casts select the interface each field is declared with; passing the fake's own
        // pointer would make SetInjected deduce the concrete class instead.
        SetInjected(*manager, "inputManager", static_cast<Zumbra::Velk::Common::Input::IInputManager*>(&input));
        SetInjected(*manager, "inventoryManager", static_cast<Mission::Inventory::IInventoryManager*>(&inventory));
        SetInjected(*manager, "vfxManager", static_cast<Global::VFX::IVFXManager*>(&vfx));
        SetInjected(*manager, "soundManager", static_cast<Global::Sound::ISoundManager*>(&sound));
        SetInjected(*manager, "actorProcessor", static_cast<Mission::PlayerActors::ICurrentActorProcessor*>(&processor));
        SetInjected(*manager, "playerManager", static_cast<Mission::Player::IPlayerManager*>(&player));
        SetInjected(*manager, "universalDialer", static_cast<Dialing::IUniversalDialer*>(&dialer));
        SetInjected(*manager, "policeManager", static_cast<Mission::Police::IPoliceManager*>(&police));
        manager->SetOptionalServices(&camera, &explosions);
        SetInjected(*manager, "defaultUIController", static_cast<Mission::UI::IDefaultUIController*>(&crosshair));
        SetInjected(*manager, "battlefieldManager", static_cast<Mission::Battlefield::IBattlefieldManager*>(&noise));
        SetInjected(*manager, "waterManager", static_cast<Mission::Water::IWaterManager*>(&water));
    }

    /// Puts the gun in the hand and runs the set-up.
    void Start(std::unique_ptr<Weapon::RangeWeaponInfo> weapon)
    {
        // The fixture takes ownership first, since the inventory and the manager work with the raw
        // pointer for the rest of the test.
        gun = std::move(weapon);
        inventory.weapon = gun.get();
        // Runs after the inventory has its weapon, because no weapon change event is raised here:
        // the set-up has to find the gun already in the hand.
        manager->PostResolved();
        // The lambda captures this, so the fixture must stay at its address once started.
        manager->AddListener<EC::PlayerShootEvent>(
            Listener<EC::PlayerShootEventParametrs>::FromFunction(
                this, 1, [this](const EC::PlayerShootEventParametrs& p) { shots.push_back(p.HitPosition); }),
            EventContextType::Scene);
        managerObject->SetActive(true);
        engine.Step(0.02f); // let the physics world see the boxes
        // Drops whatever the settling step recorded, so that the tests count from zero.
        shots.clear();
    }
    // Sets a lasting state, not a pulse: after Fire(true) the trigger stays held over any number
    // of steps until Fire(false).
    void Fire(bool held) { input.RaiseInputEvent(InputType::Shoot, held ? 1.0f : 0.0f); }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine.Step(0.02f);
        }
    }
    // Counts just the reports that pair a shot into nothing with the id -1, so other crimes in the
    // list do not disturb the check.
    int Crimes() const
    {
        int n = 0;
        for (const auto& crime : police.crimes) {
            n += crime.first == Criminal::RangeHitEmpty && crime.second == -1 ? 1 : 0;
        }
        return n;
    }
    // Looks at effects started through PlayEffect. Tracers and casings go through EmitEffect and
    // are checked in vfx.emitted instead.
    int Played(const std::string& type) const
    {
        return static_cast<int>(std::count(vfx.played.begin(), vfx.played.end(), type));
    }
};

TEST(PlayerShoot, TheWeaponInTheHandAtTheStartFiresFromTheBodysMuzzle)
{
    ShootFixture f;
    f.Start(Gun(0.0f, 5.0f));
    // The single muzzle was never handed to the manager directly; it can only have come from the
    // body's muzzle point.
    ASSERT_EQ(f.manager->HandWeapon().Muzzles.size(), 1u);
    f.Fire(true);
    f.Steps(1);
    ASSERT_EQ(f.receiver.hits.size(), 1u);
    EXPECT_EQ(f.receiver.hits[0].ownerID, ShootFixture::kTargetId);
    EXPECT_EQ(f.receiver.hits[0].otherID, 7);
    EXPECT_FLOAT_EQ(f.receiver.hits[0].damage, 40.0f);
    EXPECT_EQ(f.shots.size(), 1u);
    EXPECT_EQ(f.inventory.cartridges, 1);
    EXPECT_EQ(f.sound.Count("Shot/Test"), 1);
    EXPECT_EQ(f.vfx.emitted, (std::vector<std::string>{"Tracer"}));
    EXPECT_EQ(f.Crimes(), 0);
    // Noise at the hit and at the player.
    ASSERT_EQ(f.noise.sources.size(), 2u);
    EXPECT_EQ(f.noise.sources[0].type, BfSourceType::PlayerShootHit);
    EXPECT_FLOAT_EQ(f.noise.sources[0].radius, 2.0f);
    EXPECT_EQ(f.noise.sources[1].type, BfSourceType::PlayerShoot);
    EXPECT_FLOAT_EQ(f.noise.sources[1].radius, 30.0f);
}

TEST(PlayerShoot, ATapFiresAfterTheThrowUpDelayUnlessTheStepRunsPastItsMargin)
{
    struct Case {
        float delay;
        bool fires;
        int stepsToShot;
    };
    // Steps of 0.02 s: the third step reaches 0.06 s.
    const Case cases[] = {
        {0.045f, false, 0}, // 0.06 > 1.2 x 0.045: the released shot is dropped
        {0.055f, true, 3},  // 0.06 within 1.2 x 0.055
        {0.09f, true, 5},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, so no timer or pending shot carries over from the one
        // before.
        ShootFixture f;
        f.Start(Gun(c.delay, 5.0f));
        f.Fire(true);
        f.Steps(1);
        f.Fire(false);
        EXPECT_TRUE(f.manager->IsShooting()) << c.delay;
        int firedAt = 0;
        // Starts at 2 because the first step was spent with the trigger held. A result of 0 means
        // that no shot came within eight steps, as the first case expects.
        for (int step = 2; step <= 8 && firedAt == 0; ++step) {
            f.Steps(1);
            if (!f.receiver.hits.empty()) {
                firedAt = step;
            }
        }
        EXPECT_EQ(firedAt, c.stepsToShot) << c.delay;
        EXPECT_FALSE(f.manager->IsShooting()) << c.delay;
    }
    // With no delay a shot goes only in a step in which the input is held.
    ShootFixture f;
    f.Start(Gun(0.0f, 5.0f));
    f.Fire(true);
    // Press and release both arrive before a step runs, so no step ever sees the input held.
    f.Fire(false);
    f.Steps(3);
    EXPECT_TRUE(f.receiver.hits.empty());
}

TEST(PlayerShoot, AHeldBurstWaitsForTheDelayOnceAndIsThenPacedByTheFireRate)
{
    ShootFixture f;
    f.Start(Gun(0.045f, 4.5f)); // 0.222 s between shots
    f.Fire(true);
    std::vector<int> shotSteps;
    for (int step = 1; step <= 50; ++step) {
        const std::size_t before = f.receiver.hits.size();
        f.Steps(1);
        if (f.receiver.hits.size() != before) {
            shotSteps.push_back(step);
        }
    }
    // The first shot comes at 0.06 s, the first step past the 0.045 s delay. Eleven steps make
    // 0.22 s, just short of 0.222 s, so each gap takes twelve. The wait restarts at the actual
    // shot: if the remainder were carried over, the third shot would come at step 26, not 27.
    EXPECT_EQ(shotSteps, (std::vector<int>{3, 15, 27, 39}));
    EXPECT_TRUE(f.manager->IsShooting()); // held through the cooldown: pending
}

TEST(PlayerShoot, AShotgunOfTwoMusclesCastsSixteenRaysAndSplitsTheDamage)
{
    ShootFixture f;
    f.Start(Gun(0.0f, 5.0f, 8));
    engine::SceneObject* second = f.engine.CreateObject("Muzzle2");
    second->GetTransform()->SetPosition({0.2f, 1.5f, 0.0f});
    // Replaces the hand weapon in slot 0 with the same gun on two muzzles. Each muzzle fires a
    // full volley of 8 bullets at 40 / 8 = 5 damage, takes its own cartridge and raises its own
    // shoot event.
    f.manager->EquipSlotWeapon(f.gun.get(), {f.muzzle->GetTransform(), second->GetTransform()}, 0);
    f.Fire(true);
    f.Steps(1);
    ASSERT_EQ(f.receiver.hits.size(), 16u);
    for (const ReceivedHit& hit : f.receiver.hits) {
        EXPECT_FLOAT_EQ(hit.damage, 5.0f);
    }
    EXPECT_EQ(f.shots.size(), 2u);
    EXPECT_EQ(f.inventory.cartridges, 2);
    EXPECT_EQ(f.vfx.emitted.size(), 16u);
    EXPECT_EQ(f.sound.Count("Hit/HitMark"), 2); // once per muzzle
    EXPECT_EQ(f.crosshair.hitMarks, 2);
    EXPECT_EQ(f.receiver.livelyAsks, 2);
}

TEST(PlayerShoot, TheHitMarkComesOnlyForATargetAliveBeforeTheBullet)
{
    ShootFixture f;
    f.receiver.killOnHit = true;
    // At 100 shots per second the 0.01 s wait fits inside one step, so the two single steps below
    // give two volleys of four bullets.
    f.Start(Gun(0.0f, 100.0f, 4));
    f.Fire(true);
    f.Steps(1);
    EXPECT_EQ(f.receiver.hits.size(), 4u);
    EXPECT_EQ(f.crosshair.hitMarks, 1);
    f.Steps(1); // now dead
    // The dead target is still struck by the second volley; what stops is the hit mark, not the
    // damage report.
    EXPECT_EQ(f.receiver.hits.size(), 8u);
    EXPECT_EQ(f.crosshair.hitMarks, 1);
    EXPECT_EQ(f.sound.Count("Hit/HitMark"), 1);
}

TEST(PlayerShoot, HeadHitsAndRangeFalloffReachTheReceiver)
{
    ShootFixture f;
    f.Start(Gun(0.0f, 5.0f));
    // Both the aim ray and the muzzle are raised to the middle of the head box. The expected 80 is
    // twice the gun's 40.
    f.camera.ray = {{0.0f, 2.3f, 2.0f}, {0.0f, 0.0f, -1.0f}};
    f.muzzle->GetTransform()->SetPosition({0.0f, 2.3f, 0.0f});
    f.Fire(true);
    f.Steps(1);
    ASSERT_EQ(f.receiver.hits.size(), 1u);
    EXPECT_FLOAT_EQ(f.receiver.hits[0].damage, 80.0f);

    // Beyond the weapon's range: the modifier to the power range / max range.
    ShootFixture far(-90.0f);
    far.Start(Gun(0.0f, 5.0f));
    far.Fire(true);
    far.Steps(1);
    ASSERT_EQ(far.receiver.hits.size(), 1u);
    // Measured from the muzzle at z = 0 to the box's near face: 89.5. The damage is then 40 x
    // 0.5^(89.5 / 80), about 18.4, whereas the 9.5 units of the default scene leave the full 40.
    const float distance = 90.0f - 0.5f;
    EXPECT_NEAR(far.receiver.hits[0].damage, 40.0f * std::pow(0.5f, distance / 80.0f), 1e-3f);
}

TEST(PlayerShoot, MissesReportACrimeAndDustWhileUnownedIdsAreSilent)
{
    ShootFixture f;
    f.Start(Gun(0.0f, 5.0f));
    f.camera.ray = {{0.0f, 1.5f, 2.0f}, {0.0f, 1.0f, 0.0f}}; // into the sky
    f.Fire(true);
    f.Steps(1);
    EXPECT_TRUE(f.receiver.hits.empty());
    EXPECT_EQ(f.Crimes(), 1);
    EXPECT_EQ(f.Played("Dust"), 1);
    ASSERT_EQ(f.shots.size(), 1u);
    EXPECT_NEAR(f.shots[0].y, 101.5f, 0.1f); // the miss point 100 m out along the bullet

    // A target whose id nobody owns: the inert receiver, so no crime, no hit mark and no dust.
    ShootFixture g;
    g.receiver.ids.clear();
    g.Start(Gun(0.0f, 5.0f));
    g.Fire(true);
    g.Steps(1);
    EXPECT_EQ(g.Crimes(), 0);
    EXPECT_EQ(g.Played("Dust"), 0);
    EXPECT_EQ(g.crosshair.hitMarks, 0);
    EXPECT_EQ(g.sound.Count("Hit/HitMark"), 0);
    // The shot itself still counts and raises its event, even though nobody takes the hit.
    EXPECT_EQ(g.shots.size(), 1u);
}

TEST(PlayerShoot, AWallBetweenCameraAndPlayerIsNoAimPoint)
{
    ShootFixture f;
    // The wall stands at z = 1, between the camera at 2 and the muzzle at 0. Taking it as the aim
    // point would turn the shot back, away from the target.
    engine::PhysicsFixtures::Wall(engine::FixtureBox({0.0f, 1.5f, 1.0f}, {3.0f, 3.0f, 0.2f}));
    f.Start(Gun(0.0f, 5.0f));
    f.Fire(true);
    f.Steps(1);
    ASSERT_EQ(f.receiver.hits.size(), 1u);
    EXPECT_EQ(f.receiver.hits[0].ownerID, ShootFixture::kTargetId);
}

TEST(PlayerShoot, AShotHeldBackByTheInventoryKeepsItsPendingState)
{
    ShootFixture f;
    f.Start(Gun(0.09f, 5.0f));
    f.Fire(true);
    f.Steps(2);
    f.inventory.available = false; // a reload
    f.Fire(false);
    f.Steps(20);
    EXPECT_TRUE(f.manager->IsShooting());
    // Two steps brought the timer to 0.04 s, and the twenty blocked steps added nothing to it.
    // Three more make 0.10 s, past the 0.09 s delay and still under 1.2 x 0.09 = 0.108 s.
    EXPECT_NEAR(f.manager->HandWeapon().ThrowUpDelayTimer, 0.04f, 1e-4f);
    f.inventory.available = true;
    f.Steps(3); // 0.1 s: within the margin
    EXPECT_EQ(f.receiver.hits.size(), 1u);
}

TEST(PlayerShoot, NoShotUnderWaterDeadOrFromAnActorThatCannotShoot)
{
    using Mission::Water::WaterInteractionType;
    struct Case {
        const char* name;
        WaterInteractionType water;
        bool canShootUnderwater;
        bool alive;
        bool fires;
    };
    const Case cases[] = {
        {"wading", WaterInteractionType::Walking, false, true, true},
        {"swimming", WaterInteractionType::Swiming, false, true, false},
        {"under water", WaterInteractionType::Underwater, false, true, false},
        {"under water with a diver's gun", WaterInteractionType::Underwater, true, true, true},
        {"dead", WaterInteractionType::None, false, false, false},
    };
    for (const Case& c : cases) {
        ShootFixture f;
        f.water.type = c.water;
        f.player.alive = c.alive;
        auto gun = Gun(0.0f, 5.0f);
        gun->canShootUnderwater = c.canShootUnderwater;
        f.Start(std::move(gun));
        f.Fire(true);
        f.Steps(1);
        EXPECT_EQ(!f.receiver.hits.empty(), c.fires) << c.name;
        EXPECT_EQ(f.manager->IsShooting(), !c.fires) << c.name; // a refused shot stays pending
    }
}

TEST(PlayerShoot, TheCasingEffectComesFromTheCurrentWeaponAndBody)
{
    ShootFixture f;
    auto gun = Gun(0.0f, 100.0f);
    gun->subShootVFXType = "Casing";
    engine::SceneObject* ejector = f.engine.CreateObject("Ejector");
    f.body->subShoot = ejector->GetTransform();
    f.Start(std::move(gun));
    // The trigger is held to the end of the test, so each later single step adds one shot and the
    // three hits at the end prove that the guns did fire without a casing.
    f.Fire(true);
    f.Steps(1);
    EXPECT_EQ(std::count(f.vfx.emitted.begin(), f.vfx.emitted.end(), "Casing"), 1);

    // A vehicle gun without a casing: the hand weapon's old effect is not replayed.
    auto carGun = Gun(0.0f, 100.0f);
    f.manager->EquipSlotWeapon(carGun.get(), {f.muzzle->GetTransform()}, 0);
    f.Steps(1);
    EXPECT_EQ(std::count(f.vfx.emitted.begin(), f.vfx.emitted.end(), "Casing"), 1);
    // Nor does a body without the point play one.
    f.manager->UnequipAllVehicleSlotWeapon();
    f.body->subShoot = nullptr;
    f.Steps(1);
    EXPECT_EQ(f.receiver.hits.size(), 3u);
    EXPECT_EQ(std::count(f.vfx.emitted.begin(), f.vfx.emitted.end(), "Casing"), 1);
}

TEST(PlayerShoot, GunSlotsFireFromTheirOwnInputsAndLeavingGivesTheHandBack)
{
    ShootFixture f;
    f.Start(Gun(0.0f, 5.0f));
    auto mainGun = Gun(0.0f, 5.0f);
    auto secondGun = Gun(0.0f, 5.0f);
    secondGun->damage = 7.0f;
    engine::SceneObject* point = f.engine.CreateObject("FirePoint");
    point->GetTransform()->SetPosition({0.0f, 1.5f, -1.0f});
    f.manager->EquipSlotWeapon(mainGun.get(), {point->GetTransform()}, 0);
    f.manager->EquipSlotWeapon(secondGun.get(), {point->GetTransform()}, 1);
    f.manager->EquipSlotWeapon(secondGun.get(), {point->GetTransform()}, 2); // ignored
    // Slot 0 holds a loaded gun as well, but its own input is untouched, so the one hit must carry
    // the second gun's 7 damage.
    f.input.RaiseInputEvent(InputType::Fire2, 1.0f);
    f.Steps(1);
    ASSERT_EQ(f.receiver.hits.size(), 1u);
    EXPECT_FLOAT_EQ(f.receiver.hits[0].damage, 7.0f);
    EXPECT_FALSE(f.manager->IsShooting()); // slot 1 is not consulted
    f.input.RaiseInputEvent(InputType::Fire2, 0.0f);

    // Puts the clamp and the aim flag into a state that differs from the one expected on foot, so
    // the checks below show that leaving the vehicle resets both.
    f.manager->SetBoundAngels(1.0471976f, 0.7853982f);
    f.manager->SetAimShoot(false);
    f.manager->UnequipAllVehicleSlotWeapon();
    EXPECT_FALSE(f.manager->IsClampDirection());
    EXPECT_TRUE(f.manager->IsAimed());
    EXPECT_EQ(f.manager->Slot(1), nullptr);
    ASSERT_EQ(f.manager->Slot(0), &f.manager->HandWeapon());
    ASSERT_EQ(f.manager->HandWeapon().Muzzles.size(), 1u);
    EXPECT_EQ(f.manager->HandWeapon().Muzzles[0].Get(), f.muzzle->GetTransform());

    // A melee weapon empties the hand slot; the weapon-model event gives the next firearm its muzzle.
    Weapon::MeleeWeaponInfo fists;
    f.inventory.Change(&fists);
    EXPECT_EQ(f.manager->Slot(0), nullptr);
    f.inventory.Change(f.gun.get());
    // Sent after the change back to the firearm, as the new model brings its own muzzle; the old
    // one from the body must not remain.
    f.player.NewMuzzle(point->GetTransform());
    ASSERT_EQ(f.manager->HandWeapon().Muzzles.size(), 1u);
    EXPECT_EQ(f.manager->HandWeapon().Muzzles[0].Get(), point->GetTransform());
}

TEST(PlayerShoot, TheCrosshairIsToldOfSpreadChangesOnly)
{
    ShootFixture f;
    auto gun = Gun(0.0f, 5.0f);
    // Low enough, unlike the builder's 1e6, for a shot to widen the spread visibly.
    gun->stability = 10.0f;
    gun->startScatter = 0.01f;
    f.Start(std::move(gun));
    f.Steps(3);
    // Four steps have passed, one in Start and three here, yet the unchanged spread was told once.
    ASSERT_EQ(f.crosshair.scatters.size(), 1u); // never shot: the start spread
    EXPECT_NEAR(f.crosshair.scatters[0], 0.04f, 1e-5f);
    f.Fire(true);
    f.Steps(1);
    f.Fire(false);
    f.Steps(1);
    ASSERT_GE(f.crosshair.scatters.size(), 2u);
    EXPECT_GT(f.crosshair.scatters[1], 0.04f);
    // 1.2 s, more than twice the 0.5 s recovery time, so the spread is back at its start value and
    // further steps must stay silent.
    f.Steps(60);
    EXPECT_NEAR(f.crosshair.scatters.back(), 0.04f, 1e-5f);
    const std::size_t settled = f.crosshair.scatters.size();
    f.Steps(10);
    EXPECT_EQ(f.crosshair.scatters.size(), settled);
}

} // namespace
