// Cross-promotion against a real HTTP server on 127.0.0.1, through the libcurl client.

#include "game/services/network/CrossPromoController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/testing/LoopbackHttpServer.h"
#include "game/services/preferences/EngineStore.h"
#include "game/services/tests/LoopbackSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace Zumbra::Trevisk::SelfCrossPromo;
using engine::testing::LoopbackHttpServer;
using engine::testing::LoopbackRoute;

namespace {

// Some descriptors below list an app with this id, which the controller has to leave out because
// it equals ownPackageId.
constexpr const char* kOwnId = "com.maker.velk";
constexpr const char* kDescriptorPath = "/promo/descriptor.json";

// One entry of a descriptor's app list. Descriptor pastes these strings into the JSON text without
// escaping, so a value that holds a quote or a backslash has to be written already escaped.
struct App {
    std::string id;
    std::string icon; ///< A server path, or a whole URL when it has a scheme.
    std::string title = "App";
    std::string utm = "&referrer=utm_source%3Dvelk";
};

// Each test gets a new data folder, preference store, server and engine. A further run of the game
// is played by building another controller: what it knows of the earlier run can only come from
// the files and the store, while the server's request counts go on adding up across runs.
class CrossPromoLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(server.Port(), 0);
        std::filesystem::create_directories(folder.Root() / "store");
        store = engine::KeyValueStore::Open(folder.Root() / "store" / "prefs.db");
        ASSERT_NE(store, nullptr);
        // The override is global and holds a raw pointer. TearDown resets it before the fixture's
        // members are destroyed, so it does not outlive the store.
        Zumbra::Velk::Global::EngineStore::Override(store.get());
    }
    void TearDown() override { Zumbra::Velk::Global::EngineStore::Override(nullptr); }

    // Builds the descriptor as text. `remote` is pasted in as a JSON value, so it has to be valid
    // JSON by itself. An empty app list gives "AppsAndroid": [].
    std::string Descriptor(int version, const std::vector<App>& apps, const std::string& remote = R"({"MobHealth": 3})")
    {
        std::string list;
        for (const App& app : apps) {
            const std::string icon = app.icon.find("://") == std::string::npos ? server.Url(app.icon) : app.icon;
            // The comma goes in front of an entry when the list already has one, so two apps give
            // {...},{...} with none at the end.
            list += (list.empty() ? "" : ",") + std::string(R"({"title": ")") + app.title + R"(", "icon": ")" + icon +
                    R"(", "Id": ")" + app.id + R"(", "utm": ")" + app.utm + R"(", "showPlayImg": true})";
        }
        return R"({"Version": )" + std::to_string(version) + R"(, "AppsAndroid": [)" + list +
               R"(], "RemoteAndroid": )" + remote + "}";
    }
    // Returns a controller that is set up but not started, so a test can still change its URL,
    // size caps or time-out before calling Start.
    std::unique_ptr<CrossPromoController> Controller()
    {
        auto controller = std::make_unique<CrossPromoController>();
        controller->configFileUrl = server.Url(kDescriptorPath);
        controller->ownPackageId = kOwnId;
        controller->httpClient = http;
        controller->requestTimeoutSeconds = 5.0;
        return controller;
    }
    /// Starts the controller and runs frames until every download has ended.
    static void Run(CrossPromoController& controller)
    {
        controller.Start();
        // A fatal assertion ends only the function it stands in, so after a time-out here the
        // calling test still goes on to its own checks.
        ASSERT_TRUE(loopback_test::PumpUntil([&] { return controller.IsIdle(); }, [&] { controller.OnUpdate(); }));
    }
    /// A finished first run with a cached descriptor of `version` and its icons.
    void Cache(int version, const std::vector<App>& apps)
    {
        // This takes over the descriptor path on the server. A test that wants another answer for
        // the next run has to set its route after calling Cache, and the icons named in `apps`
        // have to be served before it.
        server.Serve(kDescriptorPath, Descriptor(version, apps), "application/json");
        auto controller = Controller();
        Run(*controller);
        ASSERT_TRUE(SelfCrossPromoUtils::ConfigFileExists());
    }
    // The index is the app's place among the kept items, not in the descriptor. With the list one,
    // own, two, the icon of "two" is number 1.
    static bool Icon(int index) { return engine::PlatformFiles::Exists(SelfCrossPromoUtils::GetImagePath(index)); }
    static std::string IconBytes(int index)
    {
        // The marker stands for an absent file, so a missing icon shows up as a readable mismatch
        // instead of an access to an empty optional.
        return engine::PlatformFiles::ReadText(SelfCrossPromoUtils::GetImagePath(index)).value_or("<missing>");
    }
    static std::string CachedText()
    {
        // Two reads of an absent cache compare equal through this marker, which lets a test check
        // "unchanged" in the same way with and without a cache.
        return engine::PlatformFiles::ReadText(SelfCrossPromoUtils::GetSettingsFilePath()).value_or("<missing>");
    }

    /// Seeds the shared generator so that the next tile picks `index` of `count` apps.
    static void PickNext(int index, int count)
    {
        // Tries seeds 1, 2, 3 and so on with a separate generator until the first draw gives
        // `index`, then puts that seed into the shared one. The tile's choice must therefore be
        // the next draw from the shared generator. `index` has to be a value that Range(0, count)
        // can return, as the loop has no other exit.
        for (int seed = 1;; ++seed) {
            engine::Random probe(seed);
            if (probe.Range(0, count) == index) {
                engine::GlobalRandom().Seed(seed);
                return;
            }
        }
    }

    // Members are destroyed in reverse order, so the folder goes last, after the store whose
    // database file lies in it.
    loopback_test::TempDataFolder folder{"promo"};
    std::unique_ptr<engine::KeyValueStore> store;
    LoopbackHttpServer server;
    // Shared by all controllers of a test, so a second run uses the same client as the first.
    std::shared_ptr<engine::CurlHttpClient> http = std::make_shared<engine::CurlHttpClient>();
    engine::Engine engine;
};

// Plays two runs over one data folder: the first starts with nothing cached, the second finds the
// files of the first.
TEST_F(CrossPromoLoopback, FirstRunCachesTheDescriptorAndIconsAcrossFramesAndATileShowsOneApp)
{
    // The two pictures differ in size and fill value, so the byte comparisons below would notice
    // icons stored under each other's index.
    const std::string red = loopback_test::Png(32, 32, 0x20);
    const std::string blue = loopback_test::Png(48, 48, 0xC0);
    LoopbackRoute slowDescriptor;
    // The game's own entry stands in the middle on purpose: the icons after it have to move up, so
    // "two" is expected at index 1 and nothing at index 2.
    slowDescriptor.body = Descriptor(1, {{"com.maker.one", "/icons/one.png", "One"},
                                         {kOwnId, "/icons/own.png", "Own"},
                                         {"com.maker.two", "/icons/two.png", "Two"}});
    slowDescriptor.contentType = "application/json";
    // The delay keeps the descriptor on its way during the first OnUpdate, which the IsIdle check
    // after it depends on.
    slowDescriptor.delaySeconds = 0.2;
    server.Route(kDescriptorPath, slowDescriptor);
    server.Serve("/icons/one.png", red, "image/png");
    LoopbackRoute chunkedIcon;
    chunkedIcon.body = blue;
    // A chunked answer carries no Content-Length, so the client learns where the icon ends only
    // from the transfer itself.
    chunkedIcon.chunked = true;
    server.Route("/icons/two.png", chunkedIcon);

    auto controller = Controller();
    // Empty until the callback runs, which tells "not called" apart from "called with false".
    std::optional<bool> remoteCached;
    controller->OnRemoteDataLoaded([&](bool cached) { remoteCached = cached; });
    controller->Start();
    controller->OnUpdate();
    EXPECT_FALSE(controller->IsIdle()) << "the descriptor is still on its way";
    EXPECT_FALSE(SelfCrossPromoUtils::ConfigFileExists());
    ASSERT_TRUE(loopback_test::PumpUntil([&] { return controller->IsIdle(); }, [&] { controller->OnUpdate(); }));

    ASSERT_TRUE(controller->CurrentDescriptor().has_value());
    // AppsCount is the number of entries in the descriptor, 3, while Items holds the 2 that remain
    // without the game's own.
    EXPECT_EQ(controller->CurrentDescriptor()->AppsCount, 3);
    ASSERT_EQ(controller->CurrentDescriptor()->Items.size(), 2u);
    EXPECT_EQ(CachedText(), slowDescriptor.body) << "the descriptor is cached as received";
    EXPECT_EQ(IconBytes(0), red);
    EXPECT_EQ(IconBytes(1), blue);
    EXPECT_FALSE(Icon(2));
    EXPECT_EQ(server.RequestCount("/icons/own.png"), 0) << "the game's own entry is not fetched";
    // The flag is false here although the values were just downloaded. The tests expect true only
    // when neither a download nor the cache gave any values.
    EXPECT_EQ(remoteCached, std::optional<bool>(false));
    EXPECT_EQ(controller->RemoteNode()["MobHealth"].AsInt(), 3);
    EXPECT_TRUE(controller->IsPromotionLoaded);

    engine::SceneObject* object = engine.CreateObject("Tile");
    auto* tile = object->AddComponent<CrossPromoItemDisplayer>();
    std::string shownTitle;
    std::optional<std::filesystem::path> shownIcon;
    tile->show = [&](const std::string& title, const std::optional<std::filesystem::path>& icon, bool, std::function<void()>) {
        shownTitle = title;
        shownIcon = icon;
    };
    // The tile needs its controller before it is enabled, so OnEnable is called by hand once the
    // pointer is set.
    tile->controller = controller.get();
    tile->OnEnable();
    ASSERT_TRUE(loopback_test::PumpUntil([&] { return controller->IsIdle(); }, [&] { controller->OnUpdate(); }));
    EXPECT_TRUE(tile->Shown());
    // The shared generator is not seeded here, so either app is a valid choice.
    EXPECT_TRUE(shownTitle == "One" || shownTitle == "Two") << shownTitle;
    ASSERT_TRUE(shownIcon.has_value());
    EXPECT_TRUE(SelfCrossPromoUtils::DecodesAsImage(*engine::PlatformFiles::ReadBytes(*shownIcon)));

    // The next run serves the cache, asks once for a newer descriptor and fetches no icon.
    auto next = Controller();
    next->Start();
    std::optional<bool> nextCached;
    // Here the listener is added after Start, unlike in the first run, and it still has to be
    // told.
    next->OnRemoteDataLoaded([&](bool cached) { nextCached = cached; });
    ASSERT_TRUE(loopback_test::PumpUntil([&] { return next->IsIdle(); }, [&] { next->OnUpdate(); }));
    // One descriptor request for each run makes 2. The icon counts stay at 1 because the served
    // version is still 1, the one already cached.
    EXPECT_EQ(server.RequestCount(kDescriptorPath), 2);
    EXPECT_EQ(server.RequestCount("/icons/one.png"), 1);
    EXPECT_EQ(server.RequestCount("/icons/two.png"), 1);
    EXPECT_EQ(nextCached, std::optional<bool>(false)) << "the same version still delivers its remote values";
    // The root holds just the data folder and the store folder made in SetUp, so neither run wrote
    // anything beside them.
    EXPECT_EQ(folder.RootEntries(), (std::vector<std::string>{"data", "store"}));
}

// A descriptor download that yields nothing usable, with no cache, a good cache or a damaged one: the cache is
// left as it was, no icon is fetched, and the remote configuration is told exactly once.
TEST_F(CrossPromoLoopback, UnusableDescriptorDownloadsFallBackToTheCache)
{
    // `logged` is a piece of text looked for among the error messages. The defaults, a cap of
    // 1,048,576 bytes and 5 seconds, are wide enough that only the cases that lower them run into
    // them.
    struct Case {
        const char* label;
        LoopbackRoute route;
        const char* logged;
        std::size_t maxDescriptorBytes = 1u << 20;
        double timeoutSeconds = 5.0;
        std::string url = {}; ///< Instead of the route when set.
    };
    loopback_test::HangUpServer hangUp;
    ASSERT_GT(hangUp.Port(), 0);
    // Each entry takes more than 100 bytes, so 200 of them are over 20,000 bytes and well past the
    // 4096-byte cap. The text is a valid, newer descriptor, which leaves the size as the one
    // reason to refuse it.
    const std::string big = Descriptor(9, std::vector<App>(200, App{"com.maker.many", "/icons/many.png"}));
    const auto route = [](std::string body, int status = 200) {
        LoopbackRoute r;
        r.status = status;
        r.body = std::move(body);
        r.contentType = "application/json";
        return r;
    };
    // The descriptors that fail in transit carry version 9, so taking one by mistake would replace
    // the cached version 1 and show in the checks below.
    auto truncated = route(Descriptor(9, {{"com.maker.cut", "/icons/cut.png"}}));
    truncated.truncateBody = true;
    auto chunkedBig = route(big);
    // Without an announced length the cap has to act on the bytes as they arrive, not on a header.
    chunkedBig.chunked = true;
    auto slow = route(Descriptor(9, {{"com.maker.slow", "/icons/slow.png"}}));
    slow.delaySeconds = 2.0;
    // The cut at 40 characters ends the text right after {"title": inside the first app. The
    // transfer itself is complete there, so only parsing can find the damage.
    const Case cases[] = {
        {"html page", route("<html><body>Sign in to the hotel wifi</body></html>"), "SelfCrossPromo: Json parse error"},
        {"empty body", route(""), "SelfCrossPromo: Error parsing downloaded descriptor file"},
        {"no app list", route(R"({"Version": 9})"), "SelfCrossPromo: Json parse error"},
        {"app list not an array", route(R"({"Version": 9, "AppsAndroid": {"title": "x"}})"),
         "SelfCrossPromo: Json parse error"},
        {"cut-off JSON served whole", route(Descriptor(9, {{"com.maker.x", "/icons/x.png"}}).substr(0, 40)),
         "SelfCrossPromo: Error parsing downloaded descriptor file"},
        {"server error", route("{}", 500), "SelfCrossPromo: WWW error: "},
        {"not found", route("no such file", 404), "SelfCrossPromo: WWW error: "},
        {"server hangs up halfway", truncated, "SelfCrossPromo: WWW error: "},
        {"larger than the cap", route(big), "SelfCrossPromo: WWW error: response larger than 4096 bytes", 4096},
        {"larger than the cap, no length", chunkedBig, "SelfCrossPromo: WWW error: response larger than 4096 bytes",
         4096},
        {"slower than the time-out", slow, "SelfCrossPromo: WWW error: ", 1u << 20, 0.3},
        {"server hangs up before answering", {}, "SelfCrossPromo: WWW error: ", 1u << 20, 5.0, hangUp.Url("/d.json")},
    };
    // Each of the 12 cases runs in the 3 cache states, 36 rounds in all.
    enum class CacheState { None, Good, Damaged };
    const App cachedApp{"com.maker.cached", "/icons/cached.png"};
    server.Serve("/icons/cached.png", loopback_test::Png(8, 8), "image/png");
    for (const CacheState cache : {CacheState::None, CacheState::Good, CacheState::Damaged}) {
        for (const Case& c : cases) {
            const std::string label = std::string(c.label) + (cache == CacheState::None   ? " / no cache"
                                                              : cache == CacheState::Good ? " / good cache"
                                                                                          : " / damaged cache");
            SCOPED_TRACE(label);
            // Rounds share one fixture, so the data folder is emptied first. Otherwise a cache
            // from an earlier round would turn "no cache" into "good cache".
            engine::PlatformFiles::DeleteFolder(folder.Data());
            engine::PlatformFiles::CreateFolder(folder.Data());
            if (cache == CacheState::Good) {
                Cache(1, {cachedApp});
            } else if (cache == CacheState::Damaged) {
                const std::string_view damaged = R"({"Version": 1, "Apps)";
                ASSERT_TRUE(engine::PlatformFiles::WriteText(SelfCrossPromoUtils::GetSettingsFilePath(), damaged).ok);
            }
            const std::string before = CachedText();
            // Taken after Cache, which fetches this icon itself in the good state. Only requests
            // by the controller under test should be able to change the count.
            const int iconRequests = server.RequestCount("/icons/cached.png");
            // This has to follow Cache, which serves its own good descriptor on the same path.
            server.Route(kDescriptorPath, c.route);

            auto controller = Controller();
            if (!c.url.empty()) {
                controller->configFileUrl = c.url;
            }
            controller->maxDescriptorBytes = c.maxDescriptorBytes;
            controller->requestTimeoutSeconds = c.timeoutSeconds;
            // Opened after the cache was prepared, so the messages checked below come from the run
            // under test and not from the one that filled the cache.
            engine::ScopedLogCapture log;
            controller->Start();
            // A list and not a flag, so that a second call would be noticed as well as a missing
            // one.
            std::vector<bool> told;
            controller->OnRemoteDataLoaded([&](bool cached) { told.push_back(cached); });
            ASSERT_TRUE(loopback_test::PumpUntil([&] { return controller->IsIdle(); }, [&] { controller->OnUpdate(); }));

            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged));
            // With no cache both sides are "<missing>", so this also checks that a bad download
            // creates no file.
            EXPECT_EQ(CachedText(), before) << "the cache is never replaced by a bad download";
            EXPECT_EQ(server.RequestCount("/icons/cached.png"), iconRequests) << "no icon is fetched again";
            ASSERT_EQ(told.size(), 1u) << "the remote configuration is told once, whatever went wrong";
            // Only the good cache can stand in for the download. A damaged one has to end like no
            // cache at all: no descriptor, no icon and the default remote values.
            if (cache == CacheState::Good) {
                EXPECT_FALSE(told[0]) << "the cached values count as this run's";
                ASSERT_TRUE(controller->CurrentDescriptor().has_value());
                EXPECT_EQ(controller->CurrentDescriptor()->Version, 1);
                EXPECT_TRUE(Icon(0));
            } else {
                EXPECT_TRUE(told[0]) << "no values: the defaults stay";
                EXPECT_FALSE(controller->CurrentDescriptor().has_value());
                EXPECT_FALSE(Icon(0));
            }
        }
    }
}

// Icons that cannot be used leave no file, log the failure and hide the tile; the other icons are unaffected.
TEST_F(CrossPromoLoopback, UnusableIconsLeaveNoFileAndHideTheTile)
{
    const std::string good = loopback_test::Png(16, 16);
    // Starts as a real 1 x 1 picture and is tiny in bytes, so the byte cap does not stop it. Its
    // claimed 3.6 billion pixels have to be refused on their own account.
    std::string hugeClaim = loopback_test::Png(1, 1);
    // The header claims 60000 x 60000 pixels; the rest is the 1 x 1 picture's data.
    for (const int offset : {16, 20}) {
        // A PNG stores its width in bytes 16 to 19 and its height in bytes 20 to 23, highest byte
        // first. 00 00 EA 60 is 234 * 256 + 96 = 60000.
        hugeClaim[static_cast<std::size_t>(offset)] = 0;
        hugeClaim[static_cast<std::size_t>(offset) + 1] = 0;
        hugeClaim[static_cast<std::size_t>(offset) + 2] = static_cast<char>(0xEA);
        hugeClaim[static_cast<std::size_t>(offset) + 3] = 0x60;
    }
    struct Case {
        const char* label;
        LoopbackRoute route;
        std::string url; ///< Instead of the route's path when set.
        double timeoutSeconds = 5.0;
    };
    const auto route = [](std::string body, int status = 200, const char* type = "image/png") {
        LoopbackRoute r;
        r.status = status;
        r.body = std::move(body);
        r.contentType = type;
        return r;
    };
    auto halfSent = route(loopback_test::Png(64, 64));
    halfSent.truncateBody = true;
    loopback_test::HangUpServer hangUp;
    ASSERT_GT(hangUp.Port(), 0);
    auto slow = route(good);
    slow.delaySeconds = 2.0;
    // Each case breaks one thing. The 503 answer carries a good picture, so the status alone must
    // reject it; the signature cases show that matching first bytes are not enough; and the PNG
    // cut to 60 bytes arrives as a complete answer, so only decoding can tell that it is broken.
    const Case cases[] = {
        {"not found", route("missing", 404, "text/plain"), ""},
        {"server error", route(good, 503), ""},
        {"an HTML page", route("<html>captive portal</html>", 200, "text/html"), ""},
        {"PNG signature, then garbage", route(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, 'x')), ""},
        {"JPEG signature, then garbage", route(std::string("\xFF\xD8\xFF\xE0", 4) + std::string(200, 'y')), ""},
        {"PNG cut in half, served whole", route(loopback_test::Png(64, 64).substr(0, 60)), ""},
        {"server hangs up halfway", halfSent, ""},
        {"larger than the cap", route(loopback_test::Png(512, 512, 0x11) + std::string(70000, '\0')), ""},
        {"claims a picture too large to decode", route(hugeClaim), ""},
        {"slower than the time-out", slow, "", 0.3},
        {"server hangs up before answering", {}, hangUp.Url("/icon.png")},
        {"a local file", {}, "file:///etc/passwd"},
        {"another scheme", {}, "ftp://127.0.0.1/icon.png"},
    };
    server.Serve("/icons/good.png", good, "image/png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes the files of the previous case, since a cached version 1 would keep the
        // controller from fetching the icons again.
        engine::PlatformFiles::DeleteFolder(folder.Data());
        engine::PlatformFiles::CreateFolder(folder.Data());
        server.Route("/icons/bad.png", c.route);
        // The broken app comes first and the good one second, so a controller that stopped at the
        // first failure would leave icon 1 missing.
        server.Serve(kDescriptorPath, Descriptor(1, {{"com.maker.bad", c.url.empty() ? "/icons/bad.png" : c.url, "Bad"},
                                                     {"com.maker.good", "/icons/good.png", "Good"}}));
        auto controller = Controller();
        // The cap is 65,536 bytes, and the 70,000 zero bytes added in the oversized case exceed it
        // whatever the picture itself takes.
        controller->maxIconBytes = 64 * 1024;
        // The time-out holds for the whole run, so in the 0.3 second case the descriptor and the
        // good icon have to arrive within it too.
        controller->requestTimeoutSeconds = c.timeoutSeconds;
        engine::ScopedLogCapture log;
        Run(*controller);
        ASSERT_TRUE(controller->CurrentDescriptor().has_value());
        EXPECT_FALSE(Icon(0));
        EXPECT_EQ(IconBytes(1), good) << "the next icon is still fetched";
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SelfCrossPromo: Failded to load image"));
        EXPECT_TRUE(controller->IsPromotionLoaded) << "a broken icon does not stop the promotion";

        // A tile that picks the broken app hides rather than showing no picture.
        PickNext(0, 2);
        engine::SceneObject* object = engine.CreateObject("Tile");
        auto* tile = object->AddComponent<CrossPromoItemDisplayer>();
        int hidden = 0;
        tile->hide = [&] { ++hidden; };
        std::string title;
        // Starts with a value, so finding it empty afterwards proves that the callback was called
        // without a path.
        std::optional<std::filesystem::path> icon = std::filesystem::path("unset");
        controller->updateUI(false, [&](const std::string& t, const std::optional<std::filesystem::path>& path, bool badge,
                                        std::function<void()> action) {
            title = t;
            icon = path;
            // Recorded first and then passed on, so the test sees both what the controller
            // delivered and what the tile made of it.
            tile->UpdateUI(t, path, badge, std::move(action));
        });
        ASSERT_TRUE(loopback_test::PumpUntil([&] { return controller->IsIdle(); }, [&] { controller->OnUpdate(); }));
        EXPECT_EQ(title, "Bad");
        EXPECT_FALSE(icon.has_value());
        EXPECT_FALSE(tile->Shown());
        EXPECT_GE(hidden, 1);
        // The hide callback refers to the local counter, so the tile is removed before this
        // round's variables go out of scope.
        engine.DestroyImmediate(object);
    }
}

// Ids go into a store link and must be package names; anything else drops its app before any fetch, and nothing
// is written outside the data folder.
TEST_F(CrossPromoLoopback, IdsThatAreNotPackageNamesDropTheirApp)
{
    // The backslash entry is a raw string with two backslashes. The JSON parser turns them into
    // one, so the controller sees com.maker\evil.
    const std::vector<std::string> hostile = {
        "../../outside", "/tmp/absolute", "com.maker/evil", R"(com.maker\\evil)", "com maker", "", "1com.maker",
        "com.maker&id=evil", "com.maker?x=1", "com.maker#frag", "com-maker", "caf\u00e9.app", "com.maker%2F..",
    };
    std::vector<App> apps;
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        // The titles try to climb out of the folder as well, so a file name built from a title
        // would show up in the folder checks at the end.
        apps.push_back({hostile[i], "/icons/hostile" + std::to_string(i) + ".png", "../../title" + std::to_string(i)});
        // These icons do exist on the server, so an app that slipped through would download its
        // picture and leave a file behind.
        server.Serve("/icons/hostile" + std::to_string(i) + ".png", loopback_test::Png(4, 4), "image/png");
    }
    // The one valid id mixes a capital, an underscore and a digit. Its utm text holds raw
    // separators that would change the store link if they were copied as they are.
    apps.push_back({"com.maker.Fine_1", "/icons/fine.png", "Fine", "&referrer=a b&id=evil#x"});
    server.Serve("/icons/fine.png", loopback_test::Png(4, 4), "image/png");
    server.Serve(kDescriptorPath, Descriptor(1, apps), "application/json");

    auto controller = Controller();
    engine::ScopedLogCapture log;
    Run(*controller);
    ASSERT_TRUE(controller->CurrentDescriptor().has_value());
    // All 14 entries are counted, the 13 bad ones and the fine one, but only the fine one becomes
    // an item.
    EXPECT_EQ(controller->CurrentDescriptor()->AppsCount, static_cast<int>(apps.size()));
    ASSERT_EQ(controller->CurrentDescriptor()->Items.size(), 1u);
    const auto& fine = controller->CurrentDescriptor()->Items[0];
    EXPECT_EQ(fine.Id, "com.maker.Fine_1");
    // The whole utm text is percent-encoded: & becomes %26, = becomes %3D, the space %20 and #
    // becomes %23. It therefore stays inside the value of the first id parameter and can add
    // neither a second id nor a fragment.
    EXPECT_EQ(controller->StoreLink(fine),
              "https://play.google.com/store/apps/details?id=com.maker.Fine_1%26referrer%3Da%20b%26id%3Devil%23x");
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        EXPECT_EQ(server.RequestCount("/icons/hostile" + std::to_string(i) + ".png"), 0) << hostile[i];
    }
    // The accepted app is the last of 14 yet its icon is number 0, and file names carry the index,
    // not the id or the title.
    EXPECT_EQ(folder.DataFiles(), (std::vector<std::string>{"SelfCrossPromo_0.png", "Trevisk_SelfCrossPromo.json"}));
    EXPECT_EQ(folder.RootEntries(), (std::vector<std::string>{"data", "store"}));
}

// Goes from three apps in version 1 to two in version 2, where one icon is missing. Index 0 then
// has a failed download, index 1 a new picture and index 2 no app at all.
TEST_F(CrossPromoLoopback, NewerDescriptorReplacesEveryIconAndAFailedOneLeavesNoStalePicture)
{
    server.Serve("/v1/0.png", loopback_test::Png(8, 8, 0x01), "image/png");
    server.Serve("/v1/1.png", loopback_test::Png(8, 8, 0x02), "image/png");
    server.Serve("/v1/2.png", loopback_test::Png(8, 8, 0x03), "image/png");
    Cache(1, {{"com.a.zero", "/v1/0.png"}, {"com.a.one", "/v1/1.png"}, {"com.a.two", "/v1/2.png"}});
    ASSERT_TRUE(Icon(0) && Icon(1) && Icon(2));

    const std::string fresh = loopback_test::Png(8, 8, 0x99);
    server.Serve("/v2/1.png", fresh, "image/png");
    // Nothing is served at /v2/missing.png, so the first app's icon download fails.
    const std::string v2 = Descriptor(2, {{"com.b.zero", "/v2/missing.png"}, {"com.b.one", "/v2/1.png"}});
    server.Serve(kDescriptorPath, v2, "application/json");
    auto controller = Controller();
    engine::ScopedLogCapture log;
    Run(*controller);
    // The new descriptor is kept even though one of its icons could not be loaded.
    EXPECT_EQ(CachedText(), v2);
    EXPECT_FALSE(Icon(0)) << "the old first app's icon must not stand for the new first app";
    EXPECT_EQ(IconBytes(1), fresh);
    EXPECT_FALSE(Icon(2)) << "icons past the new list are deleted";
    EXPECT_EQ(controller->CurrentDescriptor()->Version, 2);
}

} // namespace
