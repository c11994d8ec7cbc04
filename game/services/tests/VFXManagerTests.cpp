/*
 * Checks how effects are found by type, how their renderer instances are created, reused, timed
 * out and returned to the pool, and how renderer controllers turn parameter records into particle
 * calls. A manager test builds a world, adds effects to the manager's list, calls Start to run its
 * post-resolution, then plays, emits or stops with a record whose type string selects the effect.
 * The renderer copies are made out of the test's reach, so they write to one shared call log that
 * each new world clears. The renderer tests leave the manager out and call the controllers
 * directly on an object with particles.
 */
#include "game/services/presentation/VFXManager.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "game/framework/pool/PoolManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

using namespace Zumbra::Velk::Global::VFX;

namespace {

/// What every renderer copy did, in order.
std::vector<std::string>& Calls()
{
    // One list for the whole process, so it outlives the engines of the single tests.
    static std::vector<std::string> calls;
    return calls;
}

// An entry joins the action with the id of the object it ran on, so comparing two entries shows
// both whether the same thing was done and whether the same copy did it.
class RecordingRenderer final : public BaseVFXRendererController {
    ENGINE_COMPONENT(RecordingRenderer, BaseVFXRendererController)
public:
    void Emit(const VFXParameters&) override { Calls().push_back("emit " + std::to_string(GetSceneObject()->InstanceId())); }
    void Play(const VFXParameters&) override { Calls().push_back("play " + std::to_string(GetSceneObject()->InstanceId())); }
    void Stop() override { Calls().push_back("stop " + std::to_string(GetSceneObject()->InstanceId())); }
};

// Counts what a controller asks for without simulating particles. The speed is 4 unless changed
// and lifetime keeps the last value set, so a lifetime computed from the speed can be read back.
class RecordingParticles final : public engine::Component, public IVFXParticles {
    ENGINE_COMPONENT(RecordingParticles, engine::Component)
public:
    int emitted = 0;
    int plays = 0;
    float speed = 4.0f;
    float lifetime = 1.0f;
    void EmitParticles(int count) override { emitted += count; }
    void PlayParticles() override { ++plays; }
    void StopParticles() override {}
    float StartSpeedMultiplier() const override { return speed; }
    void SetStartLifetime(float seconds) override { lifetime = seconds; }
};

} // namespace

ENGINE_REFLECT(RecordingRenderer, "Test.VFX.RecordingRenderer") {}
ENGINE_REFLECT(RecordingParticles, "Test.VFX.RecordingParticles")
{
    ENGINE_FIELD(speed);
}

namespace {

using Zumbra::Velk::Common::Pool::PoolManager;

// Holds a manager, its pool and one inactive renderer template, shared by the effects that Add
// creates. The constructor assigns the pool to the manager by hand, before Start runs the
// post-resolution.
struct VFXWorld {
    engine::Engine engine;
    PoolManager* pool = nullptr;
    VFXManager* manager = nullptr;
    engine::SceneObject* rendererTemplate = nullptr;

    VFXWorld()
    {
        // Entries of an earlier test would otherwise shift the indices that the tests read.
        Calls().clear();
        engine::SceneObject* holder = engine.CreateObject("Services");
        pool = holder->AddComponent<PoolManager>();
        manager = holder->AddComponent<VFXManager>();
        manager->poolManager = pool;
        rendererTemplate = engine.CreateObject("Renderer");
        rendererTemplate->SetActive(false);
        rendererTemplate->AddComponent<RecordingRenderer>();
    }
    // The returned reference stays valid when the list grows, because the list holds shared
    // pointers and the effect itself does not move.
    template <class Kind>
    Kind& Add(const std::string& type)
    {
        auto effect = std::make_shared<Kind>();
        effect->effectType = type;
        effect->rendererControllerTemplate = rendererTemplate;
        effect->initPoolCount = 2;
        Kind& ref = *effect;
        manager->effects.push_back(effect);
        return ref;
    }
    void Start() { manager->PostResolved(); }
    // Time advances before the manager looks at it, so the last of n updates sees the full n times
    // dt.
    void Frames(int count, float dt)
    {
        for (int i = 0; i < count; ++i) {
            engine.Step(dt);
            manager->OnUpdate();
        }
    }
};

// The key joins the type and the identificator: "Hit/Blood" with 12 gives "Hit/Blood12", so the
// second play finds the first instance. With 13 the key is new and a second instance is made.
TEST(VFXManager, PlayReusesTheInstanceOfAnIdentificatorAndMakesOnePerNewOne)
{
    VFXWorld w;
    auto& effect = w.Add<SimplePointEffect>("Hit/Blood");
    w.Start();
    SimplePointVFXParameters p("Hit/Blood", 12);
    p.Position = engine::Vector3(1, 0, 0);
    w.manager->PlayEffect(p);
    p.Position = engine::Vector3(2, 0, 0);
    w.manager->PlayEffect(p);
    EXPECT_EQ(effect.InstanceCount(), 1u);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0], Calls()[1]);
    EXPECT_EQ(effect.InstanceInfo->InstanceKey, "Hit/Blood12");
    // The reused instance has moved to the position of the second record.
    EXPECT_EQ(effect.InstanceInfo->RendererController->GetSceneObject()->GetTransform()->Position(),
              engine::Vector3(2, 0, 0));
    p.InstanceIdentificator = 13;
    w.manager->PlayEffect(p);
    EXPECT_EQ(effect.InstanceCount(), 2u);
    EXPECT_NE(Calls()[2], Calls()[0]);
}

TEST(VFXManager, SingletonEffectHasOneInstance)
{
    VFXWorld w;
    auto& effect = w.Add<SimplePointEffect>("Other/LevelUp");
    effect.singleton = true;
    w.Start();
    SimplePointVFXParameters p("Other/LevelUp", 1);
    w.manager->PlayEffect(p);
    p.InstanceIdentificator = 2;
    w.manager->PlayEffect(p);
    EXPECT_EQ(effect.InstanceCount(), 1u);
    // A singleton's key is the type alone, so the plays with identificators 1 and 2 met in one
    // instance.
    EXPECT_EQ(effect.CreateInstanceKey(99), "Other/LevelUp");
}

// The first instance starts at 0 s and the second at 0.5 s. At 1.1 s the first is past its 1.0 s
// and the second is 0.6 s old; two seconds of paused frames leave that age unchanged, and six more
// running frames take it to 1.2 s.
TEST(VFXManager, InstantiatedOneshotsReturnAfterTheirLifeTimeOfGameTime)
{
    VFXWorld w;
    auto& effect = w.Add<SimplePointEffect>("Hit/Sparks");
    effect.instantiate = true;
    effect.oneshot = true;
    effect.lifeTime = 1.0f;
    w.Start();
    SimplePointVFXParameters p("Hit/Sparks", 0);
    w.manager->PlayEffect(p);
    w.Frames(5, 0.1f);
    // Same identificator as before, yet this play gets its own instance, because the effect has
    // instantiate set.
    w.manager->PlayEffect(p);
    EXPECT_EQ(effect.InstanceCount(), 2u);
    w.Frames(6, 0.1f); // the first is 1.1 s old
    EXPECT_EQ(effect.InstanceCount(), 1u);
    w.engine.Clock().SetTimeScale(0.0f); // paused: game time stands still
    w.Frames(20, 0.1f);
    EXPECT_EQ(effect.InstanceCount(), 1u);
    w.engine.Clock().SetTimeScale(1.0f);
    w.Frames(6, 0.1f);
    EXPECT_EQ(effect.InstanceCount(), 0u);
    // InstanceCount alone would not show whether the copies were handed back; the pool's count of
    // items in use does.
    const auto* config = w.pool->ConfigOf(*w.rendererTemplate);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->ItemsInUse, 0);
}

// Without oneshot, the end of the lifetime stops the renderer but leaves the instance registered
// with the effect.
TEST(VFXManager, NonOneshotTimedInstanceStaysRegistered)
{
    VFXWorld w;
    auto& effect = w.Add<SimplePointEffect>("Smoke");
    effect.lifeTime = 0.5f;
    w.Start();
    w.manager->PlayEffect(SimplePointVFXParameters("Smoke", 3));
    w.Frames(7, 0.1f);
    EXPECT_EQ(effect.InstanceCount(), 1u);
    // There is a single play, so two or more stops mean the instance is stopped more than once.
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_GE(std::count_if(Calls().begin(), Calls().end(), [](const std::string& c) { return c.rfind("stop", 0) == 0; }),
              2);
}

TEST(VFXManager, NoneAndUnknownTypes)
{
    VFXWorld w;
    w.Add<SimplePointEffect>("Hit/Blood");
    w.Start();
    // Capturing begins after Start, so lines logged during set-up are not counted.
    engine::ScopedLogCapture log;
    w.manager->StopEffect(SimplePointVFXParameters("None", 0));
    w.manager->PlayEffect(SimplePointVFXParameters("", 0));
    EXPECT_TRUE(log.Lines().empty());
    // Emit does not pass over "None" silently as Stop does: the type is reported as not found,
    // like an unknown one.
    w.manager->EmitEffect(SimplePointVFXParameters("None", 0));
    w.manager->PlayEffect(SimplePointVFXParameters("Hit/Nothing", 0));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "Effect of type \"None\" wasn't found");
    EXPECT_EQ(log.Lines()[1].text, "Effect of type \"Hit/Nothing\" wasn't found");
    EXPECT_TRUE(Calls().empty());
}

// Two effects share a type. The one earlier in the list takes the play, and the later one gets no
// instance.
TEST(VFXManager, FirstEffectOfATypeWins)
{
    VFXWorld w;
    auto& first = w.Add<SimplePointEffect>("Hit/Blood");
    auto& second = w.Add<SimplePointEffect>("Hit/Blood");
    w.Start();
    w.manager->PlayEffect(SimplePointVFXParameters("Hit/Blood", 1));
    EXPECT_EQ(first.InstanceCount(), 1u);
    EXPECT_EQ(second.InstanceCount(), 0u);
}

TEST(VFXManager, DirectedEffectWithZeroDirectionGetsTheBias)
{
    VFXWorld w;
    auto& effect = w.Add<SimpleDirectedEffect>("Hit/DirectedSparks");
    w.Start();
    SimpleDirectedVFXParameters p("Hit/DirectedSparks");
    p.Set(engine::Vector3(0, 1, 0), engine::Vector3::Zero());
    engine::ScopedLogCapture log;
    w.manager->EmitEffect(p);
    EXPECT_TRUE(log.Lines().empty());
    const engine::Quaternion rotation = effect.InstanceInfo->RendererController->GetSceneObject()->GetTransform()->Rotation();
    // A zero vector has no direction to look along, so a bias of 0.00001 on each axis takes its
    // place, which gives a rotation towards (1, 1, 1). The comparison allows 1e-4 for rounding.
    const engine::Quaternion expected = engine::Quaternion::LookRotation(engine::Vector3(0.00001f, 0.00001f, 0.00001f));
    EXPECT_NEAR(rotation.x, expected.x, 1e-4);
    EXPECT_NEAR(rotation.y, expected.y, 1e-4);
    EXPECT_NEAR(rotation.w, expected.w, 1e-4);
}

TEST(VFXManager, WrongRecordClassThrowsWithTheKindsName)
{
    VFXWorld w;
    w.Add<SimplePointEffect>("Hit/Blood");
    w.Add<SizedBoxEffect>("Shield");
    w.Start();
    // Caught by hand because the text matters too: it names the effect class that refused the
    // record, not the class of the record. If nothing is thrown, FAIL ends the test there.
    try {
        w.manager->PlayEffect(SimpleDirectedVFXParameters("Hit/Blood"));
        FAIL() << "expected WrongVFXParametersException";
    } catch (const WrongVFXParametersException& e) {
        EXPECT_STREQ(e.what(), "Wrong parameters for VFX: Zumbra.Velk.Global.VFX.SimplePointEffect");
    }
    // EXPECT_THROW also accepts classes derived from the one named, so this check is looser than
    // the one above.
    EXPECT_THROW(w.manager->PlayEffect(SimplePointVFXParameters("Shield", 1)), VFXException);
}

TEST(VFXManager, ParentedRecordsAndBoxPlacement)
{
    VFXWorld w;
    auto& box = w.Add<SizedBoxEffect>("Shield");
    w.Start();
    engine::SceneObject* car = w.engine.CreateObject("Car");
    car->GetTransform()->SetPosition(engine::Vector3(10, 0, 0));

    SizedBoxEffectParametrs p;
    engine::ScopedLogCapture log;
    // Without a parent, Set logs one line and the record's type is "None" afterwards, so it does
    // not select the shield.
    p.Set("Shield", nullptr, engine::Vector3(0, 1, 0), engine::Vector3(2, 2, 4));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "You are trying to set parented effect without any parent.");
    EXPECT_EQ(p.EffectType, "None");

    p.Set("Shield", car->GetTransform(), engine::Vector3(0, 1, 0), engine::Vector3(2, 2, 4));
    // The parent's object id serves as the identificator, so records for different parents carry
    // different ones.
    EXPECT_EQ(p.InstanceIdentificator, car->InstanceId());
    w.manager->PlayEffect(p);
    engine::Transform* rendererTransform = box.InstanceInfo->RendererController->GetSceneObject()->GetTransform();
    // The car stands unrotated at (10, 0, 0), so the offset (0, 1, 0) simply adds up to (10, 1,
    // 0).
    EXPECT_EQ(rendererTransform->Position(), engine::Vector3(10, 1, 0));
}

TEST(VFXRenderers, TracerLifetimeAndBoxScale)
{
    engine::Engine engine;
    engine::SceneObject* object = engine.CreateObject("Tracer");
    auto* particles = object->AddComponent<RecordingParticles>();
    auto* tracer = object->AddComponent<ShotTracerRendererController>();
    ShotTracerVFXParameters shot("Tracer", 0);
    shot.Set(engine::Vector3::Zero(), engine::Vector3::Forward(), 20.0f);
    tracer->Emit(shot);
    // The lifetime is length over speed: 20 / 4 = 5 s.
    EXPECT_FLOAT_EQ(particles->lifetime, 5.0f);
    EXPECT_EQ(particles->emitted, 1);
    // The controller checks the class of the record itself, so a wrong one is refused even without
    // the manager in between.
    EXPECT_THROW(tracer->Emit(SimplePointVFXParameters("Tracer", 0)), WrongVFXParametersException);

    engine::SceneObject* boxObject = engine.CreateObject("Box");
    boxObject->AddComponent<RecordingParticles>();
    auto* boxRenderer = boxObject->AddComponent<SizedBoxEffectRendererController>();
    boxRenderer->normalizedBoxScale = engine::Vector3(0.5f, 1, 2);
    SizedBoxEffectParametrs box;
    box.Dimensions = engine::Vector3(2, 3, 4);
    boxRenderer->Play(box);
    // The scale is the product per axis of normalizedBoxScale and Dimensions: 0.5 * 2, 1 * 3 and 2
    // * 4.
    EXPECT_EQ(boxObject->GetTransform()->LocalScale(), engine::Vector3(1, 3, 8));
    EXPECT_THROW(boxRenderer->Emit(SimplePointVFXParameters()), WrongVFXParametersException);
}

TEST(VFXRenderers, WithoutOtherParticlesTheEngineParticleSystemIsDriven)
{
    engine::Engine engine;
    engine::SceneObject* object = engine.CreateObject("Sparks");
    auto* system = object->AddComponent<engine::ParticleSystem>();
    system->SetPlayOnAwake(false);
    system->SetLoop(true);
    // With a rate of 0 and no start on awake, the system makes no particles of its own, so the
    // counts below come from Emit alone.
    system->SetRateOverTime(0.0f);
    system->SetStartSpeed(50.0f);
    auto* simple = object->AddComponent<SimplePSController>();
    simple->Emit(SimplePointVFXParameters());
    EXPECT_EQ(system->ParticleCount(), 1);
    simple->Play(SimplePointVFXParameters());
    EXPECT_TRUE(system->IsEmitting());
    simple->Stop();
    EXPECT_FALSE(system->IsEmitting());

    auto* counted = object->AddComponent<CountPSController>();
    counted->emitCount = 4;
    counted->Emit(SimplePointVFXParameters());
    // The second controller drives the same system as the first: one particle is still there from
    // the earlier Emit, which Stop did not remove, and emitCount adds 4.
    EXPECT_EQ(system->ParticleCount(), 5);

    engine::SceneObject* tracerObject = engine.CreateObject("Tracer");
    auto* tracerSystem = tracerObject->AddComponent<engine::ParticleSystem>();
    tracerSystem->SetPlayOnAwake(false);
    tracerSystem->SetStartSpeed(50.0f);
    auto* tracer = tracerObject->AddComponent<ShotTracerRendererController>();
    ShotTracerVFXParameters shot("Tracer", 0);
    shot.Set(engine::Vector3::Zero(), engine::Vector3::Forward(), 25.0f);
    tracer->Emit(shot);
    // 25 / 50 = 0.5 s, with the speed now taken from the engine's particle system.
    EXPECT_FLOAT_EQ(tracerSystem->StartLifetime(), 0.5f) << "the particle flies the tracer's length";
    EXPECT_EQ(tracerSystem->ParticleCount(), 1);
}

TEST(VFXManager, EffectsOfItsDatabaseComeAfterTheOnesSetDirectly)
{
    VFXWorld w;
    // The prefab paths in the text below belong to the content directory, so this test depends on
    // real game files.
    engine::AssetDatabase assets(std::filesystem::path(VELK_SOURCE_DIR) / "content", &w.engine);
    // "Hit/Sparks" is also added directly further down, which creates the clash under test, while
    // "Hit/Dust" exists only here.
    const char* text = R"({
        "$type": "Zumbra.Velk.Global.VFX.VFXDatabase",
        "effects": [
            {"$type": "Zumbra.Velk.Global.VFX.SimplePointEffect", "effectType": "Hit/Sparks", "initPoolCount": 1,
             "rendererPrefab": "Velk/Global/VFX/Renderers/Sparks.prefab.json"},
            {"$type": "Zumbra.Velk.Global.VFX.SimpleDirectedEffect", "effectType": "Hit/Dust", "initPoolCount": 1,
             "oneshot": true, "lifeTime": 1.0, "rendererPrefab": "Velk/Global/VFX/Renderers/Dust.prefab.json"}
        ]
    })";
    std::string error;
    std::shared_ptr<VFXDatabase> database(assets.ReadAsset(text, "Effects", &error).Release<VFXDatabase>());
    ASSERT_NE(database, nullptr) << error;
    // The $type entry decides which effect class is created. at(1) throws if the list came out too
    // short.
    ASSERT_NE(dynamic_cast<SimpleDirectedEffect*>(database->effects.at(1).get()), nullptr);
    auto& direct = w.Add<SimplePointEffect>("Hit/Sparks");
    w.manager->database = engine::AssetRef<VFXDatabase>("", database);
    w.Start();
    w.Start(); // a second post-resolution does not add the database's effects twice
    // One direct effect plus two from the database.
    EXPECT_EQ(w.manager->effects.size(), 3u);

    SimplePointVFXParameters sparks("Hit/Sparks", 1);
    w.manager->PlayEffect(sparks);
    EXPECT_EQ(direct.InstanceCount(), 1u) << "the effect set directly comes first and wins";
    EXPECT_EQ(database->effects[0]->InstanceCount(), 0u);

    SimpleDirectedVFXParameters dust("Hit/Dust");
    dust.Set(engine::Vector3(3, 0, 0), engine::Vector3::Up());
    w.manager->EmitEffect(dust);
    ASSERT_EQ(database->effects[1]->InstanceCount(), 1u);
    auto* system = database->effects[1]->InstanceInfo->RendererController->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(system, nullptr);
    // No frame has been stepped since the emit, so the burst has to be there at once.
    EXPECT_GT(system->ParticleCount(), 0) << "the prefab's particle system shows the burst";
    // 1.2 s of frames, past the lifeTime of 1.0 s given in the text.
    w.Frames(12, 0.1f);
    EXPECT_EQ(database->effects[1]->InstanceCount(), 0u) << "a timed oneshot goes back to the pool";
}

} // namespace
