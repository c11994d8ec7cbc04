/*
 * Implements the parts of a component that depend on its object or engine. Enabling is passed on
 * to the lifecycle code only when the object is ready for it, and routines and delayed calls go to
 * the engine's scheduler. Both need the component to be attached first.
 */
#include "engine/core/Component.h"

#include "engine/core/EngineInternal.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace engine {

namespace detail {

std::span<const std::unique_ptr<Component>> ComponentsOf(const SceneObject& object) { return object.components_; }

} // namespace detail

// Members not listed here take their header defaults, so a copy of a running component starts with
// created_, live_ and started_ false and its list slots at -1.
Component::Component(const Component& other)
    : EngineObject(other), enabled_(other.enabled_), callbackMask_(other.callbackMask_)
{
}

Component::~Component() = default;

void Component::SetEnabled(bool enabled)
{
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // The flag is already stored, so a change made while the object is inactive is kept even
    // though no callback runs now.
    if (object_ == nullptr || !IsAlive() || pendingDestroy_ || !created_ || !object_->ActiveInHierarchy()) {
        return;
    }
    // live_ records whether the component has already gone live, so GoLive and GoDead are entered
    // only on a real change.
    if (enabled && !live_) {
        detail::Lifecycle::GoLive(*this);
    } else if (!enabled && live_) {
        detail::Lifecycle::GoDead(*this);
    }
}

bool Component::IsActiveAndEnabled() const
{
    return enabled_ && object_ != nullptr && object_->ActiveInHierarchy() && IsAlive();
}

bool Component::IsPendingDestroy() const
{
    return pendingDestroy_ || !IsAlive() || (object_ != nullptr && object_->IsPendingDestroy());
}

Transform* Component::GetTransform() const { return object_ != nullptr ? object_->GetTransform() : nullptr; }

Engine* Component::GetEngine() const { return object_ != nullptr ? object_->GetEngine() : nullptr; }

RoutineHandle Component::StartRoutine(Routine routine)
{
    Engine* engine = GetEngine();
    if (engine == nullptr) {
        Log::Error("StartRoutine on " + TypeName() + ": the component is not attached to an object");
        return {};
    }
    // The component passes itself as the owner, which is what StopAllRoutines later uses to find
    // its routines.
    return engine->Routines().Start(this, std::move(routine));
}

RoutineHandle Component::Invoke(float delay, std::function<void()> fn)
{
    Engine* engine = GetEngine();
    if (engine == nullptr) {
        Log::Error("Invoke on " + TypeName() + ": the component is not attached to an object");
        return {};
    }
    return engine->Routines().Invoke(this, delay, std::move(fn));
}

RoutineHandle Component::InvokeRepeating(float delay, float period, std::function<void()> fn)
{
    Engine* engine = GetEngine();
    if (engine == nullptr) {
        Log::Error("InvokeRepeating on " + TypeName() + ": the component is not attached to an object");
        return {};
    }
    return engine->Routines().InvokeRepeating(this, delay, period, std::move(fn));
}

void Component::StopAllRoutines()
{
    if (Engine* engine = GetEngine()) {
        engine->Routines().StopAll(this);
    }
}

std::unique_ptr<Component> Component::Clone() const
{
    Log::Error("Component " + TypeName() +
               " cannot be copied: it has no Clone (add ENGINE_CLONEABLE or register the type)");
    // Callers must be ready for a null result from types that do not override this.
    return nullptr;
}

void Component::RemapReferences(const ReferenceRemap&) {}

std::string Component::TypeName() const
{
    // typeid on a polymorphic object gives the most derived type, except during construction or
    // destruction, when it gives the class whose constructor or destructor is running.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled != nullptr) ? demangled : mangled;
    // __cxa_demangle allocates its result with malloc, so it is freed here after being copied into
    // name; freeing null on failure does nothing.
    std::free(demangled);
    return name;
}

void Component::SetCallbackMask(std::uint8_t mask)
{
    if (object_ != nullptr) {
        Log::Warning("SetCallbackMask on " + TypeName() + " ignored: the component is already attached");
        return;
    }
    callbackMask_ = mask;
}

} // namespace engine
