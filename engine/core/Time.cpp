/*
 * Advances game, unscaled and physics time from the real frame durations passed in, and serves the
 * static Time calls from the current engine's clock. BeginFrame moves game time first; physics
 * time then catches up in fixed steps, with PhysicsStepDue asked before a step and
 * BeginPhysicsStep and EndPhysicsStep around it. Without a current engine the getters return
 * constants and SetTimeScale does nothing.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

GameClock::GameClock(const IRealClock& realClock) : realClock_(&realClock), realStart_(realClock.Seconds()) {}

double GameClock::RealtimeSinceStartup() const { return realClock_->Seconds() - realStart_; }

void GameClock::SetFixedDeltaTime(float seconds)
{
    if (seconds > 0.0f) {
        fixedDeltaTime_ = seconds;
    }
}

void GameClock::SetTimeScale(float scale) { timeScale_ = std::max(0.0f, scale); }

void GameClock::SetMaximumDeltaTime(float seconds)
{
    if (seconds > 0.0f) {
        maximumDeltaTime_ = seconds;
    }
}

void GameClock::BeginFrame(float realDelta)
{
    ++frameCount_;
    // With 0 as the first argument, std::max also turns a NaN delta into 0, so it cannot spread
    // into the running sums.
    unscaledDeltaTime_ = std::max(0.0f, realDelta);
    unscaledTime_ += unscaledDeltaTime_;
    // The cap applies before the scale: at scale 2 with the default cap, a 1 s frame adds 2/3 s of
    // game time but a full second of unscaled time.
    deltaTime_ = std::min(unscaledDeltaTime_, maximumDeltaTime_) * timeScale_;
    time_ += deltaTime_;
}

bool GameClock::PhysicsStepDue() const
{
    // A small tolerance keeps sums of 0.02 from missing a step through rounding.
    return fixedTime_ + fixedDeltaTime_ <= time_ + 1e-9;
}

void GameClock::BeginPhysicsStep()
{
    // Physics time advances on entry, so code inside the first default step reads 0.02 as game
    // time, not 0.
    fixedTime_ += fixedDeltaTime_;
    ++physicsStepCount_;
    inPhysicsStep_ = true;
}

void GameClock::EndPhysicsStep() { inPhysicsStep_ = false; }

namespace {

const GameClock* CurrentClock()
{
    Engine* engine = Engine::Current();
    return engine != nullptr ? &engine->Clock() : nullptr;
}

} // namespace

float Time::GameTime()
{
    const GameClock* clock = CurrentClock();
    return clock != nullptr ? static_cast<float>(clock->GameTime()) : 0.0f;
}

float Time::DeltaTime()
{
    const GameClock* clock = CurrentClock();
    return clock != nullptr ? clock->DeltaTime() : 0.0f;
}

float Time::UnscaledTime()
{
    const GameClock* clock = CurrentClock();
    return clock != nullptr ? static_cast<float>(clock->UnscaledTime()) : 0.0f;
}

float Time::UnscaledDeltaTime()
{
    const GameClock* clock = CurrentClock();
    return clock != nullptr ? clock->UnscaledDeltaTime() : 0.0f;
}

float Time::RealtimeSinceStartup()
{
    const GameClock* clock = CurrentClock();
    return clock != nullptr ? static_cast<float>(clock->RealtimeSinceStartup()) : 0.0f;
}

float Time::FixedTime()
{
    const GameClock* clock = CurrentClock();
    return clock != nullptr ? static_cast<float>(clock->FixedTime()) : 0.0f;
}

float Time::FixedDeltaTime()
{
    const GameClock* clock = CurrentClock();
    return clock != nullptr ? clock->FixedDeltaTime() : 0.02f;
}

float Time::TimeScale()
{
    const GameClock* clock = CurrentClock();
    return clock != nullptr ? clock->TimeScale() : 1.0f;
}

void Time::SetTimeScale(float scale)
{
    if (Engine* engine = Engine::Current()) {
        engine->Clock().SetTimeScale(scale);
    }
}

std::int64_t Time::FrameCount()
{
    const GameClock* clock = CurrentClock();
    return clock != nullptr ? clock->FrameCount() : 0;
}

float Time::TimeSinceLevelLoad()
{
    const GameClock* clock = CurrentClock();
    return clock != nullptr ? clock->TimeSinceLevelLoad() : 0.0f;
}

bool Time::InPhysicsStep()
{
    const GameClock* clock = CurrentClock();
    return clock != nullptr && clock->InPhysicsStep();
}

} // namespace engine
