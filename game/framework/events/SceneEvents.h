#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "engine/render/assets/TextureAsset.h"
#include "game/framework/events/EventCore.h"

#include <string>
#include <utility>

namespace engine {
class Scene;
}

namespace Zumbra::Velk::Common::Map {

/// A location's map picture: the picture and the world area it covers. No picture: the map is built from the
/// scene record's MeshMapTemplate instead.
struct MapTexture {
    ENGINE_TYPE(MapTexture, void)

    engine::AssetRef<engine::TextureAsset> Texture;
    /// The world point at the picture's centre.
    engine::Vector3 CenterPosition;
    /// The world extent the picture covers: width in x, depth in z.
    engine::Vector2 Size;
};

} // namespace Zumbra::Velk::Common::Map

namespace Zumbra::Velk::Global::Scenes {

/// Kind of a scene of the scenes database.
enum class SceneType : int { Menu = 0, Shop = 10, Mission = 20, Location = 30 };
ENGINE_ENUM(SceneType, "Zumbra.Velk.Global.Scenes.SceneType", {"Menu", SceneType::Menu}, {"Shop", SceneType::Shop},
            {"Mission", SceneType::Mission}, {"Location", SceneType::Location})

/// The configuration record of one scene (the scene manager's database extends its use).
struct SceneContainer {
    ENGINE_TYPE(SceneContainer, void)

    SceneContainer() = default;
    SceneContainer(std::string sceneName, Scenes::SceneType sceneType, std::string bundleName = {})
        : SceneName(std::move(sceneName)), SceneType(sceneType), BundleName(std::move(bundleName))
    {
    }

    std::string SceneName;
    Scenes::SceneType SceneType = Scenes::SceneType::Menu;
    std::string BundleName;
    /// The scene's map picture (read by the map manager when the scene has loaded).
    Common::Map::MapTexture MapTexture;
    /// The template of the scene's 3D map mesh, for a scene without a map picture.
    engine::AssetRef<engine::Prefab> MeshMapTemplate;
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
