// Downloadable bundles against a real HTTP server on 127.0.0.1, through the libcurl client.

#include "game/services/network/NetworkResourcesManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Files.h"
#include "engine/platform/testing/LoopbackHttpServer.h"
#include "game/services/tests/LoopbackSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Zumbra::Velk::Global::Bundles;
using engine::testing::LoopbackHttpServer;
using engine::testing::LoopbackRoute;

namespace {

// Serves both as the entry's name inside the bundle and as the path handed to LoadScene, so the
// two must stay identical.
constexpr const char* kScenePath = "City/Harbour.scene.json";

std::string SceneBundleText()
{
    engine::ContentBundleWriter writer("harbour");
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function returning a string.
    EXPECT_TRUE(writer.Add(kScenePath, R"({"objects": [{"name": "Harbour"}]})"));
    return writer.Text();
}

// A bundle without entries still counts as whole, which is enough for tests that only look at
// downloading.
std::string ContentBundleText(const std::string& name)
{
    engine::ContentBundleWriter writer(name);
    return writer.Text();
}

LoopbackRoute Route(std::string body, int status = 200)
{
    LoopbackRoute route;
    route.status = status;
    route.body = std::move(body);
    return route;
}

// Gives each test its own data folder, engine, server and curl client. Transfers take real time
// here, so tests pump frames until something happens instead of counting them.
class BundlesLoopback : public ::testing::Test {
protected:
    // Port 0 means the server is not listening; a fatal failure in SetUp keeps the test body from
    // running.
    void SetUp() override { ASSERT_GT(server.Port(), 0); }

    /// A manager of the harbour scene bundle with two content bundles, as a scene would set it up.
    std::unique_ptr<NetworkResourcesManager> Manager()
    {
        auto manager = std::make_unique<NetworkResourcesManager>();
        manager->httpClient = http;
        manager->downloadTimeoutSeconds = 5.0;
        manager->ContentBundles.push_back({"textures", server.Url("/b/textures"), nullptr, nullptr});
        manager->ContentBundles.push_back({"models", server.Url("/b/models"), nullptr, nullptr});
        SceneBundle scene;
        scene.BundleName = "harbour";
        scene.BundleURL = server.Url("/b/harbour");
        scene.ContentBundlesNames = {"textures", "models"};
        manager->SceneBundles.push_back(std::move(scene));
        // Comes after both lists are filled, because this is where repeated bundle names are
        // refused. URLs, caps and time-outs may still be changed afterwards, as they are when a
        // download starts later.
        manager->PostResolved();
        return manager;
    }
    void ServeAll()
    {
        server.Serve("/b/textures", ContentBundleText("textures"));
        server.Serve("/b/models", ContentBundleText("models"));
        server.Serve("/b/harbour", SceneBundleText());
    }
    /// Queries the status every frame until the bundle is present (true) or the query throws; the exception's
    /// text goes to `error`.
    static bool WaitForContent(NetworkResourcesManager& manager, const std::string& name, std::string& error)
    {
        bool present = false;
        const bool ended = loopback_test::PumpUntil(
            [&] { return present || !error.empty(); },
            [&] {
                try {
                    // Auto-start is off, so polling cannot begin a new download and hide a failure
                    // behind a retry.
                    present = manager.GetContentBundleDownloadedStatus(name, false);
                } catch (const DownloadErrorException& e) {
                    // A non-empty text is what ends the wait, so an exception without a message
                    // gets a placeholder; otherwise the pump would run on until it timed out.
                    error = e.DownloadErrorMessage.empty() ? "(empty)" : e.DownloadErrorMessage;
                }
            });
        EXPECT_TRUE(ended) << name << " neither arrived nor failed";
        return present;
    }
    // Bundles are stored under their plain name, without an extension, in the Bundles folder of
    // the data path.
    bool OnDisk(const std::string& name) const { return std::filesystem::exists(folder.Data() / "Bundles" / name); }

    loopback_test::TempDataFolder folder{"bundles"};
    engine::Engine engine;
    LoopbackHttpServer server;
    std::shared_ptr<engine::CurlHttpClient> http = std::make_shared<engine::CurlHttpClient>();
};

// Follows one scene bundle from first query to release, with the three files arriving in different
// ways: late, in chunks and plainly.
TEST_F(BundlesLoopback, SceneBundleArrivesOverFramesLoadsItsSceneAndIsUnloadedAfterIt)
{
    const std::string sceneText = SceneBundleText();
    auto slow = Route(sceneText);
    // The delay makes the bundle miss the first frames, so the waiting state is really seen.
    slow.delaySeconds = 0.3;
    server.Route("/b/harbour", slow);
    auto chunked = Route(ContentBundleText("textures"));
    // A chunked answer announces no length, yet the progress must still stay between 0 and 1.
    chunked.chunked = true;
    server.Route("/b/textures", chunked);
    server.Serve("/b/models", ContentBundleText("models"));
    auto manager = Manager();

    float progress = -1.0f;
    // This one query starts the scene bundle and both content bundles it names, and reports
    // progress 0 for them.
    EXPECT_FALSE(manager->GetSceneBundleDownloadedStatus("harbour", progress, true));
    EXPECT_FLOAT_EQ(progress, 0.0f);
    bool present = false;
    ASSERT_TRUE(loopback_test::PumpUntil([&] { return present; }, [&] {
        manager->OnUpdate();
        present = manager->GetSceneBundleDownloadedStatus("harbour", progress, false);
        EXPECT_GE(progress, 0.0f);
        EXPECT_LE(progress, 1.0f);
    }));
    EXPECT_FLOAT_EQ(progress, 1.0f);
    for (const char* path : {"/b/harbour", "/b/textures", "/b/models"}) {
        EXPECT_EQ(server.RequestCount(path), 1) << path << ": one download however often it is asked";
    }
    EXPECT_EQ(engine::PlatformFiles::ReadText(folder.Data() / "Bundles" / "harbour").value_or(""), sceneText);
    EXPECT_EQ(folder.DataFiles(), (std::vector<std::string>{"Bundles/harbour", "Bundles/models", "Bundles/textures"}))
        << "no temporary file is left behind";

    const auto path = manager->GetSceneFromBundle("harbour");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, kScenePath);
    // Loading through the engine is enough to release the bundles; the test does not call
    // OnSceneLoaded itself.
    const auto loaded = engine.Scenes().LoadScene(*path);
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    EXPECT_EQ(manager->SceneBundles[0].LoadedBundle, nullptr) << "the scene's bundles go once it has loaded";
    EXPECT_EQ(manager->ContentBundles[0].LoadedBundle, nullptr);
    EXPECT_EQ(manager->ContentBundles[1].LoadedBundle, nullptr);
    ASSERT_EQ(loaded.scene->RootObjects().size(), 1u) << "the loaded scene stays";
    EXPECT_EQ(loaded.scene->RootObjects()[0]->Name(), "Harbour");

    // A later run finds everything on disk and asks nothing.
    auto later = Manager();
    // A new manager has no memory of the earlier downloads, so a true answer to its very first
    // query must come from the files.
    EXPECT_TRUE(later->GetSceneBundleDownloadedStatus("harbour", progress, true));
    EXPECT_EQ(server.RequestCount("/b/harbour"), 1);
}

// Downloads that fail or bring something that is not a whole bundle: reported once by the next status query,
// nothing written (no partial file, no temporary file), and a later query with auto-start tries again.
TEST_F(BundlesLoopback, FailedDownloadsAreReportedOnceAndWriteNothing)
{
    // One way for a download to fail. The defaults, a cap of 1 MiB (1 << 20) and 5 seconds, are
    // generous enough that a case fails for its own reason.
    struct Case {
        const char* label;
        LoopbackRoute route;
        const char* error; ///< Part of the reported text.
        std::size_t maxBytes = 1u << 20;
        double timeoutSeconds = 5.0;
        std::string url = {}; ///< Instead of the route when set.
    };
    // Closes the connection without any answer, so that case uses this server's address in place
    // of a route.
    loopback_test::HangUpServer hangUp;
    ASSERT_GT(hangUp.Port(), 0);
    const std::string whole = ContentBundleText("textures");
    // Spaces after the bundle leave its JSON valid, so this case and the oversized ones fail
    // because of the transfer and not because of the text.
    auto halfSent = Route(whole + std::string(4000, ' '));
    halfSent.truncateBody = true;
    auto bigChunked = Route(whole + std::string(70000, ' '));
    // Without an announced length the cap of 65536 can only be noticed while the bytes come in.
    bigChunked.chunked = true;
    auto slow = Route(whole);
    slow.delaySeconds = 2.0;
    const Case cases[] = {
        {"not found", Route("no such bundle", 404), "404"},
        {"server error", Route(whole, 500), "500"},
        {"server hangs up halfway", halfSent, ""},
        {"larger than the cap", Route(whole + std::string(70000, ' ')), "larger than 65536 bytes", 65536},
        {"larger than the cap, no length", bigChunked, "larger than 65536 bytes", 65536},
        {"slower than the time-out", slow, "", 1u << 20, 0.3},
        {"server hangs up before answering", {}, "", 1u << 20, 5.0, hangUp.Url("/b/textures")},
        {"an HTML page", Route("<html>captive portal</html>"), ""},
        {"empty body", Route(""), ""},
        {"a bundle cut off, served whole", Route(whole.substr(0, whole.size() / 2)), ""},
        {"another format", Route(R"({"format": "zip", "version": 1, "name": "textures", "entries": []})"), ""},
        {"a newer bundle version", Route(R"({"format": "velk-bundle", "version": 99, "name": "textures", "entries": []})"),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The previous case ended with a successful retry that left the bundle on disk. Left
        // there, it would answer the next query and the failing route would never be asked.
        engine::PlatformFiles::DeleteFolder(folder.Data());
        engine::PlatformFiles::CreateFolder(folder.Data());
        server.Route("/b/textures", c.route);
        auto manager = Manager();
        if (!c.url.empty()) {
            manager->ContentBundles[0].BundleURL = c.url;
        }
        manager->maxBundleBytes = c.maxBytes;
        manager->downloadTimeoutSeconds = c.timeoutSeconds;
        engine::ScopedLogCapture log;

        EXPECT_FALSE(manager->GetContentBundleDownloadedStatus("textures", true));
        std::string error;
        EXPECT_FALSE(WaitForContent(*manager, "textures", error));
        EXPECT_NE(error, "");
        // For cases with an empty expected text this holds for any message, so the check above,
        // that there is one, carries the weight.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_FALSE(OnDisk("textures"));
        // The streamed part is evaluated only when the check fails, so front is not called on an
        // empty list.
        EXPECT_TRUE(folder.DataFiles().empty()) << folder.DataFiles().front();
        // Once the error has been thrown, the bundle is back to not downloaded: a plain false and
        // progress 0, no second exception.
        float progress = -1.0f;
        EXPECT_FALSE(manager->GetContentBundleDownloadedStatus("textures", progress, false)) << "reported once";
        EXPECT_FLOAT_EQ(progress, 0.0f);

        // The retry goes through the same manager, so it also shows that no failed state lingers.
        // The cap stays as the case set it, since the whole bundle fits under it.
        server.Serve("/b/textures", whole);
        manager->ContentBundles[0].BundleURL = server.Url("/b/textures");
        manager->downloadTimeoutSeconds = 5.0;
        EXPECT_FALSE(manager->GetContentBundleDownloadedStatus("textures", true));
        error.clear();
        EXPECT_TRUE(WaitForContent(*manager, "textures", error)) << error;
        EXPECT_TRUE(OnDisk("textures"));
    }
}

// A name from the scene becomes a file name: anything but a plain name of the bundle folder is refused before any
// request is made, and nothing is written anywhere.
TEST_F(BundlesLoopback, HostileBundleNamesFetchAndWriteNothing)
{
    // An absolute path inside the test's own root, so that a file written there would show up in
    // the listing at the end.
    const std::string absolute = (folder.Root() / "absolute").string();
    // Mixes parent steps, the folder itself, an empty name, an absolute path and both kinds of
    // separator. The last name needs its length, 3 + 1 + 4 = 8, because the literal would
    // otherwise end at the NUL.
    const std::vector<std::string> names = {
        "../escape", "../../escape", "..", ".", "", absolute, "sub/name", "sub\\name", "a/../../escape",
        "./../escape", std::string("nul\0byte", 8),
    };
    // The address would answer with a valid bundle, so a count of 0 shows that no request was made
    // rather than that one failed.
    server.Serve("/b/evil", ContentBundleText("evil"));
    for (const std::string& name : names) {
        SCOPED_TRACE("name '" + name + "'");
        NetworkResourcesManager manager;
        manager.httpClient = http;
        manager.ContentBundles.push_back({name, server.Url("/b/evil"), nullptr, nullptr});
        manager.PostResolved();
        engine::ScopedLogCapture log;

        // A refused name is reported like a failed download: the starting query answers false and
        // the next one throws.
        EXPECT_FALSE(manager.GetContentBundleDownloadedStatus(name, true));
        try {
            manager.GetContentBundleDownloadedStatus(name, false);
            // Not FAIL, which would return from the test and skip the remaining names.
            ADD_FAILURE() << "no error reported";
        } catch (const DownloadErrorException& e) {
            EXPECT_NE(e.DownloadErrorMessage.find("is not a file name"), std::string::npos) << e.DownloadErrorMessage;
        }
        EXPECT_FALSE(NetworkResourcesManager::BundlePath(name).has_value());
    }
    EXPECT_EQ(server.RequestCount("/b/evil"), 0);
    // From data/Bundles, "../escape" would land in data and "../../escape" beside it, so listing
    // both levels catches either one.
    EXPECT_EQ(folder.RootEntries(), (std::vector<std::string>{"data"}));
    EXPECT_TRUE(folder.DataFiles().empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Root().parent_path() / "escape"));
}

} // namespace
