#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace engine {

/// The deepest nesting of arrays and objects a document may have. Readers walk documents recursively, and no
/// file the game reads or downloads nests anywhere near as deep.
inline constexpr int kJsonMaxDepth = 128;

/// Parses a JSON document in time linear in its length. Nesting deeper than maxDepth is refused where it is met,
/// before anything more is read, and so is a number beyond a double's range. Ordered values keep members in document order; a repeated member name keeps
/// its first place and its last value, as in every JSON type.
/// @return false, with the parser's message (or the depth) in error and out unchanged, when the text is not one
/// whole document within the limit
bool ParseJson(std::string_view text, nlohmann::json& out, std::string* error = nullptr,
               int maxDepth = kJsonMaxDepth);
bool ParseJson(std::string_view text, nlohmann::ordered_json& out, std::string* error = nullptr,
               int maxDepth = kJsonMaxDepth);

/// True when a number fits a float: converting one beyond its range is undefined.
inline bool FitsFloat(double value) { return std::fabs(value) <= std::numeric_limits<float>::max(); }
/// True when a number, cut toward zero, fits an int.
inline bool FitsInt(double value) {
    return value > static_cast<double>(std::numeric_limits<int>::min()) - 1.0 &&
           value < static_cast<double>(std::numeric_limits<int>::max()) + 1.0;
}

} // namespace engine
