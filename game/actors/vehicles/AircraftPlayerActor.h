#pragma once

// The player flying a plane taken from the special-vehicle manager: the flight physics rolls it as a wheeled
// vehicle below take-off speed and flies it above, from roll, throttle and pitch inputs; the engine sound
// follows its speed; blasts do nothing to it; a plane destroyed throws the player out as a ragdoll at once,
// and getting out is possible at any height. The plane then goes back to the special-vehicle manager.

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "game/actors/vehicles/AirVehiclePlayerActor.h"

namespace Zumbra::Velk::Mission::Vehicle {

namespace Physics {
class AircraftVehicleParent;
}

class AircraftPlayerActor final : public AirVehiclePlayerActor, public IAircraftPlayerActor {
    ENGINE_COMPONENT(AircraftPlayerActor, AirVehiclePlayerActor)

public:
    static constexpr float MsecToKmh = 3.6f;

    AircraftPlayerActor() = default;
    AircraftPlayerActor(const AircraftPlayerActor& other);

    // ---- editor fields
    /// The player-flown plane body.
    engine::AssetRef<engine::Prefab> complexAircraftPresenterTemplate;

    /// Refused: logs the error and does nothing else.
    void Play() override;
    void Play(int vehicleId) override;
    void ProcessUpdate() override;
    void ProcessFixedUpdate() override;
    bool IsCanShoot() const override { return true; }
    bool IsOnGround() const override;

    // ---- read by tests
    Physics::AircraftVehicleParent* Flight() const { return aircraftVehicleParent; }
    int SoundID() const { return soundID; }
    /// The engine pitch for the plane's speed against its cruising speed.
    static float EnginePitch(float engineForce, float forwardSpeed);

protected:
    bool AcceptsRecord(const VehicleStatus& record) const override;
    void ComputeStats() override;
    void DestroyVehicle() override;
    void ForgetBody() override { aircraftVehicleParent = nullptr; }
    void OnStop() override;
    bool ExitTakesSeatRotation() const override { return false; }

private:
    void Water();

    Physics::AircraftVehicleParent* aircraftVehicleParent = nullptr;
    int soundID = -1;
};

} // namespace Zumbra::Velk::Mission::Vehicle
