/*
 * Checks that a ScopedLogCapture takes messages of each level while it lives and then hands
 * logging back to the sink set before it, so the outer sink receives "after" and none of the
 * captured lines.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

TEST(Log, CaptureSeesEveryLevelAndRestoresTheOldSink)
{
    std::vector<std::string> outer;
    engine::LogSink previous = engine::Log::SetSink([&](engine::LogLevel, std::string_view m) { outer.emplace_back(m); });
    {
        engine::ScopedLogCapture capture;
        engine::Log::Info("a");
        engine::Log::Warning("b");
        engine::Log::Error("c");
        ASSERT_EQ(capture.Lines().size(), 3u);
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "b"));
        EXPECT_FALSE(capture.Contains(engine::LogLevel::Error, "b"));
    }
    engine::Log::Info("after");
    engine::Log::SetSink(std::move(previous));
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0], "after");
}
