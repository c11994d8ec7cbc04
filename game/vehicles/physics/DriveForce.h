#pragma once

// The link of the drive train: what an upstream part asks of the next one, and the speed that comes back.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/AnimationCurve.h"

namespace Zumbra::Velk::Mission::Vehicle::Physics {

/// One drive connection (engine to gearbox, gearbox to suspension, suspension to wheel). Rotation speeds are in
/// the vehicle rpm unit (revolutions per second x 100 pi).
class DriveForce final : public engine::Component {
    ENGINE_COMPONENT(DriveForce, engine::Component)

public:
    float rpm = 0.0f;          ///< the rotation speed the upstream part asks for
    float torque = 0.0f;       ///< drive strength, a 0..1 blend factor at the wheels
    engine::AnimationCurve curve; ///< the engine's torque curve, passed along unchanged
    float feedbackRPM = 0.0f;  ///< rotation speed reported back upstream
    bool active = true;        ///< only active outputs share a gearbox's drive

    /// Takes rpm, torque and curve from another link.
    void SetDrive(const DriveForce& from);
    /// Takes rpm and curve from another link and its torque scaled by torqueFactor.
    void SetDrive(const DriveForce& from, float torqueFactor);
};

} // namespace Zumbra::Velk::Mission::Vehicle::Physics
