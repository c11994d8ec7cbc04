/*
 * Drives a stunt bike from four button flags and turns contacts and terrain zones into changes of
 * its state. In each physics step a living bike applies wheel torque, then body rotation, then
 * counts air time and cues; in each frame it adjusts exhaust smoke and engine pitch. The ground
 * detectors write the bike's shared onGround flag, calling Landed on wheel contact and Dead on a
 * hard cage hit. Terrain zones overwrite torque, friction and lean, working from the defaults that
 * OnCreate stores, so OnCreate has to run before a zone is entered. The rider singleton switches
 * off collisions between layer pairs, and Dead turns the rider and vehicle pair back on.
 */
#include "game/vehicles/motokit/MotorbikeKit.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

// The button flags, upgradesLevel, sceneName and the run-time state are not registered here, so
// other code has to fill them in.
ENGINE_REFLECT(Motorcycle_Controller, "Motorcycle_Controller")
{
    ENGINE_FIELD(body);
    ENGINE_FIELD(centerOfMass);
    ENGINE_FIELD(frontForks);
    ENGINE_FIELD(rearForks);
    ENGINE_FIELD(frontWheels);
    ENGINE_FIELD(rearWheels);
    ENGINE_FIELD(frontTyres);
    ENGINE_FIELD(rearTyres);
    ENGINE_FIELD(wheelColliders);
    ENGINE_FIELD(wheelDriveType);
    ENGINE_FIELD(formFactor);
    ENGINE_FIELD(driveTorque);
    ENGINE_FIELD(brakeTorque);
    ENGINE_FIELD(reverseTorque);
    ENGINE_FIELD(brakeConstant);
    ENGINE_FIELD(maxDriveWheelVelocity);
    ENGINE_FIELD(maxReverseDriveWheelVelocity);
    ENGINE_FIELD(inAirRotationSpeed);
    ENGINE_FIELD(inGroundRotationSpeed);
    ENGINE_FIELD(wheelieStrength);
    ENGINE_FIELD(fuelTank);
    ENGINE_FIELD(hasFuel);
    ENGINE_FIELD(exhausts);
    ENGINE_FIELD(dusts);
    ENGINE_FIELD(smokeEmissionMin);
    ENGINE_FIELD(smokeEmissionMax);
    ENGINE_FIELD(smokeSizeMin);
    ENGINE_FIELD(smokeSizeMax);
    ENGINE_FIELD(engineSound);
    ENGINE_FIELD(minPitch);
    ENGINE_FIELD(maxPitch);
    ENGINE_FIELD(pitchVelocity);
    ENGINE_FIELD(frontFriction);
    ENGINE_FIELD(rearFriction);
    ENGINE_FIELD(tutorialSceneName);
}

ENGINE_REFLECT(GroundDetect, "GroundDetect")
{
    ENGINE_FIELD(isRollCage);
    ENGINE_FIELD(mc);
    // For a roll cage with a bike attached, OnStart overwrites this value with the one from
    // CageThreshold.
    ENGINE_FIELD(impactTreshold);
    ENGINE_FIELD(vehicleIndex);
}

ENGINE_REFLECT(TerrainModifier, "TerrainModifier")
{
    ENGINE_FIELD(vehicle);
    ENGINE_FIELD(reduceTorque);
    ENGINE_FIELD(reduceTraction);
    ENGINE_FIELD(applyLean);
    ENGINE_FIELD(torqueFactor);
    ENGINE_FIELD(tractionFactor);
    ENGINE_FIELD(leanTorque);
    ENGINE_FIELD(torqueStopLevel);
    ENGINE_FIELD(tractionStopLevel);
    ENGINE_FIELD(leanStopLevel);
}

ENGINE_REFLECT(Player, "Player") { ENGINE_FIELD(bikeControl); }

namespace {

// Scales drive torque and both frictions once in OnCreate: with the default fields, torque goes
// from 60 to 48 and friction from 1 to 0.8.
constexpr float kDebuff = 0.8f;
// Scales the forward spin limit only, 40 to 36 by default; the reverse limit keeps its full value.
constexpr float kWheelSpeedDebuff = 0.9f;

// Calls f on the object behind each handle and skips handles that resolve to null, so a list may
// hold empty entries without checks at the call sites.
template <class T, class F>
void ForEach(const std::vector<engine::Handle<T>>& list, F&& f)
{
    for (const engine::Handle<T>& handle : list) {
        if (T* item = handle.Get()) {
            f(*item);
        }
    }
}

} // namespace

// ---- Motorcycle_Controller ----

float Motorcycle_Controller::AirBonus(float t)
{
    if (t <= 2.0f) {
        return (t - 0.5f) * 35.0f;
    }
    if (t <= 3.5f) {
        return 52.5f + (t - 2.0f) * 65.0f;
    }
    return 52.5f + 97.5f + (t - 3.5f) * 80.0f;
}

std::pair<bool, bool> Motorcycle_Controller::DrivenWheels(eWheelDriveType type)
{
    // NONE leaves the switch and shares the final return with values outside the enum, so neither
    // drives a wheel.
    switch (type) {
    case eWheelDriveType::REAR_WD:
        return {false, true};
    case eWheelDriveType::FRONT_WD:
        return {true, false};
    case eWheelDriveType::FOUR_WD:
        return {true, true};
    case eWheelDriveType::NONE:
        break;
    }
    return {false, false};
}

void Motorcycle_Controller::OnCreate()
{
    engine::Rigidbody* rigidbody = body.Get();
    if (rigidbody != nullptr && centerOfMass) {
        // The marker's world position is converted into the body's local space, so the centre of
        // mass keeps its place on the bike as the bike moves.
        rigidbody->SetCenterOfMass(rigidbody->GetTransform()->InverseTransformPoint(centerOfMass->Position()));
    }
    ForEach(exhausts, [this](engine::ParticleSystem& smoke) {
        smoke.SetRateOverTime(smokeEmissionMin);
        smoke.SetStartSize(smokeSizeMin);
        smoke.Play();
    });
    // The defaults are the baseline that TerrainModifier scales and restores. Live and default
    // values must get the same debuff here, or leaving a zone would give the bike a different
    // strength from the one it started with.
    defaultTorque = driveTorque;
    defaultFrontFriction = frontFriction;
    defaultRearFriction = rearFriction;
    // Every bike leaves the garage weakened by the ground it rides on.
    driveTorque *= kDebuff;
    defaultTorque *= kDebuff;
    defaultFrontFriction *= kDebuff;
    defaultRearFriction *= kDebuff;
    frontFriction = defaultFrontFriction;
    rearFriction = defaultRearFriction;
    maxDriveWheelVelocity *= kWheelSpeedDebuff;
    engine::Log::Info("DEBUFF by Terrain");
}

void Motorcycle_Controller::OnPhysicsStep()
{
    // A dead bike gets no more torque, and its air time and cue timers stop.
    if (isDead) {
        return;
    }
    const float dt = engine::Time::FixedDeltaTime();
    Drive(dt);
    Rotate(dt);
    AirTime(dt);
    Cues(dt);
}

void Motorcycle_Controller::Drive(float dt)
{
    const auto [front, rear] = DrivenWheels(wheelDriveType);
    const engine::Rigidbody* rigidbody = body.Get();
    // Signed speed along the bike's own forward axis: negative when rolling backwards, and zero
    // without a body.
    const float forwardSpeed =
        rigidbody != nullptr ? engine::Vector3::Dot(rigidbody->Velocity(), rigidbody->GetTransform()->Forward()) : 0.0f;
    const auto drive = [&](const std::vector<engine::Handle<engine::Rigidbody>>& wheels) {
        ForEach(wheels, [&](engine::Rigidbody& wheel) {
            const float spin = wheel.AngularVelocity().x;
            // The limit cuts the torque, not the spin: a wheel already turning faster, say
            // downhill, is left alone rather than slowed.
            if (accelerate && hasFuel && fuelTank > 0.0f && spin < maxDriveWheelVelocity) {
                wheel.AddTorque(engine::Vector3(driveTorque * dt, 0.0f, 0.0f), engine::ForceMode::Impulse);
            }
            // Braking carries on through standstill into reverse, until the wheel spins backwards
            // at the reverse limit. It needs no fuel, and with both buttons held both torques are
            // added.
            if (brake && spin > -maxReverseDriveWheelVelocity) {
                // The exponential makes the brake grow with forward speed. With the defaults,
                // speed 10 gives 100 * exp(-0.5) + 20, about 80.7, while at rest or rolling
                // backwards the first term vanishes and the reverse torque of 20 remains. The
                // floor of 0.0001 prevents a division by zero and keeps negative speeds from
                // making the exponent positive.
                const float torque = brakeTorque * std::exp(-brakeConstant / std::max(forwardSpeed, 0.0001f)) + reverseTorque;
                wheel.AddTorque(engine::Vector3(-torque * dt, 0.0f, 0.0f), engine::ForceMode::Impulse);
            }
        });
    };
    if (front) {
        drive(frontWheels);
    }
    if (rear) {
        drive(rearWheels);
    }
}

void Motorcycle_Controller::Rotate(float dt)
{
    engine::Rigidbody* rigidbody = body.Get();
    // Both buttons held cancel out just like neither held.
    if (rigidbody == nullptr || left == right) {
        return;
    }
    const float direction = left ? 1.0f : -1.0f;
    // With the default fields the bike turns ten times harder in the air than on the ground.
    const float speed = onGround ? inGroundRotationSpeed : inAirRotationSpeed;
    rigidbody->AddTorque(engine::Vector3(direction * speed * 100.0f * dt, 0.0f, 0.0f), engine::ForceMode::Force);
    if (onGround) {
        // A wheelie: the wheels on the ground push the bike's nose up (or down).
        const engine::Vector3 push = rigidbody->GetTransform()->Up() * (direction * wheelieStrength);
        // The force acts on the bike's body at each wheel's position, not on the wheel itself, so
        // the offset from the centre of mass is what tips the bike. Each wheel in the list adds
        // the full push, so two wheels double it.
        ForEach(left ? rearWheels : frontWheels, [&](engine::Rigidbody& wheel) {
            rigidbody->AddForceAtPosition(push, wheel.Position(), engine::ForceMode::Force);
        });
    }
    if (leanTorque != 0.0f) {
        rigidbody->AddTorque(engine::Vector3(leanTorque * dt, 0.0f, 0.0f), engine::ForceMode::Force);
    }
}

void Motorcycle_Controller::AirTime(float dt)
{
    if (onGround) {
        return;
    }
    inAir = true;
    onAirTime += dt;
    // firstGround is set by the first landing, so the drop after spawning earns no bonus. The
    // bonus is recomputed from the total air time in each step, not accumulated.
    if (firstGround && onAirTime > BonusAirTime) {
        airFlag = true;
        bonus = AirBonus(onAirTime);
    }
}

// Runs on every contact report of a wheel, including the repeated ones while it rests on the
// ground. The first call after a flight sees inAir and airFlag set; it then clears them, so the
// flight is logged once and later calls merely reset values again.
void Motorcycle_Controller::Landed()
{
    onGround = true;
    if (inAir && airFlag && bonus > 1.0f) {
        engine::Log::Info("Flips: " + std::to_string(flipCount));
        if (flipCount >= 2) {
            engine::Log::Info("Unlocked Achievement : Flip Master");
        }
    }
    firstGround = true;
    inAir = false;
    airFlag = false;
    onAirTime = 0.0f;
    bonus = 0.0f;
    flipCount = 0;
}

void Motorcycle_Controller::Cues(float dt)
{
    const engine::Rigidbody* rigidbody = body.Get();
    if (rigidbody == nullptr) {
        return;
    }
    // Each cue fires once, then waits until its timer has run down to zero. A condition that lasts
    // is counted again after the wait: holding a speed above 28 adds one speed cue about every 14
    // s.
    tiltCueTimer = std::max(0.0f, tiltCueTimer - dt);
    speedCueTimer = std::max(0.0f, speedCueTimer - dt);
    tiltCueArmed = tiltCueArmed || tiltCueTimer <= 0.0f;
    speedCueArmed = speedCueArmed || speedCueTimer <= 0.0f;
    const float speed = rigidbody->Velocity().Magnitude();
    // The angle has no sign, so leaning forwards, backwards or sideways counts alike.
    const float tilt = engine::Vector3::Angle(rigidbody->GetTransform()->Up(), engine::Vector3::Up());
    if (tiltCueArmed && tilt > TiltCueAngle && speed < TiltCueSpeed) {
        ++tiltCues;
        tiltCueArmed = false;
        tiltCueTimer = TiltCueRearm;
    }
    if (speedCueArmed && speed > SpeedCueSpeed) {
        ++speedCues;
        speedCueArmed = false;
        speedCueTimer = SpeedCueRearm;
    }
}

void Motorcycle_Controller::OnUpdate()
{
    if (isDead) {
        return;
    }
    const float dt = engine::Time::DeltaTime();
    // The same condition that gates forward torque in Drive, without the spin limit: smoke and
    // sound stay at full throttle even when the wheels are at top speed.
    const bool throttle = accelerate && hasFuel && fuelTank > 0.0f;
    ForEach(exhausts, [&](engine::ParticleSystem& smoke) {
        smoke.SetRateOverTime(throttle ? smokeEmissionMax : smokeEmissionMin);
        smoke.SetStartSize(throttle ? smokeSizeMax : smokeSizeMin);
    });
    if (engine::AudioSource* sound = engineSound.Get()) {
        const float target = throttle ? maxPitch : minPitch;
        const float step = pitchVelocity * dt;
        // Moves the pitch towards the target by at most one step and clamps it there, so it cannot
        // overshoot and flutter. With the defaults, going from 1.0 to 2.2 takes 1.2 s.
        const float pitch = sound->Pitch() < target ? std::min(target, sound->Pitch() + step)
                                                    : std::max(target, sound->Pitch() - step);
        sound->SetPitch(pitch);
    }
}

void Motorcycle_Controller::Dead()
{
    if (isDead) {
        return;
    }
    // Returns before isDead is set, so in the tutorial the bike stays controllable and each
    // further call counts another reload.
    if (sceneName == tutorialSceneName) {
        ++tutorialReloads;
        return;
    }
    // Set before the effects below, so further cage hits cannot throw the parts again.
    isDead = true;
    accelerate = brake = left = right = false;
    ForEach(exhausts, [](engine::ParticleSystem& smoke) { smoke.Stop(); });
    const auto fly = [this](const std::vector<engine::Handle<engine::Rigidbody>>& tyres) {
        ForEach(tyres, [this](engine::Rigidbody& tyre) {
            tyre.AddForce(engine::Vector3(random.Range(-15.0f, 15.0f), random.Range(-15.0f, 15.0f), random.Range(-15.0f, 15.0f)),
                          engine::ForceMode::Impulse);
        });
    };
    fly(frontWheels);
    fly(rearWheels);
    if (engine::Rigidbody* rigidbody = body.Get()) {
        rigidbody->AddForce(engine::Vector3(0.0f, random.Range(150.0f, 250.0f), random.Range(-125.0f, 125.0f)),
                            engine::ForceMode::Impulse);
    }
    ForEach(wheelColliders, [](engine::Collider& collider) { collider.SetEnabled(false); });
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::For(GetEngine())) {
        const int rider = engine::LayerMask::NameToLayer("Rider");
        const int bike = engine::LayerMask::NameToLayer("Vehicle");
        if (rider >= 0 && bike >= 0) {
            // Undoes the ignore that Player::OnCreate set for this pair, so the rider and the bike
            // collide again once the bike is wrecked.
            world->IgnoreLayerCollision(rider, bike, false);
        }
    }
}

// ---- GroundDetect ----

float GroundDetect::CageThreshold(int chassisLevel, int vehicleIndex)
{
    if (vehicleIndex == 25) {
        return 3000.0f;
    }
    if (chassisLevel > 14) {
        return 1400.0f;
    }
    return 180.0f + 50.0f * static_cast<float>(chassisLevel);
}

void GroundDetect::OnStart()
{
    if (isRollCage && mc) {
        // The chassis level is read once, so a later upgrade does not change the threshold unless
        // this runs again.
        impactTreshold = CageThreshold(mc->upgradesLevel[Motorcycle_Controller::ChassisUpgrade], vehicleIndex);
    }
}

void GroundDetect::Touch(const engine::Collision& collision, bool first)
{
    const engine::SceneObject* other = collision.collider != nullptr ? collision.collider->GetSceneObject() : nullptr;
    // Only objects tagged "Untagged" count as ground; contact with anything else neither lands the
    // bike nor hurts the rider.
    if (other == nullptr || !other->CompareTag("Untagged")) {
        return;
    }
    onGround = true;
    // A cage contact does not count as a landing, so a bike lying on its roof keeps its air state.
    if (mc && !isRollCage) {
        mc->Landed();
    }
    // Only the first contact can kill; a cage resting or sliding on the ground does not. The speed
    // stays squared to match the threshold, which saves a square root.
    if (first && isRollCage && mc && collision.relativeVelocity.SqrMagnitude() > impactTreshold) {
        mc->Dead();
    }
}

void GroundDetect::OnCollisionEnter(const engine::Collision& collision) { Touch(collision, true); }

void GroundDetect::OnCollisionStay(const engine::Collision& collision) { Touch(collision, false); }

void GroundDetect::OnCollisionExit(const engine::Collision&)
{
    onGround = false;
    groundTime = 0.0f;
    isStuck = false;
    if (mc && !isRollCage) {
        // The flag is shared by all wheels of the bike. If another wheel still touches the ground,
        // its next stay report sets the flag again through Landed.
        mc->onGround = false;
    }
}

void GroundDetect::OnUpdate()
{
    const engine::Rigidbody* rigidbody = mc ? mc->body.Get() : nullptr;
    const bool still = rigidbody != nullptr && rigidbody->Velocity().Magnitude() < 0.1f;
    // Counts only unbroken time at rest on the ground: moving at 0.1 or faster, or losing contact,
    // starts it from zero. The detector reports stuck after more than one second.
    groundTime = onGround && still ? groundTime + engine::Time::DeltaTime() : 0.0f;
    isStuck = groundTime > 1.0f;
}

// ---- TerrainModifier ----

void TerrainModifier::Apply(bool inside)
{
    Motorcycle_Controller* bike = vehicle.Get();
    if (bike == nullptr) {
        return;
    }
    // The stop level itself is still affected: with a stop level of 2, upgrade 2 is weakened and
    // upgrade 3 is not.
    if (reduceTorque && Affects(torqueStopLevel, bike->upgradesLevel[Motorcycle_Controller::TorqueUpgrade])) {
        bike->reducedTorque = inside;
        // Computed from the stored default, never from the current value, so repeated entries do
        // not compound: 48 with a factor of 0.5 is 24 however often the zone is entered.
        bike->driveTorque = inside ? bike->defaultTorque * torqueFactor : bike->defaultTorque;
    }
    if (reduceTraction && Affects(tractionStopLevel, bike->upgradesLevel[Motorcycle_Controller::TractionUpgrade])) {
        bike->reducedTraction = inside;
        bike->frontFriction = inside ? bike->defaultFrontFriction * tractionFactor : bike->defaultFrontFriction;
        bike->rearFriction = inside ? bike->defaultRearFriction * tractionFactor : bike->defaultRearFriction;
    }
    if (applyLean && Affects(leanStopLevel, bike->upgradesLevel[Motorcycle_Controller::ChassisUpgrade])) {
        bike->leanTorque = inside ? leanTorque : 0.0f;
    }
}

void TerrainModifier::OnTriggerEnter(engine::Collider& other)
{
    // Only colliders attached to the bike's main body count, so wheels with rigidbodies of their
    // own do not trigger the zone.
    if (vehicle && other.AttachedRigidbody() == vehicle->body.Get()) {
        Apply(true);
    }
}

void TerrainModifier::OnTriggerExit(engine::Collider& other)
{
    if (vehicle && other.AttachedRigidbody() == vehicle->body.Get()) {
        Apply(false);
    }
}

// ---- Player ----

Player* Player::s_Instance = nullptr;

// Returns null after logging when no Player is registered, so callers have to check the result.
Player* Player::Instance()
{
    if (s_Instance == nullptr) {
        engine::Log::Error("Could not locate a Player object. You have to have exactly one Player in the scene.");
    }
    return s_Instance;
}

void Player::OnCreate()
{
    if (s_Instance != nullptr && s_Instance != this) {
        engine::Log::Error("You can only have one instance of this singleton object in existence.");
        // A second Player leaves the first one registered and skips the rest of the setup.
        return;
    }
    s_Instance = this;
    if (!bikeControl) {
        bikeControl = engine::Handle<Motorcycle_Controller>(GetSceneObject()->GetComponent<Motorcycle_Controller>());
    }
    engine::PhysicsWorld* world = engine::PhysicsWorld::For(GetEngine());
    if (world == nullptr) {
        return;
    }
    static constexpr std::pair<const char*, const char*> ignored[] = {
        {"Rider", "Vehicle"}, {"Rider", "RiderCollider"}, {"Vehicle", "Vehicle"}, {"Vehicle", "RiderCollider"},
        {"Wheel", "Coin"},    {"Wheel", "Gas"},           {"Wheel", "Vehicle"},   {"Wheel", "Wheel"},
        {"Rider", "GUI"},
    };
    // Clears the collision between each pair for the whole physics world, not just for this
    // rider's bike. A pair with an unknown layer name is skipped.
    for (const auto& [a, b] : ignored) {
        const int layerA = engine::LayerMask::NameToLayer(a);
        const int layerB = engine::LayerMask::NameToLayer(b);
        // The city's layer table has no rider, wheel, coin, gas or GUI layers: only named pairs are set.
        if (layerA >= 0 && layerB >= 0) {
            world->IgnoreLayerCollision(layerA, layerB, true);
        }
    }
}

void Player::OnDestroy()
{
    // A rejected duplicate being destroyed must not unregister the real instance.
    if (s_Instance == this) {
        s_Instance = nullptr;
    }
}
