/*
 * Lets code take the remote configuration's load event from a bean without knowing how the
 * configuration is fetched: the interface joins the bean base with the event controller for that
 * one event and its parameters, and declares no methods of its own.
 */
#pragma once

#include "game/framework/Corvane.h"
#include "game/framework/EventFamilies.h"

namespace Zumbra::Velk::Global::RemoteConfig {

/// The remote configuration as the framework sees it: its load event.
class IRemoteConfigManager
    : public virtual Corvane::Core::IBean,
      public Common::EventController::IEventController<Common::EventController::OnLoadRemoteConfigEvent,
                                                       Common::EventController::OnLoadRemoteConfigEventParametrs> {
public:
    ENGINE_INTERFACE(IRemoteConfigManager, "Zumbra.Velk.Global.RemoteConfig.IRemoteConfigManager", Corvane::Core::IBean,
                     Common::EventController::IEventController<Common::EventController::OnLoadRemoteConfigEvent,
                                                              Common::EventController::OnLoadRemoteConfigEventParametrs>)
};

} // namespace Zumbra::Velk::Global::RemoteConfig
