#pragma once

#include "engine/assets/AssetDatabase.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

/// A content bundle: one file holding asset, prefab and scene files in the engine's asset format, under
/// content-relative paths. The file is JSON:
///   {"format": "velk-bundle", "version": 1, "name": "...",
///    "entries": [{"path": "City/Town.scene.json", "data": {...the file's JSON...}}, ...]}
/// Loading checks the whole file first (format, version, every path and kind, no duplicates); a bundle
/// with any fault is refused whole and nothing of it is kept. Entries reference each other by path.
class ContentBundle {
public:
    /// The format marker and the version this engine reads.
    static constexpr const char* kFormat = "velk-bundle";
    static constexpr int kVersion = 1;

private:
    struct PrivateTag {
        explicit PrivateTag() = default;
    };

public:
    explicit ContentBundle(PrivateTag) {} ///< Use LoadFromFile or LoadFromMemory.

    /// Loads a bundle file; its scenes join the engine's scene manager while it is loaded. nullptr, with
    /// the reason in `error`, when the file cannot be read or is not a whole, valid bundle.
    static std::unique_ptr<ContentBundle> LoadFromFile(const std::filesystem::path& file, Engine* engine,
                                                       std::string* error = nullptr);
    /// Checks bytes as one whole, valid bundle without writing anything (safe on any thread); false, with the
    /// reason in `error`, for any fault.
    static bool Check(std::string_view data, std::string* error = nullptr);
    /// The same from bytes in memory; `name` is used in messages.
    static std::unique_ptr<ContentBundle> LoadFromMemory(std::string_view data, std::string_view name,
                                                         Engine* engine, std::string* error = nullptr);
    ~ContentBundle(); ///< Unloads, keeping what was loaded.
    ContentBundle(const ContentBundle&) = delete;
    ContentBundle& operator=(const ContentBundle&) = delete;

    /// The bundle's name (from the file, else the file name).
    const std::string& Name() const { return name_; }
    /// True until Unload.
    bool IsLoaded() const { return assets_ != nullptr; }
    /// The content-relative paths of its scenes, in bundle order.
    std::vector<std::string> GetAllScenePaths() const;
    /// The content-relative paths of its assets and prefabs, in bundle order.
    std::vector<std::string> GetAllAssetNames() const;
    /// True when an asset or prefab has this path or name (file name without ".asset.json"/".prefab.json").
    bool Contains(std::string_view nameOrPath) const;

    /// The asset of a path or name as T; nullptr, with the reason in `error`, when the bundle does not hold
    /// it, it is not a T, or it does not load.
    template <class T> std::shared_ptr<T> LoadAsset(std::string_view nameOrPath, std::string* error = nullptr) {
        const TypeInfo* type = nullptr;
        std::shared_ptr<void> object = LoadAny(nameOrPath, TypeOf<T>(), &type, error);
        if (!object) return nullptr;
        return std::shared_ptr<T>(object, static_cast<T*>(type->CastTo(object.get(), TypeOf<T>())));
    }
    /// The prefab of a path or name; nullptr, with the reason in `error`, when missing or broken.
    std::shared_ptr<Prefab> LoadPrefab(std::string_view nameOrPath, std::string* error = nullptr);
    /// Loads every asset and prefab; false, with the first failure in `error`, when one does not load.
    bool LoadAllAssets(std::string* error = nullptr);
    /// The asset of a path or name if it is a `required`; nullptr with the reason in `error` otherwise.
    std::shared_ptr<void> LoadAny(std::string_view nameOrPath, const TypeInfo& required, const TypeInfo** type,
                                  std::string* error = nullptr);

    /// Releases the bundle: its scenes leave the scene manager and its files go. With
    /// `unloadAllLoadedObjects` the prefab templates loaded from it are destroyed too (their instances
    /// stay; instantiating them again yields nothing); otherwise what was loaded stays usable.
    void Unload(bool unloadAllLoadedObjects);

private:
    struct Entry {
        std::string path;
        std::string kind; // "asset", "prefab" or "scene"
    };
    const Entry* FindEntry(std::string_view nameOrPath) const;

    std::string name_;
    Engine* engine_ = nullptr;
    std::filesystem::path folder_;
    std::vector<Entry> entries_;
    std::unique_ptr<AssetDatabase> assets_;
    std::shared_ptr<JsonSceneSource> scenes_;
    std::vector<std::weak_ptr<Prefab>> loadedPrefabs_;
};

/// Builds bundle files from content files (content tools and tests).
class ContentBundleWriter {
public:
    explicit ContentBundleWriter(std::string name) : name_(std::move(name)) {}
    /// Adds a file's JSON under its content-relative path; false for a bad path, kind or JSON.
    bool Add(std::string_view path, std::string_view json, std::string* error = nullptr);
    /// Adds `contentRoot`/`path`; false when it cannot be read or is not valid.
    bool AddFile(const std::filesystem::path& contentRoot, std::string_view path, std::string* error = nullptr);
    /// The bundle as text.
    std::string Text() const;
    /// Writes the bundle file (atomically); false when it cannot.
    bool Write(const std::filesystem::path& file, std::string* error = nullptr) const;

private:
    std::string name_;
    std::vector<std::pair<std::string, std::string>> entries_; // path, JSON text
};

} // namespace engine
