/*
 * Implements a pool bean that creates and destroys scene objects on demand, and a sector bean that
 * uses it. The sector bean fills its list once its pool is injected, then hands objects back at
 * random, frame by frame, until the list is empty.
 */
#include "game/framework/container/ExampleBeans.h"

#include "engine/core/Engine.h"
#include "engine/math/Random.h"

ENGINE_REFLECT(Zumbra::Corvane::Example::PoolManager, "Zumbra.Corvane.Example.PoolManager")
{
    t.Implements<IPoolManager>();
}

ENGINE_REFLECT(Zumbra::Corvane::Example::SectorManager, "Zumbra.Corvane.Example.SectorManager")
{
    t.Implements<ISectorManager, Core::IPostResolved>();
    t.Mark<IPoolManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_INJECT(poolManager);
}

namespace Zumbra::Corvane::Example {

engine::SceneObject* PoolManager::GetFromPool(const std::string& name)
{
    engine::Engine* engine = GetEngine();
    return engine != nullptr ? engine->CreateObject(name) : nullptr;
}

void PoolManager::ReturnToPool(engine::SceneObject* object) { engine::Destroy(object); }

void SectorManager::PostResolved()
{
    // Creates "Enemy 0" to "Enemy 9".
    for (int i = 0; i < 10; ++i) {
        controlledSceneObjects.emplace_back(poolManager->GetFromPool("Enemy " + std::to_string(i)));
    }
}

void SectorManager::OnUpdate()
{
    // Walks backwards because erasing shifts later entries down: removing index 4 moves only 5 and
    // up, already drawn for, and index 3 comes next.
    for (std::size_t i = controlledSceneObjects.size(); i > 0; --i) {
        if (engine::GlobalRandom().Value() >= 0.99f) {
            poolManager->ReturnToPool(controlledSceneObjects[i - 1].Get());
            controlledSceneObjects.erase(controlledSceneObjects.begin() + static_cast<std::ptrdiff_t>(i - 1));
        }
    }
}

bool SectorManager::IsInActiveSector(engine::SceneObject*) const { return engine::GlobalRandom().Value() < 0.99f; }

} // namespace Zumbra::Corvane::Example
