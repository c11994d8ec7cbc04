#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

/// Receives every line written to the engine log.
using LogSink = std::function<void(LogLevel level, std::string_view message)>;

/// The engine log: information, warning and error lines go to one pluggable sink (stderr by default).
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    /// Replaces the sink; returns the previous one so it can be restored.
    static LogSink SetSink(LogSink sink);
    /// Restores the default sink that writes to stderr.
    static void ResetSink();
};

/// Captures log lines for the lifetime of the object (tests use it) and restores the old sink after.
class ScopedLogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    /// True when some captured line of the level contains the text.
    bool Contains(LogLevel level, std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    LogSink previous_;
};

} // namespace engine
