// Downloaded content bundles: every fault is a refusal, and the entries of a whole bundle go through the asset
// reader as they would in the game.
#include "FuzzSupport.h"

#include "engine/platform/ContentBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text = fuzz::Text(data, size);
    std::string error;
    if (!engine::ContentBundle::Check(text, &error)) return 0;
    const std::unique_ptr<engine::ContentBundle> bundle = engine::ContentBundle::LoadFromMemory(text, "fuzz", nullptr, &error);
    if (!bundle) return 0;
    for (const std::string& path : bundle->GetAllAssetNames()) {
        const engine::TypeInfo* type = nullptr;
        (void)bundle->LoadAny(path, engine::TypeOf<engine::Asset>(), &type, &error);
    }
    bundle->Unload(true);
    return 0;
}
