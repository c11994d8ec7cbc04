/*
 * Turns pointer and selection callbacks into control states and values. The callbacks set the
 * pressed, hovered and selected flags, CurrentState ranks them, and DoStateTransition tints the
 * target graphic at once or starts a fade that OnUpdate carries forward on unscaled time. Button,
 * Toggle and Slider add their own reaction on top and check IsInteractable before acting on the
 * pointer. Toggle and Slider store a new value and refresh their visuals before raising
 * onValueChanged, so listeners see a finished state.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

#include <cmath>

namespace engine {

namespace {

// Gives nullptr when the component has no engine or the engine has no UI system, so callers must
// test the result.
EventSystem* EventsOf(const Component& c)
{
    Engine* engine = c.GetEngine();
    UiSystem* ui = engine != nullptr ? UiSystem::Of(*engine) : nullptr;
    return ui != nullptr ? &ui->Events() : nullptr;
}

} // namespace

// ---- Selectable ----

Selectable::Selectable(const Selectable& other)
    : Component(other),
      IPointerDownHandler(other),
      IPointerUpHandler(other),
      IPointerEnterHandler(other),
      IPointerExitHandler(other),
      ISelectHandler(other),
      IDeselectHandler(other),
      transition(other.transition),
      colors(other.colors),
      targetGraphic_(other.targetGraphic_),
      interactable_(other.interactable_)
{
}

void Selectable::RemapReferences(const ReferenceRemap& remap) { targetGraphic_ = targetGraphic_.Remapped(remap); }

// The base call is needed because this override replaces it; without it the target graphic would
// not be remapped.
void Toggle::RemapReferences(const ReferenceRemap& remap)
{
    Selectable::RemapReferences(remap);
    graphic_ = graphic_.Remapped(remap);
}

void Slider::RemapReferences(const ReferenceRemap& remap)
{
    Selectable::RemapReferences(remap);
    fill_ = fill_.Remapped(remap);
    handle_ = handle_.Remapped(remap);
}

void Selectable::SetInteractable(bool on)
{
    if (interactable_ != on) {
        interactable_ = on;
        // A press held while the control is switched off is dropped, so switching it back on does
        // not show it as pressed.
        if (!IsInteractable()) {
            pressed_ = false;
        }
        DoStateTransition(false);
    }
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(*this); }

// The order is the priority: a disabled control hides every other flag, a press beats hovering,
// and hovering beats selection, so a selected control under the pointer shows as highlighted.
Selectable::State Selectable::CurrentState() const
{
    if (!IsInteractable()) {
        return State::Disabled;
    }
    if (IsPressed()) {
        return State::Pressed;
    }
    if (hovered_) {
        return State::Highlighted;
    }
    if (selected_) {
        return State::Selected;
    }
    return State::Normal;
}

void Selectable::DoStateTransition(bool instant)
{
    Graphic* graphic = targetGraphic_.Get();
    if (graphic == nullptr || transition != Transition::ColorTint) {
        return;
    }
    Color target = colors.normalColor;
    switch (CurrentState()) {
    case State::Highlighted:
        target = colors.highlightedColor;
        break;
    case State::Pressed:
        target = colors.pressedColor;
        break;
    case State::Selected:
        target = colors.selectedColor;
        break;
    case State::Disabled:
        target = colors.disabledColor;
        break;
    case State::Normal:
        break;
    }
    target = target * colors.colorMultiplier;
    // Zeroing the fade length also cancels a running fade, which would otherwise overwrite this
    // tint in the next OnUpdate.
    if (instant || colors.fadeDuration <= 0.0f) {
        graphic->SetTint(target);
        fadeTo_ = target;
        fadeLength_ = 0.0f;
        return;
    }
    // Starting from the tint on screen lets a fade that is interrupted halfway turn towards its
    // new colour without a jump.
    fadeFrom_ = graphic->Tint();
    fadeTo_ = target;
    fadeTime_ = 0.0f;
    fadeLength_ = colors.fadeDuration;
}

// A graphic assigned beforehand is kept; otherwise the control tints the one on its own object.
void Selectable::OnCreate()
{
    if (!targetGraphic_) {
        targetGraphic_ = GetComponent<Graphic>();
    }
}

// Recording the interactable state here keeps the first OnUpdate from taking it for a change and
// starting a fade over the instant tint.
void Selectable::OnEnable()
{
    lastInteractable_ = IsInteractable();
    DoStateTransition(true);
}

// The flags are cleared here so that a release, exit or deselect missed while disabled cannot
// leave a stale state for the next OnEnable.
void Selectable::OnDisable()
{
    pressed_ = false;
    hovered_ = false;
    selected_ = false;
    if (Graphic* graphic = targetGraphic_.Get()) {
        graphic->SetTint(Color::White());
    }
}

void Selectable::OnUpdate()
{
    // Groups above may switch interaction off without telling the control.
    const bool interactable = IsInteractable();
    if (interactable != lastInteractable_) {
        lastInteractable_ = interactable;
        DoStateTransition(false);
    }
    if (fadeLength_ > 0.0f) {
        Engine* engine = GetEngine();
        fadeTime_ += engine != nullptr ? engine->Clock().UnscaledDeltaTime() : 0.0f;
        // A fade of 0.1 s after 0.025 s gives t = 0.25. The clamp makes a long last frame land
        // exactly on the target, after which the zero length ends the fade.
        const float t = Mathf::Clamp01(fadeTime_ / fadeLength_);
        if (Graphic* graphic = targetGraphic_.Get()) {
            graphic->SetTint(Color::Lerp(fadeFrom_, fadeTo_, t));
        }
        if (t >= 1.0f) {
            fadeLength_ = 0.0f;
        }
    }
}

void Selectable::OnPointerDown(PointerEventData&)
{
    if (!IsInteractable()) {
        return;
    }
    // Set before the selection changes, so a transition run from OnSelect already resolves to the
    // pressed state.
    pressed_ = true;
    if (EventSystem* events = EventsOf(*this)) {
        events->SetSelected(GetSceneObject());
    }
    DoStateTransition(false);
}

// Has no interactable check, unlike the press, so a release clears the flag even if the control
// was disabled in between.
void Selectable::OnPointerUp(PointerEventData&)
{
    pressed_ = false;
    DoStateTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&)
{
    hovered_ = true;
    DoStateTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&)
{
    hovered_ = false;
    DoStateTransition(false);
}

void Selectable::OnSelect()
{
    selected_ = true;
    DoStateTransition(false);
}

void Selectable::OnDeselect()
{
    selected_ = false;
    DoStateTransition(false);
}

// ---- Button ----

void Button::OnPointerClick(PointerEventData&) { Press(); }

// The check sits here rather than in the click handler, so calls from code obey it too.
void Button::Press()
{
    if (IsActiveAndEnabled() && IsInteractable()) {
        onClick.Invoke();
    }
}

// ---- Toggle ----

void Toggle::SetIsOn(bool on)
{
    // Besides avoiding repeated events, this stops the recursion when a listener sets the same
    // value again.
    if (isOn_ == on) {
        return;
    }
    isOn_ = on;
    Show();
    onValueChanged.Invoke(isOn_);
}

// Show runs even for an unchanged value, which brings the check graphic back in line if its alpha
// was altered elsewhere.
void Toggle::SetIsOnWithoutNotify(bool on)
{
    isOn_ = on;
    Show();
}

void Toggle::SetCheckGraphic(Graphic* graphic)
{
    graphic_ = graphic;
    Show();
}

// Only the alpha changes, so the check graphic keeps its own colour and its object stays active.
void Toggle::Show()
{
    if (Graphic* graphic = graphic_.Get()) {
        Color c = graphic->GetColor();
        c.a = isOn_ ? 1.0f : 0.0f;
        graphic->SetColor(c);
    }
}

void Toggle::OnPointerClick(PointerEventData&)
{
    if (IsActiveAndEnabled() && IsInteractable()) {
        SetIsOn(!isOn_);
    }
}

// ---- Slider ----

void Slider::SetMinValue(float value)
{
    min_ = value;
    // Setting the old value again clamps it to the new range: 0.2 with a new minimum of 0.5
    // becomes 0.5 and raises the event. Even an unchanged value needs this, as its place within
    // the range has moved.
    Set(value_, true);
}

void Slider::SetMaxValue(float value)
{
    max_ = value;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool on)
{
    wholeNumbers_ = on;
    Set(value_, true);
}

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

// Equal limits would divide by zero, so they read as 0. Reversed limits work: from 10 to 0, a
// value of 7.5 gives -2.5 / -10 = 0.25.
float Slider::NormalizedValue() const
{
    if (max_ == min_) {
        return 0.0f;
    }
    return Mathf::Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float normalized) { SetValue(min_ + (max_ - min_) * Mathf::Clamp01(normalized)); }

void Slider::SetDirection(Direction direction)
{
    direction_ = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect)
{
    fill_ = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect)
{
    handle_ = rect;
    UpdateVisuals();
}

// Common path for value and range changes. The limits are sorted first because min_ may be above
// max_, and the comparison uses the value after clamping and rounding, so a drag that stays on the
// same whole number raises no event.
void Slider::Set(float value, bool notify)
{
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    float v = Mathf::Clamp(value, lo, hi);
    if (wholeNumbers_) {
        v = std::round(v);
    }
    const bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed && notify) {
        onValueChanged.Invoke(value_);
    }
}

void Slider::UpdateVisuals()
{
    const int axis = Axis();
    const float n = NormalizedValue();
    // The fill stretches between its anchors: at 0.25 it covers 0 to 0.25 of its parent along the
    // axis, or 0.75 to 1 when reversed. Across the axis it spans the full parent.
    if (RectTransform* fill = fill_.Get()) {
        Vector2 amin = Vector2::Zero(), amax = Vector2::One();
        if (Reversed()) {
            amin[axis] = 1.0f - n;
        } else {
            amax[axis] = n;
        }
        fill->SetAnchorMin(amin);
        fill->SetAnchorMax(amax);
    }
    if (RectTransform* handle = handle_.Get()) {
        Vector2 amin = Vector2::Zero(), amax = Vector2::One();
        amin[axis] = Reversed() ? 1.0f - n : n;
        // Equal anchors collapse the anchor box to a line at the value, so the handle's length
        // along the axis comes from its size delta alone.
        amax[axis] = amin[axis];
        handle->SetAnchorMin(amin);
        handle->SetAnchorMax(amax);
    }
}

// Converts the pointer to a fraction of the track and sets the value from it. A handle takes
// precedence over a fill when choosing the track; a track without length is ignored, since the
// fraction would divide by zero.
void Slider::UpdateDrag(const PointerEventData& data)
{
    // The rectangle the handle or fill moves in; the slider's own without either.
    const RectTransform* area = nullptr;
    if (const RectTransform* handle = handle_.Get()) {
        area = handle->ParentRect();
    } else if (const RectTransform* fill = fill_.Get()) {
        area = fill->ParentRect();
    }
    if (area == nullptr) {
        area = GetSceneObject()->GetComponent<RectTransform>();
    }
    if (area == nullptr) {
        return;
    }
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, data.position, data.pressEventCamera, local)) {
        return;
    }
    const Rect r = area->GetRect();
    const int axis = Axis();
    const float size = r.Size()[axis];
    if (size <= 0.0f) {
        return;
    }
    // Local coordinates start at the pivot, so the lower edge is subtracted first: on a track from
    // -50 to 150, a pointer at 0 gives 50 / 200 = 0.25, or 0.75 when reversed.
    float n = Mathf::Clamp01((local[axis] - r.Min()[axis]) / size);
    if (Reversed()) {
        n = 1.0f - n;
    }
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& data)
{
    Selectable::OnPointerDown(data);
    // The base handler returns without a sign when the control is not interactable, so the check
    // is repeated before the value jumps to the pressed point.
    if (IsInteractable()) {
        UpdateDrag(data);
    }
}

void Slider::OnDrag(PointerEventData& data)
{
    // Checked on each event, so a slider switched off in the middle of a drag stops following the
    // pointer.
    if (IsActiveAndEnabled() && IsInteractable()) {
        UpdateDrag(data);
    }
}

// The press has already moved the value to the pointer, so the drag should follow from the first
// movement instead of waiting for a minimum distance.
void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

} // namespace engine
