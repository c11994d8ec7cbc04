/*
 * Drives the time scale manager, the queue of actions run in unscaled time and the server clock
 * manager by stepping an engine by hand and checking the result after each step. The tests call
 * PostResolved themselves where its set-up is needed, then the update methods directly or through
 * RunFrames. Two request managers feed the clock tests: one keeps the callback until the test
 * answers, the other counts requests and forwards them to the game's service. Two clocks are at
 * work there, the engine's real time that schedules requests and a UTC clock that measures the age
 * of an answer.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/testing/AllocationCounter.h"
#include "game/framework/threads/RequestManager.h"
#include "game/services/time/TimeServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Zumbra::Velk::Global;
using namespace Zumbra::Velk::Global::Time;

struct Changer : ITimeScaleChanger {};

// The manager sits on an object of the engine, so the rig keeps only a raw pointer to it.
// PostResolved makes it read the engine's current scale before a request comes in.
struct TimeScaleRig {
    engine::Engine engine;
    TimeScaleManager* manager = nullptr;
    Changer a, b;
    TimeScaleRig()
    {
        manager = engine.CreateObject("Time")->AddComponent<TimeScaleManager>();
        manager->PostResolved();
    }
    // Reads the scale the engine really runs at, not the value cached in the manager, so a change
    // that was not written through shows up.
    float Scale() const { return engine::Time::TimeScale(); }
};

TEST(TimeScale, PauseHoldsUntilTheLastOwnerResumes)
{
    TimeScaleRig rig;
    rig.manager->Pause(&rig.a);
    rig.manager->Pause(&rig.b);
    rig.manager->Resume(&rig.a);
    // After a's resume only b's pause is left, which is enough to keep the scale at 0.
    EXPECT_EQ(rig.Scale(), 0.0f);
    EXPECT_TRUE(rig.manager->IsPause());
    EXPECT_TRUE(rig.manager->IsPause(&rig.b));
    EXPECT_FALSE(rig.manager->IsPause(&rig.a));
    rig.manager->Resume(&rig.b);
    EXPECT_EQ(rig.Scale(), 1.0f);
    EXPECT_FALSE(rig.manager->IsPause());
}

// The scale follows every owner's current request: a pause outranks slow motion, and letting go of
// a pause returns to the slow motion still held.
TEST(TimeScale, ScaleIsRecomputedFromAllRequests)
{
    struct Step {
        char who;    // 'a' or 'b'
        char action; // 'p' pause, 's' slow, 'r' resume
        float scale;
        bool paused;
    };
    // ReduceTimeScale adds a hold per call while Pause adds at most one per owner, which is why
    // the two doubled cases end differently: slow, slow, resume stays at 0.5, but pause, pause,
    // resume is back at 1.0.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"slow then pause, pause released", {{'a', 's', 0.5f, false}, {'b', 'p', 0.0f, true}, {'b', 'r', 0.5f, false}, {'a', 'r', 1.0f, false}}},
        {"pause then slow keeps the pause", {{'a', 'p', 0.0f, true}, {'b', 's', 0.0f, true}, {'b', 'r', 0.0f, true}, {'a', 'r', 1.0f, false}}},
        {"slow twice needs two resumes", {{'a', 's', 0.5f, false}, {'a', 's', 0.5f, false}, {'a', 'r', 0.5f, false}, {'a', 'r', 1.0f, false}}},
        {"pause twice is held once", {{'a', 'p', 0.0f, true}, {'a', 'p', 0.0f, true}, {'a', 'r', 1.0f, false}}},
        {"resume by a stranger with no owners", {{'b', 'r', 1.0f, false}}},
    };
    for (const auto& c : cases) {
        // A new manager per case, so holds left by one case cannot reach the next.
        TimeScaleRig rig;
        int index = 0;
        for (const Step& step : c.steps) {
            Changer* who = step.who == 'a' ? &rig.a : &rig.b;
            if (step.action == 'p') {
                rig.manager->Pause(who);
            } else if (step.action == 's') {
                rig.manager->ReduceTimeScale(who);
            } else {
                rig.manager->Resume(who);
            }
            EXPECT_EQ(rig.Scale(), step.scale) << c.name << " step " << index;
            EXPECT_EQ(rig.manager->IsPause(), step.paused) << c.name << " step " << index;
            ++index;
        }
    }
}

// Deadlines are fixed when the data is constructed, and an action runs once unscaled time is
// strictly past its deadline. Nine frames of 0.1 s give about 0.9 s, so nothing is due; at about
// 1.2 s both 1.0 s actions have run; at about 4.0 s the 4.0 s one still waits, and three more
// frames bring it in.
TEST(ZeroTimeScaleHandler, RunsInUnscaledTimeInOrderOfRegistration)
{
    engine::Engine engine;
    auto* handler = engine.CreateObject("Handler")->AddComponent<On0TimeScaleHandler>();
    handler->PostResolved();
    EXPECT_FALSE(handler->GetSceneObject()->ActiveSelf()) << "idle while there is nothing to run";
    // With the scale at 0 game time stands still, so only a deadline in unscaled time can come
    // due.
    engine::Time::SetTimeScale(0.0f);
    std::vector<std::string> ran;
    handler->Run(TimeScaleHabdlerData(4.0f, [&] { ran.push_back("late"); }));
    handler->Run(TimeScaleHabdlerData(1.0f, [&] { ran.push_back("first"); }));
    handler->Run(TimeScaleHabdlerData(1.0f, [&] { ran.push_back("second"); }));
    EXPECT_TRUE(handler->GetSceneObject()->ActiveSelf());
    engine.RunFrames(9, 0.1f);
    EXPECT_TRUE(ran.empty());
    engine.RunFrames(3, 0.1f);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"})) << "both due in the same frame, registration order";
    engine.RunFrames(28, 0.1f);
    EXPECT_EQ(ran.size(), 2u);
    engine.RunFrames(3, 0.1f);
    EXPECT_EQ(ran.back(), "late");
    // The handler goes idle on an update that finds the queue empty, which comes after the one
    // that ran the last action.
    engine.RunFrames(2, 0.1f);
    EXPECT_FALSE(handler->GetSceneObject()->ActiveSelf());
}

using Zumbra::Velk::Global::RequestManager::IRequestManager;
using Zumbra::Velk::Global::RequestManager::Requests::GetTimeResponse;

// Keeps the callback instead of answering, so a test can look at the manager while a request is
// open and choose when and how it ends.
class ScriptedServerTime final : public IRequestManager {
public:
    ENGINE_TYPE_INLINE(ScriptedServerTime, void, "Test.ScriptedServerTime") { t.Implements<IRequestManager>(); }
    ScriptedServerTime() = default;
    // A copy starts afresh, with no requests counted and no callback pending.
    ScriptedServerTime(const ScriptedServerTime&) : ScriptedServerTime() {}
    void GetServerTimeRequest(const std::function<void(const GetTimeResponse&)>& callback,
                              Zumbra::Velk::Common::EventController::EventContextType) override
    {
        ++requests;
        pending = callback;
    }
    // Turns a UTC time into the Unix milliseconds that the manager converts back in OnResponse. A
    // request must have come in first, because calling an empty std::function throws.
    void Answer(const DateTime& utc)
    {
        GetTimeResponse response;
        response.HttpCode = 200;
        response.message = (utc.Ticks - DateTime::UnixEpochTicks) / DateTime::TicksPerMillisecond;
        pending(response);
    }
    int requests = 0;
    std::function<void(const GetTimeResponse&)> pending;
};

TEST(TimeManager, SynchronisationIsHeldFor2700SecondsAndClamped)
{
    engine::Engine engine;
    auto* manager = engine.CreateObject("Time")->AddComponent<TimeManager>();
    ScriptedServerTime server;
    manager->SetRequestManager(&server);
    DateTime localUtc = *DateTime::FromParts(2026, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
    // The lambda captures localUtc by reference, so changing the variable moves the manager's
    // clock.
    manager->SetUtcClock([&] { return localUtc; });
    manager->PostResolved();

    DateTime out;
    EXPECT_FALSE(manager->GetServerTime(out));
    EXPECT_EQ(out, DateTime::MinValue());
    engine.Step(0.5f);
    manager->MUpdate();
    EXPECT_EQ(server.requests, 0) << "the first attempt waits 1 s";
    engine.Step(0.6f);
    manager->MUpdate();
    manager->MUpdate();
    ASSERT_EQ(server.requests, 1) << "one request while none is answered";

    // Twelve hours away from the local clock, so a result taken from local time could not pass.
    const DateTime serverUtc = *DateTime::FromParts(2026, 1, 1, 12, 0, 0, 0, DateTimeKind::Utc);
    server.Answer(serverUtc);
    localUtc = localUtc.AddMilliseconds(60'000);
    ASSERT_TRUE(manager->GetServerTime(out));
    EXPECT_EQ(out, serverUtc.AddMilliseconds(60'000));
    // The local clock is now 3,660,000 ms past the answer, which is cut to 2,700,000.
    localUtc = localUtc.AddMilliseconds(3'600'000);
    ASSERT_TRUE(manager->GetServerTime(out));
    EXPECT_EQ(out, serverUtc.AddMilliseconds(2'700'000)) << "at most 45 minutes ahead";

    // Expiry follows the engine's real time and takes effect in MUpdate, so the update has to run
    // before the query.
    engine.Step(2701.0f);
    manager->MUpdate();
    EXPECT_FALSE(manager->GetServerTime(out)) << "dropped after 2700 s of real time";
}

TEST(TimeManager, AFailedAnswerRetriesAfterAMinute)
{
    engine::Engine engine;
    auto* manager = engine.CreateObject("Time")->AddComponent<TimeManager>();
    ScriptedServerTime server;
    manager->SetRequestManager(&server);
    manager->PostResolved();
    engine.Step(1.1f);
    manager->MUpdate();
    ASSERT_EQ(server.requests, 1);
    // A default response does not count as success, so the retry is set 60 s after this moment at
    // 1.1 s: the update at 60.1 s is too early, and the one at 61.6 s sends.
    server.pending(GetTimeResponse{});
    engine.Step(59.0f);
    manager->MUpdate();
    EXPECT_EQ(server.requests, 1);
    engine.Step(1.5f);
    manager->MUpdate();
    EXPECT_EQ(server.requests, 2);
    DateTime out;
    EXPECT_FALSE(manager->GetServerTime(out));
}

/// The game's request service, counting the server-time requests it is given.
class CountedRequests final : public IRequestManager {
public:
    ENGINE_TYPE_INLINE(CountedRequests, void, "Test.CountedRequests") { t.Implements<IRequestManager>(); }
    CountedRequests() = default;
    // A copy does not share the service but makes its own.
    CountedRequests(const CountedRequests&) : CountedRequests() {}
    void GetServerTimeRequest(const std::function<void(const GetTimeResponse&)>& callback,
                              Zumbra::Velk::Common::EventController::EventContextType context) override
    {
        ++requests;
        service->GetServerTimeRequest(callback, context);
    }
    std::unique_ptr<Zumbra::RequestManager> service = engine::MakeComponent<Zumbra::RequestManager>();
    int requests = 0;
};

// Without a time service every answer fails, so the synchronisation is tried again each minute of play.
TEST(TimeManager, TryingTheSynchronisationAgainInPlayAllocatesNothing)
{
    if (!engine::testing::AllocationCounter::Available()) {
        GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    }
    engine::Engine engine;
    auto* manager = engine.CreateObject("Time")->AddComponent<TimeManager>();
    CountedRequests requests;
    manager->SetRequestManager(&requests);
    manager->PostResolved();
    // The first attempt lies outside the count. The callback it passes was already built in
    // PostResolved.
    engine.Step(1.1f);
    manager->MUpdate();
    ASSERT_EQ(requests.requests, 1);
    long allocations = 0;
    for (int minute = 0; minute < 3; ++minute) {
        // 60.5 s is past the one-minute retry. A new request also needs the previous answer to
        // have arrived, because the manager holds back while one is open.
        engine.Step(60.5f);
        // Created after the step, so only what MUpdate allocates is counted.
        const engine::testing::AllocationCounter counter;
        manager->MUpdate();
        allocations += counter.Count();
    }
    EXPECT_EQ(requests.requests, 4) << "one attempt a minute";
    EXPECT_EQ(allocations, 0) << "heap allocations over three attempts";
    DateTime out;
    EXPECT_FALSE(manager->GetServerTime(out));
}

TEST(TimeManager, UnixMillisecondsCountFrom1970)
{
    engine::Engine engine;
    auto* manager = engine.CreateObject("Time")->AddComponent<TimeManager>();
    // The last number is in ticks, 10,000 to the millisecond: one day is 86,400,000 ms and 5000
    // ticks add 0.5.
    manager->SetUtcClock([] { return *DateTime::FromParts(1970, 1, 2, 0, 0, 0, 5000, DateTimeKind::Utc); });
    EXPECT_DOUBLE_EQ(manager->GetCurrentUTCUnixMilliseconds(), 86'400'000.5);
}

} // namespace
