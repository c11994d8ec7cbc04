#pragma once

#include "engine/core/Component.h"
#include "game/framework/events/EventFamilies.h"
#include "game/services/localisation/LocalizationManager.h"

#include <memory>
#include <string>

namespace engine {
class Text;
class Font;
}

namespace Zumbra::Velk::Global::Localization {

/// Translates the initial content of the text element on its object and follows language changes
/// (text and font).
class LocalizedText final : public engine::Component, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(LocalizedText, engine::Component)

public:
    /// Subscribe for the whole run (global canvas) instead of the scene.
    bool inGlobalContext = false;

    void PostResolved() override;
    /// The element's current (translated) text; empty without an element.
    std::string GetText() const;
    /// The key taken from the element's initial content.
    const std::string& KeyString() const { return keyString; }

private:
    void Translate();
    void OnLanguageChanged(const Common::EventController::LanguageChangedEventParametrs&);

    ILocalizationManager* localizationManager = nullptr;
    engine::Text* uiText = nullptr;
    std::string keyString;
};

/// Gives the text element on its object the current language's font and follows language changes.
class LocalizedFont final : public engine::Component, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(LocalizedFont, engine::Component)

public:
    bool inGlobalContext = false;

    void PostResolved() override;

private:
    void ApplyFont();
    void OnLanguageChanged(const Common::EventController::LanguageChangedEventParametrs&);

    ILocalizationManager* localizationManager = nullptr;
    engine::Text* uiText = nullptr;
};

/// The font a text element gets for a font name: null (the default font) for the standard font.
std::shared_ptr<engine::Font> ResolveLanguageFont(const std::string& fontName);

} // namespace Zumbra::Velk::Global::Localization
