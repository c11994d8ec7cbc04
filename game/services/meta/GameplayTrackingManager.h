#pragma once

// Gameplay tracking: play time in total and per actor, counters, and the timed analytics events of
// other services stamped with the total play time.

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/threads/SlowUpdateProc.h"
#include "game/services/meta/AnalyticsManager.h"
#include "game/services/scenes/GameModeManager.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/network/IRemoteConfigManager.h"
#include "game/services/preferences/PreferenceValue.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Zumbra::Velk::Global::TimeTracking {

/// Name and value pairs of a timed event.
using TimedParameters = std::vector<std::pair<std::string, std::string>>;

/// Analytics events stamped with the total play time ("time" first, then the given pairs).
class ITimedAnalyticManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ITimedAnalyticManager, "Zumbra.Velk.Global.TimeTracking.ITimedAnalyticManager", Corvane::Core::IBean)
    virtual void SendEvent(Analytics::AnalyticsEventType type) = 0;
    virtual void SendEvent(Analytics::AnalyticsEventType type, const std::string& eventValue) = 0;
    virtual void SendEvent(Analytics::AnalyticsEventType type, const std::string& eventValue,
                           const TimedParameters& parameters) = 0;
};


enum class TrackingType : int { None = 0, KillDestroy = 10, ItemSpend = 20, Ads = 30 };
ENGINE_ENUM(TrackingType, "Zumbra.Velk.Global.TimeTracking.TrackingType", {"None", TrackingType::None},
            {"KillDestroy", TrackingType::KillDestroy}, {"ItemSpend", TrackingType::ItemSpend}, {"Ads", TrackingType::Ads})

enum class TrackingId : int {
    PlayerDied = 20, Kick = 40, NPCKilled = 50, PoliceNPCKilled = 60, CivilianNPCKilled = 70, ArmyNPCKilled = 80,
    GangsterNPCKilled = 90, AerostatAttached = 100, AerostatTied = 110, PDOMoved = 120, PoliceStar1 = 130,
    PoliceStar2 = 140, PoliceStar3 = 150, PoliceStar4 = 160, PoliceStar5 = 170, VehicleDestroyed = 180,
    PoliceVehicleDestroyed = 185, GotCar = 190, GotTank = 200, GotMoto = 210, GotHeli = 220, GotAir = 221,
    NPCKilledInVehicle = 230, MoneyEarned = 240, MoneySpent = 250, GemsEarned = 260, GemsSpent = 270, LvlEarned = 280,
    SpSpent = 290, FreeGemsMoney = 300, HealUsed = 310, ArmorUsed = 320, RepairKitUsed = 330, KnockNPC = 340,
    AdsBribe = 350, AdsDontDie = 370, AdsDoubleReward = 390, GotBicycle = 400,
};
ENGINE_ENUM(TrackingId, "Zumbra.Velk.Global.TimeTracking.TrackingId", {"PlayerDied", TrackingId::PlayerDied},
            {"Kick", TrackingId::Kick}, {"NPCKilled", TrackingId::NPCKilled}, {"PoliceNPCKilled", TrackingId::PoliceNPCKilled},
            {"CivilianNPCKilled", TrackingId::CivilianNPCKilled}, {"ArmyNPCKilled", TrackingId::ArmyNPCKilled},
            {"GangsterNPCKilled", TrackingId::GangsterNPCKilled}, {"AerostatAttached", TrackingId::AerostatAttached},
            {"AerostatTied", TrackingId::AerostatTied}, {"PDOMoved", TrackingId::PDOMoved},
            {"PoliceStar1", TrackingId::PoliceStar1}, {"PoliceStar2", TrackingId::PoliceStar2},
            {"PoliceStar3", TrackingId::PoliceStar3}, {"PoliceStar4", TrackingId::PoliceStar4},
            {"PoliceStar5", TrackingId::PoliceStar5}, {"VehicleDestroyed", TrackingId::VehicleDestroyed},
            {"PoliceVehicleDestroyed", TrackingId::PoliceVehicleDestroyed}, {"GotCar", TrackingId::GotCar},
            {"GotTank", TrackingId::GotTank}, {"GotMoto", TrackingId::GotMoto}, {"GotHeli", TrackingId::GotHeli},
            {"GotAir", TrackingId::GotAir}, {"NPCKilledInVehicle", TrackingId::NPCKilledInVehicle},
            {"MoneyEarned", TrackingId::MoneyEarned}, {"MoneySpent", TrackingId::MoneySpent},
            {"GemsEarned", TrackingId::GemsEarned}, {"GemsSpent", TrackingId::GemsSpent},
            {"LvlEarned", TrackingId::LvlEarned}, {"SpSpent", TrackingId::SpSpent},
            {"FreeGemsMoney", TrackingId::FreeGemsMoney}, {"HealUsed", TrackingId::HealUsed},
            {"ArmorUsed", TrackingId::ArmorUsed}, {"RepairKitUsed", TrackingId::RepairKitUsed},
            {"KnockNPC", TrackingId::KnockNPC}, {"AdsBribe", TrackingId::AdsBribe},
            {"AdsDontDie", TrackingId::AdsDontDie}, {"AdsDoubleReward", TrackingId::AdsDoubleReward},
            {"GotBicycle", TrackingId::GotBicycle})

/// The stored per-actor play times ("ActorsTracks"): parameter name to seconds.
class ActorTracksValue final : public Preferences::IPreferenceObject {
public:
    static const std::string& StoredTypeName();
    std::map<std::string, int> Items;
    const std::string& TypeName() const override { return StoredTypeName(); }
    bool IsJsonObject() const override { return true; }
    void WriteJson(engine::JsonWriter& writer) const override;
    std::shared_ptr<IPreferenceObject> CloneObject() const override { return std::make_shared<ActorTracksValue>(*this); }
    bool CopyFrom(const IPreferenceObject& source) override { return Preferences::CopyItemsFrom(*this, source); }
};

/// The stored counters since the first start ("TrackingEntities").
class TrackingEntitiesValue final : public Preferences::IPreferenceObject {
public:
    static const std::string& StoredTypeName();
    std::map<TrackingId, int> Items;
    const std::string& TypeName() const override { return StoredTypeName(); }
    bool IsJsonObject() const override { return true; }
    void WriteJson(engine::JsonWriter& writer) const override;
    std::shared_ptr<IPreferenceObject> CloneObject() const override
    {
        return std::make_shared<TrackingEntitiesValue>(*this);
    }
    bool CopyFrom(const IPreferenceObject& source) override { return Preferences::CopyItemsFrom(*this, source); }
};

/// Lets the preference store read the two stored tracking values back; the tracking code calls it
/// before it loads them (repeated calls do nothing more). Cannot fail.
void RegisterTrackingPreferenceTypes();

/// Gameplay happenings and play time as the rest of the game reports them.
class IGameplayTrackingManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IGameplayTrackingManager, "Zumbra.Velk.Global.TimeTracking.IGameplayTrackingManager", Corvane::Core::IBean)
    /// The current player actor by class name, every physics step.
    virtual void ActiveActor(std::string_view actorClass) = 0;
    virtual void PlayerPosition(const engine::Vector3& position) = 0;
    /// Adds to the counters (dropped before tracking starts).
    virtual void TrackEvent(TrackingId id, int eventCount) = 0;
};

/// The counters since the last report and since the first start.
class TrackingEntityProcessor {
public:
    struct Pair {
        std::string Key;
        TrackingType Type = TrackingType::None;
    };
    static const std::map<TrackingId, Pair>& TrackingKeys();
    /// Checks the key table (throws std::logic_error on a fault), loads the stored permanent counters
    /// and starts counting.
    void Init(Preferences::IPreferenceManager* preferenceManager);
    void Increment(TrackingId id, int valueToAdd);
    /// Adds the counters of a type ("total_" keys for the permanent ones).
    void Fill(TimedParameters& parameters, TrackingType trackingType, bool isTotal) const;
    /// Saves the permanent counters and empties the current ones.
    void SaveAndRenew();
    bool IsInited() const { return isInited; }
    /// A permanent counter; 0 when it never counted.
    int PermanentCount(TrackingId id) const;

private:
    std::map<TrackingId, int> currentCounter;
    std::map<TrackingId, int> permanentCounter;
    Preferences::IPreferenceManager* preferenceManager = nullptr;
    bool isInited = false;
};

/// The tracking service, a bean of the global context stepped each physics step.
class GameplayTrackingManager final : public engine::Component,
                                      public IGameplayTrackingManager,
                                      public ITimedAnalyticManager,
                                      public Corvane::Core::IPostResolved,
                                      public IFixedUpdate {
    ENGINE_COMPONENT(GameplayTrackingManager, engine::Component)

public:
    static constexpr int OneMinute = 60;
    static constexpr int OneHour = 3600;
    static constexpr float FirstCheckDelay = 20.0f;
    static constexpr float SlowUpdateDeltaTime = 20.0f;
    static constexpr const char* TimeParamName = "time";
    static constexpr const char* PosXParamName = "posX";
    static constexpr const char* PosZParamName = "posZ";
    static constexpr int MinimumTrackingUpdateTime = 20;

    GameplayTrackingManager() = default;
    GameplayTrackingManager(const GameplayTrackingManager& other) : engine::Component(other) {}
    ~GameplayTrackingManager() override;

    Preferences::IPreferenceManager* preferenceManager = nullptr;
    Analytics::IAnalyticsManager* analyticsManager = nullptr;
    Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    GameMode::IGameModeManager* gameModeManager = nullptr;
    RemoteConfig::IRemoteConfigManager* remoteConfigManager = nullptr;

    void ActiveActor(std::string_view actorClass) override;
    void PlayerPosition(const engine::Vector3& position) override { lastPlayerPosition = position; }
    void TrackEvent(TrackingId id, int eventCount) override { trackingEntityProcessor.Increment(id, eventCount); }
    void PostResolved() override;
    void SendEvent(Analytics::AnalyticsEventType type) override { SendEvent(type, std::string(), {}); }
    void SendEvent(Analytics::AnalyticsEventType type, const std::string& eventValue) override
    {
        SendEvent(type, eventValue, {});
    }
    void SendEvent(Analytics::AnalyticsEventType type, const std::string& eventValue,
                   const TimedParameters& parameters) override;
    void MFixedUpdate() override;

    int TotalPlayTime() const { return totalPlayTime; }
    bool IsTimeTrackerInited() const { return isTimeTrackerInited; }
    /// Seconds of an actor parameter ("DefaultTime", "CarTime", ...); 0 when unknown.
    int ActorTime(const std::string& param) const;
    /// The status report (also run by its periodic update).
    void SendGamePlayStatus();

private:
    struct TimeEvent {
        Analytics::AnalyticsEventType EventType;
        int TimeCutoff;
    };
    void InitTimeTracking(const Scenes::SceneEventParametrs& e);
    void StoreDataToPrefs();
    void SendTrackingEvent(Analytics::AnalyticsEventType kind, TrackingType type, bool isTotal);

    static const std::vector<TimeEvent>& TimeCutoffs();
    static const std::map<std::string, std::string, std::less<>>& ActorParamNames();

    TrackingEntityProcessor trackingEntityProcessor;
    std::optional<std::size_t> timeEventIndex;
    std::unique_ptr<Common::SlowUpdate::SlowUpdateProc> slowUpdateProc;
    std::unique_ptr<Common::SlowUpdate::SlowUpdateProc> sendStatusUpdateProc;
    int totalPlayTime = -1;
    float gameplayStartTimer = -1.0f;
    bool isTimeTrackerInited = false;
    std::map<std::string, int> actorTracks;
    // The stored copy handed to the preferences at each save, refilled in place (the store clones what it
    // writes), so the save every 20 s makes no new object or map.
    std::shared_ptr<ActorTracksValue> savedTracks_;
    std::string currentActorTrack;
    std::string currentActorType;
    float oneSecondTimer = 1.0f;
    bool event20SecSent = false;
    engine::Vector3 lastPlayerPosition;
};

} // namespace Zumbra::Velk::Global::TimeTracking
