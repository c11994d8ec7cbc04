/*
 * Keeps the set of active grid sectors in step with a moving centre and tells listeners which
 * sectors left or joined it. Set-up fills the first set and creates the slow proc; physics steps
 * then advance the proc, which calls SectorStatusUpdate. That update measures the centre's speed,
 * retunes its own period, gathers 3 by 3 blocks into a working list and compares it with the
 * current set. The working lists are members reused between updates, so their contents mean
 * nothing outside the step that fills them. An id of -1 stands for a place off the grid
 * throughout.
 */
#include "game/world/sectors/SectorManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/player/ICameraManager.h"
#include "game/player/IPlayerManager.h"
#include "game/player/IPlayerPresenter.h"
#include "game/services/scenes/ILoadSceneManager.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(Zumbra::Velk::Mission::SectorManager::SectorManager, "Zumbra.Velk.Mission.SectorManager.SectorManager")
{
    using namespace Zumbra::Velk;
    t.Implements<Velk::Common::SectorManager::ISectorManager>();
    t.Implements<Velk::Common::SectorManager::SectorEvents>();
    t.Implements<Zumbra::Corvane::Core::IPostResolved>();
    ENGINE_FIELD(sectorLineCount);
    ENGINE_FIELD(sectorSize);
    ENGINE_FIELD(sectorUpdateTime);
    ENGINE_FIELD(sectorUpdateTimeSpeedFactor);
    ENGINE_INJECT(loadSceneManager);
    // The camera and player managers are not injected: FindFollowedServices looks them up as
    // optional beans and tries again while either is missing.
    ENGINE_INJECT(context);
}

namespace Zumbra::Velk::Mission::SectorManager {

using engine::Vector3;
namespace EC = Velk::Common::EventController;

// Copies the four grid and timing settings only. The active set, tracked transforms, listeners and
// service pointers start empty, and the copy has no proc until its own PostResolved, because the
// proc's callback is bound to one particular manager.
SectorManager::SectorManager(const SectorManager& other)
    : engine::Component(other), sectorLineCount(other.sectorLineCount), sectorSize(other.sectorSize),
      sectorUpdateTime(other.sectorUpdateTime), sectorUpdateTimeSpeedFactor(other.sectorUpdateTimeSpeedFactor)
{
}

SectorManager::~SectorManager() = default;

Vector3 SectorManager::StartPointOfSectorGrid() const
{
    const Vector3 p = GetTransform()->Position();
    // Half the side of the whole grid: with 10 lines of 100 m it is 500, so a manager at the
    // origin covers -500 to 500 on x and z.
    const float h = sectorSize * static_cast<float>(sectorLineCount) * 0.5f;
    return {p.x - h, p.y, p.z - h};
}

Vector3 SectorManager::EndPointOfSectorGrid() const
{
    const Vector3 p = GetTransform()->Position();
    const float h = sectorSize * static_cast<float>(sectorLineCount) * 0.5f;
    return {p.x + h, p.y, p.z + h};
}

int SectorManager::SectorByCoords(int x, int z) const
{
    // Each axis is checked by itself because a bad x would otherwise wrap into another row: with
    // 10 sectors a line, x = 10, z = 0 would give id 10, which is really x = 0, z = 1.
    if (x < 0 || x >= sectorLineCount || z < 0 || z >= sectorLineCount) {
        return -1;
    }
    return x + z * sectorLineCount;
}

void SectorManager::GetSectorCoords(int sector, int& numberInLine, int& numberOfLine) const
{
    // The inverse of SectorByCoords: with 10 sectors a line, id 46 gives 6 and 4. The id is not
    // checked, so callers must rule out -1 themselves.
    numberInLine = sector % sectorLineCount;
    numberOfLine = sector / sectorLineCount;
}

int SectorManager::GetSector(const Vector3& position) const
{
    const Vector3 start = StartPointOfSectorGrid();
    const Vector3 end = EndPointOfSectorGrid();
    // Off the grid is simply no sector: what stands there is outside every active sector.
    if (!(position.x >= start.x && position.x <= end.x && position.z >= start.z && position.z <= end.z)) {
        return -1;
    }
    // The offsets are not negative here, so the cast rounds down. With the default grid at the
    // origin, x = 120 and z = -30 give 620 / 100 = 6 and 470 / 100 = 4, id 46. A point exactly on
    // the far edge passes the test above but gives 10, which SectorByCoords turns into -1.
    const int x = static_cast<int>((position.x - start.x) / sectorSize);
    const int z = static_cast<int>((position.z - start.z) / sectorSize);
    return SectorByCoords(x, z);
}

bool SectorManager::IsInActiveSector(const Vector3& position) const
{
    const int sector = GetSector(position);
    return sector >= 0 && Contains(activeSectorsList, sector);
}

void SectorManager::GetAllActiveSectors(std::vector<int>& activeSectors) const
{
    activeSectors.clear();
    activeSectors.insert(activeSectors.end(), activeSectorsList.begin(), activeSectorsList.end());
}

Vector3 SectorManager::GetDynamicWorldCenter() const
{
    engine::Transform* target = cameraManager != nullptr ? cameraManager->GetFollowTarget() : nullptr;
    if (target != nullptr) {
        return target->Position();
    }
    // The player's body: its actors may not run yet while the mission sets up.
    const Player::IPlayerPresenter* body = playerManager != nullptr ? playerManager->GetCurrentPlayerPresenter() : nullptr;
    // With neither a camera target nor a player body the world origin serves as the centre.
    return body != nullptr && body->GetTransform() != nullptr ? body->GetTransform()->Position() : Vector3();
}

Vector3 SectorManager::GetSectorCenter(int sector) const
{
    int x = 0, z = 0;
    GetSectorCoords(sector, x, z);
    const Vector3 start = StartPointOfSectorGrid();
    // The half moves from the sector's corner to its middle: on the default grid at the origin, id
    // 46 is centred on x = -500 + 6.5 * 100 = 150 and z = -500 + 4.5 * 100 = -50.
    return {start.x + (static_cast<float>(x) + 0.5f) * sectorSize, start.y,
            start.z + (static_cast<float>(z) + 0.5f) * sectorSize};
}

void SectorManager::AddAdditionalTrackTransform(engine::Transform* transform)
{
    additionalTrackedTransforms.emplace_back(transform);
}

void SectorManager::RemoveAdditionalTrackTransform(engine::Transform* transform)
{
    const auto found = std::find_if(additionalTrackedTransforms.begin(), additionalTrackedTransforms.end(),
                                    [transform](const engine::Handle<engine::Transform>& h) { return h.Get() == transform; });
    if (found != additionalTrackedTransforms.end()) {
        additionalTrackedTransforms.erase(found);
    }
    // Without this flag, removing the last tracked transform while the centre stays in its sector
    // would skip the rebuild and leave the removed transform's sectors active.
    forceUpdateSectors = true;
}

void SectorManager::UpdateActiveSectorsNow()
{
    // Before PostResolved there is no proc and the call does nothing.
    if (sectorUpdateProc) {
        sectorUpdateProc->CallTick(true);
    }
}

void SectorManager::AddListenerOf(std::type_index eventClass, const EC::Listener<SectorEventParametrs>& listener,
                                  EC::EventContextType context)
{
    // Listeners may come before this manager's own set-up (their set-up ran first): keep them.
    if (!eventController) {
        eventController = std::make_unique<EC::EventController<SectorEvent, SectorEventParametrs>>(loadSceneManager, true);
    }
    eventController->AddListenerOf(eventClass, listener, context);
}

void SectorManager::RemoveListenerOf(std::type_index eventClass, const EC::Listener<SectorEventParametrs>& listener,
                                     EC::EventContextType context)
{
    if (eventController) {
        eventController->RemoveListenerOf(eventClass, listener, context);
    }
}

void SectorManager::FindFollowedServices()
{
    if (cameraManager == nullptr) {
        cameraManager = Corvane::Core::FindOptionalBean<Camera::ICameraManager>(context);
    }
    if (playerManager == nullptr) {
        playerManager = Corvane::Core::FindOptionalBean<Player::IPlayerManager>(context);
    }
}

void SectorManager::PostResolved()
{
    // The services must be looked up before the centre is read below, or the first set would be
    // built around the origin.
    FindFollowedServices();
    const int count = GetSectorCount();
    activeSectorsList.reserve(static_cast<std::size_t>(count));
    updatedActiveSectorsList.reserve(static_cast<std::size_t>(count));
    extraSectorsList.reserve(9);
    cachedList.reserve(static_cast<std::size_t>(count));
    // The period of one second is only a start; UpdateSlowUpdateCooldown replaces it once an
    // update has a time span to measure.
    sectorUpdateProc = std::make_unique<Velk::Common::SlowUpdate::SlowUpdateProc>([this] { SectorStatusUpdate(); }, 1.0f);
    dynamicWorldCenterOld = GetDynamicWorldCenter();
    centerActiveSector = GetSector(dynamicWorldCenterOld);
    activeSectorsList.clear();
    GetAroundSectors(centerActiveSector, activeSectorsList);
    if (!eventController) {
        eventController =
            std::make_unique<EC::EventController<SectorEvent, SectorEventParametrs>>(loadSceneManager, true);
    }
}

void SectorManager::OnPhysicsStep()
{
    if (sectorUpdateProc) {
        sectorUpdateProc->ProceedOnFixedUpdate(engine::Time::FixedDeltaTime());
    }
}

void SectorManager::GetAroundSectors(int centerSector, std::vector<int>& list) const
{
    // An off-grid centre adds nothing, so callers may pass the -1 from GetSector directly.
    if (centerSector < 0 || centerSector > GetSectorCount() - 1) {
        return;
    }
    int x = 0, z = 0;
    GetSectorCoords(centerSector, x, z);
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            if (i == 0 && j == 0) {
                continue;
            }
            // Neighbours beyond the border come back as -1 and are dropped, so a corner has a
            // smaller block: on a 10 by 10 grid, sector 0 yields 10, 1, 11 and then 0.
            const int neighbour = SectorByCoords(x + i, z + j);
            if (neighbour >= 0 && !Contains(list, neighbour)) {
                list.push_back(neighbour);
            }
        }
    }
    if (!Contains(list, centerSector)) {
        list.push_back(centerSector);
    }
}

float SectorManager::DistanceBetweenSectors(int sector1, int sector2) const
{
    int x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    GetSectorCoords(sector1, x1, z1);
    GetSectorCoords(sector2, x2, z2);
    const float dx = static_cast<float>(x2 - x1), dz = static_cast<float>(z2 - z1);
    return std::sqrt(dx * dx + dz * dz);
}

bool SectorManager::Contains(const std::vector<int>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

void SectorManager::UpdateSlowUpdateCooldown(const Vector3& center)
{
    const float elapsed = sectorUpdateProc->DeltaTime();
    // Two updates in the same instant (an update forced right after another) give no speed to measure.
    if (!(elapsed > 0.0f)) {
        return;
    }
    // Old position minus new, so the vector points backwards; AddExtraSectors relies on that sign.
    // Height is dropped next, so falling or climbing does not count as speed.
    Vector3 v = (dynamicWorldCenterOld - center) / elapsed;
    v.y = 0.0f;
    if (v.Magnitude() < velocityEpsilon) {
        v = Vector3();
    }
    dynamicCenterVelocity = v;
    // The faster the centre moves, the shorter the period: with the default settings, 20 m/s gives
    // 2 / (20 * 0.2 + 1) = 0.4 s, and standing still gives the full 2 s.
    sectorUpdateProc->SetUpdateTime(sectorUpdateTime / (v.Magnitude() * sectorUpdateTimeSpeedFactor + 1.0f));
}

void SectorManager::AddExtraSectors(int centerSector)
{
    const Vector3 d = dynamicCenterVelocity.Normalized();
    int x = 0, z = 0;
    GetSectorCoords(centerSector, x, z);
    // An axis counts only when it carries more than 0.3 of the direction, so nearly straight
    // motion steps along one axis and diagonal motion along both.
    if (std::fabs(d.x) > 0.3f) {
        // Subtracting undoes the backward sign of the velocity. Moving towards +x from sector 46
        // gives d.x = -1, so x goes from 6 to 7, and the block around 47 adds 38, 48 and 58 to the
        // set.
        x -= d.x > 0.0f ? 1 : -1;
    }
    if (std::fabs(d.z) > 0.3f) {
        z -= d.z > 0.0f ? 1 : -1;
    }
    const int ahead = SectorByCoords(x, z);
    if (ahead < 0) {
        return;
    }
    extraSectorsList.clear();
    GetAroundSectors(ahead, extraSectorsList);
    for (int id : extraSectorsList) {
        if (!Contains(updatedActiveSectorsList, id)) {
            updatedActiveSectorsList.push_back(id);
        }
    }
}

void SectorManager::SectorStatusUpdate()
{
    if (cameraManager == nullptr || playerManager == nullptr) {
        FindFollowedServices();
    }
    const Vector3 center = GetDynamicWorldCenter();
    // Has to run before dynamicWorldCenterOld is overwritten at the end, as the speed comes from
    // the difference between the two centres.
    UpdateSlowUpdateCooldown(center);
    updatedActiveSectorsList.clear();
    bool changed = false;

    const int c = GetSector(center);
    // Tracked transforms may move while the centre stays put, so having even one forces a rebuild
    // at each update. The centre's block must then be gathered again too, since the working list
    // was just emptied.
    if (c != centerActiveSector || !additionalTrackedTransforms.empty() || forceUpdateSectors) {
        GetAroundSectors(c, updatedActiveSectorsList);
        // Off the grid there is no sector to look ahead of.
        if (c >= 0 && dynamicCenterVelocity.Magnitude() > extraSectorsAtVelocity) {
            AddExtraSectors(c);
        }
        changed = true;
        forceUpdateSectors = false;
        centerActiveSector = c;
    }
    for (const engine::Handle<engine::Transform>& tracked : additionalTrackedTransforms) {
        if (engine::Transform* transform = tracked.Get()) {
            GetAroundSectors(GetSector(transform->Position()), updatedActiveSectorsList);
        }
        changed = true;
    }

    if (changed) {
        // First the sectors that leave: those in the current set but not in the new one.
        cachedList.clear();
        for (int id : activeSectorsList) {
            if (!Contains(updatedActiveSectorsList, id)) {
                cachedList.push_back(id);
            }
        }
        if (eventController) {
            eventController->RaiseEvent<Velk::Common::SectorManager::SectorDeactivateEvent>(SectorEventParametrs{&cachedList});
        }
        // The same list is refilled with the joining sectors, and the event carries only a pointer
        // to it, so a listener that wants to keep the ids must copy them. Both events are raised
        // even when their list is empty.
        cachedList.clear();
        for (int id : updatedActiveSectorsList) {
            if (!Contains(activeSectorsList, id)) {
                cachedList.push_back(id);
            }
        }
        if (eventController) {
            eventController->RaiseEvent<Velk::Common::SectorManager::SectorActivateEvent>(SectorEventParametrs{&cachedList});
        }
        // Replaced only after both comparisons, which need the old set. A listener that calls
        // IsInActiveSector from inside either event therefore still gets the answer for the old
        // set.
        activeSectorsList.assign(updatedActiveSectorsList.begin(), updatedActiveSectorsList.end());
    }
    dynamicWorldCenterOld = center;
}

} // namespace Zumbra::Velk::Mission::SectorManager
