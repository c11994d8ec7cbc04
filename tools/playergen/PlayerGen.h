#pragma once

// The player's models as prefabs: the procedural rig with the body model's skinned slots, the accessory and
// weapon placeholders, the main collider and the head's hit zone (simple model), or a jointed body per part
// (ragdoll model); both share one bone list.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace playergen {

/// The prefab of the simple (ragdoll: false) or ragdoll model, its objects on `layer`.
nlohmann::ordered_json PlayerModelJson(bool ragdoll, int layer);

/// Writes PlayerModel.prefab.json and PlayerRagdollModel.prefab.json into folder; false with error on failure.
bool WritePlayerModels(const std::filesystem::path& folder, int layer, std::string& error);

} // namespace playergen
