#pragma once

// The pedestrian manager as the player's camera (aim assist) and melee targeting ask about it; the NPC
// subsystem implements and extends it.

#include "game/framework/container/Corvane.h"
#include "game/framework/data/Dialing.h"

#include <cstdint>
#include <unordered_map>

namespace engine {
class Transform;
}
namespace Zumbra::Velk::Mission::NPC {
class INPCPresenter;
}

namespace Zumbra::Velk::Mission::Pedestrians {

class IPedestrianManager : public virtual Corvane::Core::IBean, public virtual RuntimeID::ICheckID {
public:
    ENGINE_INTERFACE(IPedestrianManager, "Zumbra.Velk.Mission.Pedestrians.IPedestrianManager", Corvane::Core::IBean,
                     RuntimeID::ICheckID)

    /// True when one of the pedestrians it manages has that runtime entity id.
    bool IsContainsID(int id) const override
    {
        (void)id;
        return false;
    }
    /// The ground the walkers keep to.
    virtual std::uint32_t GroundLayerMask() const { return 1u; }
    /// What blocks a walker's sensor.
    virtual std::uint32_t ObstacleLayerMask() const { return 0u; }
    /// Clears the map and fills it with every pedestrian that is not dead.
    virtual void GetPresenters(std::unordered_map<int, NPC::INPCPresenter*>& presenters) { presenters.clear(); }
    /// The transform of the pedestrian's presenter; nullptr when the id is not one of its pedestrians.
    virtual engine::Transform* GetTargetTransform(int id)
    {
        (void)id;
        return nullptr;
    }
};

} // namespace Zumbra::Velk::Mission::Pedestrians
