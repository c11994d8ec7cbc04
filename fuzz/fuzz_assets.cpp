// Content files as the asset database reads them: configuration assets, prefabs and scenes, with the engine's
// own types to name. The first byte says which kind of file the rest is.
#include "FuzzSupport.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Costly state kept for the whole run: one temporary folder and one engine shared by successive
// inputs. The scene callback captures this, so the object must stay at one address.
struct World {
    std::filesystem::path folder;
    engine::Engine engine;
    engine::AssetDatabase* db = nullptr; // the database of the input being read

    World() {
        // mkdtemp overwrites the X characters in place, so the pattern has to be a writable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "velk-fuzz-assets-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        folder = pattern;
        engine::RegisterRenderTypes();
        engine::RegisterUiTypes();
        engine::RegisterParticleTypes();
        // Registered once, but db is looked up when the scene loads, so each input's own database
        // is used.
        engine.Scenes().RegisterScene("Fuzz", [this](engine::Scene& scene) { db->BuildScene("Fuzz.scene.json", scene); });
    }
    ~World() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    static World world;
    // Must come before data[0] is read and before size - 1, which would wrap for an empty input.
    if (size == 0) return 0;
    static const char* const kFiles[] = {"Fuzz.asset.json", "Fuzz.prefab.json", "Fuzz.scene.json"};
    // A first byte of 4 gives 4 % 3 = 1, a prefab.
    const int kind = data[0] % 3;
    {
        // The inner scope closes and flushes the file before the database reads it.
        std::ofstream file(world.folder / kFiles[kind], std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    engine::AssetDatabase db(world.folder, &world.engine);
    world.db = &db;
    std::string error;
    if (kind == 0) {
        const engine::TypeInfo* type = nullptr;
        (void)db.LoadAny(kFiles[0], engine::TypeOf<engine::Asset>(), &type, &error);
    } else if (kind == 1) {
        if (const std::shared_ptr<engine::Prefab> prefab = db.LoadPrefab(kFiles[1], &error)) {
            // The engine outlives this input, so the copy is destroyed at once to keep objects
            // from piling up.
            if (engine::SceneObject* copy = prefab->Instantiate()) world.engine.DestroyImmediate(copy);
        }
    } else {
        (void)world.engine.Scenes().LoadScene("Fuzz");
    }
    // Cleared before the local database goes out of scope, so no dangling pointer remains.
    world.db = nullptr;
    return 0;
}
