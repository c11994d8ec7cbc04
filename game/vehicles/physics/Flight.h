#pragma once

// Flight physics: the plane (a wheeled hub that drives as a car while slow or rolling and flies an arcade model
// above take-off speed) and the helicopter (spool-up, hover without gravity, lift, push, facing away from the
// camera, tilt toward the motion, a ceiling).

#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"
#include "game/vehicles/physics/VehicleParent.h"

#include <vector>

namespace engine {
class Transform;
}

namespace Zumbra::Velk::Mission::Vehicle::Physics {

/// A plane.
class AircraftVehicleParent final : public CarVehicleParent {
    ENGINE_COMPONENT(AircraftVehicleParent, CarVehicleParent)

public:
    /// The three flight inputs.
    struct Inputs {
        ENGINE_TYPE(Inputs, void)
        float XInput = 0.0f; ///< roll and ground steering, -1..1
        float YInput = 0.0f; ///< throttle, -1..1
        float ZInput = 0.0f; ///< pitch, -1..1
    };

    static constexpr float TurnAngle = 30.0f;
    static constexpr float TurnSpeed = 1.0f;
    static constexpr float TurnFactor = 0.03f;
    static constexpr float AileronsFactor = 0.25f;
    static constexpr float SmoothDampAngleSpeed = 0.5f;
    static constexpr float MinBladeSpeed = 5.0f;
    static constexpr float GFactor = 2.5f;
    static constexpr float MsecToKmh = 3.6f;
    static constexpr float CriticalLowSpeedPart = 0.5f;
    static constexpr float Stability = 10.0f;
    static constexpr float MaxHeight = 60.0f;

    float EngineForce = 0.0f;
    std::vector<engine::Handle<engine::Transform>> Blades;
    float bladeRotationSpeed = 0.0f;
    engine::AnimationCurve turbulenceCurve;
    float takeoffSpeed = 7.0f;
    std::vector<engine::Handle<engine::Transform>> leftAilerons;
    std::vector<engine::Handle<engine::Transform>> rightAilerons;
    engine::Vector3 groundCheckPos;
    float groundCheckDistance = 5.0f;
    Inputs inputForMove;
    engine::Vector3 eulerAngles;
    float xVel = 1.0f;
    float zVel = 1.0f;
    float bladeRotation = 0.0f;
    float forwardSpeed = 20.0f;
    bool isOnGround = false;
    engine::Vector3 oldPos;

    /// Stores the inputs and hands roll as steering and throttle as accelerator to the wheeled part.
    void SetInput(const Inputs& inputs);
    void FixedUpdateProcess() override;
    void SetupVehicle(engine::Rigidbody* r) override;
    /// The cruising speed from km/h.
    void SetMoveValues(float maxSpeed) { forwardSpeed = maxSpeed / MsecToKmh; }
    float GetMaxForce() const { return forwardSpeed; }
    bool IsOnGround() const { return isOnGround; }
    void SetEulerAngles(const engine::Vector3& angles) { eulerAngles = angles; }
    /// One angle folded into -180..180.
    static float CutAngle(float angle);

private:
    void RemoveWheels(float delta);
    void MoveProcess(engine::Rigidbody& body, float delta);
    void TurnProcess(engine::Rigidbody& body, float delta);
};

/// A helicopter.
class HelicopterVehicleParent final : public VehicleParent {
    ENGINE_COMPONENT(HelicopterVehicleParent, VehicleParent)

public:
    /// The flight inputs and the point to face away from.
    struct Inputs {
        ENGINE_TYPE(Inputs, void)
        float XInput = 0.0f; ///< sideways, -1..1
        float YInput = 0.0f; ///< lift, -1..1
        float ZInput = 0.0f; ///< forward, -1..1
        engine::Vector3 CamPos;
    };
    /// What the speed stat changes.
    struct UpdateMoveValues {
        ENGINE_TYPE(UpdateMoveValues, void)
        float SpeedStat = 0.0f;
    };

    float EngineForce = 0.0f;
    bool engineOn = false;
    std::vector<engine::Handle<engine::Transform>> BladesBig;
    std::vector<engine::Handle<engine::Transform>> BladesSmall;
    float ForwardTiltConst = 20.0f;
    float TurnTiltConst = 30.0f;
    float StartEngineSpeed = 3.0f;
    float ForwardMoveCoef = 15.0f;
    float TurnCoef = 300.0f;
    float MaxHeightOfFly = 65.0f;
    float Delta = 0.1f;
    float DeltaForStartSmooth = 1.0f;
    float StandartEngineForce = 10.0f;
    float FloatingForce = 5.0f;
    float MaxLiftForce = 20.0f;
    float LiftForceChangeSpeed = 20.0f;
    float bladeRotationSpeed = 0.0f;
    Inputs inputForMove;
    float forwardSpeedMultiplier = 0.0f;
    float liftForce = 0.0f;
    engine::Vector2 tilt;
    engine::Vector2 horizontalMove;
    bool isEngineReady = false;

    void SetupVehicle(engine::Rigidbody* r) override;
    void SetInput(const Inputs& inputs) { inputForMove = inputs; }
    void UpdateMoveParameters(const UpdateMoveValues& values) { forwardSpeedMultiplier = (values.SpeedStat + 1.0f) * ForwardMoveCoef; }
    /// One step: engine spool, rotors, gravity switch and, once ready, lift, turn, push and tilt.
    void FixedUpdateProcess();
    bool CanFly() const { return engineOn && isEngineReady; }
    bool IsEngineReady() const { return isEngineReady; }
    void UpdateLocalInputs() { horizontalMove = engine::Vector2(inputForMove.XInput, inputForMove.ZInput); }
    /// v with y set to 0, normalised.
    static engine::Vector3 VectorXZ(const engine::Vector3& v);

private:
    void UpdateEngineForce(float step);
    void UpdateBlades(float delta);
    void UpdateRigidBody();
    void LiftProcess(engine::Rigidbody& body, float delta);
    void TurnProcess(engine::Rigidbody& body);
    void MoveProcess(engine::Rigidbody& body);
    void TiltProcess(float step);
};

} // namespace Zumbra::Velk::Mission::Vehicle::Physics
