/*
 * Runs the plugin calls and the app version queries against desktop Java objects instead of a
 * device. Utilties::SetBridge installs one bridge for the whole process, and both Utilties and
 * Constants work through it, so a test installs its bridge before calling them. Plugin calls log
 * an error when nothing can answer, while version queries throw. What was read through one bridge
 * is not reused after another is set, and the fixture removes the bridge when a test ends.
 */
#include "game/framework/common/Utilties.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Device.h"
#include "engine/platform/JavaBridge.h"
#include "game/framework/views/UiLabels.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using engine::DesktopJavaBridge;
using engine::DesktopJavaObject;
using engine::IJavaObject;
using engine::JavaValue;
using Zumbra::Constants;
using Zumbra::Utilties;

namespace {

// Records each link and toast as one line of text, so a single comparison checks both order and
// content. IsConnected is not recorded and answers from a flag the test may flip at any time.
class FakePlugin final : public engine::IAndroidHelper {
public:
    std::vector<std::string> calls;
    bool connected = true;
    void OpenLinkInPlayStore(const std::string& url) override { calls.push_back("link " + url); }
    bool IsConnected() const override { return connected; }
    void ShowToast(const std::string& text) override { calls.push_back("toast " + text); }
};

/// The package side of a device, counting its reads and failing the first ones when asked.
struct FakePackages {
    // Copied into the bridge by Install, so a test has to change it before that call. failuresLeft
    // is looked at on each read and can change later.
    int sdk = 30;
    int reads = 0;
    int failuresLeft = 0;
    std::shared_ptr<DesktopJavaBridge> bridge = std::make_shared<DesktopJavaBridge>();

    FakePackages()
    {
        auto info = std::make_shared<DesktopJavaObject>();
        info->DefineField("versionName", std::string("1.4.2"));
        info->DefineField("versionCode", 42);
        // Differs from the versionCode field, so the result tells which source was used. It is
        // also above 4294967296, the count of 32-bit values, so a cut to 32 bits would show up as
        // 705032705.
        info->DefineMethod("getLongVersionCode", [](auto) -> JavaValue { return std::int64_t{5000000001LL}; });
        auto packages = std::make_shared<DesktopJavaObject>();
        // The lambda keeps a pointer to this object, so the fake must stay alive and in place
        // while packages are read through its bridge.
        packages->DefineMethod("getPackageInfo", [this, info](std::span<const JavaValue> arguments) -> JavaValue {
            // Counted before the possible throw, so a failed attempt is a read too.
            ++reads;
            // EXPECT, because ASSERT returns without a value and cannot be used in a lambda that
            // returns one.
            EXPECT_EQ(arguments.size(), 2u);
            EXPECT_EQ(std::get<std::string>(arguments[0]), "com.test.app");
            EXPECT_EQ(std::get<int>(arguments[1]), 0) << "no flags";
            if (failuresLeft > 0) {
                --failuresLeft;
                throw std::runtime_error("package manager unavailable");
            }
            // Converted to the interface pointer first, since std::get finds a value only under
            // its exact stored type.
            return std::shared_ptr<IJavaObject>(info);
        });
        auto activity = std::make_shared<DesktopJavaObject>();
        activity->DefineMethod("getPackageManager", [packages](auto) -> JavaValue { return std::shared_ptr<IJavaObject>(packages); });
        activity->DefineMethod("getPackageName", [](auto) -> JavaValue { return std::string("com.test.app"); });
        bridge->DefineStaticField(DesktopJavaBridge::PlayerClass, "currentActivity", std::shared_ptr<IJavaObject>(activity));
    }
    void Install()
    {
        // Defined here and not in the constructor, so that it picks up the level a test has set in
        // between.
        bridge->DefineStaticField(DesktopJavaBridge::BuildVersionClass, "SDK_INT", sdk);
        Utilties::SetBridge(bridge);
    }
};

struct BridgeTest : ::testing::Test {
    // The bridge is static state, so it would otherwise stay installed for the next test. The
    // destructor runs even when an assertion has ended the test early.
    ~BridgeTest() override { Utilties::SetBridge(nullptr); }
};

} // namespace

TEST_F(BridgeTest, ThePluginIsTheInstanceItsClassHandsOutForTheRunningActivity)
{
    auto bridge = std::make_shared<DesktopJavaBridge>();
    // Kept so that the lambda below can check for this same object, not just for some activity.
    const auto activity = std::get<std::shared_ptr<IJavaObject>>(bridge->GetStatic(DesktopJavaBridge::PlayerClass, "currentActivity"));
    std::vector<std::string> calls;
    int instances = 0;
    auto plugin = std::make_shared<DesktopJavaObject>();
    plugin->DefineMethod("OpenLinkInPlayStore", [&](std::span<const JavaValue> a) -> JavaValue {
        calls.push_back("link " + std::get<std::string>(a[0]));
        return {};
    });
    plugin->DefineMethod("IsConnected", [](auto) -> JavaValue { return true; });
    plugin->DefineMethod("ShowToast", [&](std::span<const JavaValue> a) -> JavaValue {
        calls.push_back("toast " + std::get<std::string>(a[0]));
        return {};
    });
    bridge->DefineStaticMethod("com.kovalith.utilities.Utilties", "getInstance", [&](std::span<const JavaValue> a) -> JavaValue {
        // Three plugin calls follow, so fetching the instance each time would make this 3.
        ++instances;
        EXPECT_EQ(a.size(), 1u);
        EXPECT_EQ(std::get<std::shared_ptr<IJavaObject>>(a[0]), activity) << "given the running activity";
        return std::shared_ptr<IJavaObject>(plugin);
    });
    Utilties::SetBridge(bridge);
    Utilties::OpenLinkInPlayStore("https://example.org/app");
    Utilties::ShowToast("Out of bounds");
    EXPECT_TRUE(Utilties::IsConnected());
    EXPECT_EQ(calls, (std::vector<std::string>{"link https://example.org/app", "toast Out of bounds"}));
    EXPECT_EQ(instances, 1) << "fetched on first use, then kept";
}

TEST_F(BridgeTest, TheDesktopPluginPassesTheCallsToTheDesktopHelper)
{
    auto bridge = std::make_shared<DesktopJavaBridge>();
    auto helper = std::make_shared<FakePlugin>();
    Utilties::DefineDesktopPlugin(*bridge, helper);
    Utilties::SetBridge(bridge);
    Utilties::OpenLinkInPlayStore("https://example.org/app");
    Utilties::ShowToast("Out of bounds");
    EXPECT_TRUE(Utilties::IsConnected());
    // Flipped after IsConnected has already answered true, so the next answer shows that the state
    // is asked for again and not remembered.
    helper->connected = false;
    EXPECT_FALSE(Utilties::IsConnected());
    EXPECT_EQ(helper->calls, (std::vector<std::string>{"link https://example.org/app", "toast Out of bounds"}));
}

TEST_F(BridgeTest, WithoutABridgeOrAPluginCallsAreLoggedAndHarmless)
{
    // The first pass has no bridge at all, the second a bridge on which the plugin's class was
    // never defined. Both must end in a logged error and a false answer, not an exception.
    for (bool withBridge : {false, true}) {
        SCOPED_TRACE(withBridge);
        Utilties::SetBridge(withBridge ? std::make_shared<DesktopJavaBridge>() : nullptr); // a bridge without the plugin
        // Has to exist before the calls, or their messages would not be captured.
        engine::ScopedLogCapture log;
        Utilties::ShowToast("x");
        EXPECT_FALSE(Utilties::IsConnected());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ShowToast"));
    }
}

TEST_F(BridgeTest, VersionCodeComesFromTheGetterThatFitsThePlatformLevel)
{
    struct Case {
        int sdk;
        // The switch lies between 27 and 28: up to 27 the versionCode field gives 42, and from 28
        // on getLongVersionCode gives the 64-bit value.
        std::int64_t code;
    } cases[] = {{26, 42}, {27, 42}, {28, 5000000001LL}, {33, 5000000001LL}};
    for (const Case& c : cases) {
        FakePackages device;
        device.sdk = c.sdk;
        device.Install();
        EXPECT_EQ(Constants::GetBuildCode(), c.code) << "level " << c.sdk;
        EXPECT_EQ(Constants::GetBundleVersion(), "1.4.2");
        // The code and the name share one read. Each pass installs a new device, and its count
        // would stay at 0 if values from the previous one were still in use.
        EXPECT_EQ(device.reads, 1) << "read once, then cached";
    }
}

TEST_F(BridgeTest, FailedReadPropagatesAndIsRetried)
{
    FakePackages device;
    // The first read throws and the second succeeds, which makes two reads in all. A failure must
    // therefore not be cached as a result.
    device.failuresLeft = 1;
    device.Install();
    EXPECT_THROW(Constants::GetBundleVersion(), std::runtime_error);
    EXPECT_EQ(Constants::GetBundleVersion(), "1.4.2");
    EXPECT_EQ(device.reads, 2);

    Utilties::SetBridge(nullptr);
    // The read that succeeded above does not carry over once the bridge is gone, so this throws
    // instead of answering from it.
    EXPECT_THROW(Constants::GetBuildCode(), std::runtime_error);
}

TEST_F(BridgeTest, TheDesktopFormAnswersTheAppsOwnVersion)
{
    engine::DesktopJavaSettings settings;
    settings.packageName = "com.test.app";
    settings.version = {"2.3.4", 234};
    Utilties::SetBridge(std::make_shared<DesktopJavaBridge>(settings));
    EXPECT_EQ(Constants::GetBundleVersion(), "2.3.4");
    EXPECT_EQ(Constants::GetBuildCode(), 234);
}

namespace {
// A component, so that the display's handle can hold it, and a text label, so that the display can
// write to it. Writes are counted even when the text stays the same.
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
    FakePackages device;
    device.Install();
    engine::Engine engine;
    engine::SceneObject* object = engine.CreateObject("Version");
    // Kept inactive while the label and the build version are wired up, because the display writes
    // its text as it comes alive.
    object->SetActive(false);
    auto* label = object->AddComponent<FakeLabel>();
    auto* display = object->AddComponent<Zumbra::Velk::Common::BuildTools::VersionDisplay>();
    display->versionLabel = engine::Handle<engine::Component>(label);
    auto version = std::make_shared<Zumbra::Velk::Common::BuildTools::BuildVersion>();
    // Differs from the package's 1.4.2, so the label's text shows which of the two was used.
    version->version = "stored, unused";
    display->buildVersion = engine::AssetRef<Zumbra::Velk::Common::BuildTools::BuildVersion>("", version);
    object->SetActive(true);
    EXPECT_EQ(label->text, "1.4.2");
    EXPECT_EQ(label->writes, 2) << "when created and when enabled";
}
