/*
 * Reads geometry and agent settings from parsed JSON, then builds and saves one navigation mesh
 * per agent type. The two readers check each value's type before converting it and report the
 * first problem with its place in the document, such as sources[2].vertices[5]. Their output lists
 * feed the bake step, which uses all the geometry again for each agent type. Agent names are
 * checked on reading because the bake step passes them on to form file paths.
 */
#include "engine/navigation/NavBake.h"

#include <nlohmann/json.hpp>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationSystem.h"

namespace engine {

// Entries are appended to out, which is not cleared first. On failure the entries before the bad
// one stay in out, so a caller should use the list only when the result is true.
bool ReadNavSoupJson(const nlohmann::json& json, std::vector<NavBuildSource>& out, std::string& error) {
    const auto sources = json.find("sources");
    // For JSON that is not an object, find gives the end iterator. The order of the tests matters:
    // sources may be dereferenced only once it is known not to be the end.
    if (!json.is_object() || sources == json.end() || !sources->is_array()) {
        error = "field 'sources': missing or not an array";
        return false;
    }
    for (std::size_t s = 0; s < sources->size(); ++s) {
        const nlohmann::json& item = (*sources)[s];
        const std::string where = "sources[" + std::to_string(s) + "]";
        NavBuildSource source;
        if (!item.is_object() || !item.contains("vertices") || !item["vertices"].is_array() ||
            !item.contains("indices") || !item["indices"].is_array()) {
            error = "field '" + where + "': needs \"vertices\" and \"indices\" arrays";
            return false;
        }
        // The area is optional and keeps the default of NavBuildSource when absent. A number
        // written as 1.0 is rejected, since it is parsed as a float.
        if (item.contains("area")) {
            if (!item["area"].is_number_integer()) {
                error = "field '" + where + ".area': expected an integer";
                return false;
            }
            source.area = item["area"].get<int>();
        }
        for (std::size_t v = 0; v < item["vertices"].size(); ++v) {
            const nlohmann::json& p = item["vertices"][v];
            // The array and size tests come first, because indexing a constant JSON array past its
            // end is undefined.
            if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) {
                error = "field '" + where + ".vertices[" + std::to_string(v) + "]': expected three numbers";
                return false;
            }
            source.vertices.push_back(Vector3{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
        }
        for (std::size_t i = 0; i < item["indices"].size(); ++i) {
            if (!item["indices"][i].is_number_integer()) {
                error = "field '" + where + ".indices[" + std::to_string(i) + "]': expected an integer";
                return false;
            }
            source.indices.push_back(item["indices"][i].get<int>());
        }
        // An item is added only after all its fields have passed, and moving it avoids copying the
        // vertex and index arrays.
        out.push_back(std::move(source));
    }
    return true;
}

// Works like ReadNavSoupJson: appends to out and stops at the first error. Fields that are left
// out keep the defaults of NavAgentTypeSettings, but an unknown key is an error, so a misspelt
// setting does not silently fall back to its default.
bool ReadNavAgentTypesJson(const nlohmann::json& json, std::vector<NavAgentTypeSettings>& out, std::string& error) {
    const auto types = json.find("agentTypes");
    if (!json.is_object() || types == json.end() || !types->is_array()) {
        error = "field 'agentTypes': missing or not an array";
        return false;
    }
    for (std::size_t i = 0; i < types->size(); ++i) {
        const nlohmann::json& item = (*types)[i];
        const std::string where = "agentTypes[" + std::to_string(i) + "]";
        NavAgentTypeSettings agent;
        if (!item.is_object()) {
            error = "field '" + where + "': expected an object";
            return false;
        }
        for (const auto& [key, value] : item.items()) {
            const bool number = value.is_number();
            // Each branch tests key and type together, so a known key with the wrong type, such as
            // a text agentRadius, also ends in the final error branch.
            if (key == "agentTypeID" && value.is_number_integer()) {
                agent.agentTypeID = value.get<int>();
            } else if (key == "name" && value.is_string()) {
                agent.name = value.get<std::string>();
            } else if (key == "agentRadius" && number) {
                agent.agentRadius = value.get<float>();
            } else if (key == "agentHeight" && number) {
                agent.agentHeight = value.get<float>();
            } else if (key == "agentClimb" && number) {
                agent.agentClimb = value.get<float>();
            } else if (key == "agentSlope" && number) {
                agent.agentSlope = value.get<float>();
            } else {
                error = "field '" + where + "." + key + "': unknown or of the wrong kind";
                return false;
            }
        }
        // The name becomes part of a file name: keep it to a plain word.
        if (agent.name.empty() || agent.name.find_first_not_of(
                                      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") != std::string::npos) {
            error = "field '" + where + ".name': letters, digits, '_' and '-' only";
            return false;
        }
        out.push_back(agent);
    }
    return true;
}

// Stops at the first agent type that fails and returns the files written up to then, which stay on
// disk. The returned list alone does not show a failure; error does. It is left untouched on
// success, so the caller should pass it in empty. No agent types gives an empty list and no error.
std::vector<std::filesystem::path> BakeNavMeshes(std::span<const NavBuildSource> sources,
                                                 std::span<const NavAgentTypeSettings> agentTypes,
                                                 const std::filesystem::path& scenePath, std::string& error) {
    std::vector<std::filesystem::path> written;
    for (const NavAgentTypeSettings& agent : agentTypes) {
        NavMeshBuildSettings settings;
        settings.agentType = agent;
        std::string reason;
        const std::unique_ptr<NavMesh> mesh = BuildNavMesh(settings, sources, &reason);
        if (!mesh) {
            error = "agent type '" + agent.name + "': " + reason;
            return written;
        }
        // The scene path is the same for the whole loop, so the agent name is what tells the files
        // apart.
        const std::filesystem::path file = NavigationSystem::MeshPathFor(scenePath, agent.name);
        if (!mesh->SaveToFile(file)) {
            error = "agent type '" + agent.name + "': cannot write " + file.string();
            return written;
        }
        // Recorded only after the save succeeded, so the list holds no file that failed to write.
        written.push_back(file);
    }
    return written;
}

} // namespace engine
