/*
 * Exercises loading, unloading and switching of scenes through engine.Scenes(), both at once and
 * spread over frames. The fixture registers three scenes whose builders create a traced root with
 * one child, and it subscribes to the loaded and unloaded events. Builders, components and events
 * write to one Trace, so a test can compare the whole sequence of a load. Other tests cover failed
 * loads, persistent objects, level time, changes to listeners during a notification and the
 * template scene.
 */
#include "CoreTestUtil.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace engine;
using coretest::Trace;
using coretest::Traced;

namespace {

using Lines = std::vector<std::string>;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"Menu", "Mission", "Location"}) {
            engine.Scenes().RegisterScene(
                name,
                [this, name](Scene& scene) {
                    // The name is captured by value because the builder runs long after the loop
                    // variable is gone. It points to a string literal, which lives as long as the
                    // program.
                    trace.Add(std::string("build ") + name);
                    SceneObject* root = scene.CreateObject(std::string(name) + "Root");
                    root->AddComponent<Traced>(trace, name);
                    SceneObject* second = scene.CreateObject(std::string(name) + "Second");
                    // Parented under the root, so each scene has two objects but a single root
                    // object.
                    second->GetTransform()->SetParent(root->GetTransform());
                },
                std::string("Scenes/") + name + ".scene.json");
        }
        loaded = engine.Scenes().SubscribeLoaded([this](Scene& scene, LoadSceneMode mode) {
            trace.Add("loaded " + scene.Name() + (mode == LoadSceneMode::Single ? " single" : " additive"));
        });
        unloaded = engine.Scenes().SubscribeUnloaded([this](Scene& scene) { trace.Add("unloaded " + scene.Name()); });
    }

    // The order of these members matters, as they are destroyed in reverse: the subscriptions end
    // first, then the engine, and the trace last, because teardown still writes to it.
    Trace trace;
    Engine engine;
    SceneSubscription loaded;
    SceneSubscription unloaded;
};

TEST_F(SceneTest, SingleLoadUnloadsOldScenesBeforeBuildingTheNewOne)
{
    ASSERT_TRUE(engine.Scenes().LoadScene("Mission").Ok());
    ASSERT_TRUE(engine.Scenes().LoadScene("Location", LoadSceneMode::Additive).Ok());
    EXPECT_EQ(engine.Scenes().SceneCount(), 2);
    // An additive load leaves the active scene as it was.
    EXPECT_EQ(engine.Scenes().GetActiveScene()->Name(), "Mission");
    trace.Clear();

    const SceneLoadResult result = engine.Scenes().LoadScene("Menu", LoadSceneMode::Single);
    ASSERT_TRUE(result.Ok());
    // The old scenes go one at a time, in load order, each finishing with its unloaded event
    // before the next begins. The new build starts after the last of them, and its loaded event
    // comes after OnEnable.
    const Lines expected{"Mission.OnDisable", "Mission.OnDestroy", "unloaded Mission", "Location.OnDisable",
                         "Location.OnDestroy", "unloaded Location", "build Menu",        "Menu.OnCreate",
                         "Menu.OnEnable",      "loaded Menu single"};
    EXPECT_EQ(trace.lines, expected);
    EXPECT_EQ(engine.Scenes().SceneCount(), 1);
    EXPECT_EQ(engine.Scenes().GetActiveScene(), result.scene);
    EXPECT_EQ(result.scene->Path(), "Scenes/Menu.scene.json");
    ASSERT_EQ(result.scene->RootCount(), 1);
    EXPECT_EQ(result.scene->RootObjects()[0]->Name(), "MenuRoot");
}

TEST_F(SceneTest, ObjectsBuiltIntoASceneRunNothingUntilTheBuildEnds)
{
    engine.Scenes().RegisterScene("Ordered", [this](Scene& scene) {
        SceneObject* a = scene.CreateObject("A");
        a->AddComponent<Traced>(trace, "A");
        // Written between the two objects to show that adding a component inside a builder does
        // not run OnCreate on the spot, as it would on an active object outside a build.
        trace.Add("after A");
        scene.CreateObject("B")->AddComponent<Traced>(trace, "B");
    });
    ASSERT_TRUE(engine.Scenes().LoadScene("Ordered").Ok());
    // All creations come before all enables across the whole scene, and the loaded event follows.
    // The mode was left out of the call, and "single" shows which one applies then.
    const Lines expected{"after A", "A.OnCreate", "B.OnCreate", "A.OnEnable", "B.OnEnable", "loaded Ordered single"};
    EXPECT_EQ(trace.lines, expected);
}

TEST_F(SceneTest, PrefabCopiesMadeDuringABuildJoinTheSceneAndWaitForIt)
{
    // The original lives in the template scene, so its own component stays silent and the "Copy"
    // lines below come from the instance alone.
    SceneObject* tmpl = engine.CreateObject("Prefab", &engine.TemplateScene());
    tmpl->AddComponent<Traced>(trace, "Copy");
    engine.Scenes().RegisterScene("WithPrefab", [&](Scene& scene) {
        InstantiateSettings settings;
        // Puts the copy into the scene being built; its callbacks then wait for the end of the
        // build like those of objects created there directly.
        settings.scene = &scene;
        SceneObject* copy = engine.Instantiate(*tmpl, settings);
        EXPECT_EQ(copy->GetScene(), &scene);
        trace.Add("built");
    });
    const SceneLoadResult result = engine.Scenes().LoadScene("WithPrefab", LoadSceneMode::Additive);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(trace.lines, (Lines{"built", "Copy.OnCreate", "Copy.OnEnable", "loaded WithPrefab additive"}));
    EXPECT_EQ(result.scene->RootObjects().front()->Name(), "Prefab(Clone)");
}

TEST_F(SceneTest, FailedLoadsReportAndLeaveNothingBehind)
{
    engine.Scenes().RegisterScene("Throws", [this](Scene& scene) {
        scene.CreateObject("Half")->AddComponent<Traced>(trace, "Half");
        throw std::runtime_error("bad file");
    });
    // Knows just one scene name and fails after it has already created an object, so the test can
    // see that a failure reported by value is cleaned up like a thrown exception.
    struct FailingSource : ISceneSource {
        std::optional<SceneInfo> Find(std::string_view name) const override
        {
            return name == "Fails" ? std::optional<SceneInfo>(SceneInfo{"Fails", "Fails.scene.json", 3}) : std::nullopt;
        }
        SceneBuildResult Build(const SceneInfo&, Scene& scene) override
        {
            scene.CreateObject("Half");
            return SceneBuildResult::Failure("objects[0].speed: wrong value kind");
        }
    };
    engine.Scenes().AddSource(std::make_shared<FailingSource>());
    ASSERT_TRUE(engine.Scenes().LoadScene("Mission").Ok());
    // Taken once Mission is loaded; each failed load below must bring the count back to this
    // number, half-built objects included.
    const int objects = engine.ObjectCount();

    struct Case {
        const char* name;
        LoadSceneMode mode;
        const char* message;
    };
    // The unknown name uses Single, the mode that would unload Mission. The two failing builds use
    // Additive, so Mission stays loaded for the checks after the loop.
    const Case cases[] = {
        {"Nowhere", LoadSceneMode::Single, "no scene source"},
        {"Throws", LoadSceneMode::Additive, "bad file"},
        {"Fails", LoadSceneMode::Additive, "wrong value kind"},
    };
    for (const Case& c : cases) {
        ScopedLogCapture capture;
        trace.Clear();
        const SceneLoadResult result = engine.Scenes().LoadScene(c.name, c.mode);
        EXPECT_FALSE(result.Ok()) << c.name;
        EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.message)) << c.name;
        EXPECT_EQ(engine.ObjectCount(), objects) << c.name;
        EXPECT_EQ(engine.Scenes().GetSceneByName(c.name), nullptr) << c.name;
        EXPECT_TRUE(trace.Only("loaded").empty()) << c.name;
    }
    // An unknown name in a Single load fails before anything is unloaded.
    EXPECT_NE(engine.Scenes().GetSceneByName("Mission"), nullptr);
    EXPECT_EQ(engine.Scenes().SceneCount(), 1);
}

TEST_F(SceneTest, AsyncLoadCompletesOverFramesWithProgress)
{
    ASSERT_TRUE(engine.Scenes().LoadScene("Mission").Ok());
    trace.Clear();
    int completions = 0;
    auto operation = engine.Scenes().LoadSceneAsync("Location", LoadSceneMode::Additive);
    operation->OnCompleted([&](AsyncOperation& op) {
        ++completions;
        EXPECT_TRUE(op.Succeeded());
    });
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(operation->Progress(), 0.0f);
    // The first frame only moves the progress to somewhere between 0 and 1. The builder runs in
    // the second frame, so nothing of the scene exists yet.
    engine.Step(coretest::kFrame);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_GT(operation->Progress(), 0.0f);
    EXPECT_LT(operation->Progress(), 1.0f);
    EXPECT_TRUE(trace.Only("build").empty());
    engine.Step(coretest::kFrame);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(operation->Succeeded());
    EXPECT_EQ(operation->Progress(), 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(engine.Scenes().SceneCount(), 2);
    EXPECT_EQ(trace.Count("loaded Location additive"), 1);
    // The new scene's components get their first frame in the frame they loaded.
    EXPECT_EQ(trace.Count("Location.OnStart"), 1);
}

TEST_F(SceneTest, AsyncFailuresAreReportedNeverHang)
{
    ScopedLogCapture capture;
    auto unknown = engine.Scenes().LoadSceneAsync("Nowhere");
    EXPECT_TRUE(unknown->IsDone());
    EXPECT_FALSE(unknown->Succeeded());
    EXPECT_NE(unknown->Error().find("Nowhere"), std::string::npos);
    bool called = false;
    // A callback added to an operation that is already done is called at once, so late subscribers
    // are not left waiting.
    unknown->OnCompleted([&](AsyncOperation&) { called = true; });
    EXPECT_TRUE(called);

    engine.Scenes().RegisterScene("Throws", [](Scene&) { throw std::runtime_error("broken"); });
    // The name is known, so this failure arises in the builder in a later frame and ends the
    // operation with an error instead of stopping the frames.
    auto throws = engine.Scenes().LoadSceneAsync("Throws", LoadSceneMode::Additive);
    engine.RunFrames(3);
    EXPECT_TRUE(throws->IsDone());
    EXPECT_NE(throws->Error().find("broken"), std::string::npos);

    // Mission is registered but not loaded, so the operation comes back already finished and
    // failed.
    auto unloadMissing = engine.Scenes().UnloadSceneAsync("Mission");
    EXPECT_TRUE(unloadMissing->IsDone());
    EXPECT_FALSE(unloadMissing->Succeeded());
}

TEST_F(SceneTest, UnloadNotifiesAndActiveSceneMovesOn)
{
    ASSERT_TRUE(engine.Scenes().LoadScene("Mission").Ok());
    ASSERT_TRUE(engine.Scenes().LoadScene("Location", LoadSceneMode::Additive).Ok());
    // A scene can be looked up by its path as well as by its name.
    Scene* location = engine.Scenes().GetSceneByName("Scenes/Location.scene.json");
    ASSERT_NE(location, nullptr);
    EXPECT_TRUE(engine.Scenes().SetActiveScene(location));
    // Without an explicit scene, a new object goes into the active one.
    SceneObject* created = engine.CreateObject("NewObject");
    EXPECT_EQ(created->GetScene(), location);

    trace.Clear();
    auto unload = engine.Scenes().UnloadSceneAsync("Location");
    engine.Step(coretest::kFrame);
    EXPECT_TRUE(unload->Succeeded());
    EXPECT_EQ(trace.Count("unloaded Location"), 1);
    // The active scene was the one unloaded, so the role passes to the scene that remains.
    EXPECT_EQ(engine.Scenes().GetActiveScene()->Name(), "Mission");
    EXPECT_FALSE(engine.Scenes().UnloadScene("Location"));
}

TEST_F(SceneTest, PersistentObjectsSurviveSingleLoads)
{
    ASSERT_TRUE(engine.Scenes().LoadScene("Mission").Ok());
    SceneObject* keeper = engine.CreateObject("Keeper");
    keeper->AddComponent<Traced>(trace, "Keeper");
    SceneObject* child = engine.CreateObject("Child");
    child->GetTransform()->SetParent(keeper->GetTransform());
    ScopedLogCapture capture;
    engine.Scenes().DontDestroyOnLoad(child);  // not a root: refused
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "root"));
    engine.Scenes().DontDestroyOnLoad(keeper);
    // The accepted call moves the whole hierarchy: the child that was refused on its own goes
    // along with its parent.
    EXPECT_TRUE(keeper->GetScene()->IsPersistent());
    EXPECT_TRUE(child->GetScene()->IsPersistent());

    trace.Clear();
    ASSERT_TRUE(engine.Scenes().LoadScene("Menu").Ok());
    EXPECT_TRUE(Handle<SceneObject>(keeper));
    EXPECT_EQ(trace.Count("Keeper.OnDisable"), 0);
    // Scenes are searched with the persistent one last, so the new scene's component is found
    // ahead of the keeper.
    EXPECT_EQ(engine.FindObjectOfType<Traced>()->Tag(), "Menu");
    std::vector<Traced*> all;
    engine.FindObjectsOfType(all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->Tag(), "Keeper");  // persistent scene last
}

TEST_F(SceneTest, TimeSinceLevelLoadRestartsOnSingleLoads)
{
    engine.RunFrames(10, 0.1f);
    ASSERT_TRUE(engine.Scenes().LoadScene("Mission").Ok());
    EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.0f, 1e-5f);
    engine.RunFrames(5, 0.1f);
    // An additive load does not restart the level time: 0.5 s before it and 0.5 s after it give
    // 1.0 s, while the added scene's own clock shows 0.5 s.
    ASSERT_TRUE(engine.Scenes().LoadScene("Location", LoadSceneMode::Additive).Ok());
    engine.RunFrames(5, 0.1f);
    EXPECT_NEAR(engine.Clock().TimeSinceLevelLoad(), 1.0f, 1e-4f);
    EXPECT_NEAR(engine.Scenes().GetSceneByName("Location")->TimeSinceLoaded(), 0.5f, 1e-4f);
}

TEST_F(SceneTest, ListenersMayUnsubscribeDuringNotification)
{
    // Declared ahead of the subscription because the listener captures it by reference and resets
    // it from inside its own call.
    SceneSubscription once;
    int calls = 0;
    once = engine.Scenes().SubscribeLoaded([&](Scene&, LoadSceneMode) {
        ++calls;
        once.Reset();
    });
    SceneSubscription late;
    SceneSubscription adder = engine.Scenes().SubscribeLoaded([&](Scene&, LoadSceneMode) {
        // Subscribes a further listener during the first notification only; from then on late is
        // active.
        if (!late.Active()) {
            late = engine.Scenes().SubscribeLoaded([&](Scene&, LoadSceneMode) { ++calls; });
        }
    });
    ASSERT_TRUE(engine.Scenes().LoadScene("Mission").Ok());
    EXPECT_EQ(calls, 1);  // the listener added during the notification hears the next one
    ASSERT_TRUE(engine.Scenes().LoadScene("Menu").Ok());
    // The first listener heard Mission and then left, and the one added during that load hears
    // Menu, which makes two calls in all.
    EXPECT_EQ(calls, 2);
}

TEST_F(SceneTest, TemplateSceneObjectsNeverRun)
{
    SceneObject* tmpl = engine.CreateObject("Template", &engine.TemplateScene());
    tmpl->AddComponent<Traced>(trace, "T");
    engine.RunFrames(2);
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_TRUE(tmpl->ActiveSelf());
    // The object's own flag is set, but it does not count as active in the hierarchy, so no
    // callbacks run even over full frames.
    EXPECT_FALSE(tmpl->ActiveInHierarchy());
    EXPECT_EQ(engine.FindObjectOfType<Traced>(true), nullptr);
}

} // namespace
