#pragma once

namespace engine {

/// Makes sure the render components that scenes name ("engine.Camera", "engine.Light", "engine.MeshRenderer",
/// "engine.LineRenderer", ...) are registered with the type registry, so content can create them by name.
/// A MeshFilter names a built-in primitive ("primitive", "size") and a MeshRenderer a lit colour ("color"); other
/// meshes and materials are assigned by code. Also teaches every asset database the picture files (TextureAsset).
void RegisterRenderTypes();

} // namespace engine
