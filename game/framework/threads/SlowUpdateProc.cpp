/*
 * Counts down the time left and, once it reaches zero, calls the callback and adds one period.
 */
#include "game/framework/threads/SlowUpdateProc.h"

#include "engine/core/Time.h"

namespace Zumbra::Velk::Common::SlowUpdate {

void SlowUpdateProc::ProceedOnFixedUpdate(float deltaTime)
{
    if (deltaTime < 0.0f) {
        deltaTime = engine::Time::DeltaTime();
    }
    fixUpdNum_ = deltaTime;
    if (updateCurrentTime_ <= 0.0f) {
        if (slowUpdate_) {
            slowUpdate_();
        }
        // Adding keeps the overshoot: with period 1 and steps of 0.75, the time left runs 0.25,
        // -0.5, then 0.5 - 0.75 = -0.25.
        updateCurrentTime_ += updateTime_;
    }
    updateCurrentTime_ -= fixUpdNum_;
}

void SlowUpdateProc::CallTick(bool resetTimer)
{
    if (slowUpdate_) {
        slowUpdate_();
    }
    if (resetTimer) {
        updateCurrentTime_ = updateTime_;
    }
}

} // namespace Zumbra::Velk::Common::SlowUpdate
