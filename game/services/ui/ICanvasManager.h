#pragma once

#include "game/framework/container/Corvane.h"

namespace Zumbra::Velk::Common::PanelManager {
class IPanelManager;
}

namespace Zumbra::Velk::Global::Canvas {

/// The switch between the menu and the gameplay canvases, as the framework uses it.
class ICanvasManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ICanvasManager, "Zumbra.Velk.Global.Canvas.ICanvasManager", Corvane::Core::IBean)
    /// Every panel manager registers itself here once it is set up.
    virtual void PanelManagerResolved(Common::PanelManager::IPanelManager* panelManager) = 0;
};

} // namespace Zumbra::Velk::Global::Canvas
