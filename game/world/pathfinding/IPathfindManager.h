#pragma once

// Navigation-mesh paths for the AI cars, asked for by a requester id (the car's runtime id) and served a few at a
// time; nothing is moved.

#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"

#include <vector>

namespace Zumbra::Velk::Mission::Pathfinding {

/// Who asks; it changes nothing.
enum class RequestAgent : int { Car = 0 };
ENGINE_ENUM(RequestAgent, "Zumbra.Velk.Mission.Pathfinding.RequestAgent", {"Car", RequestAgent::Car})

class IPathfindManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IPathfindManager, "Zumbra.Velk.Mission.Pathfinding.IPathfindManager", Corvane::Core::IBean)

    /// Places a request for id. When id already has one, that one is removed instead and the result is false.
    virtual bool CreatePathRequest(int id, const engine::Vector3& from, const engine::Vector3& toPoint,
                                   RequestAgent agent) = 0;
    /// True with the path's corners in points once the request of id is complete (it stays); false otherwise,
    /// and a request still waiting is kept alive by the question.
    virtual bool GetPointsFromPathRequest(int id, std::vector<engine::Vector3>& points) = 0;
    /// Removes the request of id; false when there was none.
    virtual bool RemovePathRequest(int id) = 0;
};

} // namespace Zumbra::Velk::Mission::Pathfinding
