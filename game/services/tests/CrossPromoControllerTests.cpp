#include "game/services/CrossPromoController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "game/services/EngineStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace Zumbra::Trevisk::SelfCrossPromo;

namespace {

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest-of-image";

std::string Descriptor(int version, std::vector<std::string> ids, const std::string& remote = R"({"MobHealth": 3})")
{
    std::string apps;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        apps += (i ? "," : "") + std::string(R"({"title": "App )") + std::to_string(i) + R"(", "icon": "http://127.0.0.1/i/)" +
                std::to_string(i) + R"(", "Id": ")" + ids[i] + R"(", "utm": "&referrer=utm_source=velk", "showPlayImg": true})";
    }
    return R"({"Version": )" + std::to_string(version) + R"(, "AppsAndroid": [)" + apps + R"(], "RemoteAndroid": )" + remote + "}";
}

struct PromoWorld {
    std::filesystem::path folder;
    engine::Engine engine;
    std::unique_ptr<engine::KeyValueStore> store;
    std::shared_ptr<engine::ScriptedHttpClient> http = std::make_shared<engine::ScriptedHttpClient>();

    PromoWorld()
    {
        folder = std::filesystem::temp_directory_path() / ("promo-test-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        engine::PlatformFiles::SetPersistentDataPath(folder);
        store = engine::KeyValueStore::Open(folder / "prefs.db");
        Zumbra::Velk::Global::EngineStore::Override(store.get());
        for (int i = 0; i < 4; ++i) {
            http->Set("http://127.0.0.1/i/" + std::to_string(i), {200, kPng, {}, {}});
        }
    }
    ~PromoWorld()
    {
        Zumbra::Velk::Global::EngineStore::Override(nullptr);
        store.reset();
        engine::PlatformFiles::SetPersistentDataPath({});
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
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
    bool remoteCached = true;
    c->OnRemoteDataLoaded([&](bool cached) { remoteCached = cached; });
    c->Start();
    c->OnUpdate();
    ASSERT_TRUE(c->CurrentDescriptor().has_value());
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
    EXPECT_TRUE(title == "App 0" || title == "App 2") << title;
}

TEST(CrossPromoController, HostileIdsAndIconsAreDropped)
{
    PromoWorld w;
    w.http->Set("http://127.0.0.1/descriptor",
                {200, Descriptor(1, {"com.ok.app", "evil\\\"&x=<script>", "../../etc", "com.big.icon"}), {}, {}});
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
    w.Controller()->Start();
    {
        auto first = w.Controller();
        first->Start();
        first->OnUpdate();
    }
    ASSERT_TRUE(SelfCrossPromoUtils::ConfigFileExists());
    const int before = w.http->RequestCount("http://127.0.0.1/i/0");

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
    EXPECT_EQ(w.http->RequestCount("http://127.0.0.1/i/0"), before + 1) << "the remaining icon is downloaded again";
}

TEST(CrossPromoController, BrokenOrMissingDescriptors)
{
    struct Case {
        const char* label;
        engine::ScriptedHttpResponse response;
        const char* logged;
    };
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
    EXPECT_EQ(w.store->GetInt("showCross", 1), 0);
    auto later = w.Controller();
    bool remote = false;
    later->OnRemoteDataLoaded([&](bool) { remote = true; });
    later->Start();
    later->OnUpdate();
    EXPECT_FALSE(later->showAds);
    EXPECT_TRUE(later->DownloadStarted());
    EXPECT_TRUE(remote);
    bool called = false;
    later->updateUI(false, [&](auto&&...) { called = true; });
    later->OnUpdate();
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
    c->logOn = true;
    c->Start();
    c->OnUpdate();
    w.http->Set("http://127.0.0.1/descriptor", {200, "{broken " + token, {}, {}});
    auto broken = w.Controller();
    broken->logOn = true;
    broken->Start();
    broken->OnUpdate();
    ASSERT_FALSE(log.Lines().empty());
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
    }
}

TEST(SelfCrossPromoUtils, PackageNames)
{
    for (const char* ok : {"com.maker.app", "a", "A_b.c9"}) {
        EXPECT_TRUE(SelfCrossPromoUtils::IsPackageName(ok)) << ok;
    }
    for (const char* bad : {"", "1abc", "com/maker", "com maker", "com.maker&x=1", "..", "com-maker"}) {
        EXPECT_FALSE(SelfCrossPromoUtils::IsPackageName(bad)) << bad;
    }
}

} // namespace
