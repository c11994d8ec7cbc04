#pragma once

// Drives one AI car along the way points its behaviour gives it: five box sensors read every physics step, a
// steering law toward the current point, dodging what the sensors report, front sensors stretched with speed,
// a stuck detector that backs out, and a speed cap. It plans no route of its own.

#include "engine/math/Vector.h"

#include <limits>
#include <span>
#include <vector>

namespace engine {
class Rigidbody;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Mission::Vehicle {
class CarInfo;
class IComplexCarPresenter;
} // namespace Zumbra::Velk::Mission::Vehicle
namespace Zumbra::Velk::Mission::Vehicle::Physics {
class CarVehicleParent;
}
namespace Zumbra::Velk::Mission::Vehicle::Helpers {
class VehicleSensor;
}

namespace Zumbra::Velk::Mission::CarAutopilot {

/// The side the car dodges to while both front corners are blocked.
enum class SidePriority : int { None = 0, Left = 1, Right = 2 };

class CarAutopilotController {
public:
    static constexpr float SqrMagnitideWayPointCheck = 9.0f;
    static constexpr float LazySqrMagnitideWayPointCheck = 100.0f;
    static constexpr float LazyWayPointCheckTime = 3.0f;
    static constexpr float UpdateExpandSensorInterval = 0.1f;
    static constexpr float SpeedLimit = 10.0f;
    static constexpr float PassingSpeed = 3.0f;
    static constexpr float StackVelocity = 0.05f;
    static constexpr float StackTimeToAction = 3.0f;
    static constexpr float OneWayTime = 1.0f;
    static constexpr float MaxSensorExpand = 20.0f;
    static constexpr float MinSensorExpand = 2.0f;
    /// The front sensors start as flat plates at the car's front face.
    static constexpr float Flat = std::numeric_limits<float>::denorm_min();
    static inline const engine::Vector3 FrontSensorCenterScale{0.0f, 0.5f, 0.5f};
    static inline const engine::Vector3 FrontSensorSizeScale{0.5f, 1.0f, Flat};
    static inline const engine::Vector3 FrontSideSensorCenterScale{0.375f, 0.5f, 0.5f};
    static inline const engine::Vector3 FrontSizeSensorSizeScale{0.25f, 1.0f, Flat};
    static inline const engine::Vector3 SideSensorCenterScale{0.625f, 0.5f, 0.3333f};
    static inline const engine::Vector3 SideSensorSizeScale{0.25f, 1.0f, 0.3333f};

    /// Takes the car's body and configures its mass, cruise speed and sensor boxes; the path starts empty.
    CarAutopilotController(Vehicle::IComplexCarPresenter* presenter, const Vehicle::CarInfo& info);

    /// Replaces the path by a copy of the points (an empty list leaves no path).
    void SetWayPoints(std::span<const engine::Vector3> points);
    /// Clears the path: on the next step the car brakes and stands.
    void StopMoveClearPath();
    /// One physics step.
    void FixedUpdateProcess();

    /// Seconds the car has stood still while it still had a path to drive.
    float TotalStackedTime = 0.0f;
    /// True once the path is used up (or empty).
    bool LastWaypointReached = false;

    float CruiseVelocity() const { return cruiseVel; }
    bool IsStacked() const { return isStacked; }
    float StackTimer() const { return stackTimer; }
    SidePriority CurrentSidePriority() const { return sidePriority; }
    int CurrentWayPointIndex() const { return currentWayPointIndex; }
    int PointsCount() const { return pointsCount; }
    const engine::Vector3& CurrentWaypoint() const { return currentWaypoint; }
    /// The inputs given to the car in the last driving step.
    float LastThrottle() const { return throttle; }
    float LastSteering() const { return steering; }
    float LastTargetSpeed() const { return targetSpeed; }

private:
    void ProcessWayPoints(float delta);
    void ObstacleAvoidance();
    void StackRecovery(float delta);

    Vehicle::IComplexCarPresenter* carPresenterInstance = nullptr;
    Vehicle::Physics::CarVehicleParent* carVehicleParent = nullptr;
    engine::Rigidbody* carRigidBody = nullptr;
    engine::Transform* sensorTransform = nullptr;
    Vehicle::Helpers::VehicleSensor* frontSensor = nullptr;
    Vehicle::Helpers::VehicleSensor* leftSensor = nullptr;
    Vehicle::Helpers::VehicleSensor* leftSideSensor = nullptr;
    Vehicle::Helpers::VehicleSensor* rightSensor = nullptr;
    Vehicle::Helpers::VehicleSensor* rightSideSensor = nullptr;
    bool frontSensorBlock = false;
    bool leftSensorBlock = false;
    bool leftSideSensorBlock = false;
    bool rightSensorBlock = false;
    bool rightSideSensorBlock = false;
    std::vector<engine::Vector3> wayPoints;
    int pointsCount = 0;
    int currentWayPointIndex = 0;
    engine::Vector3 currentWaypoint;
    engine::Vector3 carDimensions{1.0f, 1.0f, 1.0f};
    float cruiseVel = 5.0f;
    float speed = 0.0f;
    float nextUpdateExpandTime = std::numeric_limits<float>::lowest();
    SidePriority sidePriority = SidePriority::None;
    float stackTimer = 0.0f;
    bool isStacked = false;
    int stackSteerSign = 0;
    float lazyDistanceTimer = 0.0f;
    // Per-step values.
    float steering = 0.0f;
    float facing = 0.0f;
    float targetSpeed = 0.0f;
    float throttle = 0.0f;
};

} // namespace Zumbra::Velk::Mission::CarAutopilot
