/*
 * Checks the engine's clock and its coroutine routines by stepping a real Engine with given frame
 * lengths. The clock tests put a probe component on an object, run frames and compare what the
 * probe recorded in its hooks with the clock's own counters. The routine tests start coroutines
 * and delayed calls on an owner component; these leave their marks in a Trace or in counters,
 * which are compared after a known number of frames. Expected counts follow from frame count times
 * frame length times time scale.
 */
#include "CoreTestUtil.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;
using coretest::Trace;

namespace {

// Records what Time reports in each hook, because DeltaTime depends on where it is read: the fixed
// step inside OnPhysicsStep, the frame's game time inside OnUpdate.
class ClockProbe : public Component {
public:
    void OnPhysicsStep() override
    {
        stepDeltas.push_back(Time::DeltaTime());
        stepTimes.push_back(Time::GameTime());
        EXPECT_TRUE(Time::InPhysicsStep());
    }
    void OnUpdate() override
    {
        frameDeltas.push_back(Time::DeltaTime());
        EXPECT_FALSE(Time::InPhysicsStep());
    }
    std::vector<float> stepDeltas;
    std::vector<float> stepTimes;
    std::vector<float> frameDeltas;
};

class TimeTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture per test, so the clock starts from zero; the absolute step
    // and frame counts below rely on that.
    Engine engine;
};

TEST_F(TimeTest, PhysicsStepsFollowGameTimeAndReportTheStepAsDelta)
{
    auto* probe = engine.CreateObject("Probe")->AddComponent<ClockProbe>();
    engine.RunFrames(6, 0.05f);  // 0.3 s of game time: 15 steps
    ASSERT_EQ(probe->stepDeltas.size(), 15u);
    for (float delta : probe->stepDeltas) {
        EXPECT_FLOAT_EQ(delta, 0.02f);
    }
    // The first frame covers 0.05 s, yet its first step reads 0.02: inside a step GameTime is the
    // step's own time, not the frame's.
    EXPECT_NEAR(probe->stepTimes.front(), 0.02f, 1e-6f);
    EXPECT_NEAR(probe->stepTimes.back(), 0.30f, 1e-5f);
    EXPECT_FLOAT_EQ(probe->frameDeltas.back(), 0.05f);
    EXPECT_EQ(engine.Clock().PhysicsStepCount(), 15);
    EXPECT_EQ(engine.Clock().FrameCount(), 6);
}

TEST_F(TimeTest, TimeScaleZeroStopsGameTimeAndPhysicsButNotUnscaledTime)
{
    auto* probe = engine.CreateObject("Probe")->AddComponent<ClockProbe>();
    engine.RunFrames(5, 0.02f);
    const double gameTime = engine.Clock().GameTime();
    const std::size_t steps = probe->stepDeltas.size();
    Time::SetTimeScale(0.0f);
    engine.RunFrames(10, 0.02f);
    // Compared exactly, without a tolerance: a paused frame must add nothing at all to game time.
    EXPECT_EQ(engine.Clock().GameTime(), gameTime);
    EXPECT_EQ(probe->stepDeltas.size(), steps);
    EXPECT_EQ(probe->frameDeltas.back(), 0.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.02f);
    // Both clocks count the running and the paused frames: (5 + 10) * 0.02 = 0.3 s.
    EXPECT_NEAR(Time::UnscaledTime(), 0.3f, 1e-5f);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 0.3f, 1e-5f);

    Time::SetTimeScale(0.5f);
    // At half speed 0.04 s of real time gives 0.02 s of game time, exactly one more physics step.
    engine.Step(0.04f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
    EXPECT_EQ(probe->stepDeltas.size(), steps + 1);
    // A negative scale is clamped to zero, so game time cannot run backwards.
    Time::SetTimeScale(-3.0f);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
}

TEST_F(TimeTest, LongFramesAreCappedSoPhysicsCannotSpiral)
{
    auto* probe = engine.CreateObject("Probe")->AddComponent<ClockProbe>();
    // The 5 s frame counts as 1/3 s of game time, and 0.3333 / 0.02 = 16.7 leaves 16 whole steps
    // instead of 250. The unscaled delta still reports the full 5 s.
    engine.Step(5.0f);
    EXPECT_NEAR(engine.Clock().DeltaTime(), 1.0f / 3.0f, 1e-6f);
    EXPECT_EQ(probe->stepDeltas.size(), 16u);
    EXPECT_FLOAT_EQ(engine.Clock().UnscaledDeltaTime(), 5.0f);
}

// ---- routines ----

class Owner : public Component {};

// The coroutine keeps the Trace by reference across its waits, so the Trace must outlive the
// routine. This holds for the other routines here too.
Routine WaitSecondsThenMark(Trace& trace, float seconds)
{
    trace.Add("start");
    co_await WaitSeconds{seconds};
    trace.Add("scaled done");
}

Routine WaitUnscaledThenMark(Trace& trace, float seconds)
{
    co_await WaitUnscaled{seconds};
    trace.Add("unscaled done");
}

// Makes the destruction of a coroutine's frame visible: as a local of a suspended routine, its
// destructor runs when the frame is destroyed.
struct Locals {
    explicit Locals(Trace& t) : trace(t) {}
    ~Locals() { trace.Add("locals destroyed"); }
    Trace& trace;
};

// Has no end of its own, so "locals destroyed" can appear only when something else ends the
// routine. The tick comes after the wait, so starting it adds no line.
Routine Forever(Trace& trace)
{
    Locals locals(trace);
    for (;;) {
        co_await WaitFrame{};
        trace.Add("tick");
    }
}

// The members are public because the case lambdas in RoutinesEndWithTheirOwner reach them from
// outside the class.
class RoutineTest : public ::testing::Test {
public:
    void SetUp() override
    {
        object = engine.CreateObject("Owner");
        owner = object->AddComponent<Owner>();
    }
    // Declared before engine and so destroyed after it: a routine still suspended at the end of a
    // test can write its last line while the engine goes down.
    Trace trace;
    Engine engine;
    SceneObject* object = nullptr;
    Owner* owner = nullptr;
};

TEST_F(RoutineTest, ScaledWaitsStopDuringPauseUnscaledWaitsDoNot)
{
    owner->StartRoutine(WaitSecondsThenMark(trace, 0.1f));
    owner->StartRoutine(WaitUnscaledThenMark(trace, 0.1f));
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"start"}));  // runs at once to its first wait
    engine.Clock().SetTimeScale(0.0f);
    // 20 * 0.01 = 0.2 s of unscaled time, well past the 0.1 s wait, and no game time.
    engine.RunFrames(20, 0.01f);
    EXPECT_EQ(trace.Count("unscaled done"), 1);
    EXPECT_EQ(trace.Count("scaled done"), 0);
    engine.Clock().SetTimeScale(1.0f);
    // 0.09 s of game time is still short of 0.1 s. The two frames that follow reach 0.11 s, so
    // rounding near 0.10 cannot decide the result.
    engine.RunFrames(9, 0.01f);
    EXPECT_EQ(trace.Count("scaled done"), 0);
    engine.RunFrames(2, 0.01f);
    EXPECT_EQ(trace.Count("scaled done"), 1);
}

TEST_F(RoutineTest, CancelEndsARoutineAndDestroysItsLocals)
{
    RoutineHandle handle = owner->StartRoutine(Forever(trace));
    engine.RunFrames(2);
    EXPECT_EQ(trace.Count("tick"), 2);
    EXPECT_TRUE(handle.IsRunning());
    handle.Cancel();
    EXPECT_FALSE(handle.IsRunning());
    // Checked before another frame runs: Cancel itself destroys the frame and does not leave it to
    // a later step.
    EXPECT_EQ(trace.Count("locals destroyed"), 1);
    engine.RunFrames(2);
    EXPECT_EQ(trace.Count("tick"), 2);
    handle.Cancel();  // twice is harmless
}

TEST_F(RoutineTest, RoutinesEndWithTheirOwner)
{
    struct Case {
        const char* name;
        std::function<void(RoutineTest&)> end;
    };
    const Case cases[] = {
        {"owner destroyed", [](RoutineTest& t) { Destroy(t.owner); }},
        {"object destroyed", [](RoutineTest& t) { Destroy(t.object); }},
        {"object deactivated", [](RoutineTest& t) { t.object->SetActive(false); }},
        {"deactivated and reactivated", [](RoutineTest& t) {
             // Switching the object back on must not revive routines that ended when it was
             // switched off.
             t.object->SetActive(false);
             t.object->SetActive(true);
         }},
    };
    for (const Case& c : cases) {
        // The previous case destroyed or deactivated the owner, so each case needs a new object;
        // the engine stays the same.
        SetUp();
        trace.Clear();
        RoutineHandle routine = owner->StartRoutine(Forever(trace));
        RoutineHandle call = owner->InvokeRepeating(0.0f, 0.0f, [this] { trace.Add("call"); });
        engine.Step(coretest::kFrame);
        c.end(*this);
        engine.RunFrames(3);
        EXPECT_FALSE(routine.IsRunning()) << c.name;
        EXPECT_FALSE(call.IsRunning()) << c.name;
        // One tick comes from the step before the end, and one more is allowed for an end that
        // takes effect during the next frame. A surviving routine would reach 1 + 3 = 4.
        EXPECT_LE(trace.Count("tick"), 2) << c.name;
        EXPECT_LE(trace.Count("call"), 2) << c.name;
        EXPECT_EQ(trace.Count("locals destroyed"), 1) << c.name;
    }
    // Disabling the component alone does not stop its routines.
    SetUp();
    trace.Clear();
    RoutineHandle routine = owner->StartRoutine(Forever(trace));
    owner->SetEnabled(false);
    engine.RunFrames(2);
    EXPECT_TRUE(routine.IsRunning());
}

TEST_F(RoutineTest, InactiveOwnerCannotStartRoutines)
{
    ScopedLogCapture capture;
    object->SetActive(false);
    RoutineHandle handle = owner->StartRoutine(Forever(trace));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "inactive"));
    object->SetActive(true);
    engine.RunFrames(2);
    // Even "locals destroyed" is absent, so the body never began, and reactivating the object does
    // not start it late.
    EXPECT_TRUE(trace.lines.empty());
}

Routine PhysicsWaiter(Trace& trace, Engine& engine)
{
    co_await WaitPhysicsStep{};
    trace.Add("after step " + std::to_string(engine.Clock().PhysicsStepCount()) +
              (engine.Clock().InPhysicsStep() ? " inside" : " outside"));
}

TEST_F(RoutineTest, WaitPhysicsStepResumesAfterTheNextStepAndNeverWhilePaused)
{
    engine.Clock().SetTimeScale(0.0f);
    owner->StartRoutine(PhysicsWaiter(trace, engine));
    engine.RunFrames(5, 0.02f);
    EXPECT_TRUE(trace.lines.empty());
    engine.Clock().SetTimeScale(1.0f);
    // The paused frames ran no steps, so this is step 1. "inside" shows that the routine resumes
    // while the clock still counts as in the step.
    engine.Step(0.02f);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"after step 1 inside"}));
}

Routine Child(Trace& trace)
{
    co_await WaitFrame{};
    co_await WaitFrame{};
    trace.Add("child done");
}

// The child handle and the operation are held by value in the coroutine, but flag is a reference:
// the variable must live until the last wait is over.
Routine Parent(Trace& trace, RoutineHandle child, std::shared_ptr<AsyncOperation> operation, int& flag)
{
    co_await WaitRoutine{child};
    trace.Add("parent saw child");
    co_await WaitAsync{operation};
    trace.Add("parent saw operation");
    co_await WaitUntil{[&flag] { return flag > 0; }};
    trace.Add("parent saw flag");
}

TEST_F(RoutineTest, WaitForRoutinesOperationsAndPredicates)
{
    RoutineHandle child = owner->StartRoutine(Child(trace));
    auto operation = AsyncOperation::Create();
    int flag = 0;
    RoutineHandle parent = owner->StartRoutine(Parent(trace, child, operation, flag));
    // The child needs two frames. The other two show that the parent stays held by the unfinished
    // operation.
    engine.RunFrames(4);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"child done", "parent saw child"}));
    operation->Complete();
    engine.RunFrames(2);
    EXPECT_EQ(trace.Count("parent saw operation"), 1);
    EXPECT_TRUE(parent.IsRunning());
    flag = 1;
    engine.Step(coretest::kFrame);
    EXPECT_EQ(trace.Count("parent saw flag"), 1);
    EXPECT_FALSE(parent.IsRunning());
}

TEST_F(RoutineTest, DelayedCallsOnGameAndUnscaledClocks)
{
    int zero = 0;
    int scaled = 0;
    int tiny = 0;
    int unscaled = 0;
    int repeating = 0;
    owner->Invoke(0.0f, [&] { ++zero; });
    owner->Invoke(0.1f, [&] { ++scaled; });
    InvokeUnscaled(*owner, 0.1f, [&] { ++unscaled; });
    RoutineHandle repeat = owner->InvokeRepeating(0.05f, 0.1f, [&] { ++repeating; });
    EXPECT_EQ(zero, 0);  // zero delay waits for the next frame
    // A frame of zero length is still a frame: it fires the zero-delay call and moves none of the
    // timers.
    engine.Step(0.0f);
    EXPECT_EQ(zero, 1);

    engine.Clock().SetTimeScale(0.0f);
    owner->Invoke(0.001f, [&] { ++tiny; });
    engine.RunFrames(20, 0.01f);
    EXPECT_EQ(tiny, 0);  // never fires while paused
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);

    engine.Clock().SetTimeScale(1.0f);
    engine.RunFrames(26, 0.01f);  // 0.26 s of game time
    EXPECT_EQ(tiny, 1);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(repeating, 3);  // 0.05, 0.15, 0.25
    repeat.Cancel();
    // Another 0.2 s takes game time to 0.46 s; without the Cancel, calls at 0.35 and 0.45 would
    // have followed.
    engine.RunFrames(20, 0.01f);
    EXPECT_EQ(repeating, 3);
    EXPECT_EQ(zero, 1);
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsLogged)
{
    ScopedLogCapture capture;
    // Takes trace as a parameter and captures nothing: a coroutine frame stores its parameters,
    // while a lambda's captures stay in the lambda object.
    auto thrower = [](Trace& trace) -> Routine {
        co_await WaitFrame{};
        trace.Add("before throw");
        throw std::runtime_error("routine failed");
    };
    RoutineHandle handle = owner->StartRoutine(thrower(trace));
    engine.RunFrames(2);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "routine failed"));
}

TEST(RoutineHandleTest, OutlivesItsEngine)
{
    // Declared outside the block, so the handle is used after its engine is gone; IsRunning and
    // Cancel must still work then.
    RoutineHandle handle;
    {
        Engine engine;
        Trace trace;
        handle = engine.CreateObject("A")->AddComponent<Owner>()->StartRoutine(Forever(trace));
        EXPECT_TRUE(handle.IsRunning());
        // Ends the routine while trace exists. Trace is declared after engine and is destroyed
        // first, and the destructor of Locals writes to it.
        engine.Routines().Shutdown();
    }
    EXPECT_FALSE(handle.IsRunning());
    handle.Cancel();
}

} // namespace
