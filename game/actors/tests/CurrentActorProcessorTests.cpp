/*
 * Checks that the processor keeps one current player actor, refuses a newcomer while that actor
 * has not stopped, and passes player events, engine steps, teleports and vehicle queries on to it.
 * The fixture joins a real processor to fakes for the player, the tracking and the body. Its
 * logging actors write into one shared journal, so the order of calls can be compared as a list of
 * strings. A test calls Start, acts through an actor or the processor, then reads the journal and
 * the change counter. The last test checks the static teleport helpers without a processor.
 */
#include "game/actors/processor/CurrentActorProcessor.h"
#include "game/actors/tests/ActorTestSupport.h"
#include "game/player/tests/PlayerManagerFixture.h"

#include <gtest/gtest.h>

namespace actors_test {
namespace {

using PA::CurrentActorProcessor;

// Member order matters here: the engine is declared first and so destroyed last, and the journal
// outlives the actors that are handed it.
struct ProcessorFixture {
    engine::Engine engine;
    FakePlayerManager player;
    FakeTracking tracking;
    engine::SceneObject* object = nullptr;
    CurrentActorProcessor* processor = nullptr;
    std::vector<std::string> journal;
    std::unique_ptr<OnFootActor> onFoot;
    std::unique_ptr<VehicleActor> car;
    std::unique_ptr<OnFootActor> other;
    engine::SceneObject* bodyObject = nullptr;
    FakeSimpleBody* body = nullptr;
    int changes = 0;

    ProcessorFixture()
    {
        object = engine.CreateObject("Processor");
        // The object stays inactive until Start, so the injected fields and the change listener
        // are in place before the component is enabled.
        object->SetActive(false);
        processor = object->AddComponent<CurrentActorProcessor>();
        onFoot = std::make_unique<OnFootActor>("OnFoot", *processor, journal);
        car = std::make_unique<VehicleActor>("Car", *processor, journal);
        other = std::make_unique<OnFootActor>("Other", *processor, journal);
        bodyObject = engine.CreateObject("Body");
        body = bodyObject->AddComponent<FakeSimpleBody>();
        player.presenter = body;
        SetInjected(*processor, "defaultPlayerActor", static_cast<PA::IDefaultPlayerActor*>(onFoot.get()));
        SetInjected(*processor, "playerManager", static_cast<Mission::Player::IPlayerManager*>(&player));
        SetInjected(*processor, "gameplayTrackingManager",
                    static_cast<Global::TimeTracking::IGameplayTrackingManager*>(&tracking));
        // Counts changes and notes who is current at the moment of the event, which is how the
        // tests see when a change is announced relative to Play and Stop. Anything other than the
        // on-foot actor or the car, null included, is noted as "Other". The lambda keeps a pointer
        // to the fixture, so the fixture must not move.
        processor->AddListener<EC::PlayerActorChangeEvent>(
            Listener<EC::PlayerActorEventParametrs>::FromFunction(this, 1, [this](const EC::PlayerActorEventParametrs&) {
                ++changes;
                journal.push_back("Change:" + (processor->GetCurrentActor() == onFoot.get()  ? std::string("OnFoot")
                                               : processor->GetCurrentActor() == car.get() ? std::string("Car")
                                                                                            : std::string("Other")));
            }),
            EventContextType::Global);
    }
    // Resolving comes before activation, so the processor is set up by the time the engine enables
    // it. Tests that need the state before any actor plays act before this call.
    void Start()
    {
        processor->PostResolved();
        object->SetActive(true);
    }
};

TEST(CurrentActorProcessor, AtStartTheOnFootActorBecomesCurrentWithOneChange)
{
    ProcessorFixture f;
    EXPECT_EQ(f.processor->GetCurrentActor(), nullptr);
    f.processor->OnRedressFinished(); // nothing current: ignored
    f.Start();
    EXPECT_EQ(f.processor->GetCurrentActor(), f.onFoot.get());
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.body->ik, f.processor) << "the processor takes the body's IK pass";
    // The change is announced inside the new actor's Play, before it takes the body.
    const std::vector<std::string> expected = {"Change:OnFoot", "OnFoot.Play"};
    EXPECT_EQ(f.journal, expected);
}

TEST(CurrentActorProcessor, PlayingTheCurrentActorAgainIsNoChange)
{
    ProcessorFixture f;
    f.Start();
    // A repeated Play by the actor that is already current is accepted without being stopped
    // first, and the count stays at the 1 from Start.
    f.onFoot->Play();
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.journal.back(), "OnFoot.Play") << "the actor sets itself up again";
}

TEST(CurrentActorProcessor, AnActorThatDidNotStopKeepsThePlayer)
{
    ProcessorFixture f;
    f.Start();
    // Caught by hand rather than with EXPECT_THROW because the text matters too: it names the
    // actors by type, not by the "OnFoot" and "Car" labels used in the journal.
    try {
        f.car->Play();
        FAIL() << "no exception";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(),
                     "Try change not stopped current actor. Current actor:'OnFootActor', disturber:'VehicleActor'");
    }
    // The refused Play must leave no trace: same current actor, no further change event.
    EXPECT_EQ(f.processor->GetCurrentActor(), f.onFoot.get());
    EXPECT_EQ(f.changes, 1);
    EXPECT_THROW(f.processor->ProcessNewActor(nullptr), std::runtime_error);
}

TEST(CurrentActorProcessor, HandOverStopsFirstAndTheNextActorHearsEverythingAfter)
{
    ProcessorFixture f;
    f.Start();
    // Drops the entries written by Start so that the list below holds the hand-over alone.
    f.journal.clear();
    f.onFoot->HandOverTo(*f.car);
    // Stop has to come first, since the processor throws for a newcomer while the current actor is
    // still running. The change is announced from within the car's Play, before the car logs its
    // own entry.
    const std::vector<std::string> handOver = {"OnFoot.Stop", "Change:Car", "Car.Play"};
    EXPECT_EQ(f.journal, handOver);
    EXPECT_EQ(f.processor->GetCurrentActor(), f.car.get());

    f.journal.clear();
    engine::Collision collision;
    f.processor->PlayerHit(1.0f, Mission::UniversalDialing::DamageType::Bullet, {}, {});
    f.processor->PlayerExplode({}, Mission::UniversalDialing::DamageType::Fire, 1.0f, engine::ForceMode::Impulse);
    f.processor->PlayerDie();
    f.processor->PlayerResurrect();
    f.processor->PlayerEnterInCollision(1, 2, collision);
    f.processor->PlayerTriggerEnter(nullptr);
    f.processor->PlayerTriggerExit(nullptr);
    f.processor->PlayerStepOnJumper({0.0f, 5.0f, 0.0f});
    f.processor->OnRedressFinished();
    f.processor->ProcessPlayerAnimatorIK(2);
    const std::vector<std::string> forwarded = {"Car.Hit",          "Car.Explode",     "Car.Die",    "Car.Resurrect",
                                                "Car.Collision",    "Car.TriggerEnter", "Car.TriggerExit",
                                                "Car.Jumper",       "Car.Redress",     "Car.IK2"};
    EXPECT_EQ(f.journal, forwarded);
    // The position read back through the processor must be the one just set, which ties both calls
    // to the car, the current actor by now.
    EXPECT_TRUE(f.processor->TeleportPlayer({3.0f, 0.0f, 0.0f}, engine::Quaternion::Identity(), false));
    EXPECT_FLOAT_EQ(f.processor->GetPlayerPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(f.processor->GetNPCTargetOffset().y, 1.0f);
}

TEST(CurrentActorProcessor, OnlyVehicleActorsAnswerForAVehicle)
{
    ProcessorFixture f;
    f.Start();
    // A non-null dummy that is never dereferenced. It proves that a negative answer resets the out
    // parameter to null instead of leaving the old value in it.
    Mission::Vehicle::IPlayerActorWithVehicle* vehicle = reinterpret_cast<Mission::Vehicle::IPlayerActorWithVehicle*>(1);
    EXPECT_FALSE(f.processor->IsCurrentActorHasVehicle(vehicle));
    EXPECT_EQ(vehicle, nullptr);
    EXPECT_FALSE(f.processor->IsCurrentActorHasVehicle());
    f.onFoot->HandOverTo(*f.car);
    EXPECT_TRUE(f.processor->IsCurrentActorHasVehicle(vehicle));
    // The cast gives the address of the interface part inside the car, which can differ from the
    // address of the car object itself.
    EXPECT_EQ(vehicle, static_cast<Mission::Vehicle::IPlayerActorWithVehicle*>(f.car.get()));
}

TEST(CurrentActorProcessor, EachStepTellsTheTrackingBeforeTheActorsStepAndANewBodyGetsTheIK)
{
    ProcessorFixture f;
    f.Start();
    f.journal.clear();
    // One step of 0.02 s is expected to run each of the three phases exactly once, in the order
    // fixed, update, late.
    f.engine.Step(0.02f);
    ASSERT_GT(f.tracking.activeActorCalls, 0);
    EXPECT_EQ(f.tracking.lastActor, "OnFootActor");
    const std::vector<std::string> frame = {"OnFoot.Fixed", "OnFoot.Update", "OnFoot.Late"};
    EXPECT_EQ(f.journal, frame);

    FakeRagdollBody* ragdoll = f.engine.CreateObject("Ragdoll")->AddComponent<FakeRagdollBody>();
    EC::PlayerEventParametrs change;
    change.PresenterParametrs.NewPresenter = ragdoll;
    // Swapping the body is simulated by raising the presenter event on the fake player's
    // controller; the processor must react by hooking itself to the new body.
    f.player.controller.RaiseEvent<EC::PlayerPresenterChangeEvent>(change);
    EXPECT_EQ(ragdoll->ik, f.processor);
}

TEST(PlayerActorUtils, TeleportsMoveThenTurnAndRefuseAMissingBody)
{
    // The vehicle helper is a template, so a plain struct with these two setters is enough to
    // stand in for a vehicle body and record the order of calls.
    struct FakeVehicleBody {
        void SetPosition(const engine::Vector3& p) { calls.push_back("position " + std::to_string(p.x)); }
        void SetRotation(const engine::Quaternion&) { calls.push_back("rotation"); }
        std::vector<std::string> calls;
    };
    const engine::Quaternion turn = engine::Quaternion::Euler(0.0f, 90.0f, 0.0f);
    EXPECT_FALSE(PA::PlayerActorUtils::TeleportPlayer(nullptr, {1.0f, 0.0f, 0.0f}, turn));
    EXPECT_FALSE(PA::PlayerActorUtils::TeleportPlayerVehicle<FakeVehicleBody>(nullptr, {1.0f, 0.0f, 0.0f}, turn));
    FakeVehicleBody car;
    EXPECT_TRUE(PA::PlayerActorUtils::TeleportPlayerVehicle(&car, {2.0f, 0.0f, 0.0f}, turn));
    // std::to_string prints six decimals, hence "2.000000" for 2.0f.
    EXPECT_EQ(car.calls, (std::vector<std::string>{"position 2.000000", "rotation"}));
}

} // namespace
} // namespace actors_test
