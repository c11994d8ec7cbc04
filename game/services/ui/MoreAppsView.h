#pragma once

// The more-apps page: a button that opens a scrollable list of the maker's apps, filled from its own
// downloaded descriptor and cached with the apps' icons beside the cross-promotion files.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/platform/BackgroundWork.h"
#include "engine/platform/Http.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zumbra::Trevisk::MoreAppsPage {

/// The files of the page's cache.
struct Utils {
    /// "Trevisk_MoreApps.json" in the persistent data folder.
    static std::filesystem::path GetSettingsFilePath();
    /// "MoreAppIcon_<index>.png" in the persistent data folder.
    static std::filesystem::path GetImagePath(int index);
};

/// One app of the descriptor.
struct AppInfo {
    std::string AppTitle;
    std::string IconUrl;
    std::string Id;
};

/// The page's descriptor: every entry of "AppsList-Android", the game's own included.
struct MoreAppsDescriptor {
    int Version = 0;
    std::vector<AppInfo> Apps;
};

/// An app shown before any descriptor is read.
struct StaticApp {
    std::string AppName;
    std::string AppId;
};

/// What a row shows: the icon file (none when missing), the app's name and the button's action.
struct ItemContainer {
    std::optional<std::filesystem::path> icon;
    std::string appName;
    std::function<void()> btnAction;
};

/// One row of the list.
class ItemView final : public engine::Component {
    ENGINE_COMPONENT(ItemView, engine::Component)
public:
    ItemView() = default;
    ItemView(const ItemView& other) : engine::Component(other) {}

    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Text> appName;
    engine::Handle<engine::Button> btn;
};

/// The scrollable list of rows.
class MoreAppsScrollController final : public engine::Component {
    ENGINE_COMPONENT(MoreAppsScrollController, engine::Component)
public:
    MoreAppsScrollController() = default;
    MoreAppsScrollController(const MoreAppsScrollController& other) : engine::Component(other) {}

    /// Builds the scroll view under this object (once).
    void Build();
    /// Adds a row at the end; an icon that does not decode leaves the row without a picture.
    void AddItem(const ItemContainer& item);
    /// Destroys every row.
    void ClearList();
    int ItemCount() const { return _itemCount; }
    /// The rows in order (live ones).
    std::vector<ItemView*> Rows() const;

private:
    engine::Handle<engine::RectTransform> content;
    std::vector<engine::Handle<ItemView>> rows;
    int _itemCount = 0;
};

/// The more-apps page: its button, its list and its descriptor's download, once per run.
class MoreAppsHandler final : public engine::Component {
    ENGINE_COMPONENT(MoreAppsHandler, engine::Component)

public:
    static constexpr const char* KEY_VERSION = "Version";
    static constexpr const char* KEY_APPLIST = "AppsList";
    static constexpr const char* KEY_IOS = "-iOS";
    static constexpr const char* KEY_ANDROID = "-Android";

    MoreAppsHandler() = default;
    MoreAppsHandler(const MoreAppsHandler& other)
        : engine::Component(other), logOn(other.logOn), configFileUrl(other.configFileUrl),
          ownPackageId(other.ownPackageId), staticApps(other.staticApps)
    {
    }

    bool logOn = false;
    /// The descriptor's address (http or https).
    std::string configFileUrl;
    /// The game's own package id (never listed).
    std::string ownPackageId;
    /// Apps listed until a descriptor is read.
    std::vector<StaticApp> staticApps;
    /// The store's app-details page; the URL-encoded id follows it.
    std::string storePageUrl = "https://play.google.com/store/apps/details?id=";
    std::string browserProgram;
    std::size_t maxDescriptorBytes = 1u << 20;
    std::size_t maxIconBytes = 2u << 20;
    std::shared_ptr<engine::IHttpClient> httpClient;

    /// First frame: widgets, static rows, the cached descriptor or the download.
    void OnStart() override;
    /// Advances the downloads.
    void OnUpdate() override;

    /// Parses a descriptor; nullopt (logged "MoreAppsPage: Json parse error") when it is not one.
    static std::optional<MoreAppsDescriptor> Parse(std::string_view text);
    /// The store page of an app id, URL-encoded.
    std::string StoreLink(std::string_view id) const;
    /// Shows or hides the list.
    void SetListOpen(bool open);

    const std::optional<MoreAppsDescriptor>& CurrentDescriptor() const { return _currentDesc; }
    bool DownloadStarted() const { return _updatesChecked; }
    bool IsIdle() const { return !descriptorRequest && !iconRequest && !filling && parses.empty(); }
    engine::Button* MoreAppsButton() const { return _moreAppsBtn.Get(); }
    MoreAppsScrollController* List() const { return list.Get(); }
    bool IsListOpen() const;

private:
    void Build();
    void AddStaticRows();
    void checkForUpdates();
    void HandleResponse(const std::string& text, std::optional<MoreAppsDescriptor> downloaded);
    /// Parses a descriptor text where it is asked for when small, else on a worker for a later frame.
    void BeginParse(bool downloaded, std::string text);
    bool FinishParse();
    void OnCachedDescriptor(std::optional<MoreAppsDescriptor> descriptor);
    void FillList(bool force);
    bool Step();
    void FinishFill();
    void ShowButtonIfRows();
    void Log(const std::string& line) const;
    engine::IHttpClient& Client();

    engine::Handle<engine::Button> _moreAppsBtn;
    engine::Handle<engine::SceneObject> listPanel;
    engine::Handle<MoreAppsScrollController> list;
    std::optional<MoreAppsDescriptor> _currentDesc;
    bool _updatesChecked = false;
    std::shared_ptr<engine::HttpRequest> descriptorRequest;
    std::shared_ptr<engine::HttpRequest> iconRequest;
    int iconIndex = -1;
    std::vector<int> iconQueue;
    std::vector<bool> iconFailed;
    bool filling = false;
    bool fillForce = false;
    struct PendingParse {
        bool downloaded = false;
        std::shared_ptr<const std::string> text;
        std::unique_ptr<engine::BackgroundWork<std::optional<MoreAppsDescriptor>>> work;
    };
    std::deque<PendingParse> parses;
};

} // namespace Zumbra::Trevisk::MoreAppsPage
