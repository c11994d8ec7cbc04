/*
 * Keeps text elements in step with the current language through two components. LocalizedText
 * takes the element's initial content as a key and replaces it with the translation and the
 * language's font, while LocalizedFont changes the font alone. Both do a first pass in
 * PostResolved and then subscribe to language changes, whose handlers repeat that pass. Their
 * fonts come from ResolveLanguageFont and its shared cache.
 */
#include "game/services/localisation/LocalizedText.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

#include <map>

ENGINE_REFLECT(Zumbra::Velk::Global::Localization::LocalizedText, "Zumbra.Velk.Global.Localization.LocalizedText")
{
    t.Implements<Corvane::Core::IPostResolved>();
    t.Mark<ILocalizationManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(inGlobalContext);
    ENGINE_INJECT(localizationManager);
}

ENGINE_REFLECT(Zumbra::Velk::Global::Localization::LocalizedFont, "Zumbra.Velk.Global.Localization.LocalizedFont")
{
    t.Implements<Corvane::Core::IPostResolved>();
    t.Mark<ILocalizationManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(inGlobalContext);
    ENGINE_INJECT(localizationManager);
}

namespace Zumbra::Velk::Global::Localization {

using Common::EventController::EventContextType;
using Common::EventController::IEventController;
using Common::EventController::LanguageChangedEvent;
using Common::EventController::LanguageChangedEventParametrs;
using Common::EventController::Listener;

namespace {

using LanguageEvents = IEventController<LanguageChangedEvent, LanguageChangedEventParametrs>;

// The event interface is reached by a cast across to another base, so a null manager, or one
// without that interface, simply yields no subscription.
template <class C>
void Subscribe(ILocalizationManager* manager, C* owner, void (C::*method)(const LanguageChangedEventParametrs&),
               bool global)
{
    if (auto* events = dynamic_cast<LanguageEvents*>(manager)) {
        events->AddListener<LanguageChangedEvent>(Listener<LanguageChangedEventParametrs>::Bind(owner, method),
                                                  global ? EventContextType::Global : EventContextType::Scene);
    }
}

} // namespace

std::shared_ptr<engine::Font> ResolveLanguageFont(const std::string& fontName)
{
    // "Arial.ttf" is also the value of standartFont in LocalizationManager; the two must match, or
    // the standard font would be looked up as a content font.
    if (fontName.empty() || fontName == "Arial.ttf") {
        return nullptr;
    }
    // Shared by both components and kept for the whole run, so a given name goes through
    // LoadContentFont once and later calls get the stored result.
    static std::map<std::string, std::shared_ptr<engine::Font>> loaded;
    auto found = loaded.find(fontName);
    if (found == loaded.end()) {
        found = loaded.emplace(fontName, engine::FontLibrary::LoadContentFont(fontName)).first;
    }
    return found->second;
}

void LocalizedText::PostResolved()
{
    uiText = GetSceneObject()->GetComponent<engine::Text>();
    if (uiText == nullptr) {
        engine::Log::Error("LocalizedText: no text element on " + GetSceneObject()->Name());
        return;
    }
    // The key has to be read before Translate, which overwrites the element's content; later
    // language changes translate this stored key, not the text on display.
    keyString = uiText->GetText();
    Translate();
    Subscribe(localizationManager, this, &LocalizedText::OnLanguageChanged, inGlobalContext);
}

void LocalizedText::Translate()
{
    if (uiText == nullptr || localizationManager == nullptr) {
        return;
    }
    uiText->SetText(localizationManager->Translate(keyString));
    uiText->SetFont(ResolveLanguageFont(localizationManager->GetFontForCurrentLanguage()));
}

void LocalizedText::OnLanguageChanged(const LanguageChangedEventParametrs&)
{
    Translate();
}

std::string LocalizedText::GetText() const
{
    return uiText != nullptr ? uiText->GetText() : std::string();
}

void LocalizedFont::PostResolved()
{
    uiText = GetSceneObject()->GetComponent<engine::Text>();
    if (uiText == nullptr) {
        engine::Log::Error("LocalizedFont: no text element on " + GetSceneObject()->Name());
        return;
    }
    ApplyFont();
    Subscribe(localizationManager, this, &LocalizedFont::OnLanguageChanged, inGlobalContext);
}

void LocalizedFont::ApplyFont()
{
    if (uiText != nullptr && localizationManager != nullptr) {
        uiText->SetFont(ResolveLanguageFont(localizationManager->GetFontForCurrentLanguage()));
    }
}

void LocalizedFont::OnLanguageChanged(const LanguageChangedEventParametrs&)
{
    ApplyFont();
}

} // namespace Zumbra::Velk::Global::Localization
