#pragma once

#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "game/framework/events/EventCore.h"

#include <string>

namespace engine {
class Scene;
}

namespace Zumbra::Velk::Global::Scenes {

/// Kind of a scene of the scenes database.
enum class SceneType : int { Menu = 0, Shop = 10, Mission = 20, Location = 30 };
ENGINE_ENUM(SceneType, "Zumbra.Velk.Global.Scenes.SceneType", {"Menu", SceneType::Menu}, {"Shop", SceneType::Shop},
            {"Mission", SceneType::Mission}, {"Location", SceneType::Location})

/// The configuration record of one scene (the scene manager's database extends its use).
struct SceneContainer {
    ENGINE_TYPE(SceneContainer, void)

    std::string SceneName;
    Scenes::SceneType SceneType = Scenes::SceneType::Menu;
    std::string BundleName;
};

/// The parameter record of the scene family.
struct SceneEventParametrs {
    /// The scene concerned (valid until the end of the frame it was unloaded in); null before a load.
    engine::Scene* Scene = nullptr;
    Global::Scenes::SceneContainer SceneContainer;
    engine::LoadSceneMode LoadMode = engine::LoadSceneMode::Single;
};

/// Scene family and its events.
class SceneEvent : public Common::EventController::BaseEvent {};
class BeforeLoadSceneEvent : public SceneEvent {};
class LoadSceneEvent : public SceneEvent {};
class UnloadSceneEvent : public SceneEvent {};

} // namespace Zumbra::Velk::Global::Scenes
