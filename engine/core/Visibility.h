#pragma once

namespace engine {

/// Something cameras draw (renderers): whether any camera drew it in the last rendered frame. Lets layers below
/// rendering (animation culling) ask without knowing the renderer types.
class IVisibilitySource {
public:
    virtual ~IVisibilitySource() = default;
    virtual bool WasVisible() const = 0;
};

} // namespace engine
