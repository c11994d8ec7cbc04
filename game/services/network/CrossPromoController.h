#pragma once

// Cross-promotion: a downloaded descriptor of the maker's other apps (cached with their icons) that
// feeds the menu tiles and carries the remote configuration.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/platform/BackgroundWork.h"
#include "engine/platform/Http.h"
#include "engine/platform/Json.h"
#include "game/services/network/RemoteConfigManager.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Sprite;
class Texture2D;
} // namespace engine

namespace Zumbra::Trevisk::SelfCrossPromo {

/// The file functions of the cache.
struct SelfCrossPromoUtils {
    /// The cached descriptor's path in the data folder.
    static std::filesystem::path GetSettingsFilePath();
    /// True when the cached descriptor exists.
    static bool ConfigFileExists();
    /// The path of the cached icon of the app at that index of the shown list.
    static std::filesystem::path GetImagePath(int index);
    /// The picture of a file (no mip levels); nullptr when the file does not exist or is not a picture.
    static std::shared_ptr<engine::Texture2D> LoadPNG(const std::filesystem::path& filePath);
    /// A sprite over the whole of a mip-less copy of the picture, pivot at the centre, 40 pixels per unit;
    /// nullptr for no picture.
    static std::shared_ptr<engine::Sprite> SpriteFromTex2d(const std::shared_ptr<engine::Texture2D>& picture);
    /// The sprite of the cached icon at that index; nullptr when its file is missing or broken.
    static std::shared_ptr<engine::Sprite> GetSprite(int index);
    /// True for a package name: letters, digits, "_" and ".", starting with a letter.
    static bool IsPackageName(std::string_view id);
    /// The text with every byte outside A-Z a-z 0-9 - . _ ~ percent-encoded.
    static std::string UrlEncode(std::string_view text);
    /// True when the bytes start like an image the engine decodes (PNG or JPEG).
    static bool LooksLikeImage(std::span<const std::uint8_t> bytes);
    /// True when the engine's image decoder reads the bytes as a picture of at most `maxSide` pixels a side.
    static bool DecodesAsImage(std::span<const std::uint8_t> bytes, int maxSide = 4096);
};

class CrossPromoController final : public engine::Component, public Velk::Global::RemoteConfig::IRemoteDataSource {
    ENGINE_COMPONENT(CrossPromoController, engine::Component)

public:
    static constexpr const char* KEY_VERSION = "Version";
    static constexpr const char* KEY_IOS = "AppsIOS";
    static constexpr const char* KEY_ANDROID = "AppsAndroid";
    static constexpr const char* KEY_REMOTE_ANDROID = "RemoteAndroid";
    static constexpr const char* KEY_REMOTE_IOS = "RemoteIOS";

    struct AppItem {
        std::string AppTitle;
        std::string IconUrl;
        std::string Id;
        std::string utm;
        bool useGetPlayImg = false;
    };
    struct CrossPromoDescriptor {
        int AppsCount = 0;
        int Version = 0;
        std::vector<AppItem> Items;
    };
    /// What a tile is given: the title, the icon file (nullopt when the icon is missing), the badge flag and
    /// the store action.
    using TileAction = std::function<void(const std::string& title, const std::optional<std::filesystem::path>& icon,
                                          bool useGetPlayImg, std::function<void()> storeAction)>;

    CrossPromoController() = default;
    CrossPromoController(const CrossPromoController& other)
        : engine::Component(other), logOn(other.logOn), configFileUrl(other.configFileUrl), ownPackageId(other.ownPackageId)
    {
    }
    ~CrossPromoController() override;

    bool logOn = false;
    std::string configFileUrl;
    /// The game's own package id (its entry is not promoted).
    std::string ownPackageId;
    /// The store's app-details page; the id (and utm) follow it.
    std::string storePageUrl = "https://play.google.com/store/apps/details?id=";
    std::string browserProgram;
    std::size_t maxDescriptorBytes = 1u << 20;
    std::size_t maxIconBytes = 2u << 20;
    /// The whole transfer of the descriptor or of one icon; a slower answer fails like no network (0: no limit).
    double requestTimeoutSeconds = 30.0;
    std::shared_ptr<engine::IHttpClient> httpClient;

    bool showAds = true;
    bool IsPromotionLoaded = false;

    /// The controller among the running engine's objects, found on first use (its start-up runs then if it has
    /// not); nullptr when there is none.
    static CrossPromoController* instance();

    /// The start-up: reads "showCross", serves the cached descriptor and starts the run's download.
    void Start();
    void OnCreate() override { Start(); }
    /// Keeps its object across scene loads.
    void OnStart() override;
    /// Advances the downloads.
    void OnUpdate() override;
    /// Switches cross-promotion off for good.
    void DisableAds();
    /// Runs the tile update: icons first, then the action with a random app.
    void updateUI(bool forceReplace, TileAction action);
    /// Called each time the icons are ready (safe from any thread); returns the id that removes it.
    std::uint64_t AddPromotionLoadedListener(std::function<void()> listener);
    /// Removes a listener added before; an unknown id does nothing.
    void RemovePromotionLoadedListener(std::uint64_t id);
    /// Tiles told by DisableAds (each once).
    void RegisterTile(engine::Component* tile);

    /// The start-up, unless it has run (what finding the instance does).
    void EnsureStarted() override
    {
        if (!isAwakeDone) {
            Start();
        }
    }
    engine::JsonNode RemoteNode() const override;
    /// The descriptor's "RemoteAndroid" node (empty before any descriptor was read).
    engine::JsonNode GetRemoteData() const { return RemoteNode(); }
    bool IsRemoteDataLoaded() const override { return isRemoteDataLoaded; }
    void OnRemoteDataLoaded(std::function<void(bool isCached)> callback) override;

    /// What a descriptor text holds: the descriptor (nullopt when the text is not one) and its remote node.
    struct ReadResult {
        std::optional<CrossPromoDescriptor> descriptor;
        engine::JsonNode remote;
    };
    /// Reads a descriptor without touching any controller (safe on any thread); ownPackageId's entry is left out.
    static ReadResult ReadDescriptor(std::string_view text, const std::string& ownPackageId);
    /// Parses a descriptor at once and hands its remote node on; nullopt (logged) when it is not one.
    std::optional<CrossPromoDescriptor> Parse(std::string_view text, bool cached);
    /// The store page of an app: the id and utm URL-encoded.
    std::string StoreLink(const AppItem& item) const;
    /// The descriptor in use; nullopt before one was read.
    const std::optional<CrossPromoDescriptor>& CurrentDescriptor() const { return _currentDesc; }
    /// True once this run's descriptor download has started.
    bool DownloadStarted() const { return _updatesChecked; }
    /// True when no download runs, no descriptor is being parsed and no tile update waits.
    bool IsIdle() const
    {
        return !descriptorRequest && !iconRequest && iconQueue.empty() && pendingUI.empty() && parses.empty();
    }

private:
    struct PendingUI {
        bool force = false;
        TileAction action;
        bool iconsQueued = false;
    };
    /// A descriptor text being parsed (off the main thread when it is large), and what it was read for.
    enum class ParseFor { CacheAtStart, Download, CacheAfterFailure };
    struct PendingParse {
        ParseFor purpose;
        std::shared_ptr<const std::string> text;
        std::unique_ptr<engine::BackgroundWork<ReadResult>> work;
    };
    void BeginParse(ParseFor purpose, std::string text);
    bool FinishParse();
    std::optional<CrossPromoDescriptor> Apply(ReadResult&& read, bool cached);
    void OnCacheAtStart(std::optional<CrossPromoDescriptor> descriptor);
    void OnCacheAfterFailure(std::optional<CrossPromoDescriptor> descriptor);
    void OnDownloaded(const std::string& text, std::optional<CrossPromoDescriptor> fresh);
    void checkForUpdates();
    bool Step();
    void NotifyRemote(bool cached);
    void Log(const std::string& line) const;
    engine::IHttpClient& Client();
    void FinishUI(PendingUI& ui);
    void StartIconDownload(int index);
    void FinishIconDownload();
    void RestartIconQueue();
    void FallBackToCache();
    engine::HttpRequestSettings RequestSettings(const std::string& url, std::size_t maxBytes) const;

    std::optional<CrossPromoDescriptor> _currentDesc;
    bool _updatesChecked = false;
    int randomNumberofApps = 0;
    bool isAwakeDone = false;
    std::atomic<bool> isRemoteDataLoaded{false};
    engine::JsonNode mRemoteNode;
    mutable std::mutex listenerMutex;
    std::vector<std::function<void(bool)>> remoteListeners;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> promotionListeners;
    std::uint64_t nextListenerId = 1;
    std::shared_ptr<engine::HttpRequest> descriptorRequest;
    std::shared_ptr<engine::HttpRequest> iconRequest;
    int iconIndex = -1;
    std::deque<int> iconQueue;
    std::deque<PendingUI> pendingUI;
    std::deque<PendingParse> parses;
    std::vector<engine::Handle<engine::Component>> tiles;
};

/// A menu tile: shown with a random promoted app once the icons are ready; hidden when its icon is missing.
class CrossPromoItemDisplayer final : public engine::Component {
    ENGINE_COMPONENT(CrossPromoItemDisplayer, engine::Component)
public:
    CrossPromoController* controller = nullptr;
    /// The UI layer's hooks: fill the tile, or hide it.
    CrossPromoController::TileAction show;
    std::function<void()> hide;

    /// Hides the tile, then shows it now if the icons are ready or once they are.
    void OnEnable() override;
    /// Stops waiting for the icons.
    void OnDisable() override;
    /// Asks the controller for an app to show, if the tile is active and cross-promotion is on.
    void ShowPromotion();
    /// Fills the tile; a missing icon hides it instead.
    void UpdateUI(const std::string& title, const std::optional<std::filesystem::path>& icon, bool useGetPlayImg,
                  std::function<void()> action);
    /// Hides the tile for good.
    void DisableAd();
    /// True while the tile shows an app.
    bool Shown() const { return shown; }

private:
    void StopListening();

    bool shown = false;
    std::uint64_t listenerId = 0;
};

} // namespace Zumbra::Trevisk::SelfCrossPromo
