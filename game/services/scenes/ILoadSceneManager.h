#pragma once

#include "engine/core/SceneManager.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/events/EventCore.h"
#include "game/framework/events/SceneEvents.h"

#include <string>
#include <string_view>

namespace Zumbra::Velk::Global::Scenes {

/// The scene manager as other beans see it: the scene events (only the manager raises them) and the
/// loads of the scenes database. The operations beyond the events answer "nothing loaded" unless
/// the implementation overrides them, so small stand-ins need only the events.
class ILoadSceneManager : public virtual Corvane::Core::IBean,
                          public Common::EventController::IEventController<SceneEvent, SceneEventParametrs> {
public:
    ENGINE_INTERFACE(ILoadSceneManager, "Zumbra.Velk.Global.Scenes.ILoadSceneManager", Corvane::Core::IBean,
                     Common::EventController::IEventController<SceneEvent, SceneEventParametrs>)

    /// True while a mission scene is loaded.
    virtual bool IsAnyMissionSceneLoaded() const { return false; }
    /// The same, handing out the mission's name (empty when none).
    virtual bool IsAnyMissionSceneLoaded(std::string& missionSceneName) const
    {
        missionSceneName.clear();
        return false;
    }
    /// True while a location scene is loaded.
    virtual bool IsAnyLocationSceneLoaded() const { return false; }
    /// Starts loading a scene of the database; throws std::runtime_error for a scene it does not hold
    /// or one whose bundle is not downloaded. The load completes on later frames.
    virtual void LoadScene(std::string_view sceneName, engine::LoadSceneMode loadMode, bool activateAfterLoad)
    {
        (void)sceneName;
        (void)loadMode;
        (void)activateAfterLoad;
    }
    /// The database name of the loaded location; empty when none.
    virtual std::string GetCurrentLocationName() const { return {}; }
};

} // namespace Zumbra::Velk::Global::Scenes
