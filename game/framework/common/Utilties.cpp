#include "game/framework/common/Utilties.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "game/framework/views/UiLabels.h"

namespace {

std::mutex& BridgeMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<engine::IAndroidHelper>& Plugin()
{
    static std::shared_ptr<engine::IAndroidHelper> plugin;
    return plugin;
}
std::shared_ptr<engine::IAndroidHelper> CurrentPlugin(const char* operation)
{
    std::lock_guard<std::mutex> lock(BridgeMutex());
    if (!Plugin()) {
        engine::Log::Error(std::string("Utilties: no platform plugin for ") + operation);
    }
    return Plugin();
}

struct VersionCache {
    std::shared_ptr<Zumbra::IPackageInfoSource> source;
    std::string versionInMobile = "-1";
    std::int64_t buildCodeInMobile = -1;
};
VersionCache& Cache()
{
    static VersionCache cache;
    return cache;
}

} // namespace

ENGINE_REFLECT(Zumbra::Velk::Common::BuildTools::BuildVersion, "Zumbra.Velk.Common.BuildTools.BuildVersion")
{
    ENGINE_FIELD(version);
}

ENGINE_REFLECT(Zumbra::Velk::Common::BuildTools::VersionDisplay, "VersionDisplay")
{
    t.Implements<Corvane::Core::IPostResolved>();
    ENGINE_FIELD(versionLabel);
    ENGINE_FIELD(buildVersion);
}

namespace Zumbra {

void Utilties::SetPlugin(std::shared_ptr<engine::IAndroidHelper> plugin)
{
    std::lock_guard<std::mutex> lock(BridgeMutex());
    Plugin() = std::move(plugin);
}

void Utilties::OpenLinkInPlayStore(const std::string& url)
{
    if (auto plugin = CurrentPlugin("OpenLinkInPlayStore")) {
        plugin->OpenLinkInPlayStore(url);
    }
}

bool Utilties::IsConnected()
{
    auto plugin = CurrentPlugin("IsConnected");
    return plugin != nullptr && plugin->IsConnected();
}

void Utilties::ShowToast(const std::string& text)
{
    if (auto plugin = CurrentPlugin("ShowToast")) {
        plugin->ShowToast(text);
    }
}

void Constants::SetPackageInfoSource(std::shared_ptr<IPackageInfoSource> source)
{
    std::lock_guard<std::mutex> lock(BridgeMutex());
    Cache() = VersionCache{};
    Cache().source = std::move(source);
}

void Constants::ReadVersion()
{
    VersionCache& cache = Cache();
    if (cache.versionInMobile != "-1") {
        return;
    }
    if (!cache.source) {
        throw std::runtime_error("No package information on this platform");
    }
    // Both values are kept only when the whole read succeeds, so a failure is retried next time.
    std::string name = cache.source->GetVersionName();
    const std::int64_t code = cache.source->GetSdkInt() > 27
                                  ? cache.source->GetLongVersionCode()
                                  : static_cast<std::int64_t>(cache.source->GetVersionCode());
    cache.versionInMobile = std::move(name);
    cache.buildCodeInMobile = code;
}

std::string Constants::GetBundleVersion()
{
    std::lock_guard<std::mutex> lock(BridgeMutex());
    ReadVersion();
    return Cache().versionInMobile;
}

std::int64_t Constants::GetBuildCode()
{
    std::lock_guard<std::mutex> lock(BridgeMutex());
    ReadVersion();
    return Cache().buildCodeInMobile;
}

} // namespace Zumbra

namespace Zumbra::Velk::Common::BuildTools {

void VersionDisplay::Show()
{
    auto* label = dynamic_cast<UI::ITextLabel*>(versionLabel.Get());
    if (label == nullptr || !buildVersion) {
        return;
    }
    try {
        label->SetText(buildVersion->Version());
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("VersionDisplay: ") + error.what());
    }
}

} // namespace Zumbra::Velk::Common::BuildTools
