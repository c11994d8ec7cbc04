/*
 * Holds the lookup tables that tie scene names, game modes and mission scenes together, filled
 * from one JSON document. Lookups scan the vectors in order and the first match wins, so
 * duplicates later in the document are never returned. Results point into those vectors and stop
 * being valid once a successful load replaces them.
 */
#include "game/services/ScenesDatabase.h"

#include <stdexcept>

namespace Zumbra::Velk::Global::Scenes {

const SceneContainer* ScenesDatabase::GetSceneContainerByName(std::string_view sceneName) const
{
    for (const SceneContainer& scene : scenes) {
        if (scene.SceneName == sceneName) {
            return &scene;
        }
    }
    return nullptr;
}

const SceneLink& ScenesDatabase::GetScenesForGameMode(std::string_view gameMode) const
{
    for (const SceneLink& link : sceneLinks) {
        if (link.GameMode == gameMode) {
            return link;
        }
    }
    // A missing mode throws instead of returning null, because the result is a reference;
    // GetSceneContainerByName is the lookup that tolerates a miss.
    throw std::runtime_error("Not found scenes for game mode '" + std::string(gameMode) + "'.");
}

const std::string& ScenesDatabase::GetGameModeForMissionScene(std::string_view missionSceneName) const
{
    for (const SceneLink& link : sceneLinks) {
        if (link.MissionScene == missionSceneName) {
            return link.GameMode;
        }
    }
    throw std::runtime_error("Not found game mode for mission scene '" + std::string(missionSceneName) + "'.");
}

bool ScenesDatabase::LoadFromJson(std::string_view text, std::string* error)
{
    const auto root = engine::JsonNode::Parse(text, error);
    if (!root || !root->IsObject()) {
        // When parsing itself failed, root is empty and the parser's own reason in error is left
        // untouched.
        if (error != nullptr && root) {
            *error = "the scenes database is not a JSON object";
        }
        return false;
    }
    // Both lists are built aside and moved in at the end, so a failed load leaves the previous
    // tables intact.
    std::vector<SceneContainer> readScenes;
    for (const engine::JsonNode& node : (*root)["scenes"].Children()) {
        const int type = node["SceneType"].AsInt(0);
        // Checked before the cast to SceneType below: a value such as 15 rejects the whole
        // document, not just that scene.
        if (type != 0 && type != 10 && type != 20 && type != 30) {
            if (error != nullptr) {
                *error = "scene '" + node["SceneName"].AsString() + "' has an unknown SceneType " + std::to_string(type);
            }
            return false;
        }
        readScenes.push_back({node["SceneName"].AsString(), static_cast<SceneType>(type), node["BundleName"].AsString()});
    }
    std::vector<SceneLink> readLinks;
    for (const engine::JsonNode& node : (*root)["sceneLinks"].Children()) {
        readLinks.push_back({node["GameMode"].AsString(), node["MissionScene"].AsString(), node["LocationScene"].AsString()});
    }
    scenes = std::move(readScenes);
    sceneLinks = std::move(readLinks);
    return true;
}

} // namespace Zumbra::Velk::Global::Scenes
