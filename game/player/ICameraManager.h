#pragma once

// The game camera as the player's bodies and actors, the vehicles, the dialogs, the mini games and the
// shooting see it: camera modes (behaviours) chosen by name with an optional configuration name, the
// follow target, the shoot ray through the crosshair and the focus ray of the last physics step.

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/components/Camera.h"
#include "engine/render/frame/CameraMath.h"
#include "game/framework/container/Corvane.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Collider;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Common::Input {
class IInputManager;
}
namespace Zumbra::Velk::Mission::Water {
class IWaterManager;
}

namespace Zumbra::Velk::Mission::Camera {

class ICameraDummy;
class ICameraManager;

/// Where the camera stands and how it is turned; the value the behaviours hand the manager each frame.
struct CameraPosture {
    engine::Vector3 position;
    engine::Quaternion rotation = engine::Quaternion::Identity();

    CameraPosture() = default;
    CameraPosture(const engine::Vector3& position_, const engine::Quaternion& rotation_)
        : position(position_), rotation(rotation_)
    {
    }
    /// Overwrites both.
    void Set(const engine::Vector3& position_, const engine::Quaternion& rotation_)
    {
        position = position_;
        rotation = rotation_;
    }
    /// The posture between two: position by deltaTime x positionLerpSpeed, rotation (normalised linear)
    /// by deltaTime x rotationLerpSpeed, both factors clamped to 0..1.
    static CameraPosture Lerp(const CameraPosture& startPosture, const CameraPosture& endPosture, float positionLerpSpeed,
                              float rotationLerpSpeed, float deltaTime)
    {
        return CameraPosture(
            engine::Vector3::Lerp(startPosture.position, endPosture.position, deltaTime * positionLerpSpeed),
            engine::Quaternion::Lerp(startPosture.rotation, endPosture.rotation, deltaTime * rotationLerpSpeed));
    }
};

/// The result of one camera ray.
struct CameraRayResult {
    /// The ray hit a collider.
    bool GotObject = false;
    /// Seconds since the scene was loaded, when the ray was cast.
    float Time = 0.0f;
    /// The collider hit; empty when none (or once it is gone).
    engine::Handle<engine::Collider> ObjectCollider;
    /// Point, normal, distance and collider of the hit (its pointers are valid in the step of the cast).
    engine::RaycastHit RaycastHit;
    /// Runtime entity id of the hit collider's root object; -1 when it has none.
    int HittedId = -1;

    bool operator==(const CameraRayResult& other) const
    {
        return GotObject == other.GotObject && Time == other.Time && ObjectCollider.Get() == other.ObjectCollider.Get() &&
               SameHit(RaycastHit, other.RaycastHit) && HittedId == other.HittedId;
    }
    bool operator!=(const CameraRayResult& other) const { return !(*this == other); }
    /// The five field hashes combined with the multiplier 397, HittedId last.
    std::size_t GetHashCode() const
    {
        std::size_t hash = std::hash<bool>()(GotObject);
        hash = hash * 397 ^ std::hash<float>()(Time);
        hash = hash * 397 ^ std::hash<const void*>()(ObjectCollider.Get());
        hash = hash * 397 ^ HitHash(RaycastHit);
        hash = hash * 397 ^ std::hash<int>()(HittedId);
        return hash;
    }

private:
    static bool SameHit(const engine::RaycastHit& a, const engine::RaycastHit& b)
    {
        return a.point == b.point && a.normal == b.normal && a.distance == b.distance && a.collider == b.collider;
    }
    static std::size_t HitHash(const engine::RaycastHit& hit)
    {
        std::size_t hash = std::hash<float>()(hit.point.x);
        for (float v : {hit.point.y, hit.point.z, hit.normal.x, hit.normal.y, hit.normal.z, hit.distance}) {
            hash = hash * 397 ^ std::hash<float>()(v);
        }
        return hash * 397 ^ std::hash<const void*>()(hit.collider);
    }
};

/// What the manager hands a behaviour it activates.
struct CameraBehaviourReferences {
    ICameraManager* CameraManager = nullptr;
    ICameraDummy* CameraDummy = nullptr;
    /// nullptr when the scene has no water.
    Water::IWaterManager* WaterManager = nullptr;
    Velk::Common::Input::IInputManager* InputManager = nullptr;
};

/// The names of the camera modes. Callers use these, never the strings.
struct CameraBehaviourNames {
    static constexpr const char* HardFollowName = "HardFollowBehaviour";
    static constexpr const char* BasicCameraName = "BasicCameraBehaviour";
    static constexpr const char* OrbitCameraName = "OrbitCameraBehaviour";
    static constexpr const char* ControllableOrbitCameraName = "ControllableOrbitCameraBehaviour";
    static constexpr const char* ThirdPersonCameraName = "ThirdPersonCameraBehaviour";
    static constexpr const char* HardControllThirdPersonCameraBehaviourName = "HardControllThirdPersonCameraBehaviour";
    static constexpr const char* ThirdPersonCarCameraName = "ThirdPersonCarCameraBehaviour";
    static constexpr const char* DialogCameraName = "DialogCameraBehaviour";
    static constexpr const char* SwimmingCameraName = "SwimmingCameraBehaviour";
    static constexpr const char* CarInWaterCameraName = "CarInWaterCameraName";
    static constexpr const char* ThirdPersonVehicleWithGunCameraName = "ThirdPersonTankCameraBehaviour";
    static constexpr const char* FreeFallCameraName = "FreeFallCameraBehaviour";
    static constexpr const char* ParachuteCameraName = "ParachuteCameraBehaviour";
};

/// One way of placing the game camera; the manager keeps every behaviour of the scene under its name
/// and asks the active one once per frame where the camera should stand.
class ICameraBehaviour {
public:
    ENGINE_INTERFACE(ICameraBehaviour, "Zumbra.Velk.Mission.Camera.ICameraBehaviour")
    virtual ~ICameraBehaviour() = default;

    /// This frame's posture from the follow target, last frame's posture and the look input (x
    /// horizontal, y vertical); useRawInput marks an exact angular step from the aim assist. The
    /// returned posture stays valid until the next call.
    virtual const CameraPosture& ProceedCameraPosture(engine::Transform* target, const CameraPosture& currentPosture,
                                                      const engine::Vector2& input, bool useRawInput) = 0;
    /// The behaviour's name from CameraBehaviourNames.
    virtual const std::string& GetName() const = 0;
    /// The manager makes it active.
    virtual void OnActivate(const CameraBehaviourReferences& references, engine::Transform* target) = 0;
    /// Another behaviour takes over.
    virtual void OnDeactivate() = 0;
    /// The follow target changed while active.
    virtual void SetNewTarget(engine::Transform* target) = 0;
    /// The follow target's box: centre and size in the target's own space.
    virtual void SetTargetBounds(const engine::Vector3& center, const engine::Vector3& bounds) = 0;
    /// Selects a named configuration; onActivate is true right after activation.
    virtual void SetConfig(std::string_view configName, bool onActivate) = 0;
    /// The factor by which a look input becomes radians per second of turn.
    virtual float GetSpeedMultipler() const = 0;
    /// Whether the aim assist runs while this behaviour is active.
    virtual bool IsNeedAimAssist() const = 0;
    /// Whether the camera shows the player (false only in dialogs).
    virtual bool IsModeForPlayer() const = 0;
};

/// The camera manager.
class ICameraManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ICameraManager, "Zumbra.Velk.Mission.Camera.ICameraManager", Corvane::Core::IBean)

    /// Clears the faded materials, follows the new target (the active behaviour is told), smooths the
    /// change when asked; returns the previous target.
    virtual engine::Transform* SetFollowTarget(engine::Transform* targetTransform, bool IsInterpolateCameraPosition) = 0;
    /// Passes the target's box (centre and size, in the target's space) to the active behaviour.
    virtual void SetFollowTargetBounds(const engine::Vector3& center, const engine::Vector3& bounds) = 0;
    /// SetMode with the empty configuration name.
    virtual void SetMode(std::string_view modeName, bool IsInterpolateCameraPosition) = 0;
    /// Switches mode and configuration: the active mode's name only changes its configuration, the
    /// empty name passes the configuration to the active mode; throws std::out_of_range for a name no
    /// behaviour bears (the active mode stays).
    virtual void SetMode(std::string_view modeName, std::string_view configName, bool IsInterpolateCameraPosition) = 0;
    /// The active behaviour's SetConfig(configName, false).
    virtual void SetConfig(std::string_view configName) = 0;
    /// Back to the default behaviour (the first of the scene); nothing without one.
    virtual void ResetMode() = 0;
    /// Activates or deactivates the game camera's object.
    virtual void SetCameraState(bool state) = 0;
    /// The follow target; nullptr when none.
    virtual engine::Transform* GetFollowTarget() const = 0;
    /// The active behaviour; nullptr before start.
    virtual ICameraBehaviour* GetCurrentMode() const = 0;
    /// The viewport ray of the game camera through the crosshair.
    virtual engine::CameraRay GetShootRay() const = 0;
    /// The camera's position; zero without a camera.
    virtual engine::Vector3 GetGameCameraPosition() const = 0;
    /// The camera's forward direction; zero without a camera.
    virtual engine::Vector3 GetGameCameraForward() const = 0;
    /// The camera's rotation; the identity without a camera.
    virtual engine::Quaternion GetGameCameraRotation() const = 0;
    /// The camera's transform; the manager's own without a camera.
    virtual engine::Transform* GetGameCameraTransform() const = 0;
    /// Half size of the near clip plane in world units (0, 0 without a camera).
    virtual void GetNearClipPlaneSize(float& halfWidth, float& halfHeight) const = 0;
    virtual engine::Vector3 WorldToViewportPoint(const engine::Vector3& worldPosition) const = 0;
    /// The argument is a viewport point.
    virtual engine::Vector3 ViewportToScreenPoint(const engine::Vector3& worldPosition) const = 0;
    virtual engine::Vector3 WorldToScreenPoint(const engine::Vector3& worldPosition) const = 0;
    /// On the sky-box camera when there is one, else on the game camera.
    virtual void SetClearFlags(engine::CameraClearFlags clearFlags) = 0;
    /// On the sky-box camera when there is one, else on the game camera.
    virtual void SetBackgroundColor(const engine::Color& color) = 0;
    /// The focus ray of the last physics step.
    virtual const CameraRayResult& GetCameraFocus() const = 0;
    /// Casts the focus ray through a screen point now.
    virtual CameraRayResult CastCameraRayByScreenPoint(const engine::Vector3& screenPoint) const = 0;
    /// The active behaviour's speed multiplier (0 without one).
    virtual float GetSpeedMultipler() const = 0;
    /// Whether the active behaviour shows the player.
    virtual bool IsCurrentModeForPlayer() const = 0;
};

/// Taps on the screen for the aim assist's tap-to-look.
class IAimAssistManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IAimAssistManager, "Zumbra.Velk.Mission.Camera.IAimAssistManager", Corvane::Core::IBean)
    /// Turns towards a tapped person while the active mode wants the assist and the player's switch is on.
    virtual void ClickedOnScreen(const engine::Vector3& screenPoint) = 0;
};

} // namespace Zumbra::Velk::Mission::Camera
