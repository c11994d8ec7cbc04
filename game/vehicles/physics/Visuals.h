#pragma once

// Purely visual parts of the wheeled physics: a tank's road wheels, track bones and scrolling track texture,
// and a bicycle's crank and pedals. Neither applies any force.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "game/vehicles/physics/VehicleParent.h"

#include <memory>
#include <vector>

namespace engine {
class MaterialPropertyBlock;
class Renderer;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Mission::Vehicle::Physics {

class DriveForce;
class Suspension;

/// One road wheel of a track.
struct VisualisationContent {
    ENGINE_TYPE(VisualisationContent, void)
    engine::Handle<Physics::Suspension> Suspension;
    engine::Handle<engine::Transform> WheelModel;
    engine::Handle<engine::Transform> TrackBone;
};

/// A tank's tracks: road wheels and bones follow the suspension travel, wheels spin with the ground speed and
/// the track texture scrolls.
class TracksVisualisator final : public engine::Component {
    ENGINE_COMPONENT(TracksVisualisator, engine::Component)

public:
    static constexpr const char* UVOffsetXShaderPropertyName = "_UVOffsetX";
    static constexpr float TrackRotationSpeed = 0.005f;

    TracksVisualisator();
    ~TracksVisualisator() override;

    std::vector<VisualisationContent> visualisationContents;
    float yTrackOffset = 0.1f;
    std::vector<engine::Handle<engine::Renderer>> trackRenderers;
    float trackOffset = 0.0f;

    /// Poses the road wheels and bones and scrolls the track; called by the hub at the end of every step.
    void ProcessUpdate();

private:
    std::unique_ptr<engine::MaterialPropertyBlock> materialPropertyBlock;
    int uvOffsetId = -1;
};

/// A bicycle's crank turns with the drive while the rider pedals; the pedals stay level under the feet.
class PedalsRotate final : public engine::Component, public IFixedUpdateProcess {
    ENGINE_COMPONENT(PedalsRotate, engine::Component)

public:
    engine::Quaternion InitialRotation;
    engine::Handle<DriveForce> MotorDriveForce;
    engine::Handle<CarVehicleParent> Vp;
    std::vector<engine::Handle<engine::Transform>> PedalsForFreeze;
    float RotateFactor = 0.001f;
    engine::Handle<engine::Transform> TargetTransformForTheFeetRotations;
    float steerDegrees = 0.0f;

    void FixedUpdateProcess() override;

private:
    void Rotate();
    void LockPedalsRotations();
};

} // namespace Zumbra::Velk::Mission::Vehicle::Physics
