// Localisation files: one "key;value" row a line. A repeated key is the one fault the reader reports.
#include "FuzzSupport.h"

#include "game/services/localisation/LocalizationManager.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    try {
        (void)Zumbra::Velk::Global::Localization::LocalizationFileManager::ParseCSVToDict(fuzz::Text(data, size));
    } catch (const std::runtime_error&) {
        // a repeated key, reported by its name
    }
    return 0;
}
