#pragma once

#include "engine/core/Handle.h"
#include "engine/core/SceneManager.h"
#include "game/framework/container/BaseCorvaneContext.h"

#include <mutex>
#include <string>
#include <vector>

namespace Zumbra::Corvane::Core {

/// The context of the whole run: created once in the boot scene, kept across scene loads. It drives
/// IUpdater and IFixedUpdate of the components on the persistent scene's root objects.
class GlobalContext final : public BaseCorvaneContext {
    ENGINE_COMPONENT(GlobalContext, BaseCorvaneContext)

public:
    GlobalContext() = default;
    GlobalContext(const GlobalContext& other) : BaseCorvaneContext(other) {}
    ~GlobalContext() override;

    /// The running global context; throws NotInitializedException "GlobalContext is not initialized".
    static GlobalContext& Instance();
    /// The running global context or nullptr.
    static GlobalContext* InstanceOrNull() { return instance; }

    void ScannedSingletonDestroyOnLoad(engine::SceneObject* root) override;

    /// Number of updaters and fixed updaters collected at start.
    std::size_t UpdaterCount() const { return iUpdater.size(); }
    std::size_t FixedUpdaterCount() const { return iFixedUpdate.size(); }

    void OnCreate() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;
    void OnDestroy() override;

private:
    void CallInitBeans();

    static inline GlobalContext* instance = nullptr;
    static inline std::mutex SyncRoot;

    std::vector<engine::Handle<IUpdater>> iUpdater;
    std::vector<engine::Handle<IFixedUpdate>> iFixedUpdate;
};

/// The context of one gameplay or menu scene; its parent registry is the global context's.
class SceneContext final : public BaseCorvaneContext {
    ENGINE_COMPONENT(SceneContext, BaseCorvaneContext)

public:
    SceneContext() = default;
    SceneContext(const SceneContext& other)
        : BaseCorvaneContext(other), GlobalContextSceneName(other.GlobalContextSceneName)
    {
    }
    ~SceneContext() override;

    /// The boot scene to add when this scene starts without a global context.
    std::string GlobalContextSceneName;

    /// The current scene context; throws CorvaneException "SceneContext is not initialized".
    static SceneContext& Instance();
    /// The current scene context or nullptr.
    static SceneContext* InstanceOrNull() { return instance; }

    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(engine::Scene& scene);

    static inline SceneContext* instance = nullptr;
    static inline std::mutex SyncRoot;

    engine::SceneSubscription loadedSubscription_;
};

} // namespace Zumbra::Corvane::Core
