#pragma once

// The stand-up engine of a knocked-down humanoid as its owners (the player's ragdoll actor, the NPCs) use
// it. Until the ragdoll engine is built this base keeps the body down: the rest and room checks never
// pass, so owners see a body that stays a ragdoll until they switch it themselves.

#include "engine/animation/Animator.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "game/player/models/ModelHelper.h"

#include <cstdint>

namespace Zumbra::Velk::Mission::PlayerActors {

class BaseRagdollController {
public:
    enum class RagdollState : int { Ragdoll = 0, BlendToAnim = 1, Anim = 2 };

    BaseRagdollController(engine::Animator* animator, engine::Transform* transform, Common::ModelHelper* modelHelper,
                          std::uint32_t groundedLayerMask)
        : controlledAnimator(animator), rootTransform(transform), helper(modelHelper), layerMask(groundedLayerMask)
    {
        if (animator != nullptr) {
            animator->SetEnabled(false);
        }
    }
    virtual ~BaseRagdollController() = default;
    BaseRagdollController(const BaseRagdollController&) = delete;
    BaseRagdollController& operator=(const BaseRagdollController&) = delete;

    /// Once per frame: the rest check, the stand-up start or the failed attempt, the end of the stand-up.
    void ProcessUpdate() {}
    /// After all per-frame work: the blend of the stored pose into the animation.
    virtual void ProcessLateUpdate() {}
    /// True starts a stand-up from Ragdoll; false sends a standing body back to Ragdoll.
    void SetStandUpState(bool standUp)
    {
        if (standUp) {
            if (currentState == RagdollState::Ragdoll) {
                currentState = RagdollState::BlendToAnim;
            }
        } else {
            currentState = RagdollState::Ragdoll;
        }
    }
    RagdollState CurrentState() const { return currentState; }
    engine::Transform* GetBoneTransform(engine::HumanoidBone boneType) const
    {
        return helper != nullptr ? helper->GetBoneTransform(boneType) : nullptr;
    }
    virtual float GetUpOffset() { return 0.0f; }

    /// The body is at rest but has no room to stand.
    virtual void OnFailWakeupAttempt() = 0;
    /// The owner's extra condition for standing up.
    virtual bool AdditionalStandUpCondition() = 0;
    /// The stand-up animation has ended.
    virtual void EndStandUp() = 0;

protected:
    engine::Animator* controlledAnimator = nullptr;
    engine::Transform* rootTransform = nullptr;
    Common::ModelHelper* helper = nullptr;
    std::uint32_t layerMask = 0;
    RagdollState currentState = RagdollState::Ragdoll;
};

} // namespace Zumbra::Velk::Mission::PlayerActors
