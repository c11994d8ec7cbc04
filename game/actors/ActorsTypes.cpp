#include "game/actors/ActorsTypes.h"

#include "game/actors/onfoot/DefaultPlayerActor.h"
#include "game/actors/processor/CurrentActorProcessor.h"
#include "game/actors/standins/StandIns.h"

namespace Zumbra::Velk::Mission::PlayerActors {

void RegisterActorsTypes()
{
    engine::TypeOf<CurrentActorProcessor>();
    engine::TypeOf<DefaultPlayerActor>();
    Velk::StandIns::RegisterStandInTypes();
}

} // namespace Zumbra::Velk::Mission::PlayerActors
