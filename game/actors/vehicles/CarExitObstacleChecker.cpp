/*
 * Tells whether a player can get from a seat to its exit point by sweeping an upright capsule
 * along that path and ignoring the car's own parts. SetCarParams must run first, because the
 * sweeps and the fallback search read the pivots and size it stores. Without a car pivot each path
 * counts as blocked and the free point is zero. When both doors fail, GetFreeAroundExitPoint tries
 * short sweeps around the car using the same test.
 */
#include "game/actors/vehicles/CarExitObstacleChecker.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/vehicles/IVehiclePresenter.h"

#include <algorithm>

namespace Zumbra::Velk::Mission::Vehicle {

void CarExitObstacleChecker::SetCarParams(IVehiclePresenter& presenter, const engine::Vector3& carSize)
{
    engine::SceneObject* root = presenter.GetRootSceneObject();
    carPivot = engine::Handle<engine::Transform>(root != nullptr ? root->GetTransform() : nullptr);
    std::span<Helpers::VehicleSit> seats = presenter.GetSeats();
    driverSitPivot = seats.size() > 0 ? seats[0].sitPosition : engine::Handle<engine::Transform>();
    driverExitPivot = seats.size() > 0 ? seats[0].openPosition : engine::Handle<engine::Transform>();
    passengerSitPivot = seats.size() > 1 ? seats[1].sitPosition : engine::Handle<engine::Transform>();
    passengerExitPivot = seats.size() > 1 ? seats[1].openPosition : engine::Handle<engine::Transform>();
    carDimensions = carSize;
    // A car 1.5 high gives 0.45. Heights under about 0.33 fall back to 0.1, so the capsule keeps
    // some length.
    capsuleHeight = std::max(0.1f, carSize.y * 0.3f);
}

bool CarExitObstacleChecker::HasObstacle(const engine::Vector3& start, const engine::Vector3& end)
{
    engine::Transform* car = carPivot.Get();
    if (car == nullptr) {
        return true;
    }
    engine::PhysicsWorld* world = engine::PhysicsWorld::For(car->GetSceneObject()->GetEngine());
    if (world == nullptr) {
        return false;
    }
    const engine::Vector3 up = car->Up();
    // The capsule floats above the start point: with a height of 0.45 its sphere centres sit 0.6
    // and 1.05 up, so with the 0.25 radius it spans 0.35 to 1.3 and low kerbs pass beneath it.
    const engine::Vector3 lower = start + up * pointYOffset;
    const engine::Vector3 upper = lower + up * capsuleHeight;
    const engine::Vector3 way = end - start;
    const float distance = way.Magnitude();
    // This guards the division by distance below; a path of no length counts as free.
    if (distance <= 0.0f) {
        return false;
    }
    const int count = world->CapsuleCastAll(lower, upper, capsuleRadius, way / distance, distance, raycastHitsBuffer,
                                            engine::QueryFilter{obstacleLayerMask, engine::QueryTriggerInteraction::Ignore});
    for (int i = 0; i < count; ++i) {
        engine::Transform* hit = raycastHitsBuffer[static_cast<std::size_t>(i)].transform;
        // The sweep starts at the car, so hits on its root or children are expected and skipped.
        if (hit != nullptr && hit != car && !hit->IsChildOf(car)) {
            return true;
        }
    }
    return false;
}

bool CarExitObstacleChecker::SeatBlocked(engine::Transform* sit, engine::Transform* exit)
{
    if (sit == nullptr || exit == nullptr) {
        return true;
    }
    return HasObstacle(sit->Position(), exit->Position());
}

bool CarExitObstacleChecker::DriverExitBlocked() { return SeatBlocked(driverSitPivot.Get(), driverExitPivot.Get()); }

bool CarExitObstacleChecker::PassengerExitBlocked()
{
    return SeatBlocked(passengerSitPivot.Get(), passengerExitPivot.Get());
}

engine::Vector3 CarExitObstacleChecker::GetFreeAroundExitPoint()
{
    engine::Transform* car = carPivot.Get();
    if (car == nullptr) {
        return engine::Vector3::Zero();
    }
    const engine::Vector3 p = car->Position();
    const engine::Vector3 u = car->Up();
    const engine::Vector3 r = car->Right();
    const engine::Vector3 f = car->Forward();
    // For a car 4 long this is 2.125 from the pivot. The sweep behind runs from 1.875 to 2.125, so
    // it starts just within the car's length and ends just beyond it.
    const float halfLength = carDimensions.z / 2.0f + 0.125f;
    struct Candidate {
        engine::Vector3 end;
        engine::Vector3 start;
    };
    const engine::Vector3 behind = p - f * halfLength;
    const engine::Vector3 front = p + f * halfLength;
    const engine::Vector3 roofLeft = p + u * carDimensions.y - r * (carDimensions.x / 2.0f);
    const engine::Vector3 roofRight = p + u * carDimensions.y + r * (carDimensions.x / 2.0f);
    // The order is the preference: ground behind and in front come before the roof corners, which
    // are swept upwards.
    const Candidate candidates[] = {
        {behind, behind + f * 0.25f},
        {front, front - f * 0.25f},
        {roofLeft, roofLeft - u * 0.25f},
        {roofRight, roofRight - u * 0.25f},
    };
    for (const Candidate& candidate : candidates) {
        if (!HasObstacle(candidate.start, candidate.end)) {
            return candidate.end;
        }
    }
    return p;
}

} // namespace Zumbra::Velk::Mission::Vehicle
