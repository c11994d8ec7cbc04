/*
 * Moves each bundle by polling from HTTP request to checked body to file on disk: the per-frame
 * update and every status query push it a step further, and callers ask again until the answer is
 * true. Status decides from the bundle open in memory, then the file, then the request, while
 * Finish stores a completed download. The name maps and the check maps hold raw addresses of
 * elements in the public bundle vectors, so PostResolved must run before a lookup, and the vectors
 * must not be resized or reordered afterwards. A scene is handed out with its bundles open, and
 * OnSceneLoaded closes them when that path is reported loaded.
 */
#include "game/services/network/NetworkResourcesManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Files.h"

#include <algorithm>
#include <span>

ENGINE_REFLECT(Zumbra::Velk::Global::Bundles::NetworkResourcesManager, "Zumbra.Velk.Global.Bundles.NetworkResourcesManager")
{
    t.Implements<Zumbra::Velk::Global::Bundles::INetworkResourcesManager, Zumbra::Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
}

namespace Zumbra::Velk::Global::Bundles {

NetworkResourcesManager::~NetworkResourcesManager()
{
    // Checks read their downloads' bodies: they end before the requests are disposed.
    downloadChecks.clear();
    diskChecks.clear();
    for (ContentBundle& bundle : ContentBundles) {
        if (bundle.WebRequest) {
            // Finish drops a request once stored and Status drops one once its failure is
            // reported, so those left here are still running, wait to be stored or hold an
            // unreported failure.
            bundle.WebRequest->Dispose();
        }
    }
    for (SceneBundle& bundle : SceneBundles) {
        if (bundle.WebRequest) {
            bundle.WebRequest->Dispose();
        }
    }
}

std::filesystem::path NetworkResourcesManager::Folder() { return engine::PlatformFiles::PersistentDataPath() / FolderName; }

// Being static, this cannot touch checkedFiles. CheckOnDisk looks for the file before it trusts a
// remembered name, so a cleared bundle still counts as absent.
void NetworkResourcesManager::ClearDownloadedBundles() { engine::PlatformFiles::DeleteFolder(Folder()); }

// Callers must handle nullopt: CheckOnDisk answers Absent for it, while StartDownload and Finish
// turn it into a failed request, so a bad name surfaces as a download error.
std::optional<std::filesystem::path> NetworkResourcesManager::BundlePath(std::string_view bundleName)
{
    // A bundle is one file directly in the folder: a name with a separator is refused like "../".
    if (bundleName.find('/') != std::string_view::npos) {
        engine::Log::Error("Refused bundle name '" + std::string(bundleName) + "': not a plain file name");
        return std::nullopt;
    }
    return engine::PlatformFiles::Confine(Folder(), bundleName);
}

// Builds a request that is already finished with an error and never reached the network. Status
// can then report refused names, bad bodies and write errors through the same branch as a broken
// transfer.
std::shared_ptr<engine::HttpRequest> NetworkResourcesManager::FailedRequest(const engine::HttpRequestSettings& settings,
                                                                            const std::string& error)
{
    auto failed = std::make_shared<engine::HttpRequest>(settings);
    failed->BackendFinish({}, {}, error);
    return failed;
}

engine::IHttpClient& NetworkResourcesManager::Client()
{
    // Created at the first download rather than in the constructor, so a client assigned to the
    // public field before then is used instead.
    if (httpClient == nullptr) {
        httpClient = std::make_shared<engine::CurlHttpClient>();
    }
    return *httpClient;
}

void NetworkResourcesManager::PostResolved()
{
    // Clearing first lets this run again without its own earlier entries being taken for
    // duplicates.
    contentBundlesDict.clear();
    sceneBundlesDict.clear();
    for (ContentBundle& bundle : ContentBundles) {
        if (!contentBundlesDict.emplace(bundle.BundleName, &bundle).second) {
            throw std::invalid_argument("An item with the same key has already been added. Key: " + bundle.BundleName);
        }
    }
    for (SceneBundle& bundle : SceneBundles) {
        if (!sceneBundlesDict.emplace(bundle.BundleName, &bundle).second) {
            throw std::invalid_argument("An item with the same key has already been added. Key: " + bundle.BundleName);
        }
    }
    if (engine::Engine* engine = GetEngine() != nullptr ? GetEngine() : engine::Engine::Current()) {
        // The handler captures this, so the subscription is held as a member beside the state it
        // uses.
        sceneLoaded = engine->Scenes().SubscribeLoaded(
            [this](engine::Scene& scene, engine::LoadSceneMode) { OnSceneLoaded(scene.Path()); });
    }
}

NetworkResourcesManager::OnDisk NetworkResourcesManager::CheckOnDisk(const ContentBundle& bundle)
{
    const auto path = BundlePath(bundle.BundleName);
    if (!path || !engine::PlatformFiles::Exists(*path)) {
        // Drops a check begun on a file that has since gone; otherwise its result would be applied
        // to the next file stored under the name.
        diskChecks.erase(&bundle);
        return OnDisk::Absent;
    }
    // Names get in here by passing the check below or by being written from a checked download, so
    // a file is read in full once rather than on every query.
    if (checkedFiles.count(bundle.BundleName) != 0) {
        return OnDisk::Valid;
    }
    // A file that is not a whole bundle (left by an older version, or damaged) is not a bundle.
    auto& check = diskChecks[&bundle];
    if (!check) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(*path, ec);
        check = std::make_unique<engine::BackgroundWork<std::string>>(
            [file = *path] {
                std::string error;
                const auto text = engine::PlatformFiles::ReadText(file, &error);
                if (text && engine::ContentBundle::Check(*text, &error)) {
                    return std::string();
                }
                // An empty string means a whole bundle, so a failure without a text must be given
                // one or the bad file would pass.
                return error.empty() ? std::string("not a bundle") : error;
            },
            !ec && size <= engine::kParseInlineBytes);
    }
    if (!check->IsDone()) {
        return OnDisk::Checking;
    }
    // The result is moved out before the erase, which destroys the object holding it.
    const std::string error = std::move(check->Result());
    diskChecks.erase(&bundle);
    if (!error.empty()) {
        engine::Log::Warning("Bundle '" + bundle.BundleName + "' on disk is not usable and is removed: " + error);
        // With the file gone and Absent returned, the same status query can go on to start a fresh
        // download.
        engine::PlatformFiles::Delete(*path);
        return OnDisk::Absent;
    }
    checkedFiles.insert(bundle.BundleName);
    return OnDisk::Valid;
}

// Replaces WebRequest without looking at it, so call it only when the bundle has none, as Status
// does.
void NetworkResourcesManager::StartDownload(ContentBundle& bundle)
{
    engine::HttpRequestSettings settings;
    settings.url = bundle.BundleURL;
    settings.maxBodyBytes = maxBundleBytes;
    settings.timeoutSeconds = downloadTimeoutSeconds;
    // Nothing is fetched for a bundle that could not be stored; the next query reports why.
    if (!BundlePath(bundle.BundleName)) {
        bundle.WebRequest = FailedRequest(settings, "the bundle name '" + bundle.BundleName + "' is not a file name");
        return;
    }
    bundle.WebRequest = Client().Get(settings);
}

// Takes a completed download one stage further per call: start the check, return while it runs,
// then write the file. A failed transfer is left untouched, because only Status reports it.
void NetworkResourcesManager::Finish(ContentBundle& bundle)
{
    if (!bundle.WebRequest || !bundle.WebRequest->IsDone() || !bundle.WebRequest->Succeeded()) {
        return;
    }
    const auto path = BundlePath(bundle.BundleName);
    std::string error;
    if (!path) {
        error = "the bundle name is not a file name";
    } else {
        // The whole download is checked before anything is written, off the main thread when it is large.
        auto& check = downloadChecks[&bundle];
        if (!check) {
            // The shared pointer copy keeps the body alive for the check, whatever happens to the
            // bundle's own WebRequest meanwhile.
            const std::shared_ptr<engine::HttpRequest> request = bundle.WebRequest;
            check = std::make_unique<engine::BackgroundWork<std::string>>(
                [request] {
                    const std::span<const std::uint8_t> body = request->Bytes();
                    std::string why;
                    if (engine::ContentBundle::Check(
                            std::string_view(reinterpret_cast<const char*>(body.data()), body.size()), &why)) {
                        return std::string();
                    }
                    return why.empty() ? std::string("the download is not a bundle") : why;
                },
                bundle.WebRequest->Bytes().size() <= engine::kParseInlineBytes);
        }
        if (!check->IsDone()) {
            // WebRequest stays in place, so the next update or query comes back to this check.
            return;
        }
        error = std::move(check->Result());
        downloadChecks.erase(&bundle);
    }
    if (error.empty()) {
        // An empty error implies that path has a value, which the write below relies on. The
        // folder is ensured for each bundle because ClearDownloadedBundles may have removed it.
        if (const auto folder = engine::PlatformFiles::CreateFolder(Folder()); !folder.ok) {
            error = folder.error;
        } else if (const auto written = engine::PlatformFiles::WriteBytes(*path, bundle.WebRequest->Bytes());
                   !written.ok) {
            error = written.error;
        } else {
            // The body has just passed the check, so the new file need not be read back.
            checkedFiles.insert(bundle.BundleName);
            bundle.WebRequest.reset();
            return;
        }
    }
    engine::Log::Error("Bundle '" + bundle.BundleName + "' refused: " + error);
    // Reported by the next status query like a failed transfer; nothing is written.
    bundle.WebRequest = FailedRequest(bundle.WebRequest->Settings(), error);
}

bool NetworkResourcesManager::Status(ContentBundle& bundle, float& progress, bool autoStart)
{
    progress = 0.0f;
    // Runs first so that a download completed since the last update can already count as present
    // in this answer.
    Finish(bundle);
    if (bundle.LoadedBundle != nullptr) {
        progress = 1.0f;
        return true;
    }
    const OnDisk disk = CheckOnDisk(bundle);
    if (disk == OnDisk::Valid) {
        progress = 1.0f;
        return true;
    }
    // No download starts while an existing file is being checked, since it may turn out to be
    // usable.
    if (disk == OnDisk::Checking) {
        return false;
    }
    if (!bundle.WebRequest) {
        // The query that starts a download answers false even when the download is done at once: the answer
        // is about the bundle before this query.
        if (autoStart) {
            StartDownload(bundle);
        }
        return false;
    }
    if (bundle.WebRequest->IsDone() && !bundle.WebRequest->Succeeded()) {
        // The text is copied before the request is released, and the request is cleared before the
        // throw. The failure is thus reported once, and the next query with autoStart tries again.
        const std::string error = bundle.WebRequest->Error();
        bundle.WebRequest->Dispose();
        bundle.WebRequest.reset();
        throw DownloadErrorException(error);
    }
    // A download being checked is not there yet.
    progress = std::min(bundle.WebRequest->Progress(), downloadChecks.count(&bundle) != 0 ? 0.99f : 1.0f);
    return false;
}

bool NetworkResourcesManager::GetContentBundleDownloadedStatus(std::string_view bundleName, bool autoStartDownload)
{
    float progress = 0.0f;
    return GetContentBundleDownloadedStatus(bundleName, progress, autoStartDownload);
}

bool NetworkResourcesManager::GetContentBundleDownloadedStatus(std::string_view bundleName, float& progress,
                                                               bool autoStartDownload)
{
    // The maps compare with std::less<>, so a string_view is looked up without building a string.
    const auto found = contentBundlesDict.find(bundleName);
    if (found == contentBundlesDict.end()) {
        throw std::invalid_argument("Bundle with name '" + std::string(bundleName) + "' doesn't exist.");
    }
    return Status(*found->second, progress, autoStartDownload);
}

bool NetworkResourcesManager::GetSceneBundleDownloadedStatus(std::string_view sceneBundleName, bool autoStartDownload)
{
    float progress = 0.0f;
    return GetSceneBundleDownloadedStatus(sceneBundleName, progress, autoStartDownload);
}

bool NetworkResourcesManager::GetSceneBundleDownloadedStatus(std::string_view sceneBundleName, float& progress,
                                                             bool autoStartDownload)
{
    const auto found = sceneBundlesDict.find(sceneBundleName);
    if (found == sceneBundlesDict.end()) {
        throw std::invalid_argument("Scene bundle with name '" + std::string(sceneBundleName) + "' doesn't exist.");
    }
    SceneBundle& scene = *found->second;
    float sum = 0.0f;
    bool all = Status(scene, sum, autoStartDownload);
    for (const std::string& name : scene.ContentBundlesNames) {
        float part = 0.0f;
        // The call stands left of && so that it runs even when all is already false; swapped,
        // content downloads would start one after another instead of together.
        all = GetContentBundleDownloadedStatus(name, part, autoStartDownload) && all;
        sum += part;
    }
    // The 1 counts the scene bundle itself: a stored scene bundle (1.0) with two content bundles
    // at 0.5 and 0.0 gives 1.5 / 3 = 0.5. When a part throws, progress keeps the caller's value.
    progress = sum / static_cast<float>(scene.ContentBundlesNames.size() + 1);
    return all;
}

// Stores downloads even when nobody asks for them. Failures stay in WebRequest until a status
// query can throw them to a caller.
void NetworkResourcesManager::OnUpdate()
{
    for (ContentBundle& bundle : ContentBundles) {
        Finish(bundle);
    }
    for (SceneBundle& bundle : SceneBundles) {
        Finish(bundle);
    }
}

std::optional<std::string> NetworkResourcesManager::GetSceneFromBundle(std::string_view sceneBundleName)
{
    // Passing true makes repeated calls drive the missing downloads. A true answer also proves
    // that every listed content name is in the map and that bundles not yet open have a valid
    // path, which the unchecked dereferences below need.
    if (!GetSceneBundleDownloadedStatus(sceneBundleName, true)) {
        return std::nullopt;
    }
    SceneBundle& scene = *sceneBundlesDict.find(sceneBundleName)->second;
    engine::Engine* engine = GetEngine() != nullptr ? GetEngine() : engine::Engine::Current();
    std::string error;
    if (scene.LoadedBundle == nullptr) {
        scene.LoadedBundle = engine::ContentBundle::LoadFromFile(*BundlePath(scene.BundleName), engine, &error);
    }
    if (scene.LoadedBundle == nullptr) {
        engine::Log::Error("Scene bundle '" + scene.BundleName + "' does not load: " + error);
        return std::nullopt;
    }
    for (const std::string& name : scene.ContentBundlesNames) {
        ContentBundle& content = *contentBundlesDict.find(name)->second;
        // A bundle left open by an earlier attempt is reused, but its assets are requested again
        // below.
        if (content.LoadedBundle == nullptr) {
            content.LoadedBundle = engine::ContentBundle::LoadFromFile(*BundlePath(content.BundleName), engine, &error);
        }
        if (content.LoadedBundle == nullptr || !content.LoadedBundle->LoadAllAssets(&error)) {
            engine::Log::Error("Bundle '" + content.BundleName + "' does not load: " + error);
            return std::nullopt;
        }
    }
    const std::vector<std::string> scenes = scene.LoadedBundle->GetAllScenePaths();
    if (scenes.empty()) {
        engine::Log::Error("Scene bundle '" + scene.BundleName + "' holds no scene");
        return std::nullopt;
    }
    // Only the first scene path is used. It is remembered with its bundle so that OnSceneLoaded
    // can recognise the load.
    lastLoadedScene = scenes.front();
    lastLoadedSceneBundle = &scene;
    return lastLoadedScene;
}

void NetworkResourcesManager::OnSceneLoaded(const std::string& scenePath)
{
    // Loads of other scenes pass through here too and must leave the waiting bundles open.
    if (!lastLoadedScene || *lastLoadedScene != scenePath || lastLoadedSceneBundle == nullptr) {
        return;
    }
    if (lastLoadedSceneBundle->LoadedBundle != nullptr) {
        lastLoadedSceneBundle->LoadedBundle->Unload(false);
        lastLoadedSceneBundle->LoadedBundle.reset();
    }
    for (const std::string& name : lastLoadedSceneBundle->ContentBundlesNames) {
        ContentBundle& content = *contentBundlesDict.find(name)->second;
        if (content.LoadedBundle != nullptr) {
            content.LoadedBundle->Unload(true);
            content.LoadedBundle.reset();
        }
    }
    // Forgetting the scene makes a later load of the same path do nothing until GetSceneFromBundle
    // hands it out again.
    lastLoadedScene.reset();
    lastLoadedSceneBundle = nullptr;
}

// Opens a separate instance owned by the caller and leaves LoadedBundle alone, so
// GetObjectFromBundle can unload it without closing a bundle that a pending scene needs.
std::unique_ptr<engine::ContentBundle> NetworkResourcesManager::OpenBundle(std::string_view bundleName)
{
    if (!GetContentBundleDownloadedStatus(bundleName, true)) {
        return nullptr;
    }
    const auto path = BundlePath(bundleName);
    engine::Engine* engine = GetEngine() != nullptr ? GetEngine() : engine::Engine::Current();
    return path ? engine::ContentBundle::LoadFromFile(*path, engine) : nullptr;
}

} // namespace Zumbra::Velk::Global::Bundles
