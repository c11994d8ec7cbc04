// Destroyed vehicles: the wreck's build, throw and explosion, its 5 s (renewed under a balloon), kicks, pulls
// and balloons, and the bodies others hung on it.

#include "game/actors/IAerostatManager.h"
#include "game/npc/IExplosionManager.h"
#include "game/services/meta/GameplayTrackingManager.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/vehicles/tests/BodyFixture.h"
#include "game/vehicles/wrecks/DestroyedVehiclesManager.h"
#include "game/world/ISectorManager.h"

#include <map>

namespace {

using namespace vehicle_test;
using engine::Vector3;
using Tracking = Zumbra::Velk::Global::TimeTracking::TrackingId;

// Records the blasts so that tests can check them. It keeps the number of ignored colliders and
// not the span, because the manager passes a view of a buffer that it clears and fills again for
// the next wreck.
class Blasts final : public Zumbra::Velk::Mission::Explosions::IExplosionManager {
public:
    void InitExplosion(int initiatorID, Zumbra::Velk::Mission::Explosions::ExplosionType type, const Vector3& point,
                       std::span<engine::Collider* const> ignoredColliders) override
    {
        calls.push_back({initiatorID, type, point, ignoredColliders.size()});
    }
    struct Call {
        int initiator;
        Zumbra::Velk::Mission::Explosions::ExplosionType type;
        Vector3 point;
        std::size_t ignored;
    };
    std::vector<Call> calls;
};

// Sums the counts by event. Reading an event that was never tracked inserts a 0, so tests can
// compare absent events with 0 directly.
class Counters final : public Zumbra::Velk::Global::TimeTracking::IGameplayTrackingManager {
public:
    void ActiveActor(std::string_view) override {}
    void PlayerPosition(const Vector3&) override {}
    void TrackEvent(Tracking id, int count) override { counts[id] += count; }
    std::map<Tracking, int> counts;
};

// Logs registrations and removals. It hands out no balloon, so the manager has to work with a null
// one, and the tests look at how many removals there were and not at the pointers.
class Balloons final : public IAerostatManager {
public:
    Ballon* RegisterAerostat(int id, IAerostatMover* mover) override
    {
        registered.push_back({id, mover});
        return nullptr;
    }
    void RemoveBallon(Ballon* ballon) override { removed.push_back(ballon); }
    std::vector<std::pair<int, IAerostatMover*>> registered;
    std::vector<Ballon*> removed;
};

// The active world is the half-space x < limitX. The default limit covers the positions used here;
// lowering it puts a standing wreck outside without moving it.
class Sectors final : public Zumbra::Velk::Common::SectorManager::ISectorManager {
public:
    bool IsInActiveSector(const Vector3& position) const override { return position.x < limitX; }
    float limitX = 1e9f;
};

/// A counting controller so the test sees the balloon's steps.
class CountingController final : public AerostatController {
public:
    // The base step is not called, so no lift acts on the wreck while the steps are counted.
    void ProceedFixedUpdate() override { ++steps; }
    int steps = 0;
};

// Builds a manager on fake services, one vehicle entry of 1000 kg and a wreck template. The fakes
// are members of the fixture, so they outlive the calls that the tests make through the manager.
class Wrecks : public BodyFixture {
protected:
    Wrecks()
    {
        // The services must be in the context before Resolve runs, because the manager looks them
        // up once and keeps the pointers.
        context.Put<Zumbra::Velk::Mission::Explosions::IExplosionManager>(&blasts);
        context.Put<Zumbra::Velk::Global::TimeTracking::IGameplayTrackingManager>(&counters);
        context.Put<IAerostatManager>(&balloons);
        context.Put<Zumbra::Velk::Common::SectorManager::ISectorManager>(&sectors);
        wreckModel = Model("TestWreck");
        info.vehicleName = "Vehicle/Car/Sedan";
        info.defaultHealth = 100;
        info.mass = 1000.0f;
        info.destroyedModel = engine::AssetRef<engine::Prefab>("TestWreck.prefab.json", wreckModel);
        manager = engine::SceneObject::Create("Wrecks")->AddComponent<V::DestroyedVehiclesManager>();
        manager->destroyedVehiclePresenter = &Template<V::DestroyedVehiclePresenter>("WreckBody");
        manager->Resolve(&context);
        engine.Step(0.02f);
    }

    // The record points at its entry and does not copy it, so an entry passed in must live as long
    // as the record is used.
    std::shared_ptr<V::VehicleStatus> Record(int id, const Vector3& position, const V::VehicleInfo* entry = nullptr)
    {
        auto record = std::make_shared<V::CarStatus>();
        record->Info = entry != nullptr ? entry : &info;
        record->VehicleID = id;
        record->LastWorldPosition = position;
        return record;
    }

    /// Steps the physics for the given seconds.
    void Run(float seconds)
    {
        // The added 0.5 rounds to the nearest step. Without it a quotient such as 2.9 / 0.02 could
        // land just under 145 and lose a step.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            engine.Step(0.02f);
        }
    }

    Blasts blasts;
    Counters counters;
    Balloons balloons;
    Sectors sectors;
    std::shared_ptr<engine::Prefab> wreckModel;
    V::CarInfo info;
    V::DestroyedVehiclesManager* manager = nullptr;
};

TEST_F(Wrecks, AWreckStartsAtTheLastPoseIsThrownUpExplodesAndIsCounted)
{
    std::shared_ptr<V::VehicleStatus> record = Record(12, Vector3(30, 0, -8));
    record->LastVelocity = Vector3(0, 0, 6);
    // The id must fall back to -1 whether or not a sound manager is there to stop the sound.
    record->EngineSoundID = 40;
    engine::Transform* wreck = manager->DestroyVehicle(record);
    ASSERT_NE(wreck, nullptr);
    EXPECT_TRUE(record->IsDead);
    EXPECT_FLOAT_EQ(record->DeadTime, engine::Time::GameTime());
    EXPECT_EQ(record->EngineSoundID, -1);
    EXPECT_TRUE(manager->IsContainsID(12));
    EXPECT_FALSE(manager->IsContainsID(13));
    EXPECT_NEAR((wreck->Position() - Vector3(30, 0, -8)).Magnitude(), 0.0f, 1e-4f);
    ASSERT_EQ(blasts.calls.size(), 1u);
    EXPECT_EQ(blasts.calls[0].initiator, -1);
    EXPECT_EQ(blasts.calls[0].type, Zumbra::Velk::Mission::Explosions::ExplosionType::Car);
    EXPECT_EQ(blasts.calls[0].ignored, 1u) << "the wreck's own colliders";
    EXPECT_EQ(counters.counts[Tracking::VehicleDestroyed], 1);
    EXPECT_EQ(counters.counts[Tracking::PoliceVehicleDestroyed], 0);

    // The throw is a force and not an impulse, so it shows up in the speed after the next step:
    // 250000 / 1000 x 0.02 = 5 m/s, less about 0.2 for gravity.
    engine.Step(0.02f);
    auto* body = wreck->GetSceneObject()->GetComponent<engine::Rigidbody>();
    EXPECT_GT(body->Velocity().y, 3.0f) << "250000 up on a 1000 kg body";
    EXPECT_EQ(manager->GetTargetType(), Zumbra::Velk::Common::EntityType::Vehicle);
}

// The ages are kept apart by the death time in each record. Wrecks 1 and 2 start at 0 s and wreck
// 3 at 2 s, so at 4.9 s all three stand, at 5.1 s the first two are gone, and at 7.1 s the third
// has had its 5.1 s as well.
TEST_F(Wrecks, APoliceVehicleCountsBothEventsAndEachWreckKeepsItsOwnFiveSeconds)
{
    // A copy of the entry, so that the shared one keeps its own kindred for the second wreck.
    V::CarInfo police = info;
    police.kindred = Zumbra::Velk::Mission::NPC::Kindred::Police;
    manager->DestroyVehicle(Record(1, Vector3(0, 0, 0), &police));
    manager->DestroyVehicle(Record(2, Vector3(10, 0, 0)));
    EXPECT_EQ(counters.counts[Tracking::VehicleDestroyed], 2);
    EXPECT_EQ(counters.counts[Tracking::PoliceVehicleDestroyed], 1);
    Run(2.0f);
    manager->DestroyVehicle(Record(3, Vector3(20, 0, 0)));
    Run(2.9f);
    EXPECT_EQ(manager->Containers().size(), 3u);
    Run(0.2f);
    EXPECT_FALSE(manager->IsContainsID(1));
    EXPECT_FALSE(manager->IsContainsID(2));
    EXPECT_TRUE(manager->IsContainsID(3));
    Run(2.0f);
    EXPECT_TRUE(manager->Containers().empty());
}

TEST_F(Wrecks, ABodyHungOnTheWreckStaysInTheWorldWhenTheWreckGoes)
{
    engine::Transform* wreck = manager->DestroyVehicle(Record(5, Vector3(3, 0, 3)));
    engine::SceneObject* driver = engine::SceneObject::Create("DeadDriver");
    // Stands for a body that another part of the game hangs on the wreck. It must not go into the
    // pool along with the wreck.
    driver->GetTransform()->SetParent(wreck, false);
    Run(5.1f);
    EXPECT_FALSE(manager->IsContainsID(5));
    EXPECT_EQ(driver->GetTransform()->Parent(), nullptr);
    EXPECT_TRUE(driver->ActiveInHierarchy());
    EXPECT_FALSE(wreck->GetSceneObject()->ActiveSelf()) << "the wreck itself went back to the pool";
}

TEST_F(Wrecks, KicksAndPullsMoveTheWreckAndUnknownIdsAreIgnored)
{
    engine::Transform* wreck = manager->DestroyVehicle(Record(7, Vector3(0, 0, 0)));
    auto* body = wreck->GetSceneObject()->GetComponent<engine::Rigidbody>();
    engine.Step(0.02f);
    // The throw from DestroyVehicle has already acted. Clearing the speeds and gravity leaves the
    // kick and the pull as the sole causes of what is measured next.
    body->SetVelocity(Vector3::Zero());
    body->SetAngularVelocity(Vector3::Zero());
    body->SetUseGravity(false);
    // A kick with force 10 is an impulse of 20 along the kick direction.
    manager->Kick(7, 500.0f, 10.0f, body->WorldCenterOfMass(), Vector3(1, 0, 0));
    // The impulse is divided by the mass: 20 / 1000 = 0.02 m/s. The damage of 500 changes nothing.
    EXPECT_NEAR(body->Velocity().x, 20.0f / 1000.0f, 1e-4f);
    body->SetVelocity(Vector3::Zero());

    engine::Transform* attach = nullptr;
    manager->Drag(7, Vector3(0, 0, 1), 3.0f, attach);
    EXPECT_EQ(attach, wreck);
    // A pull changes the speed directly, so 3 means 3 m/s whatever the wreck weighs.
    EXPECT_NEAR(body->Velocity().z, 3.0f, 1e-3f);

    // The variable still holds the first wreck, so the null afterwards shows that Drag clears it
    // for an unknown id.
    manager->Drag(8, Vector3(0, 0, 1), 3.0f, attach);
    EXPECT_EQ(attach, nullptr);
    manager->Kick(8, 1, 1, Vector3(), Vector3(1, 0, 0));
    manager->AttachAerostat(8, Vector3());
    EXPECT_TRUE(balloons.registered.empty());
}

// Each physics step under the balloon moves the death time up to the present, so the 5 s start
// over when the balloon goes.
TEST_F(Wrecks, ABalloonKeepsTheWreckAndItGoesFiveSecondsAfterTheBalloonIs)
{
    engine::Transform* wreck = manager->DestroyVehicle(Record(9, Vector3(0, 0, 0)));
    const Vector3 hit = wreck->Position() + Vector3(0, 1, 0.5f);
    manager->AttachAerostat(9, hit);
    ASSERT_EQ(balloons.registered.size(), 1u);
    // The cast selects the mover interface within the manager. With several base classes its
    // address can differ from that of the manager itself.
    EXPECT_EQ(balloons.registered[0].second, static_cast<IAerostatMover*>(manager));
    const V::VehicleStatus& record = *manager->Containers()[0].Status;
    ASSERT_NE(record.AerostatController, nullptr);
    EXPECT_NEAR(record.AerostatController->Height(), hit.y + AerostatHeights::CarHeight, 1e-4f);
    EXPECT_FLOAT_EQ(manager->GetBallonHeight(), 10.0f);
    // The wreck already has a controller, so the call must return before it registers anything.
    manager->AttachAerostat(9, hit);
    EXPECT_EQ(balloons.registered.size(), 1u) << "a second balloon is refused";

    engine::Transform* attached = nullptr;
    Vector3 local;
    manager->GetAttachPoint(9, attached, local);
    EXPECT_EQ(attached, wreck);
    // Both outputs still hold the first wreck's values, so this checks that an unknown id resets
    // them.
    manager->GetAttachPoint(99, attached, local);
    EXPECT_EQ(attached, nullptr);
    EXPECT_EQ(local, Vector3::Zero());

    Run(30.0f);
    EXPECT_TRUE(manager->IsContainsID(9)) << "held 30 s by the balloon";
    manager->BlowBallon(9);
    EXPECT_EQ(balloons.removed.size(), 1u);
    // The limit is bracketed: 4.8 s after the balloon the wreck is still there, and at 5.2 s it is
    // gone.
    Run(4.8f);
    EXPECT_TRUE(manager->IsContainsID(9));
    Run(0.4f);
    EXPECT_FALSE(manager->IsContainsID(9));
}

TEST_F(Wrecks, ABalloonHeldWreckCarriedOutOfTheActiveSectorsGoesAtOnce)
{
    manager->DestroyVehicle(Record(4, Vector3(0, 0, 0)));
    manager->AttachAerostat(4, Vector3(0, 1, 0));
    auto controller = std::make_shared<CountingController>();
    // Containers gives read access only, so the cast is needed to swap in the counting controller
    // for the one that AttachAerostat made.
    const_cast<V::VehicleStatus&>(*manager->Containers()[0].Status).AerostatController = controller;
    Run(1.0f);
    EXPECT_GT(controller->steps, 40);
    // The wreck near x = 0 is now outside. One step must be enough, although its 5 s were renewed
    // a moment ago.
    sectors.limitX = -1.0f;
    engine.Step(0.02f);
    EXPECT_FALSE(manager->IsContainsID(4));
    EXPECT_EQ(balloons.removed.size(), 1u) << "balloon and all";
}

// The balloon is registered anew under this manager and removed in the same call, which is why one
// registration and one removal are expected.
TEST_F(Wrecks, AVehicleLiftedByABalloonLosesItWhenItIsDestroyed)
{
    std::shared_ptr<V::VehicleStatus> record = Record(6, Vector3(0, 0, 0));
    record->AerostatController = std::make_shared<AerostatController>();
    manager->DestroyVehicle(record);
    EXPECT_EQ(record->AerostatController, nullptr);
    ASSERT_EQ(balloons.registered.size(), 1u);
    EXPECT_EQ(balloons.removed.size(), 1u);
}

// The record is marked dead before the template is looked up, so the failure leaves a dead record
// and no entry in the manager's list.
TEST_F(Wrecks, WithoutAWreckTemplateTheRecordIsStillDeadAndTheErrorNamesTheEntry)
{
    manager->destroyedVehiclePresenter = nullptr;
    std::shared_ptr<V::VehicleStatus> record = Record(3, Vector3());
    try {
        manager->DestroyVehicle(record);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("Vehicle/Car/Sedan"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("wreck presenter template"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(record->IsDead);
    EXPECT_FALSE(manager->IsContainsID(3));
}

} // namespace
