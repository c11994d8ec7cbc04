#pragma once

// The location's semi-static scenery: combined once into static batches per sector and material (and the global
// list per material), and the sector-static objects shown only while their sector is active.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/framework/container/Corvane.h"
#include "game/world/ISectorManager.h"

#include <map>
#include <string>
#include <vector>

namespace Zumbra::Velk::Global::Scenes {
class ILoadSceneManager;
struct SceneEventParametrs;
} // namespace Zumbra::Velk::Global::Scenes

namespace Zumbra::Velk::Mission::SemiStaticBatching {

enum class SemiStaticBatchType : int { SectorStaticObject = 0, GlobalStaticObject = 1 };
ENGINE_ENUM(SemiStaticBatchType, "Zumbra.Velk.Mission.SemiStaticBatching.SemiStaticBatchType",
            {"SectorStaticObject", SemiStaticBatchType::SectorStaticObject},
            {"GlobalStaticObject", SemiStaticBatchType::GlobalStaticObject})

/// The location's lists: objects of one sector each, and objects batched for the whole location.
class SemiStaticBatchingHelper final : public engine::Component {
    ENGINE_COMPONENT(SemiStaticBatchingHelper, engine::Component)

public:
    std::vector<engine::Handle<engine::SceneObject>> SectorStaticObjects;
    std::vector<engine::Handle<engine::SceneObject>> StaticGlobal;
};

/// Authoring marker: which list of the helper an object belongs in. Nothing reads it in play.
class SemiStaticBatchObject final : public engine::Component {
    ENGINE_COMPONENT(SemiStaticBatchObject, engine::Component)

public:
    SemiStaticBatchType batchType = SemiStaticBatchType::GlobalStaticObject;
};

/// Combines the helper's objects once, at the first location load.
class SemiStaticBatchingManager final : public engine::Component, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(SemiStaticBatchingManager, engine::Component)

public:
    SemiStaticBatchingManager() = default;
    SemiStaticBatchingManager(const SemiStaticBatchingManager& other)
        : engine::Component(other), volumeTemplate(other.volumeTemplate)
    {
    }

    Global::Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    Velk::Common::SectorManager::ISectorManager* sectorManager = nullptr;
    /// The template of the roots batches are combined under; a plain object when unset.
    engine::Handle<engine::SceneObject> volumeTemplate;

    void PostResolved() override;
    /// Sector batching, then global batching, with the helper found.
    void ApplyStaticBatching();

    /// The roots made, by name ("Volume_<sector>_<material>", "GlobalStaticVolume_<material>").
    const std::vector<engine::Handle<engine::SceneObject>>& Volumes() const { return volumes; }
    /// Renderers combined so far.
    int CombinedCount() const { return combined; }

private:
    void OnSceneLoad(const Global::Scenes::SceneEventParametrs& e);
    void ApplySectorBatching();
    void ApplyGlobalBatching();
    engine::SceneObject* MakeVolume(const std::string& name, const engine::Vector3& position);

    engine::Handle<SemiStaticBatchingHelper> helper;
    std::vector<engine::Handle<engine::SceneObject>> volumes;
    int combined = 0;
};

} // namespace Zumbra::Velk::Mission::SemiStaticBatching

namespace Zumbra::Velk::Mission::Stash {

/// The stash of the sector-static objects; it acts on scene and sector events only.
class IStashManager : public virtual Corvane::Core::IPostResolved {
public:
    ENGINE_INTERFACE(IStashManager, "Zumbra.Velk.Mission.Stash.IStashManager", Corvane::Core::IPostResolved)
};

/// Shows each sector-static object only while its sector is active; pseudo-dynamic objects are left to their owner.
class StashManager final : public engine::Component, public IStashManager {
    ENGINE_COMPONENT(StashManager, engine::Component)

public:
    StashManager() = default;
    StashManager(const StashManager& other) : engine::Component(other) {}

    Velk::Common::SectorManager::ISectorManager* sectorManager = nullptr;
    Global::Scenes::ILoadSceneManager* loadSceneManager = nullptr;

    void PostResolved() override;

    /// The objects filed under a sector (empty for one without objects).
    const std::vector<engine::Handle<engine::SceneObject>>& ObjectsOf(int sector) const;
    bool IsInited() const { return isInited; }

private:
    void OnSceneLoad(const Global::Scenes::SceneEventParametrs& e);
    void StartStashing();
    void OnSectorActivate(const Velk::Common::SectorManager::SectorEventParametrs& e);
    void OnSectorDeactivate(const Velk::Common::SectorManager::SectorEventParametrs& e);
    void Switch(const Velk::Common::SectorManager::SectorEventParametrs& e, bool active);

    std::map<int, std::vector<engine::Handle<engine::SceneObject>>> objectsMap;
    std::vector<int> activeSectors;
    engine::Handle<SemiStaticBatching::SemiStaticBatchingHelper> sSHelper;
    engine::Handle<engine::Component> pdoHelper;
    bool isInited = false;
};

} // namespace Zumbra::Velk::Mission::Stash
