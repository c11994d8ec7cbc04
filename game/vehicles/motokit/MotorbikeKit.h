#pragma once

// A self-contained side-view stunt bike (or car) controller: wheel torques from four buttons, rotation in the
// air, air-time bonuses, ground detection on the wheels and the roll cage, terrain zones that weaken the bike,
// and the one rider object. No vehicle of the city uses it; it stands alone, in the global namespace, as it
// was written for a game of its own.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Handle.h"
#include "engine/math/Random.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collision.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Collider;
class ParticleSystem;
class Rigidbody;
class Transform;
} // namespace engine

enum class eWheelDriveType : int { NONE = 0, REAR_WD = 1, FRONT_WD = 2, FOUR_WD = 3 };
ENGINE_ENUM(eWheelDriveType, "eWheelDriveType", {"NONE", eWheelDriveType::NONE}, {"REAR_WD", eWheelDriveType::REAR_WD},
            {"FRONT_WD", eWheelDriveType::FRONT_WD}, {"FOUR_WD", eWheelDriveType::FOUR_WD})

enum class form : int { CAR = 0, MOTORBIKE = 1 };
ENGINE_ENUM(form, "form", {"CAR", form::CAR}, {"MOTORBIKE", form::MOTORBIKE})

class Motorcycle_Controller final : public engine::Component {
    ENGINE_COMPONENT(Motorcycle_Controller, engine::Component)

public:
    /// Upgrade slots: torque, -, traction, chassis, -.
    static constexpr int TorqueUpgrade = 0;
    static constexpr int TractionUpgrade = 2;
    static constexpr int ChassisUpgrade = 3;
    static constexpr float BonusAirTime = 0.85f;
    static constexpr float TiltCueAngle = 50.0f;
    static constexpr float TiltCueSpeed = 8.0f;
    static constexpr float SpeedCueSpeed = 28.0f;
    static constexpr float TiltCueRearm = 10.0f;
    static constexpr float SpeedCueRearm = 14.0f;

    // ---- editor fields
    engine::Handle<engine::Rigidbody> body;
    engine::Handle<engine::Transform> centerOfMass;
    std::vector<engine::Handle<engine::Transform>> frontForks;
    std::vector<engine::Handle<engine::Transform>> rearForks;
    std::vector<engine::Handle<engine::Rigidbody>> frontWheels;
    std::vector<engine::Handle<engine::Rigidbody>> rearWheels;
    std::vector<engine::Handle<engine::Transform>> frontTyres;
    std::vector<engine::Handle<engine::Transform>> rearTyres;
    /// The wheels' colliders, switched off while dead.
    std::vector<engine::Handle<engine::Collider>> wheelColliders;
    eWheelDriveType wheelDriveType = eWheelDriveType::REAR_WD;
    form formFactor = form::MOTORBIKE;
    float driveTorque = 60.0f;
    float brakeTorque = 100.0f;
    float reverseTorque = 20.0f;
    float brakeConstant = 5.0f;
    float maxDriveWheelVelocity = 40.0f;
    float maxReverseDriveWheelVelocity = 40.0f;
    float inAirRotationSpeed = 10.0f;
    float inGroundRotationSpeed = 1.0f;
    float wheelieStrength = 15.0f;
    float fuelTank = 240.0f;
    bool hasFuel = true;
    std::vector<engine::Handle<engine::ParticleSystem>> exhausts;
    std::vector<engine::Handle<engine::ParticleSystem>> dusts;
    float smokeEmissionMin = 6.0f;
    float smokeEmissionMax = 16.0f;
    float smokeSizeMin = 1.5f;
    float smokeSizeMax = 3.0f;
    engine::Handle<engine::AudioSource> engineSound;
    float minPitch = 1.0f;
    float maxPitch = 2.2f;
    float pitchVelocity = 1.0f;
    std::array<int, 5> upgradesLevel{};
    /// Frictions of the front and rear tyres (each wheel's collider material), before any debuff.
    float frontFriction = 1.0f;
    float rearFriction = 1.0f;
    /// The scene whose death reloads it instead of throwing the bike apart.
    std::string tutorialSceneName = "Tutorial";

    // ---- input
    bool accelerate = false;
    bool brake = false;
    bool left = false;
    bool right = false;

    // ---- state
    bool onGround = false;
    bool inAir = false;
    float onAirTime = 0.0f;
    bool airFlag = false;
    bool firstGround = false;
    int flipCount = 0;
    float bonus = 0.0f;
    bool isDead = false;
    /// Terrain effects now on the bike.
    bool reducedTorque = false;
    bool reducedTraction = false;
    float leanTorque = 0.0f;
    float defaultTorque = 0.0f;
    float defaultFrontFriction = 0.0f;
    float defaultRearFriction = 0.0f;
    /// One-shot cues (steep tilt while slow, high speed) and when they re-arm.
    bool tiltCueArmed = true;
    bool speedCueArmed = true;
    int tiltCues = 0;
    int speedCues = 0;
    /// Set by the scene loader hook: the name of the scene the bike stands in.
    std::string sceneName;
    /// Called instead of a real reload when the rider dies in the tutorial (tests watch it).
    int tutorialReloads = 0;
    engine::Random random{1};

    /// The air-time bonus for t seconds in the air.
    static float AirBonus(float t);
    /// The driven wheels for the drive type: front, rear.
    static std::pair<bool, bool> DrivenWheels(eWheelDriveType type);

    void OnCreate() override;
    void OnPhysicsStep() override;
    void OnUpdate() override;
    /// The rider is dead: in the tutorial the scene reloads; elsewhere the bike falls apart.
    void Dead();
    /// A wheel or the cage reports ground contact.
    void Landed();

private:
    void Drive(float dt);
    void Rotate(float dt);
    void AirTime(float dt);
    void Cues(float dt);
    float tiltCueTimer = 0.0f;
    float speedCueTimer = 0.0f;
};

/// On a wheel, or on the roll cage: reports ground contact; a cage that hits the ground hard kills the rider.
class GroundDetect final : public engine::Component, public engine::ICollisionHandler {
    ENGINE_COMPONENT(GroundDetect, engine::Component)

public:
    bool onGround = false;
    bool isRollCage = false;
    float groundTime = 0.0f;
    bool isStuck = false;
    engine::Handle<Motorcycle_Controller> mc;
    /// Squared impact speed that kills the rider through the cage.
    float impactTreshold = 180.0f;
    /// The bike's index in the garage; bike 25 has the stiffest cage.
    int vehicleIndex = 0;

    /// The cage's threshold for the chassis level and the bike.
    static float CageThreshold(int chassisLevel, int vehicleIndex);

    void OnStart() override;
    void OnUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;

private:
    void Touch(const engine::Collision& collision, bool first);
};

/// A zone of the terrain that weakens the bike inside it, unless its upgrades beat the zone's stop levels.
class TerrainModifier final : public engine::Component, public engine::ITriggerHandler {
    ENGINE_COMPONENT(TerrainModifier, engine::Component)

public:
    engine::Handle<Motorcycle_Controller> vehicle;
    bool reduceTorque = false;
    bool reduceTraction = false;
    bool applyLean = false;
    float torqueFactor = 0.5f;
    float tractionFactor = 0.5f;
    float leanTorque = 100.0f;
    /// The upgrade level above which each effect stops (-1: always applies).
    int torqueStopLevel = -1;
    int tractionStopLevel = -1;
    int leanStopLevel = -1;

    /// Applies (inside true) or lifts the zone's effects on the bike.
    void Apply(bool inside);
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool Affects(int stopLevel, int upgradeLevel) const { return stopLevel < 0 || upgradeLevel <= stopLevel; }
};

/// The rider: the one instance, and the layers the bike's parts must not collide across.
class Player final : public engine::Component {
    ENGINE_COMPONENT(Player, engine::Component)

public:
    engine::Handle<Motorcycle_Controller> bikeControl;

    static Player* Instance();
    void OnCreate() override;
    void OnDestroy() override;

private:
    static Player* s_Instance;
};
