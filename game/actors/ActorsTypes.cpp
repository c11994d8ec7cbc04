#include "game/actors/ActorsTypes.h"

#include "game/actors/freefall/FreeFallPlayerActor.h"
#include "game/actors/abilities/AbilityManager.h"
#include "game/actors/abilities/Balloons.h"
#include "game/actors/abilities/DroneAbility.h"
#include "game/actors/abilities/ImpactLanding.h"
#include "game/actors/abilities/KickAbility.h"
#include "game/actors/abilities/RopeAbility.h"
#include "game/actors/onfoot/DefaultPlayerActor.h"
#include "game/actors/parachute/ParachutePlayerActor.h"
#include "game/actors/processor/CurrentActorProcessor.h"
#include "game/actors/ragdoll/RagdollPlayerActor.h"
#include "game/actors/standins/StandIns.h"
#include "game/actors/swimming/SwimmingPlayerActor.h"
#include "game/actors/vehicles/AircraftPlayerActor.h"
#include "game/actors/vehicles/CarPlayerActor.h"
#include "game/actors/vehicles/GetOutFromCarPlayerActor.h"
#include "game/actors/vehicles/GoToCarPlayerActor.h"
#include "game/actors/vehicles/HelicopterPlayerActor.h"
#include "game/actors/vehicles/TankPlayerActor.h"

namespace Zumbra::Velk::Mission::PlayerActors {

// A type that is reached only by its name in data has no other C++ code that must mention it, so a
// new actor, ability controller or parameter class of that kind needs its own line here.
void RegisterActorsTypes()
{
    engine::TypeOf<CurrentActorProcessor>();
    engine::TypeOf<DefaultPlayerActor>();
    engine::TypeOf<RagdollPlayerActor>();
    engine::TypeOf<FreeFallPlayerActor>();
    engine::TypeOf<ParachutePlayerActor>();
    engine::TypeOf<SwimmingPlayerActor>();
    engine::TypeOf<Abilities::AbilityManager>();
    // AbilityManager creates controllers from the class reference held in an ability's data and
    // sees them only as IAbility, so the concrete controller and its parameter type are both
    // listed.
    engine::TypeOf<Abilities::WallClimbAbilityController>();
    engine::TypeOf<Abilities::WallClimbAbilityParametrs>();
    engine::TypeOf<Abilities::KickAbilityController>();
    engine::TypeOf<Abilities::KickAbilityParametrs>();
    engine::TypeOf<Abilities::RopeAbilityController>();
    engine::TypeOf<Abilities::RopeAbilityParametrs>();
    engine::TypeOf<Abilities::RopeVisualController>();
    // Ballon is declared at global scope, outside the Zumbra namespaces, and unqualified lookup
    // finds it from here.
    engine::TypeOf<Ballon>();
    engine::TypeOf<AerostatManager>();
    engine::TypeOf<Abilities::DroneAbilityController>();
    engine::TypeOf<Abilities::DroneAbilityParametrs>();
    engine::TypeOf<Abilities::DronePresenter>();
    engine::TypeOf<Abilities::ImpactLandingAbilityController>();
    engine::TypeOf<Abilities::ImpactLandingAbilityParameters>();
    engine::TypeOf<ImpactLandingPlayerActor>();
    Velk::StandIns::RegisterStandInTypes();
    engine::TypeOf<Vehicle::GoToCarPlayerActor>();
    engine::TypeOf<Vehicle::CarPlayerActor>();
    engine::TypeOf<Vehicle::GetOutFromCarPlayerActor>();
    engine::TypeOf<Vehicle::TankPlayerActor>();
    engine::TypeOf<Vehicle::HelicopterPlayerActor>();
    engine::TypeOf<Vehicle::AircraftPlayerActor>();
}

} // namespace Zumbra::Velk::Mission::PlayerActors
