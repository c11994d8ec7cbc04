/*
 * Builds a player manager on an engine that advances when a test steps it, and wires it to fakes
 * that count or store the calls they get. The constructor makes the templates, the manager and its
 * bodies and hands over the dependencies; Start then runs the set-up and begins listening. Between
 * those two steps a test can still change stats and settings that the set-up reads. After that,
 * helpers such as Hit, LoadLocation and Run drive the manager, and the outcome is read from the
 * manager itself, the fakes' fields, the bodies and the list of recorded events.
 */
#pragma once

// A player manager with recording services, two fake bodies (simple and ragdoll) and a location with map
// places, stepped by hand.

#include "engine/animation/HumanoidRig.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Collider.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/pool/PoolManager.h"
#include "game/player/IPlayerPresenter.h"
#include "game/player/bodies/PlayerModelHelper.h"
#include "game/player/manager/PlayerManager.h"
#include "game/player/tests/PlayerTestSupport.h"
#include "game/services/scenes/ILoadingView.h"
#include "game/services/tests/ServicesTestSupport.h"
#include "game/world/MapPlacesHelper.h"

#include <memory>
#include <string>
#include <vector>

namespace player_test {

using Mission::Player::PlayerManager;
using Mission::Player::PlayerModelType;

/// A body that records what the manager tells it.
class FakeBody : public engine::Component, public Mission::Player::IPlayerPresenter {
public:
    int ID() const override { return id; }
    void ReceiveCollisionEnter(const engine::Collision&) override {}
    // Activates the body and hangs the model under the body's own transform, so moving the body
    // moves the model too. The context and the avatar are ignored, and the model is held without
    // ownership. A null model is accepted: the body still becomes active and the call still
    // counts.
    void Setup(int newId, Zumbra::Corvane::Core::CorvaneContext*, engine::SceneObject* model,
               std::shared_ptr<const engine::HumanoidAvatar>) override
    {
        id = newId;
        this->model = model;
        GetSceneObject()->SetActive(true);
        if (model != nullptr) {
            model->GetTransform()->SetParent(GetTransform(), true);
        }
        ++setups;
    }
    // Gives back the id and the model but leaves the body object's active state as it is. The
    // model is detached before the pointer is cleared, because afterwards nothing here could reach
    // it. Without a model the id is still reset and the call still counts.
    void DeInit() override
    {
        id = -1;
        if (model != nullptr) {
            model->GetTransform()->SetParent(nullptr, true);
        }
        model = nullptr;
        ++deinits;
    }
    void SetAnimatorController(const std::shared_ptr<engine::RuntimeAnimatorController>&) override {}
    engine::Animator* GetAnimator() const override { return nullptr; }
    // Both bases offer this method. The qualified call selects the component's one; a plain
    // GetTransform() would call this override again without end.
    engine::Transform* GetTransform() const override { return engine::Component::GetTransform(); }
    engine::Transform* GetTransformForEffects() const override { return engine::Component::GetTransform(); }
    engine::NavMeshAgent* GetNavMeshAgent() const override { return nullptr; }
    engine::Rigidbody* GetRigidbody() const override { return GetComponent<engine::Rigidbody>(); }
    engine::Collider* GetMainCollider() const override { return nullptr; }
    // Looks the helper up on the held model at each call, so the answer follows Setup and DeInit
    // and is null while no model is held.
    Mission::Player::PlayerModelHelper* GetModelHelper() const override
    {
        return model != nullptr ? model->GetComponent<Mission::Player::PlayerModelHelper>() : nullptr;
    }
    void GetPlayerColliders(std::vector<engine::Collider*>&) const override {}
    void SetIKReactable(Mission::Player::IIKReactable* reactable) override { ik = reactable; }
    void ResetCameraFollowTarget(bool) override {}
    engine::Transform* GetSubShootVFXPoint() const override { return nullptr; }
    engine::Transform* GetMuzzleTransform() const override { return nullptr; }
    bool GetBodyPartPosRot(engine::HumanoidBone, engine::Vector3&, engine::Quaternion&) const override { return false; }
    void SetWeaponModel(engine::SceneObject* weapon) override { weaponModel = weapon; }
    // Copies the list of pointers, not the clothes they point to. The counter lets a test tell a
    // repeated dressing with the same clothes from no dressing at all.
    void SetClothes(const std::vector<Zumbra::Velk::Common::Clothes::ClothesInfo*>& clothes) override
    {
        lastClothes = clothes;
        ++dressings;
    }
    void ShowWeapon(bool) override {}
    void ToggleHatAccessory(bool) override {}
    void ToggleBackpackAccessory(bool) override {}
    void ToggleActiveModel(bool) override {}

    // -1 means not set up; DeInit restores it.
    int id = -1;
    engine::SceneObject* model = nullptr;
    engine::SceneObject* weaponModel = nullptr;
    Mission::Player::IIKReactable* ik = nullptr;
    std::vector<Zumbra::Velk::Common::Clothes::ClothesInfo*> lastClothes;
    // These counters only grow. A test interested in one step saves the value first and compares
    // afterwards.
    int setups = 0;
    int deinits = 0;
    int dressings = 0;
};

// Bodies are requested by C++ type, as in ChangePlayerPresenter<FakeRagdollBody>(), so each kind
// needs its own class although the recording is shared.
class FakeSimpleBody final : public FakeBody {
public:
    ENGINE_TYPE_INLINE(FakeSimpleBody, engine::Component, "Test.Player.FakeSimpleBody") {}
    PlayerModelType UsedModelType() const override { return PlayerModelType::Simple; }
};

// UsedModelType ties this body to the Ragdoll entry of manager->models, so switching to it also
// switches the model.
class FakeRagdollBody final : public FakeBody {
public:
    ENGINE_TYPE_INLINE(FakeRagdollBody, engine::Component, "Test.Player.FakeRagdollBody") {}
    PlayerModelType UsedModelType() const override { return PlayerModelType::Ragdoll; }
};

// Nothing resets the counters, events or health, so table-driven tests build a new fixture for
// each row.
struct PlayerManagerFixture {
    // As the first member, the engine is constructed before the fakes and destroyed after them.
    // The constructor body relies on it for creating objects.
    engine::Engine engine;
    FakeActorProcessor processor;
    FakeSceneManager scenes;
    FakeInventory inventory;
    FakeMap map;
    services_test::FakeLoadingView loading;
    FakeTimeScale timeScale;
    FakeExp exp;
    FakeVfx vfx;
    FakeQuests quests;
    FakeCommonController commonController;
    FakeYouDied youDied;
    FakeCommonView commonView;
    FakeSound sound;
    FakeStats stats;
    FakeSlots slots;
    FakeBattlefields battlefields;
    FakeNpcs npcs;
    FakePolice police;
    FakeTracking tracking;
    FakeAds ads;
    FakeRemoteConfig remoteConfig;
    FakeDontDie dontDie;
    FakeSectors sectors;
    FakeAchievements achievements;

    // These pointers don't own anything: they refer to objects and components created through the
    // engine. After a test destroys one of those objects, its pointer here must not be used again.
    engine::SceneObject* services = nullptr;
    Zumbra::Velk::Common::Pool::PoolManager* pool = nullptr;
    Mission::RuntimeID::RuntimeGeneratorID* ids = nullptr;
    engine::SceneObject* simpleTemplate = nullptr;
    engine::SceneObject* ragdollTemplate = nullptr;
    engine::SceneObject* managerObject = nullptr;
    PlayerManager* manager = nullptr;
    FakeSimpleBody* simpleBody = nullptr;
    FakeRagdollBody* ragdollBody = nullptr;
    // Names of the watched events in order of arrival, with one entry per event, so repeats can be
    // counted.
    std::vector<std::string> events;

    /// humanoid: the simple model is the procedural rig with a standing capsule (for bodies that move).
    explicit PlayerManagerFixture(bool humanoid = false)
    {
        services = engine.CreateObject("Services");
        // The pool and the id generator are components on an object, not recording fakes, so
        // models really leave and return to the pool during a body switch.
        pool = services->AddComponent<Zumbra::Velk::Common::Pool::PoolManager>();
        ids = services->AddComponent<Mission::RuntimeID::RuntimeGeneratorID>();
        simpleTemplate = humanoid ? MakeHumanoidTemplate("SimpleModel") : MakeModelTemplate("SimpleModel", false);
        ragdollTemplate = MakeModelTemplate("RagdollModel", true);

        managerObject = engine.CreateObject("Player");
        // The object goes inactive before the component is added and stays so until Start has run
        // PostResolved. That leaves room to finish the settings and dependencies below first.
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<PlayerManager>();
        // Maps each model type to its template. A body's UsedModelType must have an entry here for
        // the manager to find a model for it.
        manager->models = {{PlayerModelType::Simple, engine::Handle<engine::SceneObject>(simpleTemplate), {}},
                           {PlayerModelType::Ragdoll, engine::Handle<engine::SceneObject>(ragdollTemplate), {}}};
        // The fields are a stat value, the action, the base cost and the name of the stat. With no
        // stat named, the cost is the first plus the third: 0 + 1 for a sprint, 0 + 10 for a jump.
        manager->staminaConfigs = {{0.0f, Mission::Player::StaminaActionType::Sprint, 1.0f, ""},
                                   {0.0f, Mission::Player::StaminaActionType::Jump, 10.0f, ""}};
        // The death tests are timed around these five seconds: 4.5 seconds of steps stay short of
        // them, 5.5 go past.
        manager->resurrectTime = 5.0f;
        manager->maxArmor = 100.0f;
        // The simple body is created before the ragdoll one, and the set-up test expects the first
        // body to become current. Swapping the two blocks would change the starting body.
        engine::SceneObject* simple = engine.CreateObject("SimpleBody");
        simple->GetTransform()->SetParent(managerObject->GetTransform(), false);
        simpleBody = simple->AddComponent<FakeSimpleBody>();
        simple->SetActive(false);
        engine::SceneObject* ragdoll = engine.CreateObject("RagdollBody");
        ragdoll->GetTransform()->SetParent(managerObject->GetTransform(), false);
        ragdollBody = ragdoll->AddComponent<FakeRagdollBody>();
        ragdoll->SetActive(false);
        // Comes last because the pool and id pointers must be filled before they are handed over.
        Inject();
    }

    /// A model template: a root with the model helper, a hips bone and (for the ragdoll) two bodies.
    engine::SceneObject* MakeModelTemplate(const std::string& name, bool ragdoll)
    {
        engine::SceneObject* root = engine.CreateObject(name);
        // The template stays inactive, since it serves as a source for models and not as a visible
        // player.
        root->SetActive(false);
        auto* helper = root->AddComponent<Mission::Player::PlayerModelHelper>();
        engine::SceneObject* hips = engine.CreateObject("Hips");
        hips->GetTransform()->SetParent(root->GetTransform(), false);
        // Tests of pose copying move the hips away from this rest position, so a copied pose can
        // be told from an untouched template.
        hips->GetTransform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
        helper->BodyBones.push_back({engine::HumanoidBone::Hips, engine::Handle<engine::Transform>(hips->GetTransform())});
        if (ragdoll) {
            // The order matters: index 0 is the lower part and index 1 the upper. The ragdoll test
            // hits at height 1.6 and expects the push on index 1.
            for (const float height : {1.0f, 1.6f}) {
                engine::SceneObject* part = engine.CreateObject("Part");
                part->GetTransform()->SetParent(root->GetTransform(), false);
                part->GetTransform()->SetLocalPosition({0.0f, height, 0.0f});
                part->AddComponent<engine::SphereCollider>();
                auto* body = part->AddComponent<engine::Rigidbody>();
                // Without gravity the parts don't start falling, so the speed after a step comes
                // from the push.
                body->SetUseGravity(false);
                helper->Rigidbodies.push_back(engine::Handle<engine::Rigidbody>(body));
            }
        }
        return root;
    }

    /// The procedural rig with every bone listed, a standing capsule as the main collider, on layer 8.
    engine::SceneObject* MakeHumanoidTemplate(const std::string& name)
    {
        engine::SceneObject* root = engine::CreateHumanoidModel(engine, name);
        root->SetActive(false);
        // With a height of 1.8 and its centre at 0.9, the capsule spans 0 to 1.8, so its lower end
        // rests at the root's origin.
        auto* collider = root->AddComponent<engine::CapsuleCollider>(0.3f, 1.8f, 1, engine::Vector3(0.0f, 0.9f, 0.0f));
        auto* helper = root->AddComponent<Mission::Player::PlayerModelHelper>();
        helper->Colliders.push_back(engine::Handle<engine::Collider>(collider));
        for (int i = 0; i < engine::kHumanoidBoneCount; ++i) {
            const auto bone = static_cast<engine::HumanoidBone>(i);
            // Bones are matched by name among the root's descendants. One that isn't found is left
            // out of the list rather than stored as an empty handle.
            if (engine::Transform* t = engine::FindDescendant(*root->GetTransform(), engine::HumanoidBoneName(bone))) {
                helper->BodyBones.push_back({bone, engine::Handle<engine::Transform>(t)});
            }
        }
        // Done after the rig is complete, so the children get the layer as well as the root.
        root->SetLayerRecursively(8);
        return root;
    }

    // Hands the manager its dependencies as interface pointers. Each cast converts to the exact
    // interface, adjusting the address where a class has several bases. It has to run before
    // PostResolved; the constructor takes care of that.
    void Inject()
    {
        SetInjected(*manager, "actorProcessor", static_cast<Mission::PlayerActors::ICurrentActorProcessor*>(&processor));
        SetInjected(*manager, "loadSceneManager", static_cast<Global::Scenes::ILoadSceneManager*>(&scenes));
        SetInjected(*manager, "poolManager", static_cast<Zumbra::Velk::Common::Pool::IPoolManager*>(pool));
        SetInjected(*manager, "inventoryManager", static_cast<Mission::Inventory::IInventoryManager*>(&inventory));
        SetInjected(*manager, "generatorID", static_cast<Mission::RuntimeID::IRuntimeGeneratorID*>(ids));
        SetInjected(*manager, "mapManager", static_cast<Mission::Map::IMapManager*>(&map));
        SetInjected(*manager, "loadingView", static_cast<Global::Loading::ILoadingView*>(&loading));
        SetInjected(*manager, "timeScaleManager", static_cast<Global::Time::ITimeScaleManager*>(&timeScale));
        SetInjected(*manager, "expManager", static_cast<Mission::Player::ExpManager::IExpManager*>(&exp));
        SetInjected(*manager, "vfxManager", static_cast<Global::VFX::IVFXManager*>(&vfx));
        SetInjected(*manager, "questManager", static_cast<Mission::Quests::IQuestManager*>(&quests));
        SetInjected(*manager, "commonGameUiController",
                    static_cast<Mission::UI::ICommonGameUIController*>(&commonController));
        SetInjected(*manager, "youDiedView", static_cast<Mission::UI::IYouDiedView*>(&youDied));
        SetInjected(*manager, "commonGameView", static_cast<Mission::UI::ICommonGameView*>(&commonView));
        SetInjected(*manager, "soundManager", static_cast<Global::Sound::ISoundManager*>(&sound));
        SetInjected(*manager, "statsManager", static_cast<Global::Stats::IStatsManager*>(&stats));
        SetInjected(*manager, "slotsManager", static_cast<Global::Slots::ISlotsManager*>(&slots));
        SetInjected(*manager, "battlefieldManager", static_cast<Mission::Battlefield::IBattlefieldManager*>(&battlefields));
        SetInjected(*manager, "npcManager", static_cast<Mission::NPC::INPCManager*>(&npcs));
        SetInjected(*manager, "policeManager", static_cast<Mission::Police::IPoliceManager*>(&police));
        SetInjected(*manager, "gameplayTrackingManager",
                    static_cast<Global::TimeTracking::IGameplayTrackingManager*>(&tracking));
        SetInjected(*manager, "adsManager", static_cast<Global::Ads::IAdsManager*>(&ads));
        SetInjected(*manager, "remoteConfigManager", static_cast<Global::RemoteConfig::IRemoteConfigManager*>(&remoteConfig));
        SetInjected(*manager, "dontDieManager", static_cast<Mission::Player::IDontDieManager*>(&dontDie));
        SetInjected(*manager, "sectorManager", static_cast<Zumbra::Velk::Common::SectorManager::ISectorManager*>(&sectors));
        SetInjected(*manager, "achievementManager",
                    static_cast<Global::Achievements::IAchievementManager*>(&achievements));
    }

    /// Runs the set-up, activates the manager and records the events named in `watched`.
    void Start()
    {
        // PostResolved may throw, and then the object stays inactive and nothing is watched.
        // Watching begins after activation, so events raised during the set-up are missing from
        // the list and counts start at zero.
        manager->PostResolved();
        managerObject->SetActive(true);
        Watch<EC::PlayerHPChangeEvent>("HP");
        Watch<EC::PlayerStaminaChangeEvent>("Stamina");
        Watch<EC::PlayerArmorChangeEvent>("Armor");
        Watch<EC::PlayerDieEvent>("Die");
        Watch<EC::PlayerRessurectEvent>("Ressurect");
        Watch<EC::PlayerPresenterChangeEvent>("Presenter");
        Watch<EC::PlayerTriggerEnterEvent>("TriggerEnter");
    }

    // Subscribes one recorder for an event type. The address of the name is passed along with the
    // fixture pointer, so recorders with different names pass different numbers. The callback
    // keeps its own copy of the text and uses this, so the fixture must outlive any event.
    template <class TEvent>
    void Watch(const char* name)
    {
        const std::string text = name;
        manager->AddListener<TEvent>(
            Listener<EC::PlayerEventParametrs>::FromFunction(this, reinterpret_cast<std::uintptr_t>(name),
                                                              [this, text](const EC::PlayerEventParametrs& p) {
                                                                  events.push_back(text);
                                                                  lastEvent = p;
                                                              }),
            EventContextType::Scene);
    }
    int CountEvents(const std::string& name) const
    {
        int n = 0;
        for (const std::string& e : events) {
            n += e == name ? 1 : 0;
        }
        return n;
    }

    /// A location scene whose map places are the given kinds, each at x = 10 × its number.
    engine::Scene* MakeLocation(const std::vector<Zumbra::Velk::Common::Map::PlaceType>& kinds, bool withHelper = true)
    {
        // The counter gives each location a new name, so a test can load several without
        // registering one name twice.
        const std::string name = "Location" + std::to_string(++locations);
        // The kinds are captured by value, so the builder doesn't depend on how long the caller's
        // list lives.
        engine.Scenes().RegisterScene(name, [kinds, withHelper](engine::Scene& scene) {
            if (!withHelper) {
                scene.CreateObject("Nothing");
                return;
            }
            engine::SceneObject* placesObject = scene.CreateObject("MapPlaces");
            auto* helper = placesObject->AddComponent<Zumbra::Velk::Common::Map::MapPlacesHelper>();
            for (const auto kind : kinds) {
                engine::SceneObject* point = scene.CreateObject("Place");
                // The place's number decides its position, whatever its order in the list: Home is
                // 1 and stands at 10, Hospital is 2 and stands at 20. A test can therefore tell
                // from x alone which place was chosen.
                point->GetTransform()->SetPosition({10.0f * static_cast<float>(kind), 0.0f, 0.0f});
                helper->places.push_back({kind, Zumbra::Velk::Common::Map::MapIconType::None,
                                          engine::Handle<engine::Transform>(point->GetTransform())});
            }
        });
        // Loaded additively, so the scene holding the manager and its bodies stays.
        return engine.Scenes().LoadScene(name, engine::LoadSceneMode::Additive).scene;
    }

    /// Loads a location with the kinds of places and returns the x of the body afterwards.
    void LoadLocation(const std::vector<Zumbra::Velk::Common::Map::PlaceType>& kinds)
    {
        // Reports the new scene through the scene manager fake, the route by which the manager
        // learns of it. Call Start first, and read the resulting position with BodyX.
        scenes.Loaded(MakeLocation(kinds), Global::Scenes::SceneType::Location);
    }

    // Needs a current body, so it is for use after Start.
    float BodyX() const { return manager->GetCurrentPlayerPresenter()->GetTransform()->Position().x; }

    // Aims at the manager's own id. The default attacker 99 is neither the player, whose own hits
    // are ignored, nor a cop unless a test lists it.
    void Hit(float damage, Mission::UniversalDialing::DamageType type = Mission::UniversalDialing::DamageType::Bullet,
             int attacker = 99)
    {
        manager->Hit(manager->GetPlayerID(), attacker, damage, type, engine::Vector3::Zero(), engine::Vector3::Forward());
    }
    /// Steps frames of dt game seconds.
    void Run(float seconds, float dt = 0.1f)
    {
        // The small margin absorbs rounding in the summed steps. For 4.5 seconds at 0.1 it gives
        // 45 steps, where a sum landing just under 4.5 would otherwise add a 46th.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            engine.Step(dt);
        }
    }

    // Holds the latest watched event of whatever kind, so read it before another one overwrites
    // it.
    EC::PlayerEventParametrs lastEvent;
    int locations = 0;
};

} // namespace player_test
