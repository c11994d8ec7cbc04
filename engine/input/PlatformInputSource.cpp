/*
 * Translates SDL events into engine input events. The window listener queues them as they arrive,
 * and Poll pumps the window and then hands over the queue in the same order. The left mouse button
 * also acts as a finger, and while the pinch key is held a second finger mirrors it through the
 * window centre.
 */
#include "engine/input/InputSource.h"
#include "engine/render/device/RenderWindow.h"

#include <SDL2/SDL.h>


namespace engine {

namespace {

// Letters, digits and function keys are consecutive in both numberings, so an offset is enough:
// SDLK_c is SDLK_a + 2 and becomes 97 + 2 = 99, KeyCode::C. Keys with no counterpart give None,
// which OnEvent drops.
KeyCode FromSdl(SDL_Keycode k)
{
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    // The Android back button shares Escape's code, so BackPressed answers for both.
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    default: return KeyCode::None;
    }
}

class PlatformInputSource final : public IInputSource {
public:
    PlatformInputSource(IRenderWindow& window, const PlatformInputSettings& settings)
        : window_(window), settings_(settings)
    {
        // The callback captures this, so the destructor must remove the listener. The window is
        // held by reference and has to outlive the source.
        listener_ = window_.AddRawEventListener([this](const void* e) { OnEvent(*static_cast<const SDL_Event*>(e)); });
    }

    ~PlatformInputSource() override { window_.RemoveRawEventListener(listener_); }

    void Poll(int, std::vector<InputEvent>& out) override
    {
        // Pumping comes before the copy so that events the listener receives during the pump go
        // out in this poll, not in the next one.
        window_.PumpEvents();
        out.insert(out.end(), queue_.begin(), queue_.end());
        queue_.clear();
    }

private:
    static constexpr int kPinchFinger = 1;

    // SDL counts window points from the top left; input uses drawable pixels from the bottom left.
    Vector2 ToPixels(int x, int y) const
    {
        SDL_Window* w = SDL_GL_GetCurrentWindow();
        int ww = 1, wh = 1;
        if (w)
            SDL_GetWindowSize(w, &ww, &wh);
        // With a window 800 points wide and 1600 pixels across, sx is 2 and x = 100 becomes 200.
        // With 600 points and 1200 pixels of height, y = 50 from the top becomes 1200 - 100 = 1100
        // from the bottom.
        const float sx = ww > 0 ? static_cast<float>(window_.Width()) / static_cast<float>(ww) : 1.0f;
        const float sy = wh > 0 ? static_cast<float>(window_.Height()) / static_cast<float>(wh) : 1.0f;
        return {static_cast<float>(x) * sx, static_cast<float>(window_.Height()) - static_cast<float>(y) * sy};
    }

    // Reflects a point through the window centre: in 800 by 600 pixels, (300, 200) becomes (500,
    // 400). The two fingers therefore move apart or together as the mouse leaves or nears the
    // centre.
    Vector2 Mirror(Vector2 p) const
    {
        const Vector2 centre{static_cast<float>(window_.Width()) * 0.5f, static_cast<float>(window_.Height()) * 0.5f};
        return centre * 2.0f - p;
    }

    void Push(InputEvent::Kind kind, int id, Vector2 p, KeyCode key = KeyCode::None) { queue_.push_back({kind, id, p, key}); }

    void OnEvent(const SDL_Event& e)
    {
        using Kind = InputEvent::Kind;
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped here, so a held key queues a single KeyDown.
            if (e.key.repeat)
                return;
            const KeyCode key = FromSdl(e.key.keysym.sym);
            if (key == KeyCode::None)
                return;
            const bool down = e.type == SDL_KEYDOWN;
            Push(down ? Kind::KeyDown : Kind::KeyUp, 0, {}, key);
            // The pinch key still goes out as an ordinary key event as well.
            if (key == settings_.pinchKey)
                SetPinch(down);
            return;
        }
        case SDL_MOUSEMOTION: {
            // SDL also reports touches as synthetic mouse events. The finger events below already
            // cover those, so letting them through would count a touch twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                return;
            mouse_ = ToPixels(e.motion.x, e.motion.y);
            Push(Kind::MouseMove, 0, mouse_);
            // Without the left button held, motion changes only the mouse position and moves no
            // finger.
            if (mouseDown_) {
                Push(Kind::PointerMove, settings_.mouseFingerId, mouse_);
                if (pinching_)
                    Push(Kind::PointerMove, kPinchFinger, Mirror(mouse_));
            }
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID)
                return;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Left is 0, right is 1, and every other button, the middle one included, counts as 2.
            const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            const KeyCode key = static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
            mouse_ = ToPixels(e.button.x, e.button.y);
            Push(Kind::MouseMove, 0, mouse_);
            Push(down ? Kind::KeyDown : Kind::KeyUp, 0, {}, key);
            // Only the left button drives the touch finger; the others are reported as keys alone.
            if (button != 0)
                return;
            mouseDown_ = down;
            Push(down ? Kind::PointerDown : Kind::PointerUp, settings_.mouseFingerId, mouse_);
            if (pinching_)
                Push(down ? Kind::PointerDown : Kind::PointerUp, kPinchFinger, Mirror(mouse_));
            return;
        }
        case SDL_MOUSEWHEEL:
            Push(Kind::Scroll, 0, {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions from the top left, so y is flipped before
            // scaling: 0.25 in a window 800 pixels high becomes 600.
            const Vector2 p{e.tfinger.x * static_cast<float>(window_.Width()),
                            (1.0f - e.tfinger.y) * static_cast<float>(window_.Height())};
            // Real fingers are numbered after the mouse finger and the pinch finger.
            const int id = 2 + static_cast<int>(e.tfinger.fingerId & 0xffff);
            const Kind kind = e.type == SDL_FINGERDOWN ? Kind::PointerDown
                              : e.type == SDL_FINGERUP ? Kind::PointerUp
                                                       : Kind::PointerMove;
            Push(kind, id, p);
            return;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
                mouseDown_ = false;
                Push(Kind::PointerCancel, settings_.mouseFingerId, mouse_);
                SetPinch(false);
            }
            return;
        default:
            return;
        }
    }

    void SetPinch(bool on)
    {
        if (on == pinching_)
            return;
        pinching_ = on;
        // With the button up only the flag changes, and the next left press puts both fingers
        // down. With the button held, the second finger goes down or up on its own.
        if (!mouseDown_)
            return;
        Push(on ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp, kPinchFinger, Mirror(mouse_));
    }

    IRenderWindow& window_;
    PlatformInputSettings settings_;
    int listener_ = 0;
    std::vector<InputEvent> queue_;
    // Last mouse position in pixels; key events carry none, so SetPinch places the mirrored finger
    // from this.
    Vector2 mouse_;
    bool mouseDown_ = false;
    bool pinching_ = false;
};

} // namespace

std::unique_ptr<IInputSource> CreatePlatformInputSource(IRenderWindow& window, const PlatformInputSettings& settings)
{
    if (window.IsHeadless())
        return nullptr;
    return std::make_unique<PlatformInputSource>(window, settings);
}

} // namespace engine
