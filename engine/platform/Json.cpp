/*
 * Reads and writes JSON with lenient conversions on one side and a fixed number layout on the
 * other. Parsed text becomes one shared, constant tree; a node is a pointer into it plus a share
 * of its ownership, so children stay valid after the root node is gone. The optional-returning
 * conversions carry the rules, and the ones taking a default value build on them. The writer
 * appends to a single string and uses a stack of open containers to place commas, so its calls
 * must come in document order. Float and double output share the same digit splitting and layout
 * helpers.
 */
#include "engine/platform/Json.h"

#include "engine/assets/JsonParse.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

namespace {

std::string_view Trim(std::string_view text) {
    // The cast to unsigned char is needed because isspace is undefined for negative char values,
    // which bytes above 127 can be.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<double> ParseDouble(std::string_view text) {
    text = Trim(text);
    // std::from_chars does not accept a leading plus, so it is removed here.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be consumed: "12abc" stops at the "a" and gives nothing, and so does
    // "1e999", which is out of range.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> DoubleToLong(double value) {
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0) {
        return std::nullopt;
    }
    // Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2. The range check has to come first,
    // as casting a value that does not fit is undefined.
    return static_cast<std::int64_t>(std::trunc(value));
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Sizes are compared first so that std::equal cannot read past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Lays out significant digits the way the stored texts expect: fixed notation for decimal exponents
// from -4 to precision-1, otherwise d.dddE+XX with at least two exponent digits.
std::string LayOut(bool negative, std::string digits, int exponent, int precision) {
    // Trailing zeros carry no value because the exponent fixes the magnitude; one digit is kept so
    // that zero stays "0".
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    std::string out = negative ? "-" : "";
    // With precision 7 and digits "15", exponent 7 gives "1.5E+07", while exponent 6 stays fixed
    // as "1500000".
    if (exponent >= precision || exponent <= -5) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "E-" : "E+";
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) {
            out += '0';
        }
        out += std::to_string(magnitude);
    } else if (exponent < 0) {
        out += "0.";
        // The point already accounts for one place: digits "15" with exponent -3 get two zeros,
        // giving "0.0015".
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else {
        // Exponent 2 means three integer digits, so "12345" becomes "123.45" and "12" is padded to
        // "120".
        const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= integerDigits) {
            out += digits;
            out.append(integerDigits - digits.size(), '0');
        } else {
            out.append(digits, 0, integerDigits);
            out += '.';
            out.append(digits, integerDigits);
        }
    }
    return out;
}

// Splits "d.ddde+XX" into its digits and exponent.
void SplitScientific(std::string_view text, bool& negative, std::string& digits, int& exponent) {
    negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    const auto e = text.find_first_of("eE");
    digits.clear();
    for (const char c : text.substr(0, e)) {
        if (c != '.') {
            digits += c;
        }
    }
    exponent = 0;
    if (e != std::string_view::npos) {
        // std::from_chars reads a minus sign but not a plus, so only the plus is stripped.
        auto rest = text.substr(e + 1);
        if (!rest.empty() && rest.front() == '+') {
            rest.remove_prefix(1);
        }
        std::from_chars(rest.data(), rest.data() + rest.size(), exponent);
    }
}

// Keeps a whole number recognisable as floating point: "1500" becomes "1500.0", while "1E+07" is
// left as it is.
std::string EnsureDecimalPlace(std::string text) {
    if (text.find_first_of(".eE") == std::string::npos) {
        text += ".0";
    }
    return text;
}

// JSON has no literal for these values, so they are written as strings. The quotes are part of the
// result, and callers append it as it stands.
std::optional<std::string> NonFiniteText(double value) {
    if (std::isnan(value)) {
        return std::string("\"NaN\"");
    }
    if (std::isinf(value)) {
        return std::string(value > 0 ? "\"Infinity\"" : "\"-Infinity\"");
    }
    return std::nullopt;
}

} // namespace

std::optional<JsonNode> JsonNode::Parse(std::string_view text, std::string* error) {
    JsonValue value;
    if (!ParseJson(text, value, error)) {
        return std::nullopt;
    }
    auto root = std::make_shared<const JsonValue>(std::move(value));
    // Taken before root is moved from. The pointer stays valid because moving the shared_ptr does
    // not move the tree it owns.
    const JsonValue* node = root.get();
    return JsonNode(std::move(root), node);
}

JsonNode JsonNode::FromValue(JsonValue value) {
    auto root = std::make_shared<const JsonValue>(std::move(value));
    const JsonValue* node = root.get();
    return JsonNode(std::move(root), node);
}

JsonNode JsonNode::operator[](std::string_view key) const {
    if (!IsObject()) {
        return {};
    }
    const auto it = node_->find(key);
    // The child takes a share of root_, which keeps the whole tree alive for as long as the child
    // is held.
    return it == node_->end() ? JsonNode() : JsonNode(root_, &*it);
}

JsonNode JsonNode::operator[](std::size_t index) const {
    if (!IsArray() || index >= node_->size()) {
        return {};
    }
    return JsonNode(root_, &(*node_)[index]);
}

bool JsonNode::HasKey(std::string_view key) const {
    return IsObject() && node_->find(key) != node_->end();
}

std::size_t JsonNode::Size() const {
    // Scalars count as 0 here, although the library's own size() reports 1 for them.
    return (IsObject() || IsArray()) ? node_->size() : 0;
}

std::vector<std::string> JsonNode::Keys() const {
    std::vector<std::string> keys;
    if (IsObject()) {
        for (auto it = node_->begin(); it != node_->end(); ++it) {
            keys.push_back(it.key());
        }
    }
    return keys;
}

// For an object these are the member values, in the same order as Keys().
std::vector<JsonNode> JsonNode::Children() const {
    std::vector<JsonNode> children;
    if (IsObject() || IsArray()) {
        for (const auto& child : *node_) {
            children.push_back(JsonNode(root_, &child));
        }
    }
    return children;
}

std::optional<std::int64_t> JsonNode::ToLong() const {
    if (!node_) {
        return std::nullopt;
    }
    // Must be tested before is_number_integer, which is also true for unsigned numbers. Without
    // the range check 18446744073709551615 would turn into -1.
    if (node_->is_number_unsigned()) {
        const auto value = node_->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(value);
    }
    if (node_->is_number_integer()) {
        return node_->get<std::int64_t>();
    }
    if (node_->is_number_float()) {
        return DoubleToLong(node_->get<double>());
    }
    if (node_->is_boolean()) {
        return node_->get<bool>() ? 1 : 0;
    }
    if (node_->is_string()) {
        const auto text = Trim(node_->get_ref<const std::string&>());
        std::int64_t value = 0;
        // Integers are tried first to stay exact: "9007199254740993" would lose its last digit as
        // a double. Text such as "12.5" or "1e3" is not fully consumed here and falls through,
        // giving 12 and 1000.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (!text.empty() && ec == std::errc() && end == text.data() + text.size()) {
            return value;
        }
        if (const auto number = ParseDouble(text)) {
            return DoubleToLong(*number);
        }
    }
    return std::nullopt;
}

std::optional<double> JsonNode::ToDouble() const {
    if (!node_) {
        return std::nullopt;
    }
    if (node_->is_number()) {
        return node_->get<double>();
    }
    if (node_->is_boolean()) {
        return node_->get<bool>() ? 1.0 : 0.0;
    }
    if (node_->is_string()) {
        return ParseDouble(node_->get_ref<const std::string&>());
    }
    return std::nullopt;
}

// Any non-zero number is true, also as text: "0" gives false and "2.5" gives true. Other words,
// such as "yes", give nothing.
std::optional<bool> JsonNode::ToBool() const {
    if (!node_) {
        return std::nullopt;
    }
    if (node_->is_boolean()) {
        return node_->get<bool>();
    }
    if (node_->is_number()) {
        return node_->get<double>() != 0.0;
    }
    if (node_->is_string()) {
        const auto text = Trim(node_->get_ref<const std::string&>());
        if (EqualsNoCase(text, "true")) {
            return true;
        }
        if (EqualsNoCase(text, "false")) {
            return false;
        }
        if (const auto number = ParseDouble(text)) {
            return *number != 0.0;
        }
    }
    return std::nullopt;
}

std::optional<std::string> JsonNode::ToText() const {
    if (!node_ || node_->is_null() || node_->is_array() || node_->is_object()) {
        return std::nullopt;
    }
    if (node_->is_string()) {
        return node_->get<std::string>();
    }
    // Only numbers and booleans get here, and their JSON form is the text wanted. Strings are
    // returned above because dump would add quotes and escapes.
    return node_->dump();
}

int JsonNode::AsInt(int defaultValue) const {
    const auto value = ToLong();
    // A value outside int's range yields the default instead of being cut down, so 3000000000
    // gives defaultValue.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return defaultValue;
    }
    return static_cast<int>(*value);
}

std::int64_t JsonNode::AsLong(std::int64_t defaultValue) const {
    return ToLong().value_or(defaultValue);
}

double JsonNode::AsDouble(double defaultValue) const {
    return ToDouble().value_or(defaultValue);
}

float JsonNode::AsFloat(float defaultValue) const {
    const auto value = ToDouble();
    // A number beyond a float's range does not fit any more than text does.
    return value && std::fabs(*value) <= std::numeric_limits<float>::max() ? static_cast<float>(*value) : defaultValue;
}

bool JsonNode::AsBool(bool defaultValue) const {
    return ToBool().value_or(defaultValue);
}

std::string JsonNode::AsString(std::string_view defaultValue) const {
    auto value = ToText();
    return value ? std::move(*value) : std::string(defaultValue);
}

std::string JsonNode::Dump() const {
    // A node without a value gives an empty string, whereas a JSON null gives "null".
    return node_ ? node_->dump() : std::string();
}

// ---------------------------------------------------------------------------------------------------------

void JsonWriter::BeforeValue() {
    // A value right after a key needs no comma, as Key() already placed one if it was due. In
    // {"a":1,"b":2}, the key "a" clears the first flag, 1 only clears afterKey_, and the key "b"
    // adds the comma.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!stack_.empty()) {
        if (!stack_.back().first) {
            text_ += ',';
        }
        stack_.back().first = false;
    }
}

JsonWriter& JsonWriter::BeginObject() {
    // Has to run before the push, so that the comma and the first flag belong to the enclosing
    // container and not to the new one.
    BeforeValue();
    text_ += '{';
    stack_.push_back({true, true});
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    // An end that does not match the innermost open container is ignored and writes nothing.
    if (!stack_.empty() && stack_.back().isObject) {
        stack_.pop_back();
        text_ += '}';
    }
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    text_ += '[';
    stack_.push_back({false, true});
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    if (!stack_.empty() && !stack_.back().isObject) {
        stack_.pop_back();
        text_ += ']';
    }
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    // Outside an object the key is dropped without an error; a value written next is treated as a
    // plain value.
    if (stack_.empty() || !stack_.back().isObject) {
        return *this;
    }
    BeforeValue();
    text_ += Quote(name);
    text_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    text_ += "null";
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    text_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value) {
    BeforeValue();
    text_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::UInt(std::uint64_t value) {
    BeforeValue();
    text_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Float(float value) {
    BeforeValue();
    text_ += FormatFloat(value);
    return *this;
}

JsonWriter& JsonWriter::Double(double value) {
    BeforeValue();
    text_ += FormatDouble(value);
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
    BeforeValue();
    text_ += Quote(value);
    return *this;
}

JsonWriter& JsonWriter::Raw(std::string_view json) {
    // The text is appended unchecked and counted as one value, so the caller must pass exactly one
    // complete JSON value.
    BeforeValue();
    text_ += json;
    return *this;
}

std::string JsonWriter::Take() {
    std::string out = std::move(text_);
    // A moved-from string has unspecified content, so it is cleared explicitly. With the stack and
    // flag reset too, the writer can start a new document. Containers still open are not closed in
    // the returned text.
    text_.clear();
    stack_.clear();
    afterKey_ = false;
    return out;
}

std::string JsonWriter::FormatFloat(float value) {
    if (auto special = NonFiniteText(value)) {
        return *special;
    }
    char buffer[32];
    // One digit before the point and six after give seven significant digits, matching the
    // precision passed to LayOut. 0.1f prints as "1.000000e-01" and ends up as "0.1".
    std::snprintf(buffer, sizeof buffer, "%.6e", static_cast<double>(value));
    bool negative = false;
    std::string digits;
    int exponent = 0;
    SplitScientific(buffer, negative, digits, exponent);
    return EnsureDecimalPlace(LayOut(negative, digits, exponent, 7));
}

std::string JsonWriter::FormatDouble(double value) {
    if (auto special = NonFiniteText(value)) {
        return *special;
    }
    char buffer[64];
    // Without a precision, to_chars writes the shortest digits that read back to the same double.
    // It adds no terminating zero, so the length is taken from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    bool negative = false;
    std::string digits;
    int exponent = 0;
    SplitScientific(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)), negative, digits,
                    exponent);
    // The 15 only decides when exponent notation starts and drops no digits: 1e14 gives
    // "100000000000000.0" and 1e15 gives "1E+15".
    return EnsureDecimalPlace(LayOut(negative, digits, exponent, 15));
}

std::string JsonWriter::Quote(std::string_view text) {
    // Lets the library do the escaping. The replace handler puts a replacement character where the
    // text is not valid UTF-8, where the default would throw; other non-ASCII text is kept
    // unescaped.
    return JsonValue(std::string(text)).dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

} // namespace engine
