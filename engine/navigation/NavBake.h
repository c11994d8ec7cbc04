#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/navigation/NavMeshBuilder.h"

namespace engine {

/// Reads triangle soups: {"sources": [{"area": 0, "vertices": [[x, y, z], ...], "indices": [i, ...]}]}.
/// @return false with error naming the field when the JSON is malformed
bool ReadNavSoupJson(const nlohmann::json& json, std::vector<NavBuildSource>& out, std::string& error);

/// Reads agent types: {"agentTypes": [{"agentTypeID": 0, "name": "Humanoid", "agentRadius": 0.5, ...}]}; fields
/// left out keep the humanoid's values. @return false with error naming the field when malformed
bool ReadNavAgentTypesJson(const nlohmann::json& json, std::vector<NavAgentTypeSettings>& out, std::string& error);

/// Bakes one mesh per agent type from the sources and writes each beside the scene file, where a scene
/// load looks for it. @return the files written; on a failure, error says which agent type and why
std::vector<std::filesystem::path> BakeNavMeshes(std::span<const NavBuildSource> sources,
                                                 std::span<const NavAgentTypeSettings> agentTypes,
                                                 const std::filesystem::path& scenePath, std::string& error);

} // namespace engine
