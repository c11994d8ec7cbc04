#pragma once

// The body-level brain of one smart NPC. The behaviour graph says where to go, whom to shoot or fight and
// which weapon to hold; the controller turns that into movement input, walks navigation paths, steers
// around what the body's sensors report, draws and reloads weapons, shoots through the NPC shooting
// service, plays hit reactions and turns a hard landing into damage and a knock-down.

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/npc/NPCEnums.h"
#include "game/npc/core/NPCRecords.h"
#include "game/npc/paths/NPCPathRequests.h"
#include "game/player/fight/HumanoidFightController.h"
#include "game/player/movement/HumanoidMovementController.h"
#include "game/world/MapTypes.h"

#include <memory>
#include <span>
#include <vector>

namespace Zumbra::Velk::Mission::NPC {

class INPCManager;
class INPCShootManager;
class SmartNPCPresenter;

class NPCController final : public IPathRequester {
public:
    static constexpr const char* ShootAnimationStateName = "Shoot";
    static constexpr const char* RechargeAnimationStateName = "Recharge";
    static constexpr const char* MeleeHittedAnimationStateName = "MeleeHitted";
    static constexpr const char* MeleeHittedTypeAnimationStateName = "MeleeHittedType";
    static constexpr const char* InHittedStateAnimationStateName = "InHittedState";
    static constexpr const char* ShootSpeedAnimationStateName = "ShootSpeed";
    static constexpr const char* ReloadSpeedAnimationStateName = "WeaponReloadSpeed";
    static constexpr const char* weaponLayerName = "Weapon Layer";
    static constexpr const char* HittedStateAnimationTag = "Hitted";
    static constexpr int MeleeHittedAnimationCount = 2;
    static constexpr float AvoidObstacleTime = 1.0f;
    static constexpr float AvoidAnglePerTick = 10.0f;
    static constexpr float MinDiffForAvoidTick = 3.0f;
    static constexpr float DistanceForNextWaypoint = 1.0f;
    static constexpr float PathActualRange = 2.0f;
    static constexpr float PathLifeTime = 5.0f;
    static constexpr float IgnoreSensorDistanceWhenNavmesh = 2.0f;
    static constexpr float StopDistance = 1.5f;
    static constexpr int HitStanInMeleeFightProbability = 50;
    static constexpr float CheckVisionValidResultPeriod = 0.8f;
    static constexpr float SpeedMultiplerOnBlockedForward = 0.2f;
    static constexpr float MinVelocityToHardLanding = -9.0f;
    static constexpr float SightLineDotForShooting = 0.9f;
    /// The pause between avoidance turns.
    static constexpr float AvoidAngleChangePeriod = 0.2f;
    /// Seconds to raise a gun into its hold pose on the weapon layer, or to lower it.
    static constexpr float WeaponRaiseTime = 0.2f;

    NPCController(INPCManager* npcManager, INPCShootManager* shootManager, std::vector<NPCWeaponConfig> usedWeapons,
                  Global::Sound::ISoundManager* soundManager, UniversalDialing::IUniversalDialer* dialer = nullptr);
    ~NPCController() override;

    /// Binds the controller to the smart body (on entering the smart state).
    void SetPresenter(SmartNPCPresenter* presenter);
    void DeInit();
    void ProcessUpdate();
    void ProcessFixedUpdate();

    // ---- orders from the behaviour graph
    void SetMovementPoint(const engine::Vector3& point);
    /// Null: not aiming.
    void SetShootTarget(engine::Transform* target, const engine::Vector3& offset);
    /// The melee target's entity id (-1 none) and its transform.
    void SetMeleeTarget(int targetID, engine::Transform* targetTransform);
    /// Fight in melee this frame.
    void MeleeFight() { inFightState = true; }
    void ShootInTarget();
    void ChangeWeapon(int index);
    /// Throws when the NPC carries no weapon of that type.
    void ChangeWeapon(Velk::Common::Weapon::WeaponType weaponType);

    // ---- questions from the behaviour graph
    bool CurrentWeaponIsRanged() const;
    bool CurrentWeaponIsProjectile() const;
    bool IsHaveWeaponWithType(Velk::Common::Weapon::WeaponType weaponType) const;
    /// Whether a sight ray from the muzzle reaches the target; a result is kept 0.8 s for the same target.
    bool IsTargetInVision(engine::Transform* target, const engine::Vector3& offset);
    bool IsShootTargetInVision();
    engine::Transform* GetShootTarget() const { return shootTarget.Get(); }
    const engine::Vector3& GetShootTargetOffset() const { return targetOffset; }
    engine::Transform* GetMeleeTarget() const { return meleeTargetTransform.Get(); }
    int GetMeleeTargetID() const { return meleeTargetID; }
    engine::Vector3 GetNPCPosition() const override;
    engine::Quaternion GetNPCRotation() const;

    // ---- from the manager and the presenter
    bool IsActual() const override { return actual; }
    void PathCalculated(std::span<const engine::Vector3> corners) override;
    void SensorBlocked(CollisionSensorType sensorType);
    void DropSensorsStatus();
    /// A melee hit that did not kill: a hit reaction (always with a firearm in hand, else about half the time).
    void MeleeHitted();
    void NPCStepOnJumper(const engine::Vector3& force);
    /// The current movement target (a path corner or the movement point; zero: stand).
    engine::Vector3 CalculateMovementPoint();
    /// A landing from that vertical speed: a hard one hurts and knocks the NPC down.
    void OnLanding(float verticalVelocity);

    Velk::Common::Map::MapIconType CurrentMapIcon = Velk::Common::Map::MapIconType::None;
    bool LastWaypointReached = false;
    float ForwardInputWithoutAim = 1.0f;

    // ---- read by tests and the benchmark
    const std::vector<engine::Vector3>& Waypoints() const { return waypointsToTarget; }
    int CurrentWaypointIndex() const { return currentWaypointIndex; }
    const engine::Vector3& MovementPoint() const { return movementPoint; }
    std::vector<NPCWeaponConfig>& Weapons() { return npcWeaponsConfig; }
    int CurrentWeaponIndex() const { return currentWeaponIndex; }
    bool IsWeaponChangeDelayed() const { return delayedChangeWeapon; }
    SmartNPCPresenter* Presenter() const { return presenter; }
    bool IsBlocked(CollisionSensorType sensorType) const { return blocked[static_cast<int>(sensorType)]; }
    bool InFightState() const { return inFightState; }
    bool InHittedState() const { return inHittedState; }
    bool InAirFromJumper() const { return inAirFromJumper; }
    float CurrentAvoidAngle() const { return currentAvoidAngle; }
    /// The input of the last frame.
    const HumanoidMovementInput& LastInput() const { return input; }
    HumanoidMovementController& MovementController() { return *movementController; }
    HumanoidFightController& FightController() { return *fightController; }

private:
    void ApplyWeapon();
    void CalculateMoveInputs(const engine::Vector3& target);
    void AvoidObstacles(const engine::Vector3& target);
    bool IsTargetOnSightLine(const engine::Vector3& aimPoint) const;
    float WeaponLayerWeight() const;
    void SetWeaponLayerWeight(float weight);
    /// The aim direction in the body's frame, flattened to the ground and normalised: x side, z forward.
    engine::Vector3 LocalPlanar(const engine::Vector3& worldDirection) const;

    INPCManager* npcManager = nullptr;
    INPCShootManager* shootManager = nullptr;
    std::vector<NPCWeaponConfig> npcWeaponsConfig;
    int currentWeaponIndex = -1;
    bool delayedChangeWeapon = false;
    /// A melee move runs and keeps the weapon layer down.
    bool meleeHoldsWeaponLayer = false;
    std::unique_ptr<HumanoidMovementController> movementController;
    std::unique_ptr<HumanoidFightController> fightController;
    SmartNPCPresenter* presenter = nullptr;
    int weaponLayerWeightIndex = -1;
    bool actual = true;
    std::vector<engine::Vector3> waypointsToTarget;
    int currentWaypointIndex = -1;
    float getPathTime = -1.0f;
    engine::Vector3 movementPoint;
    engine::Vector3 lastPointForPath;
    engine::Handle<engine::Transform> shootTarget;
    engine::Vector3 targetOffset;
    engine::Vector3 lastTargetPosition;
    int meleeTargetID = -1;
    engine::Handle<engine::Transform> meleeTargetTransform;
    bool inFightState = false;
    bool inHittedState = false;
    bool blocked[3] = {false, false, false};
    float currentAvoidAngle = -1.0f;
    float avoidStartTime = -1.0f;
    float lastChangeAvoidAngleTime = -1.0f;
    engine::Handle<engine::Transform> lastCheckVisionTransform;
    float lastCheckVisionTime = -1.0f;
    bool lastCheckVisionResult = false;
    bool inAirFromJumper = false;
    bool wasOnGround = true;
    HumanoidMovementInput input;
};

} // namespace Zumbra::Velk::Mission::NPC
