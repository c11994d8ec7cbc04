/*
 * Closes the loading view at a location's start when no player manager is there to do it. OnStart
 * checks the global context, then the player manager, then the loading view, and leaves at the
 * first check that rules it out.
 */
#include "game/world/LocationArrival.h"

#include "engine/core/Log.h"
#include "game/framework/container/Contexts.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/player/IPlayerManager.h"
#include "game/services/scenes/ILoadingView.h"

#include <exception>

ENGINE_REFLECT(Zumbra::Velk::Mission::World::LocationArrival, "Zumbra.Velk.Mission.World.LocationArrival")
{
    ENGINE_FIELD(closeDelay);
}

namespace Zumbra::Velk::Mission::World {

void LocationArrival::OnStart()
{
    Zumbra::Corvane::Core::GlobalContext* context = Zumbra::Corvane::Core::GlobalContext::InstanceOrNull();
    if (context == nullptr) {
        return;
    }
    // With a player manager in the mission, the player's arrival closes the loading view.
    if (Zumbra::Corvane::Core::FindOptionalBean<Zumbra::Velk::Mission::Player::IPlayerManager>(
            Zumbra::Corvane::Core::SceneContext::InstanceOrNull()) != nullptr) {
        return;
    }
    Zumbra::Velk::Global::Loading::ILoadingView* loading = nullptr;
    // A failed lookup ends in a warning, so the location still starts without a loading view.
    try {
        loading = context->GetBean<Zumbra::Velk::Global::Loading::ILoadingView>();
    } catch (const std::exception& fault) {
        engine::Log::Warning(std::string("LocationArrival: no loading view to close: ") + fault.what());
        return;
    }
    if (loading != nullptr && loading->IsActive()) {
        loading->CloseWithDelay(closeDelay, nullptr);
        // Marks the request, not the finished close; it stays false when the view was missing or
        // not active.
        closed_ = true;
    }
}

} // namespace Zumbra::Velk::Mission::World
