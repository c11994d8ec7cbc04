#pragma once

#include "engine/core/EngineObject.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

/// Maps objects and components of a source tree to their copies (built by Instantiate).
class ReferenceRemap {
public:
    /// Records that `copy` stands for `source` in the copied tree.
    void Add(const EngineObject* source, EngineObject* copy);
    /// The copy standing for `source`; nullptr when source is not part of the copied tree.
    EngineObject* Find(const EngineObject* source) const;
    /// The copy of `pointer` cast to T, or `pointer` itself when it lies outside the copied tree.
    template <class T>
    T* Remap(T* pointer) const;
    /// Number of recorded pairs.
    std::size_t Size() const { return pairs_.size(); }
    /// Forgets every pair (keeps the capacity).
    void Clear();

private:
    mutable std::vector<std::pair<const EngineObject*, EngineObject*>> pairs_;
    mutable bool sorted_ = true;
};

/// Checked weak reference to a scene object or component (or an interface a component implements).
/// Get() returns nullptr once the target has been destroyed; it never dangles (generation-counted).
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    /// Refers to `target` (nullptr gives an empty handle).
    Handle(T* target) { Assign(target); }
    /// Converts from a handle of a derived type.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    Handle(const Handle<U>& other) : target_(other.GetUnchecked()), slot_(other.Slot()), generation_(other.Generation())
    {
    }

    /// The target, or nullptr when the handle is empty or the target has been destroyed.
    T* Get() const
    {
        const auto& slots = detail::g_handleSlots;
        return slot_ < slots.size() && slots[slot_].generation == generation_ && slots[slot_].object ? target_
                                                                                                  : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    /// True while the target exists.
    explicit operator bool() const { return Get() != nullptr; }
    /// Same live target (two dead or empty handles compare equal).
    template <class U>
    bool operator==(const Handle<U>& other) const
    {
        return Object() == other.Object();
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    /// Empties the handle.
    void Reset() { *this = Handle(); }
    /// The target as the engine base class, or nullptr when gone.
    EngineObject* Object() const
    {
        const auto& slots = detail::g_handleSlots;
        return slot_ < slots.size() && slots[slot_].generation == generation_ ? slots[slot_].object : nullptr;
    }
    /// This handle with its target replaced by the target's copy when the target lies in the copied
    /// tree; unchanged when it lies outside; empty when the target is gone.
    Handle Remapped(const ReferenceRemap& remap) const
    {
        EngineObject* source = Object();
        if (source == nullptr) {
            return Handle();
        }
        EngineObject* copy = remap.Find(source);
        if (copy == nullptr) {
            return *this;
        }
        return Handle(dynamic_cast<T*>(copy));
    }
    /// The same target as another type (dynamic_cast); empty when it is not one.
    template <class U>
    Handle<U> As() const
    {
        return Handle<U>(dynamic_cast<U*>(Get()));
    }

    /// Raw fields, for conversions and serialisers.
    T* GetUnchecked() const { return target_; }
    std::uint32_t Slot() const { return slot_; }
    std::uint32_t Generation() const { return generation_; }

private:
    void Assign(T* target)
    {
        if (target == nullptr) {
            return;
        }
        const EngineObject* base = nullptr;
        if constexpr (std::is_base_of_v<EngineObject, std::remove_cv_t<T>>) {
            base = static_cast<const EngineObject*>(target);
        } else {
            static_assert(std::is_polymorphic_v<T>, "Handle<T> needs an engine object or a polymorphic interface");
            base = dynamic_cast<const EngineObject*>(target);
        }
        if (base == nullptr || !base->IsAlive()) {
            return;
        }
        target_ = target;
        slot_ = base->HandleSlotIndex();
        generation_ = base->HandleGeneration();
    }

    T* target_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

template <class T>
T* ReferenceRemap::Remap(T* pointer) const
{
    if (pointer == nullptr) {
        return nullptr;
    }
    const EngineObject* base = nullptr;
    if constexpr (std::is_base_of_v<EngineObject, std::remove_cv_t<T>>) {
        base = pointer;
    } else {
        base = dynamic_cast<const EngineObject*>(pointer);
    }
    EngineObject* copy = Find(base);
    if (copy == nullptr) {
        return pointer;
    }
    T* cast = dynamic_cast<T*>(copy);
    return cast != nullptr ? cast : pointer;
}

} // namespace engine
