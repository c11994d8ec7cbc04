/*
 * Follows the player through getting in, driving and getting out, and checks at each hand-over
 * which actor is current and who holds the car. Three suites share the Drive helper, which brings
 * the player from the ground into the driver's seat. Input events, hits and deaths act as soon as
 * they are raised, so many checks run without a frame in between, while walking, climbing out and
 * delays need Frames or Seconds. Tests that loop over cases put the player, the records and the
 * logs back before the next round.
 */
#include "game/actors/ActorsTypes.h"
#include "game/actors/tests/VehicleActorFixture.h"
#include "game/vehicles/physics/VehicleParent.h"

namespace vehicle_actors_test {

using Zumbra::Velk::Common::Input::InputType;
using GoToState = V::GoToCarActorState;

// Base of the driving and getting-out suites too, since both start from a seated player.
class GettingIntoACar : public VehicleActorFixture {
protected:
    Vector3 DoorExit(int seat) const
    {
        return goToCar->Presenter()->GetSeats()[static_cast<std::size_t>(seat)].GetOpenPosition()->Position();
    }
    /// From on foot into the driver's seat of a parked car; false when the driving actor did not take over.
    bool Drive(float health = 100.0f)
    {
        ParkCar(health);
        StartOnFoot();
        // Three units out on the negative x side, which is the driver's side, so the walk is short
        // enough for SitDown's default time.
        PlacePlayer(Vector3(-3.0f, 0.0f, 0.0f));
        GetIn();
        return SitDown();
    }
};

TEST_F(GettingIntoACar, AnIdNoOwnerHoldsGivesThePlayerBackOnFootAtOnce)
{
    StartOnFoot();
    onFoot->Stop();
    // Neither owner holds this id. No frame runs before the checks, so Play itself has to give the
    // player back.
    goToCar->Play(12345);
    EXPECT_EQ(processor->GetCurrentActor(), onFoot.get());
    EXPECT_TRUE(goToCar->IsStopped());
    EXPECT_TRUE(owner.log.empty());
}

TEST_F(GettingIntoACar, TheNearerExitPointChoosesTheDoorAndATieGoesToThePassenger)
{
    struct Case {
        const char* name;
        Vector3 player;
        int door;
    };
    const Vector3 driver(-1.5f, 0, 0);
    const Vector3 passenger(1.5f, 0, 0);
    for (const Case& c : {Case{"driver side", Vector3(-3, 0, 0), 0}, Case{"passenger side", Vector3(2, 0, 1), 1},
                          Case{"in front, equal", Vector3(0, 0, 3), 1}}) {
        EXPECT_EQ(V::GoToCarPlayerActor::ChooseDoor(c.player, driver, passenger), c.door) << c.name;
    }
}

TEST_F(GettingIntoACar, WalkingToTheNearerDoorSeatsThePlayerInSeatZeroAndHandsTheCarToTheDrivingActor)
{
    ParkCar();
    StartOnFoot();
    PlacePlayer(Vector3(3.0f, 0.0f, 0.0f));
    GetIn();
    // The car is taken inside Play, before any frame, so the owner can't use it during the walk.
    ASSERT_EQ(owner.log, std::vector<std::string>{"Remove:77"});
    EXPECT_TRUE(goToCar->IsContainsID(kCarId)) << "hits on the car reach the actor while the player walks";
    Frames(2);
    EXPECT_EQ(goToCar->CurrentOpenDoorIndex(), 1) << "the passenger's door is nearer";
    ASSERT_TRUE(SitDown());
    ASSERT_NE(car->Presenter(), nullptr);
    EXPECT_EQ(car->Status()->VehicleID, kCarId);
    // After the hand-over exactly one of the two actors may claim the id; otherwise a hit on the
    // car would have two receivers or none.
    EXPECT_TRUE(car->IsContainsID(kCarId));
    EXPECT_FALSE(goToCar->IsContainsID(kCarId));
    // The seat does not depend on the door: the player came in through door 1 and still sits at
    // seat 0.
    const Vector3 seat = car->Presenter()->GetSeats()[0].GetSitPosition()->Position();
    EXPECT_LT((body->GetTransform()->Position() - seat).Magnitude(), 1e-3f) << "the player drives from seat 0";
    EXPECT_EQ(body->GetTransform()->Parent(), car->Presenter()->GetRootSceneObject()->GetTransform());
}

// With frames of 0.02 s, the waits of 0.2 s and 0.6 s are 10 and 30 frames, one on each side of
// the half second. The last case waits long enough but pushes just 0.05, so the dead zone alone
// holds it back.
TEST_F(GettingIntoACar, TheStickAbortsOnlyAfterHalfASecondAndAboveItsDeadZone)
{
    struct Case {
        const char* name;
        float waitBefore;
        float value;
        bool aborts;
    };
    for (const Case& c : {Case{"early push", 0.2f, 1.0f, false}, Case{"late push", 0.6f, 1.0f, true},
                          Case{"late nudge under 0.1", 0.6f, 0.05f, false}}) {
        ParkCar();
        StartOnFoot();
        // Far enough that the walk lasts.
        PlacePlayer(Vector3(-15.0f, 0.0f, 0.0f));
        GetIn();
        Seconds(c.waitBefore);
        Channel(InputType::VerticalMove, c.value);
        // The push is followed by one frame before the check, so an abort has to show within that
        // frame.
        Frames(1);
        EXPECT_EQ(processor->GetCurrentActor() == onFoot.get(), c.aborts) << c.name;
        if (c.aborts) {
            EXPECT_EQ(owner.log.back(), "Add:77") << c.name << ": the car goes back to its owner";
            EXPECT_FALSE(goToCar->IsContainsID(kCarId)) << c.name;
        } else {
            Channel(InputType::VerticalMove, 0.0f);
            EXPECT_EQ(processor->GetCurrentActor(), goToCar) << c.name;
            // End the run: death hands the car back.
            goToCar->PlayerDie();
            // The death made the ragdoll current; it is stopped before the next case starts on
            // foot.
            ragdoll->Stop();
        }
        // All cases share one fixture, so old entries would otherwise mix with those of the next
        // case.
        owner.log.clear();
        journal.clear();
    }
}

// Each hit comes straight after GetIn, so the car is already the actor's to damage before the
// first step of the walk. Damage comes off the record: 100 - 40 leaves 60, and 100 - 100 reaches
// zero and makes a wreck. The invulnerable and god mode cases take the same deadly 100 and keep it
// all.
TEST_F(GettingIntoACar, AHitDestroysTheCarOnlyAtZeroAndSparesInvulnerableCarsAndGodMode)
{
    struct Case {
        const char* name;
        float damage;
        bool invulnerable;
        bool godMode;
        bool destroyed;
        float left;
    };
    for (const Case& c : {Case{"half", 50.0f, false, false, false, 50.0f}, Case{"forty", 40.0f, false, false, false, 60.0f},
                          Case{"all of it", 100.0f, false, false, true, 0.0f},
                          Case{"invulnerable", 100.0f, true, false, false, 100.0f},
                          Case{"god mode", 100.0f, false, true, false, 100.0f}}) {
        info.invulnerable = c.invulnerable;
        dontDie.godMode = c.godMode;
        std::shared_ptr<V::CarStatus> status = ParkCar();
        StartOnFoot();
        PlacePlayer(Vector3(-15.0f, 0.0f, 0.0f));
        GetIn();
        goToCar->Hit(kCarId, 5, c.damage, UD::DamageType::Bullet, Vector3(), Vector3(0, 0, 1));
        // Read through the test's own reference, which stays valid after the wrecks have taken the
        // record.
        EXPECT_FLOAT_EQ(status->CurrentHealth, c.left) << c.name;
        EXPECT_EQ(!wrecks.wrecks.empty(), c.destroyed) << c.name;
        EXPECT_EQ(processor->GetCurrentActor() == ragdoll.get(), c.destroyed) << c.name;
        if (c.destroyed) {
            EXPECT_FALSE(goToCar->IsContainsID(kCarId)) << c.name;
            EXPECT_EQ(owner.records.count(kCarId), 0u) << c.name << ": a wreck is nobody's car";
        } else {
            // A car that survived is still held by the actor. Dying returns it and starts the
            // ragdoll, so the Stop below fits both branches.
            goToCar->PlayerDie();
        }
        ragdoll->Stop();
        wrecks.wrecks.clear();
        owner.records.clear();
    }
}

TEST_F(GettingIntoACar, APlayerWhoDiesOnTheWayLeavesTheCarWithItsOwner)
{
    std::shared_ptr<V::CarStatus> status = ParkCar();
    StartOnFoot();
    PlacePlayer(Vector3(-15.0f, 0.0f, 0.0f));
    GetIn();
    Frames(3);
    // Fetched before the death, because the actor gives the body back to the pool when the player
    // dies.
    engine::SceneObject* carBody = goToCar->Presenter()->GetRootSceneObject();
    processor->PlayerDie();
    EXPECT_EQ(processor->GetCurrentActor(), ragdoll.get());
    EXPECT_EQ(owner.log, (std::vector<std::string>{"Remove:77", "Add:77"}));
    // Compares pointers: the owner must get back the very record it gave away, with whatever
    // happened to it.
    EXPECT_EQ(owner.records[kCarId], status);
    EXPECT_FALSE(goToCar->IsContainsID(kCarId));
    EXPECT_FALSE(goToCar->IsVehicleInited());
    EXPECT_FALSE(carBody->ActiveSelf()) << "the car's body is back in the pool";
    EXPECT_EQ(body->GetTransform()->Parent(), nullptr);
}

// The crew has an empty slot between two people, which must be passed over without a call and
// without ending the loop early.
TEST_F(GettingIntoACar, ACarDestroyedOnTheWayDropsItsCrewAsRagdollsBeforeTheWreckIsBuilt)
{
    Zumbra::Velk::Common::Database::NPCInfo npcInfo;
    std::shared_ptr<V::CarStatus> status = ParkCar();
    status->NpcStatus = {std::make_shared<Zumbra::Velk::Mission::NPC::NPCStatus>(301, npcInfo), nullptr,
                         std::make_shared<Zumbra::Velk::Mission::NPC::NPCStatus>(302, npcInfo)};
    StartOnFoot();
    PlacePlayer(Vector3(-15.0f, 0.0f, 0.0f));
    GetIn();
    // 200 damage against 100 health also covers a hit that goes past zero.
    goToCar->Hit(kCarId, 5, 200.0f, UD::DamageType::Fire, Vector3(), Vector3(0, 0, 1));
    ASSERT_EQ(wrecks.wrecks.size(), 1u);
    EXPECT_EQ(wrecks.crewAtWreck[0], 0u) << "the wreck gets a record without crew";
    // Each person is taken over and dropped before the next one's turn; taking both first and
    // dropping them afterwards would fail here.
    EXPECT_EQ(npcs.calls, (std::vector<std::string>{"Take:301", "Ragdoll:301", "Take:302", "Ragdoll:302"}));
    EXPECT_EQ(wrecks.npcCallsBeforeWreck[0], 4u) << "the crew is handed over before the wreck exists";
}

TEST_F(GettingIntoACar, ABodyWhoseControllerLacksTheGetInParametersWalksToTheCarWithoutWarnings)
{
    // The capture has to exist before Drive, since the walk to the car is what would write the
    // warnings.
    engine::ScopedLogCapture log;
    ASSERT_TRUE(Drive()) << "the on-foot controller has none of the getting-in parameters";
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "no parameter"));
}

class DrivingACar : public GettingIntoACar {};

// The throttle is cut when the stick pushes further in the direction the car is already going too
// fast. At 30 m/s, which is 108 km/h against a limit of 100, a forward stick gives 0 and a
// backward one still gives -1; at -30 m/s it is the other way round.
TEST_F(DrivingACar, TheThrottleStopsAtTheSpeedLimitWhileBrakingAndReversingStillWork)
{
    // A stat of 0.5 lets the full stick through, so the expected throttle values are whole.
    stats.values["Stat/CarControl/Acceleration"] = 0.5f;
    ASSERT_TRUE(Drive());
    ASSERT_FLOAT_EQ(car->SpeedLimit(), 100.0f);
    struct Case {
        const char* name;
        float forwardSpeed; // m/s along the car
        float stick;
        float throttle;
    };
    // The presenter is reached through another interface, so a cross-cast is needed to get at its
    // rigidbody.
    engine::Rigidbody* carBody = dynamic_cast<Zumbra::Velk::Mission::Common::IRigidBody*>(car->Presenter())->GetRigidBody();
    const Vector3 forward = car->Presenter()->GetRootSceneObject()->GetTransform()->Forward();
    for (const Case& c : {Case{"slow, forward", 10.0f, 1.0f, 1.0f}, Case{"over the limit, forward", 30.0f, 1.0f, 0.0f},
                          Case{"over the limit, braking", 30.0f, -1.0f, -1.0f},
                          Case{"reversing over the limit", -30.0f, -1.0f, 0.0f},
                          Case{"reversing over the limit, forward", -30.0f, 1.0f, 1.0f}}) {
        Channel(InputType::VerticalMove, c.stick);
        carBody->SetVelocity(forward * c.forwardSpeed);
        // The actor's update is called without an engine step, so physics can't change the speed
        // that was just set.
        car->ProcessFixedUpdate();
        EXPECT_FLOAT_EQ(car->LastThrottle(), c.throttle) << c.name;
    }
}

// Both samples fit a limit of 0.5 + stat: a stat of 0 halves the stick and 0.5 gives it in full.
// The limit holds equally for reverse.
TEST_F(DrivingACar, TheAccelerationStatLimitsAFullStick)
{
    for (const auto& [stat, limited] : {std::pair{0.0f, 0.5f}, std::pair{0.5f, 1.0f}}) {
        stats.values["Stat/CarControl/Acceleration"] = stat;
        ASSERT_TRUE(Drive());
        Channel(InputType::VerticalMove, 1.0f);
        EXPECT_FLOAT_EQ(car->YAxis(), limited) << "stat " << stat;
        Channel(InputType::VerticalMove, -1.0f);
        EXPECT_FLOAT_EQ(car->YAxis(), -limited) << "stat " << stat;
        // Ends this drive so that the next round gets in again with the new stat; the on-foot
        // actor and the returned car are cleared away before Drive parks another.
        car->PlayerResurrect();
        onFoot->Stop();
        owner.records.clear();
    }
}

// The maximum is the car's 100 plus the stat, and health is scaled by the same share. A record of
// 50 out of 100 is half, so 100 of 200; with the stat at 300 it is 200 of 400. Repairing 100 gives
// 300 of 400, three quarters, which the record stores as 75 of its own 100.
TEST_F(DrivingACar, RaisingTheHealthStatKeepsTheVehiclesDamageShare)
{
    stats.values["Stat/CarControl/Health"] = 100.0f;
    ASSERT_TRUE(Drive(50.0f));
    EXPECT_FLOAT_EQ(car->GetVehicleMaxHP(), 200.0f);
    EXPECT_FLOAT_EQ(car->GetVehicleHP(), 100.0f);
    stats.values["Stat/CarControl/Health"] = 300.0f;
    // Changing the map is not enough; the event makes the driving actor read the stat again.
    stats.controller.RaiseEvent<EC::StatsRecalculateEvent>({});
    EXPECT_FLOAT_EQ(car->GetVehicleMaxHP(), 400.0f);
    EXPECT_FLOAT_EQ(car->GetVehicleHP(), 200.0f);
    car->RepairVehicle(100.0f);
    EXPECT_FLOAT_EQ(car->Status()->CurrentHealth, 75.0f) << "the record follows in its own scale";
}

// The loss is (impact - 2) * 5, so 2.5 costs 2.5 and exactly 2 costs nothing. Both contacts belong
// to one crash, and the total must not grow with their number.
TEST_F(DrivingACar, ACrashDamagesFiveAPerMetrePerSecondAboveTwo)
{
    ASSERT_TRUE(Drive());
    struct Case {
        const char* name;
        float impact;
        float lost;
    };
    for (const Case& c : {Case{"exactly 2", 2.0f, 0.0f}, Case{"2.5", 2.5f, 2.5f}}) {
        // Read anew for each case, because the car is not repaired in between.
        const float before = car->GetVehicleHP();
        engine::ContactPoint contacts[2];
        contacts[0].normal = Vector3(0, 0, 1);
        contacts[1].normal = Vector3(0, 0, 1);
        engine::Collision collision;
        collision.contactCount = 2;
        collision.contacts = contacts;
        // The velocity runs along the contact normal, so the whole impact speed counts.
        collision.relativeVelocity = Vector3(0, 0, c.impact);
        car->CollisionEnter(kCarId, 9, collision);
        EXPECT_NEAR(before - car->GetVehicleHP(), c.lost, 1e-4f) << c.name;
    }
}

TEST_F(DrivingACar, ADestroyedCarKillsThePlayerInTheWreckAndTheExitButtonReadsNothing)
{
    ASSERT_TRUE(Drive());
    engine::SceneObject* carBody = car->Presenter()->GetRootSceneObject();
    // 150 damage is more than the car's 100, so this one hit builds the wreck and ends the
    // player's life. The car's body was fetched beforehand, as the actor lets go of it here.
    car->Hit(kCarId, 5, 150.0f, UD::DamageType::Fire, Vector3(), Vector3(0, 0, 1));
    ASSERT_EQ(wrecks.wrecks.size(), 1u);
    EXPECT_TRUE(car->IsCarDestroyed());
    EXPECT_EQ(player.deaths, 1);
    EXPECT_TRUE(car->IsPlayerDead());
    EXPECT_FALSE(carBody->ActiveSelf()) << "the body went back to the pool";
    // The player hangs on the transform returned by the wreck builder, not on the pooled body,
    // which may be reused for another car.
    EXPECT_EQ(body->GetTransform()->Parent(), wrecks.wreck->GetTransform());
    // In a live car this press would make the getting-out actor current at once.
    Channel(InputType::Interact, 1.0f);
    EXPECT_EQ(processor->GetCurrentActor(), car) << "no climbing out of a wreck";
    EXPECT_TRUE(getOut->IsStopped());
    // 60 frames, a little more than the ragdoll delay of 1 s set in the car's info.
    Seconds(1.2f);
    EXPECT_EQ(processor->GetCurrentActor(), ragdoll.get()) << "after the delay the dead player drops as a ragdoll";
    EXPECT_EQ(owner.log, std::vector<std::string>{"Remove:77"}) << "a wreck never goes back to the traffic";
}

namespace {

// The collision stores just a pointer to the contact, so the caller must keep the contact alive as
// long as the result is used.
engine::Collision Bump(engine::ContactPoint& contact, float impact)
{
    contact.normal = Vector3(0, 0, 1);
    engine::Collision collision;
    collision.contactCount = 1;
    collision.contacts = &contact;
    collision.relativeVelocity = Vector3(0, 0, impact);
    return collision;
}

} // namespace

// The crimes column is a running total. The second bump comes 0.5 s after the first and adds
// nothing; the last comes 2.5 s after it, past the two seconds, and is reported again.
TEST_F(DrivingACar, RammingAPoliceCarIsReportedOnceInTwoSeconds)
{
    constexpr int kPoliceCar = 500;
    policeCars.ids = {kPoliceCar};
    ASSERT_TRUE(Drive());
    engine::ContactPoint contact;
    struct Step {
        const char* name;
        int other;
        float waitBefore;
        std::size_t crimes;
    };
    for (const Step& step : {Step{"first bump of a police car", kPoliceCar, 0.0f, 1u},
                             Step{"again 0.5 s later", kPoliceCar, 0.5f, 1u},
                             Step{"a civilian car", 9, 0.0f, 1u},
                             Step{"the police car after the cooldown", kPoliceCar, 2.0f, 2u}}) {
        Seconds(step.waitBefore);
        // An impact of 1 is below the speed at which a crash costs health, so the car stays whole
        // through all four bumps.
        car->CollisionEnter(kCarId, step.other, Bump(contact, 1.0f));
        // Stops at the first wrong total, since the later ones build on it.
        ASSERT_EQ(police.crimes.size(), step.crimes) << step.name;
    }
    EXPECT_EQ(police.crimes.back().first, Zumbra::Velk::Mission::Police::Criminal::KnockCarOnCar);
    EXPECT_EQ(police.crimes.back().second, kPoliceCar);
}

TEST_F(DrivingACar, TheGpsAndTheRadioRunOnlyWhileThePlayerDrives)
{
    ASSERT_TRUE(Drive());
    EXPECT_TRUE(gps.on);
    EXPECT_TRUE(radio.on);
    // A full press and release with no frame in between: both devices have to go off with the
    // hand-over itself, not with a later update.
    Channel(InputType::Interact, 1.0f);
    Channel(InputType::Interact, 0.0f);
    EXPECT_FALSE(gps.on) << "getting out switches the route off";
    EXPECT_FALSE(radio.on);
}

class GettingOutOfACar : public GettingIntoACar {};

TEST_F(GettingOutOfACar, ASlowCarIsLeftThroughTheDriversDoorAndJoinsTheTraffic)
{
    ASSERT_TRUE(Drive());
    Channel(InputType::Interact, 1.0f);
    ASSERT_EQ(processor->GetCurrentActor(), getOut);
    EXPECT_TRUE(getOut->IsContainsID(kCarId));
    // 150 frames for the door and the climb; the car stands still, so the exit ends on foot and
    // not as a ragdoll.
    Seconds(3.0f);
    EXPECT_EQ(processor->GetCurrentActor(), onFoot.get());
    // The full log is compared, so a car returned twice would fail as well.
    EXPECT_EQ(owner.log, (std::vector<std::string>{"Remove:77", "Add:77"}));
    EXPECT_FALSE(getOut->IsContainsID(kCarId));
    EXPECT_EQ(body->GetTransform()->Parent(), nullptr);
}

// The button is pressed while the car stands and the speed comes afterwards, so the jump is
// decided during the exit. The car moves at 20, but the ragdoll must start with 5 in the same
// direction.
TEST_F(GettingOutOfACar, JumpingOutOfAFastCarStartsTheRagdollAtNoMoreThanFive)
{
    ASSERT_TRUE(Drive());
    engine::Rigidbody* carBody = dynamic_cast<Zumbra::Velk::Mission::Common::IRigidBody*>(car->Presenter())->GetRigidBody();
    const Vector3 forward = car->Presenter()->GetRootSceneObject()->GetTransform()->Forward();
    Channel(InputType::Interact, 1.0f);
    // The speed is set again before each frame so that physics can't slow the car down. The limit
    // of 200 frames, 4 s, turns an exit that doesn't end into a failed check instead of an endless
    // loop.
    for (int i = 0; i < 200 && processor->GetCurrentActor() == getOut; ++i) {
        carBody->SetVelocity(forward * 20.0f);
        Frames(1);
    }
    ASSERT_EQ(processor->GetCurrentActor(), ragdoll.get());
    EXPECT_NEAR(ragdoll->velocity.Magnitude(), 5.0f, 1e-3f);
    // With a length of 5, a dot product above 4.9 allows about 11 degrees off the car's forward
    // direction.
    EXPECT_GT(Vector3::Dot(ragdoll->velocity, forward), 4.9f) << "along the car's motion";
    EXPECT_EQ(owner.log.back(), "Add:77");
}

TEST_F(GettingOutOfACar, APlayerWhoDiesClimbingOutLeavesTheCarToTheTraffic)
{
    ASSERT_TRUE(Drive());
    Channel(InputType::Interact, 1.0f);
    // 0.1 s into the exit, while the getting-out actor still holds both the car and its body; the
    // death then has to release the two.
    Frames(5);
    engine::SceneObject* carBody = getOut->Presenter()->GetRootSceneObject();
    processor->PlayerDie();
    EXPECT_EQ(processor->GetCurrentActor(), ragdoll.get());
    EXPECT_EQ(owner.log.back(), "Add:77");
    EXPECT_FALSE(getOut->IsContainsID(kCarId));
    EXPECT_FALSE(carBody->ActiveSelf());
}

} // namespace vehicle_actors_test
