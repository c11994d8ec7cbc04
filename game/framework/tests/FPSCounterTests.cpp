/*
 * Checks the frame rate statistics, the on-screen readout and a helper that feeds test input. The
 * counter takes frame times through Tick, closes an interval after FrameRange frames and sorts it
 * by its average and minimum rate. The helpers below turn wanted rates into frame times, so each
 * expected figure can be worked out by hand. The readout and the input helper run inside an engine
 * with fakes for the ads and input managers.
 */
#include "game/framework/dev/FPSCounter.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/player/IInputManager.h"
#include "game/services/ads/IAdsManager.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using Zumbra::Velk::Common::FPS::FPSCounter;
using Zumbra::Velk::Common::FPS::FPSView;

namespace {

// Aims half a frame above the whole rate, so that dropping the fraction gives the rate back:
// FrameOf(50) lasts 1/50.5 s, reads as 50.5 and is cut to 50. A time of exactly 1/50 could land
// just under 50 after rounding.
float FrameOf(int rate) { return 1.0f / (static_cast<float>(rate) + 0.5f); }

// Feeds one interval of 60 frames at `rate`; with low and high, one frame each at those rates.
void Interval(FPSCounter& counter, float rate, int low = 0, int high = 0)
{
    for (int i = 0; i < FPSCounter::FrameRange; ++i) {
        // Frame 0 takes the low rate and frame 1 the high one; 0 stands for a rate not given and
        // falls through to the ordinary frame time below.
        float t = low > 0 && i == 0 ? FrameOf(low) : (high > 0 && i == 1 ? FrameOf(high) : 0.0f);
        counter.Tick(t > 0.0f ? t : FrameOf(static_cast<int>(rate)), 0.0f);
    }
}

} // namespace

TEST(FPSCounter, SteadyFramesGiveEqualRatesAndTimes)
{
    std::array<float, FPSCounter::FrameRange> ring{};
    ring.fill(0.02f);
    const FPSCounter::Fps fps = FPSCounter::ComputeInterval(ring, 1.5f);
    EXPECT_EQ(fps.Max, 50);
    EXPECT_EQ(fps.Avg, 50);
    EXPECT_EQ(fps.Min, 50);
    // A mean over the whole ring gathers float rounding, hence the tolerance.
    EXPECT_NEAR(fps.AvrMs, 20.0f, 1e-3f);
    EXPECT_FLOAT_EQ(fps.SlowMs, 20.0f);
    EXPECT_FLOAT_EQ(fps.LogTime, 1.5f);

    ring[3] = 0.0f; // a frame of no length has no finite rate
    // The empty slot counts as rate 0, not as an infinite one, and so becomes the minimum.
    EXPECT_EQ(FPSCounter::ComputeInterval(ring, 0.0f).Min, 0);
}

TEST(FPSCounter, IntervalsAreSortedIntoDrawdownsAndSpikes)
{
    auto fresh = engine::MakeComponent<FPSCounter>();
    // The first argument is the number of intervals to record, matching the three cases below.
    fresh->StartCounter(3, 45, 5, 30);
    struct Case {
        const char* name;
        int rate;
        int low;
        int high;
        bool drawdown;
        bool spike;
    } cases[] = {
        {"avg 40, min 20", 40, 20, 60, true, false},
        {"avg 25, min 20", 25, 20, 30, false, true},
        {"avg 50, min 4", 50, 4, 96, false, true},
    };
    for (const Case& c : cases) {
        // One counter runs through all cases, so each case is judged by the growth of the totals
        // and not by their values.
        const std::size_t drawdowns = fresh->GetDrawdownFps().size();
        const int spikes = fresh->SpikesFpsCount();
        Interval(*fresh, static_cast<float>(c.rate), c.low, c.high);
        EXPECT_EQ(fresh->GetDrawdownFps().size() - drawdowns, c.drawdown ? 1u : 0u) << c.name;
        EXPECT_EQ(fresh->SpikesFpsCount() - spikes, c.spike ? 1 : 0) << c.name;
    }
    ASSERT_EQ(fresh->GetTestFps().size(), 3u);
    // The low and high frames lie evenly around the base rate, 20 and 60 around 40, so they cancel
    // out and the mean stays at 40.5, cut to 40.
    EXPECT_EQ(fresh->GetTestFps()[0].Avg, 40);
    EXPECT_EQ(fresh->GetTestFps()[1].Avg, 25);
    EXPECT_EQ(fresh->GetTestFps()[2].Min, 4);
    EXPECT_FALSE(fresh->IsTestFinished);
    fresh->Tick(0.02f, 0.0f);
    EXPECT_TRUE(fresh->IsTestFinished) << "finished on the frame after the last interval";
    EXPECT_FALSE(fresh->IsTestStarted());
    // One drawdown among three recorded intervals.
    EXPECT_FLOAT_EQ(fresh->DrawdownResultRatio(), 1.0f / 3.0f);
}

TEST(FPSCounter, AverageIsTheIntegerMeanOfTheIntervals)
{
    struct Case {
        std::vector<float> rates;
        // The mean of 50 and 51 is 50.5 and is cut to 50; with no intervals the result is 0
        // instead of a division by zero.
        int expected;
    } cases[] = {{{50, 51, 52}, 51}, {{50, 51}, 50}, {{}, 0}};
    for (const Case& c : cases) {
        auto counter = engine::MakeComponent<FPSCounter>();
        counter->StartCounter(static_cast<int>(c.rates.size()), 45, 5, 30);
        for (float rate : c.rates) {
            Interval(*counter, rate);
        }
        EXPECT_EQ(counter->GetAverageFPS(), c.expected) << c.rates.size();
    }
}

namespace {
// Has to be a component as well as an ads manager, because the view refers to it through a
// component handle. Only the testing flag varies.
class FakeAds final : public engine::Component, public Zumbra::Velk::Global::Ads::IAdsManager {
public:
    explicit FakeAds(bool test) : test_(test) {}
    bool getIsTesting() const override { return test_; }
    void ShowBanner(bool) override {}
    void ShowInterstitial() override {}
    bool IsInterstitialReady() const override { return false; }
    void RunRewardAds(Zumbra::Velk::Global::Ads::AdsCallback) override {}
    bool IsRewardReady() const override { return false; }
    void MakeAdsFree() override {}
    bool IsShowAds() const override { return true; }

private:
    bool test_;
};
} // namespace

TEST(FPSView, ShowsOnlyInAdsTestModeAndCountsFramesPerSecond)
{
    engine::Engine engine;
    for (bool testMode : {false, true}) {
        engine::SceneObject* object = engine.CreateObject("Fps");
        auto* ads = object->AddComponent<FakeAds>(testMode);
        auto* view = object->AddComponent<FPSView>();
        view->adsManager = engine::Handle<engine::Component>(ads);
        // Taken before the frames run: the view may destroy its object, after which the raw
        // pointers dangle while the handle reads null.
        engine::Handle<engine::SceneObject> handle(object);
        // 70 frames of 1/60 s last about 1.17 s, enough to complete a one-second count.
        engine.RunFrames(70, 1.0f / 60.0f);
        if (!testMode) {
            EXPECT_EQ(handle.Get(), nullptr) << "outside test mode the readout removes itself";
            // The view went with its object, so the checks below must not run in this pass.
            continue;
        }
        ASSERT_NE(handle.Get(), nullptr);
        EXPECT_NEAR(view->Rate(), 60.0f, 1.0f);
        EXPECT_EQ(view->LabelText(), "60");
    }
}

namespace {

/// Records what is raised.
class FakeInputManager final : public Zumbra::Velk::Common::Input::IInputManager {
public:
    ENGINE_TYPE_INLINE(FakeInputManager, void, "Test.FPS.FakeInputManager")
    {
        t.Implements<Zumbra::Velk::Common::Input::IInputManager>();
    }
    using InputType = Zumbra::Velk::Common::Input::InputType;
    using InputAction = Zumbra::Velk::Common::Input::InputAction;

    std::vector<std::pair<InputType, float>> raised;
    bool GetStandaloneInputsStatus() const override { return false; }
    void SetStandaloneInputsStatus(bool) override {}
    void SubscribeToInputEvent(InputType, const InputAction&, bool) override {}
    void UnsubscribeFromInputEvent(InputType, const InputAction&) override {}
    void RaiseInputEvent(InputType type, float value) override { raised.emplace_back(type, value); }
    // Shares the list with the other raise method, so an empty list rules out both kinds of event.
    void RaiseLogicalInputEvent(InputType type, bool value) override { raised.emplace_back(type, value ? 1.0f : 0.0f); }
};

} // namespace

TEST(TestInputRaiser, RaisesTheLookChannelEachFrameOnlyWithAManagerAndTheFlag)
{
    using Zumbra::Velk::Common::FPS::TestInputRaiser;
    using Zumbra::Velk::Common::Input::InputType;
    engine::Engine engine;
    auto* raiser = engine.CreateObject("Raiser")->AddComponent<TestInputRaiser>();
    raiser->RaiseInputs = true;
    engine.RunFrames(3, 0.02f); // no manager: inert, nothing to crash on

    FakeInputManager input;
    raiser->inputManager = &input;
    // The manager is now set and the flag off, the reverse of the run above, so each condition is
    // tested alone.
    raiser->RaiseInputs = false;
    engine.RunFrames(3, 0.02f);
    EXPECT_TRUE(input.raised.empty()) << "the flag is off";

    raiser->RaiseInputs = true;
    engine.RunFrames(3, 0.02f);
    // Three frames give three events, one per frame, each with the same value and no accumulation.
    ASSERT_EQ(input.raised.size(), 3u);
    for (const auto& [type, value] : input.raised) {
        EXPECT_EQ(type, InputType::Horizontal);
        EXPECT_FLOAT_EQ(value, 0.12f);
    }
}
