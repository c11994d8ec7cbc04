#pragma once

// The behaviour an AI car runs; a car entry names the one its driver prefers.

#include "engine/core/TypeRegistry.h"

namespace Zumbra::Velk::Mission::SmartCar {

enum class CarBehaviourType : int {
    CowardCar = 0,
    PoliceCar = 1,
    QuestCar = 2,
    QuestChaseCar = 3,
    QuestWayPointsCar = 4,
    Aerostat = 5
};
ENGINE_ENUM(CarBehaviourType, "Zumbra.Velk.Mission.SmartCar.CarBehaviourType", {"CowardCar", CarBehaviourType::CowardCar},
            {"PoliceCar", CarBehaviourType::PoliceCar}, {"QuestCar", CarBehaviourType::QuestCar},
            {"QuestChaseCar", CarBehaviourType::QuestChaseCar}, {"QuestWayPointsCar", CarBehaviourType::QuestWayPointsCar},
            {"Aerostat", CarBehaviourType::Aerostat})

} // namespace Zumbra::Velk::Mission::SmartCar
