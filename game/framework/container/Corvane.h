#pragma once

// The container's contracts: the bean marker, the hooks beans implement, the context as beans see
// it and the container's exceptions.

#include "engine/core/TypeRegistry.h"
#include "game/framework/container/MultiMap.h"

#include <stdexcept>
#include <string>

namespace engine {
class SceneObject;
}

namespace Zumbra::Corvane::Core {

/// Marker of every object the container registers. Interfaces extend it virtually, so a class that
/// implements several bean interfaces is still one IBean.
class IBean {
public:
    ENGINE_INTERFACE(IBean, "Zumbra.Corvane.Core.IBean")
    virtual ~IBean() = default;
};

/// The bean's start-up hook, called once after all its Inject fields are filled.
class IPostResolved : public virtual IBean {
public:
    ENGINE_INTERFACE(IPostResolved, "Zumbra.Corvane.Core.IPostResolved", IBean)
    /// Sets the bean up; its injected beans are already in place.
    virtual void PostResolved() = 0;
};

/// Called before a prototype bean goes back to its pool.
class IPreReturned : public virtual IBean {
public:
    ENGINE_INTERFACE(IPreReturned, "Zumbra.Corvane.Core.IPreReturned", IBean)
    /// Clears per-use state before the bean's object goes back.
    virtual void PreReturned() = 0;
};

/// Told that a watched prototype went back to its pool.
class IKnowALoss : public virtual IBean {
public:
    ENGINE_INTERFACE(IKnowALoss, "Zumbra.Corvane.Core.IKnowALoss", IBean)
    /// The object that went back and the bean that went back with it.
    virtual void KnowALoss(engine::SceneObject* lostObject, IBean* lostBean) = 0;
};

/// The registry type of every container map: a type to the beans filed under it.
using BeanRegistry = MultiMap<const engine::TypeInfo*, IBean*>;

/// The container's exception.
class CorvaneException : public std::runtime_error {
public:
    CorvaneException() : std::runtime_error("") {}
    explicit CorvaneException(const std::string& message) : std::runtime_error(message) {}
};

/// A single lookup found no bean of the type.
class NoSuchBeanException : public CorvaneException {
public:
    using CorvaneException::CorvaneException;
};

/// A static context accessor found no running context.
class NotInitializedException : public CorvaneException {
public:
    using CorvaneException::CorvaneException;
};

/// The context as beans see it.
class CorvaneContext : public virtual IBean {
public:
    ENGINE_INTERFACE(CorvaneContext, "Zumbra.Corvane.Core.CorvaneContext", IBean)

    /// The first bean filed under `type` along the requester's chain; throws NoSuchBeanException
    /// outside test mode when there is none (nullptr in test mode).
    virtual IBean* GetBean(const engine::TypeInfo& type, IBean* contextBean) = 0;
    /// True for a context in test mode.
    virtual bool IsTest() const = 0;

    /// The first bean of type T for the requester (nullptr when the context is in test mode and
    /// has none); throws NoSuchBeanException otherwise, CorvaneException when the bean is no T.
    template <class T>
    T* GetBean(IBean* contextBean = nullptr)
    {
        IBean* bean = GetBean(engine::TypeOf<T>(), contextBean);
        if (bean == nullptr) {
            return nullptr;
        }
        T* typed = dynamic_cast<T*>(bean);
        if (typed == nullptr) {
            throw CorvaneException("Invalid cast of bean to " + engine::TypeOf<T>().Name());
        }
        return typed;
    }
};

} // namespace Zumbra::Corvane::Core

namespace Zumbra {

/// A per-frame tick driven by the global context.
class IUpdater {
public:
    ENGINE_INTERFACE(IUpdater, "IUpdater")
    virtual ~IUpdater() = default;
    /// One frame's work.
    virtual void MUpdate() = 0;
};

/// A physics-step tick driven by the global context.
class IFixedUpdate {
public:
    ENGINE_INTERFACE(IFixedUpdate, "IFixedUpdate")
    virtual ~IFixedUpdate() = default;
    /// One physics step's work.
    virtual void MFixedUpdate() = 0;
};

} // namespace Zumbra
