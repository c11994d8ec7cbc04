/*
 * Keeps the ordered list of a content folder's scenes and hands them to the engine by name or
 * path. Scenes enter the list through AddScene, whether they come from a scan of the folder or
 * from a list file, and their place in it is their build index. MountContent ties this together:
 * it creates the database, records it for the engine, fills a source and registers that source.
 * Building a scene is passed on to the database.
 */
#include "engine/assets/AssetDatabase.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <memory>
#include <unordered_map>

namespace engine {

namespace {

constexpr std::string_view kSceneSuffix = ".scene.json";

// The length is tested first, since the subtraction would wrap for a text shorter than the suffix.
bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace

std::string JsonSceneSource::SceneNameOf(std::string_view path)
{
    // "Levels/Town.scene.json" gives "Town": the folder goes, then the eleven characters of the
    // suffix.
    std::string name = std::filesystem::path(path).filename().string();
    if (EndsWith(name, kSceneSuffix)) name.resize(name.size() - kSceneSuffix.size());
    return name;
}

bool JsonSceneSource::AddScene(std::string_view path)
{
    const std::string normal = AssetDatabase::NormalisePath(path);
    if (normal.empty() || !EndsWith(normal, kSceneSuffix)) {
        Log::Error("JsonSceneSource: '" + std::string(path) + "' is not a scene file inside the content folder");
        return false;
    }
    for (const SceneInfo& s : scenes_) {
        // Adding the same file twice succeeds and leaves its first build index in place.
        if (s.path == normal) return true;
    }
    SceneInfo info;
    info.name = SceneNameOf(normal);
    info.path = normal;
    // The list only grows at its end here, so the index equals the scene's position.
    info.buildIndex = static_cast<int>(scenes_.size());
    scenes_.push_back(std::move(info));
    return true;
}

int JsonSceneSource::ScanFolder(std::string_view folder)
{
    std::filesystem::path start = assets_.ContentRoot();
    if (!folder.empty()) {
        const std::string normal = AssetDatabase::NormalisePath(folder);
        if (normal.empty()) return 0;
        start /= normal;
    }
    std::error_code ec;
    // A folder that does not exist counts as holding no scenes and is not an error.
    if (!std::filesystem::is_directory(start, ec)) return 0;
    std::vector<std::string> found;
    for (auto it = std::filesystem::recursive_directory_iterator(start, ec); !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file(ec) && EndsWith(it->path().filename().string(), kSceneSuffix)) {
            // Stored relative to the content root even when the scan began in a subfolder, because
            // AddScene expects such paths.
            found.push_back(std::filesystem::relative(it->path(), assets_.ContentRoot(), ec).generic_string());
        }
    }
    // Directory order differs between systems; sorting gives the same build indices everywhere.
    std::sort(found.begin(), found.end());
    int added = 0;
    // Scenes that were already listed count too, as AddScene reports success for them.
    for (const std::string& path : found) added += AddScene(path) ? 1 : 0;
    return added;
}

bool JsonSceneSource::LoadSceneList(std::string_view path)
{
    const std::string normal = AssetDatabase::NormalisePath(path);
    std::ifstream in(assets_.ContentRoot() / normal);
    // The empty path must be refused as well: joined to the root it would name the folder itself.
    if (normal.empty() || !in) {
        Log::Error("JsonSceneSource: cannot open the scene list '" + std::string(path) + "'");
        return false;
    }
    // Parsing without exceptions; a syntax error yields a discarded value, caught by the next
    // test.
    const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    if (list.is_discarded() || !list.is_object() || !list.contains("scenes") || !list["scenes"].is_array()) {
        Log::Error("JsonSceneSource: " + normal + ": expected {\"scenes\": [\"A.scene.json\", ...]}");
        return false;
    }
    bool ok = true;
    // The previous result comes last in the condition, so one bad entry does not stop the later
    // ones from being added.
    for (const auto& entry : list["scenes"]) ok = entry.is_string() && AddScene(entry.get<std::string>()) && ok;
    return ok;
}

std::optional<SceneInfo> JsonSceneSource::Find(std::string_view nameOrPath) const
{
    std::string path = AssetDatabase::NormalisePath(nameOrPath);
    // Paths written from the repository root ("content/...") name the same file.
    if (path.rfind("content/", 0) == 0) path = path.substr(8);
    for (const SceneInfo& s : scenes_) {
        // Names are compared as given and paths after normalising. If two scenes share a name, the
        // one listed first is found.
        if (s.name == nameOrPath || (!path.empty() && s.path == path)) return s;
    }
    return std::nullopt;
}

SceneBuildResult JsonSceneSource::Build(const SceneInfo& info, Scene& scene)
{
    return assets_.BuildScene(info.path, scene);
}

namespace {

/// The mounted database of each engine; an engine that ends leaves an expired entry behind, replaced at the
/// next mount on the same address.
std::unordered_map<const Engine*, std::weak_ptr<AssetDatabase>>& Mounted()
{
    static std::unordered_map<const Engine*, std::weak_ptr<AssetDatabase>> mounted;
    return mounted;
}

} // namespace

std::shared_ptr<AssetDatabase> MountedContent(const Engine& engine)
{
    const auto found = Mounted().find(&engine);
    // Null both for an engine that never mounted content and for one whose database is gone.
    return found != Mounted().end() ? found->second.lock() : nullptr;
}

std::shared_ptr<AssetDatabase> MountContent(Engine& engine, const std::filesystem::path& contentRoot)
{
    auto assets = std::make_shared<AssetDatabase>(contentRoot, &engine);
    // Held weakly, so this table does not keep a database alive; mounting again replaces the
    // entry.
    Mounted()[&engine] = assets;
    auto source = std::make_shared<JsonSceneSource>(assets);
    std::error_code ec;
    // A list file decides which scenes exist and in what order; the folder is scanned only when
    // there is no such file, not when the list has errors.
    if (std::filesystem::is_regular_file(contentRoot / "Scenes.json", ec)) {
        source->LoadSceneList("Scenes.json");
    } else {
        source->ScanFolder();
    }
    engine.Scenes().AddSource(source);
    return assets;
}

} // namespace engine
