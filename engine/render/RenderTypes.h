#pragma once

namespace engine {

/// Makes sure the render components that scenes name ("engine.Camera", "engine.Light") are registered with the
/// type registry, so content can create them by name.
void RegisterRenderTypes();

} // namespace engine
