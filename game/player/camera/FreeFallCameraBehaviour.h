#pragma once

// The cameras of the falling and the gliding player: the third-person camera's way of following, with every
// offset from a named configuration, a line-of-sight test that ignores the player's own colliders and starts
// from the player's box once one is set, and for the parachute a lean with the glider and a drift with the
// steering.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "game/player/ICameraManager.h"
#include "game/player/camera/CameraManager.h"
#include "game/player/camera/CameraRotation.h"
#include "game/player/camera/FollowCameraCore.h"

#include <string>
#include <string_view>
#include <vector>

namespace Zumbra::Velk::Mission::Camera {

class FreeFallCameraBehaviour : public engine::Component, public ICameraBehaviour, public IFOVControlled {
    ENGINE_COMPONENT(FreeFallCameraBehaviour, engine::Component)

public:
    static constexpr float MoveThreshold = 0.0001f;
    static constexpr float InputThreshold = 0.0001f;
    static constexpr float SmoothChangeDistancePeriod = 0.5f;

    struct Config {
        ENGINE_TYPE(Config, void)

        std::string ConfigType;
        bool EnableAutoRotation = false;
        float AdditionalDistance = 0.0f;
        /// Pivot offset from the target: x to the right of the view, y up, z along the view.
        engine::Vector3 TargetOffset;
        /// Added to the target's forward direction when the camera swings behind it.
        engine::Vector3 CameraOffset;
        /// Parachute only: the largest sideways (x) and vertical (y) drift of the camera.
        engine::Vector3 CameraOffsetBounds;
        /// Added to RotationSpeed in the free-fall swing.
        float RotationSpeedDifference = 0.0f;
    };

    FreeFallCameraBehaviour() = default;

    // ---- scene fields ----
    float Distance = 5.0f;
    float RotationSpeed = 10.0f;
    float RotateToTargetTimeOut = 3.0f;
    std::vector<Config> Configs;
    engine::AnimationCurve xSpeed = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve ySpeed = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float speedMultiplier = 1.0f;
    float yLimitMax = 70.0f;
    float yLimitMin = -40.0f;
    CameraFovControllerSettings cameraFovControllerSettings;
    Config defaultConfig{"Default", true, 0.0f, {0.0f, 1.5f, 0.0f}, {0.0f, 0.5f, 0.0f}, {}, 0.0f};

    // ---- ICameraBehaviour ----
    const CameraPosture& ProceedCameraPosture(engine::Transform* target, const CameraPosture& currentPosture,
                                              const engine::Vector2& input, bool useRawInput) override;
    const std::string& GetName() const override;
    void OnActivate(const CameraBehaviourReferences& references, engine::Transform* target) override;
    void OnDeactivate() override;
    void SetNewTarget(engine::Transform* target) override;
    /// The target's box (centre and size in its own space); the line of sight then starts from it.
    void SetTargetBounds(const engine::Vector3& center, const engine::Vector3& bounds) override;
    void SetConfig(std::string_view configName, bool onActivate) override;
    float GetSpeedMultipler() const override { return core.SpeedMult(); }
    bool IsNeedAimAssist() const override { return true; }
    bool IsModeForPlayer() const override { return true; }
    const CameraFovControllerSettings& GetCameraFovControllerSettings() const override
    {
        return cameraFovControllerSettings;
    }
    void OnUpdate() override;

    const Config& CurrentConfig() const { return currentConfig; }
    float EffectiveDistance() const { return Distance + currentAdditionalDistance; }
    bool HasBounds() const { return isHaveBounds; }
    /// The point the last line-of-sight test started from.
    const engine::Vector3& LastCheckPoint() const { return lastCheckPoint; }

protected:
    /// The camera's offset from the pivot for this rotation.
    virtual engine::Vector3 GetOffset(const engine::Quaternion& rotation, float deltaTime);
    /// The swing behind the target.
    virtual engine::Quaternion CalculateCameraRotationByTarget(const engine::Quaternion& currentRotation, float deltaTime);
    /// The look rotation along the target's forward plus the configuration's camera offset.
    engine::Quaternion SwingGoal() const;

    engine::Handle<engine::Transform> TargetTransform;
    Config currentConfig;

private:
    engine::Vector3 CheckPoint(const engine::Vector3& pivot, const engine::Vector3& cameraPosition) const;

    FollowCameraCore core;
    bool isHaveBounds = false;
    engine::Vector3 minBoundsExtents;
    engine::Vector3 maxBoundsExtents;
    float currentAdditionalDistance = 0.0f;
    float smoothChangeDistanceTimer = 0.0f;
    engine::Vector3 lastCheckPoint;
};

class ParachuteCameraBehaviour final : public FreeFallCameraBehaviour {
    ENGINE_COMPONENT(ParachuteCameraBehaviour, FreeFallCameraBehaviour)

public:
    const std::string& GetName() const override;
    /// Also listens to the steering channels.
    void OnActivate(const CameraBehaviourReferences& references, engine::Transform* target) override;
    void OnDeactivate() override;

    /// The smoothed drift of the camera in its own frame.
    const engine::Vector3& Drift() const { return oldOffset; }

protected:
    engine::Vector3 GetOffset(const engine::Quaternion& rotation, float deltaTime) override;
    engine::Quaternion CalculateCameraRotationByTarget(const engine::Quaternion& currentRotation, float deltaTime) override;

private:
    void OnHorizontalMove(const float& value) { actorMoveInput.x = value; }
    void OnVerticalMove(const float& value) { actorMoveInput.y = -value; }

    Velk::Common::Input::IInputManager* inputManager = nullptr;
    engine::Vector2 actorMoveInput;
    engine::Vector3 oldOffset;
};

} // namespace Zumbra::Velk::Mission::Camera
