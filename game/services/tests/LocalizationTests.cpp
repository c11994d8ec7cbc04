/*
 * Tests the localisation manager from its first start to writing unknown keys back to files. The
 * rig supplies language files from a map and preferences from a fake, so a test fills these first
 * and then calls Start, which loads a language and raises the first change event. After that,
 * tests switch languages, translate keys and compare the table in use, the stored preference and
 * the event count. The font table and the shipped English file are checked through their file
 * forms.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/services/localisation/LocalizationManager.h"
#include "game/services/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace {

using namespace Zumbra::Velk::Global::Localization;
using Zumbra::Velk::Common::EventController::EventContextType;
using Zumbra::Velk::Common::EventController::LanguageChangedEvent;
using Zumbra::Velk::Common::EventController::LanguageChangedEventParametrs;
using Zumbra::Velk::Common::EventController::Listener;
using services_test::FakePreferences;
using services_test::SetInjected;

/// A localisation manager over resources held in memory.
struct LocalizationRig {
    engine::Engine engine;
    FakePreferences prefs;
    std::map<std::string, std::string> resources;
    LocalizationManager* manager = nullptr;
    // Includes the event raised during Start, so a rig that has started and never switched stands
    // at 1.
    int changes = 0;

    /// Creates the manager, lets `configure` set its editor fields, then starts it.
    void Start(const std::function<void(LocalizationManager&)>& configure = {})
    {
        manager = engine.CreateObject("Localization")->AddComponent<LocalizationManager>();
        // With no argument the function is empty, and calling an empty std::function throws.
        if (configure) {
            configure(*manager);
        }
        // Names carry no folder or extension. A name missing from the map stands for a missing
        // file, while an empty string is a file that exists but has no lines.
        manager->SetResourceReader([this](const std::string& name) -> std::optional<std::string> {
            const auto found = resources.find(name);
            return found == resources.end() ? std::nullopt : std::optional<std::string>(found->second);
        });
        SetInjected(*manager, "preferenceManager",
                    static_cast<Zumbra::Velk::Global::Preferences::IPreferenceManager*>(&prefs));
        // Added before PostResolved so that the event of the first load is counted too.
        manager->AddListener<LanguageChangedEvent>(
            Listener<LanguageChangedEventParametrs>::FromFunction(this, 1, [this](const auto&) { ++changes; }),
            EventContextType::Global);
        manager->PostResolved();
    }
};

TEST(Localization, FirstStartUsesAndStoresEnglish)
{
    LocalizationRig rig;
    rig.resources = {{"EnLocalizationFile", "Hello;Hi\n"}, {"RuLocalizationFile", "Hello;Privet\n"}};
    rig.Start();
    EXPECT_EQ(rig.manager->GetCurrentLanguageType(), LanguageType::En);
    // The fallback is None, so reading En proves that the value was really stored and is not just
    // the default.
    EXPECT_EQ(rig.prefs.LoadValue<LanguageType>("LocalizationCurrentLanguage", LanguageType::None), LanguageType::En);
    EXPECT_EQ(rig.manager->Translate("Hello"), "Hi");
    EXPECT_EQ(rig.changes, 1);

    rig.manager->ChangeLanguage(LanguageType::En);
    EXPECT_EQ(rig.changes, 1) << "the current language again: no event";
    rig.manager->ChangeLanguage(LanguageType::Ru);
    EXPECT_EQ(rig.manager->Translate("Hello"), "Privet");
    EXPECT_EQ(rig.prefs.LoadValue<LanguageType>("LocalizationCurrentLanguage", LanguageType::None), LanguageType::Ru);
}

TEST(Localization, TranslateJoinsKeysAndCleansTheText)
{
    LocalizationRig rig;
    // Covers the odd shapes of a file: CRLF endings, a blank line, a line of spaces only, a key
    // without a value and a line with a third field. "\\n" puts a backslash and an n into the
    // file, which Translate turns into a real line break. A key keeps its trailing space, as
    // "Spaced key " shows.
    rig.resources = {{"EnLocalizationFile",
                      "A;Good\r\nB;Day\r\nLines;one\\ntwo\r\nBare\n   \nThree;first;second\n\nSpaced key ;x\n"}};
    rig.Start();
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"A~ ~B", "Good Day"},
        {"A~~B", "GoodDay"},
        {"Lines", "one\ntwo"},
        {"Bare", ""},
        {"Three", "first"},
        {"Spaced key ", "x"},
        {"   ", "   "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rig.manager->Translate(c.text), c.expected) << c.text;
    }
}

TEST(Localization, MissingKeysLogEachTimeAndAreRecordedOnce)
{
    LocalizationRig rig;
    rig.resources = {{"EnLocalizationFile", "A;Good\n"}};
    rig.Start();
    engine::ScopedLogCapture log;
    EXPECT_EQ(rig.manager->Translate("Nope"), "");
    // A missing piece adds nothing, and the others still translate.
    EXPECT_EQ(rig.manager->Translate("A~Nope"), "Good");
    int lines = 0;
    for (const auto& line : log.Lines()) {
        // The whole line is compared, so the message must match to the letter, spelling included.
        lines += line.text == "Not found treanslation for: 'Nope'." ? 1 : 0;
    }
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(rig.manager->UnusedKeys(), (std::vector<std::string>{"Nope"}));
}

// A failed switch keeps the language and table in use.
TEST(Localization, FailedChangeKeepsTheCurrentLanguage)
{
    LocalizationRig rig;
    // Two ways to fail: Fr has no file at all, and De has one that repeats the key A. The second
    // fails only while the text is parsed, so the table in use must not be replaced before parsing
    // ends.
    rig.resources = {{"EnLocalizationFile", "A;Good\n"}, {"DeLocalizationFile", "A;Gut\nA;Doppelt\n"}};
    rig.Start();
    const struct {
        LanguageType language;
        const char* message;
    } cases[] = {
        {LanguageType::Fr, "Localization file for 'Fr' not find"},
        {LanguageType::De, "Found duplicate key: 'A.'"},
    };
    for (const auto& c : cases) {
        try {
            rig.manager->ChangeLanguage(c.language);
            // Reached only when the call does not throw.
            ADD_FAILURE() << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(rig.manager->GetCurrentLanguageType(), LanguageType::En);
        EXPECT_EQ(rig.manager->Translate("A"), "Good");
    }
    // The one event comes from Start; neither failed switch raised another or changed the stored
    // language.
    EXPECT_EQ(rig.changes, 1);
    EXPECT_EQ(rig.prefs.LoadValue<LanguageType>("LocalizationCurrentLanguage", LanguageType::None), LanguageType::En);
}

TEST(Localization, BrokenStoredLanguageFallsBackToEnglish)
{
    const struct {
        const char* name;
        Zumbra::Velk::Global::Preferences::PreferenceValue stored;
    } cases[] = {
        {"language without a file", Zumbra::Velk::Global::Preferences::PreferenceTraits<LanguageType>::ToValue(LanguageType::Ja)},
        {"not a language", std::string("Klingon")},
    };
    for (const auto& c : cases) {
        // A new rig for each case, because the stored language is read once, while the manager
        // starts.
        LocalizationRig rig;
        rig.resources = {{"EnLocalizationFile", "A;Good\n"}};
        // Written in raw form before Start. The first value is a proper language whose file is
        // absent, the second a string that names no language; both must end in English with an
        // error logged.
        rig.prefs.SaveRawValue("LocalizationCurrentLanguage", c.stored);
        engine::ScopedLogCapture log;
        rig.Start();
        EXPECT_EQ(rig.manager->GetCurrentLanguageType(), LanguageType::En) << c.name;
        EXPECT_EQ(rig.manager->Translate("A"), "Good") << c.name;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "using En")) << c.name;
    }
}

TEST(Localization, LanguagesNamesAndFonts)
{
    LocalizationRig rig;
    // Empty files still count as available languages. The expected order En, Ru, Fr is not the
    // sorted order of the map, so it does not come from the resources.
    rig.resources = {{"RuLocalizationFile", ""}, {"EnLocalizationFile", ""}, {"FrLocalizationFile", ""}};
    rig.Start();
    EXPECT_EQ(rig.manager->GetAvaibleLanguages(),
              (std::vector<LanguageType>{LanguageType::En, LanguageType::Ru, LanguageType::Fr}));
    // The name ends with U+200E, the invisible left-to-right mark, which is part of the expected
    // text.
    EXPECT_EQ(rig.manager->GetLanguageName(LanguageType::Ur), "اردو\u200E");
    EXPECT_THROW(rig.manager->GetLanguageName(LanguageType::None), std::runtime_error);
    EXPECT_EQ(rig.manager->GetFontForCurrentLanguage(), "Arial.ttf");
    // A code with a region, "fr-FR", finds its language, while the bare "de" gives En.
    EXPECT_EQ(LocalizationManager::ParseSystemLanguageToLanguageType("fr-FR"), LanguageType::Fr);
    EXPECT_EQ(LocalizationManager::ParseSystemLanguageToLanguageType("de"), LanguageType::En);
}

// The font table is an editor field: read from a file as the template holds it.
TEST(Localization, TheFontTableIsReadFromItsFileForm)
{
    LocalizationRig rig;
    rig.resources = {{"EnLocalizationFile", ""}, {"RuLocalizationFile", ""}, {"DeLocalizationFile", ""}};
    // Runs inside Start, after the component exists and before PostResolved, so the manager starts
    // with the table already read. An ASSERT that fails here leaves only the lambda.
    rig.Start([](LocalizationManager& manager) {
        engine::AssetDatabase assets{std::filesystem::temp_directory_path()};
        std::string error;
        ASSERT_TRUE(assets.ReadFields(nlohmann::json::parse(R"({"SpecificParametrs": [
            {"LanguageType": "Ru", "LanguageFont": "DejaVuSans-Bold.ttf"},
            {"LanguageType": "De", "LanguageFont": ""}], "WriteUnusedKeysInFiles": false})"),
                                      engine::ObjectView::From(&manager), "table", &error))
            << error;
        ASSERT_EQ(manager.SpecificParametrs.size(), 2u);
        EXPECT_EQ(manager.SpecificParametrs[0].LanguageType, LanguageType::Ru);
    });
    const struct {
        LanguageType language;
        const char* font;
    } cases[] = {
        {LanguageType::Ru, "DejaVuSans-Bold.ttf"},
        {LanguageType::De, "Arial.ttf"}, // an entry without a font
        {LanguageType::En, "Arial.ttf"}, // no entry
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rig.manager->GetFontForLanguage(c.language), c.font) << static_cast<int>(c.language);
    }
    rig.manager->ChangeLanguage(LanguageType::Ru);
    EXPECT_EQ(rig.manager->GetFontForCurrentLanguage(), "DejaVuSans-Bold.ttf");

    // A language name the enumeration lacks is refused with the field's path.
    engine::AssetDatabase assets{std::filesystem::temp_directory_path()};
    std::string error;
    EXPECT_FALSE(assets.ReadFields(nlohmann::json::parse(R"({"SpecificParametrs": [{"LanguageType": "Klingon"}]})"),
                                   engine::ObjectView::From(rig.manager), "table", &error));
    EXPECT_NE(error.find("SpecificParametrs"), std::string::npos) << error;
}

TEST(Localization, UnusedKeysAreWrittenIntoEveryLanguageFile)
{
    services_test::TempFolder folder;
    LocalizationRig rig;
    rig.resources = {{"EnLocalizationFile", "A;Good\n"}};
    rig.Start();
    rig.manager->WriteUnusedKeysInFiles = true;
    // Called only for its side effect: the unknown key is recorded, and the empty result is not
    // needed.
    rig.manager->Translate("Fresh");
    rig.manager->WriteUnusedKeys(folder.path);
    std::ifstream en(folder.path / "EnLocalizationFile.csv");
    std::stringstream text;
    text << en.rdbuf();
    // The folder starts without this file, so the line for A comes from the rig's resource. The
    // new key is added with an empty value, ready to be filled in.
    EXPECT_EQ(text.str(), "A;Good\nFresh;\n");
    EXPECT_TRUE(std::filesystem::exists(folder.path / "JaLocalizationFile.csv"));
}

TEST(Localization, TheShippedEnglishFileParses)
{
    const auto file = std::filesystem::path(VELK_SOURCE_DIR) / "content/Velk/Global/Localization/Resources/EnLocalizationFile.csv";
    if (!std::filesystem::exists(file)) {
        GTEST_SKIP() << "no shipped localisation yet";
    }
    // Opened in binary mode so that the parser gets the line endings exactly as they are in the
    // file.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NO_THROW(LocalizationFileManager::ParseCSVToDict(text.str()));
}

} // namespace
