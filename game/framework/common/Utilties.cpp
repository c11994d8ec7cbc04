/*
 * Keeps one process-wide bridge to the platform's Java side and serves the plugin calls and the
 * installed version through it. Public calls take one mutex, then use helpers that expect it to be
 * held. The plugin instance and the version are fetched on first need and kept until SetBridge
 * installs another bridge. VersionDisplay sits on top and turns a failed version read into a log
 * entry.
 */
#include "game/framework/common/Utilties.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/JavaBridge.h"
#include "game/framework/views/UiLabels.h"

namespace {

using engine::IJavaObject;
using engine::JavaAs;
using engine::JavaValue;
using JavaObjectPtr = std::shared_ptr<IJavaObject>;

// Read and written only under BridgeMutex. A version name of "-1" means that neither version value
// has been read yet.
struct BridgeState {
    std::shared_ptr<engine::IJavaBridge> bridge;
    JavaObjectPtr utilities; // the plugin instance, fetched on first use
    std::string versionInMobile = "-1";
    std::int64_t buildCodeInMobile = -1;
};
// A function-local static is built on first use, so callers do not depend on the order in which
// source files initialise their globals. The same holds for State.
std::mutex& BridgeMutex()
{
    static std::mutex mutex;
    return mutex;
}
BridgeState& State()
{
    static BridgeState state;
    return state;
}

/// The running activity: the engine's player class's static field.
JavaObjectPtr CurrentActivity(engine::IJavaBridge& bridge)
{
    // Asked for on each use and not stored in the state, so a replaced activity is picked up by
    // the next fetch.
    JavaObjectPtr activity = JavaAs<JavaObjectPtr>(
        bridge.GetStatic(engine::DesktopJavaBridge::PlayerClass, "currentActivity"), "currentActivity");
    if (activity == nullptr) {
        throw std::runtime_error("Java bridge: no running activity");
    }
    return activity;
}

/// The plugin instance (under the lock); nullptr, logged, when there is no bridge or no plugin.
JavaObjectPtr Plugin(const char* operation)
{
    BridgeState& state = State();
    // A failed fetch leaves the instance null, so each later call tries again; once fetched, the
    // instance is reused without touching the bridge.
    if (state.utilities == nullptr && state.bridge != nullptr) {
        try {
            const JavaValue activity[] = {CurrentActivity(*state.bridge)};
            state.utilities = JavaAs<JavaObjectPtr>(
                state.bridge->CallStatic(Zumbra::Utilties::PluginClass, "getInstance", activity), "getInstance");
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("Utilties: the platform plugin is not available: ") + error.what());
        }
    }
    // Without a bridge this is the only message; after a fetch that threw, it follows the one
    // above and names the operation that was dropped.
    if (state.utilities == nullptr) {
        engine::Log::Error(std::string("Utilties: no platform plugin for ") + operation);
    }
    return state.utilities;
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

void Utilties::SetBridge(std::shared_ptr<engine::IJavaBridge> bridge)
{
    std::lock_guard<std::mutex> lock(BridgeMutex());
    State().bridge = std::move(bridge);
    // The old instance came from the previous bridge, and so did the cached version, so both are
    // dropped under the same lock as the swap.
    State().utilities.reset();
    Constants::Forget();
}

void Utilties::DefineDesktopPlugin(engine::DesktopJavaBridge& bridge, std::shared_ptr<engine::IAndroidHelper> helper)
{
    // One object serves every getInstance call. The method handlers share ownership of the helper
    // and the static method's handler shares ownership of the object, so both live as long as the
    // bridge keeps that handler.
    auto instance = std::make_shared<engine::DesktopJavaObject>();
    instance->DefineMethod("OpenLinkInPlayStore", [helper](std::span<const JavaValue> arguments) -> JavaValue {
        helper->OpenLinkInPlayStore(JavaAs<std::string>(arguments.empty() ? JavaValue{} : arguments[0], "the link"));
        return {};
    });
    instance->DefineMethod("IsConnected", [helper](std::span<const JavaValue>) -> JavaValue { return helper->IsConnected(); });
    instance->DefineMethod("ShowToast", [helper](std::span<const JavaValue> arguments) -> JavaValue {
        helper->ShowToast(JavaAs<std::string>(arguments.empty() ? JavaValue{} : arguments[0], "the toast text"));
        return {};
    });
    bridge.DefineStaticMethod(PluginClass, "getInstance", [instance](std::span<const JavaValue> arguments) -> JavaValue {
        // Matches Plugin, which passes the running activity as the only argument; an empty list or
        // a null activity is refused.
        if (arguments.empty() || JavaAs<JavaObjectPtr>(arguments[0], "the activity") == nullptr) {
            throw std::runtime_error("Java bridge: getInstance needs the running activity");
        }
        return JavaObjectPtr(instance);
    });
}

void Utilties::OpenLinkInPlayStore(const std::string& url)
{
    // The lock stays held while the plugin runs, here and in the two calls below. The mutex is not
    // recursive, so a helper must not call back into Utilties or Constants from these methods.
    std::lock_guard<std::mutex> lock(BridgeMutex());
    if (JavaObjectPtr plugin = Plugin("OpenLinkInPlayStore")) {
        const JavaValue arguments[] = {url};
        plugin->Call("OpenLinkInPlayStore", arguments);
    }
}

bool Utilties::IsConnected()
{
    std::lock_guard<std::mutex> lock(BridgeMutex());
    JavaObjectPtr plugin = Plugin("IsConnected");
    // The null check comes first, so a missing plugin answers false without a call.
    return plugin != nullptr && JavaAs<bool>(plugin->Call("IsConnected"), "IsConnected");
}

void Utilties::ShowToast(const std::string& text)
{
    std::lock_guard<std::mutex> lock(BridgeMutex());
    if (JavaObjectPtr plugin = Plugin("ShowToast")) {
        const JavaValue arguments[] = {text};
        plugin->Call("ShowToast", arguments);
    }
}

// Takes no lock itself: SetBridge already holds the mutex, and locking it twice on one thread is
// not allowed.
void Constants::Forget()
{
    State().versionInMobile = "-1";
    State().buildCodeInMobile = -1;
}

// Expects the caller to hold the mutex. Both getters come through here, so whichever runs first
// fills both values.
void Constants::ReadVersion()
{
    BridgeState& state = State();
    // The name alone marks the cache as filled, so the build code must be stored together with it.
    if (state.versionInMobile != "-1") {
        return;
    }
    if (state.bridge == nullptr) {
        throw std::runtime_error("No package information on this platform");
    }
    engine::IJavaBridge& bridge = *state.bridge;
    // Each handle is released when its scope ends, whether the read succeeds or throws; both values are kept
    // only when the whole read succeeds, so a failure is retried next time.
    const JavaObjectPtr activity = CurrentActivity(bridge);
    const JavaObjectPtr packageManager = JavaAs<JavaObjectPtr>(activity->Call("getPackageManager"), "getPackageManager");
    const std::string packageName = JavaAs<std::string>(activity->Call("getPackageName"), "getPackageName");
    if (packageManager == nullptr) {
        throw std::runtime_error("Java bridge: no package manager");
    }
    // The 0 is the flags argument and asks for no optional package details.
    const JavaValue query[] = {packageName, 0};
    const JavaObjectPtr info = JavaAs<JavaObjectPtr>(packageManager->Call("getPackageInfo", query), "getPackageInfo");
    if (info == nullptr) {
        throw std::runtime_error("Java bridge: no package information");
    }
    std::string name = JavaAs<std::string>(info->Get("versionName"), "versionName");
    const int sdk = JavaAs<int>(bridge.GetStatic(engine::DesktopJavaBridge::BuildVersionClass, "SDK_INT"), "SDK_INT");
    // getLongVersionCode exists from API level 28 on. Level 27 and below offer only the int field
    // versionCode, which is widened here so that both paths give 64 bits.
    const std::int64_t code = sdk > 27 ? JavaAs<std::int64_t>(info->Call("getLongVersionCode"), "getLongVersionCode")
                                       : static_cast<std::int64_t>(JavaAs<int>(info->Get("versionCode"), "versionCode"));
    state.versionInMobile = std::move(name);
    state.buildCodeInMobile = code;
}

std::string Constants::GetBundleVersion()
{
    std::lock_guard<std::mutex> lock(BridgeMutex());
    ReadVersion();
    // Returns a copy made while the lock is held, so a later SetBridge cannot change the caller's
    // string.
    return State().versionInMobile;
}

std::int64_t Constants::GetBuildCode()
{
    std::lock_guard<std::mutex> lock(BridgeMutex());
    ReadVersion();
    return State().buildCodeInMobile;
}

} // namespace Zumbra

namespace Zumbra::Velk::Common::BuildTools {

// Runs from several hooks, so an early call may find the label or the asset not yet set; it then
// returns quietly and a later hook can fill the label.
void VersionDisplay::Show()
{
    auto* label = dynamic_cast<UI::ITextLabel*>(versionLabel.Get());
    if (label == nullptr || !buildVersion) {
        return;
    }
    // Version() throws when there is no bridge or the platform read fails. Catching it here keeps
    // the error out of the component hooks, and the label keeps its previous text.
    try {
        label->SetText(buildVersion->Version());
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("VersionDisplay: ") + error.what());
    }
}

} // namespace Zumbra::Velk::Common::BuildTools
