#pragma once

// The AI helicopters as the police use them.

#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"

#include <span>
#include <string>

namespace Zumbra::Velk::Mission::SmartHelicopters {

class ISmartHelicopterManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ISmartHelicopterManager, "Zumbra.Velk.Mission.SmartHelicopters.ISmartHelicopterManager",
                     Corvane::Core::IBean)

    /// Spawns a helicopter of that entry 20 m above the position with one crew member per name and takes control
    /// of it; its runtime id, or -1 without a name or a crew.
    virtual int SpawnSmartHelicopter(const std::string& helicopterName, std::span<const std::string> npcNames,
                                     const engine::Vector3& position, const engine::Quaternion& rotation) = 0;
    virtual int GetManagedHelicoptersCount() const = 0;
};

} // namespace Zumbra::Velk::Mission::SmartHelicopters
