/*
 * Checks the ground slam in two halves: the ability controller that notices the ground during a
 * fall, and the player actor that dives, explodes and hands the body on. SlamStage puts a rigid
 * body over a ground plane and starts with the falling actor current. The first test steps the
 * controller and counts the landings the falling actor is told about. The others start the slam
 * actor directly, step it with RunActor while it is current, and read the recorded blasts and the
 * processor's current actor.
 */
#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/abilities/ImpactLanding.h"
#include "game/actors/tests/KickRopeFixture.h"
#include "game/npc/IExplosionManager.h"

#include <gtest/gtest.h>

namespace actors_test {
namespace {

namespace Explosions = Mission::Explosions;

// Whatever presenter type is requested, the same body comes back, so switching actors never
// changes the body in these tests. Hits are swallowed, while listeners go to a real event
// controller.
class SlamPlayer final : public Mission::Player::IPlayerManager {
public:
    Mission::Player::IPlayerPresenter* ChangePlayerPresenterOf(std::type_index) override { return presenter; }
    Mission::Player::IPlayerPresenter* GetCurrentPlayerPresenter() const override { return presenter; }
    void AddListenerOf(std::type_index e, const Listener<EC::PlayerEventParametrs>& l, EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<EC::PlayerEventParametrs>& l, EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    void Hit(int, int, float, Mission::UniversalDialing::DamageType, const engine::Vector3&, const engine::Vector3&) override {}
    int GetPlayerID() const override { return 1; }
    // Contains just layer 0. The body is placed on layer 8, so a downward query with this mask
    // cannot find the player's own collider.
    std::uint32_t GetGroundedLayerMask() const override { return 1u; }
    Mission::Player::IPlayerPresenter* presenter = nullptr;
    EC::EventController<EC::PlayerEvent, EC::PlayerEventParametrs> controller;
};

class BlastRecorder final : public Explosions::IExplosionManager {
public:
    void InitExplosion(int initiator, Explosions::ExplosionType type, const engine::Vector3& point,
                       std::span<engine::Collider* const> ignored) override
    {
        // The span merely views the caller's array, so its colliders are copied to stay readable
        // once the call has returned.
        blasts.push_back({initiator, type, point, std::vector<engine::Collider*>(ignored.begin(), ignored.end())});
    }
    struct Blast {
        int initiator;
        Explosions::ExplosionType type;
        engine::Vector3 point;
        std::vector<engine::Collider*> ignored;
    };
    std::vector<Blast> blasts;
};

class MainColliderBody final : public FakeBody {
public:
    ENGINE_TYPE_INLINE(MainColliderBody, engine::Component, "Test.Abilities.MainColliderBody") {}
    Mission::Player::PlayerModelType UsedModelType() const override { return Mission::Player::PlayerModelType::Ragdoll; }
    // The slam passes this collider to the explosion as ignored, which is how the player escapes
    // the own blast.
    engine::Collider* GetMainCollider() const override { return collider; }
    engine::Collider* collider = nullptr;
};

// Joins the logging behaviour with the swimming interface, so the same object can be injected into
// the actor and compared with the current one.
class SwimmerActor final : public LoggingActor, public PA::ISwimmingPlayerActor {
public:
    using LoggingActor::LoggingActor;
};
class RagdollActor final : public LoggingActor, public PA::IRagdollPlayerActor {
public:
    using LoggingActor::LoggingActor;
    using LoggingActor::Play;
    // Origin and vector are dropped and the start is logged like a plain one. The using
    // declaration above is needed because this overload would otherwise hide the Play without
    // arguments.
    void Play(PA::IPlayerActor*, const engine::Vector3&) override { LoggingActor::Play(); }
    bool IsRagdollCanWakeUp() override { return true; }
    void RagdollEndStandUp() override {}
    void RagdollFailWakeupAttempt() override {}
};

// Declaration order matters: the world is installed into the engine, and the actors are built from
// the processor and the journal, so those must exist first. Destruction runs the other way and
// ends with the engine.
struct SlamStage {
    engine::Engine engine;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Install(engine);
    SlamPlayer player;
    SwitchingProcessor processor;
    std::vector<std::string> journal;
    WalkerActor walker{"Walker", processor, journal};
    FallerActor faller{"Faller", processor, journal};
    SwimmerActor swimmer{"Swimmer", processor, journal};
    RagdollActor ragdoll{"Ragdoll", processor, journal};
    BlastRecorder blasts;
    FakeWater water;
    FakeVfx vfx;
    FakeSound sound;
    BeanContext context;
    MainColliderBody* body = nullptr;
    engine::Rigidbody* rigidbody = nullptr;
    PA::ImpactLandingPlayerActor* actor = nullptr;

    SlamStage()
    {
        engine::PhysicsFixtures::Ground(0.0f);
        engine::SceneObject* object = engine.CreateObject("Body");
        object->SetLayer(8);
        // A sphere, despite the variable's name.
        auto* capsule = object->AddComponent<engine::SphereCollider>();
        rigidbody = object->AddComponent<engine::Rigidbody>();
        rigidbody->SetMass(70.0f);
        body = object->AddComponent<MainColliderBody>();
        body->collider = capsule;
        player.presenter = body;
        engine::SceneObject* actorObject = engine.CreateObject("Slam");
        actor = actorObject->AddComponent<PA::ImpactLandingPlayerActor>();
        SetInjected(*actor, "currentActorProcessor", static_cast<PA::ICurrentActorProcessor*>(&processor));
        SetInjected(*actor, "playerManager", static_cast<Mission::Player::IPlayerManager*>(&player));
        SetInjected(*actor, "defaultPlayerActor", static_cast<PA::IDefaultPlayerActor*>(&walker));
        SetInjected(*actor, "swimmingPlayerActor", static_cast<PA::ISwimmingPlayerActor*>(&swimmer));
        SetInjected(*actor, "ragdollPlayerActor", static_cast<PA::IRagdollPlayerActor*>(&ragdoll));
        context.Add<Explosions::IExplosionManager>(&blasts);
        SetInjected(*actor, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
        SetInjected(*actor, "waterManager", static_cast<Mission::Water::IWaterManager*>(&water));
        SetInjected(*actor, "vfxManager", static_cast<Global::VFX::IVFXManager*>(&vfx));
        SetInjected(*actor, "soundManager", static_cast<Global::Sound::ISoundManager*>(&sound));
        // The ability controller is given the context in Init, whereas the actor has its fields
        // set above. Both routes lead to the same player object.
        context.Add<Mission::Player::IPlayerManager>(&player);
        context.Add<PA::IFreeFallPlayerActor>(&faller);
        context.Add<PA::IImpactLandingPlayerActor>(actor);
        actor->PostResolved();
        // Sets up the middle of a fall by hand, without Play, so that the journal gets no entry
        // for it.
        processor.current = &faller;
        faller.stopped = false;
    }
    void Place(float height, float fallSpeed = 0.0f)
    {
        body->GetTransform()->SetPosition(engine::Vector3(0.0f, height, 0.0f));
        // fallSpeed is positive downwards: 15 becomes a velocity of -15 along y.
        rigidbody->SetVelocity(engine::Vector3(0.0f, -fallSpeed, 0.0f));
    }
    /// Steps the slam actor as the processor does while it is current.
    void RunActor(float seconds)
    {
        // The margin keeps rounding from adding a step, so 0.26 s gives 13 steps.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.02f) {
            engine.Step(0.02f);
            // Asked anew in every step, because the actor can hand over in the middle of a run.
            // From then on just the engine advances.
            if (processor.current == actor) {
                actor->ProcessFixedUpdate();
                actor->ProcessUpdate();
            }
        }
    }
};

TEST(GroundSlam, TheFallHandsOverOnceWhenTheGroundIsWithinFiveMetres)
{
    struct Case {
        const char* name;
        float height;
        bool trigger;
        int landings;
    };
    // The reach is 5 m, so 4 m lands and 6 m does not. A trigger at the same 4 m must not be taken
    // for ground.
    const std::vector<Case> cases = {
        {"4 m up", 4.0f, false, 1},
        {"6 m up", 6.0f, false, 0},
        {"over a trigger only", 4.0f, true, 0},
    };
    for (const Case& c : cases) {
        SlamStage s;
        if (c.trigger) {
            // Lets queries report triggers, so the zone is really hit and has to be rejected by
            // the slam's own check.
            s.world.SetQueriesHitTriggers(true);
            // Looked up before the zone is created, while the ground is the box to be found; the
            // body has a sphere. Turning it off leaves nothing solid below.
            engine::SceneObject* ground = s.engine.FindObjectOfType<engine::BoxCollider>(true)->GetSceneObject();
            ground->SetActive(false);
            engine::SceneObject* zone = s.engine.CreateObject("Zone");
            zone->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(20.0f, 2.0f, 20.0f));
            zone->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
        }
        auto parameters = std::make_shared<Ab::ImpactLandingAbilityParameters>();
        parameters->impactType = Explosions::ExplosionType::Grenade;
        Ab::ImpactLandingAbilityController slam;
        slam.Init(&s.context, parameters.get(), &s.sound);
        // Init has to carry the configured explosion type over to the actor, which it reaches
        // through the context.
        EXPECT_EQ(s.actor->ExplosionType(), Explosions::ExplosionType::Grenade) << c.name;
        slam.Activate();
        s.Place(c.height);
        // Kinematic, so gravity does not move the body. Ten steps then probe from the same height,
        // which shows that the landing is reported once and not in every step.
        s.rigidbody->SetIsKinematic(true);
        for (int i = 0; i < 10; ++i) {
            s.engine.Step(0.02f);
            slam.ProcessFixedUpdate();
        }
        EXPECT_EQ(s.faller.impactLandings, c.landings) << c.name << ": one landing per fall";
        slam.Deactivate(false);
        slam.Activate();
        s.engine.Step(0.02f);
        slam.ProcessFixedUpdate();
        // Leaving and entering the ability rearms it: one landing becomes two, and zero stays
        // zero.
        EXPECT_EQ(s.faller.impactLandings, c.landings * 2) << c.name << ": a new activation may land again";
    }
}

TEST(GroundSlam, OneExplosionAtTheFirstStepWithinTwoAndAHalfMetresThenOnFootAfterThreeTenths)
{
    SlamStage s;
    // At 15 m/s the body covers about 0.3 m per step. The first step within 2.5 m therefore lies
    // only a little below that, well above the lower bound of 1.5 checked later.
    s.Place(6.0f, 15.0f);
    s.actor->Play();
    EXPECT_EQ(s.processor.current, s.actor);
    EXPECT_TRUE(s.actor->IsCanRegenStamina());
    float heightAtBlast = -1.0f;
    // Goes one step at a time to stop right at the blast. The 3.5 m to the trigger distance take
    // roughly 12 steps, so 40 is ample and merely keeps a failure from looping forever.
    for (int i = 0; i < 40 && s.blasts.blasts.empty(); ++i) {
        s.RunActor(0.02f);
        heightAtBlast = s.body->GetTransform()->Position().y;
    }
    // Fatal on purpose, since the next line reads the first element.
    ASSERT_EQ(s.blasts.blasts.size(), 1u);
    const BlastRecorder::Blast& blast = s.blasts.blasts[0];
    EXPECT_EQ(blast.initiator, 1);
    // No ability controller was initialised here, so this is the type the actor uses when none is
    // configured.
    EXPECT_EQ(blast.type, Explosions::ExplosionType::ImpactLanding);
    EXPECT_GT(blast.point.y, 0.5f) << "the body may still be in the air";
    EXPECT_LE(s.actor->Distance(), 2.5f);
    EXPECT_GT(s.actor->Distance(), 1.5f) << "the first step within 2.5 m, not later";
    EXPECT_EQ(blast.ignored, (std::vector<engine::Collider*>{s.body->collider})) << "the player's own collider is spared";
    EXPECT_TRUE(s.actor->IsOnGround());
    (void)heightAtBlast;
    // 13 steps make 0.26 s, still short of the 0.3 s wait. The three steps after that bring it to
    // 0.32 s.
    s.RunActor(0.26f);
    EXPECT_EQ(s.processor.current, s.actor);
    EXPECT_EQ(s.blasts.blasts.size(), 1u) << "once per landing";
    s.RunActor(0.06f);
    EXPECT_EQ(s.processor.current, &s.walker) << "on foot 0.3 s after the blast";
    EXPECT_TRUE(s.actor->IsStopped());
}

TEST(GroundSlam, LandingInSwimmingDepthExplodesFirstAndThenSwims)
{
    SlamStage s;
    s.water.water = Mission::Water::WaterInteractionType::Swiming;
    // Already inside the 2.5 m trigger distance, so the single step below must both explode and go
    // over to swimming.
    s.Place(2.0f);
    s.actor->Play();
    s.RunActor(0.02f);
    EXPECT_EQ(s.blasts.blasts.size(), 1u);
    EXPECT_EQ(s.processor.current, &s.swimmer);
}

TEST(GroundSlam, AnExplosionOrDeathDuringTheSlamHandsTheBodyToTheRagdoll)
{
    // Each cause gets a fresh stage. The body hangs 6 m up and no step is run, so no landing can
    // interfere and the hand-over must happen within the call itself.
    for (bool death : {false, true}) {
        SlamStage s;
        s.Place(6.0f);
        s.actor->Play();
        if (death) {
            s.actor->PlayerDie();
        } else {
            s.actor->PlayerExplode(engine::Vector3(0.0f, 1.0f, 0.0f), Mission::UniversalDialing::DamageType::Fire, 10.0f,
                                   engine::ForceMode::Impulse);
        }
        EXPECT_EQ(s.processor.current, &s.ragdoll) << (death ? "death" : "explosion");
        EXPECT_TRUE(s.actor->IsStopped());
    }
}

} // namespace
} // namespace actors_test
