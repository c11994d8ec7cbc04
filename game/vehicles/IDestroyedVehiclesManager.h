#pragma once

// The wrecks of destroyed vehicles: an owner whose vehicle's health reaches zero gives up the body and hands the
// record here.

#include "game/framework/container/Corvane.h"

#include <memory>

namespace engine {
class Transform;
}

namespace Zumbra::Velk::Mission::Vehicle {

class VehicleStatus;

class IDestroyedVehiclesManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IDestroyedVehiclesManager, "Zumbra.Velk.Mission.Vehicle.IDestroyedVehiclesManager",
                     Corvane::Core::IBean)
    /// Marks the record dead and builds its wreck at the last pose; returns the wreck's root transform.
    virtual engine::Transform* DestroyVehicle(std::shared_ptr<VehicleStatus> vehicleStatus) = 0;
};

} // namespace Zumbra::Velk::Mission::Vehicle
