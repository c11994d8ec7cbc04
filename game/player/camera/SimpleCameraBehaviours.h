#pragma once

// The simpler cameras: glued to the target, a fixed offset, two orbits, the treadmill's fixed third-person
// view and the dialog view. None uses configurations, target boxes, the field of view or the aim assist.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/player/ICameraManager.h"

#include <string>
#include <string_view>

namespace Zumbra::Velk::Mission::Camera {

namespace CameraUtils {
/// `dir` turned by the Euler angles (alpha, beta, tetta) in degrees.
engine::Vector3 RotatedDir(const engine::Vector3& dir, float angleAlpha, float angleBeta, float angleTetta);
} // namespace CameraUtils

/// What the six share: no configurations, no boxes, no aim assist; the target is stored as it changes.
class SimpleCameraBehaviour : public engine::Component, public ICameraBehaviour {
public:
    void OnDeactivate() override {}
    void SetNewTarget(engine::Transform* target) override { targetTransform = engine::Handle<engine::Transform>(target); }
    void SetTargetBounds(const engine::Vector3&, const engine::Vector3&) override {}
    void SetConfig(std::string_view, bool) override {}
    bool IsNeedAimAssist() const override { return false; }
    bool IsModeForPlayer() const override { return true; }

protected:
    SimpleCameraBehaviour() = default;

    engine::Handle<engine::Transform> targetTransform;
    ICameraDummy* dummy = nullptr;
};

/// The camera sits in the target.
class HardFollowBehaviour final : public SimpleCameraBehaviour {
    ENGINE_COMPONENT(HardFollowBehaviour, engine::Component)

public:
    const CameraPosture& ProceedCameraPosture(engine::Transform* target, const CameraPosture& currentPosture,
                                              const engine::Vector2& input, bool useRawInput) override;
    const std::string& GetName() const override;
    void OnActivate(const CameraBehaviourReferences&, engine::Transform*) override {}
    float GetSpeedMultipler() const override { return 1.0f; }

private:
    CameraPosture posture;
};

/// A fixed offset from a look point above the target, easing to the last clear posture.
class BasicCameraBehaviour final : public SimpleCameraBehaviour {
    ENGINE_COMPONENT(BasicCameraBehaviour, engine::Component)

public:
    engine::Vector3 TargetOffset{0.0f, 1.5f, 0.0f};
    engine::Vector3 CameraOffset{0.0f, 2.0f, -5.0f};
    float PositionLerpSpeed = 1.0f;
    float RotationLerpSpeed = 1.0f;

    const CameraPosture& ProceedCameraPosture(engine::Transform* target, const CameraPosture& currentPosture,
                                              const engine::Vector2& input, bool useRawInput) override;
    const std::string& GetName() const override;
    void OnActivate(const CameraBehaviourReferences& references, engine::Transform* target) override;
    void OnDeactivate() override { dummy = nullptr; }
    float GetSpeedMultipler() const override { return RotationLerpSpeed; }

    const CameraPosture& LastValidPosture() const { return lastValidPosture; }

private:
    CameraPosture lastValidPosture;
    CameraPosture postureToCheck;
    CameraPosture result;
    float obstacleOffset = 0.0f;
};

/// Circles the look point by itself at a fixed elevation.
class OrbitCameraBehaviour final : public SimpleCameraBehaviour {
    ENGINE_COMPONENT(OrbitCameraBehaviour, engine::Component)

public:
    bool DebugMode = false;
    engine::Vector3 TargetOffset{0.0f, 1.5f, 0.0f};
    float OrbitRadius = 10.0f;
    /// Degrees per second.
    float UpRotationSpeed = 10.0f;
    /// Degrees above the horizon.
    float VerticalAngle = 30.0f;
    float PositionLerpSpeed = 1.0f;
    float RotationLerpSpeed = 1.0f;

    const CameraPosture& ProceedCameraPosture(engine::Transform* target, const CameraPosture& currentPosture,
                                              const engine::Vector2& input, bool useRawInput) override;
    const std::string& GetName() const override;
    void OnActivate(const CameraBehaviourReferences& references, engine::Transform* target) override;
    void OnDeactivate() override { dummy = nullptr; }
    float GetSpeedMultipler() const override { return RotationLerpSpeed; }

    float CurrentAlphaAngle() const { return currentAlphaAngle; }
    const CameraPosture& DesiredPosture() const { return postureToCheck; }

private:
    CameraPosture lastValidPosture;
    CameraPosture postureToCheck;
    CameraPosture result;
    float obstacleOffset = 0.0f;
    float currentAlphaAngle = 0.0f;
};

/// An orbit turned by the look input, without limits.
class ControllableOrbitCameraBehaviour final : public SimpleCameraBehaviour {
    ENGINE_COMPONENT(ControllableOrbitCameraBehaviour, engine::Component)

public:
    bool DebugMode = false;
    engine::Vector3 TargetOffset{0.0f, 1.5f, 0.0f};
    float OrbitRadius = 10.0f;
    float UpRotationMaxSpeed = 60.0f;
    float RightRotationMaxSpeed = 60.0f;
    float PositionLerpSpeed = 1.0f;
    float RotationLerpSpeed = 1.0f;

    const CameraPosture& ProceedCameraPosture(engine::Transform* target, const CameraPosture& currentPosture,
                                              const engine::Vector2& input, bool useRawInput) override;
    const std::string& GetName() const override;
    void OnActivate(const CameraBehaviourReferences& references, engine::Transform* target) override;
    void OnDeactivate() override { dummy = nullptr; }
    float GetSpeedMultipler() const override { return RotationLerpSpeed; }

    float CurrentAlphaAngle() const { return currentAlphaAngle; }
    float CurrentBetaAngle() const { return currentBetaAngle; }

private:
    CameraPosture lastValidPosture;
    CameraPosture postureToCheck;
    CameraPosture result;
    float obstacleOffset = 0.0f;
    float currentAlphaAngle = 0.0f;
    float currentBetaAngle = 0.0f;
};

/// The treadmill's camera: a fixed look direction at a distance from an anchor beside the target.
class HardControllThirdPersonCameraBehaviour final : public SimpleCameraBehaviour {
    ENGINE_COMPONENT(HardControllThirdPersonCameraBehaviour, engine::Component)

public:
    engine::Vector3 Offset{0.0f, 1.5f, 0.0f};
    float Distance = 4.0f;

    const CameraPosture& ProceedCameraPosture(engine::Transform* target, const CameraPosture& currentPosture,
                                              const engine::Vector2& input, bool useRawInput) override;
    const std::string& GetName() const override;
    void OnActivate(const CameraBehaviourReferences& references, engine::Transform* target) override;
    void OnDeactivate() override { dummy = nullptr; }
    float GetSpeedMultipler() const override { return 1.0f; }
    /// Sets the look direction (nothing in the game calls it).
    void LookOnDirection(const engine::Vector3& newDirection) { direction = newDirection; }

private:
    CameraPosture postureToCheck;
    CameraPosture newPosture;
    float obstacleOffset = 0.0f;
    engine::Vector3 direction;
};

/// The dialog camera: in front of the target, looking slightly down at it; no obstacle test.
class DialogCameraBehaviour final : public SimpleCameraBehaviour {
    ENGINE_COMPONENT(DialogCameraBehaviour, engine::Component)

public:
    engine::Vector3 Offset{0.0f, 1.6f, 0.0f};
    float Distance = 2.0f;

    const CameraPosture& ProceedCameraPosture(engine::Transform* target, const CameraPosture& currentPosture,
                                              const engine::Vector2& input, bool useRawInput) override;
    const std::string& GetName() const override;
    void OnActivate(const CameraBehaviourReferences& references, engine::Transform* target) override;
    void OnDeactivate() override { dummy = nullptr; }
    void SetNewTarget(engine::Transform*) override {}
    float GetSpeedMultipler() const override { return 0.0f; }
    bool IsModeForPlayer() const override { return false; }

private:
    CameraPosture postureToCheck;
    CameraPosture newPosture;
};

} // namespace Zumbra::Velk::Mission::Camera
