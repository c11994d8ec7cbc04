/*
 * Turns stored preference values into the types callers ask for, and keeps the tables that let
 * enumerations and collections be read back by their stored type name. Those tables sit in one
 * registry that fills itself with the built-in types on first access and is locked for later
 * lookups and additions. The converters in detail are reached through PreferenceTraits and choose
 * their case by the variant's index; a wrong kind of value, an unreadable text and an out-of-range
 * number raise three different exceptions. Snapshots copy plain values and deep-copy objects, so
 * later changes to the caller's object do not reach them.
 */
#include "game/services/preferences/PreferenceValue.h"

#include "game/services/localisation/ILocalizationManager.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace Zumbra::Velk::Global::Preferences {

namespace {

// The enum infos are borrowed and must outlive their entries; the readers are owned by the map.
struct Registry {
    std::mutex lock;
    std::unordered_map<std::string, const engine::EnumInfo*> enums;
    std::unordered_map<std::string, PreferenceTypes::ObjectReader> objects;
};

std::vector<std::string> ReadTexts(const engine::JsonNode& content)
{
    std::vector<std::string> out;
    if (!content.IsArray()) {
        throw JsonSerializationException("Expected a JSON array of strings");
    }
    for (const engine::JsonNode& item : content.Children()) {
        out.push_back(item.AsString());
    }
    return out;
}

// Takes the registry as a parameter because it runs while TheRegistry is still initialising its
// statics. Going through RegisterEnum or RegisterObject here would call TheRegistry again and
// re-enter that initialisation, so the maps are filled directly.
void RegisterBuiltIns(Registry& registry)
{
    // Enumerations the game stores must be known before the first read, not only after their first write.
    const engine::EnumInfo& language = EngineEnumInfoOf(engine::TypeTag<Localization::LanguageType>{});
    registry.enums[language.Name()] = &language;
    registry.objects[StringSetValue::StoredTypeName()] = [](const engine::JsonNode& content) {
        auto value = std::make_shared<StringSetValue>();
        for (auto& text : ReadTexts(content)) {
            // Repeated texts collapse here: ["b", "a", "b"] gives a set of two items.
            value->Items.insert(std::move(text));
        }
        return std::shared_ptr<IPreferenceObject>(value);
    };
    registry.objects[StringListValue::StoredTypeName()] = [](const engine::JsonNode& content) {
        auto value = std::make_shared<StringListValue>();
        value->Items = ReadTexts(content);
        return std::shared_ptr<IPreferenceObject>(value);
    };
    registry.objects[StringArrayValue::StoredTypeName()] = [](const engine::JsonNode& content) {
        auto value = std::make_shared<StringArrayValue>();
        value->Items = ReadTexts(content);
        return std::shared_ptr<IPreferenceObject>(value);
    };
    registry.objects[StringIntDictionaryValue::StoredTypeName()] = [](const engine::JsonNode& content) {
        auto value = std::make_shared<StringIntDictionaryValue>();
        for (const std::string& key : content.Keys()) {
            // The type name shares the JSON object with the entries, so it has to be skipped or it
            // would be read as a count.
            if (key == "$type") {
                continue;
            }
            value->Items[key] = content[key].AsInt();
        }
        return std::shared_ptr<IPreferenceObject>(value);
    };
}

Registry& TheRegistry()
{
    static Registry registry;
    // A second static makes the fill run once, after the registry is constructed. Other threads
    // making their first call wait for it, which is why the fill needs no lock of its own.
    static const bool builtIns = (RegisterBuiltIns(registry), true);
    (void)builtIns;
    return registry;
}

// Names a value for error messages, so it must cope with an enum without type info and a null
// object pointer instead of dereferencing them. Enums, objects and the empty value are handled
// first because PlainTypeName returns an empty text for them.
std::string TypeNameOf(const PreferenceValue& value)
{
    if (const auto* e = std::get_if<EnumValue>(&value)) {
        return e->Type != nullptr ? e->Type->Name() : std::string("System.Enum");
    }
    if (const auto* o = std::get_if<std::shared_ptr<IPreferenceObject>>(&value)) {
        return *o != nullptr ? (*o)->TypeName() : std::string("null");
    }
    if (std::holds_alternative<std::monostate>(value)) {
        return "null";
    }
    return PlainTypeName(value);
}

// The result is a view into the caller's text and lives no longer than that text. A text of spaces
// alone becomes empty, which the number converters reject.
std::string_view Trim(std::string_view text)
{
    // isspace is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

[[noreturn]] void ThrowOverflow(std::string_view to)
{
    throw OverflowException("Value was either too large or too small for " + std::string(to) + ".");
}

[[noreturn]] void ThrowFormat()
{
    throw FormatException("Input string was not in a correct format.");
}

} // namespace

void PreferenceTypes::AddEnum(const engine::EnumInfo& info)
{
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    r.enums[info.Name()] = &info;
}

void PreferenceTypes::RegisterObject(const std::string& typeName, ObjectReader reader)
{
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    // Registering a name again replaces its reader, and that includes the built-in ones, since
    // TheRegistry has already added them by this point.
    r.objects[typeName] = std::move(reader);
}

const engine::EnumInfo* PreferenceTypes::FindEnum(std::string_view typeName)
{
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    const auto found = r.enums.find(std::string(typeName));
    return found == r.enums.end() ? nullptr : found->second;
}

const PreferenceTypes::ObjectReader* PreferenceTypes::FindObject(std::string_view typeName)
{
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    const auto found = r.objects.find(std::string(typeName));
    // The pointer outlives the lock: an unordered_map keeps its elements in place when it
    // rehashes, and no entry is erased here.
    return found == r.objects.end() ? nullptr : &found->second;
}

std::string PlainTypeName(const PreferenceValue& value)
{
    // The numbers are positions in the PreferenceValue variant, from 0 for the empty value to 8
    // for objects. Reordering or inserting an alternative means updating this switch and those in
    // the converters below.
    switch (value.index()) {
    case 1:
        return "System.Boolean";
    case 2:
        return "System.Int32";
    case 3:
        return "System.Int64";
    case 4:
        return "System.Single";
    case 5:
        return "System.String";
    case 6:
        return "System.DateTime";
    default:
        return {};
    }
}

PreferenceValue SnapshotValue(const PreferenceValue& value)
{
    if (const auto* o = std::get_if<std::shared_ptr<IPreferenceObject>>(&value)) {
        // A null object pointer is stored as the empty value, so a snapshot has one form of null.
        if (*o == nullptr) {
            return std::monostate{};
        }
        return (*o)->CloneObject();
    }
    return value;
}

void RefillSnapshot(PreferenceValue& into, const PreferenceValue& value)
{
    const auto* object = std::get_if<std::shared_ptr<IPreferenceObject>>(&value);
    auto* kept = std::get_if<std::shared_ptr<IPreferenceObject>>(&into);
    // A use count of 1 means `into` is the sole holder, so its object can be overwritten without
    // changing a copy someone else still reads. CopyFrom comes last because it is the step that
    // modifies the object; if it returns false, nothing has changed and a fresh clone is made
    // below.
    if (object != nullptr && *object != nullptr && kept != nullptr && *kept != nullptr && kept->use_count() == 1 &&
        (*kept)->CopyFrom(**object)) {
        return;
    }
    into = SnapshotValue(value);
}

// The alternative counts too: an int32 5 and an int64 5 differ. An object changed in place still
// equals itself, while it never equals its own snapshot.
bool SameValue(const PreferenceValue& a, const PreferenceValue& b)
{
    return a == b; // shared_ptr compares by identity, plain values by value
}

// The stored name is also the key its reader is registered under, so changing it leaves data saved
// with the old name without a reader. The function-local static is built on first use, which makes
// the name available to other static initialisers.
const std::string& StringSetValue::StoredTypeName()
{
    static const std::string name = "System.Collections.Generic.HashSet`1[System.String]";
    return name;
}
const std::string& StringListValue::StoredTypeName()
{
    static const std::string name = "System.Collections.Generic.List`1[System.String]";
    return name;
}
const std::string& StringArrayValue::StoredTypeName()
{
    static const std::string name = "System.String[]";
    return name;
}
const std::string& StringIntDictionaryValue::StoredTypeName()
{
    static const std::string name = "System.Collections.Generic.Dictionary`2[System.String,System.Int32]";
    return name;
}

void StringSetValue::WriteJson(engine::JsonWriter& writer) const
{
    writer.BeginArray();
    for (const auto& item : Items) {
        writer.String(item);
    }
    writer.EndArray();
}
void StringListValue::WriteJson(engine::JsonWriter& writer) const
{
    writer.BeginArray();
    for (const auto& item : Items) {
        writer.String(item);
    }
    writer.EndArray();
}
void StringArrayValue::WriteJson(engine::JsonWriter& writer) const
{
    writer.BeginArray();
    for (const auto& item : Items) {
        writer.String(item);
    }
    writer.EndArray();
}
void StringIntDictionaryValue::WriteJson(engine::JsonWriter& writer) const
{
    // Writes only the members; opening and closing the surrounding object is left to the caller,
    // unlike the array forms above.
    for (const auto& [key, count] : Items) {
        writer.Key(key).Int(count);
    }
}

namespace detail {

void ThrowInvalidCast(const PreferenceValue& from, std::string_view to)
{
    throw InvalidCastException("Invalid cast from '" + TypeNameOf(from) + "' to '" + std::string(to) + "'.");
}

// Shared by the 32-bit and 64-bit reads, with the caller's bounds deciding what overflows. An
// int64 of 3000000000 is fine for System.Int64 but throws for System.Int32.
std::int64_t ToInteger(const PreferenceValue& value, std::int64_t min, std::int64_t max, std::string_view to)
{
    auto checked = [&](long double v) -> std::int64_t {
        // The range test must come before the cast, because converting an out-of-range floating
        // value to an integer is undefined.
        if (v < static_cast<long double>(min) || v > static_cast<long double>(max)) {
            ThrowOverflow(to);
        }
        return static_cast<std::int64_t>(v);
    };
    switch (value.index()) {
    case 1:
        return std::get<bool>(value) ? 1 : 0;
    case 2:
        return checked(std::get<std::int32_t>(value));
    case 3:
        return checked(static_cast<long double>(std::get<std::int64_t>(value)));
    case 4: {
        const float f = std::get<float>(value);
        // NaN would pass the range test, as both comparisons with it are false, so it is caught
        // here along with the infinities.
        if (!std::isfinite(f)) {
            ThrowOverflow(to);
        }
        // Rounds before checking the range; in the default rounding mode 2.5f gives 2 and 3.5f
        // gives 4.
        return checked(std::nearbyint(static_cast<long double>(f))); // ties to even
    }
    case 5: {
        const std::string text(Trim(std::get<std::string>(value)));
        if (text.empty()) {
            ThrowFormat();
        }
        // strtoll leaves errno alone on success, so an old ERANGE would otherwise be taken for an
        // overflow of this text.
        errno = 0;
        char* end = nullptr;
        const long long parsed = std::strtoll(text.c_str(), &end, 10);
        // The whole text must be consumed: "12abc" stops at the "a" and "1.5" at the point, and
        // both are format errors. This is tested before the overflow, so a long number with
        // trailing letters is also a format error.
        if (end == nullptr || *end != '\0') {
            ThrowFormat();
        }
        if (errno == ERANGE) {
            ThrowOverflow(to);
        }
        return checked(static_cast<long double>(parsed));
    }
    case 7:
        return checked(static_cast<long double>(std::get<EnumValue>(value).Value));
    // Dates, objects and the empty value have no integer form. ThrowInvalidCast is declared
    // noreturn, so no result is needed after it.
    default:
        ThrowInvalidCast(value, to);
    }
}

float ToFloat(const PreferenceValue& value)
{
    switch (value.index()) {
    case 1:
        return std::get<bool>(value) ? 1.0f : 0.0f;
    case 2:
        return static_cast<float>(std::get<std::int32_t>(value));
    case 3:
        // Large integers lose precision: 16777217 comes back as 16777216.
        return static_cast<float>(std::get<std::int64_t>(value));
    case 4:
        return std::get<float>(value);
    case 5: {
        const std::string text(Trim(std::get<std::string>(value)));
        char* end = nullptr;
        const float parsed = std::strtof(text.c_str(), &end);
        // For an empty text strtof stops at once on the terminator, which looks like full success
        // with 0, so emptiness needs its own test.
        if (text.empty() || end == nullptr || *end != '\0') {
            ThrowFormat();
        }
        return parsed;
    }
    case 7:
        return static_cast<float>(std::get<EnumValue>(value).Value);
    default:
        ThrowInvalidCast(value, "System.Single");
    }
}

// Numbers are true when non-zero, but texts must spell the word: the integer 1 is true, " TRUE "
// is true, and the text "1" throws FormatException. Enums are refused here although the integer
// and float converters accept them.
bool ToBool(const PreferenceValue& value)
{
    switch (value.index()) {
    case 1:
        return std::get<bool>(value);
    case 2:
        return std::get<std::int32_t>(value) != 0;
    case 3:
        return std::get<std::int64_t>(value) != 0;
    case 4:
        return std::get<float>(value) != 0.0f;
    case 5: {
        std::string text(Trim(std::get<std::string>(value)));
        for (char& c : text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (text == "true") {
            return true;
        }
        if (text == "false") {
            return false;
        }
        throw FormatException("String was not recognized as a valid Boolean.");
    }
    default:
        ThrowInvalidCast(value, "System.Boolean");
    }
}

std::string ToText(const PreferenceValue& value)
{
    switch (value.index()) {
    case 1:
        return std::get<bool>(value) ? "True" : "False";
    case 2:
        return std::to_string(std::get<std::int32_t>(value));
    case 3:
        return std::to_string(std::get<std::int64_t>(value));
    case 4: {
        std::string text = engine::JsonWriter::FormatFloat(std::get<float>(value));
        // Drops a bare ".0", so "3.0" reads as "3" while "0.5" stays whole.
        if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) {
            text.resize(text.size() - 2);
        }
        return text;
    }
    case 5:
        return std::get<std::string>(value);
    case 6:
        return std::get<DateTime>(value).ToIsoString();
    case 7: {
        const EnumValue& e = std::get<EnumValue>(value);
        const std::string_view name = e.Type != nullptr ? e.Type->NameOf(e.Value) : std::string_view();
        // A number without a matching name, or an enum without type info, is written as its
        // digits.
        return name.empty() ? std::to_string(e.Value) : std::string(name);
    }
    default:
        ThrowInvalidCast(value, "System.String");
    }
}

// Only a date or an ISO text converts; a number is an invalid cast, not a tick count.
DateTime ToDateTime(const PreferenceValue& value)
{
    if (const auto* d = std::get_if<DateTime>(&value)) {
        return *d;
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
        if (auto parsed = DateTime::ParseIso(Trim(*s))) {
            return *parsed;
        }
        throw FormatException("String was not recognized as a valid DateTime.");
    }
    ThrowInvalidCast(value, "System.DateTime");
}

} // namespace detail

} // namespace Zumbra::Velk::Global::Preferences
