/*
 * Implements the scene calls that go through the engine, which creates objects for this scene and
 * supplies the game clock.
 */
#include "engine/core/Scene.h"

#include "engine/core/EngineInternal.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, std::string path, int buildIndex)
    : engine_(&engine), name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex)
{
}

Scene::~Scene() = default;

void Scene::GetRootObjects(std::vector<SceneObject*>& out) const { const auto& roots = roots_.Items();
    out.assign(roots.begin(), roots.end()); }

float Scene::TimeSinceLoaded() const
{
    // Subtracts in double and narrows only the difference, keeping short ages precise late in a
    // run.
    return static_cast<float>(engine_->Clock().GameTime() - loadedAtGameTime_);
}

SceneObject* Scene::CreateObject(std::string name) { return engine_->CreateObject(std::move(name), this); }

} // namespace engine
