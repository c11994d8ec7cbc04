#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace engine {

class Engine;

/// What the headless runner boots and how long it runs.
struct HeadlessRunSettings {
    /// Scene to load alone first (by name or path); empty keeps whatever the engine has loaded.
    std::string scene;
    /// Frames to run (0: derive from seconds).
    std::int64_t frames = 0;
    /// Simulated seconds to run when frames is 0.
    double seconds = 0.0;
    /// Frame length on the manual clock.
    float frameDelta = 1.0f / 60.0f;
    /// Run on the real clock at targetFrameRate instead of the manual clock.
    bool realClock = false;
    float targetFrameRate = 60.0f;
    /// Where the summary goes (nullptr: nowhere).
    std::ostream* out = nullptr;
};

/// What a headless run did.
struct HeadlessRunSummary {
    bool ok = false;
    std::string error;
    std::int64_t frames = 0;
    double simulatedSeconds = 0.0;
    int objects = 0;
    std::string scene;
};

/// Boots the scene on `engine` and runs the frames; stops early on Application::Quit. Prints a
/// one-line summary (scene, frames, simulated seconds, objects). A scene that fails to load gives
/// ok = false with the message, and runs nothing.
HeadlessRunSummary RunHeadless(Engine& engine, const HeadlessRunSettings& settings);

/// The summary as one line of text.
std::string FormatSummary(const HeadlessRunSummary& summary);

} // namespace engine
