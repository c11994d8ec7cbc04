/*
 * Hands work between threads in both directions. Actions for the main thread wait under lock_
 * until MUpdate takes them out, while tasks for the worker wait in a queue that WorkerLoop drains,
 * with lockObject guarding the decision to start or end a worker. A failing worker task travels
 * back the same way: Report wraps its message in an action and posts it through the main-thread
 * executor, as MainThreadLogger does for its callers. Both executors subscribe to the scene unload
 * in PostResolved, and from then on drop queued scene work when a scene goes.
 */
#include "game/framework/threads/ThreadExecutors.h"

#include "engine/core/Log.h"

#include <exception>

using Zumbra::Velk::Common::EventController::Listener;
using Zumbra::Velk::Global::Scenes::SceneEventParametrs;
using Zumbra::Velk::Global::Scenes::UnloadSceneEvent;

ENGINE_REFLECT(Zumbra::Velk::Global::MainThread::MainThreadExecutor, "Zumbra.Velk.Global.MainThread.MainThreadExecutor")
{
    t.Implements<IMainThreadExecutor, Corvane::Core::IPostResolved, IUpdater>();
    t.Mark(engine::TypeMark::Singleton);
    t.Mark<Scenes::ILoadSceneManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(RunsPerFrame);
    ENGINE_INJECT(loadSceneManager);
}

ENGINE_REFLECT(Zumbra::Velk::Global::ExternalThreadExecuter::ExternalThreadExecuter,
               "Zumbra.Velk.Global.ExternalThreadExecuter.ExternalThreadExecuter")
{
    t.Implements<IExternalThreadExecuter, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    t.Mark<Scenes::ILoadSceneManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_INJECT(mainThreadExecutor);
    ENGINE_INJECT(loadSceneManager);
}

namespace Zumbra::Velk::Global::MainThread {

void MainThreadExecutor::Run(std::function<void()> action, EventContextType contextType)
{
    // Dropped here so that MUpdate can call whatever it dequeues without testing it.
    if (!action) {
        return;
    }
    const std::lock_guard lock(lock_);
    if (contextType == EventContextType::Global) {
        globalRunnables.push_back(std::move(action));
    } else if (contextType == EventContextType::Scene) {
        sceneRunnables.push_back(std::move(action));
    }
}

void MainThreadExecutor::PostResolved()
{
    if (loadSceneManager != nullptr) {
        loadSceneManager->AddListener<UnloadSceneEvent>(
            Listener<SceneEventParametrs>::Bind(this, &MainThreadExecutor::OnSceneUnload),
            EventContextType::Global);
    }
    isResolved = true;
}

void MainThreadExecutor::MUpdate()
{
    // Actions posted before PostResolved are kept in their queues and start running on the first
    // update after it.
    if (!isResolved) {
        return;
    }
    // The scene queue is checked again on every pass, so global work gets only what is left of the
    // frame's budget. With RunsPerFrame 5, three scene actions and four global ones, this frame
    // runs all three scene actions and two global ones; the other two wait.
    for (int run = 0; run < RunsPerFrame; ++run) {
        std::function<void()> action;
        {
            // The lock covers only the dequeue. The action itself may call Run, which takes this
            // same non-recursive mutex and would deadlock if it were still held.
            const std::lock_guard lock(lock_);
            if (!sceneRunnables.empty()) {
                action = std::move(sceneRunnables.front());
                sceneRunnables.pop_front();
            } else if (!globalRunnables.empty()) {
                action = std::move(globalRunnables.front());
                globalRunnables.pop_front();
            } else {
                return;
            }
        }
        // Outside the lock; a failing action must not hold back the rest of the frame's work.
        try {
            action();
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("Main-thread action failed: ") + error.what());
        } catch (...) {
            engine::Log::Error("Main-thread action failed with an unknown exception");
        }
    }
}

void MainThreadExecutor::OnSceneUnload(const SceneEventParametrs&)
{
    const std::lock_guard lock(lock_);
    sceneRunnables.clear();
}

std::size_t MainThreadExecutor::SceneQueueCount() const
{
    const std::lock_guard lock(lock_);
    return sceneRunnables.size();
}

std::size_t MainThreadExecutor::GlobalQueueCount() const
{
    const std::lock_guard lock(lock_);
    return globalRunnables.size();
}

} // namespace Zumbra::Velk::Global::MainThread

namespace Zumbra::Velk::Global::ExternalThreadExecuter {

ExternalThreadExecuter::~ExternalThreadExecuter()
{
    // Clearing the queue first lets the worker end after its current task. The join must then
    // finish before the members go, because the worker reaches them through its pointer to this
    // object.
    StopAll();
    WaitIdle();
}

void ExternalThreadExecuter::Run(std::function<void(ExecuteInfo&)> action, EventContextType contextType)
{
    if (!action) {
        engine::Log::Error("ExternalThreadExecutor: cannot run null action");
        return;
    }
    // Enqueueing and testing workerRunning_ form one step under the lock, and WorkerLoop finds the
    // queue empty and clears the flag under the same lock. A new task is therefore either seen by
    // the running worker or starts another; it cannot fall between the two.
    const std::lock_guard lock(lockObject);
    tasks.Enqueue(RunTask{std::move(action), contextType});
    if (!workerRunning_) {
        if (threadJoinable_) {
            // Joining with the lock held does not deadlock: a worker that has cleared
            // workerRunning_ never takes lockObject again.
            pthread_join(externalThread, nullptr); // the previous worker has already decided to end
            threadJoinable_ = false;
        }
        // On failure both flags stay false and the task stays queued, so the next Run tries to
        // start a worker again.
        if (const int error = pthread_create(&externalThread, nullptr, &ExternalThreadExecuter::WorkerEntry, this);
            error != 0) {
            engine::Log::Error("ExternalThreadExecutor: cannot start the worker thread (error " + std::to_string(error) +
                               "); the task waits for the next start");
            return;
        }
        threadJoinable_ = true;
        workerRunning_ = true;
        ++workersStarted_;
    }
}

void* ExternalThreadExecuter::WorkerEntry(void* self)
{
    auto* executer = static_cast<ExternalThreadExecuter*>(self);
    try {
        executer->WorkerLoop();
    } catch (const std::exception& error) {
        executer->Report(error.what());
        // An exception that leaves the loop skips its own reset of the flag; were it left true,
        // Run would never start another worker.
        const std::lock_guard end(executer->lockObject);
        executer->workerRunning_ = false;
    }
    return nullptr;
}

void ExternalThreadExecuter::WorkerLoop()
{
    while (true) {
        RunTask task;
        {
            const std::lock_guard lock(lockObject);
            if (!tasks.TryDequeue(task) || !task.Action) {
                workerRunning_ = false;
                return;
            }
        }
        // Runs without the lock, so a task may post further tasks. Catching per task keeps one
        // failure from ending the loop, and the tasks behind it still run.
        try {
            task.Action(info);
        } catch (const std::exception& error) {
            Report(error.what());
        } catch (...) {
            Report("unknown exception");
        }
    }
}

void ExternalThreadExecuter::Report(const std::string& message)
{
    // The global queue: a scene unload between the failure and the next frame keeps the report.
    if (mainThreadExecutor != nullptr) {
        mainThreadExecutor->Run([message] { engine::Log::Error("ExternalThreadExecutor: " + message); },
                                EventContextType::Global);
    }
}

void ExternalThreadExecuter::PostResolved()
{
    // All tasks receive this one ExecuteInfo by reference, so a change made by one task is seen by
    // the next.
    info.ete = this;
    if (loadSceneManager != nullptr) {
        loadSceneManager->AddListener<UnloadSceneEvent>(
            Listener<SceneEventParametrs>::Bind(this, &ExternalThreadExecuter::OnSceneSwitch),
            EventContextType::Global);
    }
}

void ExternalThreadExecuter::OnSceneSwitch(const SceneEventParametrs&)
{
    // Held for the whole drain and refill, so neither Run nor the worker can touch a half-sorted
    // queue. Order is kept: global A, scene B, global C becomes A, C. A task already taken by the
    // worker is not affected.
    const std::lock_guard lock(lockObject);
    std::deque<RunTask> kept;
    RunTask task;
    while (tasks.TryDequeue(task)) {
        if (task.ContextType == EventContextType::Global) {
            kept.push_back(std::move(task));
        }
    }
    tasks.Clear();
    for (RunTask& each : kept) {
        tasks.Enqueue(std::move(each));
    }
}

void ExternalThreadExecuter::StopAll() { tasks.Clear(); }

void ExternalThreadExecuter::WaitIdle()
{
    pthread_t finished{};
    bool joinable = false;
    {
        // The thread id is copied and the right to join claimed under the lock, so no thread is
        // joined twice. The join itself waits outside it, since the worker needs lockObject to
        // finish.
        const std::lock_guard lock(lockObject);
        finished = externalThread;
        joinable = threadJoinable_;
        threadJoinable_ = false;
    }
    if (joinable) {
        pthread_join(finished, nullptr);
    }
}

bool ExternalThreadExecuter::IsWorkerRunning() const
{
    const std::lock_guard lock(lockObject);
    return workerRunning_;
}

int ExternalThreadExecuter::WorkersStarted() const
{
    const std::lock_guard lock(lockObject);
    return workersStarted_;
}

void ExternalThreadExecuter::OnDestroy()
{
    // Does not wait for a running task; the join is left to the destructor.
    StopAll();
}

} // namespace Zumbra::Velk::Global::ExternalThreadExecuter

namespace Zumbra::Velk::Common::Logger {

void MainThreadLogger::LogError(const std::string& message)
{
    if (mainThreadExecutor_ != nullptr) {
        // The message is captured by value because the action runs later, after the caller's
        // string may be gone.
        mainThreadExecutor_->Run([message] { engine::Log::Error(message); },
                                  EventController::EventContextType::Scene);
    }
}

} // namespace Zumbra::Velk::Common::Logger
