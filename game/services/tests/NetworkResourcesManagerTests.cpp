/*
 * Checks the bundle manager's status queries, retries and scene lookup against a scripted HTTP
 * client. A BundleWorld ties a temporary data folder, that client and a manager with one scene
 * bundle and two content bundles together, so a new world starts with no files and no counted
 * requests. Scripted answers complete inside the query that starts them, yet that query still
 * answers false, so tests ask twice: once to start and once for the outcome. A failure surfaces as
 * a DownloadErrorException from that second query. Bundles too large to check inline need repeated
 * queries while a worker checks them.
 */
#include "game/services/network/NetworkResourcesManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

using namespace Zumbra::Velk::Global::Bundles;

namespace {

constexpr const char* kScene = R"({"objects": [{"name": "Harbour"}]})";

// The bundle holds a single scene entry, and its path is what GetSceneFromBundle must return
// later.
std::string SceneBundleText()
{
    engine::ContentBundleWriter writer("harbour");
    EXPECT_TRUE(writer.Add("City/Harbour.scene.json", kScene));
    return writer.Text();
}

// Only the bundle's own header with its name and no entries, which the manager accepts as
// complete.
std::string EmptyBundleText(const std::string& name)
{
    engine::ContentBundleWriter writer(name);
    return writer.Text();
}

// The manager is declared after the engine and is therefore destroyed before it.
struct BundleWorld {
    std::filesystem::path folder;
    engine::Engine engine;
    std::shared_ptr<engine::ScriptedHttpClient> http = std::make_shared<engine::ScriptedHttpClient>();
    NetworkResourcesManager manager;

    BundleWorld()
    {
        folder = std::filesystem::temp_directory_path() / ("bundles-test-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        // Must be set before the first query, because the manager looks for bundles below this
        // path.
        engine::PlatformFiles::SetPersistentDataPath(folder);
        manager.httpClient = http;
        manager.ContentBundles.push_back({"textures", "http://127.0.0.1/b/textures", nullptr, nullptr});
        manager.ContentBundles.push_back({"models", "http://127.0.0.1/b/models", nullptr, nullptr});
        SceneBundle scene;
        scene.BundleName = "harbour";
        scene.BundleURL = "http://127.0.0.1/b/harbour";
        scene.ContentBundlesNames = {"textures", "models"};
        manager.SceneBundles.push_back(std::move(scene));
        manager.PostResolved();
    }
    ~BundleWorld()
    {
        // The path is reset first, so the engine no longer points at a folder that is about to
        // disappear.
        engine::PlatformFiles::SetPersistentDataPath({});
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Left to the tests to call, so that they can also query while no answers are set.
    void ServeAll()
    {
        http->Set("http://127.0.0.1/b/textures", {200, EmptyBundleText("textures"), {}, {}});
        http->Set("http://127.0.0.1/b/models", {200, EmptyBundleText("models"), {}, {}});
        http->Set("http://127.0.0.1/b/harbour", {200, SceneBundleText(), {}, {}});
    }
    bool OnDisk(const std::string& name) const { return std::filesystem::exists(folder / "Bundles" / name); }
};

TEST(NetworkResourcesManager, FirstQueryStartsEveryDownloadThenAllArePresent)
{
    BundleWorld w;
    // Starts at an impossible value, so reading 0 afterwards proves that the query wrote it.
    float progress = -1.0f;
    EXPECT_FALSE(w.manager.GetSceneBundleDownloadedStatus("harbour", progress, false));
    EXPECT_FLOAT_EQ(progress, 0.0f);
    EXPECT_EQ(w.http->RequestCount("http://127.0.0.1/b/harbour"), 0) << "no download without auto-start";
    w.ServeAll();
    // The downloads complete at once, yet the query that starts them answers false with no progress.
    EXPECT_FALSE(w.manager.GetSceneBundleDownloadedStatus("harbour", progress, true));
    EXPECT_FLOAT_EQ(progress, 0.0f);
    for (const char* url : {"http://127.0.0.1/b/harbour", "http://127.0.0.1/b/textures", "http://127.0.0.1/b/models"}) {
        EXPECT_EQ(w.http->RequestCount(url), 1) << url;
    }
    // All three bundles are on disk by now, so the scene bundle counts as present only together
    // with its content bundles.
    EXPECT_TRUE(w.manager.GetSceneBundleDownloadedStatus("harbour", progress, false));
    EXPECT_FLOAT_EQ(progress, 1.0f);
    EXPECT_TRUE(w.OnDisk("harbour"));
    EXPECT_TRUE(w.manager.GetSceneBundleDownloadedStatus("harbour", true));
    EXPECT_EQ(w.http->RequestCount("http://127.0.0.1/b/harbour"), 1) << "a file on disk needs no request";
}

// A name that was never registered is a caller's mistake and throws std::invalid_argument at once,
// even with auto-start, unlike a failed download, which is reported by a later query.
TEST(NetworkResourcesManager, UnknownNames)
{
    BundleWorld w;
    try {
        w.manager.GetContentBundleDownloadedStatus("nothing", true);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Bundle with name 'nothing' doesn't exist.");
    }
    try {
        w.manager.GetSceneBundleDownloadedStatus("nothing", true);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Scene bundle with name 'nothing' doesn't exist.");
    }
    // The two entries differ in URL but share a name, and names are the lookup key, so
    // PostResolved refuses the list before any query.
    NetworkResourcesManager twice;
    twice.ContentBundles.push_back({"a", "http://127.0.0.1/a", nullptr, nullptr});
    twice.ContentBundles.push_back({"a", "http://127.0.0.1/a2", nullptr, nullptr});
    EXPECT_THROW(twice.PostResolved(), std::invalid_argument);
}

// Each case walks one bundle through start, a thrown report, a quiet false and a successful retry,
// with the file absent until the retry.
TEST(NetworkResourcesManager, BadDownloadsAreReportedOnceAndWriteNothing)
{
    struct Case {
        const char* label;
        engine::ScriptedHttpResponse response;
    };
    // The bodies break at different depths: not JSON at all, JSON cut after 20 characters, valid
    // JSON with a number where text belongs, and 60000 opening brackets, which must be refused
    // without exhausting the stack.
    const Case cases[] = {
        {"server error", {500, "oops", {}, {}}},
        {"offline", {200, "", {}, "Could not connect"}},
        {"not a bundle", {200, "<html>captive portal</html>", {}, {}}},
        {"truncated bundle", {200, EmptyBundleText("textures").substr(0, 20), {}, {}}},
        {"a number for the format", {200, R"({"format":1})", {}, {}}},
        {"a nesting bomb", {200, R"({"format":"velk-bundle","version":1,"entries":)" + std::string(60000, '['), {}, {}}},
    };
    for (const Case& c : cases) {
        BundleWorld w;
        w.http->Set("http://127.0.0.1/b/textures", c.response);
        EXPECT_FALSE(w.manager.GetContentBundleDownloadedStatus("textures", true)) << c.label;
        // Throwing hands the error over and clears it, which is why the same query further down
        // answers false without an exception.
        EXPECT_THROW(w.manager.GetContentBundleDownloadedStatus("textures", false), DownloadErrorException) << c.label;
        EXPECT_FALSE(w.OnDisk("textures")) << c.label;
        EXPECT_FALSE(w.manager.GetContentBundleDownloadedStatus("textures", false)) << "reported once: " << c.label;
        w.http->Set("http://127.0.0.1/b/textures", {200, EmptyBundleText("textures"), {}, {}});
        EXPECT_FALSE(w.manager.GetContentBundleDownloadedStatus("textures", true)) << "a new query retries: " << c.label;
        EXPECT_TRUE(w.manager.GetContentBundleDownloadedStatus("textures", false)) << c.label;
    }
}

TEST(NetworkResourcesManager, DamagedFileOnDiskIsRemovedAndFetchedAgain)
{
    // The first text breaks off inside a string, and the second parses but has the wrong type for
    // its format, so both the parser and the later checks are reached.
    for (const std::string& damaged : {std::string("{\"format\": \"velk-bun"), std::string(R"({"format":1})")}) {
        BundleWorld w;
        // No download has run yet, so the folder has to be made by hand.
        std::filesystem::create_directories(w.folder / "Bundles");
        ASSERT_TRUE(engine::PlatformFiles::WriteText(w.folder / "Bundles" / "textures", damaged).ok);
        engine::ScopedLogCapture log;
        // Auto-start is off, so the damaged file goes as soon as it is looked at, without an
        // exception and without waiting for a replacement.
        EXPECT_FALSE(w.manager.GetContentBundleDownloadedStatus("textures", false)) << damaged;
        EXPECT_FALSE(w.OnDisk("textures")) << damaged;
        w.http->Set("http://127.0.0.1/b/textures", {200, EmptyBundleText("textures"), {}, {}});
        EXPECT_FALSE(w.manager.GetContentBundleDownloadedStatus("textures", true)) << "fetched again: " << damaged;
        EXPECT_TRUE(w.manager.GetContentBundleDownloadedStatus("textures", false)) << damaged;
    }
}

TEST(NetworkResourcesManager, LargeBundlesAreCheckedOffTheMainThread)
{
    // A bundle too large to check within a frame: the query answers "not yet" while a worker checks it.
    engine::ContentBundleWriter writer("textures");
    std::string large = R"({"objects": [)";
    // 4000 objects of about 23 bytes make a scene of roughly 91 KB before it is wrapped in the
    // bundle.
    for (int i = 0; i < 4000; ++i) {
        large += std::string(i ? "," : "") + R"({"name": "Crate )" + std::to_string(i) + R"("})";
    }
    large += "]}";
    ASSERT_TRUE(writer.Add("City/Crates.scene.json", large));
    // Without this the test could pass on the inline path if the limit were raised.
    ASSERT_GT(writer.Text().size(), engine::kParseInlineBytes);
    // Polls for at least 10 seconds (2000 * 5 ms) and then asks once more for the result, so the
    // condition must keep answering true once it has. No frames are run: the query itself picks up
    // the worker's result.
    auto waitFor = [](const std::function<bool()>& ready) {
        for (int i = 0; i < 2000 && !ready(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return ready();
    };
    {
        BundleWorld w;
        w.http->Set("http://127.0.0.1/b/textures", {200, writer.Text(), {}, {}});
        float progress = 0.0f;
        EXPECT_FALSE(w.manager.GetContentBundleDownloadedStatus("textures", progress, true));
        // The body has arrived in full, but progress may not read 1 until the check is done.
        EXPECT_LT(progress, 1.0f);
        EXPECT_TRUE(waitFor([&] { return w.manager.GetContentBundleDownloadedStatus("textures", false); }));
        EXPECT_TRUE(w.OnDisk("textures"));
    }
    {
        BundleWorld w;
        std::filesystem::create_directories(w.folder / "Bundles");
        ASSERT_TRUE(engine::PlatformFiles::WriteText(w.folder / "Bundles" / "textures", writer.Text()).ok);
        EXPECT_TRUE(waitFor([&] { return w.manager.GetContentBundleDownloadedStatus("textures", false); }))
            << "a large file on disk is checked the same way";
        // While the check runs the file counts neither as missing nor as damaged, so no download
        // may begin.
        EXPECT_EQ(w.http->RequestCount("http://127.0.0.1/b/textures"), 0) << "nothing fetched while it was checked";
    }
}

TEST(NetworkResourcesManager, HostileBundleNamesStayInTheFolder)
{
    // BundlePath judges the name alone, and this runs before any data folder is set up.
    for (const char* name : {"../escape", "/etc/passwd", "", "a/../../b"}) {
        EXPECT_FALSE(NetworkResourcesManager::BundlePath(name).has_value()) << name;
    }
    // Lends its folder and client to a second manager, whose list holds just the name under test.
    BundleWorld w;
    NetworkResourcesManager hostile;
    hostile.httpClient = w.http;
    hostile.ContentBundles.push_back({"../../outside", "http://127.0.0.1/b/evil", nullptr, nullptr});
    hostile.PostResolved();
    w.http->Set("http://127.0.0.1/b/evil", {200, EmptyBundleText("evil"), {}, {}});
    engine::ScopedLogCapture log;
    EXPECT_FALSE(hostile.GetContentBundleDownloadedStatus("../../outside", true));
    EXPECT_THROW(hostile.GetContentBundleDownloadedStatus("../../outside", false), DownloadErrorException);
    // Seen from Bundles inside the world's folder, "../../outside" would end up next to that
    // folder, which is where this looks.
    EXPECT_FALSE(std::filesystem::exists(w.folder.parent_path() / "outside"));
}

TEST(NetworkResourcesManager, SceneComesFromItsBundleAndItsBundlesGoAfterItsLoad)
{
    BundleWorld w;
    w.ServeAll();
    // Asking for the scene starts the downloads by itself, with no auto-start flag, and the second
    // ask finds them finished.
    EXPECT_FALSE(w.manager.GetSceneFromBundle("harbour").has_value()) << "the first ask starts the downloads";
    const auto path = w.manager.GetSceneFromBundle("harbour");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, "City/Harbour.scene.json");
    w.manager.OnSceneLoaded("Other/Scene.scene.json"); // an unrelated scene keeps them
    EXPECT_EQ(w.manager.GetSceneFromBundle("harbour").value_or(""), "City/Harbour.scene.json");
    // The matching path lets go of the loaded bundles but leaves their files; removing those from
    // disk is the separate step that follows.
    w.manager.OnSceneLoaded(*path);
    NetworkResourcesManager::ClearDownloadedBundles();
    EXPECT_FALSE(w.OnDisk("harbour"));
}

} // namespace
