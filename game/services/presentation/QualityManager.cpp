/*
 * Picks one graphics configuration out of a list and pushes its settings to the device.
 * PostResolved reads the device's memory and native resolution, loads the stored index, repairs it
 * when it points nowhere usable and passes it to SetConfig. SetConfig is the one place that
 * changes the current index: it saves the index, sets quality level and shader detail, optionally
 * scales the screen, and raises QualityChangeEvent last. The query methods read the same list,
 * index and memory size, so they give meaningful answers only after PostResolved has run.
 */
#include "game/services/presentation/QualityManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/render/components/Camera.h"
#include "engine/render/assets/Material.h"
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Global::Quality::QualityConfig, "Zumbra.Velk.Global.Quality.QualityConfig")
{
    ENGINE_FIELD(engineQualitySettingsIndex);
    ENGINE_FIELD(titleKey);
    ENGINE_FIELD(analyticKey);
    ENGINE_FIELD(farClipPlane);
    ENGINE_FIELD(maxShaderLOD);
    ENGINE_FIELD(screenSizeScale);
    ENGINE_FIELD(maxParkingCarCount);
    ENGINE_FIELD(enabledBloom);
    ENGINE_FIELD(isAvailableWithLowMemory);
}

ENGINE_REFLECT(Zumbra::Velk::Global::Quality::QualityManager, "Zumbra.Velk.Global.Quality.QualityManager")
{
    using namespace Zumbra::Velk::Global;
    t.Implements<Quality::IQualityManager>();
    t.Mark(engine::TypeMark::Singleton);
    // PostResolved already uses these services: the scene manager for its event controller, the
    // preferences for the stored index, and the remote configuration when SetConfig decides about
    // scaling.
    t.Mark<Scenes::ILoadSceneManager, Preferences::IPreferenceManager, RemoteConfig::IRemoteConfigManager>(
        engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(defaultConfigIndex);
    ENGINE_FIELD(configs);
    ENGINE_INJECT(preferenceManager);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(remoteConfigManager);
}

namespace Zumbra::Velk::Global::Quality {

// Each entry is a replaceable function, and one may also be left empty: PostResolved and SetConfig
// test an entry before calling it and skip that step otherwise.
QualityManager::Platform QualityManager::Platform::Engine()
{
    Platform p;
    p.systemMemoryMB = [] { return engine::Device::SystemMemoryMB(); };
    p.nativeResolution = [] {
        QualityResolution r;
        engine::Screen::NativeResolution(r.Width, r.Height);
        return r;
    };
    p.setResolution = [](QualityResolution r) { engine::Screen::SetResolution(r.Width, r.Height, true); };
    p.setEngineQualityLevel = [](int level) { engine::QualitySettings::SetQualityLevel(level, true); };
    p.setShaderLOD = [](int lod) { engine::Shader::SetGlobalMaximumLOD(lod); };
    return p;
}

QualityManager::~QualityManager() = default;

// Rounds both sides to the nearest pixel, then applies the height floor while keeping the native
// aspect ratio. For 1920x1080 at 0.25 the first result is 480x270; 270 is below 336, so the height
// becomes 336 and the width 336 / 1080 * 1920, rounded to 597. A native 480x320 at 0.5 stays
// 240x160, because its own height does not exceed the floor.
QualityResolution QualityManager::ScaledResolution(QualityResolution native, float scale)
{
    QualityResolution scaled{static_cast<int>(std::lround(scale * static_cast<float>(native.Width))),
                             static_cast<int>(std::lround(scale * static_cast<float>(native.Height)))};
    if (native.Height > MinHeightResolution && scaled.Height < MinHeightResolution) {
        scaled.Height = MinHeightResolution;
        scaled.Width = static_cast<int>(std::lround(static_cast<double>(MinHeightResolution) /
                                                    static_cast<double>(native.Height) * native.Width));
    }
    return scaled;
}

void QualityManager::PostResolved()
{
    // Created before SetConfig runs below, so that listeners can be reached by the first change
    // event.
    eventController = std::make_unique<Common::EventController::EventController<QualityChangeEvent, QualityChangeEventParametrs>>(
        loadSceneManager, true);
    if (platform.nativeResolution) {
        // Read once, before any scaling is applied. SetConfig scales from this value each time, so
        // going from 0.5 to 1.0 gives the full size again and factors never multiply up.
        defaultDeviceResolution = platform.nativeResolution();
    }
    int index = preferenceManager != nullptr
                    ? preferenceManager->LoadValue<int>("QualitySettingsIndexKey", defaultConfigIndex)
                    : defaultConfigIndex;
    if (preloadShaders != nullptr && !preloadShaders->IsWarmedUp()) {
        preloadShaders->WarmUp();
    }
    // Without a memory probe the size counts as exactly MinMemory, which passes the >= tests, so
    // the device is not treated as low on memory.
    systemMemorySize = platform.systemMemoryMB ? platform.systemMemoryMB() : MinMemory;
    if (configs.empty()) {
        engine::Log::Warning("QualityManager: no quality configurations");
        return;
    }
    // A list that changed between versions may no longer hold the stored index.
    const int count = static_cast<int>(configs.size());
    if (index < 0 || index >= count) {
        engine::Log::Warning("QualityManager: stored quality " + std::to_string(index) + " is outside the list");
        // With three configurations, a default of 1 and a stored 7, the index becomes 1; if the
        // default lies outside the list as well, it becomes 0.
        index = defaultConfigIndex >= 0 && defaultConfigIndex < count ? defaultConfigIndex : 0;
    }
    if (!configs[static_cast<std::size_t>(index)]) {
        engine::Log::Warning("QualityManager: quality " + std::to_string(index) + " is an empty slot");
        const auto first = std::find_if(configs.begin(), configs.end(), [](const auto& config) { return bool(config); });
        if (first == configs.end()) {
            // With nothing but empty slots no configuration becomes current: the index stays -1
            // and Current() keeps throwing.
            return;
        }
        index = static_cast<int>(first - configs.begin());
    }
    // The index starts at -1, so the first call is not cut short by the same-index test. It also
    // saves the index, so a repaired choice replaces the unusable stored one.
    SetConfig(index);
}

// Empty slots arrive as null and are never offered. The limit is inclusive: a device with exactly
// MinMemory gets the whole list.
bool QualityManager::IsOffered(const QualityConfig* config) const
{
    return config != nullptr && (systemMemorySize >= MinMemory || config->isAvailableWithLowMemory);
}

std::vector<std::string> QualityManager::GetAvailableConfigsName() const
{
    std::vector<std::string> names;
    for (const QualityOption& option : GetAvailableConfigs()) {
        names.push_back(option.TitleKey);
    }
    return names;
}

std::vector<QualityOption> QualityManager::GetAvailableConfigs() const
{
    std::vector<QualityOption> options;
    for (std::size_t i = 0; i < configs.size(); ++i) {
        // Skipped entries leave gaps, so the option keeps its index in the full list. If slot 1 is
        // not offered, the second option carries Index 2, and that is the number to hand to
        // SetConfig.
        if (IsOffered(configs[i].Get())) {
            options.push_back({static_cast<int>(i), configs[i]->titleKey});
        }
    }
    return options;
}

const QualityConfig& QualityManager::Current() const
{
    if (currentConfigIndex < 0 || currentConfigIndex >= static_cast<int>(configs.size())) {
        throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection.");
    }
    // SetConfig never makes an empty slot current.
    return *configs[static_cast<std::size_t>(currentConfigIndex)];
}

// All checks come before the first change, so a throw leaves the current index, the saved value
// and the device untouched. Choosing the current index again returns early, without saving,
// applying or raising an event. Availability on this device is not checked here; callers choose
// from GetAvailableConfigs.
void QualityManager::SetConfig(int index)
{
    if (index < 0 || index >= static_cast<int>(configs.size())) {
        throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection.");
    }
    if (index == currentConfigIndex) {
        return;
    }
    if (!configs[static_cast<std::size_t>(index)]) {
        throw std::invalid_argument("QualityManager: configuration " + std::to_string(index) + " is empty");
    }
    currentConfigIndex = index;
    if (preferenceManager != nullptr) {
        preferenceManager->SaveValue<int>("QualitySettingsIndexKey", index);
    }
    const QualityConfig& config = *configs[static_cast<std::size_t>(index)];
    if (platform.setEngineQualityLevel) {
        platform.setEngineQualityLevel(config.engineQualitySettingsIndex);
    }
    if (platform.setShaderLOD) {
        platform.setShaderLOD(static_cast<int>(config.maxShaderLOD));
    }
    if (remoteConfigManager != nullptr &&
        remoteConfigManager->GetBoolValue(RemoteConfig::RemoteConfigParameterName::ApplyResolutionScale) &&
        platform.setResolution) {
        platform.setResolution(ScaledResolution(defaultDeviceResolution, config.screenSizeScale));
    }
    // Raised last, so listeners that query the manager already see the new configuration with its
    // settings applied.
    if (eventController != nullptr) {
        eventController->RaiseEvent<QualityChangeEvent>({});
    }
}

bool QualityManager::isOnHightQuality() const
{
    const QualityConfig& config = Current();
    return systemMemorySize >= MinMemory || config.isAvailableWithLowMemory;
}

// Subscriptions need the event controller that PostResolved creates; until then adding or removing
// a listener does nothing.
void QualityManager::AddListenerOf(std::type_index eventClass,
                                   const Common::EventController::Listener<QualityChangeEventParametrs>& listener,
                                   Common::EventController::EventContextType context)
{
    if (eventController != nullptr) {
        eventController->AddListenerOf(eventClass, listener, context);
    }
}

void QualityManager::RemoveListenerOf(std::type_index eventClass,
                                      const Common::EventController::Listener<QualityChangeEventParametrs>& listener,
                                      Common::EventController::EventContextType context)
{
    if (eventController != nullptr) {
        eventController->RemoveListenerOf(eventClass, listener, context);
    }
}

} // namespace Zumbra::Velk::Global::Quality
