/*
 * Turns event kinds into the short names configured in the events asset and passes them to each
 * adapter on the manager's object. PostResolved has to run first: it cleans the names, indexes the
 * entries by kind and starts the adapters, and until then Find has nothing to return. A send then
 * goes through the Disabled and isEnabled checks and the lookup before it reaches the adapters.
 * Retention is worked out once per start from two stored preferences. The dummy adapter records
 * calls in a log shared by its instances, while the outside adapters inherit a helper that joins
 * name parts.
 */
#include "game/services/meta/AnalyticsManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <cmath>
#include <cstdint>
#include <utility>

ENGINE_REFLECT(Zumbra::Velk::Global::Analytics::AnalyticsEvent, "Zumbra.Velk.Global.Analytics.AnalyticsEvent")
{
    ENGINE_FIELD(Name);
    // Disabled entries are indexed like others, so two of them make PostResolved throw, although
    // that kind is never sent.
    ENGINE_FIELD(Type);
    ENGINE_FIELD(EventName);
    ENGINE_FIELD(ValueName);
    ENGINE_FIELD(Value);
}
// Reading an absent list yields an empty one, and writing that back makes it present. PostResolved
// accepts a present but empty list and refuses an absent one.
ENGINE_REFLECT(Zumbra::Velk::Global::Analytics::AnalyticsEvents, "Zumbra.Velk.Global.Analytics.AnalyticsEvents")
{
    using Zumbra::Velk::Global::Analytics::AnalyticsEvent;
    using Zumbra::Velk::Global::Analytics::AnalyticsEvents;
    // A property, so that a file without "Events" leaves the list absent rather than empty.
    t.Property(
        "Events",
        [](const AnalyticsEvents& asset) { return asset.Events.value_or(std::vector<AnalyticsEvent>{}); },
        [](AnalyticsEvents& asset, const std::vector<AnalyticsEvent>& events) { asset.Events = events; });
}
ENGINE_REFLECT(Zumbra::Velk::Global::Analytics::AnalyticsManager, "Zumbra.Velk.Global.Analytics.AnalyticsManager")
{
    using namespace Zumbra::Velk::Global;
    t.Implements<Analytics::IAnalyticsManager, RemoteConfig::IRemoteConfigAnalytics>();
    t.Mark(engine::TypeMark::Singleton);
    // CheckRetention reads both services from within PostResolved.
    t.Mark<Preferences::IPreferenceManager, Time::ITimeManager>(engine::TypeMark::PostResolveDependency);
    // These two settings are what the copy constructor carries over; a copy starts with no
    // adapters, no index and null services.
    ENGINE_FIELD(analyticsEvents);
    ENGINE_FIELD(isEnabled);
    ENGINE_INJECT(preferenceManager);
    ENGINE_INJECT(timeManager);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Analytics::DummyAnalyticsAdapter, "Zumbra.Velk.Global.Analytics.DummyAnalyticsAdapter")
{
    t.Implements<IAnalyticsAdapter>();
}
ENGINE_REFLECT(Zumbra::Velk::Global::Analytics::BaseAnalyticsAdapter, "Zumbra.Velk.Global.Analytics.BaseAnalyticsAdapter")
{
    t.Implements<IAnalyticsAdapter>();
}
ENGINE_REFLECT(Zumbra::Velk::Global::Analytics::FirebaseAnalyticsAdapter,
               "Zumbra.Velk.Global.Analytics.FirebaseAnalyticsAdapter")
{
}
ENGINE_REFLECT(Zumbra::Velk::Global::Analytics::EngineAnalyticsAdapter, "Zumbra.Velk.Global.Analytics.EngineAnalyticsAdapter")
{
}

namespace Zumbra::Velk::Global::Analytics {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
// Plain ASCII ranges, independent of locale: bytes of multi-byte UTF-8 characters are dropped, so
// the later cut by length cannot split a character.
bool IsKept(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

// The enum has gaps, so a value such as 3 has no name and comes back as "3".
std::string ToString(AnalyticsEventType type)
{
    const engine::EnumInfo& kinds = EngineEnumInfoOf(engine::TypeTag<AnalyticsEventType>{});
    const std::string_view name = kinds.NameOf(static_cast<std::int64_t>(type));
    return name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name);
}

// Keys are exact day numbers: a first start on day 8 matches no entry, even if day 7 was missed.
const std::map<int, AnalyticsEventType> AnalyticsManager::retentions = {
    {0, AnalyticsEventType::RetentionDay0},
    {1, AnalyticsEventType::RetentionDay1},
    {7, AnalyticsEventType::RetentionDay7},
    {30, AnalyticsEventType::RetentionDay30},
};

std::string AnalyticsManager::FixValue(std::string_view text, std::size_t maxLen)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && IsSpace(text[end - 1])) {
        --end;
    }
    std::string cleaned;
    for (std::size_t i = begin; i < end; ++i) {
        if (IsKept(text[i])) {
            cleaned.push_back(text[i]);
        }
    }
    // The length is checked after cleaning, so dropped characters do not count. With maxLen 10,
    // "Level Start-Now!" becomes "LevelStartNow", 13 characters, and is logged and cut to
    // "LevelStart".
    if (cleaned.size() > maxLen) {
        engine::Log::Error("Analytic value [" + cleaned + "] length is " + std::to_string(cleaned.size()) +
                           ", but max is " + std::to_string(maxLen));
        cleaned.resize(maxLen);
    }
    return cleaned;
}

void AnalyticsManager::PostResolved()
{
    if (!analyticsEvents || !analyticsEvents->Events.has_value()) {
        throw FileNotFoundException("AnalyticsEvents configuration asset is missing or .Events are null");
    }
    eventDictionary.clear();
    // Entries are cleaned in place and the index keeps pointers to them, so the asset's list must
    // not be resized or replaced while the manager is in use. Cleaning an already clean name
    // changes nothing, which makes a second run harmless to the names.
    for (AnalyticsEvent& event : *analyticsEvents->Events) {
        event.EventName = FixValue(event.EventName, EventNameMaxLength);
        event.ValueName = FixValue(event.ValueName, ValueNameMaxLength);
        event.Value = FixValue(event.Value, ValueMaxLength);
        // A repeated kind throws before any adapter is started, so nothing has been sent by then.
        if (!eventDictionary.emplace(event.Type, &event).second) {
            throw std::invalid_argument("An item with the same key has already been added. Key: " + ToString(event.Type));
        }
    }
    if (engine::SceneObject* object = GetSceneObject()) {
        adapters.clear();
        object->GetComponents(adapters);
    }
    // All adapters start before the first event goes out; the dummy adapter's Init empties the log
    // and would otherwise erase SessionStart.
    for (IAnalyticsAdapter* adapter : adapters) {
        adapter->Init();
    }
    SendEvent(AnalyticsEventType::SessionStart);
    CheckRetention();
}

const AnalyticsEvent* AnalyticsManager::Find(AnalyticsEventType type) const
{
    const auto found = eventDictionary.find(type);
    if (found == eventDictionary.end()) {
        engine::Log::Info("aaa_" + ToString(type) + "_not exist");
        return nullptr;
    }
    return found->second;
}

void AnalyticsManager::SendEvent(AnalyticsEventType type, const std::string& eventValue)
{
    if (type == AnalyticsEventType::Disabled) {
        return;
    }
    const AnalyticsEvent* event = Find(type);
    // The lookup comes first, so an unconfigured kind is logged even while analytics is off;
    // SendEventParams checks isEnabled before looking up.
    if (event == nullptr || !isEnabled || event->EventName.empty()) {
        return;
    }
    for (IAnalyticsAdapter* adapter : adapters) {
        // Without a ValueName only the event name is sent and eventValue is dropped. Otherwise a
        // configured "lv" with eventValue "3" goes out as "lv3"; FixValue has seen only the
        // configured part.
        if (event->ValueName.empty()) {
            adapter->SendEvent(event->EventName);
        } else {
            adapter->SendEvent(event->EventName, event->ValueName, event->Value + eventValue);
        }
    }
}

void AnalyticsManager::SendEventParams(AnalyticsEventType type, const std::string& eventValue,
                                       const AnalyticsParameters& parameters)
{
    if (type == AnalyticsEventType::Disabled || !isEnabled) {
        return;
    }
    const AnalyticsEvent* event = Find(type);
    if (event == nullptr || event->EventName.empty()) {
        return;
    }
    for (IAnalyticsAdapter* adapter : adapters) {
        adapter->SendEventParam(event->EventName, event->ValueName, event->Value + eventValue, parameters);
    }
}

void AnalyticsManager::SendEventParams(AnalyticsEventType type, const std::string& paramName,
                                       const std::string& paramValue)
{
    // The member map is reused, and clearing it keeps the previous call's parameter out of this
    // event.
    tempParamDict.clear();
    tempParamDict[paramName] = paramValue;
    SendEventParams(type, tempParamDict);
}

void AnalyticsManager::SetUserProperty(const std::string& propName, const std::string& value)
{
    if (!isEnabled || propName.empty() || value.empty()) {
        return;
    }
    for (IAnalyticsAdapter* adapter : adapters) {
        adapter->SetUserProperty(propName, value);
    }
}

void AnalyticsManager::CheckRetention()
{
    if (preferenceManager == nullptr || timeManager == nullptr) {
        return;
    }
    const DateTime now = timeManager->GetCurrentDateTime();
    const DateTime firstOpen = preferenceManager->LoadValue<DateTime>("FirstOpenDateTime", now);
    // The current time is the fallback for a missing value, so equality is taken as the first
    // open.
    if (firstOpen == now) {
        const auto millis = static_cast<std::int64_t>(std::floor(timeManager->GetCurrentUTCUnixMilliseconds()));
        SetUserProperty("velk_open_time", std::to_string(millis));
    }
    const int sent = preferenceManager->LoadValue<int>("RetentionDaySent", -1);
    // Whole days, fraction cut: 36 hours are 129,600,000 ms, or 1.5, giving day 1. If 0 was stored
    // last, RetentionDay1 and RetentionUserReturn are sent and 1 is stored.
    const int days = static_cast<int>(now.MillisecondsSince(firstOpen) / 86'400'000.0);
    // Limits retention events to one round per day number. The -1 fallback lets day 0 through, and
    // a clock set back to an earlier day sends nothing.
    if (sent >= days) {
        return;
    }
    const auto retention = retentions.find(days);
    if (retention != retentions.end()) {
        SendEvent(retention->second);
    }
    // Sent on any later day, including those without an entry in retentions.
    if (days > 0) {
        SendEvent(AnalyticsEventType::RetentionUserReturn);
    }
    preferenceManager->SaveValue<int>("RetentionDaySent", days);
}

// ---- adapters ----

std::vector<std::string> DummyAnalyticsAdapter::LogList;

// The list is static and grows with each call until Init or ResetLog clears it for all instances.
void DummyAnalyticsAdapter::Write(const std::string& line)
{
    engine::Log::Info(line);
    LogList.push_back(line);
}

void DummyAnalyticsAdapter::SetUserProperty(const std::string& propName, const std::string& value)
{
    Write("DummyAnalyticsAdapter: SetUserProperty " + propName + " = " + value);
}

void DummyAnalyticsAdapter::SendEvent(const std::string& eventName, const std::string& valueName, const std::string& value)
{
    Write("DummyAnalyticsAdapter: " + eventName + ", " + valueName + ", " + value);
}

void DummyAnalyticsAdapter::SendEvent(const std::string& eventName, const std::string& valueName, int value)
{
    SendEvent(eventName, valueName, std::to_string(value));
}

void DummyAnalyticsAdapter::SendEventParam(const std::string& eventName, const std::string& valueName,
                                           const std::string& value, const AnalyticsParameters& parameters)
{
    std::string line = "DummyAnalyticsAdapter: " + eventName + ", " + valueName + ", " + value + "\n";
    // Parameters follow in key order, as the map is sorted, and the whole text is stored as a
    // single entry of LogList.
    for (const auto& [key, parameter] : parameters) {
        line += key + " = " + parameter + "\n";
    }
    Write(line);
}

void DummyAnalyticsAdapter::SendEvent(const std::string& eventName) { Write("DummyAnalyticsAdapter: " + eventName); }

std::string BaseAnalyticsAdapter::ConcatEventName(const std::string& eventName, const std::string& valueName,
                                                  const std::optional<std::string>& value)
{
    sb.clear();
    sb += eventName;
    if (!valueName.empty()) {
        sb += Separator;
        sb += valueName;
    }
    // An absent value and an empty one differ: "ab" with no valueName gives "ab_" for nullopt but
    // "ab" for "". With "lvl" and "3" the result is "ab_lvl_3".
    if (!value.has_value() || !value->empty()) {
        sb += Separator;
        sb += value.value_or(std::string());
    }
    return sb;
}

} // namespace Zumbra::Velk::Global::Analytics
