/*
 * Pins down the order, reentrancy and lifetime rules of the event controller. Listeners subscribe
 * per event class and per context, scene or global, and a raise walks the scene list first and
 * then the global one, newest entry first. Parties write their names into one shared log, so the
 * content of that log is the call order, and an optional action lets a listener change the lists
 * during the walk. The later tests let owners, components and controllers die while still
 * subscribed, and check that their entries are skipped and dropped.
 */
#include "game/framework/events/EventController.h"
#include "game/framework/events/EventFamilies.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <utility>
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
    // The log is borrowed, not owned, and has to outlive the party.
    Party(std::string n, std::vector<std::string>* log) : name(std::move(n)), calls(log) {}
    std::string name;
    std::vector<std::string>* calls = nullptr;
    std::function<void()> action;
    // Handed to each listener bound below, so that the controller can tell a destroyed party from
    // a live one without touching the party itself.
    ListenerLifetime life;

    // Logs before running the action, so a call is on record even when the action throws or
    // removes this very listener.
    void OnEvent(const PoliceEventParametrs&)
    {
        calls->push_back(name);
        if (action) {
            action();
        }
    }
    // Makes a new listener on each call. A later Bound() can still remove an earlier subscription,
    // because listeners are matched by object and method and not by the listener instance.
    PoliceListener Bound() { return PoliceListener::Bind(this, &Party::OnEvent, life); }
};

/// A scene manager stand-in owning the scene family.
class FakeSceneManager final : public Zumbra::Velk::Global::Scenes::ILoadSceneManager {
public:
    // Built without a scene manager and without automatic clearing: this controller is itself the
    // source of the unload event.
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
    // Looks at the global context, which is where an auto-clearing controller places its unload
    // handler.
    std::size_t UnloadListeners() const { return controller_.ListenerCount<UnloadSceneEvent>(EventContextType::Global); }

private:
    EventController<SceneEvent, SceneEventParametrs> controller_;
};

/// One place in memory that holds successive objects, so that a new owner has a gone owner's address.
template <class T>
class SameAddress {
public:
    SameAddress() = default;
    // object_ points into this object's own storage; a copy would point into the other one and
    // destroy its object a second time.
    SameAddress(const SameAddress&) = delete;
    SameAddress& operator=(const SameAddress&) = delete;
    ~SameAddress() { Reset(); }
    // Ends the old object before building the next in the same bytes, so its destructor runs and
    // its lifetime is over by the time the successor exists.
    template <class... Args>
    T& Emplace(Args&&... args)
    {
        Reset();
        // The global form with a void pointer selects plain placement new, even for a T with an
        // operator new of its own.
        object_ = ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
        return *object_;
    }
    void Reset()
    {
        // The null check allows repeated calls, such as an explicit Reset followed by the
        // destructor.
        if (object_ != nullptr) {
            object_->~T();
            object_ = nullptr;
        }
    }
    T* operator->() { return object_; }

private:
    // Raw bytes with the alignment of T, so no T exists until Emplace is called.
    alignas(T) unsigned char storage_[sizeof(T)];
    T* object_ = nullptr;
};

// Member order matters: the log comes first because the parties point to it, and the parties,
// declared last, are destroyed while the controller still exists.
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
    // D comes from the scene context; the global entries were added as A, B, C and are walked
    // backwards.
    EXPECT_EQ(calls, (std::vector<std::string>{"D", "C", "B", "A"}));
}

TEST_F(EventControllerTest, EventClassesAreExact)
{
    // Subscribing to the family class is no catch-all: the two specific events leave the log
    // empty, and only a raise of PoliceEvent itself is heard.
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
    // With the list [A, B, C] the walk starts at C, index 2. Removing A shifts the rest to [B, C],
    // so a bare index walk stepping to index 1 would meet C again and call it twice.
    c.action = [&] { controller.RemoveListener<PoliceStarsChangeEvent>(a.Bound(), EventContextType::Global); };
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "B"}));
}

TEST_F(EventControllerTest, SelfRemovalAndMutualRemovalKeepTheWalkSound)
{
    controller.AddListener<PoliceStarsChangeEvent>(a.Bound(), EventContextType::Global);
    controller.AddListener<PoliceStarsChangeEvent>(b.Bound(), EventContextType::Global);
    controller.AddListener<PoliceStarsChangeEvent>(c.Bound(), EventContextType::Global);
    // B drops out in the middle of its own call, and A, which is next in the walk, still has to be
    // reached.
    b.action = [&] { controller.RemoveListener<PoliceStarsChangeEvent>(b.Bound(), EventContextType::Global); };
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A"}));

    calls.clear();
    engine::ScopedLogCapture log;
    // The two remaining listeners remove each other and themselves.
    const auto both = [&] {
        // Whichever of the two runs first empties the list. That is C, the newer one, so A is
        // removed before its turn and the log holds C alone.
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
    // The second raise runs A's action again and subscribes B and C once more, which draws
    // duplicate warnings; the capture is in place for those.
    engine::ScopedLogCapture log;
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
    calls.clear();
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    // C leads because it sits in the scene context, and B precedes A because it was added later.
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(EventControllerTest, DuplicateAndUnknownListenersOnlyWarn)
{
    engine::ScopedLogCapture log;
    controller.AddListener<PoliceStarsChangeEvent>(a.Bound(), EventContextType::Global);
    controller.AddListener<PoliceStarsChangeEvent>(a.Bound(), EventContextType::Global);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Multiple subscribe!"));
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    // The refused duplicate left a single entry, hence a single call.
    EXPECT_EQ(calls.size(), 1u);
    // The contexts keep separate lists: A is subscribed globally, so a removal from the scene
    // context finds nothing and warns.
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
    // Held on the heap so that it can die before the controller does. Its entry stays in the list
    // until the raise reaches it, which is why the count is read after the raise.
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
        // Bound without a ListenerLifetime, unlike Party, so here the liveness check has to come
        // from the component itself. The same listener may sit in both contexts without counting
        // as a duplicate, and one raise therefore reaches it twice.
        controller.AddListener<PoliceStarsChangeEvent>(PoliceListener::Bind(listener, &ListeningComponent::OnStars), context);
    }
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    EXPECT_EQ(listener->heard, 2);
    engine.DestroyImmediate(listener->GetSceneObject());
    engine.Step(0.02f); // memory released at a safe point
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    // The listener pointer is dangling by now, so heard can't be read again; the emptied lists
    // serve as the evidence instead.
    EXPECT_EQ(controller.ListenerCount<PoliceStarsChangeEvent>(EventContextType::Scene), 0u);
    EXPECT_EQ(controller.ListenerCount<PoliceStarsChangeEvent>(EventContextType::Global), 0u);
}

TEST_F(EventControllerTest, SceneUnloadClearsSceneSubscriptionsOfAutoClearingControllersOnly)
{
    FakeSceneManager scenes;
    // Both controllers get the same subscriptions, so any difference after the unload comes from
    // these constructor arguments.
    Controller clearing(&scenes, true);
    Controller keeping(nullptr, false);
    for (Controller* each : {&clearing, &keeping}) {
        each->AddListener<PoliceStarsChangeEvent>(a.Bound(), EventContextType::Scene);
        each->AddListener<PoliceStarsChangeEvent>(b.Bound(), EventContextType::Global);
    }
    scenes.Unload();
    clearing.RaiseEvent<PoliceStarsChangeEvent>({});
    // The unload took A from the scene context and left the global B in place.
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
        EXPECT_EQ(scenes.UnloadListeners(), 1u);
    }
    scenes.Unload(); // the dead handler is dropped, not called
    // Destroying the controller only marks its handler as dead; the raise inside Unload removes
    // the entry, so the count is read after it.
    EXPECT_EQ(scenes.UnloadListeners(), 0u);
}

// Owners that are gone leave entries behind until a raise prunes them; a new owner built at the same address
// (same object, same method) must still be able to subscribe and must be heard.
TEST_F(EventControllerTest, ANewOwnerAtAGoneOwnersAddressSubscribesAndHears)
{
    SameAddress<Party> reused;
    reused.Emplace("old", &calls);
    controller.AddListener<PoliceStarsChangeEvent>(reused->Bound(), EventContextType::Global);
    reused.Reset();
    reused.Emplace("new", &calls);
    engine::ScopedLogCapture log;
    // The dead entry of the old party is still listed with the same address and method. A match on
    // those two alone would take this for a duplicate and refuse it.
    controller.AddListener<PoliceStarsChangeEvent>(reused->Bound(), EventContextType::Global);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Multiple subscribe!"));
    controller.RaiseEvent<PoliceStarsChangeEvent>({});
    EXPECT_EQ(calls, (std::vector<std::string>{"new"}));

    // Removing through the new owner takes its own entry, not a dead one.
    reused.Reset();
    reused.Emplace("newer", &calls);
    controller.AddListener<PoliceStarsChangeEvent>(reused->Bound(), EventContextType::Global);
    controller.RemoveListener<PoliceStarsChangeEvent>(reused->Bound(), EventContextType::Global);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Remove unhandled action!"));
    // No raise has run since the second owner died, so its dead entry must not show up in the
    // count either.
    EXPECT_EQ(controller.ListenerCount<PoliceStarsChangeEvent>(EventContextType::Global), 0u);

    // The same holds for a controller's own unload handler: a controller rebuilt in place still clears.
    FakeSceneManager scenes;
    // Declared after scenes, so the controller in it is destroyed before the manager it was given.
    SameAddress<Controller> rebuilt;
    rebuilt.Emplace(&scenes, true);
    rebuilt.Reset();
    // The first controller's unload handler is still listed under this address, so the second one
    // has to register its own beside it or its scene list would survive the unload.
    rebuilt.Emplace(&scenes, true);
    rebuilt->AddListener<PoliceStarsChangeEvent>(a.Bound(), EventContextType::Scene);
    scenes.Unload();
    calls.clear();
    rebuilt->RaiseEvent<PoliceStarsChangeEvent>({});
    EXPECT_TRUE(calls.empty()) << "the rebuilt controller's scene subscriptions were cleared";
    // The capture has been open since the first reuse, so this covers the rebuilt controller's
    // unload handler as well.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Multiple subscribe!"));
}
