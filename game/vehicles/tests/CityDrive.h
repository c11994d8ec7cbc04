#pragma once

// A scripted driver for the city drives: an owner that writes throttle, steering and hand brake into a vehicle's
// physics each step, with a small autopilot that follows way points at a speed.

#include "engine/math/Mathf.h"
#include "game/vehicles/physics/DriveTrain.h"
#include "game/vehicles/physics/Handling.h"
#include "game/vehicles/physics/Wheels.h"
#include "game/vehicles/tests/VehicleTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace vehicle_test {

/// What the driver's step writes, like the car actor: throttle -1..1 (negative brakes), steering, hand brake.
struct DriverInput {
    float throttle = 0.0f;
    float steer = 0.0f;
    bool handBrake = false;
};

class CityDriver {
public:
    CityDriver(VehicleWorld& world, Physics::CarVehicleParent& hub) : world_(world), hub_(hub)
    {
        world_.Drive([this] { Step(); });
    }

    engine::Rigidbody& Body() const { return *hub_.Body(); }
    Vector3 Position() const { return Body().Position(); }
    float Speed() const { return Body().Velocity().Magnitude(); }
    float SpeedKmh() const { return Speed() * 3.6f; }
    /// Forward speed along the vehicle, m/s.
    float ForwardSpeed() const { return Vector3::Dot(Body().Velocity(), hub_.GetTransform()->Forward()); }
    /// Heading in degrees, 0 along +z, 90 along +x.
    float Heading() const
    {
        const Vector3 f = hub_.GetTransform()->Forward();
        return std::atan2(f.x, f.z) * engine::Mathf::kRad2Deg;
    }
    /// Angle between where the vehicle points and where it goes, degrees (0 when slow).
    float SlipAngle() const
    {
        const Vector3 v = Body().Velocity();
        const Vector3 flat(v.x, 0.0f, v.z);
        if (flat.Magnitude() < 2.0f) {
            return 0.0f;
        }
        const Vector3 f = hub_.GetTransform()->Forward();
        return Vector3::Angle(Vector3(f.x, 0.0f, f.z), flat);
    }
    /// Lean to the right in degrees (roll about the forward axis).
    float RightLean() const
    {
        const Vector3 r = hub_.GetTransform()->Right();
        return -std::asin(std::clamp(r.y, -1.0f, 1.0f)) * engine::Mathf::kRad2Deg;
    }

    DriverInput input;
    /// Called every step before the inputs go out (phases watch figures here).
    std::function<void()> watch;

    /// Runs steps until done() or the limit; true when done() came first.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds)
    {
        const int limit = static_cast<int>(maxSeconds / 0.02f);
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            world_.Steps(1);
        }
        return done();
    }
    void Run(float seconds) { world_.Steps(static_cast<int>(seconds / 0.02f + 0.5f)); }

    /// Steers toward a point and holds a speed with throttle and brake (until the point is near).
    void Aim(const Vector3& target, float speedKmh)
    {
        autopilot_ = true;
        target_ = target;
        targetSpeed_ = speedKmh / 3.6f;
    }
    void Manual() { autopilot_ = false; }
    float DistanceTo(const Vector3& p) const
    {
        const Vector3 d = p - Position();
        return Vector3(d.x, 0.0f, d.z).Magnitude();
    }

private:
    void Step()
    {
        if (watch) {
            watch();
        }
        if (autopilot_) {
            const Vector3 to = target_ - Position();
            const Vector3 f = hub_.GetTransform()->Forward();
            const float angle = Vector3::SignedAngle(Vector3(f.x, 0, f.z), Vector3(to.x, 0, to.z), Vector3::Up());
            input.steer = std::clamp(angle / 25.0f, -1.0f, 1.0f);
            const float error = targetSpeed_ - ForwardSpeed();
            input.throttle = std::clamp(error * 0.4f, -1.0f, 1.0f);
            input.handBrake = false;
        }
        const float forward = ForwardSpeed();
        // As the car actor: pulling back while rolling forward is the hand brake; here it is asked for directly.
        hub_.SetAccel(input.throttle, input.handBrake);
        hub_.SetSteer(input.steer);
        hub_.SetRoll(input.steer);
        hub_.SetPitch(0.0f);
        hub_.carPlayerActor_yAxis = input.handBrake ? 0.0f : input.throttle;
        (void)forward;
        hub_.FixedUpdateProcess();
    }

    VehicleWorld& world_;
    Physics::CarVehicleParent& hub_;
    bool autopilot_ = false;
    Vector3 target_;
    float targetSpeed_ = 0.0f;
};

} // namespace vehicle_test
