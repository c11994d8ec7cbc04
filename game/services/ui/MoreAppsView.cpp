/*
 * Fills a scrollable list of apps from a JSON descriptor, with its text and icons kept on disk.
 * OnStart builds the widgets, shows the static rows and then either parses the cached descriptor
 * or requests a new one. From there OnUpdate drives everything through Step: a finished parse
 * leads to FillList, which queues the missing icons, these are fetched one at a time, and
 * FinishFill turns the result into rows. After a cached fill the single update check of the run
 * starts, and a newer descriptor goes through the same path again. An app's position in the
 * descriptor ties it to its icon file and its failure flag.
 */
#include "game/services/ui/MoreAppsView.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Json.h"
#include "engine/render/components/SpriteRenderer.h"
#include "engine/render/assets/Texture.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "game/services/network/CrossPromoController.h"
#include "game/services/ui/StandInViews.h"

#include <algorithm>

ENGINE_REFLECT(Zumbra::Trevisk::MoreAppsPage::ItemView, "Zumbra.Trevisk.MoreAppsPage.ItemView") {}
ENGINE_REFLECT(Zumbra::Trevisk::MoreAppsPage::MoreAppsScrollController,
               "Zumbra.Trevisk.MoreAppsPage.MoreAppsScrollController")
{
}
ENGINE_REFLECT(Zumbra::Trevisk::MoreAppsPage::MoreAppsHandler, "MoreAppsHandler")
{
    // Only these three settings are registered here; the static apps, the store address and the
    // size limits keep the values that code gives them.
    ENGINE_FIELD(logOn);
    ENGINE_FIELD(configFileUrl);
    ENGINE_FIELD(ownPackageId);
}

namespace Zumbra::Trevisk::MoreAppsPage {

namespace Widgets = Velk::Global::Canvas::Widgets;
using SelfCrossPromo::SelfCrossPromoUtils;

std::filesystem::path Utils::GetSettingsFilePath()
{
    return engine::PlatformFiles::PersistentDataPath() / "Trevisk_MoreApps.json";
}

std::filesystem::path Utils::GetImagePath(int index)
{
    // The number is the app's position in the descriptor, so the same file can belong to another
    // app once the descriptor changes. HandleResponse therefore forces a full icon download for a
    // newer version.
    return engine::PlatformFiles::PersistentDataPath() / ("MoreAppIcon_" + std::to_string(index) + ".png");
}

// ---- list ----

void MoreAppsScrollController::Build()
{
    // Makes repeated calls harmless: AddItem calls this for each row, and the page calls it once
    // itself.
    if (content.Get() != nullptr || GetSceneObject() == nullptr) {
        return;
    }
    engine::SceneObject& object = *GetSceneObject();
    engine::RectTransform* viewport =
        Widgets::AddRect(object, "Viewport", engine::Vector2(0.0f, 0.0f), engine::Vector2(1.0f, 1.0f));
    viewport->GetSceneObject()->AddComponent<engine::Image>()->SetColor(engine::Color(0.1f, 0.1f, 0.14f, 0.95f));
    viewport->GetSceneObject()->AddComponent<engine::RectMask2D>();
    auto* scroll = viewport->GetSceneObject()->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    engine::RectTransform* rowsRect =
        Widgets::AddRect(*viewport->GetSceneObject(), "Content", engine::Vector2(0.0f, 1.0f), engine::Vector2(1.0f, 1.0f));
    // Anchored to the viewport's top edge with the pivot at its own top, the content grows
    // downwards as rows are added, so the first row stays at the top.
    rowsRect->SetPivot(engine::Vector2(0.5f, 1.0f));
    auto* group = rowsRect->GetSceneObject()->AddComponent<engine::VerticalLayoutGroup>();
    group->spacing = 8;
    // Rows keep their preferred height and are not stretched to fill spare space. With 96 per row
    // and a spacing of 8, three rows ask for 3 * 96 + 2 * 8 = 304 before any padding.
    group->childForceExpandHeight = false;
    rowsRect->GetSceneObject()->AddComponent<engine::ContentSizeFitter>()->verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    scroll->SetContent(rowsRect);
    content = engine::Handle<engine::RectTransform>(rowsRect);
}

// Builds the row from anchored parts: icon on the left, name in the middle, button on the right.
// The name's anchors do not depend on the icon, so names line up even in rows whose picture is
// hidden.
void MoreAppsScrollController::AddItem(const ItemContainer& item)
{
    Build();
    engine::RectTransform* parent = content.Get();
    if (parent == nullptr) {
        return;
    }
    engine::RectTransform* row =
        Widgets::AddRect(*parent->GetSceneObject(), "Row" + std::to_string(_itemCount), engine::Vector2(0.0f, 1.0f),
                         engine::Vector2(1.0f, 1.0f));
    engine::SceneObject* rowObject = row->GetSceneObject();
    rowObject->AddComponent<engine::LayoutElement>()->preferredHeight = 96;
    auto* view = rowObject->AddComponent<ItemView>();
    engine::Image* icon = Widgets::AddPanel(*rowObject, "Icon", engine::Vector2(0.02f, 0.05f),
                                            engine::Vector2(0.2f, 0.95f), engine::Color::White());
    icon->SetPreserveAspect(true);
    if (item.icon) {
        // An unreadable file and one that does not decode both end as a null texture, which hides
        // the icon and keeps the row.
        const auto bytes = engine::PlatformFiles::ReadBytes(*item.icon);
        std::shared_ptr<engine::Texture2D> texture =
            bytes ? engine::Texture2D::Decode(*bytes, false) : std::shared_ptr<engine::Texture2D>();
        if (texture != nullptr) {
            icon->SetSprite(engine::Sprite::Create(
                texture, engine::Rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()))));
        } else {
            icon->GetSceneObject()->SetActive(false);
        }
    } else {
        icon->GetSceneObject()->SetActive(false);
    }
    view->icon = engine::Handle<engine::Image>(icon);
    view->appName = engine::Handle<engine::Text>(
        Widgets::AddLabel(*rowObject, "AppName", engine::Vector2(0.24f, 0.0f), engine::Vector2(0.72f, 1.0f), item.appName, 26));
    view->btn = engine::Handle<engine::Button>(Widgets::AddButton(*rowObject, "Open", engine::Vector2(0.75f, 0.2f),
                                                                  engine::Vector2(0.98f, 0.8f), "Open", item.btnAction));
    // Rows are held by handle, so one destroyed elsewhere is skipped by Rows() and ClearList().
    // The count below is not lowered in that case; it tells how many rows were added since the
    // last clear.
    rows.emplace_back(view);
    ++_itemCount;
}

void MoreAppsScrollController::ClearList()
{
    for (const auto& handle : rows) {
        if (ItemView* row = handle.Get()) {
            if (engine::SceneObject* object = row->GetSceneObject()) {
                // Out of the layout at once; the object itself goes at the end of the frame.
                object->SetActive(false);
                engine::Destroy(object);
            }
        }
    }
    rows.clear();
    // Starting again from zero also restarts the row names at "Row0" and lets ShowButtonIfRows see
    // an empty list.
    _itemCount = 0;
}

std::vector<ItemView*> MoreAppsScrollController::Rows() const
{
    std::vector<ItemView*> out;
    for (const auto& handle : rows) {
        if (ItemView* row = handle.Get()) {
            out.push_back(row);
        }
    }
    return out;
}

// ---- page ----

engine::IHttpClient& MoreAppsHandler::Client()
{
    // A client assigned to httpClient beforehand is used as it is; the curl client is made on the
    // first request if there is none.
    if (httpClient == nullptr) {
        httpClient = std::make_shared<engine::CurlHttpClient>();
    }
    return *httpClient;
}

void MoreAppsHandler::Log(const std::string& line) const
{
    if (logOn) {
        engine::Log::Info(line);
    }
}

void MoreAppsHandler::Build()
{
    engine::SceneObject* object = GetSceneObject();
    // The button doubles as the mark that the widgets exist, so a second call adds nothing.
    if (object == nullptr || _moreAppsBtn.Get() != nullptr) {
        return;
    }
    Widgets::Stretch(*object);
    _moreAppsBtn = Widgets::AddButton(*object, "MoreAppsButton", engine::Vector2(0.02f, 0.02f),
                                      engine::Vector2(0.22f, 0.1f), "More apps", [this] { SetListOpen(true); });
    engine::RectTransform* panel =
        Widgets::AddRect(*object, "MoreAppsPanel", engine::Vector2(0.1f, 0.1f), engine::Vector2(0.9f, 0.9f));
    listPanel = engine::Handle<engine::SceneObject>(panel->GetSceneObject());
    engine::RectTransform* listRect =
        Widgets::AddRect(*panel->GetSceneObject(), "List", engine::Vector2(0.0f, 0.0f), engine::Vector2(1.0f, 0.88f));
    auto* controller = listRect->GetSceneObject()->AddComponent<MoreAppsScrollController>();
    // Creates the scroll content right away, so the list is complete before the first row comes.
    controller->Build();
    list = engine::Handle<MoreAppsScrollController>(controller);
    Widgets::AddButton(*panel->GetSceneObject(), "CloseButton", engine::Vector2(0.8f, 0.9f), engine::Vector2(1.0f, 1.0f),
                       "Close", [this] { SetListOpen(false); });
    // The panel starts hidden and opens through the button's SetListOpen(true).
    panel->GetSceneObject()->SetActive(false);
}

void MoreAppsHandler::SetListOpen(bool open)
{
    if (engine::SceneObject* panel = listPanel.Get()) {
        panel->SetActive(open);
    }
}

bool MoreAppsHandler::IsListOpen() const
{
    const engine::SceneObject* panel = listPanel.Get();
    return panel != nullptr && panel->ActiveSelf();
}

void MoreAppsHandler::ShowButtonIfRows()
{
    if (engine::Button* button = _moreAppsBtn.Get()) {
        const MoreAppsScrollController* rows = list.Get();
        // Called after the static rows and after each fill, so the button appears only when the
        // list has something to show.
        button->GetSceneObject()->SetActive(rows != nullptr && rows->ItemCount() > 0);
    }
}

std::string MoreAppsHandler::StoreLink(std::string_view id) const
{
    return storePageUrl + SelfCrossPromoUtils::UrlEncode(id);
}

// Gives the page content before any descriptor has been handled. These rows have no icon and stay
// until FinishFill finds its first usable app.
void MoreAppsHandler::AddStaticRows()
{
    MoreAppsScrollController* rows = list.Get();
    if (rows == nullptr) {
        return;
    }
    for (const StaticApp& app : staticApps) {
        if (app.AppId == ownPackageId || !SelfCrossPromoUtils::IsPackageName(app.AppId)) {
            continue;
        }
        // The link and the browser are copied into the action, so a press does not reach back into
        // this component.
        const std::string link = StoreLink(app.AppId);
        const std::string browser = browserProgram;
        rows->AddItem({std::nullopt, app.AppName, [link, browser] { engine::Device::OpenUrl(link, browser); }});
    }
}

void MoreAppsHandler::OnStart()
{
    Build();
    if (engine::Button* button = _moreAppsBtn.Get()) {
        button->GetSceneObject()->SetActive(false);
    }
    AddStaticRows();
    ShowButtonIfRows();
    // A cached descriptor is shown first and the update check waits until its fill has ended.
    // Without a cache file the download starts at once.
    if (engine::PlatformFiles::Exists(Utils::GetSettingsFilePath())) {
        if (auto text = engine::PlatformFiles::ReadText(Utils::GetSettingsFilePath())) {
            BeginParse(false, std::move(*text));
        } else {
            OnCachedDescriptor(std::move(_currentDesc));
        }
    } else {
        checkForUpdates();
    }
    Log("MoreAppsPage: data path: " + Utils::GetSettingsFilePath().string());
}

void MoreAppsHandler::OnCachedDescriptor(std::optional<MoreAppsDescriptor> descriptor)
{
    _currentDesc = std::move(descriptor);
    FillList(false);
}

void MoreAppsHandler::BeginParse(bool downloaded, std::string text)
{
    // A descriptor may be large (its cap is 1 MiB): beyond a small size it is parsed on a worker and taken up
    // by a later frame, in the order the texts came.
    auto shared = std::make_shared<const std::string>(std::move(text));
    // A small text is parsed on the spot only when nothing is waiting; otherwise it would overtake
    // an earlier, larger one and the two descriptors would be applied in the wrong order.
    const bool now = shared->size() <= engine::kParseInlineBytes && parses.empty();
    auto work = std::make_unique<engine::BackgroundWork<std::optional<MoreAppsDescriptor>>>(
        [shared] { return Parse(*shared); }, now);
    // The text is kept beside the work because HandleResponse writes it to the cache unchanged.
    // The worker's lambda owns its own share, so the text lives as long as either needs it.
    parses.push_back(PendingParse{downloaded, std::move(shared), std::move(work)});
    if (now) {
        FinishParse();
    }
}

bool MoreAppsHandler::FinishParse()
{
    // Looks at the oldest parse alone: a later one that is already done waits until those before
    // it are taken up.
    if (parses.empty() || !parses.front().work->IsDone()) {
        return false;
    }
    // Taken off the queue before its result is handled, so IsIdle and a following BeginParse no
    // longer count it.
    PendingParse done = std::move(parses.front());
    parses.pop_front();
    if (done.downloaded) {
        HandleResponse(*done.text, std::move(done.work->Result()));
    } else {
        OnCachedDescriptor(std::move(done.work->Result()));
    }
    return true;
}

// Static and without access to the page's members, so it can run on a worker while the page goes
// on updating.
std::optional<MoreAppsDescriptor> MoreAppsHandler::Parse(std::string_view text)
{
    const std::optional<engine::JsonNode> root = engine::JsonNode::Parse(text);
    // Joins to "AppsList-Android". A text whose root is not an object, or that has no array under
    // this key, is rejected as a whole.
    const std::string listKey = std::string(KEY_APPLIST) + KEY_ANDROID;
    if (!root || !root->IsObject() || !(*root)[listKey].IsArray()) {
        engine::Log::Error("MoreAppsPage: Json parse error");
        return std::nullopt;
    }
    MoreAppsDescriptor descriptor;
    descriptor.Version = (*root)[KEY_VERSION].AsInt();
    // Entries are copied without filtering, the game's own and invalid ids included. Dropping one
    // here would shift the positions that name the icon files.
    for (const engine::JsonNode& app : (*root)[listKey].Children()) {
        descriptor.Apps.push_back({app["AppTitle"].AsString(), app["IconUrl"].AsString(), app["Id"].AsString()});
    }
    return descriptor;
}

void MoreAppsHandler::checkForUpdates()
{
    // Set when the request starts, not when it succeeds, so a failed download is not tried again
    // by FinishFill in this run.
    _updatesChecked = true;
    engine::HttpRequestSettings settings;
    settings.url = configFileUrl;
    settings.maxBodyBytes = maxDescriptorBytes;
    descriptorRequest = Client().Get(settings);
}

void MoreAppsHandler::HandleResponse(const std::string& text, std::optional<MoreAppsDescriptor> downloaded)
{
    if (!downloaded) {
        engine::Log::Error("MoreAppsPage: Error parsing downloaded descriptor file");
        return;
    }
    bool force = false;
    if (_currentDesc) {
        // With version 3 cached, a downloaded 3 or 2 leaves the file, the icons and the rows as
        // they are, while a 4 replaces them.
        if (_currentDesc->Version >= downloaded->Version) {
            Log("MoreAppsPage: Downloaded version is not new.");
            return;
        }
        const int newCount = static_cast<int>(downloaded->Apps.size());
        const int oldCount = static_cast<int>(_currentDesc->Apps.size());
        // Removes the icons of positions that no longer exist: going from 5 apps to 3 deletes the
        // files 3 and 4. The lower ones are downloaded again through force.
        for (int i = newCount; i < oldCount; ++i) {
            engine::PlatformFiles::Delete(Utils::GetImagePath(i));
        }
        force = true;
    } else {
        Log("MoreAppsPage: First time file load");
    }
    // A failed write is only logged. The list is still filled from the descriptor in memory.
    if (const auto written = engine::PlatformFiles::WriteText(Utils::GetSettingsFilePath(), text); !written.ok) {
        engine::Log::Error("MoreAppsPage: the descriptor could not be cached: " + written.error);
    }
    _currentDesc = std::move(downloaded);
    FillList(force);
}

// Decides which icons to fetch and leaves the rows alone; the current ones stay visible until
// FinishFill. Without force, an icon already on disk is reused.
void MoreAppsHandler::FillList(bool force)
{
    if (!_currentDesc) {
        engine::Log::Error("MoreAppsPage: desciptor is NULL");
        return;
    }
    filling = true;
    fillForce = force;
    iconQueue.clear();
    // One flag per app, sized to the descriptor, so an app's position indexes both lists.
    iconFailed.assign(_currentDesc->Apps.size(), false);
    for (std::size_t i = 0; i < _currentDesc->Apps.size(); ++i) {
        const AppInfo& app = _currentDesc->Apps[i];
        // Only apps that get a row need their icon.
        if (app.Id == ownPackageId || !SelfCrossPromoUtils::IsPackageName(app.Id)) {
            continue;
        }
        if (force || !engine::PlatformFiles::Exists(Utils::GetImagePath(static_cast<int>(i)))) {
            iconQueue.push_back(static_cast<int>(i));
        }
    }
    // Step takes from the back, so reversing makes the icons load in descriptor order: 0, 2, 3 is
    // stored as 3, 2, 0 and popped as 0, 2, 3.
    std::reverse(iconQueue.begin(), iconQueue.end());
}

// Runs once the icon queue is empty and no icon request is open. It applies the same id checks as
// FillList, so an app that gets as far as the icon test had its icon queued or already on disk.
void MoreAppsHandler::FinishFill()
{
    filling = false;
    MoreAppsScrollController* rows = list.Get();
    bool cleared = false;
    for (std::size_t i = 0; _currentDesc && i < _currentDesc->Apps.size(); ++i) {
        const AppInfo& app = _currentDesc->Apps[i];
        if (app.Id == ownPackageId) {
            continue;
        }
        // The id goes into a store link: anything but a package name is dropped.
        if (!SelfCrossPromoUtils::IsPackageName(app.Id)) {
            engine::Log::Warning("MoreAppsPage: an app without a valid package id is skipped");
            continue;
        }
        const std::filesystem::path icon = Utils::GetImagePath(static_cast<int>(i));
        // The flag matters as much as the file: after a failed forced download, an older icon at
        // this position may still exist and could belong to a different app.
        if (iconFailed[i] || !engine::PlatformFiles::Exists(icon)) {
            engine::Log::Error("MoreAppsPage: Failded to load image");
            continue;
        }
        if (rows == nullptr) {
            continue;
        }
        // The old rows go only when the first usable app is found. If no app qualifies, the rows
        // already shown, static ones included, remain.
        if (!cleared) {
            rows->ClearList();
            cleared = true;
        }
        const std::string link = StoreLink(app.Id);
        const std::string browser = browserProgram;
        rows->AddItem({icon, app.AppTitle, [link, browser] { engine::Device::OpenUrl(link, browser); }});
    }
    ShowButtonIfRows();
    // True only after a fill from the cache. A descriptor that came from the download has already
    // set _updatesChecked, so it does not start a second request.
    if (!fillForce && !_updatesChecked) {
        checkForUpdates();
    }
}

void MoreAppsHandler::OnUpdate()
{
    // A client that answers at once finishes each icon in the same pass.
    while (Step()) {
    }
}

// Does one round of work and returns true when another round could get further at once; false ends
// OnUpdate's loop until the next frame. A parse is taken up first, and its fill then starts in the
// next round.
bool MoreAppsHandler::Step()
{
    if (FinishParse()) {
        return true;
    }
    if (descriptorRequest && descriptorRequest->IsDone()) {
        std::shared_ptr<engine::HttpRequest> request = std::move(descriptorRequest);
        descriptorRequest.reset();
        if (!request->Succeeded()) {
            engine::Log::Error("MoreAppsPage: WWW error: " + request->Error());
        } else {
            Log("MoreAppsPage: Descriptor downloaded");
            // A small text is parsed and applied within this call, so the icon step further down
            // can already start the new fill.
            BeginParse(true, request->Text());
        }
    }
    if (iconRequest && iconRequest->IsDone()) {
        std::shared_ptr<engine::HttpRequest> request = std::move(iconRequest);
        iconRequest.reset();
        // Still a valid position in iconFailed: the update check waits for the cached fill to end,
        // so no new descriptor replaces the list while an icon is under way.
        const auto index = static_cast<std::size_t>(iconIndex);
        const auto path = Utils::GetImagePath(iconIndex);
        if (!request->Succeeded()) {
            engine::Log::Error("MoreAppsPage: WWW error: " + request->Error());
            iconFailed[index] = true;
        } else if (!SelfCrossPromoUtils::DecodesAsImage(request->Bytes())) {
            // A page or a broken file is not an icon: no file, so the app gets no row.
            engine::PlatformFiles::Delete(path);
            iconFailed[index] = true;
        } else if (const auto written = engine::PlatformFiles::WriteBytes(path, request->Bytes()); !written.ok) {
            iconFailed[index] = true;
        }
    }
    // One icon is requested at a time, and iconIndex remembers which app the open request belongs
    // to.
    if (filling && !iconRequest) {
        if (iconQueue.empty()) {
            FinishFill();
        } else {
            iconIndex = iconQueue.back();
            iconQueue.pop_back();
            engine::HttpRequestSettings settings;
            settings.url = _currentDesc->Apps[static_cast<std::size_t>(iconIndex)].IconUrl;
            settings.maxBodyBytes = maxIconBytes;
            iconRequest = Client().Get(settings);
            // A request that is already done asks for another round, so quick answers do not cost
            // a frame per icon.
            return iconRequest->IsDone();
        }
    }
    // Covers a descriptor request that FinishFill has just started and that was answered at once.
    return descriptorRequest != nullptr && descriptorRequest->IsDone();
}

} // namespace Zumbra::Trevisk::MoreAppsPage
