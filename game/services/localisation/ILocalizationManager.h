#pragma once

#include "engine/core/TypeRegistry.h"
#include "game/framework/container/Corvane.h"

#include <string>
#include <string_view>
#include <vector>

namespace Zumbra::Velk::Global::Localization {

/// The languages of the game (stored by member name).
enum class LanguageType : int {
    None = -1,
    En = 0,
    Bn = 100,
    Es = 200,
    It = 300,
    Zh = 400,
    Ko = 500,
    Ms = 600,
    De = 700,
    Nl = 800,
    Pt = 900,
    Ru = 1000,
    Tr = 1100,
    Fr = 1200,
    Ur = 1300,
    Ja = 1400,
};
ENGINE_ENUM(LanguageType, "Zumbra.Velk.Global.Localization.LanguageType", {"None", LanguageType::None},
            {"En", LanguageType::En}, {"Bn", LanguageType::Bn}, {"Es", LanguageType::Es}, {"It", LanguageType::It},
            {"Zh", LanguageType::Zh}, {"Ko", LanguageType::Ko}, {"Ms", LanguageType::Ms}, {"De", LanguageType::De},
            {"Nl", LanguageType::Nl}, {"Pt", LanguageType::Pt}, {"Ru", LanguageType::Ru}, {"Tr", LanguageType::Tr},
            {"Fr", LanguageType::Fr}, {"Ur", LanguageType::Ur}, {"Ja", LanguageType::Ja})

/// Translation of text keys. The operations beyond Translate answer English-only defaults unless
/// the implementation overrides them, so small stand-ins need only Translate.
class ILocalizationManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ILocalizationManager, "Zumbra.Velk.Global.Localization.ILocalizationManager", Corvane::Core::IBean)
    /// The text of a key or of a "~"-separated sequence of keys.
    virtual std::string Translate(std::string_view text) = 0;

    /// The language in use.
    virtual LanguageType GetCurrentLanguageType() const { return LanguageType::En; }
    /// Switches to a language; throws std::runtime_error when its table cannot be built (nothing changes).
    virtual void ChangeLanguage(LanguageType newLanguage) { (void)newLanguage; }
    /// The font name for the texts of the current language.
    virtual std::string GetFontForCurrentLanguage() const { return "Arial.ttf"; }
    /// The languages that have a resource, in ascending order of value.
    virtual std::vector<LanguageType> GetAvaibleLanguages() const { return {LanguageType::En}; }
    /// The language's display name; throws "Not found language name for type: '{0}'." for None.
    virtual std::string GetLanguageName(LanguageType language) const
    {
        (void)language;
        return "English";
    }
};

} // namespace Zumbra::Velk::Global::Localization
