/*
 * Drives an input system frame by frame from scripted sources, with no engine, and checks the
 * touches, keys and scroll that Input reports. A new system sits in the unbound list, where the
 * static queries find it, and leaves the list when the test's local goes out of scope. Each Update
 * plays one frame, counting from 0. The remaining tests cover the script parser and key names on
 * their own.
 */
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

TEST(InputState, ScriptedDragGoesThroughEveryPhase)
{
    InputSystem input;
    ScriptedInputSource& script = input.AddScriptedSource();
    script.Press(0, 0, {10, 20});
    script.Move(2, 0, {30, 25});
    script.Release(3, 0);

    struct Expect {
        int count;
        TouchPhase phase;
        Vector2 position;
        Vector2 delta;
    };
    // One row per frame. Frame 1 has no event, so the touch turns stationary. The move in frame 2
    // gives a delta of {30 - 10, 25 - 20} = {20, 5}. The release carries no position of its own,
    // yet the ended touch must stay at {30, 25}.
    const Expect frames[] = {
        {1, TouchPhase::Began, {10, 20}, {0, 0}},
        {1, TouchPhase::Stationary, {10, 20}, {0, 0}},
        {1, TouchPhase::Moved, {30, 25}, {20, 5}},
        {1, TouchPhase::Ended, {30, 25}, {0, 0}},
        {0, TouchPhase::Began, {0, 0}, {0, 0}},
    };
    for (int f = 0; f < 5; ++f) {
        input.Update(kDt);
        SCOPED_TRACE("frame " + std::to_string(f));
        ASSERT_EQ(Input::TouchCount(), frames[f].count);
        // The last row's phase and positions are fillers; with no touch there is nothing to
        // compare.
        if (frames[f].count == 0)
            continue;
        const Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 0);
        EXPECT_EQ(t.phase, frames[f].phase);
        EXPECT_EQ(t.position, frames[f].position);
        EXPECT_EQ(t.deltaPosition, frames[f].delta);
    }
}

// Both events arrive in the first update. The end is held back one frame so that readers see Began
// and then Ended, and the touch is gone in the third frame.
TEST(InputState, PressAndReleaseInOneFrameStillShowsBegan)
{
    InputSystem input;
    ScriptedInputSource& script = input.AddScriptedSource();
    script.Press(0, 3, {5, 5});
    script.Release(0, 3);
    input.Update(kDt);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    input.Update(kDt);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    input.Update(kDt);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(InputState, TwoFingersKeepTheirIdsAndMovesForUnknownFingersAreIgnored)
{
    InputSystem input;
    ScriptedInputSource& script = input.AddScriptedSource();
    script.Press(0, 0, {100, 100});
    script.Press(0, 1, {200, 100});
    script.Move(1, 1, {150, 100});
    // Finger 7 was never pressed, so its move must not create a touch; the count stays at 2.
    script.Move(1, 7, {1, 1});
    script.Release(2, 0);
    // Two updates play frames 0 and 1, so the checks below see the result of the moves.
    input.Update(kDt);
    input.Update(kDt);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // Finger 1 went from x = 200 to x = 150.
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(-50, 0));
    input.Update(kDt);
    input.Update(kDt);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(5).fingerId, -1);
}

TEST(InputState, KeysAreDownForOneFrameAndHeldUntilUp)
{
    InputSystem input;
    ScriptedInputSource& script = input.AddScriptedSource();
    script.KeyDown(0, KeyCode::Escape);
    script.KeyDown(1, KeyCode::Escape); // repeated down while held is not a new press
    script.KeyUp(2, KeyCode::Escape);
    // Columns are down, held and up; rows are frames. In frame 1 the repeated KeyDown leaves the
    // key held without a new down.
    const bool expect[4][3] = {{true, true, false}, {false, true, false}, {false, false, true}, {false, false, false}};
    for (int f = 0; f < 4; ++f) {
        input.Update(kDt);
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Escape), expect[f][0]);
        EXPECT_EQ(Input::BackPressed(), expect[f][0]);
        EXPECT_EQ(Input::GetKey(KeyCode::Escape), expect[f][1]);
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Escape), expect[f][2]);
    }
}

// Relies on no system being alive, so a system kept in a global or leaked by another test would
// break it.
TEST(InputState, NoSystemMeansNoInput)
{
    EXPECT_EQ(InputSystem::Current(), nullptr);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    // Button 7 lies outside 0..2 and must simply read as not held.
    EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST(ScriptedInput, TextScriptDrivesTheSameEvents)
{
    InputSystem input;
    ScriptedInputSource& script = input.AddScriptedSource();
    std::string error;
    ASSERT_TRUE(script.LoadScript("# a tap and the back key\n"
                                  "0 tap 0 50 60\n"
                                  "\n"
                                  "1 key Escape   # back\n"
                                  "1 scroll 0 -2\n",
                                  error))
        << error;
    // "key" in frame 1 also schedules the release in frame 2, which makes 2 the last frame.
    EXPECT_EQ(script.LastFrame(), 2);
    input.Update(kDt);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(50, 60));
    input.Update(kDt);
    // The tap from frame 0 releases in frame 1, the same frame as the Escape press and the scroll.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::BackPressed());
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, -2));
    input.Update(kDt);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    // The third update delivers the key release, the last pending event.
    EXPECT_TRUE(script.Finished());
}

TEST(ScriptedInput, BadLinesAreRejectedWithTheirNumberAndScheduleNothing)
{
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"0 down 0 1\n", "line 1"},
        {"0 tap 0 1 2\nx up 0\n", "line 2"},
        {"0 key Hyper\n", "unknown key 'Hyper'"},
        {"0 jump\n", "unknown action 'jump'"},
        {"-1 up 0\n", "line 1"},
        {"0 move 0 1 2z\n", "line 1"},
    };
    for (const auto& c : cases) {
        ScriptedInputSource script;
        std::string error;
        EXPECT_FALSE(script.LoadScript(c.script, error)) << c.script;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.script << " gave " << error;
        EXPECT_EQ(script.LastFrame(), -1) << c.script;
    }
}

TEST(ScriptedInput, KeyNames)
{
    EXPECT_EQ(KeyCodeFromName("A"), KeyCode::A);
    EXPECT_EQ(KeyCodeFromName("Z"), KeyCode::Z);
    EXPECT_EQ(KeyCodeFromName("Alpha7"), KeyCode::Alpha7);
    EXPECT_EQ(KeyCodeFromName("LeftAlt"), KeyCode::LeftAlt);
    // Letters are accepted only as capitals, and "Alpha" needs its digit.
    EXPECT_EQ(KeyCodeFromName("a"), KeyCode::None);
    EXPECT_EQ(KeyCodeFromName("Alpha"), KeyCode::None);
}

} // namespace
