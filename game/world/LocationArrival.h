#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace Zumbra::Velk::Mission::World {

/// Stands in for the player's arrival on a location until the player character exists: the player manager is
/// what closes the loading view once the player stands in the city; without it the city would stay covered.
/// When the location has started inside a running game (a global context), it closes the loading view after
/// closeDelay seconds of unscaled time, and the free camera takes over. Opened alone (no global context), or under
/// a mission with a player manager (the player's arrival closes the view), it does nothing.
class LocationArrival final : public engine::Component {
    ENGINE_COMPONENT(LocationArrival, engine::Component)

public:
    /// Seconds between the location's start and the loading view's close (its 100 % shows meanwhile).
    float closeDelay = 0.5f;

    /// True once it has asked the loading view to close.
    bool Closed() const { return closed_; }

    void OnStart() override;

private:
    bool closed_ = false;
};

} // namespace Zumbra::Velk::Mission::World
