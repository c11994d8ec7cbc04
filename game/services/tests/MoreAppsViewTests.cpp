/*
 * Drives the more-apps page through whole runs of the game and checks which rows it lists, whether
 * its button shows and what it leaves on disk. A PageWorld holds a temporary data folder and a
 * scripted HTTP client, and a Run inside it owns one engine and one page. The folder and the
 * client outlive a Run, so what one run caches is there for the next. Answers are set on the
 * client before frames are run, because the page does its downloading during frames. The last test
 * uses a real loopback server and the curl client instead.
 */
#include "game/services/ui/MoreAppsView.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Files.h"
#include "engine/render/device/ImageCodec.h"
#include "engine/platform/testing/LoopbackHttpServer.h"
#include "engine/ui/UiSystem.h"
#include "game/services/tests/LoopbackSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

using namespace Zumbra::Trevisk::MoreAppsPage;

namespace {

// A valid 4 by 4 icon: 4 * 4 pixels of 4 bytes make 64 bytes of 255, opaque white, encoded to PNG
// bytes.
std::string Png()
{
    const std::vector<std::uint8_t> rgba(4 * 4 * 4, 255);
    std::vector<std::uint8_t> png;
    engine::EncodePng(4, 4, rgba, png);
    return std::string(png.begin(), png.end());
}

const char* kDescriptorUrl = "http://127.0.0.1/moreapps";

// Titles and ids go into the JSON unescaped, so they must hold no quotes or backslashes. The icon
// URL carries the app's position in the list: the third app gets /icon/2 whatever its id is, and
// the tests count on that numbering.
std::string Descriptor(int version, const std::vector<std::pair<std::string, std::string>>& apps)
{
    std::string text = "{\"Version\":" + std::to_string(version) + ",\"AppsList-Android\":[";
    for (std::size_t i = 0; i < apps.size(); ++i) {
        // The std::string around the second literal is needed, as two plain character pointers
        // cannot be added.
        text += (i > 0 ? "," : "") + std::string("{\"AppTitle\":\"") + apps[i].first + "\",\"IconUrl\":\"http://127.0.0.1/icon/" +
                std::to_string(i) + "\",\"Id\":\"" + apps[i].second + "\"}";
    }
    return text + "]}";
}

// Keeps everything that survives a restart of the game: files on disk and the client with its
// request counts. Runs made one after another in the same world therefore behave like successive
// launches.
struct PageWorld {
    std::filesystem::path folder;
    std::shared_ptr<engine::ScriptedHttpClient> http = std::make_shared<engine::ScriptedHttpClient>();

    PageWorld()
    {
        // The random number keeps the folder apart from one left by another process or an earlier
        // run.
        folder = std::filesystem::temp_directory_path() / ("moreapps-test-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        engine::PlatformFiles::SetPersistentDataPath(folder);
        // Icons 0 to 3 answer with a valid image by default, and a test replaces an answer to
        // break one of them.
        for (int i = 0; i < 4; ++i) {
            http->Set("http://127.0.0.1/icon/" + std::to_string(i), {200, Png(), {}, {}});
        }
    }
    ~PageWorld()
    {
        engine::PlatformFiles::SetPersistentDataPath({});
        // The error_code overload reports a failed removal through the variable instead of
        // throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    /// One run of the game with the page on a menu canvas.
    struct Run {
        // Owned by the Run, so the page's in-memory state ends with it and the next Run can only
        // start from the disk and the client.
        engine::Engine engine;
        MoreAppsHandler* page = nullptr;
        explicit Run(PageWorld& world, std::vector<StaticApp> staticApps = {})
        {
            engine::UiSystem::Ensure(engine).SetScreenSize(800, 600);
            engine::SceneObject* canvas = engine.CreateObject("MenuCanvas");
            canvas->AddComponent<engine::RectTransform>();
            canvas->AddComponent<engine::Canvas>();
            engine::SceneObject* object = engine.CreateObject("MoreApps");
            object->GetTransform()->SetParent(canvas->GetTransform(), false);
            page = object->AddComponent<MoreAppsHandler>();
            // The settings are filled in before any frame has run; the constructor runs none, so a
            // test can still start a log capture before the page does its work.
            page->configFileUrl = kDescriptorUrl;
            page->ownPackageId = "com.maker.velk";
            page->httpClient = world.http;
            page->staticApps = std::move(staticApps);
        }
        // With the scripted client three frames are enough for a small descriptor and its icons to
        // be handled; parsing on a worker needs real time as well.
        void Frames(int n = 3) { engine.RunFrames(n, 0.05f); }
        std::vector<std::string> Names() const
        {
            std::vector<std::string> names;
            for (ItemView* row : page->List()->Rows()) {
                names.push_back(row->appName.Get()->GetText());
            }
            return names;
        }
        bool ButtonShown() const { return page->MoreAppsButton()->GetSceneObject()->ActiveSelf(); }
    };
};

// The four apps take positions 0 to 3, and three of them fall out for different reasons: Velk (1)
// is the page's own package, Evil (2) has an id with characters no package name has, and Farm (3)
// has an icon that does not decode.
TEST(MoreAppsPage, FirstDownloadListsTheOtherAppsAndDropsHostileIdsAndBrokenIcons)
{
    PageWorld world;
    world.http->Set(kDescriptorUrl, {200,
                                     Descriptor(3, {{"Racer", "com.maker.racer"},
                                                    {"Velk", "com.maker.velk"},
                                                    {"Evil", "com.evil&id=x"},
                                                    {"Farm", "com.maker.farm"}}),
                                     {},
                                     {}});
    // Status 200 with an HTML body makes the request succeed, so the icon has to be refused for
    // its content.
    world.http->Set("http://127.0.0.1/icon/3", {200, "<html>not found</html>", {}, {}});
    PageWorld::Run run(world, {{"Old static", "com.maker.old"}});
    engine::ScopedLogCapture log;
    run.Frames();
    ASSERT_TRUE(run.page->IsIdle());
    EXPECT_EQ(run.Names(), std::vector<std::string>{"Racer"})
        << "the descriptor's rows replace the static ones; own app, a hostile id and a broken icon give none";
    EXPECT_TRUE(run.ButtonShown());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "MoreAppsPage: Failded to load image"));
    EXPECT_TRUE(engine::PlatformFiles::Exists(Utils::GetSettingsFilePath()));
    EXPECT_TRUE(engine::PlatformFiles::Exists(Utils::GetImagePath(0)));
    EXPECT_FALSE(engine::PlatformFiles::Exists(Utils::GetImagePath(2))) << "no icon is fetched for a hostile id";
    EXPECT_FALSE(engine::PlatformFiles::Exists(Utils::GetImagePath(3)));
    EXPECT_EQ(world.http->RequestCount(kDescriptorUrl), 1) << "once per run";
    // The ampersand becomes %26 and the equals sign %3D, so the whole id stays one value of the
    // link's query and cannot add a parameter.
    EXPECT_EQ(run.page->StoreLink("com.maker.racer&x=1"),
              "https://play.google.com/store/apps/details?id=com.maker.racer%26x%3D1");

    run.page->MoreAppsButton()->Press();
    EXPECT_TRUE(run.page->IsListOpen());
}

// Three runs share one world. The first fills the cache with version 2, the second is offered
// version 2 with other apps, and the third is offered version 3.
TEST(MoreAppsPage, CachedDescriptorServesAndOnlyANewerVersionReplacesIt)
{
    PageWorld world;
    world.http->Set(kDescriptorUrl,
                    {200, Descriptor(2, {{"Racer", "com.maker.racer"}, {"Farm", "com.maker.farm"}}), {}, {}});
    {
        PageWorld::Run run(world);
        run.Frames();
        EXPECT_EQ(run.Names(), (std::vector<std::string>{"Racer", "Farm"}));
    }
    // Same version: nothing changes and no icon is fetched again.
    world.http->Set(kDescriptorUrl, {200, Descriptor(2, {{"Other", "com.maker.other"}}), {}, {}});
    {
        PageWorld::Run run(world);
        run.Frames();
        EXPECT_EQ(run.Names(), (std::vector<std::string>{"Racer", "Farm"}));
        EXPECT_EQ(world.http->RequestCount("http://127.0.0.1/icon/0"), 1);
        // The descriptor is asked for again although a cached one exists, since that is how a
        // newer version is noticed; only the icons are spared.
        EXPECT_EQ(world.http->RequestCount(kDescriptorUrl), 2);
    }
    // A newer version with fewer apps drops the extra icon and downloads the rest again.
    world.http->Set(kDescriptorUrl, {200, Descriptor(3, {{"Shooter", "com.maker.shooter"}}), {}, {}});
    {
        PageWorld::Run run(world);
        run.Frames();
        EXPECT_EQ(run.Names(), std::vector<std::string>{"Shooter"});
        EXPECT_FALSE(engine::PlatformFiles::Exists(Utils::GetImagePath(1)));
        // One fetch in the first run, none in the second and one in the third. The position is the
        // same but the app is not, so the old icon file must not be reused.
        EXPECT_EQ(world.http->RequestCount("http://127.0.0.1/icon/0"), 2);
    }
}

TEST(MoreAppsPage, ALargeCachedDescriptorIsParsedOffTheMainThread)
{
    PageWorld world;
    // Padding a descriptor may carry (within the download's cap) past what is parsed within a frame.
    std::string large = Descriptor(4, {{"Racer", "com.maker.racer"}});
    // Drops the closing brace so that more members can be appended; it is put back after the loop.
    // The 20000 members add 317780 bytes.
    large.pop_back();
    for (int i = 0; i < 20000; ++i) {
        large += ",\"pad" + std::to_string(i) + "\":" + std::to_string(i);
    }
    large += "}";
    // Guards the premise: if the inline limit grew past this size, the test would no longer reach
    // the worker path.
    ASSERT_GT(large.size(), engine::kParseInlineBytes);
    ASSERT_TRUE(engine::PlatformFiles::WriteText(Utils::GetSettingsFilePath(), large).ok);
    world.http->Set(kDescriptorUrl, {200, Descriptor(4, {{"Racer", "com.maker.racer"}}), {}, {}});
    PageWorld::Run run(world);
    run.Frames(1);
    // The worker needs real time and the page needs frames to take over its result, so both
    // alternate, for at least 10 seconds (2000 * 5 ms) before giving up.
    for (int i = 0; i < 2000 && !run.page->CurrentDescriptor(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        run.Frames(1);
    }
    ASSERT_TRUE(run.page->CurrentDescriptor().has_value());
    EXPECT_EQ(run.page->CurrentDescriptor()->Version, 4);
    run.Frames();
    EXPECT_EQ(run.Names(), std::vector<std::string>{"Racer"});
}

// Covers a failed connection, an error status, JSON that breaks off and valid JSON without the
// list. A fresh world per case means no cached descriptor can stand in, so the static row has to
// be what remains.
TEST(MoreAppsPage, BadAnswersKeepWhatIsThere)
{
    struct Case {
        const char* name;
        engine::ScriptedHttpResponse answer;
        const char* logged;
    };
    const Case cases[] = {
        {"offline", {0, "", {}, "could not connect"}, "MoreAppsPage: WWW error: "},
        {"server error", {500, "oops", {}, {}}, "MoreAppsPage: WWW error: "},
        {"not JSON", {200, "{\"Version\": 4, \"AppsList-Android\": [", {}, {}}, "MoreAppsPage: Json parse error"},
        {"no list", {200, "{\"Version\": 4}", {}, {}}, "MoreAppsPage: Error parsing downloaded descriptor file"},
    };
    for (const Case& c : cases) {
        PageWorld world;
        world.http->Set(kDescriptorUrl, c.answer);
        PageWorld::Run run(world, {{"Static", "com.maker.static"}});
        engine::ScopedLogCapture log;
        run.Frames();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged)) << c.name;
        EXPECT_EQ(run.Names(), std::vector<std::string>{"Static"}) << c.name;
        EXPECT_TRUE(run.ButtonShown()) << c.name;
        EXPECT_FALSE(engine::PlatformFiles::Exists(Utils::GetSettingsFilePath())) << c.name;
    }
    // Without static apps and without a scripted descriptor there is nothing to list, which hides
    // the button.
    PageWorld world;
    PageWorld::Run run(world);
    run.Frames();
    EXPECT_FALSE(run.ButtonShown()) << "no rows, no button";
}

TEST(MoreAppsPage, OverTheLoopbackServerCutAndOversizedAnswersWriteNothing)
{
    engine::testing::LoopbackHttpServer server;
    ASSERT_GT(server.Port(), 0);
    // Builds a new engine and page for each call, so calls share only the server and the current
    // data folder. The names are copied out before the engine is destroyed.
    const auto run = [&](const std::string& descriptorPath) {
        engine::Engine engine;
        engine::UiSystem::Ensure(engine).SetScreenSize(800, 600);
        auto* page = engine.CreateObject("MoreApps")->AddComponent<MoreAppsHandler>();
        page->configFileUrl = server.Url(descriptorPath);
        page->ownPackageId = "com.maker.velk";
        page->httpClient = std::make_shared<engine::CurlHttpClient>();
        page->maxDescriptorBytes = 4096;
        page->maxIconBytes = 2048;
        // Idle alone could already hold before the download has begun, so the wait asks for both.
        const bool finished = loopback_test::PumpUntil([&] { return page->DownloadStarted() && page->IsIdle(); },
                                                       [&] { engine.RunFrames(1, 0.02f); });
        std::vector<std::string> names;
        for (ItemView* row : page->List()->Rows()) {
            names.push_back(row->appName.Get()->GetText());
        }
        return std::make_pair(finished, names);
    };

    {
        loopback_test::TempDataFolder data("moreapps");
        engine::testing::LoopbackRoute cut;
        cut.body = Descriptor(1, {{"Racer", "com.maker.racer"}});
        cut.truncateBody = true;
        server.Route("/cut.json", cut);
        // The title of 5000 characters alone exceeds the 4096 byte cap, while the cut descriptor
        // is far below it and fails for its missing end.
        server.Serve("/big.json", Descriptor(1, {{std::string(5000, 'x'), "com.maker.racer"}}), "application/json");
        engine::ScopedLogCapture log;
        for (const char* path : {"/cut.json", "/big.json"}) {
            const auto [finished, names] = run(path);
            EXPECT_TRUE(finished) << path;
            EXPECT_TRUE(names.empty()) << path;
        }
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "MoreAppsPage: WWW error: "));
        EXPECT_TRUE(data.DataFiles().empty()) << "nothing cached from a cut or oversized descriptor";
    }
    {
        loopback_test::TempDataFolder data("moreapps");
        // Written out by hand because Descriptor points its icons at fixed addresses, and these
        // must come from the running server.
        const std::string descriptor = "{\"Version\":1,\"AppsList-Android\":["
                                       "{\"AppTitle\":\"Racer\",\"IconUrl\":\"" + server.Url("/icon/ok") + "\",\"Id\":\"com.maker.racer\"},"
                                       "{\"AppTitle\":\"Farm\",\"IconUrl\":\"" + server.Url("/icon/cut") + "\",\"Id\":\"com.maker.farm\"},"
                                       "{\"AppTitle\":\"Ship\",\"IconUrl\":\"" + server.Url("/icon/big") + "\",\"Id\":\"com.maker.ship\"}]}";
        server.Serve("/apps.json", descriptor, "application/json");
        server.Serve("/icon/ok", loopback_test::Png(8, 8), "image/png");
        engine::testing::LoopbackRoute cutIcon;
        cutIcon.body = loopback_test::Png(64, 64);
        cutIcon.truncateBody = true;
        server.Route("/icon/cut", cutIcon);
        // The 4096 zero bytes put the body over the 2048 byte cap however well the image
        // compresses.
        server.Serve("/icon/big", loopback_test::Png(128, 128) + std::string(4096, '\0'), "image/png");
        const auto [finished, names] = run("/apps.json");
        EXPECT_TRUE(finished);
        EXPECT_EQ(names, std::vector<std::string>{"Racer"}) << "a cut or oversized icon drops its app";
        // The descriptor is cached even though two of its icons failed, and neither failed icon
        // leaves a file, not even a partial one.
        EXPECT_EQ(data.DataFiles(), (std::vector<std::string>{"MoreAppIcon_0.png", "Trevisk_MoreApps.json"}));
    }
}

} // namespace
