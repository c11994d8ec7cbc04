/*
 * Holds the table of scenes and the links from game modes to their scenes, and answers lookups by
 * scanning the lists in order, so the first match wins. The table comes from reflected asset
 * fields, from code, or from JSON text. The JSON reader rejects unknown scene types itself, while
 * Validate makes the same check on a table filled in another way. A missing scene gives a null
 * pointer, but a missing link throws.
 */
#include "game/services/scenes/ScenesDatabase.h"

#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Global::Scenes::SceneLink, "Zumbra.Velk.Global.Scenes.SceneLink")
{
    ENGINE_FIELD(GameMode);
    ENGINE_FIELD(MissionScene);
    ENGINE_FIELD(LocationScene);
}

// Scene records are the scene events' own; files list them under this name.
ENGINE_REFLECT(Zumbra::Velk::Global::Scenes::SceneContainer, "Zumbra.Velk.Global.Scenes.SceneContainer")
{
    ENGINE_FIELD(SceneName);
    ENGINE_FIELD(SceneType);
    ENGINE_FIELD(BundleName);
    ENGINE_FIELD(MapTexture);
    ENGINE_FIELD(MeshMapTemplate);
}

ENGINE_REFLECT(Zumbra::Velk::Common::Map::MapTexture, "Zumbra.Velk.Common.Map.MapTexture")
{
    ENGINE_FIELD(Texture);
    ENGINE_FIELD(CenterPosition);
    ENGINE_FIELD(Size);
}

ENGINE_REFLECT(Zumbra::Velk::Global::Scenes::ScenesDatabase, "Zumbra.Velk.Global.Scenes.ScenesDatabase")
{
    ENGINE_FIELD(scenes);
    ENGINE_FIELD(sceneLinks);
}

namespace Zumbra::Velk::Global::Scenes {

namespace {

// Needed because a number cast to SceneType can hold a value that no enumerator has, such as 5.
bool IsKnownType(SceneType type)
{
    return type == SceneType::Menu || type == SceneType::Shop || type == SceneType::Mission || type == SceneType::Location;
}

} // namespace

engine::AssetRef<ScenesDatabase> ScenesDatabase::InCode(ScenesDatabase database)
{
    return engine::AssetRef<ScenesDatabase>("", std::make_shared<ScenesDatabase>(std::move(database)));
}

const ScenesDatabase& ScenesDatabase::Of(const engine::AssetRef<ScenesDatabase>& reference)
{
    // One shared empty table that outlives the call, so callers can keep the reference and need no
    // null check; lookups in it find nothing.
    static const ScenesDatabase empty;
    return reference ? *reference : empty;
}

std::string ScenesDatabase::Validate() const
{
    // Checks types only: duplicate names pass, and so do links that name a scene missing from the
    // list.
    for (const SceneContainer& scene : scenes) {
        if (!IsKnownType(scene.SceneType)) {
            return "scene '" + scene.SceneName + "' has an unknown SceneType " +
                   std::to_string(static_cast<int>(scene.SceneType));
        }
    }
    return {};
}

// The pointer refers into `scenes`, so it must not be kept across a change to that list, such as a
// LoadFromJson that succeeds. Names are compared exactly, including case.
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
    throw std::runtime_error("Not found scenes for game mode '" + std::string(gameMode) + "'.");
}

const std::string& ScenesDatabase::GetGameModeForMissionScene(std::string_view missionSceneName) const
{
    // When two modes share a mission scene, the earlier link decides: the later mode is never
    // returned for it.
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
        // When parsing itself failed, Parse was already given `error`, so its message is not
        // overwritten here.
        if (error != nullptr && root) {
            *error = "the scenes database is not a JSON object";
        }
        return false;
    }
    std::vector<SceneContainer> readScenes;
    for (const engine::JsonNode& node : (*root)["scenes"].Children()) {
        // The kind is written by name; older files give its number.
        const engine::JsonNode kind = node["SceneType"];
        std::int64_t type = kind.AsInt(0);
        // A number counts as named and is judged by IsKnownType alone: 20 passes, 5 fails. A
        // string must match an enumerator's name, and ValueOf then puts that value in `type`.
        const bool named = !kind.IsString() ||
                           EngineEnumInfoOf(engine::TypeTag<SceneType>{}).ValueOf(kind.AsString(), type);
        if (!named || !IsKnownType(static_cast<SceneType>(type))) {
            if (error != nullptr) {
                *error = "scene '" + node["SceneName"].AsString() + "' has an unknown SceneType " +
                         (kind.IsString() ? kind.AsString() : std::to_string(type));
            }
            return false;
        }
        // Only these three fields are read from JSON; the map fields keep their defaults.
        SceneContainer read;
        read.SceneName = node["SceneName"].AsString();
        read.SceneType = static_cast<SceneType>(type);
        read.BundleName = node["BundleName"].AsString();
        readScenes.push_back(std::move(read));
    }
    std::vector<SceneLink> readLinks;
    for (const engine::JsonNode& node : (*root)["sceneLinks"].Children()) {
        // Filled by position, so the order must follow SceneLink's declaration. All three are
        // strings, and a swap would still compile.
        readLinks.push_back({node["GameMode"].AsString(), node["MissionScene"].AsString(), node["LocationScene"].AsString()});
    }
    // Replaced only after the whole text was read, so a failed load leaves the previous table
    // untouched.
    scenes = std::move(readScenes);
    sceneLinks = std::move(readLinks);
    return true;
}

} // namespace Zumbra::Velk::Global::Scenes
