#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "game/framework/container/Corvane.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Zumbra::Velk::Common::Pool {

/// A component of a pooled object told when its object is taken from and returned to the pool.
class IInitable {
public:
    ENGINE_INTERFACE(IInitable, "Zumbra.Velk.Common.Pool.IInitable")
    virtual ~IInitable() = default;
    /// The object has just been taken.
    virtual void Init() = 0;
    /// The object is being returned.
    virtual void DeInit() = 0;
};

/// A callback run just before a copy goes back.
using PoolEvent = std::function<void(engine::SceneObject& pooledObject)>;

/// Scene objects that come and go are taken from here and returned, never destroyed.
class IPoolManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IPoolManager, "Zumbra.Velk.Common.Pool.IPoolManager", Corvane::Core::IBean)

    /// Makes the template's pool with initialCount inactive copies unless it exists (or the count is
    /// not positive); throws std::invalid_argument "Template based objects are only allowed" for a copy.
    virtual void InitPoolingTemplate(engine::SceneObject& poolTemplate, int initialCount) = 0;
    /// An active copy of the template at the pose (the pool is made on first use).
    virtual engine::SceneObject& GetFromPool(engine::SceneObject& poolTemplate, const engine::Vector3& position,
                                             const engine::Quaternion& rotation) = 0;
    /// An active copy at position zero with no rotation.
    engine::SceneObject& GetFromPool(engine::SceneObject& poolTemplate)
    {
        return GetFromPool(poolTemplate, engine::Vector3::Zero(), engine::Quaternion::Identity());
    }
    /// The copy's component of the template component's class.
    template <class T>
    T* GetFromPool(T& templateComponent, const engine::Vector3& position = engine::Vector3::Zero(),
                   const engine::Quaternion& rotation = engine::Quaternion::Identity())
    {
        return GetFromPool(*templateComponent.GetSceneObject(), position, rotation).template GetComponent<T>();
    }
    /// Returns a copy; true when it was out and is back, or already lies under the pool; false for
    /// no object and objects that never came from the pool (they are left untouched).
    virtual bool ReturnToPool(engine::SceneObject* pooledObject) = 0;
    /// Returns the component's object.
    bool ReturnToPool(engine::Component* component)
    {
        return ReturnToPool(component != nullptr ? component->GetSceneObject() : nullptr);
    }
};

/// Pools keyed by template identity: one pool per template object, growing one copy at a time.
/// A take at the limit (100 out) warns and still hands out a copy. Each IInitable component of a
/// copy gets one Init per take and one DeInit per return.
class PoolManager final : public engine::Component, public IPoolManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(PoolManager, engine::Component)

public:
    static constexpr int DefaultInitialCount = 1;

    struct PoolConfig {
        engine::Handle<engine::SceneObject> Template;
        std::string Name;
        int InitialCount = 1;
        int MaximumCount = 100;
        engine::Handle<engine::SceneObject> Wrapper;
        int ItemsInUse = 0;
        std::vector<engine::Handle<engine::SceneObject>> Free;
        int Made = 0;
    };

    PoolManager() = default;
    PoolManager(const PoolManager&) : PoolManager() {}
    ~PoolManager() override;

    using IPoolManager::GetFromPool;
    using IPoolManager::ReturnToPool;
    void InitPoolingTemplate(engine::SceneObject& poolTemplate, int initialCount) override;
    engine::SceneObject& GetFromPool(engine::SceneObject& poolTemplate, const engine::Vector3& position,
                                     const engine::Quaternion& rotation) override;
    bool ReturnToPool(engine::SceneObject* pooledObject) override;
    void PostResolved() override {}

    /// Returns the copy after timeDelay seconds of game time unless it is returned or taken again
    /// first; false when the object is not out of the pool.
    bool ReturnToPoolWithDelay(engine::SceneObject* pooledObject, float timeDelay);
    /// Adds a callback run just before the copy goes back (once; equal callbacks cannot be told apart,
    /// so each call adds one); false when the object is not out of the pool.
    bool AddBeforeReturnEvent(engine::SceneObject* pooledObject, PoolEvent callback);
    /// The template of the pool the copy belongs to; nullptr when it is not out of the pool.
    engine::SceneObject* TemplateOf(engine::SceneObject* pooledObject) const;
    /// The pool of a template; nullptr when none was made.
    const PoolConfig* ConfigOf(const engine::SceneObject& poolTemplate) const;

private:
    friend class PooledCopy;
    PoolConfig* Find(const engine::SceneObject& poolTemplate);
    engine::SceneObject* MakeCopy(PoolConfig& config, int poolId);
    class PooledCopy* InUseMarker(engine::SceneObject* object) const;

    /// A scratch list of IInitable components for one take or return. An Init or DeInit may take or return
    /// other copies, so each nesting level has a list of its own (kept for reuse).
    class InitableScratch {
    public:
        explicit InitableScratch(PoolManager& owner);
        ~InitableScratch() { --owner_.scratchDepth_; }
        InitableScratch(const InitableScratch&) = delete;
        InitableScratch& operator=(const InitableScratch&) = delete;
        std::vector<Pool::IInitable*>& List() { return list_; }

    private:
        PoolManager& owner_;
        std::vector<Pool::IInitable*>& list_;
    };

    std::unordered_map<int, PoolConfig> poolConfigsByTemplate_;
    std::vector<std::unique_ptr<std::vector<Pool::IInitable*>>> initableScratch_;
    std::size_t scratchDepth_ = 0;
    int outstanding_ = 0;
};

/// The pool's own marker on every copy: which pool it belongs to and whether it is out.
class PooledCopy final : public engine::Component {
    ENGINE_COMPONENT(PooledCopy, engine::Component)

public:
    PooledCopy() = default;
    /// A copy of a pooled object is not pooled itself.
    PooledCopy(const PooledCopy& other) : engine::Component(other) {}

private:
    friend class PoolManager;
    engine::Handle<PoolManager> owner;
    int poolId = 0;
    bool inUse = false;
    engine::RoutineHandle delayedReturn;
    std::vector<PoolEvent> beforeReturn;
};

} // namespace Zumbra::Velk::Common::Pool
