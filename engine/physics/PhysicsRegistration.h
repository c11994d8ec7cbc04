#pragma once

namespace engine {

/// Makes sure the physics components that scenes name ("engine.Rigidbody", "engine.BoxCollider",
/// "engine.SphereCollider", "engine.CapsuleCollider", "engine.MeshCollider", the joints) are registered with the
/// type registry, so content can create them by name. Cannot fail.
void RegisterPhysicsTypes();

} // namespace engine
