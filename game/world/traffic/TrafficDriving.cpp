// The physics step of ambient traffic: kinematic cars steer along the car graph, brake and stop for what their
// sensors meet; physics cars wait until they rest and then return to their route or stay passive.

#include "game/world/traffic/TrafficManager.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/IPlayerManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/vehicles/records/VehicleInfo.h"
#include "game/world/roads/RoadManager.h"
#include "game/world/signals/StreetSignals.h"

#include <algorithm>
#include <cmath>

namespace Zumbra::Velk::Mission::TrafficManager {

using engine::Quaternion;
using engine::Vector3;
using RoadSystem::RoadMapType;
using RoadSystem::RoadPoint;
using Velk::Common::ZumbraUtils;

void TrafficManager::OnPhysicsStep() { UpdateCars(engine::Time::FixedDeltaTime()); }

bool TrafficManager::NeedUpdateFakePhysics(const Vector3& carPosition) const
{
    // Measured on x and y, as the wheel animation always was: a car far off along z still animates.
    const Vector3 player = playerManager != nullptr ? playerManager->GetPlayerPosition() : Vector3();
    const float dx = carPosition.x - player.x, dy = carPosition.y - player.y;
    return std::sqrt(dx * dx + dy * dy) < distanceUpdateCarFakePhysics;
}

bool TrafficManager::CanCarMoveContinue(const TrafficCar& car) const
{
    engine::Transform* body = car.Presenter->GetTransform();
    return (body->Position() - car.LastPosition).Magnitude() <= thresholdDistanceRestoreMove &&
           Quaternion::Angle(body->Rotation(), car.LastRotation) <= thresholdAngleRestoreMove;
}

bool TrafficManager::BoxOccupied(engine::Transform* sensor, const Vector3& halfExtents) const
{
    const engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    if (sensor == nullptr || world == nullptr) {
        return false;
    }
    // The car's own body never blocks it: it is left out before the shape test.
    return world->CheckBox(sensor->Position(), halfExtents, sensor->Rotation(),
                           {checkCollisionLayer, engine::QueryTriggerInteraction::Ignore, sensor->Parent()});
}

void TrafficManager::JudgeStop(TrafficCar& car, engine::Transform* sensor, const Vector3& halfExtents)
{
    car.Stop = TrafficCar::StopCause::Unexplained;
    car.StoppedBehind = -1;
    const engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    if (world == nullptr) {
        return;
    }
    // Only at a stop, which a car tests again after seconds, not every step.
    const int found = world->OverlapBox(sensor->Position(), halfExtents, sensor->Rotation(), stopOverlaps,
                                        {checkCollisionLayer, engine::QueryTriggerInteraction::Ignore, sensor->Parent()});
    int ahead = -1;
    for (int i = 0; i < found; ++i) {
        const engine::Collider* collider = stopOverlaps[static_cast<std::size_t>(i)];
        if (collider == nullptr) {
            continue;
        }
        if (collider->GetSceneObject()->GetComponentInParent<StreetSignals::StreetSignalLine>() != nullptr) {
            car.Stop = TrafficCar::StopCause::RedLine;
            return;
        }
        const engine::Transform* root = collider->GetTransform()->Root();
        for (std::size_t other = 0; ahead < 0 && other < managedCars.size(); ++other) {
            const TrafficCar& candidate = managedCars[other];
            if (&candidate != &car && candidate.Presenter != nullptr && candidate.Presenter->GetTransform() == root) {
                ahead = static_cast<int>(other);
            }
        }
    }
    if (ahead >= 0) {
        car.StoppedBehind = managedCars[static_cast<std::size_t>(ahead)].Status.VehicleID;
        if (QueueHasReason(car, ahead)) {
            car.Stop = TrafficCar::StopCause::Queue;
        }
    }
}

bool TrafficManager::QueueHasReason(const TrafficCar& car, int ahead) const
{
    // Along the queue, at most once past every car: a longer walk is a ring of cars waiting for each other.
    for (std::size_t hops = 0; ahead >= 0 && hops < managedCars.size(); ++hops) {
        const TrafficCar& next = managedCars[static_cast<std::size_t>(ahead)];
        if (&next == &car || next.Parking || next.CurrentState != TrafficCar::State::Simple || next.NextNode == nullptr) {
            return false; // back at the car, or a parked, bumped or dead-ended car in the lane
        }
        if (next.Velocity > 0.0f || next.Stop == TrafficCar::StopCause::RedLine) {
            return true;
        }
        if (next.Stop != TrafficCar::StopCause::Queue) {
            return false;
        }
        ahead = FindCar(next.StoppedBehind);
    }
    return false;
}

void TrafficManager::UpdateCars(float stepTime)
{
    deltaTime = stepTime;
    // From the last car to the first: a car released during the visit leaves the others' indexes as they were.
    for (std::size_t i = managedCars.size(); i-- > 0;) {
        TrafficCar& car = managedCars[i];
        if (car.Presenter == nullptr) {
            continue;
        }
        const bool near = NeedUpdateFakePhysics(car.Presenter->GetTransform()->Position());
        UpdateAnimatorNPC(car);
        if (car.CurrentState == TrafficCar::State::Simple) {
            if (car.NextNode == nullptr || car.Parking) {
                car.Velocity = 0.0f;
                if (car.VehicleParent != nullptr && near) {
                    car.VehicleParent->UpdateProcessFake(0.0f, 0.0f, car.Info->Compression, deltaTime);
                }
            } else if (car.StopWaitingTime < car.MaxStopWaitingTime) {
                car.Velocity = 0.0f;
                car.StopWaitingTime += deltaTime;
            } else {
                MoveSimpleCar(car, near);
            }
            if (!car.Parking) {
                // Waiting at a red line, or in the queue behind one, is traffic as it should be: only a stand
                // without such a reason (or at the end of the road) counts as stuck.
                if (car.Velocity > 0.0f) {
                    car.StandStillTime = 0.0f;
                    car.RedLineWaitTime = 0.0f;
                } else if (car.NextNode != nullptr && car.Stop != TrafficCar::StopCause::Unexplained) {
                    car.RedLineWaitTime += deltaTime;
                    longestRedLineWaitSeen = std::max(longestRedLineWaitSeen, car.RedLineWaitTime);
                } else {
                    car.StandStillTime += deltaTime;
                    longestStandStillSeen = std::max(longestStandStillSeen, car.StandStillTime);
                }
            }
        } else {
            UpdatePhysicsCar(car, near, i);
        }
    }
}

void TrafficManager::UpdatePhysicsCar(TrafficCar& car, bool near, std::size_t index)
{
    if (car.Status.AerostatController != nullptr) {
        car.Status.AerostatController->ProceedFixedUpdate(); // a lifted car only rides its balloon
        return;
    }
    engine::Rigidbody* body = car.Presenter->GetRigidBody();
    if (car.VehicleParent != nullptr && near) {
        car.VehicleParent->UpdateProcessFake(0.0f, 0.0f, car.Info->Compression, deltaTime);
    }
    if (car.BumpWaitingTime < car.MaxBumpWaitingTime) {
        car.BumpWaitingTime += deltaTime;
        car.Velocity = body != nullptr ? body->Velocity().Magnitude() : 0.0f;
        // A car knocked off where it drove throws out a crew whose driver still lives, when its entry says so.
        const Vehicle::CarInfo* entry = car.Info != nullptr ? car.Info->VehicleInfo : nullptr;
        if (entry != nullptr && (entry->dropRagdollImpulseThreshold > 0.0f || entry->dropRagdollNPCIfDie) &&
            car.Status.DriverAlive() && !CanCarMoveContinue(car)) {
            DropCrewToRagdolls(car);
        }
        return;
    }
    const bool moving = body != nullptr && (body->Velocity().Magnitude() > 0.1f || body->AngularVelocity().Magnitude() > 0.1f);
    const bool driverAlive = car.Status.DriverAlive();
    if (moving || !driverAlive) {
        car.BumpWaitingTime = 0.0f; // still rolling, or nobody to drive: wait again
        return;
    }
    if (CanCarMoveContinue(car)) {
        ConvertCarTo(TrafficCar::State::Simple, car);
        return;
    }
    // Displaced from its lane: an AI driver takes over, or the car leaves traffic when there is none.
    const int id = managedCars[index].Status.VehicleID;
    if (!HandOver(id)) {
        ReleaseCar(id);
    }
}

void TrafficManager::MoveSimpleCar(TrafficCar& car, bool near)
{
    const TrafficCarInfo& info = *car.Info;
    const std::pair<engine::Transform*, const Vector3*> fullStop[] = {
        {car.Presenter->GetFullStopForwardSensor(), &info.FullStopForwardSensorHalfExtends},
        {car.Presenter->GetFullStopRightSensor(), &info.FullStopRightSensorHalfExtends},
        {car.Presenter->GetFullStopLeftSensor(), &info.FullStopLeftSensorHalfExtends},
    };
    for (const auto& [sensor, halfExtents] : fullStop) {
        if (BoxOccupied(sensor, *halfExtents)) {
            car.StopWaitingTime = 0.0f;
            car.Velocity = 0.0f;
            JudgeStop(car, sensor, *halfExtents);
            return;
        }
    }
    car.Stop = TrafficCar::StopCause::Unexplained;
    car.StoppedBehind = -1;
    engine::Transform* body = car.Presenter->GetTransform();
    const Vector3 p = body->Position();
    const Vector3 f = body->Forward();
    const Vector3 target = car.NextNode->Point;
    const Vector3 rear = p - f * info.RearOffset;

    const Vector3 local = body->InverseTransformPoint(target);
    const float length = local.Magnitude();
    const float steering = length > 1e-5f ? local.x / length : 0.0f;

    const Vector3 toTarget = target - rear;
    if (toTarget.Magnitude() > 1e-5f) {
        const float fraction = (car.Velocity / car.VelocityMax) * info.RotationSpeed * deltaTime;
        body->SetRotation(Quaternion::Slerp(body->Rotation(), Quaternion::LookRotation(toTarget, Vector3::Up()), fraction));
    }
    const Vector3 newRear = p - body->Forward() * info.RearOffset;
    body->SetPosition(p + (rear - newRear));

    if (BoxOccupied(car.Presenter->GetDecelerationForwardSensor(), info.DecelerationForwardSensorHalfExtends)) {
        car.Accelerate = false;
        car.Velocity -= info.DecelerationRate * deltaTime;
    } else {
        car.Accelerate = true;
        car.Velocity += info.AccelerationRate * deltaTime;
    }
    const float limit = std::min(car.VelocityMax, car.NextNode->SpeedLimit);
    if (car.Velocity < info.VelocityTrafficMin) {
        car.Velocity = info.VelocityTrafficMin;
    } else if (car.Velocity > limit) {
        car.Velocity = limit;
    }
    body->SetPosition(body->Position() + body->Forward() * (car.Velocity * deltaTime));
    if (car.VehicleParent != nullptr && near) {
        car.VehicleParent->UpdateProcessFake(car.Velocity, steering, info.Compression, deltaTime);
    }
    if ((body->Position() - target).Magnitude() < info.CheckPointDetectionRadius) {
        car.NextNode = GetNextPoint(*car.NextNode, car);
    }
    car.LastPosition = body->Position();
    car.LastRotation = body->Rotation();
}

const RoadPoint* TrafficManager::PointAtLink(const RoadPoint& point, int link) const
{
    return roadManager->GetRoadPoint(point.LinkedPointIndexes[static_cast<std::size_t>(link)], RoadMapType::CAR);
}

const RoadPoint* TrafficManager::GetNextPoint(const RoadPoint& point, const TrafficCar& car)
{
    const int links = static_cast<int>(point.LinkedPointIndexes.size());
    if (links == 0 || roadManager == nullptr) {
        return nullptr;
    }
    if (links == 1) {
        return PointAtLink(point, 0);
    }
    if (point.Parking) {
        return PointAtLink(point, ZumbraUtils::Range(random, 0, links));
    }
    if (ZumbraUtils::Range(random, 0.0f, 1.0f) <= car.Info->RandomLaneChange) {
        return PointAtLink(point, ZumbraUtils::Range(random, 0, links));
    }
    return PointAtLink(point, 0);
}

void TrafficManager::ConvertCarTo(TrafficCar::State state, TrafficCar& car)
{
    if (car.Presenter == nullptr || carSource == nullptr) {
        return;
    }
    car.CurrentState = state;
    car.Status.LastWorldPosition = car.Presenter->GetTransform()->Position();
    car.Status.LastWorldRotation = car.Presenter->GetTransform()->Rotation();
    // The engine sound belongs to the body: it stops with the body left and starts again on the new one.
    if (soundManager != nullptr) {
        soundManager->Stop(car.Status.EngineSoundID);
    }
    car.Status.EngineSoundID = -1;
    // The smoke or fire moves to the new body with the car.
    StopDamageEffect(car);
    carSource->ReturnBody(car.Presenter);
    ITrafficCarBody* body = carSource->TakeBody(*car.Info, state);
    car.ChangePresenter(body);
    if (body == nullptr) {
        ReturnCrewBodies(car);
        return;
    }
    body->GetTransform()->SetPosition(car.Status.LastWorldPosition);
    body->GetTransform()->SetRotation(car.Status.LastWorldRotation);
    if (!car.Parking && soundManager != nullptr) {
        car.Status.EngineSoundID = soundManager->Play(car.Info->TrafficEngineSound, body->GetTransform(), 1.0f);
    }
    car.SetupSensors();
    SeatCrewBodies(car);
    if (vfxManager != nullptr && car.DamageVFXParameters.Type() != "None") {
        car.DamageVFXParameters.Set(car.DamageVFXParameters.Type(), body->GetDamageParticlePoint());
        vfxManager->PlayEffect(car.DamageVFXParameters);
    }
}

} // namespace Zumbra::Velk::Mission::TrafficManager
