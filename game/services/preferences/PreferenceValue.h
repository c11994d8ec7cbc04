#pragma once

// The values the preference store keeps: plain values held by copy, collections and records held by
// reference. Only the types known to the closed registry below can be stored or read back.

#include "engine/core/TypeRegistry.h"
#include "engine/platform/Json.h"
#include "game/services/preferences/DateTime.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace Zumbra::Velk::Global::Preferences {

/// A stored value of a registered enumeration.
struct EnumValue {
    const engine::EnumInfo* Type = nullptr;
    std::int64_t Value = 0;
    bool operator==(const EnumValue& other) const { return Type == other.Type && Value == other.Value; }
};

/// A collection or record held by the store by reference. Implementations are registered once by
/// their stored type name (PreferenceTypes::RegisterObject) so they can be read back.
class IPreferenceObject {
public:
    virtual ~IPreferenceObject() = default;
    /// The full type name written in "$type".
    virtual const std::string& TypeName() const = 0;
    /// True when the JSON form is an object (records, dictionaries); false for arrays.
    virtual bool IsJsonObject() const = 0;
    /// Writes the value: the members only for object forms, the whole array otherwise.
    virtual void WriteJson(engine::JsonWriter& writer) const = 0;
    /// A deep copy (the store serialises copies, never the caller's live object).
    virtual std::shared_ptr<IPreferenceObject> CloneObject() const = 0;
    /// Makes this a deep copy of `source` in place, keeping its own storage where it can; false, and nothing
    /// changed, when `source` is of another type. The store refills its last copy of a value this way.
    virtual bool CopyFrom(const IPreferenceObject& source)
    {
        (void)source;
        return false;
    }
};

/// Copies `from`'s items into `into` for CopyFrom: a map or set with the same keys keeps its nodes and texts, and
/// only the values are assigned; anything else is copied whole.
template <class Items>
void CopyItemsInPlace(Items& into, const Items& from)
{
    if constexpr (requires { typename Items::mapped_type; }) {
        const bool sameKeys = into.size() == from.size() &&
                              std::equal(into.begin(), into.end(), from.begin(),
                                         [](const auto& a, const auto& b) { return a.first == b.first; });
        if (sameKeys) {
            auto at = into.begin();
            for (const auto& item : from) {
                (at++)->second = item.second;
            }
            return;
        }
    } else if constexpr (requires { typename Items::key_type; }) {
        if (into == from) {
            return;
        }
    }
    into = from;
}

/// CopyFrom for a value class whose state is its `Items`.
template <class Value>
bool CopyItemsFrom(Value& into, const IPreferenceObject& source)
{
    const auto* from = dynamic_cast<const Value*>(&source);
    if (from == nullptr) {
        return false;
    }
    CopyItemsInPlace(into.Items, from->Items);
    return true;
}

/// Any value of the store; monostate is the empty value (JSON null).
using PreferenceValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, std::string, DateTime,
                                     EnumValue, std::shared_ptr<IPreferenceObject>>;

/// A stored value that cannot be converted to the requested type.
class InvalidCastException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
/// A stored text that does not read as the requested type.
class FormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
/// A stored number outside the requested type's range.
class OverflowException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
/// A text the serializer cannot read: not JSON, or a type the game does not store.
class JsonSerializationException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The closed registry of stored types beyond the plain ones: enumerations and object types.
class PreferenceTypes {
public:
    using ObjectReader = std::function<std::shared_ptr<IPreferenceObject>(const engine::JsonNode& content)>;

    /// Registers an enumeration declared with ENGINE_ENUM (its full name is the stored type name).
    template <class E>
    static const engine::EnumInfo& RegisterEnum()
    {
        const engine::EnumInfo& info = EngineEnumInfoOf(engine::TypeTag<E>{});
        AddEnum(info);
        return info;
    }
    /// The enumeration info of E (registering it).
    template <class E>
    static const engine::EnumInfo& EnumOf()
    {
        static const engine::EnumInfo& info = RegisterEnum<E>();
        return info;
    }
    /// Registers how an object type is read back from its JSON (content of "$content", or the object).
    static void RegisterObject(const std::string& typeName, ObjectReader reader);
    /// The enumeration stored under a name, or nullptr.
    static const engine::EnumInfo* FindEnum(std::string_view typeName);
    /// The reader of an object type, or nullptr.
    static const ObjectReader* FindObject(std::string_view typeName);

private:
    static void AddEnum(const engine::EnumInfo& info);
};

/// The full type name of a plain value ("System.Int32" ...); empty for objects and the empty value.
std::string PlainTypeName(const PreferenceValue& value);
/// A copy safe to hand to another thread: plain values as they are, objects deep-copied.
PreferenceValue SnapshotValue(const PreferenceValue& value);
/// SnapshotValue into `into`, refilling the object it holds when nothing else holds it and it is of the same
/// type, so that a value pushed again and again reuses its last copy's storage.
void RefillSnapshot(PreferenceValue& into, const PreferenceValue& value);
/// Equality as the store compares written values: by value for plain values, identity for objects.
bool SameValue(const PreferenceValue& a, const PreferenceValue& b);

// ---- the collections the game stores ----

/// A set of texts ("EquippedClothes", "FinishedQuests" ...).
class StringSetValue final : public IPreferenceObject {
public:
    static const std::string& StoredTypeName();
    std::set<std::string> Items;
    const std::string& TypeName() const override { return StoredTypeName(); }
    bool IsJsonObject() const override { return false; }
    void WriteJson(engine::JsonWriter& writer) const override;
    std::shared_ptr<IPreferenceObject> CloneObject() const override { return std::make_shared<StringSetValue>(*this); }
    bool CopyFrom(const IPreferenceObject& source) override { return CopyItemsFrom(*this, source); }
};

/// A list of texts (the key list).
class StringListValue final : public IPreferenceObject {
public:
    static const std::string& StoredTypeName();
    std::vector<std::string> Items;
    const std::string& TypeName() const override { return StoredTypeName(); }
    bool IsJsonObject() const override { return false; }
    void WriteJson(engine::JsonWriter& writer) const override;
    std::shared_ptr<IPreferenceObject> CloneObject() const override { return std::make_shared<StringListValue>(*this); }
    bool CopyFrom(const IPreferenceObject& source) override { return CopyItemsFrom(*this, source); }
};

/// A fixed array of texts ("EquippedAbilities").
class StringArrayValue final : public IPreferenceObject {
public:
    static const std::string& StoredTypeName();
    std::vector<std::string> Items;
    const std::string& TypeName() const override { return StoredTypeName(); }
    bool IsJsonObject() const override { return false; }
    void WriteJson(engine::JsonWriter& writer) const override;
    std::shared_ptr<IPreferenceObject> CloneObject() const override
    {
        return std::make_shared<StringArrayValue>(*this);
    }
    bool CopyFrom(const IPreferenceObject& source) override { return CopyItemsFrom(*this, source); }
};

/// A dictionary from text to 32-bit integer ("BoughtItems").
class StringIntDictionaryValue final : public IPreferenceObject {
public:
    static const std::string& StoredTypeName();
    std::map<std::string, std::int32_t> Items;
    const std::string& TypeName() const override { return StoredTypeName(); }
    bool IsJsonObject() const override { return true; }
    void WriteJson(engine::JsonWriter& writer) const override;
    std::shared_ptr<IPreferenceObject> CloneObject() const override
    {
        return std::make_shared<StringIntDictionaryValue>(*this);
    }
    bool CopyFrom(const IPreferenceObject& source) override { return CopyItemsFrom(*this, source); }
};

// ---- typed access ----

namespace detail {
[[noreturn]] void ThrowInvalidCast(const PreferenceValue& from, std::string_view to);
std::int64_t ToInteger(const PreferenceValue& value, std::int64_t min, std::int64_t max, std::string_view to);
float ToFloat(const PreferenceValue& value);
bool ToBool(const PreferenceValue& value);
std::string ToText(const PreferenceValue& value);
DateTime ToDateTime(const PreferenceValue& value);
} // namespace detail

/// How a C++ type goes into and out of the store. Defined for bool, int32, int64, float, text, date and
/// time, registered enumerations and shared pointers to preference objects.
template <class T, class Enable = void>
struct PreferenceTraits;

template <>
struct PreferenceTraits<bool> {
    static PreferenceValue ToValue(bool v) { return v; }
    static bool FromValue(const PreferenceValue& v) { return detail::ToBool(v); }
};
template <>
struct PreferenceTraits<std::int32_t> {
    static PreferenceValue ToValue(std::int32_t v) { return v; }
    static std::int32_t FromValue(const PreferenceValue& v)
    {
        return static_cast<std::int32_t>(detail::ToInteger(v, INT32_MIN, INT32_MAX, "System.Int32"));
    }
};
template <>
struct PreferenceTraits<std::int64_t> {
    static PreferenceValue ToValue(std::int64_t v) { return v; }
    static std::int64_t FromValue(const PreferenceValue& v)
    {
        return detail::ToInteger(v, INT64_MIN, INT64_MAX, "System.Int64");
    }
};
template <>
struct PreferenceTraits<float> {
    static PreferenceValue ToValue(float v) { return v; }
    static float FromValue(const PreferenceValue& v) { return detail::ToFloat(v); }
};
template <>
struct PreferenceTraits<std::string> {
    static PreferenceValue ToValue(std::string v) { return v; }
    static std::string FromValue(const PreferenceValue& v) { return detail::ToText(v); }
};
template <>
struct PreferenceTraits<DateTime> {
    static PreferenceValue ToValue(const DateTime& v) { return v; }
    static DateTime FromValue(const PreferenceValue& v) { return detail::ToDateTime(v); }
};
template <class E>
struct PreferenceTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static PreferenceValue ToValue(E v)
    {
        return EnumValue{&PreferenceTypes::EnumOf<E>(), static_cast<std::int64_t>(v)};
    }
    static E FromValue(const PreferenceValue& v)
    {
        const auto* stored = std::get_if<EnumValue>(&v);
        if (stored == nullptr || stored->Type != &PreferenceTypes::EnumOf<E>()) {
            detail::ThrowInvalidCast(v, PreferenceTypes::EnumOf<E>().Name());
        }
        return static_cast<E>(stored->Value);
    }
};
template <class O>
struct PreferenceTraits<std::shared_ptr<O>, std::enable_if_t<std::is_base_of_v<IPreferenceObject, O>>> {
    static PreferenceValue ToValue(const std::shared_ptr<O>& v)
    {
        if (v == nullptr) {
            return std::monostate{};
        }
        return std::static_pointer_cast<IPreferenceObject>(v);
    }
    static std::shared_ptr<O> FromValue(const PreferenceValue& v)
    {
        if (std::holds_alternative<std::monostate>(v)) {
            return nullptr;
        }
        const auto* object = std::get_if<std::shared_ptr<IPreferenceObject>>(&v);
        std::shared_ptr<O> typed = object != nullptr ? std::dynamic_pointer_cast<O>(*object) : nullptr;
        if (typed == nullptr) {
            detail::ThrowInvalidCast(v, "object");
        }
        return typed;
    }
};

} // namespace Zumbra::Velk::Global::Preferences
