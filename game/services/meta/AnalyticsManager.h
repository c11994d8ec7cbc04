#pragma once

// Analytics events by kind: names cleaned once from the events asset, sent to every adapter on the
// manager's object; retention days at each start.

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "game/framework/container/Corvane.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/network/RemoteConfigManager.h"
#include "game/services/time/TimeServices.h"

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Zumbra::Velk::Global::Analytics {

enum class AnalyticsEventType : int {
    Disabled = 0,
    Played10Seconds = 1,
    SessionStart = 2,
    RetentionDay0 = 4,
    RetentionDay1 = 5,
    RetentionDay7 = 6,
    RetentionDay30 = 7,
    RetentionUserReturn = 8,
    AdsFSStart = 12,
    AdsRWStart = 13,
    AdsRWCallback = 14,
    QuestStart = 15,
    QuestDone = 100,
    TimeInGame20s = 16,
    TimeInGame1m = 17,
    TimeInGame2m = 26,
    TimeInGame3m = 27,
    TimeInGame5m = 18,
    TimeInGame10m = 29,
    TimeInGame15m = 19,
    TimeInGame30m = 20,
    TimeInGame1h = 21,
    TimeInGame2h = 22,
    TimeInGame8h = 23,
    TimeInGame24h = 24,
    TimeInGame48h = 25,
    GamePlayStatus = 30,
    FNormal020 = 40,
    FNormal20p = 50,
    FPS = 55,
    AudienceNumber = 60,
    TutorialSkipped = 61,
    ShopOpen = 70,
    TrackingCommon = 80,
    TrackingCommonTotal = 90,
    TrackingKill = 101,
    TrackingKillTotal = 110,
    TrackingSpend = 120,
    TrackingSpendTotal = 130,
    TrackingAds = 140,
    TrackingAdsTotal = 150,
    PushMsgClk = 161,
    PushMsgM = 162,
    PushMsgG = 163,
    PushMsgLnk = 164,
};
ENGINE_ENUM(AnalyticsEventType, "Zumbra.Velk.Global.Analytics.AnalyticsEventType",
            {"Disabled", AnalyticsEventType::Disabled}, {"Played10Seconds", AnalyticsEventType::Played10Seconds},
            {"SessionStart", AnalyticsEventType::SessionStart}, {"RetentionDay0", AnalyticsEventType::RetentionDay0},
            {"RetentionDay1", AnalyticsEventType::RetentionDay1},
            {"RetentionDay7", AnalyticsEventType::RetentionDay7},
            {"RetentionDay30", AnalyticsEventType::RetentionDay30},
            {"RetentionUserReturn", AnalyticsEventType::RetentionUserReturn},
            {"AdsFSStart", AnalyticsEventType::AdsFSStart}, {"AdsRWStart", AnalyticsEventType::AdsRWStart},
            {"AdsRWCallback", AnalyticsEventType::AdsRWCallback}, {"QuestStart", AnalyticsEventType::QuestStart},
            {"QuestDone", AnalyticsEventType::QuestDone}, {"TimeInGame20s", AnalyticsEventType::TimeInGame20s},
            {"TimeInGame1m", AnalyticsEventType::TimeInGame1m}, {"TimeInGame2m", AnalyticsEventType::TimeInGame2m},
            {"TimeInGame3m", AnalyticsEventType::TimeInGame3m}, {"TimeInGame5m", AnalyticsEventType::TimeInGame5m},
            {"TimeInGame10m", AnalyticsEventType::TimeInGame10m},
            {"TimeInGame15m", AnalyticsEventType::TimeInGame15m},
            {"TimeInGame30m", AnalyticsEventType::TimeInGame30m}, {"TimeInGame1h", AnalyticsEventType::TimeInGame1h},
            {"TimeInGame2h", AnalyticsEventType::TimeInGame2h}, {"TimeInGame8h", AnalyticsEventType::TimeInGame8h},
            {"TimeInGame24h", AnalyticsEventType::TimeInGame24h},
            {"TimeInGame48h", AnalyticsEventType::TimeInGame48h},
            {"GamePlayStatus", AnalyticsEventType::GamePlayStatus}, {"FNormal020", AnalyticsEventType::FNormal020},
            {"FNormal20p", AnalyticsEventType::FNormal20p}, {"FPS", AnalyticsEventType::FPS},
            {"AudienceNumber", AnalyticsEventType::AudienceNumber},
            {"TutorialSkipped", AnalyticsEventType::TutorialSkipped}, {"ShopOpen", AnalyticsEventType::ShopOpen},
            {"TrackingCommon", AnalyticsEventType::TrackingCommon},
            {"TrackingCommonTotal", AnalyticsEventType::TrackingCommonTotal},
            {"TrackingKill", AnalyticsEventType::TrackingKill},
            {"TrackingKillTotal", AnalyticsEventType::TrackingKillTotal},
            {"TrackingSpend", AnalyticsEventType::TrackingSpend},
            {"TrackingSpendTotal", AnalyticsEventType::TrackingSpendTotal},
            {"TrackingAds", AnalyticsEventType::TrackingAds},
            {"TrackingAdsTotal", AnalyticsEventType::TrackingAdsTotal},
            {"PushMsgClk", AnalyticsEventType::PushMsgClk}, {"PushMsgM", AnalyticsEventType::PushMsgM},
            {"PushMsgG", AnalyticsEventType::PushMsgG}, {"PushMsgLnk", AnalyticsEventType::PushMsgLnk})

/// The member name of a kind ("SessionStart"); the number as text for a value that has none.
std::string ToString(AnalyticsEventType type);

/// Parameters of an event: name to value.
using AnalyticsParameters = std::map<std::string, std::string>;

/// One configured event.
struct AnalyticsEvent {
    ENGINE_TYPE(AnalyticsEvent, void)
    std::string Name;
    AnalyticsEventType Type = AnalyticsEventType::Disabled;
    std::string EventName;
    std::string ValueName;
    std::string Value;
};

/// The events asset: which kinds are sent, under which short names.
class AnalyticsEvents : public engine::Asset {
    ENGINE_TYPE(AnalyticsEvents, engine::Asset)

public:
    /// Empty when the file does not name "Events" (the manager refuses to start then).
    std::optional<std::vector<AnalyticsEvent>> Events;
};

/// A required file or asset is missing.
class FileNotFoundException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One analytics service behind the manager.
class IAnalyticsAdapter {
public:
    ENGINE_INTERFACE(IAnalyticsAdapter, "Zumbra.Velk.Global.Analytics.IAnalyticsAdapter")
    virtual ~IAnalyticsAdapter() = default;
    virtual void Init() = 0;
    virtual void SetUserProperty(const std::string& propName, const std::string& value) = 0;
    virtual void SendEvent(const std::string& eventName, const std::string& valueName, const std::string& value) = 0;
    virtual void SendEventParam(const std::string& eventName, const std::string& valueName, const std::string& value,
                                const AnalyticsParameters& parameters) = 0;
    virtual void SendEvent(const std::string& eventName) = 0;
};

/// Sending analytics by kind.
class IAnalyticsManager : public virtual Corvane::Core::IPostResolved {
public:
    ENGINE_INTERFACE(IAnalyticsManager, "Zumbra.Velk.Global.Analytics.IAnalyticsManager", Corvane::Core::IPostResolved)
    virtual void SendEvent(AnalyticsEventType type) = 0;
    /// The configured value followed by eventValue is sent.
    virtual void SendEvent(AnalyticsEventType type, const std::string& eventValue) = 0;
    virtual void SendEventParams(AnalyticsEventType type, const std::string& eventValue,
                                 const AnalyticsParameters& parameters) = 0;
    virtual void SendEventParams(AnalyticsEventType type, const AnalyticsParameters& parameters) = 0;
    /// Both texts must be non-empty and analytics enabled.
    virtual void SetUserProperty(const std::string& propName, const std::string& value) = 0;
    virtual void SetAnalyticsEnabled(bool isEnabled) = 0;
};

/// The analytics service, a bean of the global context.
class AnalyticsManager final : public engine::Component,
                               public IAnalyticsManager,
                               public RemoteConfig::IRemoteConfigAnalytics {
    ENGINE_COMPONENT(AnalyticsManager, engine::Component)

public:
    static constexpr std::size_t EventNameMaxLength = 2;
    static constexpr std::size_t ValueNameMaxLength = 10;
    static constexpr std::size_t ValueMaxLength = 10;

    AnalyticsManager() = default;
    AnalyticsManager(const AnalyticsManager& other)
        : engine::Component(other), analyticsEvents(other.analyticsEvents), isEnabled(other.isEnabled)
    {
    }

    /// In files, the content path of the events asset.
    engine::AssetRef<AnalyticsEvents> analyticsEvents;
    bool isEnabled = true;
    Preferences::IPreferenceManager* preferenceManager = nullptr;
    Time::ITimeManager* timeManager = nullptr;
    /// The adapters; filled from the manager's own object at start (kept as given when it has none).
    std::vector<IAnalyticsAdapter*> adapters;

    /// Cleans the configured names, collects and starts the adapters, sends SessionStart and retention.
    /// Throws FileNotFoundException without the asset or its events, std::invalid_argument for a kind
    /// configured twice.
    void PostResolved() override;
    void SendEvent(AnalyticsEventType type) override { SendEvent(type, std::string()); }
    void SendEvent(AnalyticsEventType type, const std::string& eventValue) override;
    void SendEventParams(AnalyticsEventType type, const std::string& eventValue,
                         const AnalyticsParameters& parameters) override;
    void SendEventParams(AnalyticsEventType type, const AnalyticsParameters& parameters) override
    {
        SendEventParams(type, std::string(), parameters);
    }
    void SendEventParams(AnalyticsEventType type, const std::string& paramName, const std::string& paramValue);
    void SetUserProperty(const std::string& propName, const std::string& value) override;
    void SetAnalyticsEnabled(bool enabled) override { isEnabled = enabled; }
    /// The remote configuration's audience number.
    void SendAudienceNumber(const std::string& audienceNumber) override
    {
        SendEvent(AnalyticsEventType::AudienceNumber, audienceNumber);
    }

    /// Trims, keeps ASCII letters, digits and "_", cuts to maxLen (an error line when it had to cut).
    static std::string FixValue(std::string_view text, std::size_t maxLen);
    bool IsEnabled() const { return isEnabled; }

private:
    void CheckRetention();
    const AnalyticsEvent* Find(AnalyticsEventType type) const;

    std::map<AnalyticsEventType, AnalyticsEvent*> eventDictionary;
    AnalyticsParameters tempParamDict;
    static const std::map<int, AnalyticsEventType> retentions;
};

/// Logs every call and keeps the lines.
class DummyAnalyticsAdapter final : public engine::Component, public IAnalyticsAdapter {
    ENGINE_COMPONENT(DummyAnalyticsAdapter, engine::Component)
public:
    /// Every line written since the last Init or ResetLog.
    static std::vector<std::string> LogList;
    static void ResetLog() { LogList.clear(); }

    void Init() override { ResetLog(); }
    void SetUserProperty(const std::string& propName, const std::string& value) override;
    void SendEvent(const std::string& eventName, const std::string& valueName, const std::string& value) override;
    void SendEvent(const std::string& eventName, const std::string& valueName, int value);
    void SendEventParam(const std::string& eventName, const std::string& valueName, const std::string& value,
                        const AnalyticsParameters& parameters) override;
    void SendEvent(const std::string& eventName) override;

private:
    static void Write(const std::string& line);
};

/// Base of the adapters for outside services.
class BaseAnalyticsAdapter : public engine::Component, public IAnalyticsAdapter {
    ENGINE_TYPE(BaseAnalyticsAdapter, engine::Component)
public:
    static constexpr const char* Separator = "_";
    void SendEventParam(const std::string&, const std::string&, const std::string&, const AnalyticsParameters&) override {}
    void SetUserProperty(const std::string&, const std::string&) override {}
    /// eventName, then "_" and valueName when set, then "_" and value unless value is "".
    std::string ConcatEventName(const std::string& eventName, const std::string& valueName,
                                const std::optional<std::string>& value);

protected:
    std::string sb;
};

/// The outside analytics service's adapter: connected to nothing here.
class FirebaseAnalyticsAdapter final : public BaseAnalyticsAdapter {
    ENGINE_COMPONENT(FirebaseAnalyticsAdapter, BaseAnalyticsAdapter)
public:
    void Init() override {}
    void SendEvent(const std::string&) override {}
    void SendEvent(const std::string&, const std::string&, const std::string&) override {}
    void InitializeFirebase() { isInisialized = true; }
    bool IsInitialized() const { return isInisialized; }

private:
    bool isInisialized = false;
};

/// The engine's analytics adapter: connected to nothing here.
class EngineAnalyticsAdapter final : public BaseAnalyticsAdapter {
    ENGINE_COMPONENT(EngineAnalyticsAdapter, BaseAnalyticsAdapter)
public:
    void Init() override {}
    void SendEvent(const std::string&) override {}
    void SendEvent(const std::string&, const std::string&, const std::string&) override {}
};

} // namespace Zumbra::Velk::Global::Analytics
