#pragma once

#include "engine/core/EngineSubsystem.h"
#include "engine/input/InputSystem.h"

namespace engine {

class IRenderWindow;

/// Runs the input system at the start of every engine frame with the frame's unscaled delta.
/// With a window it adds the platform source; a scripted source can always be added for tests and the
/// headless runner.
class InputSubsystem final : public IEngineSubsystem {
public:
    InputSubsystem() = default;
    /// Adds the platform source of the window (none for a headless window).
    explicit InputSubsystem(IRenderWindow& window, const PlatformInputSettings& settings = {});

    InputSystem& System() { return system_; }
    /// Adds a scripted source and returns it.
    ScriptedInputSource& Script() { return system_.AddScriptedSource(); }

    int Priority() const override { return -1000; }
    void OnFrameBegin(Engine& engine) override;
    /// The system becomes the engine's input, and stops being it.
    void OnAttached(Engine& engine) override { system_.BindTo(&engine); }
    void OnDetached(Engine&) override { system_.BindTo(nullptr); }

private:
    InputSystem system_;
};

} // namespace engine
