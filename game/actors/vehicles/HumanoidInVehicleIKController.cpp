/*
 * Turns a timed fade into animator IK weights for a seated body. The setters just store the
 * animator, the targets and the fade values; ProcessPlayerAnimatorIK() does the work, and it does
 * nothing until both an animator and targets are present.
 */
#include "game/actors/vehicles/HumanoidInVehicleIKController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace Zumbra::Velk::Mission::Vehicle {

void HumanoidInVehicleIKController::SetAnimator(engine::Animator* value) { animator = engine::Handle<engine::Animator>(value); }

void HumanoidInVehicleIKController::SetIKTargets(const Player::HumanoidIKFollowTargets& value)
{
    targets = value;
    hasTargets = true;
}

// ikWeight itself changes only in the next IK pass. A new fade begins at `from` whatever the
// current weight is, so pass that weight to continue without a jump.
void HumanoidInVehicleIKController::SetIKWeight(float time, float from, float to)
{
    smoothTime = time;
    fromIKWeight = from;
    toIKWeight = to;
    startTime = engine::Time::GameTime();
}

void HumanoidInVehicleIKController::ProcessPlayerAnimatorIK(int)
{
    engine::Animator* target = animator.Get();
    if (!hasTargets || target == nullptr) {
        return;
    }
    // A time of zero or less goes straight to the end value and avoids a division by zero. Fading
    // 1 to 0 over 0.5 s, 0.2 s after the start t is 0.4 and the weight 0.6.
    const float t = smoothTime <= 0.0f ? 1.0f : std::clamp((engine::Time::GameTime() - startTime) / smoothTime, 0.0f, 1.0f);
    ikWeight = fromIKWeight + (toIKWeight - fromIKWeight) * t;
    using engine::AvatarIKGoal;
    using engine::AvatarIKHint;
    const std::pair<AvatarIKGoal, const engine::Handle<engine::Transform>*> goals[] = {
        {AvatarIKGoal::RightHand, &targets.RightHand},
        {AvatarIKGoal::LeftHand, &targets.LeftHand},
        {AvatarIKGoal::RightFoot, &targets.RightFoot},
        {AvatarIKGoal::LeftFoot, &targets.LeftFoot},
    };
    for (const auto& [goal, handle] : goals) {
        // A limb without a target is skipped, so nothing is written for its goal.
        if (engine::Transform* t2 = handle->Get()) {
            target->SetIKPositionWeight(goal, ikWeight);
            target->SetIKRotationWeight(goal, ikWeight);
            target->SetIKPosition(goal, t2->Position());
            target->SetIKRotation(goal, t2->Rotation());
        }
    }
    const std::pair<AvatarIKHint, const engine::Handle<engine::Transform>*> hints[] = {
        {AvatarIKHint::LeftKnee, &targets.LeftKnee},
        {AvatarIKHint::RightKnee, &targets.RightKnee},
        {AvatarIKHint::LeftElbow, &targets.LeftElbow},
        {AvatarIKHint::RightElbow, &targets.RightElbow},
    };
    for (const auto& [hint, handle] : hints) {
        if (engine::Transform* t2 = handle->Get()) {
            target->SetIKHintPositionWeight(hint, ikWeight);
            target->SetIKHintPosition(hint, t2->Position());
        }
    }
}

} // namespace Zumbra::Velk::Mission::Vehicle
