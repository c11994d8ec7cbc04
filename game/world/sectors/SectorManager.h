#pragma once

// The sector grid of a location: a square of sectorLineCount × sectorLineCount sectors centred on the manager's
// position and aligned with the world axes, and the set of active sectors around the camera's follow target, the
// extra tracked transforms and, at speed, one block ahead.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/events/EventController.h"
#include "game/framework/threads/SlowUpdateProc.h"
#include "game/world/ISectorManager.h"

#include <memory>
#include <vector>

namespace Zumbra::Velk::Global::Scenes {
class ILoadSceneManager;
}
namespace Zumbra::Velk::Mission::Camera {
class ICameraManager;
}
namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
}

namespace Zumbra::Velk::Mission::SectorManager {

using Velk::Common::SectorManager::SectorEvent;
using Velk::Common::SectorManager::SectorEventParametrs;

/// A bean of the mission's scene context; its update runs from a slow proc advanced at every physics step.
class SectorManager final : public engine::Component,
                            public Velk::Common::SectorManager::ISectorManager,
                            public virtual Velk::Common::SectorManager::SectorEvents,
                            public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(SectorManager, engine::Component)

public:
    /// Slower speed estimates count as standing still, m/s.
    static constexpr float velocityEpsilon = 0.1f;
    /// Above this speed the look-ahead block is added, m/s.
    static constexpr float extraSectorsAtVelocity = 15.0f;

    SectorManager() = default;
    SectorManager(const SectorManager& other);
    ~SectorManager() override;

    int sectorLineCount = 10;
    float sectorSize = 100.0f;
    float sectorUpdateTime = 2.0f;
    float sectorUpdateTimeSpeedFactor = 0.2f;

    Global::Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    Corvane::Core::CorvaneContext* context = nullptr;
    /// Found in the context when there is one (the camera may come later than the sectors).
    Camera::ICameraManager* cameraManager = nullptr;
    /// Followed while there is no camera manager or it follows nothing.
    Player::IPlayerManager* playerManager = nullptr;

    bool IsInActiveSector(const engine::Vector3& position) const override;
    int GetSector(const engine::Vector3& position) const override;
    int GetSectorCount() const override { return sectorLineCount * sectorLineCount; }
    void GetAllActiveSectors(std::vector<int>& activeSectors) const override;
    engine::Vector3 GetDynamicWorldCenter() const override;
    /// Looks the camera and the player up in the context while they are missing.
    void FindFollowedServices();
    engine::Vector3 GetSectorCenter(int sector) const override;
    void AddAdditionalTrackTransform(engine::Transform* transform) override;
    void RemoveAdditionalTrackTransform(engine::Transform* transform) override;
    void UpdateActiveSectorsNow() override;
    void AddListenerOf(std::type_index eventClass, const Velk::Common::EventController::Listener<SectorEventParametrs>& listener,
                       Velk::Common::EventController::EventContextType context) override;
    void RemoveListenerOf(std::type_index eventClass,
                          const Velk::Common::EventController::Listener<SectorEventParametrs>& listener,
                          Velk::Common::EventController::EventContextType context) override;
    /// Builds the first active set around the follow target, without events.
    void PostResolved() override;

    /// Appends the block around a sector (its neighbours on the grid, then itself), skipping ids already listed.
    void GetAroundSectors(int centerSector, std::vector<int>& list) const;
    /// The distance between two sectors' grid coordinates, in sectors (ids are not checked).
    float DistanceBetweenSectors(int sector1, int sector2) const;

    engine::Vector3 StartPointOfSectorGrid() const;
    engine::Vector3 EndPointOfSectorGrid() const;
    /// The id at grid coordinates; -1 outside 0..n-1 on either axis.
    int SectorByCoords(int x, int z) const;
    void GetSectorCoords(int sector, int& numberInLine, int& numberOfLine) const;

    /// The follow target's sector at the last update.
    int CenterActiveSector() const { return centerActiveSector; }
    /// The horizontal speed estimate of the last update (it points against the motion).
    const engine::Vector3& DynamicCenterVelocity() const { return dynamicCenterVelocity; }
    /// The update period now in force, s.
    float CurrentUpdatePeriod() const { return sectorUpdateProc ? sectorUpdateProc->UpdateTime() : 0.0f; }

    void OnPhysicsStep() override;

private:
    void SectorStatusUpdate();
    void UpdateSlowUpdateCooldown(const engine::Vector3& center);
    void AddExtraSectors(int centerSector);
    static bool Contains(const std::vector<int>& list, int id);

    std::vector<engine::Handle<engine::Transform>> additionalTrackedTransforms;
    int centerActiveSector = -1;
    engine::Vector3 dynamicWorldCenterOld;
    engine::Vector3 dynamicCenterVelocity;
    std::vector<int> activeSectorsList;
    std::vector<int> updatedActiveSectorsList;
    std::vector<int> extraSectorsList;
    std::vector<int> cachedList;
    bool forceUpdateSectors = false;
    std::unique_ptr<Velk::Common::SlowUpdate::SlowUpdateProc> sectorUpdateProc;
    std::unique_ptr<Velk::Common::EventController::EventController<SectorEvent, SectorEventParametrs>> eventController;
};

} // namespace Zumbra::Velk::Mission::SectorManager
