/*
 * Adds the player's side to the stand-up: the camera target is kept at the midpoint of the toes,
 * moved in the physics step while the body lies and after the blend while it stands up, and the
 * stand-up callbacks go to the actor.
 */
#include "game/actors/ragdoll/PlayerRagdollController.h"

#include "game/actors/IPlayerActor.h"

namespace Zumbra::Velk::Mission::PlayerActors {

PlayerRagdollController::PlayerRagdollController(IRagdollPlayerActor& actor, engine::Animator* animator,
                                                 engine::Transform* transform, Common::ModelHelper* modelHelper,
                                                 engine::Transform* ragdollCameraTarget, std::uint32_t groundedLayerMask)
    : BaseRagdollController(animator, transform, modelHelper, groundedLayerMask), ragdollActor(actor),
      cameraTarget(ragdollCameraTarget)
{
    if (cameraTarget != nullptr) {
        cameraTarget->SetParent(nullptr, true);
    }
    // Cached once; if either toe is missing, the camera target simply stays where it is.
    if (helper != nullptr) {
        leftToes = helper->GetBoneTransform(engine::HumanoidBone::LeftToes);
        rightToes = helper->GetBoneTransform(engine::HumanoidBone::RightToes);
    }
    MoveCameraTarget();
}

void PlayerRagdollController::MoveCameraTarget()
{
    if (cameraTarget != nullptr && leftToes != nullptr && rightToes != nullptr) {
        cameraTarget->SetPosition((leftToes->Position() + rightToes->Position()) * 0.5f);
    }
}

void PlayerRagdollController::ProcessFixedUpdate()
{
    if (currentState == RagdollState::Ragdoll) {
        MoveCameraTarget();
    }
}

void PlayerRagdollController::ProcessLateUpdate()
{
    // The base call comes first because it moves the root and the bones whose toes are read next.
    BaseRagdollController::ProcessLateUpdate();
    if (currentState != RagdollState::Ragdoll) {
        MoveCameraTarget();
    }
}

void PlayerRagdollController::OnFailWakeupAttempt() { ragdollActor.RagdollFailWakeupAttempt(); }

bool PlayerRagdollController::AdditionalStandUpCondition() { return ragdollActor.IsRagdollCanWakeUp(); }

// The actor stops itself in this call and sets this controller aside, so nothing may follow it.
void PlayerRagdollController::EndStandUp() { ragdollActor.RagdollEndStandUp(); }

} // namespace Zumbra::Velk::Mission::PlayerActors
