#pragma once

// The player actors that take a vehicle from the on-foot actor and hand it on to each other; the vehicles
// subsystem implements them.

#include "game/actors/IPlayerActor.h"

#include <memory>

namespace Zumbra::Velk::Mission::Vehicle {

class CarStatus;
class IComplexCarPresenter;
class HumanoidInVehicleIKController;

/// Walks the player to a car, opens its door and sits down.
class IGoToCarPlayerActor : public virtual PlayerActors::IPlayerActor {
public:
    ENGINE_INTERFACE(IGoToCarPlayerActor, "Zumbra.Velk.Mission.Vehicle.IGoToCarPlayerActor", PlayerActors::IPlayerActor)
    using PlayerActors::IPlayerActor::Play;
    /// Plays with the vehicle to get into.
    virtual void Play(int vehicleId) = 0;
};

/// Drives a car, motorbike or bicycle whose record and body it is handed.
class ICarPlayerActor : public virtual PlayerActors::IPlayerActor {
public:
    ENGINE_INTERFACE(ICarPlayerActor, "Zumbra.Velk.Mission.Vehicle.ICarPlayerActor", PlayerActors::IPlayerActor)
    using PlayerActors::IPlayerActor::Play;
    /// Plays, owning the record and the body from now on.
    virtual void Play(std::shared_ptr<CarStatus> status, IComplexCarPresenter* presenter) = 0;
};

/// Takes the player out of the car the driving actor held.
class IGetOutFromCarPlayerActor : public virtual PlayerActors::IPlayerActor {
public:
    ENGINE_INTERFACE(IGetOutFromCarPlayerActor, "Zumbra.Velk.Mission.Vehicle.IGetOutFromCarPlayerActor",
                     PlayerActors::IPlayerActor)
    using PlayerActors::IPlayerActor::Play;
    /// Plays with the driving actor's record, body and seat IK (which fades out from now on).
    virtual void Play(std::shared_ptr<CarStatus> status, IComplexCarPresenter* carPresenterInstance,
                      HumanoidInVehicleIKController* controller) = 0;
};

/// Drives a tank parked by the special-vehicle manager.
class ITankPlayerActor : public virtual PlayerActors::IPlayerActor {
public:
    ENGINE_INTERFACE(ITankPlayerActor, "Zumbra.Velk.Mission.Vehicle.ITankPlayerActor", PlayerActors::IPlayerActor)
    using PlayerActors::IPlayerActor::Play;
    virtual void Play(int vehicleId) = 0;
};

/// Flies a helicopter parked by the special-vehicle manager.
class IHelicopterPlayerActor : public virtual PlayerActors::IPlayerActor {
public:
    ENGINE_INTERFACE(IHelicopterPlayerActor, "Zumbra.Velk.Mission.Vehicle.IHelicopterPlayerActor",
                     PlayerActors::IPlayerActor)
    using PlayerActors::IPlayerActor::Play;
    virtual void Play(int vehicleId) = 0;
};

/// Flies a plane parked by the special-vehicle manager.
class IAircraftPlayerActor : public virtual PlayerActors::IPlayerActor {
public:
    ENGINE_INTERFACE(IAircraftPlayerActor, "Zumbra.Velk.Mission.Vehicle.IAircraftPlayerActor", PlayerActors::IPlayerActor)
    using PlayerActors::IPlayerActor::Play;
    virtual void Play(int vehicleId) = 0;
};

} // namespace Zumbra::Velk::Mission::Vehicle
