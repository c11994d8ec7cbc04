#pragma once

#include "game/framework/container/Corvane.h"
#include "game/services/preferences/PreferenceValue.h"

#include <string>
#include <string_view>

namespace Zumbra::Velk::Global::Preferences {

/// The store of settings and progress. Main thread only.
class IPreferenceManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IPreferenceManager, "Zumbra.Velk.Global.Preferences.IPreferenceManager", Corvane::Core::IBean)
    /// Writes the key list and every pending change at once.
    virtual void EmergencySave() = 0;

    /// Sets the value of a key in memory and marks it for the next write (objects are kept by reference).
    virtual void SaveRawValue(std::string_view key, PreferenceValue value) = 0;
    /// The value held for a key; a key without a value stores `defaultValue` (as SaveRawValue) and returns it.
    virtual PreferenceValue LoadRawValue(std::string_view key, PreferenceValue defaultValue) = 0;

    /// Stores a typed value (see PreferenceTraits for the types the store takes).
    template <class T>
    void SaveValue(std::string_view key, const T& value)
    {
        SaveRawValue(key, PreferenceTraits<T>::ToValue(value));
    }
    /// The value converted to T; a missing key stores and returns the default. Throws
    /// InvalidCastException, FormatException or OverflowException when the value does not convert.
    template <class T>
    T LoadValue(std::string_view key, const T& defaultValue)
    {
        return PreferenceTraits<T>::FromValue(LoadRawValue(key, PreferenceTraits<T>::ToValue(defaultValue)));
    }
};

/// Builds the names of the store's entries.
class ISerializationKeyBuilder : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ISerializationKeyBuilder, "Zumbra.Velk.Global.Preferences.ISerializationKeyBuilder",
                     Corvane::Core::IBean)
    /// The name of the key list entry after the prefix.
    virtual std::string GetSerializationPostfix() const = 0;
    /// The prefix followed by the key.
    virtual std::string BuildKey(std::string_view incKey) const = 0;
};

/// Compact JSON of stored values with their type in "$type". Safe to call from any thread.
class IJSONSerializer : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IJSONSerializer, "Zumbra.Velk.Global.Preferences.IJSONSerializer", Corvane::Core::IBean)
    /// The JSON text of a value ("null" for the empty value).
    virtual std::string Serialize(const PreferenceValue& value) const = 0;
    /// Rebuilds the value named by "$type"; throws JsonSerializationException for empty text, text that
    /// is not JSON, and a type the game does not store.
    virtual PreferenceValue Deserialize(std::string_view text) const = 0;

    /// Deserialize converted to T (conversion failures as in IPreferenceManager::LoadValue).
    template <class T>
    T Deserialize(std::string_view text) const
    {
        return PreferenceTraits<T>::FromValue(Deserialize(text));
    }
};

} // namespace Zumbra::Velk::Global::Preferences
