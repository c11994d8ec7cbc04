#pragma once

// Graphics quality: a list of configurations from lowest to highest; the chosen one sets the
// engine's quality level, the shader level of detail and optionally a reduced resolution.

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/render/assets/Material.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/events/EventController.h"
#include "game/framework/events/EventFamilies.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/network/IRemoteConfigManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zumbra::Shaders {
enum class ShaderLOD : int { ULTRA = 900, HIGH = 800, MID = 700, LOW = 600 };
ENGINE_ENUM(ShaderLOD, "Zumbra.Shaders.ShaderLOD", {"ULTRA", ShaderLOD::ULTRA}, {"HIGH", ShaderLOD::HIGH},
            {"MID", ShaderLOD::MID}, {"LOW", ShaderLOD::LOW})
} // namespace Zumbra::Shaders

namespace Zumbra::Velk::Global::Quality {

/// One graphics configuration, a content asset.
class QualityConfig : public engine::Asset {
    ENGINE_TYPE(QualityConfig, engine::Asset)

public:
    int engineQualitySettingsIndex = 0;
    std::string titleKey = "localizationKey";
    std::string analyticKey = "analyticKey";
    float farClipPlane = 200.0f;
    Shaders::ShaderLOD maxShaderLOD = Shaders::ShaderLOD::LOW;
    float screenSizeScale = 1.0f;
    int maxParkingCarCount = 5;
    bool enabledBloom = false;
    bool isAvailableWithLowMemory = false;
};

/// One configuration offered on this device, with its own index into the list.
struct QualityOption {
    int Index = 0;
    std::string TitleKey;
};

/// A screen size in pixels.
struct QualityResolution {
    int Width = 0;
    int Height = 0;
    bool operator==(const QualityResolution&) const = default;
};

using QualityEvents = Common::EventController::IEventController<QualityChangeEvent, QualityChangeEventParametrs>;

class IQualityManager : public virtual Corvane::Core::IPostResolved, public QualityEvents {
public:
    ENGINE_INTERFACE(IQualityManager, "Zumbra.Velk.Global.Quality.IQualityManager", Corvane::Core::IPostResolved,
                     QualityEvents)
    virtual int GetCurrentConfigIndex() const = 0;
    /// Title keys of the configurations offered on this device, in list order.
    virtual std::vector<std::string> GetAvailableConfigsName() const = 0;
    /// The offered configurations with their indices (what an options list should carry).
    virtual std::vector<QualityOption> GetAvailableConfigs() const = 0;
    /// Chooses and applies a configuration; throws std::out_of_range outside the list and
    /// std::invalid_argument for an empty slot.
    virtual void SetConfig(int index) = 0;
    /// Throws std::out_of_range while no configuration is current.
    virtual float GetMaxFarClipPlane() const = 0;
    virtual std::string GetCurrentQualityAnalyticId() const = 0;
    virtual int GetMaxParkingCarCount() const = 0;
};

/// The quality service, a bean of the global context.
class QualityManager final : public engine::Component, public IQualityManager {
    ENGINE_COMPONENT(QualityManager, engine::Component)

public:
    static constexpr int MinHeightResolution = 336;
    static constexpr int MinMemory = 1500;

    QualityManager() = default;
    QualityManager(const QualityManager& other)
        : engine::Component(other), defaultConfigIndex(other.defaultConfigIndex), configs(other.configs),
          preloadShaders(other.preloadShaders)
    {
    }
    ~QualityManager() override;

    Preferences::IPreferenceManager* preferenceManager = nullptr;
    Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    RemoteConfig::IRemoteConfigManager* remoteConfigManager = nullptr;
    int defaultConfigIndex = 1;
    /// From lowest to highest; in files, content paths of QualityConfig assets (or embedded ones).
    std::vector<engine::AssetRef<QualityConfig>> configs;

    /// What the manager asks of the device; the engine's screen, quality levels and memory by default.
    struct Platform {
        std::function<int()> systemMemoryMB;
        std::function<QualityResolution()> nativeResolution;
        std::function<void(QualityResolution)> setResolution;
        std::function<void(int)> setEngineQualityLevel;
        std::function<void(int)> setShaderLOD;
        static Platform Engine();
    };
    Platform platform = Platform::Engine();
    /// Shaders compiled at start, unless already warmed up (none: nothing to compile).
    std::shared_ptr<engine::ShaderVariantCollection> preloadShaders;

    int GetCurrentConfigIndex() const override { return currentConfigIndex; }
    std::vector<std::string> GetAvailableConfigsName() const override;
    std::vector<QualityOption> GetAvailableConfigs() const override;
    void SetConfig(int index) override;
    float GetMaxFarClipPlane() const override { return Current().farClipPlane; }
    std::string GetCurrentQualityAnalyticId() const override { return Current().analyticKey; }
    int GetMaxParkingCarCount() const override { return Current().maxParkingCarCount; }
    /// Applies the stored configuration (the default one when the stored index is outside the list).
    void PostResolved() override;
    void AddListenerOf(std::type_index eventClass, const Common::EventController::Listener<QualityChangeEventParametrs>& listener,
                       Common::EventController::EventContextType context) override;
    void RemoveListenerOf(std::type_index eventClass,
                          const Common::EventController::Listener<QualityChangeEventParametrs>& listener,
                          Common::EventController::EventContextType context) override;
    int GetConfigsCount() const { return static_cast<int>(configs.size()); }
    bool BloomIsEnabled() const { return Current().enabledBloom; }
    bool isOnHightQuality() const;
    bool IsLowMemory() const { return systemMemorySize < MinMemory; }

    /// The scaled resolution: scale × native, but never below 336 pixels high when the native one is higher.
    static QualityResolution ScaledResolution(QualityResolution native, float scale);

private:
    const QualityConfig& Current() const;
    bool IsOffered(const QualityConfig* config) const;

    int systemMemorySize = 0;
    int currentConfigIndex = -1;
    QualityResolution defaultDeviceResolution;
    std::unique_ptr<Common::EventController::EventController<QualityChangeEvent, QualityChangeEventParametrs>> eventController;
};

} // namespace Zumbra::Velk::Global::Quality
