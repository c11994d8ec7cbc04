#pragma once

// The cameras of the player's vehicles: the car camera (cars, motorbikes, bicycles, aircraft) swings in
// behind the vehicle on activation, turns back towards the direction of travel a second after the last look
// input and trails the vehicle; its water variant keeps off the surface; the tank camera (tank, helicopter)
// turns by look input only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "game/player/ICameraManager.h"
#include "game/player/camera/CameraManager.h"
#include "game/player/camera/ThirdPersonCameraBehaviour.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zumbra::Velk::Mission::Camera {

class ThirdPersonCarCameraBehaviour : public engine::Component, public ICameraBehaviour, public IFOVControlled {
    ENGINE_COMPONENT(ThirdPersonCarCameraBehaviour, engine::Component)

public:
    static constexpr float RotationThreshold = 0.0001f;
    static constexpr float MoveThreshold = 0.0001f;
    static constexpr float OnActivateRotatePeriod = 1.0f;
    static constexpr float TimeBeforeAutoRotation = 1.0f;
    static constexpr float ClippingSafeOffset = 0.2f;
    static constexpr float MinObstacleOffsetDifForLerp = 0.3f;
    static constexpr float ObstacleOfssetLerpSpeed = 2.0f;

    /// The settings of one vehicle (its configuration id).
    struct CarCameraConfig {
        ENGINE_TYPE(CarCameraConfig, void)

        std::string ConfigName;
        /// Added to the base offset.
        engine::Vector3 AdditionalOffset;
        /// Added to the look direction when the camera turns behind the vehicle by itself.
        engine::Vector3 AdditionalDefaultRotation;
    };

    ThirdPersonCarCameraBehaviour() = default;

    // ---- scene fields ----
    /// y: the pivot's height above the vehicle; z: the camera's distance behind the pivot.
    engine::Vector3 cameraTargetOffset{0.0f, 2.0f, 6.0f};
    /// Metres per second above which the trailing catches up faster in proportion.
    float maxSpeedForElongation = 5.0f;
    engine::AnimationCurve xSpeed = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve ySpeed = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float speedMult = 1.0f;
    float yLimitMax = 60.0f;
    float yLimitMin = -20.0f;
    std::vector<CarCameraConfig> configs;
    CameraFovControllerSettings cameraFovControllerSettings;
    CarCameraConfig defaultConfig{"DefaultConfig", {}, {}};

    // ---- ICameraBehaviour ----
    const CameraPosture& ProceedCameraPosture(engine::Transform* target, const CameraPosture& currentPosture,
                                              const engine::Vector2& input, bool useRawInput) override;
    const std::string& GetName() const override;
    void OnActivate(const CameraBehaviourReferences& references, engine::Transform* target) override;
    void OnDeactivate() override;
    void SetNewTarget(engine::Transform* target) override;
    void SetTargetBounds(const engine::Vector3& center, const engine::Vector3& bounds) override;
    void SetConfig(std::string_view configName, bool onActivate) override;
    float GetSpeedMultipler() const override { return inputParameters ? inputParameters->SpeedMult : speedMult; }
    bool IsNeedAimAssist() const override { return false; }
    bool IsModeForPlayer() const override { return true; }
    const CameraFovControllerSettings& GetCameraFovControllerSettings() const override
    {
        return cameraFovControllerSettings;
    }

    /// The offset in force: the base plus the configuration's.
    engine::Vector3 Offset() const { return cameraTargetOffset + currentConfig.AdditionalOffset; }
    /// The distance behind the pivot (1 when the offset's z is about 0).
    float BackDistance() const;
    const CarCameraConfig& CurrentConfig() const { return currentConfig; }
    float LastObstacleOffset() const { return lastObstacleOffset; }

protected:
    /// Look input through the curves, whatever useRawInput says.
    engine::Quaternion RotationByInput(const engine::Vector2& input, float deltaTime);
    /// Pitch and yaw taken from a rotation.
    void ReadAngles(const engine::Quaternion& rotation) { angles.ChangeParameters(rotation); }
    /// Moves the vehicle's last position on; returns its position.
    engine::Vector3 TrackTarget();

    engine::Handle<engine::Transform> TargetTransform;
    ICameraDummy* Dummy = nullptr;
    std::optional<CameraPosture> PostureToCheck;
    engine::Vector3 TargetPosDiff;
    engine::Vector3 LastTargetPos;
    float HalfWidth = 0.0f;
    bool IsNeedChangeRotationValue = false;
    float ObstacleOffset = 0.0f;
    float LastBackOffset = 0.0f;
    Water::IWaterManager* waterManager = nullptr;

private:
    engine::Quaternion TurnTowardsTravel(const engine::Quaternion& from, float deltaTime) const;

    ICameraManager* cameraManager = nullptr;
    std::optional<RotationByInputParams> inputParameters;
    float halfHeight = 0.0f;
    InputRotation angles;
    CarCameraConfig currentConfig{"DefaultConfig", {}, {}};
    bool isHaveBounds = false;
    engine::Vector3 minBoundsExtents;
    engine::Vector3 maxBoundsExtents;
    float activateTime = 0.0f;
    float lastInputTime = 0.0f;
    float lastObstacleOffset = 0.0f;
};

/// The car camera held above the water surface, or below it while the vehicle is under water.
class CarInWaterCameraBehaviour final : public ThirdPersonCarCameraBehaviour {
    ENGINE_COMPONENT(CarInWaterCameraBehaviour, ThirdPersonCarCameraBehaviour)

public:
    static constexpr float WaterOffset = 0.5f;

    const CameraPosture& ProceedCameraPosture(engine::Transform* target, const CameraPosture& currentPosture,
                                              const engine::Vector2& input, bool useRawInput) override;
    const std::string& GetName() const override;
};

/// The camera of the tank and the helicopter: turned by look input only.
class ThirdPersonTankCameraBehaviour final : public ThirdPersonCarCameraBehaviour {
    ENGINE_COMPONENT(ThirdPersonTankCameraBehaviour, ThirdPersonCarCameraBehaviour)

public:
    const CameraPosture& ProceedCameraPosture(engine::Transform* target, const CameraPosture& currentPosture,
                                              const engine::Vector2& input, bool useRawInput) override;
    const std::string& GetName() const override;
};

} // namespace Zumbra::Velk::Mission::Camera
