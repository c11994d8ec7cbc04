/*
 * Checks the two executors that pass work between threads, the queue type with its error cases,
 * and the periodic caller SlowUpdateProc. MainThreadExecutor collects actions from any thread in a
 * scene queue and a global queue and runs them in MUpdate. ExternalThreadExecuter runs tasks on a
 * worker thread that it starts on demand, and reports a failed task through the main executor.
 * When the scene manager unloads a scene, both drop their waiting scene work and keep the global
 * work.
 */
#include "game/framework/threads/SlowUpdateProc.h"
#include "game/framework/threads/ThreadExecutors.h"

#include "engine/core/Log.h"
#include "game/framework/tests/FrameworkFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Zumbra::Velk::Global::MainThread;
using namespace Zumbra::Velk::Global::ExternalThreadExecuter;
using Zumbra::Velk::Common::EventController::EventContextType;
using Zumbra::Velk::Common::SlowUpdate::SlowUpdateProc;
using framework_test::FakeSceneManager;

namespace {

struct ExecutorTest : ::testing::Test {
    // The fake manager and the main executor are declared before the worker that points to them,
    // so they are destroyed after it.
    FakeSceneManager scenes;
    std::unique_ptr<MainThreadExecutor> main = engine::MakeComponent<MainThreadExecutor>();
    std::unique_ptr<ExternalThreadExecuter> worker = engine::MakeComponent<ExternalThreadExecuter>();
    std::vector<std::string> ran;

    void SetUp() override
    {
        framework_test::SetInjected(*main, "loadSceneManager", &scenes);
        framework_test::SetInjected(*worker, "loadSceneManager", &scenes);
        framework_test::SetInjected(*worker, "mainThreadExecutor", static_cast<IMainThreadExecutor*>(main.get()));
        // Comes after the injection, since this call puts the executors to work with the
        // dependencies set above.
        main->PostResolved();
        worker->PostResolved();
    }
    void Post(const std::string& name, EventContextType context)
    {
        // The name is captured by value because the action runs in a later MUpdate, when the
        // caller's string may be gone.
        main->Run([this, name] { ran.push_back(name); }, context);
    }
};

} // namespace

TEST_F(ExecutorTest, SceneQueueDrainsFirstWithinTheFrameBudget)
{
    for (int i = 1; i <= 6; ++i) {
        Post("s" + std::to_string(i), EventContextType::Scene);
    }
    Post("g1", EventContextType::Global);
    main->MUpdate();
    // One MUpdate runs five actions here, so s6 waits although the scene queue goes first. The
    // second update runs s6 and then g1, which makes seven.
    EXPECT_EQ(ran, (std::vector<std::string>{"s1", "s2", "s3", "s4", "s5"}));
    main->MUpdate();
    EXPECT_EQ(ran.size(), 7u);
    EXPECT_EQ(ran.back(), "g1");
}

TEST_F(ExecutorTest, NothingRunsBeforePostResolved)
{
    auto fresh = engine::MakeComponent<MainThreadExecutor>();
    bool done = false;
    // An action posted too early is kept, not lost: MUpdate leaves it waiting until PostResolved
    // has been called.
    fresh->Run([&] { done = true; }, EventContextType::Global);
    fresh->MUpdate();
    EXPECT_FALSE(done);
    fresh->PostResolved();
    fresh->MUpdate();
    EXPECT_TRUE(done);
}

TEST_F(ExecutorTest, SceneUnloadDropsSceneActionsOnly)
{
    Post("s", EventContextType::Scene);
    Post("g", EventContextType::Global);
    scenes.Unload();
    main->MUpdate();
    EXPECT_EQ(ran, (std::vector<std::string>{"g"}));
}

TEST_F(ExecutorTest, AThrowingActionIsLoggedAndTheFrameGoesOn)
{
    main->Run([] { throw std::runtime_error("bad action"); }, EventContextType::Scene);
    Post("after", EventContextType::Scene);
    // Opened before MUpdate, because the action throws, and its error is logged, there and not in
    // Run.
    engine::ScopedLogCapture log;
    main->MUpdate();
    EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "bad action"));
}

TEST_F(ExecutorTest, RunIsSafeFromManyThreads)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this] {
            for (int i = 0; i < 250; ++i) {
                main->Run([] {}, EventContextType::Global);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    // 4 threads times 250 actions; a push lost in a race would leave fewer. MUpdate is not called,
    // so nothing has been taken out, and the joins make the count final.
    EXPECT_EQ(main->GlobalQueueCount(), 1000u);
}

TEST_F(ExecutorTest, WorkerRunsTasksInOrderThenEndsAndRestartsOnDemand)
{
    std::vector<int> order;
    worker->Run([&](ExecuteInfo& info) {
        EXPECT_EQ(info.ete, worker.get());
        order.push_back(1);
    }, EventContextType::Scene);
    worker->Run([&](ExecuteInfo&) { order.push_back(2); }, EventContextType::Global);
    // Needed before order is read: the tasks write to it from the worker thread and hold it by
    // reference.
    worker->WaitIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FALSE(worker->IsWorkerRunning());
    worker->Run([&](ExecuteInfo&) { order.push_back(3); }, EventContextType::Scene);
    worker->WaitIdle();
    EXPECT_EQ(order.back(), 3);
    // The worker ended when it ran out of tasks, so the third task needed a new one. The count may
    // be 3, if the first worker had already finished before the second task was queued; hence at
    // least 2.
    EXPECT_GE(worker->WorkersStarted(), 2);
}

TEST_F(ExecutorTest, NullTaskIsRejectedWithTheError)
{
    engine::ScopedLogCapture log;
    // A null task is answered with a log entry instead of an exception, and no thread is started
    // for it.
    worker->Run(nullptr, EventContextType::Global);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ExternalThreadExecutor: cannot run null action"));
    EXPECT_EQ(worker->WorkersStarted(), 0);
}

TEST_F(ExecutorTest, SceneUnloadDropsQueuedSceneTasksButLetsTheRunningOneFinish)
{
    // The flags hold the first task in the middle of its run: started shows that it has left the
    // queue, release lets it end. Without that wait the unload could drop it while it was still
    // queued.
    std::atomic<bool> release{false};
    std::atomic<bool> started{false};
    std::vector<std::string> order;
    worker->Run([&](ExecuteInfo&) {
        started = true;
        while (!release) {
            std::this_thread::yield();
        }
        order.push_back("running");
    }, EventContextType::Scene);
    while (!started) {
        std::this_thread::yield();
    }
    worker->Run([&](ExecuteInfo&) { order.push_back("scene"); }, EventContextType::Scene);
    worker->Run([&](ExecuteInfo&) { order.push_back("global1"); }, EventContextType::Global);
    worker->Run([&](ExecuteInfo&) { order.push_back("global2"); }, EventContextType::Global);
    // The worker is still blocked here, so the scene task is certain to be waiting and gets
    // dropped, while the global tasks stay in their order.
    scenes.Unload();
    release = true;
    worker->WaitIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"running", "global1", "global2"}));
}

TEST_F(ExecutorTest, WorkerFailureSurvivesASceneUnloadAndTheNextTaskRuns)
{
    bool next = false;
    worker->Run([](ExecuteInfo&) { throw std::runtime_error("worker broke"); }, EventContextType::Scene);
    worker->Run([&](ExecuteInfo&) { next = true; }, EventContextType::Scene);
    worker->WaitIdle();
    EXPECT_TRUE(next);
    scenes.Unload(); // the report must not be dropped with the scene queue
    engine::ScopedLogCapture log;
    // The worker has only queued its report; the error is logged when the main thread gets here,
    // which is why the capture can start this late.
    main->MUpdate();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "worker broke"));
}

TEST(BlockingQueue, RejectsNullAndThrowsWhenEmpty)
{
    Zumbra::BlockingQueue<std::function<void()>> queue;
    EXPECT_THROW(queue.Enqueue(nullptr), std::invalid_argument);
    EXPECT_THROW(queue.Dequeue(), std::out_of_range);
    queue.Enqueue([] {});
    // One entry, the valid function: the refused null left nothing in the queue.
    EXPECT_EQ(queue.Count(), 1);
}

TEST(SlowUpdateProc, CallsOnTheFirstStepAndThenOncePerPeriod)
{
    struct Case {
        const char* name;
        float period;
        std::vector<float> steps;
        std::vector<int> callsAfterEachStep;
    };
    // Calls fall due at 0 and then once per period, and a step makes at most one call. With a 1 s
    // period the dues 0, 1 and 2 are met by the steps ending at 0.25, 1.25 and 2.25 s. In the
    // second case the dues 0, 0.5, 1, 1.5 and 2 have all come up by the first steps, so five steps
    // in a row call once, and the sixth, ending at about 2.5 s, does not.
    const std::vector<Case> cases = {
        {"quarter steps of a 1 s period", 1.0f, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
         {1, 1, 1, 1, 2, 2, 2, 2, 3}},
        {"a long first step calls on every step until the debt is paid", 0.5f, {2.0f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
         {1, 2, 3, 4, 5, 5}},
    };
    for (const Case& c : cases) {
        int calls = 0;
        SlowUpdateProc proc([&] { ++calls; }, c.period);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            proc.ProceedOnFixedUpdate(c.steps[i]);
            EXPECT_EQ(calls, c.callsAfterEachStep[i]) << c.name << ", step " << i + 1;
        }
    }
}

TEST(SlowUpdateProc, CallTickAndDeltaTime)
{
    int calls = 0;
    SlowUpdateProc proc([&] { ++calls; }, 1.0f);
    // Before the first call DeltaTime gives the period; after it, the 0.25 s that had really
    // passed.
    EXPECT_FLOAT_EQ(proc.DeltaTime(), 1.0f);
    proc.ProceedOnFixedUpdate(0.25f);
    EXPECT_FLOAT_EQ(proc.DeltaTime(), 0.25f);
    // Calls at once and restarts the period. The four quarter steps below reach exactly 1 s
    // without a call, and the fifth goes past it and calls.
    proc.CallTick(true);
    EXPECT_EQ(calls, 2);
    for (int i = 0; i < 4; ++i) {
        proc.ProceedOnFixedUpdate(0.25f);
    }
    EXPECT_EQ(calls, 2) << "a reset tick pushes the next call a full period away";
    proc.ProceedOnFixedUpdate(0.25f);
    EXPECT_EQ(calls, 3);
}
