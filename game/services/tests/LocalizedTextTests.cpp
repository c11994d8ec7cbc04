/*
 * Follows one label from its key to its translation, through a language change and past its own
 * destruction. The manager reads two small in-memory files, and the label's component listens to
 * it, replacing the text of the Text component beside it.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "game/services/localisation/LocalizedText.h"
#include "game/services/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Zumbra::Velk::Global::Localization;
using services_test::FakePreferences;
using services_test::SetInjected;

TEST(LocalizedText, TranslatesItsKeyAndFollowsLanguageChanges)
{
    engine::Engine engine;
    FakePreferences prefs;
    auto* manager = engine.CreateObject("Localization")->AddComponent<LocalizationManager>();
    manager->SetResourceReader([](const std::string& name) -> std::optional<std::string> {
        if (name == "EnLocalizationFile") {
            return std::string("Greeting;Hello\n");
        }
        if (name == "RuLocalizationFile") {
            return std::string("Greeting;Privet\n");
        }
        return std::nullopt;
    });
    manager->SpecificParametrs = {{LanguageType::Ru, "DejaVuSans.ttf"}};
    SetInjected(*manager, "preferenceManager", static_cast<Zumbra::Velk::Global::Preferences::IPreferenceManager*>(&prefs));
    manager->PostResolved();

    engine::SceneObject* label = engine.CreateObject("Label");
    auto* text = label->AddComponent<engine::Text>();
    // Set before PostResolved, because the text found at that moment becomes the key. The key is
    // kept apart from the shown text, so the later switch translates "Greeting" again and not
    // "Hello".
    text->SetText("Greeting");
    auto* localized = label->AddComponent<LocalizedText>();
    localized->inGlobalContext = true;
    SetInjected(*localized, "localizationManager", static_cast<ILocalizationManager*>(manager));
    localized->PostResolved();
    EXPECT_EQ(localized->GetText(), "Hello");
    EXPECT_EQ(localized->KeyString(), "Greeting");
    // English has no entry in the font table, so no font is set on the element.
    EXPECT_EQ(text->GetFont(), nullptr) << "the standard font";

    manager->ChangeLanguage(LanguageType::Ru);
    EXPECT_EQ(text->GetText(), "Privet");
    EXPECT_EQ(manager->GetFontForCurrentLanguage(), "DejaVuSans.ttf");

    // Destroyed at once, not at the end of a frame, so the next event is raised with the element
    // already gone.
    engine.DestroyImmediate(label);
    EXPECT_NO_THROW(manager->ChangeLanguage(LanguageType::En)) << "a destroyed element is no longer called";
}

} // namespace
