#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Engine;
class Scene;

/// Loads the JSON assets under a content folder and keeps them cached by path.
///
/// Three kinds of files, each an object that names types and fields as they are registered:
/// - configuration assets (*.asset.json): {"$type": "Full.Name", "field": value, ...}
/// - prefabs (*.prefab.json): {"root": <object>}
/// - scenes (*.scene.json): {"objects": [<object>, ...]}
/// An object: {"id": 1, "name": "N", "active": true, "layer": 0, "tag": "Untagged",
///   "transform": {"position": [x,y,z], "rotation": [x,y,z] Euler degrees or [x,y,z,w], "scale": [x,y,z]},
///   "components": [{"$type": "Full.Name", "id": 2, "enabled": true, "field": value, ...}], "children": [...]}
/// Values: numbers, strings, booleans; enums by name or number; vectors and colours as arrays;
/// curves {"keys": [[time, value, inTangent, outTangent], ...]}; gradients {"colors": [[t,r,g,b]], "alphas": [[t,a]]};
/// lists as arrays; owned objects {"$type": ..., fields}; references to objects and components of the same
/// file {"$ref": id}; references to other assets by their content-relative path (or an embedded {"$type": ...}).
///
/// A bad file fails with "<file>: <field path>: <fault>" and leaves nothing behind: no objects, no cache entry.
/// Paths that are absolute or climb out of the content folder are refused. Main thread only.
/// An object entry {"prefab": "X.prefab.json", "name"?, "active"?, "layer"?, "tag"?, "transform"?} places a copy
/// of a prefab (it keeps the prefab's active flag unless "active" is given); its "id" names the copy's root.
class AssetDatabase {
public:
    /// Paths are relative to contentRoot. The engine is needed for prefabs and scenes only.
    explicit AssetDatabase(std::filesystem::path contentRoot, Engine* engine = nullptr);
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    const std::filesystem::path& ContentRoot() const { return root_; }

    /// The configuration asset (or prefab) at path as T, loaded once and cached; nullptr with *error set on failure.
    template <class T> std::shared_ptr<T> Load(std::string_view path, std::string* error = nullptr)
    {
        const TypeInfo* type = nullptr;
        std::shared_ptr<void> object = LoadAny(path, TypeOf<T>(), &type, error);
        if (!object) return nullptr;
        return std::shared_ptr<T>(object, static_cast<T*>(type->CastTo(object.get(), TypeOf<T>())));
    }
    /// The asset at path if it is (or derives from) `required`, with its dynamic type; nullptr with *error set on failure.
    std::shared_ptr<void> LoadAny(std::string_view path, const TypeInfo& required, const TypeInfo** type, std::string* error = nullptr);
    /// The prefab at path (an inactive template tree); nullptr with *error set on failure.
    std::shared_ptr<Prefab> LoadPrefab(std::string_view path, std::string* error = nullptr);
    /// Creates the objects of the scene file at path in `scene`; on failure creates nothing and returns the message.
    SceneBuildResult BuildScene(std::string_view path, Scene& scene);

    /// Reads a configuration asset from JSON text (tools, tests); `name` is used in messages. Not cached.
    ObjectPtr ReadAsset(std::string_view text, std::string_view name, std::string* error = nullptr);
    /// Creates the registered object a JSON value describes ("$type", or `base` itself) and reads its fields,
    /// asset references included (for other file formats that embed registered objects); empty with *error
    /// ("<name>: <field path>: <fault>") on failure. References to scene objects are refused.
    ObjectPtr ReadObject(const nlohmann::json& json, const TypeInfo& base, std::string_view name, std::string* error = nullptr);
    /// Reads the fields of an existing registered object from a JSON object ("$type" is skipped); false with *error on
    /// failure (fields read before the fault keep their new values).
    bool ReadFields(const nlohmann::json& json, ObjectView object, std::string_view name, std::string* error = nullptr);

    /// True when the asset at path is cached.
    bool IsCached(std::string_view path) const;
    /// Drops one cached asset (holders keep theirs alive).
    void Unload(std::string_view path);
    /// Drops every cached asset.
    void Clear();

    /// Normalises a content-relative path; empty when it is absolute or leaves the content folder.
    static std::string NormalisePath(std::string_view path);

    /// Reads a non-JSON asset file (textures, sounds, meshes): the object, or empty with `error` set.
    using FileLoader = std::function<ObjectPtr(const std::filesystem::path& file, std::string& error)>;
    /// Loads files whose path ends with `suffix` (e.g. ".png") through `loader`, for every database; later
    /// registrations of a suffix replace earlier ones. Such assets are cached and referenced like JSON ones.
    static void RegisterFileLoader(std::string suffix, FileLoader loader);

private:
    struct Entry {
        std::shared_ptr<void> object;
        const TypeInfo* type = nullptr;
    };
    friend class AssetReader;
    /// Caches a made asset under key and checks it against the caller's type.
    std::shared_ptr<void> Keep(const std::string& key, ObjectPtr made, const TypeInfo& required, const TypeInfo** type, std::string* error);

    std::filesystem::path root_;
    Engine* engine_ = nullptr;
    std::unordered_map<std::string, Entry> cache_;
    std::vector<std::string> loading_; // the chain of files being loaded, for cycle messages
};

/// Writes registered objects, object trees and scenes back to JSON (round trips, content tools).
class AssetWriter {
public:
    /// A configuration asset (or any registered object): {"$type": ..., fields}.
    static nlohmann::json WriteAsset(ObjectView object);
    /// A prefab file for the tree under root: {"root": ...}.
    static nlohmann::json WritePrefab(const SceneObject& root);
    /// A scene file for the root objects: {"objects": [...]}.
    static nlohmann::json WriteScene(const std::vector<SceneObject*>& roots);
    /// Indented JSON text.
    static std::string ToText(const nlohmann::json& json);
};

/// Serves "*.scene.json" files to the SceneManager: a scene's name is its file stem.
class JsonSceneSource : public ISceneSource {
public:
    /// A source over a database the caller keeps alive.
    explicit JsonSceneSource(AssetDatabase& assets) : assets_(assets) {}
    /// A source that keeps its database alive.
    explicit JsonSceneSource(std::shared_ptr<AssetDatabase> assets) : assets_(*assets), owned_(std::move(assets)) {}

    /// Registers one scene file (content-relative path); its build index is its position; false when the path is bad.
    bool AddScene(std::string_view path);
    /// Registers every *.scene.json under a content folder (sorted by path); returns how many were added.
    int ScanFolder(std::string_view folder = "");
    /// Registers the scenes of a list file {"scenes": ["A.scene.json", ...]}; false (and logs) when it cannot be read.
    bool LoadSceneList(std::string_view path);

    std::optional<SceneInfo> Find(std::string_view nameOrPath) const override;
    SceneBuildResult Build(const SceneInfo& info, Scene& scene) override;

    /// The name a scene file gets: its file name without ".scene.json".
    static std::string SceneNameOf(std::string_view path);

private:
    AssetDatabase& assets_;
    std::shared_ptr<AssetDatabase> owned_;
    std::vector<SceneInfo> scenes_;
};

/// Serves the content folder to the engine: an asset database over contentRoot and a scene source with
/// every *.scene.json under it (or the scenes of contentRoot/Scenes.json when that list exists).
/// Returns the database; the engine's scene manager keeps it alive too.
std::shared_ptr<AssetDatabase> MountContent(Engine& engine, const std::filesystem::path& contentRoot);

/// The database of the content folder last mounted on the engine (for assets that records name by path, such
/// as a weapon's animation set); nullptr when none is mounted or it is gone.
std::shared_ptr<AssetDatabase> MountedContent(const Engine& engine);

} // namespace engine
