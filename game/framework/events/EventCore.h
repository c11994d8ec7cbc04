#pragma once

// The vocabulary of the event bus: context kinds, event keys, listeners and the subscriber's side of
// a controller.

#include "engine/core/EngineObject.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace Zumbra::Velk::Common::EventController {

/// Lifetime of a subscription (also the queue of the thread executors): Scene subscriptions are
/// dropped at the next scene unload, Global ones live until removed or their owner is gone.
enum class EventContextType : int { Scene = 0, Global = 1 };

/// Base of event classes. Event classes are never instantiated: they only key the listeners.
class BaseEvent {
public:
    virtual ~BaseEvent() = 0;
};
inline BaseEvent::~BaseEvent() = default;

/// Ties subscriptions of an object that is not an engine object to that object's life: listeners
/// bound with it are skipped once the lifetime is destroyed.
class ListenerLifetime {
public:
    ListenerLifetime() : token_(std::make_shared<char>(0)) {}
    ListenerLifetime(const ListenerLifetime&) : ListenerLifetime() {}
    ListenerLifetime& operator=(const ListenerLifetime&) { return *this; }
    std::weak_ptr<const void> Token() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

/// A callback taking the parameter record, bound to one method of one object (or to an owner and
/// a tag). Two listeners are equal when they name the same method (tag) of the same object, so a
/// listener built again from the same object and method equals the first. A listener whose owner
/// is an engine object, or that carries a lifetime, is never called once its owner is gone.
template <class TS>
class Listener {
public:
    Listener() = default;

    /// A listener calling `method` on `object` (nullptr object gives an empty listener).
    template <class C, class Arg>
    static Listener Bind(C* object, void (C::*method)(Arg))
    {
        static_assert(std::is_same_v<std::remove_cvref_t<Arg>, TS>, "the method must take the parameter record");
        Listener l;
        if (object == nullptr || method == nullptr) {
            return l;
        }
        l.owner_ = dynamic_cast_void(object);
        l.methodType_ = &typeid(method);
        static_assert(sizeof(method) <= sizeof(l.method_), "member pointer too large");
        std::memcpy(l.method_.data(), &method, sizeof(method));
        l.call_ = [object, method](const TS& p) { (object->*method)(p); };
        l.BindLife(object);
        return l;
    }
    /// Like Bind, tied to a lifetime token for objects that are not engine objects.
    template <class C, class Arg>
    static Listener Bind(C* object, void (C::*method)(Arg), const ListenerLifetime& lifetime)
    {
        Listener l = Bind(object, method);
        l.life_ = lifetime.Token();
        l.hasLife_ = true;
        return l;
    }
    /// A listener made of any callable, identified by (owner, tag); owner also decides liveness when
    /// it is an engine object.
    template <class Owner>
    static Listener FromFunction(Owner* owner, std::uintptr_t tag, std::function<void(const TS&)> fn)
    {
        Listener l;
        l.owner_ = dynamic_cast_void(owner);
        l.methodType_ = &typeid(void);
        std::memcpy(l.method_.data(), &tag, sizeof(tag));
        l.call_ = std::move(fn);
        l.BindLife(owner);
        return l;
    }
    /// Adds a lifetime token: the listener is dead once the lifetime is destroyed.
    Listener& WithLifetime(std::weak_ptr<const void> life)
    {
        life_ = std::move(life);
        hasLife_ = true;
        return *this;
    }

    /// True when the listener has a callback.
    bool IsSet() const { return static_cast<bool>(call_); }
    /// False once the owner (engine object or lifetime) is gone.
    bool IsAlive() const
    {
        if (hasHandle_ && handle_.Object() == nullptr) {
            return false;
        }
        if (hasLife_ && life_.expired()) {
            return false;
        }
        return IsSet();
    }
    /// Calls the callback.
    void Invoke(const TS& parameters) const { call_(parameters); }

    bool operator==(const Listener& other) const
    {
        return owner_ == other.owner_ && methodType_ != nullptr && other.methodType_ != nullptr &&
               *methodType_ == *other.methodType_ && method_ == other.method_;
    }

private:
    template <class C>
    static const void* dynamic_cast_void(C* object)
    {
        if constexpr (std::is_polymorphic_v<C>) {
            return dynamic_cast<const void*>(object);
        } else {
            return object;
        }
    }
    template <class C>
    void BindLife(C* object)
    {
        if constexpr (std::is_base_of_v<engine::EngineObject, C>) {
            handle_ = engine::Handle<engine::EngineObject>(static_cast<engine::EngineObject*>(object));
            hasHandle_ = true;
        } else if constexpr (std::is_polymorphic_v<C>) {
            if (auto* engineObject = dynamic_cast<engine::EngineObject*>(object)) {
                handle_ = engine::Handle<engine::EngineObject>(engineObject);
                hasHandle_ = true;
            }
        }
    }

    const void* owner_ = nullptr;
    const std::type_info* methodType_ = nullptr;
    std::array<unsigned char, 16> method_{};
    std::function<void(const TS&)> call_;
    engine::Handle<engine::EngineObject> handle_;
    bool hasHandle_ = false;
    std::weak_ptr<const void> life_;
    bool hasLife_ = false;
};

namespace detail {
template <class T>
std::string ControllerInterfaceName()
{
    return std::string("Zumbra.Velk.Common.EventController.IEventController<") + typeid(T).name() + ">";
}
} // namespace detail

/// The subscriber's side of one event family: T the family class, TS its parameter record. Only the
/// owner raises. Implementers forward AddListenerOf / RemoveListenerOf to their controller.
template <class T, class TS>
class IEventController {
public:
    ENGINE_INTERFACE(IEventController, detail::ControllerInterfaceName<T>())
    virtual ~IEventController() = default;

    /// Files the listener under event class TA (of this family) and the context.
    template <class TA>
    void AddListener(const Listener<TS>& listener, EventContextType context)
    {
        static_assert(std::is_base_of_v<T, TA>, "TA must be an event of this family");
        AddListenerOf(typeid(TA), listener, context);
    }
    /// Takes the listener out of event class TR and the context it was added with.
    template <class TR>
    void RemoveListener(const Listener<TS>& listener, EventContextType context)
    {
        static_assert(std::is_base_of_v<T, TR>, "TR must be an event of this family");
        RemoveListenerOf(typeid(TR), listener, context);
    }

    /// Untyped forms of AddListener / RemoveListener (what implementers override).
    virtual void AddListenerOf(std::type_index eventClass, const Listener<TS>& listener, EventContextType context) = 0;
    virtual void RemoveListenerOf(std::type_index eventClass, const Listener<TS>& listener, EventContextType context) = 0;
};

} // namespace Zumbra::Velk::Common::EventController
