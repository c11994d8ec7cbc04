/*
 * Runs the moving and coloured parts of a vehicle model: beacon lights, box sensors, paint and two
 * groups of guns. Beacons are stepped by a phase that wraps at 1, which picks a light's colour,
 * switches its halo and sets a rotor's angle; Reset has to come before the stepping for the shared
 * colours and start delays to apply. Sensors stretch a trigger box from a stored rest size and
 * centre. The model rig forwards setup, reset and aiming to its turrets and skips handles that
 * resolve to null. The reflection tables at the end list the fields the engine sees by name.
 */
#include "game/vehicles/presenters/VehicleModelHelper.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Renderer.h"
#include "engine/physics/Joint.h"
#include "game/framework/common/ZumbraUtils.h"
#include "game/vehicles/physics/Flight.h"
#include "game/vehicles/physics/VehicleParent.h"

#include <algorithm>
#include <cmath>

namespace Zumbra::Velk::Mission::Vehicle::Helpers {

namespace {

// Collects the muzzles of all guns in first-seen order, dropping nulls and repeats. Guns holding
// A, B and B, C give A, B, C, so a muzzle shared by two turrets appears once. The search is
// linear, which suits short lists.
void UnionOfMuzzles(const std::vector<engine::Handle<Turret>>& guns, std::vector<engine::Transform*>& out)
{
    out.clear();
    for (const engine::Handle<Turret>& gun : guns) {
        const Turret* turret = gun.Get();
        if (turret == nullptr) {
            continue;
        }
        for (const engine::Handle<engine::Transform>& muzzle : turret->FireTransforms()) {
            engine::Transform* transform = muzzle.Get();
            if (transform != nullptr && std::find(out.begin(), out.end(), transform) == out.end()) {
                out.push_back(transform);
            }
        }
    }
}

} // namespace

// ---- beacon lights ----

void BeaconLights::PeriodicEntity::Advance(float dt)
{
    // Keeps only the fraction of a cycle: phase 0.9 with dt 0.02 and Frequency 10 reaches 1.1 and
    // wraps to 0.1.
    LocalTime = std::fmod(LocalTime + dt * Frequency, 1.0f);
}

// Puts each light and rotor back at its own baseDelay, so units with different delays run out of
// step with each other.
void BeaconLights::Reset()
{
    for (BeaconRenderer& light : renderers) {
        light.LocalTime = light.baseDelay;
        // The shared gradient replaces whatever the light held, including a value set through its
        // own reflected field.
        light.beaconColors = beaconColors;
    }
    for (RotationGear& gear : rotors) {
        gear.LocalTime = gear.baseDelay;
    }
    block_.Clear();
}

void BeaconLights::ProcessFixedUpdate(float deltaTime)
{
    static const int colorId = engine::Shader::PropertyToId(ColorProperty);
    for (BeaconRenderer& light : renderers) {
        light.Advance(deltaTime);
        if (engine::SceneObject* halo = light.haloContainer.Get()) {
            // The halo is on for the second half of the cycle; a phase of exactly 0.5 is still
            // off.
            const bool lit = light.LocalTime > 0.5f;
            if (halo->ActiveSelf() != lit) {
                halo->SetActive(lit);
            }
        }
        if (engine::Renderer* renderer = light.renderer.Get()) {
            // One block serves all lights, so the colour must be written again before each
            // renderer gets it.
            block_.SetColor(colorId, light.beaconColors.Evaluate(light.LocalTime));
            renderer->SetPropertyBlock(block_);
        }
    }
    for (RotationGear& gear : rotors) {
        gear.Advance(deltaTime);
        if (engine::Transform* bone = gear.rotationBone.Get()) {
            // The angle comes straight from the phase instead of being added up, so no error
            // builds up: 0.25 gives 90 degrees. Any other rotation on the bone is overwritten.
            bone->SetRotation(engine::Quaternion::Euler(0.0f, gear.LocalTime * 360.0f, 0.0f));
        }
    }
}

// ---- sensors ----

void VehicleSensor::ResetExpand()
{
    if (engine::BoxCollider* box = trigger.Get()) {
        box->SetSize(startSize);
        box->SetCenter(startCenter);
    }
}

// Stores a new rest box and applies it at once, which also drops any expansion in force.
void VehicleSensor::SetStartCenterAndSize(const engine::Vector3& center, const engine::Vector3& size)
{
    startCenter = center;
    startSize = size;
    ResetExpand();
}

// Lengthens the box toward +z only. Moving the centre by half the growth holds the back face
// still: size 4 at centre 1 spans -1 to 3, and expand 2 gives size 6 at centre 2, spanning -1 to
// 5. It starts from the rest values, so repeated calls replace each other and don't add up.
void VehicleSensor::SetZExpand(float expand)
{
    if (engine::BoxCollider* box = trigger.Get()) {
        box->SetSize(startSize + engine::Vector3(0.0f, 0.0f, expand));
        box->SetCenter(startCenter + engine::Vector3(0.0f, 0.0f, expand * 0.5f));
    }
}

void VehicleSensor::SetActiveSensor(bool active)
{
    if (GetSceneObject()->ActiveSelf() != active) {
        GetSceneObject()->SetActive(active);
    }
}

// Only solid colliders block; other triggers, such as another sensor, are ignored. The handler
// raises the flag and never lowers it.
void VehicleSensor::OnTriggerStay(engine::Collider& other)
{
    if (!other.IsTrigger()) {
        isBlocked_ = true;
    }
}

// ---- the model rig ----

void VehicleModelHelper::Paint(const Velk::Common::VehicleColors::VehiclePalette& palette)
{
    const int red = Shaders::ZumbraShaderHelper::GetRedPropertyID();
    const int green = Shaders::ZumbraShaderHelper::GetGreenPropertyID();
    for (const engine::Handle<engine::Renderer>& part : ColorizedParts) {
        engine::Renderer* renderer = part.Get();
        if (renderer == nullptr) {
            continue;
        }
        // Reads the renderer's current block first, so properties other than the two colours are
        // kept when it is written back.
        renderer->GetPropertyBlock(block_);
        block_.SetColor(red, palette.ColorRedChannel);
        block_.SetColor(green, palette.ColorGreenChannel);
        renderer->SetPropertyBlock(block_);
    }
}

void VehicleModelHelper::SetupGuns(engine::Rigidbody* rb)
{
    // Goes through pointers to the two lists, so neither vector is copied. A turret present in
    // both is set up twice.
    for (auto* guns : {&MainGuns, &SecondGuns}) {
        for (const engine::Handle<Turret>& gun : *guns) {
            if (Turret* turret = gun.Get()) {
                turret->SetupTurret(rb);
            }
        }
    }
}

void VehicleModelHelper::ResetGuns()
{
    for (auto* guns : {&MainGuns, &SecondGuns}) {
        for (const engine::Handle<Turret>& gun : *guns) {
            if (Turret* turret = gun.Get()) {
                turret->ResetPositionsRotations();
            }
        }
    }
}

// Main and second guns are aimed by separate calls, so the two groups can follow different points.
void VehicleModelHelper::MainGunsAimProcess(const engine::Vector3& aimPosition, float delta)
{
    for (const engine::Handle<Turret>& gun : MainGuns) {
        if (Turret* turret = gun.Get()) {
            turret->AimProcess(aimPosition, delta);
        }
    }
}

void VehicleModelHelper::SecondGunsAimProcess(const engine::Vector3& aimPosition, float delta)
{
    for (const engine::Handle<Turret>& gun : SecondGuns) {
        if (Turret* turret = gun.Get()) {
            turret->AimProcess(aimPosition, delta);
        }
    }
}

// Rebuilds the list on every call and returns a reference to the member buffer, so the next call
// changes what an earlier caller still holds. The second guns have their own buffer, and both
// results can be used together.
const std::vector<engine::Transform*>& VehicleModelHelper::GetMainGunsFireTransforms()
{
    UnionOfMuzzles(MainGuns, mainFire_);
    return mainFire_;
}

const std::vector<engine::Transform*>& VehicleModelHelper::GetSecondGunsFireTransforms()
{
    UnionOfMuzzles(SecondGuns, secondFire_);
    return secondFire_;
}

bool VehicleModelHelper::IsDropRagdollCollider(const engine::Collider* collider) const
{
    // Without this check a null argument would match any list entry whose handle resolves to null.
    if (collider == nullptr) {
        return false;
    }
    return std::any_of(DropRagdollColliders.begin(), DropRagdollColliders.end(),
                       [collider](const engine::Handle<engine::Collider>& c) { return c.Get() == collider; });
}

} // namespace Zumbra::Velk::Mission::Vehicle::Helpers

namespace H = Zumbra::Velk::Mission::Vehicle::Helpers;

// Only the start phase is listed; LocalTime is running state that Reset derives from it.
ENGINE_REFLECT(H::BeaconLights::PeriodicEntity, "Zumbra.Velk.Mission.Vehicle.Helpers.BeaconLights.PeriodicEntity")
{
    ENGINE_FIELD(baseDelay);
}
ENGINE_REFLECT(H::BeaconLights::BeaconRenderer, "Zumbra.Velk.Mission.Vehicle.Helpers.BeaconLights.BeaconRenderer")
{
    ENGINE_FIELD(renderer);
    ENGINE_FIELD(haloContainer);
    ENGINE_FIELD(beaconColors);
}
ENGINE_REFLECT(H::BeaconLights::RotationGear, "Zumbra.Velk.Mission.Vehicle.Helpers.BeaconLights.RotationGear")
{
    ENGINE_FIELD(rotationBone);
}
ENGINE_REFLECT(H::BeaconLights, "Zumbra.Velk.Mission.Vehicle.Helpers.BeaconLights")
{
    ENGINE_FIELD(beaconColors);
    ENGINE_FIELD(renderers);
    ENGINE_FIELD(rotors);
}
// The rest box is listed along with the trigger, while the blocked flag stays out as running
// state.
ENGINE_REFLECT(H::VehicleSensor, "Zumbra.Velk.Mission.Vehicle.Helpers.VehicleSensor")
{
    ENGINE_FIELD(trigger);
    ENGINE_FIELD(startSize);
    ENGINE_FIELD(startCenter);
}
ENGINE_REFLECT(H::VehicleSource, "Zumbra.Velk.Mission.Vehicle.VehicleSource") {}
// The muzzle buffers and the property block are left out, being refilled whenever they are used.
ENGINE_REFLECT(H::VehicleModelHelper, "Zumbra.Velk.Mission.Vehicle.Helpers.VehicleModelHelper")
{
    ENGINE_FIELD(Seats);
    ENGINE_FIELD(Hittables);
    ENGINE_FIELD(AllColliders);
    ENGINE_FIELD(DropRagdollColliders);
    ENGINE_FIELD(CollisionEnterRouters);
    ENGINE_FIELD(IgnoreCollisionEnterColliders);
    ENGINE_FIELD(DamageParticlePoint);
    ENGINE_FIELD(MainGuns);
    ENGINE_FIELD(SecondGuns);
    ENGINE_FIELD(ColorizedParts);
    ENGINE_FIELD(BeaconLights);
}
ENGINE_REFLECT(H::CarModelHelper, "Zumbra.Velk.Mission.Vehicle.Helpers.CarModelHelper")
{
    ENGINE_FIELD(WayPointDetector);
    ENGINE_FIELD(SimpleBody);
    ENGINE_FIELD(ComplexBody);
    ENGINE_FIELD(BackLights);
    ENGINE_FIELD(Vehicle);
}
ENGINE_REFLECT(H::TankModelHelper, "Zumbra.Velk.Mission.Vehicle.Helpers.TankModelHelper") {}
ENGINE_REFLECT(H::HelicopterModelHelper, "Zumbra.Velk.Mission.Vehicle.Helpers.HelicopterModelHelper")
{
    ENGINE_FIELD(Vehicle);
    ENGINE_FIELD(SimpleBody);
    ENGINE_FIELD(ComplexBody);
}
ENGINE_REFLECT(H::AircraftModelHelper, "Zumbra.Velk.Mission.Vehicle.Helpers.AircraftModelHelper")
{
    ENGINE_FIELD(Vehicle);
    ENGINE_FIELD(SimpleBody);
    ENGINE_FIELD(ComplexBody);
}
ENGINE_REFLECT(H::DestroyedVehicleModelHelper, "Zumbra.Velk.Mission.Vehicle.Helpers.DestroyedVehicleModelHelper") {}
