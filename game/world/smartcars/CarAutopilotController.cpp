/*
 * Turns a list of way points and five sensor readings into throttle, steering and brake inputs for
 * one car. The constructor fetches the car's parts and sizes the sensor boxes, and SetWayPoints
 * supplies the path. Each FixedUpdateProcess first advances the path, then reads the sensors,
 * steers toward the current point, and lets ObstacleAvoidance and after it StackRecovery change
 * the result before it goes to the vehicle. Sensor flags, steering, throttle and targetSpeed are
 * members through which these steps hand on their values, so their order matters.
 */
#include "game/world/smartcars/CarAutopilotController.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/models/ModelHelper.h"
#include "game/vehicles/IVehiclePresenter.h"
#include "game/vehicles/model/VehicleSit.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/vehicles/presenters/VehicleModelHelper.h"
#include "game/vehicles/records/VehicleInfo.h"

#include <algorithm>
#include <cmath>

namespace Zumbra::Velk::Mission::CarAutopilot {

using engine::Vector3;
namespace Mathf = engine::Mathf;

namespace {

Vector3 Scale(const Vector3& a, const Vector3& b) { return Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }

// Mirrors a right-hand box centre to the left side of the car.
Vector3 NegatedX(Vector3 v)
{
    v.x = -v.x;
    return v;
}

} // namespace

CarAutopilotController::CarAutopilotController(Vehicle::IComplexCarPresenter* presenter, const Vehicle::CarInfo& info)
    : carPresenterInstance(presenter)
{
    wayPoints.reserve(10);
    carVehicleParent = presenter != nullptr ? presenter->GetCarVehicle() : nullptr;
    // The cast yields null for a null presenter as well as for one without a body, so carRigidBody
    // may stay null and is tested at each use.
    if (auto* withBody = dynamic_cast<Zumbra::Velk::Mission::Common::IRigidBody*>(presenter)) {
        carRigidBody = withBody->GetRigidBody();
    }
    carDimensions = info.vehicleDimensions;
    if (carRigidBody != nullptr) {
        carRigidBody->SetMass(info.mass);
    }
    // A traffic maximum of 4 gives a cruise speed of 8; one of 7 would give 14 and is held at
    // SpeedLimit, 10.
    cruiseVel = std::min(2.0f * info.VelocityTrafficMax, SpeedLimit);
    if (presenter == nullptr) {
        return;
    }
    sensorTransform = presenter->GetWayPointSensorTransform();
    frontSensor = presenter->GetFrontSensor();
    leftSensor = presenter->GetLeftSensor();
    leftSideSensor = presenter->GetLeftSideSensor();
    rightSensor = presenter->GetRightSensor();
    rightSideSensor = presenter->GetRightSideSensor();
    presenter->SetActiveAllSensors(true);
    // Must follow the sensorTransform assignment, since the idle way point is taken from its
    // position.
    StopMoveClearPath();

    // For a car 2 wide and 4 long, the front box spans x from -0.5 to 0.5 and the right corner box
    // 0.5 to 1, so the three front boxes cover the whole width. The right side box spans 1 to 1.5,
    // just outside the body, along the front third of its length.
    const Vector3 frontSideCenter = Scale(carDimensions, FrontSideSensorCenterScale);
    const Vector3 frontSideSize = Scale(carDimensions, FrontSizeSensorSizeScale);
    const Vector3 sideCenter = Scale(carDimensions, SideSensorCenterScale);
    const Vector3 sideSize = Scale(carDimensions, SideSensorSizeScale);
    if (frontSensor != nullptr) {
        frontSensor->SetStartCenterAndSize(Scale(carDimensions, FrontSensorCenterScale),
                                           Scale(carDimensions, FrontSensorSizeScale));
    }
    if (rightSensor != nullptr) {
        rightSensor->SetStartCenterAndSize(frontSideCenter, frontSideSize);
    }
    if (leftSensor != nullptr) {
        leftSensor->SetStartCenterAndSize(NegatedX(frontSideCenter), frontSideSize);
    }
    if (rightSideSensor != nullptr) {
        rightSideSensor->SetStartCenterAndSize(sideCenter, sideSize);
    }
    if (leftSideSensor != nullptr) {
        leftSideSensor->SetStartCenterAndSize(NegatedX(sideCenter), sideSize);
    }
}

void CarAutopilotController::SetWayPoints(std::span<const Vector3> points)
{
    // Resets the index and timers of the old path, so the new one starts at its first point. An
    // empty list ends here with no path.
    StopMoveClearPath();
    if (points.empty()) {
        return;
    }
    wayPoints.assign(points.begin(), points.end());
    pointsCount = static_cast<int>(wayPoints.size());
    currentWaypoint = wayPoints[0];
}

void CarAutopilotController::StopMoveClearPath()
{
    pointsCount = 0;
    currentWayPointIndex = 0;
    currentWaypoint = sensorTransform != nullptr ? sensorTransform->Position() : Vector3::Zero();
    wayPoints.clear();
    // The flag drops even though no path is left; the next physics step raises it again because
    // index 0 is not below count 0.
    LastWaypointReached = false;
    TotalStackedTime = 0.0f;
    lazyDistanceTimer = 0.0f;
}

// Moves on by at most one way point per step. A point counts as reached within 3 units, or after
// more than 3 unbroken seconds within 10 units, which keeps the car from circling a point it
// cannot hit exactly. The limits 9 and 100 are squared distances, which saves a square root.
void CarAutopilotController::ProcessWayPoints(float delta)
{
    if (currentWayPointIndex >= pointsCount) {
        LastWaypointReached = true;
        lazyDistanceTimer = 0.0f;
        return;
    }
    const Vector3 from = sensorTransform != nullptr ? sensorTransform->Position() : Vector3::Zero();
    const float sqrDistance = (currentWaypoint - from).SqrMagnitude();
    bool reached = false;
    if (sqrDistance < SqrMagnitideWayPointCheck) {
        reached = true;
    } else if (sqrDistance < LazySqrMagnitideWayPointCheck) {
        lazyDistanceTimer += delta;
        reached = lazyDistanceTimer > LazyWayPointCheckTime;
    } else {
        // Leaving the 10 unit range restarts the wait.
        lazyDistanceTimer = 0.0f;
    }
    if (reached) {
        lazyDistanceTimer = 0.0f;
        ++currentWayPointIndex;
        // After the last point the index equals the count and currentWaypoint stays as it was;
        // LastWaypointReached follows on the next step.
        if (currentWayPointIndex < pointsCount) {
            currentWaypoint = wayPoints[static_cast<std::size_t>(currentWayPointIndex)];
        }
    }
}

void CarAutopilotController::FixedUpdateProcess()
{
    if (carPresenterInstance == nullptr || carVehicleParent == nullptr || sensorTransform == nullptr) {
        return;
    }
    const float delta = engine::Time::FixedDeltaTime();
    ProcessWayPoints(delta);

    // Brakes with straight wheels and returns before the sensors are read, so they are not reset
    // while the car has no path.
    if (LastWaypointReached) {
        carVehicleParent->VehicleEnv = Vehicle::Physics::VehicleEnvironment::None;
        carVehicleParent->SetAccel(0.0f, true);
        carVehicleParent->SetSteer(0.0f);
        return;
    }

    using Vehicle::Helpers::VehicleSensor;
    // Reads a sensor and then resets it, so each one is read once per step and the result kept in
    // a member for the later steps.
    const auto read = [](VehicleSensor* sensor) {
        if (sensor == nullptr) {
            return false;
        }
        const bool blocked = sensor->IsBlocked();
        sensor->ResetState();
        return blocked;
    };
    frontSensorBlock = read(frontSensor);
    leftSensorBlock = read(leftSensor);
    leftSideSensorBlock = read(leftSideSensor);
    rightSensorBlock = read(rightSensor);
    rightSideSensorBlock = read(rightSideSensor);

    // The chosen side is held until both front corners are clear, so the car does not swing
    // between sides while passing an obstacle. The corner blocked first decides: left gives Right.
    // If both are blocked in the same step, the left test comes first and gives Right too.
    if (sidePriority != SidePriority::None && !leftSensorBlock && !rightSensorBlock) {
        sidePriority = SidePriority::None;
    }
    if (sidePriority == SidePriority::None) {
        if (leftSensorBlock) {
            sidePriority = SidePriority::Right;
        } else if (rightSensorBlock) {
            sidePriority = SidePriority::Left;
        }
    }

    const Vector3 velocity = carRigidBody != nullptr ? carRigidBody->Velocity() : Vector3::Zero();
    const engine::Transform* carTransform = carPresenterInstance->GetRootSceneObject() != nullptr
                                                ? carPresenterInstance->GetRootSceneObject()->GetTransform()
                                                : sensorTransform;
    // The speed along the car's own forward axis, negative when it rolls backwards.
    speed = carTransform->InverseTransformDirection(velocity).z;

    const float velocityMagnitude = velocity.Magnitude();
    if (velocityMagnitude < StackVelocity && !isStacked) {
        stackTimer += delta;
        if (stackTimer > StackTimeToAction) {
            isStacked = true;
        }
    }
    // Keeps counting during a recovery as well; one step at StackVelocity or faster sets it back
    // to zero.
    if (pointsCount > 0 && !LastWaypointReached && velocityMagnitude < StackVelocity) {
        TotalStackedTime += delta;
    } else {
        TotalStackedTime = 0.0f;
    }

    const float physicsTime = engine::Time::FixedTime();
    // At speed 8 the front box stretches by 4 and the corner boxes by 6; at rest the front gets 0
    // and the corners the minimum of 2. The side boxes keep their length.
    if (nextUpdateExpandTime < physicsTime) {
        nextUpdateExpandTime = physicsTime + UpdateExpandSensorInterval;
        const float expand = std::min(std::fabs(speed) * 0.5f, MaxSensorExpand);
        const float cornerExpand = std::max(expand * 1.5f, MinSensorExpand);
        if (frontSensor != nullptr) {
            frontSensor->SetZExpand(expand);
        }
        if (leftSensor != nullptr) {
            leftSensor->SetZExpand(cornerExpand);
        }
        if (rightSensor != nullptr) {
            rightSensor->SetZExpand(cornerExpand);
        }
    }

    // In the sensor's frame a point at (3, 0, 4) has magnitude 5, giving steering 0.6 and facing
    // 0.8. The small addend avoids a division by zero when the car is exactly on the point.
    const Vector3 local = sensorTransform->InverseTransformPoint(currentWaypoint);
    const float magnitude = local.Magnitude() + 0.00001f;
    steering = local.x / magnitude;
    facing = local.z / magnitude;
    // For a point behind, x alone could give a tiny steering value, so the wheels go to full lock
    // on its side.
    if (facing < 0.0f) {
        steering = Mathf::StrictSign(steering);
    }
    // Facing 0.5, a point 60 degrees off, gives PassingSpeed and 0.55 gives cruiseVel; halfway,
    // with a cruise speed of 8, the target is 5.5.
    targetSpeed = Mathf::Lerp(PassingSpeed, cruiseVel, (facing - 0.5f) / 0.05f);

    // Recovery has to run second: while the car is stuck, avoidance leaves throttle at 0 and
    // recovery overwrites both inputs.
    ObstacleAvoidance();
    StackRecovery(delta);

    // Throttle against the direction of travel means braking: speed 5 with throttle -1 gives a
    // negative product, which sets the brake and lights the back lights.
    const bool parking = Mathf::Sign(throttle) * Mathf::Sign(speed) < 0.0f;
    carVehicleParent->VehicleEnv = Vehicle::Physics::VehicleEnvironment::None;
    carVehicleParent->SetAccel(throttle, parking);
    if (Vehicle::Helpers::VehiclePart* backLights = carPresenterInstance->GetBackLights()) {
        backLights->SetActivePart(parking);
    }
    if (carRigidBody != nullptr && velocityMagnitude > SpeedLimit) {
        // Scales the whole vector, so the direction is kept: a velocity of 12 is multiplied by
        // 10/12.
        carRigidBody->SetVelocity(velocity * (SpeedLimit / velocityMagnitude));
    }
    carVehicleParent->SetSteer(steering);
    carVehicleParent->SetRoll(steering);
}

void CarAutopilotController::ObstacleAvoidance()
{
    throttle = 0.0f;
    if (isStacked) {
        return;
    }
    if (frontSensorBlock) {
        // Slightly below the current speed, so the car slows gently: at speed 8 the target is 7.6
        // and the throttle -0.4.
        targetSpeed = speed * 0.95f;
    }
    // Both dodges turn by at least half lock. A steering of 0.3 gives -0.7 for left and 1 for
    // right.
    const float left = Mathf::Clamp(steering - 1.0f, -1.0f, -0.5f);
    const float right = Mathf::Clamp(steering + 1.0f, 0.5f, 1.0f);
    if (rightSensorBlock && !leftSideSensorBlock) {
        steering = left;
    } else if (leftSensorBlock && !rightSideSensorBlock) {
        steering = right;
    }
    // With both corners blocked the tests above would always pick left, so the held sidePriority
    // decides instead. It cannot be None here, because a blocked corner has already set it in this
    // step.
    if (leftSensorBlock && rightSensorBlock && !leftSideSensorBlock && !rightSideSensorBlock) {
        steering = sidePriority == SidePriority::Left ? left : right;
    }
    // A blocked side forbids turning toward it. With both sides blocked the two clamps together
    // leave 0, straight ahead.
    if (rightSideSensorBlock) {
        steering = Mathf::Clamp(steering, -1.0f, 0.0f);
    }
    if (leftSideSensorBlock) {
        steering = Mathf::Clamp(steering, 0.0f, 1.0f);
    }
    throttle = Mathf::Clamp(targetSpeed - speed, -1.0f, 1.0f);
    steering = Mathf::Clamp(steering, -1.0f, 1.0f);
}

// While the car is stuck, stackTimer, which had counted up to just over 3 seconds, is counted down
// again, so it also sets the length of the recovery.
void CarAutopilotController::StackRecovery(float delta)
{
    if (!isStacked) {
        return;
    }
    if (stackTimer > 0.0f) {
        stackTimer -= delta;
    } else {
        isStacked = false;
        stackSteerSign = 0;
    }
    const float t = stackTimer;
    const float phase = t - std::trunc(t / 2.0f);
    // Chosen while the sign is 0, against the wanted steering: a point to the right gives -1.
    // Reversing with the wheels to the left swings the nose right, toward the point, and driving
    // forward with the opposite lock swings it the same way.
    if (stackSteerSign == 0) {
        stackSteerSign = steering >= 0.0f ? -1 : 1;
    }
    throttle = -1.0f;
    steering = static_cast<float>(stackSteerSign);
    if (phase <= OneWayTime) {
        throttle = 1.0f;
        steering = static_cast<float>(-stackSteerSign);
    }
}

} // namespace Zumbra::Velk::Mission::CarAutopilot
