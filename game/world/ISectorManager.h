#pragma once

// The world sectors: a square grid of equal sectors over the location and the set of active ones around the
// camera's target. Every service that populates the world reads the active set or follows its two events.

#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/events/EventCore.h"
#include "game/framework/events/EventFamilies.h"

#include <typeindex>
#include <vector>

namespace engine {
class Transform;
}

namespace Zumbra::Velk::Common::SectorManager {

// The sector events (SectorActivateEvent, SectorDeactivateEvent) and their payload live with the other event
// families; the payload points at the manager's own list, refilled for the next event, so a listener copies what
// it keeps.

using SectorEvents = EventController::IEventController<SectorEvent, SectorEventParametrs>;

/// The sector grid's queries. Its events come from the same object as SectorEvents (dynamic_cast the manager to
/// it to listen), so that stand-ins without events stay simple.
class ISectorManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ISectorManager, "Zumbra.Velk.Common.SectorManager.ISectorManager", Corvane::Core::IBean)

    /// True when the position lies in an active sector; false off the grid (everything counts as active where no
    /// sector grid implements this).
    virtual bool IsInActiveSector(const engine::Vector3& position) const
    {
        (void)position;
        return true;
    }
    /// The id of the sector under the position; -1 off the grid or on its far edges (without a sector grid the
    /// whole world is sector 0).
    virtual int GetSector(const engine::Vector3& position) const
    {
        (void)position;
        return 0;
    }
    /// The number of sectors of the grid (1 without a sector grid).
    virtual int GetSectorCount() const { return 1; }
    /// Clears the list and appends the active sectors in the order the set was built (sector 0 without a grid).
    virtual void GetAllActiveSectors(std::vector<int>& activeSectors) const { activeSectors.assign(1, 0); }
    /// Where the camera's follow target stands (the player without one; zero without both).
    virtual engine::Vector3 GetDynamicWorldCenter() const { return {}; }
    /// The centre of a sector at the grid's height (ids are not checked).
    virtual engine::Vector3 GetSectorCenter(int sector) const
    {
        (void)sector;
        return {};
    }
    /// Keeps the sectors around the transform active too (a transform may be added more than once).
    virtual void AddAdditionalTrackTransform(engine::Transform* transform) { (void)transform; }
    /// Removes one occurrence of the transform; the set is rebuilt at the next update.
    virtual void RemoveAdditionalTrackTransform(engine::Transform* transform) { (void)transform; }
    /// Recomputes the active sectors at once and restarts the update period.
    virtual void UpdateActiveSectorsNow() {}
};

} // namespace Zumbra::Velk::Common::SectorManager
