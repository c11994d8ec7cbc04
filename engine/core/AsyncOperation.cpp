/*
 * Takes an operation from pending to done once and runs its waiting callbacks in the order they
 * were added. Complete and Fail store their result first, then share Finish.
 */
#include "engine/core/AsyncOperation.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace engine {

void AsyncOperation::OnCompleted(Callback fn)
{
    if (!fn) {
        return;
    }
    if (done_) {
        fn(*this);
        return;
    }
    callbacks_.push_back(std::move(fn));
}

void AsyncOperation::SetProgress(float progress)
{
    if (!done_) {
        progress_ = std::clamp(progress, 0.0f, 1.0f);
    }
}

void AsyncOperation::Complete()
{
    if (done_) {
        return;
    }
    progress_ = 1.0f;
    Finish();
}

void AsyncOperation::Fail(std::string error)
{
    if (done_) {
        return;
    }
    error_ = error.empty() ? "failed" : std::move(error);
    Finish();
}

void AsyncOperation::Finish()
{
    done_ = true;
    // done_ is already true and the list is moved out, so a callback that calls OnCompleted has
    // its function run at once and cannot grow the vector being looped over.
    std::vector<Callback> callbacks = std::move(callbacks_);
    callbacks_.clear();
    for (Callback& callback : callbacks) {
        try {
            callback(*this);
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in an operation's completion callback: ") + e.what());
        }
    }
}

std::shared_ptr<AsyncOperation> AsyncOperation::Failed(std::string error)
{
    auto operation = Create();
    operation->Fail(std::move(error));
    return operation;
}

} // namespace engine
