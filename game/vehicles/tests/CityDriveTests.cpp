// The wheeled vehicles driven on the generated city's streets: through the gears, braking, round a corner, a
// hand-brake slide, righting after a roll-over and a stop. Each drive prints its figures and checks them against
// what the vehicle's own configuration allows (engine limit, grip).

#include "game/vehicles/presets/VehiclePresets.h"
#include "game/vehicles/tests/CityDrive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace vehicle_test;
using Physics::CarVehicleParent;

enum class Kind { Car, TwoWheeler, Bicycle, Tank };

struct Case {
    const char* rig;
    Kind kind;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.rig;
}

/// The largest value a curve's keys reach.
float Peak(const engine::AnimationCurve& curve)
{
    float peak = 0.0f;
    for (const engine::Keyframe& key : curve.Keys()) {
        peak = std::max(peak, key.value);
    }
    return peak;
}

/// What a rig's parts allow: the speed at which the engine stops pulling in the top gear, and the accelerations
/// the tyres can give at most when driving and when braking in a straight line.
struct Limits {
    float topSpeed = 0.0f;   // m/s
    float driveGrip = 0.0f;  // m/s^2
    float brakeGrip = 0.0f;  // m/s^2
    int firstGear = 0;
    int lastGear = 0;
};

Limits LimitsOf(CarVehicleParent& hub)
{
    Limits limits;
    const Physics::GearboxTransmission& gearbox = *hub.GearboxTransmissionForUpdate;
    float topRatio = 0.0f;
    for (const Physics::Gear& gear : gearbox.gears) {
        topRatio = gear.ratio > 0.0f && (topRatio == 0.0f || gear.ratio < topRatio) ? gear.ratio : topRatio;
    }
    const float engineRpm = hub.EngineForUpdate->torqueCurve.LastKeyTime() * 1000.0f;
    const float radius = hub.WheelsForUpdate.front()->tireRadius;
    limits.topSpeed = engineRpm / topRatio / 314.15927f * 2.0f * 3.1415927f * radius;
    for (const auto& handle : hub.WheelsForUpdate) {
        const Physics::Wheel& wheel = *handle;
        // Straight ahead the compression share of friction is off.
        const float grip = wheel.forwardFriction * Peak(wheel.forwardFrictionCurve) * (1.0f - wheel.compressionFrictionFactor);
        limits.brakeGrip += grip;
        if (wheel.suspensionParent->driveEnabled) {
            limits.driveGrip += grip;
        }
    }
    limits.lastGear = static_cast<int>(gearbox.gears.size()) - 1;
    limits.firstGear = gearbox.firstGear;
    if (dynamic_cast<const Physics::BicycleTransmission*>(&gearbox) != nullptr) {
        limits.topSpeed = engineRpm / 2.0f / 314.15927f * 2.0f * 3.1415927f * radius;
    }
    return limits;
}

float MassOf(VehicleWorld& world, const Case& c)
{
    if (c.kind == Kind::Tank) {
        return 30000.0f;
    }
    std::string error;
    auto preset = world.assets->Load<Zumbra::Velk::Mission::Vehicle::Preset::CarPreset>(
        std::string("Velk/Mission/Vehicles/Presets/") + c.rig + ".asset.json", &error);
    EXPECT_NE(preset, nullptr) << error;
    return preset != nullptr ? preset->mass : 1000.0f;
}

class CityDrive : public ::testing::TestWithParam<Case> {};

TEST_P(CityDrive, GearsBrakesCornerHandBrakeRollOverAndStop)
{
    const Case& c = GetParam();
    VehicleWorld world;
    ASSERT_TRUE(world.LoadCity());
    // On the east-west street through the middle of the city, heading east.
    CarVehicleParent* hub = world.Spawn(c.rig, MassOf(world, c), Vector3(-470, 0.05f, 0), Quaternion::Euler(0, 90, 0));
    ASSERT_NE(hub, nullptr);
    const Limits limits = LimitsOf(*hub);
    CityDriver driver(world, *hub);
    const bool twoWheels = c.kind == Kind::TwoWheeler || c.kind == Kind::Bicycle;
    float lowestUp = 1.0f;
    float rightLean = 0.0f;
    driver.watch = [&] {
        lowestUp = std::min(lowestUp, hub->upDot);
        rightLean = std::max(rightLean, driver.RightLean());
    };
    driver.Run(1.0f);
    lowestUp = 1.0f;

    // Through the gears: full throttle until the speed stops growing (or the street runs short).
    float time = 0.0f, zeroTo100 = -1.0f, top = 0.0f, checkpointSpeed = 0.0f, checkpointTime = 0.0f;
    std::vector<int> gears;
    driver.input.throttle = 1.0f;
    driver.RunUntil(
        [&] {
            time += 0.02f;
            top = std::max(top, driver.Speed());
            const int gear = hub->GetCurrentGear();
            if (gears.empty() || gears.back() != gear) {
                gears.push_back(gear);
            }
            if (zeroTo100 < 0.0f && driver.SpeedKmh() >= 100.0f) {
                zeroTo100 = time;
            }
            if (time - checkpointTime >= 2.0f) {
                if (time > 4.0f && driver.Speed() - checkpointSpeed < 0.25f) {
                    return true;
                }
                checkpointSpeed = driver.Speed();
                checkpointTime = time;
            }
            return driver.Position().x > 250.0f;
        },
        60.0f);
    // The brakes, measured from 100 km/h (or from the top speed of slower vehicles).
    const float brakeFrom = std::min(100.0f / 3.6f, driver.Speed());
    float brakeStart = 0.0f;
    bool braking = false;
    driver.input.throttle = -1.0f;
    driver.RunUntil(
        [&] {
            if (!braking && driver.Speed() <= brakeFrom) {
                braking = true;
                brakeStart = driver.Position().x;
            }
            if (driver.Speed() < 1.5f) {
                driver.input.throttle = 0.0f;
            }
            return driver.Speed() < 0.2f;
        },
        30.0f);
    const float stoppingDistance = driver.Position().x - brakeStart;
    const float straightUp = lowestUp;

    // Right at the next junction, onto the street to the south.
    const float junctionX = std::min(400.0f, 100.0f * std::ceil((driver.Position().x + 40.0f) / 100.0f));
    const Vector3 junction(junctionX, 0, 0), south(junctionX, 0, -60);
    const float headingBefore = driver.Heading();
    rightLean = 0.0f;
    driver.Aim(junction, 50.0f);
    driver.RunUntil([&] { return driver.DistanceTo(junction) < 40.0f; }, 60.0f);
    driver.Aim(junction, 25.0f);
    driver.RunUntil([&] { return driver.DistanceTo(junction) < 8.0f; }, 20.0f);
    driver.Aim(south, 25.0f);
    const bool cornered = driver.RunUntil([&] { return driver.DistanceTo(south) < 6.0f; }, 30.0f);
    const float turned = std::fmod(driver.Heading() - headingBefore + 540.0f, 360.0f) - 180.0f;
    const float cornerLean = rightLean;
    const float cornerX = driver.Position().x;
    const float cornerUp = lowestUp;

    // A hand-brake turn at speed.
    float slide = 0.0f, handBrakeTurn = 0.0f;
    if (c.kind != Kind::Tank) {
        driver.Aim(Vector3(junctionX, 0, -400), 55.0f);
        driver.RunUntil([&] { return driver.SpeedKmh() >= std::min(50.0f, top * 3.6f * 0.85f); }, 20.0f);
        driver.Manual();
        driver.input = {0.0f, 1.0f, true};
        const float headingIn = driver.Heading();
        driver.watch = [&] {
            lowestUp = std::min(lowestUp, hub->upDot);
            slide = std::max(slide, driver.SlipAngle());
        };
        driver.Run(1.0f);
        handBrakeTurn = std::fabs(std::fmod(driver.Heading() - headingIn + 540.0f, 360.0f) - 180.0f);
        driver.watch = {};
    }
    // Brake to a stop; with no input the hand brake then holds the vehicle.
    driver.Manual();
    driver.input = {-1.0f, 0.0f, false};
    driver.RunUntil(
        [&] {
            driver.input.throttle = driver.Speed() < 1.5f ? 0.0f : (driver.ForwardSpeed() > 0.0f ? -1.0f : 1.0f);
            return driver.Speed() < 0.2f;
        },
        20.0f);
    driver.input = {};
    driver.Run(2.0f);
    const float heldSpeed = driver.Speed();
    const float handBrakeUp = lowestUp;

    // Upside down on the street: the assists turn it back onto its wheels.
    float rightedAfter = -1.0f;
    bool rolledOverSeen = false;
    if (hub->VehicleAssistForUpdate->autoRollOver) {
        engine::Rigidbody& body = driver.Body();
        // Upside down a little above the street, so that no part starts inside it.
        float height = 0.0f;
        for (engine::Collider* collider : body.SolidColliders()) {
            if (auto* box = dynamic_cast<engine::BoxCollider*>(collider)) {
                const float top = body.GetTransform()->InverseTransformPoint(box->GetTransform()->Position()).y + box->Center().y +
                                  box->Size().y * 0.5f;
                height = std::max(height, top);
            }
        }
        body.SetPosition(Vector3(junctionX, height + 0.3f, -250.0f));
        body.SetRotation(Quaternion::Euler(0, 180, 175));
        // Moved like a body an owner puts down anew: set up again, so no wheel keeps the street it stood on.
        hub->SetupVehicle(&body);
        float t = 0.0f;
        const int wheels = static_cast<int>(hub->WheelsForUpdate.size());
        if (driver.RunUntil(
                [&] {
                    t += 0.02f;
                    rolledOverSeen = rolledOverSeen || hub->VehicleAssistForUpdate->RolledOver;
                    return t > 1.0f && hub->upDot > 0.8f && hub->groundedWheels >= std::max(2, wheels - 1) && driver.Speed() < 0.5f;
                },
                20.0f)) {
            rightedAfter = t;
        } else {
            std::printf("%s not righted: up %.2f, %d wheels down, %.2f m/s at (%.1f, %.2f, %.1f)\n", c.rig, hub->upDot,
                        hub->groundedWheels, driver.Speed(), driver.Position().x, driver.Position().y, driver.Position().z);
        }
    }

    std::printf("%s: top %.1f km/h (engine limit %.1f), 0-100 km/h %s (grip limit %.2f s), stop from %.0f km/h %.1f m "
                "(grip limit %.1f m), gears",
                c.rig, top * 3.6f, limits.topSpeed * 3.6f,
                zeroTo100 > 0.0f ? (std::to_string(zeroTo100).substr(0, 5) + " s").c_str() : "-",
                100.0f / 3.6f / limits.driveGrip, brakeFrom * 3.6f, stoppingDistance,
                brakeFrom * brakeFrom / (2.0f * (limits.brakeGrip + hub->VehicleAssistForUpdate->DefaultDrag * brakeFrom)));
    for (int gear : gears) {
        std::printf(" %d", gear);
    }
    std::printf(", corner %.0f deg lean %.1f deg, hand brake slip %.0f deg turn %.0f deg, righted %.1f s, held %.2f m/s\n",
                turned, cornerLean, slide, handBrakeTurn, rightedAfter, heldSpeed);

    // Through the gears, engine-limited at the top.
    EXPECT_GE(top, limits.topSpeed * 0.85f) << c.rig;
    EXPECT_LE(top, limits.topSpeed * 1.01f) << c.rig;
    std::vector<int> upward;
    for (int gear : gears) {
        if (gear >= limits.firstGear && (upward.empty() || gear > upward.back())) {
            upward.push_back(gear);
        }
    }
    if (c.kind == Kind::Bicycle) {
        EXPECT_NE(std::find(gears.begin(), gears.end(), limits.lastGear), gears.end()) << "pedalling forward";
    } else if (c.kind != Kind::Tank) {
        EXPECT_EQ(upward.size(), static_cast<std::size_t>(limits.lastGear - limits.firstGear + 1)) << c.rig << ": every forward gear in turn";
        EXPECT_EQ(gears.back(), limits.lastGear) << c.rig;
    }
    // Never quicker than the tyres allow, and not far off.
    if (limits.topSpeed * 3.6f > 110.0f) {
        const float gripLimit = 100.0f / 3.6f / limits.driveGrip;
        ASSERT_GT(zeroTo100, 0.0f) << c.rig;
        EXPECT_GE(zeroTo100, gripLimit) << c.rig;
        EXPECT_LE(zeroTo100, gripLimit * 1.6f) << c.rig;
    }
    // The tyres and the air: at most grip plus drag at the starting speed.
    const float drag = hub->VehicleAssistForUpdate->DefaultDrag;
    const float brakeLimit = brakeFrom * brakeFrom / (2.0f * (limits.brakeGrip + drag * brakeFrom));
    EXPECT_GE(stoppingDistance, brakeLimit * 0.9f) << c.rig;
    EXPECT_LE(stoppingDistance, brakeLimit * 1.6f) << c.rig;
    // Round the corner and on the street.
    EXPECT_TRUE(cornered) << c.rig;
    EXPECT_NEAR(turned, 90.0f, 15.0f) << c.rig << ": a right turn";
    EXPECT_NEAR(cornerX, junctionX, 5.0f) << c.rig << ": still on the street";
    if (c.kind == Kind::Car) {
        EXPECT_GE(slide, 15.0f) << c.rig << ": the rear steps out under the hand brake";
    } else if (c.kind != Kind::Tank) {
        EXPECT_GE(handBrakeTurn, 25.0f) << c.rig;
    }
    if (twoWheels) {
        EXPECT_GE(straightUp, 0.95f) << c.rig << ": upright through the gears and the brakes";
        EXPECT_GE(cornerUp, 0.85f) << c.rig;
        EXPECT_GE(handBrakeUp, 0.7f) << c.rig << ": up through the hand-brake turn";
        EXPECT_GE(cornerLean, 8.0f) << c.rig << ": leans into the right turn";
    }
    EXPECT_LT(heldSpeed, 0.1f) << c.rig << ": the hand brake holds it";
    if (hub->VehicleAssistForUpdate->autoRollOver) {
        EXPECT_TRUE(rolledOverSeen) << c.rig;
        EXPECT_GT(rightedAfter, 0.0f) << c.rig << ": back on its wheels";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Vehicles, CityDrive,
    ::testing::Values(Case{"Sedan", Kind::Car}, Case{"Police", Kind::Car}, Case{"Dodge", Kind::Car},
                      Case{"Porsche", Kind::Car}, Case{"MiniCooper", Kind::Car}, Case{"Jeep", Kind::Car},
                      Case{"Hummer", Kind::Car}, Case{"Van", Kind::Car}, Case{"Ambulance", Kind::Car},
                      Case{"Sport", Kind::TwoWheeler}, Case{"Chopper", Kind::TwoWheeler}, Case{"Bicycle", Kind::Bicycle},
                      Case{"Tank", Kind::Tank}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.rig); });

} // namespace
