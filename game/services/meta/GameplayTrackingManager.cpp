/*
 * Counts play time and gameplay events and sends them to analytics. Nothing is counted until a
 * mission scene outside the tutorial loads; that load restores the stored values and sets up two
 * periodic jobs, one saving and one reporting. From then on the physics step drives everything: it
 * adds a second to the total and to the active actor, sends the play time milestones and runs both
 * jobs. Counters are kept twice, as permanent sums and as counts since the last report, and each
 * report sends them before the second set is emptied. Events sent by other services pass through
 * here to be stamped with the total play time.
 */
#include "game/services/meta/GameplayTrackingManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <cmath>
#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Global::TimeTracking::GameplayTrackingManager,
               "Zumbra.Velk.Global.TimeTracking.GameplayTrackingManager")
{
    using namespace Zumbra::Velk::Global;
    t.Implements<TimeTracking::IGameplayTrackingManager, TimeTracking::ITimedAnalyticManager,
                 Zumbra::Corvane::Core::IPostResolved, Zumbra::IFixedUpdate>();
    t.Mark(engine::TypeMark::Singleton);
    // Every use of these five members checks for null first, so a missing service only drops its
    // own part. Without the scene manager, however, no listener is added and tracking does not
    // start.
    ENGINE_INJECT(preferenceManager);
    ENGINE_INJECT(analyticsManager);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(gameModeManager);
    ENGINE_INJECT(remoteConfigManager);
}

namespace Zumbra::Velk::Global::TimeTracking {

using Analytics::AnalyticsEventType;
using Analytics::AnalyticsParameters;

// ---- stored values ----

const std::string& ActorTracksValue::StoredTypeName()
{
    // A local static is built on first use. That matters because the registration below already
    // runs while this file's globals are being initialised.
    static const std::string name =
        "System.Collections.Generic.Dictionary`2[System.String,Zumbra.Velk.Global.TimeTracking.ActorTrack]";
    return name;
}

// Writes one nested object per parameter, for example "CarTime": {"$type": ..., "ActorParam":
// "CarTime", "Time": 42}. The reader takes the name from the outer key and the seconds from
// "Time"; it does not look at "ActorParam".
void ActorTracksValue::WriteJson(engine::JsonWriter& writer) const
{
    for (const auto& [param, seconds] : Items) {
        writer.Key(param).BeginObject();
        writer.Key("$type").String("Zumbra.Velk.Global.TimeTracking.ActorTrack");
        writer.Key("ActorParam").String(param);
        writer.Key("Time").Int(seconds);
        writer.EndObject();
    }
}

const std::string& TrackingEntitiesValue::StoredTypeName()
{
    static const std::string name =
        "System.Collections.Generic.Dictionary`2[Zumbra.Velk.Global.TimeTracking.TrackingId,System.Int32]";
    return name;
}

// Writes each counter under the name of its id, for example "Kick": 3, so the stored data depends
// on the enum names and renaming one orphans its stored count. An id without a name is written as
// its number.
void TrackingEntitiesValue::WriteJson(engine::JsonWriter& writer) const
{
    const engine::EnumInfo& ids = EngineEnumInfoOf(engine::TypeTag<TrackingId>{});
    for (const auto& [id, count] : Items) {
        const std::string_view name = ids.NameOf(static_cast<std::int64_t>(id));
        writer.Key(name.empty() ? std::to_string(static_cast<int>(id)) : std::string(name)).Int(count);
    }
}

void RegisterTrackingPreferenceTypes()
{
    // The initialiser of a local static runs once, even with several threads, so both readers are
    // registered a single time however often this is called.
    static const bool registered = [] {
        Preferences::PreferenceTypes::RegisterObject(ActorTracksValue::StoredTypeName(), [](const engine::JsonNode& content) {
            auto value = std::make_shared<ActorTracksValue>();
            for (const std::string& key : content.Keys()) {
                // "$type" describes the dictionary itself and is not an entry. Values that are not
                // objects are skipped, so one malformed entry does not stop the others from
                // loading.
                if (key != "$type" && content[key].IsObject()) {
                    value->Items[key] = content[key]["Time"].AsInt();
                }
            }
            return std::shared_ptr<Preferences::IPreferenceObject>(value);
        });
        Preferences::PreferenceTypes::RegisterObject(TrackingEntitiesValue::StoredTypeName(), [](const engine::JsonNode& content) {
            const engine::EnumInfo& ids = EngineEnumInfoOf(engine::TypeTag<TrackingId>{});
            auto value = std::make_shared<TrackingEntitiesValue>();
            for (const std::string& key : content.Keys()) {
                std::int64_t id = 0;
                // A counter of an id this version does not know is dropped rather than misfiled.
                if (key != "$type" && ids.ValueOf(key, id)) {
                    value->Items[static_cast<TrackingId>(id)] = content[key].AsInt();
                }
            }
            return std::shared_ptr<Preferences::IPreferenceObject>(value);
        });
        return true;
    }();
    (void)registered;
}

namespace {
// The store may read every stored value at its start, before any tracking code runs.
[[maybe_unused]] const bool kTrackingValuesReadable = (RegisterTrackingPreferenceTypes(), true);
} // namespace

// ---- counters ----

const std::map<TrackingId, TrackingEntityProcessor::Pair>& TrackingEntityProcessor::TrackingKeys()
{
    using T = TrackingType;
    // Gives each id its analytics parameter name and the group whose event carries it. Init
    // demands an entry for every value of the enum and at most 20 per group; None is the largest
    // now, with 16. Changing a name here changes the parameter in the reports but not the stored
    // counters, which use the enum names.
    static const std::map<TrackingId, Pair> keys = {
        {TrackingId::PlayerDied, {"PlayerDied", T::KillDestroy}},
        {TrackingId::Kick, {"Kick", T::None}},
        {TrackingId::NPCKilled, {"NPCKilled", T::KillDestroy}},
        {TrackingId::PoliceNPCKilled, {"PoliceNPCKilled", T::KillDestroy}},
        {TrackingId::CivilianNPCKilled, {"CivilianNPCKilled", T::KillDestroy}},
        {TrackingId::ArmyNPCKilled, {"ArmyNPCKilled", T::KillDestroy}},
        {TrackingId::GangsterNPCKilled, {"GangsterNPCKilled", T::KillDestroy}},
        {TrackingId::AerostatAttached, {"AerostatAttached", T::None}},
        {TrackingId::AerostatTied, {"AerostatTied", T::None}},
        {TrackingId::PDOMoved, {"PDOMoved", T::None}},
        {TrackingId::PoliceStar1, {"PoliceStar1", T::None}},
        {TrackingId::PoliceStar2, {"PoliceStar2", T::None}},
        {TrackingId::PoliceStar3, {"PoliceStar3", T::None}},
        {TrackingId::PoliceStar4, {"PoliceStar4", T::None}},
        {TrackingId::PoliceStar5, {"PoliceStar5", T::None}},
        {TrackingId::VehicleDestroyed, {"VehicleDestroyed", T::KillDestroy}},
        {TrackingId::PoliceVehicleDestroyed, {"PoliceVehicleDestroyed)", T::KillDestroy}},
        {TrackingId::GotCar, {"GotCar", T::None}},
        {TrackingId::GotTank, {"GotTank", T::None}},
        {TrackingId::GotMoto, {"GotMoto", T::None}},
        {TrackingId::GotHeli, {"GotHeli", T::None}},
        {TrackingId::GotAir, {"GotAir", T::None}},
        {TrackingId::NPCKilledInVehicle, {"NPCKilledInVehicle", T::KillDestroy}},
        {TrackingId::MoneyEarned, {"MoneyEarned", T::ItemSpend}},
        {TrackingId::MoneySpent, {"MoneySpent", T::ItemSpend}},
        {TrackingId::GemsEarned, {"GemsEarned", T::ItemSpend}},
        {TrackingId::GemsSpent, {"GemsSpent", T::ItemSpend}},
        {TrackingId::LvlEarned, {"LvlEarned", T::ItemSpend}},
        {TrackingId::SpSpent, {"SpSpent", T::ItemSpend}},
        {TrackingId::FreeGemsMoney, {"FreeGemsMoney", T::Ads}},
        {TrackingId::HealUsed, {"HealUsed", T::ItemSpend}},
        {TrackingId::ArmorUsed, {"ArmorUsed", T::ItemSpend}},
        {TrackingId::RepairKitUsed, {"RepairKitUsed", T::ItemSpend}},
        {TrackingId::KnockNPC, {"KnockNPC", T::None}},
        {TrackingId::AdsBribe, {"AdsBribe", T::Ads}},
        {TrackingId::AdsDontDie, {"AdsDontDie", T::Ads}},
        {TrackingId::AdsDoubleReward, {"AdsDoubleReward", T::Ads}},
        {TrackingId::GotBicycle, {"GotBicycle", T::None}},
    };
    return keys;
}

// Both table checks come before any state changes, so a throw leaves the processor uninitialised
// and Increment keeps ignoring calls.
void TrackingEntityProcessor::Init(Preferences::IPreferenceManager* preferences)
{
    const engine::EnumInfo& ids = EngineEnumInfoOf(engine::TypeTag<TrackingId>{});
    for (const engine::EnumEntry& entry : ids.Entries()) {
        if (TrackingKeys().count(static_cast<TrackingId>(entry.value)) == 0) {
            throw std::logic_error("Tracking key for " + std::string(entry.name) + " not found");
        }
    }
    // Counts how many parameters each event could carry if all its counters were in use. A group
    // of 21 ids throws here at start, whatever has actually been counted.
    std::map<TrackingType, int> perType;
    for (const auto& [id, pair] : TrackingKeys()) {
        ++perType[pair.Type];
    }
    const engine::EnumInfo& types = EngineEnumInfoOf(engine::TypeTag<TrackingType>{});
    for (const auto& [type, count] : perType) {
        if (count > 20) {
            throw std::logic_error("Too many (" + std::to_string(count) + ") params per event " +
                                   std::string(types.NameOf(static_cast<std::int64_t>(type))) + ". Firebase limits.");
        }
    }
    preferenceManager = preferences;
    permanentCounter.clear();
    if (preferenceManager != nullptr) {
        RegisterTrackingPreferenceTypes();
        // The empty default makes a first start begin with no counters. Without a preference
        // manager counting still works, but only for this session.
        const auto stored = preferenceManager->LoadValue<std::shared_ptr<TrackingEntitiesValue>>(
            "TrackingEntities", std::make_shared<TrackingEntitiesValue>());
        if (stored != nullptr) {
            permanentCounter = stored->Items;
        }
    }
    isInited = true;
}

void TrackingEntityProcessor::Increment(TrackingId id, int valueToAdd)
{
    if (!isInited) {
        return;
    }
    // The first event of an id creates its entry, starting from 0. The amount may be larger than
    // one: MoneyEarned with 500 adds 500 to both maps.
    currentCounter[id] += valueToAdd;
    permanentCounter[id] += valueToAdd;
}

// Adds only ids that have an entry, so a counter that was never touched is left out, not sent as
// 0. With a Kick count of 3 this appends "Kick" = "3", or "total_Kick" with the permanent count.
void TrackingEntityProcessor::Fill(TimedParameters& parameters, TrackingType trackingType, bool isTotal) const
{
    const auto& counters = isTotal ? permanentCounter : currentCounter;
    for (const auto& [id, count] : counters) {
        const auto key = TrackingKeys().find(id);
        if (key != TrackingKeys().end() && key->second.Type == trackingType) {
            parameters.emplace_back((isTotal ? "total_" : "") + key->second.Key, std::to_string(count));
        }
    }
}

// Call this after the counters have been sent, because the current ones are gone afterwards. The
// permanent map is kept in memory and written whole, replacing the stored value.
void TrackingEntityProcessor::SaveAndRenew()
{
    if (!isInited) {
        return;
    }
    if (preferenceManager != nullptr) {
        auto stored = std::make_shared<TrackingEntitiesValue>();
        stored->Items = permanentCounter;
        preferenceManager->SaveValue<std::shared_ptr<TrackingEntitiesValue>>("TrackingEntities", stored);
    }
    currentCounter.clear();
}

int TrackingEntityProcessor::PermanentCount(TrackingId id) const
{
    const auto found = permanentCounter.find(id);
    return found == permanentCounter.end() ? 0 : found->second;
}

// ---- manager ----

const std::vector<GameplayTrackingManager::TimeEvent>& GameplayTrackingManager::TimeCutoffs()
{
    using A = AnalyticsEventType;
    // Must stay in ascending order: InitTimeTracking takes the first cutoff above the stored
    // total, and MFixedUpdate then simply moves to the next entry. The values are seconds of total
    // play time, not of the session.
    static const std::vector<TimeEvent> cutoffs = {
        {A::TimeInGame1m, 60},     {A::TimeInGame2m, 120},    {A::TimeInGame3m, 180},    {A::TimeInGame5m, 300},
        {A::TimeInGame10m, 600},   {A::TimeInGame15m, 900},   {A::TimeInGame30m, 1800},  {A::TimeInGame1h, 3600},
        {A::TimeInGame2h, 7200},   {A::TimeInGame8h, 28800},  {A::TimeInGame24h, 86400}, {A::TimeInGame48h, 172800},
    };
    return cutoffs;
}

const std::map<std::string, std::string, std::less<>>& GameplayTrackingManager::ActorParamNames()
{
    // Maps the player actor class to the parameter that collects its seconds. The parameter names
    // are also the keys of the stored times, so a renamed one starts again from 0.
    static const std::map<std::string, std::string, std::less<>> names = {
        {"DefaultPlayerActor", "DefaultTime"},   {"CarPlayerActor", "CarTime"},       {"RagdollPlayerActor", "RagdollTime"},
        {"SwimmingPlayerActor", "SwimTime"},     {"TankPlayerActor", "TankTime"},     {"FreeFallPlayerActor", "FreeFallTime"},
        {"HelicopterPlayerActor", "HelicopterTime"},
    };
    return names;
}

GameplayTrackingManager::~GameplayTrackingManager() = default;

void GameplayTrackingManager::PostResolved()
{
    if (loadSceneManager != nullptr) {
        loadSceneManager->AddListener<Scenes::LoadSceneEvent>(
            Common::EventController::Listener<Scenes::SceneEventParametrs>::Bind(this, &GameplayTrackingManager::InitTimeTracking),
            Common::EventController::EventContextType::Global);
    }
    // The total is loaded here and not at mission start, because SendEvent can be called earlier
    // and stamps its events with it.
    totalPlayTime = preferenceManager != nullptr ? preferenceManager->LoadValue<int>("TotalPlayTime", 0) : 0;
}

void GameplayTrackingManager::InitTimeTracking(const Scenes::SceneEventParametrs& e)
{
    // Tracking starts once per object; later mission loads change nothing. A tutorial mission
    // returns without setting the flag, so the next mission load tries again.
    if (isTimeTrackerInited || e.SceneContainer.SceneType != Scenes::SceneType::Mission) {
        return;
    }
    if (gameModeManager != nullptr && gameModeManager->CurrentGameMode() == "Tutorial") {
        return;
    }
    auto defaults = std::make_shared<ActorTracksValue>();
    for (const auto& [actor, param] : ActorParamNames()) {
        defaults->Items.try_emplace(param, 0);
    }
    // The zero defaults remain if the load returns null. Otherwise the stored map replaces them
    // whole, and a parameter missing from it is added by ActiveActor when that actor is first
    // used.
    actorTracks = defaults->Items;
    if (preferenceManager != nullptr) {
        RegisterTrackingPreferenceTypes();
        if (const auto stored = preferenceManager->LoadValue<std::shared_ptr<ActorTracksValue>>("ActorsTracks", defaults)) {
            actorTracks = stored->Items;
        }
    }
    slowUpdateProc = std::make_unique<Common::SlowUpdate::SlowUpdateProc>([this] { StoreDataToPrefs(); }, SlowUpdateDeltaTime);
    std::int64_t statusPeriod = 180;
    if (remoteConfigManager != nullptr) {
        statusPeriod = remoteConfigManager->GetLongValue(RemoteConfig::RemoteConfigParameterName::GameplayStatusUpdateTime);
    }
    // The configured period is raised to at least 20 seconds: a value of 5 or 0 becomes 20, while
    // 300 stays 300. Without a remote config manager it is 180.
    sendStatusUpdateProc = std::make_unique<Common::SlowUpdate::SlowUpdateProc>(
        [this] { SendGamePlayStatus(); }, static_cast<float>(std::max<std::int64_t>(statusPeriod, MinimumTrackingUpdateTime)));
    gameplayStartTimer = FirstCheckDelay;
    // Picks the first milestone still ahead: a stored total of 400 skips those up to 300 and waits
    // for 600. With a total of 172800 or more the index stays empty and no milestone is sent.
    timeEventIndex.reset();
    for (std::size_t i = 0; i < TimeCutoffs().size(); ++i) {
        if (TimeCutoffs()[i].TimeCutoff > totalPlayTime) {
            timeEventIndex = i;
            break;
        }
    }
    trackingEntityProcessor.Init(preferenceManager);
    // Set last, because MFixedUpdate uses both periodic jobs without a null check once this is
    // true. If Init throws, the flag stays false and nothing is counted.
    isTimeTrackerInited = true;
}

void GameplayTrackingManager::ActiveActor(std::string_view actorClass)
{
    // This is called every physics step, so an unchanged class returns before the lookup. A class
    // reported before tracking starts is not remembered, so the same class is still picked up by
    // the first call afterwards.
    if (actorClass.empty() || !isTimeTrackerInited || actorClass == currentActorType) {
        return;
    }
    currentActorType = std::string(actorClass);
    const auto found = ActorParamNames().find(actorClass);
    if (found == ActorParamNames().end()) {
        // An actor without a parameter clears the track. Its seconds then count only towards the
        // total, not towards the previous actor.
        currentActorTrack.clear();
        return;
    }
    actorTracks.try_emplace(found->second, 0);
    currentActorTrack = found->second;
}

int GameplayTrackingManager::ActorTime(const std::string& param) const
{
    const auto found = actorTracks.find(param);
    return found == actorTracks.end() ? 0 : found->second;
}

void GameplayTrackingManager::MFixedUpdate()
{
    if (!isTimeTrackerInited) {
        return;
    }
    // The comparison is strict, so the 60 second milestone goes out once the total reads 61. The
    // total grows further down, so the event is sent one step after the second that passes the
    // cutoff.
    if (timeEventIndex && TimeCutoffs()[*timeEventIndex].TimeCutoff < totalPlayTime) {
        if (analyticsManager != nullptr) {
            analyticsManager->SendEvent(TimeCutoffs()[*timeEventIndex].EventType);
        }
        // Saves at once so that a restart loads a total beyond this cutoff. Otherwise an older
        // total, such as 50 from the last periodic save, could bring the same milestone round
        // again.
        StoreDataToPrefs();
        const std::size_t next = *timeEventIndex + 1;
        timeEventIndex = next < TimeCutoffs().size() ? std::optional<std::size_t>(next) : std::nullopt;
    }
    // This timer runs from the start of tracking in this session, unlike the milestones above,
    // which use the stored total. The flag is needed because the timer stays below zero from then
    // on.
    if (gameplayStartTimer < 0.0f && !event20SecSent) {
        event20SecSent = true;
        if (analyticsManager != nullptr) {
            analyticsManager->SendEvent(AnalyticsEventType::TimeInGame20s);
        }
    }
    if (oneSecondTimer < 0.0f) {
        // Adding 1 instead of resetting keeps the overshoot: at -0.01 the next second starts from
        // 0.99, so the count does not drift. A step longer than a second is caught up one second
        // per step.
        oneSecondTimer += 1.0f;
        if (!currentActorTrack.empty()) {
            ++actorTracks[currentActorTrack];
        }
        ++totalPlayTime;
    }
    // The timers go down after the checks, so a timer that passes zero in this step takes effect
    // in the next one.
    const float dt = engine::Time::DeltaTime();
    slowUpdateProc->ProceedOnFixedUpdate(dt);
    sendStatusUpdateProc->ProceedOnFixedUpdate(dt);
    gameplayStartTimer -= dt;
    oneSecondTimer -= dt;
}

void GameplayTrackingManager::StoreDataToPrefs()
{
    if (preferenceManager == nullptr) {
        return;
    }
    // The total is written even before tracking starts, since PostResolved has already loaded it.
    preferenceManager->SaveValue<int>("TotalPlayTime", totalPlayTime);
    // Before tracking starts the actor times were never loaded; writing them would wipe the stored ones.
    if (isTimeTrackerInited) {
        if (savedTracks_ == nullptr) {
            savedTracks_ = std::make_shared<ActorTracksValue>();
        }
        savedTracks_->Items = actorTracks; // the map's nodes are reused
        preferenceManager->SaveValue<std::shared_ptr<ActorTracksValue>>("ActorsTracks", savedTracks_);
    }
}

// Saves first, so each event sent through here also writes the play time to the preferences, even
// when there is no analytics manager.
void GameplayTrackingManager::SendEvent(AnalyticsEventType type, const std::string& eventValue,
                                        const TimedParameters& parameters)
{
    StoreDataToPrefs();
    AnalyticsParameters tempParams;
    tempParams[TimeParamName] = std::to_string(totalPlayTime);
    for (const auto& [key, value] : parameters) {
        // Values are assigned by key, so a given parameter named "time" replaces the stamp.
        tempParams[key] = value;
    }
    if (analyticsManager != nullptr) {
        analyticsManager->SendEventParams(type, eventValue, tempParams);
    }
}

void GameplayTrackingManager::SendTrackingEvent(AnalyticsEventType kind, TrackingType type, bool isTotal)
{
    TimedParameters counters;
    trackingEntityProcessor.Fill(counters, type, isTotal);
    // A group in which nothing was counted sends no event at all, rather than one holding only the
    // time.
    if (counters.empty() || analyticsManager == nullptr) {
        return;
    }
    AnalyticsParameters parameters;
    parameters[TimeParamName] = std::to_string(totalPlayTime);
    for (const auto& [key, value] : counters) {
        parameters[key] = value;
    }
    analyticsManager->SendEventParams(kind, parameters);
}

void GameplayTrackingManager::SendGamePlayStatus()
{
    StoreDataToPrefs();
    AnalyticsParameters parameters;
    parameters[TimeParamName] = std::to_string(totalPlayTime);
    // Positions go out as whole numbers. In the default rounding mode halves go to the even
    // neighbour, so 2.5 gives 2 and 3.5 gives 4. The height is left out.
    parameters[PosXParamName] = std::to_string(static_cast<long>(std::nearbyint(lastPlayerPosition.x)));
    parameters[PosZParamName] = std::to_string(static_cast<long>(std::nearbyint(lastPlayerPosition.z)));
    for (const auto& [param, seconds] : actorTracks) {
        parameters[param] = std::to_string(seconds);
    }
    if (analyticsManager != nullptr) {
        analyticsManager->SendEventParams(AnalyticsEventType::GamePlayStatus, parameters);
    }
    // The status event has already gone out by now. Returning here skips the renewal too, so
    // counts made before the first full second wait for a later report.
    if (totalPlayTime <= 0) {
        return;
    }
    // Without remote config the counts since the last report are sent and the permanent totals are
    // not.
    const bool current = remoteConfigManager == nullptr ||
                         remoteConfigManager->GetBoolValue(RemoteConfig::RemoteConfigParameterName::EnableCurrentTracking);
    const bool total = remoteConfigManager != nullptr &&
                       remoteConfigManager->GetBoolValue(RemoteConfig::RemoteConfigParameterName::EnableTotalTracking);
    if (current) {
        SendTrackingEvent(AnalyticsEventType::TrackingCommon, TrackingType::None, false);
        SendTrackingEvent(AnalyticsEventType::TrackingKill, TrackingType::KillDestroy, false);
        SendTrackingEvent(AnalyticsEventType::TrackingSpend, TrackingType::ItemSpend, false);
        SendTrackingEvent(AnalyticsEventType::TrackingAds, TrackingType::Ads, false);
    }
    if (total) {
        SendTrackingEvent(AnalyticsEventType::TrackingCommonTotal, TrackingType::None, true);
        SendTrackingEvent(AnalyticsEventType::TrackingKillTotal, TrackingType::KillDestroy, true);
        SendTrackingEvent(AnalyticsEventType::TrackingSpendTotal, TrackingType::ItemSpend, true);
        SendTrackingEvent(AnalyticsEventType::TrackingAdsTotal, TrackingType::Ads, true);
    }
    // Has to follow the sends above, which read the current counters. It runs even if both
    // switches are off, so counts do not pile up for a later report. The permanent counters are
    // written to the preferences here, once per report, and not by the 20 second save.
    trackingEntityProcessor.SaveAndRenew();
}

} // namespace Zumbra::Velk::Global::TimeTracking
