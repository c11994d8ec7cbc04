/*
 * Wraps engine widgets in small components, so that callers set a text, sprite, colour,
 * interactable state or animator flag without handling the widget themselves. Each call looks up
 * its widget afresh through Target and Resolve, and quietly does nothing when none is found.
 * ScrollSelectableButton adds a selected state and can press its button, through a SetSelected
 * shaped like the one SelectingScroll calls on its items.
 */
#include "game/framework/views/UiAdapters.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace UiNs = Zumbra::Velk::Common::UI;

ENGINE_REFLECT(UiNs::TextLabel, "Zumbra.Velk.Common.UI.TextLabel") { ENGINE_FIELD(text); }
ENGINE_REFLECT(UiNs::ImageView, "Zumbra.Velk.Common.UI.ImageView") { ENGINE_FIELD(image); }
ENGINE_REFLECT(UiNs::InteractableControl, "Zumbra.Velk.Common.UI.InteractableControl") { ENGINE_FIELD(control); }
ENGINE_REFLECT(UiNs::AnimatorBoolTarget, "Zumbra.Velk.Common.UI.AnimatorBoolTarget") { ENGINE_FIELD(animator); }
ENGINE_REFLECT(UiNs::ScrollSelectableButton, "Zumbra.Velk.Common.UI.ScrollSelectableButton")
{
    ENGINE_FIELD(button);
    ENGINE_FIELD(selectedMark);
}

namespace Zumbra::Velk::Common::UI {

namespace {

/// The referenced widget, else the first one on the component's own object.
template <class T>
T* Resolve(const engine::Handle<T>& handle, const engine::Component& self)
{
    // Nothing is cached: if the referenced widget is destroyed, the next call already falls back
    // to one on the component's own object.
    if (T* target = handle.Get()) {
        return target;
    }
    engine::SceneObject* object = self.GetSceneObject();
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}

} // namespace

engine::Text* TextLabel::Target() const { return Resolve(text, *this); }

void TextLabel::SetText(const std::string& value)
{
    if (engine::Text* target = Target()) {
        target->SetText(value);
    }
}

engine::Image* ImageView::Target() const { return Resolve(image, *this); }

void ImageView::SetSprite(std::shared_ptr<const engine::Sprite> sprite)
{
    if (engine::Image* target = Target()) {
        // The image only reads its sprite; the toolkit keeps sprites non-const for its own editing.
        target->SetSprite(std::const_pointer_cast<engine::Sprite>(std::move(sprite)));
    }
}

void ImageView::SetColor(const engine::Color& color)
{
    if (engine::Image* target = Target()) {
        target->SetColor(color);
    }
}

engine::Selectable* InteractableControl::Target() const { return Resolve(control, *this); }

void InteractableControl::SetInteractable(bool interactable)
{
    if (engine::Selectable* target = Target()) {
        target->SetInteractable(interactable);
    }
}

engine::Animator* AnimatorBoolTarget::Target() const { return Resolve(animator, *this); }

void AnimatorBoolTarget::SetBool(std::string_view name, bool value)
{
    if (engine::Animator* target = Target()) {
        target->SetBool(name, value);
    }
}

engine::Button* ScrollSelectableButton::Target() const { return Resolve(button, *this); }

void ScrollSelectableButton::SetSelected(bool isSelected, bool callOnClick)
{
    // Stored before the lookups, so the state is right even with neither mark nor button.
    selected_ = isSelected;
    // The mark has no fallback, unlike the button; without a reference nothing is shown or hidden.
    if (engine::SceneObject* mark = selectedMark.Get()) {
        mark->SetActive(isSelected);
    }
    // Deselecting never presses the button, whatever callOnClick says.
    if (isSelected && callOnClick) {
        if (engine::Button* target = Target()) {
            target->Press();
        }
    }
}

} // namespace Zumbra::Velk::Common::UI
