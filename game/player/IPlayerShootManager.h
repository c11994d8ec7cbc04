#pragma once

// The player's shooting as the actors, the inventory and the vehicles use it, and the shot parameters it
// hands to NPC shooting and the drone; the player subsystem's shooting part implements it. The defaults
// answer that nobody shoots.

#include "game/framework/container/Corvane.h"
#include "game/framework/events/EventFamilies.h"

#include <cstdint>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {
class Transform;
}
namespace Zumbra::Velk::Common::Weapon {
class IWeapon;
}

namespace Zumbra::Velk::Mission::PlayerShoot {

using PlayerShootEvents = Velk::Common::EventController::IEventController<Velk::Common::EventController::PlayerShootEvent,
                                                                          Velk::Common::EventController::PlayerShootEventParametrs>;

/// The shot set-up other shooters share with the player: the layers a shot ray tests and the impact
/// effect where a bullet hits no entity.
class IShootParametrs {
public:
    ENGINE_INTERFACE(IShootParametrs, "Zumbra.Velk.Mission.PlayerShoot.IShootParametrs")
    virtual ~IShootParametrs() = default;
    virtual const std::string& GetDustHitEffectType() const = 0;
    virtual std::uint32_t GetShootLayerMask() const = 0;
};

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
    /// Fits a firearm to a shooting slot (0 or 1) with its fire points; any other weapon empties the
    /// slot, and other slot numbers are ignored. The weapon must outlive its time in the slot.
    virtual void EquipSlotWeapon(Velk::Common::Weapon::IWeapon* newSlotWeapon,
                                 const std::vector<engine::Transform*>& muzzles, int slotNumber)
    {
        (void)newSlotWeapon;
        (void)muzzles;
        (void)slotNumber;
    }
    /// Empties both slots and puts the hand weapon back, firing from the body's muzzle.
    virtual void UnequipAllVehicleSlotWeapon() {}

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
