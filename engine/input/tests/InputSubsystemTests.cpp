/*
 * Checks the input subsystem inside running engines: scripted events reach components in their own
 * frame, script files load or fail with a message, and engines do not share input. Watcher
 * components record what Input answers in OnUpdate, and the tests compare the records after
 * RunFrames.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSubsystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace engine;

namespace {

// Reads input the way game code does: in its per-frame callback.
class TouchWatcher final : public Component {
public:
    std::vector<TouchPhase> phases;
    int backPresses = 0;
    void OnUpdate() override
    {
        // Frames without a touch record nothing, so the list holds only the life of the touch.
        if (Input::TouchCount() > 0)
            phases.push_back(Input::GetTouch(0).phase);
        if (Input::BackPressed())
            ++backPresses;
    }
};

TEST(InputSubsystem, ScriptedTouchesReachComponentsInTheFrameTheyHappen)
{
    Engine engine;
    auto* input = engine.AddSubsystem(std::make_unique<InputSubsystem>());
    ScriptedInputSource& script = input->Script();
    // Down in frame 1, moves in 2 and 3, up in 4: the four phases expected below.
    script.Drag(1, 2, 0, {100, 100}, {140, 100});
    script.KeyPress(6, KeyCode::Escape);
    auto* watcher = engine.CreateObject("Watcher")->AddComponent<TouchWatcher>();
    // Frames 0 to 7 run, which covers the Escape press in 6 and its release in 7.
    engine.RunFrames(8);
    EXPECT_EQ(watcher->phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved,
                                                         TouchPhase::Ended}));
    EXPECT_EQ(watcher->backPresses, 1);
    EXPECT_EQ(input->System().Frame(), 8);
}

TEST(InputSubsystem, ScriptFilesAreReadAndBadOnesNamed)
{
    const std::string path = ::testing::TempDir() + "velk_input_script.txt";
    {
        std::ofstream file(path);
        file << "0 down 0 10 10\n2 up 0\n";
    }
    ScriptedInputSource script;
    std::string error;
    EXPECT_TRUE(script.LoadScriptFile(path, error)) << error;
    EXPECT_EQ(script.LastFrame(), 2);
    // With the file gone, the second load must fail on opening it.
    std::remove(path.c_str());
    EXPECT_FALSE(script.LoadScriptFile(path, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

// Reads a key in its per-frame callback.
class KeyWatcher final : public Component {
public:
    int framesDown = 0;
    void OnUpdate() override { framesDown += Input::GetKey(KeyCode::Space) ? 1 : 0; }
};

TEST(InputSubsystem, EachEngineReadsItsOwnInput)
{
    Engine a;
    auto* inputA = a.AddSubsystem(std::make_unique<InputSubsystem>());
    // The key is never released, so it counts in all three frames that run.
    inputA->Script().KeyDown(0, KeyCode::Space);
    auto* watcherA = a.CreateObject("Watcher")->AddComponent<KeyWatcher>();

    Engine b;  // the newest engine, without input of its own
    auto* watcherB = b.CreateObject("Watcher")->AddComponent<KeyWatcher>();
    // The other engine is newer, so this passes only if Current picks the engine whose frame runs.
    a.RunFrames(3);
    b.RunFrames(3);
    EXPECT_EQ(watcherA->framesDown, 3);
    EXPECT_EQ(watcherB->framesDown, 0) << "another engine's keys are not this one's";
    EXPECT_EQ(InputSystem::Current(), nullptr) << "outside a frame: the newest engine's input, which it has not";

    // Input that belongs to no engine (tools, tests of input alone) is read where an engine has none.
    InputSystem alone;
    EXPECT_EQ(InputSystem::Current(), &alone);
    // The unbound system holds no keys; reading it here would leave the count at 3.
    a.RunFrames(1);
    EXPECT_EQ(watcherA->framesDown, 4) << "an engine with input keeps its own";
}

} // namespace
