/*
 * Drives the currency window's controller against fakes for ads, storage, tracking and views, and
 * reads the outcome back from them. A click makes the controller request an ad; the fake keeps the
 * callback, and the test ends the ad by calling it with a result. WindowWorld wires a controller
 * to its fakes, and tests that depend on time step the engine by hand. The last test is separate
 * and runs the real ads manager with fake preferences.
 */
#include "game/services/ui/CurrencyWindowController.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/components/SpriteRenderer.h"
#include "engine/render/assets/Texture.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/framework/records/WeaponInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/services/ui/StandInViews.h"
#include "game/services/tests/ServiceDoubles.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace Zumbra::Velk::Global;
using Ads::AdsResult;
using Canvas::CurrencyWindowTab;
namespace UI = Zumbra::Velk::Common::PanelManager::UI;
namespace Ev = Zumbra::Velk::Common::EventController;

namespace {

/// A rewarded ad the test finishes by hand.
class RewardAds final : public Ads::IAdsManager {
public:
    bool ready = true;
    int runs = 0;
    // Holds the callback of the latest ad. Nothing calls it until the test does, which gives room
    // to check the state while the ad is running.
    Ads::AdsCallback pending;
    bool getIsTesting() const override { return false; }
    void ShowBanner(bool) override {}
    void ShowInterstitial() override {}
    bool IsInterstitialReady() const override { return false; }
    void RunRewardAds(Ads::AdsCallback callback) override
    {
        ++runs;
        pending = std::move(callback);
    }
    bool IsRewardReady() const override { return ready; }
    void MakeAdsFree() override {}
    bool IsShowAds() const override { return true; }
};

// A plain map of counts. Listeners are ignored, so a test sees stored amounts but no change
// events.
class Counts final : public Storage::IStorageManager {
public:
    // The transparent comparison lets find take a string_view without building a string first.
    std::map<std::string, int, std::less<>> items;
    bool IsItemBought(std::string_view id) const override { return GetItemCount(id) > 0; }
    // An unknown id counts as 0 and is not added to the map.
    int GetItemCount(std::string_view id) const override
    {
        const auto found = items.find(id);
        return found == items.end() ? 0 : found->second;
    }
    void SetItemCount(std::string_view id, int n) override { items[std::string(id)] = n; }
    void ChangeItemCount(std::string_view id, int n) override { items[std::string(id)] += n; }
    void AddListenerOf(std::type_index, const Ev::Listener<Ev::StorageEventParametrs>&, Ev::EventContextType) override {}
    void RemoveListenerOf(std::type_index, const Ev::Listener<Ev::StorageEventParametrs>&, Ev::EventContextType) override
    {
    }
};

class Tracking final : public TimeTracking::IGameplayTrackingManager {
public:
    std::map<TimeTracking::TrackingId, int> counts;
    void ActiveActor(std::string_view) override {}
    void PlayerPosition(const engine::Vector3&) override {}
    // Amounts add up per id, so a repeated report shows as a higher count.
    void TrackEvent(TimeTracking::TrackingId id, int n) override { counts[id] += n; }
};

// Empty answers for the general view calls. The virtual base lets a derived fake that also reaches
// IView through another virtual path share one IView and use these overrides for it.
class ViewBase : public virtual UI::IView {
public:
    void Open() override {}
    void Close() override {}
    void OnFocus() override {}
    void OnFocusLost() override {}
    engine::SceneObject* GetSceneObject() const override { return nullptr; }
    UI::ViewType GetViewType() const override { return UI::ViewType::PopUp; }
    bool IsOverlapFocus() const override { return true; }
    bool IsActive() const override { return false; }
    void ResetInputCallers() override {}
};

class Window final : public ViewBase, public Canvas::ICurrencyWindowView {
public:
    // Keeps the whole history and not just the last state, so tests can tell a repeated refresh
    // from none.
    std::vector<bool> statuses;
    using ViewBase::Open;
    // Declaring this overload would hide the Open without arguments, which the using-declaration
    // above keeps visible.
    void Open(CurrencyWindowTab) override {}
    void SetAdsStatus(bool status) override { statuses.push_back(status); }
};

class RewardPopup final : public ViewBase, public Ads::IMenuRewardView {
public:
    std::vector<std::vector<Ads::RewardItem>> opened;
    using ViewBase::Open;
    void Open(const std::vector<Ads::RewardItem>& items) override { opened.push_back(items); }
};

std::shared_ptr<const engine::Sprite> MakeIcon()
{
    return engine::Sprite::Create(std::make_shared<engine::Texture2D>(4, 4, false), engine::Rect(0, 0, 4, 4));
}

// The controller holds raw pointers to the members of this struct, so a world has to stay where it
// was built and must not be copied.
struct WindowWorld {
    engine::Engine engine;
    RewardAds ads;
    Counts storage;
    Tracking tracking;
    services2_test::FakeDatabases databases;
    Window window;
    RewardPopup popup;
    Ads::CurrencyWindowController* controller = nullptr;
    std::shared_ptr<const engine::Sprite> moneyIcon = MakeIcon();

    WindowWorld()
    {
        // Only the money entry gets an icon, which the reward row is later compared with. The gems
        // entry has none.
        auto money = std::make_unique<Zumbra::Velk::Common::Items::CurrencyInfo>();
        money->currencyName = "Currency/Money";
        money->icon = moneyIcon;
        databases.Add(std::move(money));
        auto gems = std::make_unique<Zumbra::Velk::Common::Items::CurrencyInfo>();
        gems->currencyName = "Currency/Gems";
        databases.Add(std::move(gems));
        controller = engine.CreateObject("CurrencyWindow")->AddComponent<Ads::CurrencyWindowController>();
        controller->adsManager = &ads;
        controller->storageManager = &storage;
        controller->databaseManager = &databases;
        controller->gameplayTrackingManager = &tracking;
        controller->currencyWindowView = &window;
        controller->menuRewardView = &popup;
        // Called by hand once all dependencies are set, as no container resolves them in these
        // tests.
        controller->PostResolved();
    }
};

// Covers both tabs, the three results and a tab value outside the known ones, then looks closely
// at the row that the popup receives.
TEST(CurrencyWindowController, OnlyAFinishedAdGrantsTheTabsAmount)
{
    struct Case {
        CurrencyWindowTab tab;
        AdsResult result;
        int money, gems, popups;
    };
    // Tab 7 matches no reward: a finished ad then grants nothing and opens no popup, yet it is
    // still counted as watched.
    const Case cases[] = {
        {CurrencyWindowTab::Credits, AdsResult::Finished, 700, 0, 1},
        {CurrencyWindowTab::Gems, AdsResult::Finished, 0, 50, 1},
        {CurrencyWindowTab::Credits, AdsResult::Skipped, 0, 0, 0},
        {CurrencyWindowTab::Gems, AdsResult::Failed, 0, 0, 0},
        {static_cast<CurrencyWindowTab>(7), AdsResult::Finished, 0, 0, 0},
    };
    for (const Case& c : cases) {
        WindowWorld w;
        const std::string name = "tab " + std::to_string(static_cast<int>(c.tab)) + " result " +
                                 std::to_string(static_cast<int>(c.result));
        w.controller->AdsClicked(c.tab);
        ASSERT_EQ(w.ads.runs, 1) << name;
        EXPECT_EQ(w.window.statuses, std::vector<bool>{false}) << name << ": the tile is disabled while the ad runs";
        EXPECT_EQ(w.storage.Money(), 0) << name << ": nothing before the result";
        w.ads.pending(c.result);
        EXPECT_EQ(w.storage.Money(), c.money) << name;
        EXPECT_EQ(w.storage.Gems(), c.gems) << name;
        EXPECT_EQ(static_cast<int>(w.popup.opened.size()), c.popups) << name;
        // Tracking follows the result alone and not the tab, so tab 7 with a finished ad also
        // expects 1.
        const int counted = c.result == AdsResult::Finished ? 1 : 0;
        EXPECT_EQ(w.tracking.counts[TimeTracking::TrackingId::FreeGemsMoney], counted) << name;
    }
    WindowWorld w;
    w.controller->AdsClicked(CurrencyWindowTab::Credits);
    w.ads.pending(AdsResult::Finished);
    ASSERT_EQ(w.popup.opened.size(), 1u);
    ASSERT_EQ(w.popup.opened[0].size(), 1u);
    EXPECT_EQ(w.popup.opened[0][0].Amount, 700);
    EXPECT_EQ(w.popup.opened[0][0].Icon, w.moneyIcon.get());
    EXPECT_TRUE(w.popup.opened[0][0].IsPlural);
    EXPECT_FALSE(w.popup.opened[0][0].IsWeaponReward);
}

// The callback can outlive the window, because the ads side keeps it until the ad ends.
TEST(CurrencyWindowController, NotReadyDoesNothingAndAResultAfterTheWindowIsGoneIsDropped)
{
    WindowWorld w;
    w.ads.ready = false;
    w.controller->AdsClicked(CurrencyWindowTab::Credits);
    EXPECT_EQ(w.ads.runs, 0);
    EXPECT_TRUE(w.window.statuses.empty()) << "the tile keeps its state";

    w.ads.ready = true;
    w.controller->AdsClicked(CurrencyWindowTab::Credits);
    // Destroys the window while its ad is still pending. The frame after it lets the removal take
    // effect, and w.controller is not used again.
    engine::Destroy(w.controller->GetSceneObject());
    w.engine.Step(0.02f);
    // The result now arrives for a controller that no longer exists. It has to be dropped without
    // touching the old object, so the money stays at 0.
    w.ads.pending(AdsResult::Finished);
    EXPECT_EQ(w.storage.Money(), 0);
}

TEST(CurrencyWindowController, TileStateRefreshesEveryTenSecondsOnlyWhileOpen)
{
    WindowWorld w;
    // The global context steps the controller once per frame.
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            w.engine.Step(0.5f);
            w.controller->MUpdate();
        }
    };
    // 20 frames of 0.5 s are 10 s, long enough for a refresh if the closed window were counting.
    frames(20);
    EXPECT_TRUE(w.window.statuses.empty()) << "closed window";
    w.controller->OnOpen();
    w.ads.ready = false;
    frames(1);
    EXPECT_EQ(w.window.statuses, std::vector<bool>{false}) << "the first step refreshes at once";
    w.ads.ready = true;
    // 18 frames add 9 s since the first refresh, still short of ten, so no new status appears
    // although the ad is ready again.
    frames(18);
    EXPECT_EQ(w.window.statuses.size(), 1u);
    // Three more frames bring it to 10.5 s, just past the interval, and the refresh now reports
    // true.
    frames(3);
    EXPECT_EQ(w.window.statuses, (std::vector<bool>{false, true}));
    w.controller->OnClose();
    // 20 s after closing would be enough for two more refreshes, so an unchanged count shows that
    // closing stops them.
    frames(40);
    EXPECT_EQ(w.window.statuses.size(), 2u);
}

// Adds one entry of each further kind to the database and checks which flags its reward row gets.
TEST(CurrencyWindowController, RewardRowsFollowTheKindOfEntry)
{
    WindowWorld w;
    namespace C = Zumbra::Velk::Common;
    auto ammo = std::make_unique<C::Weapon::AmmoInfo>();
    ammo->ammoName = "Ammo/Pistol";
    w.databases.Add(std::move(ammo));
    auto weapon = std::make_unique<C::Weapon::MeleeWeaponInfo>();
    weapon->weaponName = "Weapon/Melee/Bat";
    w.databases.Add(std::move(weapon));
    auto item = std::make_unique<C::Items::ItemInfo>();
    item->itemName = "Item/Medkit";
    w.databases.Add(std::move(item));
    auto clothes = std::make_unique<C::Clothes::ClothesInfo>();
    clothes->clothesName = "Clothes/Cap";
    w.databases.Add(std::move(clothes));

    struct Case {
        const char* id;
        bool row, plural, weaponReward;
    };
    // Ammo counts as a weapon reward and is plural, a melee weapon is a weapon reward but
    // singular, and clothes are neither. The last id is not in the database and gives no row.
    const Case cases[] = {
        {"Currency/Gems", true, true, false},      {"Ammo/Pistol", true, true, true},
        {"Weapon/Melee/Bat", true, false, true},   {"Item/Medkit", true, true, false},
        {"Clothes/Cap", true, false, false},       {"Nothing/Here", false, false, false},
    };
    for (const Case& c : cases) {
        const std::vector<Ads::RewardItem> rows = w.controller->GetUIRewardItems({{c.id, 3}});
        ASSERT_EQ(rows.size(), c.row ? 1u : 0u) << c.id;
        if (c.row) {
            EXPECT_EQ(rows[0].Amount, 3) << c.id;
            EXPECT_EQ(rows[0].IsPlural, c.plural) << c.id;
            EXPECT_EQ(rows[0].IsWeaponReward, c.weaponReward) << c.id;
        }
    }
    EXPECT_EQ(w.controller->GetUIRewardItems({{"Ammo/Pistol", 1}, {"Nothing/Here", 1}, {"Currency/Money", 2}}).size(), 2u)
        << "unknown entries give no row, the others keep their order";
}

TEST(CurrencyWindowController, TheStandInMenuIsTheWindowItsTileWatchesAnAdAndShowsTheReward)
{
    WindowWorld w;
    engine::UiSystem::Ensure(w.engine).SetScreenSize(800, 600);
    engine::SceneObject* canvas = w.engine.CreateObject("MenuCanvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::SceneObject* object = w.engine.CreateObject("MainMenu");
    object->GetTransform()->SetParent(canvas->GetTransform(), false);
    auto* menu = object->AddComponent<Canvas::StandInMainMenuView>();
    menu->currencyWindowControllers = {w.controller};
    // The menu takes over both view roles from the fakes, so the button state and the reward text
    // below are the menu's own.
    w.controller->currencyWindowView = menu;
    w.controller->menuRewardView = menu;
    menu->PostResolved();
    menu->Open(CurrencyWindowTab::Credits);
    object->SetActive(true); // the panel manager's part
    EXPECT_TRUE(w.controller->IsOpened) << "the controller follows the menu";
    ASSERT_NE(menu->RewardButton(), nullptr);
    ASSERT_TRUE(menu->RewardButton()->GetSceneObject()->ActiveInHierarchy()) << "a controller gives the tile";

    menu->RewardButton()->Press();
    ASSERT_EQ(w.ads.runs, 1);
    EXPECT_FALSE(menu->RewardButton()->Interactable()) << "disabled while the ad runs";
    w.ads.pending(AdsResult::Finished);
    EXPECT_EQ(w.storage.Money(), 700);
    EXPECT_EQ(menu->RewardText(), "You got +700");
    menu->Close();
    EXPECT_FALSE(w.controller->IsOpened);

    // A second menu without controllers checks that the tile is hidden when nothing could serve
    // it.
    engine::SceneObject* plain = w.engine.CreateObject("PlainMenu");
    plain->GetTransform()->SetParent(canvas->GetTransform(), false);
    auto* withoutWindow = plain->AddComponent<Canvas::StandInMainMenuView>();
    withoutWindow->PostResolved();
    withoutWindow->Open();
    // ActiveSelf looks at the tile's own flag, so an inactive parent cannot make this check pass.
    EXPECT_FALSE(withoutWindow->RewardButton()->GetSceneObject()->ActiveSelf()) << "no controller, no tile";
}

// Runs the same timeline with and without testing mode. Without it the key must stay absent at
// each check, so the expected value is simply `testing`.
TEST(TestForceToShowAds, SwitchesAdsBackOnEveryFifteenSecondsOnlyInTestingMode)
{
    for (const bool testing : {true, false}) {
        engine::Engine engine;
        services2_test::FakePreferences prefs;
        auto* ads = engine.CreateObject("Ads")->AddComponent<Ads::AdsManager>();
        ads->isTesting = testing;
        ads->preferenceManager = &prefs;
        auto* keeper = engine.CreateObject("KeepAds")->AddComponent<Ads::TestForceToShowAds>();
        engine.RunFrames(1, 0.1f);
        EXPECT_EQ(keeper->IsActive(), testing);
        // Looks only at whether the key was written, not at its value.
        const auto stored = [&] { return prefs.Has("IsAdsFree"); };
        engine.RunFrames(43, 0.1f); // about 4.5 s
        EXPECT_FALSE(stored()) << "not before 5 s";
        // 54 frames of 0.1 s make about 5.4 s, just past the first switch at 5 s.
        engine.RunFrames(10, 0.1f);
        EXPECT_EQ(stored(), testing) << "testing " << testing;
        // Removes the first write, so a key found later can only come from a second one.
        prefs.values.clear();
        engine.RunFrames(130, 0.1f); // about 18.5 s
        EXPECT_FALSE(stored());
        // The total is now about 20.9 s, past the second switch, which is due 15 s after the
        // first.
        engine.RunFrames(25, 0.1f);
        EXPECT_EQ(stored(), testing) << "again 15 s later";
    }
}

} // namespace
