/*
 * Runs the two container contexts, one for the whole run and one for a scene, each reachable
 * through a static pointer that the live context claims on creation and gives up on destruction.
 * The global context initialises its beans, makes itself persistent, then collects the components
 * it ticks on every frame and physics step. A scene context takes the global registry as its
 * parent before its own beans are initialised; when no global context runs, it can load the boot
 * scene additively and finish its start-up in the load callback.
 */
#include "game/framework/container/Contexts.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/framework/views/Text.h"

using Zumbra::Velk::Common::FormatText;

ENGINE_REFLECT(Zumbra::Corvane::Core::GlobalContext, "Zumbra.Corvane.Core.GlobalContext") {}

ENGINE_REFLECT(Zumbra::Corvane::Core::SceneContext, "Zumbra.Corvane.Core.SceneContext")
{
    ENGINE_FIELD(GlobalContextSceneName);
}

namespace Zumbra::Corvane::Core {

// ---- GlobalContext ----

GlobalContext::~GlobalContext()
{
    // A duplicate that never claimed the pointer must not clear it for the running context, hence
    // the comparison.
    if (instance == this) {
        instance = nullptr;
    }
}

GlobalContext& GlobalContext::Instance()
{
    if (GlobalContext* running = instance) {
        return *running;
    }
    const std::lock_guard lock(SyncRoot);
    if (instance == nullptr) {
        throw NotInitializedException("GlobalContext is not initialized");
    }
    return *instance;
}

void GlobalContext::ScannedSingletonDestroyOnLoad(engine::SceneObject* root)
{
    if (engine::Engine* engine = GetEngine()) {
        engine->Scenes().DontDestroyOnLoad(root);
    }
}

void GlobalContext::OnCreate() { CallInitBeans(); }

void GlobalContext::CallInitBeans()
{
    engine::Engine* engine = GetEngine();
    if (instance != nullptr && instance != this) {
        // A second boot scene: keep the first context untouched.
        engine->Destroy(GetSceneObject());
        return;
    }
    // Claimed before InitBeans, so code that runs during bean set-up can already reach this
    // context through Instance().
    instance = this;
    for (const auto& handle : SingletonBeanPresetObjects) {
        if (engine::SceneObject* preset = handle.Get()) {
            engine->Scenes().DontDestroyOnLoad(preset);
        }
    }
    InitBeans();
    engine->Scenes().DontDestroyOnLoad(GetSceneObject());

    iUpdater.clear();
    iFixedUpdate.clear();
    // The scan follows the DontDestroyOnLoad call above because GetScene() is asked for the scene
    // this object is in now; scanning earlier would walk the roots of the scene it started in.
    for (engine::SceneObject* root : GetSceneObject()->GetScene()->RootObjects()) {
        // Starts at 1, so the component at index 0 of each root is not examined; components on
        // child objects are not visited either.
        for (int i = 1; i < root->ComponentCount(); ++i) {
            engine::Component* component = root->GetComponentAt(i);
            if (auto* updater = dynamic_cast<IUpdater*>(component)) {
                iUpdater.emplace_back(updater);
            }
            if (auto* fixed = dynamic_cast<IFixedUpdate*>(component)) {
                iFixedUpdate.emplace_back(fixed);
            }
        }
    }
}

void GlobalContext::OnUpdate()
{
    for (std::size_t i = 0; i < iUpdater.size(); ++i) {
        IUpdater* updater = iUpdater[i].Get();
        // An empty handle is skipped but keeps its slot, so UpdaterCount() still reports the
        // number collected at start.
        if (updater == nullptr) {
            continue;
        }
        // One failing updater must not starve the others of their frame.
        try {
            updater->MUpdate();
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("Updater failed: ") + error.what());
        } catch (...) {
            engine::Log::Error("Updater failed with an unknown exception");
        }
    }
}

void GlobalContext::OnPhysicsStep()
{
    for (std::size_t i = 0; i < iFixedUpdate.size(); ++i) {
        IFixedUpdate* fixed = iFixedUpdate[i].Get();
        if (fixed == nullptr) {
            continue;
        }
        try {
            fixed->MFixedUpdate();
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("Fixed updater failed: ") + error.what());
        } catch (...) {
            engine::Log::Error("Fixed updater failed with an unknown exception");
        }
    }
}

void GlobalContext::OnDestroy()
{
    if (instance == this) {
        instance = nullptr;
    }
}

// ---- SceneContext ----

SceneContext::~SceneContext()
{
    if (instance == this) {
        instance = nullptr;
    }
}

SceneContext& SceneContext::Instance()
{
    if (SceneContext* running = instance) {
        return *running;
    }
    const std::lock_guard lock(SyncRoot);
    if (instance == nullptr) {
        throw CorvaneException("SceneContext is not initialized");
    }
    return *instance;
}

void SceneContext::OnCreate()
{
    // A second scene context throws before it touches any registry and the first stays current, so
    // the old context must be destroyed before the next one is created.
    if (instance == nullptr) {
        instance = this;
    } else if (instance != this) {
        throw CorvaneException("Corvane Context duplication");
    }
    try {
        // A missing global context shows up as NotInitializedException and selects the fallback
        // below; other exceptions leave OnCreate.
        SetGlobalContext(GlobalContext::Instance().SingletonContext());
    } catch (const NotInitializedException&) {
        engine::Engine* engine = GetEngine();
        if (!GlobalContextSceneName.empty() && engine != nullptr) {
            engine::Log::Warning(FormatText("Loading additive scene ({0})", {GlobalContextSceneName}));
            if (engine->Scenes().CanLoad(GlobalContextSceneName)) {
                // Subscribed before the load is requested, so its completion cannot be missed.
                loadedSubscription_ = engine->Scenes().SubscribeLoaded(
                    [this](engine::Scene& scene, engine::LoadSceneMode) { OnSceneLoaded(scene); });
                engine->Scenes().LoadSceneAsync(GlobalContextSceneName, engine::LoadSceneMode::Additive);
                // InitBeans is left to OnSceneLoaded; until then this context is already current
                // but its beans are not initialised.
                return;
            }
        }
        if (IsDebug) {
            engine::Log::Info("Working without Global Corvane Context");
        }
    }
    InitBeans();
}

void SceneContext::OnSceneLoaded(engine::Scene& scene)
{
    // Other scenes may finish loading first; the subscription stays until the named one arrives.
    if (scene.Name() != GlobalContextSceneName) {
        return;
    }
    // Makes the callback one-shot: a later load of the same scene would otherwise run InitBeans
    // again.
    loadedSubscription_.Reset();
    try {
        SetGlobalContext(GlobalContext::Instance().SingletonContext());
    } catch (const NotInitializedException&) {
        if (IsDebug) {
            engine::Log::Info("Working without Global Corvane Context");
        }
    }
    InitBeans();
    if (IsDebug) {
        engine::Scene* active = GetEngine()->Scenes().GetActiveScene();
        engine::Log::Warning(FormatText(
            "Global context and additive scene ({0}) was created by local context (on scene {1})\nThat shoudn't happen in "
            "properly executed project",
            {scene.Name(), active != nullptr ? active->Name() : std::string()}));
    }
}

void SceneContext::OnDestroy()
{
    loadedSubscription_.Reset();
    if (instance == this) {
        instance = nullptr;
    }
}

} // namespace Zumbra::Corvane::Core
