#pragma once

// The capsule sweeps that tell whether a car's driver or passenger door is free, and the free point around a
// car for a player who cannot use either. Owned by each car actor that needs it.

#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collision.h"

#include <array>
#include <cstdint>

namespace engine {
class Transform;
}

namespace Zumbra::Velk::Mission::Vehicle {

class IVehiclePresenter;

class CarExitObstacleChecker {
public:
    static constexpr float capsuleRadius = 0.25f;
    static constexpr float pointYOffset = 0.6f;

    /// Stores the mask the sweeps hit.
    void SetLayerMask(std::uint32_t layerMask) { obstacleLayerMask = layerMask; }
    /// Takes the car's root, seat 0's and seat 1's sit and exit points and the car's size (X width, Y height,
    /// Z length); the capsule's height becomes max(0.1, height × 0.3).
    void SetCarParams(IVehiclePresenter& presenter, const engine::Vector3& carSize);
    /// True when a capsule swept from start to end meets anything but the car itself.
    bool HasObstacle(const engine::Vector3& start, const engine::Vector3& end);
    bool DriverExitBlocked();
    bool PassengerExitBlocked();
    /// Behind, in front, on the roof left, on the roof right: the first free one; the car's position when all
    /// four are blocked.
    engine::Vector3 GetFreeAroundExitPoint();

    std::uint32_t ObstacleLayerMask() const { return obstacleLayerMask; }
    float CapsuleHeight() const { return capsuleHeight; }

private:
    /// A missing seat counts as blocked.
    bool SeatBlocked(engine::Transform* sit, engine::Transform* exit);

    engine::Handle<engine::Transform> carPivot;
    engine::Handle<engine::Transform> driverSitPivot;
    engine::Handle<engine::Transform> driverExitPivot;
    engine::Handle<engine::Transform> passengerSitPivot;
    engine::Handle<engine::Transform> passengerExitPivot;
    std::uint32_t obstacleLayerMask = 0;
    engine::Vector3 carDimensions{1.0f, 1.0f, 1.0f};
    std::array<engine::RaycastHit, 100> raycastHitsBuffer{};
    float capsuleHeight = 0.5f;
};

} // namespace Zumbra::Velk::Mission::Vehicle
