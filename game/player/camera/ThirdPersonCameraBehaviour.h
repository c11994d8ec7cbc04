#pragma once

// The third-person camera of the player on foot, and its swimming variant: look input turns it, it follows
// the moving player at a fixed rotation, swings behind the player after a while without look input, and
// keeps out of walls through the camera dummy.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "game/player/ICameraManager.h"
#include "game/player/camera/CameraManager.h"
#include "game/player/camera/CameraRotation.h"
#include "game/player/camera/FollowCameraCore.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace Zumbra::Velk::Mission::Camera {

class ThirdPersonCameraBehaviour : public engine::Component, public ICameraBehaviour, public IFOVControlled {
    ENGINE_COMPONENT(ThirdPersonCameraBehaviour, engine::Component)

public:
    static constexpr float MoveThreshold = 0.0001f;
    static constexpr float InputThreshold = 0.0001f;
    static constexpr float SmoothChangeDistancePeriod = 0.5f;

    /// A named configuration.
    struct Config {
        ENGINE_TYPE(Config, void)

        std::string ConfigType;
        bool EnableAutoRotation = false;
        /// Metres added to the distance.
        float AdditionalDistance = 0.0f;
    };

    ThirdPersonCameraBehaviour() = default;

    // ---- scene fields ----
    Config defaultConfig{"Default", true, 0.0f};
    /// Pivot offset from the target: x to the right of the view, y up, z along the view.
    engine::Vector3 headOffset{0.0f, 1.6f, 0.0f};
    /// Sideways shift of the camera (towards the left of the view).
    float rightOffset = 0.0f;
    /// Camera distance behind the pivot.
    float distance = 4.0f;
    float rotationSpeed = 10.0f;
    /// Seconds of target movement without look input before the camera swings behind it.
    float rotateToTargetTimeOut = 3.0f;
    engine::AnimationCurve xSpeed = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve ySpeed = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float speedMultiplier = 1.0f;
    float yLimitMax = 60.0f;
    float yLimitMin = -40.0f;
    CameraFovControllerSettings cameraFovControllerSettings;
    std::vector<Config> configs;

    // ---- ICameraBehaviour ----
    const CameraPosture& ProceedCameraPosture(engine::Transform* target, const CameraPosture& currentPosture,
                                              const engine::Vector2& input, bool useRawInput) override;
    const std::string& GetName() const override;
    void OnActivate(const CameraBehaviourReferences& references, engine::Transform* target) override;
    void OnDeactivate() override;
    void SetNewTarget(engine::Transform* target) override;
    void SetTargetBounds(const engine::Vector3&, const engine::Vector3&) override {}
    void SetConfig(std::string_view configName, bool onActivate) override;
    float GetSpeedMultipler() const override { return core.SpeedMult(); }
    bool IsNeedAimAssist() const override { return true; }
    bool IsModeForPlayer() const override { return true; }
    const CameraFovControllerSettings& GetCameraFovControllerSettings() const override
    {
        return cameraFovControllerSettings;
    }

    /// Eases the distance addition towards the configuration's, active or not.
    void OnUpdate() override;

    const Config& CurrentConfig() const { return currentConfig; }
    float CurrentAdditionalDistance() const { return currentAdditionalDistance; }
    float EffectiveDistance() const { return distance + currentAdditionalDistance; }
    float RotationTimeOutTimer() const { return core.RotationTimeOutTimer(); }
    const InputRotation& Angles() const { return core.Angles(); }

protected:
    engine::Handle<engine::Transform> TargetTransform;

private:
    engine::Quaternion CalculateCameraRotationByTarget(const engine::Quaternion& currentRotation, float deltaTime) const;

    FollowCameraCore core;
    Config currentConfig;
    float currentAdditionalDistance = 0.0f;
    float smoothChangeDistanceTimer = 0.0f;
};

/// The third-person camera held above the water surface, or below it while the target is under water.
class SwimmingCameraBehaviour final : public ThirdPersonCameraBehaviour {
    ENGINE_COMPONENT(SwimmingCameraBehaviour, ThirdPersonCameraBehaviour)

public:
    static constexpr float WaterOffset = 0.5f;

    const CameraPosture& ProceedCameraPosture(engine::Transform* target, const CameraPosture& currentPosture,
                                              const engine::Vector2& input, bool useRawInput) override;
    const std::string& GetName() const override;
    void OnActivate(const CameraBehaviourReferences& references, engine::Transform* target) override;

private:
    Water::IWaterManager* waterManager = nullptr;
    CameraPosture heldPosture;
};

} // namespace Zumbra::Velk::Mission::Camera
