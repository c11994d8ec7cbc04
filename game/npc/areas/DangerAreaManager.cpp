/*
 * Tracks which owned box the player stands in. Loading a location copies the boxes out of the
 * scene's helper object; a timer driven by the physics step then looks for the player in them and
 * remembers the index of the box it finds. The fraction query merely reads that index, so its
 * answer is as old as the last tick. The box list and the index belong together: code that
 * replaces the list must also reset the index.
 */
#include "game/npc/areas/DangerAreaManager.h"

#include "game/framework/container/OptionalBeans.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/framework/events/EventController.h"
#include "game/npc/IBattlefieldManager.h"
#include "game/player/IPlayerManager.h"
#include "game/services/scenes/ILoadSceneManager.h"

ENGINE_REFLECT(Zumbra::Velk::Mission::DangerArea::DangerArea, "Zumbra.Velk.Mission.DangerArea.DangerArea")
{
    ENGINE_FIELD(Center);
    ENGINE_FIELD(Size);
    ENGINE_FIELD(FractionOwner);
}
ENGINE_REFLECT(Zumbra::Velk::Mission::DangerArea::DangerAreaHelper, "Zumbra.Velk.Mission.DangerArea.DangerAreaHelper")
{
    ENGINE_FIELD(Areas);
}
ENGINE_REFLECT(Zumbra::Velk::Mission::DangerArea::DangerAreaManager, "Zumbra.Velk.Mission.DangerArea.DangerAreaManager")
{
    ENGINE_INJECT(context);
    t.Implements<IDangerAreaManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
}

namespace Zumbra::Velk::Mission::DangerArea {

namespace {
namespace EC = Velk::Common::EventController;
using SceneParams = Global::Scenes::SceneEventParametrs;
} // namespace

bool DangerArea::Contains(const engine::Vector3& p) const
{
    // Size holds full extents: with Center.x 10 and Size.x 4 the box spans x from 8 to 12. A
    // negative extent makes a box that contains nothing.
    const engine::Vector3 half = Size * 0.5f;
    return p.x >= Center.x - half.x && p.x <= Center.x + half.x && p.y >= Center.y - half.y &&
           p.y <= Center.y + half.y && p.z >= Center.z - half.z && p.z <= Center.z + half.z;
}

DangerAreaManager::DangerAreaManager() : slowUpdateProc([this] { SlowUpdate(); }, SlowUpdatePeriod) {}

// The timer's callback captures this, so the copy builds a timer of its own; a copied callback
// would keep updating the other manager. Areas and service pointers are not carried over either.
DangerAreaManager::DangerAreaManager(const DangerAreaManager& other)
    : engine::Component(other), slowUpdateProc([this] { SlowUpdate(); }, SlowUpdatePeriod)
{
}

void DangerAreaManager::ResolveServices()
{
    if (context == nullptr) {
        return;
    }
    using Corvane::Core::FindOptionalBean;
    // A service found earlier is kept and just the missing ones are looked up, so calling this
    // again replaces nothing.
    loadSceneManager = loadSceneManager != nullptr ? loadSceneManager : FindOptionalBean<Global::Scenes::ILoadSceneManager>(context);
    battlefieldManager = battlefieldManager != nullptr ? battlefieldManager : FindOptionalBean<Battlefield::IBattlefieldManager>(context);
    playerManager = playerManager != nullptr ? playerManager : FindOptionalBean<Player::IPlayerManager>(context);
}

void DangerAreaManager::PostResolved()
{
    // Must come first: the scene listener can be added only once the load manager has been found.
    ResolveServices();
    if (loadSceneManager != nullptr) {
        loadSceneManager->AddListener<Global::Scenes::LoadSceneEvent>(
            EC::Listener<SceneParams>::Bind(this, &DangerAreaManager::OnSceneLoad), EC::EventContextType::Global);
    }
}

void DangerAreaManager::OnSceneLoad(const SceneParams& parameters)
{
    if (parameters.SceneContainer.SceneType != Global::Scenes::SceneType::Location) {
        return;
    }
    // Cleared before the search, so a location without a helper ends with no areas instead of
    // keeping those of the previous location.
    currentAreas.clear();
    activeAreaIndex = -1;
    if (GetEngine() != nullptr) {
        if (DangerAreaHelper* helper = GetEngine()->FindObjectOfType<DangerAreaHelper>(true)) {
            currentAreas = helper->Areas;
        }
    }
}

void DangerAreaManager::SetAreas(const std::vector<DangerArea>& areas)
{
    currentAreas = areas;
    activeAreaIndex = -1;
}

Fractions::FractionType DangerAreaManager::GetActiveDangerAreaFraction() const
{
    // The index fits the current list because both places that replace the list set it to -1.
    return activeAreaIndex < 0 ? Fractions::FractionType::Player
                               : currentAreas[static_cast<std::size_t>(activeAreaIndex)].FractionOwner;
}

void DangerAreaManager::OnPhysicsStep() { ProcessFixedUpdate(engine::Time::FixedDeltaTime()); }

void DangerAreaManager::ProcessFixedUpdate(float dt) { slowUpdateProc.ProceedOnFixedUpdate(dt); }

void DangerAreaManager::SlowUpdate()
{
    if (currentAreas.empty() || playerManager == nullptr) {
        activeAreaIndex = -1;
        return;
    }
    // Every area each tick: with one area tested per tick in turn, standing in one area and leaving it while
    // another is examined would leave the first active and let its noise lapse.
    const engine::Vector3 position = playerManager->GetPlayerPosition();
    // Reset first, so that stepping out of the last box clears the index. Where boxes overlap, the
    // one listed first wins.
    activeAreaIndex = -1;
    for (std::size_t i = 0; i < currentAreas.size(); ++i) {
        if (currentAreas[i].Contains(position)) {
            activeAreaIndex = static_cast<int>(i);
            break;
        }
    }
    // Repeated on each tick spent inside, because the battlefield manager drops a source that has
    // not been refreshed for more than 1 second; ticks every 0.5 seconds keep it alive.
    if (activeAreaIndex >= 0 && battlefieldManager != nullptr) {
        battlefieldManager->RegisterSource(playerManager->GetPlayerID(), Battlefield::BfSourceType::PlayerInDangerArea,
                                           position, BattlefieldRadius);
    }
}

} // namespace Zumbra::Velk::Mission::DangerArea
