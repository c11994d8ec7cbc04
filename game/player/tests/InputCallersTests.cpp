// The on-screen controls driven by scripted fingers through the UI's event system: buttons with their
// sensitivity and release rule, sticks with range and inversion, the touch pad's pixels-to-value rule
// and its one finger, the fire button handing its finger to the pad, the pinch sign, the slider and the
// standalone-inputs mute.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSubsystem.h"
#include "engine/render/components/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/player/input/InputCallers.h"
#include "game/player/input/InputManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Zumbra::Velk::Common::Input;
using namespace Zumbra::Velk::Common::Input::AdditionalComponents;
using engine::Vector2;

/// Hands the input manager to a control as the container would.
void Inject(engine::Component& control, IInputManager* manager)
{
    // typeid of the reference gives the control's actual class, so the lookup starts from the
    // derived type even though only a Component is passed in.
    const engine::TypeInfo& type = *engine::TypeRegistry::Find(std::type_index(typeid(control)));
    const engine::FieldInfo* field = type.FindField("inputManager");
    ASSERT_NE(field, nullptr);
    const engine::ObjectView view = engine::ObjectView::From(manager);
    // The field may be declared in a base class, so the pointer is cast to the field's owner
    // before writing. ASSERT macros return from the function, which is why this helper returns
    // void; a failure ends the helper, not the test.
    ASSERT_TRUE(field->SetInjected(type.CastTo(&control, field->Owner()), std::span<const engine::ObjectView>(&view, 1)));
}

/// Every value a channel delivers.
struct Heard {
    std::vector<float> values;
    void Hear(const float& value) { values.push_back(value); }
    // Returns 0 both when nothing was heard and when the last value was 0; compare `values` where
    // the difference matters.
    float Last() const { return values.empty() ? 0.0f : values.back(); }
};

/// A screen of 800 x 600 with one overlay canvas, the input manager and scripted fingers.
class ControlsTest : public ::testing::Test {
protected:
    ControlsTest()
    {
        // The input subsystem and UI come first, then the screen size that the touch positions
        // refer to, then canvas and manager. The closing frame lets them all run once before a
        // test adds its controls.
        input = engine.AddSubsystem(std::make_unique<engine::InputSubsystem>());
        ui = &engine::UiSystem::Ensure(engine);
        ui->SetScreenSize(800, 600);
        script = &input->Script();
        engine::SceneObject* root = engine.CreateObject("Canvas");
        root->AddComponent<engine::RectTransform>();
        canvas = root->AddComponent<engine::Canvas>();
        manager = engine.CreateObject("Input")->AddComponent<InputManager>();
        // No container runs here, so the step that normally follows injection is called by hand.
        manager->PostResolved();
        Frames();
    }

    /// A rectangle of `size` centred at the screen point `centre`, with an image as hit target.
    engine::Image* Rect(engine::Component& parent, const char* name, Vector2 centre, Vector2 size)
    {
        engine::SceneObject* object = engine.CreateObject(name);
        auto* rect = object->AddComponent<engine::RectTransform>();
        object->GetTransform()->SetParent(parent.GetTransform(), false);
        // With both anchors in the lower left corner, the anchored position is a plain pixel
        // offset from the parent's corner.
        rect->SetAnchorMin(Vector2(0, 0));
        rect->SetAnchorMax(Vector2(0, 0));
        rect->SetSizeDelta(size);
        // Turns the screen point into an offset from the parent's lower left corner. A base of 200
        // x 200 centred at (400, 300) has its corner at (300, 200), so a thumb at the same centre
        // gets (100, 100). The canvas starts at the screen's origin and needs no correction.
        const engine::RectTransform* parentRect = rect->ParentRect();
        const Vector2 origin = parentRect != nullptr && parentRect != engine::RectTransform::Of(*canvas->GetSceneObject())
                                   ? Vector2(parentRect->Position()) - parentRect->Size() * 0.5f
                                   : Vector2::Zero();
        rect->SetAnchoredPosition(centre - origin);
        return object->AddComponent<engine::Image>();
    }

    // Puts the control on the same object as its image, so the touch that hits the image reaches
    // the control. The fields a test sets afterwards should be in place before the next frame.
    template <class T>
    T* Control(const char* name, Vector2 centre, Vector2 size)
    {
        engine::Image* image = Rect(*canvas, name, centre, size);
        T* control = image->GetSceneObject()->AddComponent<T>();
        Inject(*control, manager);
        return control;
    }

    // Each listener is allocated separately because the channel keeps its address; stored directly
    // in the vector, it would move when the vector grows.
    Heard& Listen(InputType type)
    {
        heard.emplace_back(std::make_unique<Heard>());
        manager->SubscribeToInputEvent(type, InputAction::Bind(heard.back().get(), &Heard::Hear), false);
        return *heard.back();
    }

    void Frames(int n = 1) { engine.RunFrames(n, 1.0f / 60.0f); }
    // The frame the next Frames call will run first. Script events are queued against it, so they
    // must be added before that call, and Next() + 1 means one frame later.
    int Next() const { return input->System().Frame(); }

    engine::Engine engine;
    engine::InputSubsystem* input = nullptr;
    engine::UiSystem* ui = nullptr;
    engine::ScriptedInputSource* script = nullptr;
    engine::Canvas* canvas = nullptr;
    InputManager* manager = nullptr;
    std::vector<std::unique_ptr<Heard>> heard;
};

TEST_F(ControlsTest, ButtonsWriteTheirSensitivityAndReleaseOnlyWithRaiseOnUp)
{
    struct Case {
        const char* name;
        float sensitivity;
        bool raiseOnUp;
        std::vector<float> heard;
    };
    const Case cases[] = {
        {"sensitivity 0.5 with release", 0.5f, true, {0.5f, 0.0f}},
        {"sensitivity 0 is logical", 0.0f, true, {1.0f, 0.0f}},
        {"above 1 is clamped", 3.0f, true, {1.0f, 0.0f}},
        {"no release keeps the channel up", 1.0f, false, {1.0f}},
    };
    int index = 0;
    for (const Case& c : cases) {
        // The type cycles through three channels, so the fourth case uses the first one again. The
        // buttons are 150 pixels apart and 80 wide, so no tap reaches a neighbour.
        const auto type = static_cast<InputType>(static_cast<int>(InputType::Ability1) + index % 3);
        Heard& h = Listen(type);
        auto* button = Control<InputButton>(c.name, Vector2(100 + 150 * index, 100), Vector2(80, 80));
        button->Type = type;
        button->Sensitivity = c.sensitivity;
        button->RaiseOnUp = c.raiseOnUp;
        Frames();
        script->Tap(Next(), 0, Vector2(100 + 150 * index, 100));
        // Three frames cover both the press and the release of the tap.
        Frames(3);
        EXPECT_EQ(h.values, c.heard) << c.name;
        // The button's own pressed state ends with the finger even when the channel is left up.
        EXPECT_FALSE(button->IsPressed()) << c.name;
        // Lowers the channel again for the next case that uses it: a channel passes on only
        // changes, so a press to 1 would go unheard if it still stood at 1. This comes after the
        // check, which must not see the extra 0.
        manager->RaiseInputEvent(type, 0.0f);
        ++index;
    }
}

TEST_F(ControlsTest, ADisabledOrResetButtonLetsGo)
{
    Heard& h = Listen(InputType::Jump);
    auto* button = Control<InputButton>("Jump", Vector2(100, 100), Vector2(80, 80));
    button->Type = InputType::Jump;
    button->RaiseOnUp = true;
    Frames();
    script->Press(Next(), 0, Vector2(100, 100));
    Frames(2);
    ASSERT_TRUE(button->IsPressed());
    // The finger is still down here, so the release comes from the button being disabled, at once
    // and without another frame.
    button->GetSceneObject()->SetActive(false); // its view closes
    EXPECT_EQ(h.values, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_FALSE(button->IsPressed());
    button->ResetToDefaultState(); // nothing pressed: nothing sent
    EXPECT_EQ(h.values.size(), 2u);
}

TEST_F(ControlsTest, SticksFollowTheFingerWithinTheirRange)
{
    struct Case {
        const char* name;
        Vector2 offset;
        bool invertX, invertY;
        float x, y;
    };
    const Case cases[] = {
        {"150 right of the centre is full right", {150, 0}, false, false, 1.0f, 0.0f},
        {"inverted x", {150, 0}, true, false, -1.0f, 0.0f},
        {"half way up", {0, 50}, false, false, 0.0f, 0.5f},
        {"inverted y", {0, 50}, false, true, 0.0f, -0.5f},
        {"a diagonal is held to the range's length", {300, 300}, false, false, 0.70710677f, 0.70710677f},
    };
    for (const Case& c : cases) {
        const Vector2 centre(400, 300);
        engine::Image* base = Rect(*canvas, "Base", centre, Vector2(200, 200));
        engine::Image* thumb = Rect(*base, "Thumb", centre, Vector2(60, 60));
        auto* stick = base->GetSceneObject()->AddComponent<InputJoyStick>();
        Inject(*stick, manager);
        stick->Base = engine::Handle<engine::Image>(base);
        stick->Thumb = engine::Handle<engine::Image>(thumb);
        stick->InvertX = c.invertX;
        stick->InvertY = c.invertY;
        // Called once the images and inversion flags are set, as the fields would be filled before
        // this step in the game.
        stick->PostResolved();
        Heard& hx = Listen(InputType::HorizontalMove);
        Heard& hy = Listen(InputType::VerticalMove);
        Frames();
        // Press and drag fall in separate frames, so the finger first takes hold at the centre and
        // then moves.
        script->Press(Next(), 0, centre);
        script->Move(Next() + 1, 0, centre + c.offset);
        Frames(3);
        EXPECT_NEAR(hx.Last(), c.x, 1e-4f) << c.name;
        EXPECT_NEAR(hy.Last(), c.y, 1e-4f) << c.name;
        EXPECT_LE(Vector2(thumb->GetTransform()->LocalPosition()).Magnitude(), 100.0f + 1e-3f) << c.name;
        script->Release(Next(), 0);
        Frames(2);
        EXPECT_EQ(hx.Last(), 0.0f) << c.name << ": released";
        EXPECT_EQ(hy.Last(), 0.0f) << c.name << ": released";
        EXPECT_EQ(Vector2(thumb->GetTransform()->LocalPosition()), Vector2::Zero()) << c.name << ": thumb home";
        // The next case builds its stick in the same place and on the same channels, so this one
        // has to go before the next finger comes down.
        engine.DestroyImmediate(base->GetSceneObject());
    }
}

// The press alone moves this stick: 50 pixels left of a range of 100 is -0.5, which the inversion
// turns into 0.5. The 30 pixels upward are ignored, as the thumb's position shows.
TEST_F(ControlsTest, TheHorizontalStickSlidesAlongItsOwnAxis)
{
    const Vector2 centre(400, 300);
    engine::Image* base = Rect(*canvas, "Base", centre, Vector2(300, 80));
    engine::Image* thumb = Rect(*base, "Thumb", centre, Vector2(60, 60));
    auto* stick = base->GetSceneObject()->AddComponent<InputHorizontalJoyStick>();
    Inject(*stick, manager);
    stick->Thumb = engine::Handle<engine::Image>(thumb);
    stick->InvertX = true;
    stick->MovementRange = 100;
    stick->PostResolved();
    Heard& h = Listen(InputType::HorizontalMove);
    Frames();
    script->Press(Next(), 0, centre + Vector2(-50, 30));
    Frames(2);
    EXPECT_NEAR(h.Last(), 0.5f, 1e-4f) << "half left, inverted";
    EXPECT_EQ(thumb->GetTransform()->LocalPosition(), engine::Vector3(-50, 0, 0));
    // Closing the control while the finger still holds it returns the channel to 0.
    stick->GetSceneObject()->SetActive(false);
    EXPECT_EQ(h.Last(), 0.0f);
}

TEST_F(ControlsTest, TheTouchPadTurnsPixelsIntoAFractionOfTheLongerSide)
{
    // The screen is made large only while the pad is created, then set back to match the UI. The
    // pad keeps the 1920 it read, so the size it divides by differs from the size of the touch
    // area.
    engine::Screen::SetSize(1080, 1920, 0);
    auto* pad = Control<InputTouchPad>("Pad", Vector2(400, 300), Vector2(800, 600));
    pad->Sensitivity = 2.0f;
    Frames(); // created: takes the screen's longer side
    engine::Screen::SetSize(800, 600, 0);
    ASSERT_FLOAT_EQ(pad->MaxScreenSide(), 1920.0f);
    Heard& hx = Listen(InputType::Horizontal);
    Heard& hy = Listen(InputType::Vertical);
    script->Press(Next(), 0, Vector2(300, 300));
    script->Move(Next() + 1, 0, Vector2(301, 300)); // the pad captures the finger on its first drag
    Frames(2);
    // Counts from 301, where the first drag left the finger: 355 - 301 = 54 pixels, so the value
    // is -54 / 1920 * 2 = -0.05625. Moving right is negative.
    script->Move(Next(), 0, Vector2(355, 300));
    Frames(1);
    EXPECT_NEAR(hx.Last(), -54.0f / 1920.0f * 2.0f, 1e-6f) << "54 pixels right in one frame";
    Frames(1);
    EXPECT_EQ(hx.Last(), 0.0f) << "a resting finger sends 0";
    script->Move(Next(), 0, Vector2(355, 250));
    Frames(1);
    EXPECT_NEAR(hy.Last(), 50.0f / 1920.0f * 2.0f, 1e-6f) << "down gives a positive vertical value";
    script->Release(Next(), 0);
    Frames(2);
    EXPECT_FALSE(pad->HasPointer());
    EXPECT_EQ(hy.Last(), 0.0f);
}

TEST_F(ControlsTest, TheTouchPadKeepsItsFirstFingerAndSendsPressAndRelease)
{
    auto* pad = Control<InputTouchPad>("Pad", Vector2(400, 300), Vector2(800, 600));
    pad->downAndUpInputType = InputType::TouchPadPress;
    Heard& press = Listen(InputType::TouchPadPress);
    Frames();
    script->Press(Next(), 0, Vector2(100, 100));
    script->Move(Next() + 1, 0, Vector2(101, 100));
    // The second finger lands two frames in, after the first has been captured by its drag.
    script->Press(Next() + 2, 5, Vector2(600, 400));
    script->Move(Next() + 3, 5, Vector2(650, 400));
    Frames(5);
    EXPECT_EQ(pad->PointerId(), 0) << "the second finger is ignored";
    script->Release(Next(), 5);
    Frames(2);
    EXPECT_EQ(pad->PointerId(), 0) << "the other finger's end leaves the pad alone";
    script->Release(Next(), 0);
    Frames(2);
    EXPECT_FALSE(pad->HasPointer());
    // Each finger presses and releases; the channel passes on only the changes.
    EXPECT_EQ(press.values, (std::vector<float>{1.0f, 0.0f}));
}

TEST_F(ControlsTest, TheFireButtonHandsItsFingerToThePadUnlessThePadHasOne)
{
    auto* pad = Control<InputTouchPad>("Pad", Vector2(400, 300), Vector2(800, 600));
    // Created after the pad and inside its area, so the button lies on top and receives the press.
    auto* fire = Control<InputShootButton>("Fire", Vector2(700, 100), Vector2(100, 100));
    fire->TouchPad = engine::Handle<InputTouchPad>(pad);
    Heard& shoot = Listen(InputType::Shoot);
    Heard& look = Listen(InputType::Horizontal);
    Frames();
    script->Press(Next(), 0, Vector2(700, 100));
    // No drag is needed here: the press on the fire button is enough for the pad to take the
    // finger.
    Frames(2);
    EXPECT_EQ(shoot.values, (std::vector<float>{1.0f}));
    EXPECT_EQ(pad->PointerId(), 0) << "the finger that fires also aims";
    script->Move(Next(), 0, Vector2(680, 100));
    Frames(1);
    EXPECT_GT(look.Last(), 0.0f) << "moving the firing finger left looks left";
    script->Release(Next(), 0);
    Frames(2);
    EXPECT_EQ(shoot.values, (std::vector<float>{1.0f, 0.0f})) << "the fire button releases";
    EXPECT_FALSE(pad->HasPointer());

    // Another finger already drags the pad: firing leaves the pad with it.
    script->Press(Next(), 1, Vector2(200, 300));
    script->Move(Next() + 1, 1, Vector2(201, 300));
    script->Press(Next() + 2, 2, Vector2(700, 100));
    Frames(4);
    EXPECT_EQ(pad->PointerId(), 1);
    script->Release(Next(), 2);
    Frames(2);
    EXPECT_EQ(pad->PointerId(), 1) << "the fire finger's end does not free the pad";
}

TEST_F(ControlsTest, PinchingInGivesAPositiveValue)
{
    auto* pinch = Control<PinchPad>("Pinch", Vector2(400, 300), Vector2(800, 600));
    pinch->inputType = InputType::MapZoom;
    Heard& zoom = Listen(InputType::MapZoom);
    Frames();
    script->Press(Next(), 0, Vector2(300, 300));
    // Both fingers go down in the same frame, 200 pixels apart. Moving each by 10 leaves 180, and
    // the 20 pixels gained are cut to 1.
    script->Press(Next(), 1, Vector2(500, 300));
    script->Move(Next() + 1, 0, Vector2(310, 300));
    script->Move(Next() + 1, 1, Vector2(490, 300));
    Frames(2);
    EXPECT_FLOAT_EQ(zoom.Last(), 1.0f) << "20 pixels closer, clamped";
    // A small sensitivity keeps the next value below the limit, so its size can be checked: the
    // distance grows from 180 to 200, giving -20 * 0.01 = -0.2.
    pinch->Sensitivity = 0.01f;
    script->Move(Next(), 0, Vector2(300, 300));
    script->Move(Next(), 1, Vector2(500, 300));
    Frames(1);
    EXPECT_FLOAT_EQ(zoom.Last(), -0.2f) << "fingers moving apart give a negative value";
    // Resting fingers send 0, so the zoom does not run on between moves.
    Frames(1);
    EXPECT_FLOAT_EQ(zoom.Last(), 0.0f);
}

TEST_F(ControlsTest, TheSliderAndItsChannelFollowEachOther)
{
    engine::Image* image = Rect(*canvas, "Slider", Vector2(400, 300), Vector2(300, 40));
    auto* slider = image->GetSceneObject()->AddComponent<engine::Slider>();
    // The range has to reach below zero, or the slider could not take the -0.5 raised later.
    slider->SetMinValue(-1.0f);
    auto* control = image->GetSceneObject()->AddComponent<InputSlider>();
    Inject(*control, manager);
    control->slider = engine::Handle<engine::Slider>(slider);
    control->inputType = InputType::VerticalHelicopter;
    control->currentValue = 0.25f;
    // Subscribed before PostResolved because that call already sends the starting value of 0.25.
    Heard& h = Listen(InputType::VerticalHelicopter);
    control->PostResolved();
    EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
    EXPECT_EQ(h.values, (std::vector<float>{0.25f}));
    // Moving the slider from the channel makes the control report the value back; it equals what
    // the channel already holds, so the listener hears -0.5 once.
    manager->RaiseInputEvent(InputType::VerticalHelicopter, -0.5f);
    EXPECT_FLOAT_EQ(slider->Value(), -0.5f) << "the channel moves the slider";
    EXPECT_EQ(h.values, (std::vector<float>{0.25f, -0.5f})) << "the echo is dropped";
    // The difference is 0.005, below the threshold, so the channel and the slider may stay
    // slightly apart.
    manager->RaiseInputEvent(InputType::VerticalHelicopter, -0.505f);
    EXPECT_FLOAT_EQ(slider->Value(), -0.5f) << "a change within 0.01 leaves the slider";
}

TEST_F(ControlsTest, StandaloneInputsMuteOnlyControlsThatAskForIt)
{
    // The pad covers only the left half of the screen, so the tap at x = 700 reaches the button
    // alone.
    auto* pad = Control<InputTouchPad>("Pad", Vector2(200, 300), Vector2(400, 600));
    pad->downAndUpInputType = InputType::TouchPadPress;
    auto* button = Control<InputButton>("Jump", Vector2(700, 100), Vector2(80, 80));
    button->Type = InputType::Jump;
    Heard& press = Listen(InputType::TouchPadPress);
    Heard& jump = Listen(InputType::Jump);
    manager->SetStandaloneInputsStatus(true);
    Frames();
    script->Tap(Next(), 0, Vector2(200, 300));
    // The second tap starts two frames later with another finger, which keeps the two taps apart.
    script->Tap(Next() + 2, 1, Vector2(700, 100));
    Frames(4);
    EXPECT_TRUE(press.values.empty()) << "the pad is muted";
    // Only the press is heard because RaiseOnUp was left at its default.
    EXPECT_EQ(jump.values, (std::vector<float>{1.0f})) << "buttons never are";
    // Takes effect with the very next tap, while the standalone status stays on.
    pad->activeInStandalone = true;
    script->Tap(Next(), 0, Vector2(200, 300));
    Frames(3);
    EXPECT_EQ(press.values, (std::vector<float>{1.0f, 0.0f}));
}

} // namespace
