#include "game/framework/events/EventController.h"
#include "game/framework/events/EventFamilies.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Zumbra::Velk::Common::EventController;
using Zumbra::Velk::Global::Scenes::SceneEvent;
using Zumbra::Velk::Global::Scenes::SceneEventParametrs;
using Zumbra::Velk::Global::Scenes::UnloadSceneEvent;

namespace {

using Controller = EventController<PoliceEvent, PoliceEventParametrs>;
using PoliceListener = Listener<PoliceEventParametrs>;

/// A listening party that records its calls into a shared log and may run an extra action.
struct Party {
    Party(std::string n, std::vector<std::string>* log) : name(std::move(n)), calls(log) {}
    std::string name;
    std::vector<std::string>* calls = nullptr;
    std::function<void()> action;
    ListenerLifetime life;

    void OnEvent(const PoliceEventParametrs&)
    {
        calls->push_back(name);
        if (action) {
            action();
        }
    }
    PoliceListener Bound() { return PoliceListener::Bind(this, &Party::OnEvent, life); }
};

/// A scene manager stand-in owning the scene family.
class FakeSceneManager final : public Zumbra::Velk::Global::Scenes::ILoadSceneManager {
public:
    FakeSceneManager() : controller_(nullptr, false) {}
    void AddListenerOf(std::type_index e, const Listener<SceneEventParametrs>& l, EventContextType c) override
    {
        controller_.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<SceneEventParametrs>& l, EventContextType c) override
    {
        controller_.RemoveListenerOf(e, l, c);
    }
    void Unload() { controller_.RaiseEvent<UnloadSceneEvent>({}); }

private:
    EventController<SceneEvent, SceneEventParametrs> controller_;
};

struct EventControllerTest : ::testing::Test {
    std::vector<std::string> calls;
    Controller controller;
    Party a{"A", &calls}, b{"B", &calls}, c{"C", &calls}, d{"D", &calls};
};

} // namespace

TEST_F(EventControllerTest, SceneListenersFirstThenGlobalNewestFirst)
{
    controller.AddListener<PoliceStarsChangeEvent>(a.Bound(), EventContextType::Global);
    controller.AddListener<PoliceStarsChangeEvent>(b.Bound(), EventContextType::Global);
    controller.AddListener<PoliceStarsChangeEvent>(c.Bound(), EventContextType::Global);
    controller.AddListener<PoliceStarsChangeEvent>(d.Bound(), EventContextType::Scene);
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    EXPECT_EQ(calls, (std::vector<std::string>{"D", "C", "B", "A"}));
}

TEST_F(EventControllerTest, EventClassesAreExact)
{
    controller.AddListener<PoliceEvent>(a.Bound(), EventContextType::Global);
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    controller.RaiseEvent<PolicePlayerInSearchRadiusEvent>({});
    EXPECT_TRUE(calls.empty());
    controller.RaiseEvent<PoliceEvent>({});
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EventControllerTest, RemovalsDuringARaiseNeverCallAListenerTwice)
{
    // The newest removes the oldest: the newest and the middle run once each, the oldest not at all.
    controller.AddListener<PoliceStarsChangeEvent>(a.Bound(), EventContextType::Global);
    controller.AddListener<PoliceStarsChangeEvent>(b.Bound(), EventContextType::Global);
    controller.AddListener<PoliceStarsChangeEvent>(c.Bound(), EventContextType::Global);
    c.action = [&] { controller.RemoveListener<PoliceStarsChangeEvent>(a.Bound(), EventContextType::Global); };
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "B"}));
}

TEST_F(EventControllerTest, SelfRemovalAndMutualRemovalKeepTheWalkSound)
{
    controller.AddListener<PoliceStarsChangeEvent>(a.Bound(), EventContextType::Global);
    controller.AddListener<PoliceStarsChangeEvent>(b.Bound(), EventContextType::Global);
    controller.AddListener<PoliceStarsChangeEvent>(c.Bound(), EventContextType::Global);
    b.action = [&] { controller.RemoveListener<PoliceStarsChangeEvent>(b.Bound(), EventContextType::Global); };
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A"}));

    calls.clear();
    engine::ScopedLogCapture log;
    // The two remaining listeners remove each other and themselves.
    const auto both = [&] {
        controller.RemoveListener<PoliceStarsChangeEvent>(a.Bound(), EventContextType::Global);
        controller.RemoveListener<PoliceStarsChangeEvent>(c.Bound(), EventContextType::Global);
    };
    a.action = both;
    c.action = both;
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    EXPECT_EQ(calls, (std::vector<std::string>{"C"}));
    EXPECT_EQ(controller.ListenerCount<PoliceStarsChangeEvent>(EventContextType::Global), 0u);
}

TEST_F(EventControllerTest, ListenersAddedDuringARaiseWaitForTheNext)
{
    controller.AddListener<PoliceStarsChangeEvent>(a.Bound(), EventContextType::Global);
    a.action = [&] {
        controller.AddListener<PoliceStarsChangeEvent>(b.Bound(), EventContextType::Global);
        controller.AddListener<PoliceStarsChangeEvent>(c.Bound(), EventContextType::Scene);
    };
    engine::ScopedLogCapture log;
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
    calls.clear();
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(EventControllerTest, DuplicateAndUnknownListenersOnlyWarn)
{
    engine::ScopedLogCapture log;
    controller.AddListener<PoliceStarsChangeEvent>(a.Bound(), EventContextType::Global);
    controller.AddListener<PoliceStarsChangeEvent>(a.Bound(), EventContextType::Global);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Multiple subscribe!"));
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    EXPECT_EQ(calls.size(), 1u);
    controller.RemoveListener<PoliceStarsChangeEvent>(a.Bound(), EventContextType::Scene);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Remove unhandled action!"));
    controller.RaiseEvent<PolicePlayerInSearchRadiusEvent>({}); // never subscribed: nothing happens
}

TEST_F(EventControllerTest, AThrowingListenerIsLoggedAndTheRaiseGoesOn)
{
    controller.AddListener<PoliceStarsChangeEvent>(a.Bound(), EventContextType::Global);
    controller.AddListener<PoliceStarsChangeEvent>(b.Bound(), EventContextType::Global);
    b.action = [] { throw std::runtime_error("boom"); };
    engine::ScopedLogCapture log;
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "boom"));
}

TEST_F(EventControllerTest, AGoneOwnerIsNeverCalled)
{
    auto gone = std::make_unique<Party>("G", &calls);
    controller.AddListener<PoliceStarsChangeEvent>(gone->Bound(), EventContextType::Global);
    controller.AddListener<PoliceStarsChangeEvent>(a.Bound(), EventContextType::Global);
    gone.reset();
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
    EXPECT_EQ(controller.ListenerCount<PoliceStarsChangeEvent>(EventContextType::Global), 1u) << "pruned";
}

namespace {
class ListeningComponent final : public engine::Component {
public:
    int heard = 0;
    void OnStars(const PoliceEventParametrs&) { ++heard; }
};
} // namespace

TEST_F(EventControllerTest, ADestroyedComponentOwnerIsNeverCalledInEitherContext)
{
    engine::Engine engine;
    auto* listener = engine.CreateObject("Listener")->AddComponent<ListeningComponent>();
    for (EventContextType context : {EventContextType::Scene, EventContextType::Global}) {
        controller.AddListener<PoliceStarsChangeEvent>(PoliceListener::Bind(listener, &ListeningComponent::OnStars), context);
    }
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    EXPECT_EQ(listener->heard, 2);
    engine.DestroyImmediate(listener->GetSceneObject());
    engine.Step(0.02f); // memory released at a safe point
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    EXPECT_EQ(controller.ListenerCount<PoliceStarsChangeEvent>(EventContextType::Scene), 0u);
    EXPECT_EQ(controller.ListenerCount<PoliceStarsChangeEvent>(EventContextType::Global), 0u);
}

TEST_F(EventControllerTest, SceneUnloadClearsSceneSubscriptionsOfAutoClearingControllersOnly)
{
    FakeSceneManager scenes;
    Controller clearing(&scenes, true);
    Controller keeping(nullptr, false);
    for (Controller* each : {&clearing, &keeping}) {
        each->AddListener<PoliceStarsChangeEvent>(a.Bound(), EventContextType::Scene);
        each->AddListener<PoliceStarsChangeEvent>(b.Bound(), EventContextType::Global);
    }
    scenes.Unload();
    clearing.RaiseEvent<PoliceStarsChangeEvent>({});
    EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
    calls.clear();
    keeping.RaiseEvent<PoliceStarsChangeEvent>({});
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}

TEST_F(EventControllerTest, ADestroyedControllerLeavesNoLiveUnloadHandler)
{
    FakeSceneManager scenes;
    {
        Controller shortLived(&scenes, true);
    }
    scenes.Unload(); // must not touch the destroyed controller
    SUCCEED();
}
