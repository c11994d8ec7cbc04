#pragma once

// The player's hands and feet on a vehicle seat: a weight that fades between two values over a time, and the
// seat's IK targets. The driving actor fades it in; the getting-out actor takes it over and fades it out.

#include "engine/core/Handle.h"
#include "game/player/bodies/PlayerPresenters.h"

namespace engine {
class Animator;
}

namespace Zumbra::Velk::Mission::Vehicle {

class HumanoidInVehicleIKController {
public:
    void SetAnimator(engine::Animator* animator);
    void SetIKTargets(const Player::HumanoidIKFollowTargets& targets);
    /// Fades from `from` to `to` over smoothTime seconds starting now.
    void SetIKWeight(float smoothTime, float from, float to);
    void StartIKControl(float smoothTime) { SetIKWeight(smoothTime, 0.0f, 1.0f); }
    void StopIkControl(float smoothTime) { SetIKWeight(smoothTime, 1.0f, 0.0f); }
    /// Updates the weight, then poses the hands, feet and hints on the targets that are set.
    void ProcessPlayerAnimatorIK(int layerIndex);

    float IKWeight() const { return ikWeight; }

private:
    float smoothTime = 0.0f;
    float startTime = 0.0f;
    float fromIKWeight = 0.0f;
    float toIKWeight = 0.0f;
    float ikWeight = 0.0f;
    Player::HumanoidIKFollowTargets targets;
    bool hasTargets = false;
    engine::Handle<engine::Animator> animator;
};

} // namespace Zumbra::Velk::Mission::Vehicle
