#pragma once

#include "engine/input/InputSource.h"
#include "engine/input/InputState.h"

#include <memory>
#include <vector>

namespace engine {

class Engine;

/// Turns the events of its sources into the frame's input state, once per frame.
/// The one most recently made is the current one that Input reads.
class InputSystem {
public:
    InputSystem();
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    /// Adds a source; returns it for the caller to script.
    IInputSource& AddSource(std::unique_ptr<IInputSource> source);
    /// Adds a scripted source and returns it.
    ScriptedInputSource& AddScriptedSource();
    /// Removes a source; false when it was not added here.
    bool RemoveSource(const IInputSource& source);

    /// Runs one frame: starts the state's frame and applies every source's events for it.
    void Update(float deltaTime);
    /// Frames run so far.
    int Frame() const { return frame_; }

    const InputState& State() const { return state_; }
    /// For sources that write directly (the UI event tests) and for clearing on focus loss.
    InputState& MutableState() { return state_; }

    /// The input of Engine::Current() (the engine whose frame runs, else the newest); without one, the
    /// newest system that belongs to no engine; null when there is none.
    static InputSystem* Current();
    /// Makes this the input of an engine (null: of none); the input subsystem does it when attached.
    void BindTo(Engine* engine);

private:
    std::vector<std::unique_ptr<IInputSource>> sources_;
    std::vector<InputEvent> scratch_;
    InputState state_;
    int frame_ = 0;
    Engine* engine_ = nullptr;
};

/// Reads the current input system's state; every query answers "nothing" when there is none.
class Input {
public:
    static int TouchCount();
    static Touch GetTouch(int index);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKey();
    static Vector2 MousePosition();
    static Vector2 MouseScrollDelta();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// True in the frame the back key went down.
    static bool BackPressed();
};

} // namespace engine
