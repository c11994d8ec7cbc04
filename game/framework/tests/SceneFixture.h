/*
 * Gives a test an engine that can load the JSON scenes of the test data, registering their source
 * on construction and removing it on destruction.
 */
#pragma once

// An engine with the framework's test scenes (tests/data) as its scene source.

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"

#include <filesystem>
#include <memory>

namespace framework_test {

inline std::filesystem::path DataFolder()
{
    return std::filesystem::path(VELK_SOURCE_DIR) / "game" / "framework" / "tests" / "data";
}

struct EngineWithScenes {
    // Stays first: the database takes its address, and reverse destruction lets the engine outlive
    // the database and the source.
    engine::Engine engine;
    engine::AssetDatabase assets{DataFolder(), &engine};
    std::shared_ptr<engine::JsonSceneSource> source = std::make_shared<engine::JsonSceneSource>(assets);

    EngineWithScenes()
    {
        source->ScanFolder("Framework");
        engine.Scenes().AddSource(source);
    }
    ~EngineWithScenes() { engine.Scenes().RemoveSource(source.get()); }
};

} // namespace framework_test
