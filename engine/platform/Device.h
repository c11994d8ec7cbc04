#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The installed app's version, taken from the build.
struct AppVersion {
    std::string name; ///< e.g. "0.1.0"
    std::int64_t code = 0;
};

/// Facts about the machine and the install, and the few requests the game makes of the system.
class Device {
public:
    /// The app version the build was configured with.
    static AppVersion GetAppVersion();
    /// Physical memory in MB; 0 when it cannot be read.
    static int SystemMemoryMB();
    /// A random identifier made once per install and kept in the data folder (never a hardware id);
    /// a fresh one for this run only when the folder cannot be written.
    static std::string DeviceUniqueIdentifier();
    /// The user's language as an English name ("English", "Russian", ...) from the locale; "Unknown" when
    /// not recognised.
    static std::string SystemLanguage();
    /// The language name for a locale text such as "de_DE.UTF-8" (exposed for tests).
    static std::string LanguageFromLocale(std::string_view locale);

    /// Opens an http(s) URL with `browserProgram` (run directly, never through a shell, with the URL as its
    /// one argument); logs the URL instead when no program is set. False when the URL is refused or the
    /// program cannot be started.
    static bool OpenUrl(std::string_view url, const std::string& browserProgram);

    /// Asks the application to quit (the main loop stops after the frame) and runs the quit handler if set.
    static void Quit();
    /// True once Quit was called.
    static bool QuitRequested();
    /// Sets what Quit does (nullptr clears it); also clears an earlier request.
    static void SetQuitHandler(std::function<void()> handler);
};

/// The game's Android helper plugin calls.
class IAndroidHelper {
public:
    virtual ~IAndroidHelper() = default;
    /// Opens a store page link.
    virtual void OpenLinkInPlayStore(const std::string& url) = 0;
    /// True when the device is online.
    virtual bool IsConnected() const = 0;
    /// Shows a short on-screen message.
    virtual void ShowToast(const std::string& text) = 0;
};

/// Settings of the desktop stand-in for the Android helper.
struct DesktopHelperSettings {
    std::string browserProgram;   ///< e.g. "xdg-open"; empty: links are only logged.
    bool isConnected = true;      ///< What IsConnected answers.
    float toastSeconds = 2.0f;    ///< How long a toast stays on screen.
};

/// One toast on screen.
struct Toast {
    std::string text;
    float secondsLeft = 0.0f;
};

/// The Android helper on the desktop: store links open in the browser (or are logged), connectivity is a
/// setting, toasts are kept for the UI to draw and are logged.
class DesktopAndroidHelper final : public IAndroidHelper {
public:
    explicit DesktopAndroidHelper(DesktopHelperSettings settings = {}) : settings_(std::move(settings)) {}

    /// Opens the link with the configured browser, or logs it.
    void OpenLinkInPlayStore(const std::string& url) override;
    /// The isConnected setting.
    bool IsConnected() const override { return settings_.isConnected; }
    /// Logs the text and keeps it on screen for toastSeconds.
    void ShowToast(const std::string& text) override;

    /// Counts the toasts down by the unscaled frame time and drops the expired ones.
    void Update(float unscaledDeltaTime);
    /// The toasts on screen, oldest first.
    std::vector<Toast> ActiveToasts() const;
    /// Changes what IsConnected answers.
    void SetConnected(bool connected) { settings_.isConnected = connected; }
    /// The settings in force.
    const DesktopHelperSettings& Settings() const { return settings_; }

private:
    DesktopHelperSettings settings_;
    mutable std::mutex mutex_;
    std::vector<Toast> toasts_;
};

} // namespace engine
