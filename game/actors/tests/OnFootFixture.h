/*
 * Wires a real on-foot actor to a real player manager, processor, input manager and body, with
 * fakes for water, shooting, vehicles and the views. The constructor creates the objects and
 * injects the links between them but starts nothing; Start resolves the parts and then activates
 * the actors. After that a test drives the actor through Channel, the fakes and the body's
 * position or velocity, and moves time with Steps or Seconds. When the actor hands over, the
 * recording actors write to one shared journal, which Played searches. OnFootController is a free
 * function, so other fixtures can use the same animator content.
 */
#pragma once

// The on-foot actor with a real player manager, body, processor and input channels on a flat ground; the
// actors it hands over to are recording ones.

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ProceduralClips.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/actors/onfoot/DefaultPlayerActor.h"
#include "game/actors/processor/CurrentActorProcessor.h"
#include "game/actors/tests/ActorTestSupport.h"
#include "game/framework/data/Dialing.h"
#include "game/player/bodies/PlayerPresenters.h"
#include "game/player/input/InputManager.h"
#include "game/player/tests/PlayerManagerFixture.h"
#include "game/player/IPlayerShootManager.h"
#include "game/vehicles/IVehicleManager.h"
#include "game/world/IWaterManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace actors_test {

using PA::DefaultPlayerActor;

class RecordingRagdoll final : public LoggingActor, public PA::IRagdollPlayerActor {
public:
    using LoggingActor::LoggingActor;
    using LoggingActor::Play;
    // Drops the arguments and logs like the plain Play, so Played("Ragdoll") finds either way of
    // starting it.
    void Play(PA::IPlayerActor*, const engine::Vector3&) override { LoggingActor::Play(); }
    bool IsRagdollCanWakeUp() override { return true; }
    void RagdollEndStandUp() override {}
    void RagdollFailWakeupAttempt() override {}
};
class RecordingFall final : public LoggingActor, public PA::IFreeFallPlayerActor {
public:
    using LoggingActor::LoggingActor;
    // Leaves no journal entry, so a test cannot see this call through Played.
    void StartImpactLanding() override {}
};
class RecordingParachute final : public LoggingActor, public PA::IParachutePlayerActor {
public:
    using LoggingActor::LoggingActor;
};
class RecordingSwimming final : public LoggingActor, public PA::ISwimmingPlayerActor {
public:
    using LoggingActor::LoggingActor;
};

class FakeWater final : public Mission::Water::IWaterManager {
public:
    // Ignores the position: the whole world is in the state held by the field, until the test
    // changes it.
    Mission::Water::WaterInteractionType GetWaterInteractionType(const engine::Vector3&) const override { return water; }
    Mission::Water::WaterInteractionType water = Mission::Water::WaterInteractionType::None;
};

class FakeShooting final : public Mission::PlayerShoot::IPlayerShootManager {
public:
    bool IsShooting() const override { return shooting; }
    // Listeners go to a real event controller, so a test can raise shoot events on it and they
    // reach whoever subscribed.
    void AddListenerOf(std::type_index e, const Listener<EC::PlayerShootEventParametrs>& l, EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<EC::PlayerShootEventParametrs>& l, EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    bool shooting = false;
    EC::EventController<EC::PlayerShootEvent, EC::PlayerShootEventParametrs> controller;
};

/// A vehicle owner that owns one id and says whether it may be taken.
class FakeVehicles final : public Mission::Vehicle::IVehicleManager {
public:
    bool IsContainsID(int id) const override { return id == vehicle; }
    // The answer does not depend on the id; ownership is tested apart, by IsContainsID.
    bool IsPlayerCanGetInVehicle(int) override { return mayTake; }
    int vehicle = 50;
    bool mayTake = true;
};

/// The on-foot controller of the game's content, with the built-in clips.
inline std::shared_ptr<engine::RuntimeAnimatorController> OnFootController()
{
    const std::filesystem::path file =
        std::filesystem::path(VELK_SOURCE_DIR) / "content/Velk/Player/PlayerOnFoot.controller.json";
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    // A static local in an inline function is parsed once per program, on the first call. Later
    // calls share this base, so a change to the file during a run goes unseen.
    static const std::shared_ptr<engine::AnimatorController> base = engine::LoadAnimatorControllerJson(
        text.str(), "PlayerOnFoot.controller.json", [](std::string_view reference) -> std::shared_ptr<const engine::AnimationClip> {
            constexpr std::string_view prefix = "procedural:";
            // Strips the prefix and looks up the rest, so "procedural:HitBack" asks for the clip
            // "HitBack". A reference without the prefix, even one shorter than it, gives null.
            return reference.substr(0, prefix.size()) == prefix ? engine::ProceduralHumanoidClip(reference.substr(prefix.size()))
                                                                 : nullptr;
        });
    // Each call wraps the shared base in its own override controller, so two animators do not
    // share one override object.
    return std::make_shared<engine::AnimatorOverrideController>(*base);
}

struct OnFootFixture {
    PlayerManagerFixture pm{true};
    engine::Engine& engine = pm.engine;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Install(engine);
    Zumbra::Velk::Common::Input::InputManager* input = nullptr;
    // Must stay above the recording actors. Their initializers call processorRef, which sets this
    // pointer; were it declared below them, its own null initializer would wipe the pointer again.
    PA::CurrentActorProcessor* processor = nullptr;
    DefaultPlayerActor* actor = nullptr;
    Mission::Player::ComplexPlayerPresenter* body = nullptr;
    // One list for all four recording actors, so it also keeps the order of calls between them. It
    // has to exist before they take a reference to it.
    std::vector<std::string> journal;
    RecordingRagdoll ragdoll{"Ragdoll", *processorRef(), journal};
    RecordingFall fall{"Fall", *processorRef(), journal};
    RecordingParachute parachute{"Parachute", *processorRef(), journal};
    RecordingSwimming swimming{"Swimming", *processorRef(), journal};
    FakeWater water;
    FakeShooting shooting;
    FakeDefaultView view;
    FakeDefaultController controller;
    FakeVehicles vehicles;
    services_test::FakeDatabases databases;
    BeanContext context;
    std::unique_ptr<Zumbra::Velk::Common::Database::HitAnimationInfo> hitInfo;

    /// The processor is made first so that the recording actors can hold it.
    PA::ICurrentActorProcessor* processorRef()
    {
        if (processor == nullptr) {
            engine::SceneObject* object = engine.CreateObject("Actors");
            // Inactive from the start, so components can be added and injected before anything on
            // the object wakes; Start switches it on.
            object->SetActive(false);
            processor = object->AddComponent<PA::CurrentActorProcessor>();
        }
        return processor;
    }

    OnFootFixture()
    {
        engine::PhysicsFixtures::Ground(0.0f);
        // All layers except 8 and 2. The body is put on layer 8 just below, so the ground check
        // cannot take the body itself for ground.
        pm.manager->groundedLayerMask = 0xFFFFFFFFu & ~engine::LayerMask::Bit(8) & ~engine::LayerMask::Bit(2);
        engine::SceneObject* bodyObject = engine.CreateObject("OnFootBody");
        bodyObject->GetTransform()->SetParent(pm.managerObject->GetTransform(), false);
        bodyObject->SetLayer(8);
        auto* animator = bodyObject->AddComponent<engine::Animator>();
        auto* ik = bodyObject->AddComponent<Mission::Player::IKReceiver>();
        auto* rigidbody = bodyObject->AddComponent<engine::Rigidbody>();
        rigidbody->SetMass(70.0f);
        rigidbody->SetConstraints(80);
        body = bodyObject->AddComponent<Mission::Player::ComplexPlayerPresenter>();
        // These handles are filled by hand because the body is assembled in code, with no scene
        // data to fill them.
        body->Animator = engine::Handle<engine::Animator>(animator);
        body->PlayerIKReceiver = engine::Handle<Mission::Player::IKReceiver>(ik);
        body->playerRigidbody = engine::Handle<engine::Rigidbody>(rigidbody);
        bodyObject->SetActive(false);

        input = engine.CreateObject("Input")->AddComponent<Zumbra::Velk::Common::Input::InputManager>();
        // The input manager is resolved right here, ahead of the others, which wait for Start.
        input->PostResolved();
        // Already created by the recording actors' initializers, so it is not null here. Sharing
        // its object lets one SetActive wake the processor and the actor together.
        engine::SceneObject* actorObject = processor->GetSceneObject();
        actor = actorObject->AddComponent<DefaultPlayerActor>();
        auto asset = std::make_shared<engine::AnimatorControllerAsset>();
        asset->controller = OnFootController();
        // The reference carries an asset built in memory.
        actor->animatorController = engine::AssetRef<engine::AnimatorControllerAsset>("PlayerOnFoot", asset);

        hitInfo = std::make_unique<Zumbra::Velk::Common::Database::HitAnimationInfo>();
        hitInfo->HitAnim = "procedural:HitBack";
        // The list stores a plain pointer; hitInfo keeps ownership.
        databases.ordered.push_back(hitInfo.get());

        // Manager, processor and actor refer to one another, so all three must exist before the
        // first link is set, and all links must be set before Start.
        SetInjected(*pm.manager, "actorProcessor", static_cast<PA::ICurrentActorProcessor*>(processor));
        SetInjected(*processor, "defaultPlayerActor", static_cast<PA::IDefaultPlayerActor*>(actor));
        SetInjected(*processor, "playerManager", static_cast<Mission::Player::IPlayerManager*>(pm.manager));
        SetInjected(*processor, "gameplayTrackingManager",
                    static_cast<Global::TimeTracking::IGameplayTrackingManager*>(&pm.tracking));
        context.Add<Mission::Player::IPlayerManager>(pm.manager);
        context.Add<Zumbra::Velk::Common::Pool::IPoolManager>(pm.pool);
        SetInjected(*actor, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
        SetInjected(*actor, "playerManager", static_cast<Mission::Player::IPlayerManager*>(pm.manager));
        SetInjected(*actor, "waterManager", static_cast<Mission::Water::IWaterManager*>(&water));
        SetInjected(*actor, "currentActorProcessor", static_cast<PA::ICurrentActorProcessor*>(processor));
        SetInjected(*actor, "inventoryManager", static_cast<Mission::Inventory::IInventoryManager*>(&pm.inventory));
        SetInjected(*actor, "statsManager", static_cast<Global::Stats::IStatsManager*>(&pm.stats));
        SetInjected(*actor, "inputManager", static_cast<Zumbra::Velk::Common::Input::IInputManager*>(input));
        // Fields are found by name, so the string has to repeat the field's spelling exactly, here
        // with a single m.
        SetInjected(*actor, "swimingPlayerActor", static_cast<PA::ISwimmingPlayerActor*>(&swimming));
        SetInjected(*actor, "defaultView", static_cast<Mission::UI::IDefaultView*>(&view));
        SetInjected(*actor, "defaultUIController", static_cast<Mission::UI::IDefaultUIController*>(&controller));
        SetInjected(*actor, "databaseManager", static_cast<Zumbra::Velk::Common::Database::IDatabaseManager*>(&databases));
        SetInjected(*actor, "ragdollPlayerActor", static_cast<PA::IRagdollPlayerActor*>(&ragdoll));
        SetInjected(*actor, "vfxManager", static_cast<Global::VFX::IVFXManager*>(&pm.vfx));
        SetInjected(*actor, "soundManager", static_cast<Global::Sound::ISoundManager*>(&pm.sound));
        SetInjected(*actor, "vehicleManagers", static_cast<Mission::Vehicle::IVehicleManager*>(&vehicles));
        SetInjected(*actor, "playerShootManager", static_cast<Mission::PlayerShoot::IPlayerShootManager*>(&shooting));
        SetInjected(*actor, "fallPlayerActor", static_cast<PA::IFreeFallPlayerActor*>(&fall));
        SetInjected(*actor, "parachutePlayerActor", static_cast<PA::IParachutePlayerActor*>(&parachute));
        SetInjected(*actor, "achievementManager", static_cast<Global::Achievements::IAchievementManager*>(&pm.achievements));
    }

    /// Sets up the manager, the actor and the processor (the actor plays), then activates them.
    void Start()
    {
        pm.Start();
        actor->PostResolved();
        processor->PostResolved();
        processor->GetSceneObject()->SetActive(true);
    }
    engine::Transform* Body() const { return body->GetTransform(); }
    engine::Rigidbody* Rigidbody() const { return body->GetRigidbody(); }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine.Step(0.02f);
        }
    }
    // Adds a half before truncating, which rounds to the nearest step: 1 s gives 50 steps even if
    // the division comes out slightly below 50.
    void Seconds(float seconds) { Steps(static_cast<int>(seconds / 0.02f + 0.5f)); }
    // Sends the value once, as an event. To release a stick or button the test has to send 0
    // itself.
    void Channel(Zumbra::Velk::Common::Input::InputType type, float value) { input->RaiseInputEvent(type, value); }
    // Searches everything logged so far. A test that repeats a handover has to clear the journal
    // in between.
    bool Played(const std::string& name) const
    {
        return std::find(journal.begin(), journal.end(), name + ".Play") != journal.end();
    }
    /// Puts the body in the air for a step at height, then drops it to `lowHeight` falling at vy.
    void FallOnto(float vy, float lowHeight = 0.3f)
    {
        Body()->SetPosition({0.0f, 20.0f, 0.0f});
        Rigidbody()->SetVelocity(engine::Vector3::Zero());
        Steps(2);
        Body()->SetPosition({0.0f, lowHeight, 0.0f});
        Rigidbody()->SetVelocity({0.0f, vy, 0.0f});
        Steps(1);
    }
};

} // namespace actors_test
