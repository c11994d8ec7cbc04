/*
 * Checks that a profiler attached to an Engine gathers calls and time by component type and by
 * subsystem type, and only while it is attached. The test runs one frame without it, three with it
 * and two after detaching it, comparing the figures along the way.
 */
#include "CoreTestUtil.h"

#include "engine/core/EngineSubsystem.h"
#include "engine/core/FrameProfiler.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct CountingSubsystem final : IEngineSubsystem {
    int renders = 0;
    void OnRender(Engine&) override { ++renders; }
};

// Returns null for a type that has no entry, which the test asserts against before reading any
// figures.
const FrameProfiler::Entry* Find(const FrameProfiler& profiler, const std::type_info& type)
{
    for (const FrameProfiler::Entry& entry : profiler.Entries()) {
        if (*entry.type == type) {
            return &entry;
        }
    }
    return nullptr;
}

TEST(FrameProfiler, TimesEachComponentTypeAndSubsystemOnlyWhileSet)
{
    // Declared before the engine so that it is destroyed after it, as the traced components hold a
    // pointer to it.
    coretest::Trace trace;
    Engine engine;
    CountingSubsystem subsystem;
    engine.AddSubsystem(subsystem);
    engine.CreateObject("A")->AddComponent<coretest::Traced>(trace, "A");
    engine.CreateObject("B")->AddComponent<coretest::Traced>(trace, "B");
    engine.RunFrames(1);

    FrameProfiler profiler;
    engine.SetFrameProfiler(&profiler);
    engine.RunFrames(3);
    const FrameProfiler::Entry* traced = Find(profiler, typeid(coretest::Traced));
    const FrameProfiler::Entry* passes = Find(profiler, typeid(CountingSubsystem));
    ASSERT_NE(traced, nullptr);
    ASSERT_NE(passes, nullptr);
    // Two components, each with an update and a late callback every frame (physics steps come on top).
    EXPECT_GE(traced->calls, 2 * 2 * 3);
    // Every pass of the subsystem is timed, whether it does something or not.
    EXPECT_GE(passes->calls, 4 * 3);
    EXPECT_GE(traced->nanoseconds, 0);
    EXPECT_EQ(FrameProfiler::NameOf(typeid(coretest::Traced)), "coretest::Traced");

    const std::int64_t callsBefore = traced->calls;
    engine.SetFrameProfiler(nullptr);
    engine.RunFrames(2);
    EXPECT_EQ(Find(profiler, typeid(coretest::Traced))->calls, callsBefore);
    // Rendering went on in all 1 + 3 + 2 = 6 frames: detaching the profiler stops the timing, not
    // the work.
    EXPECT_EQ(subsystem.renders, 6);

    const std::size_t types = profiler.Entries().size();
    profiler.Reset();
    // A reset zeroes the figures but keeps the entries, so the lookups below still find the type.
    EXPECT_EQ(profiler.Entries().size(), types);
    EXPECT_EQ(Find(profiler, typeid(coretest::Traced))->calls, 0);
    EXPECT_EQ(Find(profiler, typeid(coretest::Traced))->nanoseconds, 0);
    // The subsystem is a local that dies before the engine, so it is taken out first.
    engine.RemoveSubsystem(&subsystem);
}

} // namespace
