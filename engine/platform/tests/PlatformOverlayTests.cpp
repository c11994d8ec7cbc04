/*
 * Plays simulated ads against the desktop overlay and checks what the player sees and what the ad
 * callbacks report. The ad network and the overlay share one presenter: the network puts an ad up
 * through it, and its State tells the tests whether the ad shows and may be closed. Taps and keys
 * come from a scripted source, and time passes only in steps of kFrame, so the countdown needs no
 * real waiting. The last test swaps the fixture's overlay for one inside an engine and counts the
 * quads drawn.
 */
#include "engine/platform/PlatformOverlay.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace engine {
namespace {

constexpr float kFrame = 0.02f;

class PlatformOverlayTest : public ::testing::Test {
protected:
    PlatformOverlayTest()
        : ads_(std::make_shared<AdOverlayPresenter>(3.0f)), helper_(std::make_shared<DesktopAndroidHelper>()),
          network_(AdNetworkSettings{"first", "", "", {}, {}}, {}, ads_), overlay_(ads_, helper_) {
        events_.onClosed = [this] { closed_ = true; };
        events_.onReward = [this](const AdReward&) { rewarded_ = true; };
    }

    // Shows a full-screen ad and waits until its overlay is up.
    std::unique_ptr<IAdUnit> ShowAd(AdFormat format) {
        auto ad = network_.CreateAd(format, "unit", events_);
        ad->Load();
        ad->Show();
        // Loading and showing may still be under way when the calls return, so the state is read
        // only after the network is idle.
        EXPECT_TRUE(network_.WaitIdle());
        EXPECT_TRUE(ads_->State().visible);
        return ad;
    }

    // One frame of input then overlay, with a tap at `point` when given.
    void Frame(std::optional<Vector2> point = std::nullopt) {
        if (point) {
            // The tap is queued before input_.Update, and the overlay runs after it, so the tap
            // counts in this same frame.
            script_.Tap(input_.Frame(), 0, *point);
        }
        input_.Update(kFrame);
        overlay_.Update(kFrame);
        network_.WaitIdle();
    }

    static Vector2 CloseButtonCentre() {
        const Rect r = PlatformOverlay::CloseButtonRect(1280, 720);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    ScopedLogCapture log_;
    InputSystem input_;
    ScriptedInputSource& script_ = input_.AddScriptedSource();
    // Members are built in the order they are declared, so ads_ and helper_ must stay above
    // network_ and overlay_, which take them in their constructors.
    std::shared_ptr<AdOverlayPresenter> ads_;
    std::shared_ptr<DesktopAndroidHelper> helper_;
    SimulatedAdNetwork network_;
    PlatformOverlay overlay_;
    AdEvents events_;
    std::atomic<bool> closed_{false};
    std::atomic<bool> rewarded_{false};
};

TEST_F(PlatformOverlayTest, TheCloseButtonWorksOnceTheCountdownHasRun) {
    auto ad = ShowAd(AdFormat::Interstitial);
    Frame(CloseButtonCentre());
    EXPECT_TRUE(ads_->State().visible) << "an interstitial cannot be closed during its countdown";
    // 150 frames of 0.02 s are 3 s; with the frame before them that makes 3.02 s, just over the
    // 3.0 given to the presenter.
    for (int i = 0; i < 150; ++i) {
        Frame();
    }
    EXPECT_TRUE(ads_->State().closeEnabled);
    Frame(Vector2{100, 100});
    EXPECT_TRUE(ads_->State().visible) << "a tap beside the button does nothing";
    Frame(CloseButtonCentre());
    EXPECT_FALSE(ads_->State().visible);
    EXPECT_TRUE(closed_);
}

TEST_F(PlatformOverlayTest, LeavingARewardedAdEarlyWithTheBackKeyForfeitsTheReward) {
    auto ad = ShowAd(AdFormat::Rewarded);
    Frame();
    script_.KeyPress(input_.Frame(), KeyCode::Escape);
    Frame();
    EXPECT_FALSE(ads_->State().visible);
    EXPECT_TRUE(closed_);
    EXPECT_FALSE(rewarded_);
}

TEST_F(PlatformOverlayTest, DrawsTheAdAndTheToastsIntoTheRenderedFrame) {
    Engine engine;
    auto* render = engine.AddSubsystem(std::make_unique<RenderSystem>());
    auto overlay = std::make_shared<PlatformOverlay>(ads_, helper_);
    engine.AddSubsystem(*overlay);
    engine.Step(kFrame);
    // The quads drawn with no ad and no toast are the baseline for the counts below.
    const int idle = render->Sprites().LastQuadCount();

    auto ad = ShowAd(AdFormat::Interstitial);
    engine.Step(kFrame);
    EXPECT_GE(render->Sprites().LastQuadCount(), idle + 3) << "backdrop, panel and close button";
    EXPECT_EQ(overlay->ScreenWidth(), 1280);

    ad->Hide();
    network_.WaitIdle();
    helper_->ShowToast("World boundary");
    engine.Step(kFrame);
    EXPECT_GE(render->Sprites().LastQuadCount(), idle + 1) << "the toast";
    engine.RunFrames(120, kFrame); // well past the toast's two seconds
    EXPECT_EQ(render->Sprites().LastQuadCount(), idle);
    // The engine was given the overlay by reference, and the overlay, declared later, is destroyed
    // first, so it must leave the engine here.
    engine.RemoveSubsystem(overlay.get());
}

} // namespace
} // namespace engine
