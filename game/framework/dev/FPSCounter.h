#pragma once

// The frame-rate test (one interval record per 60 frames, with drawdown and spike lists) and the
// test-build frame-rate readout.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"

#include <array>
#include <string>
#include <vector>

namespace Zumbra::Velk::Common::Input {
class IInputManager;
}

namespace Zumbra::Velk::Common::FPS {

/// Measures frame times in a ring of FrameRange frames; during a test each full ring becomes one record.
class FPSCounter final : public engine::Component {
    ENGINE_COMPONENT(FPSCounter, engine::Component)

public:
    static constexpr int FrameRange = 60;
    static constexpr int MsInSecond = 1000;

    /// One interval of FrameRange frames.
    struct Fps {
        float LogTime = 0.0f;
        int Max = 0;
        int Avg = 0;
        int Min = 0;
        float AvrMs = 0.0f;
        float SlowMs = 0.0f;
    };

    FPSCounter();
    FPSCounter(const FPSCounter& other);

    /// Starts (or restarts) a test of intervalCount intervals; the ring is kept.
    void StartCounter(int intervalCount, int minAvgFPS, int minMinFPS, int drawdownMin);
    /// Whole-number mean of the intervals' Avg (integer division); 0 without intervals.
    int GetAverageFPS() const;
    /// Kept for callers; they write nothing.
    void PrintFpsTestLog() const {}
    void PrintDrawdownFpsTestLog() const {}
    void PrintSpikeFpsTestLog() const {}
    void OutputToLogFps(const std::vector<Fps>&) const {}

    /// Records the frame's unscaled time step and runs the test step.
    void OnUpdate() override;
    /// Same as a frame of `deltaTime` seconds (the frame driver calls it; tests too).
    void Tick(float frameDeltaTime, float realtimeSinceStartup);

    bool IsTestStarted() const { return testStarted; }
    bool IsTestFinished = false;
    int SpikesFpsCount() const { return static_cast<int>(testSpikeFps.size()); }
    /// Drawdown intervals over all intervals; 0 without intervals.
    float DrawdownResultRatio() const;
    const std::vector<Fps>& GetTestFps() const { return testFps; }
    const std::vector<Fps>& GetSpikeFps() const { return testSpikeFps; }
    const std::vector<Fps>& GetDrawdownFps() const { return testDrawdownFps; }

    /// The record of one full ring of frame times (seconds); exposed for tests.
    static Fps ComputeInterval(const std::array<float, FrameRange>& frameTimes, float logTime);

private:
    void TestStep(float realtimeSinceStartup);

    std::vector<Fps> testFps;
    std::vector<Fps> testSpikeFps;
    std::vector<Fps> testDrawdownFps;
    int drawdownMin = 30;
    int minAvgFPS = 0;
    int minMinFPS = 0;
    int intervalCount = 0;
    float startedTime = 0.0f;
    std::array<float, FrameRange> frameTimeBuffer{};
    float deltaTime = 0.0f;
    int frameBufferIndex = 0;
    bool testStarted = false;
};

/// A frame-rate readout shown only in test builds of the advertising service.
class FPSView final : public engine::Component {
    ENGINE_COMPONENT(FPSView, engine::Component)

public:
    /// The advertising service's component (set in the editor); its IAdsManager test flag decides.
    engine::Handle<engine::Component> adsManager;
    bool DebugMode = false;

    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

    /// The last measured rate (frames per second).
    float Rate() const { return fps_; }
    /// The label text drawn this frame.
    const std::string& LabelText() const { return labelText_; }

private:
    int frames_ = 0;
    float time_ = 0.0f;
    float fps_ = 0.0f;
    int labelHeight_ = 0;
    std::string labelText_;
};

/// A leftover of a scripted performance test: two fixed test positions.
class SimpleFPSTest {
public:
    static constexpr engine::Vector3 PlayerTestPosition{-97.41547f, 11.04188f, -931.4931f};
    static constexpr engine::Vector3 TankTestPosition{-71.78f, 11.04188f, -931.4931f};
    static constexpr float WaitSeconds = 1.0f;
};

/// A test aid that pushes the camera-look channel: while it has an input manager and RaiseInputs is
/// set, it raises Horizontal with 0.12 every frame. Nothing in the game gives it a manager, so it
/// stays inert there.
class TestInputRaiser final : public engine::Component {
    ENGINE_COMPONENT(TestInputRaiser, engine::Component)

public:
    static constexpr float RaisedValue = 0.12f;

    bool RaiseInputs = false;
    /// Set from code only (test set-ups); nullptr keeps the component inert.
    Input::IInputManager* inputManager = nullptr;

    void OnUpdate() override;
};

} // namespace Zumbra::Velk::Common::FPS
