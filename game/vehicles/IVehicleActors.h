#pragma once

// The player actors that take a vehicle from the on-foot actor; the vehicles subsystem implements them.

#include "game/actors/IPlayerActor.h"

namespace Zumbra::Velk::Mission::Vehicle {

/// Walks the player to a car, opens its door and sits down.
class IGoToCarPlayerActor : public virtual PlayerActors::IPlayerActor {
public:
    ENGINE_INTERFACE(IGoToCarPlayerActor, "Zumbra.Velk.Mission.Vehicle.IGoToCarPlayerActor", PlayerActors::IPlayerActor)
    using PlayerActors::IPlayerActor::Play;
    /// Plays with the vehicle to get into.
    virtual void Play(int vehicleId) = 0;
};

} // namespace Zumbra::Velk::Mission::Vehicle
