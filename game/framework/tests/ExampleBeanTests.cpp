/*
 * Loads a scene whose context takes beans from a preset object and from code, then checks that
 * they were injected into each other and resolved in the right order. The sector manager draws ten
 * enemies from the pool, and the plain bean, resolved after it, records whether it saw that
 * result.
 */
#include "game/framework/container/ExampleBeans.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/framework/container/Contexts.h"

#include <gtest/gtest.h>

using namespace Zumbra::Corvane;

namespace {
/// A bean that is no component, handed to the context in code.
class PlainCounter final : public Core::IPostResolved {
public:
    ENGINE_TYPE_INLINE(PlainCounter, void, "Test.PlainCounter")
    {
        t.Implements<Core::IPostResolved>();
        // Orders this bean's PostResolved after the sector manager's. Without the mark the count
        // could be read before the ten enemies were taken.
        t.Mark<Example::ISectorManager>(engine::TypeMark::PostResolveDependency);
        ENGINE_INJECT(pool);
        ENGINE_INJECT(sectors);
    }
    void PostResolved() override { resolvedAfterSectors = sectors != nullptr && sectors->ControlledCount() == 10; }
    Example::IPoolManager* pool = nullptr;
    Example::SectorManager* sectors = nullptr;
    bool resolvedAfterSectors = false;
};
} // namespace

TEST(ExampleBeans, SectorManagerTakesTenEnemiesFromThePoolBeanOfAPresetObject)
{
    engine::Engine engine;
    engine.Scenes().RegisterScene("Example", [](engine::Scene& scene) {
        engine::SceneObject* presets = scene.CreateObject("Managers");
        // Switched off before the components are added, so none of them is added to an active
        // object.
        presets->SetActive(false);
        presets->AddComponent<Example::SectorManager>();
        presets->AddComponent<Example::PoolManager>();
        auto* context = scene.CreateObject("Corvane")->AddComponent<Core::GlobalContext>();
        context->SingletonBeanPresetObjects.emplace_back(presets);
        context->AddPlainBean(std::make_unique<PlainCounter>());
    });
    ASSERT_TRUE(engine.Scenes().LoadScene("Example").Ok());
    auto* sectors = engine.FindObjectOfType<Example::SectorManager>();
    ASSERT_NE(sectors, nullptr);
    EXPECT_EQ(sectors->ControlledCount(), 10u);
    EXPECT_NE(engine.Scenes().GetActiveScene()->RootCount(), 0);
    int enemies = 0;
    for (engine::SceneObject* root : engine.Scenes().GetActiveScene()->RootObjects()) {
        // rfind with position 0 tries only the start of the name, which makes this a prefix test.
        enemies += root->Name().rfind("Enemy ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(enemies, 10);
    auto* plain = Core::GlobalContext::Instance().GetBean<PlainCounter>();
    ASSERT_NE(plain, nullptr) << "plain beans are filed like component beans";
    EXPECT_EQ(plain->pool, engine.FindObjectOfType<Example::PoolManager>());
    EXPECT_TRUE(plain->resolvedAfterSectors);
    EXPECT_EQ(Example::CastExamp1<Example::ISectorManager>(static_cast<Core::IBean*>(sectors)), sectors);
    // A cast to an interface the bean lacks throws instead of returning null.
    EXPECT_THROW(Example::CastExamp1<Example::IPoolManager>(static_cast<Core::IBean*>(sectors)), Core::CorvaneException);
}
