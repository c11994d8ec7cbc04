#pragma once

// A real player manager, current-actor processor and input channels on a flat ground, with the ragdoll body
// wearing a jointed humanoid ragdoll; the actors the tested actor hands over to are recording ones.

#include "engine/core/Time.h"
#include "engine/render/components/Camera.h"
#include "game/actors/processor/CurrentActorProcessor.h"
#include "game/actors/tests/OnFootFixture.h"
#include "game/actors/tests/RagdollFixture.h"
#include "game/player/bodies/PlayerPresenters.h"
#include "game/player/input/InputManager.h"
#include "game/world/IWaterManager.h"

#include <functional>
#include <string>
#include <vector>

namespace actors_test {

/// Water by a rule over positions; records the underwater look.
class WaterVolume final : public Mission::Water::IWaterManager {
public:
    using Type = Mission::Water::WaterInteractionType;
    Type GetWaterInteractionType(const engine::Vector3& position) const override
    {
        // A rule that is set wins over the uniform value in water, even where it returns None.
        return rule ? rule(position) : water;
    }
    Type GetWaterInteractionType(const engine::Vector3& position, float& waterHeight) const override
    {
        // The height is written for dry positions too, so a caller's earlier value does not
        // survive the call.
        waterHeight = surface;
        return GetWaterInteractionType(position);
    }
    float GetWorldOceanLevel() const override { return oceanLevel; }
    float GetOutOffset() const override { return outOffset; }
    void ToggleUnderwaterEffect(bool status) override
    {
        underwater = status;
        // Counts calls, not changes: switching the effect on twice gives 2, which lets a test
        // notice repeated switching.
        ++toggles;
    }
    Type water = Type::None;
    std::function<Type(const engine::Vector3&)> rule;
    float surface = 0.0f;
    float oceanLevel = -1000.0f;
    float outOffset = 0.0f;
    bool underwater = false;
    int toggles = 0;
};

/// A player controller of the game's content ("PlayerSwimming"), with the built-in clips.
inline std::shared_ptr<engine::RuntimeAnimatorController> PlayerController(const std::string& name)
{
    // The file is read from the source tree, so the shipped controller is what gets tested.
    // "PlayerSwimming" becomes content/Velk/Player/PlayerSwimming.controller.json.
    const std::filesystem::path file =
        std::filesystem::path(VELK_SOURCE_DIR) / "content/Velk/Player" / (name + ".controller.json");
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return engine::LoadAnimatorControllerJson(
        text.str(), name + ".controller.json", [](std::string_view reference) -> std::shared_ptr<const engine::AnimationClip> {
            constexpr std::string_view prefix = "procedural:";
            // "procedural:Idle" asks for the built-in clip "Idle". A reference shorter than the
            // prefix simply compares unequal, because substr stops at the end of the text. Other
            // references resolve to no clip.
            return reference.substr(0, prefix.size()) == prefix ? engine::ProceduralHumanoidClip(reference.substr(prefix.size()))
                                                                 : nullptr;
        });
}

/// The same as the asset an actor's editor field names.
inline engine::AssetRef<engine::AnimatorControllerAsset> PlayerControllerAsset(const std::string& name)
{
    // A new asset is made on each call, so two actors given the same name do not share a
    // controller object.
    auto asset = std::make_shared<engine::AnimatorControllerAsset>();
    asset->controller = PlayerController(name);
    return engine::AssetRef<engine::AnimatorControllerAsset>(name, asset);
}

// Members are initialised in the order they are declared, and several initialisers depend on that:
// engine needs pm, and the recording actors need processor and journal. Keep new members that use
// these below them.
struct PlayerActorFixture {
    PlayerManagerFixture pm{true};
    engine::Engine& engine = pm.engine;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Install(engine);
    Zumbra::Velk::Common::Input::InputManager* input = nullptr;
    // Has to stay above the actors. The first ProcessorRef() call fills it in during their
    // initialisation; declared lower, its own nullptr initialiser would run afterwards and lose
    // the processor.
    PA::CurrentActorProcessor* processor = nullptr;
    // Shared by the recording actors, so the order of entries also shows the order of events
    // between different actors.
    std::vector<std::string> journal;
    OnFootActor onFoot{"OnFoot", *ProcessorRef(), journal};
    VehicleActor car{"Car", *ProcessorRef(), journal};
    RecordingRagdoll ragdoll{"Ragdoll", *ProcessorRef(), journal};
    RecordingFall fall{"Fall", *ProcessorRef(), journal};
    RecordingParachute parachute{"Parachute", *ProcessorRef(), journal};
    RecordingSwimming swimming{"Swimming", *ProcessorRef(), journal};
    WaterVolume water;
    FakeDefaultView view;
    Mission::Player::ComplexPlayerPresenter* complexBody = nullptr;
    Mission::Player::RagdollPlayerPresenter* ragdollBody = nullptr;
    engine::SceneObject* ragdollTemplate = nullptr;
    engine::Transform* cameraTarget = nullptr;
    int actorChanges = 0;

    // Creates the processor on the first call and returns the same one afterwards, so the actors
    // are all built against one processor. It runs while the fixture is still being initialised
    // and may touch just the members declared above the actors.
    PA::ICurrentActorProcessor* ProcessorRef()
    {
        if (processor == nullptr) {
            engine::SceneObject* object = engine.CreateObject("Actors");
            // Switched off before the component is added, so the processor does not become active
            // until Start() has resolved it.
            object->SetActive(false);
            processor = object->AddComponent<PA::CurrentActorProcessor>();
        }
        return processor;
    }

    explicit PlayerActorFixture(bool ground = true)
    {
        if (ground) {
            engine::PhysicsFixtures::Ground(0.0f);
        }
        // Layer 8 carries the player's bodies and the ragdoll, so it is left out of the ground
        // mask; otherwise the player could count its own body as ground.
        pm.manager->groundedLayerMask = 0xFFFFFFFFu & ~engine::LayerMask::Bit(8) & ~engine::LayerMask::Bit(2);

        // The ragdoll model: the procedural rig with its jointed bodies, on the player's layer.
        ragdollTemplate = engine::CreateHumanoidModel(engine, "RagdollModel");
        ragdollTemplate->SetActive(false);
        std::string error;
        engine::HumanoidRagdoll* built = engine::CreateHumanoidRagdoll(*ragdollTemplate, {}, &error);
        if (built == nullptr) {
            // Thrown from the constructor, so a broken rig stops the test with the builder's
            // message before any body uses the model.
            throw std::runtime_error(error);
        }
        // Needs the finished ragdoll, because the helper's list of rigidbodies is copied from it.
        DescribeHumanoid(*ragdollTemplate, *built);
        ragdollTemplate->SetLayerRecursively(8);
        pm.manager->models[1] = {Mission::Player::PlayerModelType::Ragdoll, engine::Handle<engine::SceneObject>(ragdollTemplate), {}};

        complexBody = AddBody<Mission::Player::ComplexPlayerPresenter>("ComplexBody");
        engine::SceneObject* complexObject = complexBody->GetSceneObject();
        auto* rigidbody = complexObject->AddComponent<engine::Rigidbody>();
        rigidbody->SetMass(70.0f);
        rigidbody->SetConstraints(80);
        complexBody->playerRigidbody = engine::Handle<engine::Rigidbody>(rigidbody);
        complexObject->SetActive(false);

        ragdollBody = AddBody<Mission::Player::RagdollPlayerPresenter>("RagdollBody");
        engine::SceneObject* target = engine.CreateObject("CameraTarget");
        target->GetTransform()->SetParent(ragdollBody->GetTransform(), false);
        cameraTarget = target->GetTransform();
        ragdollBody->cameraTarget = engine::Handle<engine::Transform>(cameraTarget);
        ragdollBody->GetSceneObject()->SetActive(false);

        // A fixed main camera looking along +z: the stick's directions.
        engine::SceneObject* camera = engine.CreateObject("MainCamera");
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>();

        input = engine.CreateObject("Input")->AddComponent<Zumbra::Velk::Common::Input::InputManager>();
        input->PostResolved();
        // Fields are filled by name, with pointers cast to the interface type. This has to be done
        // before Start(), which calls PostResolved() on the processor.
        SetInjected(*pm.manager, "actorProcessor", static_cast<PA::ICurrentActorProcessor*>(processor));
        SetInjected(*processor, "defaultPlayerActor", static_cast<PA::IDefaultPlayerActor*>(&onFoot));
        SetInjected(*processor, "playerManager", static_cast<Mission::Player::IPlayerManager*>(pm.manager));
        SetInjected(*processor, "gameplayTrackingManager",
                    static_cast<Global::TimeTracking::IGameplayTrackingManager*>(&pm.tracking));
    }

    // Makes a body under the manager's object on layer 8, with the animator and IK receiver it
    // refers to. The object is still active on return; the constructor switches it off once the
    // remaining handles are set.
    template <class Body>
    Body* AddBody(const char* name)
    {
        engine::SceneObject* object = engine.CreateObject(name);
        object->GetTransform()->SetParent(pm.managerObject->GetTransform(), false);
        object->SetLayer(8);
        auto* animator = object->AddComponent<engine::Animator>();
        auto* ik = object->AddComponent<Mission::Player::IKReceiver>();
        Body* body = object->AddComponent<Body>();
        body->Animator = engine::Handle<engine::Animator>(animator);
        body->PlayerIKReceiver = engine::Handle<Mission::Player::IKReceiver>(ik);
        return body;
    }

    /// Sets up the manager and the processor (the on-foot stand-in plays), then activates them.
    void Start()
    {
        pm.Start();
        processor->PostResolved();
        processor->GetSceneObject()->SetActive(true);
        // Added last, so actorChanges leaves out changes raised while the processor was being
        // resolved and activated.
        processor->AddListener<Zumbra::Velk::Common::EventController::PlayerActorChangeEvent>(
            Listener<Zumbra::Velk::Common::EventController::PlayerActorEventParametrs>::FromFunction(
                this, 1, [this](const Zumbra::Velk::Common::EventController::PlayerActorEventParametrs&) { ++actorChanges; }),
            EventContextType::Scene);
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine.Step(0.02f);
        }
    }
    // Adding a half rounds to the nearest step: 0.5 s gives 25.5, cut to 25 steps. Without it, a
    // quotient just under a whole number would lose a step.
    void Seconds(float seconds) { Steps(static_cast<int>(seconds / 0.02f + 0.5f)); }
    void Channel(Zumbra::Velk::Common::Input::InputType type, float value) { input->RaiseInputEvent(type, value); }
    bool Played(const std::string& name) const
    {
        // Matches the whole entry, such as "Car.Play", anywhere in the journal; clear the journal
        // first to ask about a later phase.
        return std::find(journal.begin(), journal.end(), name + ".Play") != journal.end();
    }
    int CountOf(const std::string& entry) const
    {
        return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
    }
};

} // namespace actors_test
