// The helicopter and the plane flown over the generated city: spool-up, hover, the helicopter's ceiling and a
// landing; the plane's take-off run, a circuit under its ceiling and a landing on the street. Each prints its
// figures and checks them against the flight settings.

#include "game/vehicles/physics/Flight.h"
#include "game/vehicles/physics/Wheels.h"
#include "game/vehicles/tests/VehicleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using namespace vehicle_test;

// One flight in a single world: each stage starts from the height and speed the one before it
// left, so a stage can't be moved or taken out on its own. The figures are gathered on the way and
// checked at the end, after the printout, so a failed drive still shows its numbers.
TEST(CityFlight, HelicopterSpoolsUpHoversClimbsToItsCeilingAndLands)
{
    VehicleWorld world;
    ASSERT_TRUE(world.LoadCity());
    // On the junction in the middle of the city, facing north; the body's drag is the presenter's.
    auto* heli = world.Spawn<Physics::HelicopterVehicleParent>("HelicopterShark", 3000, Vector3(0, 0.05f, 0));
    ASSERT_NE(heli, nullptr);
    engine::Rigidbody* body = heli->VehicleBody.Get();
    body->SetDrag(0.5f);
    body->SetAngularDrag(4.0f);
    heli->UpdateMoveParameters({0.0f});
    Physics::HelicopterVehicleParent::Inputs input;
    // The callback holds input by reference, so a value written between two Steps calls goes out
    // with the next step. The camera point is worked out anew from the body, 10 m behind and 3 m
    // above it, so it turns with the helicopter.
    world.Drive([&] {
        const engine::Transform* t = body->GetTransform();
        input.CamPos = t->Position() - t->Forward() * 10.0f + Vector3(0, 3, 0);
        heli->inputForMove = input;
        heli->FixedUpdateProcess();
    });
    // 50 steps of 0.02 s give the body one second to settle on its gear. The height read after
    // them is the zero for the early-lift check, the descent and the landing.
    world.Steps(50);
    const float groundY = body->Position().y;

    heli->engineOn = true;
    float spool = 0.0f;
    bool liftedEarly = false;
    // Full lift is asked for during the whole spool-up; without it, staying on the ground would
    // prove nothing about the engine holding back.
    input.YInput = 1.0f;
    // The 10 s limit keeps an engine that never gets ready from hanging the test; the spool time
    // then misses its expected value.
    while (!heli->isEngineReady && spool < 10.0f) {
        world.Steps(1);
        spool += 0.02f;
        liftedEarly = liftedEarly || body->Position().y > groundY + 0.05f;
    }
    // Read now, because switching the engine off at the end brings gravity back.
    const bool gravityOffWhenReady = !body->UseGravity();

    // Up to 10 m, then let go of the lift and let it settle.
    float t = 0.0f;
    while (body->Position().y < 10.0f && t < 20.0f) {
        world.Steps(1);
        t += 0.02f;
    }
    input.YInput = 0.0f;
    // 500 steps are 10 s for the climb to die out. The 150 steps after them are a 3 s window in
    // which the lowest and highest points are taken.
    world.Steps(500);
    float hoverLow = 1e9f, hoverHigh = -1e9f;
    for (int i = 0; i < 150; ++i) {
        world.Steps(1);
        hoverLow = std::min(hoverLow, body->Position().y);
        hoverHigh = std::max(hoverHigh, body->Position().y);
    }

    // Full lift until it stops at the ceiling.
    input.YInput = 1.0f;
    float highest = 0.0f;
    // 1500 steps are 30 s. Height alone could be a passing overshoot, so the climb speed left at
    // the end is kept as well.
    for (int i = 0; i < 1500; ++i) {
        world.Steps(1);
        highest = std::max(highest, body->Position().y);
    }
    const float ceilingClimb = body->Velocity().y;

    // Down again, sinking more slowly the nearer the street.
    float touchdownSpeed = 0.0f;
    t = 0.0f;
    bool landed = false;
    while (t < 90.0f && !landed) {
        const float height = body->Position().y - groundY;
        // The wanted sink rate is 0.4 times the height: 4 m/s at 10 m, held at 8 m/s from 20 m up.
        // Under 2 m it stays at 0.8 m/s, or the descent would slow toward nothing and not reach
        // the street.
        const float sinkRate = std::clamp(height * 0.4f, 0.8f, 8.0f);
        // Lift in proportion to the speed error. Wanting to sink at 4 m/s while sinking at 3 gives
        // (-4 + 3) * 0.5 = -0.5.
        input.YInput = std::clamp((-sinkRate - body->Velocity().y) * 0.5f, -1.0f, 1.0f);
        // Taken before the step, since contact during the step can already have stopped the fall.
        const float falling = -body->Velocity().y;
        world.Steps(1);
        t += 0.02f;
        if (body->Position().y - groundY < 0.15f) {
            landed = true;
            touchdownSpeed = falling;
        }
    }
    input.YInput = 0.0f;
    heli->engineOn = false;
    // Four seconds with the engine off, for the engine force to drop below its standard value
    // before it is checked.
    world.Steps(200);

    std::printf("HelicopterShark: ready after %.2f s (engine %.0f at %.0f per s), hover %.2f..%.2f m, ceiling %.2f m "
                "(limit %.0f), lands at %.2f m/s, rotor winding down %.2f\n",
                spool, heli->StandartEngineForce, heli->StartEngineSpeed, hoverLow, hoverHigh, highest,
                heli->MaxHeightOfFly, touchdownSpeed, heli->EngineForce);
    // The force grows from zero at a steady rate, so the time is force over rate; 0.05 s allows
    // for two whole steps.
    EXPECT_NEAR(spool, heli->StandartEngineForce / heli->StartEngineSpeed, 0.05f);
    EXPECT_FALSE(liftedEarly) << "no lift before the engine is ready";
    EXPECT_TRUE(gravityOffWhenReady);
    EXPECT_GT(hoverLow, 10.0f);
    EXPECT_LT(hoverHigh - hoverLow, 0.5f) << "holds its height";
    EXPECT_GE(highest, heli->MaxHeightOfFly - 0.5f);
    EXPECT_LE(highest, heli->MaxHeightOfFly + 1.0f);
    EXPECT_LT(std::fabs(ceilingClimb), 0.1f) << "no more climbing at the ceiling";
    EXPECT_TRUE(landed);
    EXPECT_LT(touchdownSpeed, 3.0f);
    EXPECT_GT(body->GetTransform()->Up().y, 0.95f);
    EXPECT_TRUE(body->UseGravity()) << "engine off";
    EXPECT_LT(heli->EngineForce, heli->StandartEngineForce);
}

// A small state machine flies the plane. The phase and the inputs are chosen from the state before
// a step, then the step runs, then the figures are updated, so speed and height in the switch are
// those the last step left.
TEST(CityFlight, PlaneRollsTakesOffFliesUnderItsCeilingAndLands)
{
    VehicleWorld world;
    ASSERT_TRUE(world.LoadCity());
    // At the west end of the east-west street through the middle of the city.
    auto* plane = world.Spawn<Physics::AircraftVehicleParent>("Aircraft", 1100, Vector3(-470, 0.05f, 0),
                                                              Quaternion::Euler(0, 90, 0));
    ASSERT_NE(plane, nullptr);
    engine::Rigidbody* body = plane->Body();
    plane->SetMoveValues(120.0f);
    Physics::AircraftVehicleParent::Inputs input;
    world.Drive([&] {
        plane->SetInput(input);
        plane->FixedUpdateProcess();
    });
    world.Steps(50);

    // The order counts: the check for phase >= RollOut below takes in RollOut and Done.
    enum class Phase { Roll, Climb, Cruise, Approach, RollOut, Done } phase = Phase::Roll;
    // Stick in proportion to the pitch error, full at 8 degrees: 6 wanted at 2 gives 0.5. Positive
    // is nose down, as the climb's negative stick shows.
    auto pitchTo = [&](float degrees) {
        input.ZInput = std::clamp((degrees - plane->eulerAngles.x) / 8.0f, -1.0f, 1.0f);
    };
    float rotateSpeed = 0.0f, liftOffSpeed = 0.0f, highest = 0.0f, touchdownSink = 0.0f, lowestUp = 1.0f;
    bool airborne = false;
    input.YInput = 1.0f;
    // At most 6000 steps, 120 s. A plane stuck in a phase leaves the loop without Done and fails
    // the first check.
    for (int i = 0; i < 6000 && phase != Phase::Done; ++i) {
        const float speed = body->Velocity().Magnitude();
        const float height = body->Position().y;
        switch (phase) {
        case Phase::Roll:
            if (speed >= plane->takeoffSpeed) {
                rotateSpeed = speed;
                phase = Phase::Climb;
            }
            break;
        case Phase::Climb:
            input.ZInput = -0.6f;
            if (height > 35.0f) {
                phase = Phase::Cruise;
            }
            break;
        case Phase::Cruise:
            input.ZInput = 0.0f;
            // The middle of the street, 470 m from the start; what is left to the east has to do
            // for the descent and the roll-out.
            if (body->Position().x > 0.0f) {
                phase = Phase::Approach;
            }
            break;
        // The pitch is the angle whose sine is sink over speed. At 20 m and 30 m/s the sink is 2.4
        // m/s, and asin(0.08) is about 4.6 degrees. The sink doesn't go below 0.4 m/s, the divisor
        // not below 1, and the 0.5 limit keeps the nose within 30 degrees.
        case Phase::Approach:
            // Sink more slowly the nearer the street; power off.
            pitchTo(std::asin(std::clamp(std::max(0.4f, height * 0.12f) / std::max(speed, 1.0f), 0.0f, 0.5f)) * 57.3f);
            input.YInput = 0.0f;
            if (height < 0.9f) {
                phase = Phase::RollOut;
            }
            break;
        case Phase::RollOut:
            pitchTo(0.0f);
            // Speed is a magnitude and can't tell forward from backward, so the negative input
            // ends at 1.5 m/s instead of being held through standstill.
            input.YInput = speed < 1.5f ? 0.0f : -1.0f;
            if (speed < 0.3f && plane->groundedWheels == 3) {
                phase = Phase::Done;
            }
            break;
        case Phase::Done:
            break;
        }
        // Read before the step for the same reason as the helicopter's falling speed: the contact
        // itself takes the sink away.
        const float sink = -body->Velocity().y;
        world.Steps(1);
        highest = std::max(highest, body->Position().y);
        if (!airborne && body->Position().y > 1.0f) {
            airborne = true;
            liftOffSpeed = speed;
        }
        // Zero means not measured yet, so a bounce after the first contact doesn't replace the
        // figure.
        if (phase == Phase::RollOut && touchdownSink == 0.0f && plane->groundedWheels > 0) {
            touchdownSink = sink;
        }
        // Tilt counts from the roll-out on; the climb pitches the plane on purpose and would spoil
        // the minimum.
        if (phase >= Phase::RollOut) {
            lowestUp = std::min(lowestUp, body->GetTransform()->Up().y);
        }
    }

    std::printf("Aircraft: rotates at %.1f m/s (take-off speed %.0f), lifts off at %.1f m/s, cruise %.1f m/s (set %.1f), "
                "highest %.1f m (ceiling %.0f), touches down sinking %.2f m/s, stops at x %.0f\n",
                rotateSpeed, plane->takeoffSpeed, liftOffSpeed, plane->forwardSpeed, 120.0f / 3.6f, highest,
                Physics::AircraftVehicleParent::MaxHeight, touchdownSink, body->Position().x);
    EXPECT_EQ(phase, Phase::Done);
    EXPECT_GE(rotateSpeed, plane->takeoffSpeed);
    EXPECT_GE(liftOffSpeed, plane->takeoffSpeed) << "airborne only above the take-off speed";
    EXPECT_GT(highest, 30.0f);
    EXPECT_LT(highest, Physics::AircraftVehicleParent::MaxHeight);
    EXPECT_LT(touchdownSink, 3.0f);
    EXPECT_GT(lowestUp, 0.9f) << "lands on its wheels";
    EXPECT_LT(body->Position().x, 495.0f) << "stops on the street";
    EXPECT_NEAR(body->Position().z, 0.0f, 5.0f);
}

} // namespace
