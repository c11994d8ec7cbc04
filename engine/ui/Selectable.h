#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

#include <cstdint>

namespace engine {

/// Tints of a control's target graphic per state, faded over fadeDuration unscaled seconds.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

/// Base of the interactive controls: interactable (also gated by canvas groups), colour transitions over a
/// target graphic, and the pointer state (hovered, pressed, selected).
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition : std::uint8_t { None = 0, ColorTint = 1 };
    enum class State : std::uint8_t { Normal, Highlighted, Pressed, Selected, Disabled };

    /// The control's own flag.
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);
    /// The flag and every canvas group above allow interaction.
    bool IsInteractable() const;

    /// The graphic the transition tints.
    Graphic* TargetGraphic() const { return targetGraphic_.Get(); }
    void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }
    Transition transition = Transition::ColorTint;
    ColorBlock colors;

    /// The state the transition shows now.
    State CurrentState() const;
    bool IsPressed() const { return pressed_ && hovered_; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void RemapReferences(const ReferenceRemap& remap) override;

protected:
    Selectable() = default;
    Selectable(const Selectable& other);
    /// Starts fading to the current state's tint (instantly when `instant`).
    void DoStateTransition(bool instant);

    Handle<Graphic> targetGraphic_;

private:
    bool interactable_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
    bool selected_ = false;
    Color fadeFrom_ = Color::White();
    Color fadeTo_ = Color::White();
    float fadeTime_ = 0.0f;
    float fadeLength_ = 0.0f;
    bool lastInteractable_ = true;
};

/// A push button: raises onClick when clicked while interactable.
class Button final : public Selectable, public IPointerClickHandler {
    ENGINE_TYPE(Button, Component)

public:
    Button() = default;
    ENGINE_CLONEABLE(Button)

    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& data) override;
    /// Clicks from code (runs the listeners when interactable).
    void Press();
};

/// An on/off switch: clicking flips isOn and raises onValueChanged; its graphic shows while on.
class Toggle final : public Selectable, public IPointerClickHandler {
    ENGINE_TYPE(Toggle, Component)

public:
    Toggle() = default;
    ENGINE_CLONEABLE(Toggle)

    UiEvent<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    /// Sets the value, raising onValueChanged when it changes.
    void SetIsOn(bool on);
    /// Sets the value without raising onValueChanged.
    void SetIsOnWithoutNotify(bool on);
    /// The check mark: shown while on.
    Graphic* CheckGraphic() const { return graphic_.Get(); }
    void SetCheckGraphic(Graphic* graphic);

    void OnPointerClick(PointerEventData& data) override;
    void RemapReferences(const ReferenceRemap& remap) override;

private:
    void Show();

    bool isOn_ = false;
    Handle<Graphic> graphic_;
};

/// A value between min and max set by dragging along its rectangle; moves a fill and a handle.
class Slider final : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    ENGINE_TYPE(Slider, Component)

public:
    enum class Direction : std::uint8_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Slider() = default;
    ENGINE_CLONEABLE(Slider)

    UiEvent<float> onValueChanged;

    float MinValue() const { return min_; }
    void SetMinValue(float value);
    float MaxValue() const { return max_; }
    void SetMaxValue(float value);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);
    float Value() const { return value_; }
    /// Sets the value (clamped, rounded for whole numbers), raising onValueChanged when it changes.
    void SetValue(float value);
    /// Sets the value without raising onValueChanged.
    void SetValueWithoutNotify(float value);
    /// The value as 0..1 between min and max.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);
    Direction GetDirection() const { return direction_; }
    void SetDirection(Direction direction);

    /// The rectangle stretched from the start to the value.
    RectTransform* FillRect() const { return fill_.Get(); }
    void SetFillRect(RectTransform* rect);
    /// The rectangle placed at the value.
    RectTransform* HandleRect() const { return handle_.Get(); }
    void SetHandleRect(RectTransform* rect);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void RemapReferences(const ReferenceRemap& remap) override;

private:
    void Set(float value, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& data);
    int Axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
    bool Reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

    float min_ = 0.0f, max_ = 1.0f, value_ = 0.0f;
    bool wholeNumbers_ = false;
    Direction direction_ = Direction::LeftToRight;
    Handle<RectTransform> fill_;
    Handle<RectTransform> handle_;
};

} // namespace engine
