#pragma once

#include <cstdint>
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
