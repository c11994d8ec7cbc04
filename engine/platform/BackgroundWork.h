#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <optional>
#include <system_error>
#include <utility>

namespace engine {

/// Documents up to this size are parsed where they are asked for (well under a millisecond); larger ones on a
/// worker, so that no frame waits for them.
inline constexpr std::size_t kParseInlineBytes = 64 * 1024;

/// Work that may take longer than a frame (checking or parsing a large download): run on a thread of its own and
/// polled from the main thread, or at once when it is known to be small. The work must not touch what the main
/// thread changes meanwhile. Destroying unfinished work waits for it.
template <class T> class BackgroundWork {
public:
    /// Runs fn now when runNow is set (or when no thread can be started), otherwise on a worker thread.
    BackgroundWork(std::function<T()> fn, bool runNow) {
        if (!runNow) {
            try {
                future_ = std::async(std::launch::async, fn);
                return;
            } catch (const std::system_error&) {
                // No thread to be had: the work runs here after all.
            }
        }
        result_.emplace(fn());
    }
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    /// True once the result is there; never waits.
    bool IsDone() {
        if (!result_ && future_.valid() && future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            result_.emplace(future_.get());
        }
        return result_.has_value();
    }
    /// The result; only once IsDone.
    T& Result() { return *result_; }

private:
    std::future<T> future_;
    std::optional<T> result_;
};

} // namespace engine
