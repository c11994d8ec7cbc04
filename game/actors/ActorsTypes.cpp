#include "game/actors/ActorsTypes.h"

#include "game/actors/freefall/FreeFallPlayerActor.h"
#include "game/actors/onfoot/DefaultPlayerActor.h"
#include "game/actors/parachute/ParachutePlayerActor.h"
#include "game/actors/processor/CurrentActorProcessor.h"
#include "game/actors/ragdoll/RagdollPlayerActor.h"
#include "game/actors/standins/StandIns.h"
#include "game/actors/swimming/SwimmingPlayerActor.h"
#include "game/actors/vehicles/CarPlayerActor.h"
#include "game/actors/vehicles/GetOutFromCarPlayerActor.h"
#include "game/actors/vehicles/GoToCarPlayerActor.h"
#include "game/actors/vehicles/TankPlayerActor.h"

namespace Zumbra::Velk::Mission::PlayerActors {

void RegisterActorsTypes()
{
    engine::TypeOf<CurrentActorProcessor>();
    engine::TypeOf<DefaultPlayerActor>();
    engine::TypeOf<RagdollPlayerActor>();
    engine::TypeOf<FreeFallPlayerActor>();
    engine::TypeOf<ParachutePlayerActor>();
    engine::TypeOf<SwimmingPlayerActor>();
    Velk::StandIns::RegisterStandInTypes();
    engine::TypeOf<Vehicle::GoToCarPlayerActor>();
    engine::TypeOf<Vehicle::CarPlayerActor>();
    engine::TypeOf<Vehicle::GetOutFromCarPlayerActor>();
    engine::TypeOf<Vehicle::TankPlayerActor>();
}

} // namespace Zumbra::Velk::Mission::PlayerActors
