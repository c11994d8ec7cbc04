#pragma once

// The extra contract of every player actor that holds a vehicle (getting in, car, getting out, tank,
// helicopter, aircraft). The vehicles subsystem implements it; callers reach it through
// ICurrentActorProcessor::IsCurrentActorHasVehicle.

#include "engine/core/TypeRegistry.h"

namespace Zumbra::Velk::Mission::Vehicle {

class IPlayerActorWithVehicle {
public:
    ENGINE_INTERFACE(IPlayerActorWithVehicle, "Zumbra.Velk.Mission.Vehicle.IPlayerActorWithVehicle")
    virtual ~IPlayerActorWithVehicle() = default;
    /// The actor holds a vehicle record.
    virtual bool IsVehicleInited() const = 0;
    virtual bool IsVehicleAlive() const = 0;
    virtual float GetVehicleHP() const = 0;
    virtual float GetVehicleMaxHP() const = 0;
    /// Adds health, clamped to 0 .. the maximum.
    virtual void RepairVehicle(float amount) = 0;
    /// Sets the record's flag when idCar is the actor's vehicle.
    virtual void SetCarRemovableInactiveSector(int idCar, bool removableInactiveSector) = 0;
};

} // namespace Zumbra::Velk::Mission::Vehicle
