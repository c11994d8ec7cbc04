#pragma once

// Flies one AI helicopter by feeding the pilot's inputs to its flight physics: while the player is wanted with three
// stars or more it faces him, closes to 50 m and fires its main guns every 0.1 s from 60 m; otherwise it flies on,
// tail to the world origin.

#include "engine/math/Vector.h"
#include "game/npc/core/NPCRecords.h"

#include <vector>

namespace engine {
class Transform;
}
namespace Zumbra::Velk::Mission::Vehicle {
class IComplexHelicopterPresenter;
}
namespace Zumbra::Velk::Mission::Vehicle::Physics {
class HelicopterVehicleParent;
}
namespace Zumbra::Velk::Mission::Police {
class IPoliceManager;
}
namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
}
namespace Zumbra::Velk::Mission::NPC {
class INPCShootManager;
}

namespace Zumbra::Velk::Mission::HelicopterAutopilot {

class HelicopterAutopilotController {
public:
    static constexpr float EngineForce = 10.0f;
    static constexpr float DistanceToStop = 50.0f;
    static constexpr float DistanceToShoot = 60.0f;
    static constexpr int CriminalStarsCount = 3;
    static constexpr float FireRate = 0.1f;

    HelicopterAutopilotController(Vehicle::IComplexHelicopterPresenter* presenter, Police::IPoliceManager* policeManager,
                                  Player::IPlayerManager* playerManager,
                                  Vehicle::Physics::HelicopterVehicleParent* helicopterVehicleParent,
                                  NPC::INPCShootManager* npcShootManager, const NPC::NPCWeaponConfig& config, int vehicleId);

    /// Starts the engine and collects one muzzle per main gun; until then a step does nothing.
    void Init();
    /// One physics step, before the flight physics' own.
    void FixedUpdateProcess();

    int MuzzleCount() const { return static_cast<int>(gunsMuzzles.size()); }
    float LastShot() const { return lastShot; }
    NPC::NPCWeaponConfig& Config() { return config; }

private:
    void Fire(const engine::Vector3& helicopterPosition, const engine::Vector3& playerPosition);

    Vehicle::IComplexHelicopterPresenter* presenter = nullptr;
    Vehicle::Physics::HelicopterVehicleParent* helicopterVehicleParent = nullptr;
    Police::IPoliceManager* policeManager = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    NPC::INPCShootManager* npcShootManager = nullptr;
    NPC::NPCWeaponConfig config;
    int vehicleId = -1;
    std::vector<engine::Transform*> gunsMuzzles;
    bool init = false;
    float lastShot = 0.0f;
    // Per-step values.
    float flyingZinput = 0.0f;
    engine::Vector3 flight;
    float flightLength = 0.0f;
    engine::Vector3 shotDirection;
};

} // namespace Zumbra::Velk::Mission::HelicopterAutopilot
