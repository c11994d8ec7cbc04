#pragma once

// Cross-promotion: a downloaded descriptor of the maker's other apps (cached with their icons) that
// feeds the menu tiles and carries the remote configuration.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/platform/Http.h"
#include "engine/platform/Json.h"
#include "game/services/RemoteConfigManager.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Zumbra::Trevisk::SelfCrossPromo {

/// The file functions of the cache.
struct SelfCrossPromoUtils {
    static std::filesystem::path GetSettingsFilePath();
    static bool ConfigFileExists();
    static std::filesystem::path GetImagePath(int index);
    /// True for a package name: letters, digits, "_" and ".", starting with a letter.
    static bool IsPackageName(std::string_view id);
    /// The text with every byte outside A-Z a-z 0-9 - . _ ~ percent-encoded.
    static std::string UrlEncode(std::string_view text);
    /// True when the bytes start like an image the engine decodes (PNG or JPEG).
    static bool LooksLikeImage(std::span<const std::uint8_t> bytes);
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
    std::shared_ptr<engine::IHttpClient> httpClient;

    bool showAds = true;
    bool IsPromotionLoaded = false;

    /// The start-up: reads "showCross", serves the cached descriptor and starts the run's download.
    void Start();
    void OnCreate() override { Start(); }
    /// Advances the downloads.
    void OnUpdate() override;
    /// Switches cross-promotion off for good.
    void DisableAds();
    /// Runs the tile update: icons first, then the action with a random app.
    void updateUI(bool forceReplace, TileAction action);
    /// Called each time the icons are ready.
    void AddPromotionLoadedListener(std::function<void()> listener);
    /// Tiles told by DisableAds.
    void RegisterTile(engine::Component* tile);

    engine::JsonNode RemoteNode() const override;
    bool IsRemoteDataLoaded() const override { return isRemoteDataLoaded; }
    void OnRemoteDataLoaded(std::function<void(bool isCached)> callback) override;

    /// Parses a descriptor; nullopt (logged) when it is not one.
    std::optional<CrossPromoDescriptor> Parse(std::string_view text, bool cached);
    /// The store page of an app: the id and utm URL-encoded.
    std::string StoreLink(const AppItem& item) const;
    const std::optional<CrossPromoDescriptor>& CurrentDescriptor() const { return _currentDesc; }
    bool DownloadStarted() const { return _updatesChecked; }
    bool IsIdle() const { return !descriptorRequest && !iconRequest && iconQueue.empty() && pendingUI.empty(); }

private:
    struct PendingUI {
        bool force = false;
        TileAction action;
        bool iconsQueued = false;
    };
    void checkForUpdates();
    bool Step();
    void HandleResponse(const std::string& text);
    void NotifyRemote(bool cached);
    void Log(const std::string& line) const;
    engine::IHttpClient& Client();
    void FinishUI(PendingUI& ui);

    std::optional<CrossPromoDescriptor> _currentDesc;
    bool _updatesChecked = false;
    int randomNumberofApps = 0;
    bool isAwakeDone = false;
    bool isRemoteDataLoaded = false;
    engine::JsonNode mRemoteNode;
    mutable std::mutex listenerMutex;
    std::vector<std::function<void(bool)>> remoteListeners;
    std::vector<std::function<void()>> promotionListeners;
    std::shared_ptr<engine::HttpRequest> descriptorRequest;
    std::shared_ptr<engine::HttpRequest> iconRequest;
    int iconIndex = -1;
    std::deque<int> iconQueue;
    std::deque<PendingUI> pendingUI;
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

    void OnEnable() override;
    void ShowPromotion();
    /// Fills the tile; a missing icon hides it instead.
    void UpdateUI(const std::string& title, const std::optional<std::filesystem::path>& icon, bool useGetPlayImg,
                  std::function<void()> action);
    void DisableAd();
    bool Shown() const { return shown; }

private:
    bool shown = false;
};

} // namespace Zumbra::Trevisk::SelfCrossPromo
