#pragma once

#include "engine/core/Component.h"
#include "game/services/preferences/IPreferenceManager.h"

namespace Zumbra::Velk::Global::Preferences {

/// The stored form of values: a plain value as {"$content":v,"$type":"System.X"}, an object form with
/// "$type" as its last member, an array form wrapped like a plain value, and the empty value as null.
class JSONSerializer final : public engine::Component, public IJSONSerializer {
    ENGINE_COMPONENT(JSONSerializer, engine::Component)

public:
    std::string Serialize(const PreferenceValue& value) const override;
    PreferenceValue Deserialize(std::string_view text) const override;
    using IJSONSerializer::Deserialize;

    /// The same conversions without a component (the store's worker and tests use it).
    static std::string SerializeValue(const PreferenceValue& value);
    /// See Deserialize.
    static PreferenceValue DeserializeValue(std::string_view text);
};

/// Entry names of the store: `Prefix` + key, and `Prefix` + `Postfix` for the key list.
class SerializationKeyBuilder final : public engine::Component, public ISerializationKeyBuilder {
    ENGINE_COMPONENT(SerializationKeyBuilder, engine::Component)

public:
    std::string Postfix;
    std::string Prefix;

    std::string GetSerializationPostfix() const override { return Postfix; }
    std::string BuildKey(std::string_view incKey) const override { return Prefix + std::string(incKey); }
};

} // namespace Zumbra::Velk::Global::Preferences
