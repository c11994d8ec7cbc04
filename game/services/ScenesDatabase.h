#pragma once

#include "engine/platform/Json.h"
#include "game/framework/SceneEvents.h"

#include <string>
#include <string_view>
#include <vector>

namespace Zumbra::Velk::Global::Scenes {

/// The scenes of one game mode.
struct SceneLink {
    std::string GameMode;
    std::string MissionScene;
    std::string LocationScene;
};

/// The scenes of the game and the scenes of each game mode, in lookup order.
class ScenesDatabase {
public:
    std::vector<SceneContainer> scenes;
    std::vector<SceneLink> sceneLinks;

    /// The first record with that scene name; nullptr when none.
    const SceneContainer* GetSceneContainerByName(std::string_view sceneName) const;
    /// The first link of the mode; throws std::runtime_error "Not found scenes for game mode '{0}'.".
    const SceneLink& GetScenesForGameMode(std::string_view gameMode) const;
    /// The mode of the first link with that mission; throws "Not found game mode for mission scene '{0}'.".
    const std::string& GetGameModeForMissionScene(std::string_view missionSceneName) const;
    /// Reads {"scenes":[{"SceneName","SceneType","BundleName"}], "sceneLinks":[{"GameMode","MissionScene",
    /// "LocationScene"}]}; false (with the reason in `error`) when the text is not such a document.
    bool LoadFromJson(std::string_view text, std::string* error = nullptr);
};

} // namespace Zumbra::Velk::Global::Scenes
