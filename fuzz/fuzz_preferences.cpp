// Stored preference values: the "$type" reader rebuilds only the game's own types, and every typed read of
// what it rebuilt either converts or fails with a conversion error.
#include "FuzzSupport.h"

#include "game/services/localisation/ILocalizationManager.h"
#include "game/services/meta/GameplayTrackingManager.h"
#include "game/services/preferences/JSONSerializer.h"
#include "game/services/preferences/PreferenceValue.h"

#include <exception>

namespace prefs = Zumbra::Velk::Global::Preferences;

namespace {

template <class T> void TryRead(const prefs::PreferenceValue& value) {
    try {
        (void)prefs::PreferenceTraits<T>::FromValue(value);
    } catch (const std::exception&) {
        // invalid cast, format or overflow: what LoadValue reports to its caller
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    static const bool registered = [] {
        Zumbra::Velk::Global::TimeTracking::RegisterTrackingPreferenceTypes();
        (void)prefs::PreferenceTypes::EnumOf<Zumbra::Velk::Global::Localization::LanguageType>();
        return true;
    }();
    (void)registered;
    prefs::PreferenceValue value;
    try {
        value = prefs::JSONSerializer::DeserializeValue(fuzz::Text(data, size));
    } catch (const prefs::JsonSerializationException&) {
        return 0;
    }
    TryRead<bool>(value);
    TryRead<std::int32_t>(value);
    TryRead<std::int64_t>(value);
    TryRead<float>(value);
    TryRead<std::string>(value);
    TryRead<Zumbra::Velk::Global::DateTime>(value);
    TryRead<Zumbra::Velk::Global::Localization::LanguageType>(value);
    // What was rebuilt is written back the way the store writes it.
    (void)prefs::JSONSerializer::SerializeValue(value);
    return 0;
}
