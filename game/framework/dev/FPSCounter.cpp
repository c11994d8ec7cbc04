/*
 * Collects frame times in a ring and, while a test runs, turns each full ring into an interval
 * record that may also join a drawdown or spike list. Tick stores the time before TestStep looks
 * at the ring, so a record is built just when the write position has wrapped to slot 0. A separate
 * readout averages frames over roughly a second and draws the result, and a small aid feeds a
 * fixed input value.
 */
#include "game/framework/dev/FPSCounter.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/DebugText.h"
#include "game/player/IInputManager.h"
#include "game/services/ads/IAdsManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace FpsNs = Zumbra::Velk::Common::FPS;

ENGINE_REFLECT(FpsNs::FPSCounter, "Zumbra.Velk.Common.FPS.FPSCounter") {}

ENGINE_REFLECT(FpsNs::FPSView, "Zumbra.Velk.Common.FPS.FPSView")
{
    ENGINE_FIELD(adsManager);
    ENGINE_FIELD(DebugMode);
}

ENGINE_REFLECT(FpsNs::TestInputRaiser, "Zumbra.Velk.Common.FPS.TestInputRaiser") { ENGINE_FIELD(RaiseInputs); }

namespace Zumbra::Velk::Common::FPS {

FPSCounter::FPSCounter()
{
    testFps.reserve(100);
    testSpikeFps.reserve(100);
    testDrawdownFps.reserve(100);
}

// Copies only the component base: test settings, records and ring start at their defaults, so a
// copy never continues a running test.
FPSCounter::FPSCounter(const FPSCounter& other) : engine::Component(other)
{
    testFps.reserve(100);
    testSpikeFps.reserve(100);
    testDrawdownFps.reserve(100);
}

void FPSCounter::StartCounter(int newIntervalCount, int newMinAvgFPS, int newMinMinFPS, int newDrawdownMin)
{
    testFps.clear();
    testSpikeFps.clear();
    testDrawdownFps.clear();
    intervalCount = newIntervalCount;
    minAvgFPS = newMinAvgFPS;
    minMinFPS = newMinMinFPS;
    drawdownMin = newDrawdownMin;
    // TestStep subtracts this from the time given to Tick, so code that calls Tick itself must
    // pass times from the same clock.
    startedTime = engine::Time::RealtimeSinceStartup();
    testStarted = true;
    IsTestFinished = false;
}

int FPSCounter::GetAverageFPS() const
{
    if (testFps.empty()) {
        return 0;
    }
    int sum = 0;
    for (const Fps& fps : testFps) {
        sum += fps.Avg;
    }
    return sum / static_cast<int>(testFps.size());
}

float FPSCounter::DrawdownResultRatio() const
{
    if (testFps.empty()) {
        return 0.0f;
    }
    return static_cast<float>(testDrawdownFps.size()) / static_cast<float>(testFps.size());
}

void FPSCounter::OnUpdate() { Tick(engine::Time::UnscaledDeltaTime(), engine::Time::RealtimeSinceStartup()); }

void FPSCounter::Tick(float frameDeltaTime, float realtimeSinceStartup)
{
    deltaTime = frameDeltaTime;
    frameTimeBuffer[static_cast<std::size_t>(frameBufferIndex)] = deltaTime;
    frameBufferIndex = (frameBufferIndex + 1) % FrameRange;
    if (testStarted) {
        TestStep(realtimeSinceStartup);
    }
}

void FPSCounter::TestStep(float realtimeSinceStartup)
{
    // The end is noticed one tick after the last record: with 2 intervals and the ring at slot 0,
    // records come on ticks 60 and 120 and the test finishes on tick 121. A count of 0 or less
    // finishes on the first tick without records.
    if (intervalCount <= 0) {
        testStarted = false;
        IsTestFinished = true;
        return;
    }
    const float logTime = realtimeSinceStartup - startedTime;
    if (frameBufferIndex != 0) {
        return;
    }
    --intervalCount;
    const Fps record = ComputeInterval(frameTimeBuffer, logTime);
    // With minAvgFPS 50, drawdownMin 30 and minMinFPS 20, an average of 40 is a drawdown and 25 a
    // spike; an average of 40 with a minimum of 10 lands in both lists.
    if (record.Avg < minAvgFPS && record.Avg >= drawdownMin) {
        testDrawdownFps.push_back(record);
    }
    if (record.Min < minMinFPS || record.Avg < drawdownMin) {
        testSpikeFps.push_back(record);
    }
    testFps.push_back(record);
}

FPSCounter::Fps FPSCounter::ComputeInterval(const std::array<float, FrameRange>& frameTimes, float logTime)
{
    Fps record;
    record.LogTime = logTime;
    int maxRate = std::numeric_limits<int>::min();
    int minRate = std::numeric_limits<int>::max();
    float rateSum = 0.0f;
    float timeSum = 0.0f;
    float slowest = 0.0f;
    for (const float t : frameTimes) {
        // A frame of no measurable length has no finite rate; count it as 0 rather than overflow.
        const int rate = t > 0.0f ? static_cast<int>(std::min(1.0f / t, 1.0e9f)) : 0;
        maxRate = std::max(maxRate, rate);
        minRate = std::min(minRate, rate);
        rateSum += static_cast<float>(rate);
        timeSum += t;
        slowest = std::max(slowest, t);
    }
    record.Max = maxRate;
    record.Min = minRate;
    // The mean of the per-frame rates, not frames over time: 30 frames of 10 ms and 30 of 40 ms
    // give (100 + 25) / 2 = 62 after truncation, while AvrMs is 25, which corresponds to 40 per
    // second.
    record.Avg = static_cast<int>(rateSum / static_cast<float>(FrameRange));
    record.AvrMs = timeSum / static_cast<float>(FrameRange) * static_cast<float>(MsInSecond);
    record.SlowMs = slowest * static_cast<float>(MsInSecond);
    return record;
}

void FPSView::OnStart()
{
    const auto* ads = dynamic_cast<const Global::Ads::IAdsManager*>(adsManager.Get());
    // Overwrites any value set through the reflected field; an empty handle or a component that is
    // not an IAdsManager counts as not testing.
    DebugMode = ads != nullptr && ads->getIsTesting();
    if (!DebugMode) {
        engine::Destroy(GetSceneObject());
        return;
    }
    if (engine::Engine* owner = GetEngine()) {
        owner->Scenes().DontDestroyOnLoad(GetSceneObject());
    }
    labelHeight_ = engine::Screen::Height() / 50;
}

void FPSView::OnUpdate()
{
    if (!DebugMode) {
        return;
    }
    time_ += engine::Time::UnscaledDeltaTime();
    ++frames_;
    // Dividing by the real window length corrects for the overshoot past one second: 51 frames in
    // 1.02 s read as 50. Until the first window closes the rate stays 0.
    if (time_ > 1.0f) {
        fps_ = static_cast<float>(frames_) / time_;
        time_ = 0.0f;
        frames_ = 0;
    }
}

void FPSView::OnLateUpdate()
{
    if (!DebugMode) {
        return;
    }
    labelText_ = std::to_string(static_cast<int>(std::nearbyint(fps_)));
    const engine::Rect rect(0.0f, 0.0f, static_cast<float>(engine::Screen::Width()), static_cast<float>(labelHeight_));
    engine::DebugText::Label(rect, labelText_, 45, engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
}

void TestInputRaiser::OnUpdate()
{
    // The manager is a plain pointer that is not owned here, so whoever sets it must keep it alive
    // or reset it to null.
    if (inputManager != nullptr && RaiseInputs) {
        inputManager->RaiseInputEvent(Input::InputType::Horizontal, RaisedValue);
    }
}

} // namespace Zumbra::Velk::Common::FPS
