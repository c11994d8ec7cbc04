#pragma once

#include "engine/input/InputTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class IRenderWindow;

/// Something that produces input events: the platform (SDL), or a script in tests and headless runs.
class IInputSource {
public:
    virtual ~IInputSource() = default;
    /// Appends the events that arrived for this frame (frame counts from 0 at the input system's start).
    virtual void Poll(int frame, std::vector<InputEvent>& out) = 0;
};

/// Input played from a script: events scheduled for given frames, delivered in the order they were scheduled.
class ScriptedInputSource final : public IInputSource {
public:
    /// Schedules a raw event for a frame.
    void Schedule(int frame, const InputEvent& event);
    /// A finger goes down (the mouse is finger 0).
    void Press(int frame, int fingerId, Vector2 position);
    /// A finger moves to a position.
    void Move(int frame, int fingerId, Vector2 position);
    /// A finger lifts.
    void Release(int frame, int fingerId);
    /// Down on one frame, up on the next.
    void Tap(int frame, int fingerId, Vector2 position);
    /// Presses at from, moves in equal steps over the following frames, lifts one frame after reaching to.
    void Drag(int frame, int frames, int fingerId, Vector2 from, Vector2 to);
    /// A key goes down.
    void KeyDown(int frame, KeyCode key);
    /// A key goes up.
    void KeyUp(int frame, KeyCode key);
    /// Key down on one frame, up on the next.
    void KeyPress(int frame, KeyCode key);

    /// Reads a text script, one event per line: "<frame> down|move|up|cancel <finger> [<x> <y>]",
    /// "<frame> tap <finger> <x> <y>", "<frame> keydown|keyup|key <KeyName>", "<frame> scroll <dx> <dy>";
    /// '#' starts a comment. Returns false and names the line in error when a line cannot be read (nothing scheduled).
    bool LoadScript(std::string_view text, std::string& error);

    /// LoadScript on a file's text; false with the reason when the file cannot be read or a line is bad.
    bool LoadScriptFile(const std::string& path, std::string& error);

    /// True when every scheduled event has been delivered.
    bool Finished() const { return next_ >= events_.size(); }
    /// The last frame that has an event; -1 when empty.
    int LastFrame() const;

    void Poll(int frame, std::vector<InputEvent>& out) override;

private:
    struct Scheduled {
        int frame;
        InputEvent event;
    };
    std::vector<Scheduled> events_; ///< sorted by frame, stable for equal frames
    std::size_t next_ = 0;
};

/// The key name as scripts spell it ("Escape", "A", "Alpha1", "LeftArrow"); KeyCode::None for an unknown name.
KeyCode KeyCodeFromName(std::string_view name);

/// What the platform source does with the mouse.
struct PlatformInputSettings {
    /// While held, a second finger mirrors the mouse around the window centre, so dragging pinches.
    KeyCode pinchKey = KeyCode::LeftAlt;
    /// Id of the finger the mouse drives.
    int mouseFingerId = 0;
};

/// The platform source over an SDL window: mouse as one touch, real touches, keys, wheel. Returns null for a
/// headless window.
std::unique_ptr<IInputSource> CreatePlatformInputSource(IRenderWindow& window, const PlatformInputSettings& settings = {});

} // namespace engine
