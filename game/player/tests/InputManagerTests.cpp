// The input channels: delivery on change only, clamping, the last value for late listeners, the order
// of listeners and changes to the listener list while a channel raises.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/player/input/InputManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Zumbra::Velk::Common::Input;

/// Records what it hears; listeners built from the same recorder and method are equal.
struct Recorder {
    // Kept in delivery order, so one comparison of the vectors checks the values, their number and
    // their sequence.
    std::vector<float> heard;
    void Hear(const float& value) { heard.push_back(value); }
    // Binds the address of this recorder, so it has to stay in place for as long as a raise can
    // still reach it. Each call makes a new action, which is enough to unsubscribe an earlier one
    // because equality goes by object and method.
    InputAction Action() { return InputAction::Bind(this, &Recorder::Hear); }
};

// GoogleTest builds a new fixture for each test, so stored channel values and listeners never
// carry over from one test to the next.
struct InputManagerTest : ::testing::Test {
    engine::Engine engine;
    // The initialiser uses the engine, which therefore has to be declared above it.
    InputManager* manager = engine.CreateObject("Input")->AddComponent<InputManager>();
    void SetUp() override { manager->PostResolved(); }
};

TEST_F(InputManagerTest, ChannelsPassOnlyChangedClampedValues)
{
    struct Case {
        const char* name;
        std::vector<float> raised;
        std::vector<float> heard;
    };
    const Case cases[] = {
        {"the same value twice is heard once", {0.5f, 0.5f}, {0.5f}},
        {"above 1 is clamped, then 1 is no change", {2.0f, 1.0f}, {1.0f}},
        {"below -1 is clamped", {-3.0f, -1.0f, 0.0f}, {-1.0f, 0.0f}},
        {"0 on a fresh channel is no change", {0.0f, 0.25f}, {0.25f}},
        {"not-a-number counts as 0", {0.5f, std::numeric_limits<float>::quiet_NaN(), 0.0f}, {0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        // A new manager for each row starts the channel at 0 again, which the fresh channel row
        // relies on, and keeps the previous row's recorder out of the listener list.
        InputManager fresh;
        fresh.PostResolved();
        Recorder recorder;
        // With true here every list would begin with an extra 0, the value of a channel not yet
        // raised.
        fresh.SubscribeToInputEvent(InputType::Shoot, recorder.Action(), false);
        for (float value : c.raised) {
            // The comparison is made after clamping: 2.0 is stored as 1.0, so the following 1.0 is
            // no change. In the last row not-a-number is delivered as 0 after 0.5, and the real 0
            // then adds nothing.
            fresh.RaiseInputEvent(InputType::Shoot, value);
        }
        EXPECT_EQ(recorder.heard, c.heard) << c.name;
    }
}

// Both ways of raising compare against the same stored value: 1.0 is heard, true is already 1, the
// first false is heard as 0 and the second is silent.
TEST_F(InputManagerTest, LogicalValuesAreOneAndZeroAndShareTheLastValue)
{
    Recorder recorder;
    manager->SubscribeToInputEvent(InputType::Jump, recorder.Action(), false);
    manager->RaiseInputEvent(InputType::Jump, 1.0f);
    manager->RaiseLogicalInputEvent(InputType::Jump, true); // already 1
    manager->RaiseLogicalInputEvent(InputType::Jump, false);
    manager->RaiseLogicalInputEvent(InputType::Jump, false);
    EXPECT_EQ(recorder.heard, (std::vector<float>{1.0f, 0.0f}));
}

TEST_F(InputManagerTest, OnlyTheNewListenerHearsTheLastValueOnSubscribing)
{
    Recorder early;
    Recorder late;
    Recorder quiet;
    // Subscribed before the raise, so a replay sent to the whole channel instead of the new
    // listener would show up here as a second 0.75.
    manager->SubscribeToInputEvent(InputType::Sprint, early.Action(), false);
    Recorder fresh;
    manager->SubscribeToInputEvent(InputType::Aim, fresh.Action(), true);
    EXPECT_EQ(fresh.heard, (std::vector<float>{0.0f})) << "a channel never raised has 0";

    manager->RaiseInputEvent(InputType::Sprint, 0.75f);
    manager->SubscribeToInputEvent(InputType::Sprint, late.Action(), true);
    manager->SubscribeToInputEvent(InputType::Sprint, quiet.Action(), false);
    EXPECT_EQ(late.heard, (std::vector<float>{0.75f}));
    EXPECT_TRUE(quiet.heard.empty());
    EXPECT_EQ(early.heard, (std::vector<float>{0.75f})) << "the others are not called again";
}

TEST_F(InputManagerTest, ListenersRunInSubscriptionOrder)
{
    std::vector<int> order;
    struct Tagged {
        std::vector<int>* order;
        int tag;
        void Hear(const float&) { order->push_back(tag); }
    };
    Tagged a{&order, 1}, b{&order, 2}, c{&order, 3};
    // The order 2, 1, 3 follows neither the tags nor the declarations, so a list sorted by either
    // would fail.
    for (Tagged* t : {&b, &a, &c}) {
        manager->SubscribeToInputEvent(InputType::Interact, InputAction::Bind(t, &Tagged::Hear), false);
    }
    manager->RaiseInputEvent(InputType::Interact, 1.0f);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
}

TEST_F(InputManagerTest, AnEmptiedChannelStillStoresItsValue)
{
    Recorder recorder;
    manager->SubscribeToInputEvent(InputType::Vertical, recorder.Action(), false);
    // The action passed here is a second, equal object, so removal works by comparison and needs
    // no handle from subscribing.
    manager->UnsubscribeFromInputEvent(InputType::Vertical, recorder.Action());
    manager->UnsubscribeFromInputEvent(InputType::Vertical, recorder.Action()); // missing: no change
    manager->RaiseInputEvent(InputType::Vertical, -0.5f);
    EXPECT_TRUE(recorder.heard.empty());
    // Raising stores the value even with nobody subscribed; the late listener below depends on
    // that.
    EXPECT_FLOAT_EQ(manager->LastValue(InputType::Vertical), -0.5f);
    Recorder late;
    manager->SubscribeToInputEvent(InputType::Vertical, late.Action(), true);
    EXPECT_EQ(late.heard, (std::vector<float>{-0.5f})) << "the value survives its listeners";
}

TEST_F(InputManagerTest, ChangesToTheListenersDuringARaiseTakeEffectSafely)
{
    // The first listener removes the second and adds a third: the second is not called, the third
    // waits for the next raise.
    struct Meddler {
        InputManager* manager;
        Recorder* victim;
        Recorder* newcomer;
        // Limits the changes to the first raise. The meddler stays subscribed and hears the second
        // raise too, where it would otherwise subscribe the newcomer again.
        int calls = 0;
        void Hear(const float&)
        {
            if (++calls == 1) {
                manager->UnsubscribeFromInputEvent(InputType::Fire2, victim->Action());
                manager->SubscribeToInputEvent(InputType::Fire2, newcomer->Action(), false);
            }
        }
    };
    Recorder victim, newcomer;
    Meddler meddler{manager, &victim, &newcomer};
    // Has to be subscribed before the victim: listeners run in order, so the victim is still
    // waiting for its turn when it is removed.
    manager->SubscribeToInputEvent(InputType::Fire2, InputAction::Bind(&meddler, &Meddler::Hear), false);
    manager->SubscribeToInputEvent(InputType::Fire2, victim.Action(), false);
    manager->RaiseInputEvent(InputType::Fire2, 1.0f);
    EXPECT_TRUE(victim.heard.empty());
    EXPECT_TRUE(newcomer.heard.empty());
    // The value must differ from the stored 1, or nothing would be delivered and the newcomer
    // would stay empty.
    manager->RaiseInputEvent(InputType::Fire2, 0.0f);
    EXPECT_EQ(newcomer.heard, (std::vector<float>{0.0f}));
    // The meddler and the newcomer remain.
    EXPECT_EQ(manager->Channel(InputType::Fire2)->ListenerCount(), 2u);
}

TEST_F(InputManagerTest, AListenerMayRaiseAnotherChannel)
{
    struct Relay {
        InputManager* manager;
        // Raises a second channel while the first is still delivering, so the inner raise runs
        // nested inside the outer one.
        void Hear(const float& value) { manager->RaiseInputEvent(InputType::Ability2, value); }
    };
    Relay relay{manager};
    Recorder recorder;
    manager->SubscribeToInputEvent(InputType::Ability1, InputAction::Bind(&relay, &Relay::Hear), false);
    manager->SubscribeToInputEvent(InputType::Ability2, recorder.Action(), false);
    manager->RaiseInputEvent(InputType::Ability1, 1.0f);
    EXPECT_EQ(recorder.heard, (std::vector<float>{1.0f}));
}

TEST_F(InputManagerTest, ListenersOfGoneObjectsAreSkipped)
{
    // A component rather than a plain struct, because the case is about a listener whose scene
    // object is destroyed while its subscription remains.
    struct Listening final : engine::Component {
        std::vector<float> heard;
        void Hear(const float& value) { heard.push_back(value); }
    };
    engine::SceneObject* object = engine.CreateObject("Listener");
    auto* listener = object->AddComponent<Listening>();
    manager->SubscribeToInputEvent(InputType::Dive, InputAction::Bind(listener, &Listening::Hear), false);
    engine.Destroy(object);
    // One step runs between the destruction and the raise.
    engine.Step(0.02f);
    // The listener is not read afterwards, since it belonged to the destroyed object; the test
    // checks only that the raise does not throw.
    EXPECT_NO_THROW(manager->RaiseInputEvent(InputType::Dive, 1.0f));
}

TEST_F(InputManagerTest, ASubscriberBeforeSetUpFindsItsChannel)
{
    InputManager early;
    Recorder recorder;
    // No set-up has run on this manager yet, so subscribing itself has to provide the channel.
    early.SubscribeToInputEvent(InputType::MiniGameEnd, recorder.Action(), false);
    early.PostResolved(); // keeps the channels the listener made
    early.RaiseInputEvent(InputType::MiniGameEnd, 1.0f);
    EXPECT_EQ(recorder.heard, (std::vector<float>{1.0f}));
}

TEST_F(InputManagerTest, KindsWithoutAChannelAreRefusedWithAnError)
{
    engine::ScopedLogCapture log;
    Recorder recorder;
    for (int number : {-1, 22, 24, 31}) {
        const auto type = static_cast<InputType>(number);
        // Asks for the last value as well, so an empty recorder shows that a refused subscription
        // does not deliver even the starting 0.
        manager->SubscribeToInputEvent(type, recorder.Action(), true);
        manager->RaiseInputEvent(type, 1.0f);
        EXPECT_EQ(manager->Channel(type), nullptr) << number;
    }
    EXPECT_TRUE(recorder.heard.empty());
    // Four numbers times two refused calls, subscribe and raise. Looking up a missing channel
    // returns null and adds no line.
    EXPECT_EQ(log.Lines().size(), 8u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no input channel 22 to raise"));
    EXPECT_NE(manager->Channel(InputType::Lean), nullptr);
    EXPECT_NE(manager->Channel(InputType::Parachute), nullptr);
}

TEST_F(InputManagerTest, TheStandaloneManagerSwitchesTheFlagOff)
{
    // Switched on first, so that the false at the end proves a change.
    manager->SetStandaloneInputsStatus(true);
    engine::SceneObject* object = engine.CreateObject("Standalone");
    auto* standalone = object->AddComponent<StandaloneInputsManager>();
    engine::TypeOf<StandaloneInputsManager>();
    const engine::FieldInfo* field = engine::TypeOf<StandaloneInputsManager>().FindField("inputManager");
    ASSERT_NE(field, nullptr);
    // The view is taken from the interface pointer, not from the concrete manager, and is then
    // passed as a span of one element.
    const engine::ObjectView view = engine::ObjectView::From(static_cast<IInputManager*>(manager));
    ASSERT_TRUE(field->SetInjected(standalone, std::span<const engine::ObjectView>(&view, 1)));
    // Has to follow the injection, because this call reaches the manager through the injected
    // field.
    standalone->PostResolved();
    EXPECT_FALSE(manager->GetStandaloneInputsStatus());
}

} // namespace
