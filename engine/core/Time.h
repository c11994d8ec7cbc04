#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

/// Source of real (wall) seconds for the engine.
class IRealClock {
public:
    virtual ~IRealClock() = default;
    /// Seconds since an arbitrary origin; never decreases.
    virtual double Seconds() const = 0;
};

/// A clock that only moves when told to (tests; Engine::Step advances it).
class ManualClock final : public IRealClock {
public:
    double Seconds() const override { return seconds_; }
    /// Moves the clock forward by `seconds` (negative values are ignored).
    void Advance(double seconds)
    {
        if (seconds > 0.0) {
            seconds_ += seconds;
        }
    }

private:
    double seconds_ = 0.0;
};

/// The machine's monotonic clock (the game).
class SteadyRealClock final : public IRealClock {
public:
    double Seconds() const override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

/// The engine's clocks. Game time is scaled and capped per frame; unscaled time follows real frame
/// deltas; physics (fixed) time advances in fixed steps of game time. Inside a physics step the
/// frame delta reads as the step and game time as the step's time. Owned by the Engine.
class GameClock {
public:
    /// Scaled game time in seconds (the step's time inside a physics step).
    double GameTime() const { return inPhysicsStep_ ? fixedTime_ : time_; }
    /// Scaled seconds of this frame (the fixed step inside a physics step); 0 while the scale is 0.
    float DeltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
    /// Unscaled seconds since start-up, summed from the frame deltas.
    double UnscaledTime() const { return unscaledTime_; }
    /// Unscaled seconds of this frame (the real frame duration).
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Real seconds since the engine started, read from its real clock.
    double RealtimeSinceStartup() const;
    /// Game time of the last physics step.
    double FixedTime() const { return fixedTime_; }
    /// Length of a physics step (0.02 s by default).
    float FixedDeltaTime() const { return fixedDeltaTime_; }
    /// Sets the step length (values of 0 or less are ignored).
    void SetFixedDeltaTime(float seconds);
    /// Game seconds per real second; 0 stops game time and physics steps.
    float TimeScale() const { return timeScale_; }
    /// Sets the time scale (negative values become 0).
    void SetTimeScale(float scale);
    /// Largest real delta one frame can add to game time (0.333 s by default).
    float MaximumDeltaTime() const { return maximumDeltaTime_; }
    /// Sets the per-frame cap (values of 0 or less are ignored).
    void SetMaximumDeltaTime(float seconds);
    /// Frames started so far (1 during the first frame).
    std::int64_t FrameCount() const { return frameCount_; }
    /// Physics steps run so far.
    std::int64_t PhysicsStepCount() const { return physicsStepCount_; }
    /// Game seconds since the last Single scene load finished.
    float TimeSinceLevelLoad() const { return static_cast<float>(GameTime() - levelLoadTime_); }
    /// True while the engine runs a physics step.
    bool InPhysicsStep() const { return inPhysicsStep_; }

    // ---- engine side ----
    /// A clock reading real seconds from `realClock` (which must outlive it).
    explicit GameClock(const IRealClock& realClock);
    /// Starts a frame of `realDelta` real seconds.
    void BeginFrame(float realDelta);
    /// True when another physics step is due this frame.
    bool PhysicsStepDue() const;
    /// Enters a physics step (advances physics time by one step).
    void BeginPhysicsStep();
    /// Leaves the physics step.
    void EndPhysicsStep();
    /// Restarts the time since level load.
    void MarkLevelLoaded() { levelLoadTime_ = time_; }

private:
    const IRealClock* realClock_;
    double realStart_ = 0.0;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedTime_ = 0.0;
    double levelLoadTime_ = 0.0;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1.0f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    std::int64_t frameCount_ = 0;
    std::int64_t physicsStepCount_ = 0;
    bool inPhysicsStep_ = false;
};

/// Shortcuts to the clocks of the current engine (Engine::Current()); zeros when there is none
/// (fixed step 0.02, scale 1).
class Time {
public:
    /// Scaled game time (the step's time inside a physics step).
    static float GameTime();
    /// Scaled frame delta (the fixed step inside a physics step; 0 while paused).
    static float DeltaTime();
    /// Unscaled seconds since start-up.
    static float UnscaledTime();
    /// Unscaled seconds of this frame.
    static float UnscaledDeltaTime();
    /// Real seconds since the engine started.
    static float RealtimeSinceStartup();
    /// Game time of the last physics step.
    static float FixedTime();
    /// Length of a physics step (0.02 s).
    static float FixedDeltaTime();
    /// Game seconds per real second.
    static float TimeScale();
    /// Sets the time scale of the current engine (negative values become 0).
    static void SetTimeScale(float scale);
    /// Frames started so far.
    static std::int64_t FrameCount();
    /// Game seconds since the last Single scene load.
    static float TimeSinceLevelLoad();
    /// True while a physics step runs.
    static bool InPhysicsStep();
};

} // namespace engine
