#include "game/npc/brain/NPCController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/npc/INPCManager.h"
#include "game/npc/core/NPCPresenters.h"

#include <stdexcept>
#include <string>

namespace Zumbra::Velk::Mission::NPC {

namespace {

bool IsZero(const engine::Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

} // namespace

NPCController::NPCController(INPCManager* manager, std::vector<NPCWeaponConfig> usedWeapons,
                             Global::Sound::ISoundManager* soundManager)
    : npcManager(manager), npcWeaponsConfig(std::move(usedWeapons))
{
    movementController = std::make_unique<HumanoidMovementController>(
        manager != nullptr ? manager->GetHighFrictionMaterial() : nullptr,
        manager != nullptr ? manager->GetZeroFrictionMaterial() : nullptr,
        manager != nullptr ? manager->GetGroundLayerMask() : 1u, soundManager);
    waypointsToTarget.reserve(32);
}

NPCController::~NPCController() = default;

void NPCController::SetPresenter(SmartNPCPresenter* newPresenter)
{
    presenter = newPresenter;
    if (presenter == nullptr) {
        return;
    }
    movementController->Init(presenter->GetRigidbody(), presenter->GetTransform(), presenter->GetMainCollider(),
                             presenter->GetAnimator());
    if (currentWeaponIndex < 0) {
        if (!npcWeaponsConfig.empty()) {
            ChangeWeapon(0);
        }
    } else {
        ApplyWeapon();
    }
}

void NPCController::DeInit()
{
    movementController->DeInit();
    actual = false;
    presenter = nullptr;
}

engine::Vector3 NPCController::GetNPCPosition() const
{
    return presenter != nullptr ? presenter->GetTransform()->Position() : engine::Vector3::Zero();
}

void NPCController::SetMovementPoint(const engine::Vector3& point)
{
    movementPoint = point;
    if (IsZero(point)) {
        waypointsToTarget.clear();
        currentWaypointIndex = -1;
        return;
    }
    if (IsZero(lastPointForPath) || engine::Vector3::Distance(point, lastPointForPath) > PathActualRange) {
        if (npcManager != nullptr) {
            npcManager->AsyncGetPathToTarget(this, point);
        }
        lastPointForPath = point;
    }
}

void NPCController::PathCalculated(std::span<const engine::Vector3> corners)
{
    waypointsToTarget.assign(corners.begin(), corners.end());
    currentWaypointIndex = waypointsToTarget.empty() ? -1 : (waypointsToTarget.size() >= 2 ? 1 : 0);
    getPathTime = engine::Time::GameTime();
    LastWaypointReached = false;
}

engine::Vector3 NPCController::CalculateMovementPoint()
{
    if (currentWaypointIndex < 0) {
        return movementPoint;
    }
    engine::Vector3 target = waypointsToTarget[static_cast<std::size_t>(currentWaypointIndex)];
    if (engine::Vector3::Distance(GetNPCPosition(), target) < DistanceForNextWaypoint) {
        ++currentWaypointIndex;
        // The path ends at its last but one corner; the rest is walked straight to the movement point.
        if (currentWaypointIndex >= static_cast<int>(waypointsToTarget.size()) - 1) {
            currentWaypointIndex = -1;
            waypointsToTarget.clear();
            LastWaypointReached = true;
        }
    }
    if (getPathTime >= 0.0f && engine::Time::GameTime() - getPathTime >= PathLifeTime) {
        if (npcManager != nullptr) {
            npcManager->AsyncGetPathToTarget(this, movementPoint);
        }
        getPathTime = -1.0f;
    }
    return currentWaypointIndex >= 0 ? target : movementPoint;
}

void NPCController::ProcessUpdate()
{
    input = {};
    if (presenter == nullptr) {
        return;
    }
    engine::Transform* body = presenter->GetTransform();
    input.LookDirection = body->Forward();
    const engine::Vector3 target = CalculateMovementPoint();
    if (!IsZero(target)) {
        engine::Vector3 toTarget = target - body->Position();
        toTarget.y = 0.0f;
        if (toTarget.SqrMagnitude() > 1e-6f) {
            input.LookDirection = toTarget.Normalized();
        }
    }
    if (!IsZero(target) && engine::Vector3::Distance(body->Position(), lastPointForPath) > StopDistance) {
        input.ForwardInput = ForwardInputWithoutAim;
    }
    movementController->MoveProcess(input);
    const bool onGround = movementController->IsOnGround();
    if (!wasOnGround && onGround) {
        const engine::Rigidbody* rigidbody = presenter->GetRigidbody();
        OnLanding(rigidbody != nullptr ? rigidbody->Velocity().y : 0.0f);
    }
    wasOnGround = onGround;
    DropSensorsStatus();
}

void NPCController::ProcessFixedUpdate() {}

void NPCController::OnLanding(float verticalVelocity)
{
    if (verticalVelocity >= MinVelocityToHardLanding || npcManager == nullptr || presenter == nullptr) {
        return;
    }
    const int id = presenter->ID();
    auto& receiver = dynamic_cast<UniversalDialing::IHitReceiverManager&>(*npcManager);
    receiver.Hit(id, -1, -2.0f * verticalVelocity, UniversalDialing::DamageType::Simple, GetNPCPosition(),
                 engine::Vector3::Down());
    npcManager->DropNPCToRagdoll(id, engine::Vector3::Zero());
}

void NPCController::ChangeWeapon(int index)
{
    if (index == currentWeaponIndex || index < 0 || index >= static_cast<int>(npcWeaponsConfig.size())) {
        return;
    }
    currentWeaponIndex = index;
    ApplyWeapon();
}

void NPCController::ChangeWeapon(Velk::Common::Weapon::WeaponType weaponType)
{
    if (currentWeaponIndex >= 0 &&
        npcWeaponsConfig[static_cast<std::size_t>(currentWeaponIndex)].Type() == weaponType) {
        return;
    }
    for (std::size_t i = 0; i < npcWeaponsConfig.size(); ++i) {
        if (npcWeaponsConfig[i].Type() == weaponType) {
            ChangeWeapon(static_cast<int>(i));
            return;
        }
    }
    const std::string name = presenter != nullptr ? presenter->GetSceneObject()->Name() : std::string("?");
    throw std::invalid_argument("NPC '" + name + "' doesn't have requirement weapon with type: '" +
                                engine::EnumText(weaponType) + "'");
}

void NPCController::ApplyWeapon()
{
    if (presenter == nullptr || currentWeaponIndex < 0) {
        return;
    }
    NPCWeaponConfig& config = npcWeaponsConfig[static_cast<std::size_t>(currentWeaponIndex)];
    presenter->PlaceWeaponInHand(config);
    if (engine::Animator* animator = presenter->GetAnimator()) {
        animator->SetFloat("ShootSpeed", config.ShootSpeed);
        animator->SetFloat("WeaponReloadSpeed", config.ReloadSpeed);
    }
    if (config.Type() != Velk::Common::Weapon::WeaponType::Melee && !config.ChangeWeaponInProgress) {
        config.ChangeWeaponInProgress = true;
        config.ChangeWeaponStartTime = engine::Time::GameTime();
    }
}

bool NPCController::CurrentWeaponIsRanged() const
{
    return currentWeaponIndex >= 0 && npcWeaponsConfig[static_cast<std::size_t>(currentWeaponIndex)].Type() ==
                                          Velk::Common::Weapon::WeaponType::Range;
}

bool NPCController::IsHaveWeaponWithType(Velk::Common::Weapon::WeaponType weaponType) const
{
    for (const NPCWeaponConfig& config : npcWeaponsConfig) {
        if (config.Type() == weaponType) {
            return true;
        }
    }
    return false;
}

void NPCController::SensorBlocked(CollisionSensorType sensorType) { blocked[static_cast<int>(sensorType)] = true; }

void NPCController::DropSensorsStatus()
{
    blocked[0] = false;
    blocked[1] = false;
    blocked[2] = false;
}

} // namespace Zumbra::Velk::Mission::NPC
