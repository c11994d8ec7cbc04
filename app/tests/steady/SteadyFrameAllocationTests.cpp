// The booted game in the city allocates nothing on the main thread in steady frames: every heap allocation the
// main thread makes over 300 frames is counted (operator new, and malloc where no sanitizer owns it) and the test
// fails on any. Other threads (the store's worker, the request threads) may allocate. This is its own program
// because it replaces the allocation functions for the whole process.
// VELK_ALLOC_TRACE=1 prints the call stacks the allocations came from.

#include "app/GameBoot.h"
#include "app/tests/AppTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define VELK_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELK_COUNT_MALLOC 0
#endif
#endif
#ifndef VELK_COUNT_MALLOC
#define VELK_COUNT_MALLOC 1
#endif

namespace {

thread_local bool tCounting = false;
thread_local bool tInside = false;
std::atomic<long long> gCount{0};
bool gTrace = false;

// With VELK_ALLOC_TRACE: the call stacks of the counted allocations, kept without allocating.
constexpr int kTraceDepth = 20;
constexpr int kMaxTraces = 2048;
struct Trace {
    void* frames[kTraceDepth];
    int depth = 0;
    std::size_t size = 0;
};
Trace gTraces[kMaxTraces];
int gTraceCount = 0;

void Counted(std::size_t size)
{
    if (!tCounting || tInside) {
        return;
    }
    gCount.fetch_add(1, std::memory_order_relaxed);
    if (gTrace && gTraceCount < kMaxTraces) {
        tInside = true;
        Trace& trace = gTraces[gTraceCount++];
        trace.depth = backtrace(trace.frames, kTraceDepth);
        trace.size = size;
        tInside = false;
    }
}

// Prints each distinct stack once, with how many allocations it made (addresses: resolve with addr2line).
void PrintTraces()
{
    for (int i = 0; i < gTraceCount; ++i) {
        const Trace& a = gTraces[i];
        bool seen = false;
        int count = 0;
        for (int j = 0; j < gTraceCount; ++j) {
            const Trace& b = gTraces[j];
            const bool same = a.depth == b.depth && std::equal(a.frames, a.frames + a.depth, b.frames);
            if (same && j < i) {
                seen = true;
                break;
            }
            count += same ? 1 : 0;
        }
        if (seen) {
            continue;
        }
        std::fprintf(stderr, "%d allocations (the first of %zu bytes) from:\n", count, a.size);
        backtrace_symbols_fd(a.frames, a.depth, STDERR_FILENO);
    }
}

} // namespace

#if VELK_COUNT_MALLOC
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);

void* malloc(std::size_t size)
{
    Counted(size);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    Counted(count * size);
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size)
{
    Counted(size);
    return __libc_realloc(p, size);
}
}
#else
// Under a sanitizer the C allocator is the sanitizer's: only C++ allocations are counted.
[[gnu::noinline]] void* CountedNew(std::size_t size)
{
    Counted(size);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new(std::size_t size) { return CountedNew(size); }
void* operator new[](std::size_t size) { return CountedNew(size); }
// The library's temporary buffers (stable sorts) take memory through the nothrow forms: they must pair with
// the deletes above too.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    Counted(size);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    Counted(size);
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif

namespace {

TEST(SteadyFrames, TheBootedGameInTheCityAllocatesNothingOnTheMainThread)
{
    gTrace = std::getenv("VELK_ALLOC_TRACE") != nullptr;
    app_test::TempFolder data;
    engine::Log::SetSink([](engine::LogLevel level, std::string_view message) {
        if (level == engine::LogLevel::Error) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
        }
    });
    Zumbra::Velk::App::GameSession session(
        Zumbra::Velk::App::GameSetupSettings{true, app_test::ContentFolder(), data.path});
    ASSERT_TRUE(session.Ok()) << session.Error();
    Zumbra::Velk::App::ScriptedBootSettings settings;
    // Long enough after the location loads for start-up work (first pushes, first sounds) to be over: the
    // listener moves from the city's free camera to the game camera behind the player at once, and the
    // ambience checks every 4 s, so its choice settles on the third check.
    settings.settleSeconds = 12.0;
    const Zumbra::Velk::App::ScriptedBootResult boot =
        Zumbra::Velk::App::RunScriptedBoot(session.Engine(), settings);
    ASSERT_TRUE(boot.ok) << boot.error;

    engine::Engine& engine = session.Engine();
    constexpr int kFrames = 300;
    gCount = 0;
    tCounting = true;
    for (int i = 0; i < kFrames; ++i) {
        engine.Step(1.0f / 60.0f);
    }
    tCounting = false;
    engine::Log::ResetSink();
    if (gTrace) {
        PrintTraces();
    }
    EXPECT_EQ(gCount.load(), 0) << "heap allocations on the main thread over " << kFrames
                                << " steady frames in the city (run with VELK_ALLOC_TRACE=1 to see where)";
}

} // namespace
