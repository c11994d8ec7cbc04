#pragma once

// Scenes and assets kept outside the package: content bundles downloaded on demand into the
// "Bundles" folder of the data folder, checked, and loaded from there.

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/BackgroundWork.h"
#include "engine/platform/ContentBundle.h"
#include "engine/platform/Http.h"
#include "game/framework/container/Corvane.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Zumbra::Velk::Global::Bundles {

/// A download that failed.
class DownloadErrorException : public std::runtime_error {
public:
    explicit DownloadErrorException(std::string message)
        : std::runtime_error("Download error: " + message), DownloadErrorMessage(std::move(message))
    {
    }
    std::string DownloadErrorMessage;
};

struct ContentBundle {
    std::string BundleName;
    std::string BundleURL;
    std::unique_ptr<engine::ContentBundle> LoadedBundle;
    std::shared_ptr<engine::HttpRequest> WebRequest;
};

struct SceneBundle : ContentBundle {
    std::vector<std::string> ContentBundlesNames;
};

class INetworkResourcesManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(INetworkResourcesManager, "Zumbra.Velk.Global.Bundles.INetworkResourcesManager", Corvane::Core::IBean)
    /// True when the scene bundle and all its content bundles are on disk; throws std::invalid_argument
    /// for an unknown name and DownloadErrorException when a download failed.
    virtual bool GetSceneBundleDownloadedStatus(std::string_view sceneBundleName, bool autoStartDownload) = 0;
    /// The path of the scene to load; nullopt while the bundles are not all present.
    virtual std::optional<std::string> GetSceneFromBundle(std::string_view sceneBundleName) = 0;
};

/// The bundle service, a bean of the global context.
class NetworkResourcesManager final : public engine::Component,
                                      public INetworkResourcesManager,
                                      public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(NetworkResourcesManager, engine::Component)

public:
    static constexpr const char* FolderName = "Bundles";

    NetworkResourcesManager() = default;
    NetworkResourcesManager(const NetworkResourcesManager&) : NetworkResourcesManager() {}
    ~NetworkResourcesManager() override;

    std::vector<ContentBundle> ContentBundles;
    std::vector<SceneBundle> SceneBundles;
    /// The HTTP client; the default libcurl one when none is set.
    std::shared_ptr<engine::IHttpClient> httpClient;
    /// The largest bundle accepted.
    std::size_t maxBundleBytes = 256u << 20;
    /// The whole transfer of one bundle; a slower download fails like no network (0: no limit).
    double downloadTimeoutSeconds = 600.0;

    /// Fills the maps (a duplicate name throws std::invalid_argument) and listens to scene loads.
    void PostResolved() override;
    bool GetSceneBundleDownloadedStatus(std::string_view sceneBundleName, bool autoStartDownload) override;
    /// The same, with the mean progress (0..1) of the scene bundle and its content bundles.
    bool GetSceneBundleDownloadedStatus(std::string_view sceneBundleName, float& progress, bool autoStartDownload);
    std::optional<std::string> GetSceneFromBundle(std::string_view sceneBundleName) override;
    /// True when the bundle is on disk (or loaded); starts its download when asked. Throws std::invalid_argument
    /// for an unknown name and DownloadErrorException, once, when its download failed.
    bool GetContentBundleDownloadedStatus(std::string_view bundleName, bool autoStartDownload);
    /// The same, with the download's progress (0..1).
    bool GetContentBundleDownloadedStatus(std::string_view bundleName, float& progress, bool autoStartDownload);
    /// Writes finished downloads (also done by every status query).
    void OnUpdate() override;
    /// Unloads the bundles of the scene handed out last once that scene has loaded.
    void OnSceneLoaded(const std::string& scenePath);

    /// The asset of a bundle; nullptr while the bundle is not present. Throws std::runtime_error when it
    /// lacks the object.
    template <class T>
    std::shared_ptr<T> GetObjectFromBundle(std::string_view bundleName, std::string_view objectName)
    {
        std::unique_ptr<engine::ContentBundle> loaded = OpenBundle(bundleName);
        if (loaded == nullptr) {
            return nullptr;
        }
        std::shared_ptr<T> object = loaded->LoadAsset<T>(objectName);
        loaded->Unload(false);
        if (object == nullptr) {
            throw std::runtime_error("Bundle with name '" + std::string(bundleName) + "' not contains object with name '" +
                                     std::string(objectName) + "' ");
        }
        return object;
    }

    /// The bundle folder.
    static std::filesystem::path Folder();
    /// Deletes the bundle folder with everything in it.
    static void ClearDownloadedBundles();
    /// Where a bundle of that name is stored; nullopt for a name that is not a plain file name of the folder.
    static std::optional<std::filesystem::path> BundlePath(std::string_view bundleName);

private:
    bool Status(ContentBundle& bundle, float& progress, bool autoStart);
    void StartDownload(ContentBundle& bundle);
    void Finish(ContentBundle& bundle);
    static std::shared_ptr<engine::HttpRequest> FailedRequest(const engine::HttpRequestSettings& settings,
                                                              const std::string& error);
    enum class OnDisk { Absent, Checking, Valid };
    /// Whether the bundle's file is a whole bundle; the first look of a run checks it (off the main thread when
    /// it is large), and a file that is not one is removed.
    OnDisk CheckOnDisk(const ContentBundle& bundle);
    std::unique_ptr<engine::ContentBundle> OpenBundle(std::string_view bundleName);
    engine::IHttpClient& Client();

    std::map<std::string, ContentBundle*, std::less<>> contentBundlesDict;
    std::map<std::string, SceneBundle*, std::less<>> sceneBundlesDict;
    std::optional<std::string> lastLoadedScene;
    SceneBundle* lastLoadedSceneBundle = nullptr;
    std::unordered_set<std::string> checkedFiles;
    /// Checks running per bundle: of a finished download, and of a file met on disk. The result is the fault,
    /// empty for a whole bundle.
    std::map<const ContentBundle*, std::unique_ptr<engine::BackgroundWork<std::string>>> downloadChecks;
    std::map<const ContentBundle*, std::unique_ptr<engine::BackgroundWork<std::string>>> diskChecks;
    engine::SceneSubscription sceneLoaded;
};

} // namespace Zumbra::Velk::Global::Bundles
