#pragma once

// Shared helpers of the content checks: the shipped content folder, its JSON files and the
// database manager built from the shipped index.

#include "engine/assets/AssetDatabase.h"
#include "app/GameBoot.h"
#include "engine/core/Engine.h"
#include "game/framework/data/Databases.h"
#include "game/framework/FrameworkTypes.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/npc/NPCTypes.h"
#include "game/services/meta/AchievementManager.h"
#include "game/services/sound/AmbientManager.h"
#include "game/services/sound/RadioController.h"
#include "game/services/ServicesTypes.h"
#include "game/vehicles/VehiclesTypes.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace content_test {

/// The repository's content folder.
inline std::filesystem::path ContentRoot()
{
    return std::filesystem::path(VELK_SOURCE_DIR) / "content";
}

/// The text of a content-relative file; throws std::runtime_error when it cannot be read.
inline std::string ReadText(const std::string& relative)
{
    std::ifstream in(ContentRoot() / relative, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + relative);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A content-relative JSON file; throws on a missing file or bad JSON.
inline nlohmann::json ReadJson(const std::string& relative)
{
    return nlohmann::json::parse(ReadText(relative));
}

/// One member of a content-relative JSON file, by value (safe to iterate directly); throws when it is missing.
inline nlohmann::json ReadJsonMember(const std::string& relative, const std::string& member)
{
    return ReadJson(relative).at(member);
}

inline constexpr const char* DatabaseIndexPath = "Velk/Databases/DatabaseManager.json";
inline constexpr const char* SoundDatabasePath = "Velk/Databases/SoundDatabase.asset.json";
inline constexpr const char* AnalyticsEventsPath = "Velk/Global/Analytics/AnalyticsEvents.asset.json";
/// The quality configurations, lowest first.
inline constexpr const char* QualityConfigPaths[] = {"Velk/Global/Quality/QualityLow.asset.json",
                                                     "Velk/Global/Quality/QualityMid.asset.json",
                                                     "Velk/Global/Quality/QualityHigh.asset.json"};

/// Registers every type the game's content files name, as the game does at start.
inline void RegisterContentTypes()
{
    // Everything the game registers at start: NPC kinds name model prefabs with meshes and skinned slots.
    Zumbra::Velk::App::RegisterGameTypes();
}

/// A database manager with the shipped index read into it (not yet indexed: call PostResolved).
struct ShippedDatabases {
    /// NPC kinds name their model prefabs, which load into an engine.
    engine::Engine engine;
    engine::AssetDatabase assets{ContentRoot(), &engine};
    std::unique_ptr<Zumbra::Velk::Common::Database::DatabaseManager> manager =
        engine::MakeComponent<Zumbra::Velk::Common::Database::DatabaseManager>();
    std::string error;

    /// Reads the index; false with `error` set when it does not load.
    bool Read()
    {
        // The files name their types only by string.
        RegisterContentTypes();
        return assets.ReadFields(ReadJson(DatabaseIndexPath), engine::ObjectView::From(manager.get()), DatabaseIndexPath,
                                 &error);
    }
};

} // namespace content_test
