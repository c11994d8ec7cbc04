#include "engine/core/ObjectStorage.h"

#include <cstdint>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VELK_OBJECT_STORAGE_SYSTEM 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELK_OBJECT_STORAGE_SYSTEM 1
#endif
#endif

namespace engine::detail {

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kCacheLine = 64;
constexpr std::size_t kClassCount = kLargestPooled / kGrain;
constexpr std::size_t kSlabBytes = 32 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Per thread and class: the free list, then the unused rest of the newest slab.
struct SizeClass {
    FreeBlock* free;
    std::byte* cursor;
    std::byte* end;
};

thread_local SizeClass t_classes[kClassCount];

// Slabs are never given back: freed blocks stay on the free lists for the next objects. The list keeps them
// reachable for leak checkers.
std::byte* NewSlab()
{
    static std::mutex mutex;
    static auto* slabs = new std::vector<void*>();
    auto* slab = static_cast<std::byte*>(::operator new(kSlabBytes, std::align_val_t{kCacheLine}));
    const std::lock_guard<std::mutex> lock(mutex);
    slabs->push_back(slab);
    return slab;
}

// Class of a block size: sizes are rounded up to the grain, and to whole cache lines for aligned blocks, so that a
// class whose size is a multiple of the line, carved from a slab that starts on a line, keeps every block on one.
std::size_t BlockSize(std::size_t size, std::size_t align)
{
    const std::size_t round = align > kGrain ? kCacheLine : kGrain;
    return (size + round - 1) / round * round;
}

bool Pooled(std::size_t size, std::size_t align)
{
#if defined(VELK_OBJECT_STORAGE_SYSTEM)
    (void)size;
    (void)align;
    return false;
#else
    return align <= kCacheLine && size > 0 && BlockSize(size, align) <= kLargestPooled;
#endif
}

} // namespace

void* AllocateObjectStorage(std::size_t size, std::size_t align)
{
    if (!Pooled(size, align)) {
        return align > __STDCPP_DEFAULT_NEW_ALIGNMENT__ ? ::operator new(size, std::align_val_t{align})
                                                        : ::operator new(size);
    }
    const std::size_t block = BlockSize(size, align);
    SizeClass& sizeClass = t_classes[block / kGrain - 1];
    if (FreeBlock* head = sizeClass.free) {
        sizeClass.free = head->next;
        return head;
    }
    if (sizeClass.cursor == nullptr || static_cast<std::size_t>(sizeClass.end - sizeClass.cursor) < block) {
        sizeClass.cursor = NewSlab();
        sizeClass.end = sizeClass.cursor + kSlabBytes / block * block;
    }
    void* taken = sizeClass.cursor;
    sizeClass.cursor += block;
    return taken;
}

void FreeObjectStorage(void* block, std::size_t size, std::size_t align) noexcept
{
    if (block == nullptr) {
        return;
    }
    if (!Pooled(size, align)) {
        if (align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
            ::operator delete(block, std::align_val_t{align});
        } else {
            ::operator delete(block);
        }
        return;
    }
    SizeClass& sizeClass = t_classes[BlockSize(size, align) / kGrain - 1];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = sizeClass.free;
    sizeClass.free = freed;
}

} // namespace engine::detail
