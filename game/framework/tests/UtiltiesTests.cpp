#include "game/framework/common/Utilties.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Device.h"
#include "game/framework/views/UiLabels.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using Zumbra::Constants;
using Zumbra::IPackageInfoSource;
using Zumbra::Utilties;

namespace {

class FakePlugin final : public engine::IAndroidHelper {
public:
    std::vector<std::string> calls;
    bool connected = true;
    void OpenLinkInPlayStore(const std::string& url) override { calls.push_back("link " + url); }
    bool IsConnected() const override { return connected; }
    void ShowToast(const std::string& text) override { calls.push_back("toast " + text); }
};

class FakePackageInfo final : public IPackageInfoSource {
public:
    int sdk = 30;
    int reads = 0;
    int failuresLeft = 0;
    std::string GetVersionName() override
    {
        ++reads;
        if (failuresLeft > 0) {
            --failuresLeft;
            throw std::runtime_error("package manager unavailable");
        }
        return "1.4.2";
    }
    int GetSdkInt() override { return sdk; }
    std::int64_t GetLongVersionCode() override { return 5000000001LL; }
    int GetVersionCode() override { return 42; }
};

struct BridgeTest : ::testing::Test {
    ~BridgeTest() override
    {
        Utilties::SetPlugin(nullptr);
        Constants::SetPackageInfoSource(nullptr);
    }
};

} // namespace

TEST_F(BridgeTest, PluginCallsReachThePlugin)
{
    auto plugin = std::make_shared<FakePlugin>();
    Utilties::SetPlugin(plugin);
    Utilties::OpenLinkInPlayStore("https://example.org/app");
    Utilties::ShowToast("Out of bounds");
    EXPECT_TRUE(Utilties::IsConnected());
    plugin->connected = false;
    EXPECT_FALSE(Utilties::IsConnected());
    EXPECT_EQ(plugin->calls, (std::vector<std::string>{"link https://example.org/app", "toast Out of bounds"}));
}

TEST_F(BridgeTest, WithoutAPluginCallsAreLoggedAndHarmless)
{
    engine::ScopedLogCapture log;
    Utilties::ShowToast("x");
    EXPECT_FALSE(Utilties::IsConnected());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ShowToast"));
}

TEST_F(BridgeTest, VersionCodeComesFromTheGetterThatFitsThePlatformLevel)
{
    struct Case {
        int sdk;
        std::int64_t code;
    } cases[] = {{26, 42}, {27, 42}, {28, 5000000001LL}, {33, 5000000001LL}};
    for (const Case& c : cases) {
        auto info = std::make_shared<FakePackageInfo>();
        info->sdk = c.sdk;
        Constants::SetPackageInfoSource(info);
        EXPECT_EQ(Constants::GetBuildCode(), c.code) << "level " << c.sdk;
        EXPECT_EQ(Constants::GetBundleVersion(), "1.4.2");
        EXPECT_EQ(info->reads, 1) << "read once, then cached";
    }
}

TEST_F(BridgeTest, FailedReadPropagatesAndIsRetried)
{
    auto info = std::make_shared<FakePackageInfo>();
    info->failuresLeft = 1;
    Constants::SetPackageInfoSource(info);
    EXPECT_THROW(Constants::GetBundleVersion(), std::runtime_error);
    EXPECT_EQ(Constants::GetBundleVersion(), "1.4.2");
    EXPECT_EQ(info->reads, 2);

    Constants::SetPackageInfoSource(nullptr);
    EXPECT_THROW(Constants::GetBuildCode(), std::runtime_error);
}

namespace {
class FakeLabel final : public engine::Component, public Zumbra::Velk::Common::UI::ITextLabel {
public:
    std::string text;
    int writes = 0;
    void SetText(const std::string& value) override
    {
        text = value;
        ++writes;
    }
};
} // namespace

TEST_F(BridgeTest, VersionDisplayShowsTheInstalledVersion)
{
    Constants::SetPackageInfoSource(std::make_shared<FakePackageInfo>());
    engine::Engine engine;
    engine::SceneObject* object = engine.CreateObject("Version");
    object->SetActive(false);
    auto* label = object->AddComponent<FakeLabel>();
    auto* display = object->AddComponent<Zumbra::Velk::Common::BuildTools::VersionDisplay>();
    display->versionLabel = engine::Handle<engine::Component>(label);
    auto version = std::make_shared<Zumbra::Velk::Common::BuildTools::BuildVersion>();
    version->version = "stored, unused";
    display->buildVersion = engine::AssetRef<Zumbra::Velk::Common::BuildTools::BuildVersion>("", version);
    object->SetActive(true);
    EXPECT_EQ(label->text, "1.4.2");
    EXPECT_EQ(label->writes, 2) << "when created and when enabled";
}
