/*
 * Packs content files into one JSON text and turns such a text back into loadable assets and
 * scenes. Loading first reads and checks the whole text in memory, then writes the entries to a
 * fresh temporary folder, opens an asset database and a scene source on it, and registers the
 * source when an engine is given. Unloading takes this apart in reverse and deletes the folder, so
 * the database pointer also serves as the loaded flag. The writer applies the same path check as
 * the reader and keeps each entry as compact text until the bundle is built.
 */
#include "engine/platform/ContentBundle.h"

#include "engine/assets/JsonParse.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>

namespace engine {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

bool EndsWith(std::string_view text, std::string_view suffix) {
    // The length test must come first: with a shorter text the unsigned subtraction would wrap and
    // substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The kind of a content file from its name; empty for files a bundle cannot hold.
std::string KindOf(std::string_view path) {
    // The whole suffix counts: "City/Town.scene.json" is a scene, while "Town.json" gets the empty
    // kind that CheckEntryPath refuses.
    if (EndsWith(path, ".scene.json")) return "scene";
    if (EndsWith(path, ".prefab.json")) return "prefab";
    if (EndsWith(path, ".asset.json")) return "asset";
    return {};
}

// The short name of an asset path: the file name without its kind suffix.
std::string ShortName(std::string_view path) {
    // "City/Town.scene.json" becomes "Town.scene.json" after the slash at index 4, then loses the
    // 11 suffix characters and leaves "Town".
    const auto slash = path.find_last_of('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    for (const char* suffix : {".scene.json", ".prefab.json", ".asset.json"}) {
        if (EndsWith(name, suffix)) {
            name.resize(name.size() - std::string_view(suffix).size());
            break;
        }
    }
    return name;
}

// Returns false in every case, so a caller can store the reason and leave in one statement; a null
// error just drops the message.
bool Fail(std::string* error, const std::string& message) {
    if (error) {
        *error = message;
    }
    return false;
}

// A content path for a bundle entry: normalised, relative, inside the content root, of a known kind.
bool CheckEntryPath(std::string_view path, std::string& normal, std::string& kind, std::string* error) {
    normal = AssetDatabase::NormalisePath(path);
    // A path that normalising would change is refused, not repaired. Accepted paths therefore have
    // one spelling, and comparing them as strings is enough to find duplicates.
    if (normal.empty() || normal != path) {
        return Fail(error, "entry path '" + std::string(path) + "' is not a plain content-relative path");
    }
    kind = KindOf(normal);
    if (kind.empty()) {
        return Fail(error, "entry '" + normal + "' is not a .scene.json, .prefab.json or .asset.json file");
    }
    return true;
}

std::optional<fs::path> MakeTempFolder() {
    // mkdtemp overwrites the six X characters in place with a unique ending, so the pattern has to
    // be a writable string.
    std::string pattern = (fs::temp_directory_path() / "velk-bundle-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        return std::nullopt;
    }
    return fs::path(pattern);
}

} // namespace

std::unique_ptr<ContentBundle> ContentBundle::LoadFromFile(const fs::path& file, Engine* engine, std::string* error) {
    std::string readError;
    const auto text = PlatformFiles::ReadText(file, &readError);
    if (!text) {
        // The message carries only the file name, not the full path; the same file name is the
        // fallback bundle name passed on below.
        Fail(error, "Bundle '" + file.filename().string() + "': " + readError);
        return nullptr;
    }
    return LoadFromMemory(*text, file.filename().string(), engine, error);
}

namespace {

// The checked contents of a bundle: its name and each entry's path, kind and compact JSON text.
struct ReadBundle {
    // Stays unset when the file has no name or one that is not a string; LoadFromMemory then uses
    // the caller's name.
    std::optional<std::string> name;
    std::vector<std::pair<std::string, std::string>> entries; // path, kind
    // Runs parallel to entries: texts[i] is the content of entries[i], so both must grow together
    // and keep their order.
    std::vector<std::string> texts;
};

// Reads and checks a whole bundle without writing anything. Every fault of the bytes, whatever kind of value
// stands where, is a refusal with its reason, never an exception.
bool ReadBundleText(std::string_view data, ReadBundle& out, std::string& why) {
    Json root;
    if (!ParseJson(data, root, &why)) {
        why = "does not parse: " + why;
        return false;
    }
    try {
        const auto format = root.is_object() ? root.find("format") : root.end();
        // The object test comes before any use of the iterator, and the type test before the
        // comparison, so a root that is an array or a number is refused here without a throw.
        if (!root.is_object() || format == root.end() || !format->is_string() || *format != ContentBundle::kFormat) {
            why = "not a content bundle";
            return false;
        }
        const auto version = root.find("version");
        // Only an integer passes: 1 is accepted, while 1.0 and "1" are refused.
        if (version == root.end() || !version->is_number_integer() || *version != ContentBundle::kVersion) {
            why = "unsupported bundle version";
            return false;
        }
        const auto entries = root.find("entries");
        if (entries == root.end() || !entries->is_array()) {
            why = "no entries";
            return false;
        }
        if (const auto name = root.find("name"); name != root.end() && name->is_string()) {
            out.name = name->get<std::string>();
        }
        std::set<std::string> seen;
        for (const auto& entry : *entries) {
            const auto path = entry.is_object() ? entry.find("path") : entry.end();
            const auto body = entry.is_object() ? entry.find("data") : entry.end();
            // Checking the types here is what lets get_ref below take the path as a string; data
            // must be an object, so an array or a null is refused too.
            if (path == entry.end() || !path->is_string() || body == entry.end() || !body->is_object()) {
                why = "an entry lacks its path or its data object";
                return false;
            }
            std::string normal;
            std::string kind;
            if (!CheckEntryPath(path->get_ref<const std::string&>(), normal, kind, &why)) {
                return false;
            }
            // insert reports false in second when the path is already in the set.
            if (!seen.insert(normal).second) {
                why = "entry '" + normal + "' appears twice";
                return false;
            }
            out.entries.emplace_back(normal, kind);
            // Compact: written with indentation, a deeply nested entry would grow with the square of its depth.
            out.texts.push_back(body->dump());
        }
    } catch (const Json::exception& e) {
        why = e.what();
        return false;
    }
    return true;
}

} // namespace

bool ContentBundle::Check(std::string_view data, std::string* error) {
    ReadBundle read;
    std::string why;
    if (!ReadBundleText(data, read, why)) {
        // The reason comes without the bundle label and nothing is logged, unlike a refusal in
        // LoadFromMemory.
        return Fail(error, why);
    }
    return true;
}

std::unique_ptr<ContentBundle> ContentBundle::LoadFromMemory(std::string_view data, std::string_view name,
                                                             Engine* engine, std::string* error) {
    const std::string label = "Bundle '" + std::string(name) + "': ";
    // Each refusal after this point goes through here, so the caller's error and the log give the
    // same reason.
    auto refuse = [&](const std::string& why) -> std::unique_ptr<ContentBundle> {
        Fail(error, label + why);
        Log::Error(label + "refused: " + why);
        return nullptr;
    };

    // Check everything before anything is written.
    ReadBundle read;
    std::string why;
    if (!ReadBundleText(data, read, why)) {
        return refuse(why);
    }
    auto bundle = std::make_unique<ContentBundle>(PrivateTag{});
    bundle->name_ = read.name.value_or(std::string(name));
    bundle->engine_ = engine;
    for (auto& [path, kind] : read.entries) {
        // Moves only the paths and kinds out of read; the texts stay behind and are matched to
        // entries_ by index below.
        bundle->entries_.push_back({std::move(path), std::move(kind)});
    }
    const std::vector<std::string>& texts = read.texts;

    const auto folder = MakeTempFolder();
    if (!folder) {
        return refuse("cannot make a folder for its files");
    }
    bundle->folder_ = *folder;
    for (std::size_t i = 0; i < bundle->entries_.size(); ++i) {
        std::string why;
        const auto path = PlatformFiles::Confine(bundle->folder_, bundle->entries_[i].path, &why);
        // Entry paths may contain folders, so "City/Town.scene.json" needs "City" made before its
        // file is written. A path that Confine rejects becomes a failure with its reason and skips
        // both steps.
        FileResult written = path ? PlatformFiles::CreateFolder(path->parent_path()) : FileResult::Failure(why);
        if (written) {
            written = PlatformFiles::WriteText(*path, texts[i]);
        }
        if (!written) {
            // The folder has to be deleted by hand here: assets_ is still null, so the Unload in
            // the destructor would return before reaching its own delete.
            PlatformFiles::DeleteFolder(bundle->folder_);
            return refuse(written.error);
        }
    }

    // Opened only after every file is written. The scene source is built on this database, so the
    // database must outlive it.
    bundle->assets_ = std::make_unique<AssetDatabase>(bundle->folder_, engine);
    bundle->scenes_ = std::make_shared<JsonSceneSource>(*bundle->assets_);
    for (const auto& entry : bundle->entries_) {
        if (entry.kind == "scene") {
            bundle->scenes_->AddScene(entry.path);
        }
    }
    // Registration comes last, so no refusal above can leave the engine holding a source of a
    // half-built bundle.
    if (engine) {
        engine->Scenes().AddSource(bundle->scenes_);
    }
    return bundle;
}

ContentBundle::~ContentBundle() {
    // Does nothing after an explicit Unload, because assets_ is null by then.
    Unload(false);
}

std::vector<std::string> ContentBundle::GetAllScenePaths() const {
    std::vector<std::string> paths;
    for (const auto& entry : entries_) {
        if (entry.kind == "scene") {
            paths.push_back(entry.path);
        }
    }
    return paths;
}

std::vector<std::string> ContentBundle::GetAllAssetNames() const {
    std::vector<std::string> paths;
    for (const auto& entry : entries_) {
        // Lists full paths, not short names, so LoadAllAssets can pass each one on and hit exactly
        // that entry.
        if (entry.kind != "scene") {
            paths.push_back(entry.path);
        }
    }
    return paths;
}

const ContentBundle::Entry* ContentBundle::FindEntry(std::string_view nameOrPath) const {
    // Full paths get a complete pass first, so an exact path wins over a short name found earlier
    // in the bundle. Among equal short names, as with "A/Lamp.asset.json" and "B/Lamp.prefab.json"
    // for "Lamp", the first entry wins.
    for (const auto& entry : entries_) {
        if (entry.kind != "scene" && entry.path == nameOrPath) {
            return &entry;
        }
    }
    for (const auto& entry : entries_) {
        if (entry.kind != "scene" && ShortName(entry.path) == nameOrPath) {
            return &entry;
        }
    }
    return nullptr;
}

bool ContentBundle::Contains(std::string_view nameOrPath) const {
    return FindEntry(nameOrPath) != nullptr;
}

std::shared_ptr<void> ContentBundle::LoadAny(std::string_view nameOrPath, const TypeInfo& required,
                                             const TypeInfo** type, std::string* error) {
    // entries_ survives Unload, so Contains and the path lists still answer afterwards; this test
    // is what stops loading.
    if (!assets_) {
        Fail(error, "Bundle '" + name_ + "' is unloaded");
        return nullptr;
    }
    const Entry* entry = FindEntry(nameOrPath);
    if (!entry) {
        Fail(error, "Bundle '" + name_ + "' has no asset '" + std::string(nameOrPath) + "'");
        return nullptr;
    }
    auto object = assets_->LoadAny(entry->path, required, type, error);
    if (object && entry->kind == "prefab" && *type && (*type)->IsOrDerivesFrom(TypeOf<Prefab>())) {
        // The pointer shares ownership with object but points at its Prefab part. The list holds
        // weak references, so the bundle itself does not keep a prefab alive.
        loadedPrefabs_.push_back(
            std::shared_ptr<Prefab>(object, static_cast<Prefab*>((*type)->CastTo(object.get(), TypeOf<Prefab>()))));
    }
    return object;
}

std::shared_ptr<Prefab> ContentBundle::LoadPrefab(std::string_view nameOrPath, std::string* error) {
    return LoadAsset<Prefab>(nameOrPath, error);
}

bool ContentBundle::LoadAllAssets(std::string* error) {
    for (const auto& path : GetAllAssetNames()) {
        const TypeInfo* type = nullptr;
        // Prefabs are asked for as Prefab and the rest as Asset; the first failure ends the loop
        // with its reason already in error.
        const auto& required = KindOf(path) == "prefab" ? TypeOf<Prefab>() : TypeOf<Asset>();
        if (!LoadAny(path, required, &type, error)) {
            return false;
        }
    }
    return true;
}

void ContentBundle::Unload(bool unloadAllLoadedObjects) {
    if (!assets_) {
        return;
    }
    if (engine_ && scenes_) {
        // Must run before scenes_ is reset, since the source is identified by its raw pointer.
        engine_->Scenes().RemoveSource(scenes_.get());
    }
    if (unloadAllLoadedObjects && engine_) {
        for (const auto& weak : loadedPrefabs_) {
            // Prefabs that nobody holds any more fail to lock and are skipped.
            if (const auto prefab = weak.lock()) {
                if (SceneObject* root = prefab->Root()) {
                    engine_->DestroyImmediate(root);
                }
            }
        }
    }
    loadedPrefabs_.clear();
    // The scene source goes before the database it was built on, and the files go last.
    scenes_.reset();
    assets_.reset();
    PlatformFiles::DeleteFolder(folder_);
}

// --- writer ------------------------------------------------------------------------------------------------

bool ContentBundleWriter::Add(std::string_view path, std::string_view json, std::string* error) {
    std::string normal;
    std::string kind;
    if (!CheckEntryPath(path, normal, kind, error)) {
        return false;
    }
    try {
        const auto parsed = Json::parse(json.begin(), json.end());
        if (!parsed.is_object()) {
            return Fail(error, "'" + normal + "' is not a JSON object");
        }
        for (auto& entry : entries_) {
            // Adding a path again replaces its text and keeps its position, so the bundle never
            // holds the duplicate that the reader would refuse.
            if (entry.first == normal) {
                entry.second = parsed.dump();
                return true;
            }
        }
        entries_.emplace_back(normal, parsed.dump());
        return true;
    } catch (const Json::exception& e) {
        return Fail(error, "'" + normal + "' does not parse: " + e.what());
    }
}

bool ContentBundleWriter::AddFile(const fs::path& contentRoot, std::string_view path, std::string* error) {
    std::string normal;
    std::string kind;
    // Checked before reading, so a bad path never reaches the disk; Add repeats the check at
    // little cost.
    if (!CheckEntryPath(path, normal, kind, error)) {
        return false;
    }
    const auto text = PlatformFiles::ReadText(contentRoot / normal, error);
    return text && Add(normal, *text, error);
}

std::string ContentBundleWriter::Text() const {
    Json root;
    root["format"] = ContentBundle::kFormat;
    root["version"] = ContentBundle::kVersion;
    root["name"] = name_;
    root["entries"] = Json::array();
    for (const auto& [path, json] : entries_) {
        // The stored text is parsed again so that data is written as a nested object; inserted as
        // it is, it would become a quoted string, which the reader refuses.
        root["entries"].push_back({{"path", path}, {"data", Json::parse(json)}});
    }
    return root.dump();
}

bool ContentBundleWriter::Write(const fs::path& file, std::string* error) const {
    const auto written = PlatformFiles::WriteText(file, Text());
    return written || Fail(error, written.error);
}

} // namespace engine
