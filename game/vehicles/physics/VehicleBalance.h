#pragma once

// Keeps a two-wheeler upright, leans it into curves and slides, lets the rider lean (pitch and roll inputs),
// throws it off walls and lets the rider pitch it in the air. Torques are built in the hub's ground frame.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"
#include "game/framework/common/ZumbraUtils.h"

#include <array>

namespace Zumbra::Velk::Mission::Vehicle::Physics {

class CarVehicleParent;
class VehicleParent;

/// The balance of a motorbike or bicycle, stepped by the hub after the wheels.
class VehicleBalance final : public engine::Component {
    ENGINE_COMPONENT(VehicleBalance, engine::Component)

public:
    /// Torque per unit pitch input in the air (plain force mode).
    static constexpr float PitchForce = 2000.0f;

    engine::Handle<CarVehicleParent> vp;
    bool ForcedInstabilityOnWalls = true;
    RangedFloat InstabilityDotRange{-0.3f, 0.1f};
    float InstabilityForce = 1.0f;
    float DotFactor = 10.0f;
    float TorqueForce = 25.0f;
    engine::Vector3 leanFactor;
    float leanSmoothness = 0.0f;
    engine::AnimationCurve leanRollCurve = engine::AnimationCurve::Linear(0, 0, 10, 1);
    engine::AnimationCurve leanPitchCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve leanYawCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float endoSpeedThreshold = 0.0f;
    float pitchExponent = 0.0f;
    float slideLeanFactor = 1.0f;
    float actualPitchInput = 0.0f;
    engine::Vector3 targetLean;
    engine::Vector3 targetLeanActual;
    engine::Handle<VehicleParent> vehicleParent;

    /// Finds the VehicleParent on its own object.
    void OnCreate() override;
    void FixedUpdateProcess();

private:
    void ApplyLean(CarVehicleParent& hub);

    std::array<float, 2> bufferA{};
    std::array<float, 2> bufferB{};
};

} // namespace Zumbra::Velk::Mission::Vehicle::Physics
