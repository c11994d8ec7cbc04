/*
 * Runs the balloon manager and its controllers in a stepped physics world and checks lifting,
 * towing, rope breaking, bursting and changes of owner. BalloonStage builds the world, injects
 * recording fakes into the manager and activates it only afterwards. A test attaches a body
 * through a TestMover, which registers the object with the manager and keeps its controller; the
 * manager calls back into that mover to tow, stop or burst. MoverStepper advances the controllers
 * inside the physics step, so lift acts only while the test steps the engine.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/LineRenderer.h"
#include "engine/render/RenderTypes.h"
#include "game/actors/abilities/Balloons.h"
#include "game/actors/tests/AbilityTestSupport.h"
#include "game/framework/pool/PoolManager.h"
#include "game/quests/IQuestAction.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace actors_test {
namespace {

using ButtonType = Mission::UI::AerostatButtonType;

// A player reduced to a position and an event controller: the test moves it by assigning the
// position. There is no presenter, and hits are ignored.
class BalloonPlayer final : public Mission::Player::IPlayerManager {
public:
    Mission::Player::IPlayerPresenter* GetCurrentPlayerPresenter() const override { return nullptr; }
    engine::Vector3 GetPlayerPosition() const override { return position; }
    void AddListenerOf(std::type_index e, const Listener<EC::PlayerEventParametrs>& l, EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<EC::PlayerEventParametrs>& l, EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    void Hit(int, int, float, Mission::UniversalDialing::DamageType, const engine::Vector3&, const engine::Vector3&) override {}
    engine::Vector3 position;
    EC::EventController<EC::PlayerEvent, EC::PlayerEventParametrs> controller;
};

// Keeps the whole sequence of button changes. Last() answers None both when the button was hidden
// and when it was never toggled.
class ButtonRecorder final : public FakeController<Mission::UI::IDefaultUIController> {
public:
    void ToggleAerostatButton(ButtonType type) override { shown.push_back(type); }
    ButtonType Last() const { return shown.empty() ? ButtonType::None : shown.back(); }
    std::vector<ButtonType> shown;
};

// Writes tying and untying into one list, so tests can check their order as well as their number.
class TieJournal final : public Mission::QuestManager::IQuestAction {
public:
    void AerostatBind(int id) override { log.push_back("bind " + std::to_string(id)); }
    void AerostatBrakeBind(int id) override { log.push_back("break " + std::to_string(id)); }
    std::vector<std::string> log;
};
class TieQuests final : public Mission::Quests::IQuestManager {
public:
    Mission::QuestManager::IQuestAction& GetActionReceiver() override { return journal; }
    TieJournal journal;
};

/// A mover of test bodies that attaches balloons as the entity managers do.
class TestMover final : public IAerostatMover {
public:
    // The height is the lift above the attach point, which differs between cars and props. The
    // registry is held by reference and must outlive the mover.
    TestMover(IAerostatManager& registry, float height) : registry(registry), height(height) {}
    void Attach(int id, engine::Rigidbody* body, const engine::Vector3& worldPoint)
    {
        // Registration comes first because it supplies the balloon that the controller is
        // initialised with.
        Ballon* ballon = registry.RegisterAerostat(id, this);
        auto controller = std::make_shared<AerostatController>();
        controller->Init(ballon);
        // Stored in the body's local space, so the attach point moves and turns with the body.
        controller->Attach(body, body->GetTransform()->InverseTransformPoint(worldPoint));
        // The target is an absolute height: a point at y = 1.5 gives 1.5 plus this mover's lift.
        controller->SetHeight(worldPoint.y + height);
        controllers[id] = controller;
    }
    /// Takes over an object with its controller (a vehicle changing owner): registers, then re-attaches.
    void TakeOver(int id, std::shared_ptr<AerostatController> controller, engine::Rigidbody* body)
    {
        // Registering makes this mover the one the manager calls, while the object keeps its
        // balloon. The controller is attached afterwards with its old local attach point, so the
        // balloon sits at the same spot on the new body.
        registry.RegisterAerostat(id, this);
        controller->Attach(body, controller->GetAttachPoint());
        controllers[id] = std::move(controller);
    }
    void Step()
    {
        for (auto& [id, controller] : controllers) {
            controller->ProceedFixedUpdate();
        }
    }
    void MoveAerostatToPoint(int id, const engine::Vector3& point) override
    {
        // Noted before the lookup, so a request for an unknown id shows up in the list as well.
        moves.push_back(point);
        if (auto found = controllers.find(id); found != controllers.end()) {
            found->second->MoveToPoint(point);
        }
    }
    void GetAttachPoint(int id, engine::Transform*& transform, engine::Vector3& local) override
    {
        // Both outputs are cleared first, so an unknown id yields a null transform and a zero
        // point instead of stale values.
        transform = nullptr;
        local = engine::Vector3::Zero();
        if (auto found = controllers.find(id); found != controllers.end()) {
            found->second->GetAttachPoint(transform, local);
        }
    }
    void BlowBallon(int id) override
    {
        if (auto found = controllers.find(id); found != controllers.end()) {
            // The local pointer keeps the controller alive after the erase, since its balloon is
            // still needed below. Erasing before RemoveBallon means that a call back into this
            // mover no longer finds the object.
            std::shared_ptr<AerostatController> controller = found->second;
            controllers.erase(found);
            registry.RemoveBallon(controller->GetBallon());
        }
    }
    void StopFollow(int id) override
    {
        // Counts each request, even for an object this mover does not hold.
        ++stops;
        if (auto found = controllers.find(id); found != controllers.end()) {
            found->second->StopFollow();
        }
    }
    float GetBallonHeight() const override { return height; }

    IAerostatManager& registry;
    float height;
    // Shared, so a test can hold a controller while it passes from one mover to another.
    std::map<int, std::shared_ptr<AerostatController>> controllers;
    std::vector<engine::Vector3> moves;
    int stops = 0;
};

/// Steps the movers inside each physics step, as the entity managers do.
class MoverStepper final : public engine::Component {
public:
    ENGINE_TYPE_INLINE(MoverStepper, engine::Component, "Test.Abilities.MoverStepper") {}
    std::unique_ptr<engine::Component> Clone() const override { return nullptr; }
    void RemapReferences(const engine::ReferenceRemap&) override {}
    // Moves the controllers once per physics step, cars before props, in the order of the list.
    void OnPhysicsStep() override
    {
        for (TestMover* mover : movers) {
            mover->Step();
        }
    }
    std::vector<TestMover*> movers;
};

// Members are built in the order they are declared, and this matters: the engine precedes the
// world installed on it, and the injected fakes precede the movers. A test creates one stage on
// its stack and gets a fresh world.
struct BalloonStage {
    engine::Engine engine;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Install(engine);
    std::unique_ptr<engine::AssetDatabase> assets;
    Zumbra::Velk::Common::Pool::PoolManager* pool = nullptr;
    Mission::RuntimeID::RuntimeGeneratorID* ids = nullptr;
    BalloonPlayer player;
    FakeInput input;
    FakeCamera camera;
    ButtonRecorder buttons;
    FakeVfx vfx;
    FakeSound sound;
    TieQuests quests;
    FakeTracking tracking;
    // Must be declared before the movers. Their initialisers call Registry(), which fills this
    // pointer; declared later, it would be reset to null after that.
    AerostatManager* manager = nullptr;
    MoverStepper* stepper = nullptr;
    TestMover cars;
    TestMover props;

    // The first Registry() call creates the manager and the second returns the same one, so both
    // movers share it.
    BalloonStage() : cars(Registry(), AerostatHeights::CarHeight), props(Registry(), AerostatHeights::PDOHeight)
    {
        engine::RegisterRenderTypes();
        assets = std::make_unique<engine::AssetDatabase>(std::filesystem::path(VELK_SOURCE_DIR) / "game/actors/tests/data",
                                                         &engine);
        std::string error;
        std::shared_ptr<engine::Prefab> balloon = assets->LoadPrefab("Abilities/Balloon.prefab.json", &error);
        EXPECT_NE(balloon, nullptr) << error;
        pool = engine.CreateObject("Pool")->AddComponent<Zumbra::Velk::Common::Pool::PoolManager>();
        ids = engine.CreateObject("Ids")->AddComponent<Mission::RuntimeID::RuntimeGeneratorID>();
        // Generated ids continue from 1000, which keeps balloon ids apart from small object ids
        // such as 5.
        ids->SetLastId(1000);
        manager->ballonTemplate = engine::AssetRef<engine::Prefab>("Abilities/Balloon.prefab.json", balloon);
        // Each cast hands the object over as the interface type it is injected as.
        SetInjected(*manager, "poolManager", static_cast<Zumbra::Velk::Common::Pool::IPoolManager*>(pool));
        SetInjected(*manager, "playerManager", static_cast<Mission::Player::IPlayerManager*>(&player));
        SetInjected(*manager, "inputManager", static_cast<Zumbra::Velk::Common::Input::IInputManager*>(&input));
        SetInjected(*manager, "cameraManager", static_cast<Mission::Camera::ICameraManager*>(&camera));
        SetInjected(*manager, "defaultUIController", static_cast<Mission::UI::IDefaultUIController*>(&buttons));
        SetInjected(*manager, "runtimeGeneratorID", static_cast<Mission::RuntimeID::IRuntimeGeneratorID*>(ids));
        SetInjected(*manager, "vfxManager", static_cast<Global::VFX::IVFXManager*>(&vfx));
        SetInjected(*manager, "soundManager", static_cast<Global::Sound::ISoundManager*>(&sound));
        SetInjected(*manager, "questManager", static_cast<Mission::Quests::IQuestManager*>(&quests));
        SetInjected(*manager, "gameplayTrackingManager", static_cast<Global::TimeTracking::IGameplayTrackingManager*>(&tracking));
        // Runs once all dependencies are in place, and the object is activated only after that.
        manager->PostResolved();
        manager->GetSceneObject()->SetActive(true);
        stepper = engine.CreateObject("Movers")->AddComponent<MoverStepper>();
        stepper->movers = {&cars, &props};
    }
    /// The manager is made before the movers, which hold it.
    IAerostatManager& Registry()
    {
        if (manager == nullptr) {
            engine::SceneObject* object = engine.CreateObject("Balloons");
            // Switched off before the components are added, so the manager does not start working
            // before its dependencies are injected.
            object->SetActive(false);
            object->AddComponent<engine::LineRenderer>();
            manager = object->AddComponent<AerostatManager>();
        }
        return *manager;
    }
    engine::Rigidbody* Body(const engine::Vector3& position, float mass = 1000.0f)
    {
        engine::SceneObject* object = engine.CreateObject("Lifted");
        object->GetTransform()->SetPosition(position);
        object->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(2.0f, 1.0f, 4.0f));
        auto* body = object->AddComponent<engine::Rigidbody>();
        body->SetMass(mass);
        return body;
    }
    void Run(float seconds)
    {
        // The small margin absorbs rounding in the running sum, which could otherwise add a step:
        // 0.46 seconds gives 23 steps of 0.02.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.02f) {
            engine.Step(0.02f);
        }
    }
    // The object must have a balloon, because StatusOf returns null for one without.
    int BalloonIdOf(int objectId) const { return manager->StatusOf(objectId)->ID; }
    void Aim(int id)
    {
        Mission::Camera::CameraRayResult focus;
        // Slightly ahead of the current time, so the result counts as a new one. An id of -1
        // stands for a ray that hit nothing.
        focus.Time = engine::Time::TimeSinceLevelLoad() + 1e-3f;
        focus.GotObject = id != -1;
        focus.HittedId = id;
        camera.focus = focus;
    }
    void Tie(int objectId)
    {
        Aim(objectId);
        // The manager has to see the aim in an update before it offers the object; a press without
        // this step would tie nothing.
        engine.Step(0.02f);
        input.RaiseInputEvent(InputType::AerostatBind, 1.0f);
        input.RaiseInputEvent(InputType::AerostatBind, 0.0f);
    }
};

TEST(Balloons, AnObjectHasOneBalloonWhateverHowOftenItIsRegistered)
{
    BalloonStage s;
    engine::Rigidbody* car = s.Body(engine::Vector3(0.0f, 1.0f, 0.0f));
    s.cars.Attach(5, car, engine::Vector3(0.0f, 1.5f, 0.0f));
    Ballon* first = s.cars.controllers[5]->GetBallon();
    ASSERT_NE(first, nullptr);
    // The second call names another mover. The balloon stays, the mover is replaced, and the
    // attachment is tracked once rather than twice.
    EXPECT_EQ(s.manager->RegisterAerostat(5, &s.props), first) << "the same balloon, with the new mover";
    EXPECT_EQ(s.manager->StatusOf(5)->Mover, &s.props);
    EXPECT_EQ(s.tracking.events[static_cast<int>(Global::TimeTracking::TrackingId::AerostatAttached)], 1);
    EXPECT_TRUE(s.manager->IsContainsID(first->ID()));
    EXPECT_FALSE(s.manager->IsContainsID(5)) << "the manager answers for balloon ids only";
    EXPECT_EQ(s.manager->GetTargetType(), Zumbra::Velk::Common::EntityType::PDO);
}

TEST(Balloons, OnlyHitsOfMoreThanOneDamageBurstABalloon)
{
    struct Case {
        float damage;
        bool bursts;
    };
    // The limit itself does not burst: 1.0 leaves the balloon whole and 1.01 destroys it. Each
    // case gets its own stage, so an earlier burst cannot influence the next.
    for (const Case c : {Case{0.5f, false}, Case{1.0f, false}, Case{1.01f, true}, Case{40.0f, true}}) {
        BalloonStage s;
        s.cars.Attach(5, s.Body(engine::Vector3(0.0f, 1.0f, 0.0f)), engine::Vector3(0.0f, 1.5f, 0.0f));
        const int balloon = s.BalloonIdOf(5);
        // Hits are addressed to the balloon's own id, while the status is looked up by the id of
        // the object it carries.
        s.manager->Hit(balloon, 1, c.damage, Mission::UniversalDialing::DamageType::Bullet, {}, {});
        EXPECT_EQ(s.manager->StatusOf(5) == nullptr, c.bursts) << "damage " << c.damage;
    }
}

TEST(Balloons, ABalloonLiftsNothingWhileInflatingThenHoldsTheObjectAtItsHeight)
{
    BalloonStage s;
    engine::PhysicsFixtures::Ground(0.0f);
    engine::Rigidbody* car = s.Body(engine::Vector3(0.0f, 0.5f, 0.0f));
    // Lets the body settle on the ground, so that its rest height is measured rather than assumed.
    s.Run(0.5f);
    const float rest = car->Position().y;
    s.cars.Attach(5, car, car->Position() + engine::Vector3(0.0f, 0.5f, 0.0f));
    const float target = s.cars.controllers[5]->Height();
    // 23 steps, which still lie within the inflation.
    s.Run(0.46f);
    EXPECT_NEAR(car->Position().y, rest, 0.02f) << "no lift during the inflation";
    s.Run(10.0f);
    EXPECT_NEAR(car->Position().y, target, 3.0f) << "risen to its height";
    // Both extremes start far outside the possible range, so the first sample replaces them.
    float lowest = 1e9f;
    float highest = -1e9f;
    float sum = 0.0f;
    // 300 samples at 0.1 seconds cover 30 seconds. Single samples may swing 3 m around the target,
    // but their average has to lie within 1 m, so a steady offset would fail.
    for (int i = 0; i < 300; ++i) {
        s.Run(0.1f);
        lowest = std::min(lowest, car->Position().y);
        highest = std::max(highest, car->Position().y);
        sum += car->Position().y;
    }
    EXPECT_GT(lowest, target - 3.0f) << "it hovers about the height and never drops back";
    EXPECT_LT(highest, target + 3.0f);
    EXPECT_NEAR(sum / 300.0f, target, 1.0f);
    Ballon* ballon = s.cars.controllers[5]->GetBallon();
    // The balloon floats one rope length above the attach point, measured in world space from the
    // lifted body.
    EXPECT_NEAR(ballon->GetTransform()->Position().y, car->GetTransform()->TransformPoint(s.cars.controllers[5]->GetAttachPoint()).y +
                                                           ballon->RopeLenght,
                0.1f);
}

TEST(Balloons, TheTiedObjectIsTowedOnlyBeyondOneMetreToThePlayersHeightPlusItsLift)
{
    BalloonStage s;
    s.cars.Attach(5, s.Body(engine::Vector3(0.0f, 1.0f, 0.0f)), engine::Vector3(0.0f, 1.5f, 0.0f));
    s.Tie(5);
    ASSERT_EQ(s.manager->BindedId(), 5);
    EXPECT_EQ(s.quests.journal.log, (std::vector<std::string>{"bind 5"}));
    // The player is about 2 m higher than the body but only 0.8 m away sideways, so the 1 m limit
    // has to be measured horizontally.
    s.player.position = engine::Vector3(0.8f, 3.0f, 0.0f);
    // Drops whatever was requested while tying, so the list shows only what the next step asks
    // for.
    s.cars.moves.clear();
    s.engine.Step(0.02f);
    EXPECT_TRUE(s.cars.moves.empty()) << "within 1 m nothing is towed";
    s.player.position = engine::Vector3(4.0f, 3.0f, 0.0f);
    s.engine.Step(0.02f);
    ASSERT_FALSE(s.cars.moves.empty());
    // The target takes x and z from the player and adds the mover's lift to the player's height of
    // 3.
    EXPECT_EQ(s.cars.moves.back(), engine::Vector3(4.0f, 3.0f + AerostatHeights::CarHeight, 0.0f));
    EXPECT_EQ(s.buttons.Last(), ButtonType::Unbind);
}

TEST(Balloons, TheRopeBreaksAfterThreeSecondsBeyondTenMetresAndCountsAgainOnReturn)
{
    BalloonStage s;
    engine::Rigidbody* car = s.Body(engine::Vector3(0.0f, 1.0f, 0.0f));
    // Kinematic, so neither balloon nor tow moves the body and the distance depends on the player
    // alone.
    car->SetIsKinematic(true);
    s.cars.Attach(5, car, engine::Vector3(0.0f, 1.5f, 0.0f));
    s.Tie(5);
    s.player.position = engine::Vector3(12.0f, 0.0f, 0.0f);
    s.Run(2.5f);
    EXPECT_EQ(s.manager->BindedId(), 5);
    // 2.5 seconds have been counted by now. Without the reset, the 2.9 seconds that follow would
    // add up to 5.4 and break the rope too early.
    s.player.position = engine::Vector3(8.0f, 0.0f, 0.0f);
    s.engine.Step(0.02f);
    EXPECT_FLOAT_EQ(s.manager->BindBreakTimer(), 0.0f) << "coming back within 10 m resets the count";
    s.player.position = engine::Vector3(12.0f, 0.0f, 0.0f);
    s.Run(2.9f);
    EXPECT_EQ(s.manager->BindedId(), 5);
    // 2.9 + 0.2 = 3.1 seconds, just over the limit of three.
    s.Run(0.2f);
    EXPECT_EQ(s.manager->BindedId(), -1);
    EXPECT_EQ(s.cars.stops, 1);
    EXPECT_EQ(s.quests.journal.log, (std::vector<std::string>{"bind 5", "break 5"}));
}

TEST(Balloons, BurstingTheTiedObjectsBalloonBreaksTheRopeFirst)
{
    BalloonStage s;
    s.cars.Attach(5, s.Body(engine::Vector3(0.0f, 1.0f, 0.0f)), engine::Vector3(0.0f, 1.5f, 0.0f));
    s.Tie(5);
    // Takes the id of the carrying object, not of the balloon. The tie is released as part of the
    // burst, so "break 5" is logged without a further step.
    s.manager->ForceBlow(5);
    EXPECT_EQ(s.manager->BindedId(), -1);
    EXPECT_EQ(s.manager->StatusOf(5), nullptr);
    EXPECT_EQ(s.quests.journal.log, (std::vector<std::string>{"bind 5", "break 5"}));
}

TEST(Balloons, RopingABalloonBurstsItAndTheRopeHoldsTheBalloon)
{
    BalloonStage s;
    s.cars.Attach(5, s.Body(engine::Vector3(0.0f, 1.0f, 0.0f)), engine::Vector3(0.0f, 1.5f, 0.0f));
    Ballon* ballon = s.cars.controllers[5]->GetBallon();
    engine::Transform* attach = nullptr;
    // Uses the balloon's id. The transform comes back through the last argument and has to be the
    // balloon's own, not that of the object it carried.
    s.manager->Drag(ballon->ID(), engine::Vector3(0.0f, 0.0f, -1.0f), 10.0f, attach);
    EXPECT_EQ(attach, ballon->GetTransform());
    EXPECT_EQ(s.manager->StatusOf(5), nullptr);
    // The object loses its balloon at once, but the balloon's scene object stays until the burst
    // has played, within these 0.6 seconds.
    s.Run(0.6f);
    EXPECT_FALSE(ballon->GetSceneObject()->ActiveInHierarchy()) << "back in the pool after the burst";
}

TEST(Balloons, TheTowRopeFollowsTheBodyThatHoldsTheBalloonAfterAChangeOfOwner)
{
    BalloonStage s;
    engine::Rigidbody* before = s.Body(engine::Vector3(0.0f, 1.0f, 0.0f));
    s.cars.Attach(5, before, engine::Vector3(0.0f, 1.5f, 0.0f));
    s.Tie(5);
    // The object goes to another owner, which registers first and re-attaches the controller afterwards.
    std::shared_ptr<AerostatController> controller = s.cars.controllers[5];
    // The local pointer above keeps the controller alive. Removing it here stops the old mover
    // from stepping it alongside the new one.
    s.cars.controllers.erase(5);
    engine::Rigidbody* after = s.Body(engine::Vector3(30.0f, 1.0f, 0.0f));
    s.props.TakeOver(5, controller, after);
    EXPECT_EQ(s.manager->BindedId(), 5) << "still tied";
    // 5 m from the new body but 25 m from the old one. If the manager still measured from the old
    // body, the break timer would be running.
    s.player.position = engine::Vector3(25.0f, 0.0f, 0.0f);
    s.engine.Step(0.02f);
    engine::LineRenderer* rope = s.manager->GetSceneObject()->GetComponent<engine::LineRenderer>();
    const engine::Vector3 tie = after->GetTransform()->TransformPoint(controller->GetAttachPoint());
    // Point 0 is the end tied to the object, so it must match the attach point on the new body.
    EXPECT_LT((rope->GetPosition(0) - tie).Magnitude(), 0.05f) << "the rope starts at the new body";
    EXPECT_FALSE(s.props.moves.empty()) << "the new mover tows";
    EXPECT_FLOAT_EQ(s.manager->BindBreakTimer(), 0.0f) << "5 m from the new body: no strain";
}

TEST(Balloons, TheBindButtonIsOfferedForASecondAfterTheLastAimAtABalloonCarrier)
{
    BalloonStage s;
    s.cars.Attach(5, s.Body(engine::Vector3(0.0f, 1.0f, 0.0f)), engine::Vector3(0.0f, 1.5f, 0.0f));
    s.Aim(5);
    s.engine.Step(0.02f);
    EXPECT_EQ(s.buttons.Last(), ButtonType::Bind);
    EXPECT_EQ(s.manager->ToBindId(), 5);
    // Looking away does not withdraw the offer at once: it holds at 0.9 seconds and is gone at
    // 1.1.
    s.Aim(-1);
    s.Run(0.9f);
    EXPECT_EQ(s.buttons.Last(), ButtonType::Bind);
    s.Run(0.2f);
    EXPECT_EQ(s.buttons.Last(), ButtonType::None);
    EXPECT_EQ(s.manager->ToBindId(), -1);
    // Pressed after the offer has expired, so the press must have no effect.
    s.input.RaiseInputEvent(InputType::AerostatBind, 1.0f);
    EXPECT_EQ(s.manager->BindedId(), -1) << "nothing offered, nothing tied";

    s.Tie(5);
    // The camera is still aimed at object 5, which could otherwise bring the Bind button back over
    // Unbind.
    s.engine.Step(0.02f);
    EXPECT_EQ(s.buttons.Last(), ButtonType::Unbind) << "the tied object is not offered again";
    s.input.RaiseInputEvent(InputType::AerostatUnbind, 1.0f);
    EXPECT_EQ(s.manager->BindedId(), -1);
    EXPECT_EQ(s.sound.Count(AerostatManager::ShootRopeSound), 1) << "tying sounds; untying without a muzzle does not";
}

TEST(Balloons, ThePlayersDeathUntiesTheRope)
{
    BalloonStage s;
    s.cars.Attach(5, s.Body(engine::Vector3(0.0f, 1.0f, 0.0f)), engine::Vector3(0.0f, 1.5f, 0.0f));
    s.Tie(5);
    // Raised on the fake player's controller, where the manager has subscribed. The rope must be
    // gone when the call returns.
    s.player.controller.RaiseEvent<EC::PlayerDieEvent>({});
    EXPECT_EQ(s.manager->BindedId(), -1);
}

TEST(Balloons, AControllerDroppedBeforeTheBurstEndsIsNotCalledAndItsBodyGetsItsDragsBack)
{
    BalloonStage s;
    engine::Rigidbody* car = s.Body(engine::Vector3(0.0f, 1.0f, 0.0f));
    // Values unlike the balloon's own drag, so a restored body can be told from one that was left
    // changed.
    car->SetDrag(0.05f);
    car->SetAngularDrag(0.2f);
    s.cars.Attach(5, car, engine::Vector3(0.0f, 1.5f, 0.0f));
    EXPECT_FLOAT_EQ(car->Drag(), AerostatController::AerostatDrag);
    s.cars.BlowBallon(5); // the mover drops its controller at once, as movers do
    // Checked before any step, so the drags have to come back when the controller is dropped, not
    // when the burst ends.
    EXPECT_FLOAT_EQ(car->Drag(), 0.05f);
    EXPECT_FLOAT_EQ(car->AngularDrag(), 0.2f);
    s.Run(0.6f); // the burst ends with nobody to tell
    EXPECT_EQ(s.manager->StatusOf(5), nullptr);
}

TEST(Balloons, ReattachingHandsTheVelocityOnAndGivesThePreviousBodyItsDragsBack)
{
    BalloonStage s;
    engine::Rigidbody* first = s.Body(engine::Vector3(0.0f, 1.0f, 0.0f));
    first->SetDrag(0.3f);
    engine::Rigidbody* second = s.Body(engine::Vector3(5.0f, 1.0f, 0.0f));
    // Used directly, without manager, mover or balloon: attaching has to work on a controller that
    // was never given one.
    AerostatController controller(2.0f, 2.0f);
    controller.Attach(first, engine::Vector3::Zero());
    // Set after the first attach, so the second body can only get this velocity from the first at
    // the moment of re-attaching.
    first->SetVelocity(engine::Vector3(1.0f, 2.0f, 3.0f));
    controller.Attach(second, engine::Vector3::Zero());
    EXPECT_FLOAT_EQ(first->Drag(), 0.3f);
    EXPECT_FLOAT_EQ(second->Drag(), AerostatController::AerostatDrag);
    EXPECT_EQ(second->Velocity(), engine::Vector3(1.0f, 2.0f, 3.0f));
    // A new body starts without a tow, and its follow point is its own position, so it is not
    // pulled towards a place chosen for the previous body.
    EXPECT_FALSE(controller.IsFollow());
    EXPECT_EQ(controller.FollowPoint(), second->GetTransform()->Position());
}

} // namespace
} // namespace actors_test
