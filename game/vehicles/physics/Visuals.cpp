/*
 * Turns results of the wheel physics into motion on screen. The track part rebuilds each road
 * wheel's centre from its suspension and wheel, places bone and model there, and scrolls the
 * texture by the mean wheel rpm. It must run after the suspensions and wheels, whose fields it
 * reads. The pedal part adds drive feedback to a crank angle and then sets the pedals' rotation
 * again.
 */
#include "game/vehicles/physics/Visuals.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/assets/Material.h"
#include "engine/render/components/Renderer.h"
#include "game/vehicles/physics/DriveForce.h"
#include "game/vehicles/physics/Wheels.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::VisualisationContent,
               "Zumbra.Velk.Mission.Vehicle.Physics.VisualisationContent")
{
    ENGINE_FIELD(Suspension);
    ENGINE_FIELD(WheelModel);
    ENGINE_FIELD(TrackBone);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::TracksVisualisator,
               "Zumbra.Velk.Mission.Vehicle.Physics.TracksVisualisator")
{
    ENGINE_FIELD(visualisationContents);
    ENGINE_FIELD(yTrackOffset);
    ENGINE_FIELD(trackRenderers);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::PedalsRotate, "Zumbra.Velk.Mission.Vehicle.Physics.PedalsRotate")
{
    // The hub finds extra parts by this interface, so the type has to declare it.
    t.Implements<IFixedUpdateProcess>();
    ENGINE_FIELD(InitialRotation);
    ENGINE_FIELD(MotorDriveForce);
    ENGINE_FIELD(Vp);
    ENGINE_FIELD(PedalsForFreeze);
    ENGINE_FIELD(RotateFactor);
    ENGINE_FIELD(TargetTransformForTheFeetRotations);
}

namespace Zumbra::Velk::Mission::Vehicle::Physics {

using engine::Quaternion;
using engine::Vector3;

namespace {
// Angles are kept in degrees, while std::sin and std::cos take radians.
constexpr float kDegToRad = 0.017453292f;
}

// ---- TracksVisualisator

TracksVisualisator::TracksVisualisator() = default;
TracksVisualisator::~TracksVisualisator() = default;

void TracksVisualisator::ProcessUpdate()
{
    const float delta = engine::Time::DeltaTime();
    const float psi = GetTransform()->LocalEulerAngles().y * kDegToRad;
    float rpmSum = 0.0f;
    int counted = 0;
    for (const VisualisationContent& content : visualisationContents) {
        const Physics::Suspension* s = content.Suspension.Get();
        const Wheel* w = s != nullptr ? s->wheel.Get() : nullptr;
        if (w == nullptr) {
            continue;
        }
        const float m = std::max(std::fabs(std::sin(s->sideAngle * kDegToRad)), std::fabs(std::sin(s->casterAngle * kDegToRad)));
        // Follows the same geometry as Wheel::PositionWheel: down the spring by the current
        // travel, then up by the squared sine of the larger tilt times the radius (30 degrees
        // lifts by a quarter radius). The two pivotOffset terms swing the wheel around its pivot
        // and cancel when psi is 0.
        const Vector3 centre = s->maxCompressPoint + s->springDirection * s->suspensionDistance * w->travelDist +
                               s->upDir * (m * m * w->actualRadius) +
                               s->GetTransform()->TransformDirection(Vector3(std::sin(psi), 0.0f, std::cos(psi))) * s->pivotOffset -
                               s->forwardDir * s->pivotOffset;
        if (engine::Transform* bone = content.TrackBone.Get()) {
            // The bone sits at the bottom of the wheel, one radius below the centre, raised by
            // yTrackOffset.
            bone->SetPosition(centre - s->upDir * w->actualRadius + s->upDir * yTrackOffset);
        }
        if (engine::Transform* model = content.WheelModel.Get()) {
            model->SetPosition(centre + s->upDir * yTrackOffset);
            model->Rotate(Vector3(0.0f, w->rawRPM * s->flippedSideFactor * delta, 0.0f), engine::Space::Self);
        }
        rpmSum += w->rawRPM;
        ++counted;
    }
    // Without a usable wheel there is no mean to take, and dividing would be by zero.
    if (counted == 0) {
        return;
    }
    // The offset accumulates over steps: a mean of 200 rpm over 0.02 s adds 200 * 0.02 * 0.005 =
    // 0.02.
    trackOffset += rpmSum / static_cast<float>(counted) * delta * TrackRotationSpeed;
    if (trackRenderers.empty()) {
        return;
    }
    // The block and the property id are made on first use, so a track without renderers never
    // needs them.
    if (materialPropertyBlock == nullptr) {
        materialPropertyBlock = std::make_unique<engine::MaterialPropertyBlock>();
        uvOffsetId = engine::Shader::PropertyToId(UVOffsetXShaderPropertyName);
    }
    for (const auto& handle : trackRenderers) {
        if (engine::Renderer* renderer = handle.Get()) {
            // The renderer's present block is read first, so that writing it back changes the
            // offset and keeps its other overrides.
            renderer->GetPropertyBlock(*materialPropertyBlock);
            materialPropertyBlock->SetFloat(uvOffsetId, trackOffset);
            renderer->SetPropertyBlock(*materialPropertyBlock);
        }
    }
}

// ---- PedalsRotate

void PedalsRotate::FixedUpdateProcess()
{
    Rotate();
}

void PedalsRotate::Rotate()
{
    const CarVehicleParent* hub = Vp.Get();
    // Without rider input the crank holds its angle, even if the drive still turns.
    if (hub == nullptr || hub->carPlayerActor_yAxis == 0.0f) {
        return;
    }
    if (const DriveForce* drive = MotorDriveForce.Get()) {
        // The angle grows per physics step: factor 0.001 at 500 rpm adds 0.5 degrees.
        steerDegrees += RotateFactor * drive->feedbackRPM;
    }
    // The pose is rebuilt from InitialRotation and the summed angle, so rounding errors do not
    // pile up in the transform.
    GetTransform()->SetLocalRotation(InitialRotation * Quaternion::Euler(steerDegrees, 0.0f, 0.0f));
    // Pedals are set after the crank, because turning a parent would carry its children along.
    LockPedalsRotations();
}

void PedalsRotate::LockPedalsRotations()
{
    const engine::Transform* target = TargetTransformForTheFeetRotations.Get();
    if (target == nullptr) {
        return;
    }
    const Vector3 euler = target->EulerAngles();
    for (const auto& handle : PedalsForFreeze) {
        if (engine::Transform* pedal = handle.Get()) {
            pedal->SetEulerAngles(euler);
        }
    }
}

} // namespace Zumbra::Velk::Mission::Vehicle::Physics
