/*
 * Turns pointer events, slider changes and per-frame finger movement into values on input
 * channels. The controls end in one of the two RaiseInput overloads of the base, which drop the
 * value while the control is muted and otherwise pass it to the input manager. Buttons and the
 * touch pad keep a share of the pointer's event data, so they can tell later which finger holds
 * them and let go without an up event. The sticks and the slider need PostResolved first, since it
 * caches the thumb or binds the slider.
 */
#include "game/player/input/InputCallers.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/render/components/Camera.h"

#include <algorithm>

namespace IC = Zumbra::Velk::Common::Input::AdditionalComponents;

ENGINE_REFLECT(IC::InputCaller, "Zumbra.Velk.Common.Input.AdditionalComponents.InputCaller")
{
    t.Implements<Zumbra::Corvane::Core::IBean, Zumbra::Velk::Common::PanelManager::UI::IResettableInputCaller>();
    ENGINE_FIELD(Sensitivity);
    // Injected on the base alone; the derived blocks below register only their own fields.
    ENGINE_INJECT(inputManager);
}
ENGINE_REFLECT(IC::InputButton, "Zumbra.Velk.Common.Input.AdditionalComponents.InputButton")
{
    ENGINE_FIELD(Type);
    ENGINE_FIELD(RaiseOnUp);
}
ENGINE_REFLECT(IC::InputShootButton, "Zumbra.Velk.Common.Input.AdditionalComponents.InputShootButton")
{
    ENGINE_FIELD(TouchPad);
}
ENGINE_REFLECT(IC::InputJoyStick, "Zumbra.Velk.Common.Input.AdditionalComponents.InputJoyStick")
{
    t.Implements<Zumbra::Corvane::Core::IPostResolved>();
    ENGINE_FIELD(Base);
    ENGINE_FIELD(Thumb);
    ENGINE_FIELD(Horizontal);
    ENGINE_FIELD(Verticle);
    ENGINE_FIELD(InvertX);
    ENGINE_FIELD(InvertY);
    ENGINE_FIELD(MovementRange);
}
ENGINE_REFLECT(IC::InputHorizontalJoyStick, "Zumbra.Velk.Common.Input.AdditionalComponents.InputHorizontalJoyStick")
{
    t.Implements<Zumbra::Corvane::Core::IPostResolved>();
    ENGINE_FIELD(Base);
    ENGINE_FIELD(Thumb);
    ENGINE_FIELD(Horizontal);
    ENGINE_FIELD(InvertX);
    ENGINE_FIELD(MovementRange);
}
ENGINE_REFLECT(IC::InputSlider, "Zumbra.Velk.Common.Input.AdditionalComponents.InputSlider")
{
    t.Implements<Zumbra::Corvane::Core::IPostResolved>();
    ENGINE_FIELD(slider);
    ENGINE_FIELD(inputType);
    ENGINE_FIELD(currentValue);
}
ENGINE_REFLECT(IC::InputTouchPad, "Zumbra.Velk.Common.Input.AdditionalComponents.InputTouchPad")
{
    ENGINE_FIELD(HorizontalType);
    ENGINE_FIELD(VecrticalType);
    ENGINE_FIELD(downAndUpInputType);
    ENGINE_FIELD(activeInStandalone);
    ENGINE_FIELD(standAloneInputSpeed);
}
ENGINE_REFLECT(IC::PinchPad, "Zumbra.Velk.Common.Input.AdditionalComponents.PinchPad")
{
    ENGINE_FIELD(inputType);
}

namespace Zumbra::Velk::Common::Input::AdditionalComponents {

// ---- base ----

bool InputCaller::Muted() const
{
    // A missing manager counts as muted, so this check is also what lets both RaiseInput overloads
    // use the pointer.
    return inputManager == nullptr || (inputManager->GetStandaloneInputsStatus() && DisableInStandaloneInputs());
}

void InputCaller::RaiseInput(InputType type, float value)
{
    if (!Muted()) {
        // The factor is applied before the manager clamps to -1..1: Sensitivity 2 with value 0.7
        // makes 1.4 and arrives as 1.
        inputManager->RaiseInputEvent(type, Sensitivity * value);
    }
}

void InputCaller::RaiseInput(InputType type, bool value)
{
    if (!Muted()) {
        // Sensitivity is left out here, so a control with Sensitivity 0 can still send 1.
        inputManager->RaiseLogicalInputEvent(type, value);
    }
}

// ---- buttons ----

void InputButton::RaiseValue(bool down)
{
    // The argument's type picks the overload: a bool goes the logical way, a float the scaled way.
    // With Sensitivity 0.5 a press sends 0.5.
    if (Sensitivity == 0.0f) {
        RaiseInput(Type, down);
    } else {
        RaiseInput(Type, down ? 1.0f : 0.0f);
    }
}

void InputButton::OnPointerDown(engine::PointerEventData& data)
{
    // Stored before the raise, so a listener that asks IsPressed during the press gets true.
    pointerEventData = data.Share();
    RaiseValue(true);
}

void InputButton::OnPointerUp(engine::PointerEventData&)
{
    // Without RaiseOnUp the channel stays at the press value, yet the pointer is still forgotten
    // and IsPressed turns false.
    if (RaiseOnUp) {
        RaiseValue(false);
    }
    pointerEventData.reset();
}

void InputButton::ResetToDefaultState()
{
    // An idle button writes nothing here, so disabling it leaves its channel as it was.
    if (pointerEventData != nullptr) {
        // Keep the pointer alive through the handler, which forgets it.
        const std::shared_ptr<engine::PointerEventData> pressing = pointerEventData;
        // The call is virtual: for the shoot button it also ends the drag on the touch pad.
        OnPointerUp(*pressing);
    }
}

void InputShootButton::OnPointerDown(engine::PointerEventData& data)
{
    InputButton::OnPointerDown(data);
    // If another finger already holds the pad, OnDrag keeps that one and this finger only fires.
    if (InputTouchPad* pad = TouchPad.Get()) {
        pad->OnDrag(data);
    }
}

void InputShootButton::OnPointerUp(engine::PointerEventData& data)
{
    // The base drops the button's share of the event data, but the data is used again below, so
    // the caller must keep it alive until the return.
    InputButton::OnPointerUp(data);
    if (InputTouchPad* pad = TouchPad.Get()) {
        // The pad compares pointers, so it is freed only if this very finger had captured it.
        pad->OnEndDrag(data);
    }
}

// ---- sticks ----

namespace {

// The screen point in the local space of `rect`; false when it cannot be placed there.
bool LocalPoint(const engine::RectTransform& rect, const engine::PointerEventData& data, engine::Vector2& local)
{
    return engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, data.position, data.pressEventCamera,
                                                                            local);
}

} // namespace

void InputJoyStick::PostResolved()
{
    UpdateInvertFactors();
    if (engine::Image* thumb = Thumb.Get()) {
        // Without a Thumb this handle stays empty, and Move then returns before it raises
        // anything.
        thumbRectTransform = engine::Handle<engine::RectTransform>(thumb->GetRectTransform());
        // Read before the first Move shifts the thumb; it is the home position for the reset and
        // supplies the z that Move keeps.
        thumbStartPosition = thumb->GetTransform()->LocalPosition();
    }
}

void InputJoyStick::UpdateInvertFactors()
{
    // Cached as factors, so a change of InvertX or InvertY at run time counts only after this is
    // called again.
    xAxisInvertFactor = InvertX ? -1.0f : 1.0f;
    yAxisInvertFactor = InvertY ? -1.0f : 1.0f;
}

void InputJoyStick::Move(const engine::PointerEventData& data)
{
    engine::RectTransform* thumb = thumbRectTransform.Get();
    if (thumb == nullptr) {
        return;
    }
    // The thumb goes under the finger, held within MovementRange of its parent's centre.
    const engine::RectTransform* frame = thumb->ParentRect() != nullptr ? thumb->ParentRect() : thumb;
    engine::Vector2 local;
    // When the point cannot be placed, the thumb and both channels keep their last state.
    if (!LocalPoint(*frame, data, local)) {
        return;
    }
    const float range = std::max(MovementRange, 0.0f);
    // Limits the length and keeps the direction: with range 100 a finger at (300, 400) puts the
    // thumb at (60, 80), which raises 0.6 and 0.8.
    local = engine::Vector2::ClampMagnitude(local, range);
    thumb->GetTransform()->SetLocalPosition(engine::Vector3(local.x, local.y, thumbStartPosition.z));
    // A zero or negative MovementRange pins the thumb to the centre and must leave here, before
    // the division by range.
    if (range <= 0.0f) {
        RaiseInput(Horizontal, 0.0f);
        RaiseInput(Verticle, 0.0f);
        return;
    }
    const float x = engine::Mathf::Clamp(local.x, -range, range) / range;
    const float y = engine::Mathf::Clamp(local.y, -range, range) / range;
    RaiseInput(Horizontal, x * xAxisInvertFactor);
    RaiseInput(Verticle, y * yAxisInvertFactor);
}

void InputJoyStick::ResetToDefaultState()
{
    if (engine::RectTransform* thumb = thumbRectTransform.Get()) {
        thumb->GetTransform()->SetLocalPosition(thumbStartPosition);
    }
    // Written even without a thumb. An up followed by an end of drag resets twice, but the manager
    // drops the second zero, so listeners are not woken again.
    RaiseInput(Horizontal, 0.0f);
    RaiseInput(Verticle, 0.0f);
}

void InputHorizontalJoyStick::PostResolved()
{
    xAxisInvertFactor = InvertX ? -1.0f : 1.0f;
    if (engine::Image* thumb = Thumb.Get()) {
        thumbRectTransform = engine::Handle<engine::RectTransform>(thumb->GetRectTransform());
        thumbStartPosition = thumb->GetTransform()->LocalPosition();
    }
}

void InputHorizontalJoyStick::Move(const engine::PointerEventData& data)
{
    // Measured in the control's own rectangle, not the thumb's parent, so this stick also works
    // without a Thumb.
    engine::RectTransform* own = engine::RectTransform::Of(*GetSceneObject());
    engine::Vector2 local;
    if (own == nullptr || !LocalPoint(*own, data, local)) {
        return;
    }
    const float range = std::max(MovementRange, 0.0f);
    // Only x counts: with range 100 a finger at (250, 80) gives 100 and raises 1, or -1 when
    // inverted.
    const float x = engine::Mathf::Clamp(local.x, -range, range);
    if (engine::RectTransform* thumb = thumbRectTransform.Get()) {
        // While dragged the thumb sits at y and z 0; the reset brings back its full start
        // position.
        thumb->GetTransform()->SetLocalPosition(engine::Vector3(x, 0.0f, 0.0f));
    }
    RaiseInput(Horizontal, range > 0.0f ? x / range * xAxisInvertFactor : 0.0f);
}

void InputHorizontalJoyStick::ResetToDefaultState()
{
    if (engine::RectTransform* thumb = thumbRectTransform.Get()) {
        thumb->GetTransform()->SetLocalPosition(thumbStartPosition);
    }
    RaiseInput(Horizontal, 0.0f);
}

// ---- slider ----

InputSlider::~InputSlider()
{
    // The listener captures this object, so it must be removed before the object goes. The slider
    // may be gone already, and id 0 means that none was added.
    if (engine::Slider* bound = slider.Get(); bound != nullptr && sliderListener != 0) {
        bound->onValueChanged.RemoveListener(sliderListener);
    }
}

void InputSlider::PostResolved()
{
    engine::Slider* bound = slider.Get();
    // The id check keeps a repeated call from adding a second listener.
    if (bound != nullptr && sliderListener == 0) {
        sliderListener = bound->onValueChanged.AddListener([this](float value) { OnSliderChanged(value); });
    }
    if (bound != nullptr) {
        // Comes after the listener is added, so the change this causes can reach the channel
        // through OnSliderChanged.
        bound->SetValue(currentValue);
    }
    if (inputManager != nullptr) {
        // Subscribes without asking for the last input, so the value the channel already holds
        // does not replace currentValue here.
        inputManager->SubscribeToInputEvent(inputType, InputAction::Bind(this, &InputSlider::OnInputChanged), false);
    }
}

void InputSlider::OnSliderChanged(float value)
{
    // Must be stored before the raise, which comes straight back through OnInputChanged. With
    // Sensitivity 1, a slider at 0.4 returns as 0.4, the difference is 0 and the loop ends.
    currentValue = value;
    RaiseInput(inputType, value);
}

void InputSlider::OnInputChanged(const float& value)
{
    // Differences up to 0.01 are taken as the slider's own echo: at 0.5 a channel value of 0.505
    // is ignored and 0.52 moves the slider.
    if (std::abs(value - currentValue) <= 0.01f) {
        return;
    }
    currentValue = value;
    if (engine::Slider* bound = slider.Get()) {
        bound->SetValue(value); // sends it back; the channel drops the repeat
    }
}

// ---- touch pad ----

void InputTouchPad::OnCreate()
{
    maxScreenSide = static_cast<float>(std::max(engine::Screen::Width(), engine::Screen::Height()));
    // Keeps the division in OnUpdate away from zero when no screen size is known.
    if (maxScreenSide <= 0.0f) {
        maxScreenSide = 1.0f;
    }
}

void InputTouchPad::OnInitializePotentialDrag(engine::PointerEventData& data)
{
    data.useDragThreshold = false;
}

void InputTouchPad::OnPointerDown(engine::PointerEventData&)
{
    // None stands for no press channel; raising it would only make the manager log an error.
    if (downAndUpInputType != InputType::None) {
        RaiseInput(downAndUpInputType, 1.0f);
    }
}

void InputTouchPad::OnPointerUp(engine::PointerEventData&)
{
    if (downAndUpInputType != InputType::None) {
        RaiseInput(downAndUpInputType, 0.0f);
    }
}

void InputTouchPad::OnDrag(engine::PointerEventData& data)
{
    if (pointer != nullptr) {
        return; // one finger only: the first keeps the pad
    }
    // Shared, so OnUpdate can read the finger's current position each frame without another drag
    // event.
    pointer = data.Share();
    // The first delta starts at the point of capture; otherwise the view would jump from where the
    // previous finger left.
    lastPosition = data.position;
}

void InputTouchPad::OnEndDrag(engine::PointerEventData& data)
{
    // Compares identity, so the end of another finger's drag does not free the pad.
    if (pointer != nullptr && pointer.get() == &data) {
        ResetToDefaultState();
    }
}

void InputTouchPad::ResetToDefaultState()
{
    // An idle pad writes no zeros, which leaves the two axes to whatever else writes them.
    if (pointer == nullptr) {
        return;
    }
    pointer.reset();
    RaiseInput(HorizontalType, 0.0f);
    RaiseInput(VecrticalType, 0.0f);
}

void InputTouchPad::OnUpdate()
{
    if (pointer == nullptr) {
        return;
    }
    if (!pointer->down) {
        // The finger went without an end of drag reaching the pad (a cancelled touch).
        ResetToDefaultState();
        return;
    }
    // A change per frame, not a position: with a longer side of 2000 pixels, moving from x 500 to
    // 600 gives 0.05 and raises -0.05 at Sensitivity 1. A resting finger gives 0, so the motion
    // stops with it.
    const engine::Vector2 delta = (pointer->position - lastPosition) / maxScreenSide;
    lastPosition = pointer->position;
    RaiseInput(HorizontalType, -delta.x);
    RaiseInput(VecrticalType, -delta.y);
}

// ---- pinch ----

void PinchPad::OnUpdate()
{
    // Zero is sent in every frame without a pinch, which brings the channel back to rest; the
    // manager drops the repeats.
    float value = 0.0f;
    if (touching && engine::Input::TouchCount() == 2) {
        const engine::Touch a = engine::Input::GetTouch(0);
        const engine::Touch b = engine::Input::GetTouch(1);
        // Subtracting each finger's own movement restores last frame's positions. Fingers closing
        // from 300 to 280 pixels give 20, which the manager would clamp to 1; Sensitivity 0.01
        // turns it into 0.2.
        const float before = engine::Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
        const float now = engine::Vector2::Distance(a.position, b.position);
        value = before - now;
    }
    RaiseInput(inputType, value);
}

} // namespace Zumbra::Velk::Common::Input::AdditionalComponents
