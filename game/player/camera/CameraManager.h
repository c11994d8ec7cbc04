#pragma once

// The camera manager owns the game camera during play: every frame it places the camera where the active
// behaviour wants it, adds the running shake, scales the field of view by the target's speed, fades what
// stands too close and smooths mode and target changes; every physics step it casts the focus ray,
// measures the target's speed, turns the map and runs the aim assist's lock.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Random.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/components/Camera.h"
#include "engine/render/assets/Material.h"
#include "game/framework/events/EventFamilies.h"
#include "game/player/ICameraManager.h"
#include "game/player/IInputManager.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Zumbra::Velk::Global::Preferences {
class IPreferenceManager;
}
namespace Zumbra::Velk::Global::Quality {
class IQualityManager;
}
namespace Zumbra::Velk::Global::Canvas {
class ICanvasSwitch;
}
namespace Zumbra::Velk::Mission::Map {
class IMapManager;
}
namespace Zumbra::Velk::Mission::NPC {
class INPCManager;
}
namespace Zumbra::Velk::Mission::Pedestrians {
class IPedestrianManager;
}

namespace Zumbra::Velk::Mission::Camera {

class AimAssistController;
class ICameraDummy;

/// The camera shakes.
enum class CameraEffect : int { None = 0, Hit = 100, Run = 200 };
ENGINE_ENUM(CameraEffect, "Zumbra.Velk.Mission.Camera.CameraEffect", {"None", CameraEffect::None},
            {"Hit", CameraEffect::Hit}, {"Run", CameraEffect::Run})

/// A behaviour's field of view per target speed.
struct CameraFovControllerSettings {
    ENGINE_TYPE(CameraFovControllerSettings, void)

    /// Target speed (metres per physics step) to a field-of-view multiplier.
    engine::AnimationCurve FOVMultiplierPerSpeedCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    float FOVLerpRate = 10.0f;
};

/// A behaviour with field-of-view settings.
class IFOVControlled {
public:
    ENGINE_INTERFACE(IFOVControlled, "Zumbra.Velk.Mission.Camera.IFOVControlled")
    virtual ~IFOVControlled() = default;
    virtual const CameraFovControllerSettings& GetCameraFovControllerSettings() const = 0;
};

/// Eases the field-of-view multiplier towards the settings' value for the target's speed.
class CameraFovController {
public:
    CameraFovController(const CameraFovControllerSettings& settings, float now) : settings(settings), lastCallTime(now) {}

    /// The multiplier for this speed, eased by the time since the last call.
    float GetFOV(float speed, float now);

private:
    CameraFovControllerSettings settings;
    float lastFOVMultiplier = 1.0f;
    float deltaTime = 0.0f;
    float lastCallTime = 0.0f;
};

/// The running shake: an extra rotation in the camera's own frame and the field of view.
class EffectHandler {
public:
    static constexpr float maxHitEffectDuration = 0.5f;
    static constexpr float defaultFOV = 60.0f;
    static constexpr float runEffectSpeedParameter = 3.3f;
    static constexpr int hitEffectShakeCount = 3;
    static constexpr float hitEffectShakeAmplitude = 1.0f;
    static constexpr float runEffectShakeAmplitude = 0.5f;
    static constexpr float runEffectBeginShakeParameter = 0.3f;
    static constexpr float hitEffectDeltaFOV = 2.0f;
    static constexpr float hitEffectXYShiftAmplitude = 5.0f;

    /// Starts a shake (stopping a different one first); throws std::out_of_range for an unknown effect.
    void StartCameraEffect(CameraEffect effect);
    /// Stops the running shake.
    void StopCameraEffect();
    /// This frame's extra rotation and field of view; throws std::out_of_range for an unknown effect.
    void GetCameraParameters(float deltaTime, engine::Quaternion& additionalRotation, float& fov);

    CameraEffect CurrentEffect() const { return curEffect; }
    /// The hit shake's pitch and yaw amplitude.
    engine::Vector2 RandomAngles() const { return randomAngles; }
    /// Seconds left of the hit shake.
    float HitTimeLeft() const { return curHitEffectTime; }
    /// The generator of the hit shake's direction.
    engine::Random& Generator() { return random; }

private:
    float curHitEffectTime = 0.0f;
    float runEffectTime = 0.0f;
    engine::Vector2 randomAngles;
    CameraEffect curEffect = CameraEffect::None;
    engine::Random random{20011};
};

/// How the materials near the camera fade.
struct TransparencyProcessInfo {
    ENGINE_TYPE(TransparencyProcessInfo, void)

    /// Distance below which materials fade; 0 fades nothing.
    float fadeDistance = 0.0f;
    /// From (fadeDistance - distance) / fadeDistance to alpha.
    engine::AnimationCurve fadeCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
};

/// Fades the listed materials by the camera's distance to the follow target.
class TransparencyHandler {
public:
    void SetInfo(const TransparencyProcessInfo& processInfo) { info = processInfo; }
    /// Keeps the materials that have a "_Color" property.
    void SetMaterials(const std::vector<std::shared_ptr<engine::Material>>& materials);
    void ClearMaterials() { cachedMaterials.clear(); }
    /// Sets the alpha for this distance (nothing without a fade distance).
    void Process(float distance);
    void SetAlpha(float alpha);
    std::size_t MaterialCount() const { return cachedMaterials.size(); }

private:
    TransparencyProcessInfo info;
    std::vector<std::shared_ptr<engine::Material>> cachedMaterials;
};

/// The camera manager (a bean of the mission scene). Its behaviours sit on its object and below it.
class CameraManager final : public engine::Component,
                            public ICameraManager,
                            public IAimAssistManager,
                            public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(CameraManager, engine::Component)

public:
    static constexpr float MaxFocusDistance = 800.0f;
    static constexpr float LowCityCameraFarClip = 1500.0f;
    static constexpr float LowCityCameraNearClipDifference = 20.0f;
    static constexpr float TransitionSpeed = 0.1f;
    static constexpr float TransitionTimeMax = 1.0f;
    static constexpr float MinSensitivity = 0.05f;
    static constexpr float MaxSensitivity = 1.6f;
    static constexpr float DefaultSensitivity = 1.3f;

    /// The smoothed camera of a running transition.
    struct CameraTransform {
        static constexpr float epsylon = 0.1f;
        engine::Vector3 pos;
        engine::Quaternion rot;
        float fov = 60.0f;
        engine::Vector3 posVel;
        engine::Vector3 rotVel;
        float fovVel = 0.0f;
        float timeout = 0.0f;
        float speedRatio = 1.0f;

        CameraTransform() = default;
        explicit CameraTransform(const engine::Camera& camera);
        /// One step towards the camera's current transform, written back to the camera; true while the
        /// transition runs (at least timeMax seconds, then until it has caught up).
        bool Interpolate(engine::Camera& camera, float speed, float timeMax, float deltaTime);
    };

    CameraManager();
    ~CameraManager() override;

    // ---- scene fields ----
    engine::Handle<engine::Transform> FollowTarget;
    engine::Handle<engine::Camera> EngineCamera;
    engine::Handle<engine::Camera> EngineLowCityCamera;
    engine::Handle<engine::Camera> EngineSkyBoxCamera;
    TransparencyProcessInfo transparancyProcessInfo;
    std::uint32_t focusLayerMask = engine::LayerMask::kDefaultRaycastLayers;

    // ---- ICameraManager ----
    engine::Transform* SetFollowTarget(engine::Transform* targetTransform, bool IsInterpolateCameraPosition) override;
    void SetFollowTargetBounds(const engine::Vector3& center, const engine::Vector3& bounds) override;
    void SetMode(std::string_view modeName, bool IsInterpolateCameraPosition) override;
    void SetMode(std::string_view modeName, std::string_view configName, bool IsInterpolateCameraPosition) override;
    void SetConfig(std::string_view configName) override;
    void ResetMode() override;
    void SetCameraState(bool state) override;
    engine::Transform* GetFollowTarget() const override { return FollowTarget.Get(); }
    ICameraBehaviour* GetCurrentMode() const override { return currentBehaviour; }
    engine::CameraRay GetShootRay() const override;
    engine::Vector3 GetGameCameraPosition() const override;
    engine::Vector3 GetGameCameraForward() const override;
    engine::Quaternion GetGameCameraRotation() const override;
    engine::Transform* GetGameCameraTransform() const override;
    void GetNearClipPlaneSize(float& halfWidth, float& halfHeight) const override;
    engine::Vector3 WorldToViewportPoint(const engine::Vector3& worldPosition) const override;
    engine::Vector3 ViewportToScreenPoint(const engine::Vector3& worldPosition) const override;
    engine::Vector3 WorldToScreenPoint(const engine::Vector3& worldPosition) const override;
    void SetClearFlags(engine::CameraClearFlags clearFlags) override;
    void SetBackgroundColor(const engine::Color& color) override;
    const CameraRayResult& GetCameraFocus() const override { return lastFocus; }
    CameraRayResult CastCameraRayByScreenPoint(const engine::Vector3& screenPoint) const override;
    float GetSpeedMultipler() const override;
    bool IsCurrentModeForPlayer() const override;

    // ---- IAimAssistManager ----
    void ClickedOnScreen(const engine::Vector3& screenPoint) override;

    // ---- start and the engine's calls ----
    void PostResolved() override;
    void OnPhysicsStep() override;
    void OnLateUpdate() override;

    // ---- further operations ----
    void SetTransparencyAffectedMaterials(const std::vector<std::shared_ptr<engine::Material>>& materials);
    /// Clamps x and y to 0..1 and keeps the near clip distance as z.
    void SetCrosshairPosition(const engine::Vector2& normalizedPosition);
    void StartCameraEffect(CameraEffect effectType) { effectHandler.StartCameraEffect(effectType); }
    void StopCameraEffect() { effectHandler.StopCameraEffect(); }
    /// Clamps to 0.05..1.6, keeps it and saves it under "CameraSensitivity".
    void SetCameraSensitivity(float value);
    float GetCameraSensitivity() const { return cameraSensivityMultiplier; }

    // ---- state, for tests and tools ----
    const CameraPosture& CurrentPosture() const { return currentPosture; }
    engine::Vector2 LookInput() const { return input; }
    float TargetSpeed() const { return cameraTargetSpeed; }
    bool IsTransitionRunning() const { return transition; }
    bool UseAimAssist() const { return useAimAssist; }
    EffectHandler& Effects() { return effectHandler; }
    AimAssistController* AimAssist() const { return aimAssistController.get(); }
    ICameraBehaviour* DefaultBehaviour() const { return defaultBehaviour; }
    /// The behaviour with that name; nullptr when none.
    ICameraBehaviour* FindMode(std::string_view name) const;
    const TransparencyHandler& Transparency() const { return transparencyHandler; }
    const engine::Vector3& CrosshairPosition() const { return crosshairPosition; }

private:
    void UpdateXInput(const float& value) { input.x = cameraSensivityMultiplier * value; }
    void UpdateYInput(const float& value) { input.y = cameraSensivityMultiplier * value; }
    void LoadSettings();
    void OnPauseDeactivate(const Velk::Common::EventController::PauseEventParametrs&) { LoadSettings(); }
    void OnQualityChange(const Global::Quality::QualityChangeEventParametrs&) { ApplyClipDistances(); }
    void ApplyClipDistances();
    void StartInterpolateCameraTransform();
    void InterpolateCameraTransform(float deltaTime);
    void SetCameraEffects() {}
    CameraRayResult CastFocusRay(const engine::CameraRay& ray) const;
    void ResetTargetSpeed();
    engine::Camera* GameCamera() const { return EngineCamera.Get(); }

    Velk::Common::Input::IInputManager* inputManager = nullptr;
    ICameraDummy* cameraDummy = nullptr;
    /// The neighbours' services are optional: none in a scene means no map to turn, no water and nobody to aim at.
    std::vector<Map::IMapManager*> mapManagers;
    Global::Quality::IQualityManager* qualityManager = nullptr;
    std::vector<Water::IWaterManager*> waterManagers;
    Global::Preferences::IPreferenceManager* preferenceManager = nullptr;
    Global::Canvas::ICanvasSwitch* canvasManager = nullptr;
    std::vector<NPC::INPCManager*> npcManagers;
    std::vector<Pedestrians::IPedestrianManager*> pedestrianManagers;

    ICameraBehaviour* defaultBehaviour = nullptr;
    ICameraBehaviour* currentBehaviour = nullptr;
    std::map<std::string, ICameraBehaviour*, std::less<>> initiatedMods;
    std::vector<ICameraBehaviour*> cachedBehaviours;
    engine::Vector2 input;
    CameraPosture currentPosture;
    engine::Vector3 crosshairPosition{0.5f, 0.5f, 0.3f};
    EffectHandler effectHandler;
    TransparencyHandler transparencyHandler;
    std::unique_ptr<CameraFovController> cameraFovController;
    std::unique_ptr<AimAssistController> aimAssistController;
    CameraBehaviourReferences behaviourReferences;
    float cameraSensivityMultiplier = DefaultSensitivity;
    float cameraTargetSpeed = 0.0f;
    engine::Vector3 cameraTargetLastPos;
    CameraRayResult lastFocus;
    bool useAimAssist = true;
    CameraTransform oldCameraTransform;
    bool transition = false;
    bool started = false;
};

} // namespace Zumbra::Velk::Mission::Camera
