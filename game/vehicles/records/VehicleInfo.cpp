/*
 * Checks vehicle entries once their database has loaded and answers two lookups on them: the
 * damage effect for a health value and the animator for an NPC in the vehicle. The database's load
 * hook runs Validate on each entry, which in turn validates the damage table it refers to, and
 * drops the entries that report a fault. Validation and lookup share one curve-to-index
 * conversion, so a table is tested by the same rule that later reads it. The rest registers the
 * record types and their fields for reflection.
 */
#include "game/vehicles/records/VehicleInfo.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Zumbra::Velk::Mission::Vehicle {

namespace {

// Truncation makes 1.9 give 1, and also turns -0.5 into 0, so a curve has to reach -1 before its
// index counts as negative.
int EffectIndex(const engine::AnimationCurve& curve, float lostFraction)
{
    // Truncated toward zero, as the table's authors count ranges.
    return static_cast<int>(curve.Evaluate(lostFraction));
}

} // namespace

// With 25 of 100 health the lost fraction is 0.75; if the curve gives 2.6 there, the effect at
// index 2 is returned. maxHP must not be 0. Health below 0 gives a fraction above 1, which
// Validate does not test. The result refers into EffectType and lives only as long as that
// element.
const std::string& VehicleDamageEffectParametrs::GetEffectForHP(float currentHP, float maxHP) const
{
    const int index = EffectIndex(DamageProcentToEffectCurve, 1.0f - currentHP / maxHP);
    // Tested while still signed: cast to size_t first, -1 would become a huge index.
    if (index < 0 || index >= static_cast<int>(EffectType.size())) {
        throw std::out_of_range("Damage effect index " + std::to_string(index) + " is outside the " +
                                std::to_string(EffectType.size()) + " effect types of the table");
    }
    return EffectType[static_cast<std::size_t>(index)];
}

// Returns an empty string for a usable table, otherwise a fault worded to follow the entry's name
// in the log.
std::string VehicleDamageEffectParametrs::Validate() const
{
    // Tested first, since the sampling below would blame the curve for an empty list.
    if (EffectType.empty()) {
        return "its damage effect table lists no effect";
    }
    // Every lost fraction a living or just destroyed vehicle reaches: the sampled range and the keys themselves.
    constexpr int kSamples = 200;
    // Must keep the same bounds as GetEffectForHP, or accepted tables could throw there.
    const auto check = [&](float fraction) -> std::string {
        const int index = EffectIndex(DamageProcentToEffectCurve, fraction);
        if (index < 0 || index >= static_cast<int>(EffectType.size())) {
            return "its damage effect table maps a lost fraction of " + std::to_string(fraction) + " to index " +
                   std::to_string(index) + " of " + std::to_string(EffectType.size()) + " effects";
        }
        return {};
    };
    // Takes 201 samples 0.005 apart, with both 0 and 1 included. The cast comes before the
    // division, as an integer division would give 0 for every step but the last.
    for (int i = 0; i <= kSamples; ++i) {
        if (std::string fault = check(static_cast<float>(i) / kSamples); !fault.empty()) {
            return fault;
        }
    }
    // A narrow peak can sit between two samples, such as a key at 0.0025, so keys are tested at
    // their exact times. Those outside 0 to 1 are no lost fraction and are skipped.
    for (const engine::Keyframe& key : DamageProcentToEffectCurve.Keys()) {
        if (key.time >= 0.0f && key.time <= 1.0f) {
            if (std::string fault = check(key.time); !fault.empty()) {
                return fault;
            }
        }
    }
    return {};
}

// The name must match exactly, including case, and the first match wins when a name is listed
// twice.
const std::string& VehicleInfo::GetInCarNPCAnimator(std::string_view npcName) const
{
    for (const CustomInVehicleNPCAnimator& custom : customInVehicleNPCAnimators) {
        if (custom.NPCName == npcName) {
            return custom.CustomAnimatorController;
        }
    }
    return defaultInVehicleNPCAnimator;
}

std::string VehicleInfo::Validate() const
{
    // Health fractions divide by the default health.
    if (defaultHealth <= 0) {
        return "defaultHealth is " + std::to_string(defaultHealth) + ", it must be above 0";
    }
    // An entry without a table is accepted, so users of the table have to allow for null.
    if (const VehicleDamageEffectParametrs* table = damageEffectParametrs.Get()) {
        return table->Validate();
    }
    return {};
}

// Erasing an entry destroys its VehicleInfo, so this has to run before anything keeps pointers to
// the entries. One bad entry costs only itself; the others stay.
void VehicleDatabase::RefuseInvalidEntries()
{
    std::erase_if(entities, [](const std::unique_ptr<VehicleInfo>& entry) {
        // Empty slots are kept, so loops over entities still have to expect null.
        if (entry == nullptr) {
            return false;
        }
        const std::string fault = entry->Validate();
        if (fault.empty()) {
            return false;
        }
        engine::Log::Error("Vehicle entry `" + entry->GetName() + "` is refused: " + fault);
        return true;
    });
}

} // namespace Zumbra::Velk::Mission::Vehicle

namespace V = Zumbra::Velk::Mission::Vehicle;

ENGINE_REFLECT(V::CustomInVehicleNPCAnimator, "Zumbra.Velk.Mission.Vehicle.CustomInVehicleNPCAnimator")
{
    ENGINE_FIELD(NPCName);
    ENGINE_FIELD(CustomAnimatorController);
}

ENGINE_REFLECT(V::VehicleDamageEffectParametrs, "Zumbra.Velk.Mission.Vehicle.VehicleDamageEffectParametrs")
{
    ENGINE_FIELD(DamageProcentToEffectCurve);
    ENGINE_FIELD(EffectType);
}

ENGINE_REFLECT(V::VehicleInfo, "Zumbra.Velk.Mission.Vehicle.VehicleInfo")
{
    ENGINE_FIELD(orderCurrencyName);
    ENGINE_FIELD(orderCurrencyPrice);
    ENGINE_FIELD(prototype);
    ENGINE_FIELD(vehicleName);
    ENGINE_FIELD(kindred);
    ENGINE_FIELD(MinSpeedLimit);
    ENGINE_FIELD(MaxSpeedLimit);
    ENGINE_FIELD(DamagePlayerByProbability);
    ENGINE_FIELD(explosionForceMultiplier);
    ENGINE_FIELD(HidePlayerHat);
    ENGINE_FIELD(HidePlayerBackpack);
    ENGINE_FIELD(hidePlayerModelInVehicle);
    ENGINE_FIELD(IsAbleToJump);
    ENGINE_FIELD(JumpForce);
    ENGINE_FIELD(interactDotRange);
    ENGINE_FIELD(ragdollDelayAfterDeathInVehicle);
    ENGINE_FIELD(invulnerable);
    ENGINE_FIELD(defaultHealth);
    ENGINE_FIELD(mass);
    ENGINE_FIELD(model);
    ENGINE_FIELD(destroyedModel);
    ENGINE_FIELD(damageEffectParametrs);
    ENGINE_FIELD(vehicleDimensions);
    ENGINE_FIELD(dropRagdollImpulseThreshold);
    ENGINE_FIELD(dropRagdollWithTagImpulseThreshold);
    ENGINE_FIELD(dropRagdollNPCIfDie);
    ENGINE_FIELD(vehicleColors);
    ENGINE_FIELD(gotoVehiclePlayerAnimator);
    ENGINE_FIELD(inVehiclePlayerAnimator);
    ENGINE_FIELD(defaultInVehicleNPCAnimator);
    ENGINE_FIELD(customInVehicleNPCAnimators);
    ENGINE_FIELD(mainGunAvailable);
    ENGINE_FIELD(secondGunAvailable);
    ENGINE_FIELD(mainGunWeaponName);
    ENGINE_FIELD(secondGunWeaponName);
}

// The registered name has a Car segment that the C++ scope lacks, so it cannot be derived from the
// type. The tank, helicopter and aircraft records follow the same pattern.
ENGINE_REFLECT(V::CarInfo, "Zumbra.Velk.Mission.Vehicle.Car.CarInfo")
{
    ENGINE_FIELD(afterBumpWaitingTime);
    ENGINE_FIELD(FullStopForwardSensorOffset);
    ENGINE_FIELD(FullStopForwardSensorHalfExtends);
    ENGINE_FIELD(FullStopLeftSensorOffset);
    ENGINE_FIELD(FullStopLeftSensorHalfExtends);
    ENGINE_FIELD(FullStopRightSensorOffset);
    ENGINE_FIELD(FullStopRightSensorHalfExtends);
    ENGINE_FIELD(DecelerationForwardSensorOffset);
    ENGINE_FIELD(DecelerationForwardSensorHalfExtends);
    ENGINE_FIELD(Compression);
    ENGINE_FIELD(RotationSpeed);
    ENGINE_FIELD(VelocityTrafficMin);
    ENGINE_FIELD(VelocityTrafficMax);
    ENGINE_FIELD(AccelerationRate);
    ENGINE_FIELD(DecelerationRate);
    ENGINE_FIELD(RandomLaneChange);
    ENGINE_FIELD(RearOffset);
    ENGINE_FIELD(CheckPointDetectionRadius);
    ENGINE_FIELD(GearSoundSettings);
    ENGINE_FIELD(BrakeSound);
    ENGINE_FIELD(TrafficEngineSound);
    ENGINE_FIELD(preferedBehaviourType);
}

ENGINE_REFLECT(V::TankInfo, "Zumbra.Velk.Mission.Vehicle.Tank.TankInfo") {}

ENGINE_REFLECT(V::HelicopterInfo, "Zumbra.Velk.Mission.Vehicle.Helicopter.HelicopterInfo")
{
    ENGINE_FIELD(bladeSound);
    ENGINE_FIELD(machineGunName);
    ENGINE_FIELD(launcherGunName);
}

ENGINE_REFLECT(V::AircraftInfo, "Zumbra.Velk.Mission.Vehicle.Aircraft.AircraftInfo")
{
    ENGINE_FIELD(engineSound);
}

ENGINE_REFLECT(V::VehicleDatabase, "Zumbra.Velk.Mission.Vehicle.VehicleDatabase")
{
    // Ties the check to loading; without this hook nothing in this file would call it.
    t.AfterLoad(&V::VehicleDatabase::RefuseInvalidEntries);
}
