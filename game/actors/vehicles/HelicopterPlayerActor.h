#pragma once

// The player flying a helicopter taken from the special-vehicle manager: three flight inputs and the camera's
// position fed to its flight physics each physics step, the rotor sound pitched by the engine force, the guns
// aimed within bounds at the crosshair, blasts that damage and push it, water that stops the flight, and
// getting out at once at any height; the helicopter then goes back to the special-vehicle manager.

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "game/actors/vehicles/AirVehiclePlayerActor.h"

namespace Zumbra::Velk::Mission::Vehicle {

class HelicopterInfo;
namespace Physics {
class HelicopterVehicleParent;
}

class HelicopterPlayerActor final : public AirVehiclePlayerActor,
                                    public IHelicopterPlayerActor,
                                    public UniversalDialing::IExplodableManager {
    ENGINE_COMPONENT(HelicopterPlayerActor, AirVehiclePlayerActor)

public:
    // Aim bounds of the guns about the helicopter, in radians (60 and 45 degrees).
    static constexpr float XMaxAngle = 1.0471976f;
    static constexpr float YMaxAngle = 0.7853982f;

    HelicopterPlayerActor() = default;
    HelicopterPlayerActor(const HelicopterPlayerActor& other);

    // ---- editor fields
    /// The player-flown helicopter body.
    engine::AssetRef<engine::Prefab> complexHelicopterPresenterTemplate;

    /// Refused: logs the error and throws std::logic_error.
    void Play() override;
    void Play(int vehicleId) override;
    void ProcessUpdate() override;
    void ProcessFixedUpdate() override;
    bool IsCanShoot() const override;
    bool IsOnGround() const override;
    void Explode(int id, int initiatorID, const engine::Vector3& closestPoint, const engine::Vector3& explosionDirection,
                 float damage, UniversalDialing::DamageType damageType, float force,
                 engine::ForceMode applyForceMode) override;

    // ---- read by tests
    Physics::HelicopterVehicleParent* Flight() const { return helicopterVehicleParent; }
    /// The rotor pitch for an engine force.
    static float RotorPitch(float engineForce);

protected:
    bool AcceptsRecord(const VehicleStatus& record) const override;
    void ComputeStats() override;
    void DestroyVehicle() override;
    void ForgetBody() override { helicopterVehicleParent = nullptr; }
    void OnRelease() override;

private:
    void StartRotorSound();
    void Water();

    Physics::HelicopterVehicleParent* helicopterVehicleParent = nullptr;
};

} // namespace Zumbra::Velk::Mission::Vehicle
