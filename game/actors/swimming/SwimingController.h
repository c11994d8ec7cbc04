#pragma once

// The swimmer's locomotion and the search for a ledge to climb out onto.

#include "engine/animation/Animator.h"
#include "engine/math/Vector.h"
#include "game/world/IWaterManager.h"

#include <cstdint>

namespace engine {
class Rigidbody;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Mission::PlayerActors {

/// The input of one swimming frame.
struct SwimMovementInput {
    float ForwardInput = 0.0f;
    float SideInput = 0.0f;
    bool SprintInput = false;
    float DiveInput = 0.0f;
    engine::Vector3 LookDirection;
};

/// Moves the body on the surface and under water relative to the camera, keeps it below the height it
/// started at, and plays the climb-out jump onto a ledge.
class SwimingController {
public:
    static constexpr float swimSpeed = 2.0f;
    static constexpr float speedUpValue = 1.5f;
    static constexpr float dampTime = 0.1f;
    static constexpr float minExtraTurnSpeed = 180.0f;
    static constexpr float maxExtraTurnSpeed = 360.0f;
    static constexpr const char* JumpStateName = "Jump";

    SwimingController();

    /// The animator applies root motion; the swimmer may not rise above the body's height or the ocean level.
    void Init(engine::Rigidbody* rigidbody, engine::Transform* transform, engine::Animator* animator, float oceanLevel);
    void DeInit() {}
    /// Once per frame. A rising dive above the start height is cut to 0 in the record too.
    void MoveProcess(SwimMovementInput& input, Water::WaterInteractionType interactType);
    /// Stops the body and plays the climb-out, placing the avatar target on jumpTarget over the given part
    /// of the animation; the climb lasts `time` seconds.
    void Jump(engine::AvatarTarget avatarTarget, float startNormalTime, float targetNormalTime,
              const engine::Vector3& jumpTarget, float time);
    bool IsJumping() const { return jumpTime > 0.0f; }
    void SetAdditionalSpeed(float speed) { additionalSpeed = speed; }
    float StartPosY() const { return startPosY; }

private:
    engine::Rigidbody* controlledRigidbody = nullptr;
    engine::Transform* controlledTransform = nullptr;
    engine::Animator* controlledAnimator = nullptr;
    float startPosY = 0.0f;
    float additionalSpeed = 0.0f;
    Water::WaterInteractionType currentInteractType = Water::WaterInteractionType::None;
    float jumpTime = -1.0f;
    engine::MatchTargetSettings match;
    bool isMatchTargeted = false;

    static int speedHash;
    static int isDeepHash;
    static int swimAnimSpeedHash;
    static int jumpStateHash;
};

/// Finds where a swimmer can climb out: room above and ahead at head height, and a ledge just over the
/// water with room to stand on it.
class WaterExitPointFinder {
public:
    static constexpr float MaxHeightOverWaterExit = 1.0f;
    static constexpr float ForwardOffset = 0.5f;
    static constexpr float GroundCastRadius = 0.25f;
    static constexpr float CorrectionExitOffset = 0.2f;
    static constexpr float CheckExitCastHeight = 1.5f;
    static constexpr float CorrectionOffsetStandCapsule = 0.3f;

    void Init(engine::Transform* transform, std::uint32_t layerMask);
    /// True with the standing point in exit when a ledge in front passes every test; exit is the point on
    /// the surface under the body otherwise.
    bool CheckExitOverWater(float waterHeight, engine::Vector3& exit) const;

private:
    std::uint32_t mask = 0;
    engine::Transform* humanTransform = nullptr;
};

} // namespace Zumbra::Velk::Mission::PlayerActors
