#pragma once

// The on-screen controls: UI components that turn pointer events (or their own frame step) into
// values on the input channels. Which channel a control writes is set in the scene; controls know
// nothing of their readers. A disabled button, stick or touch pad returns to rest by itself.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/framework/views/Views.h"
#include "game/player/IInputManager.h"

#include <memory>

namespace Zumbra::Velk::Common::Input::AdditionalComponents {

/// Declared for the sticks; nothing reads it.
enum class JoystickType : int { Both = 0, Horizontal = 1, Verticle = 2 };
ENGINE_ENUM(JoystickType, "Zumbra.Velk.Common.Input.AdditionalComponents.JoystickType", {"Both", JoystickType::Both},
            {"Horizontal", JoystickType::Horizontal}, {"Verticle", JoystickType::Verticle})

/// Base of the controls: writes scaled or logical values unless standalone inputs mute the control.
class InputCaller : public engine::Component,
                    public virtual Corvane::Core::IBean,
                    public PanelManager::UI::IResettableInputCaller {
    ENGINE_TYPE(InputCaller, engine::Component)

public:
    /// The factor applied to every analog value; for buttons 0 selects logical writing.
    float Sensitivity = 1.0f;

    /// Returns the control to rest (nothing in the base).
    void ResetToDefaultState() override {}
    /// Sends Sensitivity x value on the channel (the manager clamps and drops repeats).
    void RaiseInput(InputType type, float value);
    /// Sends 1 or 0 on the channel.
    void RaiseInput(InputType type, bool value);
    /// True when standalone inputs mute this control (never in the base).
    virtual bool DisableInStandaloneInputs() const { return false; }

protected:
    InputCaller() = default;
    bool Muted() const;

    IInputManager* inputManager = nullptr;
};

/// A button: 1 (or Sensitivity) while pressed; the release writes 0 only with RaiseOnUp.
class InputButton : public InputCaller, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
    ENGINE_COMPONENT(InputButton, InputCaller)

public:
    InputButton() = default;

    InputType Type = InputType::None;
    bool RaiseOnUp = false;

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    /// Releases a pressing pointer as its up would.
    void ResetToDefaultState() override;
    bool DisableInStandaloneInputs() const override { return false; }
    void OnDisable() override { ResetToDefaultState(); }

    /// True while a pointer presses the button.
    bool IsPressed() const { return pointerEventData != nullptr; }

protected:
    /// Press (true) or release: logical with Sensitivity 0, else 1 or 0 scaled.
    void RaiseValue(bool down);

    std::shared_ptr<engine::PointerEventData> pointerEventData;
};

class InputTouchPad;

/// The fire button: a button on Shoot that hands its finger to the touch pad, so that the finger that
/// fires also aims.
class InputShootButton final : public InputButton {
    ENGINE_COMPONENT(InputShootButton, InputButton)

public:
    InputShootButton()
    {
        Type = InputType::Shoot;
        RaiseOnUp = true;
    }

    engine::Handle<InputTouchPad> TouchPad;

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
};

/// A stick on two channels: the thumb follows the finger within MovementRange of its parent's centre.
class InputJoyStick final : public InputCaller,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler,
                            public engine::IDragHandler,
                            public engine::IEndDragHandler,
                            public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(InputJoyStick, InputCaller)

public:
    InputJoyStick() = default;

    engine::Handle<engine::Image> Base;
    engine::Handle<engine::Image> Thumb;
    InputType Horizontal = InputType::HorizontalMove;
    InputType Verticle = InputType::VerticalMove;
    bool InvertX = false;
    bool InvertY = false;
    float MovementRange = 100.0f;

    /// Takes the thumb and its start position and the invert factors.
    void PostResolved() override;
    void OnPointerDown(engine::PointerEventData& data) override { Move(data); }
    void OnDrag(engine::PointerEventData& data) override { Move(data); }
    void OnPointerUp(engine::PointerEventData&) override { ResetToDefaultState(); }
    void OnEndDrag(engine::PointerEventData&) override { ResetToDefaultState(); }
    /// Thumb home, 0 on both channels.
    void ResetToDefaultState() override;
    void OnDisable() override { ResetToDefaultState(); }
    /// The invert factors follow an edit of the fields.
    void UpdateInvertFactors();

private:
    void Move(const engine::PointerEventData& data);

    engine::Handle<engine::RectTransform> thumbRectTransform;
    engine::Vector3 thumbStartPosition;
    float xAxisInvertFactor = 1.0f;
    float yAxisInvertFactor = 1.0f;
};

/// A stick on one horizontal channel: the thumb slides along the control's own x axis.
class InputHorizontalJoyStick final : public InputCaller,
                                      public engine::IPointerDownHandler,
                                      public engine::IPointerUpHandler,
                                      public engine::IDragHandler,
                                      public engine::IEndDragHandler,
                                      public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(InputHorizontalJoyStick, InputCaller)

public:
    InputHorizontalJoyStick() = default;

    engine::Handle<engine::Image> Base;
    engine::Handle<engine::Image> Thumb;
    InputType Horizontal = InputType::HorizontalMove;
    bool InvertX = false;
    float MovementRange = 100.0f;

    void PostResolved() override;
    void OnPointerDown(engine::PointerEventData& data) override { Move(data); }
    void OnDrag(engine::PointerEventData& data) override { Move(data); }
    void OnPointerUp(engine::PointerEventData&) override { ResetToDefaultState(); }
    void OnEndDrag(engine::PointerEventData&) override { ResetToDefaultState(); }
    void ResetToDefaultState() override;
    void OnDisable() override { ResetToDefaultState(); }

private:
    void Move(const engine::PointerEventData& data);

    engine::Handle<engine::RectTransform> thumbRectTransform;
    engine::Vector3 thumbStartPosition;
    float xAxisInvertFactor = 1.0f;
};

/// A UI slider bound both ways to one channel.
class InputSlider final : public InputCaller, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(InputSlider, InputCaller)

public:
    InputSlider() = default;
    ~InputSlider() override;

    engine::Handle<engine::Slider> slider;
    InputType inputType = InputType::None;
    float currentValue = 0.0f;

    /// Follows the slider, sets it to currentValue and listens to its own channel.
    void PostResolved() override;

private:
    void OnSliderChanged(float value);
    void OnInputChanged(const float& value);

    int sliderListener = 0;
};

/// The look area: the captured finger's movement per frame, as a fraction of the longer screen side,
/// negated, on two channels; optional 1/0 on press and release.
class InputTouchPad final : public InputCaller,
                            public engine::IDragHandler,
                            public engine::IEndDragHandler,
                            public engine::IInitializePotentialDragHandler,
                            public engine::IPointerUpHandler,
                            public engine::IPointerDownHandler {
    ENGINE_COMPONENT(InputTouchPad, InputCaller)

public:
    InputTouchPad() = default;

    InputType HorizontalType = InputType::Horizontal;
    InputType VecrticalType = InputType::Vertical;
    InputType downAndUpInputType = InputType::None;
    bool activeInStandalone = false;
    float standAloneInputSpeed = 0.3f;

    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override { ResetToDefaultState(); }
    /// Starts drags without the event system's threshold.
    void OnInitializePotentialDrag(engine::PointerEventData& data) override;
    /// Captures the first dragging pointer; others are ignored.
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    /// Releases the captured pointer and writes 0 on both axes.
    void ResetToDefaultState() override;
    bool DisableInStandaloneInputs() const override { return !activeInStandalone; }

    /// True while a pointer is captured.
    bool HasPointer() const { return pointer != nullptr; }
    /// The captured pointer's id; -1 when none.
    int PointerId() const { return pointer != nullptr ? pointer->pointerId : -1; }
    /// The longer screen side in pixels, taken at creation.
    float MaxScreenSide() const { return maxScreenSide; }

private:
    std::shared_ptr<engine::PointerEventData> pointer;
    engine::Vector2 lastPosition;
    float maxScreenSide = 1.0f;
};

/// Two fingers pinching: the change of their distance per frame (closing fingers give a positive value).
class PinchPad final : public InputCaller, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
    ENGINE_COMPONENT(PinchPad, InputCaller)

public:
    PinchPad() = default;

    InputType inputType = InputType::None;

    void OnPointerDown(engine::PointerEventData&) override { touching = true; }
    void OnPointerUp(engine::PointerEventData&) override { touching = false; }
    void OnUpdate() override;

private:
    bool touching = false;
};

} // namespace Zumbra::Velk::Common::Input::AdditionalComponents
