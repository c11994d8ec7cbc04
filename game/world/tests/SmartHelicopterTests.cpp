/*
 * Checks police helicopters from spawn to release or wreck, and the autopilot that steers and
 * fires for them. The fixture fills a database with a helicopter, a gun and a cop, wires the
 * manager to fakes by hand and calls PostResolved last; spawning then returns an id through which
 * tests reach the container. Nothing runs by itself: sector release advances through
 * UpdateProcess, and steering through FixedUpdateProcess followed by an engine step. Results are
 * read from the container, from the steering input and from the lists kept by the fakes.
 */
#include "game/framework/records/WeaponInfo.h"
#include "game/vehicles/physics/Flight.h"
#include "game/world/smarthelicopters/HelicopterAutopilotController.h"
#include "game/world/smarthelicopters/SmartHelicopterManager.h"
#include "game/world/tests/SmartCarTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace smartcar_test {
namespace {

namespace SH = Zumbra::Velk::Mission::SmartHelicopters;
using Zumbra::Velk::Mission::HelicopterAutopilot::HelicopterAutopilotController;

/// Counts the shots and where they go.
class ShotLog final : public NPC::INPCShootManager {
public:
    struct Shot {
        int shooter;
        Vector3 from;
        Vector3 direction;
    };
    // Both permission checks say yes, so whether a shot is logged depends on the code that asks
    // and not on ammunition or line of sight.
    bool IsAvailableToShoot(NPC::NPCWeaponConfig&) override { return true; }
    bool TargetInVision(const Vector3&, engine::Transform*, const Vector3&) override { return true; }
    void NPCShoot(int id, NPC::NPCWeaponConfig&, engine::Transform*, const Vector3& from, const Vector3& direction) override
    {
        shots.push_back({id, from, direction});
    }
    // Leaves no record, so the log holds just the shots that went through NPCShoot.
    void ShootProjectile(int, NPC::NPCWeaponConfig&, engine::Transform*, const Vector3&, const Vector3&, const Vector3&) override {}
    std::vector<Shot> shots;
};

class Ids final : public Zumbra::Velk::Mission::RuntimeID::IRuntimeGeneratorID {
public:
    // Increments before returning, so the first id is 201, well clear of the player's id 1.
    int GetUniqueID() override { return ++last; }
    int last = 200;
};

class SmartHelicopters : public SmartCarBench {
protected:
    SmartHelicopters()
    {
        std::string error;
        heliModel = worldAssets->LoadPrefab("SmartTestHeli.prefab.json", &error);
        EXPECT_NE(heliModel, nullptr) << error;
        heliInfo.vehicleName = "Heli/Police";
        heliInfo.prototype = V::VehiclePrototype::Heli;
        heliInfo.model = engine::AssetRef<engine::Prefab>("SmartTestHeli.prefab.json", heliModel);
        heliInfo.mass = 2000.0f;
        heliInfo.defaultHealth = 300;
        heliInfo.mainGunWeaponName = "Weapon/Heli/MiniGun";
        gun.weaponName = "Weapon/Heli/MiniGun";
        cop.npcName = "NPC/Cop";
        cop.fraction = Zumbra::Velk::Mission::Fractions::FractionType::Police;
        cop.maxHealth = 50.0f;
        // The database stores the addresses of these members, so they must stay in place for as
        // long as the fixture lives. The cop's key must match the names in the crew lists.
        databases.Add(heliInfo.vehicleName, heliInfo);
        databases.Add(gun.weaponName, gun);
        databases.Add("NPC/Cop", cop);

        engine::SceneObject* holder = engine::SceneObject::Create("SmartHelicopters");
        // The holder is inactive before the manager is added, and the tests call the update
        // methods themselves, which keeps the number of passes exact.
        holder->SetActive(false);
        manager = holder->AddComponent<SH::SmartHelicopterManager>();
        manager->complexHelicopterPresenterTemplate = Template<V::ComplexHelicopterPresenter>("HeliPresenter").GetSceneObject();
        engine::SceneObject* seated = engine::SceneObject::Create("SitNPC");
        seated->SetActive(false);
        seated->AddComponent<NPC::TransportNPCPresenter>();
        manager->npcPresenterTemplate = seated;
        manager->context = &context;
        manager->databaseManager = &databases;
        manager->poolManager = pool;
        manager->generatorID = &ids;
        manager->playerManager = &player;
        manager->policeManager = &police;
        manager->destroyedVehiclesManager = &wrecks;
        manager->npcShootManager = &shots;
        manager->sectorManager = &sectors;
        manager->vfxManager = &vfx;
        // Comes after all the assignments above, so the manager finds its templates and services
        // in place when it finishes its setup.
        manager->PostResolved();
        sectors.active = {0, 1};
    }
    // Returns the new id, or -1 when the request is refused. The default place lies inside the
    // active sectors.
    int Spawn(std::vector<std::string> crew = {"NPC/Cop", "NPC/Cop"}, Vector3 at = Vector3(50, 0, 50))
    {
        return manager->SpawnSmartHelicopter("Heli/Police", crew, at, Quaternion::Identity());
    }
    // Dereferences the lookup without a check, so call it with an id that is still managed, and do
    // not keep the reference past a release or a wreck.
    SH::HelicopterContainer& Heli(int id) { return *manager->FindHelicopter(id); }

    std::shared_ptr<engine::Prefab> heliModel;
    V::HelicopterInfo heliInfo;
    Zumbra::Velk::Common::Weapon::WeaponInfo gun;
    DB::NPCInfo cop;
    FakeDatabases databases;
    Ids ids;
    FakePlayer player;
    FakePolice police;
    FakeWrecks wrecks;
    ShotLog shots;
    world_test::FakeSectors sectors;
    FakeVFX vfx;
    SH::SmartHelicopterManager* manager = nullptr;
};

TEST_F(SmartHelicopters, AHelicopterNeedsANameAndACrewAndHangsTwentyMetresUp)
{
    engine::ScopedLogCapture log;
    EXPECT_EQ(Spawn({}), -1);
    EXPECT_EQ(manager->SpawnSmartHelicopter("", std::vector<std::string>{"NPC/Cop"}, Vector3::Zero(), Quaternion::Identity()), -1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Wrong params for spawn Smart Helicopter"));
    const int id = Spawn();
    // Exactly one is managed, so the two refused calls above left nothing behind.
    EXPECT_EQ(manager->GetManagedHelicoptersCount(), 1);
    // The requested height was 0, and the manager adds 20 to it: (50, 0, 50) becomes (50, 20, 50).
    EXPECT_EQ(Heli(id).Presenter->GetPosition(), Vector3(50, 20, 50));
    EXPECT_TRUE(Heli(id).VehicleParent->engineOn);
    EXPECT_FLOAT_EQ(Heli(id).VehicleParent->EngineForce, 10.0f);
    EXPECT_FLOAT_EQ(Heli(id).VehicleParent->forwardSpeedMultiplier, Heli(id).VehicleParent->ForwardMoveCoef);
    EXPECT_EQ(Heli(id).Autopilot->MuzzleCount(), 1);
    // Compares addresses: the weapon must be the registered gun entry itself, found by the name in
    // mainGunWeaponName, not an equal copy.
    EXPECT_EQ(Heli(id).Autopilot->Config().Weapon, static_cast<Zumbra::Velk::Common::Weapon::IWeapon*>(&gun));
}

TEST_F(SmartHelicopters, ThreeCrewNamesAndTwoSeatsSeatTwo)
{
    const int id = Spawn({"NPC/Cop", "NPC/Cop", "NPC/Cop"});
    // The third cop keeps a status record although the model has two seats. The crew query below
    // also returns three, so it counts records rather than occupied seats.
    EXPECT_EQ(Heli(id).Status->NpcStatus.size(), 3u);
    ASSERT_EQ(Heli(id).NPCSits.size(), 2u);
    EXPECT_TRUE(Heli(id).NPCSits[0].has_value() && Heli(id).NPCSits[1].has_value());
    std::vector<int> crew;
    EXPECT_TRUE(manager->GetNPCInVehicle(id, crew));
    EXPECT_EQ(crew.size(), 3u);
}

TEST_F(SmartHelicopters, ShootingThePilotsSeatDamagesTheHelicopterNotThePilot)
{
    const int id = Spawn({"NPC/Cop", "NPC/Cop"});
    // Seat 0 belongs to the pilot, whose record is also the first in the crew list.
    const Vector3 seat = Heli(id).Presenter->GetSeats()[0].GetDamageCheckSitPosition()->Position();
    // The ray starts half a metre to the side and half a metre above the seat point, then runs
    // along +X across the seat. The check below confirms that it meets a living occupant, yet the
    // damage still goes to the hull.
    const Vector3 from = seat + Vector3(-0.5f, 0.5f, 0);
    EXPECT_TRUE(manager->IsHitTargetLivelyAndNotDead(id, from, Vector3(1, 0, 0)));
    manager->Hit(id, player.id, 25.0f, UD::DamageType::Bullet, from, Vector3(1, 0, 0));
    // 300 health less 25 damage leaves 275, while the pilot keeps all 50.
    EXPECT_FLOAT_EQ(Heli(id).Status->CurrentHealth, 275.0f);
    EXPECT_FLOAT_EQ(Heli(id).Status->NpcStatus[0]->CurrentHP, 50.0f);
    EXPECT_EQ(vfx.played.back(), "Hit/Sparks");
    ASSERT_EQ(police.crimes.size(), 1u);
    EXPECT_EQ(police.crimes[0].kind, Police::Criminal::RangeHitCar);
}

TEST_F(SmartHelicopters, UnknownIdsAreLoggedAndIgnoredForHitsAndExplosions)
{
    // The capture has to exist before the calls, since it collects what is logged during its own
    // lifetime.
    engine::ScopedLogCapture log;
    manager->Hit(999, player.id, 10.0f, UD::DamageType::Bullet, Vector3::Zero(), Vector3(1, 0, 0));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can not find traffic helicopter for hittable! ID:999"));
    EXPECT_NO_THROW(manager->Explode(999, player.id, Vector3::Zero(), Vector3(0, 1, 0), 50.0f, UD::DamageType::Fire, 1.0f,
                                     engine::ForceMode::Impulse));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can not find traffic car for id '999!"));
}

TEST_F(SmartHelicopters, DestroyingAHelicopterReportsKillCarAndLeavesAWreck)
{
    const int id = Spawn();
    // 400 damage exceeds the 300 health, so a single blast destroys it.
    manager->Explode(id, player.id, Vector3::Zero(), Vector3(0, 1, 0), 400.0f, UD::DamageType::Fire, 1.0f,
                     engine::ForceMode::Impulse);
    EXPECT_FALSE(manager->IsContainsID(id));
    ASSERT_EQ(wrecks.wrecks.size(), 1u);
    // One report in total: the fatal blast counts as a kill and adds no separate hit crime.
    ASSERT_EQ(police.crimes.size(), 1u);
    EXPECT_EQ(police.crimes[0].kind, Police::Criminal::KillCar);
}

TEST_F(SmartHelicopters, OneHelicopterLeavingTheActiveSectorsIsReleasedPerPassToNoOtherOwner)
{
    const int a = Spawn({"NPC/Cop"}, Vector3(450, 0, 0));
    const int b = Spawn({"NPC/Cop"}, Vector3(550, 0, 0));
    const int inside = Spawn({"NPC/Cop"}, Vector3(50, 0, 0));
    std::vector<int> counts;
    for (int frame = 0; frame < 7; ++frame) {
        manager->UpdateProcess();
        counts.push_back(manager->GetManagedHelicoptersCount());
    }
    // Counts are taken after each pass. The two outside helicopters go on the third and fifth
    // passes, one at a time with a pass between them, and the seventh changes nothing because the
    // last one is inside an active sector.
    EXPECT_EQ(counts, (std::vector<int>{3, 3, 2, 2, 1, 1, 1}));
    EXPECT_FALSE(manager->IsContainsID(a));
    EXPECT_FALSE(manager->IsContainsID(b));
    EXPECT_TRUE(manager->IsContainsID(inside));
    // Leaving the sectors is a quiet release: the helicopter is dropped without being handed over
    // as a wreck.
    EXPECT_TRUE(wrecks.wrecks.empty());
}

TEST_F(SmartHelicopters, PoliceHelicoptersAreListedWhileACopLives)
{
    const int id = Spawn();
    std::vector<Zumbra::Velk::Mission::RuntimeID::IDPosition> positions;
    manager->GetAlivePolicemansPositions(positions);
    // Two cops are aboard but one position is listed, because the entry stands for the helicopter
    // and carries its id.
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].ID, id);
    EXPECT_TRUE(manager->IsIDPoliceman(id));
    EXPECT_FALSE(manager->MakePolicemanActive(id));
}

/// The autopilot alone, over a helicopter body hanging at a height.
class HelicopterAutopilotTest : public SmartHelicopters {
protected:
    // The base constructor has already wired the manager, so spawning works here. The two raw
    // pointers stay valid while the helicopter is managed. Moving the body over the origin at
    // height 30 makes a player's X and Z offsets equal to the distance flown.
    HelicopterAutopilotTest()
    {
        id = Spawn();
        autopilot = Heli(id).Autopilot.get();
        flight = Heli(id).VehicleParent;
        Heli(id).Presenter->SetPosition(Vector3(0, 30, 0));
    }
    /// Steps the autopilot for the seconds, letting game time pass.
    void Fly(float seconds)
    {
        // The small margin absorbs float error in the running sum, so one second gives 50 steps
        // and not 51. The autopilot runs first, so the physics step uses fresh input and the body
        // may move a little after the last decision.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.02f) {
            autopilot->FixedUpdateProcess();
            engine.Step(0.02f);
        }
    }
    int id = -1;
    HelicopterAutopilotController* autopilot = nullptr;
    V::Physics::HelicopterVehicleParent* flight = nullptr;
};

TEST_F(HelicopterAutopilotTest, WithTwoStarsItFliesOnTailToTheOriginAndNeverFires)
{
    police.stars = 2;
    // Ten metres away horizontally is well inside firing range, so the star count alone explains
    // the silence. It also tells the two steering modes apart: mirroring the player would put the
    // steering point near X = -10, not at the origin.
    player.position = Vector3(10, 0, 0);
    Fly(1.0f);
    EXPECT_FLOAT_EQ(flight->inputForMove.ZInput, 1.0f);
    EXPECT_EQ(flight->inputForMove.CamPos, Vector3::Zero());
    EXPECT_FLOAT_EQ(flight->inputForMove.XInput, 0.0f);
    EXPECT_FLOAT_EQ(flight->inputForMove.YInput, 0.0f);
    EXPECT_TRUE(shots.shots.empty());
}

TEST_F(HelicopterAutopilotTest, FromThreeStarsItClosesToFiftyMetresAndFiresEveryTenthOfASecondWithinSixty)
{
    struct Case {
        const char* name;
        Vector3 player;
        float forward;
        bool fires;
    };
    // The cases straddle both limits: 80 is beyond 50 and 60, 55 lies between them, and 40 is
    // inside both. The last case is 70 metres away in height alone, which shows that height does
    // not count towards either limit.
    const Case cases[] = {
        {"80 m away: closes without firing", Vector3(80, 30, 0), 1.0f, false},
        {"55 m away: fires while closing", Vector3(55, 30, 0), 1.0f, true},
        {"40 m away: holds and fires", Vector3(0, 30, 40), 0.0f, true},
        {"70 m straight below: horizontal distance 0", Vector3(0, -40, 0), 0.0f, true},
    };
    police.stars = 3;
    for (const Case& c : cases) {
        // Clearing the log makes each count cover one second. The body is not put back between
        // cases, so the checks read its current position.
        shots.shots.clear();
        player.position = c.player;
        Fly(1.0f);
        EXPECT_FLOAT_EQ(flight->inputForMove.ZInput, c.forward) << c.name;
        // The steering point lies beyond the helicopter from the player, at its height (the body may have sunk a
        // little in the step since).
        const Vector3 at = Heli(id).Presenter->GetPosition();
        // The point is the player mirrored through the helicopter: with the body at X = 0 and the
        // player at X = 80 it lies at X = -80.
        EXPECT_NEAR(flight->inputForMove.CamPos.x, 2.0f * at.x - c.player.x, 1e-3f) << c.name;
        EXPECT_NEAR(flight->inputForMove.CamPos.z, 2.0f * at.z - c.player.z, 1e-3f) << c.name;
        EXPECT_NEAR(flight->inputForMove.CamPos.y, at.y, 1.0f) << c.name;
        if (c.fires) {
            // One second at a tenth of a second per shot gives 10; the tolerance accepts 9 to 11,
            // as shots fall on 0.02 second steps.
            EXPECT_NEAR(static_cast<float>(shots.shots.size()), 1.0f / 0.1f, 1.5f) << c.name;
            const Vector3 toPlayer = (c.player - Heli(id).Presenter->GetPosition()).Normalized();
            // For unit vectors a dot product of 1 means the same direction, so the shot must point
            // at the player in height as well.
            EXPECT_NEAR(Vector3::Dot(shots.shots.back().direction, toPlayer), 1.0f, 1e-4f) << c.name;
            EXPECT_EQ(shots.shots.back().shooter, id) << c.name;
        } else {
            EXPECT_TRUE(shots.shots.empty()) << c.name;
        }
    }
}

TEST_F(SmartHelicopters, AHelicopterWithoutMainGunsNeverFires)
{
    // The copy keeps the main gun's name, so the model, which has no muzzles, is what disarms it.
    V::HelicopterInfo unarmed = heliInfo;
    std::shared_ptr<engine::Prefab> bare = Model("TestHeli");
    unarmed.vehicleName = "Heli/Unarmed";
    unarmed.model = engine::AssetRef<engine::Prefab>("TestHeli.prefab.json", bare);
    // The database keeps the address of this local entry, which lives until the test body ends.
    databases.Add(unarmed.vehicleName, unarmed);
    const int id = manager->SpawnSmartHelicopter("Heli/Unarmed", std::vector<std::string>{"NPC/Cop"}, Vector3::Zero(),
                                                 Quaternion::Identity());
    police.stars = 5;
    // In range on purpose: ten metres with five stars would make an armed helicopter hold its
    // place and fire.
    player.position = Vector3(0, 0, 10);
    // 20 steps of 0.02 make 0.4 seconds, time for several shots at the armed rate.
    for (int i = 0; i < 20; ++i) {
        Heli(id).Autopilot->FixedUpdateProcess();
        engine.Step(0.02f);
    }
    EXPECT_EQ(Heli(id).Autopilot->MuzzleCount(), 0);
    EXPECT_FLOAT_EQ(Heli(id).VehicleParent->inputForMove.ZInput, 0.0f);
    EXPECT_TRUE(shots.shots.empty());
}

} // namespace
} // namespace smartcar_test
