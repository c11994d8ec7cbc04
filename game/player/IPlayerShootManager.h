#pragma once

// The player's shooting as the actors use it; the player subsystem's shooting part implements it. The
// defaults answer that nobody shoots.

#include "game/framework/container/Corvane.h"
#include "game/framework/events/EventFamilies.h"

#include <typeindex>

namespace Zumbra::Velk::Mission::PlayerShoot {

using PlayerShootEvents = Velk::Common::EventController::IEventController<Velk::Common::EventController::PlayerShootEvent,
                                                                          Velk::Common::EventController::PlayerShootEventParametrs>;

class IPlayerShootManager : public virtual Corvane::Core::IBean, public PlayerShootEvents {
public:
    ENGINE_INTERFACE(IPlayerShootManager, "Zumbra.Velk.Mission.PlayerShoot.IPlayerShootManager", Corvane::Core::IBean,
                     PlayerShootEvents)

    /// True while a shot is pending or the player fires.
    virtual bool IsShooting() const { return false; }
    /// Aimed shooting on or off.
    virtual void SetAimShoot(bool status) { (void)status; }
    /// Limits of the shooting direction relative to the vehicle, in radians.
    virtual void SetBoundAngels(float xMaxAngle, float yMaxAngle)
    {
        (void)xMaxAngle;
        (void)yMaxAngle;
    }

    void AddListenerOf(std::type_index eventClass,
                       const Velk::Common::EventController::Listener<Velk::Common::EventController::PlayerShootEventParametrs>& listener,
                       Velk::Common::EventController::EventContextType context) override
    {
        (void)eventClass;
        (void)listener;
        (void)context;
    }
    void RemoveListenerOf(std::type_index eventClass,
                          const Velk::Common::EventController::Listener<Velk::Common::EventController::PlayerShootEventParametrs>& listener,
                          Velk::Common::EventController::EventContextType context) override
    {
        (void)eventClass;
        (void)listener;
        (void)context;
    }
};

} // namespace Zumbra::Velk::Mission::PlayerShoot
