#pragma once

// The street signals of a location: an intersection's signal lines take turns being free for cars. A line free
// for cars has its car-blocking colliders off, its pedestrian-blocking colliders on, green car lights and red
// pedestrian lights; a closed line the reverse. Cars and pedestrians stop only because their sensors meet the
// enabled blockers.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

#include <vector>

namespace Zumbra::Velk::Mission::StreetSignals {

/// A lamp with a red and a green object.
class StreetSignalLights final : public engine::Component {
    ENGINE_COMPONENT(StreetSignalLights, engine::Component)

public:
    enum class Status : int { GREEN = 0, RED = 1 };

    engine::Handle<engine::SceneObject> redLight;
    engine::Handle<engine::SceneObject> greenLight;

    /// Shows the colour and hides the other; a missing object is skipped, another value changes nothing.
    void SetStatus(Status status);
};

/// One direction of passage through an intersection.
class StreetSignalLine final : public engine::Component {
    ENGINE_COMPONENT(StreetSignalLine, engine::Component)

public:
    std::vector<engine::Handle<engine::Collider>> carsColliders;
    std::vector<engine::Handle<engine::Collider>> pedestriansColliders;
    std::vector<engine::Handle<StreetSignalLights>> carLights;
    std::vector<engine::Handle<StreetSignalLights>> pedestriansLights;

    /// Opens the line for cars (closing it for pedestrians) or the reverse.
    void SetState(bool freeForCar);
};

/// An intersection and its lines; currentActiveLineIndex is the line free for cars, -1 for none.
class StreetIntersection final : public engine::Component {
    ENGINE_COMPONENT(StreetIntersection, engine::Component)

public:
    /// Single: line 0 alternates with all lines closed for cars (a crossing); Multi: the lines take turns.
    enum class IntersectionType : int { Single = 0, Multi = 1 };

    IntersectionType intersection = IntersectionType::Multi;
    std::vector<engine::Handle<StreetSignalLine>> lines;
    int currentActiveLineIndex = 0;

    /// Moves to the next line and applies the states of all lines.
    void ChangeLine();
    /// Applies the states: line i is free for cars when it is the current one.
    void UpdateStateLines();
};

/// The list of a location's intersections, authored in the scene.
class StreetIntersectionContainer final : public engine::Component {
    ENGINE_COMPONENT(StreetIntersectionContainer, engine::Component)

public:
    std::vector<engine::Handle<StreetIntersection>> Intersections;
};

ENGINE_ENUM(StreetSignalLights::Status, "Zumbra.Velk.Mission.StreetSignals.StreetSignalLights.Status",
            {"GREEN", StreetSignalLights::Status::GREEN}, {"RED", StreetSignalLights::Status::RED})
ENGINE_ENUM(StreetIntersection::IntersectionType, "Zumbra.Velk.Mission.StreetSignals.StreetIntersection.IntersectionType",
            {"Single", StreetIntersection::IntersectionType::Single},
            {"Multi", StreetIntersection::IntersectionType::Multi})

} // namespace Zumbra::Velk::Mission::StreetSignals
