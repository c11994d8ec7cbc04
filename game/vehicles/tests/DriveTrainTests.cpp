// The engine, the gearbox and the bicycle's drive: rpm bands, shift delays, automatic shifting with reverse, the
// split of drive between outputs, ignition, and the engine-sound pitch.

#include "engine/core/Log.h"
#include "game/vehicles/tests/TestRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace vehicle_test;

// Bands are checked after a direct call, after a reset with a step, with the maximum still unread,
// and with no engine at all.
TEST(DriveTrain, RpmBandsFollowTheGearsAndTheEngineMaximum)
{
    VehicleWorld world;
    TestRig rig = BuildCar(Vector3(0, 20, 0));
    Physics::GearboxTransmission& gearbox = *rig.gearbox;
    // Index 0 is reverse, 1 neutral, 2 first and 3 second; the tests below use the same indexes
    // for the rig's own gears.
    gearbox.gears = {{.ratio = -3.0f}, {.ratio = 0.0f}, {.ratio = 3.0f}, {.ratio = 2.0f}};
    gearbox.maxRPM = 8.0f;
    gearbox.CalculateRpmRanges();
    const float n = 8000.0f;
    struct Band {
        float min, max;
    };
    // Bands are in rpm behind the gear, so the engine figure is divided by the ratio: 0.55 * 8000
    // / 3 is about 1467 for first, 0.55 * 8000 / 2 = 2200 for second. First ends above the 1100
    // where second begins, so the two overlap. Reverse mirrors first below zero, and neutral has
    // an empty band.
    const Band bands[] = {{-0.55f * n / 3.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.55f * n / 3.0f}, {1100.0f, 2200.0f}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(gearbox.gears[i].minRPM, bands[i].min, 0.01f) << i;
        EXPECT_NEAR(gearbox.gears[i].maxRPM, bands[i].max, 0.01f) << i;
    }
    // A reset makes the next step read the engine's maximum from its curve again and refill the bands.
    rig.motor->torqueCurve = engine::AnimationCurve::Linear(0, 1, 6, 1);
    rig.hub->SetupVehicle(rig.body);
    // The engine's maximum is the time of the curve's last key, in thousands of rpm. The gearbox's
    // -1 marks a maximum not read yet.
    EXPECT_EQ(rig.motor->maxRPM, 6.0f);
    EXPECT_EQ(gearbox.maxRPM, -1.0f);
    EXPECT_EQ(gearbox.firstGear, 2) << "the gear after neutral";
    rig.hub->FixedUpdateProcess();
    EXPECT_EQ(gearbox.maxRPM, 6.0f);
    EXPECT_NEAR(gearbox.gears[3].maxRPM, 0.55f * 6000.0f / 2.0f, 0.01f);

    // Filled before any step read the maximum (an authoring tool): the hub's engine gives it; without an engine
    // nothing is computed and the error says why.
    gearbox.maxRPM = -1.0f;
    rig.motor->torqueCurve = engine::AnimationCurve::Linear(0, 1, 4, 1);
    // The curve now ends at 4 while the motor last read 6. The result, 0.55 * 4000 / 2 = 1100,
    // shows that the curve is what counts here.
    gearbox.CalculateRpmRanges();
    EXPECT_NEAR(gearbox.gears[3].maxRPM, 0.55f * 4000.0f / 2.0f, 0.01f);
    EXPECT_EQ(gearbox.maxRPM, -1.0f) << "the next step still reads the maximum itself";
    rig.hub->EngineForUpdate = nullptr;
    // 7 is a marker no calculation here would give; finding it again shows that the call left the
    // bands alone.
    gearbox.gears[3].maxRPM = 7.0f;
    {
        engine::ScopedLogCapture log;
        gearbox.CalculateRpmRanges();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "There is no <GasMotor> in the vehicle to get RPM info from."));
    }
    EXPECT_EQ(gearbox.gears[3].maxRPM, 7.0f);
}

TEST(DriveTrain, AShiftCutsTheDriveForItsDelayInSteps)
{
    VehicleWorld world;
    TestRig rig = BuildCar(Vector3(0, 20, 0));
    Physics::GearboxTransmission& gearbox = *rig.gearbox;
    // Automatic shifting is off so that no gear change but the test's own can start a delay.
    gearbox.automatic = false;
    gearbox.shiftDelay = 10;
    // The engine isn't stepped here. Its side of the gearbox is filled by hand: 0.8 torque at 6000
    // rpm becomes 2.4 at 2000 rpm through the ratio of 3.
    gearbox.targetDrive->rpm = 6000.0f;
    gearbox.targetDrive->torque = 0.8f;
    gearbox.FixedUpdateProcess();
    EXPECT_NEAR(gearbox.newDrive->torque, 3.0f * 0.8f, 1e-5f) << "the gear multiplies the torque";
    EXPECT_NEAR(gearbox.newDrive->rpm, 2000.0f, 1e-3f) << "and divides the speed";
    gearbox.Shift(1);
    EXPECT_EQ(gearbox.currentGear, 3);
    int withoutDrive = 0;
    // The loop ends at the first step with torque. Its limit of 20 is well over the delay, so a
    // gearbox that stays cut off gives a wrong count and not an endless loop.
    for (int step = 0; step < 20; ++step) {
        gearbox.FixedUpdateProcess();
        if (gearbox.newDrive->torque != 0.0f) {
            break;
        }
        ++withoutDrive;
    }
    // The shift's own step counts down first, so a delay of 10 leaves the 9 steps after it without drive.
    EXPECT_EQ(withoutDrive, 9);
    EXPECT_NEAR(gearbox.newDrive->torque, 2.0f * 0.8f, 1e-5f);
    // Shifting down from the lowest gear stops there, also over a neutral at the end of the list.
    gearbox.gears = {{.ratio = 0.0f}, {.ratio = 3.0f}};
    // Skipping neutral from index 1 would look for a gear below index 0. There is none, so the
    // shift ends in neutral, and a second one stays there and doesn't run to -1.
    gearbox.skipNeutral = true;
    gearbox.currentGear = 1;
    gearbox.Shift(-1);
    EXPECT_EQ(gearbox.currentGear, 0);
    gearbox.Shift(-1);
    EXPECT_EQ(gearbox.currentGear, 0);
}

TEST(DriveTrain, TheAutomaticGearboxGoesIntoReverseOnTheBrakeAndOutOfItOnTheThrottle)
{
    VehicleWorld world;
    world.AddGround();
    TestRig rig = BuildCar();
    Physics::GearboxTransmission& gearbox = *rig.gearbox;
    gearbox.automatic = true;
    gearbox.skipNeutral = true;
    gearbox.shiftDelay = 4;
    float throttle = 0.0f;
    world.Drive([&] {
        rig.hub->SetAccel(throttle, false);
        rig.hub->FixedUpdateProcess();
    });
    // The car first comes to rest on its wheels, as going into reverse depends on being slower
    // than 1 m/s.
    world.Steps(50);
    ASSERT_EQ(gearbox.currentGear, 2) << "standing in first";
    throttle = -1.0f;
    world.Steps(2);
    EXPECT_TRUE(rig.hub->reversing) << "braking under 1 m/s";
    EXPECT_EQ(gearbox.currentGear, 0) << "over neutral into reverse";
    // Long enough for the shift delay of 4 steps to run out and the car to gather speed backwards,
    // which the second half of the test needs.
    world.Steps(40);
    EXPECT_GT(rig.motor->targetDrive->rpm, 1000.0f) << "the brake pedal is the throttle in reverse";
    // Reverse has a negative ratio, so the engine's positive rpm comes out negative.
    EXPECT_LT(gearbox.newDrive->rpm, 0.0f);
    EXPECT_LT(rig.hub->localVelocity.z, -0.3f) << "driving backwards";
    // Throttle while rolling backwards: out of reverse as soon as no shift delay runs, whatever the speed.
    throttle = 1.0f;
    int steps = 0;
    // Counts steps up to the gear change; the limit of 10 ends the loop if it doesn't come.
    while (gearbox.currentGear != 2 && steps < 10) {
        world.Steps(1);
        ++steps;
    }
    EXPECT_EQ(gearbox.currentGear, 2);
    EXPECT_LE(steps, 2);
    EXPECT_LT(rig.hub->localVelocity.z, -0.3f) << "still rolling backwards when it shifted";
}

TEST(DriveTrain, DriveIsSharedBetweenActiveOutputsByThePowerOfTheSplit)
{
    VehicleWorld world;
    TestRig rig = BuildCar(Vector3(0, 20, 0));
    Physics::GearboxTransmission& gearbox = *rig.gearbox;
    struct Case {
        float power;
        int active;
        float share;
    };
    // The share is (1 / active outputs) to the given power. Two outputs at power 3 get 1/8 each,
    // so 1.6 becomes 0.2; at power 0 both get the full torque. A single active output gets
    // everything, whatever the power.
    const Case cases[] = {{3.0f, 2, 1.0f / 8.0f}, {1.0f, 2, 0.5f}, {0.0f, 2, 1.0f}, {3.0f, 1, 1.0f}};
    for (const Case& c : cases) {
        gearbox.driveDividePower = c.power;
        gearbox.outputDrives[0]->active = true;
        gearbox.outputDrives[1]->active = c.active == 2;
        // A marker: an active output has it overwritten, an inactive one must still hold it
        // afterwards.
        gearbox.outputDrives[1]->torque = -5.0f;
        gearbox.newDrive->torque = 1.6f;
        gearbox.newDrive->rpm = 700.0f;
        gearbox.outputDrives[0]->feedbackRPM = 300.0f;
        gearbox.outputDrives[1]->feedbackRPM = 100.0f;
        gearbox.SetOutputDrives(2.0f);
        EXPECT_NEAR(gearbox.outputDrives[0]->torque, 1.6f * c.share, 1e-5f) << c.power << " / " << c.active;
        EXPECT_EQ(gearbox.outputDrives[0]->rpm, 700.0f);
        if (c.active == 2) {
            // The speed coming back is the mean over the active outputs times the ratio: (300 +
            // 100) / 2 * 2 = 400. With the second output off its 100 doesn't count, and the result
            // is 600.
            EXPECT_NEAR(gearbox.targetDrive->feedbackRPM, (300.0f + 100.0f) / 2.0f * 2.0f, 1e-3f) << "mean x ratio";
        } else {
            EXPECT_EQ(gearbox.outputDrives[1]->torque, -5.0f) << "an inactive output is left alone";
            EXPECT_NEAR(gearbox.targetDrive->feedbackRPM, 300.0f * 2.0f, 1e-3f);
        }
    }
    // With every output switched off nothing is shared and no speed comes back.
    gearbox.outputDrives[0]->active = gearbox.outputDrives[1]->active = false;
    // With no active output there is nothing to take a mean of, so the result has to be a plain 0
    // and not a division by zero.
    gearbox.SetOutputDrives(2.0f);
    EXPECT_EQ(gearbox.targetDrive->feedbackRPM, 0.0f);
}

TEST(DriveTrain, TheEngineDrivesOnlyWithIgnitionAndNotFasterThanTheWheelsTurnIt)
{
    VehicleWorld world;
    TestRig rig = BuildCar(Vector3(0, 20, 0));
    Physics::GasMotor& motor = *rig.motor;
    // Without inertia rpm and torque reach their goal in one step, so the checks can use the full
    // values. The flat curve gives a torque of 1 at any rpm up to 8000.
    motor.inertia = 0.0f;
    motor.torqueCurve = engine::AnimationCurve::Linear(0, 1, 8, 1);
    motor.ResetParameters();
    rig.hub->accelInput = 1.0f;
    motor.FixedUpdateProcess();
    EXPECT_NEAR(motor.targetDrive->rpm, 8000.0f, 1e-2f);
    EXPECT_NEAR(motor.targetDrive->torque, 1.0f, 1e-5f);
    EXPECT_NEAR(motor.outputDrives[0]->torque, 1.0f, 1e-5f);
    // The wheels turning the engine faster than it wants: no torque.
    motor.outputDrives[0]->feedbackRPM = 9000.0f;
    motor.FixedUpdateProcess();
    motor.FixedUpdateProcess();
    EXPECT_EQ(motor.targetDrive->torque, 0.0f);
    motor.ignition = false;
    // Checked after each of three steps, so drive that came back for a single step would show up.
    for (int i = 0; i < 3; ++i) {
        motor.FixedUpdateProcess();
        EXPECT_EQ(motor.outputDrives[0]->rpm, 0.0f);
        EXPECT_EQ(motor.outputDrives[0]->torque, 0.0f);
    }
    EXPECT_FALSE(motor.shifting);
}

TEST(DriveTrain, InertiaSlowsHowRpmAndTorqueFollowTheThrottleAndSlowMotionSlowsItMore)
{
    VehicleWorld world;
    TestRig rig = BuildCar(Vector3(0, 20, 0));
    Physics::GasMotor& motor = *rig.motor;
    motor.torqueCurve = engine::AnimationCurve::Linear(0, 1, 8, 1);
    struct Case {
        float inertia, timeScale;
    };
    for (const Case c : {Case{0.75f, 1.0f}, Case{0.5f, 1.0f}, Case{0.75f, 0.5f}}) {
        motor.inertia = c.inertia;
        motor.ResetParameters();
        engine::Time::SetTimeScale(c.timeScale);
        // The part of the remaining gap closed per step. Inertia 0.75 at normal time gives 0.25,
        // so the rpm goes 2000, 3500, 4625; at half time it is 0.125 and starts with 1000, 1875.
        // The loop below repeats this sum beside the motor, starting from 0, where the reset has
        // to put the motor too.
        const float follow = (1.0f - c.inertia) * c.timeScale;
        float rpm = 0.0f, torque = 0.0f;
        rig.hub->accelInput = 1.0f;
        for (int step = 0; step < 3; ++step) {
            motor.FixedUpdateProcess();
            rpm += (8000.0f - rpm) * follow;
            torque += (1.0f - torque) * follow;
            EXPECT_NEAR(motor.targetDrive->rpm, rpm, 0.05f) << c.inertia << " " << c.timeScale << " step " << step;
            EXPECT_NEAR(motor.targetDrive->torque, torque, 1e-5f) << c.inertia << " " << c.timeScale;
        }
        // Off the throttle both fall back toward 0 at the same rate.
        rig.hub->accelInput = 0.0f;
        motor.FixedUpdateProcess();
        EXPECT_NEAR(motor.targetDrive->rpm, rpm * (1.0f - follow), 0.05f);
        EXPECT_NEAR(motor.targetDrive->torque, torque * (1.0f - follow), 1e-5f);
    }
    // The time scale is global and outlives this test's world; left at 0.5 it would slow the tests
    // that run after this one.
    engine::Time::SetTimeScale(1.0f);
}

TEST(DriveTrain, EnginePitchFadesInTheAirAndDipsWhileShifting)
{
    VehicleWorld world;
    TestRig rig = BuildCar(Vector3(0, 20, 0));
    Physics::GasMotor& motor = *rig.motor;
    // One frame is run so that DeltaTime has a value for the airborne check.
    world.engine.Step(0.02f);
    motor.maxRPM = 8.0f;
    motor.targetDrive->feedbackRPM = 4000.0f;
    rig.hub->groundedWheels = 1;
    // Pitch on the ground is the speed fed back over the maximum: 4000 / 8000 = 0.5. The values
    // are set after the frame, so that it can't change them.
    EXPECT_NEAR(motor.GetTargetPitch(), 0.5f, 1e-5f);
    rig.hub->groundedWheels = 0;
    motor.actualAccel = 0.0f;
    const float delta = engine::Time::DeltaTime();
    // With a frame time of 0.02 s the factor is 0.99 and the pitch 0.495. It holds for wheels off
    // the ground with no throttle.
    EXPECT_NEAR(motor.GetTargetPitch(), 0.5f * (1.0f - delta * 0.5f), 1e-5f) << "half the frame time per frame";
    rig.hub->groundedWheels = 1;
    motor.shifting = true;
    rig.gearbox->shiftDelay = 10;
    rig.gearbox->shiftTime = 2;
    // 2 steps left of 10 give 2 * 2 / 10 = 0.4, so the pitch is 0.2. With 8 left the square is 64
    // / 10, which is limited to 1, and the pitch stays at 0.5.
    EXPECT_NEAR(motor.GetTargetPitch(), 0.5f * 4.0f / 10.0f, 1e-5f) << "the square of the steps left";
    rig.gearbox->shiftTime = 8;
    EXPECT_NEAR(motor.GetTargetPitch(), 0.5f, 1e-5f);
}

TEST(DriveTrain, TheBicycleChoosesItsGearFromThePedalsAndItsSpeed)
{
    VehicleWorld world;
    TestRig rig = BuildRig({{Vector3(0, 0.2f, 0.6f), false, true}, {Vector3(0, 0.2f, -0.6f), true, false}}, Vector3(0, 20, 0),
                           true, true);
    // The cast isn't checked at run time: it relies on BuildRig having made a bicycle transmission
    // for these arguments.
    auto& bike = static_cast<Physics::BicycleTransmission&>(*rig.gearbox);
    bike.gears = {{.ratio = -2.0f}, {.ratio = -1.0f}, {.ratio = 0.0f}, {.ratio = 1.0f}, {.ratio = 2.0f}};
    // Run after the gears are replaced, because firstGear is an index and has to match the new
    // list.
    bike.ResetParameters();
    struct Case {
        float pedals, speed;
        float ratio;
    };
    // The cases are a sequence and can't be reordered, since coasting depends on the last
    // pedalling. At 3 m/s without pedalling the ratio is 1 after pedalling forward but -1 after
    // pedalling back; at 1.5 m/s it is neutral. The repeated last case shows that the choice stays
    // put.
    const Case cases[] = {{1.0f, 0.0f, 2.0f},  {0.0f, 3.0f, 1.0f}, {0.0f, 1.5f, 0.0f},
                          {-1.0f, 0.0f, -2.0f}, {0.0f, 3.0f, -1.0f}, {0.0f, 3.0f, -1.0f}};
    for (const Case& c : cases) {
        rig.hub->carPlayerActor_yAxis = c.pedals;
        rig.hub->localVelocity = Vector3(0, 0, c.speed);
        bike.FixedUpdateProcess();
        EXPECT_EQ(bike.gears[static_cast<std::size_t>(bike.currentGear)].ratio, c.ratio) << c.pedals << " at " << c.speed;
        EXPECT_EQ(bike.shiftTime, 0) << "assigned, never shifted";
    }
    // No gear has a ratio of 7, so the search falls back to the first gear and still gives a
    // usable index.
    EXPECT_EQ(bike.GetGearIndexByRatio(7.0f), bike.firstGear);
}

} // namespace
