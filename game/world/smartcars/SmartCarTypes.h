#pragma once

// The records of the AI cars: the manager's states, how a crew leaves its car, and one managed car.

#include "engine/core/TypeRegistry.h"
#include "game/npc/core/NPCRecords.h"
#include "game/services/presentation/VFXManager.h"
#include "game/world/CarBehaviourType.h"

#include <memory>
#include <optional>
#include <vector>

namespace Zumbra::Velk::Mission::Vehicle {
class CarInfo;
class CarStatus;
class IComplexCarPresenter;
} // namespace Zumbra::Velk::Mission::Vehicle
namespace Zumbra::Velk::Mission::Vehicle::Physics {
class CarVehicleParent;
}
namespace Zumbra::Velk::Mission::CarAutopilot {
class CarAutopilotController;
}

namespace Zumbra::Velk::Mission::SmartCars {

namespace Behaviour {
class CarBehaviourController;
}

using SmartCar::CarBehaviourType;

enum class SmartCarManagerState : int {
    Inactive = 0,
    TimedTransition = 1,
    Prepare = 2,
    ReadSectors = 3,
    RemoveOldCar = 5,
    ProcessPathRequests = 6
};

enum class NpcEjectFromCarType : int { None = 0, GoOut = 1, JumpOut = 2 };
ENGINE_ENUM(NpcEjectFromCarType, "Zumbra.Velk.Mission.SmartCars.NpcEjectFromCarType", {"None", NpcEjectFromCarType::None},
            {"GoOut", NpcEjectFromCarType::GoOut}, {"JumpOut", NpcEjectFromCarType::JumpOut})

/// One managed car; the manager's list owns it.
struct CarContainer {
    CarContainer();
    ~CarContainer();
    CarContainer(const CarContainer&) = delete;
    CarContainer& operator=(const CarContainer&) = delete;

    std::shared_ptr<Vehicle::CarStatus> Status;
    /// The status's entry, read as a car entry.
    const Vehicle::CarInfo* Info = nullptr;
    Vehicle::IComplexCarPresenter* Presenter = nullptr;
    Vehicle::Physics::CarVehicleParent* VehicleParent = nullptr;
    std::unique_ptr<CarAutopilot::CarAutopilotController> Autopilot;
    std::unique_ptr<Behaviour::CarBehaviourController> BehaviourController;
    /// Seconds since the crew began to leave; -1 while nobody has begun.
    float EjectProgress = -1.0f;
    NpcEjectFromCarType EjectType = NpcEjectFromCarType::None;
    Global::VFX::ParentedVFXParameters DamageVFXParameters;
    /// The seated NPCs by seat index (empty entries are empty seats); empty when the car has no crew.
    std::vector<std::optional<NPC::SitNPC>> NPCSits;
};

} // namespace Zumbra::Velk::Mission::SmartCars
