#pragma once

#include "engine/core/AsyncOperation.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Engine;
class EngineObject;
class RoutineScheduler;

namespace detail {

struct RoutineState;

enum class WaitKind : std::uint8_t { None, Frame, Seconds, Unscaled, PhysicsStep, Routine, Async, Until };

/// What a suspended routine waits for (written by the awaitables, read by the scheduler).
struct RoutineWait {
    WaitKind kind = WaitKind::None;
    float seconds = 0.0f;
    const std::function<bool()>* predicate = nullptr;
    const AsyncOperation* operation = nullptr;
    std::weak_ptr<RoutineState> other;
};

} // namespace detail

/// A routine: a C++20 coroutine that waits across frames with co_await on WaitSeconds,
/// WaitUnscaled, WaitFrame, WaitPhysicsStep, WaitRoutine, WaitAsync or WaitUntil. Start it with
/// Component::StartRoutine or StartRoutine(owner, ...); it runs at once up to its first wait.
/// An exception leaving the routine is logged and ends it.
class Routine {
public:
    struct promise_type {
        detail::RoutineWait wait;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using CoroutineHandle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : coroutine_(other.coroutine_) { other.coroutine_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    /// Destroys a routine that was never started.
    ~Routine();

    /// True when it holds a coroutine not yet handed to a scheduler.
    explicit operator bool() const { return static_cast<bool>(coroutine_); }
    /// Gives up the coroutine (the scheduler takes it over).
    CoroutineHandle Release();

private:
    explicit Routine(CoroutineHandle coroutine) : coroutine_(coroutine) {}
    CoroutineHandle coroutine_;
};

/// Refers to a started routine or delayed call: lets it be cancelled and waited for. Safe to keep
/// after the routine ended or the engine is gone.
class RoutineHandle {
public:
    RoutineHandle() = default;
    /// True while the routine or delayed call is still scheduled.
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    /// Ends it now (a routine's locals are destroyed); nothing when it already ended.
    void Cancel();

private:
    friend class RoutineScheduler;
    friend struct WaitRoutine;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> state) : state_(std::move(state)) {}
    std::weak_ptr<detail::RoutineState> state_;
};

/// co_await WaitSeconds{s}: resumes once s seconds of game time have passed (never while the time
/// scale is 0); 0 resumes next frame.
struct WaitSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoroutineHandle h) const noexcept;
    void await_resume() const noexcept {}
};

/// co_await WaitUnscaled{s}: resumes once s unscaled seconds have passed (runs during a pause).
struct WaitUnscaled {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoroutineHandle h) const noexcept;
    void await_resume() const noexcept {}
};

/// co_await WaitFrame{}: resumes in the next frame's routine pass.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoroutineHandle h) const noexcept;
    void await_resume() const noexcept {}
};

/// co_await WaitPhysicsStep{}: resumes after the next physics step's simulation.
struct WaitPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoroutineHandle h) const noexcept;
    void await_resume() const noexcept {}
};

/// co_await WaitRoutine{handle}: resumes once that routine has ended (at once if it already has).
struct WaitRoutine {
    RoutineHandle routine;
    bool await_ready() const noexcept { return !routine.IsRunning(); }
    void await_suspend(Routine::CoroutineHandle h) const noexcept;
    void await_resume() const noexcept {}
};

/// co_await WaitAsync{operation}: resumes once the operation is done (at once if it already is).
struct WaitAsync {
    std::shared_ptr<AsyncOperation> operation;
    bool await_ready() const noexcept { return operation == nullptr || operation->IsDone(); }
    void await_suspend(Routine::CoroutineHandle h) const noexcept;
    void await_resume() const noexcept {}
};

/// co_await WaitUntil{predicate}: resumes in the first routine pass where predicate() holds (at
/// once if it already does).
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate || predicate(); }
    void await_suspend(Routine::CoroutineHandle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Which clock a delayed call counts on.
enum class RoutineClock { Game = 0, Unscaled = 1 };

/// Runs the routines and delayed calls of one engine. Each has an owner (a component or a scene
/// object) and ends when the owner is destroyed or stops being active in the hierarchy; a null owner
/// lives as long as the engine. Owned by the Engine.
class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Starts a routine and runs it to its first wait; empty handle (logged) for an inactive or
    /// destroyed owner or an empty routine.
    RoutineHandle Start(EngineObject* owner, Routine routine);
    /// Calls fn once after `delay` seconds (0: next frame).
    RoutineHandle Invoke(EngineObject* owner, float delay, std::function<void()> fn,
                         RoutineClock clock = RoutineClock::Game);
    /// Calls fn after `delay` seconds, then every `period` seconds (a period of 0 or less: every frame).
    RoutineHandle InvokeRepeating(EngineObject* owner, float delay, float period, std::function<void()> fn,
                                  RoutineClock clock = RoutineClock::Game);
    /// Ends every routine and delayed call of this owner.
    void StopAll(const EngineObject* owner);
    /// Routines and delayed calls still scheduled.
    int ActiveCount() const;

    // ---- engine side ----
    /// The frame's routine pass (after the frame callbacks).
    void RunFramePass();
    /// Resumes routines waiting for the physics step that just ran.
    void RunPhysicsStepPass();
    /// Ends everything (engine shutdown).
    void Shutdown();

private:
    std::shared_ptr<detail::RoutineState> NewState(EngineObject* owner);
    RoutineHandle Schedule(EngineObject* owner, float delay, float period, bool repeating, std::function<void()> fn,
                           RoutineClock clock);
    bool OwnerAlive(const detail::RoutineState& state) const;
    void ResumeRoutine(detail::RoutineState& state);
    void RunCall(detail::RoutineState& state);
    void Arm(detail::RoutineState& state);
    bool Ready(const detail::RoutineState& state, bool physicsPass) const;
    void Compact();

    Engine& engine_;
    std::vector<std::shared_ptr<detail::RoutineState>> entries_;
    int passDepth_ = 0;
};

/// Starts a routine owned by `owner` in the owner's engine (see RoutineScheduler::Start).
RoutineHandle StartRoutine(EngineObject& owner, Routine routine);
/// Calls fn once after `delay` seconds of game time (0: next frame), owned by `owner`.
RoutineHandle Invoke(EngineObject& owner, float delay, std::function<void()> fn);
/// Calls fn after `delay` seconds of game time and then every `period` seconds, owned by `owner`.
RoutineHandle InvokeRepeating(EngineObject& owner, float delay, float period, std::function<void()> fn);
/// Calls fn once after `delay` unscaled seconds (runs during a pause), owned by `owner`.
RoutineHandle InvokeUnscaled(EngineObject& owner, float delay, std::function<void()> fn);
/// Calls fn after `delay` unscaled seconds and then every `period` unscaled seconds.
RoutineHandle InvokeRepeatingUnscaled(EngineObject& owner, float delay, float period, std::function<void()> fn);

} // namespace engine
