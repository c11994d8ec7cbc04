/*
 * Runs the yes/no popup, the selecting scroll, the gameplay tip and the small adapters against the
 * engine's real UI, with scripted touches in place of a finger. UiAdapterTest supplies engine,
 * screen and canvas; the popup and scroll fixtures build their widgets on top of it. The views
 * hold handles to adapter components, which pass text, sprites and colours on to the engine's
 * widgets, and the tests read those widgets. A gesture is written for coming input frames and
 * takes effect as Frames steps the engine, so the order is script, step, check.
 */
#include "game/framework/common/SceneComponents.h"
#include "game/framework/views/SelectingScroll.h"
#include "game/framework/views/UiAdapters.h"
#include "game/framework/views/Views.h"
#include "game/framework/views/YesNoView.h"
#include "game/framework/tests/FrameworkFakes.h"
#include "game/framework/tests/SceneFixture.h"

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSubsystem.h"
#include "engine/render/assets/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace UI = Zumbra::Velk::Common::UI;
namespace YesNo = Zumbra::Velk::Common::YesNo;
namespace Scroll = Zumbra::Velk::Common::SelectingScroll;
namespace PM = Zumbra::Velk::Common::PanelManager;
using engine::Vector2;

namespace {

/// An engine with input and UI on an 800 x 600 screen, a root canvas and helpers to build widgets.
struct UiAdapterTest : ::testing::Test {
    // Stays the first member, as the initialisers below add subsystems to it and keep plain
    // pointers to what it owns.
    engine::Engine engine;
    engine::InputSubsystem* input = engine.AddSubsystem(std::make_unique<engine::InputSubsystem>());
    engine::UiSystem* ui = &engine::UiSystem::Ensure(engine);
    engine::ScriptedInputSource* script = &input->Script();
    engine::Canvas* canvas = nullptr;

    UiAdapterTest()
    {
        ui->SetScreenSize(800, 600);
        engine::SceneObject* root = engine.CreateObject("Canvas");
        root->AddComponent<engine::RectTransform>();
        canvas = root->AddComponent<engine::Canvas>();
        Frames();
    }

    /// A rectangle of `size` centred on the parent's centre plus `position`.
    engine::SceneObject* Rect(engine::SceneObject* parent, const std::string& name, Vector2 size,
                              Vector2 position = Vector2::Zero())
    {
        engine::SceneObject* object = engine.CreateObject(name);
        auto* rect = object->AddComponent<engine::RectTransform>();
        object->GetTransform()->SetParent(parent->GetTransform(), false);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return object;
    }

    /// The object hit first at a screen point, or "" when none.
    std::string TopAt(Vector2 point)
    {
        // Brings the layout up to date first, so a rectangle shown or moved since the last frame
        // is hit where it stands now.
        ui->UpdateLayout();
        std::vector<engine::RaycastResult> hits;
        ui->Raycast(point, hits);
        return hits.empty() ? std::string() : hits.front().object->Name();
    }

    // Steps of 1/60 s: 60 frames make one second, 90 frames one and a half.
    void Frames(int n = 1) { engine.RunFrames(n, 1.0f / 60.0f); }
    int NextInputFrame() const { return input->System().Frame(); }
    void Tap(Vector2 at)
    {
        // Written for the next input frame, so it does nothing until frames run; the three below
        // are enough for press, release and the click's listeners.
        script->Tap(NextInputFrame(), 0, at);
        Frames(3);
    }
    float ScreenX(engine::Component& item) const { return item.GetTransform()->Position().x; }
};

// Makes a new sprite on each call, so tests can tell by pointer which of several equal-looking
// sprites a widget shows.
std::shared_ptr<engine::Sprite> MakeSprite()
{
    return engine::Sprite::Create(std::make_shared<engine::Texture2D>(8, 8, false), engine::Rect(0, 0, 8, 8));
}

// ---- the yes/no popup ----

struct PopupButton {
    // Plain pointers to objects that the engine owns, kept so that a test can read the widgets
    // behind the adapters.
    engine::SceneObject* object = nullptr;
    engine::Image* background = nullptr;
    engine::Button* button = nullptr;
    engine::Text* label = nullptr;
    engine::SceneObject* iconHolder = nullptr;
    engine::Image* icon = nullptr;
};

struct UiPopupTest : UiAdapterTest {
    // Rect can be used in an initialiser because the base fixture, with its engine and canvas, is
    // already complete at this point.
    engine::SceneObject* popup = Rect(canvas->GetSceneObject(), "Popup", Vector2(400, 300));
    PM::PanelManager* panels = engine.CreateObject("Panels")->AddComponent<PM::PanelManager>();
    YesNo::YesNoView* view = nullptr;
    PopupButton first, second;
    engine::Text* message = nullptr;
    engine::Image* picture = nullptr;
    std::shared_ptr<engine::Sprite> standard = MakeSprite(), highlighted = MakeSprite(), coin = MakeSprite(),
                                    poster = MakeSprite();
    const engine::Color gold{1, 0.8f, 0, 1};

    // Builds one button with its label and icon and writes the handles into staff, which must be
    // the view's own member because it is filled in place. The view gets the adapters, while the
    // returned struct holds the engine widgets, so the checks see what actually arrived there.
    PopupButton MakeButton(const std::string& name, Vector2 position, YesNo::ButtonStaff& staff)
    {
        PopupButton b;
        b.object = Rect(popup, name, Vector2(120, 50), position);
        b.background = b.object->AddComponent<engine::Image>();
        b.button = b.object->AddComponent<engine::Button>();
        // Names no widget, so it works on the Image of its own object, the one added above.
        auto* backgroundView = b.object->AddComponent<UI::ImageView>();
        engine::SceneObject* label = Rect(b.object, name + "Label", Vector2(100, 40));
        b.label = label->AddComponent<engine::Text>();
        // Label and icon ignore touches so that the button object is hit itself; otherwise TopAt
        // at the button's centre would answer with the label's name.
        b.label->SetRaycastTarget(false);
        // The view is given just the icon inside, yet it is this parent that is hidden when a
        // button has no sprite.
        b.iconHolder = Rect(b.object, name + "IconHolder", Vector2(20, 20), Vector2(40, 0));
        engine::SceneObject* icon = Rect(b.iconHolder, name + "Icon", Vector2(20, 20));
        b.icon = icon->AddComponent<engine::Image>();
        b.icon->SetRaycastTarget(false);
        staff.button = engine::Handle<engine::SceneObject>(b.object);
        staff.ButtonImages = {engine::Handle<engine::Component>(backgroundView)};
        staff.ButtonText = engine::Handle<engine::Component>(label->AddComponent<UI::TextLabel>());
        staff.ButtonImage = engine::Handle<engine::Component>(icon->AddComponent<UI::ImageView>());
        return b;
    }

    UiPopupTest()
    {
        view = popup->AddComponent<YesNo::YesNoView>();
        // One sprite in each of the two lists, to go with the single background image that each
        // button has.
        view->standartButtonSprites = {standard};
        view->higlightedButtonSprites = {highlighted};
        view->highlitedButtonColor = gold;
        first = MakeButton("First", Vector2(-100, -100), view->firstButtonStaff);
        second = MakeButton("Second", Vector2(100, -100), view->secondButtonStaff);
        engine::SceneObject* top = Rect(popup, "Picture", Vector2(100, 100), Vector2(0, 80));
        picture = top->AddComponent<engine::Image>();
        view->topImage = engine::Handle<engine::Component>(top->AddComponent<UI::ImageView>());
        engine::SceneObject* text = Rect(popup, "Message", Vector2(300, 40));
        message = text->AddComponent<engine::Text>();
        view->messageText = engine::Handle<engine::Component>(text->AddComponent<UI::TextLabel>());
        // Set before any test opens the view, since opening and closing go through this manager,
        // which shows and hides the popup object.
        framework_test::SetInjected(*view, "panelManager", static_cast<PM::IPanelManager*>(panels));
        popup->SetActive(false); // a closed popup: its panel manager shows it
        Frames();
    }

    // Screen points of the buttons (the popup is centred on the 800 x 600 screen).
    static constexpr Vector2 FirstAt{300, 200};
    // The screen centre (400, 300) plus the button's offset (100, -100); the point above does the
    // same with (-100, -100). Both have to follow the offsets given to MakeButton.
    static constexpr Vector2 SecondAt{500, 200};
};

TEST_F(UiPopupTest, AsksWithADelayedSecondButtonThatAppearsWhilePaused)
{
    // Game time stands still for the whole test, so the second button can appear only if its delay
    // counts unscaled time.
    engine.Clock().SetTimeScale(0.0f);
    int watch = 0, refuse = 0;
    YesNo::YesNoViewConfig config;
    // The first flag selects the highlighted sprite and colour, and the closing number is the
    // delay in seconds before the button appears: none here, 2 s for the other.
    config.FirstButtonConfig = {"WATCH", true, false, coin, [&] { ++watch; }, 0.0f};
    config.SecondButtonConfig = {"NO THANKS", false, true, nullptr, [&] { ++refuse; }, 2.0f};
    config.TopImage = poster;
    config.MessageKey = "STAY ALIVE?";
    view->OpenWithSpecificConfig(config);

    ASSERT_TRUE(popup->ActiveInHierarchy()) << "the panel manager shows the popup";
    EXPECT_EQ(message->GetText(), "STAY ALIVE?") << "without a localisation manager the key is shown";
    EXPECT_EQ(first.label->GetText(), "WATCH");
    EXPECT_EQ(first.background->GetSprite(), highlighted);
    EXPECT_EQ(first.background->GetColor(), gold);
    EXPECT_EQ(first.icon->GetSprite(), coin);
    EXPECT_TRUE(first.iconHolder->ActiveSelf());
    EXPECT_FALSE(second.iconHolder->ActiveSelf()) << "no sprite hides the icon holder";
    EXPECT_EQ(picture->GetSprite(), poster);
    EXPECT_EQ(TopAt(FirstAt), "First");
    EXPECT_NE(TopAt(SecondAt), "Second") << "hidden until its delay has passed";

    Frames(117); // 1.95 s of unscaled time, none of game time
    EXPECT_NE(TopAt(SecondAt), "Second");
    // 117 + 5 = 122 frames, about 2.03 s, just past the delay of 2 s.
    Frames(5);
    EXPECT_EQ(TopAt(SecondAt), "Second");

    // One tap has to do three things: run this button's action and not the other's, close the
    // view, and have the panel manager hide the object.
    Tap(SecondAt);
    EXPECT_EQ(refuse, 1);
    EXPECT_EQ(watch, 0);
    EXPECT_FALSE(view->IsOpened);
    EXPECT_FALSE(popup->ActiveSelf()) << "closing hides it again";
    EXPECT_EQ(second.button->onClick.ListenerCount(), 0) << "a hidden popup listens to nothing";
}

TEST_F(UiPopupTest, StandardQuestionRunsItsActionOnceThroughTheButtons)
{
    int yes = 0, no = 0;
    // The standard question brings its own button texts, and its buttons need no waiting: the tap
    // below works right after opening.
    view->OpenWithStandardConfig("QUIT?", [&] { ++yes; }, [&] { ++no; });
    EXPECT_EQ(first.label->GetText(), "YES");
    EXPECT_EQ(second.label->GetText(), "NO");
    EXPECT_EQ(second.background->GetSprite(), standard);
    EXPECT_FALSE(picture->GetSceneObject()->ActiveSelf()) << "no top image hides the picture";

    Tap(FirstAt);
    EXPECT_EQ(yes, 1);
    EXPECT_FALSE(popup->ActiveSelf());
    // Both taps land where the buttons were. The object is inactive, so neither counter may move.
    Tap(FirstAt);
    Tap(SecondAt);
    EXPECT_EQ(yes, 1) << "a closed popup takes no clicks";
    EXPECT_EQ(no, 0);

    // Opening adds the listeners again. Had the first closing left the old ones in place, the
    // single tap below would count no twice.
    view->OpenWithStandardConfig("QUIT?", [&] { ++yes; }, [&] { ++no; });
    Tap(SecondAt);
    EXPECT_EQ(no, 1);
    EXPECT_EQ(first.button->onClick.ListenerCount() + second.button->onClick.ListenerCount(), 0);
}

TEST_F(UiAdapterTest, PopupWrittenInAPrefabAsksThroughItsButtons)
{
    // Comes before the load, because a prefab file gives its components as type names that have to
    // be known by then.
    engine::RegisterUiTypes();
    engine::AssetDatabase assets(framework_test::DataFolder(), &engine);
    std::string error;
    // On failure the reason is left in error, which the assertion below prints.
    const std::shared_ptr<engine::Prefab> prefab = assets.LoadPrefab("Framework/YesNoPopup.prefab.json", &error);
    ASSERT_NE(prefab, nullptr) << error;
    engine::SceneObject* popup = prefab->Instantiate(canvas->GetTransform());
    ASSERT_NE(popup, nullptr);
    auto* view = popup->GetComponent<YesNo::YesNoView>();
    ASSERT_NE(view, nullptr);

    int yes = 0, no = 0;
    view->OpenWithStandardConfig("QUIT?", [&] { ++yes; }, [&] { ++no; });
    std::vector<engine::Text*> texts;
    // Reads the texts from the whole copy, so the test does not depend on the names of the objects
    // in the prefab.
    popup->GetComponentsInChildren(texts);
    std::vector<std::string> shown;
    for (const engine::Text* text : texts) {
        shown.push_back(text->GetText());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"YES", "NO", "QUIT?"}));
    ASSERT_NE(view->firstButtonStaff.button.Get(), nullptr) << "references are wired to the copy";
    EXPECT_EQ(view->firstButtonStaff.button->GetComponent<engine::Image>()->GetColor(), engine::Color(1, 0.8f, 0, 1))
        << "the highlighted colour from the file";

    // The prefab's NO button covers the same screen point as SecondAt in the hand-built popup.
    // This test injects no panel manager, so it checks IsOpened and not whether the object is
    // hidden.
    Tap(Vector2(500, 200));
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0);
    EXPECT_FALSE(view->IsOpened);
}

// ---- the selecting scroll ----

struct UiScrollTest : UiAdapterTest {
    // Filled by Build and not by a constructor, so a test can change the time scale or the canvas
    // scale before the strip exists.
    engine::SceneObject* strip = nullptr;
    engine::SceneObject* container = nullptr;
    engine::SceneObject* centre = nullptr;
    Scroll::SelectingScroll* scroll = nullptr;
    std::vector<UI::ScrollSelectableButton*> items;
    std::vector<int> clicks;

    /// A strip across the screen's middle with items every 150 units, the first on the centre mark.
    void Build(int count)
    {
        strip = Rect(canvas->GetSceneObject(), "Strip", Vector2(800, 200));
        strip->AddComponent<engine::Image>(); // the background takes drags between items
        scroll = strip->AddComponent<Scroll::SelectingScroll>();
        centre = Rect(strip, "Centre", Vector2(10, 10));
        container = Rect(strip, "Items", Vector2(0, 100));
        // Sized before the listeners are added, as they index into it by item number.
        clicks.assign(static_cast<std::size_t>(count), 0);
        for (int i = 0; i < count; ++i) {
            engine::SceneObject* object = Rect(container, "Item" + std::to_string(i), Vector2(100, 100),
                                               Vector2(150.0f * static_cast<float>(i), 0));
            object->AddComponent<engine::Image>();
            auto* button = object->AddComponent<engine::Button>();
            // The index is captured by value: the loop variable is gone by the time a click
            // arrives.
            button->onClick.AddListener([this, i] { ++clicks[static_cast<std::size_t>(i)]; });
            auto* item = object->AddComponent<UI::ScrollSelectableButton>();
            engine::SceneObject* mark = Rect(object, "Mark" + std::to_string(i), Vector2(100, 10));
            // Starts hidden, so a mark found active later was switched on by the selection.
            mark->SetActive(false);
            item->selectedMark = engine::Handle<engine::SceneObject>(mark);
            items.push_back(item);
        }
        scroll->itemsPlace = engine::Handle<engine::Transform>(container->GetTransform());
        scroll->centerPlace = engine::Handle<engine::Transform>(centre->GetTransform());
        Frames();
    }
    // Converts the pointers one by one, because a vector of button pointers does not convert to a
    // vector of interface pointers.
    std::vector<Scroll::IScrollSelectable*> Items() const { return {items.begin(), items.end()}; }
    float MarkX() const { return centre->GetTransform()->Position().x; }
};

TEST_F(UiScrollTest, SweepsThenSnapsTheCentreItemAndFollowsADragWhilePaused)
{
    // With game time stopped, the sweep, the drag and the glides below can move only on unscaled
    // time.
    engine.Clock().SetTimeScale(0.0f);
    Build(4);
    scroll->SetItems(Items());
    Frames();
    // The fourth item lies 3 x 150 = 450 units from the first, so the strip starts that far to the
    // left; the tolerance of 20 allows for one frame of gliding back.
    EXPECT_NEAR(ScreenX(*items[3]), MarkX(), 20.0f) << "the opening sweep shows the last item first";
    Frames(90);
    EXPECT_NEAR(ScreenX(*items[0]), MarkX(), 0.5f) << "then glides back to the first";

    // Drag the strip 160 pixels left, starting on the first item: the second comes closest.
    script->Drag(NextInputFrame(), 8, 0, Vector2(400, 300), Vector2(240, 300));
    // The gesture is spread over 8 steps: after 4 frames the finger still holds the strip, after
    // 12 it has let go.
    Frames(4);
    EXPECT_TRUE(scroll->IsDragging());
    Frames(8);
    EXPECT_FALSE(scroll->IsDragging());
    // A shift of 160 to the left puts the items at -160, -10, 140 and 290 from the mark, so the
    // second is nearest.
    EXPECT_EQ(scroll->CurrentItem(), items[1]);
    EXPECT_TRUE(items[1]->IsSelected());
    EXPECT_TRUE(items[1]->selectedMark->ActiveSelf());
    EXPECT_EQ(clicks, (std::vector<int>{0, 1, 0, 0})) << "a selection by dragging runs the item's click; the "
                                                         "pressed item loses its click to the drag";
    Frames(60);
    EXPECT_NEAR(ScreenX(*items[1]), MarkX(), 0.5f) << "released, the new item glides onto the mark";

    // Selecting from code glides without the click behaviour.
    scroll->SetSelectedItem(items[3]);
    Frames(60);
    EXPECT_NEAR(ScreenX(*items[3]), MarkX(), 0.5f);
    // Choosing the fourth item also has to take the selection away from the second; the click
    // counts below stay as the drag left them.
    EXPECT_FALSE(items[1]->IsSelected());
    EXPECT_EQ(clicks, (std::vector<int>{0, 1, 0, 0}));
}

TEST_F(UiScrollTest, DragFollowsTheFingerOnAScaledCanvas)
{
    auto* scaler = canvas->GetSceneObject()->AddComponent<engine::CanvasScaler>();
    scaler->scaleFactor = 2.0f;
    // Lets the scaler take effect before the strip is built on the canvas.
    Frames();
    Build(3);
    scroll->SetItems(Items());
    Frames(90);
    // Measured after the opening sweep has ended, so the difference below comes from the drag
    // alone.
    const float before = ScreenX(*items[0]);

    // Hold the finger after moving so that the strip does not glide back before it is measured.
    const int f = NextInputFrame();
    // Press and moves get frame numbers counted from one start, which puts them on three
    // successive input frames; the four frames run below cover them all.
    script->Press(f, 0, Vector2(400, 300));
    script->Move(f + 1, 0, Vector2(380, 300));
    script->Move(f + 2, 0, Vector2(330, 300));
    Frames(4);
    EXPECT_FLOAT_EQ(scroll->scaleFactor, 2.0f) << "read from the root canvas";
    // The finger goes from 400 to 330, 70 pixels. On this canvas one unit is two pixels, so the
    // strip must move 35 units; a shift not divided by the scale would show as 140 pixels.
    EXPECT_NEAR(ScreenX(*items[0]) - before, -70.0f, 0.5f) << "the strip moves exactly as far as the finger";
    // Ends the gesture only after the position has been read, since letting go starts the glide to
    // the mark.
    script->Release(NextInputFrame(), 0);
    Frames(2);
}

// ---- the gameplay tip and the small adapters ----

TEST_F(UiAdapterTest, TipHighlightsThroughTheAnimatorAndHidesWhenItsButtonIsTapped)
{
    engine::AnimationAssetLibrary clips("");
    auto controller = clips.ReadAnyController(R"({"name": "Tip",
        "parameters": [{"name": "NeedAnimate", "type": "bool"}],
        "clips": [{"name": "Idle", "source": "procedural:Idle"}],
        "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [{"name": "Idle", "clip": "Idle"}]}]})",
                                              "Tip.controller.json");
    engine::SceneObject* tipObject = Rect(canvas->GetSceneObject(), "Tip", Vector2(100, 100));
    tipObject->AddComponent<engine::Image>();
    tipObject->AddComponent<engine::Button>();
    auto* animator = tipObject->AddComponent<engine::Animator>();
    animator->SetRuntimeController(controller);
    // The tip reaches the animator through this adapter, which names none and so uses the one on
    // its own object.
    auto* target = tipObject->AddComponent<UI::AnimatorBoolTarget>();
    auto* tip = tipObject->AddComponent<Zumbra::Velk::Common::GameplayTips::BaseTip>();
    engine::SceneObject* highlight = Rect(tipObject, "Highlight", Vector2(100, 100));
    tip->animationElement = engine::Handle<engine::SceneObject>(highlight);
    tip->animator = engine::Handle<engine::Component>(target);
    tip->tipName = "GameTips/Heal";

    // Init leaves the animator's bool false; it turns true only with ActivateAnimationElement.
    // Checking both sides shows which call sets it.
    tip->Init(true);
    Frames();
    EXPECT_FALSE(animator->GetBool(engine::Animator::StringToHash("NeedAnimate")));
    tip->ActivateAnimationElement();
    Frames();
    EXPECT_TRUE(animator->GetBool(engine::Animator::StringToHash("NeedAnimate")));
    EXPECT_TRUE(tipObject->ActiveSelf());

    // The tip is centred on the canvas, which is (400, 300) on the 800 x 600 screen.
    Tap(Vector2(400, 300));
    EXPECT_FALSE(tipObject->ActiveSelf());
}

TEST_F(UiAdapterTest, AdaptersReachTheWidgetTheyNameOrTheOneOnTheirObject)
{
    engine::SceneObject* holder = Rect(canvas->GetSceneObject(), "Holder", Vector2(100, 100));
    auto* ownText = holder->AddComponent<engine::Text>();
    engine::SceneObject* other = Rect(canvas->GetSceneObject(), "Other", Vector2(100, 100));
    auto* otherText = other->AddComponent<engine::Text>();

    // Two labels share one object: the first names no widget and falls back to the Text beside it,
    // while the second names the other object's Text and must leave this one alone.
    auto* ownLabel = holder->AddComponent<UI::TextLabel>();
    auto* namedLabel = holder->AddComponent<UI::TextLabel>();
    namedLabel->text = engine::Handle<engine::Text>(otherText);
    ownLabel->SetText("own");
    namedLabel->SetText("named");
    EXPECT_EQ(ownText->GetText(), "own");
    EXPECT_EQ(otherText->GetText(), "named");

    engine::SceneObject* bare = Rect(canvas->GetSceneObject(), "Bare", Vector2(10, 10));
    bare->AddComponent<UI::TextLabel>()->SetText("nowhere"); // no widget: nothing happens
    bare->AddComponent<UI::ImageView>()->SetSprite(MakeSprite());
    bare->AddComponent<UI::InteractableControl>()->SetInteractable(false);
    bare->AddComponent<UI::AnimatorBoolTarget>()->SetBool("NeedAnimate", true);

    engine::SceneObject* toggleObject = Rect(canvas->GetSceneObject(), "Toggle", Vector2(50, 50));
    toggleObject->AddComponent<engine::Image>();
    auto* toggle = toggleObject->AddComponent<engine::Toggle>();
    // Added beside a Toggle without naming it, so the control has to find it on its own object, as
    // the label above finds its Text.
    auto* control = toggleObject->AddComponent<UI::InteractableControl>();
    control->SetInteractable(false);
    EXPECT_FALSE(toggle->Interactable());
    control->SetInteractable(true);
    EXPECT_TRUE(toggle->Interactable());

    auto* image = holder->AddComponent<engine::Image>();
    auto* view = holder->AddComponent<UI::ImageView>();
    const auto sprite = MakeSprite();
    view->SetSprite(sprite);
    view->SetColor(engine::Color(0, 1, 0, 1));
    EXPECT_EQ(image->GetSprite(), sprite);
    EXPECT_EQ(image->GetColor(), engine::Color(0, 1, 0, 1));
    // A null sprite is passed on and clears the image; it is not taken as a request to keep the
    // old one.
    view->SetSprite(nullptr);
    EXPECT_EQ(image->GetSprite(), nullptr);
}

// These full names are what scene files use, so renaming a class or dropping its registration
// would break the files that mention it. No fixture is needed, as creation goes through the static
// registry alone.
TEST(UiAdapterTypes, AdaptersAreCreatedByNameForSceneFiles)
{
    for (const char* name : {"Zumbra.Velk.Common.UI.TextLabel", "Zumbra.Velk.Common.UI.ImageView",
                             "Zumbra.Velk.Common.UI.InteractableControl", "Zumbra.Velk.Common.UI.AnimatorBoolTarget",
                             "Zumbra.Velk.Common.UI.ScrollSelectableButton",
                             "Zumbra.Velk.Common.SelectingScroll.SelectingScroll",
                             "Zumbra.Velk.Common.YesNo.YesNoView", "Zumbra.Velk.Common.FPS.TestInputRaiser",
                             "Zumbra.Velk.Common.Cheats.CheatViewControl"}) {
        std::string error;
        // The registry returns null for a component it cannot create and puts the reason in error,
        // which is printed with the name so that a failure points to one type in the list.
        EXPECT_NE(engine::TypeRegistry::Create<engine::Component>(name, &error), nullptr) << name << ": " << error;
    }
}

} // namespace
