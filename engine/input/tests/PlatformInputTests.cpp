/*
 * Pushes synthetic mouse and key events into SDL's queue and checks what the static Input queries
 * report after InputSystem::Update has run. The fixture opens a hidden 200x100 window, builds the
 * platform source on it and hands that source to the input system. Events pushed before one Update
 * count as one frame, so each step of the test pushes, updates, then checks.
 */
#include "engine/input/InputSystem.h"
#include "engine/render/device/RenderWindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Feeds synthetic SDL events through a real SDL window (any video driver that can open one, off-screen included).
class PlatformInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        WindowSettings settings;
        settings.width = 200;
        settings.height = 100;
        settings.hidden = true;
        window = CreateSdlWindow(settings);
        // GTEST_SKIP returns from SetUp here, so input stays null; TearDown still runs and only
        // resets empty pointers.
        if (!window)
            GTEST_SKIP() << "no SDL window can be opened here";
        SDL_PumpEvents();
        // Drops whatever opening the window queued, so the first Update sees only events the test
        // pushed.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        input = std::make_unique<InputSystem>();
        input->AddSource(CreatePlatformInputSource(*window));
    }

    void TearDown() override
    {
        // The source was built from a reference to the window, so the input system is released
        // while the window still exists.
        input.reset();
        window.reset();
    }

    static void Mouse(Uint32 type, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }

    static void Key(Uint32 type, SDL_Keycode key)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<IRenderWindow> window;
    std::unique_ptr<InputSystem> input;
};

TEST_F(PlatformInput, MouseIsFingerZeroAndThePinchKeyAddsAMirroredFinger)
{
    // SDL counts y from the top; touches count from the bottom.
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 20);
    input->Update(0.016f);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(50, 80));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    Key(SDL_KEYDOWN, SDLK_LALT);
    Mouse(SDL_MOUSEMOTION, 60, 20);
    input->Update(0.016f);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // Finger 0 is at (60, 80) after the y flip, so its mirror is (2 * 100 - 60, 2 * 50 - 80) =
    // (140, 20).
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(140, 20)) << "mirrored around the window centre (100, 50)";

    Key(SDL_KEYUP, SDLK_LALT);
    Key(SDL_KEYDOWN, SDLK_ESCAPE);
    Mouse(SDL_MOUSEBUTTONUP, 60, 20);
    input->Update(0.016f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::BackPressed());
    // Ended touches are reported for one Update; the next one, with no new events, clears them.
    input->Update(0.016f);
    EXPECT_EQ(Input::TouchCount(), 0);
}

} // namespace
