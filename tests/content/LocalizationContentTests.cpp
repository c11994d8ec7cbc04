/*
 * Checks the shipped translations from three sides: the language files against each other, the
 * English file against the keys that code and records ask for, and the languages against the font
 * table. English is the reference: the first test holds the other languages to exactly its keys,
 * so the second need look only at English. The tables are read straight from the files, while the
 * font table comes from the component on the localisation manager's prefab. The tests share no
 * state beyond the list of languages.
 */
#include "tests/content/ContentSupport.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Font.h"

#include "game/framework/records/ShopItemInfo.h"
#include "game/services/meta/AchievementManager.h"
#include "game/services/localisation/LocalizationManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

using namespace Zumbra::Velk;
using Global::Localization::LocalizationFileManager;

namespace {

// These strings are used both in the file names and as names of LanguageType values, so a new
// entry must match the two.
const std::vector<std::string> kLanguages = {"En", "Ru", "De", "Es", "Fr", "Pt"};

std::string FileOf(const std::string& language)
{
    // The language stands between the folder and LocalizationFilePrefix, so that constant follows
    // the language in the file name.
    return std::string(LocalizationFileManager::LocalizationFilesSavePath) + language +
           LocalizationFileManager::LocalizationFilePrefix + LocalizationFileManager::LocalizationFileExtension;
}

// Reads and parses the file anew on each call. The parser throws on a key that occurs twice, so a
// caller has to expect an exception.
std::unordered_map<std::string, std::string> TableOf(const std::string& language)
{
    return LocalizationFileManager::ParseCSVToDict(content_test::ReadText(FileOf(language)));
}

} // namespace

TEST(LocalizationContent, EveryLanguageParsesWithTheEnglishKeysAndRealTexts)
{
    const auto english = TableOf("En");
    // An empty reference would let the loop over its keys pass without checking a thing.
    ASSERT_FALSE(english.empty());
    for (const std::string& language : kLanguages) {
        SCOPED_TRACE(language);
        std::unordered_map<std::string, std::string> table;
        ASSERT_NO_THROW(table = TableOf(language)) << "a key occurs twice";
        for (const auto& [key, text] : english) {
            const auto found = table.find(key);
            if (found == table.end()) {
                ADD_FAILURE() << "missing key '" << key << "'";
                continue;
            }
            EXPECT_FALSE(found->second.empty()) << key;
            EXPECT_EQ(found->second.find('\r'), std::string::npos) << key << ": carriage return in the text";
        }
        // The other direction: with the loop above, this makes the two sets of keys equal.
        for (const auto& entry : table) {
            EXPECT_EQ(english.count(entry.first), 1u) << "'" << entry.first << "' is not an English key";
        }
    }
    // A translated file that merely copies English would pass the key check; the sentences must differ.
    for (const std::string& language : kLanguages) {
        // English is left out because it would be compared with itself.
        if (language != "En") {
            EXPECT_NE(TableOf(language).at("Hint1"), english.at("Hint1")) << language;
        }
    }
}

TEST(LocalizationContent, EnglishHoldsEveryKeyTheCodeAndTheRecordsAsk)
{
    const auto english = TableOf("En");
    std::set<std::string> keys = {"YES", "NO", "ARE YOU SURE?", "Hint1", "Hint2", "Hint3", "Hint4", "Hint5"};

    content_test::ShippedDatabases shipped;
    ASSERT_TRUE(shipped.Read()) << shipped.error;
    // Builds the index over the loaded databases, so it runs before the records are asked for by
    // type.
    shipped.manager->PostResolved();
    for (const auto* item : shipped.manager->GetAllInfoByType<Common::Item::ShopItemInfo>()) {
        keys.insert(item->titleKey);
        // A description may be left empty, but a title may not: an empty titleKey goes into the
        // set and is looked up like any other key.
        if (!item->descriptionKey.empty()) {
            keys.insert(item->descriptionKey);
        }
    }
    for (const auto* currency : shipped.manager->GetAllInfoByType<Common::Items::CurrencyInfo>()) {
        keys.insert(currency->titleKey);
    }
    for (const auto* stat : shipped.manager->GetAllInfoByType<Common::Stats::StatTypeInfo>()) {
        keys.insert(stat->titleKey);
    }
    for (const auto* achievement : shipped.manager->GetAllInfoByType<Global::Achievements::AchievementInfo>()) {
        keys.insert(achievement->achievementName);
        keys.insert(achievement->descriptionKey);
    }
    for (const char* config : content_test::QualityConfigPaths) {
        keys.insert(content_test::ReadJsonMember(config, "titleKey").get<std::string>());
    }
    for (const std::string& key : keys) {
        EXPECT_EQ(english.count(key), 1u) << "no English text for '" << key << "'";
    }
}

// The font table lives on the localisation manager's template, as registered fields.
TEST(LocalizationContent, EveryLanguageWithAFileNamesAShippedFont)
{
    engine::Engine engine;
    engine::AssetDatabase assets(content_test::ContentRoot(), &engine);
    std::string error;
    const auto prefab = assets.LoadPrefab("Velk/Global/Localization/LocalizationManager.prefab.json", &error);
    ASSERT_NE(prefab, nullptr) << error;
    const auto* manager = prefab->Root()->GetComponent<Global::Localization::LocalizationManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->WriteUnusedKeysInFiles) << "the developer aid writes into the source folder";

    std::map<Global::Localization::LanguageType, std::string> fonts;
    for (const auto& entry : manager->SpecificParametrs) {
        // emplace does not overwrite, so a second entry for a language yields false here and the
        // first font stays.
        EXPECT_TRUE(fonts.emplace(entry.LanguageType, entry.LanguageFont).second) << "a language named twice";
    }
    for (const std::string& language : kLanguages) {
        std::int64_t value = 0;
        // Turns the language's name into its enum value; fatal because value would otherwise stay
        // 0 and stand for some other language.
        ASSERT_TRUE(EngineEnumInfoOf(engine::TypeTag<Global::Localization::LanguageType>{}).ValueOf(language, value))
            << language;
        const auto type = static_cast<Global::Localization::LanguageType>(value);
        ASSERT_EQ(fonts.count(type), 1u) << language << " names no font";
        // fonts[type] would insert an empty name for an absent language; the count check above
        // rules that out.
        const std::filesystem::path file = content_test::ContentRoot() / "Fonts" / fonts[type];
        ASSERT_TRUE(std::filesystem::is_regular_file(file)) << language << ": " << fonts[type];
        // A file that exists may still not parse as a font, so it is loaded as well.
        EXPECT_NE(engine::Font::LoadFile(file), nullptr) << language << ": " << fonts[type] << " is no font";
    }
    EXPECT_FALSE(std::filesystem::exists(content_test::ContentRoot() / "Velk/Global/Localization/LanguageFonts.json"))
        << "the table has one home";
}
