#pragma once

namespace engine {

/// Makes sure the render components that scenes name ("engine.Camera", "engine.Light", "engine.MeshRenderer",
/// "engine.LineRenderer", ...) are registered with the type registry, so content can create them by name.
/// Meshes and materials are not fields yet: code assigns them.
void RegisterRenderTypes();

} // namespace engine
