/*
 * Counts by interposing on the C allocation functions: each wrapper adds one to a per-thread tally
 * while counting is on for that thread, then forwards to glibc's own entry point. A counter works
 * by difference, noting the tally when it is built and subtracting that later, so the tally is
 * never reset.
 */
#include "engine/core/testing/AllocationCounter.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_COUNT_MALLOC 0
#endif
#endif
#ifndef ENGINE_COUNT_MALLOC
#define ENGINE_COUNT_MALLOC 1
#endif

namespace {
thread_local bool tCounting = false;
thread_local long tAllocations = 0;
} // namespace

#if ENGINE_COUNT_MALLOC
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);

void* malloc(std::size_t size)
{
    tAllocations += tCounting ? 1 : 0;
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    tAllocations += tCounting ? 1 : 0;
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size)
{
    tAllocations += tCounting ? 1 : 0;
    return __libc_realloc(p, size);
}
}
#endif

namespace engine::testing {

bool AllocationCounter::Available() { return ENGINE_COUNT_MALLOC != 0; }

AllocationCounter::AllocationCounter() : start_(tAllocations), wasCounting_(tCounting) { tCounting = true; }

AllocationCounter::~AllocationCounter() { Stop(); }

void AllocationCounter::Stop()
{
    if (stopped_ < 0) {
        stopped_ = tAllocations;
        // Puts back the flag found at construction instead of clearing it, so a nested counter
        // that stops leaves the enclosing one counting.
        tCounting = wasCounting_;
    }
}

long AllocationCounter::Count() const { return (stopped_ < 0 ? tAllocations : stopped_) - start_; }

} // namespace engine::testing
