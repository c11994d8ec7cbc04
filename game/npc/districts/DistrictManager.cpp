/*
 * Keeps the weighted spawn tables of the current location and draws pedestrians and cars from them
 * by sector. A scene-load event selects the tables, and both draws go through the same sector
 * check and weighted pick. Until a location has loaded with a database present, a draw throws.
 */
#include "game/npc/districts/DistrictManager.h"

#include "game/framework/container/OptionalBeans.h"
#include "game/framework/common/ZumbraUtils.h"
#include "game/framework/events/EventController.h"
#include "game/services/scenes/ILoadSceneManager.h"

#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Mission::Districts::DistrictManager, "Zumbra.Velk.Mission.Districts.DistrictManager")
{
    ENGINE_INJECT(context);
    t.Implements<IDistrictManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
}

namespace Zumbra::Velk::Mission::Districts {

namespace {
namespace EC = Velk::Common::EventController;
namespace Db = Velk::Common::Database;
using SceneParams = Global::Scenes::SceneEventParametrs;
} // namespace

void DistrictManager::ResolveServices()
{
    if (context == nullptr) {
        return;
    }
    using Corvane::Core::FindOptionalBean;
    // A service that is already set is kept; only a missing one is looked up.
    databaseManager = databaseManager != nullptr ? databaseManager : FindOptionalBean<Velk::Common::Database::IDatabaseManager>(context);
    loadSceneManager = loadSceneManager != nullptr ? loadSceneManager : FindOptionalBean<Global::Scenes::ILoadSceneManager>(context);
}

void DistrictManager::PostResolved()
{
    // Must run first: the listener below can only be added once the load manager is known.
    ResolveServices();
    if (loadSceneManager != nullptr) {
        loadSceneManager->AddListener<Global::Scenes::LoadSceneEvent>(
            EC::Listener<SceneParams>::Bind(this, &DistrictManager::OnSceneLoad), EC::EventContextType::Global);
    }
}

void DistrictManager::OnSceneLoad(const SceneParams& parameters)
{
    // Other scene types leave the previous location's districts in place.
    if (parameters.SceneContainer.SceneType != Global::Scenes::SceneType::Location || databaseManager == nullptr) {
        return;
    }
    currentDistricts = &databaseManager->GetInfo<Db::LocationDistricts>(
        std::string(Db::LocationDistricts::DistrictNamePrefix) + loadSceneManager->GetCurrentLocationName());
}

const Db::SectorSpawn& DistrictManager::Sector(int sector) const
{
    // Tested in this order so that the size is read only when districts exist.
    if (currentDistricts == nullptr || sector < 0 ||
        sector >= static_cast<int>(currentDistricts->SpawnDistributionBySector.size())) {
        throw std::out_of_range("No district for sector " + std::to_string(sector));
    }
    return currentDistricts->SpawnDistributionBySector[static_cast<std::size_t>(sector)];
}

const std::string& DistrictManager::GetPedestrianForSector(int sector)
{
    // Drawn before the checks, so a call that throws still advances the generator.
    const float r = Velk::Common::ZumbraUtils::Range(random, 0.0f, 1.0f);
    const auto& table = Sector(sector).NPCDistribution;
    if (table.empty()) {
        throw std::out_of_range("No walkers for sector " + std::to_string(sector));
    }
    // With chances 0.2, 0.3 and 0.5, a draw of 0.4 passes 0.2 and stops at the running sum 0.5,
    // giving index 1.
    return table[Pick(table, r)].NpcId;
}

Db::CarForSpawn DistrictManager::GetCarForSector(int sector)
{
    const float r = Velk::Common::ZumbraUtils::Range(random, 0.0f, 1.0f);
    const auto& table = Sector(sector).CarDistribution;
    // Pick falls back to the last index, which an empty table does not have.
    if (table.empty()) {
        throw std::out_of_range("No cars for sector " + std::to_string(sector));
    }
    return table[Pick(table, r)].CarForSpawn;
}

} // namespace Zumbra::Velk::Mission::Districts
