#pragma once

#include "game/actors/ragdoll/BaseRagdollController.h"

namespace Zumbra::Velk::Mission::PlayerActors {

class IRagdollPlayerActor;

/// The player's stand-up: reports to the ragdoll actor and carries the camera target along with the body.
class PlayerRagdollController final : public BaseRagdollController {
public:
    /// Detaches the camera target so that it can follow the lying body.
    PlayerRagdollController(IRagdollPlayerActor& actor, engine::Animator* animator, engine::Transform* transform,
                            Common::ModelHelper* modelHelper, engine::Transform* ragdollCameraTarget,
                            std::uint32_t groundedLayerMask);

    /// Each physics step: in the ragdoll state the camera target goes to the midpoint of the toes.
    void ProcessFixedUpdate();
    /// The blend, then the camera target while standing up.
    void ProcessLateUpdate() override;

    void OnFailWakeupAttempt() override;
    bool AdditionalStandUpCondition() override;
    void EndStandUp() override;
    float GetUpOffset() override { return 0.1f; }

private:
    void MoveCameraTarget();

    IRagdollPlayerActor& ragdollActor;
    engine::Transform* cameraTarget = nullptr;
    engine::Transform* leftToes = nullptr;
    engine::Transform* rightToes = nullptr;
};

} // namespace Zumbra::Velk::Mission::PlayerActors
