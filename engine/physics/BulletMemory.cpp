#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace engine {

namespace {

// Size classes of 16 bytes up to 1 KB cover Bullet's nodes, pairs, shapes and manifolds; bigger blocks are the
// arrays, which grow rarely and go to the heap as they are.
constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 64;
constexpr std::size_t kLargest = kGranule * kClasses;
// Each block starts with a header that keeps 16-byte alignment and says which list it goes back to.
constexpr std::size_t kHeader = 16;
constexpr std::uint32_t kLarge = 0xFFFFFFFFu;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex lock;
    FreeBlock* lists[kClasses] = {};
    std::size_t heapBlocks = 0;
    std::size_t largeBlocks = 0;
};

Pool& ThePool()
{
    // Never destroyed: Bullet objects of static storage may give their memory back after exit starts.
    static Pool* pool = new Pool();
    return *pool;
}

void* Allocate(std::size_t size)
{
    Pool& pool = ThePool();
    const std::size_t cls = size == 0 ? 0 : (size - 1) / kGranule;
    if (size > kLargest) {
        auto* base = static_cast<unsigned char*>(std::malloc(size + kHeader));
        if (base == nullptr) {
            return nullptr;
        }
        *reinterpret_cast<std::uint32_t*>(base) = kLarge;
        {
            std::lock_guard<std::mutex> guard(pool.lock);
            ++pool.largeBlocks;
        }
        return base + kHeader;
    }
    {
        std::lock_guard<std::mutex> guard(pool.lock);
        if (FreeBlock* block = pool.lists[cls]) {
            pool.lists[cls] = block->next;
            return block;
        }
        ++pool.heapBlocks;
    }
    auto* base = static_cast<unsigned char*>(std::malloc((cls + 1) * kGranule + kHeader));
    if (base == nullptr) {
        return nullptr;
    }
    *reinterpret_cast<std::uint32_t*>(base) = static_cast<std::uint32_t>(cls);
    return base + kHeader;
}

void Free(void* p)
{
    if (p == nullptr) {
        return;
    }
    auto* base = static_cast<unsigned char*>(p) - kHeader;
    const std::uint32_t cls = *reinterpret_cast<const std::uint32_t*>(base);
    if (cls == kLarge) {
        std::free(base);
        return;
    }
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    auto* block = static_cast<FreeBlock*>(p);
    block->next = pool.lists[cls];
    pool.lists[cls] = block;
}

struct Installer {
    Installer()
    {
        ThePool();
        btAlignedAllocSetCustom(&Allocate, &Free);
    }
};

const Installer installer;

} // namespace

BulletMemoryStats GetBulletMemoryStats()
{
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return {pool.heapBlocks, pool.largeBlocks};
}

void EnsureBulletMemory() { (void)installer; }

} // namespace engine
