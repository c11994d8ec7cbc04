/*
 * Checks platform facts, the install identifier, link opening, quitting and the desktop Android
 * helper through their public calls. The persistent data path and the quit handler are
 * process-wide, so the tests that set them reset them before they end. Link opening is observed
 * from outside: a small shell script plays the browser and writes what it was given to a file the
 * test then reads. Results that show up solely as log lines are read through a ScopedLogCapture,
 * which has to exist before the call it observes.
 */
#include "engine/platform/Device.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/tests/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace engine {
namespace {

TEST(Device, FactsAreSane) {
    EXPECT_GT(Device::SystemMemoryMB(), 64);
    const auto version = Device::GetAppVersion();
    EXPECT_FALSE(version.name.empty());
    EXPECT_GT(version.code, 0);
    EXPECT_FALSE(Device::SystemLanguage().empty());
}

TEST(Device, LanguageComesFromTheLocale) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // "de" has neither territory nor encoding, so the language part alone must be enough. An
    // unlisted language and an empty locale both give "Unknown", not an empty string.
    for (const auto& c : {Case{"en_US.UTF-8", "English"}, Case{"ru_RU.UTF-8", "Russian"}, Case{"de", "German"},
                          Case{"pt_BR", "Portuguese"}, Case{"xx_YY", "Unknown"}, Case{"", "Unknown"}}) {
        EXPECT_EQ(Device::LanguageFromLocale(c.locale), c.language) << c.locale;
    }
}

TEST(Device, TheInstallIdentifierIsRandomAndKeptPerDataFolder) {
    testing::TestFolder first;
    testing::TestFolder second;
    PlatformFiles::SetPersistentDataPath(first.Path());
    const std::string id = Device::DeviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(Device::DeviceUniqueIdentifier(), id) << "stable within an install";
    // Moving the data path acts as a second install, so an identifier remembered from the first
    // folder must not be returned.
    PlatformFiles::SetPersistentDataPath(second.Path());
    EXPECT_NE(Device::DeviceUniqueIdentifier(), id) << "another install gets another id";
    // A damaged file is replaced rather than trusted.
    ASSERT_TRUE(PlatformFiles::WriteText(second.Path() / "device-id", "../../not an id"));
    const std::string replaced = Device::DeviceUniqueIdentifier();
    EXPECT_EQ(replaced.size(), 32u);
    // The new identifier has to be stored as well as returned, or the next start would produce yet
    // another one.
    EXPECT_EQ(PlatformFiles::ReadText(second.Path() / "device-id").value_or(""), replaced);
    PlatformFiles::SetPersistentDataPath({});
}

TEST(Device, OpenUrlPassesTheUrlAsOneArgumentAndRefusesOtherSchemes) {
    testing::TestFolder folder;
    const auto script = folder.Path() / "browser.sh";
    const auto out = folder.Path() / "opened.txt";
    // The script prints its first argument and the argument count. A shell splitting or expanding
    // the link would change one of them, hence the expected url + "|1".
    ASSERT_TRUE(PlatformFiles::WriteText(script, "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > '" + out.string() + "'\n"));
    ::chmod(script.c_str(), 0755);

    const std::string url = "https://store.example/details?id=com.example.game&x=1;touch /tmp/pwned $(id)";
    ASSERT_TRUE(Device::OpenUrl(url, script.string()));
    // OpenUrl may return before the script has run, so this polls for up to 200 * 10 ms = 2 s.
    for (int i = 0; i < 200 && !PlatformFiles::Exists(out); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The shell creates the output file before printf fills it, so its existence does not yet mean
    // its text is there.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(PlatformFiles::ReadText(out).value_or(""), url + "|1");

    ScopedLogCapture capture;
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "-h", "https://x/\nrm"}) {
        EXPECT_FALSE(Device::OpenUrl(bad, script.string())) << bad;
    }
    EXPECT_TRUE(Device::OpenUrl("https://example.test/", "")) << "no browser set: the link is logged";
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "https://example.test/"));
    // A browser that is named but cannot be started is a failure, unlike the empty name above.
    EXPECT_FALSE(Device::OpenUrl("https://example.test/", (folder.Path() / "missing-browser").string()));
}

TEST(Device, QuitRunsTheHandlerOnce) {
    int calls = 0;
    Device::SetQuitHandler([&] { ++calls; });
    EXPECT_FALSE(Device::QuitRequested());
    Device::Quit();
    EXPECT_TRUE(Device::QuitRequested());
    EXPECT_EQ(calls, 1);
    // Clearing the handler also clears the request flag, which would otherwise stay set for later
    // tests.
    Device::SetQuitHandler(nullptr);
    EXPECT_FALSE(Device::QuitRequested());
}

TEST(DesktopAndroidHelper, ToastsStayForTheirTimeAndConnectivityIsASetting) {
    ScopedLogCapture capture;
    DesktopHelperSettings settings;
    settings.toastSeconds = 2.0f;
    settings.isConnected = false;
    DesktopAndroidHelper helper(settings);
    EXPECT_FALSE(helper.IsConnected());
    helper.SetConnected(true);
    EXPECT_TRUE(helper.IsConnected());
    EXPECT_TRUE(DesktopAndroidHelper().IsConnected()) << "online by default";

    helper.ShowToast("World boundary");
    helper.Update(1.0f);
    helper.ShowToast("Second");
    ASSERT_EQ(helper.ActiveToasts().size(), 2u);
    // The first toast is now 1.0 + 1.5 = 2.5 s old, past its 2 s; the second is 1.5 s old and
    // stays until the next update.
    helper.Update(1.5f);
    ASSERT_EQ(helper.ActiveToasts().size(), 1u);
    EXPECT_EQ(helper.ActiveToasts()[0].text, "Second");
    helper.Update(1.0f);
    EXPECT_TRUE(helper.ActiveToasts().empty());
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "World boundary"));

    helper.OpenLinkInPlayStore("https://store.example/details?id=com.example.game");
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "details?id=com.example.game"));
}

} // namespace
} // namespace engine
