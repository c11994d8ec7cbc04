/*
 * Drives the on-foot actor through a simulated world and checks when it moves, pays stamina, takes
 * damage and gives way to another actor. The fixture supplies the engine, player manager, views,
 * vehicles and water, and lets a test send input channels, place the body and run steps. Control
 * leaves the on-foot actor through hand-overs to ragdoll, swimming, free fall, parachute or a
 * mini-game, and Played tells whether the named actor took over. Many tests first run some steps
 * so the body settles on the ground before anything is measured. Tables of cases build a new
 * fixture for each row, because a hand-over leaves the actor stopped.
 */
#include "game/actors/tests/OnFootFixture.h"

#include "engine/core/Log.h"
#include "game/framework/records/StatTypes.h"
#include "game/quests/IMiniGame.h"

#include <gtest/gtest.h>

namespace actors_test {
namespace {

using InputType = Zumbra::Velk::Common::Input::InputType;
using Mission::UniversalDialing::DamageType;
using StatTypes = Zumbra::Velk::Common::Stats::StatTypes;

TEST(OnFootActor, PlaysOnTheComplexBodyWithItsControlsAndInputs)
{
    OnFootFixture f;
    f.Start();
    EXPECT_EQ(f.processor->GetCurrentActor(), f.actor);
    EXPECT_FALSE(f.actor->IsStopped());
    EXPECT_EQ(f.pm.manager->GetCurrentPlayerPresenter(), f.body);
    EXPECT_TRUE(f.view.open);
    EXPECT_EQ(f.view.panel, Mission::UI::RightControllPanelType::Walking);
    EXPECT_TRUE(f.view.crosshair);
    EXPECT_FALSE(f.controller.interact);
    EXPECT_FALSE(f.Rigidbody()->IsKinematic());
    EXPECT_NE(f.body->GetAnimator()->OverrideController(), nullptr) << "the body runs its own copy of the controller";

    // Move channels pass with a dead zone; buttons count only 1.
    f.Channel(InputType::VerticalMove, 0.005f);
    f.Channel(InputType::HorizontalMove, -0.5f);
    EXPECT_FLOAT_EQ(f.actor->KeyInput().y, 0.0f);
    EXPECT_FLOAT_EQ(f.actor->KeyInput().x, -0.5f);
}

TEST(OnFootActor, WalksForwardByRootMotionOnTheGround)
{
    OnFootFixture f;
    f.Start();
    // Half a second lets the body come to rest, so the start position below is taken on the ground
    // and not during a drop.
    f.Seconds(0.5f);
    ASSERT_TRUE(f.actor->IsOnGround());
    const engine::Vector3 start = f.Body()->Position();
    f.Channel(InputType::VerticalMove, 1.0f);
    f.Seconds(2.0f);
    const engine::Vector3 moved = f.Body()->Position() - start;
    EXPECT_GT(moved.Magnitude(), 2.0f) << "ran forward";
    EXPECT_NEAR(f.Body()->Position().y, 0.0f, 0.1f) << "kept on the ground";
    EXPECT_GT(f.pm.achievements.Sent(Global::Achievements::AchievementType::Walking), 1.0f) << "walked distance counted";
}

TEST(OnFootActor, JumpsAndSprintsPayStamina)
{
    OnFootFixture f;
    f.Start();
    f.Seconds(0.5f);
    const float before = f.pm.manager->GetPlayerStamina();
    f.Channel(InputType::Jump, 1.0f);
    // Two steps are enough to leave the ground. The button is then released so that it is not
    // still held at landing, when the resting stamina is read.
    f.Steps(2);
    f.Channel(InputType::Jump, 0.0f);
    EXPECT_FALSE(f.actor->IsOnGround());
    // The jump costs a fixed 10 points, and nothing may have been regained within these two steps.
    EXPECT_NEAR(f.pm.manager->GetPlayerStamina(), before - 10.0f, 1e-3f);
    f.Seconds(2.0f);
    ASSERT_TRUE(f.actor->IsOnGround());
    // Measured again after landing, so the sprint cost below is not mixed up with the cost of the
    // jump.
    const float rested = f.pm.manager->GetPlayerStamina();
    f.Channel(InputType::Sprint, 1.0f);
    f.Channel(InputType::VerticalMove, 1.0f);
    f.Seconds(1.0f);
    EXPECT_LT(f.pm.manager->GetPlayerStamina(), rested - 10.0f) << "sprinting on the ground costs every step";
}

TEST(OnFootActor, HardLandingsHurtAndRagdollWhileSoftOnesDoNot)
{
    struct Case {
        float vy;
        float damage; // 0: no hit and no hand-over
    };
    // Damage is twice the landing speed once the landing counts as hard: 10 gives 20 and 15 gives
    // 30. At 9 nothing happens, so the limit lies above 9 and no higher than 10.
    const Case cases[] = {{-5.0f, 0.0f}, {-9.0f, 0.0f}, {-10.0f, 20.0f}, {-15.0f, 30.0f}};
    for (const Case& c : cases) {
        OnFootFixture f;
        f.Start();
        f.Seconds(0.3f);
        const float hp = f.pm.manager->GetPlayerHP();
        f.FallOnto(c.vy);
        EXPECT_NEAR(hp - f.pm.manager->GetPlayerHP(), c.damage, 1e-3f) << "landing at " << c.vy;
        // Damage and ragdoll go together: a landing that costs no health must not hand over
        // either.
        EXPECT_EQ(f.Played("Ragdoll"), c.damage > 0.0f) << "landing at " << c.vy;
    }
}

TEST(OnFootActor, AfterAHandOverTheStepEndsWithoutTheWaterCheck)
{
    // A hard landing into deep water: the ragdoll takes over and the swimming actor is never asked in the same step.
    OnFootFixture f;
    f.Start();
    f.Seconds(0.3f);
    // Lifted to 20 m first, so that the actor knows it is airborne; without that the next contact
    // would not count as a landing.
    f.Body()->SetPosition({0.0f, 20.0f, 0.0f});
    f.Steps(2);
    ASSERT_FALSE(f.actor->IsOnGround());
    f.water.water = Mission::Water::WaterInteractionType::Swiming;
    // At 12 m/s downwards from 0.3 m the body reaches the ground within the next step, while the
    // water already reads as deep. Both reasons for a hand-over thus meet in one step.
    f.Body()->SetPosition({0.0f, 0.3f, 0.0f});
    f.Rigidbody()->SetVelocity({0.0f, -12.0f, 0.0f});
    engine::ScopedLogCapture log;
    f.Steps(1);
    EXPECT_TRUE(f.Played("Ragdoll"));
    EXPECT_FALSE(f.Played("Swimming"));
    // Had the step gone on to the swimming actor, its Play would have met a ragdoll that is
    // current and not stopped, and the processor would have refused it with this message.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Try change not stopped current actor"));
    EXPECT_EQ(f.processor->GetCurrentActor(), &f.ragdoll);
}

TEST(OnFootActor, DeepWaterHandsOverToSwimming)
{
    OnFootFixture f;
    f.Start();
    f.Steps(2);
    f.water.water = Mission::Water::WaterInteractionType::Walking;
    f.Steps(2);
    EXPECT_FALSE(f.Played("Swimming")) << "shallow water is walked through";
    // Walking depth keeps the actor on foot; switching to the underwater value must hand over in
    // the very next step.
    f.water.water = Mission::Water::WaterInteractionType::Underwater;
    f.Steps(1);
    EXPECT_TRUE(f.Played("Swimming"));
    EXPECT_TRUE(f.actor->IsStopped());
}

TEST(OnFootActor, FreeFallNeedsMoreThanTenMetresBelowAndAFastFall)
{
    struct Case {
        float height;
        float vy;
        bool freeFall;
    };
    // Each negative row breaks one condition alone: 50 m at -6 is high enough but too slow, and 8
    // m at -9 is fast enough but too low.
    const Case cases[] = {{50.0f, -9.0f, true}, {50.0f, -6.0f, false}, {8.0f, -9.0f, false}};
    for (const Case& c : cases) {
        OnFootFixture f;
        f.Start();
        f.Seconds(0.3f);
        f.Body()->SetPosition({0.0f, c.height, 0.0f});
        f.Rigidbody()->SetVelocity({0.0f, c.vy, 0.0f});
        f.Steps(2);
        EXPECT_EQ(f.Played("Fall"), c.freeFall) << c.height << " m at " << c.vy;
    }
}

TEST(OnFootActor, AJumpPadLaunchNeverFreeFallsOrHurtsAndOffersTheParachuteOnTheWayDown)
{
    OnFootFixture f;
    // Set before Start so the glide ability is there from the beginning; the parachute needs a
    // value of at least 0.5.
    f.pm.stats.values[std::string(StatTypes::AbilityGlide)] = 1.0f;
    f.Start();
    f.Seconds(0.3f);
    f.processor->PlayerStepOnJumper({0.0f, 30.0f, 0.0f});
    f.Steps(2);
    EXPECT_TRUE(f.actor->InAirFromJumper());
    EXPECT_FALSE(f.view.parachuteButton) << "not while rising";
    // Runs until the body stops rising. The cap of 400 steps ends the loop if it never does, so a
    // failure shows up as a failed check and not as a hang.
    for (int i = 0; i < 400 && f.Rigidbody()->Velocity().y > 0.0f; ++i) {
        f.Steps(1);
    }
    f.Steps(2);
    EXPECT_TRUE(f.view.parachuteButton) << "on the way down with more than 10 m below";
    for (int i = 0; i < 500 && !f.actor->IsOnGround(); ++i) {
        f.Steps(1);
    }
    // An assertion, because the checks below on landing mean nothing if the loop ran out of steps
    // in the air.
    ASSERT_TRUE(f.actor->IsOnGround());
    EXPECT_FALSE(f.Played("Fall"));
    EXPECT_FALSE(f.Played("Ragdoll")) << "no landing damage after a launch";
    EXPECT_FALSE(f.actor->InAirFromJumper());
    EXPECT_FALSE(f.view.parachuteButton) << "hidden on landing";
}

TEST(OnFootActor, CollisionsFromAboveAreIgnoredHardOnesRagdoll)
{
    OnFootFixture f;
    f.Start();
    engine::ContactPoint contact;
    engine::Collision collision;
    collision.contactCount = 1;
    // The collision points at the local contact, so changing contact.normal later changes what the
    // same collision reports.
    collision.contacts = &contact;
    collision.relativeVelocity = {0.0f, 0.0f, 20.0f};
    contact.normal = {0.0f, 1.0f, 0.0f};
    const int id = f.pm.manager->GetPlayerID();
    f.processor->PlayerEnterInCollision(id, 7, collision);
    EXPECT_FALSE(f.Played("Ragdoll")) << "a contact pointing straight up is standing on something";
    // With a sideways normal the angle no longer excuses the contact, which leaves the speed to
    // decide: 4 is too soft, 20 is hard enough.
    contact.normal = {0.0f, 0.0f, 1.0f};
    collision.relativeVelocity = {0.0f, 0.0f, 4.0f};
    f.processor->PlayerEnterInCollision(id, 7, collision);
    EXPECT_FALSE(f.Played("Ragdoll")) << "too soft";
    collision.relativeVelocity = {0.0f, 0.0f, 20.0f};
    const float hp = f.pm.manager->GetPlayerHP();
    f.processor->PlayerEnterInCollision(id, 7, collision);
    EXPECT_TRUE(f.Played("Ragdoll"));
    EXPECT_LT(f.pm.manager->GetPlayerHP(), hp) << "the crash hurts through the player manager";
}

TEST(OnFootActor, VehicleTriggersOfferTheInteractButton)
{
    OnFootFixture f;
    f.Start();
    f.Seconds(0.3f);
    class CarSource final : public Mission::Common::BaseSource {
    public:
        Mission::Common::SourceOwnerType GetSourceOwnerType() const override { return Mission::Common::SourceOwnerType::Vehicle; }
    };
    engine::SceneObject* carTrigger = f.engine.CreateObject("CarTrigger");
    auto* carCollider = carTrigger->AddComponent<engine::BoxCollider>();
    // The two triggers carry different source ids, 50 and 51, so the test can tell which vehicle
    // the actor remembers.
    carTrigger->AddComponent<CarSource>()->Init(50, carTrigger->GetTransform());
    engine::SceneObject* otherTrigger = f.engine.CreateObject("OtherCar");
    auto* otherCollider = otherTrigger->AddComponent<engine::BoxCollider>();
    otherTrigger->AddComponent<CarSource>()->Init(51, otherTrigger->GetTransform());

    f.processor->PlayerTriggerEnter(carCollider);
    EXPECT_EQ(f.actor->LastVehicleID(), 50);
    EXPECT_TRUE(f.controller.interact);
    EXPECT_EQ(f.controller.interactType, Mission::UI::InteractButtonType::Car);
    // Leaves the trigger of vehicle 51 while 50 is the remembered one: the button goes, the id
    // stays.
    f.processor->PlayerTriggerExit(otherCollider);
    EXPECT_FALSE(f.controller.interact) << "leaving any vehicle trigger hides the button";
    EXPECT_EQ(f.actor->LastVehicleID(), 50) << "the remembered vehicle stays";
    f.Channel(InputType::Interact, 0.5f);
    EXPECT_FALSE(f.actor->IsStopped()) << "only the value 1 interacts";
    f.vehicles.mayTake = false;
    // The vehicle is asked about again at the moment of interacting, not just on entering the
    // trigger. A refusal resets the id to -1, the value for no vehicle.
    f.Channel(InputType::Interact, 1.0f);
    EXPECT_EQ(f.actor->LastVehicleID(), -1) << "a vehicle no longer to be taken is forgotten";
    f.processor->PlayerTriggerExit(carCollider);
    EXPECT_EQ(f.actor->LastVehicleID(), -1);
}

TEST(OnFootActor, HitsSoundAndBleedOnlyForMeleeAndBullets)
{
    struct Case {
        DamageType type;
        const char* sound; // nullptr: none
    };
    const Case cases[] = {{DamageType::Blunt, "Hit/Melee/Body"},
                          {DamageType::Slice, "Hit/Melee/Body"},
                          {DamageType::Bullet, "Hit/Bullet/Body"},
                          {DamageType::Fire, nullptr},
                          {DamageType::Fall, nullptr}};
    for (const Case& c : cases) {
        OnFootFixture f;
        f.Start();
        // Clears whatever was played during Start, so the count below belongs to the hit.
        f.pm.sound.plays.clear();
        f.processor->PlayerHit(5.0f, c.type, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        if (c.sound != nullptr) {
            EXPECT_EQ(f.pm.sound.Count(c.sound), 1) << engine::EnumText(c.type);
            ASSERT_EQ(f.pm.vfx.emitted.size(), 1u);
            EXPECT_EQ(f.pm.vfx.emitted[0], "Hit/Blood");
        } else {
            // Fire and fall damage must leave both lists empty, so neither the sound nor the blood
            // may be a default for other damage types.
            EXPECT_TRUE(f.pm.sound.plays.empty()) << engine::EnumText(c.type);
            EXPECT_TRUE(f.pm.vfx.emitted.empty()) << engine::EnumText(c.type);
        }
    }
}

TEST(OnFootActor, ExplosionsAndDeathHandOverToTheRagdollAndStopTheInputs)
{
    OnFootFixture f;
    f.Start();
    f.processor->PlayerExplode({0.0f, 1.0f, 0.0f}, DamageType::Fire, 500.0f, engine::ForceMode::Impulse);
    // Play must come first, since it makes the ragdoll the current actor; the explosion is then
    // delivered to an actor already running.
    const std::vector<std::string> expected = {"Ragdoll.Play", "Ragdoll.Explode"};
    EXPECT_EQ(f.journal, expected) << "the explosion is passed on to the ragdoll after its Play";
    EXPECT_TRUE(f.actor->IsStopped());
    f.Channel(InputType::VerticalMove, 1.0f);
    EXPECT_FLOAT_EQ(f.actor->KeyInput().y, 0.0f) << "a stopped actor hears no input";

    // A second fixture is needed because the first actor has already stopped. Death is started
    // from the player manager here, which also covers the path from there to the actor.
    OnFootFixture dies;
    dies.Start();
    dies.pm.manager->CallDie();
    EXPECT_TRUE(dies.Played("Ragdoll"));
}

TEST(OnFootActor, TheParachuteOpensOnlyWithTheGlideStat)
{
    struct Case {
        float glide;
        bool opens;
    };
    // The limit is inclusive: 0.4 stays closed and exactly 0.5 opens.
    for (const Case& c : {Case{0.4f, false}, Case{0.5f, true}}) {
        OnFootFixture f;
        f.pm.stats.values[std::string(StatTypes::AbilityGlide)] = c.glide;
        f.Start();
        f.Channel(InputType::Parachute, 1.0f);
        EXPECT_EQ(f.Played("Parachute"), c.opens) << "glide " << c.glide;
    }
}

/// Mini-game actors as scene components: a card game, a variant of it, and a dice game.
class RecordingMiniGame : public engine::Component, public LoggingActor, public Mission::MiniGames::IMiniGameActor {
public:
    // Components are created without arguments, so the processor and journal come from the static
    // pointers below. Both must be set before any of these actors is added, or the constructor
    // dereferences null.
    explicit RecordingMiniGame(const char* name) : LoggingActor(name, *journalProcessor, *journalSink) {}
    using LoggingActor::Play;
    // Remembers the address of the settings before the plain Play, so a test can check that the
    // very same object was handed over. The using line above keeps the version without arguments
    // visible, which this overload would otherwise hide.
    void Play(Mission::MiniGames::IMiniGameSettings& settings) override
    {
        given = &settings;
        LoggingActor::Play();
    }
    Mission::MiniGames::IMiniGameSettings* given = nullptr;
    static inline PA::ICurrentActorProcessor* journalProcessor = nullptr;
    static inline std::vector<std::string>* journalSink = nullptr;
};
class CardGameActor : public RecordingMiniGame {
public:
    ENGINE_TYPE_INLINE(CardGameActor, engine::Component, "Test.Actors.CardGameActor")
    {
        t.Implements<Mission::MiniGames::IMiniGameActor>();
    }
    explicit CardGameActor(const char* name = "Card") : RecordingMiniGame(name) {}
};
// Registered with CardGameActor as its parent type. That link lets a request for the card game
// match this class too.
class PokerGameActor final : public CardGameActor {
public:
    ENGINE_TYPE_INLINE(PokerGameActor, CardGameActor, "Test.Actors.PokerGameActor") {}
    PokerGameActor() : CardGameActor("Poker") {}
};
class DiceGameActor final : public RecordingMiniGame {
public:
    ENGINE_TYPE_INLINE(DiceGameActor, engine::Component, "Test.Actors.DiceGameActor")
    {
        t.Implements<Mission::MiniGames::IMiniGameActor>();
    }
    DiceGameActor() : RecordingMiniGame("Dice") {}
};
class NoSettings final : public Mission::MiniGames::IMiniGameSettings {};

TEST(OnFootActor, AMiniGameTakesTheFirstListedActorOfItsClassOrAVariantOfIt)
{
    OnFootFixture f;
    // Static, so the values outlast this test; they point into this fixture and have to be set
    // anew by any test that creates such actors.
    RecordingMiniGame::journalProcessor = f.processor;
    RecordingMiniGame::journalSink = &f.journal;
    // Scene files create their components by registered type; these test types register on first use.
    engine::TypeOf<DiceGameActor>();
    engine::TypeOf<PokerGameActor>();
    engine::SceneObject* games = f.engine.CreateObject("MiniGames");
    auto* dice = games->AddComponent<DiceGameActor>();
    auto* poker = games->AddComponent<PokerGameActor>();
    auto* card = games->AddComponent<CardGameActor>();
    // The order of the list decides the outcome: dice does not match a card game, poker matches
    // through its parent type, and the card game itself comes last.
    f.actor->miniGameActors = {engine::Handle<engine::Component>(dice), engine::Handle<engine::Component>(poker),
                               engine::Handle<engine::Component>(card)};
    f.Start();
    NoSettings settings;

    // A request that matches nothing must have no effect at all: no Play in the journal, and the
    // on-foot actor keeps running.
    f.actor->LaunchMiniGame(engine::TypeOf<Mission::PlayerActors::ISwimmingPlayerActor>(), settings);
    EXPECT_TRUE(f.journal.empty()) << "no listed actor is of that class";
    EXPECT_FALSE(f.actor->IsStopped());

    // The search passes over dice and stops at poker, so the exact match further down the list is
    // not reached.
    f.actor->LaunchMiniGame(engine::TypeOf<CardGameActor>(), settings);
    EXPECT_EQ(f.journal, std::vector<std::string>{"Poker.Play"}) << "the variant listed before the card game itself";
    EXPECT_EQ(poker->given, &settings);
    EXPECT_TRUE(f.actor->IsStopped());
    EXPECT_EQ(f.processor->GetCurrentActor(), poker);
    f.Channel(InputType::VerticalMove, 1.0f);
    EXPECT_FLOAT_EQ(f.actor->KeyInput().y, 0.0f) << "the stopped actor hears no input";
}

} // namespace
} // namespace actors_test
