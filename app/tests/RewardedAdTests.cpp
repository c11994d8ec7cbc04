// The rewarded ad of the shipped menu, end to end: a second start (consent stored) waits in the menu until the
// "Watch an ad" tile can be used, taps it as a player would, and the simulated ad's reward reaches the
// player's money once, through the real ads manager, its network wrappers and the main-thread queue.

#include "app/GameBoot.h"
#include "app/tests/AppTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSubsystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/framework/container/Contexts.h"
#include "game/services/ui/StandInViews.h"
#include "game/services/meta/StorageManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Zumbra::Corvane::Core::GlobalContext;
using Zumbra::Velk::App::GameSession;
using Zumbra::Velk::App::GameSetupSettings;
using Zumbra::Velk::Global::Canvas::StandInMainMenuView;

constexpr float FrameDelta = 1.0f / 30.0f;
constexpr const char* Money = "Currency/Money";
constexpr int Reward = 700;

/// A second start of the game on a data folder a first start has already used, held in the menu.
class MenuOnSecondStart {
public:
    explicit MenuOnSecondStart(const std::filesystem::path& data)
        : session(GameSetupSettings{true, app_test::ContentFolder(), data})
    {
    }

    engine::Engine& Engine() { return session.Engine(); }

    StandInMainMenuView* Menu() { return Engine().FindObjectOfType<StandInMainMenuView>(); }

    Zumbra::Velk::Global::Storage::IStorageManager* Storage()
    {
        GlobalContext* context = GlobalContext::InstanceOrNull();
        return context != nullptr ? context->GetBean<Zumbra::Velk::Global::Storage::IStorageManager>() : nullptr;
    }

    int MoneyCount() { return Storage() != nullptr ? Storage()->GetItemCount(Money) : -1; }

    /// One frame of simulated time. The ad network answers on its own thread in real time, so each frame also
    /// leaves it a moment; the game only sees its answers through the main-thread queue on later frames.
    void Frame()
    {
        Engine().Step(FrameDelta);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }

    /// Frames until `done` holds, at most `seconds` of simulated time; false when it never did.
    bool RunUntil(double seconds, const std::function<bool()>& done)
    {
        for (double time = 0.0; time < seconds; time += FrameDelta) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }

    void Run(double seconds)
    {
        RunUntil(seconds, [] { return false; });
    }

    /// The tile can be used: shown, open in the menu, and interactable.
    bool TileUsable()
    {
        StandInMainMenuView* menu = Menu();
        engine::Button* tile = menu != nullptr ? menu->RewardButton() : nullptr;
        return tile != nullptr && menu->IsOpened && tile->GetSceneObject()->ActiveInHierarchy() &&
               tile->IsInteractable();
    }

    /// Taps the middle of the tile with the scripted finger, as a touch on the screen: the click reaches the
    /// tile only when nothing covers it. False (with the reason) when the tile is not the topmost target there.
    ::testing::AssertionResult TapTile()
    {
        engine::Button* tile = Menu()->RewardButton();
        engine::RectTransform* rect = engine::RectTransform::Of(*tile->GetSceneObject());
        engine::UiSystem* ui = engine::UiSystem::Of(Engine());
        auto* input = Engine().GetSubsystem<engine::InputSubsystem>();
        if (rect == nullptr || ui == nullptr || input == nullptr) {
            return ::testing::AssertionFailure() << "no rectangle, UI system or input";
        }
        ui->UpdateLayout();
        engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        const engine::Vector2 middle((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
        std::vector<engine::RaycastResult> hits;
        ui->Events().RaycastAll(middle, hits);
        if (hits.empty()) {
            return ::testing::AssertionFailure() << "nothing to hit at (" << middle.x << ", " << middle.y << ")";
        }
        engine::SceneObject* top = hits.front().object.Get();
        if (top == nullptr) {
            return ::testing::AssertionFailure() << "the topmost hit is gone";
        }
        if (!top->GetTransform()->IsChildOf(tile->GetTransform())) {
            return ::testing::AssertionFailure() << "the tile is covered by " << top->Name();
        }
        if (script == nullptr) {
            script = &input->Script();
        }
        script->Tap(input->System().Frame(), 0, middle);
        Frame();
        Frame();
        return ::testing::AssertionSuccess();
    }

    GameSession session;

private:
    engine::ScriptedInputSource* script = nullptr;
};

TEST(RewardedAd, TheMenuTilePaysOneRewardPerWatchedAdOnASecondStart)
{
    app_test::TempFolder data;
    {
        // The first start: consent, tutorial, and the starting money.
        GameSession first(GameSetupSettings{true, app_test::ContentFolder(), data.path});
        ASSERT_TRUE(first.Ok()) << first.Error();
        const auto boot = Zumbra::Velk::App::RunScriptedBoot(first.Engine(), {});
        ASSERT_TRUE(boot.ok) << boot.error;
    }

    MenuOnSecondStart game(data.path);
    ASSERT_TRUE(game.session.Ok()) << game.session.Error();
    ASSERT_TRUE(game.Engine().Scenes().LoadScene("Splash").Ok());
    ASSERT_TRUE(game.RunUntil(20.0, [&] { return game.Menu() != nullptr && game.Menu()->IsOpened; }))
        << "the menu opens on a second start";
    ASSERT_FALSE(Zumbra::Velk::App::ConsentViewOpen(game.Engine())) << "the consent is stored";
    ASSERT_NE(game.Menu()->RewardButton(), nullptr);
    EXPECT_TRUE(game.Menu()->RewardButton()->GetSceneObject()->ActiveSelf()) << "the menu has a currency window";

    ASSERT_TRUE(game.RunUntil(60.0, [&] { return game.TileUsable(); }))
        << "the tile becomes usable once a rewarded ad has loaded";
    const int before = game.MoneyCount();
    ASSERT_GE(before, 0);

    ASSERT_TRUE(game.TapTile());
    EXPECT_FALSE(game.Menu()->RewardButton()->IsInteractable()) << "the tile is used up while the ad runs";
    ASSERT_TRUE(game.RunUntil(10.0, [&] { return game.MoneyCount() != before; })) << "the watched ad pays";
    EXPECT_EQ(game.MoneyCount(), before + Reward);
    EXPECT_EQ(game.Menu()->RewardText(), "You got +" + std::to_string(Reward));

    // The ad's close follows its reward as a second result, and the tile's action runs again at once (as if
    // the tile had not been disabled): neither pays again.
    game.Run(2.0);
    EXPECT_FALSE(game.TileUsable());
    game.Menu()->RewardClicked();
    game.Run(3.0);
    EXPECT_EQ(game.MoneyCount(), before + Reward) << "one ad, one reward";

    // After the interval the tile returns with the next ad, which pays once too.
    ASSERT_TRUE(game.RunUntil(60.0, [&] { return game.TileUsable(); })) << "a next rewarded ad becomes available";
    ASSERT_TRUE(game.TapTile());
    ASSERT_TRUE(game.RunUntil(10.0, [&] { return game.MoneyCount() != before + Reward; }));
    game.Run(3.0);
    EXPECT_EQ(game.MoneyCount(), before + 2 * Reward);
}

} // namespace
