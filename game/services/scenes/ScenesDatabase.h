#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/platform/Json.h"
#include "game/framework/events/SceneEvents.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Zumbra::Velk::Global::Scenes {

/// The scenes of one game mode.
struct SceneLink {
    ENGINE_TYPE(SceneLink, void)

    std::string GameMode;
    std::string MissionScene;
    std::string LocationScene;
};

/// The scenes of the game and the scenes of each game mode, in lookup order. A configuration asset
/// ("Zumbra.Velk.Global.Scenes.ScenesDatabase"): {"scenes": [{"SceneName", "SceneType" ("Menu", "Shop",
/// "Mission", "Location"; or 0, 10, 20, 30), "BundleName"}], "sceneLinks": [{"GameMode", "MissionScene", "LocationScene"}]}.
class ScenesDatabase : public engine::Asset {
    ENGINE_TYPE(ScenesDatabase, engine::Asset)

public:
    std::vector<SceneContainer> scenes;
    std::vector<SceneLink> sceneLinks;

    /// A reference to a database made in code (tests, tools), for the managers' `scenesDatabase` fields.
    static engine::AssetRef<ScenesDatabase> InCode(ScenesDatabase database);
    /// The database a reference holds, or an empty database when the reference is empty.
    static const ScenesDatabase& Of(const engine::AssetRef<ScenesDatabase>& reference);

    /// The first record with that scene name; nullptr when none.
    const SceneContainer* GetSceneContainerByName(std::string_view sceneName) const;
    /// The first link of the mode; throws std::runtime_error "Not found scenes for game mode '{0}'.".
    const SceneLink& GetScenesForGameMode(std::string_view gameMode) const;
    /// The mode of the first link with that mission; throws "Not found game mode for mission scene '{0}'.".
    const std::string& GetGameModeForMissionScene(std::string_view missionSceneName) const;
    /// Reads {"scenes":[{"SceneName","SceneType","BundleName"}], "sceneLinks":[{"GameMode","MissionScene",
    /// "LocationScene"}]}; false (with the reason in `error`) when the text is not such a document.
    bool LoadFromJson(std::string_view text, std::string* error = nullptr);
    /// Empty when every scene type is one of the four kinds, else the first fault ("scene 'X' has an unknown SceneType 5").
    std::string Validate() const;
};

} // namespace Zumbra::Velk::Global::Scenes
