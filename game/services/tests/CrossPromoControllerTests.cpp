/*
 * Tests the cross-promotion controller from descriptor download to displayed tile: parsing,
 * filtering, icon caching, versions, remote values and the switch that turns promotion off.
 * PromoWorld gives a test its own data folder, preference store and scripted HTTP client, and
 * controllers made from one world share them, which is how later runs of the application are
 * imitated. Tests call Start and OnUpdate themselves, and results are taken up in OnUpdate, so the
 * number and place of these calls matter. Where the order of arrivals is the subject,
 * HeldHttpClient keeps requests open until the test answers them. The last tests cover sprites,
 * the scene instance and package names.
 */
#include "game/services/network/CrossPromoController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/components/SpriteRenderer.h"
#include "engine/render/assets/Texture.h"
#include "game/services/preferences/EngineStore.h"
#include "game/services/network/RemoteConfigManager.h"
#include "game/services/tests/LoopbackSupport.h"
#include "game/services/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

using namespace Zumbra::Trevisk::SelfCrossPromo;

namespace {

// The smallest body the tests use as a valid icon; the HTML pages served or written elsewhere are
// its counterpart.
const std::string kPng = loopback_test::Png(2, 2);

// Builds descriptor JSON in which title and icon URL carry the position in ids, so the third id is
// always "App 2" with icon /i/2, even after other entries are filtered out. The ids and the remote
// text go in unescaped: an id with a quote has to bring its own JSON escape, and remote has to be
// a JSON value itself.
std::string Descriptor(int version, std::vector<std::string> ids, const std::string& remote = R"({"MobHealth": 3})")
{
    std::string apps;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        apps += (i ? "," : "") + std::string(R"({"title": "App )") + std::to_string(i) + R"(", "icon": "http://127.0.0.1/i/)" +
                std::to_string(i) + R"(", "Id": ")" + ids[i] + R"(", "utm": "&referrer=utm_source=velk", "showPlayImg": true})";
    }
    return R"({"Version": )" + std::to_string(version) + R"(, "AppsAndroid": [)" + apps + R"(], "RemoteAndroid": )" + remote + "}";
}

// Redirects the data path and the engine store, which are shared by the whole process, so two
// worlds must not exist at the same time. Tests that loop over cases create one inside the loop
// body, where it ends before the next begins.
struct PromoWorld {
    std::filesystem::path folder;
    engine::Engine engine;
    std::unique_ptr<engine::KeyValueStore> store;
    std::shared_ptr<engine::ScriptedHttpClient> http = std::make_shared<engine::ScriptedHttpClient>();

    PromoWorld()
    {
        // The random suffix keeps test processes running side by side out of each other's files.
        folder = std::filesystem::temp_directory_path() / ("promo-test-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        engine::PlatformFiles::SetPersistentDataPath(folder);
        store = engine::KeyValueStore::Open(folder / "prefs.db");
        Zumbra::Velk::Global::EngineStore::Override(store.get());
        // Serves icons 0 to 3 only, which is enough for the longest list used with this client,
        // four ids.
        for (int i = 0; i < 4; ++i) {
            http->Set("http://127.0.0.1/i/" + std::to_string(i), {200, kPng, {}, {}});
        }
    }
    ~PromoWorld()
    {
        // The global override is removed before the store it points to is destroyed, and the store
        // is closed before its folder is deleted, because some platforms refuse to delete an open
        // file.
        Zumbra::Velk::Global::EngineStore::Override(nullptr);
        store.reset();
        engine::PlatformFiles::SetPersistentDataPath({});
        // The overload with an error code does not throw when a file cannot be removed; an
        // exception leaving a destructor would end the whole test run.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Creates the controller outside any scene, so no engine frame calls it. Each call gives a
    // fresh object over the same files, preferences and client.
    std::unique_ptr<CrossPromoController> Controller()
    {
        auto c = std::make_unique<CrossPromoController>();
        c->configFileUrl = "http://127.0.0.1/descriptor";
        c->ownPackageId = "com.maker.velk";
        c->httpClient = http;
        return c;
    }
    bool Icon(int i) const { return std::filesystem::exists(SelfCrossPromoUtils::GetImagePath(i)); }
};

TEST(CrossPromoController, OwnAppIsSkippedAndTheTilePicksAnotherWithAnEncodedLink)
{
    PromoWorld w;
    w.http->Set("http://127.0.0.1/descriptor", {200, Descriptor(1, {"com.maker.one", "com.maker.velk", "com.maker.two"}), {}, {}});
    auto c = w.Controller();
    // Starts as true, so reading false later proves both that the callback ran and that it
    // reported downloaded data.
    bool remoteCached = true;
    c->OnRemoteDataLoaded([&](bool cached) { remoteCached = cached; });
    c->Start();
    c->OnUpdate();
    ASSERT_TRUE(c->CurrentDescriptor().has_value());
    // AppsCount counts the list as received, while Items leaves out the application's own package.
    // Icon files are numbered by place in Items, hence files 0 and 1 but no file 2.
    EXPECT_EQ(c->CurrentDescriptor()->AppsCount, 3);
    EXPECT_EQ(c->CurrentDescriptor()->Items.size(), 2u);
    EXPECT_TRUE(w.Icon(0));
    EXPECT_TRUE(w.Icon(1));
    EXPECT_FALSE(w.Icon(2));
    EXPECT_TRUE(c->IsRemoteDataLoaded());
    EXPECT_FALSE(remoteCached);
    EXPECT_EQ(c->RemoteNode()["MobHealth"].AsInt(), 3);
    EXPECT_EQ(c->StoreLink(c->CurrentDescriptor()->Items[0]),
              "https://play.google.com/store/apps/details?id=com.maker.one%26referrer%3Dutm_source%3Dvelk");

    std::string title;
    c->updateUI(false, [&](const std::string& t, const std::optional<std::filesystem::path>& icon, bool, std::function<void()>) {
        title = t;
        EXPECT_TRUE(icon.has_value());
    });
    c->OnUpdate();
    // Either remaining app may be picked, so both titles are accepted. "App 1" would be the
    // application promoting itself.
    EXPECT_TRUE(title == "App 0" || title == "App 2") << title;
}

TEST(CrossPromoController, ALargeDescriptorIsParsedOffTheMainThread)
{
    // Many members (a download within the size cap) parse in linear time, and on a worker: the frame that
    // receives them goes on at once, and a later one takes the descriptor up.
    std::string padding;
    // Each member begins with a comma because the text is appended after the MobHealth entry; the
    // closing brace follows at the end.
    for (int i = 0; i < 20000; ++i) {
        padding += ", \"pad" + std::to_string(i) + "\": " + std::to_string(i);
    }
    std::string large = Descriptor(3, {"com.maker.one", "com.maker.two"}, R"({"MobHealth": 7)" + padding + "}");
    // Guards the test itself: a descriptor at or below this size would not exercise parsing on a
    // worker.
    ASSERT_GT(large.size(), engine::kParseInlineBytes);
    // Both sources are covered: a descriptor already in the cache file when the controller starts,
    // and one that arrives by download.
    for (const bool cached : {false, true}) {
        PromoWorld w;
        if (cached) {
            ASSERT_TRUE(engine::PlatformFiles::WriteText(SelfCrossPromoUtils::GetSettingsFilePath(), large).ok);
        } else {
            w.http->Set("http://127.0.0.1/descriptor", {200, large, {}, {}});
        }
        auto c = w.Controller();
        c->Start();
        EXPECT_FALSE(c->CurrentDescriptor().has_value()) << "the start does not wait for the parse";
        EXPECT_FALSE(c->IsIdle());
        // Waits at most 2000 * 5 ms = 10 seconds for the worker. OnUpdate has to be called in the
        // loop, since that is where the finished descriptor is taken up.
        for (int i = 0; i < 2000 && !c->CurrentDescriptor(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            c->OnUpdate();
        }
        ASSERT_TRUE(c->CurrentDescriptor().has_value()) << cached;
        EXPECT_EQ(c->CurrentDescriptor()->Items.size(), 2u);
        EXPECT_EQ(c->RemoteNode()["MobHealth"].AsInt(), 7);
        // The last padding member is checked to show that the object was read to its end.
        EXPECT_EQ(c->RemoteNode()["pad19999"].AsInt(), 19999);
    }
}

TEST(CrossPromoController, HostileIdsAndIconsAreDropped)
{
    PromoWorld w;
    // The second id carries a quote and markup, the third a relative path; both are refused as
    // package names. Items then holds com.ok.app and com.big.icon, so the latter's icon,
    // downloaded from /i/3, has index 1.
    w.http->Set("http://127.0.0.1/descriptor",
                {200, Descriptor(1, {"com.ok.app", "evil\\\"&x=<script>", "../../etc", "com.big.icon"}), {}, {}});
    // Replaces the picture of the first accepted app with a page sent with status 200, so the
    // status alone cannot decide whether the body is an icon.
    w.http->Set("http://127.0.0.1/i/0", {200, "<html>not an image</html>", {}, {}});
    auto c = w.Controller();
    engine::ScopedLogCapture log;
    c->Start();
    c->OnUpdate();
    ASSERT_TRUE(c->CurrentDescriptor().has_value());
    ASSERT_EQ(c->CurrentDescriptor()->Items.size(), 2u);
    EXPECT_EQ(c->CurrentDescriptor()->Items[1].Id, "com.big.icon");
    EXPECT_FALSE(w.Icon(0)) << "a page is not an icon";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SelfCrossPromo: Failded to load image"));

    engine::Engine engine;
    engine::SceneObject* object = engine.CreateObject("Tile");
    auto* tile = object->AddComponent<CrossPromoItemDisplayer>();
    int hidden = 0;
    tile->hide = [&] { ++hidden; };
    tile->UpdateUI("App 0", std::nullopt, true, [] {});
    EXPECT_FALSE(tile->Shown()) << "a tile without its icon hides";
    EXPECT_GE(hidden, 1);
}

TEST(CrossPromoController, SameVersionKeepsTheCacheButStillReachesTheRemoteConfiguration)
{
    PromoWorld w;
    w.http->Set("http://127.0.0.1/descriptor", {200, Descriptor(2, {"com.a.one", "com.a.two", "com.a.three"}), {}, {}});
    // The temporary controller is destroyed at the end of this statement, before it ever gets an
    // OnUpdate, so start-up has to cope with being dropped halfway. The block below then completes
    // a full run.
    w.Controller()->Start();
    {
        auto first = w.Controller();
        first->Start();
        first->OnUpdate();
    }
    ASSERT_TRUE(SelfCrossPromoUtils::ConfigFileExists());
    // The count is stored instead of assumed, because two controllers have already run; the later
    // checks look only at the difference.
    const int before = w.http->RequestCount("http://127.0.0.1/i/0");

    // Same version, but a shorter list and another remote value. The equal version number keeps
    // the cached list of three, while the value 9 still has to come through.
    w.http->Set("http://127.0.0.1/descriptor", {200, Descriptor(2, {"com.a.one"}, R"({"MobHealth": 9})"), {}, {}});
    auto second = w.Controller();
    second->Start();
    int notified = 0;
    second->OnRemoteDataLoaded([&](bool) { ++notified; });
    second->OnUpdate();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(second->RemoteNode()["MobHealth"].AsInt(), 9);
    EXPECT_EQ(second->CurrentDescriptor()->Items.size(), 3u) << "the cached descriptor stays";
    EXPECT_EQ(w.http->RequestCount("http://127.0.0.1/i/0"), before);

    w.http->Set("http://127.0.0.1/descriptor", {200, Descriptor(3, {"com.a.one"}), {}, {}});
    auto third = w.Controller();
    third->Start();
    third->OnUpdate();
    EXPECT_EQ(third->CurrentDescriptor()->Items.size(), 1u);
    EXPECT_TRUE(w.Icon(0));
    EXPECT_FALSE(w.Icon(1)) << "icons past the new list are deleted";
    EXPECT_FALSE(w.Icon(2));
    // Icon files are keyed by position alone, so under a new version file 0 may belong to a
    // different app. Keeping the old file could show the wrong picture.
    EXPECT_EQ(w.http->RequestCount("http://127.0.0.1/i/0"), before + 1) << "the remaining icon is downloaded again";
}

// The remote configuration starts the controller before it subscribes, so that the cached descriptor read at the
// controller's start-up does not use up the subscription meant for this run's download.
TEST(CrossPromoController, EveryRunAppliesTheRemoteValuesOfItsDownloadAlsoAfterACachedStart)
{
    using namespace Zumbra::Velk::Global::RemoteConfig;
    using namespace Zumbra::Velk::Common::EventController;
    PromoWorld w;
    // The rounds share one world, and each starts on the cache left by the one before, so their
    // order matters. The third repeats version 2 with a new value: 300 must arrive although the
    // list itself is not replaced.
    const struct {
        const char* label;
        int version;
        std::int64_t value;
    } runs[] = {{"first run, nothing cached", 1, 100}, {"later run, v1 cached, v2 served", 2, 200}, {"same version", 2, 300}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.label);
        w.http->Set("http://127.0.0.1/descriptor",
                    {200,
                     Descriptor(run.version, {"com.a.one"},
                                R"({"GameplayStatusUpdateTime": {"value": )" + std::to_string(run.value) + "}}"),
                     {},
                     {}});
        auto controller = w.Controller();
        services_test::ManualMainThread mainThread;
        auto* manager = w.engine.CreateObject("Remote")->AddComponent<RemoteConfigManager>();
        // The executor has to be injected before PostResolved, as a container would do it.
        services_test::SetInjected(*manager, "mainThreadExecutor",
                                   static_cast<Zumbra::Velk::Global::MainThread::IMainThreadExecutor*>(&mainThread));
        manager->SetRemoteDataSource(controller.get());
        int loaded = 0;
        manager->AddListener<OnLoadRemoteConfigEvent>(
            Listener<OnLoadRemoteConfigEventParametrs>::FromFunction(&loaded, 1, [&](const auto&) { ++loaded; }),
            EventContextType::Global);
        manager->PostResolved();
        controller->Start(); // its own creation callback, after the context's post-resolution
        // The limit keeps a controller that never becomes idle from hanging the test; the checks
        // below would fail instead.
        for (int frame = 0; frame < 20 && !controller->IsIdle(); ++frame) {
            controller->OnUpdate();
        }
        // Work handed to the main-thread executor waits until it is drained here, so the results
        // can be checked only afterwards.
        mainThread.Drain();
        EXPECT_EQ(loaded, 1);
        EXPECT_EQ(manager->GetLongValue(RemoteConfigParameterName::GameplayStatusUpdateTime), run.value);
        EXPECT_TRUE(SelfCrossPromoUtils::ConfigFileExists());
        // The manager holds pointers to this round's controller and executor, which end with the
        // loop body, so it is destroyed first.
        w.engine.DestroyImmediate(manager->GetSceneObject());
    }
}

TEST(CrossPromoController, BrokenOrMissingDescriptors)
{
    struct Case {
        const char* label;
        engine::ScriptedHttpResponse response;
        const char* logged;
    };
    // The first body is cut off and is no JSON at all; the second is valid JSON without an app
    // list, and each has its own message. The offline case keeps status 200, so only the error
    // text marks the failure.
    const Case cases[] = {
        {"not json", {200, "{\"Version\": 1, \"AppsAndr", {}, {}}, "SelfCrossPromo: Error parsing downloaded descriptor file"},
        {"no app list", {200, R"({"Version": 1})", {}, {}}, "SelfCrossPromo: Json parse error"},
        {"offline", {200, "", {}, "Could not resolve host"}, "SelfCrossPromo: WWW error: "},
    };
    for (const Case& c : cases) {
        PromoWorld w;
        w.http->Set("http://127.0.0.1/descriptor", c.response);
        auto controller = w.Controller();
        bool cached = false;
        controller->OnRemoteDataLoaded([&](bool isCached) { cached = isCached; });
        engine::ScopedLogCapture log;
        controller->Start();
        controller->OnUpdate();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged)) << c.label;
        EXPECT_FALSE(controller->CurrentDescriptor().has_value()) << c.label;
        // A rejected descriptor must not reach the cache, or the next run would start from it.
        EXPECT_FALSE(SelfCrossPromoUtils::ConfigFileExists()) << c.label;
        if (std::string(c.label) == "offline") {
            EXPECT_TRUE(cached) << "without a cache the remote configuration keeps its defaults";
        }
    }
}

TEST(CrossPromoController, DisableAdsHoldsForLaterRuns)
{
    PromoWorld w;
    w.http->Set("http://127.0.0.1/descriptor", {200, Descriptor(1, {"com.a.one"}), {}, {}});
    auto c = w.Controller();
    c->Start();
    c->OnUpdate();
    c->DisableAds();
    // The default passed here is 1, so a missing key would read as 1. Only a value that was really
    // written gives 0.
    EXPECT_EQ(w.store->GetInt("showCross", 1), 0);
    auto later = w.Controller();
    bool remote = false;
    later->OnRemoteDataLoaded([&](bool) { remote = true; });
    later->Start();
    later->OnUpdate();
    EXPECT_FALSE(later->showAds);
    // Switching promotion off stops the tiles and nothing more: the descriptor is still fetched
    // and its remote values still delivered, since other parts of the game depend on them.
    EXPECT_TRUE(later->DownloadStarted());
    EXPECT_TRUE(remote);
    bool called = false;
    later->updateUI(false, [&](auto&&...) { called = true; });
    later->OnUpdate();
    // The request for a tile is dropped without calling back, even though an app and its icon are
    // available.
    EXPECT_FALSE(called);
}

TEST(CrossPromoController, TheAccessTokenOfTheRemoteValuesIsNeverLogged)
{
    PromoWorld w;
    const std::string token = "secret-token-0123456789";
    w.http->Set("http://127.0.0.1/descriptor",
                {200, Descriptor(1, {"com.a.one"}, R"({"FirebaseAccessToken": ")" + token + R"("})"), {}, {}});
    engine::ScopedLogCapture log;
    auto c = w.Controller();
    // Turns on the controller's own logging, which makes the check stricter than with the setting
    // left alone.
    c->logOn = true;
    c->Start();
    c->OnUpdate();
    // Covers the failure path too: the body cannot be parsed, and the error report must not quote
    // it.
    w.http->Set("http://127.0.0.1/descriptor", {200, "{broken " + token, {}, {}});
    auto broken = w.Controller();
    broken->logOn = true;
    broken->Start();
    broken->OnUpdate();
    // Without any captured line the loop below would pass while checking nothing.
    ASSERT_FALSE(log.Lines().empty());
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
    }
}

// A client whose requests run until the test answers them, to order arrivals by hand.
class HeldHttpClient final : public engine::IHttpClient {
public:
    std::shared_ptr<engine::HttpRequest> Get(const engine::HttpRequestSettings& settings) override
    {
        auto request = std::make_shared<engine::HttpRequest>(settings);
        // Kept for the client's whole life, also after an answer, so that Requests can count
        // finished requests as well as running ones.
        held.push_back(request);
        return request;
    }
    using IHttpClient::Get;
    /// Ends the oldest running request for the URL; false when none runs.
    bool Answer(const std::string& url, int status, std::string body = {})
    {
        // Goes through requests in the order they were made and skips finished ones, so repeated
        // answers for one URL reach successive requests.
        for (const auto& request : held) {
            if (!request->IsDone() && request->Settings().url == url) {
                request->BackendSetStatus(status);
                // Statuses from 400 up also get an error text, for example "HTTP 404"; lower ones
                // finish without one. The status is set before the request is finished, so whoever
                // sees it done also sees the final status.
                request->BackendFinish(std::move(body), {}, status >= 400 ? "HTTP " + std::to_string(status) : "");
                return true;
            }
        }
        return false;
    }
    int Requests(const std::string& url) const
    {
        int count = 0;
        for (const auto& request : held) {
            count += request->Settings().url == url ? 1 : 0;
        }
        return count;
    }

private:
    std::vector<std::shared_ptr<engine::HttpRequest>> held;
};

TEST(CrossPromoController, NewerDescriptorArrivingWhileATileWaitsForIconsRestartsItOnTheNewList)
{
    PromoWorld w;
    // The cache lists three apps whose icons are missing.
    ASSERT_TRUE(engine::PlatformFiles::WriteText(SelfCrossPromoUtils::GetSettingsFilePath(),
                                                 Descriptor(1, {"com.old.zero", "com.old.one", "com.old.two"}))
                    .ok);
    auto held = std::make_shared<HeldHttpClient>();
    auto c = w.Controller();
    // Replaced before Start, so every request of this controller is held. The scripted answers of
    // PromoWorld play no part in this test.
    c->httpClient = held;
    engine::ScopedLogCapture log;
    c->Start();
    // The start-up's icon pass fails on every icon; then the run's download starts.
    for (int i = 0; i < 3; ++i) {
        // Icons are fetched one after another: the answer for icon i succeeds only if a request
        // for it is running by now. After the loop one more OnUpdate takes in the last failure and
        // begins the descriptor download.
        c->OnUpdate();
        ASSERT_TRUE(held->Answer("http://127.0.0.1/i/" + std::to_string(i), 404)) << i;
    }
    c->OnUpdate();
    ASSERT_EQ(held->Requests("http://127.0.0.1/descriptor"), 1);

    std::vector<std::string> shown;
    c->updateUI(false, [&](const std::string& title, const std::optional<std::filesystem::path>& icon, bool,
                           std::function<void()>) { shown.push_back(title + (icon ? " with icon" : " without icon")); });
    c->OnUpdate(); // the tile's pass is now fetching icon 0 of the old list
    // One request failed during start-up, and the second belongs to the pass started for the tile.
    // It is still unanswered when the new descriptor arrives.
    ASSERT_EQ(held->Requests("http://127.0.0.1/i/0"), 2);

    std::string fresh = Descriptor(2, {"com.new.only"});
    ASSERT_TRUE(held->Answer("http://127.0.0.1/descriptor", 200, fresh));
    c->OnUpdate();
    ASSERT_EQ(c->CurrentDescriptor()->Items.size(), 1u);
    ASSERT_TRUE(held->Answer("http://127.0.0.1/i/0", 200, kPng)) << "the one icon of the new list is fetched";
    c->OnUpdate();
    EXPECT_TRUE(c->IsIdle());
    // The waiting tile is called back once, not once per list. "App 0" is the first title of both
    // lists, so the request counts below are what shows that the old one was abandoned.
    EXPECT_EQ(shown, (std::vector<std::string>{"App 0 with icon"}));
    EXPECT_EQ(held->Requests("http://127.0.0.1/i/1"), 1) << "nothing more of the old list";
    EXPECT_EQ(held->Requests("http://127.0.0.1/i/2"), 1);
    EXPECT_TRUE(w.Icon(0));
    EXPECT_FALSE(w.Icon(1));
}

TEST(CrossPromoController, NoTileIsShownWhenCrossPromotionIsSwitchedOffWhileIconsLoad)
{
    PromoWorld w;
    auto held = std::make_shared<HeldHttpClient>();
    auto c = w.Controller();
    c->httpClient = held;
    c->Start();
    ASSERT_TRUE(held->Answer("http://127.0.0.1/descriptor", 200, Descriptor(1, {"com.a.one"})));
    c->OnUpdate();
    bool shown = false;
    c->updateUI(false, [&](auto&&...) { shown = true; });
    // Comes while the icon request is still open: the callback was accepted earlier, so the switch
    // has to be checked again when the icons are ready.
    c->DisableAds();
    ASSERT_TRUE(held->Answer("http://127.0.0.1/i/0", 200, kPng));
    c->OnUpdate();
    EXPECT_TRUE(c->IsIdle());
    EXPECT_FALSE(shown);
    EXPECT_TRUE(w.Icon(0)) << "the icons are still cached for a later run";
}

TEST(CrossPromoItemDisplayer, TilesWaitingForIconsShowOnceTheyAreReadyUnlessTheirObjectWentInactive)
{
    PromoWorld w;
    auto held = std::make_shared<HeldHttpClient>();
    auto c = w.Controller();
    c->httpClient = held;
    c->Start();
    struct Tile {
        engine::SceneObject* object = nullptr;
        CrossPromoItemDisplayer* tile = nullptr;
        int shows = 0;
    };
    Tile waiting;
    Tile inactive;
    // Each show handler captures the pointer t by value, so it counts for its own Tile. Capturing
    // t by reference would leave the handlers with a loop variable that no longer exists.
    for (Tile* t : {&waiting, &inactive}) {
        t->object = w.engine.CreateObject("Tile");
        t->tile = t->object->AddComponent<CrossPromoItemDisplayer>();
        t->tile->controller = c.get();
        t->tile->show = [t](auto&&...) { ++t->shows; };
        // Called by hand to start the tile's wait. Nothing has been downloaded yet, so it cannot
        // be shown.
        t->tile->OnEnable();
        EXPECT_FALSE(t->tile->Shown());
    }
    // Deactivated only after it began to wait, so its pending callback still exists and must find
    // out that the object is no longer active.
    inactive.object->SetActive(false);

    ASSERT_TRUE(held->Answer("http://127.0.0.1/descriptor", 200, Descriptor(1, {"com.a.one"})));
    c->OnUpdate();
    ASSERT_TRUE(held->Answer("http://127.0.0.1/i/0", 200, kPng));
    c->OnUpdate();
    EXPECT_TRUE(c->IsIdle());
    EXPECT_TRUE(waiting.tile->Shown());
    EXPECT_EQ(waiting.shows, 1);
    EXPECT_FALSE(inactive.tile->Shown());
    EXPECT_EQ(inactive.shows, 0);

    // A null callback is allowed; the call serves only to signal once more that the icons are
    // ready.
    c->updateUI(false, nullptr); // the icons are ready again: a tile already shown stopped listening
    c->OnUpdate();
    EXPECT_EQ(waiting.shows, 1);

    // Hides the visible tile at once, without waiting for an OnUpdate. Asking for a promotion
    // again afterwards must not bring it back.
    c->DisableAds();
    EXPECT_FALSE(waiting.tile->Shown());
    waiting.tile->ShowPromotion();
    c->OnUpdate();
    EXPECT_EQ(waiting.shows, 1) << "switched off for good";
}

TEST(SelfCrossPromoUtils, IconSpritesCoverTheWholePictureAt40PixelsPerUnit)
{
    PromoWorld w;
    // Different width and height would reveal swapped dimensions. At 40 pixels per unit the
    // picture covers 2 by 1 units.
    ASSERT_TRUE(engine::PlatformFiles::WriteText(SelfCrossPromoUtils::GetImagePath(0), loopback_test::Png(80, 40)).ok);
    ASSERT_TRUE(engine::PlatformFiles::WriteText(SelfCrossPromoUtils::GetImagePath(1), "<html>").ok);
    const std::shared_ptr<engine::Sprite> sprite = SelfCrossPromoUtils::GetSprite(0);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->PixelSize(), engine::Vector2(80, 40));
    EXPECT_EQ(sprite->Pivot(), engine::Vector2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(sprite->PixelsPerUnit(), 40.0f);
    // Asserted first, because the next line dereferences the result of the same cast.
    ASSERT_NE(std::dynamic_pointer_cast<engine::Texture2D>(sprite->GetTexture()), nullptr);
    EXPECT_FALSE(std::dynamic_pointer_cast<engine::Texture2D>(sprite->GetTexture())->HasMipmaps());
    // An unreadable image and a missing one both yield a null sprite, so callers need only one
    // check.
    EXPECT_EQ(SelfCrossPromoUtils::GetSprite(1), nullptr) << "a broken file";
    EXPECT_EQ(SelfCrossPromoUtils::GetSprite(2), nullptr) << "no file";
}

TEST(CrossPromoController, InstanceIsTheSceneController)
{
    PromoWorld w;
    EXPECT_EQ(CrossPromoController::instance(), nullptr);
    engine::SceneObject* object = w.engine.CreateObject("CrossPromo");
    auto* controller = object->AddComponent<CrossPromoController>();
    EXPECT_EQ(CrossPromoController::instance(), controller);
    // Asked twice, so that a repeated lookup is covered as well as the first one.
    EXPECT_EQ(CrossPromoController::instance(), controller);
    w.engine.DestroyImmediate(object);
    // After the object is destroyed the answer has to be null again, not a pointer to the old
    // controller.
    EXPECT_EQ(CrossPromoController::instance(), nullptr);
}

TEST(SelfCrossPromoUtils, PackageNames)
{
    // A single segment without a dot is accepted, as "a" shows; letters, digits, underscores and
    // dots may follow the first letter.
    for (const char* ok : {"com.maker.app", "a", "A_b.c9"}) {
        EXPECT_TRUE(SelfCrossPromoUtils::IsPackageName(ok)) << ok;
    }
    // Refused are an empty name, a leading digit, empty segments as in "..", and characters such
    // as slash, space, ampersand or hyphen.
    for (const char* bad : {"", "1abc", "com/maker", "com maker", "com.maker&x=1", "..", "com-maker"}) {
        EXPECT_FALSE(SelfCrossPromoUtils::IsPackageName(bad)) << bad;
    }
}

} // namespace
