// The panel manager stacking plain views on scene objects (no UI toolkit, nothing drawn).

#include "game/framework/views/Views.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/framework/tests/FrameworkFakes.h"
#include "game/services/ui/ICanvasManager.h"
#include "game/services/preferences/IPreferenceManager.h"

#include "engine/ui/Graphic.h"
#include "engine/render/assets/Texture.h"
#include "engine/ui/Sprite.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Zumbra::Velk::Common::PanelManager;
using namespace Zumbra::Velk::Common::PanelManager::UI;

namespace {

// One log for all views and controllers, so a comparison also checks the order between objects. It
// outlives a test, which is why SetUp clears it.
std::vector<std::string> g_log;

class TestController final : public BaseUIController {
    ENGINE_COMPONENT(TestController, BaseUIController)
public:
    void OnOpen() override
    {
        // The base class acts first, so a line in the log means its handling has already finished.
        BaseUIController::OnOpen();
        g_log.push_back(GetSceneObject()->Name() + ".Controller.OnOpen");
    }
    void OnClose() override
    {
        BaseUIController::OnClose();
        g_log.push_back(GetSceneObject()->Name() + ".Controller.OnClose");
    }
};

class TestView final : public BaseView {
    ENGINE_COMPONENT(TestView, BaseView)
public:
    // A plain integer, so that a test can store a value that ViewType does not have. GetViewType
    // casts it without a check.
    int Type = 0;
    // Looked up on each call, so a controller added after the view is still found, as happens in
    // MakeView.
    IUIController* GetCurrentController() const override { return GetComponent<TestController>(); }
    ViewType GetViewType() const override { return static_cast<ViewType>(Type); }
    void OnFocus() override
    {
        BaseView::OnFocus();
        g_log.push_back(Name() + ".OnFocus");
    }
    void OnFocusLost() override
    {
        BaseView::OnFocusLost();
        g_log.push_back(Name() + ".OnFocusLost");
    }
    std::string Name() const { return engine::Component::GetSceneObject()->Name(); }
};

// Has no controller, as the tests only use the toggles and icons that it inherits.
class TestVehicleView final : public VehicleBaseView {
    ENGINE_COMPONENT(TestVehicleView, VehicleBaseView)
public:
    IUIController* GetCurrentController() const override { return nullptr; }
    ViewType GetViewType() const override { return ViewType::Content; }
};

// Counts the calls it gets as a child inside a view, to show that the view passes them on to
// handlers below it.
class FocusProbe final : public engine::Component, public IFocusHandler, public IResettableInputCaller {
    ENGINE_COMPONENT(FocusProbe, engine::Component)
public:
    void OnFocus() override { ++focus; }
    void OnFocusLost() override { ++lost; }
    void ResetToDefaultState() override { ++resets; }
    int focus = 0, lost = 0, resets = 0;
};

class FakeCanvasManager final : public Zumbra::Velk::Global::Canvas::ICanvasManager {
public:
    ENGINE_TYPE_INLINE(FakeCanvasManager, void, "Test.FakeCanvasManager")
    {
        t.Implements<Zumbra::Velk::Global::Canvas::ICanvasManager>();
    }
    // Keeps each manager it is given, so a second registration would show as a second entry.
    void PanelManagerResolved(IPanelManager* manager) override { resolved.push_back(manager); }
    std::vector<IPanelManager*> resolved;
};

// Behaves like a store with nothing in it: raw values are dropped and loading hands back the
// caller's default. Only emergency saves are counted.
class FakePreferences final : public Zumbra::Velk::Global::Preferences::IPreferenceManager {
public:
    ENGINE_TYPE_INLINE(FakePreferences, void, "Test.FakePreferences")
    {
        t.Implements<Zumbra::Velk::Global::Preferences::IPreferenceManager>();
    }
    void EmergencySave() override { ++saves; }
    void SaveRawValue(std::string_view, Zumbra::Velk::Global::Preferences::PreferenceValue) override {}
    Zumbra::Velk::Global::Preferences::PreferenceValue LoadRawValue(
        std::string_view, Zumbra::Velk::Global::Preferences::PreferenceValue defaultValue) override
    {
        return defaultValue;
    }
    int saves = 0;
};

// Carries no data. Hiders are told apart by address, so two of them count as two separate reasons
// to hide.
struct UIHider final : IUIHider {};

} // namespace

ENGINE_REFLECT(TestController, "Test.TestController") {}
ENGINE_REFLECT(TestView, "Test.TestView") { ENGINE_FIELD(Type); }
ENGINE_REFLECT(TestVehicleView, "Test.TestVehicleView") {}
ENGINE_REFLECT(FocusProbe, "Test.FocusProbe") { t.Implements<IFocusHandler, IResettableInputCaller>(); }

namespace {

struct PanelTest : ::testing::Test {
    engine::Engine engine;
    FakeCanvasManager canvas;
    PanelManager* panels = nullptr;

    void SetUp() override
    {
        g_log.clear();
        panels = engine.CreateObject("Canvas")->AddComponent<PanelManager>();
        // The canvas must be in place before PostResolved, which is when the manager reports
        // itself to it.
        framework_test::SetInjected(*panels, "canvasManager", &canvas);
        panels->PostResolved();
    }
    // Builds a view ready to open. Type, controller and manager are all set before PostResolved,
    // so the view finds them there. It becomes a child of the manager's object, which gives all
    // views of a test a common sibling order.
    TestView* MakeView(const std::string& name, ViewType type, bool withController = false)
    {
        engine::SceneObject* object = engine.CreateObject(name);
        object->GetTransform()->SetParent(panels->GetTransform());
        // Views start hidden, so a test that later finds one shown knows that opening it did that.
        object->SetActive(false);
        auto* view = object->AddComponent<TestView>();
        view->Type = static_cast<int>(type);
        if (withController) {
            object->AddComponent<TestController>();
        }
        // The cast hands the helper a pointer of the interface type instead of the concrete
        // manager's.
        framework_test::SetInjected(*view, "panelManager", static_cast<IPanelManager*>(panels));
        view->PostResolved();
        return view;
    }
    // Reads the object's own flag, so an inactive parent does not affect the answer.
    static bool Shown(const TestView* view) { return view->engine::Component::GetSceneObject()->ActiveSelf(); }
};

} // namespace

TEST_F(PanelTest, PanelManagerRegistersWithTheCanvas)
{
    // ASSERT, because the next line reads element 0.
    ASSERT_EQ(canvas.resolved.size(), 1u);
    EXPECT_EQ(canvas.resolved[0], panels);
}

TEST_F(PanelTest, ReplacedContentLosesFocusOnceClosesAndHides)
{
    TestView* first = MakeView("First", ViewType::Content, true);
    TestView* second = MakeView("Second", ViewType::Content);
    first->Open();
    EXPECT_TRUE(Shown(first));
    g_log.clear();
    second->Open();
    // The old view has finished closing before the new one gets the focus. Second was made without
    // a controller, so it adds no controller line.
    EXPECT_EQ(g_log, (std::vector<std::string>{"First.OnFocusLost", "First.Controller.OnClose", "Second.OnFocus"}));
    EXPECT_FALSE(Shown(first));
    // Nobody called Close on the first view, so the manager must have reset its flag while
    // replacing it.
    EXPECT_FALSE(first->IsActive());
    EXPECT_EQ(panels->GetCurrentOpenedContentView(), second);
    EXPECT_TRUE(Shown(second));
}

TEST_F(PanelTest, PopupsMoveTheFocusAndGiveItBack)
{
    TestView* content = MakeView("Content", ViewType::Content);
    TestView* toolbar = MakeView("Toolbar", ViewType::Toolbar);
    TestView* p1 = MakeView("P1", ViewType::PopUp);
    TestView* p2 = MakeView("P2", ViewType::PopUp);
    // Created last, so that P1 is not the last child to begin with. The children are Content,
    // Toolbar, P1, P2 and Sibling, and opening P1 has to move it from index 2 to 4.
    MakeView("Sibling", ViewType::Content);
    content->Open();
    toolbar->Open();
    g_log.clear();
    p1->Open();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Content.OnFocusLost", "Toolbar.OnFocusLost", "P1.OnFocus"}));
    const engine::Transform* p1Transform = p1->GetTransform();
    EXPECT_EQ(p1Transform->GetSiblingIndex(), p1Transform->Parent()->ChildCount() - 1) << "drawn above its siblings";
    g_log.clear();
    p2->Open();
    // Content and Toolbar lost the focus when P1 opened and are not told again. Only the popup
    // that was on top hears of it.
    EXPECT_EQ(g_log, (std::vector<std::string>{"P1.OnFocusLost", "P2.OnFocus"}));
    g_log.clear();
    p2->Close();
    EXPECT_EQ(g_log, (std::vector<std::string>{"P2.OnFocusLost", "P1.OnFocus"}));
    g_log.clear();
    p1->Close();
    EXPECT_EQ(g_log, (std::vector<std::string>{"P1.OnFocusLost", "Content.OnFocus", "Toolbar.OnFocus"}));
    EXPECT_FALSE(panels->IsHaveOpenedPopup());
}

TEST_F(PanelTest, ClosingAPopupBelowTheTopRefocusesTheTop)
{
    TestView* p1 = MakeView("P1", ViewType::PopUp);
    TestView* p2 = MakeView("P2", ViewType::PopUp);
    p1->Open();
    p2->Open();
    g_log.clear();
    p1->Close();
    // P1 had already lost the focus when P2 opened, and P2 never lost it, yet both are told again.
    // Focus handlers must therefore cope with repeated calls and not rely on strict pairs.
    EXPECT_EQ(g_log, (std::vector<std::string>{"P1.OnFocusLost", "P2.OnFocus"}));
    EXPECT_EQ(panels->OpenedPopUps(), (std::vector<IView*>{p2}));
}

TEST_F(PanelTest, ContentOpenedUnderAPopupWaitsForTheFocus)
{
    TestView* popup = MakeView("Popup", ViewType::PopUp);
    TestView* content = MakeView("Content", ViewType::Content);
    popup->Open();
    g_log.clear();
    content->Open();
    EXPECT_TRUE(Shown(content));
    // The content is shown at once but gets no focus call while the popup is open.
    EXPECT_TRUE(g_log.empty());
    popup->Close();
    // Only the last line is compared, since closing the popup writes its own focus line first.
    EXPECT_EQ(g_log.back(), "Content.OnFocus");
}

TEST_F(PanelTest, CloseAllClosesPopupsNewestFirstThenContentThenToolbar)
{
    TestView* content = MakeView("Content", ViewType::Content, true);
    TestView* toolbar = MakeView("Toolbar", ViewType::Toolbar, true);
    std::vector<TestView*> popups = {MakeView("P1", ViewType::PopUp, true), MakeView("P2", ViewType::PopUp, true),
                                     MakeView("P3", ViewType::PopUp, true)};
    content->Open();
    toolbar->Open();
    for (TestView* p : popups) {
        p->Open();
    }
    g_log.clear();
    panels->CloseAllPanels();
    std::vector<std::string> closes;
    for (const auto& line : g_log) {
        // Focus lines are mixed in between, so only the closing lines are kept for the comparison.
        if (line.find("OnClose") != std::string::npos) {
            closes.push_back(line);
        }
    }
    // Opened as Content, Toolbar, P1, P2, P3. Popups close in reverse, but Content closes before
    // Toolbar, so the whole is not simply the opening order turned round.
    EXPECT_EQ(closes, (std::vector<std::string>{"P3.Controller.OnClose", "P2.Controller.OnClose", "P1.Controller.OnClose",
                                                "Content.Controller.OnClose", "Toolbar.Controller.OnClose"}));
    EXPECT_FALSE(panels->IsHaveOpenedPopup());
    EXPECT_EQ(panels->GetCurrentOpenedContentView(), nullptr);
}

TEST_F(PanelTest, HiddenUIStacksAndFocusesButShowsOnlyAfterTheLastHider)
{
    TestView* content = MakeView("Content", ViewType::Content);
    content->Open();
    UIHider a, b;
    panels->HideUI(&a);
    panels->HideUI(&b);
    EXPECT_FALSE(Shown(content));
    TestView* popup = MakeView("Popup", ViewType::PopUp);
    popup->Open();
    // Opening while hidden still puts the popup on the stack. Only its display waits.
    EXPECT_TRUE(panels->IsHaveOpenedPopup());
    EXPECT_FALSE(Shown(popup));
    panels->UnhideUI(&a);
    // The second hider is still registered, so removing the first must not show anything.
    EXPECT_FALSE(Shown(popup));
    panels->UnhideUI(&b);
    // Nothing reopens the popup: removing the last hider shows what was opened in the meantime.
    EXPECT_TRUE(Shown(popup));
    EXPECT_TRUE(Shown(content));
}

TEST_F(PanelTest, DirectOpenPanelLeavesTheViewFlagAndControllerAlone)
{
    TestView* view = MakeView("View", ViewType::Content, true);
    // Goes straight to the manager and past the view's own Open, so the object is shown but
    // neither the view's flag nor its controller changes.
    panels->OpenPanel(view);
    EXPECT_TRUE(Shown(view));
    EXPECT_FALSE(view->IsActive());
    EXPECT_FALSE(view->GetComponent<TestController>()->IsOpened);
}

TEST_F(PanelTest, ViewTypeOutsideTheEnumerationThrowsWithoutChanges)
{
    TestView* view = MakeView("Odd", ViewType::Content);
    view->Type = 7;
    EXPECT_THROW(panels->OpenPanel(view), std::out_of_range);
    EXPECT_THROW(panels->ClosePanel(view), std::out_of_range);
    // The type has to be checked before anything is stored or shown, or a throw would leave the
    // view half open.
    EXPECT_EQ(panels->GetCurrentOpenedContentView(), nullptr);
    EXPECT_FALSE(Shown(view));
}

TEST_F(PanelTest, FocusHandlersAndInputCallersInsideTheViewFollowIt)
{
    TestView* view = MakeView("View", ViewType::Content);
    engine::SceneObject* child = engine.CreateObject("Child");
    child->GetTransform()->SetParent(view->GetTransform());
    auto* probe = child->AddComponent<FocusProbe>();
    // MakeView ran this before the child existed, so it runs again now that the probe is inside
    // the view.
    view->PostResolved();
    view->Open();
    // Called between Open and Close, while the view counts as active.
    panels->ResetActiveInputCallers();
    view->Close();
    EXPECT_EQ(probe->focus, 1);
    EXPECT_EQ(probe->lost, 1);
    EXPECT_EQ(probe->resets, 1);
}

TEST_F(PanelTest, DestroyedViewsDropOutOfTheBookkeeping)
{
    TestView* popup = MakeView("Popup", ViewType::PopUp);
    popup->Open();
    // Destroyed without being closed first, so the manager has to drop the view by itself.
    engine.DestroyImmediate(popup->engine::Component::GetSceneObject());
    EXPECT_FALSE(panels->IsHaveOpenedPopup());
    // A pointer left behind in the manager would be used here after its object is gone.
    panels->CloseAllPanels();
}

TEST_F(PanelTest, BackButtonOpensTheRegisteredPanelOnceAndNotOverAPopup)
{
    auto* back = engine.CreateObject("Back")->AddComponent<BackButtonManager>();
    FakePreferences prefs;
    framework_test::SetInjected(*back, "panelManager", static_cast<IPanelManager*>(panels));
    framework_test::SetInjected(*back, "preferenceManager", &prefs);
    TestView* menu = MakeView("Menu", ViewType::Content);
    TestView* popup = MakeView("Popup", ViewType::PopUp);
    back->SetBackPanel(menu);
    popup->Open();
    back->BackButtonClicked();
    // The open popup blocks the button but does not use up the registered panel, so the click
    // after the popup closes still opens the menu.
    EXPECT_FALSE(menu->IsActive());
    popup->Close();
    back->BackButtonClicked();
    EXPECT_TRUE(menu->IsActive());
    menu->Close();
    back->BackButtonClicked();
    // Opening the menu used up the registration, so with nothing in the way this click does
    // nothing.
    EXPECT_FALSE(menu->IsActive()) << "the back panel opens once";
    back->Quit();
    EXPECT_EQ(prefs.saves, 1);
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    // The quit request belongs to the application, not to this test's engine, and would still be
    // set for later tests.
    engine::Application::ClearQuitRequest();
}

TEST_F(PanelTest, VehiclePanelTogglesOnlyWhenTheStateDiffers)
{
    auto* view = engine.CreateObject("Car")->AddComponent<TestVehicleView>();
    engine::SceneObject* crossHair = engine.CreateObject("CrossHair");
    view->crossHair = crossHair;
    view->CrossHairToggle(true);
    // A new object is active, so asking for true changes nothing and is not counted.
    EXPECT_EQ(view->ToggleCount(), 0) << "already shown";
    view->CrossHairToggle(false);
    EXPECT_FALSE(crossHair->ActiveSelf());
    EXPECT_EQ(view->ToggleCount(), 1);
    // No object was assigned for this button, so the call has no effect and the count stays at 1.
    view->MainShootButtonToggle(true); // no object: nothing to do
    EXPECT_EQ(view->ToggleCount(), 1);
}

// The icon of each gun reaches the image of its button; a panel without an image for it takes no harm.
TEST_F(PanelTest, VehiclePanelIconsReachTheirImages)
{
    auto* view = engine.CreateObject("Tank")->AddComponent<TestVehicleView>();
    auto* mainImage = engine.CreateObject("MainIcon")->AddComponent<engine::Image>();
    auto* secondImage = engine.CreateObject("SecondIcon")->AddComponent<engine::Image>();
    auto picture = std::make_shared<engine::Texture2D>(8, 8, false);
    // Two different parts of one texture give two sprites, so comparing pointers shows which icon
    // reached which image.
    auto cannon = engine::Sprite::Create(picture, engine::Rect(0, 0, 4, 4));
    auto machineGun = engine::Sprite::Create(picture, engine::Rect(4, 4, 4, 4));
    ASSERT_NE(cannon, nullptr);
    ASSERT_NE(machineGun, nullptr);
    view->SetMainShootButtonIcon(cannon); // no image yet: nothing to paint
    view->mainShootButtonIcon = mainImage;
    view->secondButtonIcon = secondImage;
    view->SetMainShootButtonIcon(cannon);
    view->SetSecondShootButtonIcon(machineGun);
    EXPECT_EQ(mainImage->GetSprite(), cannon);
    EXPECT_EQ(secondImage->GetSprite(), machineGun);
    // Null is passed on and empties the image, rather than being skipped. The main image keeps its
    // cannon, so the two icons do not affect each other.
    view->SetSecondShootButtonIcon(nullptr);
    EXPECT_EQ(secondImage->GetSprite(), nullptr);
    EXPECT_EQ(mainImage->GetSprite(), cannon);
}
