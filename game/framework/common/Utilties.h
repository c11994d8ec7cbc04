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
class IAndroidHelper;
}

namespace Zumbra {

/// The platform's package information as the version reading uses it (a real device asks its package
/// manager; the desktop answers from the build).
class IPackageInfoSource {
public:
    virtual ~IPackageInfoSource() = default;
    /// The installed version name; throws std::runtime_error when the platform cannot answer.
    virtual std::string GetVersionName() = 0;
    /// The platform level (SDK_INT).
    virtual int GetSdkInt() = 0;
    /// The 64-bit version code (platform levels above 27).
    virtual std::int64_t GetLongVersionCode() = 0;
    /// The 32-bit version code (platform levels 27 and below).
    virtual int GetVersionCode() = 0;
};

/// The game's helper plugin calls. The plugin is installed once at start-up; without one the calls
/// log an error and do nothing (IsConnected answers false).
class Utilties {
public:
    /// Installs the plugin (nullptr removes it).
    static void SetPlugin(std::shared_ptr<engine::IAndroidHelper> plugin);
    /// Asks the plugin to open the link in the store app.
    static void OpenLinkInPlayStore(const std::string& url);
    /// Asks the plugin whether the device is online; false without a plugin.
    static bool IsConnected();
    /// Asks the plugin to show a short toast.
    static void ShowToast(const std::string& text);
};

/// The installed version, read from the platform once and cached.
class Constants {
public:
    /// Installs the package information source (nullptr removes it) and forgets cached values.
    static void SetPackageInfoSource(std::shared_ptr<IPackageInfoSource> source);
    /// The version name; "-1" when it could not be read (the platform's error propagates).
    static std::string GetBundleVersion();
    /// The version code; -1 when it could not be read (the platform's error propagates).
    static std::int64_t GetBuildCode();

private:
    static void ReadVersion();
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
