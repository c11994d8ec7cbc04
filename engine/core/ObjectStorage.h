#pragma once

// Storage of scene objects and components. Blocks come in size classes of 16 bytes up to kLargestPooled, carved
// from slabs that are kept for the whole run; a freed block goes onto its class's free list and the next object of
// that size takes it. Destroying and making many objects then costs each one the same (the system allocator's
// bookkeeping of freed blocks grows with the number of them), and objects made one after another, such as the
// bones of a rig, lie one after another in memory. Free lists belong to the thread that frees (a block freed on
// another thread goes onto that thread's list). Under AddressSanitizer every block goes to the system allocator,
// so that a use after free is still caught.

#include <cstddef>
#include <new>

namespace engine::detail {

/// Largest block taken from the pools; larger ones go to the system allocator.
inline constexpr std::size_t kLargestPooled = 1024;

/// A block of size bytes aligned to align (at most 64 from the pools); throws std::bad_alloc when out of memory.
void* AllocateObjectStorage(std::size_t size, std::size_t align);
/// Gives back a block from AllocateObjectStorage with the same size and alignment.
void FreeObjectStorage(void* block, std::size_t size, std::size_t align) noexcept;

} // namespace engine::detail
