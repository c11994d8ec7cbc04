#pragma once

// One vehicle in the world: the record its owners hand to each other. It outlives every body the vehicle gets;
// SaveData copies a body's state into it and RestoreData copies it into a freshly built body.

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/vehicles/model/Turret.h"
#include "game/vehicles/model/VehicleSit.h"
#include "game/vehicles/records/VehicleInfo.h"

#include <array>
#include <memory>
#include <vector>

class AerostatController;

namespace engine {
class Random;
}

namespace Zumbra::Velk::Mission::NPC {
struct NPCStatus;
}

namespace Zumbra::Velk::Mission::RuntimeID {
class IGeneratorID;
}

namespace Zumbra::Velk::Common::Database {
class IDatabaseManager;
}

namespace Zumbra::Velk::Mission::Vehicle {

class IVehiclePresenter;

/// The base record; the owners read and write its fields directly.
class VehicleStatus {
public:
    using DoorState = Helpers::VehicleSit::DoorState;
    using TurretPosition = Helpers::Turret::TurretPosition;

    virtual ~VehicleStatus() = default;

    Velk::Common::VehicleColors::VehiclePalette CurrentVehiclePalette;
    /// The balloon lifting the vehicle, if any.
    std::shared_ptr<::AerostatController> AerostatController;
    /// The owner may release the vehicle when its sector goes inactive; quests clear it for their vehicles.
    bool RemovableInactiveSector = true;
    int SpecificProcessSoundID = -1;
    int EngineSoundID = -1;
    std::vector<TurretPosition> MainGunsPositions;
    std::vector<TurretPosition> SecondGunsPositions;
    bool gunsWasSaved = false;
    engine::Vector3 LastWorldPosition;
    // Identity rather than an all-zero rotation, so that a record restored before any pose was given stays upright.
    engine::Quaternion LastWorldRotation = engine::Quaternion::Identity();
    /// Door progress of seat 0 and seat 1 (0 closed .. 1 open).
    std::array<float, 2> DoorsRotation{0.0f, 0.0f};
    std::array<DoorState, 2> DoorStates{DoorState::CLOSE, DoorState::CLOSE};
    /// The seated NPCs by seat index (0 the driver); empty entries are empty seats, an empty list nobody inside.
    std::vector<std::shared_ptr<NPC::NPCStatus>> NpcStatus;
    int VehicleID = 0;
    float CurrentHealth = 0.0f;
    bool IsDead = false;
    float DeadTime = 0.0f;
    /// The configuration entry (the database outlives every record).
    const VehicleInfo* Info = nullptr;
    engine::Vector3 LastVelocity;
    engine::Vector3 LastAngularVelocity;

    /// Copies the body's pose, doors, velocities and turret poses into the record.
    virtual void SaveData(IVehiclePresenter& vehiclePresenter);
    /// Gives a freshly built body the record's pose, doors, velocities and (once saved) turret poses.
    virtual void RestoreData(IVehiclePresenter& vehiclePresenter);

    /// True when anyone sits inside.
    bool HasCrew() const;
};

/// Cars, motorbikes and bicycles.
class CarStatus : public VehicleStatus {};

/// Tanks.
class TankStatus final : public CarStatus {};

/// Helicopters keep their spinning blades and engine spool across a hand-over.
class HelicopterStatus final : public VehicleStatus {
public:
    std::vector<engine::Quaternion> BigBladeAngle;
    std::vector<engine::Quaternion> SmallBladeAngle;
    float EngineForce = 0.0f;

    void SaveData(IVehiclePresenter& vehiclePresenter) override;
    void RestoreData(IVehiclePresenter& vehiclePresenter) override;
};

/// Planes keep their forward speed as the flight physics measured it.
class AircraftStatus final : public VehicleStatus {
public:
    float EngineForce = 0.0f;

    void SaveData(IVehiclePresenter& vehiclePresenter) override;
    void RestoreData(IVehiclePresenter& vehiclePresenter) override;
};

/// The record class of a prototype: TankStatus, HelicopterStatus, AircraftStatus, else CarStatus.
std::shared_ptr<VehicleStatus> MakeVehicleStatus(VehiclePrototype prototype);

/// A new record of the entry: a fresh id, full health, the palette of a colour scheme drawn from the entry's
/// list (zero colours for an empty list or a scheme the databases do not hold) and the spawn pose.
std::shared_ptr<VehicleStatus> CreateVehicleStatus(const VehicleInfo& info, RuntimeID::IGeneratorID& ids,
                                                   const Velk::Common::Database::IDatabaseManager* databases,
                                                   engine::Random& random, const engine::Vector3& position,
                                                   const engine::Quaternion& rotation);

} // namespace Zumbra::Velk::Mission::Vehicle
