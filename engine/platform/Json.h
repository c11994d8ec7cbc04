#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// JSON values keep their members in document order.
using JsonValue = nlohmann::ordered_json;

/// A read-only view of one node of a parsed JSON document. Lookups never fail: a missing member, an index
/// past the end or a lookup on the wrong kind of node yields an empty node, which reads as every default.
/// Reads are lenient: a number given as text reads as a number, a number reads as a boolean (non-zero is true).
class JsonNode {
public:
    /// The empty node (what a missing member gives).
    JsonNode() = default;

    /// Parses a document in linear time; nullopt, with the parser's message in `error`, when the text is not JSON
    /// or nests deeper than kJsonMaxDepth.
    static std::optional<JsonNode> Parse(std::string_view text, std::string* error = nullptr);
    /// Wraps an already built value (copied).
    static JsonNode FromValue(JsonValue value);

    /// False for the empty node (a member or element that is not there).
    bool Exists() const { return node_ != nullptr; }
    /// True for a JSON null and for the empty node.
    bool IsNull() const { return node_ == nullptr || node_->is_null(); }
    /// Kind tests; all false for the empty node.
    bool IsObject() const { return node_ && node_->is_object(); }
    bool IsArray() const { return node_ && node_->is_array(); }
    bool IsString() const { return node_ && node_->is_string(); }
    bool IsNumber() const { return node_ && node_->is_number(); }
    bool IsBool() const { return node_ && node_->is_boolean(); }

    /// The member `key` of an object; the empty node when absent or when this is not an object.
    JsonNode operator[](std::string_view key) const;
    /// The element `index` of an array; the empty node when out of range or when this is not an array.
    JsonNode operator[](std::size_t index) const;
    /// True when this is an object holding `key`.
    bool HasKey(std::string_view key) const;
    /// Elements of an array or members of an object; 0 for anything else.
    std::size_t Size() const;
    /// Member names of an object in document order; empty for anything else.
    std::vector<std::string> Keys() const;
    /// The elements of an array (members' values for an object); empty for anything else.
    std::vector<JsonNode> Children() const;

    /// The node as a 64-bit integer: numbers (fractions cut toward zero), numeric text, booleans as 0/1;
    /// nullopt for anything else or a value out of range.
    std::optional<std::int64_t> ToLong() const;
    /// The node as a double: numbers, numeric text, booleans as 0/1; nullopt for anything else.
    std::optional<double> ToDouble() const;
    /// The node as a boolean: booleans, numbers (non-zero is true), "true"/"false" text in any case;
    /// nullopt for anything else.
    std::optional<bool> ToBool() const;
    /// The node as text: strings as they are, numbers and booleans in their JSON form; nullopt for the
    /// empty node, null, arrays and objects.
    std::optional<std::string> ToText() const;

    int AsInt(int defaultValue = 0) const;                              ///< ToLong narrowed, else the default.
    std::int64_t AsLong(std::int64_t defaultValue = 0) const;           ///< ToLong, else the default.
    double AsDouble(double defaultValue = 0.0) const;                   ///< ToDouble, else the default.
    float AsFloat(float defaultValue = 0.0f) const;                     ///< ToDouble within float range, else the default.
    bool AsBool(bool defaultValue = false) const;                       ///< ToBool, else the default.
    std::string AsString(std::string_view defaultValue = "") const;     ///< ToText, else the default.

    /// Compact JSON of the node; "" for the empty node.
    std::string Dump() const;
    /// The underlying value, or nullptr for the empty node.
    const JsonValue* Raw() const { return node_; }

private:
    JsonNode(std::shared_ptr<const JsonValue> root, const JsonValue* node)
        : root_(std::move(root)), node_(node) {}

    std::shared_ptr<const JsonValue> root_;
    const JsonValue* node_ = nullptr;
};

/// Writes compact JSON (no spaces or line breaks) token by token; commas are placed by the writer.
/// Floats are written with 7 significant digits and doubles with the shortest text that reads back the same;
/// both get ".0" when the text has no ".", "e" or "E". NaN and infinities are written as the strings
/// "NaN", "Infinity" and "-Infinity".
class JsonWriter {
public:
    /// Opens and closes objects and arrays; an End that does not match the open one is ignored.
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    /// The name of the next member; only inside an object.
    JsonWriter& Key(std::string_view name);
    /// One value each (as a member after Key, or an array element).
    JsonWriter& Null();
    JsonWriter& Bool(bool value);
    JsonWriter& Int(std::int64_t value);
    JsonWriter& UInt(std::uint64_t value);
    JsonWriter& Float(float value);
    JsonWriter& Double(double value);
    JsonWriter& String(std::string_view value);
    /// Inserts ready JSON text as the next value (the caller vouches for it).
    JsonWriter& Raw(std::string_view json);

    /// The text written so far.
    const std::string& Text() const { return text_; }
    /// Moves the text out and resets the writer.
    std::string Take();
    /// True when every object and array begun has been ended.
    bool IsComplete() const { return stack_.empty() && !text_.empty(); }

    /// A float with at most 7 significant digits, ".0" appended when it has no ".", "e" or "E".
    static std::string FormatFloat(float value);
    /// A double with the shortest round-trip digits, ".0" appended when it has no ".", "e" or "E".
    static std::string FormatDouble(double value);
    /// A JSON string literal with the standard escapes.
    static std::string Quote(std::string_view text);

private:
    void BeforeValue();

    std::string text_;
    struct Level {
        bool isObject;
        bool first;
    };
    std::vector<Level> stack_;
    bool afterKey_ = false;
};

} // namespace engine
