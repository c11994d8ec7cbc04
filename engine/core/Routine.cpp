/*
 * Runs coroutines and delayed calls across frames from one list of shared RoutineState entries. An
 * awaitable only records its wait in the coroutine's promise; once the coroutine has suspended,
 * ResumeRoutine calls Arm to turn that record into a due time, frame and step. The frame and
 * physics passes then check the owner, ask Ready, and resume the coroutine or run the call. Ending
 * an entry only marks it done, and Compact removes it after a frame pass, so indexes stay valid
 * during a pass. Handles hold weak references and never keep an entry alive.
 */
#include "engine/core/Routine.h"

#include "engine/core/EngineInternal.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace detail {

struct RoutineState {
    Routine::CoroutineHandle coroutine;
    // Set for a delayed call and empty for a routine; RunFramePass picks between RunCall and
    // ResumeRoutine by it.
    std::function<void()> call;
    float period = 0.0f;
    bool repeating = false;
    RoutineClock clock = RoutineClock::Game;

    // Tells an entry started without an owner, which may go on running, from one whose owner has
    // since been destroyed.
    bool hasOwner = false;
    Handle<EngineObject> owner;
    Handle<SceneObject> ownerObject;
    // The owner object's deactivation count at the start; a later difference ends the entry.
    std::uint32_t ownerDeactivations = 0;

    bool done = false;
    // True while the entry's own code is on the stack, when its coroutine must not be destroyed.
    bool running = false;
    bool cancelled = false;

    WaitKind kind = WaitKind::None;
    double due = 0.0;
    // Frame and physics step at which the wait began. Ready asks for a later one, so a timed or
    // frame wait cannot finish in the frame it started.
    std::int64_t armedFrame = 0;
    std::int64_t armedStep = 0;

    void DestroyCoroutine()
    {
        if (coroutine) {
            // The member is cleared before destroy() because destructors of the routine's locals
            // may call back into this state; they then find no coroutine to destroy twice.
            Routine::CoroutineHandle handle = coroutine;
            coroutine = {};
            handle.destroy();
        }
    }
};

} // namespace detail

// ---- Routine ----

void Routine::promise_type::unhandled_exception() noexcept
{
    // Rethrows the exception in flight to learn its type. The coroutine then goes on to its final
    // suspend point, where ResumeRoutine sees done() and destroys it.
    try {
        throw;
    } catch (const std::exception& error) {
        Log::Error(std::string("A routine ended with an exception: ") + error.what());
    } catch (...) {
        Log::Error("A routine ended with an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept
{
    // Without this check a self-assignment would destroy the coroutine and keep a dangling handle
    // to it.
    if (this != &other) {
        if (coroutine_) {
            coroutine_.destroy();
        }
        coroutine_ = other.coroutine_;
        other.coroutine_ = {};
    }
    return *this;
}

Routine::~Routine()
{
    if (coroutine_) {
        coroutine_.destroy();
    }
}

Routine::CoroutineHandle Routine::Release()
{
    CoroutineHandle handle = coroutine_;
    coroutine_ = {};
    return handle;
}

// ---- awaitables ----

void WaitSeconds::await_suspend(Routine::CoroutineHandle h) const noexcept
{
    // Only the request is stored here, as an awaitable has no access to the clock; Arm works out
    // the due time.
    h.promise().wait = {detail::WaitKind::Seconds, seconds, nullptr, nullptr, {}};
}

void WaitUnscaled::await_suspend(Routine::CoroutineHandle h) const noexcept
{
    h.promise().wait = {detail::WaitKind::Unscaled, seconds, nullptr, nullptr, {}};
}

void WaitFrame::await_suspend(Routine::CoroutineHandle h) const noexcept
{
    h.promise().wait = {detail::WaitKind::Frame, 0.0f, nullptr, nullptr, {}};
}

void WaitPhysicsStep::await_suspend(Routine::CoroutineHandle h) const noexcept
{
    h.promise().wait = {detail::WaitKind::PhysicsStep, 0.0f, nullptr, nullptr, {}};
}

void WaitRoutine::await_suspend(Routine::CoroutineHandle h) const noexcept
{
    // Copies a weak reference, so waiting does not keep the other routine's state alive.
    h.promise().wait = {detail::WaitKind::Routine, 0.0f, nullptr, nullptr, routine.state_};
}

void WaitAsync::await_suspend(Routine::CoroutineHandle h) const noexcept
{
    h.promise().wait = {detail::WaitKind::Async, 0.0f, nullptr, operation.get(), {}};
}

void WaitUntil::await_suspend(Routine::CoroutineHandle h) const noexcept
{
    // Stores a pointer to the awaitable's own predicate. A temporary WaitUntil lives in the
    // coroutine frame until the wait ends, which keeps the pointer valid while suspended.
    h.promise().wait = {detail::WaitKind::Until, 0.0f, &predicate, nullptr, {}};
}

// ---- handle ----

bool RoutineHandle::IsRunning() const
{
    const auto state = state_.lock();
    return state != nullptr && !state->done;
}

void RoutineHandle::Cancel()
{
    const auto state = state_.lock();
    if (state == nullptr || state->done) {
        return;
    }
    // Set before the coroutine is destroyed, so a destructor that cancels the same handle returns
    // early. A delayed call has no coroutine, and for it this flag is what stops further runs.
    state->done = true;
    if (state->running) {
        state->cancelled = true;  // destroyed once it suspends
    } else {
        state->DestroyCoroutine();
    }
}

// ---- scheduler ----

RoutineScheduler::RoutineScheduler(Engine& engine) : engine_(engine) {}

RoutineScheduler::~RoutineScheduler() { Shutdown(); }

std::shared_ptr<detail::RoutineState> RoutineScheduler::NewState(EngineObject* owner)
{
    auto state = std::make_shared<detail::RoutineState>();
    if (owner != nullptr) {
        SceneObject* object = dynamic_cast<SceneObject*>(owner);
        // The owner may be a scene object or a component; for a component the activity checks use
        // the object it sits on. Any other kind of owner is refused with a null state.
        if (object == nullptr) {
            if (auto* component = dynamic_cast<Component*>(owner)) {
                object = component->GetSceneObject();
            }
        }
        if (object == nullptr || !owner->IsAlive() || !object->ActiveInHierarchy()) {
            return nullptr;
        }
        state->hasOwner = true;
        state->owner = Handle<EngineObject>(owner);
        state->ownerObject = Handle<SceneObject>(object);
        state->ownerDeactivations = object->deactivationCount_;
    }
    return state;
}

bool RoutineScheduler::OwnerAlive(const detail::RoutineState& state) const
{
    if (!state.hasOwner) {
        return true;
    }
    // Comparing counts catches an owner switched off and on again between two passes: it is active
    // once more, but a count of 4 against a stored 3 still ends the entry.
    const SceneObject* object = state.ownerObject.Get();
    return state.owner.Get() != nullptr && object != nullptr && object->ActiveInHierarchy() &&
           object->deactivationCount_ == state.ownerDeactivations;
}

RoutineHandle RoutineScheduler::Start(EngineObject* owner, Routine routine)
{
    if (!routine) {
        Log::Error("StartRoutine: the routine is empty");
        return {};
    }
    auto state = NewState(owner);
    if (state == nullptr) {
        Log::Warning("StartRoutine: the owner is inactive or destroyed, the routine does not start");
        return {};
    }
    // Ownership passes to the state only now; on the early returns above, the Routine parameter
    // destroys the unstarted coroutine.
    state->coroutine = routine.Release();
    // Listed before the first resume, so code in the routine's body can already find it through
    // StopAll. The local shared_ptr keeps the state in place if the list grows meanwhile.
    entries_.push_back(state);
    ResumeRoutine(*state);
    return RoutineHandle(state);
}

RoutineHandle RoutineScheduler::Invoke(EngineObject* owner, float delay, std::function<void()> fn,
                                       RoutineClock clock)
{
    return Schedule(owner, delay, 0.0f, false, std::move(fn), clock);
}

RoutineHandle RoutineScheduler::InvokeRepeating(EngineObject* owner, float delay, float period,
                                                std::function<void()> fn, RoutineClock clock)
{
    return Schedule(owner, delay, std::max(0.0f, period), true, std::move(fn), clock);
}

RoutineHandle RoutineScheduler::Schedule(EngineObject* owner, float delay, float period, bool repeating,
                                         std::function<void()> fn, RoutineClock clock)
{
    if (!fn) {
        Log::Error("Invoke: the function is empty");
        return {};
    }
    auto state = NewState(owner);
    if (state == nullptr) {
        Log::Warning("Invoke: the owner is inactive or destroyed, the call is not scheduled");
        return {};
    }
    const GameClock& timing = engine_.Clock();
    state->call = std::move(fn);
    state->clock = clock;
    state->repeating = repeating;
    state->period = period;
    // Delayed calls borrow the wait kinds of routines, so Ready can judge them without a
    // coroutine.
    state->kind = clock == RoutineClock::Game ? detail::WaitKind::Seconds : detail::WaitKind::Unscaled;
    state->due = (clock == RoutineClock::Game ? timing.GameTime() : timing.UnscaledTime()) + std::max(0.0f, delay);
    state->armedFrame = timing.FrameCount();
    entries_.push_back(state);
    return RoutineHandle(state);
}

void RoutineScheduler::StopAll(const EngineObject* owner)
{
    for (auto& entry : entries_) {
        // Entries without an owner are skipped. A routine stopping its own owner's entries is
        // merely flagged here and destroyed when it next suspends.
        if (!entry->done && entry->hasOwner && entry->owner.Object() == owner) {
            RoutineHandle(entry).Cancel();
        }
    }
}

int RoutineScheduler::ActiveCount() const
{
    int count = 0;
    for (const auto& entry : entries_) {
        count += entry->done ? 0 : 1;
    }
    return count;
}

void RoutineScheduler::Arm(detail::RoutineState& state)
{
    const GameClock& timing = engine_.Clock();
    const detail::RoutineWait& wait = state.coroutine.promise().wait;
    state.kind = wait.kind;
    state.armedFrame = timing.FrameCount();
    state.armedStep = timing.PhysicsStepCount();
    if (wait.kind == detail::WaitKind::Seconds) {
        // A negative wait counts as 0. Waiting 0.5 seconds at game time 10.0 gives a due time of
        // 10.5.
        state.due = timing.GameTime() + std::max(0.0f, wait.seconds);
    } else if (wait.kind == detail::WaitKind::Unscaled) {
        state.due = timing.UnscaledTime() + std::max(0.0f, wait.seconds);
    }
}

void RoutineScheduler::ResumeRoutine(detail::RoutineState& state)
{
    // Drops the old wait, whose pointers may dangle once the awaitable is gone. If the routine
    // suspends without recording a new one, the kind stays None and it resumes in a later frame.
    state.coroutine.promise().wait = {};
    state.running = true;
    state.coroutine.resume();
    state.running = false;
    if (state.cancelled || state.done) {
        state.done = true;
        state.DestroyCoroutine();
        return;
    }
    if (state.coroutine.done()) {
        state.done = true;
        state.DestroyCoroutine();
        return;
    }
    Arm(state);
}

void RoutineScheduler::RunCall(detail::RoutineState& state)
{
    state.running = true;
    try {
        state.call();
    } catch (const std::exception& error) {
        Log::Error(std::string("Exception in a delayed call: ") + error.what());
    } catch (...) {
        Log::Error("Unknown exception in a delayed call");
    }
    state.running = false;
    // The call may have cancelled its own handle, so done is tested before rearming.
    if (state.done || !state.repeating) {
        state.done = true;
        return;
    }
    const GameClock& timing = engine_.Clock();
    const double now = state.clock == RoutineClock::Game ? timing.GameTime() : timing.UnscaledTime();
    // Counting from the previous due time stops late frames from adding drift: with a period of
    // 0.5, a call due at 2.0 but run at 2.1 is next due at 2.5, not 2.6. After a long frame,
    // missed calls are made up one per frame.
    state.due = state.period > 0.0f ? state.due + state.period : now;
    state.armedFrame = timing.FrameCount();
}

bool RoutineScheduler::Ready(const detail::RoutineState& state, bool physicsPass) const
{
    const GameClock& timing = engine_.Clock();
    if (physicsPass) {
        // The step must be newer than the armed one, so a routine that waits again during this
        // pass is held until a later step.
        return state.kind == detail::WaitKind::PhysicsStep && timing.PhysicsStepCount() > state.armedStep;
    }
    const bool laterFrame = timing.FrameCount() > state.armedFrame;
    switch (state.kind) {
    case detail::WaitKind::None:
    case detail::WaitKind::Frame:
        return laterFrame;
    case detail::WaitKind::Seconds:
        return laterFrame && timing.GameTime() >= state.due;
    case detail::WaitKind::Unscaled:
        return laterFrame && timing.UnscaledTime() >= state.due;
    case detail::WaitKind::PhysicsStep:
        return false;
    case detail::WaitKind::Routine: {
        // This wait has no later-frame test. A waiter listed after the routine it waits for can
        // resume in the same pass; one listed before it resumes in the next pass. An expired
        // reference counts as ended.
        const auto other = state.coroutine.promise().wait.other.lock();
        return other == nullptr || other->done;
    }
    case detail::WaitKind::Async: {
        const AsyncOperation* operation = state.coroutine.promise().wait.operation;
        return operation == nullptr || operation->IsDone();
    }
    case detail::WaitKind::Until: {
        const std::function<bool()>* predicate = state.coroutine.promise().wait.predicate;
        if (predicate == nullptr || !*predicate) {
            return true;
        }
        try {
            return (*predicate)();
        } catch (const std::exception& error) {
            Log::Error(std::string("Exception in a WaitUntil predicate: ") + error.what());
            // A predicate that throws ends the wait, so the same error is not logged again in each
            // pass.
            return true;
        }
    }
    }
    return false;
}

void RoutineScheduler::RunFramePass()
{
    ++passDepth_;
    // Entries added during the pass lie beyond this count and are first looked at in the next
    // pass.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::RoutineState* state = entries_[i].get();
        if (state->done) {
            continue;
        }
        // Checked before Ready, so the predicate of a routine whose owner is gone is not called
        // again.
        if (!OwnerAlive(*state)) {
            RoutineHandle(entries_[i]).Cancel();
            continue;
        }
        if (!Ready(*state, false)) {
            continue;
        }
        if (state->call) {
            RunCall(*state);
        } else {
            ResumeRoutine(*state);
        }
    }
    --passDepth_;
    Compact();
}

void RoutineScheduler::RunPhysicsStepPass()
{
    ++passDepth_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::RoutineState* state = entries_[i].get();
        if (state->done || state->call || state->kind != detail::WaitKind::PhysicsStep) {
            continue;
        }
        if (!OwnerAlive(*state)) {
            RoutineHandle(entries_[i]).Cancel();
            continue;
        }
        if (Ready(*state, true)) {
            ResumeRoutine(*state);
        }
    }
    // Entries that ended here stay in the list, marked done, until the next frame pass compacts
    // it.
    --passDepth_;
}

void RoutineScheduler::Compact()
{
    if (passDepth_ != 0) {
        return;
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const auto& entry) { return entry->done && !entry->running; }),
                   entries_.end());
}

void RoutineScheduler::Shutdown()
{
    // Cancelling may run destructors that start or cancel other routines; repeat until settled.
    for (int guard = 0; guard < 16 && !entries_.empty(); ++guard) {
        std::vector<std::shared_ptr<detail::RoutineState>> entries;
        // Works on a local list, so anything started by a destructor lands in entries_ and is
        // handled in the next round instead of changing the list being walked.
        entries.swap(entries_);
        for (auto& entry : entries) {
            RoutineHandle(entry).Cancel();
            entry->call = nullptr;
        }
    }
    entries_.clear();
}

// ---- free functions ----

namespace {

// Returns null after logging when the owner has no engine; `what` names the public function in the
// message. The callers below then return an empty handle.
RoutineScheduler* SchedulerOf(EngineObject& owner, const char* what)
{
    Engine* engine = owner.GetEngine();
    if (engine == nullptr) {
        Log::Error(std::string(what) + ": the owner has no engine");
        return nullptr;
    }
    return &engine->Routines();
}

} // namespace

RoutineHandle StartRoutine(EngineObject& owner, Routine routine)
{
    RoutineScheduler* scheduler = SchedulerOf(owner, "StartRoutine");
    return scheduler != nullptr ? scheduler->Start(&owner, std::move(routine)) : RoutineHandle();
}

RoutineHandle Invoke(EngineObject& owner, float delay, std::function<void()> fn)
{
    RoutineScheduler* scheduler = SchedulerOf(owner, "Invoke");
    return scheduler != nullptr ? scheduler->Invoke(&owner, delay, std::move(fn)) : RoutineHandle();
}

RoutineHandle InvokeRepeating(EngineObject& owner, float delay, float period, std::function<void()> fn)
{
    RoutineScheduler* scheduler = SchedulerOf(owner, "InvokeRepeating");
    return scheduler != nullptr ? scheduler->InvokeRepeating(&owner, delay, period, std::move(fn))
                                : RoutineHandle();
}

RoutineHandle InvokeUnscaled(EngineObject& owner, float delay, std::function<void()> fn)
{
    RoutineScheduler* scheduler = SchedulerOf(owner, "InvokeUnscaled");
    return scheduler != nullptr ? scheduler->Invoke(&owner, delay, std::move(fn), RoutineClock::Unscaled)
                                : RoutineHandle();
}

RoutineHandle InvokeRepeatingUnscaled(EngineObject& owner, float delay, float period, std::function<void()> fn)
{
    RoutineScheduler* scheduler = SchedulerOf(owner, "InvokeRepeatingUnscaled");
    return scheduler != nullptr ? scheduler->InvokeRepeating(&owner, delay, period, std::move(fn),
                                                             RoutineClock::Unscaled)
                                : RoutineHandle();
}

} // namespace engine
