#pragma once

#include "game/framework/Corvane.h"

#include <string>
#include <string_view>

namespace Zumbra::Velk::Global::Localization {

/// Translation of text keys.
class ILocalizationManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ILocalizationManager, "Zumbra.Velk.Global.Localization.ILocalizationManager", Corvane::Core::IBean)
    /// The text of a key or of a "~"-separated sequence of keys.
    virtual std::string Translate(std::string_view text) = 0;
};

} // namespace Zumbra::Velk::Global::Localization
