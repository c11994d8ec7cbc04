#pragma once

// The GPS route service as the map, the quest tasks and the car actor use it; the world subsystem implements it.

#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"

namespace Zumbra::Velk::Mission::GPS {

/// The kind of a route line; a Free line is taken by the first kind that asks for one.
enum class GpsLineType : int { Free = 0, QuestMark = 1, PlayerMark = 2 };
ENGINE_ENUM(GpsLineType, "Zumbra.Velk.Mission.GPS.GpsLineType", {"Free", GpsLineType::Free},
            {"QuestMark", GpsLineType::QuestMark}, {"PlayerMark", GpsLineType::PlayerMark})

class IGpsManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IGpsManager, "Zumbra.Velk.Mission.GPS.IGpsManager", Corvane::Core::IBean)

    /// Shows a route of that kind to the position (moves the kind's line when it has one).
    virtual void SetNewDestination(const engine::Vector3& pos, GpsLineType type) = 0;
    /// Hides the route of that kind; nothing when the kind has no line.
    virtual void DeleteDestination(GpsLineType type) = 0;
    /// Switches the whole GPS (manager and lines) on or off; the car actor turns it on while the player drives.
    virtual void SetActiveGps(bool value) = 0;
};

} // namespace Zumbra::Velk::Mission::GPS
