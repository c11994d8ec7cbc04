#pragma once

// One melee move of a fighter: its striking distance, the hit and idle clips, the moment of the hit
// within the hit clip, and the bone the hit comes from. Melee weapon records carry lists of them.

#include "engine/animation/HumanoidSkeleton.h"
#include "engine/assets/Asset.h"
#include "engine/math/Vector.h"
#include "game/framework/common/ZumbraUtils.h"

#include <string>

namespace engine {
class AnimationAssetLibrary;
}

namespace Zumbra::Velk::Mission::NPC {

class MeleeFightMoveInfo : public engine::Asset {
    ENGINE_TYPE(MeleeFightMoveInfo, engine::Asset)

public:
    RangedFloat moveTimeInterval;
    /// Where in the hit clip the hit lands (0..1 of its length).
    float hitTimePercent = 0.5f;
    /// Where in the hit clip the attack ends (0..1 of its length).
    float animationTimePercent = 0.9f;
    /// The striking distance, metres.
    float moveShift = 0.0f;
    float moveAngle = 0.0f;
    /// Clip references ("procedural:Punch" or a content path to a clip file).
    std::string hitAnimation;
    std::string idleAnimation;
    engine::HumanoidBone attackBone = engine::HumanoidBone::Hips;
    /// The hit point in the attack bone's space.
    engine::Vector3 attackBoneOffset;

    float GetMinShiftTime() const { return moveTimeInterval.minValue; }
    float GetMaxShiftTime() const { return moveTimeInterval.maxValue; }
    float GetAngle() const { return moveAngle; }
    float GetShift() const { return moveShift; }
    float GetHitTimePercent() const { return hitTimePercent; }
    const std::string& HitAnimation() const { return hitAnimation; }
    const std::string& IdleAnimation() const { return idleAnimation; }
    engine::HumanoidBone GetAttackBone() const { return attackBone; }
    const engine::Vector3& GetAttackBoneOffset() const { return attackBoneOffset; }

    /// Seconds into the hit clip at which the hit lands; 0, with an error logged, when the move has no
    /// hit clip or its clip cannot be loaded from `clips`.
    float GetHitTime(engine::AnimationAssetLibrary& clips) const;
    /// Seconds into the hit clip at which the attack ends; 0 on the same failures as GetHitTime.
    float GetAnimationEndTime(engine::AnimationAssetLibrary& clips) const;
    /// The move's name in messages: its file name without the folder and ".asset.json"; empty when embedded.
    std::string Name() const;

private:
    float HitClipLength(engine::AnimationAssetLibrary& clips) const;
};

} // namespace Zumbra::Velk::Mission::NPC
