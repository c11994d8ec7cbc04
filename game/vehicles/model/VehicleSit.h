#pragma once

// A vehicle's seat with its optional animated door, and the parts of a model shown or hidden as one.

#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/AnimationCurve.h"
#include "game/player/bodies/PlayerPresenters.h"

namespace Zumbra::Velk::Mission::Vehicle::Helpers {

/// A group of a model's objects under one root (a collider set, the back lights).
struct VehiclePart {
    ENGINE_TYPE(VehiclePart, void)
    engine::Handle<engine::SceneObject> Root;
    /// Activates or deactivates Root when there is one.
    void SetActivePart(bool active) const;
};

enum class SitPosition : int { Driver = 0, FirstPassenger = 1 };
ENGINE_ENUM(SitPosition, "Zumbra.Velk.Mission.Vehicle.Helpers.SitPosition", {"Driver", SitPosition::Driver},
            {"FirstPassenger", SitPosition::FirstPassenger})

/// A seat: where a person gets in, sits and can be hit, and its door.
struct VehicleSit : VehiclePart {
    ENGINE_TYPE(VehicleSit, VehiclePart)

    enum class DoorState : int { OPEN = 0, CLOSE = 1, OPENPROCESS = 2, CLOSEPROCESS = 3 };

    bool GenerateDamageCollider = false;
    /// The hinge, turned about its local up axis; none for a seat without a door leaf.
    engine::Handle<engine::Transform> doorJoint;
    engine::Handle<engine::Transform> openPosition;
    engine::Handle<engine::Transform> sitPosition;
    engine::Handle<engine::Transform> damageCheckSitPosition;
    float damageCheckCylinderRadius = 0.0f;
    float damageCheckCylinderHeight = 0.0f;
    float maxOpenAngle = 75.0f;
    /// Progress per second; 0 or less: no door, the seat always counts as open.
    float speedOpen = 3.0f;
    /// Progress (0 closed .. 1 open) to the fraction of maxOpenAngle.
    engine::AnimationCurve animationEasing;
    SitPosition sitPositionEnum = SitPosition::Driver;
    Player::HumanoidIKFollowTargets humanoidIKFollowTargets;
    DoorState currentState = DoorState::CLOSE;
    float currentAnimationProgress = 0.0f;

    bool IsOpen() const { return speedOpen <= 0.0f || currentState == DoorState::OPEN; }
    void Open(bool withAnimation);
    void Close(bool withAnimation);
    DoorState GetCurrentDoorState() const { return speedOpen > 0.0f ? currentState : DoorState::OPEN; }
    void SetCurrentDoorState(DoorState state) { currentState = state; }
    float GetCurrentAnimationProgress() const { return currentAnimationProgress; }
    void SetCurrentAnimationProgress(float progress) { currentAnimationProgress = progress; }
    /// Switches the seat's hit cylinder object on or off.
    void ToggleDamageCollider(bool value) const;
    /// One physics step of the door, then the hinge pose.
    void AnimationProcess(float deltaTime);
    /// Poses the hinge for the current progress.
    void RotateDoor() const;

    engine::Transform* GetOpenPosition() const { return openPosition.Get(); }
    engine::Transform* GetSitPosition() const { return sitPosition.Get(); }
    engine::Transform* GetDamageCheckSitPosition() const { return damageCheckSitPosition.Get(); }
    float GetDamageCheckCylinderRadius() const { return damageCheckCylinderRadius; }
    float GetDamageCheckCylinderHeight() const { return damageCheckCylinderHeight; }
    const Player::HumanoidIKFollowTargets& HumanoidIKFollowTargets() const { return humanoidIKFollowTargets; }
};
ENGINE_ENUM(VehicleSit::DoorState, "Zumbra.Velk.Mission.Vehicle.Helpers.VehicleSit.DoorState",
            {"OPEN", VehicleSit::DoorState::OPEN}, {"CLOSE", VehicleSit::DoorState::CLOSE},
            {"OPENPROCESS", VehicleSit::DoorState::OPENPROCESS}, {"CLOSEPROCESS", VehicleSit::DoorState::CLOSEPROCESS})

} // namespace Zumbra::Velk::Mission::Vehicle::Helpers
