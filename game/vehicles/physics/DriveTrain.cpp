/*
 * Each step pushes rpm and torque down a chain of DriveForce links and brings wheel speed back up
 * it as feedbackRPM. The engine writes its own link and copies it to its outputs; the gearbox
 * reads targetDrive, writes the gear-divided drive to newDrive and shares that among its active
 * outputs, then reports their mean speed times the ratio back to targetDrive. Since the links keep
 * their values between steps, a stage can work with feedback from an earlier step. A gearbox
 * maxRPM of -1 means the maximum must be read again from the curve that came down the chain.
 */
#include "game/vehicles/physics/DriveTrain.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/vehicles/physics/DriveForce.h"
#include "game/vehicles/physics/VehicleParent.h"

#include <algorithm>
#include <cmath>
#include <limits>

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::DriveForce, "Zumbra.Velk.Mission.Vehicle.Physics.DriveForce")
{
    ENGINE_FIELD(active);
}

// maxRPM is not listed because GetMaxRPM derives it from the last key of torqueCurve; the actual
// inputs and the pitch values are likewise worked out while running.
ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::GasMotor, "Zumbra.Velk.Mission.Vehicle.Physics.GasMotor")
{
    ENGINE_FIELD(vp);
    ENGINE_FIELD(ignition);
    ENGINE_FIELD(power);
    ENGINE_FIELD(inputCurve);
    ENGINE_FIELD(torqueCurve);
    ENGINE_FIELD(inertia);
    ENGINE_FIELD(canReverse);
    ENGINE_FIELD(targetDrive);
    ENGINE_FIELD(outputDrives);
    ENGINE_FIELD(driveDividePower);
    ENGINE_FIELD(transmission);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::Gear, "Zumbra.Velk.Mission.Vehicle.Physics.Gear")
{
    ENGINE_FIELD(ratio);
    ENGINE_FIELD(minRPM);
    ENGINE_FIELD(maxRPM);
}

// currentGear and firstGear are not listed: ResetParameters derives them from startGear and the
// gears.
ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::GearboxTransmission,
               "Zumbra.Velk.Mission.Vehicle.Physics.GearboxTransmission")
{
    ENGINE_FIELD(strength);
    ENGINE_FIELD(vp);
    ENGINE_FIELD(targetDrive);
    ENGINE_FIELD(newDrive);
    ENGINE_FIELD(automatic);
    ENGINE_FIELD(skidSteerDrive);
    ENGINE_FIELD(outputDrives);
    ENGINE_FIELD(driveDividePower);
    ENGINE_FIELD(gears);
    ENGINE_FIELD(startGear);
    ENGINE_FIELD(skipNeutral);
    ENGINE_FIELD(autoCalculateRpmRanges);
    ENGINE_FIELD(shiftDelay);
    ENGINE_FIELD(shiftThreshold);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::BicycleTransmission,
               "Zumbra.Velk.Mission.Vehicle.Physics.BicycleTransmission")
{
}

namespace Zumbra::Velk::Mission::Vehicle::Physics {

using engine::Mathf::Approximately;
using engine::Mathf::Clamp01;
using engine::Mathf::Lerp;
using engine::Mathf::Sign;
using engine::Mathf::StrictSign;

// ---- DriveForce

void DriveForce::SetDrive(const DriveForce& from)
{
    // feedbackRPM and active stay as they are: feedback travels the other way, and the switch
    // belongs to the receiving link.
    rpm = from.rpm;
    torque = from.torque;
    curve = from.curve;
}

void DriveForce::SetDrive(const DriveForce& from, float torqueFactor)
{
    rpm = from.rpm;
    torque = from.torque * torqueFactor;
    curve = from.curve;
}

// ---- GasMotor

void GasMotor::FixedUpdateProcess()
{
    // Without a hub or its own link the step does nothing, so the outputs keep their last drive.
    CarVehicleParent* hub = vp.Get();
    DriveForce* drive = targetDrive.Get();
    if (hub == nullptr || drive == nullptr) {
        return;
    }
    // In reverse the brake pedal is the throttle.
    const float throttle =
        hub->reversing && (hub->accelInput < 0.0f || Approximately(hub->accelInput, 0.0f)) ? hub->brakeInput : hub->accelInput;
    // burnout blends the pedal toward at least its own value. With no pedal and burnout 0.5 the
    // result is halfway from 0 to 0.5, so 0.25.
    actualAccel = Lerp(throttle, std::max(hub->accelInput, hub->burnout), hub->burnout);
    const float a = canReverse ? actualAccel : Clamp01(actualAccel);
    // The curve sees only the magnitude and the sign is put back afterwards, so inputCurve needs
    // no negative half. A negative value gets this far only with canReverse, as Clamp01 removes it
    // otherwise.
    actualInput = inputCurve.Evaluate(std::fabs(a)) * Sign(a);
    drive->curve = torqueCurve;
    if (ignition) {
        // The share of the gap closed in one step: at time scale 1, inertia 0 reaches the target
        // at once and inertia 0.9 closes a tenth of it. At time scale 0 the drive stands still.
        const float follow = (1.0f - inertia) * engine::Time::TimeScale();
        // maxRPM is in thousands, hence the factor: maxRPM 8 with input 0.5 asks for 4000.
        drive->rpm = Lerp(drive->rpm, actualInput * maxRPM * 1000.0f, follow);
        // Wheels that already outrun the engine get no torque. The cut ignores inertia, but the
        // build-up afterwards starts from 0 and does follow it.
        if (drive->feedbackRPM > drive->rpm) {
            drive->torque = 0.0f;
        } else {
            // The curve factor ends up in the stored torque, which the next step blends from. With
            // curve value 0.8, stored torque 0.4, full target 1 and follow 0.5, the result is 0.8
            // x 0.7 = 0.56.
            drive->torque = torqueCurve.Evaluate(drive->feedbackRPM * 0.001f) *
                            Lerp(drive->torque, power * std::fabs(StrictSign(actualInput)), follow);
        }
        if (!outputDrives.empty()) {
            // driveDividePower sets how sharply sharing weakens the drive: two outputs get 0.5
            // each at power 1, but only 0.125 each at power 3. The count is the list's length; the
            // active switch plays no part here.
            const float k = std::pow(1.0f / static_cast<float>(outputDrives.size()), driveDividePower);
            float feedback = 0.0f;
            for (const auto& output : outputDrives) {
                if (DriveForce* out = output.Get()) {
                    feedback += out->feedbackRPM;
                    out->rpm = drive->rpm;
                    out->torque = k * drive->torque;
                    out->curve = drive->curve;
                }
            }
            // Written after the torque was worked out, so this mean takes effect in the next step.
            // With no outputs the link keeps whatever feedback was written to it from below.
            drive->feedbackRPM = feedback / static_cast<float>(outputDrives.size());
        }
        const GearboxTransmission* gearbox = transmission.Get();
        shifting = gearbox != nullptr && gearbox->shiftTime > 0;
        return;
    }
    // Switching off skips inertia: the link drops to zero at once and the outputs receive the
    // zeros with the curve.
    drive->rpm = drive->torque = drive->feedbackRPM = 0.0f;
    shifting = false;
    for (const auto& output : outputDrives) {
        if (DriveForce* out = output.Get()) {
            out->SetDrive(*drive);
        }
    }
}

// Not a plain getter: each call moves airPitch on by one frame's time, so calling it more often
// makes the fade faster.
float GasMotor::GetTargetPitch()
{
    const CarVehicleParent* hub = vp.Get();
    const DriveForce* drive = targetDrive.Get();
    if (hub == nullptr || drive == nullptr) {
        return 0.0f;
    }
    if (hub->groundedWheels > 0 || actualAccel != 0.0f) {
        airPitch = 1.0f;
    } else {
        // With a frame of 0.02 s the pitch loses 1% per call, and only while no wheel is grounded
        // and there is no throttle.
        airPitch = Lerp(airPitch, 0.0f, engine::Time::DeltaTime() * 0.5f);
    }
    float f = 1.0f;
    const GearboxTransmission* gearbox = transmission.Get();
    if (shifting && gearbox != nullptr && gearbox->shiftDelay > 0) {
        const float delay = static_cast<float>(gearbox->shiftDelay);
        const float left = static_cast<float>(gearbox->shiftTime);
        // The pitch dips toward the end of a shift, as the square of the steps left falls below
        // the delay. With a delay of 25, 5 steps left still give 1, 3 give 9/25 = 0.36 and 1 gives
        // 0.04.
        f = std::min(delay, left * left) / delay;
    }
    pitchFactor = f * airPitch;
    return maxRPM != 0.0f ? std::fabs(drive->feedbackRPM * 0.001f / maxRPM) * pitchFactor : 0.0f;
}

// Outputs get the cleared rpm and torque but keep their own feedbackRPM, because SetDrive leaves
// it alone.
void GasMotor::ResetParameters()
{
    actualAccel = actualInput = 0.0f;
    shifting = false;
    if (DriveForce* drive = targetDrive.Get()) {
        drive->rpm = drive->torque = drive->feedbackRPM = 0.0f;
        for (const auto& output : outputDrives) {
            if (DriveForce* out = output.Get()) {
                out->SetDrive(*drive);
            }
        }
    }
    GetMaxRPM();
}

void GasMotor::GetMaxRPM()
{
    // The torque curve's time axis is in thousands of rpm, so its last key is the maximum: the
    // default curve ends at 8, meaning 8000.
    maxRPM = torqueCurve.LastKeyTime();
    DriveForce* drive = targetDrive.Get();
    for (const auto& output : outputDrives) {
        DriveForce* out = output.Get();
        if (out == nullptr) {
            continue;
        }
        if (drive != nullptr) {
            // The gearbox takes its maximum from the curve on this link, so the link must hold the
            // curve before the gearbox steps again.
            out->curve = drive->curve;
        }
        // The gearbox is looked up on the output link's own scene object; one placed on another
        // object keeps its old maximum.
        if (auto* gearbox = out->GetSceneObject()->GetComponent<GearboxTransmission>()) {
            gearbox->ResetMaxRPM();
        }
    }
}

// ---- GearboxTransmission

namespace {

/// The wheels' speed in the gear's direction; a neutral gear divides by zero as floats do.
float SpeedInGear(float feedback, float ratio)
{
    // Only the magnitude divides, so the sign already in the feedback survives. Wheels turning at
    // -500 in a gear of -3 report 1500, which gives 500: positive, because they turn the way the
    // gear drives.
    if (ratio != 0.0f) {
        return feedback / std::fabs(ratio);
    }
    if (feedback == 0.0f) {
        // Every comparison with NaN is false, so in neutral at rest the rpm tests of
        // AutomaticShift fail and its direction rules decide.
        return std::numeric_limits<float>::quiet_NaN();
    }
    return feedback > 0.0f ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
}

} // namespace

// With no gears this returns 0, which is not a valid index, so callers that index the list must
// check for empty first.
int GearboxTransmission::ClampGear(int index) const
{
    return gears.empty() ? 0 : std::clamp(index, 0, static_cast<int>(gears.size()) - 1);
}

void GearboxTransmission::FindNeighbourGears(bool search)
{
    if (gears.empty()) {
        return;
    }
    const int last = static_cast<int>(gears.size()) - 1;
    // With search on, neutral gears are passed over. For ratios -3, 0, 3, 2 and currentGear 2, the
    // lower neighbour is -3 instead of the neutral between them.
    int up = 1;
    int down = 1;
    while (search && RatioAt(currentGear + up) == 0.0f) {
        if (currentGear + up == 0 || currentGear + up == last) {
            break;
        }
        ++up;
    }
    while (search && RatioAt(currentGear - down) == 0.0f) {
        if (down == currentGear) {
            break;
        }
        ++down;
    }
    // These are copies, refreshed each step, so an edit to gears shows here only after the next
    // search. At either end of the list the neighbour is the current gear itself.
    upperGear = gears[static_cast<std::size_t>(ClampGear(std::min(last, currentGear + up)))];
    lowerGear = gears[static_cast<std::size_t>(ClampGear(std::max(0, currentGear - down)))];
}

float GearboxTransmission::StepDrive(bool neighbourSearch, bool directionForSkidSteer)
{
    // Counting down comes first, so a delay of 3 set at the end of one step reads 2, 1, 0 in the
    // following ones: the drive is cut for two steps and returns in the third.
    shiftTime = std::max(0, shiftTime - 1);
    const DriveForce* input = targetDrive.Get();
    curGearRatio = RatioAt(currentGear);
    const float w = SpeedInGear(input != nullptr ? input->feedbackRPM : 0.0f, curGearRatio);
    FindNeighbourGears(neighbourSearch);
    // Comparing with exactly -1 works because ResetMaxRPM stores that very value. The ranges are
    // filled only when the maximum is re-read, not each step.
    if (maxRPM == -1.0f && input != nullptr) {
        maxRPM = input->curve.LastKeyTime();
        if (autoCalculateRpmRanges) {
            CalculateRpmRanges();
        }
    }
    DriveForce* output = newDrive.Get();
    if (output != nullptr && input != nullptr) {
        const CarVehicleParent* hub = vp.Get();
        output->curve = input->curve;
        // Neutral and a running shift both cut the drive; the test also keeps the division below
        // away from a ratio of 0.
        if (curGearRatio == 0.0f || shiftTime > 0) {
            output->rpm = 0.0f;
            output->torque = 0.0f;
        } else {
            float r = input->rpm;
            if (directionForSkidSteer && skidSteerDrive && hub != nullptr) {
                // For skid steering the engine gives only the magnitude and the pedals give the
                // direction. Full burnout takes the brake out of that choice.
                r = std::fabs(input->rpm) * Sign(hub->accelInput - hub->brakeInput * (1.0f - hub->burnout));
            }
            // A gear trades speed for strength, and only the speed carries its sign: ratio -2
            // turns 4000 rpm and torque 0.5 into -2000 rpm and torque 1.
            output->rpm = r / curGearRatio;
            output->torque = std::fabs(curGearRatio) * input->torque;
        }
    }
    return w;
}

// Shifting comes after the drive is worked out, so a new gear first acts in the next step. The
// feedback still uses the ratio this step drove through.
void GearboxTransmission::FixedUpdateProcess()
{
    if (gears.empty()) {
        return;
    }
    const float w = StepDrive(skipNeutral || automatic, automatic);
    const float ratio = curGearRatio;
    const Gear& current = gears[static_cast<std::size_t>(ClampGear(currentGear))];
    // Both differences are the overlap of neighbouring bands; shiftThreshold picks the point
    // inside it where a shift happens.
    upshiftDifference = current.maxRPM - upperGear.minRPM;
    downshiftDifference = lowerGear.maxRPM - current.minRPM;
    AutomaticShift(w);
    SetOutputDrives(ratio);
}

void GearboxTransmission::AutomaticShift(float w)
{
    const CarVehicleParent* hub = vp.Get();
    if (!automatic || shiftTime != 0 || hub == nullptr || hub->groundedWheels < 1) {
        return;
    }
    if (skidSteerDrive || hub->burnout != 0.0f) {
        // Without this test the shift delay would restart on each step and the drive would stay
        // cut.
        if (currentGear != firstGear) {
            ShiftToGear(firstGear);
        }
        return;
    }
    const float forward = hub->localVelocity.z;
    if (!(std::fabs(forward) > 1.0f || hub->accelInput > 0.0f || hub->brakeInput > 0.0f)) {
        return;
    }
    const int last = static_cast<int>(gears.size()) - 1;
    if (currentGear < last) {
        const float t = curGearRatio < 0.0f ? std::min(shiftThreshold, 1.0f) : shiftThreshold;
        // The upshift point slides through the overlap with the threshold. If this gear ends at
        // 2000 and the next starts at 1500, 0.8 shifts up at 1900. The downshift below then waits
        // for 1600, and that gap keeps the gears from hunting; below 0.5 the two points cross.
        bool allowed = upperGear.minRPM + upshiftDifference * t - w <= 0.0f;
        if (!allowed) {
            // Leaving reverse or neutral for a forward gear needs no rpm match. While reversing it
            // takes throttle and a slow enough roll: in a gear of -3, forward speed must be above
            // -30.
            allowed = curGearRatio <= 0.0f && upperGear.ratio > 0.0f &&
                      (!hub->reversing || (hub->accelInput > 0.0f && forward > curGearRatio * 10.0f));
        }
        // Braking blocks an upshift unless the next gear is still a reverse one, and rolling
        // backwards blocks it without throttle.
        if (allowed && (hub->brakeInput <= 0.0f || upperGear.ratio < 0.0f) && (forward >= 0.0f || hub->accelInput != 0.0f)) {
            Shift(1);
            return;
        }
    }
    if (currentGear >= 1) {
        bool allowed = w - (lowerGear.maxRPM - downshiftDifference * shiftThreshold) <= 0.0f;
        if (!allowed) {
            // The mirror case, from neutral or forward into reverse: the hub is already reversing,
            // or the driver brakes below ten times the ratio, such as 30 in a gear of 3.
            allowed = curGearRatio >= 0.0f && lowerGear.ratio < 0.0f &&
                      (hub->reversing ||
                       ((hub->accelInput < 0.0f || hub->brakeInput > 0.0f) && forward < curGearRatio * 10.0f));
        }
        if (!allowed || (hub->accelInput > 0.0f && lowerGear.ratio <= 0.0f)) {
            return;
        }
        // A lower forward gear may come in at any speed, neutral or reverse only below a forward
        // speed of 1.
        if (lowerGear.ratio > 0.0f || forward < 1.0f) {
            Shift(-1);
        }
    }
}

void GearboxTransmission::SetOutputDrives(float ratio)
{
    if (outputDrives.empty()) {
        return;
    }
    // The active links are counted first because each one's share depends on the total.
    int active = 0;
    for (const auto& output : outputDrives) {
        const DriveForce* out = output.Get();
        if (out != nullptr && out->active) {
            ++active;
        }
    }
    const DriveForce* drive = newDrive.Get();
    const float k = active > 0 ? std::pow(1.0f / static_cast<float>(active), driveDividePower) : 0.0f;
    float sum = 0.0f;
    for (const auto& output : outputDrives) {
        DriveForce* out = output.Get();
        if (out == nullptr || !out->active) {
            continue;
        }
        // The sides of a skid-steered vehicle can turn against each other; without magnitudes, 500
        // and -500 would average to 0.
        sum += skidSteerDrive ? std::fabs(out->feedbackRPM) : out->feedbackRPM;
        if (drive != nullptr) {
            out->rpm = drive->rpm;
            out->torque = k * drive->torque;
            out->curve = drive->curve;
        }
    }
    // Outputs that are all switched off report no speed.
    if (DriveForce* input = targetDrive.Get()) {
        input->feedbackRPM = active > 0 ? sum / static_cast<float>(active) * ratio : 0.0f;
    }
}

// dir must be 1 or -1; with 0 a skipped neutral gear between the ends would never be left. The
// delay starts even when the gear does not change.
void GearboxTransmission::Shift(int dir)
{
    shiftTime = shiftDelay;
    if (gears.empty()) {
        return;
    }
    const int last = static_cast<int>(gears.size()) - 1;
    // Stepping past either end stops there, so a neutral gear at an end cannot loop.
    do {
        currentGear += dir;
    } while ((skipNeutral || automatic) && RatioAt(currentGear) == 0.0f && currentGear > 0 && currentGear < last);
    currentGear = ClampGear(currentGear);
}

void GearboxTransmission::ShiftToGear(int gear)
{
    shiftTime = shiftDelay;
    currentGear = ClampGear(gear);
}

void GearboxTransmission::CalculateRpmRanges()
{
    // A step reads the maximum before it fills the bands; an authoring tool filling them in a model that never
    // stepped takes it from the vehicle's engine.
    float engineMaximum = maxRPM;
    if (engineMaximum == -1.0f) {
        const CarVehicleParent* hub = vp.Get();
        const GasMotor* motor = hub != nullptr ? hub->EngineForUpdate.Get() : nullptr;
        if (motor == nullptr) {
            engine::Log::Error("There is no <GasMotor> in the vehicle to get RPM info from.");
            return;
        }
        engineMaximum = motor->torqueCurve.LastKeyTime();
    }
    // Full bands come first and are scaled at the end. With n = 8000 and ratios 0, 4, 2, gear 4
    // gets 0 to 2000 and gear 2 gets 1000 to 4000. Times 0.55 that is 0 to 1100 and 550 to 2200,
    // overlapping by 550.
    const float n = engineMaximum * 1000.0f;
    const int last = static_cast<int>(gears.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        Gear& gear = gears[static_cast<std::size_t>(i)];
        const float q = gear.ratio;
        const float p = RatioAt(std::max(i - 1, 0));
        const float s = RatioAt(std::min(i + 1, last));
        // A reverse gear's band lies below zero: -2 followed by neutral gets -4000 to 0 before
        // scaling.
        if (q < 0.0f) {
            gear.minRPM = n / q;
            gear.maxRPM = s != 0.0f ? n / s + (n / s - gear.minRPM) * 0.5f : 0.0f;
        } else if (q > 0.0f) {
            gear.maxRPM = n / q;
            gear.minRPM = p != 0.0f ? n / p + (gear.maxRPM - n / p) * -0.5f : 0.0f;
        } else {
            gear.minRPM = gear.maxRPM = 0.0f;
        }
        gear.minRPM *= 0.55f;
        gear.maxRPM *= 0.55f;
    }
}

// With no neutral gear in the list firstGear keeps its earlier value.
void GearboxTransmission::GetFirstGear()
{
    for (std::size_t i = 0; i < gears.size(); ++i) {
        if (gears[i].ratio == 0.0f) {
            firstGear = static_cast<int>(i) + 1;
            return;
        }
    }
}

void GearboxTransmission::ResetParameters()
{
    currentGear = ClampGear(startGear);
    GetFirstGear();
    // Ratio 0 makes the speed reported to the engine's link 0.
    SetOutputDrives(0.0f);
}

// ---- BicycleTransmission

int BicycleTransmission::GetGearIndexByRatio(float queryRatio) const
{
    for (std::size_t i = 0; i < gears.size(); ++i) {
        // The match is exact, so the gears must hold precisely the ratios the bicycle step asks
        // for.
        if (gears[i].ratio == queryRatio) {
            return static_cast<int>(i);
        }
    }
    return firstGear;
}

// The rider's input is read after the drive is passed on, so the gear chosen here acts in the next
// step. It is assigned directly, without Shift, so no delay cuts the drive.
void BicycleTransmission::FixedUpdateProcess()
{
    if (gears.empty()) {
        return;
    }
    StepDrive(skipNeutral, true);
    const float ratio = curGearRatio;
    const Gear& current = gears[static_cast<std::size_t>(ClampGear(currentGear))];
    upshiftDifference = current.maxRPM - upperGear.minRPM;
    downshiftDifference = lowerGear.maxRPM - current.minRPM;
    SetOutputDrives(ratio);
    const CarVehicleParent* hub = vp.Get();
    if (hub == nullptr) {
        return;
    }
    const float y = hub->carPlayerActor_yAxis;
    if (y > 0.0f) {
        currentGear = GetGearIndexByRatio(2.0f);
    } else if (y < 0.0f) {
        currentGear = GetGearIndexByRatio(-2.0f);
    } else {
        // Standing is tested first: once the neutral gear is chosen, neither coasting test below
        // matches. Above speed 2, releasing the pedals moves ratio 2 to 1 and -2 to -1.
        if (hub->localVelocity.Magnitude() <= 2.0f) {
            currentGear = GetGearIndexByRatio(0.0f);
        }
        if (RatioAt(currentGear) == -2.0f) {
            currentGear = GetGearIndexByRatio(-1.0f);
        }
        if (RatioAt(currentGear) == 2.0f) {
            currentGear = GetGearIndexByRatio(1.0f);
        }
    }
}

} // namespace Zumbra::Velk::Mission::Vehicle::Physics
