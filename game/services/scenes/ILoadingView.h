#pragma once

#include "game/framework/views/Views.h"

#include <functional>

namespace Zumbra::Velk::Global::Loading {

/// The loading view of the global canvas.
class ILoadingView : public virtual Common::PanelManager::UI::IView {
public:
    ENGINE_INTERFACE(ILoadingView, "Zumbra.Velk.Global.Loading.ILoadingView", Common::PanelManager::UI::IView)
    /// Closes the view after `delay` unscaled seconds, then runs onClose once (when given).
    virtual void CloseWithDelay(float delay, std::function<void()> onClose) = 0;
};

} // namespace Zumbra::Velk::Global::Loading
