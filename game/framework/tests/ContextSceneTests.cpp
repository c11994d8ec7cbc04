// Contexts starting from scene files: registration, injection, ordering, activation, updaters.

#include "game/framework/container/Contexts.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/framework/tests/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Zumbra::Corvane::Core;

namespace {

// Runs contexts through whole scene loads and checks which components become beans, what gets
// injected, in which order hooks run and which updaters are ticked. The components append to this
// shared trace from PostResolved and OnCreate, while their reflection blocks tell the context how
// to register, inject and order them. Tests load a scene by name, step the engine where work needs
// a frame, then inspect the contexts, the injected fields, the captured log and the trace.
std::vector<std::string> g_trace;

class ITestAudio : public virtual IBean {
public:
    ENGINE_INTERFACE(ITestAudio, "Test.ITestAudio", IBean)
};
class ITestPreset : public virtual IBean {
public:
    ENGINE_INTERFACE(ITestPreset, "Test.ITestPreset", IBean)
};
class ITestTemplate : public virtual IBean {
public:
    ENGINE_INTERFACE(ITestTemplate, "Test.ITestTemplate", IBean)
};

// Has no Inject fields and no ordering mark, so it is the first to be post-resolved in the boot
// scene. The two counters show whether the context drove its updates.
class AudioService final : public engine::Component,
                           public ITestAudio,
                           public IPostResolved,
                           public Zumbra::IUpdater,
                           public Zumbra::IFixedUpdate {
    ENGINE_COMPONENT(AudioService, engine::Component)
public:
    void PostResolved() override { g_trace.push_back("Audio.PostResolved"); }
    void OnCreate() override { g_trace.push_back("Audio.OnCreate"); }
    void MUpdate() override { ++updates; }
    void MFixedUpdate() override { ++fixedUpdates; }
    int updates = 0;
    int fixedUpdates = 0;
};

// Unmarked with two single Inject fields, so it waits for both the audio and the template bean and
// is the last of the three to be resolved.
class PresetService final : public engine::Component, public ITestPreset, public IPostResolved, public Zumbra::IUpdater {
    ENGINE_COMPONENT(PresetService, engine::Component)
public:
    void PostResolved() override { g_trace.push_back("Preset.PostResolved"); }
    void OnCreate() override { g_trace.push_back("Preset.OnCreate"); }
    void MUpdate() override
    {
        // Makes an update fail in each frame while the flag is set, which shows whether updaters
        // behind this one still get their turn.
        if (ThrowInUpdate) {
            throw std::runtime_error("preset update failed");
        }
    }
    bool ThrowInUpdate = false;
    ITestAudio* audio = nullptr;
    ITestTemplate* serviceTemplate = nullptr;
};

// Injects nothing, so without its mark it would be as free as AudioService. The mark alone places
// it after the ITestAudio bean.
class TemplateService final : public engine::Component, public ITestTemplate, public IPostResolved {
    ENGINE_COMPONENT(TemplateService, engine::Component)
public:
    void PostResolved() override { g_trace.push_back("Template.PostResolved"); }
    void OnCreate() override { g_trace.push_back("Template.OnCreate"); }
};

// Both a bean and an updater. In the boot scene it sits on a child object, so its counter has to
// stay at zero.
class ProbeUpdater final : public engine::Component, public IBean, public Zumbra::IUpdater {
    ENGINE_COMPONENT(ProbeUpdater, engine::Component)
public:
    void MUpdate() override { ++updates; }
    int updates = 0;
};

class LevelService final : public engine::Component, public IPostResolved {
    ENGINE_COMPONENT(LevelService, engine::Component)
public:
    // Uses the object's name instead of a fixed text, because several objects carry this component
    // and the tests must tell them apart, as with "Inactive.PostResolved".
    void PostResolved() override { g_trace.push_back(GetSceneObject()->Name() + ".PostResolved"); }
    ITestAudio* audio = nullptr;
    ITestPreset* preset = nullptr;
};

/// A component the engine cannot copy (no copy support declared): copies of its object lack it.
class Uncopyable final : public engine::Component {};

// Needs an ITestAudio bean before it can be resolved. The tests supply it from another scene's
// global context or from a second component on the same root.
class StandaloneService final : public engine::Component, public IPostResolved {
    ENGINE_COMPONENT(StandaloneService, engine::Component)
public:
    void PostResolved() override { g_trace.push_back("Standalone.PostResolved"); }
    ITestAudio* audio = nullptr;
};

} // namespace

ENGINE_REFLECT(AudioService, "Test.AudioService")
{
    t.Implements<ITestAudio, IPostResolved, Zumbra::IUpdater, Zumbra::IFixedUpdate>();
    // Root objects holding a component with this mark are the ones the context scans for beans.
    t.Mark(engine::TypeMark::Singleton);
}
ENGINE_REFLECT(PresetService, "Test.PresetService")
{
    t.Implements<ITestPreset, IPostResolved, Zumbra::IUpdater>();
    // Reflected as an ordinary field, so its value can come from scene data; the two Inject fields
    // below are filled by the context.
    ENGINE_FIELD(ThrowInUpdate);
    ENGINE_INJECT(audio);
    ENGINE_INJECT(serviceTemplate);
}
ENGINE_REFLECT(TemplateService, "Test.TemplateService")
{
    t.Implements<ITestTemplate, IPostResolved>();
    // Orders the bean after ITestAudio without needing a field for it.
    t.Mark<ITestAudio>(engine::TypeMark::PostResolveDependency);
}
ENGINE_REFLECT(ProbeUpdater, "Test.ProbeUpdater") { t.Implements<IBean, Zumbra::IUpdater>(); }
ENGINE_REFLECT(LevelService, "Test.LevelService")
{
    t.Implements<IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_INJECT(audio);
    ENGINE_INJECT(preset);
}
ENGINE_REFLECT(StandaloneService, "Test.StandaloneService")
{
    t.Implements<IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_INJECT(audio);
}

namespace {

// Each test gets its own engine world, so contexts of one test must be gone when the next begins.
// log is declared after world: it misses messages from the world's construction and is destroyed
// before the world.
struct ContextSceneTest : ::testing::Test {
    framework_test::EngineWithScenes world;
    engine::ScopedLogCapture log;

    void SetUp() override { g_trace.clear(); }
    engine::SceneManager& Scenes() { return world.engine.Scenes(); }
    // Inactive objects are skipped by default, so a non-null result also shows that the object is
    // active.
    template <class T>
    T* Find(bool includeInactive = false)
    {
        return world.engine.FindObjectOfType<T>(includeInactive);
    }
    // Returns void because the ASSERT macros can be used only in functions that return nothing.
    // The second check makes sure the load left a global context behind.
    void LoadBoot()
    {
        ASSERT_TRUE(Scenes().LoadScene("Boot").Ok());
        ASSERT_NE(GlobalContext::InstanceOrNull(), nullptr);
    }
};

} // namespace

TEST_F(ContextSceneTest, BootSceneStartsGlobalBeansInjectedResolvedInOrderAndOnlyThenActivated)
{
    LoadBoot();
    auto* audio = Find<AudioService>();
    auto* preset = Find<PresetService>();
    auto* tmpl = Find<TemplateService>();
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(preset, nullptr);
    ASSERT_NE(tmpl, nullptr) << "the template copy is activated";
    EXPECT_EQ(preset->audio, audio);
    EXPECT_EQ(preset->serviceTemplate, tmpl);

    const std::vector<std::string> resolved = {"Audio.PostResolved", "Template.PostResolved", "Preset.PostResolved"};
    std::vector<std::string> hooks;
    // The trace mixes two kinds of hooks. Keeping just the PostResolved lines checks their
    // relative order separately from the OnCreate lines.
    std::copy_if(g_trace.begin(), g_trace.end(), std::back_inserter(hooks),
                 [](const std::string& line) { return line.find("PostResolved") != std::string::npos; });
    EXPECT_EQ(hooks, resolved);
    // Preset resolves last, so an OnCreate entry behind this position came after the whole
    // ordering pass. The objects therefore wake up with their fields already injected.
    const auto lastResolve = std::find(g_trace.begin(), g_trace.end(), "Preset.PostResolved");
    for (const char* created : {"Audio.OnCreate", "Preset.OnCreate", "Template.OnCreate"}) {
        EXPECT_GT(std::find(g_trace.begin(), g_trace.end(), created), lastResolve) << created << " after injection";
    }

    GlobalContext& context = GlobalContext::Instance();
    EXPECT_EQ(context.GetBean<ITestAudio>(), audio);
    // The context registers itself as a bean and can be looked up by its class, not just by an
    // interface.
    EXPECT_EQ(context.GetBean<CorvaneContext>(), &context);
    // The beans' roots are in the persistent scene, so a later load that replaces the current
    // scenes does not destroy them.
    EXPECT_TRUE(audio->GetSceneObject()->GetScene()->IsPersistent()) << "scanned roots survive scene loads";
    EXPECT_TRUE(preset->GetSceneObject()->GetScene()->IsPersistent());
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "active flag"));
}

TEST_F(ContextSceneTest, GlobalContextTicksRootUpdatersOnlyAndSurvivesAThrowingOne)
{
    LoadBoot();
    auto* audio = Find<AudioService>();
    auto* probe = Find<ProbeUpdater>();
    ASSERT_NE(probe, nullptr);
    // The two are the audio and preset services; of these, only audio also has a fixed update. The
    // probe implements IUpdater as well but is not counted.
    EXPECT_EQ(GlobalContext::Instance().UpdaterCount(), 2u);
    EXPECT_EQ(GlobalContext::Instance().FixedUpdaterCount(), 1u);
    for (int i = 0; i < 3; ++i) {
        world.engine.Step(0.02f);
    }
    // Three steps give exactly three updates, so an exception thrown by the preset updater neither
    // ends the frame's loop nor removes the updaters behind it.
    EXPECT_EQ(audio->updates, 3) << "the preset updater before it throws every frame";
    // A lower bound, as the number of fixed updates depends on accumulated time and need not equal
    // the number of frames.
    EXPECT_GE(audio->fixedUpdates, 2);
    EXPECT_EQ(probe->updates, 0) << "beans on child objects are not driven by the container";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "preset update failed"));
}

TEST_F(ContextSceneTest, SceneContextResolvesFromTheGlobalContextAndRejectsASecondOne)
{
    LoadBoot();
    ASSERT_TRUE(Scenes().LoadScene("Level").Ok());
    SceneContext& scene = SceneContext::Instance();
    engine::SceneObject* level = Scenes().GetSceneByName("Level")->RootObjects()[1];
    auto* service = level->GetComponent<LevelService>();
    // Neither bean is in the Level scene itself: both come from the global context, which survived
    // the load and acts as the parent registry.
    EXPECT_EQ(service->audio, Find<AudioService>());
    EXPECT_EQ(service->preset, Find<PresetService>());
    EXPECT_EQ(scene.GetBean<ITestAudio>(), Find<AudioService>());

    engine::SceneObject* inactive = Scenes().GetSceneByName("Level")->RootObjects()[2];
    // Activation and registration are separate: the root is switched on, but its component gets no
    // injection and no PostResolved call.
    EXPECT_TRUE(inactive->ActiveSelf()) << "an inactive singleton root is activated";
    EXPECT_EQ(inactive->GetComponent<LevelService>()->audio, nullptr) << "yet its beans are not registered";
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "Inactive.PostResolved"), 0);

    // Additive loading keeps Level and its context alive, so the second scene context meets an
    // existing one. It logs an error, the first stays the instance, and the beans of the second
    // scene are not injected.
    ASSERT_TRUE(Scenes().LoadScene("SecondLevel", engine::LoadSceneMode::Additive).Ok());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Corvane Context duplication"));
    EXPECT_EQ(&SceneContext::Instance(), &scene);
    EXPECT_EQ(Scenes().GetSceneByName("SecondLevel")->RootObjects()[1]->GetComponent<LevelService>()->audio, nullptr);

    // From here on scene, level, service and inactive belong to an unloaded scene and must not be
    // used.
    ASSERT_TRUE(Scenes().LoadScene("SecondLevel").Ok()); // replaces both levels
    world.engine.Step(0.02f);
    SceneContext& fresh = SceneContext::Instance();
    // Compares the scene name, not the address, since a new context could be placed where the
    // destroyed one was.
    EXPECT_NE(fresh.GetSceneObject()->GetScene()->Name(), "Level");
    // The same scene that was refused as a second one now starts normally, so the earlier refusal
    // leaves nothing behind that blocks it.
    EXPECT_NE(Scenes().GetSceneByName("SecondLevel")->RootObjects()[1]->GetComponent<LevelService>()->audio, nullptr);
}

TEST_F(ContextSceneTest, ASecondGlobalContextRemovesItselfAndLeavesTheFirstAlone)
{
    LoadBoot();
    GlobalContext* first = &GlobalContext::Instance();
    const std::size_t updaters = first->UpdaterCount();
    ASSERT_TRUE(Scenes().LoadScene("Boot", engine::LoadSceneMode::Additive).Ok());
    // The surplus context is checked one frame later, when it has to be gone.
    world.engine.Step(0.02f);
    EXPECT_EQ(&GlobalContext::Instance(), first);
    // An unchanged count shows that the duplicate's services were not added to the first context's
    // updaters.
    EXPECT_EQ(first->UpdaterCount(), updaters);
    std::vector<GlobalContext*> contexts;
    // Passing true includes inactive objects, so a duplicate that was merely switched off would
    // still be counted.
    world.engine.FindObjectsOfType(contexts, true);
    EXPECT_EQ(contexts.size(), 1u);
}

TEST_F(ContextSceneTest, SceneWithoutGlobalContextAddsTheBootSceneAndStartsAfterIt)
{
    ASSERT_TRUE(Scenes().LoadScene("Standalone").Ok());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Loading additive scene (Boot)"));
    auto* service = Find<StandaloneService>();
    ASSERT_NE(service, nullptr);
    // The boot scene is added after this one, so the service may receive its audio some frames
    // later. The loop stops as soon as the field is set and gives up after five steps.
    for (int i = 0; i < 5 && service->audio == nullptr; ++i) {
        world.engine.Step(0.02f);
    }
    EXPECT_NE(service->audio, nullptr);
    // Exactly one call: the delayed start must not resolve the bean a second time.
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "Standalone.PostResolved"), 1);
}

TEST_F(ContextSceneTest, StaticAccessorsThrowWithoutContexts)
{
    // No scene is loaded in this test, so neither accessor has an instance. The two report it with
    // different exception types: NotInitializedException for the global context, CorvaneException
    // for the scene one.
    try {
        GlobalContext::Instance();
        FAIL();
    } catch (const NotInitializedException& error) {
        EXPECT_STREQ(error.what(), "GlobalContext is not initialized");
    }
    try {
        SceneContext::Instance();
        FAIL();
    } catch (const CorvaneException& error) {
        EXPECT_STREQ(error.what(), "SceneContext is not initialized");
    }
}

TEST_F(ContextSceneTest, ActiveTemplatesAndPresetsAreReportedAndTheStartGoesOn)
{
    ASSERT_TRUE(Scenes().LoadScene("CarelessBoot").Ok());
    // The template is reported twice, once as the authored object and once as its copy, which
    // carries the "(Clone)" suffix. The preset is used directly and is reported once.
    for (const char* name : {"Template ActiveTemplate active flag should be set to false.",
                             "Singleton's ActiveTemplate(Clone) active flag should be set to false.",
                             "Singleton's ActivePreset active flag should be set to false."}) {
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, name)) << name;
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Processing bean = ActivePreset (Test.PresetService), [Inject]ing = Test.ITestAudio"));
    // The errors do not stop the start: the preset still gets the template bean and is resolved
    // exactly once.
    EXPECT_EQ(Find<PresetService>()->serviceTemplate, Find<TemplateService>());
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "Preset.PostResolved"), 1);
}

TEST_F(ContextSceneTest, SceneWithoutGlobalContextOrBootSceneWorksAlone)
{
    ASSERT_TRUE(Scenes().LoadScene("Lonely").Ok());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Working without Global Corvane Context"));
    SceneContext& scene = SceneContext::Instance();
    // Without a global context to wait for, the scene context has already started when LoadScene
    // returns, so no Step is needed.
    EXPECT_TRUE(scene.IsStarted());
    EXPECT_EQ(scene.GetBean<ITestAudio>(), Find<AudioService>());
    // This scene has no ITestPreset bean, and with no parent registry to ask, the lookup throws.
    EXPECT_THROW(scene.GetBean<ITestPreset>(), NoSuchBeanException);
}

TEST_F(ContextSceneTest, ARootWithTwoSingletonComponentsIsScannedOnce)
{
    // Both components carry the Singleton mark, so each of them would select the same root for
    // scanning.
    Scenes().RegisterScene("Twin", [](engine::Scene& scene) {
        scene.CreateObject("Corvane")->AddComponent<GlobalContext>();
        engine::SceneObject* twin = scene.CreateObject("Twin");
        twin->AddComponent<AudioService>();
        twin->AddComponent<StandaloneService>();
    });
    ASSERT_TRUE(Scenes().LoadScene("Twin").Ok());
    GlobalContext& context = GlobalContext::Instance();
    EXPECT_EQ(context.SingletonBeans().size(), 3u) << "the context and the two beans, each once";
    // A second scan would file the beans under their interfaces again and give four here. The
    // context itself is not filed under IPostResolved.
    EXPECT_EQ(context.GetBeans<IPostResolved>().size(), 2u);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "Audio.PostResolved"), 1);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "Standalone.PostResolved"), 1);
}

TEST_F(ContextSceneTest, AScannedRootWhoseComponentCouldNotBeMadeStopsTheStart)
{
    // The two cases hold the same components in a different order, because the position of the
    // missing one decides the outcome.
    struct Case {
        const char* scene;
        bool missingFirst; ///< the missing slot comes before the Singleton component
        bool reported;
    };
    // The failing start first: its context is not kept across loads, so the next scene starts its own.
    const Case cases[] = {{"BrokenBeforeMark", true, true}, {"BrokenAfterMark", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // The original lives in the template scene, outside the scene being loaded, so only its
        // copy takes part in the start.
        engine::SceneObject* original = world.engine.TemplateScene().CreateObject("Broken");
        if (c.missingFirst) {
            original->AddComponent<Uncopyable>();
        }
        original->AddComponent<AudioService>();
        if (!c.missingFirst) {
            original->AddComponent<Uncopyable>();
        }
        // The lambda captures c and original by reference, which works because the scene is loaded
        // within the same loop pass.
        Scenes().RegisterScene(c.scene, [&](engine::Scene& scene) {
            scene.CreateObject("Corvane")->AddComponent<GlobalContext>();
            engine::InstantiateSettings settings;
            // Places the copy in the scene being loaded, where the context finds it as a root.
            settings.scene = &scene;
            engine::SceneObject* copy = world.engine.Instantiate(*original, settings);
            ASSERT_NE(copy, nullptr);
            // Components added above start at slot 1. Uncopyable added first leaves slot 1 missing
            // with audio at 2; added second, audio has slot 1 and slot 2 is missing.
            EXPECT_EQ(copy->MissingComponentSlot(), c.missingFirst ? 1 : 2);
        });
        // A capture of its own for each case, so the error from the first scene is not seen while
        // checking the second.
        engine::ScopedLogCapture capture;
        ASSERT_TRUE(Scenes().LoadScene(c.scene).Ok());
        EXPECT_EQ(capture.Contains(engine::LogLevel::Error, "have some missing components"),
                  c.reported);
        GlobalContext* context = GlobalContext::InstanceOrNull();
        ASSERT_NE(context, nullptr);
        // A missing slot ahead of the marked component is met by the scan and stops the start; one
        // behind it goes unreported and the context starts. In both cases the context instance
        // itself exists.
        EXPECT_EQ(context->IsStarted(), !c.reported) << "the start stops at the missing component";
    }
}

TEST_F(ContextSceneTest, PrototypePoolsAuthoredInTheSceneFileAreMadeAtStart)
{
    ASSERT_TRUE(Scenes().LoadScene("PrototypeBoot").Ok());
    GlobalContext& context = GlobalContext::Instance();
    ASSERT_TRUE(context.IsStarted());
    // The pools are looked up by name and their settings come from the scene file, each with two
    // items to begin with.
    for (const char* pool : {"ServiceTemplate", "Probe"}) {
        const auto* config = context.GetConfig(pool);
        ASSERT_NE(config, nullptr) << pool;
        EXPECT_EQ(config->InitialCount, 2) << pool;
    }
    auto* service = context.CreatePrototype<TemplateService>();
    ASSERT_NE(service, nullptr);
    // An item taken from the pool is handed out already active.
    EXPECT_TRUE(service->GetSceneObject()->ActiveSelf());
    EXPECT_NE(context.CreatePrototype<ProbeUpdater>(), nullptr);
    // Counts across pools: one item taken from the template pool and one from the probe pool.
    EXPECT_EQ(context.ItemInUseCount(), 2);
}
