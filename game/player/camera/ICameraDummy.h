#pragma once

// The camera's collision proxy: a physics object placed where the active behaviour wants the camera,
// answering whether that posture is clear of obstacles and, if not, how deep behind one it lies.

#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"
#include "game/player/ICameraManager.h"

namespace engine {
class Transform;
}

namespace Zumbra::Velk::Mission::Camera {

class ICameraDummy : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ICameraDummy, "Zumbra.Velk.Mission.Camera.ICameraDummy", Corvane::Core::IBean)

    /// True when the line of sight from targetPosition to the dummy is free, ignoring the colliders of
    /// followTransform and below it; maxOffset is the largest depth by which a tested point of the dummy
    /// lies behind an obstacle.
    virtual bool PostureIsClear(const engine::Transform* followTransform, const engine::Vector3& targetPosition,
                                float& maxOffset) = 0;
    /// The same without an ignored transform.
    virtual bool PostureIsClear(const engine::Vector3& targetPosition, float& maxOffset) = 0;
    /// Moves the dummy to the posture (its contacts follow at the next physics step).
    virtual void SetPosture(const CameraPosture& posture) = 0;
    /// The dummy's current position and rotation.
    virtual CameraPosture GetPosture() const = 0;
    /// Sizes the dummy from the near clip plane's half size.
    virtual void ChangeSize(float halfWidth, float halfHeight) = 0;
    /// The dummy's reach along its forward axis.
    virtual float GetSize() const = 0;
    /// Places the dummy's volume at the near clip distance in front of its origin.
    virtual void ChangeNearPlaneOffset(float offset) = 0;
    /// The face direction of the last obstacle found.
    virtual engine::Vector3 GetLastCollisionNormal() const = 0;
};

} // namespace Zumbra::Velk::Mission::Camera
