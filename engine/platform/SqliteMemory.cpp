/*
 * Serves SQLite's memory requests from per-class free lists guarded by one mutex, and passes
 * requests above the largest class straight to the heap. The header in front of each payload
 * records the class or the size, so releasing, resizing and size queries need nothing but the
 * pointer. A released block goes back to its class's list until that list holds its quota.
 * InstallSqliteMemory registers the callbacks and has to run before SQLite initialises, because
 * sqlite3_config refuses the change afterwards.
 */
#include "engine/platform/SqliteMemory.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine::detail {

namespace {

// Each block starts with a 16-byte header (keeping the payload 16-aligned) holding its size class, or the
// size itself for a block too large for any class.
constexpr std::size_t kHeader = 16;
// Must stay in ascending order: ClassOf takes the first class that fits.
constexpr std::array<std::size_t, 19> kClassSizes = {32,   48,   64,   96,   128,  192,  256,  384,  512,  768,
                                                     1024, 1536, 2048, 3072, 4096, 6144, 8192, 12288, 16384};
constexpr int kClasses = static_cast<int>(kClassSizes.size());
// Sits in the header's low byte. Class indices run from 0 to 18, so they cannot be mistaken for
// it.
constexpr std::uint64_t kLargeMark = 0xFF;
// Freed blocks kept per class; past that they go back to the heap, so a burst does not stay resident.
constexpr std::size_t kKeptBytesPerClass = std::size_t{1} << 20;

// The link is stored in the freed payload itself, which the smallest class of 32 bytes has room
// for. The header stays untouched.
struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    std::array<FreeBlock*, kClassSizes.size()> free{};
    // Payload bytes waiting in each list, headers not counted.
    std::array<std::size_t, kClassSizes.size()> kept{};
};

// Never destroyed: SQLite may free its last blocks after static destructors have run.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

// Index of the smallest class that holds the size, or -1 above 16384. A size of 100 gives index 4,
// the 128-byte class.
int ClassOf(std::size_t size) {
    for (int c = 0; c < kClasses; ++c) {
        if (size <= kClassSizes[static_cast<std::size_t>(c)]) {
            return c;
        }
    }
    return -1;
}

std::uint64_t& HeaderOf(void* payload) { return *reinterpret_cast<std::uint64_t*>(static_cast<unsigned char*>(payload) - kHeader); }

void* Allocate(int requested) {
    if (requested <= 0) {
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(requested);
    const int c = ClassOf(size);
    if (c >= 0) {
        const auto ci = static_cast<std::size_t>(c);
        Pool& pool = ThePool();
        {
            const std::lock_guard lock(pool.mutex);
            // A reused block still carries its class in the header from its first allocation, so
            // nothing is rewritten here.
            if (FreeBlock* block = pool.free[ci]) {
                pool.free[ci] = block->next;
                pool.kept[ci] -= kClassSizes[ci];
                return block;
            }
        }
        auto* raw = static_cast<unsigned char*>(std::malloc(kHeader + kClassSizes[ci]));
        if (raw == nullptr) {
            return nullptr;
        }
        *reinterpret_cast<std::uint64_t*>(raw) = static_cast<std::uint64_t>(c);
        return raw + kHeader;
    }
    // The size is kept above the mark byte: 20000 is stored as 20000 * 256 + 255 = 5120255, and
    // shifting right by 8 gives it back.
    auto* raw = static_cast<unsigned char*>(std::malloc(kHeader + size));
    if (raw == nullptr) {
        return nullptr;
    }
    *reinterpret_cast<std::uint64_t*>(raw) = (static_cast<std::uint64_t>(size) << 8) | kLargeMark;
    return raw + kHeader;
}

// Reports the usable capacity, not the size asked for: a 100-byte request reports 128.
int SizeOf(void* payload) {
    if (payload == nullptr) {
        return 0;
    }
    const std::uint64_t header = HeaderOf(payload);
    if ((header & 0xFF) == kLargeMark) {
        return static_cast<int>(header >> 8);
    }
    return static_cast<int>(kClassSizes[static_cast<std::size_t>(header)]);
}

void Release(void* payload) {
    if (payload == nullptr) {
        return;
    }
    unsigned char* raw = static_cast<unsigned char*>(payload) - kHeader;
    const std::uint64_t header = HeaderOf(payload);
    if ((header & 0xFF) != kLargeMark) {
        const auto ci = static_cast<std::size_t>(header);
        Pool& pool = ThePool();
        const std::lock_guard lock(pool.mutex);
        // For the 16384-byte class this keeps at most 64 blocks; the next one released goes to the
        // heap.
        if (pool.kept[ci] + kClassSizes[ci] <= kKeptBytesPerClass) {
            auto* block = static_cast<FreeBlock*>(payload);
            block->next = pool.free[ci];
            pool.free[ci] = block;
            pool.kept[ci] += kClassSizes[ci];
            return;
        }
    }
    std::free(raw);
}

// A request that fits the current capacity keeps its block, so shrinking never moves data.
// Otherwise the whole old capacity is copied before the old block is released.
void* Reallocate(void* payload, int requested) {
    if (payload == nullptr) {
        return Allocate(requested);
    }
    const int current = SizeOf(payload);
    if (requested <= current) {
        return payload;
    }
    void* grown = Allocate(requested);
    if (grown == nullptr) {
        return nullptr; // SQLite keeps the old block
    }
    std::memcpy(grown, payload, static_cast<std::size_t>(current));
    Release(payload);
    return grown;
}

// Tells SQLite the capacity Allocate would give. Above the classes it rounds up to a multiple of
// 8, so 16385 becomes 16392.
int Roundup(int requested) {
    const int c = requested > 0 ? ClassOf(static_cast<std::size_t>(requested)) : 0;
    if (c >= 0) {
        return static_cast<int>(kClassSizes[static_cast<std::size_t>(c)]);
    }
    return (requested + 7) & ~7;
}

int Init(void*) { return SQLITE_OK; }
void Shutdown(void*) {}

} // namespace

// The static initialiser runs once even with concurrent callers, and later calls return the first
// result.
bool InstallSqliteMemory() {
    static const bool installed = [] {
        static const sqlite3_mem_methods methods = {Allocate, Release, Reallocate, SizeOf, Roundup, Init, Shutdown, nullptr};
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    return installed;
}

} // namespace engine::detail
