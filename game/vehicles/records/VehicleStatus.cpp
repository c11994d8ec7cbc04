/*
 * Carries a vehicle's state between its long-lived record and the body that currently shows it,
 * and builds new records. SaveData reads pose, doors, velocities and turret poses from a
 * presenter; RestoreData writes those same fields onto another one. The helicopter and aircraft
 * overrides run the base version first and then add their own flight values. Doors, turrets and
 * blades are matched by index, so two bodies of one vehicle must list them in the same order. A
 * part the body lacks, such as a rigidbody, is skipped and its stored values stay as they were.
 */
#include "game/vehicles/records/VehicleStatus.h"

#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/data/Databases.h"
#include "game/framework/data/Dialing.h"
#include "game/player/models/ModelHelper.h"
#include "game/vehicles/IVehiclePresenter.h"
#include "game/vehicles/physics/Flight.h"

namespace Zumbra::Velk::Mission::Vehicle {

namespace {

engine::Rigidbody* BodyOf(IVehiclePresenter& presenter)
{
    // The cast goes sideways from the presenter to a separate interface, so a presenter that does
    // not implement it gives null and callers must test the result.
    auto* withBody = dynamic_cast<Common::IRigidBody*>(&presenter);
    return withBody != nullptr ? withBody->GetRigidBody() : nullptr;
}

void SaveGuns(std::span<const engine::Handle<Helpers::Turret>> guns, std::vector<Helpers::Turret::TurretPosition>& into)
{
    // An empty group keeps what an earlier body stored.
    if (guns.empty()) {
        return;
    }
    if (into.size() != guns.size()) {
        // A changed gun count resets the whole list to default poses: going from 1 stored pose to
        // 2 guns drops the old one too. With an equal count, a turret whose handle has expired
        // keeps its previous pose.
        into.assign(guns.size(), {});
    }
    for (std::size_t i = 0; i < guns.size(); ++i) {
        if (const Helpers::Turret* turret = guns[i].Get()) {
            into[i] = turret->CurrentPosition();
        }
    }
}

void RestoreGuns(std::span<const engine::Handle<Helpers::Turret>> guns,
                 const std::vector<Helpers::Turret::TurretPosition>& from)
{
    // Stops at the shorter list, so a body with 3 guns and 2 stored poses leaves its third turret
    // as built.
    for (std::size_t i = 0; i < guns.size() && i < from.size(); ++i) {
        if (Helpers::Turret* turret = guns[i].Get()) {
            turret->SetCurrentPosition(from[i]);
        }
    }
}

} // namespace

void VehicleStatus::SaveData(IVehiclePresenter& vehiclePresenter)
{
    // Door slots are reset first, so a slot with no matching seat, as on a one-seat vehicle, does
    // not keep the values of an earlier body.
    DoorsRotation = {0.0f, 0.0f};
    DoorStates = {DoorState::OPEN, DoorState::OPEN};
    if (engine::SceneObject* root = vehiclePresenter.GetRootSceneObject()) {
        LastWorldPosition = root->GetTransform()->Position();
        LastWorldRotation = root->GetTransform()->Rotation();
    }
    std::span<Helpers::VehicleSit> seats = vehiclePresenter.GetSeats();
    // The record has the driver's and the first passenger's door only.
    for (std::size_t i = 0; i < seats.size() && i < DoorStates.size(); ++i) {
        DoorsRotation[i] = seats[i].GetCurrentAnimationProgress();
        // A seat whose speedOpen is zero or less is recorded as OPEN whatever its current state;
        // its progress is still stored as read.
        DoorStates[i] = seats[i].speedOpen > 0.0f ? seats[i].currentState : DoorState::OPEN;
    }
    if (engine::Rigidbody* body = BodyOf(vehiclePresenter)) {
        LastVelocity = body->Velocity();
        LastAngularVelocity = body->AngularVelocity();
    }
    SaveGuns(vehiclePresenter.GetMainGuns(), MainGunsPositions);
    SaveGuns(vehiclePresenter.GetSecondGuns(), SecondGunsPositions);
    // Set even when the body has no guns; RestoreData then finds empty lists and moves nothing.
    gunsWasSaved = true;
}

void VehicleStatus::RestoreData(IVehiclePresenter& vehiclePresenter)
{
    engine::SceneObject* root = vehiclePresenter.GetRootSceneObject();
    if (root != nullptr) {
        root->GetTransform()->SetPositionAndRotation(LastWorldPosition, LastWorldRotation);
    }
    std::span<Helpers::VehicleSit> seats = vehiclePresenter.GetSeats();
    for (std::size_t i = 0; i < seats.size() && i < DoorStates.size(); ++i) {
        seats[i].SetCurrentAnimationProgress(DoorsRotation[i]);
        seats[i].SetCurrentDoorState(DoorStates[i]);
    }
    if (engine::Rigidbody* body = BodyOf(vehiclePresenter)) {
        // The pose is given to the rigidbody as well as to the root transform, so both hold the
        // same place when the velocities are applied.
        body->SetPosition(LastWorldPosition);
        body->SetRotation(LastWorldRotation);
        body->SetVelocity(LastVelocity);
        body->SetAngularVelocity(LastAngularVelocity);
    }
    // A record that never went through SaveData has no turret poses, so the turrets keep the pose
    // they were built with.
    if (gunsWasSaved) {
        RestoreGuns(vehiclePresenter.GetMainGuns(), MainGunsPositions);
        RestoreGuns(vehiclePresenter.GetSecondGuns(), SecondGunsPositions);
    }
}

bool VehicleStatus::HasCrew() const
{
    // The size of the list proves nothing, because empty seats are null entries: two nulls give
    // false, a null driver with one passenger gives true.
    for (const auto& npc : NpcStatus) {
        if (npc != nullptr) {
            return true;
        }
    }
    return false;
}

void HelicopterStatus::SaveData(IVehiclePresenter& vehiclePresenter)
{
    VehicleStatus::SaveData(vehiclePresenter);
    // A presenter of another kind leaves the blade lists and EngineForce untouched; the base
    // fields have been saved by then.
    auto* helicopter = dynamic_cast<IHelicopterPresenter*>(&vehiclePresenter);
    if (helicopter == nullptr) {
        return;
    }
    const auto save = [](std::span<const engine::Handle<engine::Transform>> blades, std::vector<engine::Quaternion>& into) {
        into.clear();
        for (const auto& blade : blades) {
            const engine::Transform* transform = blade.Get();
            // A missing blade still adds an entry, which keeps the later blades at their own
            // index.
            into.push_back(transform != nullptr ? transform->LocalRotation() : engine::Quaternion::Identity());
        }
    };
    save(helicopter->GetSmallBlades(), SmallBladeAngle);
    save(helicopter->GetBigBlades(), BigBladeAngle);
    if (const Physics::HelicopterVehicleParent* flight = helicopter->GetHelicopterVehicle()) {
        EngineForce = flight->EngineForce;
    }
}

void HelicopterStatus::RestoreData(IVehiclePresenter& vehiclePresenter)
{
    VehicleStatus::RestoreData(vehiclePresenter);
    auto* helicopter = dynamic_cast<IHelicopterPresenter*>(&vehiclePresenter);
    if (helicopter == nullptr) {
        return;
    }
    const auto restore = [](std::span<const engine::Handle<engine::Transform>> blades,
                            const std::vector<engine::Quaternion>& from) {
        for (std::size_t i = 0; i < blades.size(); ++i) {
            if (engine::Transform* transform = blades[i].Get()) {
                // Blades beyond the stored list turn to identity: with 2 stored angles and 4
                // blades, the last two are reset. A record with no saved angles therefore resets
                // them all.
                transform->SetLocalRotation(i < from.size() ? from[i] : engine::Quaternion::Identity());
            }
        }
    };
    restore(helicopter->GetSmallBlades(), SmallBladeAngle);
    restore(helicopter->GetBigBlades(), BigBladeAngle);
    if (Physics::HelicopterVehicleParent* flight = helicopter->GetHelicopterVehicle()) {
        flight->EngineForce = EngineForce;
    }
}

void AircraftStatus::SaveData(IVehiclePresenter& vehiclePresenter)
{
    VehicleStatus::SaveData(vehiclePresenter);
    if (auto* plane = dynamic_cast<IAircraftPresenter*>(&vehiclePresenter)) {
        // The flight physics may be absent even on a plane; EngineForce then keeps its last value.
        if (const Physics::AircraftVehicleParent* flight = plane->GetAircraftVehicle()) {
            EngineForce = flight->EngineForce;
        }
    }
}

void AircraftStatus::RestoreData(IVehiclePresenter& vehiclePresenter)
{
    VehicleStatus::RestoreData(vehiclePresenter);
    if (auto* plane = dynamic_cast<IAircraftPresenter*>(&vehiclePresenter)) {
        if (Physics::AircraftVehicleParent* flight = plane->GetAircraftVehicle()) {
            flight->EngineForce = EngineForce;
        }
    }
}

std::shared_ptr<VehicleStatus> MakeVehicleStatus(VehiclePrototype prototype)
{
    switch (prototype) {
    case VehiclePrototype::Tank:
        return std::make_shared<TankStatus>();
    case VehiclePrototype::Heli:
        return std::make_shared<HelicopterStatus>();
    case VehiclePrototype::Aircraft:
        return std::make_shared<AircraftStatus>();
    // Car, Moto and Bicycle share this branch, as would a value outside the enum.
    default:
        return std::make_shared<CarStatus>();
    }
}

std::shared_ptr<VehicleStatus> CreateVehicleStatus(const VehicleInfo& info, RuntimeID::IGeneratorID& ids,
                                                   const Velk::Common::Database::IDatabaseManager* databases,
                                                   engine::Random& random, const engine::Vector3& position,
                                                   const engine::Quaternion& rotation)
{
    std::shared_ptr<VehicleStatus> status = MakeVehicleStatus(info.prototype);
    // The record points at the entry instead of copying it, so info must live at least as long as
    // the record.
    status->Info = &info;
    status->VehicleID = ids.GetUniqueID();
    status->CurrentHealth = static_cast<float>(info.defaultHealth);
    if (!info.vehicleColors.empty()) {
        // Range's upper bound has to be exclusive, since the result is used directly as an index:
        // 3 colours give 0, 1 or 2. The number is drawn before databases is tested, so a null
        // databases still advances the generator.
        const int pick = random.Range(0, static_cast<int>(info.vehicleColors.size()));
        const std::string& schemeId = info.vehicleColors[static_cast<std::size_t>(pick)];
        if (databases != nullptr) {
            if (const auto* scheme = dynamic_cast<const Velk::Common::VehicleColors::VehicleColorsInfo*>(databases->FindInfo(schemeId))) {
                status->CurrentVehiclePalette = scheme->palette;
            }
        }
    }
    status->LastWorldPosition = position;
    status->LastWorldRotation = rotation;
    return status;
}

} // namespace Zumbra::Velk::Mission::Vehicle
