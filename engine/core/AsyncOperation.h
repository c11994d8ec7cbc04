#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Progress of work that completes over frames (scene loads, downloads). Shared between the worker
/// side (SetProgress, Complete, Fail) and the waiting side (routines, callbacks). Main thread only.
class AsyncOperation {
public:
    using Callback = std::function<void(AsyncOperation&)>;

    /// 0..1; 1 once done.
    float Progress() const { return progress_; }
    /// True once the operation has completed or failed.
    bool IsDone() const { return done_; }
    /// True when done without failure.
    bool Succeeded() const { return done_ && error_.empty(); }
    /// The failure message; empty when it has not failed.
    const std::string& Error() const { return error_; }

    /// Calls fn when the operation is done (at once if it already is).
    void OnCompleted(Callback fn);

    /// Worker side: reports progress (clamped to 0..1; ignored once done).
    void SetProgress(float progress);
    /// Worker side: marks the operation done and runs the completion callbacks once.
    void Complete();
    /// Worker side: marks the operation failed with a message (an empty one becomes "failed").
    void Fail(std::string error);

    /// A new operation, not yet done.
    static std::shared_ptr<AsyncOperation> Create() { return std::make_shared<AsyncOperation>(); }
    /// An operation already failed with `error` (for requests refused at once).
    static std::shared_ptr<AsyncOperation> Failed(std::string error);

private:
    void Finish();

    float progress_ = 0.0f;
    bool done_ = false;
    std::string error_;
    std::vector<Callback> callbacks_;
};

} // namespace engine
