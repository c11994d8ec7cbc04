#pragma once

// The drive train of a wheeled vehicle: the engine turns the throttle into a target rotation speed and a drive
// strength; the gearbox divides them by the gear's ratio, picks gears by itself and shares the drive among the
// driven suspensions. Wheel speeds come back as feedback rpm. Rotation speeds are in the vehicle rpm unit;
// the engine's maxRPM is in thousands of it.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/AnimationCurve.h"

#include <vector>

namespace Zumbra::Velk::Mission::Vehicle::Physics {

class CarVehicleParent;
class DriveForce;
class GearboxTransmission;

/// The engine.
class GasMotor final : public engine::Component {
    ENGINE_COMPONENT(GasMotor, engine::Component)

public:
    engine::Handle<CarVehicleParent> vp;
    bool ignition = false;
    float power = 1.0f;
    float pitchFactor = 0.0f;
    float airPitch = 0.0f;
    engine::AnimationCurve inputCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float actualInput = 0.0f;
    engine::AnimationCurve torqueCurve = engine::AnimationCurve::EaseInOut(0, 0, 8, 1);
    float inertia = 0.0f;
    bool canReverse = false;
    engine::Handle<DriveForce> targetDrive;
    float maxRPM = 0.0f;
    std::vector<engine::Handle<DriveForce>> outputDrives;
    float driveDividePower = 3.0f;
    float actualAccel = 0.0f;
    engine::Handle<GearboxTransmission> transmission;
    bool shifting = false;

    /// One physics step.
    void FixedUpdateProcess();
    /// Drive cleared; the maximum re-read from the torque curve.
    void ResetParameters();
    /// The engine-sound pitch input: about 0 standing, 1 at maximum rpm; fades in the air without throttle.
    float GetTargetPitch();
    /// Reads maxRPM from the torque curve and makes the gearboxes it feeds re-read it.
    void GetMaxRPM();
};

/// One gear: its ratio (0 neutral, negative reverse) and the wheel-speed band in which it is used.
struct Gear {
    ENGINE_TYPE(Gear, void)
    float ratio = 0.0f;
    float minRPM = 0.0f;
    float maxRPM = 0.0f;
};

/// The gearbox.
class GearboxTransmission : public engine::Component {
    ENGINE_COMPONENT(GearboxTransmission, engine::Component)

public:
    float strength = 1.0f;
    engine::Handle<CarVehicleParent> vp;
    engine::Handle<DriveForce> targetDrive;
    engine::Handle<DriveForce> newDrive;
    bool automatic = false;
    bool skidSteerDrive = false;
    std::vector<engine::Handle<DriveForce>> outputDrives;
    float driveDividePower = 3.0f;
    float maxRPM = -1.0f;
    std::vector<Gear> gears;
    int startGear = 0;
    int currentGear = 0;
    int firstGear = 0;
    float curGearRatio = 0.0f;
    bool skipNeutral = false;
    bool autoCalculateRpmRanges = true;
    int shiftDelay = 0;
    int shiftTime = 0;
    Gear upperGear;
    Gear lowerGear;
    float upshiftDifference = 0.0f;
    float downshiftDifference = 0.0f;
    float shiftThreshold = 0.0f;

    /// One physics step: drive through the current gear, automatic shifting.
    virtual void FixedUpdateProcess();
    /// Back to the start gear with no drive.
    void ResetParameters();
    /// Steps dir gears up or down (over neutral when skipping applies) and starts the shift delay.
    void Shift(int dir);
    /// Goes to a gear (clamped) and starts the shift delay.
    void ShiftToGear(int gear);
    /// Shares the gear-divided drive among the active outputs and reports their mean speed times ratio.
    void SetOutputDrives(float ratio);
    /// Every gear's rpm band from the engine maximum (the hub's engine's when no step has read it yet; logs
    /// "There is no <GasMotor> in the vehicle to get RPM info from." without one).
    void CalculateRpmRanges();
    /// firstGear: the index after the first neutral gear.
    void GetFirstGear();
    /// Makes the next step re-read the engine maximum.
    void ResetMaxRPM() { maxRPM = -1.0f; }

protected:
    /// Steps 1, 2, 4 and 5 (`directionForSkidSteer`: whether the skid-steer direction rule applies) and returns
    /// w, the wheels' speed in the gear's direction.
    float StepDrive(bool neighbourSearch, bool directionForSkidSteer);
    void FindNeighbourGears(bool search);
    int ClampGear(int index) const;
    float RatioAt(int index) const { return gears.empty() ? 0.0f : gears[static_cast<std::size_t>(ClampGear(index))].ratio; }
    void AutomaticShift(float w);
};

/// The bicycle's drive: gears by the rider's pedalling (ratio 2 pedalling forward, 1 rolling forward, 0 standing,
/// -1 rolling backward, -2 pedalling backward), no automatic shifting and no shift delay.
class BicycleTransmission final : public GearboxTransmission {
    ENGINE_COMPONENT(BicycleTransmission, GearboxTransmission)

public:
    void FixedUpdateProcess() override;
    /// Index of the first gear with exactly this ratio, else firstGear.
    int GetGearIndexByRatio(float queryRatio) const;
};

} // namespace Zumbra::Velk::Mission::Vehicle::Physics
