#pragma once

#include "engine/math/Vector.h"

#include <cstdint>

namespace engine {

/// Where a touch is in its life during the current frame.
enum class TouchPhase : std::uint8_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

/// One finger on the screen (the mouse acts as finger 0). Positions are pixels from the bottom left.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition; ///< movement since the previous frame
    float deltaTime = 0.0f; ///< length of the frame, seconds
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

/// Keys by their character code where they have one; the rest above 255.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    RightShift = 303, LeftShift = 304, RightControl = 305, LeftControl = 306, RightAlt = 307, LeftAlt = 308,
    Mouse0 = 323, Mouse1 = 324, Mouse2 = 325,
};

/// The key that stands for the platform's back button.
constexpr KeyCode kBackKey = KeyCode::Escape;

/// A raw input event as sources deliver it, before the frame turns events into state.
struct InputEvent {
    enum class Kind : std::uint8_t { PointerDown, PointerMove, PointerUp, PointerCancel, KeyDown, KeyUp, MouseMove, Scroll };
    Kind kind = Kind::PointerMove;
    int pointerId = 0;   ///< finger id for pointer events
    Vector2 position;    ///< pixels from the bottom left, for pointer and mouse events; the delta for Scroll
    KeyCode key = KeyCode::None;
};

} // namespace engine
