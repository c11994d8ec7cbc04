#pragma once

#include "engine/core/ObjectStorage.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace engine {

class Engine;
class EngineObject;

namespace detail {

/// One entry of the handle table: the live object and the generation handles must match.
struct HandleSlot {
    EngineObject* object = nullptr;
    std::uint32_t generation = 1;
};

/// The handle table shared by every Handle<T> (main thread only). Slot 0 stays unused so a
/// default handle {0, 0} never resolves.
inline std::vector<HandleSlot> g_handleSlots;

/// Counts every component added to an object, every object or component marked for destruction and every
/// object or component destroyed (main thread only). Code that keeps pointers to the components of objects
/// it does not own looks at them again only when this moved.
inline std::uint64_t g_componentChanges = 0;

} // namespace detail

/// Base of scene objects and components: a unique instance id and a slot in the handle table.
/// Copying (for Clone) gives the copy a fresh identity; assignment is not allowed.
class EngineObject {
public:
    virtual ~EngineObject();
    EngineObject& operator=(const EngineObject&) = delete;

    /// Unique id for the whole run (never 0, never reused).
    int InstanceId() const { return instanceId_; }
    /// False once the object has been destroyed; handles to it read empty from then on.
    bool IsAlive() const { return slot_ != 0; }
    /// The engine that owns the object; nullptr for a component not yet attached to an object.
    virtual Engine* GetEngine() const = 0;

    /// Handle table slot and generation (what Handle<T> stores); slot 0 once destroyed.
    std::uint32_t HandleSlotIndex() const { return slot_; }
    std::uint32_t HandleGeneration() const { return generation_; }

    /// Objects and components live in the engine's pooled storage (ObjectStorage.h).
    static void* operator new(std::size_t size) { return detail::AllocateObjectStorage(size, alignof(std::max_align_t)); }
    static void* operator new(std::size_t size, std::align_val_t align)
    {
        return detail::AllocateObjectStorage(size, static_cast<std::size_t>(align));
    }
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void* block, std::size_t size) noexcept
    {
        detail::FreeObjectStorage(block, size, alignof(std::max_align_t));
    }
    static void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept
    {
        detail::FreeObjectStorage(block, size, static_cast<std::size_t>(align));
    }
    static void operator delete(void*, void*) noexcept {}

protected:
    EngineObject();
    EngineObject(const EngineObject&);
    /// Ends the identity: every handle to this object reads empty from now on.
    void ReleaseIdentity();

private:
    int instanceId_ = 0;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

} // namespace engine
