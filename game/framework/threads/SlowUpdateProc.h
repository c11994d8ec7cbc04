#pragma once

#include <functional>
#include <utility>

namespace Zumbra::Velk::Common::SlowUpdate {

using SlowUpdateDelegate = std::function<void()>;

/// Calls its callback once per period; its owner steps it with the elapsed time. The first step
/// calls at once; an overshoot carries over so calls keep to the period on average.
class SlowUpdateProc {
public:
    SlowUpdateProc(SlowUpdateDelegate slowUpdate, float updateTime)
        : slowUpdate_(std::move(slowUpdate)), updateTime_(updateTime)
    {
    }

    /// One step of deltaTime seconds; a negative delta uses the engine's frame delta time.
    void ProceedOnFixedUpdate(float deltaTime);
    /// Calls the callback now; with resetTimer the next automatic call is a full period away.
    void CallTick(bool resetTimer);
    /// Time since the last call as of the last step.
    float DeltaTime() const { return updateTime_ - updateCurrentTime_; }
    /// Sets the period (the time left is kept).
    void SetUpdateTime(float updateTime) { updateTime_ = updateTime; }
    float UpdateTime() const { return updateTime_; }
    /// Time left until the next call (negative after an overshoot).
    float TimeLeft() const { return updateCurrentTime_; }

private:
    SlowUpdateDelegate slowUpdate_;
    float updateTime_ = 0.0f;
    float updateCurrentTime_ = 0.0f;
    float fixUpdNum_ = 0.0f;
};

} // namespace Zumbra::Velk::Common::SlowUpdate
