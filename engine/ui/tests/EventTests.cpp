/*
 * Drives the UI event system with scripted touches and checks what reaches the components. A test
 * places images on an 800 by 600 screen, schedules presses, moves and releases from NextInputFrame
 * on, then runs enough frames for them to be played. Recorder components write into one shared
 * log, so the order of events across objects can be compared; other tests count listener calls or
 * ask TopAt which object a point hits. Coordinates start at the bottom left, with the centre at
 * (400, 300).
 */
#include "UiTestSupport.h"

#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

#include <memory>
#include <vector>

using namespace engine;
using namespace engine::uitest;

namespace {

/// Writes every event it receives into a shared log as "<object>:<event>".
class Recorder final : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IPointerEnterHandler,
                       public IPointerExitHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler,
                       public IInitializePotentialDragHandler {
public:
    // Keeps the address of the log, not a copy, so recorders on several objects add to the same
    // list. With threshold false the object asks for drags that start on the first move.
    explicit Recorder(std::vector<std::string>& log, bool threshold = true) : log_(&log), threshold_(threshold) {}
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }
    void OnBeginDrag(PointerEventData&) override { Add("begin"); }
    void OnDrag(PointerEventData& data) override
    {
        Add("drag");
        lastDelta = data.delta;
    }
    void OnEndDrag(PointerEventData&) override { Add("end"); }
    void OnInitializePotentialDrag(PointerEventData& data) override
    {
        Add("init");
        // This event comes after the press and before a drag begins, so the choice made here holds
        // for the drag that may follow.
        data.useDragThreshold = threshold_;
    }
    Vector2 lastDelta;

private:
    void Add(const char* what) { log_->push_back(GetSceneObject()->Name() + ":" + what); }
    std::vector<std::string>* log_;
    bool threshold_;
};

class UiEvents : public UiFixture {
protected:
    UiEvents()
    {
        canvas = MakeCanvas();
        Frames();
    }
    Canvas* canvas = nullptr;
    std::vector<std::string> log;
};

TEST_F(UiEvents, HitTestsFollowDrawOrderGroupsAndRaycastTargets)
{
    Image* back = MakeImage(*canvas, "Back", Vector2(0.5f, 0.5f), Vector2(200, 200));
    Image* front = MakeImage(*canvas, "Front", Vector2(0.5f, 0.5f), Vector2(100, 100));
    const Vector2 centre(400, 300);
    EXPECT_EQ(TopAt(centre), "Front") << "the later sibling is on top";
    front->GetTransform()->SetAsFirstSibling();
    EXPECT_EQ(TopAt(centre), "Back");
    front->GetTransform()->SetAsLastSibling();

    front->SetRaycastTarget(false);
    EXPECT_EQ(TopAt(centre), "Back") << "not a raycast target";
    front->SetRaycastTarget(true);

    auto* group = front->GetSceneObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(TopAt(centre), "Back") << "group does not block raycasts";
    group->blocksRaycasts = true;
    group->alpha = 0.0f;
    EXPECT_EQ(TopAt(centre), "Front") << "an invisible group still blocks";

    front->GetSceneObject()->SetActive(false);
    EXPECT_EQ(TopAt(centre), "Back") << "inactive objects are not hit";
    // Front is already inactive here, so with Back disabled nothing is left and TopAt gives an
    // empty name.
    back->SetEnabled(false);
    EXPECT_EQ(TopAt(centre), "") << "a disabled graphic is not hit";
}

TEST_F(UiEvents, NestedOverrideCanvasSortsAboveOtherRoots)
{
    Canvas* high = MakeCanvas("High", 10);
    MakeImage(*high, "HighImage", Vector2(0.5f, 0.5f), Vector2(300, 300));
    MakeImage(*canvas, "LowImage", Vector2(0.5f, 0.5f), Vector2(300, 300));
    EXPECT_EQ(TopAt(Vector2(400, 300)), "HighImage");

    RectTransform* popupRect = MakeRect(*canvas, "Popup", Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(100, 100));
    Canvas* popup = popupRect->GetSceneObject()->AddComponent<Canvas>();
    MakeImage(*popup, "PopupImage", Vector2(0.5f, 0.5f), Vector2(100, 100));
    EXPECT_EQ(TopAt(Vector2(400, 300)), "HighImage") << "without override the nested canvas sorts with its parent";
    // With this set the popup's own order counts, 29999 against 10, though its root canvas is
    // still the low one.
    popup->SetOverrideSorting(true);
    popup->SetSortingOrder(29999);
    EXPECT_EQ(TopAt(Vector2(400, 300)), "PopupImage");
    EXPECT_EQ(popup->RootCanvas(), canvas);
    EXPECT_FALSE(popup->IsRootCanvas());

    std::vector<std::string> order;
    ui->VisitGraphics([&](Graphic& g, Canvas&, float, bool, const Rect*) { order.push_back(g.GetSceneObject()->Name()); });
    EXPECT_EQ(order, (std::vector<std::string>{"LowImage", "HighImage", "PopupImage"}));
}

TEST_F(UiEvents, MaskClipsHitsOutsideTheViewport)
{
    RectTransform* view = MakeRect(*canvas, "View", Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(100, 100));
    view->GetSceneObject()->AddComponent<RectMask2D>();
    MakeImage(*view, "Row", Vector2(0.5f, 0.5f), Vector2(100, 400));
    EXPECT_EQ(TopAt(Vector2(400, 300)), "Row");
    // The row spans y 100 to 500, but the mask is 100 high and spans 250 to 350, so 420 lies in
    // the row and outside the mask.
    EXPECT_EQ(TopAt(Vector2(400, 420)), "") << "the row reaches there but the mask hides it";
}

TEST_F(UiEvents, TapClicksAndEntersAndLeaves)
{
    Image* image = MakeImage(*canvas, "Button", Vector2(0.5f, 0.5f), Vector2(100, 100));
    image->GetSceneObject()->AddComponent<Recorder>(log);
    const int f = NextInputFrame();
    script->Press(f, 0, Vector2(400, 300));
    // About 4.5 units away, too short for a drag: the log has no begin, and the click survives.
    script->Move(f + 1, 0, Vector2(404, 302));
    script->Release(f + 2, 0);
    Frames(4);
    EXPECT_EQ(log, (std::vector<std::string>{"Button:enter", "Button:down", "Button:init", "Button:up", "Button:click",
                                             "Button:exit"}));
}

TEST_F(UiEvents, DragPastThresholdTakesThePointerFromAPressedChild)
{
    // A button inside a draggable list: a short wobble still clicks, a real drag scrolls instead.
    Image* list = MakeImage(*canvas, "List", Vector2(0.5f, 0.5f), Vector2(300, 300));
    list->GetSceneObject()->AddComponent<Recorder>(log);
    Image* item = MakeImage(*list, "Item", Vector2(0.5f, 0.5f), Vector2(100, 100));
    auto* button = item->GetSceneObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    struct Case {
        const char* name;
        Vector2 to;
        int clicks;
        bool dragged;
    };
    // Moves of 6 and 40 units fall on either side of the drag threshold. Both end points are still
    // on the item, which spans x 350 to 450, so the missing click in the second case comes from
    // the drag and not from the finger leaving the button.
    const Case cases[] = {
        {"below threshold", Vector2(406, 300), 1, false},
        {"beyond threshold", Vector2(440, 300), 0, true},
    };
    for (const Case& c : cases) {
        log.clear();
        clicks = 0;
        const int f = NextInputFrame();
        script->Press(f, 0, Vector2(400, 300));
        script->Move(f + 1, 0, c.to);
        script->Release(f + 2, 0);
        Frames(4);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        const bool began = std::find(log.begin(), log.end(), "List:begin") != log.end();
        EXPECT_EQ(began, c.dragged) << c.name;
        EXPECT_EQ(std::find(log.begin(), log.end(), "List:end") != log.end(), c.dragged) << c.name;
    }
}

TEST_F(UiEvents, ControlWithoutThresholdDragsOnTheFirstMove)
{
    Image* pad = MakeImage(*canvas, "Pad", Vector2(0.5f, 0.5f), Vector2(300, 300));
    // Passing false turns the threshold off in OnInitializePotentialDrag, so a move of about 2.2
    // units is enough, while the tap test above moves 4.5 without a drag.
    auto* recorder = pad->GetSceneObject()->AddComponent<Recorder>(log, false);
    const int f = NextInputFrame();
    script->Press(f, 3, Vector2(400, 300));
    script->Move(f + 1, 3, Vector2(402, 301));
    Frames(3);
    EXPECT_NE(std::find(log.begin(), log.end(), "Pad:begin"), log.end());
    EXPECT_EQ(recorder->lastDelta, Vector2(2, 1));
    ASSERT_NE(ui->Events().Pointer(3), nullptr);
    EXPECT_TRUE(ui->Events().Pointer(3)->dragging);
}

/// Presses like a fire button and hands the same pointer on to the aiming pad as a drag.
class HandingButton final : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    explicit HandingButton(SceneObject* pad) : pad_(pad) {}
    void OnPointerDown(PointerEventData& data) override
    {
        // Share gives a pointer to the live event data, so its position follows later moves and it
        // can still be read after the finger lifts.
        held = data.Share();
        // The drag goes to the pad while the press stays with this object, which is why
        // OnPointerUp still arrives here.
        GetEngine()->GetSubsystem<UiSystem>()->Events().HandOverDrag(data, pad_.Get());
    }
    void OnPointerUp(PointerEventData&) override { ++ups; }
    std::shared_ptr<PointerEventData> held;
    int ups = 0;

private:
    Handle<SceneObject> pad_;
};

TEST_F(UiEvents, PointerHandedToAnotherControlKeepsDraggingIt)
{
    Image* pad = MakeImage(*canvas, "Pad", Vector2(0.5f, 0.5f), Vector2(800, 600));
    pad->GetSceneObject()->AddComponent<Recorder>(log);
    Image* fire = MakeImage(*canvas, "Fire", Vector2(1, 0), Vector2(100, 100), Vector2(-60, 60));
    auto* handing = fire->GetSceneObject()->AddComponent<HandingButton>(pad->GetSceneObject());

    const int f = NextInputFrame();
    // Fire is 100 wide and centred at (740, 60), so it covers x 690 to 790. The press and the
    // first move, to (700, 80), are on it; the second move, to (650, 90), is over the bare pad.
    script->Press(f, 1, Vector2(740, 60));
    script->Move(f + 1, 1, Vector2(700, 80));
    script->Move(f + 2, 1, Vector2(650, 90));
    script->Release(f + 3, 1);
    Frames(2);
    ASSERT_NE(handing->held, nullptr);
    EXPECT_EQ(handing->held->position, Vector2(700, 80)) << "the kept pointer is live";
    Frames(3);
    EXPECT_EQ(handing->held->position, Vector2(650, 90));
    // Enter comes late, when the finger leaves the fire button and reaches the pad. Drags arrive
    // before that because the hand-over does not depend on what is under the finger. There is no
    // Pad:down, since the press was on Fire.
    EXPECT_EQ(log, (std::vector<std::string>{"Pad:init", "Pad:begin", "Pad:drag", "Pad:drag", "Pad:enter", "Pad:drag",
                                             "Pad:end", "Pad:exit"}));
    EXPECT_EQ(handing->ups, 1) << "the fire button keeps its press until the finger lifts";
    EXPECT_FALSE(handing->held->dragging);
}

TEST_F(UiEvents, ButtonsRespectInteractableAndGroupsAndListenersCanBeRemoved)
{
    Image* image = MakeImage(*canvas, "Button", Vector2(0.5f, 0.5f), Vector2(100, 100));
    auto* button = image->GetSceneObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    const auto tap = [&] {
        script->Tap(NextInputFrame(), 0, Vector2(400, 300));
        Frames(3);
    };
    tap();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ui->Events().CurrentSelected(), image->GetSceneObject()) << "a pressed control becomes selected";

    button->SetInteractable(false);
    tap();
    EXPECT_EQ(clicks, 1) << "not interactable";
    button->SetInteractable(true);

    auto* group = canvas->GetSceneObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    tap();
    EXPECT_EQ(clicks, 1) << "a group above turns interaction off";
    group->interactable = true;

    // Button and group are interactable again, so the unchanged count shows that the listener is
    // gone.
    button->onClick.RemoveAllListeners();
    tap();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, EventsRunWhileTheGameIsPaused)
{
    // Scaled time stands still, but frames go on, and the event system runs at the start of each
    // frame.
    engine.Clock().SetTimeScale(0.0f);
    Image* image = MakeImage(*canvas, "Button", Vector2(0.5f, 0.5f), Vector2(100, 100));
    auto* button = image->GetSceneObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    script->Tap(NextInputFrame(), 0, Vector2(400, 300));
    Frames(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, ToggleAndSliderRaiseChangesOnlyWhenTheValueChanges)
{
    Image* box = MakeImage(*canvas, "Toggle", Vector2(0.5f, 0.8f), Vector2(50, 50));
    auto* toggle = box->GetSceneObject()->AddComponent<Toggle>();
    std::vector<bool> toggles;
    toggle->onValueChanged.AddListener([&](bool on) { toggles.push_back(on); });
    // Anchor 0.8 of a height of 600 puts the box at y 480. The tap turns it on; setting true again
    // changes nothing and the silent set reports nothing, so one entry remains.
    script->Tap(NextInputFrame(), 0, Vector2(400, 480));
    Frames(3);
    toggle->SetIsOn(true);
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(toggles, (std::vector<bool>{true}));

    Image* bar = MakeImage(*canvas, "Slider", Vector2(0.5f, 0.5f), Vector2(200, 20));
    auto* slider = bar->GetSceneObject()->AddComponent<Slider>();
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    // The second 4 is no change and 99 is clamped to the maximum, so 4 and 10 are reported.
    slider->SetValue(4);
    slider->SetValue(4);
    slider->SetValue(99);
    EXPECT_EQ(values, (std::vector<float>{4, 10}));
    slider->SetWholeNumbers(true);
    slider->SetValue(2.6f);
    EXPECT_FLOAT_EQ(slider->Value(), 3.0f);

    values.clear();
    // Dragging from the left quarter to the right end; the slider drags without a threshold.
    const int f = NextInputFrame();
    // The bar spans x 300 to 500, so 340 is a fifth of the way: 0.2 * 10 = 2, a change from 3. At
    // 342 the result is 2.1, which rounds to 2 again, and 520 lies past the end and is clamped to
    // 10.
    script->Press(f, 0, Vector2(340, 300));
    script->Move(f + 1, 0, Vector2(342, 300));
    script->Move(f + 2, 0, Vector2(520, 300));
    script->Release(f + 3, 0);
    Frames(5);
    ASSERT_FALSE(values.empty());
    EXPECT_FLOAT_EQ(values.front(), 2.0f);
    EXPECT_FLOAT_EQ(slider->Value(), 10.0f);
}

TEST_F(UiEvents, LostTouchReleasesItsPointer)
{
    Image* pad = MakeImage(*canvas, "Pad", Vector2(0.5f, 0.5f), Vector2(300, 300));
    // Without a threshold the 20-unit move below starts a drag, so there is one to end when the
    // touch is lost.
    pad->GetSceneObject()->AddComponent<Recorder>(log, false);
    const int f = NextInputFrame();
    script->Press(f, 0, Vector2(400, 300));
    script->Move(f + 1, 0, Vector2(420, 300));
    Frames(2);
    // Empties the input state as if the touch had vanished, with no release. The Process call that
    // follows has to end the drag, send the exit and forget the pointer.
    input->System().MutableState().Clear();
    ui->Events().Process({}, 1.0);
    EXPECT_EQ(log.back(), "Pad:exit");
    EXPECT_NE(std::find(log.begin(), log.end(), "Pad:end"), log.end());
    EXPECT_EQ(ui->Events().Pointer(0), nullptr);
}

} // namespace
