/*
 * Fetches a JSON list of promoted apps, caches it with one icon file per app, and hands tiles a
 * randomly picked app to show. Start reads the cached list or asks for a download; OnUpdate then
 * drives everything through Step, which takes up finished parses and requests and works through a
 * queue of tile updates. An update finishes only after its missing icons were tried, and an
 * unforced one may start the run's download check. Remote configuration values travel in the same
 * text and reach their listeners as soon as it is parsed. Tiles wait for the first finished
 * update, then queue their own.
 */
#include "game/services/network/CrossPromoController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/render/device/ImageCodec.h"
#include "engine/render/components/SpriteRenderer.h"
#include "engine/render/assets/Texture.h"
#include "game/services/preferences/EngineStore.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <climits>
#include <cstdio>

ENGINE_REFLECT(Zumbra::Trevisk::SelfCrossPromo::CrossPromoController, "Trevisk.SelfCrossPromo.CrossPromoController")
{
    t.Implements<Zumbra::Velk::Global::RemoteConfig::IRemoteDataSource>();
    ENGINE_FIELD(logOn);
    ENGINE_FIELD(configFileUrl);
    ENGINE_FIELD(ownPackageId);
}
ENGINE_REFLECT(Zumbra::Trevisk::SelfCrossPromo::CrossPromoItemDisplayer, "Trevisk.SelfCrossPromo.CrossPromoItemDisplayer") {}

namespace Zumbra::Trevisk::SelfCrossPromo {

// ---- files ----

namespace {

// Largest accepted width or height of an icon read back from disk: 4096 passes, 4097 does not. At
// four bytes per pixel a picture of that size already takes 64 MiB decoded.
constexpr int kMaxIconSide = 4096;

// The header alone: a small file may claim a picture far too large to decode.
bool HeaderFits(std::span<const std::uint8_t> bytes, int maxSide)
{
    // stb takes the length as an int, so a larger buffer has to be refused before the cast below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return false;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    return stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) != 0 &&
           width > 0 && height > 0 && width <= maxSide && height <= maxSide;
}

} // namespace

std::filesystem::path SelfCrossPromoUtils::GetSettingsFilePath()
{
    return engine::PlatformFiles::PersistentDataPath() / "Trevisk_SelfCrossPromo.json";
}

bool SelfCrossPromoUtils::ConfigFileExists() { return engine::PlatformFiles::Exists(GetSettingsFilePath()); }

// The index is the app's position in the filtered Items list, not in the JSON array. The name
// carries nothing of the app itself, so a file is only right for the list it was downloaded for.
std::filesystem::path SelfCrossPromoUtils::GetImagePath(int index)
{
    return engine::PlatformFiles::PersistentDataPath() / ("SelfCrossPromo_" + std::to_string(index) + ".png");
}

// Null for a missing, unreadable or oversized file. The dimensions are checked from the header
// before any pixels are decoded.
std::shared_ptr<engine::Texture2D> SelfCrossPromoUtils::LoadPNG(const std::filesystem::path& filePath)
{
    if (!engine::PlatformFiles::Exists(filePath)) {
        return nullptr;
    }
    const auto bytes = engine::PlatformFiles::ReadBytes(filePath);
    if (!bytes || !HeaderFits(*bytes, kMaxIconSide)) {
        return nullptr;
    }
    return engine::Texture2D::Decode(*bytes, false);
}

std::shared_ptr<engine::Sprite> SelfCrossPromoUtils::SpriteFromTex2d(const std::shared_ptr<engine::Texture2D>& picture)
{
    if (picture == nullptr) {
        return nullptr;
    }
    std::shared_ptr<engine::Texture2D> copy = picture->CopyWithoutMips();
    // Measured before the copy is moved into the sprite; afterwards the pointer is empty.
    const engine::Rect whole(0, 0, static_cast<float>(copy->Width()), static_cast<float>(copy->Height()));
    return engine::Sprite::Create(std::move(copy), whole, engine::Vector2(0.5f, 0.5f), 40.0f);
}

// A missing or unusable icon file passes through as null: LoadPNG returns null and SpriteFromTex2d
// hands it on.
std::shared_ptr<engine::Sprite> SelfCrossPromoUtils::GetSprite(int index)
{
    return SpriteFromTex2d(LoadPNG(GetImagePath(index)));
}

// Accepts 1 to 255 characters, a letter first, then letters, digits, '_' and '.'. "com.app_1"
// passes; "1com.app" and "com.my-app" do not. A dot is not required, so "app" passes too.
bool SelfCrossPromoUtils::IsPackageName(std::string_view id)
{
    if (id.empty() || id.size() > 255) {
        return false;
    }
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(id.front())) {
        return false;
    }
    for (const char c : id) {
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '.') {
            return false;
        }
    }
    return true;
}

// Percent-encodes each byte except letters, digits and "-._~". "&a=1" becomes "%26a%3D1", so
// encoded text cannot add a parameter of its own to a link.
std::string SelfCrossPromoUtils::UrlEncode(std::string_view text)
{
    std::string out;
    for (const char ch : text) {
        // Unsigned, so that a byte from 0x80 up is not sign-extended when printed: 0xC3 has to
        // give "%C3", not the first digits of FFFFFFC3.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            // Room for '%', two hex digits and the terminating zero.
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

// Compares only the leading signature bytes, eight for PNG and three for JPEG. The size tests come
// first in each chain, so a shorter buffer is never read past its end.
bool SelfCrossPromoUtils::LooksLikeImage(std::span<const std::uint8_t> b)
{
    const bool png = b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G' && b[4] == 0x0D &&
                     b[5] == 0x0A && b[6] == 0x1A && b[7] == 0x0A;
    const bool jpeg = b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
    return png || jpeg;
}

// Checks the claimed size first, then decodes in full and throws the pixels away. The header alone
// would also accept a file whose picture data is broken.
bool SelfCrossPromoUtils::DecodesAsImage(std::span<const std::uint8_t> bytes, int maxSide)
{
    if (!HeaderFits(bytes, maxSide)) {
        return false;
    }
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    return engine::DecodeImage(bytes, width, height, rgba);
}

// ---- controller ----

CrossPromoController::~CrossPromoController()
{
    // Requests still in flight are disposed with the controller; either pointer may be null when
    // nothing is being fetched.
    for (auto* request : {descriptorRequest.get(), iconRequest.get()}) {
        if (request != nullptr) {
            request->Dispose();
        }
    }
}

void CrossPromoController::Log(const std::string& line) const
{
    if (logOn) {
        engine::Log::Info(line);
    }
}

// Creates the curl client on first use only, so a client already set is kept.
engine::IHttpClient& CrossPromoController::Client()
{
    if (httpClient == nullptr) {
        httpClient = std::make_shared<engine::CurlHttpClient>();
    }
    return *httpClient;
}

// Finds the controller once and remembers it through a handle; when the handle comes up empty the
// search runs again. It also runs Start if that has not happened yet, so a caller gets a
// controller whose showAds is already read. Null without an engine or a controller.
CrossPromoController* CrossPromoController::instance()
{
    static engine::Handle<CrossPromoController> sInstance;
    CrossPromoController* found = sInstance.Get();
    if (found == nullptr) {
        engine::Engine* engine = engine::Engine::Current();
        found = engine != nullptr ? engine->FindObjectOfType<CrossPromoController>(true) : nullptr;
        sInstance = found;
    }
    if (found != nullptr && !found->isAwakeDone) {
        found->Start();
    }
    return found;
}

void CrossPromoController::Start()
{
    engine::KeyValueStore* store = Velk::Global::EngineStore::Get();
    // Promotion is on unless the stored value says otherwise: no store or no entry counts as 1.
    // This is read again on each call, while the rest of Start runs once.
    showAds = store == nullptr || store->GetInt("showCross", 1) == 1;
    if (isAwakeDone) {
        return;
    }
    // Set before the cache is read: a small text is parsed within this call and its listeners run
    // at once, and one that calls instance() must not enter the start-up again.
    isAwakeDone = true;
    if (SelfCrossPromoUtils::ConfigFileExists()) {
        if (auto text = engine::PlatformFiles::ReadText(SelfCrossPromoUtils::GetSettingsFilePath())) {
            BeginParse(ParseFor::CacheAtStart, std::move(*text));
        } else {
            // The file exists but cannot be read: the same path is taken with the list as it
            // stands, so the download check still follows.
            OnCacheAtStart(_currentDesc);
        }
    } else {
        checkForUpdates();
    }
    Log("SelfCrossPromo: data path: " + SelfCrossPromoUtils::GetSettingsFilePath().string());
}

// With a list and promotion on, updateUI queues an update and FinishUI starts the download check
// after it. Otherwise nothing is queued, so the check has to be started here.
void CrossPromoController::OnCacheAtStart(std::optional<CrossPromoDescriptor> descriptor)
{
    _currentDesc = std::move(descriptor);
    updateUI(false, nullptr);
    if ((!_currentDesc || !showAds) && !_updatesChecked) {
        checkForUpdates();
    }
}

void CrossPromoController::BeginParse(ParseFor purpose, std::string text)
{
    // A descriptor may be large (its cap is 1 MiB): beyond a small size it is parsed on a worker and taken up
    // by a later frame, in the order the texts came.
    auto shared = std::make_shared<const std::string>(std::move(text));
    // Parsing inline also needs an empty queue; otherwise a small text would overtake a larger one
    // still on the worker.
    const bool now = shared->size() <= engine::kParseInlineBytes && parses.empty();
    // The work captures the shared text and a copy of the package id, not the controller, so the
    // worker touches no member that the main thread may change.
    auto work = std::make_unique<engine::BackgroundWork<ReadResult>>(
        [shared, own = ownPackageId] { return ReadDescriptor(*shared, own); }, now);
    parses.push_back(PendingParse{purpose, std::move(shared), std::move(work)});
    if (now) {
        // The queue was empty, so its front is the entry just pushed and its result is handled
        // before BeginParse returns.
        FinishParse();
    }
}

// Takes up at most one parse, the oldest. If that one is still running it returns false, even when
// a later one is done, which keeps the results in order.
bool CrossPromoController::FinishParse()
{
    if (parses.empty() || !parses.front().work->IsDone()) {
        return false;
    }
    // Removed from the queue before its handler runs, because a handler may call BeginParse again:
    // a broken download falls back to the cache. That call looks at whether the queue is empty and
    // may itself finish a parse.
    PendingParse done = std::move(parses.front());
    parses.pop_front();
    switch (done.purpose) {
    case ParseFor::CacheAtStart:
        OnCacheAtStart(Apply(std::move(done.work->Result()), true));
        break;
    case ParseFor::CacheAfterFailure:
        OnCacheAfterFailure(Apply(std::move(done.work->Result()), false));
        break;
    case ParseFor::Download:
        OnDownloaded(*done.text, Apply(std::move(done.work->Result()), false));
        break;
    }
    return true;
}

void CrossPromoController::OnStart()
{
    // Kept across scene loads; moved on its first frame, not while its scene is still being built.
    engine::SceneObject* object = GetSceneObject();
    engine::Engine* owner = GetEngine();
    // Only an object without a parent is kept across loads; a controller placed under another
    // object is left where it is.
    if (owner != nullptr && object != nullptr && object->GetTransform() != nullptr &&
        object->GetTransform()->Parent() == nullptr) {
        owner->Scenes().DontDestroyOnLoad(object);
    }
}

// Turns the text into a result without touching the controller, which lets it run on a worker. An
// empty descriptor in the result means the text was not JSON, not an object, or had no app array.
CrossPromoController::ReadResult CrossPromoController::ReadDescriptor(std::string_view text,
                                                                     const std::string& ownPackageId)
{
    ReadResult read;
    const std::optional<engine::JsonNode> root = engine::JsonNode::Parse(text);
    if (!root || !root->IsObject() || !(*root)[KEY_ANDROID].IsArray()) {
        return read;
    }
    CrossPromoDescriptor descriptor;
    descriptor.Version = (*root)[KEY_VERSION].AsInt();
    const engine::JsonNode apps = (*root)[KEY_ANDROID];
    // Counts the entries as listed, before filtering, so it can exceed Items.size(). With three
    // entries of which one is the own app, AppsCount is 3 and Items holds 2, with icon indices 0
    // and 1.
    descriptor.AppsCount = static_cast<int>(std::min<std::size_t>(apps.Size(), INT_MAX));
    for (std::size_t i = 0; i < apps.Size(); ++i) {
        const engine::JsonNode app = apps[i];
        AppItem item{app["title"].AsString(), app["icon"].AsString(), app["Id"].AsString(), app["utm"].AsString(),
                     app["showPlayImg"].AsBool()};
        // The running app does not promote itself.
        if (item.Id == ownPackageId) {
            continue;
        }
        // The id goes into a store link: anything but a package name is dropped.
        if (!SelfCrossPromoUtils::IsPackageName(item.Id)) {
            engine::Log::Warning("SelfCrossPromo: an app without a valid package id is skipped");
            continue;
        }
        descriptor.Items.push_back(std::move(item));
    }
    const engine::JsonNode remote = (*root)[KEY_REMOTE_ANDROID];
    // Without a remote section listeners get an empty object, which they can query like a filled
    // one.
    read.remote = remote.IsObject() ? remote : engine::JsonNode::FromValue(engine::JsonValue::object());
    read.descriptor = std::move(descriptor);
    return read;
}

std::optional<CrossPromoController::CrossPromoDescriptor> CrossPromoController::Parse(std::string_view text, bool cached)
{
    return Apply(ReadDescriptor(text, ownPackageId), cached);
}

// Runs on the main thread with the parsed result. A failed parse leaves the earlier remote values
// in place and notifies nobody. Listeners are called before the caller stores the new descriptor,
// and a downloaded text's remote values are taken up even if OnDownloaded then finds its version
// no newer.
std::optional<CrossPromoController::CrossPromoDescriptor> CrossPromoController::Apply(ReadResult&& read, bool cached)
{
    if (!read.descriptor) {
        engine::Log::Error("SelfCrossPromo: Json parse error");
        return std::nullopt;
    }
    mRemoteNode = std::move(read.remote);
    NotifyRemote(cached);
    return std::move(read.descriptor);
}

void CrossPromoController::NotifyRemote(bool cached)
{
    std::vector<std::function<void(bool)>> listeners;
    {
        const std::lock_guard lock(listenerMutex);
        if (remoteListeners.empty()) {
            return;
        }
        // Each listener is called once: the swap empties the list. The calls happen outside the
        // lock, so a callback may register itself again and then waits for the next notification.
        listeners.swap(remoteListeners);
        isRemoteDataLoaded = true;
    }
    for (auto& listener : listeners) {
        listener(cached);
    }
}

engine::JsonNode CrossPromoController::RemoteNode() const { return mRemoteNode; }

// Only stores the callback, which waits for the next NotifyRemote even if values were loaded
// before. An empty callback is ignored, since calling one would throw.
void CrossPromoController::OnRemoteDataLoaded(std::function<void(bool isCached)> callback)
{
    if (!callback) {
        return;
    }
    const std::lock_guard lock(listenerMutex);
    remoteListeners.push_back(std::move(callback));
}

// Unlike the remote listeners, these stay registered and are called after each finished update
// until removed by id. The tile uses 0 for "not subscribed", so no id handed out may be 0.
std::uint64_t CrossPromoController::AddPromotionLoadedListener(std::function<void()> listener)
{
    const std::lock_guard lock(listenerMutex);
    const std::uint64_t id = nextListenerId++;
    promotionListeners.emplace_back(id, std::move(listener));
    return id;
}

void CrossPromoController::RemovePromotionLoadedListener(std::uint64_t id)
{
    const std::lock_guard lock(listenerMutex);
    std::erase_if(promotionListeners, [id](const auto& entry) { return entry.first == id; });
}

// Drops handles whose tile is gone and ignores a tile already listed, so enabling a tile
// repeatedly does not grow the list. DisableAds casts the entries to CrossPromoItemDisplayer, so
// no other component type may be registered.
void CrossPromoController::RegisterTile(engine::Component* tile)
{
    std::erase_if(tiles, [](const engine::Handle<engine::Component>& handle) { return handle.Get() == nullptr; });
    for (const auto& handle : tiles) {
        if (handle.Get() == tile) {
            return;
        }
    }
    tiles.emplace_back(tile);
}

void CrossPromoController::checkForUpdates()
{
    // Set before anything else: the fallback below can queue an update, and FinishUI would
    // otherwise start the check again.
    _updatesChecked = true;
    if (configFileUrl.empty()) {
        // No descriptor address is configured: nothing to fetch, the cached values (if any) stand.
        Log("SelfCrossPromo: no descriptor address set.");
        FallBackToCache();
        return;
    }
    descriptorRequest = Client().Get(RequestSettings(configFileUrl, maxDescriptorBytes));
}

engine::HttpRequestSettings CrossPromoController::RequestSettings(const std::string& url, std::size_t maxBytes) const
{
    engine::HttpRequestSettings settings;
    settings.url = url;
    settings.maxBodyBytes = maxBytes;
    settings.timeoutSeconds = requestTimeoutSeconds;
    // Connecting may not outlast the whole request: with a total of 5 seconds, a longer connect
    // limit is cut to 5.
    settings.connectTimeoutSeconds = std::min(settings.connectTimeoutSeconds, requestTimeoutSeconds);
    return settings;
}

void CrossPromoController::OnDownloaded(const std::string& text, std::optional<CrossPromoDescriptor> fresh)
{
    if (!fresh) {
        engine::Log::Error("SelfCrossPromo: Error parsing downloaded descriptor file");
        // A broken download is no download: the remote configuration still gets the cached values or is told
        // there are none, rather than waiting for the rest of the run.
        FallBackToCache();
        return;
    }
    bool force = false;
    if (_currentDesc) {
        // Only a higher version replaces the list: with version 5 in use, a downloaded 5 is
        // dropped and a 6 is taken.
        if (_currentDesc->Version >= fresh->Version) {
            Log("SelfCrossPromo: Downloaded version is not new.");
            return;
        }
        // Removes the icons past the end of the new list. Going from five apps to three deletes
        // files 3 and 4; files 0 to 2 are replaced by the forced update.
        for (std::size_t i = fresh->Items.size(); i < _currentDesc->Items.size(); ++i) {
            engine::PlatformFiles::Delete(SelfCrossPromoUtils::GetImagePath(static_cast<int>(i)));
        }
        force = true;
    } else {
        Log("SelfCrossPromo: First time file load");
    }
    // A failed write is only logged: the new list is still used for this run, but the next start
    // will not find it in the cache.
    const auto written = engine::PlatformFiles::WriteText(SelfCrossPromoUtils::GetSettingsFilePath(), text);
    if (!written.ok) {
        engine::Log::Error("SelfCrossPromo: the descriptor could not be cached: " + written.error);
    }
    _currentDesc = std::move(fresh);
    if (!pendingUI.empty()) {
        // Tile updates still waiting were queued against the old list: they start over on the new one, the first
        // of them fetching every icon again.
        RestartIconQueue();
        if (showAds) {
            // The waiting update does the work, so no further one is queued. The "or" keeps a
            // force it already had, even when this download is a first load.
            pendingUI.front().force = pendingUI.front().force || force;
            return;
        }
    }
    updateUI(force, nullptr);
}

// Used when the download failed, was broken or has no address. It reads the cached text again so
// that the remote listeners are served from it; with no file but a list in memory, nothing needs
// doing.
void CrossPromoController::FallBackToCache()
{
    if (SelfCrossPromoUtils::ConfigFileExists()) {
        if (auto text = engine::PlatformFiles::ReadText(SelfCrossPromoUtils::GetSettingsFilePath())) {
            BeginParse(ParseFor::CacheAfterFailure, std::move(*text));
            return;
        }
        OnCacheAfterFailure(_currentDesc);
        return;
    }
    // Without a readable cache the remote configuration keeps its defaults, but it is told so.
    if (!_currentDesc) {
        NotifyRemote(true);
    }
}

// A cached text that does not parse clears the list too, and updateUI then queues nothing. The
// download check has already been made by now, so the queued update does not start another.
void CrossPromoController::OnCacheAfterFailure(std::optional<CrossPromoDescriptor> descriptor)
{
    _currentDesc = std::move(descriptor);
    updateUI(false, nullptr);
    // Without a readable cache the remote configuration keeps its defaults, but it is told so.
    if (!_currentDesc) {
        NotifyRemote(true);
    }
}

void CrossPromoController::RestartIconQueue()
{
    // The icon in flight belongs to an index of the old list; stored later, it would put the wrong
    // picture under that index of the new one.
    if (iconRequest) {
        iconRequest->Dispose();
        iconRequest.reset();
    }
    iconQueue.clear();
    for (PendingUI& ui : pendingUI) {
        ui.iconsQueued = false;
    }
}

// Only queues the update; Step fetches the icons and finishes it. Without a list, or with
// promotion off, the action is dropped and never called, so the tile that asked stays as it is.
void CrossPromoController::updateUI(bool forceReplace, TileAction action)
{
    if (!_currentDesc || !showAds) {
        if (logOn) {
            engine::Log::Error("SelfCrossPromo: desciptor is NULL");
        }
        return;
    }
    pendingUI.push_back(PendingUI{forceReplace, std::move(action), false});
}

void CrossPromoController::FinishUI(PendingUI& ui)
{
    // Set before the listeners run, so a tile enabled by one of them shows itself directly instead
    // of subscribing.
    IsPromotionLoaded = true;
    std::vector<std::function<void()>> listeners;
    {
        const std::lock_guard lock(listenerMutex);
        // Copied rather than called under the lock, because a tile's listener removes itself while
        // it runs. The copy also keeps the running function alive once its original is erased.
        for (const auto& entry : promotionListeners) {
            listeners.push_back(entry.second);
        }
    }
    for (auto& listener : listeners) {
        listener();
    }
    // Cross-promotion switched off while the icons loaded shows no tile.
    if (showAds && _currentDesc && !_currentDesc->Items.empty() && ui.action) {
        // The same number picks the entry and its icon file, which works because icons are stored
        // by position in Items.
        randomNumberofApps = engine::GlobalRandom().Range(0, static_cast<int>(_currentDesc->Items.size()));
        const AppItem item = _currentDesc->Items[static_cast<std::size_t>(randomNumberofApps)];
        const auto path = SelfCrossPromoUtils::GetImagePath(randomNumberofApps);
        std::optional<std::filesystem::path> icon;
        if (engine::PlatformFiles::Exists(path)) {
            icon = path;
        }
        const std::string link = StoreLink(item);
        const std::string browser = browserProgram;
        // Link and browser are captured by value: the tile may run this long after the list has
        // been replaced.
        ui.action(item.AppTitle, icon, item.useGetPlayImg, [link, browser] { engine::Device::OpenUrl(link, browser); });
    }
    // A forced update already comes from a download; only an unforced one starts the check, and
    // only once per run.
    if (!ui.force && !_updatesChecked) {
        checkForUpdates();
    }
}

std::string CrossPromoController::StoreLink(const AppItem& item) const
{
    return storePageUrl + SelfCrossPromoUtils::UrlEncode(item.Id) + SelfCrossPromoUtils::UrlEncode(item.utm);
}

void CrossPromoController::OnUpdate()
{
    // A client that answers at once finishes each icon in the same pass.
    while (Step()) {
    }
}

// Does one pass and returns true when more can be done in this frame, false when it has to wait
// for a request, a parse or a new update. A finished parse ends the pass, since its handler may
// have changed the list and the queues.
bool CrossPromoController::Step()
{
    if (FinishParse()) {
        return true;
    }
    if (descriptorRequest && descriptorRequest->IsDone()) {
        // Moved out first, so that descriptorRequest is free and the same answer cannot be handled
        // twice.
        std::shared_ptr<engine::HttpRequest> request = std::move(descriptorRequest);
        descriptorRequest.reset();
        if (!request->Succeeded()) {
            engine::Log::Error("SelfCrossPromo: WWW error: " + request->Error());
            FallBackToCache();
        } else {
            Log("SelfCrossPromo: Descriptor downloaded");
            BeginParse(ParseFor::Download, request->Text());
        }
    }
    if (iconRequest && iconRequest->IsDone()) {
        FinishIconDownload();
    }
    while (!iconRequest && !pendingUI.empty()) {
        PendingUI& ui = pendingUI.front();
        if (!ui.iconsQueued) {
            // Marks the icons as queued so that later passes continue this update rather than list
            // them again. With three apps and icons 0 and 2 on disk, an unforced update queues 1;
            // a forced one queues 0, 1 and 2.
            ui.iconsQueued = true;
            for (std::size_t i = 0; _currentDesc && i < _currentDesc->Items.size(); ++i) {
                if (ui.force || !engine::PlatformFiles::Exists(SelfCrossPromoUtils::GetImagePath(static_cast<int>(i)))) {
                    iconQueue.push_back(static_cast<int>(i));
                }
            }
        }
        while (!iconQueue.empty()) {
            const int index = iconQueue.front();
            iconQueue.pop_front();
            // The list may have been replaced by a shorter one since the index was queued; such an
            // index is skipped.
            if (_currentDesc && index >= 0 && static_cast<std::size_t>(index) < _currentDesc->Items.size()) {
                StartIconDownload(index);
                return iconRequest->IsDone();
            }
        }
        // Taken off the queue before FinishUI, whose listeners queue updates of their own. The
        // outer loop then goes on with those in the same pass.
        PendingUI done = std::move(ui);
        pendingUI.pop_front();
        FinishUI(done);
    }
    // FinishUI may just have started the descriptor download; a client that answers at once has it
    // ready for another pass.
    return descriptorRequest != nullptr && descriptorRequest->IsDone();
}

void CrossPromoController::StartIconDownload(int index)
{
    // Only one icon is fetched at a time, so a single index is enough to tell FinishIconDownload
    // where the answer belongs.
    iconIndex = index;
    iconRequest = Client().Get(RequestSettings(_currentDesc->Items[static_cast<std::size_t>(index)].IconUrl, maxIconBytes));
}

void CrossPromoController::FinishIconDownload()
{
    std::shared_ptr<engine::HttpRequest> request = std::move(iconRequest);
    iconRequest.reset();
    const auto path = SelfCrossPromoUtils::GetImagePath(iconIndex);
    bool stored = false;
    if (!request->Succeeded()) {
        engine::Log::Error("SelfCrossPromo: WWW error: " + request->Error());
    } else if (!SelfCrossPromoUtils::DecodesAsImage(request->Bytes())) {
        // A page or a broken file is not an icon.
        engine::Log::Error("SelfCrossPromo: icon " + std::to_string(iconIndex) + " is not a picture");
    } else if (const auto written = engine::PlatformFiles::WriteBytes(path, request->Bytes()); !written.ok) {
        engine::Log::Error("SelfCrossPromo: " + written.error);
    } else {
        stored = true;
    }
    if (!stored) {
        // No file rather than the icon another app had at this index: the tile hides instead.
        engine::PlatformFiles::Delete(path);
        engine::Log::Error("SelfCrossPromo: Failded to load image");
    }
}

// Switches promotion off for good: the stored 0 makes Start leave showAds false on later runs.
// Registered tiles hide now, and updates still queued show none, as FinishUI checks the flag
// again.
void CrossPromoController::DisableAds()
{
    if (!showAds) {
        return;
    }
    showAds = false;
    if (engine::KeyValueStore* store = Velk::Global::EngineStore::Get()) {
        store->SetInt("showCross", 0);
    }
    for (const auto& handle : tiles) {
        if (auto* tile = static_cast<CrossPromoItemDisplayer*>(handle.Get())) {
            tile->DisableAd();
        }
    }
}

// ---- tile ----

void CrossPromoItemDisplayer::OnEnable()
{
    // Starts hidden, so an earlier promotion does not stay visible while a new one is being
    // prepared.
    shown = false;
    if (hide) {
        hide();
    }
    if (controller == nullptr) {
        controller = CrossPromoController::instance();
    }
    if (controller == nullptr) {
        return;
    }
    controller->RegisterTile(this);
    if (controller->IsPromotionLoaded) {
        ShowPromotion();
    } else if (listenerId == 0) {
        // A handle rather than this: the listener may be called after the tile is gone and then
        // does nothing.
        engine::Handle<CrossPromoItemDisplayer> self(this);
        listenerId = controller->AddPromotionLoadedListener([self] {
            if (auto* tile = self.Get()) {
                // Unsubscribes before showing, because the tile's own update ends in FinishUI too
                // and would call this listener again, queueing one update after another.
                tile->StopListening();
                tile->ShowPromotion();
            }
        });
    }
}

void CrossPromoItemDisplayer::OnDisable() { StopListening(); }

// May be called repeatedly: an id of 0 means there is nothing to remove, and resetting it lets the
// next OnEnable subscribe again.
void CrossPromoItemDisplayer::StopListening()
{
    if (listenerId != 0 && controller != nullptr) {
        controller->RemovePromotionLoadedListener(listenerId);
    }
    listenerId = 0;
}

// Queues an unforced update whose action comes back through UpdateUI once the icons are dealt
// with. A tile in an inactive object, or with promotion off, asks for nothing.
void CrossPromoItemDisplayer::ShowPromotion()
{
    const engine::SceneObject* object = GetSceneObject();
    if (controller == nullptr || (object != nullptr && !object->ActiveInHierarchy()) || !controller->showAds) {
        return;
    }
    engine::Handle<CrossPromoItemDisplayer> self(this);
    controller->updateUI(false, [self](const std::string& title, const std::optional<std::filesystem::path>& icon,
                                       bool badge, std::function<void()> action) {
        if (auto* tile = self.Get()) {
            tile->UpdateUI(title, icon, badge, std::move(action));
        }
    });
}

void CrossPromoItemDisplayer::UpdateUI(const std::string& title, const std::optional<std::filesystem::path>& icon,
                                       bool useGetPlayImg, std::function<void()> action)
{
    // No icon means the chosen app's file is absent, for instance after a failed download; the
    // tile hides rather than show a title without a picture.
    if (!icon.has_value()) {
        DisableAd();
        return;
    }
    shown = true;
    if (show) {
        show(title, icon, useGetPlayImg, std::move(action));
    }
}

void CrossPromoItemDisplayer::DisableAd()
{
    shown = false;
    if (hide) {
        hide();
    }
}

} // namespace Zumbra::Trevisk::SelfCrossPromo
