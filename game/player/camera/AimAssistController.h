#pragma once

// The aim assist: a tap on a person swings the camera towards the tapped point within half a second, and
// while the crosshair rests on a person the horizontal look slows down and follows small sideways drifts.
// It only rewrites the look input the manager hands to the active behaviour.

#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "engine/render/components/Camera.h"
#include "game/framework/data/Dialing.h"
#include "game/player/ICameraManager.h"

namespace Zumbra::Velk::Mission::Camera {

class AimAssistController final : public IAimAssistManager {
public:
    static constexpr float MaxAngleDiffForAssist = 2.0f;
    static constexpr float LookToTapPointPeriod = 0.5f;

    /// The owner, the managers that answer whether an id is an NPC or a pedestrian (either may be none)
    /// and the game camera.
    AimAssistController(ICameraManager& cameraManager, const RuntimeID::ICheckID* npcManager,
                        const RuntimeID::ICheckID* pedestrianManager, engine::Camera* gameCamera);

    /// A tap on the screen: starts a tap turn when it lands on a person and none runs.
    void ClickedOnScreen(const engine::Vector3& screenPoint) override;
    /// Once per physics step, after the focus ray: locks on, follows or breaks.
    void ProcessCameraFocus();
    /// Once per frame: the look input, rewritten by the tap turn and the lock; needUseRawInput marks an
    /// exact angular step. With no time passing (or no look speed) the input passes unchanged.
    engine::Vector2 GetCorrectedInput(engine::Vector2 input, bool& needUseRawInput);
    /// Drops the lock.
    void BreakLocking();
    /// Same as ProcessCameraFocus; nothing calls it.
    void ProcessFixedupdate() { ProcessCameraFocus(); }

    bool IsTargetLocked() const { return isTargetLocked; }
    int LockTargetID() const { return lockTargetID; }
    int TapTargetID() const { return tapTargetID; }
    engine::Vector3 DirToLockTarget() const { return dirToLockTarget; }
    engine::Vector3 LastDirToLockTarget() const { return lastDirToLockTarget; }

private:
    bool IsNpc(int id) const { return npcManager != nullptr && npcManager->IsContainsID(id); }
    bool IsPedestrian(int id) const { return pedestrianManager != nullptr && pedestrianManager->IsContainsID(id); }

    ICameraManager& cameraManager;
    const RuntimeID::ICheckID* npcManager;
    const RuntimeID::ICheckID* pedestrianManager;
    engine::Handle<engine::Camera> gameCamera;
    bool isTargetLocked = false;
    int lockTargetID = 0;
    engine::Vector3 dirToLockTarget;
    engine::Vector3 lastDirToLockTarget;
    int tapTargetID = -1;
    engine::Vector3 tapPoint;
    float tapTime = 0.0f;
};

} // namespace Zumbra::Velk::Mission::Camera
