#pragma once

// The owner of the tanks, helicopters and planes parked in the world.

#include "game/vehicles/IVehicleManager.h"

#include <memory>
#include <string>

namespace engine {
class Transform;
}

namespace Zumbra::Velk::Mission::Vehicle {

class ISpecialVehicleManager : public virtual IVehicleManager {
public:
    ENGINE_INTERFACE(ISpecialVehicleManager, "Zumbra.Velk.Mission.Vehicle.ISpecialVehicleManager", IVehicleManager)
    /// Parks a new vehicle of the entry at the point; its id, or -1 when the spot is taken or the entry is no tank,
    /// helicopter or plane.
    virtual int SpawnSpecialVehicle(const std::string& vehicleName, const engine::Transform& spawnPoint) = 0;
    /// The held record, or nullptr.
    virtual std::shared_ptr<VehicleStatus> GetSpecialVehicleStatus(int id) const = 0;
};

} // namespace Zumbra::Velk::Mission::Vehicle
