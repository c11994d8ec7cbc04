/*
 * Sends log lines to one replaceable sink, kept with its mutex in function-local statics so that
 * logging works even during static initialisation. ScopedLogCapture swaps in a sink that stores
 * lines, then puts the previous one back.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {

void DefaultSink(LogLevel level, std::string_view message)
{
    static const char* const prefixes[] = {"[info] ", "[warning] ", "[error] "};
    // A string_view need not end in a null character, so the length is passed explicitly.
    std::fprintf(stderr, "%s%.*s\n", prefixes[static_cast<int>(level)], static_cast<int>(message.size()),
                 message.data());
}

std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

LogSink& CurrentSink()
{
    static LogSink sink = DefaultSink;
    return sink;
}

} // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message)
{
    // Held while the sink runs, so a sink must not log or replace the sink itself: the mutex is
    // not recursive.
    std::lock_guard lock(SinkMutex());
    if (CurrentSink()) {
        CurrentSink()(level, message);
    }
}

LogSink Log::SetSink(LogSink sink)
{
    std::lock_guard lock(SinkMutex());
    LogSink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::ResetSink() { SetSink(DefaultSink); }

ScopedLogCapture::ScopedLogCapture()
{
    // The sink keeps this pointer, so nested captures must end in reverse order.
    previous_ = Log::SetSink([this](LogLevel level, std::string_view message) {
        lines_.push_back(Line{level, std::string(message)});
    });
}

ScopedLogCapture::~ScopedLogCapture() { Log::SetSink(std::move(previous_)); }

bool ScopedLogCapture::Contains(LogLevel level, std::string_view text) const
{
    for (const Line& line : lines_) {
        if (line.level == level && line.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace engine
