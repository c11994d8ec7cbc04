#pragma once

#include "engine/core/Component.h"
#include "game/framework/threads/BlockingQueue.h"
#include "game/framework/common/RingQueue.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/events/EventCore.h"
#include "game/services/scenes/ILoadSceneManager.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <pthread.h>

namespace Zumbra::Velk::Global::MainThread {

using Common::EventController::EventContextType;

/// The main-thread action queue; Run may be called from any thread.
class IMainThreadExecutor : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IMainThreadExecutor, "Zumbra.Velk.Global.MainThread.IMainThreadExecutor", Corvane::Core::IBean)
    /// Queues an action for the main thread (scene or global queue); other context values are ignored.
    virtual void Run(std::function<void()> action, EventContextType contextType) = 0;
};

/// Runs at most RunsPerFrame queued actions per frame, scene queue first. A scene unload drops the
/// scene queue. A throwing action is logged and the frame's other actions still run.
class MainThreadExecutor final : public engine::Component,
                                 public IMainThreadExecutor,
                                 public Corvane::Core::IPostResolved,
                                 public IUpdater {
    ENGINE_COMPONENT(MainThreadExecutor, engine::Component)

public:
    /// The most actions run in one frame.
    int RunsPerFrame = 5;

    void Run(std::function<void()> action, EventContextType contextType) override;
    void PostResolved() override;
    void MUpdate() override;
    /// Drops the scene queue.
    void OnSceneUnload(const Scenes::SceneEventParametrs& parameters);
    /// Queued actions of each queue.
    std::size_t SceneQueueCount() const;
    std::size_t GlobalQueueCount() const;

private:
    friend struct MainThreadExecutorAccess;
    // Rings that only grow, with room from the start: queueing work in play allocates nothing.
    Velk::Common::RingQueue<std::function<void()>> globalRunnables{16};
    Velk::Common::RingQueue<std::function<void()>> sceneRunnables{16};
    bool isResolved = false;
    Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    mutable std::mutex lock_;
};

} // namespace Zumbra::Velk::Global::MainThread

namespace Zumbra::Velk::Global::ExternalThreadExecuter {

using Common::EventController::EventContextType;
class ExternalThreadExecuter;

/// What every task receives.
struct ExecuteInfo {
    ExternalThreadExecuter* ete = nullptr;
};

/// The worker-thread task queue.
class IExternalThreadExecuter : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IExternalThreadExecuter, "Zumbra.Velk.Global.ExternalThreadExecuter.IExternalThreadExecuter",
                     Corvane::Core::IBean)
    /// Queues a task for the worker; a missing action is logged as an error and nothing is queued.
    virtual void Run(std::function<void(ExecuteInfo&)> action, EventContextType contextType) = 0;
};

/// Runs tasks in posting order on one worker thread started on demand; the worker ends when the
/// queue is empty. Failures come back to the main thread through the global queue of the
/// main-thread executor. A scene unload drops the queued scene tasks.
class ExternalThreadExecuter final : public engine::Component,
                                     public IExternalThreadExecuter,
                                     public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(ExternalThreadExecuter, engine::Component)

public:
    struct RunTask {
        std::function<void(ExecuteInfo&)> Action;
        EventContextType ContextType = EventContextType::Scene;
        explicit operator bool() const { return static_cast<bool>(Action); }
    };

    ExternalThreadExecuter() = default;
    ~ExternalThreadExecuter() override;

    void Run(std::function<void(ExecuteInfo&)> action, EventContextType contextType) override;
    void PostResolved() override;
    /// Empties the task queue (a running task finishes).
    void StopAll();
    /// Waits until no worker runs (tests and shutdown).
    void WaitIdle();
    /// True while a worker thread runs.
    bool IsWorkerRunning() const;
    /// Number of worker threads started so far.
    int WorkersStarted() const;
    /// Keeps only the global tasks (run at each scene unload).
    void OnSceneSwitch(const Scenes::SceneEventParametrs& parameters);
    void OnDestroy() override;

private:
    static void* WorkerEntry(void* self);
    void WorkerLoop();
    void Report(const std::string& message);

    BlockingQueue<RunTask> tasks;
    // Started with the platform's thread call: std::thread puts a start record on the heap at every start,
    // and the worker starts again after each idle spell (the ambience hands over a search every 4 s).
    pthread_t externalThread{};
    bool threadJoinable_ = false;
    bool workerRunning_ = false;
    int workersStarted_ = 0;
    mutable std::mutex lockObject;
    ExecuteInfo info;
    MainThread::IMainThreadExecutor* mainThreadExecutor = nullptr;
    Scenes::ILoadSceneManager* loadSceneManager = nullptr;
};

} // namespace Zumbra::Velk::Global::ExternalThreadExecuter

namespace Zumbra::Velk::Common::Logger {

/// Writes errors from any thread.
class ILogger {
public:
    virtual ~ILogger() = default;
    /// Reports an error message.
    virtual void LogError(const std::string& message) = 0;
};

/// Posts each error to the main thread (scene queue), where it is written to the log.
class MainThreadLogger final : public ILogger {
public:
    explicit MainThreadLogger(Global::MainThread::IMainThreadExecutor* mainThreadExecutor)
        : mainThreadExecutor_(mainThreadExecutor)
    {
    }
    void LogError(const std::string& message) override;

private:
    Global::MainThread::IMainThreadExecutor* mainThreadExecutor_;
};

} // namespace Zumbra::Velk::Common::Logger
