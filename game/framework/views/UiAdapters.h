#pragma once

// The framework's screens drawn with the engine's UI toolkit: small components that implement the
// control interfaces of UiLabels.h (and the tips' animator target, the selecting scroll's items) over
// the toolkit's text, images, selectables, buttons and the animator. Each adapter works on the
// widget it names, or on the one on its own object when that field is left empty.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "game/framework/views/ButtonBinding.h"
#include "game/framework/common/SceneComponents.h"
#include "game/framework/views/SelectingScroll.h"
#include "game/framework/views/UiLabels.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Animator;
class Button;
class Image;
class Selectable;
class Text;
} // namespace engine

namespace Zumbra::Velk::Common::UI {

/// A label drawn by an engine::Text.
class TextLabel final : public engine::Component, public ITextLabel {
    ENGINE_COMPONENT(TextLabel, engine::Component)

public:
    engine::Handle<engine::Text> text;

    void SetText(const std::string& value) override;
    /// The text written to, or nullptr when there is none.
    engine::Text* Target() const;
};

/// A picture drawn by an engine::Image.
class ImageView final : public engine::Component, public IImageView {
    ENGINE_COMPONENT(ImageView, engine::Component)

public:
    engine::Handle<engine::Image> image;

    void SetSprite(std::shared_ptr<const engine::Sprite> sprite) override;
    void SetColor(const engine::Color& color) override;
    /// The image painted, or nullptr when there is none.
    engine::Image* Target() const;
};

/// Any engine control (button, toggle, slider, dropdown) switched on and off.
class InteractableControl final : public engine::Component, public IInteractableControl {
    ENGINE_COMPONENT(InteractableControl, engine::Component)

public:
    engine::Handle<engine::Selectable> control;

    void SetInteractable(bool interactable) override;
    /// The control switched, or nullptr when there is none.
    engine::Selectable* Target() const;
};

/// The bool parameters of an engine::Animator.
class AnimatorBoolTarget final : public engine::Component, public IAnimatorBoolTarget {
    ENGINE_COMPONENT(AnimatorBoolTarget, engine::Component)

public:
    engine::Handle<engine::Animator> animator;

    void SetBool(std::string_view name, bool value) override;
    /// The animator written to, or nullptr when there is none.
    engine::Animator* Target() const;
};

/// An item of a selecting scroll drawn as an engine button: a mark object shows the selection, and
/// a selection made by dragging presses the button (its click behaviour).
class ScrollSelectableButton final : public engine::Component, public SelectingScroll::IScrollSelectable {
    ENGINE_COMPONENT(ScrollSelectableButton, engine::Component)

public:
    engine::Handle<engine::Button> button;
    /// Shown while the item is selected; optional.
    engine::Handle<engine::SceneObject> selectedMark;

    void SetSelected(bool isSelected, bool callOnClick) override;
    engine::Transform* GetTransform() const override { return Component::GetTransform(); }
    bool IsSelected() const { return selected_; }
    /// The button pressed, or nullptr when there is none.
    engine::Button* Target() const;

private:
    bool selected_ = false;
};

} // namespace Zumbra::Velk::Common::UI
