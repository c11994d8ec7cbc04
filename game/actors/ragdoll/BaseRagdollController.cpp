/*
 * Drives a knocked-down body through three states: Ragdoll, where physics moves the bones,
 * BlendToAnim, where the stored pose fades into the stand-up animation, and Anim, where the
 * animation plays out. ProcessUpdate decides when to leave Ragdoll and when the stand-up is over,
 * while ProcessLateUpdate does the blend and the step from BlendToAnim to Anim. The two share the
 * state and the game-time stamps, so the late update has to run after the animator has posed the
 * bones for the frame. SetStandUpState is the gate in both directions and keeps the animator and
 * the kinematic flags in step with the state.
 */
#include "game/actors/ragdoll/BaseRagdollController.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <stdexcept>

namespace Zumbra::Velk::Mission::PlayerActors {

// Shared by every controller; -1 marks them as not computed, and the first constructor call fills
// all three.
int BaseRagdollController::standUpHash = -1;
int BaseRagdollController::standUpFromChestHash = -1;
int BaseRagdollController::resetHash = -1;

namespace {

// Drops the height so that directions built from it differ only by a turn about the vertical axis.
engine::Vector3 Flat(const engine::Vector3& v) { return engine::Vector3(v.x, 0.0f, v.z); }

engine::Vector3 Down() { return engine::Vector3(0.0f, -1.0f, 0.0f); }

} // namespace

BaseRagdollController::BaseRagdollController(engine::Animator* animator, engine::Transform* transform,
                                             Common::ModelHelper* modelHelper, std::uint32_t groundedLayerMask)
{
    bodyParts.reserve(modelHelper != nullptr ? modelHelper->BodyBones.size() : 0);
    rBodiesForCheckVelocity.reserve(BonesForCheckVelocity.size());
    if (standUpHash == -1) {
        standUpHash = engine::Animator::StringToHash(StandUpStateName);
        standUpFromChestHash = engine::Animator::StringToHash(StandUpFromChestStateName);
        resetHash = engine::Animator::StringToHash(ResetStateName);
    }
    controlledAnimator = animator;
    if (controlledAnimator != nullptr) {
        // An enabled animator would write the bones each frame and fight the physics that moves
        // them in the Ragdoll state.
        controlledAnimator->SetEnabled(false);
    }
    rootTransform = transform;
    helper = modelHelper;
    if (helper != nullptr) {
        for (const Common::BodyBone& bone : helper->BodyBones) {
            bodyParts.push_back({bone, {}, engine::Quaternion::Identity()});
            // The velocity list stops at four bodies, the length of BonesForCheckVelocity. Bones
            // outside that list still become body parts for the blend but need no rigid body.
            if (rBodiesForCheckVelocity.size() >= BonesForCheckVelocity.size() ||
                std::find(BonesForCheckVelocity.begin(), BonesForCheckVelocity.end(), bone.BoneType) ==
                    BonesForCheckVelocity.end()) {
                continue;
            }
            engine::Transform* boneTransform = bone.Transform.Get();
            engine::Rigidbody* body =
                boneTransform != nullptr ? boneTransform->GetSceneObject()->GetComponent<engine::Rigidbody>() : nullptr;
            if (body == nullptr) {
                throw std::runtime_error("Not found rigidbody on ragdoll bone '" + engine::EnumText(bone.BoneType) + "'.");
            }
            rBodiesForCheckVelocity.push_back(body);
        }
        hips = helper->GetBoneTransform(engine::HumanoidBone::Hips);
    }
    // Counting starts at construction, so the first stand-up can come one second later at the
    // earliest.
    knockdownTime = engine::Time::GameTime();
    currentState = RagdollState::Ragdoll;
    layerMask = groundedLayerMask;
    // Down, physics drives the bones (ragdoll models are authored with animated bodies).
    SetBodiesKinematic(false);
}

// Returns null without a root transform; the rest check and the room check then both answer false.
engine::PhysicsWorld* BaseRagdollController::World() const
{
    return rootTransform != nullptr ? engine::PhysicsWorld::For(rootTransform->GetSceneObject()->GetEngine()) : nullptr;
}

// A linear search in BodyBones order. Only a missing entry throws; an entry whose handle is empty
// returns null.
engine::Transform* BaseRagdollController::GetBoneTransform(engine::HumanoidBone boneType) const
{
    for (const BodyPart& part : bodyParts) {
        if (part.Bone.BoneType == boneType) {
            return part.Bone.Transform.Get();
        }
    }
    throw std::runtime_error("Can't found bone transform with type " + engine::EnumText(boneType) + ".");
}

void BaseRagdollController::ProcessUpdate()
{
    // The rest check does not look at the state. While a stand-up is already running,
    // SetStandUpState(true) returns without touching the stored pose.
    if (CheckStandUpAbility() && AdditionalStandUpCondition()) {
        if (IsHaveSpaceForStandUp()) {
            SetStandUpState(true);
        } else {
            OnFailWakeupAttempt();
            // Restarts the one-second wait after a failed attempt. Without it the attempt would
            // fail again on the next frame and the owner would be notified every frame.
            knockdownTime = engine::Time::GameTime();
        }
    }
    // The clock starts when the blend has finished, not when the stand-up began. With 0.1 s of
    // transition, 0.5 s of blend and 1.25 s here, the whole stand-up takes a little over 1.85 s.
    if (currentState == RagdollState::Anim &&
        engine::Time::GameTime() - enterInAnimStateTime > StandUpFromBackAnimationLength) {
        if (controlledAnimator != nullptr) {
            controlledAnimator->SetEnabled(false);
        }
        // Must stay the last statement: the owner may give up this controller and start another
        // actor inside the call.
        EndStandUp();
    }
}

bool BaseRagdollController::CheckStandUpAbility()
{
    if (engine::Time::GameTime() - knockdownTime < MinTimeInRagdollState) {
        return false;
    }
    // One checked bone faster than 0.1 is enough to keep the body down, so a swinging leg delays
    // the stand-up even when the hips are still.
    for (const engine::Rigidbody* body : rBodiesForCheckVelocity) {
        if (body->Velocity().Magnitude() > MinVelocityForStandUp) {
            return false;
        }
    }
    engine::PhysicsWorld* world = World();
    if (world == nullptr || hips == nullptr) {
        return false;
    }
    // The ray starts inside the body and has no layer filter, so it can hit the body's own
    // colliders. The loop skips those and triggers, and needs one foreign solid collider within
    // 1.5 below the hips.
    const int count = world->RaycastAll({hips->Position(), Down()}, GroundCheckRayLength, rHit);
    for (int i = 0; i < count; ++i) {
        const engine::Collider* collider = rHit[static_cast<std::size_t>(i)].collider;
        if (collider != nullptr && !collider->IsTrigger() && !collider->GetTransform()->IsChildOf(rootTransform)) {
            return true;
        }
    }
    return false;
}

bool BaseRagdollController::IsHaveSpaceForStandUp()
{
    engine::PhysicsWorld* world = World();
    if (world == nullptr || hips == nullptr) {
        return false;
    }
    // The box starts 0.2 above the hips, turned like the hips, and sweeps 2 straight up in world
    // space whichever way the body lies.
    const engine::Vector3 center = hips->Position() + engine::Vector3::Up() * 0.2f;
    int count = world->BoxCastAll(center, BoxCastSize, hips->Rotation(), engine::Vector3::Up(), BoxCastLength, castResults);
    // The array has 16 slots, of which 15 are used. A count of 16 therefore means that more than
    // 15 colliders were hit; it is logged and only the first 15 are examined.
    constexpr int kept = static_cast<int>(std::tuple_size_v<decltype(castResults)>) - 1;
    if (count > kept) {
        engine::Log::Warning("Contacts count greater than results array length!");
        count = kept;
    }
    for (int i = 0; i < count; ++i) {
        const engine::Collider* collider = castResults[static_cast<std::size_t>(i)].collider;
        if (collider == nullptr || collider->IsTrigger()) {
            continue;
        }
        // A single solid collider outside the root's hierarchy blocks the stand-up; no hits at all
        // means there is room.
        if (!collider->GetTransform()->IsChildOf(rootTransform)) {
            return false;
        }
    }
    return true;
}

void BaseRagdollController::SetBodiesKinematic(bool kinematic)
{
    if (helper == nullptr) {
        return;
    }
    for (const auto& handle : helper->Rigidbodies) {
        if (engine::Rigidbody* body = handle.Get()) {
            body->SetIsKinematic(kinematic);
        }
    }
}

void BaseRagdollController::SetStandUpState(bool standUp)
{
    if (standUp) {
        // Only a lying body can start to stand. A second start during the blend would replace the
        // stored ragdoll pose with a half-blended one.
        if (currentState != RagdollState::Ragdoll) {
            return;
        }
        standUpStartTime = engine::Time::GameTime();
        if (controlledAnimator != nullptr) {
            controlledAnimator->SetEnabled(true);
        }
        currentState = RagdollState::BlendToAnim;
        // Physics has to let go of the bones before their pose is stored, otherwise it would go on
        // moving them against the blend.
        SetBodiesKinematic(true);
        for (BodyPart& part : bodyParts) {
            if (engine::Transform* bone = part.Bone.Transform.Get()) {
                // The pose is kept in world space, so it stays where the body lay even when
                // PlaceBody moves the root under it.
                part.StoredPoistion = bone->Position();
                part.StoredRotation = bone->Rotation();
            }
        }
        // The midpoint of the toes and the head position record where the body lay and which way
        // it pointed; PlaceBody lines the animated body up with them.
        rdFeetPosition = (GetBoneTransform(engine::HumanoidBone::LeftToes)->Position() +
                          GetBoneTransform(engine::HumanoidBone::RightToes)->Position()) *
                         0.5f;
        rdHeadPosition = GetBoneTransform(engine::HumanoidBone::Head)->Position();
        rdHipsPosition = GetBoneTransform(engine::HumanoidBone::Hips)->Position();
        // Hips facing down or exactly level count as lying on the chest. A forward y of -0.8 gives
        // true, 0.3 gives false.
        standUpFromChest = GetBoneTransform(engine::HumanoidBone::Hips)->Forward().y <= 0.0f;
        if (controlledAnimator != nullptr) {
            // The flag goes in before the trigger, so the animator knows which stand-up to take
            // when the trigger fires.
            controlledAnimator->SetBool(standUpFromChestHash, standUpFromChest);
            controlledAnimator->SetTrigger(standUpHash);
        }
        return;
    }
    // A body that is already down keeps its knockdown time, so repeated calls do not lengthen the
    // wait.
    if (currentState == RagdollState::Ragdoll) {
        return;
    }
    if (controlledAnimator != nullptr) {
        controlledAnimator->SetTrigger(resetHash);
        controlledAnimator->SetEnabled(false);
    }
    // Hands the bones back to physics once the animator is off, then restarts the one-second wait,
    // since this is a new fall.
    SetBodiesKinematic(false);
    knockdownTime = engine::Time::GameTime();
    currentState = RagdollState::Ragdoll;
}

float BaseRagdollController::BlendWeight() const
{
    if (currentState == RagdollState::Ragdoll) {
        return 1.0f;
    }
    if (currentState == RagdollState::Anim) {
        return 0.0f;
    }
    const float elapsed = engine::Time::GameTime() - standUpStartTime;
    // Held at 1 for the first 0.1 s, then falls linearly to 0 over 0.5 s. At 0.05 s the raw value
    // 1.1 is clamped to 1, at 0.35 s the weight is 0.5, and from 0.6 s on it is 0.
    return engine::Mathf::Clamp01(1.0f - (elapsed - StandUpTransitionTime) / BlendTime);
}

// Moves and turns the root so that the animated body stands where the ragdoll lay: first the feet
// are matched and dropped to the ground, then the feet-to-head direction is matched.
void BaseRagdollController::PlaceBody()
{
    const engine::Vector3 animatedFeet = (GetBoneTransform(engine::HumanoidBone::LeftToes)->Position() +
                                          GetBoneTransform(engine::HumanoidBone::RightToes)->Position()) *
                                         0.5f;
    // Shifts the root by the gap between the two pairs of feet. With the root at x 2, the animated
    // toes at x 3 and the ragdoll toes at x 5, the root goes to x 4.
    const engine::Vector3 shifted = rootTransform->Position() + (rdFeetPosition - animatedFeet);
    engine::Vector3 placed = shifted;
    if (engine::PhysicsWorld* world = World()) {
        engine::QueryFilter filter;
        filter.layerMask = layerMask;
        engine::RaycastHit hit;
        // The ray starts 1 above the shifted point and is 5 long, so it finds ground from 1 above
        // to 4 below. Without a hit the shifted point is used as it is.
        if (world->Raycast({shifted + engine::Vector3::Up(), Down()}, RayCastLength, &hit, filter)) {
            placed = hit.point;
        }
    }
    rootTransform->SetPosition(placed + engine::Vector3::Up() * GetUpOffset());

    const engine::Vector3 animatedFeetMid = (GetBoneTransform(engine::HumanoidBone::LeftFoot)->Position() +
                                             GetBoneTransform(engine::HumanoidBone::RightFoot)->Position()) *
                                            0.5f;
    // A difference between two bones of the same body, so the move of the root just above does not
    // change it.
    const engine::Vector3 animatedDirection =
        Flat(GetBoneTransform(engine::HumanoidBone::Head)->Position() - animatedFeetMid).Normalized();
    const engine::Vector3 storedDirection = Flat(rdHeadPosition - rdFeetPosition).Normalized();
    rootTransform->SetRotation(rootTransform->Rotation() * engine::Quaternion::FromToRotation(animatedDirection, storedDirection));
}

void BaseRagdollController::ProcessLateUpdate()
{
    if (currentState != RagdollState::BlendToAnim || rootTransform == nullptr) {
        return;
    }
    const float elapsed = engine::Time::GameTime() - standUpStartTime;
    // The animated pose changes while the animator moves into the stand-up, so the root is placed
    // again each frame of the first 0.1 s. The weight is still 1 then, which hides these jumps
    // behind the stored pose.
    if (elapsed <= StandUpTransitionTime) {
        PlaceBody();
    }
    const float weight = BlendWeight();
    for (const BodyPart& part : bodyParts) {
        engine::Transform* bone = part.Bone.Transform.Get();
        if (bone == nullptr) {
            continue;
        }
        // Only the hips get a position; the other bones hang from them and need rotations alone,
        // which keeps the limb lengths intact.
        if (part.Bone.BoneType == engine::HumanoidBone::Hips) {
            bone->SetPosition(engine::Vector3::Lerp(bone->Position(), part.StoredPoistion, weight));
        }
        // These are world rotations, so a parent handled after its child would turn that child
        // again; the order of BodyBones matters.
        bone->SetRotation(engine::Quaternion::Slerp(bone->Rotation(), part.StoredRotation, weight));
    }
    // The exact comparison works because the clamp returns exactly 0 once the blend time has
    // passed. The root then keeps its yaw and loses any tilt.
    if (weight == 0.0f) {
        const engine::Vector3 euler = rootTransform->EulerAngles();
        rootTransform->SetEulerAngles(engine::Vector3(0.0f, euler.y, 0.0f));
        if (controlledAnimator != nullptr) {
            // Clears a trigger the animator has not used up, so it cannot start a second stand-up
            // later.
            controlledAnimator->ResetTrigger(standUpHash);
        }
        enterInAnimStateTime = engine::Time::GameTime();
        currentState = RagdollState::Anim;
    }
}

} // namespace Zumbra::Velk::Mission::PlayerActors
