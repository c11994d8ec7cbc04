#pragma once

// The platform bridge: the game's helper plugin (store link, connectivity, toasts) and the installed
// app's version, read once from the platform's package information.

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "game/framework/container/Corvane.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace engine {
class DesktopJavaBridge;
class IAndroidHelper;
class IJavaBridge;
} // namespace engine

namespace Zumbra {

/// The game's helper plugin on the platform's Java side (store link, connectivity, toasts), reached through the
/// platform bridge the app installs. Without a bridge, or when the plugin is missing, the calls log an error and
/// do nothing (IsConnected answers false).
class Utilties {
public:
    /// The plugin's class on the Java side.
    static constexpr const char* PluginClass = "com.kovalith.utilities.Utilties";

    /// Installs the platform bridge (nullptr removes it); the plugin instance is fetched again on next use.
    static void SetBridge(std::shared_ptr<engine::IJavaBridge> bridge);
    /// The desktop form of the plugin: PluginClass's "getInstance" on the desktop bridge hands out an object whose
    /// "OpenLinkInPlayStore", "IsConnected" and "ShowToast" go to `helper`.
    static void DefineDesktopPlugin(engine::DesktopJavaBridge& bridge, std::shared_ptr<engine::IAndroidHelper> helper);
    /// Asks the plugin to open the link in the store app.
    static void OpenLinkInPlayStore(const std::string& url);
    /// Asks the plugin whether the device is online; false without a plugin.
    static bool IsConnected();
    /// Asks the plugin to show a short toast.
    static void ShowToast(const std::string& text);
};

/// The installed version, read from the platform's package manager once and cached.
class Constants {
public:
    /// The version name; the platform's error propagates and the next call tries again.
    static std::string GetBundleVersion();
    /// The version code; the platform's error propagates and the next call tries again.
    static std::int64_t GetBuildCode();

private:
    friend class Utilties;
    static void ReadVersion();
    static void Forget();
};

} // namespace Zumbra

namespace Zumbra::Velk::Common::BuildTools {

/// The version shown on screens.
class BuildVersion : public engine::Asset {
    ENGINE_TYPE(BuildVersion, engine::Asset)

public:
    std::string version;
    /// The installed version name (the stored field is not used).
    std::string Version() const { return Constants::GetBundleVersion(); }
};

/// Writes the version into a label when created, when enabled and after injection.
class VersionDisplay final : public engine::Component, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(VersionDisplay, engine::Component)

public:
    /// A component implementing UI::ITextLabel.
    engine::Handle<engine::Component> versionLabel;
    engine::AssetRef<BuildVersion> buildVersion;

    void OnCreate() override { Show(); }
    void OnEnable() override { Show(); }
    void PostResolved() override { Show(); }

private:
    void Show();
};

} // namespace Zumbra::Velk::Common::BuildTools
