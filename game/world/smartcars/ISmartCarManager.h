#pragma once

// The AI cars as the police and the quests use them: spawning a car by name with its crew, and choosing its
// behaviour.

#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"
#include "game/world/CarBehaviourType.h"

#include <span>
#include <string>

namespace Zumbra::Velk::Mission::SmartCars {

class ISmartCarManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ISmartCarManager, "Zumbra.Velk.Mission.SmartCars.ISmartCarManager", Corvane::Core::IBean)

    /// Spawns a car of that entry at the pose with one crew member per NPC name (seat 0 drives) and takes control
    /// of it; the car's runtime id, or -1 without a car name.
    virtual int SpawnSmartCar(const std::string& carName, std::span<const std::string> npcNames,
                              const engine::Vector3& position, const engine::Quaternion& rotation) = 0;
    /// Gives a managed car the graph of that type; other ids are ignored.
    virtual void SetCarBehaviour(int id, SmartCar::CarBehaviourType behaviourType) = 0;
};

} // namespace Zumbra::Velk::Mission::SmartCars
