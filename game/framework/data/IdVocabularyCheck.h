#pragma once

// The content check of string ids: every id field of a loaded record must hold an id of the lists its
// annotation names (an empty id and "None" mean no id).

#include "engine/core/TypeRegistry.h"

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

} // namespace Zumbra::SelectiveStrings
