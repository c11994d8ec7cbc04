#pragma once

#include "engine/core/EngineObject.h"
#include "engine/core/Handle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

class Engine;
class SceneObject;
class Transform;
class Routine;
class RoutineHandle;
class Component;

namespace detail {

/// Which per-frame lists a component joins; a component that does not override a callback is left
/// out of that list (see Component::CallbackMaskOf).
enum CallbackBits : std::uint8_t {
    kCallStart = 1,
    kCallUpdate = 2,
    kCallPhysics = 4,
    kCallLate = 8,
    kCallAll = 15,
};

/// Engine-side list slots of a component (one per per-frame list).
enum CallbackList : int { kListStart = 0, kListUpdate = 1, kListPhysics = 2, kListLate = 3, kListCount = 4 };

/// The components of an object, the transform first.
std::span<const std::unique_ptr<Component>> ComponentsOf(const SceneObject& object);
class Lifecycle;

} // namespace detail

/// A behaviour attached to a scene object. The engine calls, in this order over a component's life:
/// OnCreate once, when its object is first active in the hierarchy (never for an object kept
/// inactive); OnEnable each time it becomes active and enabled; OnStart once, before its first
/// OnUpdate or OnPhysicsStep; OnUpdate per frame, OnPhysicsStep per fixed step, OnLateUpdate per
/// frame after animation; OnDisable when it stops being active and enabled; OnDestroy once, at the
/// end of the frame it was destroyed in (only if OnCreate ran).
class Component : public EngineObject {
public:
    ~Component() override;

    /// The component's own enabled flag (true by default).
    bool Enabled() const { return enabled_; }
    /// Sets the enabled flag; on an active object this runs OnEnable or OnDisable.
    void SetEnabled(bool enabled);
    /// True when enabled and its object is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    /// True after Destroy was called on it (or its object) and before the destruction ran.
    bool IsPendingDestroy() const;

    /// The object this component is attached to; nullptr before it is attached.
    SceneObject* GetSceneObject() const { return object_; }
    /// The transform of the object; nullptr before it is attached.
    Transform* GetTransform() const;
    /// The engine of the object; nullptr before it is attached.
    Engine* GetEngine() const override;

    /// First component of type T (class, subclass or interface) on the same object; nullptr if none.
    template <class T>
    T* GetComponent() const;

    /// Starts a routine owned by this component (it ends when the component is destroyed or its
    /// object deactivated); returns an empty handle (and logs) when the object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    /// Calls fn once after `delay` seconds of game time (0: next frame); owned like a routine.
    RoutineHandle Invoke(float delay, std::function<void()> fn);
    /// Calls fn after `delay` seconds of game time, then every `period` seconds.
    RoutineHandle InvokeRepeating(float delay, float period, std::function<void()> fn);
    /// Ends every routine and delayed call owned by this component.
    void StopAllRoutines();

    /// A copy of this component for Instantiate; the default logs an error naming the type and
    /// returns nullptr (override with ENGINE_CLONEABLE or a registration macro).
    virtual std::unique_ptr<Component> Clone() const;
    /// Rewires references into a copied tree after Instantiate (default: nothing to rewire).
    virtual void RemapReferences(const ReferenceRemap& remap);
    /// The C++ type name (demangled), for messages.
    std::string TypeName() const;
    /// Within one activation (a scene load, an Instantiate, a SetActive), components with a lower
    /// value run OnCreate and OnEnable first (contexts that must start before their beans); 0 default.
    virtual int CreationOrder() const { return 0; }

    /// Once, when the object is first active in the hierarchy.
    virtual void OnCreate() {}
    /// Each time the component becomes active and enabled.
    virtual void OnEnable() {}
    /// Once, before the first OnUpdate or OnPhysicsStep.
    virtual void OnStart() {}
    /// Every frame while active and enabled.
    virtual void OnUpdate() {}
    /// Every physics step while active and enabled (Time reports the step as the delta).
    virtual void OnPhysicsStep() {}
    /// Every frame after animation, while active and enabled.
    virtual void OnLateUpdate() {}
    /// When it stops being active and enabled (deactivation, disabling, destruction).
    virtual void OnDisable() {}
    /// Once, when destroyed (only if OnCreate ran).
    virtual void OnDestroy() {}

    /// The callback lists a T joins: a bit per callback T (or a base) overrides. A callback the
    /// caller cannot see counts as overridden, so the mask never leaves out real work.
    template <class T>
    static constexpr std::uint8_t CallbackMaskOf();

    /// Sets which per-frame lists this component joins (MakeComponent and AddComponent<T> do it);
    /// only effective before the component is attached.
    void SetCallbackMask(std::uint8_t mask);
    std::uint8_t CallbackMask() const { return callbackMask_; }

protected:
    Component() = default;
    /// Copies the enabled flag and callback mask; the copy is unattached with a fresh identity.
    Component(const Component& other);

private:
    friend class SceneObject;
    friend class Engine;
    friend class detail::Lifecycle;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool started_ = false;
    bool pendingDestroy_ = false;
    std::uint8_t callbackMask_ = detail::kCallAll;
    std::int32_t listIndex_[detail::kListCount] = {-1, -1, -1, -1};
};

template <class T>
constexpr std::uint8_t Component::CallbackMaskOf()
{
    static_assert(std::is_base_of_v<Component, T>, "T must be a component");
    std::uint8_t mask = 0;
    if constexpr (!requires { &T::OnStart; }) {
        mask |= detail::kCallStart;
    } else if constexpr (!std::is_same_v<decltype(&T::OnStart), void (Component::*)()>) {
        mask |= detail::kCallStart;
    }
    if constexpr (!requires { &T::OnUpdate; }) {
        mask |= detail::kCallUpdate;
    } else if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>) {
        mask |= detail::kCallUpdate;
    }
    if constexpr (!requires { &T::OnPhysicsStep; }) {
        mask |= detail::kCallPhysics;
    } else if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) {
        mask |= detail::kCallPhysics;
    }
    if constexpr (!requires { &T::OnLateUpdate; }) {
        mask |= detail::kCallLate;
    } else if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>) {
        mask |= detail::kCallLate;
    }
    return mask;
}

/// Constructs a component of type T with its exact callback mask (factories should use this).
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args)
{
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->SetCallbackMask(Component::CallbackMaskOf<T>());
    return component;
}

template <class T>
T* Component::GetComponent() const
{
    if (object_ == nullptr) {
        return nullptr;
    }
    for (const auto& component : detail::ComponentsOf(*object_)) {
        if (component->pendingDestroy_) {
            continue;
        }
        if (T* match = dynamic_cast<T*>(component.get())) {
            return match;
        }
    }
    return nullptr;
}

} // namespace engine

/// Overrides Component::Clone with T's copy constructor.
#define ENGINE_CLONEABLE(T)                                                                           \
    std::unique_ptr<::engine::Component> Clone() const override { return std::make_unique<T>(*this); }
