#pragma once

#include "engine/core/Component.h"
#include "game/framework/events/EventController.h"
#include "game/framework/events/EventFamilies.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/localisation/ILocalizationManager.h"
#include "game/services/preferences/IPreferenceManager.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Zumbra::Velk::Global::Localization {

/// The font of one language's texts: a font file of the content's Fonts folder ("Arial.ttf" or empty for
/// the standard font).
struct LanguageParametrs {
    ENGINE_TYPE(LanguageParametrs, void)

    Localization::LanguageType LanguageType = Localization::LanguageType::En;
    std::string LanguageFont;
};

/// The text helpers of localisation.
struct LocalizationUtils {
    /// True when nothing is left after removing spaces (U+0020 only) at both ends.
    static bool StringIsWhiteSpaces(std::string_view text);
    /// Splits at "~", skipping empty pieces (and pieces of spaces when exceptWhiteSpaces).
    static void SpliTextOnKeys(std::string_view text, std::vector<std::string>& listToFill, bool exceptWhiteSpaces);
};

/// The resources of the languages: "<member name>LocalizationFile" (".csv" on disk).
class LocalizationFileManager {
public:
    static constexpr const char* LocalizationFilePrefix = "LocalizationFile";
    static constexpr const char* LocalizationFileExtension = ".csv";
    static constexpr const char* LocalizationFilesSavePath = "Velk/Global/Localization/Resources/";

    /// Reads a resource by name; nullopt when there is none.
    using ResourceReader = std::function<std::optional<std::string>(const std::string& resourceName)>;

    /// Reads resources from `folder` (the content folder's localisation resources by default).
    explicit LocalizationFileManager(ResourceReader reader = {});
    /// Looks every language's resource up once.
    void InitLocalizationFiles();
    /// The language's resource text, or nullptr.
    const std::string* FileOf(LanguageType language) const;
    /// Languages with a resource, ascending by value.
    std::vector<LanguageType> Languages() const;
    /// Parses a resource into key → text; throws "Found duplicate key: '{0}.'".
    static std::unordered_map<std::string, std::string> ParseCSVToDict(std::string_view text);
    /// Adds the missing keys with empty texts to every language's table and writes them into `folder`.
    void RefreshLocalizationFiles(const std::vector<std::string>& unusedKeys, const std::filesystem::path& folder) const;
    /// The reader of the content folder's resources.
    static ResourceReader ContentFolderReader();

private:
    ResourceReader reader_;
    std::map<LanguageType, std::string> files;
};

/// Turns text keys into the texts of the current language; the language is stored in preferences.
class LocalizationManager final : public engine::Component,
                                  public ILocalizationManager,
                                  public Common::EventController::IEventController<
                                      Common::EventController::LanguageChangedEvent,
                                      Common::EventController::LanguageChangedEventParametrs>,
                                  public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(LocalizationManager, engine::Component)

public:
    static constexpr const char* CurrentLanguageKey = "LocalizationCurrentLanguage";

    LocalizationManager();
    LocalizationManager(const LocalizationManager& other);

    std::vector<LanguageParametrs> SpecificParametrs;
    bool WriteUnusedKeysInFiles = false;

    LanguageType GetCurrentLanguageType() const override { return currentLanguage; }
    void ChangeLanguage(LanguageType newLanguage) override;
    std::string Translate(std::string_view text) override;
    std::string GetFontForCurrentLanguage() const override { return GetFontForLanguage(currentLanguage); }
    std::vector<LanguageType> GetAvaibleLanguages() const override { return fileManager.Languages(); }
    std::string GetLanguageName(LanguageType language) const override;
    void AddListenerOf(std::type_index eventClass,
                       const Common::EventController::Listener<Common::EventController::LanguageChangedEventParametrs>& listener,
                       Common::EventController::EventContextType context) override;
    void RemoveListenerOf(std::type_index eventClass,
                          const Common::EventController::Listener<Common::EventController::LanguageChangedEventParametrs>& listener,
                          Common::EventController::EventContextType context) override;
    void PostResolved() override;
    /// The language's font, the standard font when it has none.
    std::string GetFontForLanguage(LanguageType language) const;
    /// French gives Fr, Russian Ru, everything else En (system language codes such as "fr", "ru-RU").
    static LanguageType ParseSystemLanguageToLanguageType(std::string_view systemLanguage);
    /// Developer aid: adds the keys asked for and not found to every language's file in `folder`.
    void WriteUnusedKeys(const std::filesystem::path& folder) const;
    /// Keys asked for and not found, in order of first miss.
    const std::vector<std::string>& UnusedKeys() const { return unusedKeys; }
    /// Reads resources through `reader` (set before PostResolved; tests).
    void SetResourceReader(LocalizationFileManager::ResourceReader reader) { fileManager = LocalizationFileManager(std::move(reader)); }

private:
    void EnsureController();

    std::map<LanguageType, std::string> languageNames;
    std::unordered_map<std::string, std::string> translations;
    std::map<LanguageType, LanguageParametrs> typeToParametrs;
    std::vector<std::string> keysList;
    std::vector<std::string> unusedKeys;
    LocalizationFileManager fileManager;
    Preferences::IPreferenceManager* preferenceManager = nullptr;
    Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    std::unique_ptr<Common::EventController::EventController<Common::EventController::LanguageChangedEvent,
                                                             Common::EventController::LanguageChangedEventParametrs>>
        eventController;
    LanguageType currentLanguage = LanguageType::None;
    std::string standartFont = "Arial.ttf";
};

} // namespace Zumbra::Velk::Global::Localization
