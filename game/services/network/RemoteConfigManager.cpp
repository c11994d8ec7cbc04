/*
 * Answers typed settings from a built-in table whose values a downloaded descriptor can replace,
 * and counts application launches in the engine store. The constructor fills the defaults,
 * PostResolved copies them into a live table and starts the loader on the data source, and fresh
 * data makes the loader call back so that the live table is re-read in place. Analytics and
 * listeners then hear of it from an action posted to the main thread executor. Before PostResolved
 * the getters read the defaults; afterwards they read the live table through an index by parameter
 * name.
 */
#include "game/services/network/RemoteConfigManager.h"

#include "engine/core/Log.h"
#include "game/services/preferences/EngineStore.h"

#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Global::RemoteConfig::RemoteConfigManager,
               "Zumbra.Velk.Global.RemoteConfig.RemoteConfigManager")
{
    t.Implements<IRemoteConfigManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    t.Mark<MainThread::IMainThreadExecutor>(engine::TypeMark::PostResolveDependency);
    ENGINE_INJECT(analyticsManager);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(mainThreadExecutor);
    ENGINE_INJECT(remoteDataSources);
}

ENGINE_REFLECT(Zumbra::Velk::Global::RemoteConfig::UseOfRemoteConfig, "Zumbra.Velk.Global.RemoteConfig.UseOfRemoteConfig")
{
    ENGINE_FIELD(appLaunchCount);
}

namespace Zumbra::Velk::Global::RemoteConfig {

using Common::EventController::EventContextType;
using Common::EventController::EventController;
using Common::EventController::Listener;
using Common::EventController::OnLoadRemoteConfigEvent;
using Common::EventController::OnLoadRemoteConfigEventParametrs;
using Name = RemoteConfigParameterName;
using Type = RemoteConfigParameterType;

namespace {

const char* TypeText(Type type)
{
    switch (type) {
    case Type::String:
        return "String";
    case Type::Long:
        return "Long";
    case Type::Double:
        return "Double";
    case Type::Boolean:
        return "Boolean";
    }
    return "?";
}

// Checks that a value already holds the alternative its declared type asks for and returns a copy
// of it. Nothing is converted: an int64 180 under Type::Double throws instead of becoming 180.0.
RemoteConfigParameter::Boxed ConvertDefault(const RemoteConfigParameter::Boxed& value, Type type)
{
    switch (type) {
    case Type::String:
        if (const auto* s = std::get_if<std::string>(&value)) {
            return *s;
        }
        throw std::invalid_argument("the default is not a text");
    case Type::Long:
        if (const auto* l = std::get_if<std::int64_t>(&value)) {
            return *l;
        }
        throw std::invalid_argument("the default is not a 64-bit integer");
    case Type::Double:
        if (const auto* d = std::get_if<double>(&value)) {
            return *d;
        }
        throw std::invalid_argument("the default is not a double");
    case Type::Boolean:
        if (const auto* b = std::get_if<bool>(&value)) {
            return *b;
        }
        throw std::invalid_argument("the default is not a boolean");
    }
    // Reached only when the type holds a number outside the four enumerators, since each case
    // above returns or throws.
    throw std::invalid_argument("unknown parameter type");
}

/// Parameters whose values are credentials: no text of theirs goes to the log.
bool IsSecret(Name name) { return name == Name::FirebaseAccessToken; }

// Reads one descriptor member, an object of the form {"value": ...}, as the declared type. It
// throws on a missing "value" or an unreadable one, and ReadParameters turns that into a log line.
RemoteConfigParameter::Boxed ReadRemote(const engine::JsonNode& member, Type type, bool secret)
{
    if (!member.IsObject() || !member.HasKey("value")) {
        throw std::invalid_argument("the member has no \"value\"");
    }
    const engine::JsonNode value = member["value"];
    switch (type) {
    case Type::String:
        if (auto text = value.ToText()) {
            return *text;
        }
        break;
    case Type::Long:
        if (auto number = value.ToLong()) {
            return *number;
        }
        break;
    case Type::Double:
        if (auto number = value.ToDouble()) {
            return *number;
        }
        break;
    case Type::Boolean:
        if (auto flag = value.ToBool()) {
            return *flag;
        }
        break;
    }
    // Every failed conversion breaks out of the switch to here. For a secret parameter the fixed
    // words stand in for the value, because this text ends up in the error log through what().
    throw std::invalid_argument("cannot read " + (secret ? std::string("the value") : value.Dump()) + " as " +
                                TypeText(type));
}

} // namespace

// ---- loader ----

void SelfRemoteLoader::Start(IRemoteDataSource* source, std::function<void()> onLoaded,
                             std::shared_ptr<Common::Logger::ILogger> errorLogger)
{
    // These two are stored before the guard, so a repeated call still replaces the callback and
    // the logger, while the source and its subscription stay those of the first call.
    onRemoteConfigLoaded = std::move(onLoaded);
    logger = std::move(errorLogger);
    if (isInisialized) {
        return;
    }
    source_ = source;
    if (source_ != nullptr) {
        // The source's start-up first: a cached descriptor it reads there must not use up the subscription
        // below, which is for the fresh data of this run.
        source_->EnsureStarted();
        // Taken after EnsureStarted, so a cached descriptor read during the source's start-up is
        // already in this node.
        mRemoteNode = source_->RemoteNode();
        if (!source_->IsRemoteDataLoaded()) {
            source_->OnRemoteDataLoaded([this](bool isCached) { OnData(isCached); });
        }
    }
    isInisialized = true;
}

void SelfRemoteLoader::OnData(bool isCached)
{
    if (source_ != nullptr) {
        mRemoteNode = source_->RemoteNode();
    }
    // Cached data only refreshes the stored node. The callback, and with it the re-reading of the
    // live table, waits for data that is not cached.
    if (onRemoteConfigLoaded && !isCached) {
        onRemoteConfigLoaded();
    }
}

void SelfRemoteLoader::ReadParameters(std::vector<RemoteConfigParameter>& parameters) const
{
    if (!isInisialized) {
        return;
    }
    for (RemoteConfigParameter& parameter : parameters) {
        // The try block sits inside the loop so that one malformed member costs only its own
        // parameter. The assignment happens after the right-hand side has returned, so a throw
        // leaves the previous value in place.
        try {
            const engine::JsonNode member = mRemoteNode[parameter.Key];
            // A null member keeps the current value once its type has been checked; it does not go
            // back to the built-in default. With the live table still at 180, a null
            // GameplayStatusUpdateTime stays 180.
            parameter.Value = member.IsNull() ? ConvertDefault(parameter.Value, parameter.ParameterType)
                                              : ReadRemote(member, parameter.ParameterType,
                                                           IsSecret(parameter.ParameterName));
        } catch (const std::exception& error) {
            if (logger != nullptr) {
                logger->LogError("aaaRemote config error while parsing " + parameter.Key + ", " + " to type " +
                                 TypeText(parameter.ParameterType) + " exception:\n" + error.what());
            }
        }
    }
}

// ---- manager ----

RemoteConfigManager::RemoteConfigManager()
{
    // The boxed value must hold the alternative that matches the type argument, because
    // ConvertDefault and the getters accept no other. That is why the integers are spelled
    // std::int64_t and the texts std::string.
    auto add = [this](Name name, const char* key, Type type, RemoteConfigParameter::Boxed value) {
        defaultParameters.push_back(RemoteConfigParameter{key, std::move(value), name, type});
    };
    add(Name::AudienceNumber, "AudienceNumber", Type::Long, std::int64_t{-1});
    add(Name::RewardAdsTime, "RewardAdsTime", Type::Long, std::int64_t{-1});
    add(Name::InterstitialAdsTime, "InterstitialAdsTime", Type::Long, std::int64_t{-1});
    add(Name::GameplayStatusUpdateTime, "GameplayStatusUpdateTime", Type::Long, std::int64_t{180});
    add(Name::MediumQualityFPSThreshold, "MediumQualityFPSThreshold", Type::Double, 43.5);
    add(Name::HighQualityFPSThreshold, "HighQualityFPSThreshold", Type::Double, 50.5);
    add(Name::UltraQualityFPSThreshold, "UltraQualityFPSThreshold", Type::Double, 55.5);
    add(Name::ApplyResolutionScale, "ApplyResolutionScale", Type::Boolean, false);
    add(Name::EnableAnalytics, "EnableAnalytics", Type::Boolean, true);
    add(Name::EnableCurrentTracking, "EnableCurrentTracking", Type::Boolean, true);
    add(Name::EnableTotalTracking, "EnableTotalTracking", Type::Boolean, false);
    add(Name::EnableFSAfterDeath, "EnableFSAfterDeath", Type::Boolean, false);
    add(Name::FirebaseAccessToken, "FirebaseAccessToken", Type::String, std::string());
    add(Name::EnableDontDie, "EnableDontDie", Type::Boolean, true);
    add(Name::ANRListenWaitTime, "ANRListenWaitTime", Type::Long, std::int64_t{2600});
    add(Name::AdmobBannerId, "AdmobBannerId", Type::String, std::string(DefaultBannerId));
    add(Name::AdmobInterstitialId, "AdmobInterstitialId", Type::String, std::string(DefaultInterstitialId));
    add(Name::AdmobRewardId, "AdmobRewardId", Type::String, std::string(DefaultRewardId));
    add(Name::BannerAdOnPlay, "BannerAdOnPlay", Type::Boolean, true);
}

// Copies the base and the built-in table only. The live table, index, loader and controller start
// empty, and the copy gets its own alive_ flag, so destroying one object does not silence the
// other's posted actions.
RemoteConfigManager::RemoteConfigManager(const RemoteConfigManager& other)
    : engine::Component(other), defaultParameters(other.defaultParameters)
{
}

// The body runs before the members are destroyed, so a posted action that still finds the flag
// sees false and leaves the manager alone.
RemoteConfigManager::~RemoteConfigManager()
{
    *alive_ = false;
}

void RemoteConfigManager::PostResolved()
{
    // The live table starts as a copy of the defaults, so every parameter has a usable value
    // before any data arrives. The index stores positions in this vector, so its elements must not
    // be reordered, inserted or removed afterwards; ReadParameters changes only Value.
    remoteConfigParameters = defaultParameters;
    parameterIndex_.clear();
    defaultValues.clear();
    for (std::size_t i = 0; i < remoteConfigParameters.size(); ++i) {
        parameterIndex_[static_cast<int>(remoteConfigParameters[i].ParameterName)] = i;
        defaultValues[remoteConfigParameters[i].Key] = remoteConfigParameters[i].Value;
    }
    // A source given through SetRemoteDataSource wins over the injected list, of which only the
    // first entry is used. With neither, the loader starts with a null source and the defaults
    // stay in force.
    if (remoteDataSource_ == nullptr && !remoteDataSources.empty()) {
        remoteDataSource_ = remoteDataSources.front();
    }
    configLoader = std::make_unique<SelfRemoteLoader>();
    configLoader->Start(remoteDataSource_, [this] { OnRemoteConfigLoaded(); },
                        std::make_shared<Common::Logger::MainThreadLogger>(mainThreadExecutor));
    EnsureController();
}

void RemoteConfigManager::OnRemoteConfigLoaded()
{
    // The values are replaced at once, even without an executor; only the notifications below
    // depend on one.
    configLoader->ReadParameters(remoteConfigParameters);
    if (mainThreadExecutor == nullptr) {
        return;
    }
    // The action may run after the manager is gone, so it carries a weak pointer to the flag and
    // checks both that it still exists and that it is true before touching any member.
    const std::weak_ptr<bool> alive = alive_;
    // The global queue: a scene unload between the data and the next frame must not drop the event.
    mainThreadExecutor->Run(
        [this, alive] {
            const auto live = alive.lock();
            if (!live || !*live) {
                return;
            }
            const std::string audience = std::to_string(GetLongValue(Name::AudienceNumber));
            if (IRemoteConfigAnalytics* analytics = Analytics()) {
                // The switch is applied first, so that the audience event and the user property
                // are sent under the setting that has just arrived. Listeners are told last, after
                // analytics is set up.
                analytics->SetAnalyticsEnabled(GetBoolValue(Name::EnableAnalytics));
                analytics->SendAudienceNumber(audience);
                analytics->SetUserProperty("audience_number", audience);
            }
            if (eventController != nullptr) {
                eventController->RaiseEvent<OnLoadRemoteConfigEvent>({});
            }
        },
        EventContextType::Global);
}

IRemoteConfigAnalytics* RemoteConfigManager::Analytics() const
{
    if (analyticsOverride_ != nullptr) {
        return analyticsOverride_;
    }
    return analyticsManager.empty() ? nullptr : analyticsManager.front();
}

// Once the index is filled it alone decides: a name outside the table gives null, and the getters
// turn that into their fallback. The returned pointer refers into the manager's own table, so its
// Value can change with the next load.
const RemoteConfigParameter* RemoteConfigManager::Find(Name name) const
{
    const auto found = parameterIndex_.find(static_cast<int>(name));
    if (found != parameterIndex_.end()) {
        return &remoteConfigParameters[found->second];
    }
    if (!parameterIndex_.empty()) {
        return nullptr;
    }
    // Before start-up the built-in table answers.
    for (const RemoteConfigParameter& parameter : defaultParameters) {
        if (parameter.ParameterName == name) {
            return &parameter;
        }
    }
    return nullptr;
}

// The fallback covers both an unknown name and a parameter of another type. Asking for the Boolean
// BannerAdOnPlay here gives 1, while AudienceNumber gives its own default of -1 until remote data
// replaces it.
std::int64_t RemoteConfigManager::GetLongValue(Name parameterName) const
{
    const RemoteConfigParameter* p = Find(parameterName);
    const auto* value = p != nullptr ? std::get_if<std::int64_t>(&p->Value) : nullptr;
    return value != nullptr ? *value : DefaultLongParameter;
}

double RemoteConfigManager::GetDoubleValue(Name parameterName) const
{
    const RemoteConfigParameter* p = Find(parameterName);
    const auto* value = p != nullptr ? std::get_if<double>(&p->Value) : nullptr;
    return value != nullptr ? *value : DefaultDoubleParameter;
}

std::string RemoteConfigManager::GetStringValue(Name parameterName) const
{
    const RemoteConfigParameter* p = Find(parameterName);
    const auto* value = p != nullptr ? std::get_if<std::string>(&p->Value) : nullptr;
    return value != nullptr ? *value : std::string(DefaultStringParameter);
}

// An unknown name or a parameter of another type reads as false.
bool RemoteConfigManager::GetBoolValue(Name parameterName) const
{
    const RemoteConfigParameter* p = Find(parameterName);
    const auto* value = p != nullptr ? std::get_if<bool>(&p->Value) : nullptr;
    return value != nullptr && *value;
}

void RemoteConfigManager::AddListenerOf(std::type_index eventClass,
                                        const Listener<OnLoadRemoteConfigEventParametrs>& listener,
                                        EventContextType context)
{
    EnsureController();
    eventController->AddListenerOf(eventClass, listener, context);
}

void RemoteConfigManager::RemoveListenerOf(std::type_index eventClass,
                                           const Listener<OnLoadRemoteConfigEventParametrs>& listener,
                                           EventContextType context)
{
    // Without a controller nothing can have been subscribed, so none is created just to remove a
    // listener.
    if (eventController != nullptr) {
        eventController->RemoveListenerOf(eventClass, listener, context);
    }
}

// ---- launch counter ----

void UseOfRemoteConfig::OnStart()
{
    engine::KeyValueStore* store = EngineStore::Get();
    // Without a store the counter keeps its present value and nothing is written.
    if (store == nullptr) {
        return;
    }
    // A missing key counts as 0, so the first launch stores 1. The new count is flushed right away
    // rather than left to a later write.
    appLaunchCount = static_cast<int>(store->GetInt("appLaunchCount", 0)) + 1;
    store->SetInt("appLaunchCount", appLaunchCount);
    store->Flush();
}

void RemoteConfigManager::EnsureController()
{
    // An existing controller is kept, so listeners added before PostResolved stay subscribed when
    // it calls this again.
    if (eventController == nullptr) {
        eventController = std::make_unique<EventController<OnLoadRemoteConfigEvent, OnLoadRemoteConfigEventParametrs>>(loadSceneManager, true);
    }
}

} // namespace Zumbra::Velk::Global::RemoteConfig
