#pragma once

// The contract of every manager that owns vehicles (traffic, AI cars and helicopters, special vehicles): a vehicle
// moves between owners as its record, taken with RemoveVehicleControl and given with AddVehicleControl. Callers
// find the owner by asking each one IsContainsID in turn. The operations default to doing nothing, so that an
// owner still being built (and the fakes of tests) can implement only what it needs.

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Dialing.h"

#include <memory>

namespace Zumbra::Velk::Mission::Vehicle {

class VehicleStatus;

class IVehicleManager : public virtual Corvane::Core::IBean,
                        public virtual RuntimeID::ICheckID,
                        public virtual RuntimeID::ICheckDistance,
                        public virtual UniversalDialing::IDialableManager,
                        public virtual UniversalDialing::ICollisionEnterManager,
                        public virtual UniversalDialing::IHitReceiverManager,
                        public virtual UniversalDialing::IExplodableManager,
                        public virtual UniversalDialing::IMeleeHitReceiverManager,
                        public virtual UniversalDialing::IDynamicObjectHolder {
public:
    ENGINE_INTERFACE(IVehicleManager, "Zumbra.Velk.Mission.Vehicle.IVehicleManager", Corvane::Core::IBean,
                     RuntimeID::ICheckID, RuntimeID::ICheckDistance, UniversalDialing::IDialableManager,
                     UniversalDialing::ICollisionEnterManager, UniversalDialing::IHitReceiverManager,
                     UniversalDialing::IExplodableManager, UniversalDialing::IMeleeHitReceiverManager,
                     UniversalDialing::IDynamicObjectHolder)

    /// Gives the vehicle up: saves its body into the record, returns the seated NPCs' bodies, the sounds, the
    /// damage effect and the body, forgets the record and returns it. An id the owner does not hold gives nullptr
    /// and changes nothing.
    virtual std::shared_ptr<VehicleStatus> RemoveVehicleControl(int id)
    {
        (void)id;
        return nullptr;
    }
    /// Takes the vehicle over: builds a body of the owner's kind, restores the record into it, seats the crew
    /// again, shows the damage effect, carries the balloon over and keeps the record. Owners accept only records
    /// of their kinds.
    virtual void AddVehicleControl(std::shared_ptr<VehicleStatus> vehStatus) { (void)vehStatus; }
    /// Sets RemovableInactiveSector of a held vehicle; other ids are ignored.
    virtual void SetCarRemovableInactiveSector(int id, bool removableInactiveSector)
    {
        (void)id;
        (void)removableInactiveSector;
    }
    /// The held vehicle's body pose and true; zero, identity and false for an id the owner does not hold.
    virtual bool GetVehiclePositionAndRotation(int id, engine::Vector3& pos, engine::Quaternion& rot)
    {
        (void)id;
        pos = engine::Vector3::Zero();
        rot = engine::Quaternion::Identity();
        return false;
    }
    /// True when the player may get into the held vehicle now; false for an id the owner does not hold.
    virtual bool IsPlayerCanGetInVehicle(int id)
    {
        (void)id;
        return false;
    }

    // The dialled interactions on the owner's vehicles.
    void CollisionEnter(int, int, const engine::Collision&) override {}
    void Hit(int, int, float, UniversalDialing::DamageType, const engine::Vector3&, const engine::Vector3&) override {}
    bool IsHitTargetLivelyAndNotDead(int, const engine::Vector3&, const engine::Vector3&) override { return false; }
    void Explode(int, int, const engine::Vector3&, const engine::Vector3&, float, UniversalDialing::DamageType, float,
                 engine::ForceMode) override
    {
    }
    void HitMelee(int, int, float, const engine::Vector3&, const engine::Vector3&, UniversalDialing::DamageType) override
    {
    }
    void ClearAreaFromObject(int, const engine::Vector3&, float) override {}
};

} // namespace Zumbra::Velk::Mission::Vehicle
