#pragma once

// The humanoid models as prefabs (the player's, and the NPCs' on their own layer): the procedural rig with
// the body model's skinned slots, the accessory and weapon placeholders, the main collider (on request also the
// body's hit zone) and the head's hit zone (simple model), or a jointed, hittable body per part (ragdoll
// model); both share one bone list.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace playergen {

/// The prefab of the simple (ragdoll: false) or ragdoll model, its objects on `layer`, its root named
/// <name>Model or <name>RagdollModel.
nlohmann::ordered_json PlayerModelJson(bool ragdoll, int layer, const std::string& name = "Player",
                                       bool bodyHitZone = false);

/// Writes <name>Model.prefab.json and <name>RagdollModel.prefab.json into folder; false with error on failure.
bool WritePlayerModels(const std::filesystem::path& folder, int layer, std::string& error,
                       const std::string& name = "Player", bool bodyHitZone = false);

} // namespace playergen
