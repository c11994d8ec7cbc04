#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSubsystem.h"
#include "engine/navigation/NavigationWorld.h"

namespace engine {

class Engine;
class Scene;

/// The engine's navigation: the world of meshes and agents, stepped at the start of every frame, and the
/// meshes baked beside each loaded scene. Agents and obstacles add it to their engine when it is missing.
class NavigationSystem final : public IEngineSubsystem {
public:
    explicit NavigationSystem(const NavigationWorldSettings& settings = {});

    /// The navigation of an engine, or null when it has none.
    static NavigationSystem* Of(const Engine& engine);
    /// The navigation of an engine, added on first use.
    static NavigationSystem& Ensure(Engine& engine);

    NavigationWorld& World() { return world_; }
    const NavigationWorld& World() const { return world_; }

    /// Folder that relative scene paths are resolved against when looking for baked meshes.
    void SetContentRoot(std::filesystem::path root) { contentRoot_ = std::move(root); }
    const std::filesystem::path& ContentRoot() const { return contentRoot_; }
    /// Agent type names whose baked meshes a scene load looks for ("Humanoid" and "Car" by default).
    void SetAgentTypeNames(std::vector<std::string> names) { agentTypeNames_ = std::move(names); }

    /// The file a scene's mesh of one agent type is baked to: "<folder>/<scene stem>.<agent type>.navmesh".
    static std::filesystem::path MeshPathFor(const std::filesystem::path& scenePath, const std::string& agentTypeName);

    /// Loads the baked meshes of a scene file and ties them to the scene id (they leave with the scene).
    /// @return the number of meshes loaded; unreadable files are logged as errors and skipped
    int LoadMeshesFor(const std::filesystem::path& scenePath, int sceneId);
    /// Removes the meshes tied to a scene id. @return how many were removed
    int UnloadMeshesFor(int sceneId);

    int Priority() const override { return 100; }
    void OnFrameBegin(Engine& engine) override;
    void OnSceneLoaded(Engine& engine, Scene& scene, LoadSceneMode mode) override;
    void OnSceneUnloaded(Engine& engine, Scene& scene) override;

private:
    struct SceneMesh {
        int sceneId;
        NavMeshId meshId;
    };

    NavigationWorld world_;
    std::filesystem::path contentRoot_;
    std::vector<std::string> agentTypeNames_{"Humanoid", "Car"};
    std::vector<SceneMesh> sceneMeshes_;
};

} // namespace engine
