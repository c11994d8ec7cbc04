/*
 * Registers the vehicle classes that content refers to by name, so that the type registry knows
 * them before content is read. RegisterVehiclesTypes is one flat list without branches or state of
 * its own: it names each class through engine::TypeOf and discards the result, as only the effect
 * of the call matters. The control layout enum is the exception and goes to the preference types,
 * where VehicleGlobalControlManager needs it to load and save the player's choice.
 */
#include "game/vehicles/VehiclesTypes.h"

#include "game/services/preferences/PreferenceValue.h"
#include "game/vehicles/control/VehicleGlobalControlManager.h"
#include "game/vehicles/physics/DriveForce.h"
#include "game/vehicles/physics/DriveTrain.h"
#include "game/vehicles/physics/Flight.h"
#include "game/vehicles/physics/Handling.h"
#include "game/vehicles/physics/VehicleBalance.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/vehicles/physics/Visuals.h"
#include "game/vehicles/physics/Wheels.h"
#include "game/vehicles/presets/VehiclePresets.h"
#include "game/vehicles/model/Turret.h"
#include "game/vehicles/model/VehicleSit.h"
#include "game/vehicles/presenters/VehiclePresenters.h"
#include "game/vehicles/records/VehicleInfo.h"
#include "game/vehicles/delivery/VehicleDeliveryManager.h"
#include "game/vehicles/motokit/MotorbikeKit.h"
#include "game/vehicles/owners/ParkedCarsStandIn.h"
#include "game/vehicles/special/SpecialVehicleManager.h"
#include "game/vehicles/wrecks/DestroyedVehiclesManager.h"

namespace Zumbra::Velk::Mission::Vehicle {

// The list is kept by hand, so a new class that content names needs its own line here and its
// header above.
void RegisterVehiclesTypes()
{
    using engine::TypeOf;
    // The stand-alone stunt bike kit.
    TypeOf<::Motorcycle_Controller>();
    TypeOf<::GroundDetect>();
    TypeOf<::TerrainModifier>();
    // The leading :: picks the class at global scope; a plain Player would first be looked up in
    // the enclosing vehicle namespaces.
    TypeOf<::Player>();
    TypeOf<VehicleControl::VehicleGlobalControlManager>();
    // UI must resolve to Zumbra::Velk::UI. The nearer Zumbra::Velk::Mission::UI of
    // game/ui/IMissionViews.h would hide it if that header were included here, and the line would
    // not compile.
    Global::Preferences::PreferenceTypes::RegisterEnum<UI::UIVehicleControlType>();
    // The wheeled and flight physics.
    TypeOf<Physics::CarVehicleParent>();
    TypeOf<Physics::AircraftVehicleParent>();
    TypeOf<Physics::HelicopterVehicleParent>();
    TypeOf<Physics::DriveForce>();
    TypeOf<Physics::Suspension>();
    TypeOf<Physics::Wheel>();
    TypeOf<Physics::GasMotor>();
    TypeOf<Physics::GearboxTransmission>();
    TypeOf<Physics::BicycleTransmission>();
    TypeOf<Physics::SteeringControl>();
    TypeOf<Physics::RotationPart>();
    TypeOf<Physics::VehicleAssist>();
    TypeOf<Physics::VehicleBalance>();
    TypeOf<Physics::TracksVisualisator>();
    TypeOf<Physics::PedalsRotate>();
    // Tuning presets.
    TypeOf<Preset::CarPreset>();
    TypeOf<Preset::CarVehicleParentPreset>();
    TypeOf<Preset::GasMotorPreset>();
    TypeOf<Preset::GearboxTransmissionPreset>();
    TypeOf<Preset::SteeringControlPreset>();
    TypeOf<Preset::SuspensionPreset>();
    TypeOf<Preset::VehicleAssistPreset>();
    TypeOf<Preset::WheelPreset>();
    TypeOf<Preset::HelicopterPreset>();
    // The vehicle entries and their database.
    TypeOf<VehicleDatabase>();
    TypeOf<VehicleInfo>();
    TypeOf<CarInfo>();
    TypeOf<TankInfo>();
    TypeOf<HelicopterInfo>();
    TypeOf<AircraftInfo>();
    TypeOf<VehicleDamageEffectParametrs>();
    // This line and the next three are not vehicle entries: they come from the owners, special and
    // delivery headers.
    TypeOf<ParkedCarsStandIn>();
    TypeOf<SpecialVehicleManager>();
    TypeOf<VehicleDelivery::VehicleDeliveryManager>();
    TypeOf<VehicleDelivery::VehicleDeliveryBox>();
    // Seats and guns of the models.
    TypeOf<Helpers::VehicleSit>();
    // Presenters hand guns out as handles to Helpers::Turret, which is not listed itself, so a
    // further turret kind needs its own line.
    TypeOf<Helpers::NonPhysicsTurret>();
    TypeOf<Helpers::PhysicsTurret>();
    TypeOf<Helpers::SimpleTurret>();
    // The bodies, their model rigs and the wrecks.
    TypeOf<Helpers::VehicleModelHelper>();
    TypeOf<Helpers::CarModelHelper>();
    TypeOf<Helpers::TankModelHelper>();
    TypeOf<Helpers::HelicopterModelHelper>();
    TypeOf<Helpers::AircraftModelHelper>();
    TypeOf<Helpers::DestroyedVehicleModelHelper>();
    TypeOf<Helpers::BeaconLights>();
    TypeOf<Helpers::VehicleSensor>();
    TypeOf<Helpers::VehicleSource>();
    // Cars, tanks, helicopters and planes each have a Complex and a DummyPhysics body; this one is
    // the extra car body.
    TypeOf<SimpleCarPresenter>();
    TypeOf<DummyPhysicsCarPresenter>();
    TypeOf<ComplexCarPresenter>();
    TypeOf<DummyPhysicsTankPresenter>();
    TypeOf<ComplexTankPresenter>();
    TypeOf<ComplexHelicopterPresenter>();
    TypeOf<DummyPhysicsHelicopterPresenter>();
    TypeOf<ComplexAircraftPresenter>();
    TypeOf<DummyPhysicsAircraftPresenter>();
    TypeOf<DestroyedVehiclePresenter>();
    TypeOf<DeliveryVehiclePresenter>();
    TypeOf<DestroyedVehiclesManager>();
}

} // namespace Zumbra::Velk::Mission::Vehicle
