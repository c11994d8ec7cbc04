#pragma once

// The third-person camera of the player on foot, and its swimming variant: look input turns it, it follows
// the moving player at a fixed rotation, swings behind the player after a while without look input, and
// keeps out of walls through the camera dummy.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "game/player/ICameraManager.h"
#include "game/player/camera/CameraManager.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace Zumbra::Velk::Mission::Camera {

/// Look-input tuning: curves from |input| to turn speed, a multiplier and the pitch limits in degrees.
/// X is pitch (vertical input), Y is yaw (horizontal input).
struct RotationByInputParams {
    engine::AnimationCurve XSpeed;
    engine::AnimationCurve YSpeed;
    float SpeedMult = 1.0f;
    float YLimitMax = 0.0f;
    float YLimitMin = 0.0f;
};

/// Pitch and yaw (radians) turned by look input, shared by the behaviours that follow the player.
struct InputRotation {
    float rotX = 0.0f;
    float rotY = 0.0f;

    /// Takes pitch (in -pi..pi) and yaw from a rotation.
    void ChangeParameters(const engine::Quaternion& rotation);
    /// Turns by the input (through the curves unless raw) over the frame time and returns the rotation;
    /// pitch is held within the limits, a not-a-number angle becomes 0.
    engine::Quaternion CalculateCameraRotationByInput(const RotationByInputParams& parameters, const engine::Vector2& input,
                                                      bool useRawInput, float deltaTime);
};

/// The first configuration named `name` (its ConfigType), else the fallback.
template <class C>
const C& FindConfig(const std::vector<C>& configs, std::string_view name, const C& fallback)
{
    for (const C& config : configs) {
        if (config.ConfigType == name) {
            return config;
        }
    }
    return fallback;
}

/// One frame of the distance addition easing towards its goal after a configuration change: linear
/// interpolation by twice the time since the change, so it arrives within half a second.
inline void EaseAdditionalDistance(float& current, float goal, float& timer, float deltaTime)
{
    if (current != goal) {
        current = current + (goal - current) * std::clamp(timer * 2.0f, 0.0f, 1.0f);
        timer += deltaTime;
    }
}

/// Turns `rotation` about its own forward axis so that its roll (Euler z) becomes 0.
engine::Quaternion RemoveRoll(const engine::Quaternion& rotation);
/// The point of a box (corners in `space`'s own coordinates) nearest to a world point.
engine::Vector3 NearestPointOnBox(const engine::Transform& space, const engine::Vector3& minCorner,
                                  const engine::Vector3& maxCorner, const engine::Vector3& point);
/// (up x forwardDir) x offset.x + up x offset.y + forwardDir x offset.z, with up the world up.
engine::Vector3 FlatHeadOffset(const engine::Vector3& forwardDir, const engine::Vector3& offset);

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
    float GetSpeedMultipler() const override { return inputParameters.SpeedMult; }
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
    float RotationTimeOutTimer() const { return rotationTimeOutTimer; }
    const InputRotation& Angles() const { return angles; }

protected:
    ICameraDummy* dummy = nullptr;
    engine::Handle<engine::Transform> TargetTransform;
    CameraPosture newPosture;

private:
    void ChangeParameters(const CameraPosture* posture);
    engine::Quaternion CalculateCameraRotationByTarget(const engine::Quaternion& currentRotation, float deltaTime) const;

    RotationByInputParams inputParameters;
    ICameraManager* cameraManager = nullptr;
    CameraPosture postureToCheck;
    float obstacleOffset = 0.0f;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    InputRotation angles;
    bool change = false;
    engine::Vector3 prevTargetPosition;
    float rotationTimeOutTimer = 0.0f;
    engine::Quaternion oldRotation;
    engine::Vector3 oldTargetPosition;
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
