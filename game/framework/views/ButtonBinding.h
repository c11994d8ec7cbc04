#pragma once

// A component's click listener on an engine button, tied to the component's enabled time.

#include "engine/core/Handle.h"

#include <functional>

namespace engine {
class Button;
class SceneObject;
} // namespace engine

namespace Zumbra::Velk::Common::UI {

/// One click listener on an engine button, removed again by Unbind (or when the binding is destroyed).
/// Components bind while enabled and unbind when disabled, so a disabled or destroyed component is
/// never called back. A copy starts unbound: the listener belongs to the original.
class ButtonBinding {
public:
    ButtonBinding() = default;
    ButtonBinding(const ButtonBinding&) {}
    ButtonBinding& operator=(const ButtonBinding&) { return *this; }
    ~ButtonBinding() { Unbind(); }

    /// Listens to the button on `object` (nothing when it has none); a binding to another button is
    /// removed first, one to the same button is kept as it is.
    void Bind(engine::SceneObject* object, std::function<void()> onClick);
    /// Removes the listener, if the button still exists.
    void Unbind();
    /// The bound button; nullptr when unbound or gone.
    engine::Button* Bound() const;

private:
    engine::Handle<engine::Button> button_;
    int id_ = 0;
};

} // namespace Zumbra::Velk::Common::UI
