/*
 * Turns text keys into the words of the current language. At start the resource of each language
 * is read into memory as raw text; changing the language parses one of them into a lookup table,
 * swaps it in, tells the listeners and saves the choice. Translate looks up the pieces of a text
 * in that table and remembers the keys it misses. WriteUnusedKeys can then add those keys to the
 * language files. PostResolved has to run before texts can be translated, since it loads the files
 * and selects the first language.
 */
#include "game/services/localisation/LocalizationManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

using LanguageChangedEvents =
    Zumbra::Velk::Common::EventController::IEventController<Zumbra::Velk::Common::EventController::LanguageChangedEvent,
                                                            Zumbra::Velk::Common::EventController::LanguageChangedEventParametrs>;

ENGINE_REFLECT(Zumbra::Velk::Global::Localization::LanguageParametrs, "Zumbra.Velk.Global.Localization.LanguageParametrs")
{
    ENGINE_FIELD(LanguageType);
    ENGINE_FIELD(LanguageFont);
}

ENGINE_REFLECT(Zumbra::Velk::Global::Localization::LocalizationManager,
               "Zumbra.Velk.Global.Localization.LocalizationManager")
{
    t.Implements<ILocalizationManager, LanguageChangedEvents, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    // PostResolved needs both: it reads the stored language from the preferences and hands the
    // scene manager to the event controller.
    t.Mark<Preferences::IPreferenceManager, Scenes::ILoadSceneManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(SpecificParametrs);
    ENGINE_FIELD(WriteUnusedKeysInFiles);
    ENGINE_INJECT(preferenceManager);
    ENGINE_INJECT(loadSceneManager);
}

namespace Zumbra::Velk::Global::Localization {

using Common::EventController::EventContextType;
using Common::EventController::EventController;
using Common::EventController::LanguageChangedEvent;
using Common::EventController::LanguageChangedEventParametrs;
using Common::EventController::Listener;

namespace {

std::string MemberName(LanguageType language)
{
    return std::string(EngineEnumInfoOf(engine::TypeTag<LanguageType>{}).NameOf(static_cast<std::int64_t>(language)));
}

// Keeps empty pieces and returns at least one, so callers may read pieces[0] unchecked: "a;;b"
// gives "a", "" and "b", and an empty text gives one empty piece. The pieces are views into the
// text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) {
            return pieces;
        }
        start = at + 1;
    }
}

} // namespace

// ---- utils ----

bool LocalizationUtils::StringIsWhiteSpaces(std::string_view text)
{
    // Only the space character counts as blank, so a tab or '\r' is content. An empty text is
    // blank too, as nothing other than a space is found in it.
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// Appends to the list without clearing it. Empty pieces are dropped in either mode: "Title~ ~Name"
// gives "Title", " " and "Name", or only the two words when exceptWhiteSpaces is set.
void LocalizationUtils::SpliTextOnKeys(std::string_view text, std::vector<std::string>& listToFill, bool exceptWhiteSpaces)
{
    for (std::string_view piece : Split(text, '~')) {
        if (piece.empty() || (exceptWhiteSpaces && StringIsWhiteSpaces(piece))) {
            continue;
        }
        listToFill.emplace_back(piece);
    }
}

// ---- files ----

LocalizationFileManager::ResourceReader LocalizationFileManager::ContentFolderReader()
{
    return [](const std::string& resourceName) -> std::optional<std::string> {
        const std::filesystem::path file = engine::Application::ContentFolder() / LocalizationFilesSavePath /
                                           (resourceName + LocalizationFileExtension);
        // Binary mode leaves the line ends as stored, so '\r' can reach the table; Translate
        // removes it.
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
}

// An empty reader selects the content folder, while a given one replaces file access altogether.
LocalizationFileManager::LocalizationFileManager(ResourceReader reader)
    : reader_(reader ? std::move(reader) : ContentFolderReader())
{
}

void LocalizationFileManager::InitLocalizationFiles()
{
    for (const auto& entry : EngineEnumInfoOf(engine::TypeTag<LanguageType>{}).Entries()) {
        const auto language = static_cast<LanguageType>(entry.value);
        // Languages already loaded are skipped, so a repeated call tries only those still absent.
        // A language without a resource is passed over silently and does not appear in Languages.
        if (language == LanguageType::None || files.count(language) != 0) {
            continue;
        }
        if (auto text = reader_(std::string(entry.name) + LocalizationFilePrefix)) {
            files.emplace(language, std::move(*text));
        }
    }
}

// The pointer leads into the map's own string, so it must not be kept beyond the manager's life.
// Null means the language has no resource.
const std::string* LocalizationFileManager::FileOf(LanguageType language) const
{
    const auto found = files.find(language);
    return found == files.end() ? nullptr : &found->second;
}

std::vector<LanguageType> LocalizationFileManager::Languages() const
{
    std::vector<LanguageType> out;
    for (const auto& [language, text] : files) {
        out.push_back(language); // std::map keeps ascending values
    }
    return out;
}

// Takes the first column as key and the second as value and ignores further columns:
// "Play;Jouer;x" maps Play to Jouer. A line without a semicolon becomes a key with an empty value.
// A repeated key throws, so no partly filled table is returned.
std::unordered_map<std::string, std::string> LocalizationFileManager::ParseCSVToDict(std::string_view text)
{
    std::unordered_map<std::string, std::string> table;
    for (std::string_view line : Split(text, '\n')) {
        if (LocalizationUtils::StringIsWhiteSpaces(line)) {
            continue;
        }
        const std::vector<std::string_view> pieces = Split(line, ';');
        std::string key(pieces[0]);
        std::string value = pieces.size() > 1 ? std::string(pieces[1]) : std::string();
        // The key is copied, not moved, into the table because the message still needs it when the
        // insertion fails.
        if (!table.emplace(key, std::move(value)).second) {
            throw std::runtime_error("Found duplicate key: '" + key + ".'");
        }
    }
    return table;
}

// Writes one file per language except None, including languages that had no resource; those
// receive only the unused keys. Existing rows keep their order and missing keys follow with an
// empty value: "Play;Jouer" with the unused key Shop becomes "Play;Jouer" and "Shop;".
void LocalizationFileManager::RefreshLocalizationFiles(const std::vector<std::string>& unusedKeys,
                                                       const std::filesystem::path& folder) const
{
    std::filesystem::create_directories(folder);
    for (const auto& entry : EngineEnumInfoOf(engine::TypeTag<LanguageType>{}).Entries()) {
        const auto language = static_cast<LanguageType>(entry.value);
        if (language == LanguageType::None) {
            continue;
        }
        const std::string* existing = FileOf(language);
        std::vector<std::pair<std::string, std::string>> rows;
        if (existing != nullptr) {
            for (std::string_view line : Split(*existing, '\n')) {
                if (LocalizationUtils::StringIsWhiteSpaces(line)) {
                    continue;
                }
                const auto pieces = Split(line, ';');
                rows.emplace_back(std::string(pieces[0]), pieces.size() > 1 ? std::string(pieces[1]) : std::string());
            }
        }
        for (const std::string& key : unusedKeys) {
            // Checked for each language separately, so a key is appended only where it is absent.
            // Rows added by this loop count as well, which keeps a key listed twice from being
            // written twice.
            const bool known = std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.first == key; });
            if (!known) {
                rows.emplace_back(key, std::string());
            }
        }
        // The file is truncated only after its rows have been collected from the text in memory,
        // so writing over the source folder does not lose them.
        std::ofstream out(folder / (std::string(entry.name) + LocalizationFilePrefix + LocalizationFileExtension),
                          std::ios::binary | std::ios::trunc);
        for (const auto& [key, value] : rows) {
            out << key << ';' << value << '\n';
        }
    }
}

// ---- manager ----

LocalizationManager::LocalizationManager()
    : languageNames{{LanguageType::En, "English"},
                    {LanguageType::Ru, "Русский"},
                    {LanguageType::Bn, "বাংলা"},
                    {LanguageType::De, "Deutsch"},
                    {LanguageType::Fr, "Français"},
                    {LanguageType::Es, "Spanish"},
                    {LanguageType::It, "Italian"},
                    {LanguageType::Ja, "日本語"},
                    {LanguageType::Ko, "우리말"},
                    {LanguageType::Ms, "بهاس ملايو"},
                    {LanguageType::Nl, "Nederlands"},
                    {LanguageType::Pt, "Português"},
                    {LanguageType::Tr, "Türkçe"},
                    {LanguageType::Ur, "اردو\u200E"},
                    {LanguageType::Zh, "漢語"}}
{
}

// Copies the editor settings and the language names only. The injected services, the current
// table, the missed keys and the listeners are not taken over, so a copy needs its own injection
// and PostResolved.
LocalizationManager::LocalizationManager(const LocalizationManager& other)
    : engine::Component(other),
      SpecificParametrs(other.SpecificParametrs),
      WriteUnusedKeysInFiles(other.WriteUnusedKeysInFiles),
      languageNames(other.languageNames)
{
}

// Created on first need, because a listener may be added before PostResolved has run. Later calls
// keep the same controller and with it the listeners already registered.
void LocalizationManager::EnsureController()
{
    if (eventController == nullptr) {
        eventController =
            std::make_unique<EventController<LanguageChangedEvent, LanguageChangedEventParametrs>>(loadSceneManager, true);
    }
}

void LocalizationManager::PostResolved()
{
    for (const LanguageParametrs& parameters : SpecificParametrs) {
        // When a language is listed twice, emplace keeps the first entry.
        typeToParametrs.emplace(parameters.LanguageType, parameters);
    }
    // Must precede ChangeLanguage, which finds no resource for any language until the files have
    // been read.
    fileManager.InitLocalizationFiles();
    EnsureController();
    standartFont = "Arial.ttf";
    // None differs from every language that has a table, so the change below is carried out even
    // when the stored language is En.
    currentLanguage = LanguageType::None;
    try {
        // Loading the value is inside the try as well, so a stored value that cannot be read also
        // leads to the fallback.
        ChangeLanguage(preferenceManager->LoadValue<LanguageType>(CurrentLanguageKey, LanguageType::En));
    } catch (const std::exception& error) {
        // A stored language that is broken or has no table must not leave the game without texts.
        engine::Log::Error(std::string("LocalizationManager: ") + error.what() + "; using En");
        try {
            // A successful fallback also saves En, replacing the stored choice. If it fails as
            // well, the table stays empty and start-up continues.
            ChangeLanguage(LanguageType::En);
        } catch (const std::exception& fallbackError) {
            engine::Log::Error(std::string("LocalizationManager: ") + fallbackError.what());
        }
    }
}

void LocalizationManager::ChangeLanguage(LanguageType newLanguage)
{
    // Choosing the current language again raises no event and saves nothing.
    if (newLanguage == currentLanguage) {
        return;
    }
    // The new table is built first; the switch happens only when it is complete.
    const std::string* resource = fileManager.FileOf(newLanguage);
    if (resource == nullptr) {
        throw std::runtime_error("Localization file for '" + MemberName(newLanguage) + "' not find");
    }
    std::unordered_map<std::string, std::string> table = LocalizationFileManager::ParseCSVToDict(*resource);
    // Table and language are both replaced before the event is raised, so a listener that calls
    // Translate or reads the language already gets the new one.
    translations = std::move(table);
    currentLanguage = newLanguage;
    EnsureController();
    eventController->RaiseEvent<LanguageChangedEvent>({});
    preferenceManager->SaveValue(CurrentLanguageKey, currentLanguage);
}

// With Hello and World in the table as Bonjour and Monde, "Hello~ ~World" gives "Bonjour Monde".
// An unknown key adds nothing to the result. The call reuses keysList and may extend unusedKeys,
// so two threads must not translate at the same time.
std::string LocalizationManager::Translate(std::string_view text)
{
    keysList.clear();
    LocalizationUtils::SpliTextOnKeys(text, keysList, false);
    std::string result;
    for (const std::string& piece : keysList) {
        // Pieces made of spaces are copied as they are, which lets a text put gaps between its
        // keys.
        if (LocalizationUtils::StringIsWhiteSpaces(piece)) {
            result += piece;
            continue;
        }
        const auto found = translations.find(piece);
        if (found != translations.end()) {
            result += found->second;
            continue;
        }
        engine::Log::Info("Not found treanslation for: '" + piece + "'.");
        // Each missed key is remembered once, however often it is asked for, though the log line
        // is repeated.
        if (std::find(unusedKeys.begin(), unusedKeys.end(), piece) == unusedKeys.end()) {
            unusedKeys.push_back(piece);
        }
    }
    std::string out;
    out.reserve(result.size());
    // Table rows end at a real line feed, so a value spells a line break as a backslash followed
    // by n, which becomes '\n' here. The '\r' left by files with Windows line ends is dropped.
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (result[i] == '\r') {
            continue;
        }
        if (result[i] == '\\' && i + 1 < result.size() && result[i + 1] == 'n') {
            out += '\n';
            ++i;
            continue;
        }
        out += result[i];
    }
    return out;
}

// An entry with an empty font name counts as no entry, so both cases give the standard font.
std::string LocalizationManager::GetFontForLanguage(LanguageType language) const
{
    const auto found = typeToParametrs.find(language);
    if (found != typeToParametrs.end() && !found->second.LanguageFont.empty()) {
        return found->second.LanguageFont;
    }
    return standartFont;
}

std::string LocalizationManager::GetLanguageName(LanguageType language) const
{
    const auto found = languageNames.find(language);
    // The names do not depend on which files were loaded; the constructor lists every language but
    // None.
    if (found == languageNames.end()) {
        throw std::runtime_error("Not found language name for type: '" + MemberName(language) + "'.");
    }
    return found->second;
}

LanguageType LocalizationManager::ParseSystemLanguageToLanguageType(std::string_view systemLanguage)
{
    // substr shortens the length to what is there, so an empty or one-letter text is accepted and
    // ends as En. "fr-CA" gives Fr, while "de" gives En.
    const std::string_view code = systemLanguage.substr(0, 2);
    if (code == "fr" || code == "Fr" || systemLanguage == "French") {
        return LanguageType::Fr;
    }
    if (code == "ru" || code == "Ru" || systemLanguage == "Russian") {
        return LanguageType::Ru;
    }
    return LanguageType::En;
}

void LocalizationManager::WriteUnusedKeys(const std::filesystem::path& folder) const
{
    // Nothing is written unless the setting is on and at least one key was missed.
    if (WriteUnusedKeysInFiles && !unusedKeys.empty()) {
        fileManager.RefreshLocalizationFiles(unusedKeys, folder);
    }
}

void LocalizationManager::AddListenerOf(std::type_index eventClass, const Listener<LanguageChangedEventParametrs>& listener,
                                        EventContextType context)
{
    EnsureController();
    eventController->AddListenerOf(eventClass, listener, context);
}

void LocalizationManager::RemoveListenerOf(std::type_index eventClass,
                                           const Listener<LanguageChangedEventParametrs>& listener,
                                           EventContextType context)
{
    // Without a controller no listener was ever added, so there is nothing to remove and none is
    // created for it.
    if (eventController != nullptr) {
        eventController->RemoveListenerOf(eventClass, listener, context);
    }
}

} // namespace Zumbra::Velk::Global::Localization
