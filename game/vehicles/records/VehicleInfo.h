#pragma once

// The configuration entries of the game's vehicles, read from the vehicle database by id.

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"
#include "game/framework/common/ZumbraUtils.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/npc/Kindred.h"
#include "game/vehicles/records/GearEngineSoundSettings.h"
#include "game/world/CarBehaviourType.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Zumbra::Velk::Mission::Vehicle {

/// The kind of a vehicle: cars, motorbikes and bicycles are driven by the car actors and owned by the traffic
/// and AI-car managers; tanks, helicopters and planes are special vehicles.
enum class VehiclePrototype : int { Car = 0, Moto = 1, Tank = 2, Heli = 3, Aircraft = 4, Bicycle = 5 };
ENGINE_ENUM(VehiclePrototype, "Zumbra.Velk.Mission.Vehicle.VehiclePrototype", {"Car", VehiclePrototype::Car},
            {"Moto", VehiclePrototype::Moto}, {"Tank", VehiclePrototype::Tank}, {"Heli", VehiclePrototype::Heli},
            {"Aircraft", VehiclePrototype::Aircraft}, {"Bicycle", VehiclePrototype::Bicycle})

/// The animator a seated NPC of one kind uses instead of the vehicle's default.
struct CustomInVehicleNPCAnimator {
    ENGINE_TYPE(CustomInVehicleNPCAnimator, void)
    std::string NPCName;
    /// Content path of the animator controller.
    std::string CustomAnimatorController;
};

/// Maps the lost fraction of a vehicle's health to the smoke or fire effect it shows.
class VehicleDamageEffectParametrs : public engine::Asset {
    ENGINE_TYPE(VehicleDamageEffectParametrs, engine::Asset)

public:
    static constexpr std::string_view NoEffect = "None";
    /// Lost fraction (0 .. 1) to an index into EffectType (truncated).
    engine::AnimationCurve DamageProcentToEffectCurve;
    std::vector<std::string> EffectType;

    /// The effect id for the health left. An index the table does not hold is a configuration fault: it throws
    /// std::out_of_range naming the index (the loader refuses such tables, see Validate).
    const std::string& GetEffectForHP(float currentHP, float maxHP) const;
    /// Empty when every lost fraction from 0 to 1 maps into EffectType, else what is wrong.
    std::string Validate() const;
};

/// A model of vehicle.
class VehicleInfo : public Velk::Common::Item::ShopItemInfo {
    ENGINE_TYPE(VehicleInfo, Velk::Common::Item::ShopItemInfo)

public:
    std::string orderCurrencyName = "Currency/Money";
    int orderCurrencyPrice = 0;
    VehiclePrototype prototype = VehiclePrototype::Car;
    std::string vehicleName = "DefaultVehicle";
    NPC::Kindred kindred = NPC::Kindred::None;
    float MinSpeedLimit = 0.0f;
    float MaxSpeedLimit = 0.0f;
    bool DamagePlayerByProbability = false;
    float explosionForceMultiplier = 1.0f;
    bool HidePlayerHat = true;
    bool HidePlayerBackpack = true;
    bool hidePlayerModelInVehicle = false;
    bool IsAbleToJump = false;
    float JumpForce = 0.0f;
    RangedFloat interactDotRange{-1.0f, 1.0f};
    float ragdollDelayAfterDeathInVehicle = 1.3f;
    bool invulnerable = false;
    int defaultHealth = 0;
    float mass = 0.0f;
    /// The working vehicle's model; carries a model helper of the kind's class.
    engine::AssetRef<engine::Prefab> model;
    /// The wreck's model; carries a wreck model helper.
    engine::AssetRef<engine::Prefab> destroyedModel;
    /// None: the vehicle shows no damage effect.
    engine::AssetRef<VehicleDamageEffectParametrs> damageEffectParametrs;
    engine::Vector3 vehicleDimensions{1.0f, 1.0f, 1.0f};
    float dropRagdollImpulseThreshold = 0.0f;
    float dropRagdollWithTagImpulseThreshold = 0.0f;
    bool dropRagdollNPCIfDie = false;
    std::vector<std::string> vehicleColors;
    // Animator controllers by content path; empty for none.
    std::string gotoVehiclePlayerAnimator;
    std::string inVehiclePlayerAnimator;
    std::string defaultInVehicleNPCAnimator;
    std::vector<CustomInVehicleNPCAnimator> customInVehicleNPCAnimators;
    bool mainGunAvailable = false;
    bool secondGunAvailable = false;
    std::string mainGunWeaponName = "Weapon/Vehicle/AbramsMiniGun";
    std::string secondGunWeaponName = "Weapon/Vehicle/AbramsMiniGun";

    std::string GetName() const override { return vehicleName; }
    /// The seated animator for an NPC kind: its override, else the default.
    const std::string& GetInCarNPCAnimator(std::string_view npcName) const;
    /// Empty when the entry can be used, else why not (the database refuses such entries at load).
    virtual std::string Validate() const;

    const std::string& OrderCurrencyName() const { return orderCurrencyName; }
    int OrderCurrencyPrice() const { return orderCurrencyPrice; }
    VehiclePrototype Prototype() const { return prototype; }
    NPC::Kindred GetKindred() const { return kindred; }
    int DefaultHealth() const { return defaultHealth; }
    float Mass() const { return mass; }
    const engine::AssetRef<engine::Prefab>& Model() const { return model; }
    const engine::AssetRef<engine::Prefab>& DestroyedModel() const { return destroyedModel; }
    const VehicleDamageEffectParametrs* DamageEffectParametrs() const { return damageEffectParametrs.Get(); }
    const engine::Vector3& VehicleDimensions() const { return vehicleDimensions; }
    const RangedFloat& InteractDotRange() const { return interactDotRange; }
    const std::vector<std::string>& VehicleColors() const { return vehicleColors; }
};

/// Cars, motorbikes and bicycles: the traffic's sensors and speeds, and the engine sounds.
class CarInfo : public VehicleInfo {
    ENGINE_TYPE(CarInfo, VehicleInfo)

public:
    RangedFloat afterBumpWaitingTime{2.0f, 5.0f};
    engine::Vector3 FullStopForwardSensorOffset;
    engine::Vector3 FullStopForwardSensorHalfExtends;
    engine::Vector3 FullStopLeftSensorOffset;
    engine::Vector3 FullStopLeftSensorHalfExtends;
    engine::Vector3 FullStopRightSensorOffset;
    engine::Vector3 FullStopRightSensorHalfExtends;
    engine::Vector3 DecelerationForwardSensorOffset;
    engine::Vector3 DecelerationForwardSensorHalfExtends;
    float Compression = 0.7f;
    float RotationSpeed = 3.5f;
    float VelocityTrafficMin = 4.0f;
    float VelocityTrafficMax = 10.0f;
    float AccelerationRate = 5.0f;
    float DecelerationRate = 10.0f;
    float RandomLaneChange = 0.2f;
    float RearOffset = 2.5f;
    float CheckPointDetectionRadius = 2.5f;
    std::vector<Car::GearEngineSoundSettings> GearSoundSettings;
    std::string BrakeSound;
    std::string TrafficEngineSound;
    SmartCar::CarBehaviourType preferedBehaviourType = SmartCar::CarBehaviourType::CowardCar;
};

/// Tanks.
class TankInfo : public CarInfo {
    ENGINE_TYPE(TankInfo, CarInfo)
};

/// Helicopters: the rotor sound and two gun names no code reads.
class HelicopterInfo : public VehicleInfo {
    ENGINE_TYPE(HelicopterInfo, VehicleInfo)

public:
    std::string bladeSound;
    std::string machineGunName;
    std::string launcherGunName;
    const std::string& BladeSound() const { return bladeSound; }
    const std::string& MachineGunWeaponName() const { return machineGunName; }
    const std::string& LauncherGunName() const { return launcherGunName; }
};

/// Planes: the engine sound while the player flies.
class AircraftInfo : public VehicleInfo {
    ENGINE_TYPE(AircraftInfo, VehicleInfo)

public:
    std::string engineSound;
    const std::string& EngineSound() const { return engineSound; }
};

/// Every vehicle entry. Entries that cannot be used (see VehicleInfo::Validate) are refused when the database
/// loads: each is logged as an error naming it and left out, so the rest of the game keeps its vehicles.
class VehicleDatabase final : public Velk::Common::Database::Database<VehicleInfo> {
    ENGINE_TYPE(VehicleDatabase, Velk::Common::Database::Database<VehicleInfo>)

public:
    /// Drops and reports the unusable entries; the loader calls it, tests may too.
    void RefuseInvalidEntries();
};

} // namespace Zumbra::Velk::Mission::Vehicle
