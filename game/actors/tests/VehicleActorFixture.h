/*
 * Builds a small driving scene in which one car record travels between holders: it starts in
 * FakeCarOwner, is taken by the getting-in actor and then goes to the driving actor, the
 * getting-out actor, the wrecks or back to the owner. The fakes write what they are asked into
 * plain vectors and flags, so a test checks a hand-over by reading them afterwards. The fixture's
 * constructor creates the scene and gives the three actors the same set of services through Wire.
 * A test then parks a car, starts on foot, places the player and gets in, and moves time on with
 * Frames, which steps the engine and updates whichever actor is current.
 */
#pragma once

// The car actors with a real processor, input channels, pool and a content car body on flat ground; the
// owners, the NPC manager, the wrecks and the actors they hand over to are recording fakes.

#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderTypes.h"
#include "game/actors/processor/CurrentActorProcessor.h"
#include "game/actors/tests/ActorTestSupport.h"
#include "game/actors/vehicles/CarPlayerActor.h"
#include "game/actors/vehicles/GetOutFromCarPlayerActor.h"
#include "game/actors/vehicles/GoToCarPlayerActor.h"
#include "game/framework/pool/PoolManager.h"
#include "game/npc/INPCManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/npc/IPolicemanHolder.h"
#include "game/services/sound/RadioController.h"
#include "game/world/IGpsManager.h"
#include "game/npc/core/NPCRecords.h"
#include "game/player/IDontDieManager.h"
#include "game/player/bodies/PlayerPresenters.h"
#include "game/player/input/InputManager.h"
#include "game/services/meta/StatsManager.h"
#include "game/vehicles/IDestroyedVehiclesManager.h"
#include "game/vehicles/IVehicleManager.h"
#include "game/npc/core/NPCInfo.h"
#include "game/actors/ActorsTypes.h"
#include "game/vehicles/VehiclesTypes.h"
#include "game/vehicles/presenters/VehiclePresenters.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/vehicles/tests/BodyFixture.h"
#include "game/world/traffic/TrafficManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace vehicle_actors_test {

using namespace actors_test;
namespace V = Zumbra::Velk::Mission::Vehicle;
namespace UD = Zumbra::Velk::Mission::UniversalDialing;
using engine::Quaternion;
using engine::Vector3;

/// The ambient traffic as far as the actors see it: holds records by id and logs the hand-overs.
class FakeCarOwner final : public Zumbra::Velk::Mission::TrafficManager::ITrafficManager {
public:
    bool IsContainsID(int id) const override { return records.count(id) != 0; }
    // Moves the record out of the map, so IsContainsID turns false for the id at once. An unknown
    // id gives null and writes no log entry, which is why an empty log means that no car was
    // taken.
    std::shared_ptr<V::VehicleStatus> RemoveVehicleControl(int id) override
    {
        const auto found = records.find(id);
        if (found == records.end()) {
            return nullptr;
        }
        // Take a reference of our own first: erase destroys the one in the map and makes found
        // invalid.
        std::shared_ptr<V::VehicleStatus> record = found->second;
        records.erase(found);
        log.push_back("Remove:" + std::to_string(id));
        return record;
    }
    void AddVehicleControl(std::shared_ptr<V::VehicleStatus> status) override
    {
        log.push_back("Add:" + std::to_string(status->VehicleID));
        // std::move is just a cast here; the pointer is emptied inside the assignment, after the
        // key has been read from it. A record already stored under the same id is replaced.
        records[status->VehicleID] = std::move(status);
    }
    const Zumbra::Velk::Mission::RoadSystem::RoadPoint* GetRandomRoadPointInactiveSector() override { return nullptr; }
    void GetActiveParkingRoadPoints(std::vector<const Zumbra::Velk::Mission::RoadSystem::RoadPoint*>&) const override {}

    std::map<int, std::shared_ptr<V::VehicleStatus>> records;
    // Entries such as "Remove:77" and "Add:77" in call order. ParkCar writes to records directly
    // and so leaves no entry here.
    std::vector<std::string> log;
};

/// Builds wrecks as records only, noting what the record still carried.
class FakeWrecks final : public V::IDestroyedVehiclesManager {
public:
    // Notes the state at the moment of the call, because the record is shared and the NPC list
    // keeps growing. When a crew of two is handed over first, with a take and a ragdoll call for
    // each, npcCallsBeforeWreck gets 4 and crewAtWreck gets 0.
    engine::Transform* DestroyVehicle(std::shared_ptr<V::VehicleStatus> status) override
    {
        status->IsDead = true;
        // Counts slots, so a null entry for an empty seat would count as well.
        crewAtWreck.push_back(status->NpcStatus.size());
        npcCallsBeforeWreck.push_back(npcCalls != nullptr ? npcCalls->size() : 0);
        wrecks.push_back(std::move(status));
        return wreck->GetTransform();
    }
    // One object stands for each wreck built in a test. In the fixture it is created after the
    // engine, since the engine member is declared earlier.
    engine::SceneObject* wreck = engine::SceneObject::Create("Wreck");
    std::vector<std::shared_ptr<V::VehicleStatus>> wrecks;
    std::vector<std::size_t> crewAtWreck;
    std::vector<std::size_t> npcCallsBeforeWreck;
    // Borrowed from FakeNPCs by the fixture's constructor; while it is null, the count noted for a
    // wreck is 0.
    const std::vector<std::string>* npcCalls = nullptr;
};

// Writes take-overs and ragdoll drops into a single list, so their order relative to each other
// can be checked and not just their number.
class FakeNPCs final : public Zumbra::Velk::Mission::NPC::INPCManager {
public:
    bool IsContainsID(int) const override { return false; }
    void TakeControllAboveNPC(engine::SceneObject*, std::shared_ptr<Zumbra::Velk::Mission::NPC::NPCStatus> status) override
    {
        calls.push_back("Take:" + std::to_string(status->NPCID));
    }
    void DropNPCToRagdoll(int id, const Vector3&) override { calls.push_back("Ragdoll:" + std::to_string(id)); }
    std::vector<std::string> calls;
};

// Serves stats from a map that the test fills, with a real event controller behind the listeners.
// Changing values tells nobody: a test must also raise StatsRecalculateEvent on controller for a
// running actor to react.
class FakeStats final : public Zumbra::Velk::Global::Stats::IStatsManager {
public:
    void AddListenerOf(std::type_index e, const Listener<EC::StatsRecalculateEventParametrs>& l, EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<EC::StatsRecalculateEventParametrs>& l,
                          EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    EC::EventController<EC::StatsRecalculateEvent, EC::StatsRecalculateEventParametrs> controller;
    float GetStatValue(std::string_view type) const override
    {
        // The map compares std::string keys, so the view has to be copied into a string for the
        // lookup. A stat that was not set reads as 0.
        const auto found = values.find(std::string(type));
        return found == values.end() ? 0.0f : found->second;
    }
    float GetStatMaxValue(std::string_view) const override { return 1.0f; }
    std::map<std::string, float> values;
};

// Refuses to save the player and drops the callback without calling it, so a death takes its
// course. God mode is a plain switch for the test.
class FakeDontDie final : public Zumbra::Velk::Mission::Player::IDontDieManager {
public:
    bool TrySavePlayer(std::function<void()>) override { return false; }
    bool IsGodMode() const override { return godMode; }
    bool godMode = false;
};

/// A player manager whose one body is the complex body; death goes to the current actor.
class BodyPlayerManager final : public Zumbra::Velk::Mission::Player::IPlayerManager {
public:
    Zumbra::Velk::Mission::Player::IPlayerPresenter* GetCurrentPlayerPresenter() const override { return body; }
    // The requested type is ignored, so asking for another body still gives the same one.
    Zumbra::Velk::Mission::Player::IPlayerPresenter* ChangePlayerPresenterOf(std::type_index) override { return body; }
    void AddListenerOf(std::type_index, const Listener<EC::PlayerEventParametrs>&, EventContextType) override {}
    void RemoveListenerOf(std::type_index, const Listener<EC::PlayerEventParametrs>&, EventContextType) override {}
    int GetPlayerID() const override { return 1; }
    // Records the hit without taking health or calling CallDie; a hit that arrives here does not
    // end the player's life.
    void Hit(int ownerID, int otherID, float damage, UD::DamageType type, const Vector3&, const Vector3&) override
    {
        hits.push_back({ownerID, otherID, damage, type});
    }
    // Counts first and then passes the death to the processor, so an actor that calls this can
    // find itself told of the death before the call returns. Without a processor just the count
    // changes.
    void CallDie() override
    {
        ++deaths;
        if (processor != nullptr) {
            processor->PlayerDie();
        }
    }
    std::uint32_t GetGroundedLayerMask() const override { return ~0u; }
    // Asks whichever actor is current at the time of the call, so the answer changes with each
    // hand-over; with no current actor it is false.
    bool IsCarIDPlayer(int id) const override
    {
        PA::IPlayerActor* current = processor != nullptr ? processor->GetCurrentActor() : nullptr;
        return current != nullptr && current->IsCarIDPlayer(id);
    }
    struct HitRecord {
        int owner;
        int other;
        float damage;
        UD::DamageType type;
    };
    Zumbra::Velk::Mission::Player::ComplexPlayerPresenter* body = nullptr;
    // Borrowed, like body; the fixture fills in both once the objects exist.
    PA::ICurrentActorProcessor* processor = nullptr;
    std::vector<HitRecord> hits;
    int deaths = 0;
};

/// Police cars standing in an owner of their own, as the AI cars hold them in a chase.
class FakePoliceCars final : public V::IVehicleManager, public Zumbra::Velk::Mission::Police::IPolicemanHolder {
public:
    // The same set answers for cars and for policemen, so one id put into ids is both a held
    // vehicle and a policeman.
    bool IsContainsID(int id) const override { return ids.count(id) != 0; }
    // The cars can be recognised here but not taken over: removal gives null even for an id in the
    // set.
    std::shared_ptr<V::VehicleStatus> RemoveVehicleControl(int) override { return nullptr; }
    void AddVehicleControl(std::shared_ptr<V::VehicleStatus>) override {}
    void GetAlivePolicemansPositions(std::vector<Zumbra::Velk::Mission::RuntimeID::IDPosition>&) override {}
    bool MakePolicemanActive(int) override { return false; }
    bool IsIDPoliceman(int id) override { return ids.count(id) != 0; }
    std::set<int> ids;
};

// Keeps each report it receives and applies no cooldown, so the number of entries shows how far
// the caller itself held reports back.
class FakePolice final : public Zumbra::Velk::Mission::Police::IPoliceManager {
public:
    void PlayerCreateCriminal(Zumbra::Velk::Mission::Police::Criminal type, int injuredID, const Vector3&) override
    {
        crimes.push_back({type, injuredID});
    }
    std::vector<std::pair<Zumbra::Velk::Mission::Police::Criminal, int>> crimes;
};

// Remembers just the last switch; a test can see the final state but not how often it was set.
class FakeRadio final : public Zumbra::Velk::Global::Sound::IRadioManager {
public:
    void SetActiveRadio(bool status) override { on = status; }
    void SwitchStation(bool) override {}
    void FillContentForRadioView(const engine::Sprite*&, std::string&) override {}
    bool on = false;
};

// Like the radio, it keeps the last switch state and ignores destinations.
class FakeGps final : public Zumbra::Velk::Mission::GPS::IGpsManager {
public:
    void SetNewDestination(const Vector3&, Zumbra::Velk::Mission::GPS::GpsLineType) override {}
    void DeleteDestination(Zumbra::Velk::Mission::GPS::GpsLineType) override {}
    void SetActiveGps(bool value) override { on = value; }
    bool on = false;
};

class RecordingRagdollActor final : public LoggingActor, public PA::IRagdollPlayerActor {
public:
    using LoggingActor::LoggingActor;
    using LoggingActor::Play;
    // The velocity is stored before the plain Play runs, and the actor that hands over is ignored.
    void Play(PA::IPlayerActor*, const Vector3& v) override
    {
        velocity = v;
        LoggingActor::Play();
    }
    bool IsRagdollCanWakeUp() override { return true; }
    void RagdollEndStandUp() override {}
    void RagdollFailWakeupAttempt() override {}
    Vector3 velocity;
};

// gtest builds a new fixture for each test, so nothing carries over between tests. Cases looped
// inside one test do share it, and have to clear the logs, records and current actor themselves.
class VehicleActorFixture : public ::testing::Test {
protected:
    static constexpr int kCarId = 77;

    VehicleActorFixture()
    {
        // Registration runs ahead of the LoadPrefab calls below, whose prefabs carry game
        // components such as ComplexCarPresenter.
        engine::RegisterPhysicsTypes();
        engine::RegisterRenderTypes();
        V::RegisterVehiclesTypes();
        Zumbra::Velk::Mission::PlayerActors::RegisterActorsTypes();
        assets = engine::MountContent(engine, std::filesystem::path(VELK_SOURCE_DIR) / "content");
        world = engine::PhysicsWorld::For(&engine);
        engine::SceneObject* ground = engine::SceneObject::Create("Ground");
        // The box is one unit high, so a centre at -0.5 puts its top at y = 0, the height at which
        // the tests place the player.
        ground->GetTransform()->SetPosition(Vector3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>(Vector3(400.0f, 1.0f, 400.0f));

        pool = engine::SceneObject::Create("Pool")->AddComponent<Zumbra::Velk::Common::Pool::PoolManager>();
        context.Put<Zumbra::Velk::Common::Pool::IPoolManager>(pool);
        context.Put<UD::IUniversalDialer>(&dialer);

        engine::SceneObject* actors = engine::SceneObject::Create("Actors");
        // The object stays inactive for the whole test; Frames calls the updates of the current
        // actor by hand.
        actors->SetActive(false);
        processor = actors->AddComponent<PA::CurrentActorProcessor>();
        onFoot = std::make_unique<OnFootActor>("OnFoot", *processor, journal);
        ragdoll = std::make_unique<RecordingRagdollActor>("Ragdoll", *processor, journal);

        engine::SceneObject* bodyObject = engine::SceneObject::Create("OnFootBody");
        bodyObject->AddComponent<engine::Animator>();
        auto* rigidbody = bodyObject->AddComponent<engine::Rigidbody>();
        rigidbody->SetMass(70.0f);
        // The body gets no collider here, so gravity would pull it through the ground.
        rigidbody->SetUseGravity(false);
        body = bodyObject->AddComponent<Zumbra::Velk::Mission::Player::ComplexPlayerPresenter>();
        body->Animator = engine::Handle<engine::Animator>(bodyObject->GetComponent<engine::Animator>());
        body->playerRigidbody = engine::Handle<engine::Rigidbody>(rigidbody);
        // The player manager was constructed with null pointers; from here on it can answer for
        // the body and pass a death on.
        player.body = body;
        player.processor = processor;

        input = engine::SceneObject::Create("Input")->AddComponent<Zumbra::Velk::Common::Input::InputManager>();
        input->PostResolved();

        goToCar = actors->AddComponent<V::GoToCarPlayerActor>();
        car = actors->AddComponent<V::CarPlayerActor>();
        getOut = actors->AddComponent<V::GetOutFromCarPlayerActor>();
        std::string error;
        presenterPrefab = assets->LoadPrefab("Velk/Mission/Vehicles/Presenters/ComplexCarPresenter.prefab.json", &error);
        EXPECT_NE(presenterPrefab, nullptr) << error;
        goToCar->carPresenterTemplate =
            engine::Handle<V::ComplexCarPresenter>(presenterPrefab->Root()->GetComponent<V::ComplexCarPresenter>());
        // Wire copies the pointers as they are now, so it has to run after all three actors, the
        // pool and the input manager have been created.
        for (V::VehicleActorServices* s : {&goToCar->services, &car->services, &getOut->services}) {
            Wire(*s);
        }
        car->random = &random;
        SetInjected(*goToCar, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));

        // The tests count on these figures: with 100 health a hit of 50 leaves 50, the speed limit
        // is 100 when no stat raises it, and the ragdoll delay of 1 s fits within the 1.2 s the
        // wreck test waits.
        info.vehicleName = "Vehicle/Test/Sedan";
        info.prototype = V::VehiclePrototype::Car;
        info.defaultHealth = 100;
        info.mass = 1200.0f;
        info.vehicleDimensions = Vector3(1.8f, 1.4f, 4.4f);
        info.MinSpeedLimit = 100.0f;
        info.MaxSpeedLimit = 200.0f;
        info.ragdollDelayAfterDeathInVehicle = 1.0f;
        info.model = engine::AssetRef<engine::Prefab>(
            "Velk/Mission/Vehicles/Rigs/Sedan.prefab.json",
            assets->LoadPrefab("Velk/Mission/Vehicles/Rigs/Sedan.prefab.json", &error));
        // A fatal gtest assertion returns from the function, which is not allowed in a
        // constructor, hence EXPECT.
        EXPECT_TRUE(info.model) << error;
        wrecks.npcCalls = &npcs.calls;
    }

    void Wire(V::VehicleActorServices& s)
    {
        s.processor = processor;
        s.defaultActor = onFoot.get();
        s.ragdollActor = ragdoll.get();
        s.carActor = car;
        s.getOutActor = getOut;
        s.playerManager = &player;
        s.dontDieManager = &dontDie;
        s.inputManager = input;
        s.poolManager = pool;
        s.statsManager = &stats;
        s.npcManager = &npcs;
        s.destroyedVehiclesManager = &wrecks;
        s.policeManager = &police;
        s.radioManager = &radio;
        s.gpsManager = &gps;
        s.soundManager = &sound;
        // Two owners are offered: the traffic, which can give a car away, and the police, whose
        // ids are recognised but not handed out.
        s.vehicleManagers = {&owner, &policeCars};
    }

    /// A parked car record at the origin facing +z, held by the owner.
    std::shared_ptr<V::CarStatus> ParkCar(float health = 100.0f)
    {
        auto status = std::make_shared<V::CarStatus>();
        status->VehicleID = kCarId;
        // The record points at the fixture's info, so a change there, such as setting
        // invulnerable, applies to cars already parked too.
        status->Info = &info;
        status->CurrentHealth = health;
        status->LastWorldPosition = Vector3(0, 0.6f, 0);
        // The caller gets the same record that the owner holds, and can go on reading its health
        // after an actor or a wreck has taken it.
        owner.records[kCarId] = status;
        return status;
    }

    /// Puts the player's body at a point beside the car, on foot.
    void PlacePlayer(const Vector3& position)
    {
        // Detach first, because a ride can leave the body as a child of the car; the position set
        // next is then a world position.
        body->GetTransform()->SetParent(nullptr, false);
        body->GetTransform()->SetPositionAndRotation(position, Quaternion::Identity());
    }

    void StartOnFoot()
    {
        onFoot->Play();
    }

    /// The on-foot actor hands the player to the getting-in actor with the parked car.
    void GetIn()
    {
        // The on-foot actor is stopped before the next one plays, so two actors are not playing at
        // once.
        onFoot->Stop();
        goToCar->Play(kCarId);
    }

    // One frame is an engine step of 0.02 s, then the fixed update and the ordinary update of the
    // current actor.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine.Step(0.02f);
            if (PA::IPlayerActor* current = processor->GetCurrentActor()) {
                current->ProcessFixedUpdate();
            }
            // Asked again because the fixed update may have handed over; the new actor then gets
            // its ordinary update in the same frame.
            if (PA::IPlayerActor* current = processor->GetCurrentActor()) {
                current->ProcessUpdate();
            }
        }
    }
    // The cast cuts off the fraction, so 0.5 is added to round: 0.6 s gives 30 frames even if the
    // division comes out slightly below 30.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / 0.02f + 0.5f)); }
    void Channel(Zumbra::Velk::Common::Input::InputType type, float value) { input->RaiseInputEvent(type, value); }
    bool Played(const std::string& name) const
    {
        return std::find(journal.begin(), journal.end(), name + ".Play") != journal.end();
    }
    /// Walks the getting-in actor to its end (the driving actor plays) within the seconds.
    bool SitDown(float seconds = 6.0f)
    {
        // Steps a single frame at a time and stops at the first one that ends with the driving
        // actor current, so a test starts with the drive barely begun. Six seconds allow about 300
        // frames.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            Frames(1);
            if (processor->GetCurrentActor() == car) {
                return true;
            }
        }
        return false;
    }

    // Declared first, so it is built before the members that create scene objects and destroyed
    // after all of them.
    engine::Engine engine;
    std::shared_ptr<engine::AssetDatabase> assets;
    engine::PhysicsWorld* world = nullptr;
    Zumbra::Velk::Common::Pool::PoolManager* pool = nullptr;
    vehicle_test::TableContext context;
    vehicle_test::ListDialer dialer;
    PA::CurrentActorProcessor* processor = nullptr;
    // Declared before onFoot and ragdoll, which write to it, so that it outlives them.
    std::vector<std::string> journal;
    std::unique_ptr<OnFootActor> onFoot;
    std::unique_ptr<RecordingRagdollActor> ragdoll;
    Zumbra::Velk::Mission::Player::ComplexPlayerPresenter* body = nullptr;
    BodyPlayerManager player;
    Zumbra::Velk::Common::Input::InputManager* input = nullptr;
    V::GoToCarPlayerActor* goToCar = nullptr;
    V::CarPlayerActor* car = nullptr;
    V::GetOutFromCarPlayerActor* getOut = nullptr;
    // Keeps the prefab loaded, since the getting-in actor's template is a component inside it.
    std::shared_ptr<engine::Prefab> presenterPrefab;
    FakeCarOwner owner;
    FakeWrecks wrecks;
    FakeNPCs npcs;
    FakeStats stats;
    FakeDontDie dontDie;
    FakePoliceCars policeCars;
    FakePolice police;
    FakeRadio radio;
    FakeGps gps;
    player_test::FakeSound sound;
    // The fixed seed makes each run draw the same sequence.
    engine::Random random{7};
    V::CarInfo info;
};

} // namespace vehicle_actors_test
