/*
 * Turns preference values into JSON text and back, with the type name stored beside the content so
 * the reader knows what to rebuild. The static SerializeValue and DeserializeValue do the work and
 * touch no shared state, so the preference store's worker can serialise while the main thread uses
 * the component, whose virtual methods only forward to them. Writing and reading mirror each
 * other: a form added to one side needs its counterpart on the other. Every rejected text ends in
 * a JsonSerializationException.
 */
#include "game/services/preferences/JSONSerializer.h"

#include <cmath>
#include <limits>

ENGINE_REFLECT(Zumbra::Velk::Global::Preferences::JSONSerializer, "Zumbra.Velk.Global.Preferences.JSONSerializer")
{
    t.Implements<IJSONSerializer>();
    t.Mark(engine::TypeMark::Singleton);
}

ENGINE_REFLECT(Zumbra::Velk::Global::Preferences::SerializationKeyBuilder,
               "Zumbra.Velk.Global.Preferences.SerializationKeyBuilder")
{
    t.Implements<ISerializationKeyBuilder>();
    t.Mark(engine::TypeMark::Singleton);
    // Both fields shape names already on disk. A changed Prefix hides every saved entry; a changed
    // Postfix hides the key list, and without that list no value is read at startup.
    ENGINE_FIELD(Postfix);
    ENGINE_FIELD(Prefix);
}

namespace Zumbra::Velk::Global::Preferences {

namespace {

// The case numbers are the positions of the alternatives in PreferenceValue; if those are
// reordered, std::get throws std::bad_variant_access. Empty values, enums and objects are dealt
// with by SerializeValue before it calls this.
void WritePlain(engine::JsonWriter& writer, const PreferenceValue& value)
{
    switch (value.index()) {
    case 1:
        writer.Bool(std::get<bool>(value));
        break;
    case 2:
        writer.Int(std::get<std::int32_t>(value));
        break;
    case 3:
        writer.Int(std::get<std::int64_t>(value));
        break;
    case 4:
        writer.Float(std::get<float>(value));
        break;
    case 5:
        writer.String(std::get<std::string>(value));
        break;
    case 6:
        writer.String(std::get<DateTime>(value).ToIsoString());
        break;
    default:
        break;
    }
}

// Being noreturn lets callers dereference an optional right after the check that calls this, and
// lets DeserializeValue end without a return.
[[noreturn]] void Fail(const std::string& message)
{
    throw JsonSerializationException(message);
}

PreferenceValue ReadPlain(std::string_view type, const engine::JsonNode& content)
{
    if (type == "System.Boolean") {
        if (!content.IsBool()) {
            Fail("Expected a boolean for System.Boolean");
        }
        return content.AsBool();
    }
    if (type == "System.Int32" || type == "System.Int64") {
        const auto number = content.IsNumber() ? content.ToLong() : std::nullopt;
        if (!number) {
            Fail("Expected an integer for " + std::string(type));
        }
        // 2147483648 is a valid Int64 but one above the Int32 limit, so it is refused here instead
        // of wrapping to a negative number. The cast also picks the int32 alternative; returning
        // the long would turn the value into a System.Int64.
        if (type == "System.Int32") {
            if (*number < std::numeric_limits<std::int32_t>::min() || *number > std::numeric_limits<std::int32_t>::max()) {
                Fail("Value was either too large or too small for an Int32.");
            }
            return static_cast<std::int32_t>(*number);
        }
        return *number;
    }
    if (type == "System.Single") {
        const auto number = content.IsNumber() || content.IsString() ? content.ToDouble() : std::nullopt;
        if (!number) {
            Fail("Expected a number for System.Single");
        }
        // Written as a negated "<=" so that NaN, for which every comparison is false, is refused
        // along with infinity and numbers such as 1e39.
        if (!(std::fabs(*number) <= std::numeric_limits<float>::max())) {
            Fail("Value was either too large or too small for a Single.");
        }
        return static_cast<float>(*number);
    }
    if (type == "System.String") {
        if (!content.IsString()) {
            Fail("Expected a string for System.String");
        }
        return content.AsString();
    }
    if (type == "System.DateTime") {
        const auto parsed = content.IsString() ? DateTime::ParseIso(content.AsString()) : std::nullopt;
        if (!parsed) {
            Fail("Expected an ISO 8601 date for System.DateTime");
        }
        return *parsed;
    }
    return std::monostate{};
}

// Must name the same types as the branches of ReadPlain: a name listed only here would read as the
// empty value, and one handled only there would never be reached.
bool IsPlainTypeName(std::string_view type)
{
    return type == "System.Boolean" || type == "System.Int32" || type == "System.Int64" || type == "System.Single" ||
           type == "System.String" || type == "System.DateTime";
}

} // namespace

std::string JSONSerializer::SerializeValue(const PreferenceValue& value)
{
    engine::JsonWriter writer;
    if (std::holds_alternative<std::monostate>(value)) {
        writer.Null();
        return writer.Take();
    }
    if (const auto* object = std::get_if<std::shared_ptr<IPreferenceObject>>(&value)) {
        if (*object == nullptr) {
            writer.Null();
            return writer.Take();
        }
        writer.BeginObject();
        // The outer object is already open here. An object form adds its members straight into it,
        // while any other form needs the "$content" key to hold it. An object form must therefore
        // not use "$content" as a member name, since the reader tells the two apart by that key.
        if ((*object)->IsJsonObject()) {
            (*object)->WriteJson(writer);
        } else {
            writer.Key("$content");
            (*object)->WriteJson(writer);
        }
        writer.Key("$type").String((*object)->TypeName());
        writer.EndObject();
        return writer.Take();
    }
    writer.BeginObject().Key("$content");
    if (const auto* e = std::get_if<EnumValue>(&value)) {
        const std::string_view name = e->Type != nullptr ? e->Type->NameOf(e->Value) : std::string_view();
        // A value without a name is kept as its number, so a value such as 7 that the enum does
        // not name still survives a round trip.
        if (name.empty()) {
            writer.Int(e->Value);
        } else {
            writer.String(name);
        }
        writer.Key("$type").String(e->Type != nullptr ? e->Type->Name() : std::string("System.Enum"));
    } else {
        WritePlain(writer, value);
        writer.Key("$type").String(PlainTypeName(value));
    }
    writer.EndObject();
    return writer.Take();
}

PreferenceValue JSONSerializer::DeserializeValue(std::string_view text)
{
    if (text.empty()) {
        Fail("Cannot deserialize an empty text");
    }
    std::string error;
    const auto root = engine::JsonNode::Parse(text, &error);
    if (!root) {
        Fail("Invalid JSON: " + error);
    }
    if (root->IsNull()) {
        return std::monostate{};
    }
    if (!root->IsObject() || !root->HasKey("$type") || !(*root)["$type"].IsString()) {
        Fail("The stored value names no type");
    }
    const std::string type = (*root)["$type"].AsString();
    const engine::JsonNode content = (*root)["$content"];
    if (IsPlainTypeName(type)) {
        return ReadPlain(type, content);
    }
    if (const engine::EnumInfo* info = PreferenceTypes::FindEnum(type)) {
        std::int64_t enumValue = 0;
        if (content.IsString() && info->ValueOf(content.AsString(), enumValue)) {
            return EnumValue{info, enumValue};
        }
        // Accepts the number written for unnamed values; it is not checked against the enum's
        // names.
        if (content.IsNumber()) {
            return EnumValue{info, content.AsLong()};
        }
        Fail("Requested value '" + content.AsString() + "' was not found in " + type);
    }
    if (const PreferenceTypes::ObjectReader* reader = PreferenceTypes::FindObject(type)) {
        // A wrapped form hands its reader only the content. An object form has its members beside
        // "$type", so its reader gets the whole root.
        std::shared_ptr<IPreferenceObject> object = (*reader)(root->HasKey("$content") ? content : *root);
        // A reader without a result gives the empty value, not a null object pointer, so
        // PreferenceManager treats the key as missing and stores the default.
        if (object == nullptr) {
            return std::monostate{};
        }
        return object;
    }
    // Only the game's own types are ever constructed from stored text.
    Fail("Type specified in JSON '" + type + "' is not a stored type of the game.");
}

std::string JSONSerializer::Serialize(const PreferenceValue& value) const
{
    return SerializeValue(value);
}

PreferenceValue JSONSerializer::Deserialize(std::string_view text) const
{
    return DeserializeValue(text);
}

} // namespace Zumbra::Velk::Global::Preferences
