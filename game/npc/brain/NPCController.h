#pragma once

// The body-level brain of one smart NPC: where to go (a movement point walked along navigation paths),
// which weapon is in the hand, its map mark and the sensor flags of its body.

#include "engine/math/Vector.h"
#include "game/npc/NPCEnums.h"
#include "game/npc/core/NPCRecords.h"
#include "game/npc/paths/NPCPathRequests.h"
#include "game/player/movement/HumanoidMovementController.h"
#include "game/world/MapTypes.h"

#include <memory>
#include <span>
#include <vector>

namespace Zumbra::Corvane::Core {
class CorvaneContext;
}

namespace Zumbra::Velk::Mission::NPC {

class INPCManager;
class SmartNPCPresenter;

class NPCController final : public IPathRequester {
public:
    static constexpr float DistanceForNextWaypoint = 1.0f;
    static constexpr float PathActualRange = 2.0f;
    static constexpr float PathLifeTime = 5.0f;
    static constexpr float StopDistance = 1.5f;
    static constexpr float MinVelocityToHardLanding = -9.0f;

    NPCController(INPCManager* npcManager, std::vector<NPCWeaponConfig> usedWeapons,
                  Global::Sound::ISoundManager* soundManager);
    ~NPCController() override;

    /// Binds the controller to the smart body (on entering the smart state).
    void SetPresenter(SmartNPCPresenter* presenter);
    void DeInit();
    void ProcessUpdate();
    void ProcessFixedUpdate();

    // ---- orders
    void SetMovementPoint(const engine::Vector3& point);
    void ChangeWeapon(int index);
    /// Throws when the NPC carries no weapon of that type.
    void ChangeWeapon(Velk::Common::Weapon::WeaponType weaponType);
    void SensorBlocked(CollisionSensorType sensorType);
    void DropSensorsStatus();

    // ---- questions
    bool CurrentWeaponIsRanged() const;
    bool IsHaveWeaponWithType(Velk::Common::Weapon::WeaponType weaponType) const;
    engine::Vector3 GetNPCPosition() const override;
    bool IsActual() const override { return actual; }
    void PathCalculated(std::span<const engine::Vector3> corners) override;
    /// The current movement target (a path corner or the movement point; zero: stand).
    engine::Vector3 CalculateMovementPoint();
    /// A landing from that vertical speed: a hard one hurts and knocks the NPC down.
    void OnLanding(float verticalVelocity);

    Velk::Common::Map::MapIconType CurrentMapIcon = Velk::Common::Map::MapIconType::None;
    bool LastWaypointReached = false;
    float ForwardInputWithoutAim = 1.0f;

    const std::vector<engine::Vector3>& Waypoints() const { return waypointsToTarget; }
    int CurrentWaypointIndex() const { return currentWaypointIndex; }
    std::vector<NPCWeaponConfig>& Weapons() { return npcWeaponsConfig; }
    int CurrentWeaponIndex() const { return currentWeaponIndex; }
    SmartNPCPresenter* Presenter() const { return presenter; }
    bool IsBlocked(CollisionSensorType sensorType) const { return blocked[static_cast<int>(sensorType)]; }
    /// The input of the last frame (tests and the benchmark read it).
    const HumanoidMovementInput& LastInput() const { return input; }

private:
    void ApplyWeapon();

    INPCManager* npcManager = nullptr;
    std::vector<NPCWeaponConfig> npcWeaponsConfig;
    int currentWeaponIndex = -1;
    std::unique_ptr<HumanoidMovementController> movementController;
    SmartNPCPresenter* presenter = nullptr;
    bool actual = true;
    std::vector<engine::Vector3> waypointsToTarget;
    int currentWaypointIndex = -1;
    float getPathTime = -1.0f;
    engine::Vector3 movementPoint;
    engine::Vector3 lastPointForPath;
    bool blocked[3] = {false, false, false};
    bool wasOnGround = true;
    HumanoidMovementInput input;
};

} // namespace Zumbra::Velk::Mission::NPC
