// The helicopter and plane actors on flat ground with content bodies: taking the aircraft from its parking
// owner, flying, damage on the stat-raised scale with the stay-alive offer, blasts, water, destruction and
// getting out at any height.

// First: its header names Common:: from inside the mission namespace, which the fixture's headers make ambiguous.
#include "game/vehicles/control/VehicleGlobalControlManager.h"

#include "game/actors/tests/VehicleActorFixture.h"
#include "game/actors/vehicles/AircraftPlayerActor.h"
#include "game/actors/vehicles/HelicopterPlayerActor.h"
#include "game/vehicles/ISpecialVehicleManager.h"
#include "game/vehicles/physics/Flight.h"
#include "game/world/IWaterManager.h"

#include <algorithm>
#include <functional>

namespace vehicle_actors_test {
namespace {

using Zumbra::Velk::Common::Input::InputType;
using Zumbra::Velk::Mission::Water::WaterInteractionType;
using Heli = V::HelicopterPlayerActor;
using Plane = V::AircraftPlayerActor;

/// Parks records by id, as the special-vehicle manager does.
class ParkingOwner final : public V::ISpecialVehicleManager {
public:
    bool IsContainsID(int id) const override { return records.count(id) != 0; }
    std::shared_ptr<V::VehicleStatus> RemoveVehicleControl(int id) override
    {
        auto found = records.find(id);
        if (found == records.end()) {
            return nullptr;
        }
        // The pointer is copied before the erase destroys the map's entry, so the caller becomes a
        // holder of the record. An unknown id has already returned null above.
        auto record = found->second;
        records.erase(found);
        return record;
    }
    void AddVehicleControl(std::shared_ptr<V::VehicleStatus> status) override
    {
        // std::move is only a cast here, so the id is still readable when the key is looked up;
        // the assignment empties status afterwards. A record already stored under that id is
        // replaced, and status must not be null.
        records[status->VehicleID] = std::move(status);
    }
    int SpawnSpecialVehicle(const std::string&, const engine::Transform&) override { return -1; }
    std::shared_ptr<V::VehicleStatus> GetSpecialVehicleStatus(int id) const override
    {
        auto found = records.find(id);
        return found == records.end() ? nullptr : found->second;
    }
    std::map<int, std::shared_ptr<V::VehicleStatus>> records;
};

/// A stay-alive offer that can be made, and answered by the test.
class OfferingDontDie final : public Zumbra::Velk::Mission::Player::IDontDieManager {
public:
    // Each request is counted, refused ones too, so a test can tell whether the actor asked again.
    // An accepted request stores the callback, replacing an earlier one, and the test calls it to
    // decline.
    bool TrySavePlayer(std::function<void()> noAction) override
    {
        ++offers;
        if (!canOffer) {
            return false;
        }
        decline = std::move(noAction);
        return true;
    }
    bool IsGodMode() const override { return godMode; }
    bool canOffer = true;
    bool godMode = false;
    int offers = 0;
    // Empty until an offer has been accepted; a refusal leaves it as it was.
    std::function<void()> decline;
};

// Gives one answer for every position, so assigning the field floods or dries the whole world at
// once.
class WaterEverywhere final : public Zumbra::Velk::Mission::Water::IWaterManager {
public:
    WaterInteractionType GetWaterInteractionType(const Vector3&) const override { return water; }
    WaterInteractionType water = WaterInteractionType::None;
};

// Puts both aircraft actors on the processor's scene object with the same services and describes
// one helicopter and one plane. A test parks a record, calls Take to seat the player, then steers
// through the input channels while frames run.
class FlyingFixture : public VehicleActorFixture {
protected:
    static constexpr int kHeliId = 91;
    static constexpr int kPlaneId = 92;

    FlyingFixture()
    {
        // The ground the wheels roll on, as a mission's control settings publish it.
        wheelMask = VehicleControl::wheelCastMaskStatic;
        // Layers 0, 1, 2 and 12, which is 7 + 4096 = 4103. The mask is static and outlives the
        // fixture, so the value found before is kept in wheelMask for the destructor.
        VehicleControl::wheelCastMaskStatic = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 12);
        heli = processor->GetSceneObject()->AddComponent<Heli>();
        plane = processor->GetSceneObject()->AddComponent<Plane>();
        // The casts give both list entries the same pointer type, without which the range could
        // not be deduced.
        for (V::AirVehiclePlayerActor* actor : {static_cast<V::AirVehiclePlayerActor*>(heli),
                                                static_cast<V::AirVehiclePlayerActor*>(plane)}) {
            Wire(actor->services);
            // Assigned after Wire, so these values win over whatever Wire has set.
            actor->services.vehicleManagers = {&owner, &parking};
            actor->services.dontDieManager = &offer;
            actor->services.soundManager = &sound;
            SetInjected(*actor, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
        }
        heli->complexHelicopterPresenterTemplate = Load("Velk/Mission/Vehicles/Presenters/ComplexHelicopterPresenter.prefab.json");
        plane->complexAircraftPresenterTemplate = Load("Velk/Mission/Vehicles/Presenters/ComplexAircraftPresenter.prefab.json");

        heliInfo.vehicleName = "Vehicle/Test/Helicopter";
        heliInfo.prototype = V::VehiclePrototype::Heli;
        // Full health on the record's scale. The stat, crash and offer tests compute their
        // expected numbers from this 200.
        heliInfo.defaultHealth = 200;
        heliInfo.mass = 2500.0f;
        heliInfo.ragdollDelayAfterDeathInVehicle = 2.0f;
        heliInfo.bladeSound = "Helicopter/Blades";
        heliInfo.model = Load("Velk/Mission/Vehicles/Rigs/HelicopterShark.prefab.json");

        planeInfo.vehicleName = "Vehicle/Test/Plane";
        planeInfo.prototype = V::VehiclePrototype::Aircraft;
        planeInfo.defaultHealth = 150;
        planeInfo.mass = 1100.0f;
        // In km/h, while the flight works in m/s: the tests divide by 3.6, so 120 becomes about
        // 33.33.
        planeInfo.MinSpeedLimit = 120.0f;
        planeInfo.MaxSpeedLimit = 160.0f;
        planeInfo.engineSound = "Glider/Engine/Default";
        planeInfo.model = Load("Velk/Mission/Vehicles/Rigs/Aircraft.prefab.json");
    }

    // Without this the changed static mask would leak into tests that run later in the same
    // process.
    ~FlyingFixture() override { VehicleControl::wheelCastMaskStatic = wheelMask; }

    engine::AssetRef<engine::Prefab> Load(const std::string& path)
    {
        std::string error;
        engine::AssetRef<engine::Prefab> prefab(path, assets->LoadPrefab(path, &error));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one. After a failed load the test goes on with an empty
        // reference.
        EXPECT_TRUE(prefab) << path << ": " << error;
        return prefab;
    }

    std::shared_ptr<V::HelicopterStatus> ParkHelicopter(float health)
    {
        auto status = std::make_shared<V::HelicopterStatus>();
        status->VehicleID = kHeliId;
        status->Info = &heliInfo;
        status->CurrentHealth = health;
        status->LastWorldPosition = Vector3(0, 0.2f, 0);
        // The map and the caller share one record, so a test can go on reading the status after
        // the actor has taken it out of the parking owner.
        parking.records[kHeliId] = status;
        return status;
    }

    /// A plane at the south end of the ground, facing north along it.
    std::shared_ptr<V::AircraftStatus> ParkPlane(float health)
    {
        auto status = std::make_shared<V::AircraftStatus>();
        status->VehicleID = kPlaneId;
        status->Info = &planeInfo;
        status->CurrentHealth = health;
        status->LastWorldPosition = Vector3(0, 0.2f, -180.0f);
        parking.records[kPlaneId] = status;
        return status;
    }

    template <class Actor>
    void Take(Actor* actor, int id)
    {
        // Makes the on-foot actor the current one and stops it, as a hand-over requires, before
        // the aircraft takes over. The record must be parked already: with an unknown id the
        // player stays on foot.
        onFoot->Play();
        onFoot->Stop();
        actor->Play(id);
    }

    // Reads the aircraft while one is the current actor and the player's body otherwise, so the
    // same call works before, during and after a flight.
    float Height() const
    {
        const auto* current = dynamic_cast<const V::AirVehiclePlayerActor*>(processor->GetCurrentActor());
        return current != nullptr ? current->GetPlayerPosition().y : body->GetTransform()->Position().y;
    }

    using VehicleControl = Zumbra::Velk::Mission::VehicleControl::VehicleGlobalControlManager;
    // The static mask as it was before this fixture changed it.
    std::uint32_t wheelMask = 0;
    Heli* heli = nullptr;
    Plane* plane = nullptr;
    ParkingOwner parking;
    OfferingDontDie offer;
    player_test::FakeSound sound;
    // Parked records point at these two descriptions rather than copying them, so values a test
    // changes before taking the aircraft are the ones the actor reads.
    V::HelicopterInfo heliInfo;
    V::AircraftInfo planeInfo;
};

class FlyingAHelicopter : public FlyingFixture {};
class FlyingAPlane : public FlyingFixture {};

// ---- the helicopter ----

TEST_F(FlyingAHelicopter, ItSpoolsUpTakesOffClimbsAndLandsAndThePlayerGetsOutAtTheSeatsExit)
{
    ParkHelicopter(200.0f);
    Take(heli, kHeliId);
    ASSERT_EQ(processor->GetCurrentActor(), heli);
    EXPECT_TRUE(heli->IsContainsID(kHeliId));
    EXPECT_FALSE(parking.IsContainsID(kHeliId)) << "the helicopter left its parking owner";
    EXPECT_EQ(sound.Count("Helicopter/Blades"), 1);
    // An id of -1 means that no sound is running; the water test relies on the same value.
    EXPECT_NE(heli->Status()->EngineSoundID, -1) << "the rotor sound travels in the record";
    EXPECT_EQ(body->GetTransform()->Parent(), heli->Presenter()->GetRootSceneObject()->GetTransform());

    Seconds(0.5f);
    // Measured after half a second of settling and before any lift input. The later height checks
    // are relative to this value, not to zero.
    const float ground = Height();
    Channel(InputType::VerticalHelicopter, 1.0f);
    Seconds(1.5f);
    EXPECT_TRUE(heli->IsOnGround()) << "the engine is still spooling";
    EXPECT_LT(Height(), ground + 0.2f) << "no lift before the engine is ready";
    // Together with the 1.5 seconds above, the lift input has now been held for 5.5 seconds,
    // enough to finish spooling and climb.
    Seconds(4.0f);
    EXPECT_FALSE(heli->IsOnGround());
    const float climbed = Height();
    EXPECT_GT(climbed, 5.0f);

    // Down again, sinking more slowly the nearer the ground.
    for (int i = 0; i < 3000 && Height() > ground + 0.15f; ++i) {
        // The wanted sink rate shrinks with height: 20 m up gives 8, capped at 6; 10 m gives 4; 1
        // m gives 0.4, raised to 0.8 so the descent never stalls. The loop's frame limit turns a
        // failed landing into a failed check instead of an endless run.
        const float sinkRate = std::clamp((Height() - ground) * 0.4f, 0.8f, 6.0f);
        // Steers by the error between wanted and actual vertical speed. Wanting -4 while sinking
        // at 3.5 gives (-4 + 3.5) * 0.5 = -0.25, a gentle push down; large errors are cut to the
        // input range of -1 to 1.
        Channel(InputType::VerticalHelicopter, std::clamp((-sinkRate - heli->GetPlayerVelocity().y) * 0.5f, -1.0f, 1.0f));
        Frames(1);
    }
    Channel(InputType::VerticalHelicopter, 0.0f);
    Seconds(0.5f);
    EXPECT_LT(Height(), ground + 0.3f) << "back on the ground after climbing to " << climbed;

    Channel(InputType::Interact, 1.0f);
    EXPECT_EQ(processor->GetCurrentActor(), onFoot.get());
    ASSERT_TRUE(parking.IsContainsID(kHeliId)) << "the helicopter goes back to its parking owner";
    EXPECT_FALSE(heli->IsContainsID(kHeliId));
    EXPECT_EQ(body->GetTransform()->Parent(), nullptr);
    // Exactly one stop, so the sound is neither left running nor stopped a second time on the way
    // out.
    EXPECT_EQ(sound.stopped.size(), 1u) << "the rotor sound ends with the flight";
}

TEST_F(FlyingAHelicopter, TheHealthStatRaisesTheActorsScaleWhileTheRecordKeepsItsShare)
{
    // Two scales are at work. The stat lifts the actor's maximum from 200 to 250, and the record's
    // 100 of 200 is one half, so the actor starts at 125 of 250.
    stats.values["Stat/CarControl/Health"] = 50.0f;
    std::shared_ptr<V::HelicopterStatus> status = ParkHelicopter(100.0f);
    Take(heli, kHeliId);
    EXPECT_FLOAT_EQ(heli->MaxHP(), 250.0f);
    EXPECT_FLOAT_EQ(heli->CurrentVehicleHP(), 125.0f);
    EXPECT_FLOAT_EQ(heli->GetVehicleHP(), 100.0f) << "reported in the record's scale";
    EXPECT_FLOAT_EQ(heli->GetVehicleMaxHP(), 200.0f);
    heli->Hit(kHeliId, 1, 25.0f, UD::DamageType::Bullet, Vector3(), Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(heli->CurrentVehicleHP(), 100.0f) << "the player's own shots count for a helicopter";
    // The share is carried back to the record: 100 of 250 is 0.4, and 0.4 of 200 is 80.
    EXPECT_FLOAT_EQ(status->CurrentHealth, 80.0f);
    heli->Hit(kHeliId + 1, 5, 25.0f, UD::DamageType::Bullet, Vector3(), Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(heli->CurrentVehicleHP(), 100.0f) << "another id is not this helicopter";
    // A repair far above the missing amount stops at the raised maximum of 250, not at the
    // record's 200.
    heli->RepairVehicle(1000.0f);
    EXPECT_FLOAT_EQ(heli->CurrentVehicleHP(), 250.0f);
}

TEST_F(FlyingAHelicopter, ALethalHitWaitsForTheStayAliveOfferAndDecliningWrecksIt)
{
    ParkHelicopter(200.0f);
    Take(heli, kHeliId);
    // 250 damage against 200 health would kill, which is what makes the actor ask for the offer
    // instead of applying the hit.
    heli->Hit(kHeliId, 5, 250.0f, UD::DamageType::Fire, Vector3(), Vector3(0, 0, 1));
    EXPECT_EQ(offer.offers, 1);
    EXPECT_FLOAT_EQ(heli->CurrentVehicleHP(), 200.0f) << "held back while the offer is open";
    EXPECT_FALSE(heli->IsDestroyed());
    ASSERT_TRUE(offer.decline);
    // Runs the callback the actor passed with its request. The held hit is applied inside this
    // call, so the checks below need no further frames.
    offer.decline();
    EXPECT_EQ(offer.offers, 1) << "declining applies the hit without a second offer";
    EXPECT_TRUE(heli->IsDestroyed());
    EXPECT_EQ(player.deaths, 1);
    ASSERT_EQ(wrecks.wrecks.size(), 1u);
    EXPECT_EQ(body->GetTransform()->Parent(), wrecks.wreck->GetTransform()) << "the player sits in the wreck";
    // The helicopter actor stays current after the wreck, since it still has to drop the dead
    // player when the delay has passed.
    EXPECT_EQ(processor->GetCurrentActor(), heli);

    heli->Hit(kHeliId, 5, 10.0f, UD::DamageType::Fire, Vector3(), Vector3(0, 0, 1));
    EXPECT_EQ(wrecks.wrecks.size(), 1u) << "a wreck is not destroyed twice";
    // The player's body now belongs to the wreck, so an exit request must leave the current actor
    // as it is.
    Channel(InputType::Interact, 1.0f);
    EXPECT_EQ(processor->GetCurrentActor(), heli) << "the exit reads nothing of the released body";
    // Just past the 2 seconds set as ragdollDelayAfterDeathInVehicle in the fixture.
    Seconds(2.2f);
    EXPECT_EQ(processor->GetCurrentActor(), ragdoll.get()) << "the dead player drops after the delay";
    EXPECT_FALSE(parking.IsContainsID(kHeliId)) << "the wreck keeps the record";
}

TEST_F(FlyingAHelicopter, GodModeSparesItFromHitsBlastsAndCrashesWhileABlastStillPushes)
{
    ParkHelicopter(200.0f);
    Take(heli, kHeliId);
    engine::ContactPoint contact;
    contact.normal = Vector3(0, 0, 1);
    engine::Collision crash;
    crash.contactCount = 1;
    // The collision only points at the contact, so the contact has to live as long as the
    // collision is used. Normal and velocity both lie along z, which makes the impact speed the
    // full 3.
    crash.contacts = &contact;
    crash.relativeVelocity = Vector3(0, 0, 3.0f);

    offer.godMode = true;
    heli->Hit(kHeliId, 5, 50.0f, UD::DamageType::Bullet, Vector3(), Vector3(0, 0, 1));
    // All three sources of damage are tried in god mode, and only then is health compared with the
    // untouched 200.
    heli->Explode(kHeliId, 5, Vector3(), Vector3(1, 0, 0), 50.0f, UD::DamageType::Fire, 0.0f, engine::ForceMode::Impulse);
    heli->CollisionEnter(kHeliId, 9, crash);
    EXPECT_FLOAT_EQ(heli->CurrentVehicleHP(), 200.0f);

    offer.godMode = false;
    heli->CollisionEnter(kHeliId, 10, crash);
    // Speed 3 times 5 is 15, so 200 falls to 185.
    EXPECT_FLOAT_EQ(heli->CurrentVehicleHP(), 185.0f) << "impact 3 deals 5 per m/s";
    // Still god mode off, so the unchanged health shows a lower limit on impact speed rather than
    // protection: 2 is too slow to count, 3 is not.
    crash.relativeVelocity = Vector3(0, 0, 2.0f);
    heli->CollisionEnter(kHeliId, 11, crash);
    EXPECT_FLOAT_EQ(heli->CurrentVehicleHP(), 185.0f) << "impact 2 deals nothing";
    // The 40 damage takes 185 to 145. VelocityChange ignores mass, so a force of 5 adds about 5
    // m/s along x even to this heavy body; the check below asks for more than 4 to leave room for
    // damping.
    heli->Explode(kHeliId, 5, heli->GetPlayerPosition(), Vector3(1, 0, 0), 40.0f, UD::DamageType::Fire, 5.0f,
                  engine::ForceMode::VelocityChange);
    EXPECT_FLOAT_EQ(heli->CurrentVehicleHP(), 145.0f) << "a blast damages the helicopter";
    EXPECT_GT(heli->GetPlayerVelocity().x, 4.0f) << "and pushes it";
    EXPECT_NO_THROW(processor->PlayerExplode(Vector3(1, 0, 0), UD::DamageType::Fire, 5.0f, engine::ForceMode::Impulse))
        << "a blast aimed at the seated player is refused, not thrown";
}

TEST_F(FlyingAHelicopter, ACrashIntoAPoliceCarIsReportedEvenWhenItWrecksTheHelicopter)
{
    constexpr int kPoliceCar = 500;
    policeCars.ids = {kPoliceCar};
    // The list is replaced to include the police cars, so that the id 500 can be found as one of
    // them during the crash.
    heli->services.vehicleManagers = {&owner, &parking, &policeCars};
    // With the offer refused, lethal damage is applied at once instead of waiting for an answer.
    offer.canOffer = false;
    ParkHelicopter(10.0f);
    Take(heli, kHeliId);
    engine::ContactPoint contact;
    contact.normal = Vector3(0, 0, 1);
    engine::Collision crash;
    crash.contactCount = 1;
    crash.contacts = &contact;
    crash.relativeVelocity = Vector3(0, 0, 3.0f);
    heli->CollisionEnter(kHeliId, kPoliceCar, crash);
    EXPECT_TRUE(heli->IsDestroyed()) << "15 damage against 10 health";
    // The crash has already wrecked the helicopter by now, so the report must not depend on it
    // having survived. One crash gives one crime.
    ASSERT_EQ(police.crimes.size(), 1u);
    EXPECT_EQ(police.crimes.back().first, Zumbra::Velk::Mission::Police::Criminal::KnockCarOnCar);
    EXPECT_EQ(police.crimes.back().second, kPoliceCar);
}

TEST_F(FlyingAHelicopter, WaterAtItsSkidsStopsTheFlightAndDeepWaterTheRotorAndDrownsThePlayer)
{
    WaterEverywhere water;
    heli->services.waterManager = &water;
    ParkHelicopter(200.0f);
    Take(heli, kHeliId);
    // Flooded only after the player is seated. Walking depth counts as touching water for the
    // helicopter but not yet as the player being in it.
    water.water = WaterInteractionType::Walking;
    Seconds(4.0f);
    EXPECT_TRUE(heli->InWater());
    EXPECT_FALSE(heli->IsPlayerInWater());
    // Four seconds would have been enough to build up engine force on dry ground, so a value near
    // zero shows that the flight steps were skipped.
    EXPECT_LT(heli->Flight()->EngineForce, 0.1f) << "no flight steps while touching water";
    EXPECT_TRUE(sound.stopped.empty()) << "the rotor sound goes on";
    EXPECT_TRUE(player.hits.empty());

    water.water = WaterInteractionType::Swiming;
    Frames(2);
    EXPECT_TRUE(heli->IsPlayerInWater());
    EXPECT_EQ(sound.stopped.size(), 1u) << "the rotor sound stops in deep water";
    EXPECT_EQ(heli->Status()->EngineSoundID, -1);
    ASSERT_FALSE(player.hits.empty());
    EXPECT_EQ(player.hits.back().type, UD::DamageType::Water);
    // Drowning is dealt per step: 5 damage per second over a step of 0.02 seconds is 0.1.
    EXPECT_NEAR(player.hits.back().damage, 5.0f * 0.02f, 1e-4f);

    water.water = WaterInteractionType::None;
    Frames(2);
    // One start when the helicopter was taken and one after leaving the deep water.
    EXPECT_EQ(sound.Count("Helicopter/Blades"), 2) << "out of the water the rotor starts again";
}

// The pitch functions are called on the classes themselves, so no fixture, world or actor is
// needed.
TEST(AirActorSounds, TheRotorAndTheEnginePitchFollowTheEngine)
{
    struct Case {
        const char* name;
        float pitch;
        float expected;
    };
    // The plane's pitch follows speed over cruising speed: 300 km/h is 83.33 m/s, so 41.67 gives
    // 0.5 and 100 gives 1.2. A standing plane still gets 0.5, a lower bound, while the rotor goes
    // down to 0 at rest.
    const Case cases[] = {
        {"rotor at engine force 15", Heli::RotorPitch(15.0f), 1.2f},
        {"rotor at engine force 5", Heli::RotorPitch(5.0f), 0.5f},
        {"rotor at rest", Heli::RotorPitch(0.0f), 0.0f},
        {"plane at half its cruising speed", Plane::EnginePitch(41.67f, 300.0f / 3.6f), 0.5f},
        {"plane above its cruising speed", Plane::EnginePitch(100.0f, 300.0f / 3.6f), 1.2f},
        {"plane standing", Plane::EnginePitch(0.0f, 300.0f / 3.6f), 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.pitch, c.expected, 1e-3f) << c.name;
    }
}

// ---- the plane ----

TEST_F(FlyingAPlane, ItRollsTakesOffClimbsAndThePlayerCanLeaveItInTheAir)
{
    ParkPlane(150.0f);
    Take(plane, kPlaneId);
    ASSERT_EQ(processor->GetCurrentActor(), plane);
    EXPECT_EQ(sound.Count("Glider/Engine/Default"), 1);
    EXPECT_EQ(plane->Status()->EngineSoundID, plane->SoundID());
    // With no speed stat set the cruising speed sits at the lower limit: 120 / 3.6 = 33.33 m/s.
    EXPECT_NEAR(plane->Flight()->forwardSpeed, 120.0f / 3.6f, 1e-3f);

    Channel(InputType::VerticalHelicopter, 1.0f);
    float rollSpeed = 0.0f;
    // Stops as soon as take-off speed is reached, while the wheels are still down. The frame limit
    // keeps a plane that does not accelerate from hanging the test.
    for (int i = 0; i < 1000 && rollSpeed < plane->Flight()->takeoffSpeed; ++i) {
        Frames(1);
        rollSpeed = plane->GetPlayerVelocity().Magnitude();
    }
    EXPECT_GE(rollSpeed, plane->Flight()->takeoffSpeed) << "the take-off run";
    EXPECT_TRUE(plane->IsOnGround());
    // A negative value on this channel raises the nose: the plane leaves the ground during the
    // next five seconds.
    Channel(InputType::VerticalMove, -0.6f);
    Seconds(5.0f);
    Channel(InputType::VerticalMove, 0.0f);
    EXPECT_GT(Height(), 10.0f) << "climbing";
    EXPECT_FALSE(plane->IsOnGround());

    const float height = Height();
    Channel(InputType::Interact, 1.0f);
    EXPECT_EQ(processor->GetCurrentActor(), onFoot.get()) << "no height test";
    ASSERT_TRUE(parking.IsContainsID(kPlaneId));
    // The record has to carry the place where the plane was left, so taking it again starts there.
    // The 2 m margin allows for movement around the exit.
    EXPECT_NEAR(parking.records[kPlaneId]->LastWorldPosition.y, height, 2.0f);
    EXPECT_GT(body->GetTransform()->Position().y, 5.0f) << "the player leaves at the seat's exit, in the air";
    EXPECT_EQ(sound.stopped.size(), 1u) << "the engine sound stops with the actor";
}

TEST_F(FlyingAPlane, TakenAgainItContinuesWithItsAttitudeAndEngineForce)
{
    std::shared_ptr<V::AircraftStatus> status = ParkPlane(150.0f);
    // Set before Take, because the actor starts its flight from the record. A rotation of -10
    // degrees can also be read back as 350, and a flight starting from 350 would treat the
    // attitude very differently.
    status->LastWorldRotation = Quaternion::Euler(-10.0f, 90.0f, 5.0f);
    status->EngineForce = 30.0f;
    Take(plane, kPlaneId);
    const Vector3 angles = plane->Flight()->eulerAngles;
    EXPECT_NEAR(angles.x, -10.0f, 0.01f) << "nose down 10 degrees, not 350";
    EXPECT_NEAR(angles.y, 90.0f, 0.01f);
    EXPECT_NEAR(angles.z, 5.0f, 0.01f);
    EXPECT_FLOAT_EQ(plane->Flight()->EngineForce, 30.0f);
}

TEST_F(FlyingAPlane, TheSpeedStatSetsTheCruisingSpeedBetweenTheLimits)
{
    planeInfo.MinSpeedLimit = 200.0f;
    planeInfo.MaxSpeedLimit = 400.0f;
    // Between limits of 200 and 400 the stat acts as a fraction: 0.5 gives 200 + 0.5 * 200 = 300.
    // Values outside 0 to 1 are held at the limits, so 2 gives 400 and -1 gives 200.
    for (const auto& [stat, speed] : {std::pair{0.5f, 300.0f / 3.6f}, std::pair{2.0f, 400.0f / 3.6f},
                                      std::pair{-1.0f, 200.0f / 3.6f}}) {
        stats.values["Stat/CarControl/Speed"] = stat;
        ParkPlane(150.0f);
        Take(plane, kPlaneId);
        EXPECT_NEAR(plane->Flight()->forwardSpeed, speed, 1e-3f) << "speed stat " << stat;
        // Pressing leaves the plane, and the release lets the next round's press count as a new
        // one.
        Channel(InputType::Interact, 1.0f);
        Channel(InputType::Interact, 0.0f);
        // Leaving has played the on-foot actor, and Take will play it again, so it is stopped in
        // between.
        onFoot->Stop();
    }
}

TEST_F(FlyingAPlane, RepairsAndHitsWorkOnTheRaisedScaleAndBlastsDoNothing)
{
    stats.values["Stat/CarControl/Health"] = 0.0f;
    ParkPlane(100.0f);
    Take(plane, kPlaneId);
    EXPECT_FLOAT_EQ(plane->MaxHP(), 150.0f);
    plane->RepairVehicle(20.0f);
    EXPECT_FLOAT_EQ(plane->CurrentVehicleHP(), 120.0f);
    // The repair brought 100 to 120, and this hit takes 30 off: 90 is left.
    plane->Hit(kPlaneId, 5, 30.0f, UD::DamageType::Bullet, Vector3(), Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(plane->CurrentVehicleHP(), 90.0f);
    // Asks the object's runtime type for the blast interface, starting from the base the game
    // holds it by. A null result proves that the plane class does not implement it.
    EXPECT_EQ(dynamic_cast<UD::IExplodableManager*>(static_cast<PA::IPlayerActor*>(plane)), nullptr)
        << "no receiver for blasts: the dialer finds nobody for the plane's id";
}

TEST_F(FlyingAPlane, DestructionThrowsThePlayerOutAsARagdollAtOnceAndTheCameraKeepsTheWreck)
{
    offer.canOffer = false;
    ParkPlane(100.0f);
    Take(plane, kPlaneId);
    std::span<Zumbra::Velk::Mission::Vehicle::Helpers::VehicleSit> seats = plane->Presenter()->GetSeats();
    ASSERT_FALSE(seats.empty());
    ASSERT_NE(seats[0].GetOpenPosition(), nullptr);
    // Copied before the hit, because the seats belong to a presenter that becomes part of the
    // destruction.
    const Vector3 exit = seats[0].GetOpenPosition()->Position();
    plane->Hit(kPlaneId, 5, 150.0f, UD::DamageType::Fire, Vector3(), Vector3(0, 0, 1));
    // Unlike the helicopter, no time is stepped here: the ragdoll must already be the current
    // actor when Hit returns.
    EXPECT_EQ(processor->GetCurrentActor(), ragdoll.get()) << "thrown out at once";
    EXPECT_TRUE(plane->IsStopped());
    EXPECT_FALSE(plane->IsContainsID(kPlaneId));
    EXPECT_EQ(player.deaths, 1);
    ASSERT_EQ(wrecks.wrecks.size(), 1u);
    EXPECT_FALSE(parking.IsContainsID(kPlaneId));
    EXPECT_LT(Vector3::Distance(body->GetTransform()->Position(), exit), 0.01f) << "at the seat's exit point";
    EXPECT_EQ(sound.stopped.size(), 1u);
}

TEST_F(FlyingAPlane, TouchingWaterStopsTheFlightStepsAndAnIdThatIsNotParkedLeavesThePlayerOnFoot)
{
    WaterEverywhere water;
    plane->services.waterManager = &water;
    ParkPlane(150.0f);
    Take(plane, kPlaneId);
    water.water = WaterInteractionType::Walking;
    Channel(InputType::VerticalHelicopter, 1.0f);
    // One frame lets the plane notice the water before the engine force is planted.
    Frames(1);
    // An arbitrary marker. A flight step would recompute the force, so finding the same 12 after a
    // second shows that none ran.
    plane->Flight()->EngineForce = 12.0f;
    Seconds(1.0f);
    EXPECT_TRUE(plane->InWater());
    EXPECT_FLOAT_EQ(plane->Flight()->EngineForce, 12.0f) << "no flight step measured the plane";
    Channel(InputType::Interact, 1.0f);
    Channel(InputType::Interact, 0.0f);
    // The exit made the on-foot actor current and playing; it is stopped so that the attempt below
    // starts as a regular hand-over.
    onFoot->Stop();

    // No owner holds this id. The plane must stay stopped and leave the on-foot actor current, not
    // end with nobody in control.
    plane->Play(kPlaneId + 100);
    EXPECT_EQ(processor->GetCurrentActor(), onFoot.get());
    EXPECT_TRUE(plane->IsStopped());
}

} // namespace
} // namespace vehicle_actors_test
