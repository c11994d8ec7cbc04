/*
 * Drives the game camera in stages that share currentBehaviour, currentPosture and
 * cameraTargetSpeed. PostResolved has to come first: it collects the behaviours, finds a camera
 * and activates the default mode. From then on OnPhysicsStep measures the target and casts the
 * focus ray, while OnLateUpdate turns the look input into a posture, adds shake and field of view,
 * writes the camera and lets a running transition replace that result with a smoothed one. The
 * helper types are stepped from OnLateUpdate, so shakes, fades and transitions stand still while
 * the camera is inactive or has no target. Changing mode or target with interpolation takes a
 * snapshot of the camera, and the visible move follows over the next frames.
 */
#include "game/player/camera/CameraManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/framework/data/Dialing.h"
#include "game/npc/INPCManager.h"
#include "game/npc/IPedestrianManager.h"
#include "game/player/camera/AimAssistController.h"
#include "game/player/camera/ICameraDummy.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/presentation/QualityManager.h"
#include "game/services/ui/CanvasManager.h"
#include "game/world/IMapManager.h"
#include "game/world/IWaterManager.h"

#include <cmath>
#include <exception>
#include <stdexcept>

namespace Cam = Zumbra::Velk::Mission::Camera;

ENGINE_REFLECT(Cam::CameraFovControllerSettings, "Zumbra.Velk.Mission.Camera.CameraFovControllerSettings")
{
    ENGINE_FIELD(FOVMultiplierPerSpeedCurve);
    ENGINE_FIELD(FOVLerpRate);
}
ENGINE_REFLECT(Cam::TransparencyProcessInfo, "Zumbra.Velk.Mission.Camera.TransparencyProcessInfo")
{
    ENGINE_FIELD(fadeDistance);
    ENGINE_FIELD(fadeCurve);
}
ENGINE_REFLECT(Cam::CameraManager, "Zumbra.Velk.Mission.Camera.CameraManager")
{
    t.Implements<Cam::ICameraManager, Cam::IAimAssistManager, Zumbra::Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(FollowTarget);
    ENGINE_FIELD(EngineCamera);
    ENGINE_FIELD(EngineLowCityCamera);
    ENGINE_FIELD(EngineSkyBoxCamera);
    ENGINE_FIELD(transparancyProcessInfo);
    ENGINE_FIELD(focusLayerMask);
    // Injected members may stay null, or empty for the lists, so code that uses them checks first.
    // Where several managers are supplied, the code below uses the front entry of the list.
    ENGINE_INJECT(inputManager);
    ENGINE_INJECT(cameraDummy);
    ENGINE_INJECT(mapManagers);
    ENGINE_INJECT(qualityManager);
    ENGINE_INJECT(waterManagers);
    ENGINE_INJECT(preferenceManager);
    ENGINE_INJECT(canvasManager);
    ENGINE_INJECT(npcManagers);
    ENGINE_INJECT(pedestrianManagers);
}

namespace Zumbra::Velk::Mission::Camera {

using engine::Mathf::Clamp01;
using engine::Quaternion;
using engine::Vector3;

namespace {

// True when no component is infinite or not-a-number. OnLateUpdate applies it to the position a
// behaviour returns, not to the rotation.
bool IsFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Used both for the loaded preference and for SetCameraSensitivity, so the multiplier stays within
// 0.05 to 1.6: 3.0 becomes 1.6, and not-a-number or infinity becomes 1.3.
float ClampSensitivity(float value)
{
    // A stored value that is not a number would turn every look input into not-a-number.
    if (!std::isfinite(value)) {
        return CameraManager::DefaultSensitivity;
    }
    return engine::Mathf::Clamp(value, CameraManager::MinSensitivity, CameraManager::MaxSensitivity);
}

} // namespace

// ---- field of view ----

float CameraFovController::GetFOV(float speed, float now)
{
    // The step is measured from the previous call, and the constructor sets lastCallTime to the
    // moment of the mode change, so the first step does not count the whole game time.
    deltaTime = now - lastCallTime;
    lastCallTime = now;
    // Moves a share of the remaining gap rather than a fixed amount. With a rate of 10 and 0.02
    // seconds since the last call the share is 0.2, so a multiplier of 1.0 heading for 1.2 becomes
    // 1.04.
    lastFOVMultiplier = engine::Mathf::Lerp(lastFOVMultiplier, settings.FOVMultiplierPerSpeedCurve.Evaluate(speed),
                                            deltaTime * settings.FOVLerpRate);
    return lastFOVMultiplier;
}

// ---- shakes ----

void EffectHandler::StartCameraEffect(CameraEffect effect)
{
    // Checked before any state changes, so an unknown value throws and leaves the running shake as
    // it was.
    if (effect != CameraEffect::None && effect != CameraEffect::Hit && effect != CameraEffect::Run) {
        throw std::out_of_range("effectType: " + std::to_string(static_cast<int>(effect)));
    }
    // Clearing the old shake's timer matters for Hit: a leftover time above zero would make the
    // next hit reuse the old direction. Starting None simply stops whatever runs.
    if (effect != curEffect) {
        StopCameraEffect();
    }
    curEffect = effect;
    if (effect == CameraEffect::Run) {
        // Starting Run again while it runs also comes here, so its roll builds up from zero once
        // more.
        runEffectTime = 0.0f;
    } else if (effect == CameraEffect::Hit) {
        // A hit during a running hit keeps its direction and only refills the time, which avoids a
        // sudden jump to other angles. A fresh hit draws a random direction, scaled so that pitch
        // and yaw together have a length of 5 degrees.
        if (curHitEffectTime <= 0.0f) {
            randomAngles = random.InsideUnitCircle().Normalized() * hitEffectXYShiftAmplitude;
        }
        curHitEffectTime = maxHitEffectDuration;
    }
}

void EffectHandler::StopCameraEffect()
{
    if (curEffect == CameraEffect::Hit) {
        curHitEffectTime = 0.0f;
    } else if (curEffect == CameraEffect::Run) {
        runEffectTime = 0.0f;
    }
    curEffect = CameraEffect::None;
}

// Advances the running shake by deltaTime and reports its values, so it must be called once a
// frame; a second call would make the shake run faster. The field of view returned here does not
// yet include the speed multiplier.
void EffectHandler::GetCameraParameters(float deltaTime, Quaternion& additionalRotation, float& fov)
{
    using engine::Mathf::PingPong;
    using engine::Mathf::SmoothStep;
    switch (curEffect) {
    case CameraEffect::None:
        additionalRotation = Quaternion::Identity();
        fov = defaultFOV;
        return;
    case CameraEffect::Run: {
        runEffectTime += deltaTime;
        // Ramps the roll in so that a run does not start with a jerk. At 0.3 per second the full
        // half degree is reached after about 3.3 seconds; after one second the limit is 0.15
        // degrees.
        const float a = Clamp01(runEffectTime * runEffectBeginShakeParameter);
        // PingPong moves between 0 and 1 at 3.3 per second, so the roll swings from one side to
        // the other in about 0.3 seconds.
        const float roll = SmoothStep(-runEffectShakeAmplitude * a, runEffectShakeAmplitude * a,
                                      PingPong(runEffectTime * runEffectSpeedParameter, 1.0f));
        additionalRotation = Quaternion::Euler(0.0f, 0.0f, roll);
        fov = defaultFOV;
        return;
    }
    case CameraEffect::Hit: {
        curHitEffectTime -= deltaTime;
        // The hit shake ends by itself. Returning the resting values in this same frame keeps the
        // last offset from sticking.
        if (curHitEffectTime <= 0.0f) {
            fov = defaultFOV;
            additionalRotation = Quaternion::Identity();
            curEffect = CameraEffect::None;
            return;
        }
        // With a duration of 0.5 seconds this runs from 1 at the hit down to 0 at the end, so a
        // change of maxHitEffectDuration needs a new factor here. With 0.25 seconds left t is 0.5:
        // the field of view is 59, pitch and yaw are at half their angles, and the roll is 0.5
        // degrees.
        const float t = curHitEffectTime * 2.0f;
        fov = SmoothStep(defaultFOV, defaultFOV - hitEffectDeltaFOV, t);
        const float pitch = SmoothStep(0.0f, randomAngles.x, t);
        const float yaw = SmoothStep(0.0f, randomAngles.y, t);
        // t serves twice: it shrinks the range of the roll as the shake fades and drives the swing
        // between the two ends. The offset of 0.5 makes the roll start from zero, since at t = 1
        // PingPong(2.5, 1) gives 0.5, the middle of the range.
        const float roll = SmoothStep(-t, t, PingPong(t * hitEffectShakeCount - 0.5f, 1.0f));
        additionalRotation = Quaternion::Euler(pitch, yaw, roll);
        return;
    }
    }
    // Each case above returns, so only a value outside the enumeration arrives here.
    throw std::out_of_range("curEffect: " + std::to_string(static_cast<int>(curEffect)));
}

// ---- fading ----

void TransparencyHandler::SetMaterials(const std::vector<std::shared_ptr<engine::Material>>& materials)
{
    cachedMaterials.clear();
    for (const auto& material : materials) {
        // SetAlpha reads and writes the colour without checking, so materials lacking the
        // property, and null entries, are dropped here. The list shares ownership, which keeps the
        // materials alive until it is cleared or replaced.
        if (material != nullptr && material->HasProperty("_Color")) {
            cachedMaterials.push_back(material);
        }
    }
}

void TransparencyHandler::Process(float distance)
{
    // Guards the division below; a fade distance of zero or less leaves the materials' alpha
    // untouched.
    if (info.fadeDistance <= engine::Mathf::kEpsilon) {
        return;
    }
    // With the default curve and a fade distance of 2, a distance of 0.5 gives 0.75 on the curve
    // and an alpha of 0.25. Distances beyond the fade distance are evaluated too, with a negative
    // argument, so that alpha is written again once the camera has moved away.
    SetAlpha(Clamp01(info.fadeCurve.Evaluate((info.fadeDistance - distance) / info.fadeDistance)));
}

void TransparencyHandler::SetAlpha(float alpha)
{
    for (const auto& material : cachedMaterials) {
        engine::Color color = material->GetColor();
        // Only alpha changes; the red, green and blue values the material has at this moment are
        // kept.
        color.a = alpha;
        material->SetColor(color);
    }
}

// ---- transitions ----

CameraManager::CameraTransform::CameraTransform(const engine::Camera& camera)
    : pos(camera.GetTransform()->Position()), rot(camera.GetTransform()->Rotation()), fov(camera.FieldOfView())
{
}

// The camera must already hold this frame's wanted pose and field of view, because they are read
// as the goal and then overwritten. The smoothed values and their velocities live in this object,
// so the next frame continues from them and not from the goal.
bool CameraManager::CameraTransform::Interpolate(engine::Camera& camera, float speed, float timeMax, float deltaTime)
{
    engine::Transform* transform = camera.GetTransform();
    const Vector3 goalPosition = transform->Position();
    const Quaternion goalRotation = transform->Rotation();
    // The smoothing time shrinks as the transition ages, which tightens the pursuit of a moving
    // goal. With a speed of 0.1 and a limit of one second, it is 0.1 at the start and 0.075 after
    // a quarter of a second.
    const float smoothTime = speedRatio * speed;

    pos = Vector3::SmoothDamp(pos, goalPosition, posVel, smoothTime, deltaTime);

    const Vector3 from = rot.EulerAngles();
    const Vector3 to = goalRotation.EulerAngles();
    // Each axis is damped as an angle so that it turns the short way round: from 350 to 10 degrees
    // is a turn of 20, not of 340.
    const Vector3 angles(engine::Mathf::SmoothDampAngle(from.x, to.x, rotVel.x, smoothTime, deltaTime),
                         engine::Mathf::SmoothDampAngle(from.y, to.y, rotVel.y, smoothTime, deltaTime),
                         engine::Mathf::SmoothDampAngle(from.z, to.z, rotVel.z, smoothTime, deltaTime));
    // A not-a-number angle would stay in rot for good, so such a step is skipped and the last good
    // rotation kept.
    if (!std::isnan(angles.x) && !std::isnan(angles.y) && !std::isnan(angles.z)) {
        rot = Quaternion::Euler(angles);
    }
    // Damping three angles separately can tilt the view on the way; rebuilding the rotation from
    // its forward direction removes that roll.
    rot = Quaternion::LookRotation(rot * Vector3::Forward(), Vector3::Up());

    fov = engine::Mathf::SmoothDamp(fov, camera.FieldOfView(), fovVel, 0.05f, deltaTime);

    // The position test compares a squared length, so 0.1 here means about 0.32 units. Rotation
    // and field of view must each be within 0.1 degrees.
    const bool close = (goalPosition - pos).SqrMagnitude() < epsylon && Quaternion::Angle(goalRotation, rot) < epsylon &&
                       std::abs(fov - camera.FieldOfView()) < epsylon;

    timeout += deltaTime;
    speedRatio = timeMax > 0.0f ? 1.0f - Clamp01(timeout / timeMax) : 0.0f;

    transform->SetPositionAndRotation(pos, rot);
    camera.SetFieldOfView(fov);
    // Being close is not enough before the time is up, and the time being up is not enough while
    // the camera still lags. A camera that catches up after 0.4 seconds still counts as in
    // transition until one second has passed.
    return !close || timeout < timeMax;
}

// ---- the manager ----

CameraManager::CameraManager() = default;
CameraManager::~CameraManager() = default;

// Runs at start and again when a pause ends, so preferences changed in between take effect.
// Without a preference manager the current values stay.
void CameraManager::LoadSettings()
{
    if (preferenceManager == nullptr) {
        return;
    }
    cameraSensivityMultiplier = ClampSensitivity(preferenceManager->LoadValue<float>("CameraSensitivity", DefaultSensitivity));
    useAimAssist = preferenceManager->LoadValue<bool>("UseAimAssist", true);
}

void CameraManager::PostResolved()
{
    using Velk::Common::EventController::EventContextType;
    // Loaded before the input subscriptions below, because the input handlers multiply by the
    // sensitivity as each value arrives.
    LoadSettings();

    behaviourReferences.CameraManager = this;
    behaviourReferences.CameraDummy = cameraDummy;
    behaviourReferences.WaterManager = waterManagers.empty() ? nullptr : waterManagers.front();
    behaviourReferences.InputManager = inputManager;

    cachedBehaviours.clear();
    initiatedMods.clear();
    GetSceneObject()->GetComponentsInChildren<ICameraBehaviour>(cachedBehaviours, true);
    for (ICameraBehaviour* behaviour : cachedBehaviours) {
        // Modes are looked up by name, so two behaviours with the same name cannot both be
        // reached; start is refused with an exception. Clearing the containers above keeps a
        // repeated start from tripping over its own entries.
        if (!initiatedMods.emplace(behaviour->GetName(), behaviour).second) {
            throw std::invalid_argument("An item with the same key has already been added. Key: " + behaviour->GetName());
        }
    }
    // Taken from the list and not from the map, since the map is sorted by name while the list
    // keeps the order in which the components were found.
    defaultBehaviour = cachedBehaviours.empty() ? nullptr : cachedBehaviours.front();

    if (inputManager != nullptr) {
        using Velk::Common::Input::InputAction;
        using Velk::Common::Input::InputType;
        inputManager->SubscribeToInputEvent(InputType::Horizontal, InputAction::Bind(this, &CameraManager::UpdateXInput),
                                            false);
        inputManager->SubscribeToInputEvent(InputType::Vertical, InputAction::Bind(this, &CameraManager::UpdateYInput),
                                            false);
    }
    if (canvasManager != nullptr) {
        canvasManager->AddListener<Velk::Common::EventController::PauseDeactivateEvent>(
            Velk::Common::EventController::Listener<Velk::Common::EventController::PauseEventParametrs>::Bind(
                this, &CameraManager::OnPauseDeactivate),
            EventContextType::Scene);
    }

    // A camera assigned in the scene wins, then the main camera, then whichever camera the engine
    // finds.
    if (GameCamera() == nullptr) {
        engine::Camera* found = engine::Camera::Main();
        if (found == nullptr && GetEngine() != nullptr) {
            found = GetEngine()->FindObjectOfType<engine::Camera>();
        }
        EngineCamera = engine::Handle<engine::Camera>(found);
    }
    engine::Camera* camera = GameCamera();
    if (camera == nullptr) {
        engine::Log::Error("CameraManager can't find any Camera");
        // Without a camera no mode is activated and no aim assist is built, which is why later
        // code tests both for null.
        return;
    }

    aimAssistController = std::make_unique<AimAssistController>(
        *this, npcManagers.empty() ? nullptr : static_cast<const RuntimeID::ICheckID*>(npcManagers.front()),
        pedestrianManagers.empty() ? nullptr : static_cast<const RuntimeID::ICheckID*>(pedestrianManagers.front()),
        camera);

    ApplyClipDistances();
    if (qualityManager != nullptr) {
        qualityManager->AddListener<Global::Quality::QualityChangeEvent>(
            Velk::Common::EventController::Listener<Global::Quality::QualityChangeEventParametrs>::Bind(
                this, &CameraManager::OnQualityChange),
            EventContextType::Scene);
    }

    oldCameraTransform = CameraTransform(*camera);
    crosshairPosition = Vector3(0.5f, 0.5f, camera->NearClipPlane());
    // Behaviours compute each posture from the previous one, so the first must be the camera's
    // real pose rather than a default.
    currentPosture.Set(camera->GetTransform()->Position(), camera->GetTransform()->Rotation());
    ResetTargetSpeed();

    // Done before SetMode so that the first behaviour, which receives the dummy through
    // behaviourReferences, finds it already sized and placed.
    if (cameraDummy != nullptr) {
        float halfWidth = 0.0f;
        float halfHeight = 0.0f;
        GetNearClipPlaneSize(halfWidth, halfHeight);
        cameraDummy->ChangeSize(halfWidth, halfHeight);
        cameraDummy->ChangeNearPlaneOffset(camera->NearClipPlane());
        cameraDummy->SetPosture(currentPosture);
    }
    started = true;
    if (defaultBehaviour != nullptr) {
        SetMode(defaultBehaviour->GetName(), false);
        // The handler keeps a copy, so later changes to transparancyProcessInfo have no effect on
        // the fading.
        transparencyHandler.SetInfo(transparancyProcessInfo);
    }
}

// Runs at start and on each quality change. The far plane has to be set first because the low city
// camera's range is derived from it.
void CameraManager::ApplyClipDistances()
{
    engine::Camera* camera = GameCamera();
    if (camera == nullptr) {
        return;
    }
    if (qualityManager != nullptr) {
        try {
            camera->SetFarClipPlane(qualityManager->GetMaxFarClipPlane());
        } catch (const std::exception& error) {
            // A failure here costs only the quality setting: the camera keeps its present far
            // plane and start goes on.
            engine::Log::Warning(std::string("CameraManager: no far clip plane from the quality settings: ") +
                                 error.what());
        }
    }
    if (engine::Camera* lowCity = EngineLowCityCamera.Get()) {
        // The low city camera begins 20 units before the game camera ends, so the two ranges
        // overlap without a gap. A far plane of 500 gives a range of 480 to 1500. The maximum
        // keeps the near plane from falling to zero or below when the far plane is very short.
        lowCity->SetNearClipPlane(
            std::max(camera->NearClipPlane(), camera->FarClipPlane() - LowCityCameraNearClipDifference));
        lowCity->SetFarClipPlane(LowCityCameraFarClip);
    }
}

ICameraBehaviour* CameraManager::FindMode(std::string_view name) const
{
    const auto found = initiatedMods.find(name);
    return found == initiatedMods.end() ? nullptr : found->second;
}

void CameraManager::SetMode(std::string_view modeName, bool IsInterpolateCameraPosition)
{
    SetMode(modeName, "", IsInterpolateCameraPosition);
}

// Switches the behaviour, or only its configuration when the mode name is empty or already
// current; in those two cases the interpolation flag is ignored. SetConfig gets true right after
// an activation and false for a behaviour that was already running.
void CameraManager::SetMode(std::string_view modeName, std::string_view configName, bool IsInterpolateCameraPosition)
{
    if (modeName.empty()) {
        if (currentBehaviour != nullptr) {
            currentBehaviour->SetConfig(configName, false);
        }
        return;
    }
    if (currentBehaviour != nullptr && currentBehaviour->GetName() == modeName) {
        currentBehaviour->SetConfig(configName, false);
        return;
    }
    ICameraBehaviour* next = FindMode(modeName);
    // Thrown before the current behaviour is deactivated, so a wrong name leaves the old mode
    // fully working.
    if (next == nullptr) {
        throw std::out_of_range("The given key '" + std::string(modeName) + "' was not present in the dictionary.");
    }
    if (currentBehaviour != nullptr) {
        currentBehaviour->OnDeactivate();
    }
    currentBehaviour = next;
    currentBehaviour->OnActivate(behaviourReferences, FollowTarget.Get());
    // A fresh controller starts at a multiplier of 1. Behaviours without these settings drop the
    // old controller, and OnLateUpdate then uses 1.
    if (const auto* controlled = dynamic_cast<const IFOVControlled*>(currentBehaviour)) {
        cameraFovController =
            std::make_unique<CameraFovController>(controlled->GetCameraFovControllerSettings(), engine::Time::GameTime());
    } else {
        cameraFovController.reset();
    }
    if (IsInterpolateCameraPosition) {
        StartInterpolateCameraTransform();
    }
    currentBehaviour->SetConfig(configName, true);
}

void CameraManager::SetConfig(std::string_view configName)
{
    if (currentBehaviour != nullptr) {
        currentBehaviour->SetConfig(configName, false);
    }
}

void CameraManager::ResetMode()
{
    if (defaultBehaviour != nullptr) {
        SetMode(defaultBehaviour->GetName(), false);
    }
}

// Returns the previous target, or null, so that a caller can restore it later. Passing null is
// allowed: the behaviour is told, and the camera then stays where it is.
engine::Transform* CameraManager::SetFollowTarget(engine::Transform* targetTransform, bool IsInterpolateCameraPosition)
{
    // The faded materials belong to the old target, so a caller must set the target first and its
    // materials afterwards.
    transparencyHandler.ClearMaterials();
    engine::Transform* previous = FollowTarget.Get();
    FollowTarget = engine::Handle<engine::Transform>(targetTransform);
    ResetTargetSpeed();
    if (currentBehaviour != nullptr) {
        currentBehaviour->SetNewTarget(targetTransform);
    }
    if (IsInterpolateCameraPosition) {
        StartInterpolateCameraTransform();
    }
    return previous;
}

void CameraManager::ResetTargetSpeed()
{
    // The speed is measured from the target's own last position: a new target (or the first step) must
    // not count the jump from the old one, or from the origin, as speed.
    const engine::Transform* target = FollowTarget.Get();
    cameraTargetLastPos = target != nullptr ? target->Position() : Vector3::Zero();
    cameraTargetSpeed = 0.0f;
}

void CameraManager::SetFollowTargetBounds(const Vector3& center, const Vector3& bounds)
{
    if (currentBehaviour != nullptr) {
        currentBehaviour->SetTargetBounds(center, bounds);
    }
}

void CameraManager::SetCameraState(bool state)
{
    if (engine::Camera* camera = GameCamera()) {
        camera->GetSceneObject()->SetActive(state);
    }
}

engine::CameraRay CameraManager::GetShootRay() const
{
    // The ray goes through the crosshair, which need not be the middle of the view. Without a
    // camera this object's own position and direction stand in.
    if (const engine::Camera* camera = GameCamera()) {
        return camera->ViewportPointToRay(crosshairPosition);
    }
    const engine::Transform* own = GetTransform();
    return engine::CameraRay{own->Position(), own->Forward()};
}

Vector3 CameraManager::GetGameCameraPosition() const
{
    const engine::Camera* camera = GameCamera();
    return camera != nullptr ? camera->GetTransform()->Position() : Vector3::Zero();
}

Vector3 CameraManager::GetGameCameraForward() const
{
    const engine::Camera* camera = GameCamera();
    return camera != nullptr ? camera->GetTransform()->Forward() : Vector3::Zero();
}

Quaternion CameraManager::GetGameCameraRotation() const
{
    const engine::Camera* camera = GameCamera();
    return camera != nullptr ? camera->GetTransform()->Rotation() : Quaternion::Identity();
}

engine::Transform* CameraManager::GetGameCameraTransform() const
{
    const engine::Camera* camera = GameCamera();
    return camera != nullptr ? camera->GetTransform() : GetTransform();
}

void CameraManager::GetNearClipPlaneSize(float& halfWidth, float& halfHeight) const
{
    const engine::Camera* camera = GameCamera();
    if (camera == nullptr) {
        halfWidth = 0.0f;
        halfHeight = 0.0f;
        return;
    }
    const float near = camera->NearClipPlane();
    // Measures from the middle of the near plane to its right and top edges in world space, so the
    // camera's rotation does not matter. With a near plane at 0.3 and a vertical field of view of
    // 60 degrees, the half height is about 0.17.
    const Vector3 centre = camera->ViewportToWorldPoint(Vector3(0.5f, 0.5f, near));
    halfWidth = Vector3::Distance(centre, camera->ViewportToWorldPoint(Vector3(1.0f, 0.5f, near)));
    halfHeight = Vector3::Distance(centre, camera->ViewportToWorldPoint(Vector3(0.5f, 1.0f, near)));
}

Vector3 CameraManager::WorldToViewportPoint(const Vector3& worldPosition) const
{
    const engine::Camera* camera = GameCamera();
    return camera != nullptr ? camera->WorldToViewportPoint(worldPosition) : Vector3::Zero();
}

Vector3 CameraManager::ViewportToScreenPoint(const Vector3& worldPosition) const
{
    const engine::Camera* camera = GameCamera();
    return camera != nullptr ? camera->ViewportToScreenPoint(worldPosition) : Vector3::Zero();
}

Vector3 CameraManager::WorldToScreenPoint(const Vector3& worldPosition) const
{
    const engine::Camera* camera = GameCamera();
    return camera != nullptr ? camera->WorldToScreenPoint(worldPosition) : Vector3::Zero();
}

void CameraManager::SetClearFlags(engine::CameraClearFlags clearFlags)
{
    // The sky box camera takes precedence when there is one, and the game camera's own flags are
    // then left alone. SetBackgroundColor chooses in the same way.
    if (engine::Camera* sky = EngineSkyBoxCamera.Get()) {
        sky->SetClearFlags(clearFlags);
    } else if (engine::Camera* camera = GameCamera()) {
        camera->SetClearFlags(clearFlags);
    }
}

void CameraManager::SetBackgroundColor(const engine::Color& color)
{
    if (engine::Camera* sky = EngineSkyBoxCamera.Get()) {
        sky->SetBackgroundColor(color);
    } else if (engine::Camera* camera = GameCamera()) {
        camera->SetBackgroundColor(color);
    }
}

CameraRayResult CameraManager::CastFocusRay(const engine::CameraRay& ray) const
{
    CameraRayResult result;
    // Stamped before the cast, so a result that hit nothing still tells when it was taken.
    result.Time = engine::Time::TimeSinceLevelLoad();
    const engine::PhysicsWorld* world = engine::PhysicsWorld::For(GetEngine());
    engine::RaycastHit hit;
    if (world == nullptr ||
        !world->Raycast(engine::PhysicsRay{ray.origin, ray.direction}, MaxFocusDistance, &hit,
                        engine::QueryFilter{focusLayerMask})) {
        return result;
    }
    result.GotObject = true;
    result.ObjectCollider = engine::Handle<engine::Collider>(hit.collider);
    result.RaycastHit = hit;
    if (hit.transform != nullptr) {
        // The identity is looked up on the topmost object, so hitting a collider on a child part
        // reports its owner. HittedId keeps its default when the root has no identity.
        const engine::SceneObject* root = hit.transform->Root()->GetSceneObject();
        if (const auto* owner = root != nullptr ? root->GetComponent<RuntimeID::IWithID>() : nullptr) {
            result.HittedId = owner->ID();
        }
    }
    return result;
}

CameraRayResult CameraManager::CastCameraRayByScreenPoint(const Vector3& screenPoint) const
{
    const engine::Camera* camera = GameCamera();
    if (camera == nullptr) {
        CameraRayResult none;
        none.Time = engine::Time::TimeSinceLevelLoad();
        return none;
    }
    return CastFocusRay(camera->ScreenPointToRay(screenPoint));
}

float CameraManager::GetSpeedMultipler() const
{
    return currentBehaviour != nullptr ? currentBehaviour->GetSpeedMultipler() : 0.0f;
}

bool CameraManager::IsCurrentModeForPlayer() const
{
    return currentBehaviour != nullptr && currentBehaviour->IsModeForPlayer();
}

void CameraManager::ClickedOnScreen(const Vector3& screenPoint)
{
    // Three things must agree: the active mode asks for the assist, the player's preference allows
    // it and start has built the controller. The physics step and the late update test the same.
    if (currentBehaviour != nullptr && currentBehaviour->IsNeedAimAssist() && useAimAssist && aimAssistController) {
        aimAssistController->ClickedOnScreen(screenPoint);
    }
}

void CameraManager::SetTransparencyAffectedMaterials(const std::vector<std::shared_ptr<engine::Material>>& materials)
{
    transparencyHandler.SetMaterials(materials);
}

void CameraManager::SetCrosshairPosition(const engine::Vector2& normalizedPosition)
{
    const engine::Camera* camera = GameCamera();
    crosshairPosition = Vector3(Clamp01(normalizedPosition.x), Clamp01(normalizedPosition.y),
                                camera != nullptr ? camera->NearClipPlane() : crosshairPosition.z);
}

void CameraManager::SetCameraSensitivity(float value)
{
    // Look input already stored keeps the old scale until the next input event. The clamped value
    // is what gets saved, so an out-of-range argument is not written to the preferences.
    cameraSensivityMultiplier = ClampSensitivity(value);
    if (preferenceManager != nullptr) {
        preferenceManager->SaveValue<float>("CameraSensitivity", cameraSensivityMultiplier);
    }
}

void CameraManager::StartInterpolateCameraTransform()
{
    if (const engine::Camera* camera = GameCamera()) {
        // Replaces any earlier snapshot together with its velocities and elapsed time, so a second
        // change during a transition starts anew from the pose now on screen.
        oldCameraTransform = CameraTransform(*camera);
        transition = true;
    }
}

void CameraManager::InterpolateCameraTransform(float deltaTime)
{
    if (engine::Camera* camera = GameCamera(); camera != nullptr && transition) {
        transition = oldCameraTransform.Interpolate(*camera, TransitionSpeed, TransitionTimeMax, deltaTime);
    }
}

void CameraManager::OnPhysicsStep()
{
    const engine::Camera* camera = GameCamera();
    if (!mapManagers.empty()) {
        mapManagers.front()->SetMapRotation(camera != nullptr ? camera->GetTransform()->EulerAngles().y : 0.0f);
    }
    if (const engine::Transform* target = FollowTarget.Get()) {
        const Vector3 position = target->Position();
        const float frameTime = engine::Time::DeltaTime();
        // Turns the distance moved into a distance per physics step: 0.1 units in a frame of 0.025
        // seconds with a fixed step of 0.02 gives 0.08. A frame time of zero would divide by zero
        // and counts as standing still.
        cameraTargetSpeed = frameTime > 0.0f ? Vector3::Distance(position, cameraTargetLastPos) / frameTime *
                                                   engine::Time::FixedDeltaTime()
                                             : 0.0f;
        cameraTargetLastPos = position;
    }
    if (camera == nullptr) {
        return;
    }
    // Cast before the aim assist runs, so that GetCameraFocus already returns this step's hit and
    // not the previous one.
    lastFocus = CastFocusRay(GetShootRay());
    if (currentBehaviour != nullptr && currentBehaviour->IsNeedAimAssist() && useAimAssist && aimAssistController) {
        aimAssistController->ProcessCameraFocus();
    }
}

void CameraManager::OnLateUpdate()
{
    if (currentBehaviour == nullptr) {
        engine::Log::Warning("CameraBehaviour was not set!");
        return;
    }
    engine::Camera* camera = GameCamera();
    if (camera == nullptr || !camera->GetSceneObject()->ActiveInHierarchy()) {
        return;
    }
    engine::Transform* target = FollowTarget.Get();
    if (target == nullptr) {
        return; // the behaviours place the camera from a target; until there is one the camera stays
    }
    const float deltaTime = engine::Time::DeltaTime();

    // Works on a copy, so the assist's correction does not build up in the stored input, which
    // keeps its value until the next input event.
    engine::Vector2 corrected = input;
    bool useRawInput = false;
    if (currentBehaviour->IsNeedAimAssist() && useAimAssist && aimAssistController) {
        corrected = aimAssistController->GetCorrectedInput(input, useRawInput);
    }
    currentPosture = currentBehaviour->ProceedCameraPosture(target, currentPosture, corrected, useRawInput);
    if (!IsFinite(currentPosture.position)) {
        // A behaviour's fault must not carry the camera off to infinity: keep last frame's camera.
        currentPosture.Set(camera->GetTransform()->Position(), camera->GetTransform()->Rotation());
    }

    const float multiplier =
        cameraFovController ? cameraFovController->GetFOV(cameraTargetSpeed, engine::Time::GameTime()) : 1.0f;
    Quaternion additionalRotation;
    float fov = EffectHandler::defaultFOV;
    effectHandler.GetCameraParameters(deltaTime, additionalRotation, fov);
    // The shake sets the base and the speed scales it: 60 with a multiplier of 1.1 gives 66.
    fov *= multiplier;
    camera->SetFieldOfView(fov);
    if (engine::Camera* lowCity = EngineLowCityCamera.Get()) {
        lowCity->SetFieldOfView(fov);
    }
    if (engine::Camera* sky = EngineSkyBoxCamera.Get()) {
        sky->SetFieldOfView(fov);
    }
    // The shake is multiplied in only here and never stored in currentPosture, so the next frame's
    // behaviour does not start from a shaken view. As the right-hand factor it turns the camera
    // about its own axes.
    camera->GetTransform()->SetPositionAndRotation(currentPosture.position, currentPosture.rotation * additionalRotation);

    transparencyHandler.Process(Vector3::Distance(camera->GetTransform()->Position(), target->Position()));
    // Has to come last, since it takes the pose and field of view just written as its goal. The
    // fade above therefore goes by the behaviour's position, not by the smoothed one.
    InterpolateCameraTransform(deltaTime);
}

} // namespace Zumbra::Velk::Mission::Camera
