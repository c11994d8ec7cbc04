/*
 * Pins down which component callbacks run, in what order and how often, as objects are activated,
 * reparented, disabled and destroyed. Traced components, subsystems and routines write lines such
 * as "A.OnUpdate" into one shared Trace, and the tests compare those lines after stepping the
 * engine by chosen frame times. Many tests clear the trace after their setup, so that the
 * comparison covers just the action under test. The later tests also cover handles, the component
 * change counter, exceptions and callback masks.
 */
#include "CoreTestUtil.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;
using coretest::Trace;
using coretest::Traced;

namespace {

class LifecycleTest : public ::testing::Test {
protected:
    Trace trace;  // outlives the engine, whose teardown still reports
    Engine engine;
};

using Lines = std::vector<std::string>;

TEST_F(LifecycleTest, ActiveObjectRunsCreateAndEnableAtOnce)
{
    SceneObject* object = engine.CreateObject("A");
    object->AddComponent<Traced>(trace, "A");
    EXPECT_EQ(trace.lines, (Lines{"A.OnCreate", "A.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectRunsNothingUntilFirstActivated)
{
    SceneObject* parent = engine.CreateObject("P");
    parent->SetActive(false);
    parent->AddComponent<Traced>(trace, "P");
    SceneObject* child = engine.CreateObject("C");
    child->GetTransform()->SetParent(parent->GetTransform());
    child->AddComponent<Traced>(trace, "C");
    // Frames alone must not wake an inactive hierarchy; the component under the child stays silent
    // too, because its parent is inactive.
    engine.RunFrames(3);
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The child's own flag was never cleared, which is why activating the parent alone is enough
    // to wake it.
    EXPECT_TRUE(child->ActiveSelf());

    parent->SetActive(true);
    // Creation over the whole hierarchy first, then enable.
    EXPECT_EQ(trace.lines, (Lines{"P.OnCreate", "C.OnCreate", "P.OnEnable", "C.OnEnable"}));

    trace.Clear();
    parent->SetActive(true);  // already active: nothing
    EXPECT_TRUE(trace.lines.empty());

    parent->SetActive(false);
    EXPECT_EQ(trace.lines, (Lines{"P.OnDisable", "C.OnDisable"}));
    trace.Clear();
    parent->SetActive(true);  // creation runs once per component, ever
    EXPECT_EQ(trace.lines, (Lines{"P.OnEnable", "C.OnEnable"}));
}

TEST_F(LifecycleTest, ChildInactiveSelfStaysQuietWhenParentActivates)
{
    SceneObject* parent = engine.CreateObject("P");
    parent->SetActive(false);
    SceneObject* child = engine.CreateObject("C");
    child->GetTransform()->SetParent(parent->GetTransform());
    // Two things now hold the child back, its parent's state and its own flag. Activating the
    // parent lifts just the first.
    child->SetActive(false);
    child->AddComponent<Traced>(trace, "C");
    parent->SetActive(true);
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisables)
{
    SceneObject* hidden = engine.CreateObject("Hidden");
    hidden->SetActive(false);
    SceneObject* object = engine.CreateObject("A");
    object->AddComponent<Traced>(trace, "A");
    trace.Clear();
    // Moving under an inactive parent counts as a deactivation, although the object's own flag
    // does not change. Moving back to the root enables it again without a second OnCreate.
    object->GetTransform()->SetParent(hidden->GetTransform());
    EXPECT_EQ(trace.lines, (Lines{"A.OnDisable"}));
    trace.Clear();
    object->GetTransform()->SetParent(nullptr);
    EXPECT_EQ(trace.lines, (Lines{"A.OnEnable"}));
}

TEST_F(LifecycleTest, EnabledFlagTogglesEnableAndDisable)
{
    SceneObject* object = engine.CreateObject("A");
    auto* component = object->AddComponent<Traced>(trace, "A");
    // One frame up front gets OnStart and the first updates out of the way before the trace is
    // cleared.
    engine.Step(coretest::kFrame);
    trace.Clear();

    component->SetEnabled(false);
    // The repeated call changes nothing, so a single OnDisable is expected, and the frame after it
    // adds no update lines.
    component->SetEnabled(false);
    engine.Step(coretest::kFrame);
    EXPECT_EQ(trace.lines, (Lines{"A.OnDisable"}));
    trace.Clear();
    component->SetEnabled(true);
    EXPECT_EQ(trace.lines, (Lines{"A.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotEnabled)
{
    SceneObject* object = engine.CreateObject("A");
    // The object is deactivated before the component is added; otherwise OnCreate and OnEnable
    // would run at once, before SetEnabled could turn the component off.
    object->SetActive(false);
    auto* component = object->AddComponent<Traced>(trace, "A");
    component->SetEnabled(false);
    object->SetActive(true);
    engine.Step(coretest::kFrame);
    EXPECT_EQ(trace.lines, (Lines{"A.OnCreate"}));
    trace.Clear();
    component->SetEnabled(true);
    engine.Step(coretest::kFrame);
    // The first line after enabling is OnEnable, not a second OnCreate. OnStart was held back
    // while the component was disabled and runs now, once.
    EXPECT_EQ(trace.Only("A.On").front(), "A.OnEnable");
    EXPECT_EQ(trace.Count("A.OnStart"), 1);
}

TEST_F(LifecycleTest, StartRunsOnceBeforeFirstUpdate)
{
    SceneObject* object = engine.CreateObject("A");
    object->AddComponent<Traced>(trace, "A");
    trace.Clear();
    // Two frames of 0.005 s add up to 0.01 s, below the 0.02 s physics step, so no OnPhysicsStep
    // line gets between the others.
    engine.RunFrames(2, 0.005f);  // short frames: no physics step due
    EXPECT_EQ(trace.lines, (Lines{"A.OnStart", "A.OnUpdate", "A.OnLateUpdate", "A.OnUpdate", "A.OnLateUpdate"}));
}

/// Records the frame order together with a subsystem.
class OrderSubsystem : public IEngineSubsystem {
public:
    explicit OrderSubsystem(Trace& trace) : trace_(trace) {}
    void OnFrameBegin(Engine&) override { trace_.Add("sys.FrameBegin"); }
    void OnPhysicsSimulate(Engine&, float step) override
    {
        trace_.Add("sys.Simulate");
        // The step passed in is the fixed 0.02 s, whatever the length of the frame that caused it.
        EXPECT_FLOAT_EQ(step, 0.02f);
    }
    void OnAnimate(Engine&, float) override { trace_.Add("sys.Animate"); }
    void OnRender(Engine&) override { trace_.Add("sys.Render"); }

private:
    Trace& trace_;
};

Routine TraceRoutine(Trace& trace)
{
    // The wait comes before the line is recorded, so starting the routine records nothing and each
    // resumption adds one line. The loop has no end of its own; the routine lives until it is
    // dropped from outside.
    for (;;) {
        co_await WaitFrame{};
        trace.Add("routine.Frame");
    }
}

Routine PhysicsRoutine(Trace& trace)
{
    for (;;) {
        // Resumes once per physics step rather than once per frame, so a frame with two steps
        // yields two lines and a frame with none yields none.
        co_await WaitPhysicsStep{};
        trace.Add("routine.Physics");
    }
}

TEST_F(LifecycleTest, FrameRunsCallbacksInEngineOrder)
{
    engine.AddSubsystem(std::make_unique<OrderSubsystem>(trace));
    SceneObject* object = engine.CreateObject("A");
    auto* component = object->AddComponent<Traced>(trace, "A");
    component->StartRoutine(TraceRoutine(trace));
    component->StartRoutine(PhysicsRoutine(trace));
    engine.Step(coretest::kFrame);  // no step due yet at 1/60 s
    EXPECT_EQ(trace.Count("A.OnStart"), 1);
    trace.Clear();
    engine.Step(coretest::kFrame);  // 0.0333 s: one step
    // Physics comes first: the component's step, the simulation, then routines waiting for the
    // step. Routines waiting for the frame resume after OnUpdate but before animation, and
    // OnLateUpdate runs between animation and rendering.
    const Lines expected{"sys.FrameBegin", "A.OnPhysicsStep", "sys.Simulate",   "routine.Physics", "A.OnUpdate",
                         "routine.Frame",  "sys.Animate",     "A.OnLateUpdate", "sys.Render"};
    EXPECT_EQ(trace.lines, expected);

    trace.Clear();
    engine.Step(0.04f);  // 0.0733 s: the steps at 0.04 and 0.06 are due
    EXPECT_EQ(trace.Count("A.OnPhysicsStep"), 2);
    EXPECT_EQ(trace.Count("routine.Physics"), 2);
    // Two physics steps were caught up within this frame, but the per-frame callbacks still run
    // once.
    EXPECT_EQ(trace.Count("A.OnUpdate"), 1);
}

TEST_F(LifecycleTest, SubsystemsRunByPriorityAndMayBeRemovedDuringAFrame)
{
    // Records its name at the start of each frame and can remove one other subsystem from inside
    // that callback. The pointer is cleared after use, so the removal is requested once.
    struct Named : IEngineSubsystem {
        Named(Trace& t, std::string n, int p) : trace(t), name(std::move(n)), priority(p) {}
        int Priority() const override { return priority; }
        void OnFrameBegin(Engine& e) override
        {
            trace.Add(name);
            if (removeOther != nullptr) {
                e.RemoveSubsystem(removeOther);
                removeOther = nullptr;
            }
        }
        Trace& trace;
        std::string name;
        int priority;
        IEngineSubsystem* removeOther = nullptr;
    };
    // Added in the order 100, -100, 0 so that insertion order cannot pass for priority order; the
    // lowest number runs first.
    auto* late = engine.AddSubsystem(std::make_unique<Named>(trace, "render", 100));
    auto* early = engine.AddSubsystem(std::make_unique<Named>(trace, "input", -100));
    engine.AddSubsystem(std::make_unique<Named>(trace, "physics", 0));
    // All three share this type, and the lookup returns the one that comes first by priority, not
    // the one added first.
    EXPECT_EQ(engine.GetSubsystem<Named>(), early);
    engine.Step(0.01f);
    EXPECT_EQ(trace.lines, (Lines{"input", "physics", "render"}));
    trace.Clear();
    // The subsystem with priority -100 runs first and removes the one with 100 before its turn, so
    // "render" is missing from that very frame as well as from the next.
    early->removeOther = late;
    engine.Step(0.01f);
    engine.Step(0.01f);
    EXPECT_EQ(trace.lines, (Lines{"input", "physics", "input", "physics"}));
    // It is no longer registered, so a second removal reports false.
    EXPECT_FALSE(engine.RemoveSubsystem(late));
}

TEST(EngineTeardown, OwnedSubsystemsEndNewestFirst)
{
    // A later subsystem may keep a reference into an earlier one (input holds the render window).
    struct Window : IEngineSubsystem {
        explicit Window(std::vector<std::string>& l) : log(l) {}
        ~Window() override { log.push_back("window"); }
        std::vector<std::string>& log;
    };
    struct Listener : IEngineSubsystem {
        Listener(std::vector<std::string>& l, Window& w) : log(l), window(w) {}
        // Reads the log through the window, which must still exist at this point. An empty log
        // means that the window's destructor has not run; if it had, the entry would read
        // "listener-late".
        ~Listener() override { log.push_back(window.log.empty() ? "listener" : "listener-late"); }
        std::vector<std::string>& log;
        Window& window;
    };
    // Declared outside the block because both destructors write to it while the engine is being
    // torn down.
    std::vector<std::string> log;
    {
        Engine engine;
        auto* window = engine.AddSubsystem(std::make_unique<Window>(log));
        engine.AddSubsystem(std::make_unique<Listener>(log, *window));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"listener", "window"}));
}

/// Adds or destroys components from inside a pass.
class Spawner : public Component {
public:
    explicit Spawner(Trace& trace) : trace_(trace) {}
    void OnUpdate() override
    {
        trace_.Add("Spawner.OnUpdate");
        // Both flags are needed: armed lets the first frame pass without changes, and spawned_
        // keeps later frames from adding another component.
        if (armed && !spawned_) {
            spawned_ = true;
            GetSceneObject()->AddComponent<Traced>(trace_, "New");
            if (victim != nullptr) {
                // The two victims take different routes on purpose: this one is only marked and
                // goes at the end of the frame, while the next one is destroyed in the middle of
                // the update pass.
                Destroy(victim);
                DestroyImmediate(victim2);
            }
        }
    }
    void DestroyImmediate(Component* component) { GetEngine()->DestroyImmediate(component); }
    Component* victim = nullptr;
    Component* victim2 = nullptr;
    bool armed = false;

private:
    Trace& trace_;
    bool spawned_ = false;
};

TEST_F(LifecycleTest, ComponentsAddedOrRemovedDuringAPassAreSafe)
{
    SceneObject* object = engine.CreateObject("A");
    auto* spawner = object->AddComponent<Spawner>(trace);
    auto* victim = object->AddComponent<Traced>(trace, "Victim");
    auto* victim2 = object->AddComponent<Traced>(trace, "Victim2");
    spawner->victim = victim;
    spawner->victim2 = victim2;
    // Uses up OnStart for the three components before arming, so the next frame shows only the
    // effect of the changes.
    engine.Step(0.005f);
    trace.Clear();
    spawner->armed = true;
    engine.Step(0.005f);
    // The new component waits for the next pass; the deferred victim still updates this frame.
    EXPECT_EQ(trace.Count("New.OnUpdate"), 0);
    EXPECT_EQ(trace.Count("Victim.OnUpdate"), 1);
    // Destroyed before the pass reached it, so its turn is skipped.
    EXPECT_EQ(trace.Count("Victim2.OnUpdate"), 0);
    EXPECT_EQ(trace.Count("Victim.OnDestroy"), 1);
    trace.Clear();
    engine.Step(0.005f);
    // The component added during the update pass also missed OnStart in that frame; it now gets
    // its whole first frame in the normal order.
    EXPECT_EQ(trace.Only("New."), (Lines{"New.OnStart", "New.OnUpdate", "New.OnLateUpdate"}));
    EXPECT_EQ(trace.Count("Victim.OnUpdate"), 0);
    EXPECT_EQ(object->GetComponent<Traced>()->Tag(), "New");
}

TEST_F(LifecycleTest, DestroyHappensAtEndOfFrameDisableThenDestroyChildrenWithParent)
{
    SceneObject* parent = engine.CreateObject("P");
    parent->AddComponent<Traced>(trace, "P");
    SceneObject* child = engine.CreateObject("C");
    child->GetTransform()->SetParent(parent->GetTransform());
    child->AddComponent<Traced>(trace, "C");
    engine.Step(coretest::kFrame);
    // Handles are used because the raw pointers must not be followed once the objects are
    // destroyed.
    Handle<SceneObject> parentHandle(parent);
    Handle<SceneObject> childHandle(child);
    Handle<Traced> componentHandle(child->GetComponent<Traced>());
    const int countBefore = engine.ObjectCount();

    Destroy(parent);
    EXPECT_TRUE(parentHandle);  // still there until the end of the frame
    EXPECT_TRUE(parent->IsPendingDestroy());
    // Marking the parent marks its children at once, without waiting for the end of the frame.
    EXPECT_TRUE(child->IsPendingDestroy());
    trace.Clear();
    engine.Step(coretest::kFrame);
    // The prefix "OnD" matches both OnDisable and OnDestroy, so two objects with two lines each
    // make four.
    EXPECT_EQ(trace.Only("P.OnD").size() + trace.Only("C.OnD").size(), 4u);
    // Marked objects still get their updates in this frame. Destruction follows those, so its
    // lines are the last four: both disables first, then both destroys.
    const Lines tail(trace.lines.end() - 4, trace.lines.end());
    EXPECT_EQ(tail, (Lines{"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
    EXPECT_FALSE(parentHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(componentHandle.Get(), nullptr);
    // The count covers scene objects and not components, so the parent and child make a difference
    // of two.
    EXPECT_EQ(engine.ObjectCount(), countBefore - 2);
}

TEST_F(LifecycleTest, ComponentDestroyingItselfDuringDisableDoesNotHideItsSiblings)
{
    // Records the disable first and then destroys itself. The destroy call has to stay last, since
    // no member may be used after it.
    struct SelfDestroyer : Traced {
        using Traced::Traced;
        void OnDisable() override
        {
            Traced::OnDisable();
            GetEngine()->DestroyImmediate(this);
        }
    };
    SceneObject* object = engine.CreateObject("A");
    object->AddComponent<SelfDestroyer>(trace, "Self");
    object->AddComponent<Traced>(trace, "Next");
    trace.Clear();
    object->SetActive(false);
    // The component is already being disabled when it is destroyed, so OnDisable is not repeated.
    // The walk over the components then goes on to the next one, although the list has shrunk.
    EXPECT_EQ(trace.lines, (Lines{"Self.OnDisable", "Self.OnDestroy", "Next.OnDisable"}));
    trace.Clear();
    engine.DestroyImmediate(object);
    // The object was already inactive, so its remaining component gets OnDestroy without another
    // OnDisable.
    EXPECT_EQ(trace.lines, (Lines{"Next.OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameTimeAndRemoveThenAddInOneFrameWorks)
{
    SceneObject* object = engine.CreateObject("A");
    Handle<Traced> old(object->AddComponent<Traced>(trace, "Old"));
    Destroy(old.Get(), 0.1f);
    // Five frames use 0.05 s of the 0.1 s delay. The 20 paused frames add nothing, and six more
    // bring it to 0.11 s, past the limit.
    engine.RunFrames(5, 0.01f);
    EXPECT_TRUE(old);
    engine.Clock().SetTimeScale(0.0f);
    engine.RunFrames(20, 0.01f);  // paused: the delay does not run out
    EXPECT_TRUE(old);
    engine.Clock().SetTimeScale(1.0f);
    engine.RunFrames(6, 0.01f);
    EXPECT_FALSE(old);

    // Replacing a component within one frame: the new one is found at once.
    auto* first = object->AddComponent<Traced>(trace, "First");
    engine.Step(0.01f);
    Destroy(first);
    auto* second = object->AddComponent<Traced>(trace, "Second");
    // The marked component is still attached until the end of the frame, but the lookup passes
    // over it and returns the replacement.
    EXPECT_EQ(object->GetComponent<Traced>(), second);
    engine.Step(0.01f);
    std::vector<Traced*> all;
    object->GetComponents(all);
    EXPECT_EQ(all, (std::vector<Traced*>{second}));
}

TEST_F(LifecycleTest, NeverActivatedObjectGetsNoDestroyCallback)
{
    SceneObject* object = engine.CreateObject("A");
    object->SetActive(false);
    object->AddComponent<Traced>(trace, "A");
    // OnDestroy is paired with OnCreate: a component that never got the one does not get the
    // other.
    Destroy(object);
    engine.Step(coretest::kFrame);
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(LifecycleTest, HandlesReadEmptyAfterDestructionEvenWhenSlotsAreReused)
{
    SceneObject* first = engine.CreateObject("First");
    Handle<SceneObject> handle(first);
    Handle<Transform> transform(first->GetTransform());
    // Destroying the object also takes its transform, so both handles turn empty at once, without
    // a frame being run.
    engine.DestroyImmediate(first);
    EXPECT_FALSE(handle);
    EXPECT_EQ(transform.Get(), nullptr);
    // New objects reuse the freed slots; the old handles must not resolve to them.
    for (int i = 0; i < 8; ++i) {
        engine.CreateObject("Other");
    }
    engine.Step(coretest::kFrame);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(transform.Get(), nullptr);
    EXPECT_TRUE(handle == nullptr);
    EXPECT_FALSE(Handle<SceneObject>());
}

TEST_F(LifecycleTest, TheCountOfComponentChangesMovesWhenAComponentComesIsMarkedOrGoes)
{
    SceneObject* object = engine.CreateObject("A");
    Component* first = object->AddComponent<Traced>(trace, "First");
    Component* second = object->AddComponent<Traced>(trace, "Second");
    SceneObject* other = engine.CreateObject("B");
    // The rows run in order on the same engine and build on each other: the row that steps a frame
    // to destroy the marked component relies on the row before it.
    const struct {
        const char* change;
        std::function<void()> make;
        bool moves;
    } cases[] = {
        {"a component added", [&] { object->AddComponent<Traced>(trace, "Third"); }, true},
        {"a component disabled", [&] { first->SetEnabled(false); }, false},
        {"an object renamed", [&] { object->SetName("Renamed"); }, false},
        {"a component marked for destruction", [&] { engine.Destroy(first); }, true},
        {"the marked component destroyed at the end of the frame", [&] { engine.Step(coretest::kFrame); }, true},
        {"a frame with no change", [&] { engine.Step(coretest::kFrame); }, false},
        {"a component destroyed at once", [&] { engine.DestroyImmediate(second); }, true},
        {"an object marked for destruction", [&] { engine.Destroy(other); }, true},
    };
    for (const auto& c : cases) {
        // Only a difference is checked, not its size, since one change may move the counter more
        // than once.
        const std::uint64_t before = detail::g_componentChanges;
        c.make();
        EXPECT_EQ(detail::g_componentChanges != before, c.moves) << c.change;
    }
}

TEST_F(LifecycleTest, InstanceIdsAreUnique)
{
    SceneObject* a = engine.CreateObject("A");
    SceneObject* b = engine.CreateObject("B");
    EXPECT_NE(a->InstanceId(), b->InstanceId());
    // Objects and their transforms draw from one range of ids, and zero is not given to an object.
    EXPECT_NE(a->InstanceId(), a->GetTransform()->InstanceId());
    EXPECT_NE(a->InstanceId(), 0);
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndFrameContinues)
{
    struct Thrower : Component {
        void OnUpdate() override { throw std::runtime_error("boom"); }
    };
    ScopedLogCapture capture;
    engine.CreateObject("T")->AddComponent<Thrower>();
    // Created after the throwing component, so its update shows that the exception did not end the
    // pass.
    engine.CreateObject("A")->AddComponent<Traced>(trace, "A");
    engine.Step(coretest::kFrame);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(trace.Count("A.OnUpdate"), 1);
}

TEST_F(LifecycleTest, OnlyOverriddenCallbacksJoinTheFrameLists)
{
    struct UpdateOnly : Component {
        void OnUpdate() override {}
    };
    // The override is protected here, yet it must still be detected: access does not decide
    // whether a callback joins a list.
    struct Hidden : Component {
    protected:
        void OnLateUpdate() override {}
    };
    EXPECT_EQ(Component::CallbackMaskOf<UpdateOnly>(), detail::kCallUpdate);
    EXPECT_EQ(Component::CallbackMaskOf<Hidden>(), detail::kCallLate);
    EXPECT_EQ(Component::CallbackMaskOf<Traced>(), detail::kCallAll);
}

TEST_F(LifecycleTest, CreationOrderRunsLowerFirstWithinOneActivation)
{
    struct Early : Traced {
        using Traced::Traced;
        // Negative, so this component runs ahead of the plain one on the root, although it sits on
        // a child and was added later. The order applies separately to the creation pass and to
        // the enable pass.
        int CreationOrder() const override { return -10; }
    };
    SceneObject* root = engine.CreateObject("Root");
    root->SetActive(false);
    root->AddComponent<Traced>(trace, "Bean");
    SceneObject* child = engine.CreateObject("Context");
    child->GetTransform()->SetParent(root->GetTransform());
    child->AddComponent<Early>(trace, "Context");
    root->SetActive(true);
    EXPECT_EQ(trace.lines, (Lines{"Context.OnCreate", "Bean.OnCreate", "Context.OnEnable", "Bean.OnEnable"}));
}

} // namespace
