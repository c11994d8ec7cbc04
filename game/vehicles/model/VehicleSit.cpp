/*
 * Runs a seat's door as a small state machine and poses its hinge from the progress. Open and
 * Close only change the state; the hinge follows when AnimationProcess next runs, which moves the
 * progress and then calls RotateDoor. The remaining methods switch scene objects on or off and do
 * nothing when the object is missing.
 */
#include "game/vehicles/model/VehicleSit.h"

namespace Zumbra::Velk::Mission::Vehicle::Helpers {

void VehiclePart::SetActivePart(bool active) const
{
    if (engine::SceneObject* root = Root.Get()) {
        root->SetActive(active);
    }
}

void VehicleSit::Open(bool withAnimation)
{
    if (!withAnimation) {
        currentState = DoorState::OPEN;
    } else if (currentState == DoorState::CLOSE || currentState == DoorState::CLOSEPROCESS) {
        currentState = DoorState::OPENPROCESS;
    }
}

void VehicleSit::Close(bool withAnimation)
{
    if (!withAnimation) {
        currentState = DoorState::CLOSE;
    } else if (currentState == DoorState::OPEN || currentState == DoorState::OPENPROCESS) {
        currentState = DoorState::CLOSEPROCESS;
    }
}

void VehicleSit::ToggleDamageCollider(bool value) const
{
    engine::Transform* check = damageCheckSitPosition.Get();
    if (check == nullptr) {
        return;
    }
    engine::SceneObject* object = check->GetSceneObject();
    if (object != nullptr && object->ActiveInHierarchy() != value) {
        object->SetActive(value);
    }
}

void VehicleSit::AnimationProcess(float deltaTime)
{
    switch (currentState) {
    case DoorState::OPEN:
        currentAnimationProgress = 1.0f;
        break;
    case DoorState::CLOSE:
        currentAnimationProgress = 0.0f;
        break;
    case DoorState::OPENPROCESS:
        // The overshooting step keeps its value; the next one settles it at 1.
        currentAnimationProgress += speedOpen * deltaTime;
        // At speedOpen 3 and 0.02 s steps the progress grows by 0.06, so the 17th step from 0
        // reaches 1.02 and sets OPEN. Until then IsOpen stays false.
        if (currentAnimationProgress > 1.0f) {
            currentState = DoorState::OPEN;
        }
        break;
    case DoorState::CLOSEPROCESS:
        currentAnimationProgress -= speedOpen * deltaTime;
        if (currentAnimationProgress < 0.0f) {
            currentState = DoorState::CLOSE;
        }
        break;
    }
    // Runs in the settled states too, so a state set without animation shows on the hinge in this
    // same call.
    RotateDoor();
}

void VehicleSit::RotateDoor() const
{
    if (engine::Transform* hinge = doorJoint.Get()) {
        // An eased value of 0.5 with maxOpenAngle 75 gives 37.5 degrees. The whole local rotation
        // is replaced, so when the curve gives 0 the hinge has no local rotation.
        const float angle = animationEasing.Evaluate(currentAnimationProgress) * maxOpenAngle;
        hinge->SetLocalRotation(engine::Quaternion::Euler(0.0f, angle, 0.0f));
    }
}

} // namespace Zumbra::Velk::Mission::Vehicle::Helpers

namespace H = Zumbra::Velk::Mission::Vehicle::Helpers;

ENGINE_REFLECT(H::VehiclePart, "Zumbra.Velk.Mission.Vehicle.Helpers.VehiclePart")
{
    ENGINE_FIELD(Root);
}

ENGINE_REFLECT(H::VehicleSit, "Zumbra.Velk.Mission.Vehicle.Helpers.VehicleSit")
{
    ENGINE_FIELD(GenerateDamageCollider);
    ENGINE_FIELD(doorJoint);
    ENGINE_FIELD(openPosition);
    ENGINE_FIELD(sitPosition);
    ENGINE_FIELD(damageCheckSitPosition);
    ENGINE_FIELD(damageCheckCylinderRadius);
    ENGINE_FIELD(damageCheckCylinderHeight);
    ENGINE_FIELD(maxOpenAngle);
    ENGINE_FIELD(speedOpen);
    ENGINE_FIELD(animationEasing);
    ENGINE_FIELD(sitPositionEnum);
    ENGINE_FIELD(humanoidIKFollowTargets);
    // State and progress work as a pair: OPEN and CLOSE overwrite the progress on the next step,
    // while the two moving states carry on from it.
    ENGINE_FIELD(currentState);
    ENGINE_FIELD(currentAnimationProgress);
}
