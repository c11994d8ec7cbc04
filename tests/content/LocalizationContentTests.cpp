#include "tests/content/ContentSupport.h"

#include "game/framework/ShopItemInfo.h"
#include "game/services/AchievementManager.h"
#include "game/services/LocalizationManager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

using namespace Zumbra::Velk;
using Global::Localization::LocalizationFileManager;

namespace {

const std::vector<std::string> kLanguages = {"En", "Ru", "De", "Es", "Fr", "Pt"};

std::string FileOf(const std::string& language)
{
    return std::string(LocalizationFileManager::LocalizationFilesSavePath) + language +
           LocalizationFileManager::LocalizationFilePrefix + LocalizationFileManager::LocalizationFileExtension;
}

std::unordered_map<std::string, std::string> TableOf(const std::string& language)
{
    return LocalizationFileManager::ParseCSVToDict(content_test::ReadText(FileOf(language)));
}

} // namespace

TEST(LocalizationContent, EveryLanguageParsesWithTheEnglishKeysAndRealTexts)
{
    const auto english = TableOf("En");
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
        for (const auto& entry : table) {
            EXPECT_EQ(english.count(entry.first), 1u) << "'" << entry.first << "' is not an English key";
        }
    }
    // A translated file that merely copies English would pass the key check; the sentences must differ.
    for (const std::string& language : kLanguages) {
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
    shipped.manager->PostResolved();
    for (const auto* item : shipped.manager->GetAllInfoByType<Common::Item::ShopItemInfo>()) {
        keys.insert(item->titleKey);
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
        keys.insert(achievement->descriptionKey);
    }
    for (const auto& config : content_test::ReadJsonMember("Velk/Global/Quality/QualityConfigs.json", "configs")) {
        keys.insert(config.at("titleKey").get<std::string>());
    }
    for (const auto& station : content_test::ReadJsonMember("Velk/Global/Sound/RadioTracks.json", "stations")) {
        keys.insert(station.at("titleKey").get<std::string>());
    }
    for (const std::string& key : keys) {
        EXPECT_EQ(english.count(key), 1u) << "no English text for '" << key << "'";
    }
}

TEST(LocalizationContent, EveryLanguageWithAFileNamesAShippedFont)
{
    std::map<std::string, std::string> fonts;
    for (const auto& entry : content_test::ReadJsonMember("Velk/Global/Localization/LanguageFonts.json", "SpecificParametrs")) {
        EXPECT_TRUE(fonts.emplace(entry.at("LanguageType").get<std::string>(), entry.at("LanguageFont").get<std::string>())
                        .second)
            << "a language named twice";
    }
    for (const std::string& language : kLanguages) {
        ASSERT_EQ(fonts.count(language), 1u) << language << " names no font";
        EXPECT_TRUE(std::filesystem::is_regular_file(content_test::ContentRoot() / fonts[language]))
            << language << ": " << fonts[language];
    }
}
