/*
 * Registers the tuning presets with the engine's reflection, giving each type a dotted name and
 * listing the members exposed through it. The car preset ties the set together: its block lists
 * references to the part presets, whose values are listed in blocks of their own. Nothing here
 * computes or holds state, and defaults stay with the member declarations in the header. The lists
 * are written by hand, so a member added, renamed or removed there has to be changed here as well.
 */
#include "game/vehicles/presets/VehiclePresets.h"

// Lists the three values at the level where they are declared. CarPreset derives from this type
// and does not list them again, so a field meant for every derived preset belongs in this block.
ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Preset::VehiclePreset, "Zumbra.Velk.Mission.Vehicle.Preset.VehiclePreset")
{
    ENGINE_FIELD(MinSpeedLimit);
    ENGINE_FIELD(MaxSpeedLimit);
    ENGINE_FIELD(mass);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Preset::CarVehicleParentPreset, "Zumbra.Velk.Mission.Vehicle.Preset.CarVehicleParentPreset")
{
    ENGINE_FIELD(burnoutSpin);
    ENGINE_FIELD(burnoutSmoothness);
    ENGINE_FIELD(suspensionCenterOfMass);
    ENGINE_FIELD(centerOfMassOffset);
    // Assist, wheel, suspension and balance forces each have a mode of their own, so one can be
    // switched without touching the other three.
    ENGINE_FIELD(AssistForceMode);
    ENGINE_FIELD(WheelForceMode);
    ENGINE_FIELD(SuspensionForceMode);
    ENGINE_FIELD(BalanceForceMode);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Preset::GasMotorPreset, "Zumbra.Velk.Mission.Vehicle.Preset.GasMotorPreset")
{
    ENGINE_FIELD(ignition);
    ENGINE_FIELD(power);
    ENGINE_FIELD(inputCurve);
    ENGINE_FIELD(torqueCurve);
    ENGINE_FIELD(inertia);
    ENGINE_FIELD(canReverse);
    // The gearbox block has a field of the same name. The two are separate members of separate
    // assets, so a change to one leaves the other as it was.
    ENGINE_FIELD(driveDividePower);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Preset::GearboxTransmissionPreset, "Zumbra.Velk.Mission.Vehicle.Preset.GearboxTransmissionPreset")
{
    ENGINE_FIELD(strength);
    ENGINE_FIELD(automatic);
    ENGINE_FIELD(skidSteerDrive);
    ENGINE_FIELD(driveDividePower);
    ENGINE_FIELD(gears);
    ENGINE_FIELD(startGear);
    ENGINE_FIELD(skipNeutral);
    ENGINE_FIELD(autoCalculateRpmRanges);
    ENGINE_FIELD(shiftDelay);
    ENGINE_FIELD(shiftThreshold);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Preset::SteeringControlPreset, "Zumbra.Velk.Mission.Vehicle.Preset.SteeringControlPreset")
{
    ENGINE_FIELD(steerRate);
    ENGINE_FIELD(alignRate);
    ENGINE_FIELD(steerCurve);
    ENGINE_FIELD(steerPerTimeCurve);
    ENGINE_FIELD(limitSteer);
    ENGINE_FIELD(steerCurveStretch);
    ENGINE_FIELD(applyInReverse);
    ENGINE_FIELD(blindArea);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Preset::SuspensionPreset, "Zumbra.Velk.Mission.Vehicle.Preset.SuspensionPreset")
{
    ENGINE_FIELD(flippedSide);
    ENGINE_FIELD(flippedSideFactor);
    ENGINE_FIELD(initialRotation);
    ENGINE_FIELD(brakeForce);
    ENGINE_FIELD(ebrakeForce);
    ENGINE_FIELD(steerRangeMin);
    ENGINE_FIELD(steerRangeMax);
    ENGINE_FIELD(steerFactor);
    ENGINE_FIELD(steerAngle);
    ENGINE_FIELD(ackermannFactor);
    ENGINE_FIELD(camberCurve);
    ENGINE_FIELD(camberOffset);
    ENGINE_FIELD(solidAxleCamber);
    ENGINE_FIELD(sideAngle);
    ENGINE_FIELD(casterAngle);
    ENGINE_FIELD(toeAngle);
    ENGINE_FIELD(pivotOffset);
    ENGINE_FIELD(suspensionDistance);
    ENGINE_FIELD(targetCompression);
    ENGINE_FIELD(springForce);
    ENGINE_FIELD(springForceCurve);
    ENGINE_FIELD(springExponent);
    ENGINE_FIELD(springDampening);
    ENGINE_FIELD(extendSpeed);
    ENGINE_FIELD(applyHardContactForce);
    ENGINE_FIELD(hardContactForce);
    ENGINE_FIELD(hardContactSensitivity);
    // WheelPreset lists a field of this name too, with the opposite default: true here, false
    // there. An edit made by searching for the name has to keep the two apart.
    ENGINE_FIELD(applyForceAtGroundContact);
    ENGINE_FIELD(leaningForce);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Preset::VehicleAssistPreset, "Zumbra.Velk.Mission.Vehicle.Preset.VehicleAssistPreset")
{
    ENGINE_FIELD(basedOnWheelsGrounded);
    ENGINE_FIELD(driftSpinAssist);
    ENGINE_FIELD(driftSpinSpeed);
    ENGINE_FIELD(driftSpinExponent);
    ENGINE_FIELD(autoSteerDrift);
    ENGINE_FIELD(maxDriftAngle);
    ENGINE_FIELD(driftSpinCurve);
    ENGINE_FIELD(driftPush);
    ENGINE_FIELD(straightenAssist);
    ENGINE_FIELD(downforce);
    ENGINE_FIELD(invertDownforceInReverse);
    ENGINE_FIELD(applyDownforceInAir);
    ENGINE_FIELD(downforceCurve);
    ENGINE_FIELD(autoRollOver);
    ENGINE_FIELD(steerRollOver);
    ENGINE_FIELD(rollCheckDistance);
    ENGINE_FIELD(rollOverForce);
    ENGINE_FIELD(rollSpeedThreshold);
    ENGINE_FIELD(initialAngularDrag);
    ENGINE_FIELD(angularDragOnJump);
    ENGINE_FIELD(fallSpeedLimit);
    ENGINE_FIELD(applyFallLimitUpwards);
    ENGINE_FIELD(applyForceOnAir);
    ENGINE_FIELD(airControlSpeedThreshold);
    ENGINE_FIELD(forwardOnAirForce);
    ENGINE_FIELD(steerOnAirForce);
    ENGINE_FIELD(DefaultDrag);
    ENGINE_FIELD(WaterDrag);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Preset::WheelPreset, "Zumbra.Velk.Mission.Vehicle.Preset.WheelPreset")
{
    ENGINE_FIELD(feedbackRpmBias);
    ENGINE_FIELD(rpmBiasCurve);
    ENGINE_FIELD(rpmBiasCurveLimit);
    ENGINE_FIELD(axleFriction);
    ENGINE_FIELD(frictionSmoothness);
    ENGINE_FIELD(forwardFriction);
    ENGINE_FIELD(sidewaysFriction);
    ENGINE_FIELD(forwardCurveStretch);
    ENGINE_FIELD(sidewaysCurveStretch);
    ENGINE_FIELD(forwardFrictionCurve);
    ENGINE_FIELD(sidewaysFrictionCurve);
    ENGINE_FIELD(slipDependence);
    ENGINE_FIELD(forwardSlipDependence);
    ENGINE_FIELD(sidewaysSlipDependence);
    ENGINE_FIELD(normalFrictionCurve);
    ENGINE_FIELD(compressionFrictionFactor);
    ENGINE_FIELD(tireRadius);
    ENGINE_FIELD(tireWidth);
    ENGINE_FIELD(applyForceAtGroundContact);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Preset::CarPreset, "Zumbra.Velk.Mission.Vehicle.Preset.CarPreset")
{
    ENGINE_FIELD(Compression);
    ENGINE_FIELD(RotationSpeed);
    ENGINE_FIELD(VelocityTrafficMin);
    ENGINE_FIELD(VelocityTrafficMax);
    ENGINE_FIELD(AccelerationRate);
    ENGINE_FIELD(DecelerationRate);
    ENGINE_FIELD(RandomLaneChange);
    // The elements are structs held in the car preset itself, unlike the part presets below, which
    // are referenced. Their fields are registered beside the struct, not here.
    ENGINE_FIELD(GearSoundSettings);
    ENGINE_FIELD(BrakeSound);
    ENGINE_FIELD(TrafficEngineSound);
    ENGINE_FIELD(carVehicleParent);
    ENGINE_FIELD(vehicleAssist);
    // The suspensions run FL, RL, RR, FR while the wheels run FL, FR, RL, RR. Corners therefore
    // pair up by suffix and not by position: the second suspension is rear left, the second wheel
    // front right.
    ENGINE_FIELD(SuspensionFL);
    ENGINE_FIELD(SuspensionRL);
    ENGINE_FIELD(SuspensionRR);
    ENGINE_FIELD(SuspensionFR);
    ENGINE_FIELD(WheelFL);
    ENGINE_FIELD(WheelFR);
    ENGINE_FIELD(WheelRL);
    ENGINE_FIELD(WheelRR);
    ENGINE_FIELD(gasMotor);
    ENGINE_FIELD(steeringControl);
    ENGINE_FIELD(gearboxTransmission);
}
// The list is empty because the class has no members; a field added to it needs an entry between
// these braces.
ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Preset::HelicopterPreset, "Zumbra.Velk.Mission.Vehicle.Preset.HelicopterPreset")
{
}
