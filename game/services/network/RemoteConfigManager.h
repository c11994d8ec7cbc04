#pragma once

#include "engine/core/Component.h"
#include "engine/platform/Json.h"
#include "game/framework/events/EventController.h"
#include "game/framework/threads/ThreadExecutors.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/network/IRemoteConfigManager.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Zumbra::Velk::Global::RemoteConfig {

enum class RemoteConfigParameterType : int { String = 0, Long = 1, Double = 2, Boolean = 3 };

/// One parameter: its member name in the descriptor and its current value in its own type.
struct RemoteConfigParameter {
    using Boxed = std::variant<std::string, std::int64_t, double, bool>;
    std::string Key;
    Boxed Value;
    RemoteConfigParameterName ParameterName = RemoteConfigParameterName::MobHealth;
    RemoteConfigParameterType ParameterType = RemoteConfigParameterType::String;
};

/// Where the remote values come from: the downloaded descriptor's "RemoteAndroid" node.
class IRemoteDataSource : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IRemoteDataSource, "Zumbra.Velk.Global.RemoteConfig.IRemoteDataSource", Corvane::Core::IBean)
    /// Runs the source's own start-up now unless it has run (it may read a cached descriptor there).
    virtual void EnsureStarted() = 0;
    /// The descriptor's remote-configuration node (empty before any data).
    virtual engine::JsonNode RemoteNode() const = 0;
    /// True once data has been reported this run.
    virtual bool IsRemoteDataLoaded() const = 0;
    /// Calls back once when data arrives (isCached: read from the cached descriptor).
    virtual void OnRemoteDataLoaded(std::function<void(bool isCached)> callback) = 0;
};

/// What the remote configuration tells analytics when its values are final.
class IRemoteConfigAnalytics : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IRemoteConfigAnalytics, "Zumbra.Velk.Global.RemoteConfig.IRemoteConfigAnalytics",
                     Corvane::Core::IBean)
    /// Switches analytics on or off.
    virtual void SetAnalyticsEnabled(bool enabled) = 0;
    /// Sends the audience number event (analytics event 60) with the number as text.
    virtual void SendAudienceNumber(const std::string& audienceNumber) = 0;
    /// Sets a user property.
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

/// Reads the parameters from the remote node once fresh data has arrived.
class SelfRemoteLoader {
public:
    /// Records the action and the logger, starts the source and watches it; a second start does nothing.
    void Start(IRemoteDataSource* source, std::function<void()> onRemoteConfigLoaded,
               std::shared_ptr<Common::Logger::ILogger> logger);
    /// Overwrites each parameter from the remote node; a parameter that cannot be read keeps its value.
    void ReadParameters(std::vector<RemoteConfigParameter>& parameters) const;
    bool IsStarted() const { return isInisialized; }
    /// Always true (kept for conditional parameters).
    bool isConditionMatched(const engine::JsonNode&) const { return true; }

private:
    void OnData(bool isCached);

    bool isInisialized = false;
    std::function<void()> onRemoteConfigLoaded;
    std::shared_ptr<Common::Logger::ILogger> logger;
    engine::JsonNode mRemoteNode;
    IRemoteDataSource* source_ = nullptr;
};

/// The fixed table of remote parameters with their built-in defaults.
class RemoteConfigManager final : public engine::Component,
                                  public IRemoteConfigManager,
                                  public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(RemoteConfigManager, engine::Component)

public:
    static constexpr std::int64_t DefaultLongParameter = 1;
    static constexpr double DefaultDoubleParameter = 1.0;
    static constexpr const char* DefaultStringParameter = "";
    /// The default ad unit ids (the game's ad units; overridden remotely).
    static constexpr const char* DefaultBannerId = "velk-banner-unit";
    static constexpr const char* DefaultInterstitialId = "velk-interstitial-unit";
    static constexpr const char* DefaultRewardId = "velk-reward-unit";

    RemoteConfigManager();
    RemoteConfigManager(const RemoteConfigManager& other);
    ~RemoteConfigManager() override;

    std::int64_t GetLongValue(RemoteConfigParameterName parameterName) const override;
    double GetDoubleValue(RemoteConfigParameterName parameterName) const override;
    std::string GetStringValue(RemoteConfigParameterName parameterName) const override;
    bool GetBoolValue(RemoteConfigParameterName parameterName) const override;
    void AddListenerOf(std::type_index eventClass,
                       const Common::EventController::Listener<Common::EventController::OnLoadRemoteConfigEventParametrs>& listener,
                       Common::EventController::EventContextType context) override;
    void RemoveListenerOf(std::type_index eventClass,
                          const Common::EventController::Listener<Common::EventController::OnLoadRemoteConfigEventParametrs>& listener,
                          Common::EventController::EventContextType context) override;
    void PostResolved() override;

    /// The descriptor source and analytics (set before PostResolved; either may be absent).
    void SetRemoteDataSource(IRemoteDataSource* source) { remoteDataSource_ = source; }
    void SetAnalytics(IRemoteConfigAnalytics* analytics) { analyticsOverride_ = analytics; }
    /// The built-in table, in order.
    const std::vector<RemoteConfigParameter>& DefaultParameters() const { return defaultParameters; }

private:
    /// Creates the event controller on first need (listeners may subscribe before start-up).
    void EnsureController();
    void OnRemoteConfigLoaded();
    const RemoteConfigParameter* Find(RemoteConfigParameterName name) const;

    IRemoteConfigAnalytics* Analytics() const;

    // Injected as lists: the descriptor source and analytics are optional for a run.
    std::vector<IRemoteConfigAnalytics*> analyticsManager;
    std::vector<IRemoteDataSource*> remoteDataSources;
    IRemoteConfigAnalytics* analyticsOverride_ = nullptr;
    Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    MainThread::IMainThreadExecutor* mainThreadExecutor = nullptr;
    std::vector<RemoteConfigParameter> defaultParameters;
    std::vector<RemoteConfigParameter> remoteConfigParameters;
    std::unordered_map<int, std::size_t> parameterIndex_;
    std::map<std::string, RemoteConfigParameter::Boxed> defaultValues;
    std::unique_ptr<SelfRemoteLoader> configLoader;
    std::unique_ptr<Common::EventController::EventController<Common::EventController::OnLoadRemoteConfigEvent,
                                                             Common::EventController::OnLoadRemoteConfigEventParametrs>>
        eventController;
    IRemoteDataSource* remoteDataSource_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// Counts the application's launches in the engine store under "appLaunchCount".
class UseOfRemoteConfig final : public engine::Component {
    ENGINE_COMPONENT(UseOfRemoteConfig, engine::Component)

public:
    int appLaunchCount = 0;
    void OnStart() override;
    /// Does nothing.
    void showRateUs() {}
};

} // namespace Zumbra::Velk::Global::RemoteConfig
