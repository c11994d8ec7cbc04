#pragma once

#include "engine/input/InputTypes.h"

#include <span>
#include <vector>

namespace engine {

/// The input of one frame: touches with phases and deltas, keys held, pressed and released, the mouse.
/// BeginFrame then Apply for each event of the frame; readers only look at the result.
class InputState {
public:
    InputState();

    /// Starts a frame: drops touches that ended last frame, makes the rest stationary and forgets presses.
    void BeginFrame(float deltaTime);
    /// Applies one event of this frame.
    void Apply(const InputEvent& event);
    /// Drops every touch, key and button (focus lost, scene reset).
    void Clear();

    /// Number of touches this frame, ended ones included.
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    /// Touch by index 0..TouchCount()-1; an index out of range gives a default touch with fingerId -1.
    Touch GetTouch(int index) const;
    /// All touches of this frame.
    std::span<const Touch> Touches() const { return touches_; }

    /// True while the key is held.
    bool GetKey(KeyCode key) const;
    /// True in the frame the key went down.
    bool GetKeyDown(KeyCode key) const;
    /// True in the frame the key went up.
    bool GetKeyUp(KeyCode key) const;
    /// True in the frame the back key (Escape) went down.
    bool BackPressed() const { return GetKeyDown(kBackKey); }
    /// True when any key or mouse button is held.
    bool AnyKey() const;

    /// Last mouse position in pixels from the bottom left.
    Vector2 MousePosition() const { return mousePosition_; }
    /// Scroll wheel movement this frame.
    Vector2 MouseScrollDelta() const { return scroll_; }
    /// True while mouse button 0..2 is held.
    bool GetMouseButton(int button) const { return GetKey(MouseKey(button)); }
    /// True in the frame mouse button 0..2 went down.
    bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseKey(button)); }
    /// True in the frame mouse button 0..2 went up.
    bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseKey(button)); }

private:
    static constexpr int kKeySlots = 512;
    static KeyCode MouseKey(int button);
    static int Slot(KeyCode key);
    Touch* Find(int fingerId);

    std::vector<Touch> touches_;
    struct PendingEnd {
        int fingerId;
        TouchPhase phase;
    };
    std::vector<PendingEnd> pendingEnds_; ///< fingers lifted in the frame they began; they end next frame
    float deltaTime_ = 0.0f;
    bool held_[kKeySlots] = {};
    bool down_[kKeySlots] = {};
    bool up_[kKeySlots] = {};
    Vector2 mousePosition_;
    Vector2 scroll_;
};

} // namespace engine
