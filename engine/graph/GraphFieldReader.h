#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/TypeRegistry.h"

namespace engine {

/// Fills a registered object's fields from a JSON object: keys "$type" (or "type") and "id" are skipped,
/// every other key must name a field. Enumerations take their names (or numbers that name a value); owned
/// objects are JSON objects with their own "$type". @return false with error ("field 'path': reason") on the first fault
bool ReadGraphFields(const nlohmann::json& json, ObjectView target, const std::string& path, std::string& error);

/// Creates a registered object of a JSON object's "$type" (or "type"), checks it is a requiredBase, and reads its fields.
/// @return the object, or empty with error naming the field path and the fault
ObjectPtr CreateGraphObject(const nlohmann::json& json, const TypeInfo& requiredBase, const std::string& path,
                            std::string& error);

} // namespace engine
