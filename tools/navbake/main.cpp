// Bakes the navigation meshes of a location: one mesh per agent type, written beside the scene file as
// "<scene stem>.<agent type>.navmesh", where loading the scene finds them.
//
//   navbake --content <content dir> --scene <Location.scene.json> [--agents <agent-types.json>]
//       gathers the scene's marked sources and static colliders;
//   navbake --soup <geometry.json> --scene <path> [--content <content dir>] [--agents <agent-types.json>]
//       bakes a plain triangle soup instead (generated geometry).
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavBake.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSource.h"

namespace {

// Returns the exit code as well, so main can return the call directly. 2 means a wrong command
// line; failures while working return 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: navbake --content <dir> --scene <scene path> [--soup <geometry.json>] [--agents <file.json>]\n");
    return 2;
}

// Prints its own message on failure, so callers just exit. An empty file counts as invalid JSON.
bool ReadJson(const std::string& path, nlohmann::json& out) {
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "navbake: cannot open %s\n", path.c_str());
        return false;
    }
    // The false argument turns off parse exceptions; bad input yields a discarded value, which is
    // tested next.
    out = nlohmann::json::parse(file, nullptr, false);
    if (out.is_discarded()) {
        std::fprintf(stderr, "navbake: %s is not valid JSON\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string soupPath;
    std::string scenePath;
    std::string agentsPath;
    std::string contentPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Each option needs a value, so an argument in last place is an error whatever it is. This
        // also keeps the argv[++i] reads below in range.
        if (i + 1 >= argc) return Usage();
        if (arg == "--soup") {
            soupPath = argv[++i];
        } else if (arg == "--scene") {
            scenePath = argv[++i];
        } else if (arg == "--content") {
            contentPath = argv[++i];
        } else if (arg == "--agents") {
            agentsPath = argv[++i];
        } else {
            return Usage();
        }
    }
    // The scene path is required even with a soup, because the output names derive from it.
    if (scenePath.empty() || (soupPath.empty() && contentPath.empty())) return Usage();

    std::vector<engine::NavBuildSource> sources;
    std::string error;
    // With both a soup and a content folder given, the geometry comes from the soup and the folder
    // just locates the output.
    if (!soupPath.empty()) {
        nlohmann::json soup;
        if (!ReadJson(soupPath, soup)) return 1;
        if (!engine::ReadNavSoupJson(soup, sources, error)) {
            std::fprintf(stderr, "navbake: %s: %s\n", soupPath.c_str(), error.c_str());
            return 1;
        }
    } else {
        // The engine, the asset database and the load result end with this block, so the sources
        // are gathered inside it.
        engine::Engine engine;
        engine::AssetDatabase assets(contentPath, &engine);
        auto scenes = std::make_shared<engine::JsonSceneSource>(assets);
        if (!scenes->AddScene(scenePath)) {
            std::fprintf(stderr, "navbake: %s is not a scene path inside the content folder\n", scenePath.c_str());
            return 1;
        }
        // The source has to be registered before LoadScene, which is asked for the same path.
        engine.Scenes().AddSource(scenes);
        const engine::SceneLoadResult loaded = engine.Scenes().LoadScene(scenePath);
        if (!loaded.Ok()) {
            std::fprintf(stderr, "navbake: %s: %s\n", scenePath.c_str(), loaded.error.c_str());
            return 1;
        }
        engine::GatherNavBuildSources(*loaded.scene, sources);
    }
    // With a content folder, "content" and "Maps/A.scene.json" give "content/Maps/A.scene.json".
    // Without one, the scene path is used as it stands.
    const std::filesystem::path output =
        contentPath.empty() ? std::filesystem::path(scenePath) : std::filesystem::path(contentPath) / scenePath;

    std::vector<engine::NavAgentTypeSettings> agents;
    // Without an agents file, two meshes are baked, one for the humanoid and one for the car.
    if (agentsPath.empty()) {
        agents = {engine::NavAgentTypeSettings::Humanoid(), engine::NavAgentTypeSettings::Car()};
    } else {
        nlohmann::json json;
        if (!ReadJson(agentsPath, json)) return 1;
        if (!engine::ReadNavAgentTypesJson(json, agents, error)) {
            std::fprintf(stderr, "navbake: %s: %s\n", agentsPath.c_str(), error.c_str());
            return 1;
        }
    }

    // Success is judged by the count: one file per agent type. If one of two is written, its name
    // is still printed, then the error, and the exit code is 1.
    const auto written = engine::BakeNavMeshes(sources, agents, output, error);
    for (const auto& file : written) std::printf("navbake: wrote %s\n", file.string().c_str());
    if (written.size() != agents.size()) {
        std::fprintf(stderr, "navbake: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
