#pragma once

// The stand-up of a knocked-down humanoid, player or NPC: waits until the body lies still on something
// that is not itself, checks for room above it, stores the ragdoll pose, lets the animator play the
// stand-up from the back or the chest, blends the stored pose out and tells the owner when it is over.

#include "engine/animation/Animator.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/player/models/ModelHelper.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class PhysicsWorld;
class Rigidbody;
} // namespace engine

namespace Zumbra::Velk::Mission::PlayerActors {

class BaseRagdollController {
public:
    enum class RagdollState : int { Ragdoll = 0, BlendToAnim = 1, Anim = 2 };

    static constexpr const char* StandUpStateName = "StandUp";
    static constexpr const char* StandUpFromChestStateName = "StandUpFromChest";
    static constexpr const char* ResetStateName = "Reset";
    static constexpr float StandUpTransitionTime = 0.1f;
    static constexpr float BlendTime = 0.5f;
    static constexpr float MinVelocityForStandUp = 0.1f;
    static constexpr float MinTimeInRagdollState = 1.0f;
    static constexpr float StandUpFromBackAnimationLength = 1.25f;
    static constexpr float StandUpFromChestAnimationLength = 1.25f;
    static constexpr float BoxCastLength = 2.0f;
    static constexpr float RayCastLength = 5.0f;
    static constexpr float GroundCheckRayLength = 1.5f;
    static constexpr engine::Vector3 BoxCastSize{0.2f, 0.1f, 0.1f};
    static constexpr std::array<engine::HumanoidBone, 4> BonesForCheckVelocity = {
        engine::HumanoidBone::Chest, engine::HumanoidBone::Hips, engine::HumanoidBone::LeftUpperLeg,
        engine::HumanoidBone::RightUpperLeg};

    /// A bone and its world pose when the stand-up started.
    struct BodyPart {
        Common::BodyBone Bone;
        engine::Vector3 StoredPoistion;
        engine::Quaternion StoredRotation = engine::Quaternion::Identity();
    };

    /// Takes the body in the ragdoll state (animator off, knocked down now). Throws "Not found rigidbody on
    /// ragdoll bone '{0}'." when a bone of the velocity check has no rigid body.
    BaseRagdollController(engine::Animator* animator, engine::Transform* transform, Common::ModelHelper* modelHelper,
                          std::uint32_t groundedLayerMask);
    virtual ~BaseRagdollController() = default;
    BaseRagdollController(const BaseRagdollController&) = delete;
    BaseRagdollController& operator=(const BaseRagdollController&) = delete;

    /// Once per frame: the rest check, the stand-up start or the failed attempt, the end of the stand-up.
    void ProcessUpdate();
    /// After all per-frame work: the blend of the stored pose into the animation.
    virtual void ProcessLateUpdate();
    /// True starts a stand-up from Ragdoll; false sends a standing body back to Ragdoll.
    void SetStandUpState(bool standUp);
    RagdollState CurrentState() const { return currentState; }
    /// The transform of the first body part of that bone; throws "Can't found bone transform with type {0}.".
    engine::Transform* GetBoneTransform(engine::HumanoidBone boneType) const;
    /// Height added to the ground point where the standing body is placed.
    virtual float GetUpOffset() { return 0.0f; }

    /// The body is at rest but has no room to stand.
    virtual void OnFailWakeupAttempt() = 0;
    /// The owner's extra condition for standing up.
    virtual bool AdditionalStandUpCondition() = 0;
    /// The stand-up animation has ended.
    virtual void EndStandUp() = 0;

    /// The rest check: down for 1 s, the checked bones still, and lying on something that is not the body.
    bool CheckStandUpAbility();
    /// The room check: nothing but the body itself in a box cast 2 up from the hips.
    bool IsHaveSpaceForStandUp();
    bool IsStandUpFromChest() const { return standUpFromChest; }
    /// Current blend weight of the stored pose (1 held, 0 all animation).
    float BlendWeight() const;

protected:
    engine::PhysicsWorld* World() const;
    /// The bone bodies follow the animation while standing, physics while lying.
    void SetBodiesKinematic(bool kinematic);

    engine::Transform* rootTransform = nullptr;
    RagdollState currentState = RagdollState::Ragdoll;
    /// One slot more than the game keeps, to tell a full result from an overflowing one.
    std::array<engine::RaycastHit, 16> castResults{};
    std::vector<BodyPart> bodyParts;
    std::vector<engine::Rigidbody*> rBodiesForCheckVelocity;
    engine::Animator* controlledAnimator = nullptr;
    Common::ModelHelper* helper = nullptr;
    std::array<engine::RaycastHit, 5> rHit{};
    std::uint32_t layerMask = 0;
    float knockdownTime = 0.0f;
    float standUpStartTime = 0.0f;
    float enterInAnimStateTime = 0.0f;
    bool standUpFromChest = false;
    engine::Vector3 rdFeetPosition;
    engine::Vector3 rdHeadPosition;
    engine::Vector3 rdHipsPosition;
    engine::Transform* hips = nullptr;

    static int standUpHash;
    static int standUpFromChestHash;
    static int resetHash;

private:
    void PlaceBody();
};

} // namespace Zumbra::Velk::Mission::PlayerActors
