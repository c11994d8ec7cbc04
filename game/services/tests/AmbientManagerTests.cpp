#include "game/services/sound/AmbientManager.h"

#include "engine/core/Engine.h"
#include "game/services/tests/ServiceDoubles.h"

#include <gtest/gtest.h>

using namespace services2_test;
using namespace Zumbra::Velk::Global::Ambient;
using Zumbra::Velk::Global::Sound::SoundInfo;
using Zumbra::Velk::Global::Sound::SoundManager;

namespace {

TEST(AmbientManager, ChoosingTheSound)
{
    const std::vector<BoundSound> boxes{{"Park", {0, 0, 0}, {10, 10, 10}}, {"Lake", {5, 0, 5}, {20, 10, 20}}};
    const std::vector<PointSound> points{{{100, 0, 0}, "Sea"}, {{-100, 0, 0}, "City"}};
    struct Case {
        engine::Vector3 position;
        const char* expected;
    };
    const Case cases[] = {
        {{1, 1, 1}, "Park"},
        {{6, 1, 6}, "Park"},    // in both boxes: the first listed decides
        {{15, 1, 15}, "Lake"},
        {{0, 1, 1}, "City"},    // on a face: not inside; both points equally far, the later wins
        {{60, 20, 0}, "Sea"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AmbientManager::ChooseSound(boxes, points, c.position).value_or("-"), c.expected)
            << c.position.x << "," << c.position.y << "," << c.position.z;
    }
    EXPECT_FALSE(AmbientManager::ChooseSound({}, {}, {}).has_value());
}

// Counts the searches handed to the worker and runs each at once.
struct CountingWorker final : Zumbra::Velk::Global::ExternalThreadExecuter::IExternalThreadExecuter {
    int handed = 0;
    void Run(std::function<void(Zumbra::Velk::Global::ExternalThreadExecuter::ExecuteInfo&)> action,
             Zumbra::Velk::Common::EventController::EventContextType) override
    {
        ++handed;
        Zumbra::Velk::Global::ExternalThreadExecuter::ExecuteInfo info;
        action(info);
    }
};

// Keeps the searches handed to it until the test runs them, as a busy worker would.
struct HoldingWorker final : Zumbra::Velk::Global::ExternalThreadExecuter::IExternalThreadExecuter {
    std::vector<std::function<void(Zumbra::Velk::Global::ExternalThreadExecuter::ExecuteInfo&)>> held;
    void Run(std::function<void(Zumbra::Velk::Global::ExternalThreadExecuter::ExecuteInfo&)> action,
             Zumbra::Velk::Common::EventController::EventContextType) override
    {
        held.push_back(std::move(action));
    }
    void RunAll()
    {
        Zumbra::Velk::Global::ExternalThreadExecuter::ExecuteInfo info;
        auto tasks = std::move(held);
        held.clear();
        for (auto& task : tasks) {
            task(info);
        }
    }
};

struct AmbientWorld {
    engine::Engine engine;
    FakePreferences prefs;
    FakeDatabases databases;
    FakeSceneManager scenes;
    FakeSourcePool pool;
    SoundManager sound;
    AmbientManager ambient;
    engine::Vector3 player{1, 1, 1};

    AmbientWorld()
    {
        for (const char* type : {"Park", "Sea", "City"}) {
            auto info = std::make_unique<SoundInfo>();
            info->soundType = type;
            info->sourceTemplate.Loop = true;
            info->clips.push_back({type, 20.0f});
            databases.Add(std::move(info));
        }
        auto location = std::make_unique<LocationAmbient>();
        location->LocationName = "Location/City";
        location->BoundSoundList = {{"Park", {0, 0, 0}, {10, 10, 10}}, {"None", {50, 0, 50}, {60, 10, 60}}};
        location->PointSoundList = {{{100, 0, 0}, "Sea"}, {{-100, 0, 0}, "City"}};
        databases.Add(std::move(location));
        scenes.location = "Location/City";
        sound.poolManager = &pool;
        sound.preferenceManager = &prefs;
        sound.databaseManager = &databases;
        sound.PostResolved();
        ambient.soundManager = &sound;
        ambient.databaseManager = &databases;
        ambient.loadSceneManager = &scenes;
        ambient.playerPosition = [this] { return player; };
        ambient.PostResolved();
    }
    void Frames(int n, float dt = 0.25f)
    {
        for (int i = 0; i < n; ++i) {
            engine.Step(dt);
            ambient.OnUpdate();
            sound.MUpdate();
        }
    }
};

TEST(AmbientManager, FirstChoicePlaysThenChangesCrossfadeAndPauseHoldsChoices)
{
    AmbientWorld w;
    w.Frames(3);
    EXPECT_EQ(w.ambient.CurrentAmbientId(), -1) << "inactive until the location loads";
    w.scenes.Raise<Zumbra::Velk::Global::Scenes::LoadSceneEvent>(Scenes::SceneType::Location);
    w.Frames(1);
    EXPECT_EQ(w.ambient.CurrentAmbient(), "Park");
    const int first = w.ambient.CurrentAmbientId();
    EXPECT_TRUE(w.sound.IsActive(first));
    w.Frames(10); // staying in the box changes nothing
    EXPECT_EQ(w.ambient.CurrentAmbientId(), first);

    w.player = {90, 0, 0};
    w.engine.Clock().SetTimeScale(0.0f);
    w.Frames(20);
    EXPECT_EQ(w.ambient.CurrentAmbient(), "Park") << "no choice while paused";
    w.engine.Clock().SetTimeScale(1.0f);
    w.Frames(6);
    EXPECT_EQ(w.ambient.CurrentAmbient(), "Park");
    w.Frames(1); // 4 s of game time after the last choice
    EXPECT_EQ(w.ambient.CurrentAmbient(), "Sea");
    EXPECT_TRUE(w.sound.IsActive(first)) << "fading out, not cut";
    w.Frames(10);
    EXPECT_FALSE(w.sound.IsActive(first)) << "the crossfade ended the old ambience";
}

TEST(AmbientManager, WhenTheOldAmbienceEndedTheNewOnePlaysDirectly)
{
    AmbientWorld w;
    w.scenes.Raise<Zumbra::Velk::Global::Scenes::LoadSceneEvent>(Scenes::SceneType::Location);
    w.Frames(1);
    const int park = w.ambient.CurrentAmbientId();
    w.sound.Stop(park);
    w.Frames(1);
    ASSERT_FALSE(w.sound.IsActive(park));
    w.player = {-90, 0, 0};
    w.Frames(16);
    EXPECT_EQ(w.ambient.CurrentAmbient(), "City");
    EXPECT_TRUE(w.sound.IsActive(w.ambient.CurrentAmbientId()));
    EXPECT_EQ(w.sound.CrossfadeCount(), 0u);
}

TEST(AmbientManager, LocationWithoutEntryFailsAtLoad)
{
    AmbientWorld w;
    w.scenes.location = "Location/Nowhere";
    engine::ScopedLogCapture log; // the event bus logs the listener's failure
    w.scenes.Raise<Zumbra::Velk::Global::Scenes::LoadSceneEvent>(Scenes::SceneType::Location);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Location/Nowhere"));
    w.Frames(2);
    EXPECT_EQ(w.ambient.CurrentAmbientId(), -1);
}

// The worker's answer depends only on the position, the lists and the current ambience: a choice with none of
// them changed since the last hand-over is not handed over again, but a start that failed is tried again.
TEST(AmbientManager, AChoiceWithNothingNewIsNotHandedOverAgain)
{
    AmbientWorld w;
    CountingWorker worker;
    w.ambient.externalThreadExecuter = &worker;
    w.scenes.Raise<Zumbra::Velk::Global::Scenes::LoadSceneEvent>(Scenes::SceneType::Location);
    w.Frames(1);
    EXPECT_EQ(w.ambient.CurrentAmbient(), "Park");
    EXPECT_EQ(worker.handed, 1);
    w.Frames(16 * 3); // three more choices from the same spot: once more (the ambience changed), then none
    EXPECT_EQ(worker.handed, 2);
    w.player = {2, 1, 1};
    w.Frames(16);
    EXPECT_EQ(worker.handed, 3) << "moved within the box";
    EXPECT_EQ(w.ambient.CurrentAmbient(), "Park");

    w.player = {55, 1, 55}; // a box whose sound is refused
    w.Frames(16);
    EXPECT_EQ(worker.handed, 4);
    w.Frames(16);
    EXPECT_EQ(worker.handed, 5) << "the failed start is tried again from the same spot";
    EXPECT_EQ(w.ambient.CurrentAmbient(), "Park");
}

// A search that waits on a busy worker takes the newest position when it runs, a second choice meanwhile queues
// nothing more, and a search still held when its manager is gone does nothing when it finally runs.
TEST(AmbientManager, ASearchWaitingOnTheWorkerReadsTheNewestInputsAndOutlivesItsManagerHarmlessly)
{
    HoldingWorker worker;
    {
        AmbientWorld w;
        w.ambient.externalThreadExecuter = &worker;
        w.scenes.Raise<Zumbra::Velk::Global::Scenes::LoadSceneEvent>(Scenes::SceneType::Location);
        w.Frames(1);
        ASSERT_EQ(worker.held.size(), 1u);
        w.player = {90, 0, 0};
        w.Frames(17); // the next choice, 4 s later
        EXPECT_EQ(worker.held.size(), 1u) << "the queued search takes the new position instead";
        worker.RunAll();
        EXPECT_EQ(w.ambient.CurrentAmbient(), "Sea") << "searched from where the player stands now, not (1, 1, 1)";

        w.player = {-90, 0, 0};
        w.Frames(17); // the next choice, 4 s later
        ASSERT_EQ(worker.held.size(), 1u);
    }
    worker.RunAll(); // its manager is gone: nothing to change, nothing touched

    AmbientWorld next; // a new manager takes the freed hand-over and chooses as usual
    next.scenes.Raise<Zumbra::Velk::Global::Scenes::LoadSceneEvent>(Scenes::SceneType::Location);
    next.Frames(1);
    EXPECT_EQ(next.ambient.CurrentAmbient(), "Park");
}

} // namespace
