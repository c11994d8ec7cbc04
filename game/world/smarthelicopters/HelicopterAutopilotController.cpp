/*
 * Turns the positions of the helicopter and the player into one set of pilot inputs per physics
 * step. Init has to run first, since it starts the engine and caches the muzzles that Fire shoots
 * from. Each step then chooses a steering point and a forward input, fires when near enough, and
 * leaves the inputs for the flight physics' own step.
 */
#include "game/world/smarthelicopters/HelicopterAutopilotController.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/npc/INPCShootManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/player/IPlayerManager.h"
#include "game/vehicles/IVehiclePresenter.h"
#include "game/vehicles/physics/Flight.h"

namespace Zumbra::Velk::Mission::HelicopterAutopilot {

using engine::Vector3;

HelicopterAutopilotController::HelicopterAutopilotController(
    Vehicle::IComplexHelicopterPresenter* newPresenter, Police::IPoliceManager* newPoliceManager,
    Player::IPlayerManager* newPlayerManager, Vehicle::Physics::HelicopterVehicleParent* newHelicopterVehicleParent,
    NPC::INPCShootManager* newNpcShootManager, const NPC::NPCWeaponConfig& newConfig, int newVehicleId)
    : presenter(newPresenter), helicopterVehicleParent(newHelicopterVehicleParent), policeManager(newPoliceManager),
      playerManager(newPlayerManager), npcShootManager(newNpcShootManager), config(newConfig), vehicleId(newVehicleId)
{
}

void HelicopterAutopilotController::Init()
{
    if (helicopterVehicleParent != nullptr) {
        helicopterVehicleParent->engineOn = true;
        helicopterVehicleParent->EngineForce = EngineForce;
        helicopterVehicleParent->UpdateMoveParameters({0.0f});
    }
    // Cleared so that a second Init does not double the muzzles. Guns without a first fire
    // transform are skipped, which lets Fire use the pointers unchecked.
    gunsMuzzles.clear();
    if (presenter != nullptr) {
        for (const auto& gun : presenter->GetMainGuns()) {
            const Vehicle::Helpers::Turret* turret = gun.Get();
            if (turret != nullptr && !turret->FireTransforms().empty() && turret->FireTransforms()[0].Get() != nullptr) {
                gunsMuzzles.push_back(turret->FireTransforms()[0].Get());
            }
        }
    }
    init = true;
}

void HelicopterAutopilotController::FixedUpdateProcess()
{
    if (!init || presenter == nullptr || helicopterVehicleParent == nullptr) {
        return;
    }
    const Vector3 position = presenter->GetPosition();
    Vector3 steeringPoint = Vector3::Zero();
    flyingZinput = 1.0f;
    const int stars = policeManager != nullptr ? policeManager->CurrentCriminalStars() : 0;
    if (stars >= CriminalStarsCount && playerManager != nullptr) {
        const Vector3 player = playerManager->GetPlayerPosition();
        flight = position - player;
        // Ranges are horizontal: height over the player does not count, and the steering point
        // stays at the helicopter's own height.
        flight.y = 0.0f;
        flightLength = flight.Magnitude();
        // The tail turns to this point, so it lies on the side away from the player: helicopter at
        // x = 100 and player at x = 45 give x = 155, and at that 55 m it fires while still closing
        // in.
        steeringPoint = position + flight;
        flyingZinput = flightLength < DistanceToStop ? 0.0f : 1.0f;
        if (flightLength < DistanceToShoot) {
            Fire(position, player);
        }
    }
    Vehicle::Physics::HelicopterVehicleParent::Inputs& inputs = helicopterVehicleParent->inputForMove;
    inputs.XInput = 0.0f;
    inputs.YInput = 0.0f;
    inputs.ZInput = flyingZinput;
    inputs.CamPos = steeringPoint;
}

void HelicopterAutopilotController::Fire(const Vector3& helicopterPosition, const Vector3& playerPosition)
{
    const float now = engine::Time::GameTime();
    if (!(now > lastShot + FireRate) || npcShootManager == nullptr) {
        return;
    }
    lastShot = now;
    // Height counts here, and one direction serves all muzzles, so their shots run parallel.
    shotDirection = (helicopterPosition - playerPosition).Normalized();
    for (engine::Transform* muzzle : gunsMuzzles) {
        npcShootManager->NPCShoot(vehicleId, config, muzzle, muzzle->Position(), -shotDirection);
    }
}

} // namespace Zumbra::Velk::Mission::HelicopterAutopilot
