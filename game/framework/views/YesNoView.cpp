/*
 * Runs a two-button question popup. An opening call shows the view through Open, then paints
 * texts, sprites and click actions from a config into the two button staffs. A click takes the
 * action out of its staff, runs it and closes the popup, unless the action has closed it already
 * or asked another question, which the question_ counter reveals. Buttons are bound only while the
 * component is active and enabled, so binding is tried on enabling and again on painting.
 */
#include "game/framework/views/YesNoView.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/framework/views/UiLabels.h"
#include "game/services/localisation/ILocalizationManager.h"

namespace YesNoNs = Zumbra::Velk::Common::YesNo;

ENGINE_REFLECT(YesNoNs::ButtonStaff, "Zumbra.Velk.Common.YesNo.ButtonStaff")
{
    ENGINE_FIELD(button);
    ENGINE_FIELD(ButtonImages);
    ENGINE_FIELD(ButtonText);
    ENGINE_FIELD(ButtonImage);
}

ENGINE_REFLECT(YesNoNs::YesNoView, "Zumbra.Velk.Common.YesNo.YesNoView")
{
    t.Implements<YesNoNs::IYesNoView>();
    ENGINE_FIELD(standartButtonColor);
    ENGINE_FIELD(highlitedButtonColor);
    ENGINE_FIELD(firstButtonStaff);
    ENGINE_FIELD(secondButtonStaff);
    ENGINE_FIELD(topImage);
    ENGINE_FIELD(messageText);
    ENGINE_INJECT(localizationManager);
}

namespace Zumbra::Velk::Common::YesNo {

namespace {

// The texts are keys that Paint sends through Translate. A standard opening overwrites the message
// and both actions, while the button keys and the highlight stay.
YesNoViewConfig MakeDefaultConfig()
{
    YesNoViewConfig config;
    config.FirstButtonConfig.ButtonTextKey = "YES";
    config.FirstButtonConfig.IsHighlight = true;
    config.SecondButtonConfig.ButtonTextKey = "NO";
    config.MessageKey = "ARE YOU SURE?";
    return config;
}

void SetText(const engine::Handle<engine::Component>& target, const std::string& text)
{
    // An empty handle and a component that is not a label both give null here and are passed over.
    if (auto* label = dynamic_cast<UI::ITextLabel*>(target.Get())) {
        label->SetText(text);
    }
}

} // namespace

YesNoView::YesNoView() : defaultConfig(MakeDefaultConfig()) {}

// The default config is built anew, so a message or action stored in the other view's config does
// not carry over.
YesNoView::YesNoView(const YesNoView& other)
    : BaseView(other), standartButtonSprites(other.standartButtonSprites),
      higlightedButtonSprites(other.higlightedButtonSprites), defaultConfig(MakeDefaultConfig())
{
}

std::string YesNoView::Translate(const std::string& key) const
{
    return localizationManager != nullptr ? localizationManager->Translate(key) : key;
}

void YesNoView::OpenWithSpecificConfig(const YesNoViewConfig& viewConfig)
{
    // Fixes the moment for OnUpdate: opened at unscaled time 10 with a delay of 2.5, the second
    // button is due after 12.5.
    if (viewConfig.SecondButtonConfig.delayToShowBtn > 0.0f) {
        seconBtnShowTime = viewConfig.SecondButtonConfig.delayToShowBtn + engine::Time::UnscaledTime();
    }
    ++question_;
    Open();
    Paint(viewConfig);
}

void YesNoView::OpenWithStandardConfig(const std::string& message, Action yesAction, Action noAction)
{
    ++question_;
    Open();
    defaultConfig.MessageKey = message;
    defaultConfig.FirstButtonConfig.ClickAction = std::move(yesAction);
    defaultConfig.SecondButtonConfig.ClickAction = std::move(noAction);
    Paint(defaultConfig);
}

void YesNoView::Paint(const YesNoViewConfig& config)
{
    BindButtons(); // the button objects may have been set after the popup was enabled
    SpecifyButton(firstButtonStaff, config.FirstButtonConfig);
    SpecifyButton(secondButtonStaff, config.SecondButtonConfig);
    if (auto* image = dynamic_cast<UI::IImageView*>(topImage.Get())) {
        image->SetSprite(config.TopImage);
        topImage->GetSceneObject()->SetActive(config.TopImage != nullptr);
    }
    SetText(messageText, Translate(config.MessageKey));
}

void YesNoView::SpecifyButton(ButtonStaff& staff, const YesNoViewButtonConfig& config)
{
    const auto& sprites = config.IsHighlight ? higlightedButtonSprites : standartButtonSprites;
    for (std::size_t i = 0; i < staff.ButtonImages.size(); ++i) {
        if (auto* image = dynamic_cast<UI::IImageView*>(staff.ButtonImages[i].Get())) {
            // Sprites are matched by index, and images beyond the list are cleared: with three
            // images and two sprites the third gets nullptr.
            image->SetSprite(i < sprites.size() ? sprites[i] : nullptr);
            image->SetColor(config.IsHighlight ? highlitedButtonColor : standartButtonColor);
        }
    }
    SetText(staff.ButtonText, Translate(config.ButtonTextKey));
    staff.ButtonAction = config.ClickAction;
    if (engine::Component* icon = staff.ButtonImage.Get()) {
        // The icon's parent is switched, so whatever else it holds disappears together with a
        // missing icon.
        if (engine::Transform* holder = icon->GetTransform()->Parent()) {
            holder->GetSceneObject()->SetActive(config.ButtonSprite != nullptr);
        }
        if (auto* image = dynamic_cast<UI::IImageView*>(icon)) {
            image->SetSprite(config.ButtonSprite);
        }
    }
    if (engine::SceneObject* button = staff.button.Get()) {
        button->SetActive(!config.hideButton);
        // The second button, specified last, decides the pending delay.
        secondBtnShowDelay = config.delayToShowBtn;
    }
}

void YesNoView::OnUpdate()
{
    engine::SceneObject* second = secondButtonStaff.button.Get();
    // The delay hides nothing by itself. A button meant to appear later also needs hideButton in
    // its config; this check then activates it. Close sets the delay to zero, which ends the
    // check.
    if (secondBtnShowDelay > 0.0f && second != nullptr && seconBtnShowTime < engine::Time::UnscaledTime()) {
        second->SetActive(true);
    }
}

void YesNoView::Click(ButtonStaff& staff)
{
    // Take the action first: it runs at most once per opening, even if it reopens the popup.
    Action action = std::move(staff.ButtonAction);
    // A moved-from action is not guaranteed to be empty, hence the explicit reset. The local copy
    // also survives Close, which clears both staffs while the action may still be running.
    staff.ButtonAction = nullptr;
    if (!IsOpened) {
        return;
    }
    // If the action opens question 4 while 3 is remembered, the numbers differ and the popup stays
    // open.
    const int question = question_;
    if (action) {
        action();
    }
    // An action that asked a new question keeps the popup open for it.
    if (IsOpened && question == question_) {
        Close();
    }
}

// Runs on enabling and on each Paint, so Bind is repeated with no Unbind between. The callbacks
// capture this, and OnDisable unbinds them.
void YesNoView::BindButtons()
{
    if (!IsActiveAndEnabled()) {
        return; // bound again when enabled
    }
    firstClick_.Bind(firstButtonStaff.button.Get(), [this] { FirstButtonClick(); });
    secondClick_.Bind(secondButtonStaff.button.Get(), [this] { SecondButtonClick(); });
}

void YesNoView::OnEnable() { BindButtons(); }

void YesNoView::OnDisable()
{
    firstClick_.Unbind();
    secondClick_.Unbind();
}

void YesNoView::FirstButtonClick() { Click(firstButtonStaff); }
void YesNoView::SecondButtonClick() { Click(secondButtonStaff); }

// Also reached when the panel manager closes all panels; both pending actions are then dropped
// without running.
void YesNoView::Close()
{
    BaseView::Close();
    secondBtnShowDelay = 0.0f;
    firstButtonStaff.ButtonAction = nullptr;
    secondButtonStaff.ButtonAction = nullptr;
}

} // namespace Zumbra::Velk::Common::YesNo
