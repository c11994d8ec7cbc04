/*
 * Ties baked navigation meshes to the scenes they belong to and steps the navigation world. A
 * scene load looks beside the scene file for one mesh per agent type name and notes each mesh id
 * with the scene id. The unload uses these notes to take the same meshes out again.
 */
#include "engine/navigation/NavigationSystem.h"

#include <algorithm>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

NavigationSystem::NavigationSystem(const NavigationWorldSettings& settings) : world_(settings) {}

NavigationSystem* NavigationSystem::Of(const Engine& engine) { return engine.GetSubsystem<NavigationSystem>(); }

// Created here, the system has default settings; one with other settings must be added before the
// first call.
NavigationSystem& NavigationSystem::Ensure(Engine& engine) {
    if (NavigationSystem* existing = Of(engine)) return *existing;
    return *engine.AddSubsystem(std::make_unique<NavigationSystem>());
}

std::filesystem::path NavigationSystem::MeshPathFor(const std::filesystem::path& scenePath,
                                                    const std::string& agentTypeName) {
    std::string stem = scenePath.filename().string();
    // Cuts at the first dot, not the last: city.scene.json with Car becomes city.Car.navmesh.
    if (const auto dot = stem.find('.'); dot != std::string::npos) stem.resize(dot);
    return scenePath.parent_path() / (stem + "." + agentTypeName + ".navmesh");
}

int NavigationSystem::LoadMeshesFor(const std::filesystem::path& scenePath, int sceneId) {
    const std::filesystem::path full =
        scenePath.is_relative() && !contentRoot_.empty() ? contentRoot_ / scenePath : scenePath;
    int loaded = 0;
    for (const std::string& agentName : agentTypeNames_) {
        const std::filesystem::path file = MeshPathFor(full, agentName);
        std::error_code ec;
        // A missing file is normal and passes without a log entry; the error_code overload keeps a
        // failed lookup from throwing.
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        std::string error;
        std::unique_ptr<NavMesh> mesh = NavMesh::LoadFromFile(file, &error);
        if (!mesh) {
            Log::Error("Navigation mesh not loaded: " + error);
            continue;
        }
        sceneMeshes_.push_back(SceneMesh{sceneId, world_.AddMesh(std::move(mesh))});
        ++loaded;
    }
    return loaded;
}

int NavigationSystem::UnloadMeshesFor(int sceneId) {
    int removed = 0;
    for (const SceneMesh& entry : sceneMeshes_) {
        if (entry.sceneId == sceneId && world_.RemoveMesh(entry.meshId)) ++removed;
    }
    // Erased after the loop, since the loop still walks this list.
    std::erase_if(sceneMeshes_, [sceneId](const SceneMesh& e) { return e.sceneId == sceneId; });
    return removed;
}

void NavigationSystem::OnFrameBegin(Engine& engine) {
    world_.Update(static_cast<std::uint64_t>(engine.Clock().FrameCount()));
}

void NavigationSystem::OnSceneLoaded(Engine&, Scene& scene, LoadSceneMode) {
    // A scene with no path has no file to look beside.
    if (!scene.Path().empty()) LoadMeshesFor(scene.Path(), scene.Id());
}

void NavigationSystem::OnSceneUnloaded(Engine&, Scene& scene) { UnloadMeshesFor(scene.Id()); }

} // namespace engine
