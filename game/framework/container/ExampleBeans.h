#pragma once

// Two small beans that show the container's use: a pool bean and a bean that depends on it.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "game/framework/container/Corvane.h"

#include <string>
#include <vector>

namespace Zumbra::Corvane::Example {

class IPoolManager : public virtual Core::IBean {
public:
    ENGINE_INTERFACE(IPoolManager, "Zumbra.Corvane.Example.IPoolManager", Core::IBean)
    /// A new empty object with that name.
    virtual engine::SceneObject* GetFromPool(const std::string& name) = 0;
    /// Destroys the object.
    virtual void ReturnToPool(engine::SceneObject* object) = 0;
};

class ISectorManager : public virtual Core::IBean {
public:
    ENGINE_INTERFACE(ISectorManager, "Zumbra.Corvane.Example.ISectorManager", Core::IBean)
};

class PoolManager final : public engine::Component, public IPoolManager {
    ENGINE_COMPONENT(PoolManager, engine::Component)
public:
    engine::SceneObject* GetFromPool(const std::string& name) override;
    void ReturnToPool(engine::SceneObject* object) override;
};

/// Takes ten enemies at start; each leaves with a chance of about 1 % per frame.
class SectorManager final : public engine::Component, public ISectorManager, public Core::IPostResolved {
    ENGINE_COMPONENT(SectorManager, engine::Component)
public:
    void PostResolved() override;
    void OnUpdate() override;
    /// True when a fresh draw is below 0.99.
    bool IsInActiveSector(engine::SceneObject* object) const;
    std::size_t ControlledCount() const { return controlledSceneObjects.size(); }

private:
    IPoolManager* poolManager = nullptr;
    std::vector<engine::Handle<engine::SceneObject>> controlledSceneObjects;
};

/// Converts the input to T (nullptr stays nullptr); throws CorvaneException when it is no T.
template <class T, class In>
T* CastExamp1(In* input)
{
    if (input == nullptr) {
        return nullptr;
    }
    T* typed = dynamic_cast<T*>(input);
    if (typed == nullptr) {
        throw Core::CorvaneException("Invalid cast");
    }
    return typed;
}

} // namespace Zumbra::Corvane::Example
