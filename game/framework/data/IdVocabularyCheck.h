#pragma once

// The content check of string ids: every id field of a loaded record must hold an id of the lists its
// annotation names (an empty id and "None" mean no id).

#include "engine/core/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Zumbra::SelectiveStrings {

/// One id that its field's lists do not hold.
struct IdProblem {
    std::string Field;
    std::string Id;
};

/// Checks the registered fields of `object` (nested records, lists and owned objects included) and
/// appends each id outside its field's lists to `problems`.
void CheckIdFields(engine::ObjectView object, std::vector<IdProblem>& problems);

/// The same check on an object as a content file writes it (a component of a scene or prefab file): the members
/// of `json` that are fields of `type`, nested records and owned objects (by their "$type") included.
void CheckIdFields(const engine::TypeInfo& type, const nlohmann::json& json, std::vector<IdProblem>& problems);

} // namespace Zumbra::SelectiveStrings
